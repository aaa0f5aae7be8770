// Inside the watermark drawing module: the target's resolution, the geometry
// of one mark, its text or bitmap source and the drawing steps.
#pragma once

#include <vector>

#include "modproto.h"
#include "watermark.h"

namespace wmark {

// Frame styles of WMDRAWREC.bOpt3 and text styles of WMDRAWREC.wStyle.
enum Frame { kFrameNone, kFrameRect, kFrameDouble, kFrameRounded, kFrameCount };
enum Style { kStyleFilled, kStyleOutline, kStyleShadow, kStyleBold, kStyleCount };

// Previews take a bitmap mark at this print resolution (see units.md).
constexpr LONG kPreviewBitmapDpi = 600;
// Largest bitmap side and file the module reads.
constexpr LONG kMaxBitmapSide = 16384;
constexpr LONG kMaxBitmapFile = 64 * 1024 * 1024;
// Largest side of a mark's content in target pixels, and of its offset.
constexpr LONG kMaxMarkSide = 32767;
constexpr LONG kMaxOffset = 1 << 24;

// Pixels per inch of the target and of a bitmap mark's pixels at 100 %.
struct Resolution {
    LONG x, y;              // the target
    LONG bitmapX, bitmapY;  // a bitmap pixel is 1 / bitmapX inch at 100 %
    WORD scale;             // the kept scale; offsets are in 1 / scale inch
};
bool TargetResolution(HDC hdc, WORD scale, Resolution* out);

// Text space (x along the text, y down, origin at the text cell's top left)
// turned counter-clockwise by an angle into device offsets.
struct Turn {
    double c = 1, s = 0;
    explicit Turn(int degrees);
    double X(double x, double y) const { return x * c + y * s; }
    double Y(double x, double y) const { return -x * s + y * c; }
};

// A mark's geometry in device offsets from its text-space origin.
struct MarkShape {
    LONG cx = 0, cy = 0;  // content in text space (text cell or scaled bitmap)
    LONG pad = 0;         // frame room around the content, text space
    LONG line = 1;        // frame line width
    int frame = kFrameNone;
    int style = kStyleFilled;
    LONG shadow = 0;  // shadow distance for kStyleShadow
    Turn turn{0};
    RECT content{};  // turned content bounds
    RECT box{};      // everything drawn: frame and style included
};
void ShapeMark(MarkShape* m);

// Where the box lands: the DC position of the text-space origin and the
// twelve measurements.
struct Placement {
    POINT origin{};
    LONG measure[WM_MEASUREMENTS]{};
};
void PlaceMark(const WMDRAWREC& r, const Resolution& res, const RECT* place, const MarkShape& m,
               Placement* out);

// A checked bitmap file: a BITMAPINFO with a full colour table and the
// pixel rows inside the file's bytes.
struct BitmapFile {
    std::vector<BYTE> bytes;
    std::vector<BYTE> info;  // BITMAPINFOHEADER and 256 RGBQUADs
    size_t pixels = 0;       // offset of the rows in bytes
    LONG width = 0, height = 0;
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};
// FALSE with ERROR_FILE_NOT_FOUND, ERROR_READ_FAULT or ERROR_BAD_FORMAT.
BOOL ReadWatermarkBitmap(const CHAR* path, BitmapFile* out);
// FALSE with ERROR_BAD_FORMAT when the bytes are not a usable bitmap.
BOOL CheckBitmapBytes(const BYTE* p, size_t size, BitmapFile* out);

// Text marks: the font and its cell, then the drawing.
struct TextMark {
    HFONT font = nullptr;
    std::vector<WCHAR> text;
    ~TextMark();
};
BOOL PrepareText(HDC hdc, const WMDRAWREC& r, const Resolution& res, TextMark* t, MarkShape* m);
BOOL DrawTextMark(HDC hdc, const WMDRAWREC& r, const TextMark& t, const MarkShape& m, POINT o);

BOOL PrepareBitmap(const WMDRAWREC& r, const Resolution& res, BitmapFile* b, MarkShape* m);
BOOL DrawBitmapMark(HDC hdc, const WMDRAWREC& r, const BitmapFile& b, const MarkShape& m, POINT o);

// Frame style, line width and room from the record and the content's size.
void SetFrame(const WMDRAWREC& r, MarkShape* m);
BOOL DrawFrame(HDC hdc, COLORREF color, const MarkShape& m, POINT o);

// The text-space point p of a mark whose origin lands at o, as DC pixels.
POINT AtDevice(const MarkShape& m, POINT o, double x, double y);

}  // namespace wmark
