// Painting the glyph button ('+', '-' or a triangle on a 3-D face) and the
// slider thumb.
#include "ctlproto.h"
#include "frame/frame.h"
#include "glyph/glyph.h"

namespace ctls {
namespace {

// Inclusive runs of one-pixel pen.
void Row(HDC dc, LONG y, LONG x0, LONG x1) {
    MoveToEx(dc, x0, y, nullptr);
    LineTo(dc, x1 + 1, y);
}
void Column(HDC dc, LONG x, LONG y0, LONG y1) {
    MoveToEx(dc, x, y0, nullptr);
    LineTo(dc, x, y1 + 1);
}

void PlusMinus(HDC dc, const RECT& r, bool plus) {
    LONG a = (r.right - r.left) / 2, b = (r.bottom - r.top) / 2;
    Row(dc, r.top + b, r.left + 2 * a / 3, r.right - 2 * a / 3);
    if (plus) Column(dc, r.left + a, r.top + 2 * b / 3, r.bottom - 2 * b / 3);
}

// Columns from the left edge; pointing right they shrink towards the tip.
void Horizontal(HDC dc, const RECT& r, bool right) {
    LONG n = (r.right - r.left) - 6, h = (r.bottom - r.top) / 2;
    for (LONG k = 0; k < n; ++k) {
        LONG half = right ? n - 1 - k : k;
        Column(dc, r.left + 3 + k, r.top + h - half, r.top + h + half);
    }
}

// Rows from the top; an even count, pointing up they grow from the tip.
void Vertical(HDC dc, const RECT& r, bool up) {
    LONG n = 2 * (((r.bottom - r.top) - 6) / 2), w = (r.right - r.left) / 2;
    for (LONG k = 0; k < n; ++k) {
        LONG half = up ? k : n - 1 - k;
        Row(dc, r.top + 3 + k, r.left + w - half, r.left + w + half);
    }
}

// Only the first glyph of plus or minus, right, left, up, down.
void Glyph(HDC dc, const RECT& r, DWORD style) {
    if (style & (ZBS_PLUS | ZBS_MINUS))
        PlusMinus(dc, r, (style & ZBS_PLUS) != 0);
    else if (style & (ZBS_RIGHT | ZBS_LEFT))
        Horizontal(dc, r, (style & ZBS_RIGHT) != 0);
    else if (style & (ZBS_UP | ZBS_DOWN))
        Vertical(dc, r, (style & ZBS_UP) != 0);
}

// The face: a rectangle one pixel past the box with the DC's pen; the
// frame covers its outline.
void FillFace(HDC dc, const RECT& r) {
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    if (!face) return;
    HGDIOBJ old = SelectObject(dc, face);
    Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
    if (old) SelectObject(dc, old);
    DeleteObject(face);
}

}  // namespace
}  // namespace ctls

using namespace ctls;

void ZmlPaintGlyphButton(HWND hwnd, HDC dc, DWORD style, WORD state) {
    RECT r;
    GetClientRect(hwnd, &r);
    FillFace(dc, r);
    bool pressed = (state & kStatePressed) != 0;
    ZmlDrawFrame3D(dc, &r, pressed);
    if (pressed) OffsetRect(&r, 1, 1);
    int colour = (state & kStateDisabled) ? COLOR_GRAYTEXT : COLOR_BTNTEXT;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
    if (!pen) return;
    HGDIOBJ old = SelectObject(dc, pen);
    Glyph(dc, r, style);
    if (old) SelectObject(dc, old);
    DeleteObject(pen);
}

void ZmlPaintThumb(HWND, HDC dc, WORD state, RECT* box) {
    if (!box) return;
    RECT fill = {box->left, box->top, box->right, box->bottom + 1};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    if (face) {
        FillRect(dc, &fill, face);
        DeleteObject(face);
    }
    ZmlDrawFrame3D(dc, box, FALSE);
    if (state & kStateFocus) {
        InflateRect(box, -2, -2);
        DrawFocusRect(dc, box);
    }
}
