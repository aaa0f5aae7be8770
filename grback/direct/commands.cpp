/*
 * Encodes drawing, attribute, font and object commands as bytes and appends them to the channel's
 * command buffer. Fixed-size commands are built whole in a local array and handed to ChannelPut in
 * one call. Variable data follow through the chunk list writers, which copy chunks held in memory
 * and read spilled ones straight into room from ChannelReserve. Counts and lengths stand in the
 * headers, so a header must be followed at once by exactly the data it announces. Errors gather in
 * the channel status, which is why many intermediate results are dropped.
 */
#include "commands.h"

#include <cstring>

#include "framing.h"

namespace {

// The length comes from the array type, so the array must be declared exactly as long as the
// command: spare elements would go out as zero bytes.
template <size_t N>
WORD Put(DL_CHANNEL* ch, const BYTE (&c)[N]) {
    return ChannelPut(ch, c, N);
}

WORD PutByteCmd(DL_CHANNEL* ch, BYTE op, BYTE v) {
    const BYTE c[2] = {op, v};
    return Put(ch, c);
}

WORD PutWordCmd(DL_CHANNEL* ch, BYTE op, WORD v) {
    const BYTE c[3] = {op, HIBYTE(v), LOBYTE(v)};
    return Put(ch, c);
}

// Lowest byte first: 0x00030201 becomes 01 02 03 00. Only the colours of CmdColors use this order.
void PutLE32(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<BYTE>(v >> (8 * i));
}

void PutBE32(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<BYTE>(v >> (24 - 8 * i));
}

// One piece of a chunk, at most a buffer long, at the fill position.
bool PutPiece(DL_CHANNEL* ch, const DL_CHUNK* c, DWORD at, DWORD cb, int kind) {
    BYTE* dst = ChannelReserve(ch, cb);
    // No room counts as success here, because false is kept for a spill read that failed. The
    // channel status tells the caller about the rest.
    if (!dst) return true;
    if (!c->fInFile) {
        std::memcpy(dst, c->pData + at, cb);
        return true;
    }
    return StoreRead(ch, c->dwOffset + at, dst, cb, kind) >= 0;
}

// A chunk above the buffer size fills whole buffers, flushing before each;
// the rest goes in under the room rule.
LONG WriteList(DL_CHANNEL* ch, const DL_CHUNK* list, int kind) {
    for (const DL_CHUNK* c = list; c; c = c->pNext) {
        DWORD at = 0;
        // A chunk of 40000 bytes goes out as 16384, 16384 and then 7232 below the loop. One of
        // exactly 16384 bytes skips the loop and is written as the remainder.
        while (c->cb - at > DL_CMDBUFFER) {
            ChannelFlush(ch);
            if (!PutPiece(ch, c, at, DL_CMDBUFFER, kind)) return -1;
            at += DL_CMDBUFFER;
        }
        // The loop stops with at least one byte left, so this test skips only an empty chunk.
        if (c->cb > at && !PutPiece(ch, c, at, c->cb - at, kind)) return -1;
    }
    // The status is an unsigned WORD widened to LONG, so it cannot be mistaken for the -1 of a
    // failed read.
    return ch->wStatus;
}

}  // namespace

// One code gives 5 bytes, the op and the position. Every other count, zero included, takes op + 1
// with the count in bytes 1 and 2, which moves the position to byte 3 and makes 7 bytes.
WORD CmdText(DL_CHANNEL* ch, WORD bType, WORD cCodes, SHORT x, SHORT y) {
    BYTE op = bType == 3 ? 0x22 : 0x20;
    BYTE c[7];
    DWORD n = 0;
    c[n++] = cCodes == 1 ? op : static_cast<BYTE>(op + 1);
    if (cCodes != 1) PutBE16(c + 1, cCodes), n += 2;
    // Negative coordinates go out in two's complement: -1 becomes FF FF.
    PutBE16(c + n, static_cast<WORD>(x));
    PutBE16(c + n + 2, static_cast<WORD>(y));
    return ChannelPut(ch, c, n + 4);
}

WORD CmdRect(DL_CHANNEL* ch, BYTE bMode) { return PutByteCmd(ch, 0x24, bMode); }

