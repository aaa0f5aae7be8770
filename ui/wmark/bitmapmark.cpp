// Bitmap marks: the checked file's pixels stretched to the mark's size, not
// turned.
#include <algorithm>
#include <string>

#include "wmark.h"

namespace wmark {
namespace {

// Bitmap pixels at wSize percent in target pixels, rounded.
LONG BitmapSide(LONG pixels, WORD percent, LONG target, LONG bitmapDpi) {
    long long num = (long long)pixels * percent * target * 2;
    long long den = 100LL * bitmapDpi;
    return LONG(std::min<long long>((num + den) / (2 * den), 0x7FFFFFFF));
}

}  // namespace

// The path is ANSI text read within its field.
BOOL PrepareBitmap(const WMDRAWREC& r, const Resolution& res, BitmapFile* b, MarkShape* m) {
    const CHAR* end = std::find(r.szTextA, r.szTextA + WM_TEXT_BYTES, '\0');
    if (end == r.szTextA) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    std::string path(r.szTextA, end);
    if (!ReadWatermarkBitmap(path.c_str(), b)) return FALSE;
    m->cx = BitmapSide(b->width, r.wSize, res.x, res.bitmapX);
    m->cy = BitmapSide(b->height, r.wSize, res.y, res.bitmapY);
    if (m->cx <= 0 || m->cy <= 0 || m->cx > kMaxMarkSide || m->cy > kMaxMarkSide) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    SetFrame(r, m);
    ShapeMark(m);
    return TRUE;
}

BOOL DrawBitmapMark(HDC hdc, const WMDRAWREC& r, const BitmapFile& b, const MarkShape& m, POINT o) {
    if (!DrawFrame(hdc, r.crColor & 0xFFFFFF, m, o)) return FALSE;
    int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    int lines = StretchDIBits(hdc, o.x, o.y, m.cx, m.cy, 0, 0, b.width, b.height,
                              b.bytes.data() + b.pixels, b.Info(), DIB_RGB_COLORS, SRCCOPY);
    if (oldMode) SetStretchBltMode(hdc, oldMode);
    return lines != 0;
}

}  // namespace wmark
