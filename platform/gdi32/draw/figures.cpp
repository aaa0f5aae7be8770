/*
 * Strokes and fills paths given in surface coordinates, choosing for each figure between a printer
 * driver and the engine. Drawing calls come in through DrawFigure, which adds to the DC's path
 * while one is recorded and otherwise goes on to StrokeFigure or StrokeAndFillFigure. On a printer
 * DC these turn to the journal first, then to the driver's hook, and reach the engine when the
 * hook answers DdiResult::Engine. The engine reduces a figure to a region of pixels and hands it
 * to PaintSolid or PaintWithBrush.
 */
#include "gdi32/draw/figures.h"

#include <cmath>

#include "gdi32/geometry/cosmetic.h"
#include "gdi32/printdc/draw_ddi.h"
#include "gdi32/printdc/journal.h"

namespace winplat::gdi {
namespace {

// Dash lengths of the cosmetic pen styles, in pixels.
geometry::CosmeticStyle CosmeticStyleOf(const Pen& pen) {
    geometry::CosmeticStyle s;
    // Entries alternate between drawn and skipped pixels, so {18, 6} draws 18 and skips 6.
    // PS_SOLID falls to the default and adds no dashes.
    switch (pen.log.lopnStyle & PS_STYLE_MASK) {
    case PS_DASH: s.dashes = {18, 6}; break;
    case PS_DOT: s.dashes = {3, 3}; break;
    case PS_DASHDOT: s.dashes = {9, 6, 3, 6}; break;
    case PS_DASHDOTDOT: s.dashes = {9, 3, 3, 3, 3, 3}; break;
    case PS_ALTERNATE: s.dashes = {1, 1}; break;
    case PS_USERSTYLE: s.dashes.assign(pen.userStyle.begin(), pen.userStyle.end()); break;
    default: break;
    }
    return s;
}

// One figure's points as a polyline, closed ones back to their start.
std::vector<POINTFIX> Polyline(const geometry::Path& flat, const geometry::Figure& f) {
    const auto& pts = flat.Points();
    std::vector<POINTFIX> line(pts.begin() + static_cast<ptrdiff_t>(f.first),
                               pts.begin() + static_cast<ptrdiff_t>(f.first + f.count));
    // A one-point figure gets no second copy of its point, so StrokeCosmetic, which starts at
    // index 1, finds no segment in it.
    if (f.closed && f.count > 1) line.push_back(line.front());
    return line;
}

bool StrokeCosmetic(Target& t, const Pen& pen, const geometry::Path& path) {
    geometry::CosmeticStyle style = CosmeticStyleOf(pen);
    geometry::Path flat = path.Flattened();
    std::vector<POINTL> on, off;
    // Declared outside both loops and not reset here, so the segments of all figures share one
    // position in the dash pattern.
    ULONGLONG position = 0;
    for (const geometry::Figure& f : flat.Figures()) {
        std::vector<POINTFIX> pts = Polyline(flat, f);
        for (size_t i = 1; i < pts.size(); ++i) {
            std::vector<POINTL> line = geometry::CosmeticLine(pts[i - 1], pts[i]);
            std::vector<geometry::PixelRun> runs;
            // Pixels have only been collected so far, so failing here leaves the surface
            // untouched.
            if (!geometry::StyleRuns(line.size(), style, position, runs)) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return false;
            }
            size_t next = 0;
            // Splits the line into drawn runs and the gaps between them, which needs runs in
            // ascending order. With 10 pixels and runs (0, 3) and (6, 3), on gets pixels 0-2 and
            // 6-8, off gets 3-5, and the insert after the loop adds pixel 9.
            for (const geometry::PixelRun& r : runs) {
                off.insert(off.end(), line.begin() + next, line.begin() + r.first);
                on.insert(on.end(), line.begin() + r.first, line.begin() + r.first + r.count);
                next = r.first + r.count;
            }
            off.insert(off.end(), line.begin() + next, line.end());
        }
    }
    const Dc& dc = *t.dc;
    // Gaps go first so that under a copying ROP2 a dash crossing a gap stays on top. Collecting
    // all pixels before painting lets RegionOfPixels drop duplicates; under R2_XORPEN a pixel
    // painted twice would otherwise cancel itself.
    if (!off.empty() && dc.bkMode == OPAQUE &&
        !PaintSolid(t, RegionOfPixels(std::move(off)), dc.bkColor, dc.rop2))
        return false;
    return PaintSolid(t, RegionOfPixels(std::move(on)), pen.log.lopnColor, dc.rop2);
}

// The outline of the stroke, filled in winding mode with the pen's colour.
bool WidenAndFill(Target& t, const geometry::Path& path, const Pen& pen) {
    geometry::Path outline;
    // A false result ends the stroke as a success with nothing painted. The outline goes through
    // FillFigure, not EngineFill, so on a printer DC the driver is offered it as a fill.
    if (!geometry::WidenPath(path, GeometricOf(pen), outline)) return true;
    return FillFigure(t, outline, geometry::FillMode::Winding, Paint{nullptr, pen.log.lopnColor});
}

bool HasBrush(const Target& t) {
    const Brush* b = BrushOf(t);
    return b && b->log.lbStyle != BS_NULL;
}

}  // namespace

