// Drawing tools of the preview and the binding-edge mark with its label.
#include "preview/draw.h"

namespace ctls {
namespace {

constexpr COLORREF kBindColour = RGB(0, 0, 204);
constexpr WCHAR kBindLabel[] = TEXT("両面とじ位置");
constexpr int kBindLabelLength = 6;
constexpr WCHAR kBindFace[] = TEXT("ＭＳ ゴシック");

HFONT CreateLabelFont() {
    LOGFONTW lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    for (int i = 0; kBindFace[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = kBindFace[i];
    return CreateFontIndirectW(&lf);
}

LONG TextWidth(HDC dc, const WCHAR* text, int length) {
    SIZE size{};
    return GetTextExtentPoint32W(dc, text, length, &size) ? size.cx : 0;
}

// Beside the left or right edge one character per line, each centred in a
// column as wide as the widest character, three lines above and below the
// middle; above the top edge one line centred on it.
void PaintLabel(HDC dc, const BindMark& m) {
    TEXTMETRICW tm{};
    if (!GetTextMetricsW(dc, &tm)) return;
    const POINT tip = m.arrow[0], base = m.arrow[1];
    if (m.edge == BindEdge::Top) {
        LONG width = TextWidth(dc, kBindLabel, kBindLabelLength);
        TextOutW(dc, tip.x - width / 2, base.y - 1 - tm.tmHeight, kBindLabel, kBindLabelLength);
        return;
    }
    const LONG column = tm.tmMaxCharWidth;
    const LONG left = m.edge == BindEdge::Left ? base.x - 1 - column : base.x + 2;
    const LONG top = tip.y - 3 * tm.tmHeight;
    for (int i = 0; i < kBindLabelLength; ++i) {
        LONG x = left + (column - TextWidth(dc, kBindLabel + i, 1)) / 2;
        TextOutW(dc, x, top + i * tm.tmHeight, kBindLabel + i, 1);
    }
}

void PaintLabelText(HDC dc, const BindMark& m) {
    HFONT font = CreateLabelFont();
    if (!font) return;
    HGDIOBJ old = SelectObject(dc, font);
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF colour = SetTextColor(dc, kBindColour);
    PaintLabel(dc, m);
    SetTextColor(dc, colour);
    if (mode) SetBkMode(dc, mode);
    SelectObject(dc, old);
    DeleteObject(font);
}

}  // namespace

DrawTools::DrawTools(HDC dc, int penStyle, int width, COLORREF colour, bool fill) : dc_(dc) {
    pen_ = CreatePen(penStyle, width, colour);
    if (!pen_) return;
    if (fill && !(brush_ = CreateSolidBrush(colour))) return;
    oldPen_ = SelectObject(dc, pen_);
    if (brush_) oldBrush_ = SelectObject(dc, brush_);
    ok_ = true;
}

DrawTools::~DrawTools() {
    if (ok_) {
        SelectObject(dc_, oldPen_);
        if (brush_) SelectObject(dc_, oldBrush_);
    }
    if (brush_) DeleteObject(brush_);
    if (pen_) DeleteObject(pen_);
}

void PaintBindingMark(HDC dc, const BindMark& m) {
    if (m.edge == BindEdge::None) return;
    {
        DrawTools t(dc, PS_SOLID, 1, kBindColour, true);
        if (!t) return;
        Polygon(dc, m.arrow, 3);
    }
    if (m.label) PaintLabelText(dc, m);
}

}  // namespace ctls