WORD CmdPoly(DL_CHANNEL* ch, BYTE bMode, BYTE bClosed, WORD wCount) {
    const BYTE c[5] = {0x25, bMode, bClosed, HIBYTE(wCount), LOBYTE(wCount)};
    return Put(ch, c);
}

WORD CmdFigure(DL_CHANNEL* ch, BYTE bMode, BYTE bClosed) {
    const BYTE c[3] = {0x26, bMode, bClosed};
    return Put(ch, c);
}

WORD CmdSpans(DL_CHANNEL* ch, WORD cb) {
    const BYTE c[4] = {0x27, HIBYTE(cb), LOBYTE(cb), 1};
    return Put(ch, c);
}

// cbData is sent as given and not compared with the list, so it has to match the bytes the data
// list holds. The results of Put and CmdRaw32 are dropped because the final ChunkListWrite returns
// the channel status anyway.
LONG CmdImage(DL_CHANNEL* ch, const IMAGEATTR* ia, const DL_CHUNK* palette, DWORD cbData,
              const DL_CHUNK* data) {
    BYTE c[18] = {0x29};
    const WORD words[8] = {ia->wSrcX, ia->wSrcY, ia->wSrcCx, ia->wSrcCy,
                           ia->wDstX, ia->wDstY, ia->wDstCx, ia->wDstCy};
    for (int i = 0; i < 8; i++) PutBE16(c + 1 + 2 * i, words[i]);
    c[17] = ia->bFlags;
    Put(ch, c);
    if (palette && ChunkListWrite(ch, palette) < 0) return -1;
    CmdRaw32(ch, cbData);
    return ChunkListWrite(ch, data);
}

WORD CmdRop(DL_CHANNEL* ch, BYTE bRop) { return PutByteCmd(ch, 0x40, bRop); }

WORD CmdLineStyle(DL_CHANNEL* ch, WORD wWidth, DWORD dwDashMask) {
    BYTE c[7] = {0x41, HIBYTE(wWidth), LOBYTE(wWidth)};
    PutBE32(c + 3, dwDashMask);
    return Put(ch, c);
}

WORD CmdPenExtra(DL_CHANNEL* ch, BYTE b) { return PutByteCmd(ch, 0x42, b); }

WORD CmdPatternOrigin(DL_CHANNEL* ch, BYTE x, BYTE y) {
    const BYTE c[3] = {0x43, x, y};
    return Put(ch, c);
}

WORD CmdClipOff(DL_CHANNEL* ch) {
    const BYTE c[1] = {0x44};
    return Put(ch, c);
}

WORD CmdBackground(DL_CHANNEL* ch, BYTE bBkMode) { return PutByteCmd(ch, 0x45, bBkMode); }

WORD CmdColors(DL_CHANNEL* ch, DWORD crA, DWORD crB) {
    BYTE c[10] = {0x46, 0};
    PutLE32(c + 2, crA);
    PutLE32(c + 6, crB);
    return Put(ch, c);
}

WORD CmdEndCap(DL_CHANNEL* ch, BYTE bEndCap) { return PutByteCmd(ch, 0x47, bEndCap); }

// The miter limit goes out in 24 bits; without an integer part it is 1.0.
WORD CmdJoin(DL_CHANNEL* ch, BYTE bJoin, DWORD dwMiterLimit) {
    BYTE c[5] = {0x48, bJoin, 0x00, 0x01, 0x00};
    // Bits 8 to 23 are the integer part and the low byte the fraction. 0x00000280 is 2.5 and goes
    // out as 00 02 80, while 0x00000080 has no integer part and leaves the default 00 01 00.
    if (dwMiterLimit & 0x00FFFF00u) {
        c[2] = static_cast<BYTE>(dwMiterLimit >> 16);
        c[3] = static_cast<BYTE>(dwMiterLimit >> 8);
        c[4] = static_cast<BYTE>(dwMiterLimit);
    }
    return Put(ch, c);
}

WORD CmdSelectFont(DL_CHANNEL* ch, WORD wFontId, BYTE bFlag) {
    const BYTE c[4] = {0x60, HIBYTE(wFontId), LOBYTE(wFontId), bFlag};
    return Put(ch, c);
}

WORD CmdFontHeader(DL_CHANNEL* ch, SHORT sAngle, WORD wFontId) {
    BYTE c[5] = {0x61};
    PutBE16(c + 1, static_cast<WORD>(sAngle));
    PutBE16(c + 3, wFontId);
    return Put(ch, c);
}

