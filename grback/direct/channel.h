// The output channel of a direct writer: the 16 KB command buffer, byte
// stuffing, the sinks (printer or spool file) and the replay of a spool file
// once per copy. The chunk stores keep their spill files here too.
#pragma once

#include "dlapi.h"
#include "pool.h"
#include "tempfile.h"

#define DL_CMDBUFFER 16384
// A stuffing round ends once it holds this many bytes, so that it never
// passes the escaped buffer even when its last byte doubles.
#define DL_ROUNDLIMIT 16382

#define DL_SINK_NONE 0
#define DL_SINK_PRINTER 1
#define DL_SINK_SPOOL 3

// Pool owner keys of a channel: its address plus these offsets.
#define DL_KEY_GENERAL 0
#define DL_KEY_FONTNODES 1
#define DL_KEY_FONTDATA 2
#define DL_KEY_LISTNODES 3
#define DL_KEY_LISTDATA 4
#define DL_KEY_IMAGEDATA 6
#define DL_KEY_LAST DL_KEY_IMAGEDATA

// Stuffed stream bytes: 01 and 04 go out as 01 followed by the byte ^ 0x40.
#define DL_STUFF 0x01
#define DL_ENDOFJOB 0x04

typedef struct DL_CHANNEL {
    struct DL_CHANNEL* pSelf;  // the channel once set up, NULL otherwise
    DWORD dwJobId;
    WORD wSink;
    WORD wStatus;  // 0, or DLERR_NOMEMORY, DLERR_OPEN, DLERR_WRITE: nothing more is written
    HANDLE hPrinter;
    HANDLE hSpool;
    DWORD cbFill;
    BYTE* pCmd;  // DL_CMDBUFFER bytes, NULL while the output is closed
    BYTE* pEsc;  // the escaped buffer of DL_CMDBUFFER bytes, behind pCmd
    HANDLE hFontSpill;
    DWORD dwFontSpillPos;
    WCHAR szFontSpill[DL_TEMPNAME];
    HANDLE hListSpill;
    DWORD dwListSpillPos;
    WCHAR szListSpill[DL_TEMPNAME];
    WCHAR szSpool[DL_TEMPNAME];
    WCHAR szWorkDir[MAX_PATH];
} DL_CHANNEL;

inline DL_POOLOWNER ChannelKey(const DL_CHANNEL* ch, int offset) {
    return reinterpret_cast<DL_POOLOWNER>(ch) + static_cast<DL_POOLOWNER>(offset);
}

// Copies bytes with stuffing until the source ends or the round is full;
// returns the stuffed length and the source bytes taken in *pcbTaken.
DWORD StuffRound(const BYTE* src, DWORD cbSrc, BYTE* dst, DWORD* pcbTaken);
// Whether StuffRound may use AVX2 where the processor has it (the default);
// the tests compare both roads.
void StuffAllowVectorCode(BOOL allow);

WORD ChannelInit(DL_CHANNEL* ch, DWORD dwJobId, LPCWSTR pwszWorkDir);
void ChannelRelease(DL_CHANNEL* ch);
WORD ChannelOpen(DL_CHANNEL* ch, WORD wSink, HANDLE hPrinter);
WORD ChannelFlush(DL_CHANNEL* ch);
WORD ChannelWriteRaw(DL_CHANNEL* ch, const BYTE* p, DWORD cb);
WORD ChannelReplay(DL_CHANNEL* ch, HANDLE hPrinter, SHORT cCopies);
WORD ChannelClose(DL_CHANNEL* ch);

// The room rule: flushes first when cb more bytes would reach the end of
// the command buffer, then hands out room for them at the fill position.
// NULL when nothing can be appended: no output open, or cb above the buffer.
BYTE* ChannelReserve(DL_CHANNEL* ch, DWORD cb);
// Appends one command; returns the channel status, DLERR_PARAM for a
// command longer than the buffer.
WORD ChannelPut(DL_CHANNEL* ch, const BYTE* p, DWORD cb);
// Marks the channel failed with the first error.
WORD ChannelFail(DL_CHANNEL* ch, WORD wStatus);
// WritePrinter of all cb bytes: a short write is a failure.
BOOL PrinterWriteAll(HANDLE hPrinter, const void* p, DWORD cb);