const Pen* StrokingPen(const Target& t) {
    const Pen* p = PenOf(t);
    return p && (p->log.lopnStyle & PS_STYLE_MASK) != PS_NULL ? p : nullptr;
}

geometry::FillMode FillModeOf(const Dc& dc) {
    return dc.fillMode == WINDING ? geometry::FillMode::Winding : geometry::FillMode::Alternate;
}

geometry::GeometricPen GeometricOf(const Pen& pen) {
    geometry::GeometricPen g;
    DWORD s = pen.log.lopnStyle;
    // At least 1, because user style lengths are divided by it below.
    g.width = std::max<LONG>(pen.log.lopnWidth.x, 1);
    // Round joins and caps are the zero values of their masks; they reach the defaults and keep
    // what GeometricPen starts with.
    switch (s & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: g.join = geometry::Join::Bevel; break;
    case PS_JOIN_MITER: g.join = geometry::Join::Miter; break;
    default: break;
    }
    switch (s & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: g.cap = geometry::Cap::Square; break;
    case PS_ENDCAP_FLAT: g.cap = geometry::Cap::Flat; break;
    default: break;
    }
    // Standard styles in multiples of the width.
    switch (s & PS_STYLE_MASK) {
    case PS_DASH: g.style = {3, 1}; break;
    case PS_DOT: g.style = {1, 1}; break;
    case PS_DASHDOT: g.style = {3, 1, 1, 1}; break;
    case PS_DASHDOTDOT: g.style = {3, 1, 1, 1, 1, 1}; break;
    case PS_USERSTYLE:
        // User lengths become multiples of the width like the standard ones: width 4 with lengths
        // {8, 4} gives {2, 1}.
        for (DWORD v : pen.userStyle) g.style.push_back(double(v) / g.width);
        break;
    default: break;
    }
    return g;
}

POINTFIX FixPoint(const Dc& dc, POINT p) {
    POINTL s = ToSurface(dc, p.x, p.y);
    return {geometry::FixOf(s.x), geometry::FixOf(s.y)};
}

bool EngineFill(Target& t, const geometry::Path& path, geometry::FillMode mode,
                const Paint& paint) {
    // The bounds only limit the work of building the region; the exact cut to the drawable part
    // comes later, in the raster Run.
    RECTL limit = t.drawable.Bounds();
    geometry::Region r = geometry::Region::FromPath(path, mode, &limit);
    if (!paint.brush) return PaintSolid(t, r, paint.color, t.dc->rop2);
    return PaintWithBrush(t, r, paint.brush, Rop3OfRop2(t.dc->rop2));
}

bool EngineStroke(Target& t, const geometry::Path& path, const Pen& pen) {
    return pen.geometric ? WidenAndFill(t, path, pen) : StrokeCosmetic(t, pen, path);
}

bool FillFigure(Target& t, const geometry::Path& path, geometry::FillMode mode,
                const Paint& paint) {
    if (path.Empty()) return true;
    if (t.dc->printer) {
        if (Journaling(t)) return JournalFill(t, path, mode, paint);
        DdiResult r = DdiFillPath(t, path, mode, paint);
        // Engine falls through to the engine's fill; of the other answers, Done is success and the
        // rest are failure.
        if (r != DdiResult::Engine) return r == DdiResult::Done;
    }
    return EngineFill(t, path, mode, paint);
}

// Without GCAPS_BEZIERS the driver gets the flattened path; a wide pen
// without GCAPS_GEOMETRICWIDE is widened into a fill.
bool StrokeFigure(Target& t, const geometry::Path& path) {
    const Pen* pen = StrokingPen(t);
    if (!pen || path.Empty()) return true;
    if (!t.dc->printer) return EngineStroke(t, path, *pen);
    // The journal gets the path with its Beziers intact, since the driver's capabilities are asked
    // for only after this point.
    if (Journaling(t)) return JournalStroke(t, path, *pen);
    FLONG caps = DdiCaps(t);
    geometry::Path given = path.HasBeziers() && !(caps & GCAPS_BEZIERS) ? path.Flattened() : path;
    if (pen->geometric && !(caps & GCAPS_GEOMETRICWIDE)) return WidenAndFill(t, given, *pen);
    DdiResult r = DdiStrokePath(t, given, *pen);
    if (r != DdiResult::Engine) return r == DdiResult::Done;
    return EngineStroke(t, given, *pen);
}

