// The form (overlay) file: a 512-byte header, the records of one recorded
// page (records.h) ending in a page-end record, then a 40-byte page record
// at the offset that the header gives. All numbers little-endian. The
// user-interface driver reads the header and the page record to check a form
// before a job uses it.
#pragma once

#include <windows.h>

#include <cstddef>

#define FORMFILE_SIGNATURE "VORDA ZMLC Overlay File"
// fhFormat: a reader takes a file as a valid form only when it is finished.
#define FORMFILE_FINISHED 0x101
#define FORMFILE_WRITING 1
// Offset of the first record.
#define FORMFILE_RECORDS 512
#define FORMFILE_JOBNAME 256

typedef struct FORMFILEHEADER {
    CHAR fhSignature[32];  // FORMFILE_SIGNATURE, NUL-padded
    DWORD fhFormat;        // FORMFILE_FINISHED, or FORMFILE_WRITING while written
    DWORD fhLevel;         // 0x101
    DWORD fhJobWord;       // low half 2, high half the recording job's wJobValue
    DWORD fhVersion;       // 0x01010200
    DWORD fhReserved30;
    DWORD fhPages;       // 1
    DWORD fhPageOffset;  // file offset of the page record
    DWORD fhReserved3C;
    DWORD fhReserved40;
    DWORD fhClipCount;                 // clip ids used by the records (the highest id)
    CHAR fhJobName[FORMFILE_JOBNAME];  // NUL-padded, not terminated when full
    BYTE fhReserved148[184];
} FORMFILEHEADER;

// The page the form was recorded on.
typedef struct FORMPAGEINFO {
    DWORD fpReserved0;
    DWORD fpRecords;  // file offset at which the page's records begin
    DWORD fpPaper;    // paper code; 256 custom size
    LONG fpAngle;     // page angle in degrees
    DWORD fpOrient;   // low four bits of fwOrient: 1 portrait, 2 landscape
    DWORD fpXDpi;
    DWORD fpYDpi;
    DWORD fpColor;  // 1 monochrome, 2 colour
    DWORD fpBits;   // bits per colour
    DWORD fpReserved24;
} FORMPAGEINFO;

#define FORMFILE_CHECK(type, field, offset) \
    static_assert(offsetof(type, field) == (offset), #type "." #field)
FORMFILE_CHECK(FORMFILEHEADER, fhSignature, 0x000);
FORMFILE_CHECK(FORMFILEHEADER, fhFormat, 0x020);
FORMFILE_CHECK(FORMFILEHEADER, fhLevel, 0x024);
FORMFILE_CHECK(FORMFILEHEADER, fhJobWord, 0x028);
FORMFILE_CHECK(FORMFILEHEADER, fhVersion, 0x02C);
FORMFILE_CHECK(FORMFILEHEADER, fhReserved30, 0x030);
FORMFILE_CHECK(FORMFILEHEADER, fhPages, 0x034);
FORMFILE_CHECK(FORMFILEHEADER, fhPageOffset, 0x038);
FORMFILE_CHECK(FORMFILEHEADER, fhReserved3C, 0x03C);
FORMFILE_CHECK(FORMFILEHEADER, fhReserved40, 0x040);
FORMFILE_CHECK(FORMFILEHEADER, fhClipCount, 0x044);
FORMFILE_CHECK(FORMFILEHEADER, fhJobName, 0x048);
FORMFILE_CHECK(FORMFILEHEADER, fhReserved148, 0x148);
static_assert(sizeof(FORMFILEHEADER) == FORMFILE_RECORDS, "form header size");
FORMFILE_CHECK(FORMPAGEINFO, fpReserved0, 0x00);
FORMFILE_CHECK(FORMPAGEINFO, fpRecords, 0x04);
FORMFILE_CHECK(FORMPAGEINFO, fpPaper, 0x08);
FORMFILE_CHECK(FORMPAGEINFO, fpAngle, 0x0C);
FORMFILE_CHECK(FORMPAGEINFO, fpOrient, 0x10);
FORMFILE_CHECK(FORMPAGEINFO, fpXDpi, 0x14);
FORMFILE_CHECK(FORMPAGEINFO, fpYDpi, 0x18);
FORMFILE_CHECK(FORMPAGEINFO, fpColor, 0x1C);
FORMFILE_CHECK(FORMPAGEINFO, fpBits, 0x20);
FORMFILE_CHECK(FORMPAGEINFO, fpReserved24, 0x24);
static_assert(sizeof(FORMPAGEINFO) == 40, "form page record size");
#undef FORMFILE_CHECK
