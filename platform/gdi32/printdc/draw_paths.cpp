// The path hooks: DrvFillPath, DrvStrokePath and DrvStrokeAndFillPath,
// each given the figure only when the surface hooks it and the device can
// take it.
#include "gdi32/objects/lineattrs.h"
#include "gdi32/objects/xform.h"
#include "gdi32/printdc/draw_objects.h"

namespace winplat::gdi {
namespace {

// Decides for each figure whether the driver is asked, then builds the hook's arguments and calls
// it. The hook flags, capability bits and pen attributes are tested before anything is made, and a
// figure that does not pass goes back as Engine for the caller to draw. After that point an object
// that cannot be made is Failed, and the hook's own answer goes through ResultOf. The holders keep
// the clip, path, brushes and transform alive until the hook has returned.
FLONG FillCap(geometry::FillMode mode) {
    return mode == geometry::FillMode::Alternate ? GCAPS_ALTERNATEFILL : GCAPS_WINDINGFILL;
}

// This is the value the hook is passed; FillCap gives the capability bit for the same mode. The
// two sets of constants are not interchangeable.
FLONG FillOptions(geometry::FillMode mode) {
    return mode == geometry::FillMode::Alternate ? FP_ALTERNATEMODE : FP_WINDINGMODE;
}

// What every path hook is given besides its brushes.
struct PathCall {
    ClipHolder clip;
    PathHolder path;
    POINTL org{};
    MIX mix = 0;
};

bool SetUp(Target& t, const geometry::Path& path, PathCall* c) {
    c->org = BrushOrigin(*t.dc);
    c->mix = MixOf(*t.dc);
    // The clip is the whole drawable area and not the figure's bounds, and it may be trivial when
    // that area covers the surface. If the path cannot be made, the clip already in c is freed by
    // its holder.
    return MakeClip(t, t.drawable, true, &c->clip) && MakePath(path, &c->path);
}

struct XformHolder {
    // The identity: the transform changes neither the path's points nor the pen's width. Creation
    // can fail, so callers test xo before the hook.
    XFORMOBJ* xo = objects::CreateXform(1, 0, 0, 1, 0, 0);
    ~XformHolder() { objects::DeleteXform(xo); }
};

// The pen's attributes; false (no stroke hook for it) for a style the
// attributes cannot carry.
bool AttrsOf(const Pen& pen, objects::PenAttrs* out) {
    objects::Pen p;
    // The pen's type bits are replaced by what pen.geometric says; the other style bits pass
    // through unchanged.
    p.style = (pen.log.lopnStyle & ~DWORD(PS_TYPE_MASK)) | (pen.geometric ? PS_GEOMETRIC : 0);
    // A width of 0 or less becomes 1, the thinnest line.
    p.width = static_cast<DWORD>(std::max<LONG>(pen.log.lopnWidth.x, 1));
    p.styleCount = static_cast<DWORD>(pen.userStyle.size());
    p.userStyle = pen.userStyle.data();
    return objects::FillLineAttrs(p, 10.0f, out);
}

}  // namespace

DdiResult DdiFillPath(Target& t, const geometry::Path& path, geometry::FillMode mode,
                      const Paint& paint) {
    FLONG caps = DdiCaps(t);
    if (!(DdiHooks(t) & HOOK_FILLPATH) || !(caps & FillCap(mode))) return DdiResult::Engine;
    // Curves are flattened to lines only when the path has some and the device lacks
    // GCAPS_BEZIERS. The record below reports the path as given, so it then shows no beziers.
    const geometry::Path& given =
        path.HasBeziers() && !(caps & GCAPS_BEZIERS) ? path.Flattened() : path;
    PathCall c;
    BrushHolder brush;
    if (!SetUp(t, given, &c) || !MakeBrush(t, paint, &brush)) return DdiResult::Failed;
    RecordDdiCall("DrvFillPath", "mode=%u mix=%04X clip=%s curves=%u beziers=%d", FillOptions(mode),
                  c.mix, ClipName(c.clip.co), c.path.po->cCurves, given.HasBeziers());
    SetLastError(ERROR_SUCCESS);
    return ResultOf(CallHook(DrvHook<PFN_DrvFillPath>(t, INDEX_DrvFillPath), DdiSurface(t),
                             c.path.po, c.clip.co, brush.bo, &c.org, c.mix, FillOptions(mode)));
}

DdiResult DdiStrokePath(Target& t, const geometry::Path& path, const Pen& pen) {
    objects::PenAttrs attrs;
    // The hook flag and the pen's attributes decide alone here. The path goes to the driver with
    // its curves, and a driver that does not want it can answer FALSE.
    if (!(DdiHooks(t) & HOOK_STROKEPATH) || !AttrsOf(pen, &attrs)) return DdiResult::Engine;
    PathCall c;
    BrushHolder brush;
    XformHolder xform;
    // The pen has no brush of its own, so the stroke is a solid brush of its colour.
    if (!xform.xo || !SetUp(t, path, &c) ||
        !MakeBrush(t, Paint{nullptr, pen.log.lopnColor}, &brush))
        return DdiResult::Failed;
    RecordDdiCall("DrvStrokePath", "mix=%04X clip=%s curves=%u beziers=%d geometric=%d width=%d",
                  c.mix, ClipName(c.clip.co), c.path.po->cCurves, path.HasBeziers(), pen.geometric,
                  pen.log.lopnWidth.x);
    SetLastError(ERROR_SUCCESS);
    return ResultOf(CallHook(DrvHook<PFN_DrvStrokePath>(t, INDEX_DrvStrokePath), DdiSurface(t),
                             c.path.po, c.clip.co, xform.xo, brush.bo, &c.org, &attrs.la, c.mix));
}

DdiResult DdiStrokeAndFillPath(Target& t, const geometry::Path& path, geometry::FillMode mode,
                               const Pen& pen, const Paint& fill) {
    FLONG caps = DdiCaps(t);
    objects::PenAttrs attrs;
    // One call does both parts, so the device must meet the needs of both: the fill mode, and wide
    // lines if the pen is geometric. If either is missing, the whole figure goes back.
    if (!(DdiHooks(t) & HOOK_STROKEANDFILLPATH) || !(caps & FillCap(mode)) ||
        (pen.geometric && !(caps & GCAPS_GEOMETRICWIDE)) || !AttrsOf(pen, &attrs))
        return DdiResult::Engine;
    const geometry::Path& given =
        path.HasBeziers() && !(caps & GCAPS_BEZIERS) ? path.Flattened() : path;
    PathCall c;
    // Two brushes of the same type: stroke carries the pen's colour and brush the fill.
    BrushHolder stroke, brush;
    XformHolder xform;
    if (!xform.xo || !SetUp(t, given, &c) ||
        !MakeBrush(t, Paint{nullptr, pen.log.lopnColor}, &stroke) || !MakeBrush(t, fill, &brush))
        return DdiResult::Failed;
    RecordDdiCall("DrvStrokeAndFillPath", "mode=%u mix=%04X clip=%s curves=%u", FillOptions(mode),
                  c.mix, ClipName(c.clip.co), c.path.po->cCurves);
    SetLastError(ERROR_SUCCESS);
    // The stroke brush goes before the line attributes and the fill brush after them. Swapping the
    // two would still compile and would draw the outline and the inside in each other's colours.
    return ResultOf(CallHook(DrvHook<PFN_DrvStrokeAndFillPath>(t, INDEX_DrvStrokeAndFillPath),
                             DdiSurface(t), c.path.po, c.clip.co, xform.xo, stroke.bo, &attrs.la,
                             brush.bo, &c.org, c.mix, FillOptions(mode)));
}

}  // namespace winplat::gdi
