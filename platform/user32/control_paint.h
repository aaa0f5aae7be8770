// Drawing helpers of the standard controls: the brush and colours their
// parent chooses, 3-D edges and text in the control's font.
#pragma once

#include <string>

#include "user32/window.h"

namespace winplat::user {

// Sends msg (a WM_CTLCOLOR* message) to the control's parent (or to owner)
// and returns the brush it gives; the default colours and brush when it
// gives none.
HBRUSH ControlBrush(Window* w, HDC dc, UINT msg, Window* owner = nullptr);

// Fills r with a system colour.
void FillSys(HDC dc, const RECT& r, int color);
// A raised (or, pushed, a sunken) two-pixel edge just inside r.
void DrawEdge3d(HDC dc, const RECT& r, bool sunken);
// An etched frame: a shadow line with a highlight line beside it.
void DrawEtched(HDC dc, const RECT& r);

// The border of a child window with WS_BORDER, a line around its window
// rectangle (nothing else paints a child's frame).
void PaintBorder(Window* w);

// Text of the control in its font (the system font when it has none),
// transparent, in the DC's text colour or grey when disabled.
void DrawControlText(HDC dc, Window* w, HFONT font, const std::u16string& text, RECT* r,
                     UINT format);

// The average width and the height of a font's characters (the system
// font for null); {0, 0} when it cannot be measured (the last error set).
SIZE MeasureFont(HFONT font);
// The width of text in a font; -1 when it cannot be measured.
LONG TextWidth(HFONT font, const std::u16string& text);

}  // namespace winplat::user
