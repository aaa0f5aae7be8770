// Frames around a mark, turned with it: bands filled as one polygon of an
// outer and an inner outline (the inner one a hole in alternate mode).
#include <algorithm>
#include <cmath>

#include "wmark.h"

namespace wmark {
namespace {

constexpr int kArcSteps = 8;  // segments of a rounded corner

// Frame room around the content, in line widths.
constexpr LONG kFramePad[kFrameCount] = {0, 2, 4, 3};

struct Outline {
    double l, t, r, b, radius;
};

// The outline clockwise on the screen, from its top left corner.
void AddOutline(const MarkShape& m, POINT o, const Outline& k, std::vector<POINT>* pts) {
    if (k.radius <= 0) {
        const double xs[4] = {k.l, k.r, k.r, k.l}, ys[4] = {k.t, k.t, k.b, k.b};
        for (int i = 0; i < 4; ++i) pts->push_back(AtDevice(m, o, xs[i], ys[i]));
        return;
    }
    const double rd = k.radius, half = 1.57079632679489661923;
    const double cxs[4] = {k.r - rd, k.r - rd, k.l + rd, k.l + rd};
    const double cys[4] = {k.t + rd, k.b - rd, k.b - rd, k.t + rd};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= kArcSteps; ++i) {
            double a = -half + (corner + double(i) / kArcSteps) * half;
            pts->push_back(
                AtDevice(m, o, cxs[corner] + rd * std::cos(a), cys[corner] + rd * std::sin(a)));
        }
    }
}

// The band between the outline made `in` smaller than the frame's outer
// edge and the one a line width further in.
void AddBand(const MarkShape& m, POINT o, double in, std::vector<POINT>* pts) {
    double radius = m.frame == kFrameRounded ? m.pad - in : 0;
    Outline outer{-m.pad + in, -m.pad + in, m.cx + m.pad - in, m.cy + m.pad - in, radius};
    double w = m.line;
    Outline inner{outer.l + w, outer.t + w, outer.r - w, outer.b - w, radius > w ? radius - w : 0};
    std::vector<POINT> hole;
    AddOutline(m, o, outer, pts);
    pts->push_back(pts->front());
    AddOutline(m, o, inner, &hole);
    pts->push_back(hole.front());
    pts->insert(pts->end(), hole.rbegin(), hole.rend());
}

BOOL FillPolygon(HDC hdc, COLORREF color, const std::vector<POINT>& pts) {
    HBRUSH brush = CreateSolidBrush(color);
    if (!brush) return FALSE;
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    int oldMode = SetPolyFillMode(hdc, ALTERNATE);
    BOOL ok = oldBrush && oldPen && Polygon(hdc, pts.data(), int(pts.size()));
    if (oldMode) SetPolyFillMode(hdc, oldMode);
    if (oldPen) SelectObject(hdc, oldPen);
    if (oldBrush) SelectObject(hdc, oldBrush);
    DeleteObject(brush);
    return ok;
}

}  // namespace

// The line width follows the content's height; a frame style past the
// four is none.
void SetFrame(const WMDRAWREC& r, MarkShape* m) {
    m->line = std::max<LONG>(1, (m->cy + 16) / 32);
    m->frame = r.bOpt3 < kFrameCount ? int(r.bOpt3) : int(kFrameNone);
    m->pad = kFramePad[m->frame] * m->line;
}

// Rectangle: one band at the outer edge; double: a second band two line
// widths further in; rounded: one band with corners of the frame's room.
BOOL DrawFrame(HDC hdc, COLORREF color, const MarkShape& m, POINT o) {
    if (m.frame == kFrameNone) return TRUE;
    std::vector<POINT> pts;
    AddBand(m, o, 0, &pts);
    if (!FillPolygon(hdc, color, pts)) return FALSE;
    if (m.frame != kFrameDouble) return TRUE;
    pts.clear();
    AddBand(m, o, 2.0 * m.line, &pts);
    return FillPolygon(hdc, color, pts);
}

}  // namespace wmark
