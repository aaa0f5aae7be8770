// The job and page attribute strings the printer receives its device options
// in, carried unchanged by the writer after the job header and after each
// page header; and the job's tracking number from the job-tracking library.
#pragma once

#include <windows.h>

struct MODELDATA;
struct PDEV;

// Kinds of attribute string.
#define ATTR_KIND_JOB 1
#define ATTR_KIND_PAGE 2
#define ATTR_KIND_PAGE_KEPT 3  // the same string as a page
#define ATTR_KIND_END 4        // always empty

// The longest tracking number; the device's buffer (dvJobMark) holds it and
// its NUL with room to spare.
#define JOBMARK_MAX_CHARS 22

// Builds the attribute string of 'kind' for the device's settings and
// returns its length in bytes. With out NULL only the length is computed;
// with out it writes exactly the bytes the length pass counted, so out holds
// the length a previous pass returned. The page strings OR *extra (when
// given) into their fourth byte. 'jobMark' is the device's tracking number
// (a NUL-terminated buffer of at least JOBMARK_MAX_CHARS + 1 bytes) or NULL:
// the length pass of the job string fetches it (GetJobMark) when the model
// sends tracking numbers, every later string reads it.
DWORD BuildAttributeString(const MODELDATA* file, const PDEV* dev, BYTE* out, int kind,
                           const BYTE* extra, char* jobMark);

// The user block of the job string: user name, user code and the local
// time. Returns its length and writes it when out is given.
DWORD BuildUserBlock(BYTE* out, const PDEV* dev);

// Fills buffer (size bytes, at least 1) with the tracking number JobMark.DLL
// of the system directory makes, at most JOBMARK_MAX_CHARS bytes and never
// more than size - 1, NUL-terminated; an empty string when the library, its
// function or its number is missing.
void GetJobMark(char* buffer, DWORD size);
