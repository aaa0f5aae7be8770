// What the files of the transfers and the image analysis share.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "dlapi.h"
#include "imageanalysis.h"

struct DRVMODULES;
struct PDEV;

namespace blits {

// Bytes of one DIB row: 4-byte aligned.
inline ULONGLONG RowBytes(ULONGLONG width, ULONG bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// The largest block an image may take; larger ones are refused.
constexpr ULONGLONG kMaxImageBytes = 0x7FFFFFFF;

// A zero-filled block of the driver's arenas; NULL, with
// ERROR_NOT_ENOUGH_MEMORY, when it is too large or cannot be had.
BYTE* AllocImageBytes(ULONGLONG bytes);

// A bitmap of the engine for the driver's own use: made with
// BMF_USERMEM, associated with the device and locked, deleted with the
// object. Ok() is false, with the last error, when a step failed.
class TempBitmap {
public:
    TempBitmap(PDEV* dev, LONG cx, LONG cy, ULONG format);
    ~TempBitmap();
    TempBitmap(const TempBitmap&) = delete;
    TempBitmap& operator=(const TempBitmap&) = delete;
    bool Ok() const { return so_ != nullptr; }
    SURFOBJ* Surface() const { return so_; }

private:
    HBITMAP bitmap_ = nullptr;
    SURFOBJ* so_ = nullptr;
};

// A DC_RECT clip object over (0, 0, cx, cy), deleted with the object.
class TempClip {
public:
    TempClip(LONG cx, LONG cy);
    ~TempClip();
    TempClip(const TempClip&) = delete;
    TempClip& operator=(const TempClip&) = delete;
    CLIPOBJ* Get() const { return pco_; }

private:
    CLIPOBJ* pco_;
};

// The model data file's word at the offset; 0 without a file.
DWORD DataFileDword(const DRVMODULES* m, DWORD offset);

}  // namespace blits

namespace blits {

// Distinct pixel values of a 24-bit DIB found so far, up to three.
struct ColourSet {
    ULONG n = 0;
    DWORD v[3] = {};
    // false when the set is full and c is not in it.
    bool Add(DWORD c);
};

// What a scan of a 24-bit DIB's pixels found: the distinct non-grey
// colours and the distinct greys (blue = green = red), each up to three.
struct ColourScan {
    ColourSet colours, greys;
    ULONG Total() const { return colours.n + greys.n; }
};

// Every pixel's colour taken alike (greys among the colours), until three
// are found.
ColourScan CountColours24(const BYTE* bits, LONG cx, LONG cy);
// Greys and colours apart, until three colours or, with a colour found,
// three values in all are found.
ColourScan CountGreysAndColours24(const BYTE* bits, LONG cx, LONG cy);

// The palette's grey class: 0 colour, 1 black then white (or all grey for
// more than two entries), 2 white then black, 3 two greys otherwise.
int PaletteGreyClass(const RGBQUAD* colours, ULONG count);
// Every pixel of a 4- or 8-bit DIB is a grey entry of its colour table.
bool EveryPixelGrey(const BYTE* bits, const BITMAPINFOHEADER& h, const RGBQUAD* colours);

// The 24-bit DIB as a 1-bit one into out (which may be bits itself): the
// found colours, then the greys, form the colour table (two at most); a
// pixel equal to entry 0 becomes 0, any other 1. The header becomes the
// 1-bit one.
void ReduceTo1Bit(const BYTE* bits, BYTE* out, const ColourScan& found, BITMAPINFO* info);

}  // namespace blits

namespace blits {

constexpr ULONG kSrcCopy = 0xCC0020;

// The attributes of DrvCopyBits and DrvStretchBlt images.
DL_ATTR ImageAttr(const SURFOBJ* src);

// The device of a target that is the device surface; NULL, with
// ERROR_INVALID_PARAMETER, for any other.
PDEV* TargetDevice(SURFOBJ* pso);

// A hook's result for an image result of SendImage: FALSE only when memory
// ran out.
inline BOOL HookResult(int sent) { return sent == SENDIMAGE_NO_MEMORY ? FALSE : TRUE; }

}  // namespace blits
