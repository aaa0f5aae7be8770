// Text marks: the record's font at the mark's size, turned by its angle, in
// one of four styles.
#include <algorithm>

#include "wmark.h"

namespace wmark {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kShadowGrey = RGB(160, 160, 160);

// Works on a copy of the record's font. A face name that fills its field without a terminator
// gives up its last character for one. The negative height asks GDI for the character height
// rather than the cell height, and width 0 keeps the font's own proportions.
LOGFONTW MarkFont(const WMDRAWREC& r, LONG height) {
    LOGFONTW lf = r.lfFont;
    const WCHAR* end = std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0');
    if (end == lf.lfFaceName + LF_FACESIZE) lf.lfFaceName[LF_FACESIZE - 1] = 0;
    lf.lfHeight = -height;
    lf.lfWidth = 0;
    // GDI counts in tenths of a degree: an angle of 450 becomes 90, then 900.
    lf.lfEscapement = lf.lfOrientation = LONG(r.wAngle % 360) * 10;
    if (r.wStyle == kStyleBold) lf.lfWeight = FW_BOLD;
    return lf;
}

BOOL TextAt(HDC hdc, const TextMark& t, COLORREF color, LONG x, LONG y) {
    if (SetTextColor(hdc, color) == CLR_INVALID) return FALSE;
    return ExtTextOutW(hdc, x, y, 0, nullptr, t.text.data(), UINT(t.text.size()), nullptr);
}

BOOL StyledText(HDC hdc, const WMDRAWREC& r, const TextMark& t, const MarkShape& m, POINT o) {
    COLORREF color = r.crColor & 0xFFFFFF;
    switch (m.style) {
    case kStyleOutline:
        // Eight copies, each one pixel off, form a coloured rim; the white text must come last to
        // cover their middle.
        for (LONG dy = -1; dy <= 1; ++dy)
            for (LONG dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && !TextAt(hdc, t, color, o.x + dx, o.y + dy)) return FALSE;
        return TextAt(hdc, t, kWhite, o.x, o.y);
    case kStyleShadow:
        // The shadow goes first so that the text covers it where they overlap.
        return TextAt(hdc, t, kShadowGrey, o.x + m.shadow, o.y + m.shadow) &&
               TextAt(hdc, t, color, o.x, o.y);
    case kStyleBold: return TextAt(hdc, t, color, o.x, o.y) && TextAt(hdc, t, color, o.x + 1, o.y);
    default: return TextAt(hdc, t, color, o.x, o.y);
    }
}

}  // namespace

TextMark::~TextMark() {
    if (font) DeleteObject(font);
}

// The text is read within its field; an empty text or a size that gives no
// pixel is no mark.
BOOL PrepareText(HDC hdc, const WMDRAWREC& r, const Resolution& res, TextMark* t, MarkShape* m) {
    const WCHAR* end = std::find(r.szText, r.szText + WR_TEXT_CHARS, u'\0');
    // Points to pixels, rounded to nearest: size 11 at 600 dpi gives (13200 + 72) / 144 = 92 for
    // an exact 91.67.
    long long height = ((long long)r.wSize * res.y * 2 + 72) / 144;
    if (end == r.szText || height <= 0 || height > kMaxMarkSide) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    t->text.assign(r.szText, end);
    LOGFONTW lf = MarkFont(r, LONG(height));
    t->font = CreateFontIndirectW(&lf);
    if (!t->font) return FALSE;
    HGDIOBJ old = SelectObject(hdc, t->font);
    if (!old) return FALSE;
    SIZE size{};
    // GDI measures as if the text ran level, so the size is in text space whatever the angle.
    BOOL ok = GetTextExtentPoint32W(hdc, t->text.data(), int(t->text.size()), &size);
    SelectObject(hdc, old);
    if (!ok) return FALSE;
    if (size.cx > kMaxMarkSide || size.cy > kMaxMarkSide) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    m->cx = size.cx, m->cy = size.cy;
    SetFrame(r, m);
    m->style = r.wStyle < kStyleCount ? int(r.wStyle) : int(kStyleFilled);
    m->shadow = std::max<LONG>(1, size.cy / 16);
    m->turn = Turn(r.wAngle);
    // ShapeMark is given only m, so size, frame, style, shadow and turn must be set by now.
    ShapeMark(m);
    return TRUE;
}

BOOL DrawTextMark(HDC hdc, const WMDRAWREC& r, const TextMark& t, const MarkShape& m, POINT o) {
    if (!DrawFrame(hdc, r.crColor & 0xFFFFFF, m, o)) return FALSE;
    HGDIOBJ old = SelectObject(hdc, t.font);
    if (!old) return FALSE;
    COLORREF oldColor = GetTextColor(hdc);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    UINT oldAlign = SetTextAlign(hdc, TA_LEFT | TA_TOP);
    // If either setting failed, no text is drawn, and only a setting that did change is put back
    // below.
    BOOL ok = oldMode && oldAlign != GDI_ERROR && StyledText(hdc, r, t, m, o);
    if (oldAlign != GDI_ERROR) SetTextAlign(hdc, oldAlign);
    if (oldMode) SetBkMode(hdc, oldMode);
    SetTextColor(hdc, oldColor);
    SelectObject(hdc, old);
    return ok;
}

}  // namespace wmark
