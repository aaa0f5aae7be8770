// The two-pixel 3-D frame: four one-pixel lines, each drawn with a pen of
// its own, ends exclusive as with LineTo.
#include "frame/frame.h"

namespace {

struct FrameLine {
    int raised, sunken;  // system colours
    POINT from, corner, to;
};

void DrawLine(HDC dc, COLORREF colour, const POINT (&points)[3]) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    if (!pen) return;  // no line rather than one in the wrong colour
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    LineTo(dc, points[1].x, points[1].y);
    LineTo(dc, points[2].x, points[2].y);
    if (old) SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

void ZmlDrawFrame3D(HDC dc, const RECT* box, BOOL sunken) {
    const LONG l = box->left, t = box->top, r = box->right, b = box->bottom;
    const FrameLine lines[] = {
        {COLOR_BTNFACE, COLOR_BTNSHADOW, {l, b - 1}, {l, t}, {r, t}},
        {COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, {l + 1, b - 2}, {l + 1, t + 1}, {r - 1, t + 1}},
        {COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, {l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}},
        {COLOR_BTNSHADOW, COLOR_BTNFACE, {l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t}},
    };
    for (const FrameLine& line : lines) {
        const POINT points[3] = {line.from, line.corner, line.to};
        DrawLine(dc, GetSysColor(sunken ? line.sunken : line.raised), points);
    }
}
