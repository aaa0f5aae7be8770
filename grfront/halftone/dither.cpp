// The ordered dither of the model data file: a pixel's value picks a level
// through the plane's tone table, and its page position picks a cell of that
// level's pattern; a set bit lights the plane.
#include "halftone/htsample.h"

namespace {

// Where one row of one plane reads its patterns.
struct PlaneRow {
    const BYTE* matrix;
    const BYTE* tone;
    DWORD rowIndex;  // R * (y AND (B - 1))
    WORD columnMask;
};

PlaneRow RowOf(const HTCONTEXT* ctx, int plane, WORD y) {
    const HTPLANE& at = ctx->aPlane[ctx->fSameSize ? 0 : plane];
    return {ctx->apMatrix[plane], ctx->apTone[plane],
            static_cast<DWORD>(at.wRowBytes) * (y & at.wRowMask), at.wColumnMask};
}

inline bool Lit(const PlaneRow& p, WORD x, BYTE v) {
    WORD q = x & p.columnMask;
    return p.matrix[p.tone[v] * MDF_MATRIX_LEVEL_BYTES + p.rowIndex + q / 8] & (0x80 >> (q % 8));
}

// The 24-cell grey reading: 24 columns and rows of the grey plane's pattern.
inline bool Lit24(const PlaneRow& p, DWORD rowBytes, WORD x, WORD y, BYTE v) {
    DWORD index = rowBytes * (y % HT_GREY24_CELLS) + (x % HT_GREY24_CELLS) / 8;
    return p.matrix[p.tone[v] * MDF_MATRIX_LEVEL_BYTES + index] & (0x80 >> (x % 8));
}

BYTE* OutputLine(const HTCONTEXT* ctx, const HTSOURCE* s, LONG r) {
    return ctx->pbOut + static_cast<SIZE_T>(s->dstH - 1 - r) * ctx->cbStride;
}

// Monochrome: eight pixels to a byte, each byte stored whole.
template <int Bits>
void DitherGrey(const HTCONTEXT* ctx, const HTSOURCE* s, bool grey24) {
    const DWORD rowBytes = ctx->aPlane[HT_PLANE_GREY].wRowBytes;
    for (LONG r = 0; r < s->dstH; r++) {
        const BYTE* line = HtSourceLine(s, r);
        BYTE* out = OutputLine(ctx, s, r);
        const WORD y = static_cast<WORD>(static_cast<DWORD>(s->dstY) + r);
        const PlaneRow p = RowOf(ctx, HT_PLANE_GREY, y);
        BYTE acc = 0;
        for (LONG i = 0; i < s->dstW; i++) {
            const WORD x = static_cast<WORD>(static_cast<DWORD>(s->dstX) + i);
            const BYTE v = HtReadGrey<Bits>(s, line, HtColumn(s, i));
            if (grey24 ? Lit24(p, rowBytes, x, y, v) : Lit(p, x, v))
                acc |= static_cast<BYTE>(0x80 >> (i % 8));
            if (i % 8 == 7) {
                out[i / 8] = acc;
                acc = 0;
            }
        }
        if (s->dstW % 8) out[s->dstW / 8] = acc;
    }
}

// Colour: one nibble per pixel, blue 1, green 2, red 4; the even pixel of a
// byte is its high nibble.
template <int Bits>
void DitherColour(const HTCONTEXT* ctx, const HTSOURCE* s) {
    for (LONG r = 0; r < s->dstH; r++) {
        const BYTE* line = HtSourceLine(s, r);
        BYTE* out = OutputLine(ctx, s, r);
        const WORD y = static_cast<WORD>(static_cast<DWORD>(s->dstY) + r);
        const PlaneRow red = RowOf(ctx, 0, y), green = RowOf(ctx, 1, y), blue = RowOf(ctx, 2, y);
        for (LONG i = 0; i < s->dstW; i++) {
            const WORD x = static_cast<WORD>(static_cast<DWORD>(s->dstX) + i);
            const HTRGB c = HtReadRgb<Bits>(s, line, HtColumn(s, i));
            const BYTE nibble =
                static_cast<BYTE>((Lit(blue, x, c.b) ? 1 : 0) | (Lit(green, x, c.g) ? 2 : 0) |
                                  (Lit(red, x, c.r) ? 4 : 0));
            if (i & 1)
                out[i / 2] |= nibble;
            else
                out[i / 2] = static_cast<BYTE>(nibble << 4);
        }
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
