// The frame every primitive writer shares: the writer and its context, the
// layout and cell, the point copies and the mapped pen width.
#pragma once

#include "drvmodules.h"
#include "primitives.h"

struct NUPLAYOUT;

struct DRAWFRAME {
    const DLFUNCTIONS* dl;
    DLCONTEXT* ctx;
    NUPLAYOUT* layout;  // NULL without N-up or scaling
    int cell;
};

// false with the result to return: 0 while the page is skipped (unless
// fSkip is false), DLERR_PARAM without a writer.
bool OpenFrame(DRVMODULES* m, PDEV* dev, bool fSkip, DRAWFRAME* f, LONG* result);

// R2 mix of the attributes, 0 without them.
SHORT FrameRop(const DL_ATTR* attr);
// The clip a primitive goes out with: under a layout a NULL clip becomes
// the cell's.
HDLCLIP FrameClip(DRVMODULES* m, PDEV* dev, const DRAWFRAME& f, HDLCLIP clip);
// Under a layout, the rectangle mapped into the cell: false when it
// collapsed and fWiden is false, else a collapsed side is one pixel wide.
bool FrameRect(DRVMODULES* m, PDEV* dev, const RECTL* in, bool fWiden, RECTL* out);

// A copy of a point list in the driver's arenas, mapped into the cell
// under a layout; empty (!ok()) when it cannot be allocated.
class PointCopy {
public:
    PointCopy(const DRAWFRAME& f, LONG n, const POINTL* pts);
    ~PointCopy();
    PointCopy(const PointCopy&) = delete;
    PointCopy& operator=(const PointCopy&) = delete;
    bool ok() const { return p_ != nullptr; }
    POINTL* get() const { return p_; }

private:
    POINTL* p_;
};

// The pen's width mapped into the cell for the life of the object, then
// restored; nothing without a layout or a pen.
class PenWidthScope {
public:
    PenWidthScope(PDEV* dev, DL_PEN* pen);
    ~PenWidthScope();
    PenWidthScope(const PenWidthScope&) = delete;
    PenWidthScope& operator=(const PenWidthScope&) = delete;

private:
    DL_PEN* pen_;
    WORD saved_;
};
