// The job and page framing of the KESL-C stream: job escape, job header,
// page header, custom size, band index, pattern store reset, end of page and
// abort mark. Each writer returns the channel status.
#pragma once

#include "channel.h"
#include "pagesetup.h"

// Job header: command byte, model words, job byte, copies word, 32-byte
// document name, data length; the job data follows.
#define DL_JOBHEADER_FIXED 42
#define DL_PAGEHEADER_FIXED 10
#define DL_DOCNAME 32

typedef struct DL_JOBHEADER {
    WORD wModelHi;
    WORD wModelLo;
    BYTE bJob;
    WORD wCopies;
    CHAR szDocName[DL_DOCNAME + 1];
    WORD cbJobData;
    BYTE* pJobData;  // channel pool memory, or NULL
} DL_JOBHEADER;

inline void PutBE16(BYTE* p, WORD v) {
    p[0] = HIBYTE(v);
    p[1] = LOBYTE(v);
}

WORD CmdJobEscape(DL_CHANNEL* ch);
WORD CmdJobHeader(DL_CHANNEL* ch, const DL_JOBHEADER* jh);
WORD CmdPageHeader(DL_CHANNEL* ch, const DL_PAGESETUP* ps);
WORD CmdCustomSize(DL_CHANNEL* ch, const DL_PAGESETUP* ps);
WORD CmdBandIndex(DL_CHANNEL* ch, WORD wBand);
WORD CmdPatternReset(DL_CHANNEL* ch);
WORD CmdEndPage(DL_CHANNEL* ch);
WORD CmdAbortMark(DL_CHANNEL* ch);
