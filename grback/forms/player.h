// The record player: turns the records of a record file (a form file or the
// page-store file) back into Dl calls on a target context, moved by a play
// offset and cut to a play clip. Nothing read from the file is trusted: every
// count, id and length is checked against its record and against the bytes
// the file holds before any call is made.
#pragma once

#include "records.h"

typedef struct DL_PLAYER {
    const DLFUNCTIONS* pDl;  // the entries the calls go through
    DLCONTEXT* pTarget;
    DL_RECORDER file;  // the record file, read front to back; cbWritten is the read position
    DWORD dwLimit;     // end of the records: no read may pass it
    LONG dx;
    LONG dy;
    RECTL rcClip;       // play clip, inclusive
    HDLCLIP* pClipMap;  // slot k - 1 for clip id k; NULL: the clip did not survive
    DWORD cClipMap;
    BOOL fSkipRun;                  // a span run whose clip fell outside the play clip
    BOOL fBad;                      // a record did not match its file: playback ends
    BYTE abBody[sizeof(DLR_TEXT)];  // the fixed body of the current record
} DL_PLAYER;

// A record failed or did not match its file.
#define DLPLAY_FAILED 1

// Opens the record file for reading; the records end at its size.
BOOL PlayerOpen(DL_PLAYER* p, LPCWSTR path);
void PlayerClose(DL_PLAYER* p);

// Sets up the clip map of c slots, all NULL (none when c is 0); FALSE when
// the memory is not there.
BOOL PlayerMapCreate(DL_PLAYER* p, DWORD c);
void PlayerMapFree(DL_PLAYER* p);

// Plays records from dwStart up to the page-end record or the end of the
// records; the result of the last record, or DLPLAY_FAILED when a record
// failed, did not match the file or is of a type the writer never writes.
LONG Playback(DL_PLAYER* p, DWORD dwStart);

// DlPlayOverlay with a form file name (form play onto the current page of a
// direct writer or page store): the playback's result, DLERR_OPEN for a
// file that is missing or not a finished form, DLERR_PARAM when the page
// check fails, DLERR_NOMEMORY.
LONG PlayForm(const DLFUNCTIONS* dl, DLCONTEXT* target, const DL_PAGEINFO* pPage, LPCWSTR pwszForm,
              const LONG* pOffset, const RECTL* pClip, LONG fCheck);
