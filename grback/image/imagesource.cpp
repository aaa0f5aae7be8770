// Image sources: rectangles in the page's rotation, colour masks of 16- and
// 32-bit pixels, the line readers and the description of a bitmap source.
#include <cstring>

#include "image.h"

// Turns the pixels of a bitmap or surface into packed lines in the page's orientation.
// BitmapReader checks the header against the call's source rectangle and fills an IMG_READER; the
// caller then sets cPixels, wRotation and fTurn, which the readers rely on. ReadImageLine finds
// the first pixel and the direction of a sent line, walks plain 8- and 24-bit sources by address
// and takes the others pixel by pixel. ReadImageTile yields the same bytes as ReadImageLine for
// several lines at once, so a change of the rotation mapping has to be made in both.
BOOL RotateSourceRect(WORD wRotation, LONG W, LONG H, const RECTL* s, IMG_RECT* out) {
    LONG cx = s->right - s->left, cy = s->bottom - s->top;
    switch (wRotation) {
    case 0: *out = {s->left, s->top, cx, cy}; return TRUE;
    case 1: *out = {s->top, W - s->right, cy, cx}; return TRUE;
    case 2: *out = {W - s->right, H - s->bottom, cx, cy}; return TRUE;
    case 3: *out = {H - s->bottom, s->left, cy, cx}; return TRUE;
    default: return FALSE;
    }
}

IMG_RECT RotateDestRect(const DL_PAGELIST* pl, WORD wRotation, const RECTL* dst) {
    // RotateRectAs gets inclusive edges, so 1 comes off here and goes back on the extents below: 0
    // to 100 becomes 0 to 99 and is 100 wide again.
    RECTL inclusive = {dst->left, dst->top, dst->right - 1, dst->bottom - 1};
    DL_RECT16 r = RotateRectAs(pl, wRotation, &inclusive);
    return IMG_RECT{r.left, r.top, LONG{r.right} - r.left + 1, LONG{r.bottom} - r.top + 1};
}

