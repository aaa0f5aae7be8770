// A library of test pictures for the preview: whole ones of 8 and 4 bits per
// pixel, and damaged ones cut short or of another depth.
#include "preview_pictures.h"

namespace {

using namespace cptest;

// Builds whole pictures from the shared colour list and offers them, with damaged variants,
// through one resource table. MakePicture fills header, colour table and rows; the cut entries
// point at the same finished picture and only state a smaller size. Stride rounds a row up to four
// bytes, so 7 pixels take 8 bytes at 8 bits, 4 at 4 bits and 16 at 16 bits.
constexpr LONG Stride(WORD bits) { return (kCx * bits + 31) / 32 * 4; }

template <WORD Bits>
struct Packed {
    // Header, table and rows must stay in this order without gaps, because the struct's own bytes
    // are handed out as the resource.
    BITMAPINFOHEADER h;
    RGBQUAD table[1 << Bits];
    BYTE rows[kCy * Stride(Bits)];
};

// Bottom-up: the first stored row is the bottom one.
template <WORD Bits>
constexpr Packed<Bits> MakePicture() {
    Packed<Bits> p{{sizeof(BITMAPINFOHEADER), kCx, kCy, 1, Bits, BI_RGB, 0, 0, 0, 0, 0}, {}, {}};
    for (LONG i = 0; i < kCx; ++i) p.table[i] = {kColours[i].b, kColours[i].g, kColours[i].r, 0};
    for (LONG y = 0; y < kCy; ++y)
        for (LONG x = 0; x < kCx; ++x) {
            int entry = EntryAt(x, kCy - 1 - y);
            BYTE& b = p.rows[y * Stride(Bits) + x * Bits / 8];
            // Two 4-bit pixels share a byte, even x in the high half; the OR keeps the left
            // neighbour, so entries 0 and 1 give 0x01.
            b = Bits == 8 ? BYTE(entry) : BYTE(b | entry << (x % 2 ? 0 : 4));
        }
    return p;
}

struct Packed16 {
    BITMAPINFOHEADER h;
    BYTE rows[kCy * Stride(16)];
};

constexpr Packed<8> MakeBigHeader() {
    Packed<8> p = MakePicture<8>();
    p.h.biSize = 4000;
    return p;
}

const Packed<8> kPicture = MakePicture<8>();
const Packed<4> kFourBits = MakePicture<4>();
const Packed16 kDeep = {{sizeof(BITMAPINFOHEADER), kCx, kCy, 1, 16, BI_RGB, 0, 0, 0, 0, 0}, {}};
const Packed<8> kBigHeader = MakeBigHeader();

}  // namespace

extern "C" DECLSPEC_EXPORT const WINPLAT_RESOURCE WinplatResourceTable[] = {
    {RT_BITMAP, MAKEINTRESOURCEW(kPicture8), &kPicture, sizeof kPicture},
    {RT_BITMAP, MAKEINTRESOURCEW(kPictureMono), &kPicture, sizeof kPicture},
    {RT_BITMAP, MAKEINTRESOURCEW(kPicture4), &kFourBits, sizeof kFourBits},
    {RT_BITMAP, MAKEINTRESOURCEW(kHeaderCut), &kPicture, 20},
    {RT_BITMAP, MAKEINTRESOURCEW(kTableCut), &kPicture, sizeof(BITMAPINFOHEADER) + 100},
    {RT_BITMAP, MAKEINTRESOURCEW(kRowsCut), &kPicture, sizeof kPicture - 1},
    {RT_BITMAP, MAKEINTRESOURCEW(kSixteenBits), &kDeep, sizeof kDeep},
    {RT_BITMAP, MAKEINTRESOURCEW(kHeaderTooBig), &kBigHeader, sizeof kBigHeader},
    {nullptr, nullptr, nullptr, 0}};