WORD CmdGlyphHeader(DL_CHANNEL* ch, const DLGLYPHREC* g) {
    BYTE c[20] = {0x62, 1};
    const WORD words[9] = {g->wCode,
                           LOWORD(g->cbRun),
                           static_cast<WORD>(g->xPlaced),
                           static_cast<WORD>(g->yPlaced),
                           static_cast<WORD>(g->sAscent),
                           static_cast<WORD>(g->sAdvance),
                           static_cast<WORD>(g->sCellHeight),
                           static_cast<WORD>(g->cx),
                           static_cast<WORD>(g->cy)};
    for (int i = 0; i < 9; i++) PutBE16(c + 2 + 2 * i, words[i]);
    return Put(ch, c);
}

WORD CmdDeviceFont(DL_CHANNEL* ch, WORD wFontCode, SHORT sAngle, WORD wHeight, WORD wWidth,
                   WORD wFontId) {
    BYTE c[11] = {0x64};
    // At these two angles height and width change places: height 40 and width 20 go out as 20, 40.
    // Only the exact values 900 and 2700 count.
    bool across = sAngle == 900 || sAngle == 2700;
    const WORD words[5] = {wFontCode, static_cast<WORD>(sAngle), across ? wWidth : wHeight,
                           across ? wHeight : wWidth, wFontId};
    for (int i = 0; i < 5; i++) PutBE16(c + 1 + 2 * i, words[i]);
    return Put(ch, c);
}

WORD CmdDeviceGlyph(DL_CHANNEL* ch, const DLGLYPHREC* g) {
    BYTE c[13] = {0x65};
    const WORD words[6] = {g->wCode,
                           static_cast<WORD>(g->xPlaced),
                           static_cast<WORD>(g->yPlaced),
                           static_cast<WORD>(g->sAscent),
                           static_cast<WORD>(g->sAdvance),
                           static_cast<WORD>(g->sCellHeight)};
    for (int i = 0; i < 6; i++) PutBE16(c + 1 + 2 * i, words[i]);
    return Put(ch, c);
}

WORD CmdDefinePattern(DL_CHANNEL* ch, BYTE bId, BYTE bColor, BYTE bEdge, const BYTE* p, WORD n) {
    // The limit makes n at most 16378. A longer pattern is refused before anything is written and
    // does not mark the channel as failed.
    if (DWORD{n} + 6 > DL_CMDBUFFER) return DLERR_PARAM;
    // Header and pattern are reserved as one piece, so no flush can come between them.
    BYTE* at = ChannelReserve(ch, DWORD{n} + 6);
    if (!at) return ch->wStatus;
    at[0] = 0x66;
    at[1] = bId;
    at[2] = bColor;
    at[3] = bEdge;
    PutBE16(at + 4, n);
    if (n) std::memcpy(at + 6, p, n);
    return ch->wStatus;
}

WORD CmdSelectPattern(DL_CHANNEL* ch, BYTE bId, BYTE bFlag) {
    const BYTE c[3] = {0x67, bId, bFlag};
    return Put(ch, c);
}

WORD CmdDefineObject(DL_CHANNEL* ch, WORD wId) { return PutWordCmd(ch, 0x68, wId); }

WORD CmdClearObjects(DL_CHANNEL* ch) { return PutByteCmd(ch, 0x69, 0); }

WORD CmdDrawObject(DL_CHANNEL* ch, WORD wId) { return PutWordCmd(ch, 0x6A, wId); }

// Has no op byte of its own, so it may only follow a header whose layout expects a 32-bit value,
// as in CmdImage.
WORD CmdRaw32(DL_CHANNEL* ch, DWORD v) {
    BYTE c[4];
    PutBE32(c, v);
    return Put(ch, c);
}

// The list and font stores spill to different files, and a chunk's offset means something only in
// its own file. The kind passed here must therefore match the store that built the list.
LONG ChunkListWrite(DL_CHANNEL* ch, const DL_CHUNK* list) {
    return WriteList(ch, list, DL_STORE_LIST);
}

LONG FontChunkListWrite(DL_CHANNEL* ch, const DL_CHUNK* list) {
    return WriteList(ch, list, DL_STORE_FONT);
}
