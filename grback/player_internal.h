// Shared pieces of the record player: bounded reads, the argument forms of
// the record file, and the offset and clip rules.
#pragma once

#include <cstring>

#include "player.h"

// Bodies of the record types the player reads.
#define DL_BODY_CLIP 20
#define DL_BODY_TEXT 172
#define DL_BODY_RECT 48
#define DL_BODY_POLYLINE 36
#define DL_BODY_POLYGON 44
#define DL_BODY_BEZIER 48
#define DL_BODY_FILL 44
#define DL_BODY_BEGINSCAN 44
#define DL_BODY_SCANLINE 4
#define DL_BODY_STRETCH 116
#define DL_BODY_STRETCHRES 124
#define DL_BODY_SURFACE 88
#define DL_BODY_PIXEL 28
#define DL_BODY_GLYPH 116

// Argument forms in the file.
#define DL_FORM_ATTR 20
#define DL_FORM_PEN 32
#define DL_FORM_BRUSH 32
#define DL_FORM_FONT 116
#define DL_FORM_BMIH 44

// The largest pattern: 64 x 64 pixels of 24 bits.
#define DL_MAXPATTERN (64 * 64 * 3)

inline DWORD Le32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
           static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24;
}
inline LONG LeI32(const BYTE* p) { return static_cast<LONG>(Le32(p)); }

// Reads n bytes at the read position; marks the player bad, and answers
// FALSE, when they would pass the end of the records or cannot be read.
BOOL PlayerRead(DL_PLAYER* p, void* buf, DWORD n);
// Reads and drops n bytes, with the same checks.
BOOL PlayerSkip(DL_PLAYER* p, DWORD n);
// Marks the record as not matching its file.
void PlayerBad(DL_PLAYER* p);
// Bytes left before the end of the records.
inline DWORD PlayerLeft(const DL_PLAYER* p) { return p->dwLimit - p->dwPos; }

// Variable data of one record, from the system heap: images may pass the
// size of one pool block.
class PlayData {
public:
    PlayData() = default;
    ~PlayData();
    PlayData(const PlayData&) = delete;
    PlayData& operator=(const PlayData&) = delete;
    // Allocates cbFront bytes of room and behind them reads n bytes (nothing
    // for none). FALSE when the memory is not there (the player stays good)
    // or the bytes are not (the player is bad).
    BOOL Load(DL_PLAYER* p, DWORD n, DWORD cbFront = 0);
    // The bytes read, behind the room.
    const BYTE* Bytes() const { return pData ? pData + cbRoom : nullptr; }
    BYTE* Room() { return pData; }
    DWORD Size() const { return cb; }

private:
    BYTE* pData = nullptr;
    DWORD cb = 0;
    DWORD cbRoom = 0;
};

// Pen and brush of a record, rebuilt from their forms.
struct Paint {
    DL_PEN pen;
    DL_BRUSH brush;
    DL_PEN* pPen;
    DL_BRUSH* pBrush;
};

// The pen and brush forms at `at`, penLen and brushLen bytes long.
BOOL PaintFrom(DL_PLAYER* p, const BYTE* at, DWORD penLen, DWORD brushLen, Paint* out);

void AttrFromForm(const BYTE* f, DL_ATTR* a);
void PenFromForm(const BYTE* f, DL_PEN* pen);
// The brush of a form and its pattern bytes, cb bytes in all; FALSE when the
// form's pattern count does not match the rule or the length.
BOOL BrushFromForm(const BYTE* f, DWORD cb, DL_BRUSH* br);
void FontFromForm(const BYTE* f, DL_FONTINFO* font);
// Lengths of a brush form with its pattern, checked as a record gives them.
BOOL PaintLengthsOk(DL_PLAYER* p, DWORD penLen, DWORD brushLen);
// Reads the variable data of a record; a lack of memory ends the playback.
BOOL LoadOrFail(DL_PLAYER* p, PlayData* d, DWORD n, LONG* result);
// Pattern bytes of a brush form's kind, depth and edge.
DWORD PatternBytes(DWORD kind, DWORD bits, DWORD edge);

// The clip id of a record: its handle through *ph (NULL for id 0); FALSE
// when the record is skipped (a clip that did not survive) or the id is
// outside the map (the player is then bad).
BOOL MapClip(DL_PLAYER* p, DWORD id, HDLCLIP* ph);
// A new rectangle clip of r on the target.
HDLCLIP RectClip(DL_PLAYER* p, const RECTL& r);

BOOL RectIsZero(const RECTL& r);
RECTL RectMoved(const DL_PLAYER* p, const RECTL& r);
// Intersection of r (right and bottom exclusive) with the play clip
// (inclusive); FALSE when empty.
BOOL RectCut(const DL_PLAYER* p, const RECTL& r, RECTL* out);
void RectFrom(const BYTE* f, RECTL* r);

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
LONG PlayStretchRes(DL_PLAYER* p);
LONG PlaySurface(DL_PLAYER* p);
LONG PlayGlyph(DL_PLAYER* p);
