/*
 * Collects printer commands in a buffer, escapes them and passes them to the sink chosen in
 * ChannelOpen. ChannelReserve and ChannelPut fill the buffer; ChannelFlush runs it through
 * StuffRound and writes the result to the printer, to the spool file or nowhere. ChannelWriteRaw
 * skips the escaping but flushes first, which keeps the bytes in order. The first failure stays in
 * wStatus and stops later flushes. For a spooled job ChannelReplay has to come before
 * ChannelClose, which deletes the spool file.
 */
#include "channel.h"

#include <cstring>

#include <winspool.h>

namespace {

// The escaped buffer lies a little more than the command buffer's size
// behind it, so that their bytes at the same offset fall on different
// 4 KB page offsets and the processor sees no false dependency between
// the stuffing's reads and writes.
const DWORD kEscapedAt = DL_CMDBUFFER + 2048;
const DWORD kBufferPair = kEscapedAt + DL_CMDBUFFER;

BOOL SinkWrite(DL_CHANNEL* ch, const BYTE* p, DWORD cb) {
    switch (ch->wSink) {
    case DL_SINK_NONE: return TRUE;
    case DL_SINK_PRINTER: return PrinterWriteAll(ch->hPrinter, p, cb);
    case DL_SINK_SPOOL: return FileWrite(ch->hSpool, p, cb) == static_cast<LONG>(cb);
    default: return FALSE;
    }
}

void FreeBuffers(DL_CHANNEL* ch) {
    // pEsc points into the same block, so only pCmd is freed.
    if (ch->pCmd) GlobalFree(ch->pCmd);
    ch->pCmd = ch->pEsc = nullptr;
    ch->cbFill = 0;
}

// Resetting the handle makes a second call do nothing, so ChannelClose and ChannelRelease can both
// run.
void CloseTemp(DL_CHANNEL* ch, HANDLE* ph, LPCWSTR name) {
    if (*ph == INVALID_HANDLE_VALUE) return;
    FileClose(*ph);
    *ph = INVALID_HANDLE_VALUE;
    TempDelete(ch->szWorkDir, name);
}

void CloseSpool(DL_CHANNEL* ch) { CloseTemp(ch, &ch->hSpool, ch->szSpool); }

// One copy of the spool file to the printer, followed by the end-of-job byte.
BOOL ReplayCopy(DL_CHANNEL* ch, HANDLE hPrinter) {
    static const BYTE kEnd = DL_ENDOFJOB;
    if (FileSeek(ch->hSpool, 0) != 0) return FALSE;
    for (;;) {
        // The command buffer doubles as the read buffer, which works only because ChannelReplay
        // has flushed it. A short read ends the copy; a file that is an exact multiple of the
        // buffer ends on a read of 0.
        LONG got = FileRead(ch->hSpool, ch->pCmd, DL_CMDBUFFER);
        if (got < 0) return FALSE;
        if (got > 0 && !PrinterWriteAll(hPrinter, ch->pCmd, static_cast<DWORD>(got))) return FALSE;
        if (got < DL_CMDBUFFER) break;
    }
    return PrinterWriteAll(hPrinter, &kEnd, 1);
}

}  // namespace

BOOL PrinterWriteAll(HANDLE hPrinter, const void* p, DWORD cb) {
    DWORD written = 0;
    // A partial write counts as a failure and is not resumed.
    return WritePrinter(hPrinter, const_cast<void*>(p), cb, &written) == TRUE && written == cb;
}

WORD ChannelFail(DL_CHANNEL* ch, WORD wStatus) {
    // Only the first failure is kept, and opening or closing does not clear it; ChannelOpen
    // refuses a channel that has failed.
    if (!ch->wStatus) ch->wStatus = wStatus;
    return ch->wStatus;
}

WORD ChannelInit(DL_CHANNEL* ch, DWORD dwJobId, LPCWSTR pwszWorkDir) {
    *ch = DL_CHANNEL{};
    DWORD n = WideLength(pwszWorkDir);
    // The folder must leave room for a temporary name and ".tmp".
    if (n + DL_TEMPNAME - 1 + 4 >= MAX_PATH) return DLERR_PARAM;
    if (!PoolRegister(ChannelKey(ch, DL_KEY_GENERAL), DL_POOLBLOCK, DL_POOLSLOTS))
        return DLERR_NOMEMORY;
    ch->dwJobId = dwJobId;
    ch->hSpool = ch->hFontSpill = ch->hListSpill = INVALID_HANDLE_VALUE;
    TempName(ch->szFontSpill, "dsf", dwJobId);
    TempName(ch->szListSpill, "dso", dwJobId);
    TempName(ch->szSpool, "dss", dwJobId);
    for (DWORD i = 0; i < n; i++) ch->szWorkDir[i] = pwszWorkDir[i];
    // Set last: after a failed set-up pSelf is null, and ChannelRelease returns before it could
    // take the zeroed handles for open files. A copy of the structure is ignored there too.
    ch->pSelf = ch;
    return 0;
}

