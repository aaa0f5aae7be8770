// The common frame of the primitive writers and the cell-clip cache.
#include "frame.h"

#include <cstring>

#include "arena.h"
#include "clipcache.h"
#include "nuplayout.h"
#include "pdev.h"

// Opens the shared frame for a primitive writer and supplies the mapping steps that follow it. A
// writer calls OpenFrame first and goes on only when it returns true, since only then are the
// table, context, layout and cell all set. The other helpers turn the caller's rectangle, points,
// pen width and clip into those of the cell. The pen is changed in place and restored by a
// destructor, and the cell's clip handle is cached in the device.
bool OpenFrame(DRVMODULES* m, PDEV* dev, bool fSkip, DRAWFRAME* f, LONG* result) {
    *result = 0;
    if (dev && fSkip && dev->dvSkipPage) return false;
    f->dl = DlTable(m);
    if (!dev || !f->dl || !dev->dvWriter) {
        *result = DLERR_PARAM;
        return false;
    }
    f->ctx = dev->dvWriter;
    f->layout = dev->dvLayout;
    f->cell = dev->dvSheetSlots;
    return true;
}

SHORT FrameRop(const DL_ATTR* attr) { return attr ? attr->wRop2 : 0; }

HDLCLIP FrameClip(DRVMODULES* m, PDEV* dev, const DRAWFRAME& f, HDLCLIP clip) {
    return f.layout && !clip ? GetCellClip(m, dev, f.cell) : clip;
}

bool FrameRect(DRVMODULES* m, PDEV* dev, const RECTL* in, bool fWiden, RECTL* out) {
    if (MapRectToCell(m, dev, in, out) == 0) return true;
    if (!fWiden) return false;
    if (out->left == out->right) out->right++;
    if (out->top == out->bottom) out->bottom++;
    return true;
}

// Room for at least one point is requested, so an empty list does not by itself make ok() false.
PointCopy::PointCopy(const DRAWFRAME& f, LONG n, const POINTL* pts)
    : p_(static_cast<POINTL*>(DrvAlloc(SIZE_T(n > 0 ? n : 1) * sizeof(POINTL)))) {
    if (!p_ || n <= 0 || !pts) return;
    // When the mapping reports failure, the points are copied unmapped.
    if (!f.layout || MapCellPoints(f.layout, f.cell, NUP_MAP_PLAIN, n, pts, p_) != 0)
        std::memcpy(p_, pts, SIZE_T(n) * sizeof(POINTL));
}

PointCopy::~PointCopy() { DrvFree(p_); }

PenWidthScope::PenWidthScope(PDEV* dev, DL_PEN* pen) : pen_(nullptr), saved_(0) {
    if (!pen || !dev->dvLayout) return;
    // Set only when a width is saved, so the destructor leaves any other pen alone.
    pen_ = pen;
    saved_ = pen->wWidth;
    pen->wWidth = static_cast<WORD>(MapPenWidth(dev, pen->wWidth));
}

PenWidthScope::~PenWidthScope() {
    if (pen_) pen_->wWidth = saved_;
}

LONG MapPenWidth(PDEV* dev, LONG lWidth) {
    LONG w = 0;
    if (!dev || MapCellLength(dev->dvLayout, dev->dvSheetSlots, lWidth, &w) != 0) return lWidth;
    // A width that scales down to 0 is raised to 1.
    return w > 0 ? w : 1;
}

// The entry lives in the device, so no device is handed another's handle.
HDLCLIP GetCellClip(DRVMODULES* m, PDEV* dev, int iCell) {
    // A null handle never counts as cached, so a clip path that failed is tried again on the next
    // call.
    if (dev->dvCellClip && dev->dvCellClipIndex == iCell) return dev->dvCellClip;
    const DLFUNCTIONS* dl = DlTable(m);
    POINTL corners[2];
    if (!dl || !dev->dvWriter ||
        MapCellPoints(dev->dvLayout, iCell, NUP_MAP_CLAMP, 0, nullptr, corners) != 0)
        return nullptr;
    HDLCLIP h = dl->pfnDlClipPath(dev->dvWriter, DLPATH_RECT, 2, corners, nullptr);
    dev->dvCellClipIndex = iCell;
    dev->dvCellClip = h;
    return h;
}
