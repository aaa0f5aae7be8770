// Block transfers onto a DC's target, shared by BitBlt, StretchBlt and the
// device-independent bitmap calls.
#pragma once

#include "gdi32/draw/render.h"

namespace winplat::gdi {

// Copies srcRect of src onto dst (surface pixels of the target; a reversed
// rectangle mirrors) under rop3 with the DC's brush as pattern, cut to the
// target's drawable part. Colours convert through the surfaces' colours.
// Between DCs (srcBk the source DC's background colour) a 1-bit source
// onto colour takes the DC's text colour for 0 and background colour for
// 1, and colour onto 1 bit gives 1 where the source shows srcBk. t.dc may
// be null for a target that is a bare bitmap.
bool Transfer(Target& t, const RECTL& dst, const Surface& src, const RECTL& srcRect, BYTE rop3,
              const COLORREF* srcBk);

// A device-independent bitmap in the caller's memory: rows of lines lines,
// bottom-up for a positive height. false (ERROR_INVALID_PARAMETER) for a
// header this system does not take.
struct Dib {
    Surface surface;
    std::vector<RGBQUAD> colors;
    LONG height = 0;  // of the whole bitmap the header describes
    bool bottomUp = true;
    LONG stride = 0;
};
bool DibOf(const BITMAPINFO* bmi, const void* bits, LONG lines, Dib* out);

}  // namespace winplat::gdi
