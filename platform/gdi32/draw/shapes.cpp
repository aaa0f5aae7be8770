// Filled shapes: the interior with the DC's brush, the outline with its pen.
#include <cstdint>

#include "gdi32/draw/figures.h"

using namespace winplat;
using namespace winplat::gdi;

namespace {

LONG PenWidth(const Dc& dc) {
    const Pen* p = Find<Pen>(dc.pen, OBJ_PEN);
    if (!p || (p->log.lopnStyle & PS_STYLE_MASK) == PS_NULL) return 0;
    return std::max<LONG>(p->log.lopnWidth.x, 1);
}

// Pixels of the ellipse inscribed in the box of pixels [l, r) x [t, b): a
// pixel counts when its centre lies inside or on the ellipse that touches
// the outer edges of the box's border pixels.
geometry::Region EllipseRegion(LONG l, LONG t, LONG r, LONG b) {
    std::vector<geometry::Span> spans;
    int64_t a = r - l, h = b - t;  // twice the semi-axes
    if (a <= 0 || h <= 0) return {};
    for (LONG y = t; y < b; ++y) {
        int64_t Y = 2 * int64_t(y) - (int64_t(t) + b - 1);
        bool found = false;
        LONG x0 = 0, x1 = 0;
        for (LONG x = l; x < r; ++x) {
            int64_t X = 2 * int64_t(x) - (int64_t(l) + r - 1);
            if (X * X * h * h + Y * Y * a * a > a * a * h * h) continue;
            if (!found) x0 = x, found = true;
            x1 = x + 1;
        }
        if (found) spans.push_back({y, x0, x1});
    }
    return geometry::Region::FromSpans(spans);
}

// A printer's driver and a path take shapes as figures; elsewhere they
// keep the pixel rules above.
bool AsPath(const Dc& dc) { return dc.printer || Recording(dc); }

struct Box {
    LONG l, t, r, b;
};

Box Ordered(int left, int top, int right, int bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

}  // namespace

// Fills (left, top) to (right, bottom), right and bottom left out; a pen
// draws its border on the outermost pixels, a wide one inside the box.
// Without a pen the fill is one pixel smaller at the right and bottom.
WINBASEAPI BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Target t;
        if (!Begin(hdc, &t)) return FALSE;
        Box k = Ordered(left, top, right, bottom);
        if (AsPath(*t.dc))
            return DrawFigure(t, RectanglePath(*t.dc, k.l, k.t, k.r - 1, k.b - 1), true);
        LONG w = PenWidth(*t.dc);
        const Dc& dc = *t.dc;
        if (w == 0) return FillWithBrush(t, RectRegion(dc, k.l, k.t, k.r - 1, k.b - 1));
        geometry::Region outer = RectRegion(dc, k.l, k.t, k.r, k.b);
        geometry::Region inner = RectRegion(dc, k.l + w, k.t + w, k.r - w, k.b - w);
        if (k.r - k.l <= 2 * w || k.b - k.t <= 2 * w) inner = {};
        if (!FillWithBrush(t, inner)) return FALSE;
        const Pen* p = Find<Pen>(dc.pen, OBJ_PEN);
        if (w == 1 && (p->log.lopnStyle & PS_STYLE_MASK) != PS_SOLID &&
            (p->log.lopnStyle & PS_STYLE_MASK) != PS_INSIDEFRAME) {
            POINT pts[4] = {{k.l, k.t}, {k.r - 1, k.t}, {k.r - 1, k.b - 1}, {k.l, k.b - 1}};
            return StrokeLines(t, pts, 4, true);
        }
        return PaintSolid(t, outer.Subtract(inner), p->log.lopnColor, dc.rop2);
    });
}

// The ellipse in the box (left, top) to (right, bottom), right and bottom
// left out; a pen of width w draws the ring between it and the ellipse of
// the box made w smaller on every side.
WINBASEAPI BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Target t;
        if (!Begin(hdc, &t)) return FALSE;
        const Dc& dc = *t.dc;
        Box k = Ordered(left, top, right, bottom);
        if (AsPath(dc)) return DrawFigure(t, EllipsePath(dc, k.l, k.t, k.r - 1, k.b - 1), true);
        POINTL a = ToSurface(dc, k.l, k.t), z = ToSurface(dc, k.r, k.b);
        LONG w = PenWidth(dc);
        geometry::Region outer = EllipseRegion(a.x, a.y, z.x, z.y);
        geometry::Region inner = w ? EllipseRegion(a.x + w, a.y + w, z.x - w, z.y - w) : outer;
        if (!FillWithBrush(t, inner)) return FALSE;
        if (!w) return TRUE;
        const Pen* p = Find<Pen>(dc.pen, OBJ_PEN);
        return PaintSolid(t, outer.Subtract(inner), p->log.lopnColor, dc.rop2);
    });
}

// The interior in the DC's fill mode (pixel centres inside, edges as the
// engine's fills take them), then the closed outline with the pen.
WINBASEAPI BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
    if (!apt || cpt < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Target t;
        if (!Begin(hdc, &t)) return FALSE;
        geometry::Path path;
        path.MoveTo(FixPoint(*t.dc, apt[0]));
        for (int i = 1; i < cpt; ++i) path.LineTo(FixPoint(*t.dc, apt[i]));
        path.CloseFigure();
        return DrawFigure(t, path, true);
    });
}
