// Colour analysis of the images: colour counts, grey palettes, and images
// of at most two colours reduced to 1 bit.
#include <initializer_list>

#include "blits/blitsteps.h"

namespace blits {
namespace {

// The bytes are stored blue, green, red, so blue ends up lowest: 0x10, 0x20, 0x30 give 0x302010.
// QuadOf undoes this.
DWORD PixelAt(const BYTE* p) { return p[0] | p[1] << 8 | DWORD(p[2]) << 16; }

bool IsGrey(DWORD c) { return (c & 0xFF) == (c >> 8 & 0xFF) && (c & 0xFF) == (c >> 16 & 0xFF); }

bool IsGrey(const RGBQUAD& q) { return q.rgbBlue == q.rgbGreen && q.rgbGreen == q.rgbRed; }

bool IsBlack(const RGBQUAD& q) { return IsGrey(q) && q.rgbRed == 0; }
bool IsWhite(const RGBQUAD& q) { return IsGrey(q) && q.rgbRed == 0xFF; }

RGBQUAD QuadOf(DWORD c) { return {BYTE(c & 0xFF), BYTE(c >> 8 & 0xFF), BYTE(c >> 16 & 0xFF), 0}; }

// Calls f on every pixel, row by row, until it returns false.
template <class F>
void EachPixel24(const BYTE* bits, LONG cx, LONG cy, F f) {
    const ULONGLONG stride = RowBytes(ULONG(cx), 24);
    for (LONG y = 0; y < cy; y++) {
        const BYTE* row = bits + ULONGLONG(y) * stride;
        for (LONG x = 0; x < cx; x++)
            if (!f(PixelAt(row + 3 * x))) return;
    }
}

}  // namespace

bool ColourSet::Add(DWORD c) {
    for (ULONG i = 0; i < n; i++)
        if (v[i] == c) return true;
    // A set holds three colours at most, so n = 3 means three or more, while 0 to 2 are exact
    // counts once the whole image was scanned.
    if (n == 3) return false;
    v[n++] = c;
    return true;
}

ColourScan CountColours24(const BYTE* bits, LONG cx, LONG cy) {
    ColourScan s;
    EachPixel24(bits, cx, cy, [&](DWORD c) { return s.colours.Add(c) && s.colours.n < 3; });
    return s;
}

ColourScan CountGreysAndColours24(const BYTE* bits, LONG cx, LONG cy) {
    ColourScan s;
    EachPixel24(bits, cx, cy, [&](DWORD c) {
        (IsGrey(c) ? s.greys : s.colours).Add(c);
        // Greys alone never stop the scan, because a colour may still follow. It ends at the third
        // colour, or once there is a colour and the total reaches 3.
        return s.colours.n < 3 && !(s.colours.n > 0 && s.Total() >= 3);
    });
    return s;
}

// Gives 0 for an empty palette or one with a non-grey entry, and 1 for a grey one. Two grey
// entries are told apart by order: black, white gives 1; white, black gives 2; 0x40, 0xC0 gives 3.
int PaletteGreyClass(const RGBQUAD* colours, ULONG count) {
    if (count == 0) return 0;
    if (count != 2) {
        for (ULONG i = 0; i < count; i++)
            if (!IsGrey(colours[i])) return 0;
        return 1;
    }
    const RGBQUAD &a = colours[0], &b = colours[1];
    if (!IsGrey(a) || !IsGrey(b)) return 0;
    if (IsBlack(a) && (IsWhite(b) || IsBlack(b))) return 1;
    if (IsWhite(a) && (IsBlack(b) || IsWhite(b))) return 2;
    return 3;
}

bool EveryPixelGrey(const BYTE* bits, const BITMAPINFOHEADER& h, const RGBQUAD* colours) {
    const ULONG depth = h.biBitCount;
    if (depth != 4 && depth != 8) return false;
    const ULONGLONG stride = RowBytes(ULONG(h.biWidth), depth);
    for (LONG y = 0; y < h.biHeight; y++) {
        const BYTE* row = bits + ULONGLONG(y) * stride;
        for (LONG x = 0; x < h.biWidth; x++) {
            // At 4 bits the high half of a byte is the left pixel: 0x3A gives 3 for even x and 0xA
            // for odd x. Only entries that pixels use are tested, so an unused coloured entry does
            // no harm.
            ULONG i = depth == 8 ? row[x] : (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
            if (i >= h.biClrUsed || !IsGrey(colours[i])) return false;
        }
    }
    return true;
}

void ReduceTo1Bit(const BYTE* bits, BYTE* out, const ColourScan& found, BITMAPINFO* info) {
    BITMAPINFOHEADER& h = info->bmiHeader;
    RGBQUAD* table = info->bmiColors;
    ULONG entries = 0;
    for (const ColourSet* set : {&found.colours, &found.greys})
        for (ULONG i = 0; i < set->n && entries < 2; i++) table[entries++] = QuadOf(set->v[i]);
    // This is the same colour as table[0], since colours go into the table before greys. Its
    // pixels become 0 bits and all others 1, which is right only for an image of at most two
    // colours.
    const DWORD first = entries ? found.colours.n ? found.colours.v[0] : found.greys.v[0] : 0;
    const ULONGLONG in = RowBytes(ULONG(h.biWidth), 24), outStride = RowBytes(ULONG(h.biWidth), 1);
    // Row y of the result never reaches past the pixels of row y still to be
    // read, so out may be bits.
    for (LONG y = 0; y < h.biHeight; y++) {
        const BYTE* row = bits + ULONGLONG(y) * in;
        BYTE* to = out + ULONGLONG(y) * outStride;
        BYTE acc = 0;
        LONG x = 0;
        for (; x < h.biWidth; x++) {
            acc = BYTE(acc << 1 | (PixelAt(row + 3 * x) != first));
            if (x % 8 == 7) *to++ = acc, acc = 0;
        }
        // The leftover bits move to the top of the last byte: at a width of 10, two bits remain
        // and are shifted by 6.
        if (x % 8) *to++ = BYTE(acc << (8 - x % 8));
        while (to < out + ULONGLONG(y + 1) * outStride) *to++ = 0;
    }
    // The header is changed to match the new bits; width and height stay as they were.
    h.biBitCount = 1;
    h.biCompression = BI_RGB;
    h.biClrUsed = entries;
    h.biSizeImage = DWORD(outStride * ULONGLONG(h.biHeight));
}

}  // namespace blits