namespace {

// A mask's shifts for a depth: zero bits below it, then its run of ones.
IMG_CHANNEL ChannelOf(DWORD mask, int depth) {
    // The limit 511 is out of reach of an 8-bit value, so a run of 8 or more bits, or an empty
    // mask, does not saturate.
    IMG_CHANNEL c = {mask, 0, 0, 511};
    if (!mask) return c;  // an absent channel reads as 0
    int right = 0;
    while (right < depth && !(mask >> right & 1)) right++;
    int k = 0;
    while (right + k < depth && (mask >> (right + k) & 1)) k++;
    // A narrow run is shifted up to the top of the byte: 0x7C00 gives right 10, left 3 and limit
    // 248, so a full 31 becomes 248 and ChannelValue lifts it to 255.
    if (k < 8) {
        c.bRight = static_cast<BYTE>(right);
        c.bLeft = static_cast<BYTE>(8 - k);
        c.wLimit = static_cast<WORD>((255 >> (8 - k)) << (8 - k));
    } else {
        c.bRight = static_cast<BYTE>(right + k - 8);
    }
    return c;
}

inline BYTE ChannelValue(const IMG_CHANNEL& c, DWORD px, bool saturate) {
    DWORD v = ((px & c.dwMask) >> c.bRight) << c.bLeft & 0xFF;
    return static_cast<BYTE>(saturate && v >= c.wLimit ? 255 : v);
}

// Direction of one step along a sent line for a rotation of q quarters.
void Step(int q, LONG* dc, LONG* dl) {
    // Quarter 1 steps down the source lines and quarter 3 up them; the mask on the index lets a
    // rotation of 3 plus the turn wrap to 0.
    static const LONG kCol[4] = {1, 0, -1, 0};
    static const LONG kLine[4] = {0, 1, 0, -1};
    *dc = kCol[q & 3];
    *dl = kLine[q & 3];
}

inline const BYTE* Row(const IMG_READER* rd, LONG line) {
    return rd->pTop + LONGLONG{line} * rd->lLine;
}

// Writes the 3-byte pixel of (col, line).
inline void Pixel24(const IMG_READER* rd, const BYTE* row, LONG col, BYTE* o) {
    switch (rd->wKind) {
    case IMG_SRC_BITS16: {
        DWORD px = DWORD{row[2 * col]} | DWORD{row[2 * col + 1]} << 8;
        o[0] = ChannelValue(rd->masks.blue, px, true);
        o[1] = ChannelValue(rd->masks.green, px, true);
        o[2] = ChannelValue(rd->masks.red, px, true);
        return;
    }
    case IMG_SRC_BITS32: {
        const BYTE* p = row + 4 * col;
        DWORD px = DWORD{p[0]} | DWORD{p[1]} << 8 | DWORD{p[2]} << 16 | DWORD{p[3]} << 24;
        o[0] = ChannelValue(rd->masks.blue, px, false);
        o[1] = ChannelValue(rd->masks.green, px, false);
        o[2] = ChannelValue(rd->masks.red, px, false);
        return;
    }
    case IMG_SRC_PLANES8:
        o[0] = row[col];
        o[1] = row[rd->lPlane + col];
        o[2] = row[2 * LONGLONG{rd->lPlane} + col];
        return;
    default: std::memcpy(o, row + 3 * col, 3); return;
    }
}

// The index (or bit) value of (col, line) for sources of up to 8 bits.
inline BYTE PixelIndex(const IMG_READER* rd, const BYTE* row, LONG col) {
    switch (rd->wKind) {
    case IMG_SRC_BITS1: {
        BYTE bit = row[col >> 3] >> (7 - (col & 7)) & 1;
        switch (rd->bBitMode) {
        case IMG_BIT_ZERO: return 0;
        case IMG_BIT_ONE: return 1;
        case IMG_BIT_INVERT: return bit ^ 1;
        default: return bit;
        }
    }
    case IMG_SRC_BITS4: return (col & 1) ? row[col >> 1] & 0x0F : row[col >> 1] >> 4;
    default: return rd->pGrey ? rd->pGrey[row[col]] : row[col];
    }
}

}  // namespace

