// The ordered dither of the model data file: a pixel's value picks a level
// through the plane's tone table, and its page position picks a cell of that
// level's pattern; a set bit lights the plane.
#include "halftone/htsample.h"

namespace {

// Where one row of one plane reads its patterns: the row of every level's
// pattern, and the column mask.
struct PlaneRow {
    const BYTE* row;  // matrix + R * (y AND (B - 1))
    const BYTE* tone;
    WORD columnMask;
};

PlaneRow RowOf(const HTCONTEXT* ctx, int plane, WORD y) {
    const HTPLANE& at = ctx->aPlane[ctx->fSameSize ? 0 : plane];
    return {ctx->apMatrix[plane] + static_cast<DWORD>(at.wRowBytes) * (y & at.wRowMask),
            ctx->apTone[plane], at.wColumnMask};
}

inline bool Lit(const PlaneRow& p, WORD x, BYTE v) {
    const WORD q = x & p.columnMask;
    return p.row[p.tone[v] * MDF_MATRIX_LEVEL_BYTES + q / 8] & (0x80 >> (q % 8));
}

// The 24-cell grey reading: 24 columns and rows of the grey plane's pattern.
inline bool Lit24(const PlaneRow& p, WORD x, BYTE v) {
    return p.row[p.tone[v] * MDF_MATRIX_LEVEL_BYTES + (x % HT_GREY24_CELLS) / 8] &
           (0x80 >> (x % 8));
}

PlaneRow Row24(const HTCONTEXT* ctx, WORD y) {
    const HTPLANE& grey = ctx->aPlane[HT_PLANE_GREY];
    return {
        ctx->apMatrix[HT_PLANE_GREY] + static_cast<DWORD>(grey.wRowBytes) * (y % HT_GREY24_CELLS),
        ctx->apTone[HT_PLANE_GREY], 0};
}

BYTE* OutputLine(const HTCONTEXT* ctx, const HTSOURCE* s, LONG r) {
    return ctx->pbOut + static_cast<SIZE_T>(s->dstH - 1 - r) * ctx->cbStride;
}

// The loops read a copy of the source record, which no store into the
// output can alias.
template <int Bits, bool Grey24>
void DitherGreyLines(const HTCONTEXT* ctx, const HTSOURCE* src) {
    const HTSOURCE s = *src;
    for (LONG r = 0; r < s.dstH; r++) {
        const BYTE* line = HtSourceLine(&s, r);
        BYTE* out = OutputLine(ctx, &s, r);
        const WORD y = static_cast<WORD>(static_cast<DWORD>(s.dstY) + r);
        const PlaneRow p = Grey24 ? Row24(ctx, y) : RowOf(ctx, HT_PLANE_GREY, y);
        auto lit = [&](LONG i) {
            const WORD x = static_cast<WORD>(static_cast<DWORD>(s.dstX) + i);
            const BYTE v = HtReadGrey<Bits>(&s, line, HtColumn(&s, i));
            return Grey24 ? Lit24(p, x, v) : Lit(p, x, v);
        };
        const LONG whole = s.dstW / 8;
        for (LONG b = 0; b < whole; b++) {
            BYTE acc = 0;
            for (int k = 0; k < 8; k++)
                if (lit(8 * b + k)) acc |= static_cast<BYTE>(0x80 >> k);
            out[b] = acc;
        }
        BYTE acc = 0;
        for (LONG i = 8 * whole; i < s.dstW; i++)
            if (lit(i)) acc |= static_cast<BYTE>(0x80 >> (i % 8));
        if (s.dstW % 8) out[whole] = acc;
    }
}

// Monochrome: eight pixels to a byte, each byte stored whole.
template <int Bits>
void DitherGrey(const HTCONTEXT* ctx, const HTSOURCE* s, bool grey24) {
    if (grey24)
        DitherGreyLines<Bits, true>(ctx, s);
    else
        DitherGreyLines<Bits, false>(ctx, s);
}

// Colour: one nibble per pixel, blue 1, green 2, red 4; the even pixel of a
// byte is its high nibble, and an odd width leaves the last low nibble 0.
template <int Bits>
void DitherColour(const HTCONTEXT* ctx, const HTSOURCE* src) {
    const HTSOURCE s = *src;
    for (LONG r = 0; r < s.dstH; r++) {
        const BYTE* line = HtSourceLine(&s, r);
        BYTE* out = OutputLine(ctx, &s, r);
        const WORD y = static_cast<WORD>(static_cast<DWORD>(s.dstY) + r);
        const PlaneRow red = RowOf(ctx, 0, y), green = RowOf(ctx, 1, y), blue = RowOf(ctx, 2, y);
        BYTE acc = 0;
        for (LONG i = 0; i < s.dstW; i++) {
            const WORD x = static_cast<WORD>(static_cast<DWORD>(s.dstX) + i);
            const HTRGB c = HtReadRgb<Bits>(&s, line, HtColumn(&s, i));
            const int nibble = (Lit(blue, x, c.b) ? 1 : 0) | (Lit(green, x, c.g) ? 2 : 0) |
                               (Lit(red, x, c.r) ? 4 : 0);
            if (i & 1) {
                out[i / 2] = static_cast<BYTE>(acc | nibble);
            } else {
                acc = static_cast<BYTE>(nibble << 4);
            }
        }
        if (s.dstW & 1) out[s.dstW / 2] = acc;
    }
}

template <int Bits>
void Dither(const HTCONTEXT* ctx, const HTSOURCE* s, bool grey24) {
    if constexpr (Bits == 4) {
        DitherGrey<4>(ctx, s, false);
    } else if (!s->fColour) {
        DitherGrey<Bits>(ctx, s, grey24);
    } else {
        DitherColour<Bits>(ctx, s);
    }
}

}  // namespace

// The 24-cell reading serves 8-bit sources, and only a grey pattern of at
// least 24 columns and rows holds it; a smaller one is read as it is.
int DitherImage(HTCONTEXT* ctx, const HTSOURCE* src, BOOL fGrey24) {
    const HTPLANE& grey = ctx->aPlane[HT_PLANE_GREY];
    const bool grey24 = fGrey24 && src->pbih->biBitCount == 8 && grey.wColumns >= HT_GREY24_CELLS &&
                        grey.wRows >= HT_GREY24_CELLS;
    switch (src->pbih->biBitCount) {
    case 4: Dither<4>(ctx, src, grey24); break;
    case 8: Dither<8>(ctx, src, grey24); break;
    case 16: Dither<16>(ctx, src, grey24); break;
    case 24: Dither<24>(ctx, src, grey24); break;
    default: Dither<32>(ctx, src, grey24); break;
    }
    return 1;
}
