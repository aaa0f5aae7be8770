// Test control of the engine's clip, path and transform objects.
#include "gdi32/engine/objects.h"
#include "gdi32/objects/lineattrs.h"
#include "gdi32/objects/path.h"
#include "gdi32/objects/xform.h"
#include "winplat_test.h"

#include <algorithm>

namespace winplat {

// FindClip gives a const record, so the const is cast away to set the flag. A pco that has no
// record is ignored.
void SetClipEmptyLastBatch(CLIPOBJ* pco, bool on) {
    if (auto* r = const_cast<engine::ClipRecord*>(engine::FindClip(pco))) r->emptyLastBatch = on;
}

// Builds one path from all figures and returns null if one of them is malformed. The first point
// of a figure starts it, and types[i - 1] tells how point i is reached: 0 is a line, anything else
// begins a Bezier of three points. Four points with types {1, 1, 1} give one MoveTo and one
// BezierTo over points 1 to 3.
PATHOBJ* MakePath(const std::vector<PathFigure>& figures, size_t recordSize, bool startWithBeziers,
                  bool ellipse) {
    geometry::Path path;
    try {
        for (const PathFigure& f : figures) {
            // The start point has no type, so four points need at least three types; extra types
            // are ignored.
            if (f.points.empty() || f.types.size() + 1 < f.points.size()) return nullptr;
            path.MoveTo(f.points[0]);
            for (size_t i = 1; i < f.points.size();) {
                if (f.types[i - 1] == 0) {
                    path.LineTo(f.points[i++]);
                } else {
                    // The count is tested first, so BezierTo is not handed points past the end of
                    // the figure.
                    if (i + 3 > f.points.size() || !path.BezierTo(&f.points[i], 3)) return nullptr;
                    i += 3;
                }
            }
            if (f.closed) path.CloseFigure();
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return objects::CreatePath(std::move(path), recordSize, startWithBeziers, ellipse);
}

size_t LivePaths() { return objects::LivePaths(); }

// The lengths are copied into the record, replacing earlier ones; an unknown path is ignored.
void SetPathSplits(PATHOBJ* ppo, const std::vector<size_t>& lengths) {
    if (objects::PathRecord* r = objects::FindPath(ppo)) r->splits = lengths;
}

void SetClipPath(CLIPOBJ* pco, PATHOBJ* model) {
    if (auto* r = const_cast<engine::ClipRecord*>(engine::FindClip(pco))) r->pathModel = model;
}
size_t LiveClipPaths() { return objects::LiveClipPaths(); }

XFORMOBJ* MakeXform(double m11, double m12, double m21, double m22, double dx, double dy) {
    return objects::CreateXform(m11, m12, m21, m22, dx, dy);
}
void DeleteXform(XFORMOBJ* pxo) { objects::DeleteXform(pxo); }
size_t LiveXforms() { return objects::LiveXforms(); }

bool LineAttrsOfPen(DWORD style, DWORD width, const std::vector<DWORD>& userStyle,
                    FLOATL miterLimit, LINEATTRS* la, FLOAT_LONG* styles) {
    // The pen borrows userStyle's storage, which lives until this call returns.
    objects::Pen pen{style, width, static_cast<DWORD>(userStyle.size()), userStyle.data()};
    objects::PenAttrs attrs;
    if (!la || !styles || !objects::FillLineAttrs(pen, miterLimit, &attrs)) return false;
    *la = attrs.la;
    // The whole array is copied however many styles are in use, so the caller's buffer must hold
    // kMaxStyles entries.
    std::copy(attrs.styles, attrs.styles + objects::kMaxStyles, styles);
    // The copied pointer must not go on referring to the local attrs, so it is turned to the
    // caller's array. A null pstyle stays null.
    if (la->pstyle) la->pstyle = styles;
    return true;
}

}  // namespace winplat