void AnalyseBitFields(const BITMAPINFOHEADER* pbmi, IMG_MASKS* out) {
    int depth = pbmi->biBitCount == 16 ? 16 : 32;
    DWORD m[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    if (depth == 16) m[0] = 0x7C00, m[1] = 0x03E0, m[2] = 0x001F;
    // The three masks lie straight after the 40 bytes of the basic header, in the order red,
    // green, blue; the longer header versions hold them at the same offset, so biSize plays no
    // part.
    if (pbmi->biCompression == BI_BITFIELDS)
        std::memcpy(m, reinterpret_cast<const BYTE*>(pbmi) + sizeof(BITMAPINFOHEADER), sizeof m);
    out->red = ChannelOf(m[0], depth);
    out->green = ChannelOf(m[1], depth);
    out->blue = ChannelOf(m[2], depth);
}

namespace {

// Byte-aligned sources walked by address: no tables and every pixel inside,
// which holds for every line that is not turned.
bool ReadByAddress(const IMG_READER* rd, LONG c, LONG l, LONG dc, LONG dl, BYTE* out) {
    if (rd->pXTab || rd->fTurn) return false;
    LONG size;
    switch (rd->wKind) {
    case IMG_SRC_BITS8: size = 1; break;
    case IMG_SRC_BITS24: size = 3; break;
    default: return false;
    }
    const BYTE* p = Row(rd, rd->yOrg + l) + LONGLONG{size} * (rd->xOrg + c);
    // In bytes: one pixel forward or back for 0 and 180 degrees, one source line down or up for 90
    // and 270, with the sign of lLine counted in.
    LONGLONG step = LONGLONG{dc} * size + LONGLONG{dl} * rd->lLine;
    LONG n = rd->cPixels;
    if (step == size) {
        if (size == 3) std::memcpy(out, p, 3 * static_cast<size_t>(n));
        for (LONG k = 0; size == 1 && k < n; k++) out[k] = rd->pGrey ? rd->pGrey[p[k]] : p[k];
        return true;
    }
    for (LONG k = 0; k < n; k++, p += step, out += size) {
        if (size == 1)
            out[0] = rd->pGrey ? rd->pGrey[*p] : *p;
        else
            out[0] = p[0], out[1] = p[1], out[2] = p[2];
    }
    return true;
}

}  // namespace

void ReadImageLine(const IMG_READER* rd, LONG Y, BYTE* out) {
    // First pixel of the line in the virtual source, then the step.
    LONG c, l;
    switch (rd->wRotation) {
    case 1: c = rd->vw - 1 - Y, l = 0; break;
    case 2: c = rd->vw - 1, l = rd->vh - 1 - Y; break;
    case 3: c = Y, l = rd->vh - 1; break;
    default: c = 0, l = Y; break;
    }
    LONG dc, dl;
    // The turn changes the direction but not the first pixel, so a turned line can leave the
    // rectangle; that is why the loop below tests each position and writes 0 outside.
    Step(rd->wRotation + (rd->fTurn ? 1 : 0), &dc, &dl);
    if (ReadByAddress(rd, c, l, dc, dl, out)) return;
    BYTE acc = 0;
    for (LONG k = 0; k < rd->cPixels; k++, c += dc, l += dl) {
        bool inside = c >= 0 && c < rd->vw && l >= 0 && l < rd->vh;
        LONG col = 0;
        const BYTE* row = nullptr;
        if (inside) {
            // The tables hold absolute source positions with the origin already added, so xOrg and
            // yOrg apply only without them.
            col = rd->pXTab ? rd->pXTab[c] : rd->xOrg + c;
            row = Row(rd, rd->pYTab ? rd->pYTab[l] : rd->yOrg + l);
        }
        switch (rd->wOutDepth) {
        case 24:
            if (inside)
                Pixel24(rd, row, col, out + 3 * k);
            else
                std::memset(out + 3 * k, 0, 3);
            break;
        case 8: out[k] = inside ? PixelIndex(rd, row, col) : 0; break;
        case 4:
            acc = static_cast<BYTE>(acc << 4 | (inside ? PixelIndex(rd, row, col) : 0));
            if (k & 1) out[k >> 1] = acc, acc = 0;
            break;
        default:
            acc = static_cast<BYTE>(acc << 1 | (inside ? PixelIndex(rd, row, col) : 0));
            if ((k & 7) == 7) out[k >> 3] = acc, acc = 0;
            break;
        }
    }
    LONG n = rd->cPixels;
    if (rd->wOutDepth == 4 && (n & 1)) out[n >> 1] = static_cast<BYTE>(acc << 4);
    // A last byte that is not full is moved to its high end: 10 pixels of 1 bit leave 2 bits,
    // shifted up by 6.
    if (rd->wOutDepth == 1 && (n & 7)) out[n >> 3] = static_cast<BYTE>(acc << (8 - (n & 7)));
}

// At 90 and 270 degrees a sent line takes one pixel from each source row, so lines read together
// save passes over the rows.
BOOL ReadsByTile(const IMG_READER* rd) {
    if (rd->pXTab || rd->fTurn || (rd->wRotation != 1 && rd->wRotation != 3)) return FALSE;
    return rd->wKind == IMG_SRC_BITS8 || rd->wKind == IMG_SRC_BITS24;
}

LONG ReadImageTile(const IMG_READER* rd, LONG Y, LONG n, BYTE* out, DWORD cbStride) {
    if (!ReadsByTile(rd)) return 0;
    LONG size = rd->wKind == IMG_SRC_BITS8 ? 1 : 3;
    if (n > rd->vw - Y) n = rd->vw - Y;
    // Line Y + i reads column vw - 1 - Y - i (90) or Y + i (270) of the
    // rectangle, from its top line (270: its bottom line) down.
    bool r90 = rd->wRotation == 1;
    // Leftmost of the n columns: with vw 100, Y 0 and n 32 at 90 degrees it is 68, and column 99
    // becomes the first line.
    LONG first = r90 ? rd->vw - Y - n : Y;
    for (LONG k = 0; k < rd->cPixels; k++) {
        LONG l = r90 ? k : rd->vh - 1 - k;
        const BYTE* p = Row(rd, rd->yOrg + l) + LONGLONG{size} * (rd->xOrg + first);
        for (LONG j = 0; j < n; j++, p += size) {
            LONG i = r90 ? n - 1 - j : j;
            BYTE* o = out + static_cast<size_t>(cbStride) * static_cast<size_t>(i) +
                      static_cast<size_t>(size) * k;
            if (size == 1)
                o[0] = rd->pGrey ? rd->pGrey[*p] : *p;
            else
                o[0] = p[0], o[1] = p[1], o[2] = p[2];
        }
    }
    return n;
}

const RGBQUAD* BitmapColorTable(const BITMAPINFOHEADER* pbmi, DWORD* pcEntries) {
    *pcEntries = 0;
    if (pbmi->biBitCount > 8) return nullptr;
    DWORD full = 1u << pbmi->biBitCount;
    DWORD used = LOWORD(pbmi->biClrUsed);
    *pcEntries = used ? used : full;
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(pbmi) + pbmi->biSize);
}

