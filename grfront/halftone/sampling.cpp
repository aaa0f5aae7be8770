// Sampling the source: lines, columns, palettes and the channel decoders of
// 16- and 32-bit pixels.
#include "halftone/htsample.h"

namespace {

template <int Bits, int Plane>
void SampleLineOf(const HTSOURCE* src, const BYTE* line, BYTE* out) {
    const HTSOURCE s = *src;  // a copy no store into out can alias
    for (LONG i = 0; i < s.dstW; i++) {
        const LONG col = HtColumn(&s, i);
        if constexpr (Plane == HT_PLANE_GREY) {
            out[i] = HtReadGrey<Bits>(&s, line, col);
        } else if constexpr (Bits != 4) {
            const HTRGB c = HtReadRgb<Bits>(&s, line, col);
            out[i] = Plane == 0 ? c.r : Plane == 1 ? c.g : c.b;
        }
    }
}

template <int Bits>
void SampleLine(const HTSOURCE* s, const BYTE* line, int plane, BYTE* out) {
    switch (plane) {
    case 0: SampleLineOf<Bits, 0>(s, line, out); break;
    case 1: SampleLineOf<Bits, 1>(s, line, out); break;
    case 2: SampleLineOf<Bits, 2>(s, line, out); break;
    default: SampleLineOf<Bits, HT_PLANE_GREY>(s, line, out); break;
    }
}

// Mask bits the depth's pixels can hold.
DWORD DepthBits(WORD bits) { return bits == 16 ? 0xFFFF : 0xFFFFFFFF; }

void DefaultChannels(WORD bits, HTCHANNEL ch[3]) {
    const bool wide = bits == 32;
    for (int c = 0; c < 3; c++) {
        ch[c].dwMask = wide ? 255 : 31;
        ch[c].iWidth = wide ? 8 : 5;
        ch[c].iLeftShift = wide ? 0 : 3;
        ch[c].iOffset = wide ? 0 : 7;
        ch[c].iShift = (wide ? 8 : 5) * (2 - c);
    }
}

// A field of the mask: its lowest set bit is the shift, its first clear bit
// among the low eight the width. A field whose low byte is not one run of
// set bits would make the offset negative; it is held at 0 so that every
// value stays within 0 to 255.
void DecodeMask(DWORD mask, HTCHANNEL* ch) {
    ch->iWidth = 8;
    ch->iLeftShift = 0;
    ch->iOffset = 0;
    if (!mask) return;
    int j = 0;
    while (!(mask >> j & 1)) j++;
    ch->iShift = j;
    ch->dwMask = mask >> j;
    for (int k = 0; k < 8; k++) {
        if (!(ch->dwMask >> k & 1)) {
            ch->iWidth = k;
            ch->iLeftShift = 8 - k;
            int offset = 255 - static_cast<int>((ch->dwMask & 0xFF) << (8 - k));
            ch->iOffset = offset < 0 ? 0 : offset;
            return;
        }
    }
}

}  // namespace

const BYTE* HtSourceLine(const HTSOURCE* s, LONG y) {
    LONGLONG l = static_cast<LONGLONG>(y) * s->srcH / s->dstH;
    LONGLONG row = s->pbih->biHeight - 1 - (s->srcY + l);
    return s->pbBits + static_cast<SIZE_T>(row) * s->cbStride;
}

void HtSampleLine(const HTSOURCE* s, LONG y, int plane, BYTE* out) {
    const BYTE* line = HtSourceLine(s, y);
    switch (s->pbih->biBitCount) {
    case 4: SampleLine<4>(s, line, plane, out); break;
    case 8: SampleLine<8>(s, line, plane, out); break;
    case 16: SampleLine<16>(s, line, plane, out); break;
    case 24: SampleLine<24>(s, line, plane, out); break;
    default: SampleLine<32>(s, line, plane, out); break;
    }
}

void HtBuildPalette(const HTSOURCE* s, HTPALETTE* pal) {
    for (DWORD i = 0; i < 256; i++) {
        pal->aColor[i] = s->pColors[i < s->cColors ? i : 0];
        const RGBQUAD& q = pal->aColor[i];
        pal->abGrey[i] = GreyOfRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
}

void DecodeColorMasks(const BITMAPINFOHEADER* pbih, HTCHANNEL channels[3]) {
    WORD bits = pbih->biBitCount;
    DefaultChannels(bits, channels);
    if (pbih->biCompression != BI_BITFIELDS || (bits != 16 && bits != 32)) return;
    const BYTE* masks = reinterpret_cast<const BYTE*>(pbih) + sizeof(BITMAPINFOHEADER);
    for (int c = 0; c < 3; c++) DecodeMask(HtWord32(masks + 4 * c) & DepthBits(bits), &channels[c]);
}
