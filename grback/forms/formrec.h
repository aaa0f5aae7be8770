// The form recorder: the writer context of kind 1, which records the
// drawing calls of a job's first page into a form file (formfile.h).
#pragma once

#include "formfile.h"
#include "records.h"

typedef struct DL_FORMREC {
    DL_RECCONTEXT rc;  // kind 1, the inner direct writer, the recorder state
    WORD cPagesEnded;
    WORD wRotation;
    FORMFILEHEADER header;
    FORMPAGEINFO page;
    WCHAR szFormFile[MAX_PATH];  // full path inside the work folder
} DL_FORMREC;

// The path of a form file: a bare file name, or a full path whose folder is
// the work folder, "." and ".." resolved and compared without regard to
// case. FALSE for any other name: another folder, another drive, a device
// name, a relative or network path, a stream, a name too long.
BOOL FormFilePath(LPCWSTR name, LPCWSTR workDir, WCHAR out[MAX_PATH]);

DL_FORMREC* FormCreate(DL_INITINFO* pInit);
LONG FormTerminate(DL_FORMREC* f);
LONG FormJobStart(DL_FORMREC* f, const DL_JOBINFO* pJob);
LONG FormJobEnd(DL_FORMREC* f);
LONG FormPageStart(DL_FORMREC* f, const DL_PAGEINFO* pPage);
LONG FormPageEnd(DL_FORMREC* f);
LONG FormAbort(DL_FORMREC* f);
LONG FormControl(DL_FORMREC* f, DWORD dwCode, const void* pData);
// Record 114 while recording; the caller then declares the glyph to the
// inner writer.
LONG FormGlyph(DL_FORMREC* f, const DL_GLYPHINFO* pGlyph);

// DlGetInfo of both recorder kinds: the rotation code, the recorder status
// (DLERR_WRITE once a write failed), -1 for any other query.
LONG RecorderGetInfo(DLCONTEXT* ctx, WORD wQuery);