WORD BitmapReader(const BITMAPINFOHEADER* pbmi, const void* pBits, const DL_BLTINFO* blt,
                  IMG_READER* rd) {
    *rd = IMG_READER{};
    WORD bits = pbmi->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return DLERR_PARAM;
    bool masks = bits == 16 || bits == 32;
    if (pbmi->biCompression != BI_RGB && !(masks && pbmi->biCompression == BI_BITFIELDS))
        return DLERR_PARAM;
    // BuildImagePalette copies this many entries into a record of at most 256, so a larger count
    // must not pass.
    if (bits <= 8 && pbmi->biClrUsed > (1u << bits)) return DLERR_PARAM;
    // A height below 0, which marks a top-down bitmap, is refused; the row addresses below count
    // on bottom-up order.
    if (pbmi->biSize < sizeof(BITMAPINFOHEADER) || pbmi->biWidth <= 0 || pbmi->biHeight <= 0)
        return DLERR_PARAM;
    LONGLONG right = LONGLONG{blt->xSrc} + blt->cxSrc, bottom = LONGLONG{blt->ySrc} + blt->cySrc;
    if (blt->xSrc < 0 || blt->ySrc < 0 || blt->cxSrc <= 0 || blt->cySrc <= 0 ||
        right > pbmi->biWidth || bottom > pbmi->biHeight)
        return DLERR_PARAM;
    // Rows are padded to 4 bytes: 33 pixels of 1 bit need 5 bytes and take 8.
    LONGLONG rowBytes = ((LONGLONG{bits} * pbmi->biWidth + 7) / 8 + 3) & ~3LL;
    if (rowBytes > 0x7FFFFFFF) return DLERR_PARAM;
    // The top line lies last in memory, so reading starts there and a step to the next line goes
    // back.
    rd->lLine = -static_cast<LONG>(rowBytes);
    rd->pTop = static_cast<const BYTE*>(pBits) + (pbmi->biHeight - 1) * rowBytes;
    rd->W = pbmi->biWidth;
    rd->H = pbmi->biHeight;
    rd->wKind = bits;
    rd->wOutDepth = bits <= 8 ? bits : 24;
    if (masks) AnalyseBitFields(pbmi, &rd->masks);
    rd->xOrg = blt->xSrc;
    rd->yOrg = blt->ySrc;
    rd->vw = blt->cxSrc;
    rd->vh = blt->cySrc;
    return 0;
}
