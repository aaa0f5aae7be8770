// A library with resources for the lookup and picture tests: a 4-bit
// bitmap by number and one by name, an icon group and a cursor group of
// 8 x 8 images, and a dialog template's bytes.
#include "windows.h"

namespace {

// 4 x 2 pixels, 4 bits, bottom-up: the bottom row 0 1 2 3, the top 3 2 1 0.
struct Bitmap4 {
    BITMAPINFOHEADER h;
    RGBQUAD colors[16];
    BYTE bits[8];
};
const Bitmap4 kBitmap = {{sizeof(BITMAPINFOHEADER), 4, 2, 1, 4, BI_RGB, 0, 0, 0, 0, 0},
                         {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}},
                         {0x01, 0x23, 0, 0, 0x32, 0x10, 0, 0}};

// 8 x 8, 1 bit: image rows (white left half, black right) then the mask
// (transparent top half), bottom-up.
struct Image1 {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
    BYTE image[8 * 4];
    BYTE mask[8 * 4];
};
constexpr Image1 MakeImage() {
    Image1 i{{sizeof(BITMAPINFOHEADER), 8, 16, 1, 1, BI_RGB, 0, 0, 0, 0, 0},
             {{0, 0, 0, 0}, {255, 255, 255, 0}},
             {},
             {}};
    for (int r = 0; r < 8; ++r) {
        i.image[r * 4] = r >= 4 ? 0x00 : 0xF0;  // black where transparent
        i.mask[r * 4] = r >= 4 ? 0xFF : 0x00;   // rows 4..7 from the bottom: the top half
    }
    return i;
}
const Image1 kImage = MakeImage();

struct Cursor1 {
    WORD hotX, hotY;
    Image1 image;
};
const Cursor1 kCursor = {3, 5, MakeImage()};

// Group directories: reserved, type, count, then 14-byte entries.
const BYTE kIconGroup[] = {0, 0, 1, 0, 1, 0, 8, 8, 2, 0, 1, 0, 1, 0, sizeof(Image1), 0, 0, 0, 7, 0};
const BYTE kCursorGroup[] = {0, 0, 2, 0, 1, 0, 8, 0, 16, 0, 1, 0, 1, 0, sizeof(Cursor1),
                             0, 0, 0, 9, 0};
const BYTE kDialog[] = {1, 2, 3, 4, 5};

}  // namespace

extern "C" DECLSPEC_EXPORT const WINPLAT_RESOURCE WinplatResourceTable[] = {
    {RT_BITMAP, MAKEINTRESOURCEW(95), &kBitmap, sizeof kBitmap},
    {RT_BITMAP, u"Preview", &kBitmap, sizeof kBitmap},
    {RT_ICON, MAKEINTRESOURCEW(7), &kImage, sizeof kImage},
    {RT_GROUP_ICON, u"PRINTER", kIconGroup, sizeof kIconGroup},
    {RT_CURSOR, MAKEINTRESOURCEW(9), &kCursor, sizeof kCursor},
    {RT_GROUP_CURSOR, MAKEINTRESOURCEW(300), kCursorGroup, sizeof kCursorGroup},
    {RT_DIALOG, MAKEINTRESOURCEW(101), kDialog, sizeof kDialog},
    {nullptr, nullptr, nullptr, 0}};
