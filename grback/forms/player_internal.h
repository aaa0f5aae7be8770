// Shared pieces of the record player: bounded reads, record bodies, the
// argument forms and the offset and clip rules.
#pragma once

#include <cstring>

#include "player.h"

// The largest pattern: 64 x 64 pixels of 24 bits.
#define DL_MAXPATTERN (64 * 64 * 3)

// v + d held to the range of a LONG: coordinates read from a file may lie
// anywhere.
inline LONG Shift(LONG v, LONG d) {
    LONGLONG s = static_cast<LONGLONG>(v) + d;
    if (s > 0x7FFFFFFFLL) return 0x7FFFFFFF;
    return s < -0x80000000LL ? static_cast<LONG>(-0x80000000LL) : static_cast<LONG>(s);
}

// Reads n bytes at the read position (drops them for a NULL buffer); marks
// the player bad, and answers FALSE, when they would pass the end of the
// records or cannot be read.
BOOL PlayerRead(DL_PLAYER* p, void* buf, DWORD n);
void PlayerBad(DL_PLAYER* p);
// Bytes left before the end of the records.
inline DWORD PlayerLeft(const DL_PLAYER* p) { return p->dwLimit - p->file.cbWritten; }

template <class T>
T Body(const DL_PLAYER* p) {
    T body;
    std::memcpy(&body, p->abBody, sizeof body);
    return body;
}

// Variable data of one record, from the system heap: images may pass the
// size of one pool block.
class PlayData {
public:
    PlayData() = default;
    ~PlayData();
    PlayData(const PlayData&) = delete;
    PlayData& operator=(const PlayData&) = delete;
    // Allocates cbFront bytes of room and behind them reads n bytes. FALSE
    // when the memory is not there (the player stays good) or the bytes are
    // not (the player is bad).
    BOOL Load(DL_PLAYER* p, ULONGLONG n, DWORD cbFront = 0);
    // The bytes read, behind the room.
    BYTE* Bytes() const { return pData ? pData + cbRoom : nullptr; }
    BYTE* Room() { return pData; }

private:
    BYTE* pData = nullptr;
    DWORD cbRoom = 0;
};

// Reads the variable data of a record, n bytes summed from its body in 64
// bits; a lack of memory ends the playback.
BOOL LoadOrFail(DL_PLAYER* p, PlayData* d, ULONGLONG n, LONG* result);

// Pen and brush of a record, rebuilt from their forms.
struct Paint {
    DL_PEN pen;
    DL_BRUSH brush;
    DL_PEN* pPen;
    DL_BRUSH* pBrush;
};

// Lengths a body may give: a pen form or none, a brush form with at most
// the largest pattern or none. FALSE marks the player bad.
BOOL PaintLengthsOk(DL_PLAYER* p, DWORD penLen, DWORD brushLen);
// The pen and brush forms at `at`, penLen and brushLen bytes long; FALSE
// (the player bad) when the brush's pattern count is neither its rule's nor
// 0 (a pattern brush recorded without bits).
BOOL PaintFrom(DL_PLAYER* p, const BYTE* at, DWORD penLen, DWORD brushLen, Paint* out);

// The clip id of a record: its handle through *ph (NULL for id 0); FALSE
// when the record is skipped (a clip that did not survive) or the id is
// outside the map (the player is then bad).
BOOL MapClip(DL_PLAYER* p, DWORD id, HDLCLIP* ph);
// A new rectangle clip of r on the target.
HDLCLIP RectClip(DL_PLAYER* p, const RECTL& r);

RECTL RectOf(const DLF_RECT& f);
BOOL RectIsZero(const RECTL& r);
RECTL RectMoved(const DL_PLAYER* p, const RECTL& r);
// Intersection of r (right and bottom exclusive) with the play clip
// (inclusive); FALSE when empty.
BOOL RectCut(const DL_PLAYER* p, const RECTL& r, RECTL* out);

// Record handlers; each answers the record result.
LONG PlayClip(DL_PLAYER* p);
LONG PlayRectangle(DL_PLAYER* p);
LONG PlayFillRect(DL_PLAYER* p);
LONG PlayPolyline(DL_PLAYER* p);
LONG PlayPolygon(DL_PLAYER* p);
LONG PlayBezier(DL_PLAYER* p);
LONG PlayBeginScan(DL_PLAYER* p);
LONG PlayScanline(DL_PLAYER* p);
LONG PlayEndScan(DL_PLAYER* p);
LONG PlayPixel(DL_PLAYER* p);
LONG PlayCharOut(DL_PLAYER* p);
LONG PlayStringOut(DL_PLAYER* p);
LONG PlayStretch(DL_PLAYER* p);
LONG PlayScaled(DL_PLAYER* p);
LONG PlaySurface(DL_PLAYER* p);
LONG PlayGlyph(DL_PLAYER* p);