void ChannelRelease(DL_CHANNEL* ch) {
    if (ch->pSelf != ch) return;
    // Whatever the stores left: their spill files and pool keys.
    CloseTemp(ch, &ch->hFontSpill, ch->szFontSpill);
    CloseTemp(ch, &ch->hListSpill, ch->szListSpill);
    // An output left open is dropped without writing anything more.
    CloseSpool(ch);
    FreeBuffers(ch);
    for (int key = DL_KEY_GENERAL; key <= DL_KEY_LAST; key++) PoolRelease(ChannelKey(ch, key));
    ch->pSelf = nullptr;
}

WORD ChannelOpen(DL_CHANNEL* ch, WORD wSink, HANDLE hPrinter) {
    if (ch->wStatus) return ch->wStatus;
    if (!ch->pCmd) {
        ch->pCmd = static_cast<BYTE*>(GlobalAlloc(GPTR, kBufferPair));
        if (!ch->pCmd) return ChannelFail(ch, DLERR_NOMEMORY);
        ch->pEsc = ch->pCmd + kEscapedAt;
        ch->cbFill = 0;
    }
    bool opened = false;
    if (wSink == DL_SINK_PRINTER) {
        ch->hPrinter = hPrinter;
        opened = hPrinter != nullptr;
    } else if (wSink == DL_SINK_SPOOL) {
        ch->hSpool = TempOpen(ch->szWorkDir, ch->szSpool);
        opened = ch->hSpool != INVALID_HANDLE_VALUE;
    } else {
        opened = wSink == DL_SINK_NONE;
    }
    if (!opened) {
        FreeBuffers(ch);
        ch->hPrinter = nullptr;
        ch->wSink = DL_SINK_NONE;
        return ChannelFail(ch, DLERR_OPEN);
    }
    ch->wSink = wSink;
    return 0;
}

WORD ChannelFlush(DL_CHANNEL* ch) {
    if (ch->pCmd && !ch->wStatus) {
        DWORD at = 0;
        while (at < ch->cbFill && !ch->wStatus) {
            DWORD taken = 0;
            // StuffRound reports how much input it consumed, which may be less than was offered,
            // so the loop goes on from there.
            DWORD cb = StuffRound(ch->pCmd + at, ch->cbFill - at, ch->pEsc, &taken);
            at += taken;
            if (!SinkWrite(ch, ch->pEsc, cb)) ChannelFail(ch, DLERR_WRITE);
        }
    }
    // Emptied even after a failure, so that ChannelReserve can keep handing out room inside the
    // buffer.
    ch->cbFill = 0;
    return ch->wStatus;
}

WORD ChannelWriteRaw(DL_CHANNEL* ch, const BYTE* p, DWORD cb) {
    if (ChannelFlush(ch)) return ch->wStatus;
    if (!SinkWrite(ch, p, cb)) ChannelFail(ch, DLERR_WRITE);
    return ch->wStatus;
}

WORD ChannelReplay(DL_CHANNEL* ch, HANDLE hPrinter, SHORT cCopies) {
    if (ch->wSink != DL_SINK_SPOOL || !ch->pCmd) return ch->wStatus;
    if (ChannelFlush(ch) || ch->hSpool == INVALID_HANDLE_VALUE) return ch->wStatus;
    for (SHORT i = 0; i < cCopies; i++)
        if (!ReplayCopy(ch, hPrinter)) return ChannelFail(ch, DLERR_WRITE);
    return ch->wStatus;
}

WORD ChannelClose(DL_CHANNEL* ch) {
    static const BYTE kEnd = DL_ENDOFJOB;
    if (!ch->pCmd) return ch->wStatus;
    if (ch->wSink == DL_SINK_PRINTER) {
        // The end byte goes out only after a successful flush and does not pass through
        // StuffRound.
        if (!ch->wStatus && !ChannelFlush(ch) && !PrinterWriteAll(ch->hPrinter, &kEnd, 1))
            ChannelFail(ch, DLERR_WRITE);
        ch->hPrinter = nullptr;
    } else if (ch->wSink == DL_SINK_SPOOL) {
        CloseSpool(ch);
    }
    FreeBuffers(ch);
    ch->wSink = DL_SINK_NONE;
    return ch->wStatus;
}

BYTE* ChannelReserve(DL_CHANNEL* ch, DWORD cb) {
    if (!ch->pCmd || cb > DL_CMDBUFFER) return nullptr;
    // The returned pointer holds good only until the next reserve or flush. A request for the
    // whole buffer fits because the flush has set cbFill to 0.
    if (ch->cbFill + cb >= DL_CMDBUFFER) ChannelFlush(ch);
    BYTE* at = ch->pCmd + ch->cbFill;
    ch->cbFill += cb;
    return at;
}

WORD ChannelPut(DL_CHANNEL* ch, const BYTE* p, DWORD cb) {
    // An oversized block is reported through the return value alone; wStatus stays as it was.
    if (cb > DL_CMDBUFFER) return DLERR_PARAM;
    BYTE* at = ChannelReserve(ch, cb);
    if (at && cb) std::memcpy(at, p, cb);
    return ch->wStatus;
}
