// Painting the tab strip: one band per row, the current row at the bottom,
// each tab a 3-D outline around its centred text.
#include "frame/frame.h"
#include "tabs/tabs.h"

namespace ctls {
namespace {

struct Strip {
    HDC dc;
    TabRows v;
    const WCHAR* texts;
    const WORD* lengths;
    int current;
    int currentRow;
    LONG fontHeight;
    bool focus;
};

void Line(HDC dc, int colour, POINT a, POINT b) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
    if (!pen) return;
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void PaintText(const Strip& s, int tab, const RECT& box, bool current) {
    const WCHAR* text = s.texts + tab * kTabTextChars;
    const LONG width = s.v.textWidths[tab];
    LONG x = box.left + (box.right - box.left - width) / 2;
    LONG y = box.top + (box.bottom - box.top - s.fontHeight) / 2;
    RECT r{x, y, x + width, y + s.fontHeight};
    if (current) InflateRect(&r, 2, 2), x -= 2, y -= 2;
    SetBkColor(s.dc, GetSysColor(COLOR_BTNFACE));
    SetBkMode(s.dc, OPAQUE);
    ExtTextOutW(s.dc, x, y, ETO_OPAQUE, &r, text, s.lengths[tab], nullptr);
    if (current && s.focus) DrawFocusRect(s.dc, &r);
}

// A tab from x in the band (top, bottom): the current one a pixel higher
// and wider to the left, the others on a base line in the current row.
void PaintTab(const Strip& s, int tab, LONG x, LONG top, LONG bottom, bool inCurrentRow) {
    const bool current = tab == s.current;
    const LONG right = x + s.v.Width(tab);
    const LONG t = current ? top : top + 1, l = current ? x - 1 : x;
    if (tab != s.current + 1 || !inCurrentRow) Line(s.dc, COLOR_BTNHIGHLIGHT, {l, bottom}, {l, t});
    Line(s.dc, COLOR_BTNHIGHLIGHT, {l, t}, {right - 1, t});
    Line(s.dc, COLOR_BTNSHADOW, {right - 2, t + 1}, {right - 2, bottom});
    Line(s.dc, COLOR_3DDKSHADOW, {right - 1, t + 1}, {right - 1, bottom});
    if (inCurrentRow && !current)
        Line(s.dc, COLOR_BTNHIGHLIGHT, {x, bottom - 1}, {right, bottom - 1});
    PaintText(s, tab, RECT{l, t, right, bottom}, current);
}

void PaintRow(const Strip& s, int row, const RECT& band, LONG clientRight) {
    const bool inCurrent = row == s.currentRow;
    LONG x = band.left + 2;
    for (int k = s.v.First(row); k < s.v.End(row); ++k) {
        PaintTab(s, k, x, band.top, band.bottom, inCurrent);
        x += s.v.Width(k);
    }
    if (s.v.rows == 1)
        Line(s.dc, COLOR_BTNHIGHLIGHT, {x, band.bottom - 1}, {clientRight, band.bottom - 1});
}

}  // namespace

void PaintTabStrip(HWND hwnd, HDC dc) {
    TabRows v = ReadTabRows(hwnd);
    const WCHAR* texts = reinterpret_cast<const WCHAR*>(GetWindowLongPtrW(hwnd, kTabTexts));
    const WORD* lengths = reinterpret_cast<const WORD*>(GetWindowLongPtrW(hwnd, kTabLengths));
    if (!v.count || !texts || !lengths || !v.textWidths) return;
    auto font = reinterpret_cast<HFONT>(GetWindowLongPtrW(hwnd, kTabFont));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int current = GetWindowWord(hwnd, kTabCurrent);
    const int row = v.RowOf(current);
    SetWindowWord(hwnd, kTabCurrentRow, static_cast<WORD>(row < 0 ? 0 : row));
    Strip s{dc,          v,
            texts,       lengths,
            current,     row < 0 ? 0 : row,
            tm.tmHeight, (GetWindowWord(hwnd, kTabState) & kTabFocus) != 0};
    RECT c;
    GetClientRect(hwnd, &c);
    // Band k from the top holds the row (current + rows - k) mod rows.
    for (int k = 1; k <= v.rows; ++k) {
        RECT band{c.left, k == 1 ? c.top + 1 : (k - 1) * c.bottom / v.rows, c.right,
                  k * c.bottom / v.rows};
        PaintRow(s, (s.currentRow + v.rows - k) % v.rows, band, c.right);
    }
    if (oldFont) SelectObject(dc, oldFont);
}

}  // namespace ctls
