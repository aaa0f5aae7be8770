// Drawing on a printer DC's surface. Each call goes to the driver's hook
// when the surface hooks it (and the device has the capability the figure
// needs); otherwise the engine draws it with the calls it does hook, down
// to DrvBitBlt, or with its own Eng calls on the surface's bitmap. Every
// hook is recorded before it is called.
//
// A path or text hook answers TRUE (done), FALSE (the engine is to draw
// it) or DDI_ERROR (failed: the application's call fails). The mix of
// every call is the DC's ROP2 with, in the background byte, the same ROP2,
// or R2_NOP when the background mode is TRANSPARENT.
#pragma once

#include "gdi32/draw/figures.h"

namespace winplat::gdi {

enum class DdiResult { Done, Engine, Failed };

FLONG DdiCaps(const Target& t);   // the device's GCAPS_ flags
FLONG DdiHooks(const Target& t);  // the surface's HOOK_ flags
// The device's pixel value of a colour.
ULONG DeviceValue(const Target& t, COLORREF color);
MIX MixOf(const Dc& dc);

// Paints the region (cut to what the DC may draw on) under rop3:
// DrvBitBlt with the region as the clip, or EngBitBlt on the surface's
// bitmap when the surface does not hook it.
bool DdiPaint(Target& t, const geometry::Region& region, const Paint& paint, BYTE rop3);

DdiResult DdiFillPath(Target& t, const geometry::Path& path, geometry::FillMode mode,
                      const Paint& paint);
DdiResult DdiStrokePath(Target& t, const geometry::Path& path, const Pen& pen);
DdiResult DdiStrokeAndFillPath(Target& t, const geometry::Path& path, geometry::FillMode mode,
                               const Pen& pen, const Paint& fill);

// A block transfer onto the printer surface (see Transfer in blits.h):
// DrvBitBlt, DrvStretchBlt or DrvCopyBits as hooked, else the engine's.
bool DdiTransfer(Target& t, const RECTL& dst, const Surface& src, const RECTL& srcRect, BYTE rop3,
                 const COLORREF* srcBk);

}  // namespace winplat::gdi
