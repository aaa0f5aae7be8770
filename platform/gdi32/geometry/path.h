// A path: figures of points in 28.4 fixed point. A figure starts at its
// first point; every later point is the end of a line or one of the three
// points (two control points, then the end) of a cubic Bezier. A figure is
// open or closed; a closed figure has an implied line from its last point
// back to its first.
//
// Allocation failures throw std::bad_alloc; the engine's entry points turn
// them into their own failure.
#pragma once

#include <cstddef>
#include <vector>

#include "gdi32/geometry/fixpoint.h"

namespace winplat::geometry {

enum class PointType : BYTE { Line, Bezier };

struct Figure {
    size_t first;  // index of the start point
    size_t count;  // points including the start
    bool closed;
};

class Path {
public:
    // Starts a new figure at pt (the open figure before it stays open).
    void MoveTo(POINTFIX pt);
    // Lines to each point in turn; FALSE when no figure has been started.
    bool LineTo(const POINTFIX* pts, size_t count);
    bool LineTo(POINTFIX pt) { return LineTo(&pt, 1); }
    // Beziers through groups of three points; FALSE when no figure has been
    // started or count is not a multiple of 3.
    bool BezierTo(const POINTFIX* pts, size_t count);
    // Closes the current figure; FALSE when there is none. The next drawing
    // call needs a MoveTo.
    bool CloseFigure();

    const std::vector<POINTFIX>& Points() const { return points_; }
    const std::vector<PointType>& Types() const { return types_; }
    const std::vector<Figure>& Figures() const { return figures_; }
    bool Empty() const { return points_.empty(); }
    bool HasBeziers() const;
    // Lines plus Beziers, a closing line counted for each closed figure.
    size_t CurveCount() const;
    // The smallest rectangle holding every point, control points included
    // (right and bottom are the largest coordinates, not one past them);
    // all zero for an empty path.
    RECTFX Bounds() const;
    // The same path with every Bezier flattened into lines.
    Path Flattened() const;
    // Moves every point by (dx, dy); false, leaving the path unchanged,
    // when a coordinate would leave the range of FIX.
    bool Offset(FIX dx, FIX dy);

private:
    bool CanDraw() const { return !figures_.empty() && open_; }
    void Append(POINTFIX pt, PointType type);

    std::vector<POINTFIX> points_;
    std::vector<PointType> types_;
    std::vector<Figure> figures_;
    bool open_ = false;  // the last figure still takes points
};

}  // namespace winplat::geometry
