// Clip declarations: rectangles, polygons and Bezier figures mapped into
// the current cell, and the region builder's callbacks that declare its
// outlines and rectangles.
#include <algorithm>
#include <cstring>

#include "arena.h"
#include "clipcache.h"
#include "drvmodules.h"
#include "nuplayout.h"
#include "pdev.h"
#include "primitives.h"

namespace {

// The writer's table, or null when there is no device, table or writer or the page is skipped.
// ClipPath asks here first, so the helpers it calls use the table and dvWriter without testing
// them.
const DLFUNCTIONS* ClipWriter(DRVMODULES* m, PDEV* dev) {
    const DLFUNCTIONS* dl = DlTable(m);
    return dev && !dev->dvSkipPage && dl && dev->dvWriter ? dl : nullptr;
}

// Kind 1 under a layout: the mapped rectangle, at least one pixel each way,
// within the cell.
HDLCLIP CellRectClip(DRVMODULES* m, PDEV* dev, const DLFUNCTIONS* dl, const POINTL* pts) {
    RECTL in = {pts[0].x, pts[0].y, pts[1].x, pts[1].y}, rc, cell;
    // A nonzero result means the mapping left no width or no height; a left and right of 40 and 40
    // become 40 and 41.
    if (MapRectToCell(m, dev, &in, &rc) != 0) {
        if (rc.left == rc.right) rc.right++;
        if (rc.top == rc.bottom) rc.bottom++;
    }
    if (GetCellRects(dev->dvLayout, dev->dvSheetSlots, nullptr, &cell) != 0) return nullptr;
    POINTL corners[2] = {{std::max(rc.left, cell.left), std::max(rc.top, cell.top)},
                         {std::min(rc.right, cell.right), std::min(rc.bottom, cell.bottom)}};
    return dl->pfnDlClipPath(dev->dvWriter, DLPATH_RECT, 2, corners, nullptr);
}

// Kinds 2 and 3 on a copy: mapped under a layout; a polygon loses its
// repeated points and, when trimmed, is pulled in on its right and bottom.
HDLCLIP CopiedClip(PDEV* dev, const DLFUNCTIONS* dl, WORD kind, LONG n, const POINTL* pts,
                   const BYTE* types, bool trim) {
    // The mapping, the removal of points and the trimming all rewrite the array, and the caller's
    // is const. At least one entry is allocated, so null means failure even for no points.
    auto* copy = static_cast<POINTL*>(DrvAlloc(SIZE_T(n > 0 ? n : 1) * sizeof(POINTL)));
    if (!copy) return nullptr;
    if (n > 0) std::memcpy(copy, pts, SIZE_T(n) * sizeof(POINTL));
    if (dev->dvLayout) MapCellPoints(dev->dvLayout, dev->dvSheetSlots, NUP_MAP_PLAIN, n, pts, copy);
    // Only polygons may lose points. A Bezier figure keeps its count, so that types still matches
    // the copy entry by entry.
    if (kind == DLPATH_POLYGON) {
        if (dev->dvLayout) n = RemoveDuplicatePoints(n, copy);
        if (trim) n = TrimPolygonEdges(n, copy);
    }
    HDLCLIP h = dl->pfnDlClipPath(dev->dvWriter, kind, n, copy, types);
    // The copy lives only as long as the call above, so the writer must be done with the points
    // when it returns.
    DrvFree(copy);
    return h;
}

// Chooses the route for a clip: straight to the writer when the points need no change, else
// through CellRectClip or CopiedClip. Null when nothing can be declared.
HDLCLIP ClipPath(DRVMODULES* m, PDEV* dev, WORD kind, WORD cPoints, const POINTL* pts,
                 const BYTE* types, bool trim) {
    const DLFUNCTIONS* dl = ClipWriter(m, dev);
    if (!dl || !pts) return nullptr;
    if (kind == DLPATH_RECT) {
        if (cPoints < 2) return nullptr;
        // Two corners are passed whatever cPoints says, and trim has no effect on a rectangle.
        if (!dev->dvLayout) return dl->pfnDlClipPath(dev->dvWriter, kind, 2, pts, types);
        return CellRectClip(m, dev, dl, pts);
    }
    if (kind != DLPATH_POLYGON && kind != DLPATH_BEZIER) {
        // There is no mapping for other kinds, so under a layout they give no clip rather than one
        // in page coordinates.
        if (dev->dvLayout) return nullptr;
        return dl->pfnDlClipPath(dev->dvWriter, kind, cPoints, pts, types);
    }
    // Without a layout only a polygon to be trimmed needs the copy.
    if (!dev->dvLayout && !(trim && kind == DLPATH_POLYGON))
        return dl->pfnDlClipPath(dev->dvWriter, kind, cPoints, pts, types);
    return CopiedClip(dev, dl, kind, cPoints, pts, types, trim);
}

}  // namespace

HDLCLIP EmitClipPath(DRVMODULES* m, PDEV* dev, WORD kind, WORD cPoints, const POINTL* pts,
                     const BYTE* types) {
    return ClipPath(m, dev, kind, cPoints, pts, types, false);
}

HDLCLIP EmitClipPathTrimmed(DRVMODULES* m, PDEV* dev, WORD kind, WORD cPoints, const POINTL* pts,
                            const BYTE* types) {
    return ClipPath(m, dev, kind, cPoints, pts, types, true);
}

// The result is -1 only when the mapped rectangle has no width or no height. It is 0 otherwise,
// also without a layout or when the mapping fails, and the output is then the input unchanged.
int MapRectToCell(DRVMODULES*, PDEV* dev, const RECTL* in, RECTL* out) {
    *out = *in;
    if (!dev || !dev->dvLayout) return 0;
    POINTL corners[2] = {{in->left, in->top}, {in->right, in->bottom}};
    if (MapCellPoints(dev->dvLayout, dev->dvSheetSlots, NUP_MAP_PLAIN, 2, corners, corners) != 0)
        return 0;
    *out = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return out->left == out->right || out->top == out->bottom ? -1 : 0;
}

// Region builder callback; pvUser must be a CLIPUSER. The handle goes back as an integer, 0 when
// no clip was declared. With dvExclusiveEdges set the outline is trimmed on its right and bottom.
ULONG_PTR EmitRegionOutline(PVOID pvUser, LONG cPoints, POINTL* pts) {
    auto* u = static_cast<CLIPUSER*>(pvUser);
    WORD n = static_cast<WORD>(cPoints);
    HDLCLIP h = u->dev->dvExclusiveEdges
                    ? EmitClipPathTrimmed(u->m, u->dev, DLPATH_POLYGON, n, pts, nullptr)
                    : EmitClipPath(u->m, u->dev, DLPATH_POLYGON, n, pts, nullptr);
    return reinterpret_cast<ULONG_PTR>(h);
}

// The point count is ignored: pts must hold two opposite corners.
ULONG_PTR EmitRegionRect(PVOID pvUser, LONG, POINTL* pts) {
    auto* u = static_cast<CLIPUSER*>(pvUser);
    return reinterpret_cast<ULONG_PTR>(EmitClipPath(u->m, u->dev, DLPATH_RECT, 2, pts, nullptr));
}
