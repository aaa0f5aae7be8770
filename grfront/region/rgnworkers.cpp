// Row tracking and the outline and rectangle workers of the region builder.
#include <algorithm>

#include "rgnworker.h"

namespace {

// Q and R touch vertically.
bool Stacked(const RECTL& q, const RECTL& r) { return q.top == r.bottom || q.bottom == r.top; }

bool SameExtent(const RECTL& q, const RECTL& r) { return q.left == r.left && q.right == r.right; }

bool OverlapX(const RECTL& q, const RECTL& r) {
    return std::max(q.left, r.left) < std::min(q.right, r.right);
}

// Adds one walk of an outline: the left edges from the last rectangle to
// the first, or the right edges from the first to the last. From the third
// member of a run of equal edges on, the last point is moved instead.
DWORD WalkEdges(const RGNOUTLINER* w, bool left, POINTL* out) {
    DWORD n = w->cPending, c = 0;
    LONG prev = 0, prevprev = 0;
    for (DWORD k = 0; k < n; k++) {
        const RECTL& r = w->arclPending[left ? n - 1 - k : k];
        LONG edge = left ? r.left : r.right;
        if (k >= 2 && edge == prev && prev == prevprev) {
            out[c - 1].y = left ? r.top : r.bottom;
        } else if (left) {
            out[c++] = {edge, r.bottom};
            out[c++] = {edge, r.top};
        } else {
            out[c++] = {edge, r.top};
            out[c++] = {edge, r.bottom};
        }
        prevprev = prev;
        prev = edge;
    }
    return c;
}

// Hands the pending rectangles to the callback as one outline and clears
// them; true when the callback declared something.
bool EmitOutline(RGNOUTLINER* w, RGNSHAPE* shape) {
    DWORD c = WalkEdges(w, true, w->aptl);
    c += WalkEdges(w, false, w->aptl + c);
    RECTL bounds = w->arclPending[0];
    for (DWORD i = 1; i < w->cPending; i++) {
        const RECTL& r = w->arclPending[i];
        bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                  std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
    }
    w->cPending = 0;
    shape->hPiece = w->pfnEmit(w->pvUser, static_cast<LONG>(c), w->aptl);
    shape->rclBounds = bounds;
    return shape->hPiece != 0;
}

bool EmitRect(RGNMERGER* w, RGNSHAPE* shape) {
    POINTL corners[2] = {{w->rclPending.left, w->rclPending.top},
                         {w->rclPending.right, w->rclPending.bottom}};
    w->cPending = 0;
    shape->hPiece = w->pfnEmit(w->pvUser, 2, corners);
    shape->rclBounds = w->rclPending;
    return shape->hPiece != 0;
}

// The pass logic both workers share after their pending shape is out.
int NextPass(RGNROWS* rows) {
    rows->iRow = 0;
    if (rows->iPass < rows->iMaxRow) {
        rows->iPass++;
        rows->fSeen = FALSE;
        return 1;
    }
    ResetRegionRows(rows);
    return 0;
}

}  // namespace

void ResetRegionRows(RGNROWS* rows) { *rows = {0, 0, 0, 0, FALSE}; }

bool TrackRegionRow(RGNROWS* rows, const RECTL& rcl) {
    if (rcl.top >= rcl.bottom) return false;
    if (!rows->fSeen) {
        rows->fSeen = TRUE;
    } else if (rcl.top == rows->yPrevTop) {
        rows->iRow++;
        if (rows->iPass == 0) rows->iMaxRow = std::max(rows->iMaxRow, rows->iRow);
    } else {
        rows->iRow = 0;
    }
    rows->yPrevTop = rcl.top;
    return rows->iRow == rows->iPass;
}

bool OutlinerPlace(RGNOUTLINER* w, const RECTL& rcl, RGNSHAPE* shape) {
    if (w->cPending) {
        RECTL& q = w->arclPending[w->cPending - 1];
        bool stacked = Stacked(q, rcl);
        if (stacked && SameExtent(q, rcl)) {
            q.top = std::min(q.top, rcl.top);
            q.bottom = std::max(q.bottom, rcl.bottom);
            return false;
        }
        if (stacked && OverlapX(q, rcl) && w->cPending < w->cMaxRects) {
            w->arclPending[w->cPending++] = rcl;
            return false;
        }
        bool emitted = EmitOutline(w, shape);
        w->arclPending[w->cPending++] = rcl;
        return emitted;
    }
    w->arclPending[w->cPending++] = rcl;
    return false;
}

bool MergerPlace(RGNMERGER* w, const RECTL& rcl, RGNSHAPE* shape) {
    if (w->cPending) {
        RECTL& q = w->rclPending;
        if (Stacked(q, rcl) && SameExtent(q, rcl)) {
            q.top = std::min(q.top, rcl.top);
            q.bottom = std::max(q.bottom, rcl.bottom);
            return false;
        }
        bool emitted = EmitRect(w, shape);
        w->rclPending = rcl;
        w->cPending = 1;
        return emitted;
    }
    w->rclPending = rcl;
    w->cPending = 1;
    return false;
}

int OutlinerEndPass(RGNOUTLINER* w, RGNSHAPE* shape, bool* emitted) {
    *emitted = w->cPending && EmitOutline(w, shape);
    w->cPending = 0;
    return NextPass(&w->rows);
}

int MergerEndPass(RGNMERGER* w, RGNSHAPE* shape, bool* emitted) {
    *emitted = w->cPending && EmitRect(w, shape);
    w->cPending = 0;
    return NextPass(&w->rows);
}
