// Stand-ins until image output is built: no strip is ever kept pending, and
// each image goes to DlStretchBlt as it came, without colour callback,
// layout mapping or resampling.
#include "imageout.h"
#include "primitives/frame.h"

namespace {

// The shared body of both emitters: it returns what DlStretchBlt gives, or the result OpenFrame
// left in r when no frame could be opened.
LONG StretchAsGiven(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG x, LONG y, LONG w, LONG h, LONG sx,
                    LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits, DWORD dwRop,
                    DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip, SHORT t, SHORT v) {
    DRAWFRAME f;
    LONG r;
    if (!OpenFrame(m, dev, true, &f, &r)) return r;
    // The fields are filled by position, with the source rectangle before the target, the reverse
    // of the parameter order; a swap would still compile. The casts keep the bits of t and v, so
    // -1 would arrive as 65535.
    DL_BLTINFO blt = {pvUser,
                      nullptr,
                      dwRop,
                      sx,
                      sy,
                      sw,
                      sh,
                      x,
                      y,
                      w,
                      h,
                      static_cast<WORD>(t),
                      static_cast<WORD>(v),
                      0,
                      0};
    // In a BITMAPINFO the colour table follows the header, so the header's address leads to both.
    // A null pbmi is passed on as a null header.
    return f.dl->pfnDlStretchBlt(f.ctx, &blt, pbmi ? &pbmi->bmiHeader : nullptr, pvBits, brush,
                                 attr, clip);
}

}  // namespace

int FlushPendingStrip(DRVMODULES*, PDEV*) { return 0; }

// Has no resolutions to pass on, so both go out as 0; EmitScaledImage hands over its caller's
// values in the same two places.
LONG EmitImage(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG x, LONG y, LONG w, LONG h, LONG sx,
               LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits, DWORD dwRop,
               DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip) {
    return StretchAsGiven(m, dev, pvUser, x, y, w, h, sx, sy, sw, sh, pbmi, pvBits, dwRop, brush,
                          attr, clip, 0, 0);
}

LONG EmitScaledImage(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG x, LONG y, LONG w, LONG h,
                     LONG sx, LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits,
                     DWORD dwRop, DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip, SHORT wImageRes,
                     SHORT wDeviceRes) {
    return StretchAsGiven(m, dev, pvUser, x, y, w, h, sx, sy, sw, sh, pbmi, pvBits, dwRop, brush,
                          attr, clip, wImageRes, wDeviceRes);
}
