// Figures of the drawing calls: paths in surface pixels (28.4) stroked with
// the DC's pen and filled with a brush. On a printer DC each figure goes to
// the driver's hook when its surface takes it; otherwise, and whenever the
// driver leaves it to the engine, the engine breaks it down into pixels:
// Beziers flattened, wide pens widened into an outline that is filled, and
// fills painted under their region.
#pragma once

#include "gdi32/draw/render.h"
#include "gdi32/geometry/fill.h"
#include "gdi32/geometry/path.h"
#include "gdi32/geometry/widen.h"

namespace winplat::gdi {

// What a figure is painted with: a brush, or a solid colour when brush is
// nullptr.
struct Paint {
    const Brush* brush = nullptr;
    COLORREF color = 0;
};

// The pen the target strokes with, or nullptr when it draws nothing
// (PS_NULL).
const Pen* StrokingPen(const Target& t);
geometry::FillMode FillModeOf(const Dc& dc);
// The widening of a geometric pen in device pixels.
geometry::GeometricPen GeometricOf(const Pen& pen);

// Each is false with the last error set.
bool FillFigure(Target& t, const geometry::Path& path, geometry::FillMode mode, const Paint& paint);
bool StrokeFigure(Target& t, const geometry::Path& path);
// Fills with the DC's brush in its fill mode, then strokes with its pen.
bool StrokeAndFillFigure(Target& t, const geometry::Path& path);

// The engine's own breakdowns, also where a driver leaves a call to it.
bool EngineFill(Target& t, const geometry::Path& path, geometry::FillMode mode, const Paint& paint);
bool EngineStroke(Target& t, const geometry::Path& path, const Pen& pen);

// A path of points in DC coordinates, moved onto the surface.
POINTFIX FixPoint(const Dc& dc, POINT p);

}  // namespace winplat::gdi

namespace winplat::gdi {

// While a DC records a path, its figures join the path instead of being
// drawn.
inline bool Recording(const Dc& dc) { return dc.pathState == Dc::PathState::Open; }
void AppendFigures(geometry::Path& to, const geometry::Path& from);
// Strokes the figure, or fills and strokes it; on a recording DC adds it
// to the path.
bool DrawFigure(Target& t, const geometry::Path& path, bool filled);

// The closed figures of a rectangle and of the ellipse in it (four
// Beziers), corners (l, t) and (r, b) in DC coordinates.
geometry::Path RectanglePath(const Dc& dc, LONG l, LONG t, LONG r, LONG b);
geometry::Path EllipsePath(const Dc& dc, LONG l, LONG t, LONG r, LONG b);

}  // namespace winplat::gdi
