// The record player: turns the records of a record file (a form file or the
// page-store file) back into Dl calls on a target context, moved by a play
// offset and cut to a play clip. Nothing read from the file is trusted: every
// count, id and length is checked against its record and against the bytes
// the file holds before any call is made.
#pragma once

#include "dlapi.h"

// Largest fixed body of a record (33 and 34).
#define DL_MAXBODY 172

typedef struct DL_PLAYER {
    const DLFUNCTIONS* pDl;  // the entries the calls go through
    DLCONTEXT* pTarget;
    HANDLE hFile;
    DWORD dwPos;    // read position
    DWORD dwLimit;  // end of the records: no read may pass it
    LONG dx;
    LONG dy;
    RECTL rcClip;  // play clip, inclusive
    HDLCLIP* pClipMap;  // slot k - 1 for clip id k; NULL: the clip did not survive
    DWORD cClipMap;
    BOOL fSkipRun;  // a span run whose clip fell outside the play clip
    BOOL fBad;      // a record did not match its file: playback ends
    BYTE abBody[DL_MAXBODY];
} DL_PLAYER;

// Playback results besides the calls' own.
#define DLPLAY_FAILED 1

// Opens a record file for reading; INVALID_HANDLE_VALUE when it cannot be.
HANDLE RecordFileOpen(LPCWSTR path);
// Size of an open file; 0 when it cannot be told.
DWORD RecordFileSize(HANDLE h);

// Sets up the clip map of c slots, all NULL (none when c is 0); FALSE when
// the memory is not there.
BOOL PlayerMapCreate(DL_PLAYER* p, DWORD c);
void PlayerMapFree(DL_PLAYER* p);

// Plays records from dwStart up to the first record whose type is not
// played; the result of the last record, or DLPLAY_FAILED when a record
// failed or did not match the file.
LONG Playback(DL_PLAYER* p, DWORD dwStart);

// DlPlayOverlay with a form file name (form play onto the current page of a
// direct writer or page store).
LONG PlayForm(const DLFUNCTIONS* dl, DLCONTEXT* target, const DL_PAGEINFO* pPage,
              LPCWSTR pwszForm, const LONG* pOffset, const RECTL* pClip, LONG fCheck);
