// The multi-row tab strip ctlx50JPTabBtn: its window fields, the layout of
// its tabs into rows, and the view of the rows that painting, keys and
// clicks share.
#pragma once

#include <windows.h>

namespace ctls {

// Window extra bytes, the fields in order, pointers and the font at their
// native width.
constexpr int kTabState = 0;    // 16 bits: kTabFocus
constexpr int kTabStyle = 2;    // 32 bits
constexpr int kTabCurrent = 6;  // 16 bits
constexpr int kTabCurrentRow = 8;
constexpr int kTabCount = 10;
constexpr int kTabTexts = 12;  // kTabTextChars characters per tab
constexpr int kTabLengths = kTabTexts + static_cast<int>(sizeof(void*));
constexpr int kTabTextWidths = kTabLengths + static_cast<int>(sizeof(void*));
constexpr int kTabWidths = kTabTextWidths + static_cast<int>(sizeof(void*));
constexpr int kTabRows = kTabWidths + static_cast<int>(sizeof(void*));
constexpr int kTabFont = kTabRows + static_cast<int>(sizeof(void*));
constexpr int kTabBytes = kTabFont + static_cast<int>(sizeof(HFONT));

constexpr WORD kTabFocus = 0x0010;
constexpr int kTabTextChars = 32;  // 31 characters and a terminator
constexpr int kTabPadding = 24;    // a tab is its text width + 24 pixels

// The entries of a row table for count tabs: the row count, the first tab
// of each row (every row holds at least one) and the end of the last.
inline int RowTableEntries(int count) { return (count > 0 ? count : 1) + 2; }

// Lays count tabs of the text widths into a strip clientWidth pixels wide:
// writes each tab's width and the row table; returns the estimated number
// of rows (total / available + 1, 1 when no width is available).
int LayoutTabRows(const WORD* textWidths, int count, LONG clientWidth, WORD* tabWidths,
                  WORD* rowTable);

// The rows as painting, keys and clicks see them: the laid-out tables, or
// before a layout one row of unstretched tabs.
struct TabRows {
    int count = 0;  // tabs
    int rows = 1;
    const WORD* textWidths = nullptr;
    const WORD* tabWidths = nullptr;  // null before a layout
    const WORD* table = nullptr;      // null before a layout

    int First(int row) const { return table ? table[row + 1] : 0; }
    int End(int row) const { return table ? table[row + 2] : count; }
    LONG Width(int tab) const {
        return tabWidths ? tabWidths[tab] : static_cast<LONG>(textWidths[tab]) + kTabPadding;
    }
    // The row of a tab; -1 for a tab outside the strip.
    int RowOf(int tab) const;
};
TabRows ReadTabRows(HWND hwnd);

// Painting of the strip with its current tab.
void PaintTabStrip(HWND hwnd, HDC dc);

}  // namespace ctls
