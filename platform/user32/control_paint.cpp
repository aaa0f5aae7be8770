/*
 * Gets a control's background brush, draws edges, frames and text, and measures fonts off screen.
 * The drawing functions work on a DC the caller supplies, except PaintBorder, which gets and
 * releases its own. MeasureFont and TextWidth go through a short-lived memory DC, so they need no
 * window, and they report failure through their return value.
 */
#include "user32/control_paint.h"

#include "user32/paint_hooks.h"

namespace winplat::user {

HBRUSH ControlBrush(Window* w, HDC dc, UINT msg, Window* owner) {
    LRESULT r = 0;
    if (!owner) owner = w->parent;
    if (owner)
        r = Send(owner, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(w->handle));
    // The hook is asked only when no owner answered with a brush. Without a hook the result stays
    // null.
    if (!r && GetPaintHooks().ctlColor) r = GetPaintHooks().ctlColor(w->handle, dc, msg);
    return reinterpret_cast<HBRUSH>(r);
}

void FillSys(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

namespace {

// The top and left lines of r in one colour, the bottom and right in another.
void Lines(HDC dc, const RECT& r, int topLeft, int bottomRight) {
    // The top line stops one pixel short of the right and the left line one short of the bottom,
    // so those two corners take the bottomRight colour. In a 10 by 10 rectangle at 0,0 the top
    // line covers x 0 to 8 and the right line is column 9.
    FillSys(dc, {r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    FillSys(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    FillSys(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillSys(dc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

}  // namespace

void DrawEdge3d(HDC dc, const RECT& r, bool sunken) {
    RECT in = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (sunken) {
        Lines(dc, r, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT);
        Lines(dc, in, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    } else {
        Lines(dc, r, COLOR_3DHIGHLIGHT, COLOR_3DDKSHADOW);
        Lines(dc, in, COLOR_3DLIGHT, COLOR_3DSHADOW);
    }
}

void DrawEtched(HDC dc, const RECT& r) {
    RECT outer{r.left, r.top, r.right - 1, r.bottom - 1};
    RECT inner{r.left + 1, r.top + 1, r.right, r.bottom};
    // The frames are one pixel apart and cross at two points. The shadow is drawn last so that it
    // wins there.
    FrameRect(dc, &inner, GetSysColorBrush(COLOR_3DHIGHLIGHT));
    FrameRect(dc, &outer, GetSysColorBrush(COLOR_3DSHADOW));
}

void PaintBorder(Window* w) {
    HDC dc = GetWindowDC(w->handle);
    if (!dc) return;
    RECT r = ScreenRect(w);
    // A window DC has its origin at the window's own corner, so the screen rectangle is moved to
    // 0,0.
    OffsetRect(&r, -r.left, -r.top);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    ReleaseDC(w->handle, dc);
}

void DrawControlText(HDC dc, Window* w, HFONT font, const std::u16string& text, RECT* r,
                     UINT format) {
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF color = GetTextColor(dc);
    if (w->style & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), r, format);
    // The DC belongs to the caller and gets its colour, mode and font back.
    SetTextColor(dc, color);
    SetBkMode(dc, mode);
    if (old) SelectObject(dc, old);
}

namespace {

// A memory DC with the font selected, for measuring.
class MeasureDc {
public:
    explicit MeasureDc(HFONT font) : dc_(CreateCompatibleDC(nullptr)) {
        // A DC without the wanted font would give wrong sizes, so it is dropped; get() is null for
        // either failure.
        if (dc_ && !SelectObject(dc_, font ? font : GetStockObject(SYSTEM_FONT))) {
            DeleteDC(dc_);
            dc_ = nullptr;
        }
    }
    ~MeasureDc() {
        if (dc_) DeleteDC(dc_);
    }
    MeasureDc(const MeasureDc&) = delete;
    MeasureDc& operator=(const MeasureDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace

SIZE MeasureFont(HFONT font) {
    MeasureDc dc(font);
    TEXTMETRICW tm;
    if (!dc.get() || !GetTextMetricsW(dc.get(), &tm)) return {0, 0};
    return {tm.tmAveCharWidth, tm.tmHeight};
}

LONG TextWidth(HFONT font, const std::u16string& text) {
    if (text.empty()) return 0;
    MeasureDc dc(font);
    RECT r{0, 0, 0, 0};
    if (!dc.get() || !DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &r,
                                DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX))
        return -1;
    return r.right - r.left;
}

}  // namespace winplat::user
