// Reading the source of a halftoned image: which source line and column an
// output pixel samples, and its grey or colour channels at each depth.
#pragma once

#include <windows.h>

#include "coloradjust.h"
#include "halftone.h"

// Source column of output pixel i.
inline LONG HtColumn(const HTSOURCE* s, LONG i) {
    LONGLONG col = s->pColumns ? s->pColumns[i] : static_cast<LONGLONG>(i) * s->srcW / s->dstW;
    return s->srcX + static_cast<LONG>(col);
}

// The bottom-up source line that output line y samples.
const BYTE* HtSourceLine(const HTSOURCE* s, LONG y);

inline BYTE HtChannelValue(const HTCHANNEL& c, DWORD pixel) {
    return static_cast<BYTE>((((pixel >> c.iShift) & c.dwMask) << c.iLeftShift & 0xFF) + c.iOffset);
}

inline DWORD HtWord16(const BYTE* p) { return p[0] | p[1] << 8; }
inline DWORD HtWord32(const BYTE* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24;
}

struct HTRGB {
    BYTE r, g, b;
};

inline HTRGB HtPaletteRgb(const HTPALETTE* pal, BYTE index) {
    const RGBQUAD& q = pal->aColor[index];
    return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

inline HTRGB HtMaskedRgb(const HTSOURCE* s, DWORD pixel) {
    return {HtChannelValue(s->aChannel[0], pixel), HtChannelValue(s->aChannel[1], pixel),
            HtChannelValue(s->aChannel[2], pixel)};
}

// The colour of source column col of a line, at depth Bits (8, 16, 24, 32).
template <int Bits>
inline HTRGB HtReadRgb(const HTSOURCE* s, const BYTE* line, LONG col) {
    if constexpr (Bits == 8) return HtPaletteRgb(s->pPalette, line[col]);
    if constexpr (Bits == 16) return HtMaskedRgb(s, HtWord16(line + 2 * col));
    if constexpr (Bits == 24) return {line[3 * col + 2], line[3 * col + 1], line[3 * col]};
    if constexpr (Bits == 32) return HtMaskedRgb(s, HtWord32(line + 4 * col));
}

// The grey of source column col, at depth Bits (4, 8, 16, 24, 32).
template <int Bits>
inline BYTE HtReadGrey(const HTSOURCE* s, const BYTE* line, LONG col) {
    if constexpr (Bits == 4) {
        BYTE b = line[col / 2];
        return s->pPalette->abGrey[col & 1 ? b & 0x0F : b >> 4];
    } else if constexpr (Bits == 8) {
        return s->pPalette->abGrey[line[col]];
    } else {
        HTRGB c = HtReadRgb<Bits>(s, line, col);
        return GreyOfRgb(c.r, c.g, c.b);
    }
}

// Output line y's values of one plane (0 red, 1 green, 2 blue, 3 grey) into
// out[0 .. dstW - 1].
void HtSampleLine(const HTSOURCE* s, LONG y, int plane, BYTE* out);

// Fills the palette tables of a 4- or 8-bit source.
void HtBuildPalette(const HTSOURCE* s, HTPALETTE* pal);