// The driver's DrvStrokeAndFillPath when it takes the whole figure; when it
// answers FALSE, the fill and then the stroke.
bool StrokeAndFillFigure(Target& t, const geometry::Path& path) {
    const Dc& dc = *t.dc;
    // Must come before the split at the end, or the figure would enter the journal as a separate
    // fill and stroke.
    if (dc.printer && Journaling(t)) return JournalStrokeAndFill(t, path);
    const Pen* pen = StrokingPen(t);
    Paint fill{BrushOf(t), 0};
    // The combined hook is tried only when there is both a pen and a brush to draw with; otherwise
    // the two steps run separately, and StrokeFigure returns at once without a pen.
    if (dc.printer && pen && HasBrush(t)) {
        DdiResult r = DdiStrokeAndFillPath(t, path, FillModeOf(dc), *pen, fill);
        if (r != DdiResult::Engine) return r == DdiResult::Done;
    }
    return FillFigure(t, path, FillModeOf(dc), fill) && StrokeFigure(t, path);
}

}  // namespace winplat::gdi

namespace winplat::gdi {

// Replays each figure of from onto to, point by point. Index 0 is the figure's start, and Bezier
// points come in threes, so a figure of two curves has 7 points and i goes 1, 4, 7. Coordinates
// are copied as they are, being on the surface already.
void AppendFigures(geometry::Path& to, const geometry::Path& from) {
    const auto& pts = from.Points();
    const auto& types = from.Types();
    for (const geometry::Figure& f : from.Figures()) {
        to.MoveTo(pts[f.first]);
        for (size_t i = 1; i < f.count;) {
            size_t k = f.first + i;
            if (types[k] == geometry::PointType::Bezier) {
                to.BezierTo(&pts[k], 3);
                i += 3;
            } else {
                to.LineTo(pts[k]);
                ++i;
            }
        }
        if (f.closed) to.CloseFigure();
    }
}

bool DrawFigure(Target& t, const geometry::Path& path, bool filled) {
    // filled plays no part while recording: the call that later uses the path decides whether it
    // is stroked, filled or both.
    if (Recording(*t.dc)) {
        AppendFigures(t.dc->path, path);
        return true;
    }
    return filled ? StrokeAndFillFigure(t, path) : StrokeFigure(t, path);
}

// Corners are not ordered here; swapped ones only reverse the direction of the outline.
geometry::Path RectanglePath(const Dc& dc, LONG l, LONG t, LONG r, LONG b) {
    geometry::Path path;
    path.MoveTo(FixPoint(dc, {l, t}));
    path.LineTo(FixPoint(dc, {r, t}));
    path.LineTo(FixPoint(dc, {r, b}));
    path.LineTo(FixPoint(dc, {l, b}));
    path.CloseFigure();
    return path;
}

// Each quarter a Bezier whose control points lie k of the radius along
// the tangents, k = 4 (sqrt 2 - 1) / 3.
geometry::Path EllipsePath(const Dc& dc, LONG l, LONG t, LONG r, LONG b) {
    POINTFIX a = FixPoint(dc, {l, t}), z = FixPoint(dc, {r, b});
    // Centre and radii, in fixed-point units; at() maps the unit circle onto the ellipse. With a
    // at (0, 0) and z at (1600, 960), the centre is (800, 480), the radii are 800 and 480, and
    // at(1, k) gives (1600, 745).
    double cx = (a.x + z.x) / 2.0, cy = (a.y + z.y) / 2.0;
    double rx = (z.x - a.x) / 2.0, ry = (z.y - a.y) / 2.0, k = 0.5522847498;
    auto at = [&](double x, double y) {
        return POINTFIX{static_cast<FIX>(std::lround(cx + x * rx)),
                        static_cast<FIX>(std::lround(cy + y * ry))};
    };
    geometry::Path path;
    path.MoveTo(at(1, 0));
    // Three points a quarter: two controls and an end. The last point equals the start, so closing
    // the figure adds no visible line.
    const POINTFIX quarters[] = {at(1, k),   at(k, 1),   at(0, 1),  at(-k, 1), at(-1, k), at(-1, 0),
                                 at(-1, -k), at(-k, -1), at(0, -1), at(k, -1), at(1, -k), at(1, 0)};
    path.BezierTo(quarters, 12);
    path.CloseFigure();
    return path;
}

}  // namespace winplat::gdi
