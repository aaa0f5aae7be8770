// Where a list's items lie: one column of rows of a fixed or each item's own
// height, or columns of a fixed width that scroll sideways a column at a time.
#include <algorithm>

#include "user32/listbox.h"

namespace winplat::user {
namespace {

int Count(const ListState* l) { return static_cast<int>(l->items.size()); }

// The minimum of 1 keeps the divisions by this height valid even before Create has set it.
int Height(const ListState* l) { return std::max<int>(static_cast<int>(l->itemHeight), 1); }

// An index with no item behind it gets the list's fixed height.
int HeightOf(Window* w, const ListState* l, int i) {
    if (IsVariable(w) && i >= 0 && i < Count(l))
        return std::max<int>(static_cast<int>(l->items[static_cast<size_t>(i)].height), 1);
    return Height(l);
}

// With no width set, one column fills the client area. The minimum of 1 guards the divisions when
// that area is empty.
int ColumnWidth(Window* w, const ListState* l) {
    return std::max<int>(l->columnWidth > 0 ? l->columnWidth : ClientSize(w).right, 1);
}

// Rows (single column) or columns (multi-column) shown whole, at least one.
int FullRows(Window* w, const ListState* l) {
    // A row shown in part does not count: 100 pixels hold 6 rows of 16. A client area shorter than
    // one row still counts as one, so callers can divide by the result.
    return std::max<int>(ClientSize(w).bottom / Height(l), 1);
}

int FullColumns(Window* w, const ListState* l) {
    return std::max<int>(ClientSize(w).right / ColumnWidth(w, l), 1);
}

int Columns(Window* w, const ListState* l) {
    int rows = RowsPerColumn(w, l);
    // Rounds up so that a part-filled last column counts: 10 items in columns of 4 make (10 + 3) /
    // 4 = 3.
    return (Count(l) + rows - 1) / rows;
}

// The first item from which the rest of a variable list fits.
int VariableMaxTop(Window* w, const ListState* l) {
    int room = ClientSize(w).bottom;
    // Walks back from the end while items fit. With heights 20, 30, 40, 50 and room for 100, the
    // last two take 90 and the top is 2. If even the last item is too tall, the limit below still
    // gives that item; an empty list gives 0.
    int i = Count(l);
    while (i > 0 && room - HeightOf(w, l, i - 1) >= 0) room -= HeightOf(w, l, --i);
    return std::min(i, std::max(Count(l) - 1, 0));
}

}  // namespace

int RowsPerColumn(Window* w, const ListState* l) { return FullRows(w, l); }

int MaxTop(Window* w, const ListState* l) {
    // The top is an item index even with columns: 3 columns of 4 rows with 2 shown whole give (3 -
    // 2) * 4 = 4.
    if (IsMultiColumn(w))
        return std::max(Columns(w, l) - FullColumns(w, l), 0) * RowsPerColumn(w, l);
    if (IsVariable(w)) return VariableMaxTop(w, l);
    return std::max(Count(l) - FullRows(w, l), 0);
}

int ClampTop(Window* w, const ListState* l, int top) {
    top = std::clamp(top, 0, MaxTop(w, l));
    // With columns the top must be the first item of one, so it is rounded down: 6 becomes 4 with
    // 4 rows.
    if (IsMultiColumn(w)) top -= top % RowsPerColumn(w, l);
    return top;
}

int TopShowing(Window* w, const ListState* l, int i) {
    int top = l->top;
    // An index with no item, such as the -1 of a cleared selection, leaves the list where it is.
    if (i < 0 || i >= Count(l)) return top;
    if (IsMultiColumn(w)) {
        int rows = RowsPerColumn(w, l), col = i / rows, first = top / rows;
        if (col < first) first = col;
        if (col >= first + FullColumns(w, l)) first = col - FullColumns(w, l) + 1;
        return ClampTop(w, l, first * rows);
    }
    if (i < top) return i;
    // With top 2 and 4 whole rows, item 7 gives 7 - 4 + 1 = 4 and so becomes the last whole row;
    // items 2 to 5 move nothing.
    if (!IsVariable(w))
        return i >= top + FullRows(w, l) ? ClampTop(w, l, i - FullRows(w, l) + 1) : top;
    int room = ClientSize(w).bottom, bottom = 0;
    // Adds up the heights from the top through item i, then drops items from the top until the
    // rest fits. Heights 30, 40, 50 with room for 100 make 120; dropping the first leaves 90, so
    // the top is 1. The loop stops at i, so an item taller than the list starts at its upper edge.
    for (int k = top; k <= i; ++k) bottom += HeightOf(w, l, k);
    while (top < i && bottom > room) bottom -= HeightOf(w, l, top++);
    return top;
}

RECT ItemRect(Window* w, const ListState* l, int i) {
    RECT client = ClientSize(w);
    if (IsMultiColumn(w)) {
        int rows = RowsPerColumn(w, l), width = ColumnWidth(w, l), h = Height(l);
        // Columns count from the one that holds the top: with 4 rows and top 4, item 9 lies in
        // column 2 - 1 = 1, row 1.
        int col = i / rows - l->top / rows, row = i % rows;
        return {col * width, row * h, col * width + width, row * h + h};
    }
    if (!IsVariable(w)) {
        int y = (i - l->top) * Height(l);
        return {0, y, client.right, y + Height(l)};
    }
    int y = 0;
    // At most one of these loops runs. Items above the top get a negative y: with heights 20 and
    // 30 above top 2, item 0 starts at -50.
    for (int k = l->top; k < i; ++k) y += HeightOf(w, l, k);
    for (int k = i; k < l->top; ++k) y -= HeightOf(w, l, k);
    return {0, y, client.right, y + HeightOf(w, l, i)};
}

int ItemAt(Window* w, const ListState* l, POINT pt, bool* outside) {
    RECT client = ClientSize(w);
    int count = Count(l);
    *outside = !PtInRect(&client, pt);
    if (count == 0) {
        *outside = true;
        return -1;
    }
    int i;
    if (IsMultiColumn(w)) {
        int rows = RowsPerColumn(w, l);
        int row = std::clamp<int>(pt.y / Height(l), 0, rows - 1);
        // The strip below the last whole row belongs to no item, though it lies inside the client
        // area.
        if (pt.y >= rows * Height(l)) *outside = true;
        int col = std::max<int>(pt.x, 0) / ColumnWidth(w, l);
        i = l->top + col * rows + (pt.y < 0 ? 0 : row);
    } else if (!IsVariable(w)) {
        // Division rounds toward zero, so -5 / 16 would name the top item itself; a point above
        // the list must lead to the item before it.
        i = l->top + (pt.y < 0 ? -1 : static_cast<int>(pt.y) / Height(l));
    } else {
        i = l->top;
        // A point exactly on an item's lower edge belongs to the next item.
        for (int y = 0; i < count && y + HeightOf(w, l, i) <= pt.y; ++i) y += HeightOf(w, l, i);
        if (pt.y < 0) i = l->top - 1;
    }
    // Tested before the clamp, which would hide that the point lies past the last item.
    if (i < 0 || i >= count) *outside = true;
    return std::clamp(i, 0, count - 1);
}

// A single-column list scrolls by rows on its vertical bar, a multi-column
// one by columns on its horizontal bar; a bar it was not made with is left.
void UpdateBars(Window* w, ListState* l) {
    bool multi = IsMultiColumn(w);
    int bar = multi ? SB_HORZ : SB_VERT;
    if (!(l->bars & (multi ? WS_HSCROLL : WS_VSCROLL))) return;
    // Positions count rows or columns, not items, in a list with columns; Scroll converts them
    // back. With 10 rows and a page of 4 the range ends at 9, so the furthest position is 9 - 4 +
    // 1 = 6, the same as MaxTop.
    int units = multi ? Columns(w, l) : Count(l);
    int page = multi ? FullColumns(w, l) : FullRows(w, l);
    SCROLLINFO si{sizeof si,
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  std::max(units - 1, 0),
                  static_cast<UINT>(page),
                  multi ? l->top / RowsPerColumn(w, l) : l->top,
                  0};
    // When all fits, the empty range hides the bar, or with LBS_DISABLENOSCROLL shows it disabled.
    if (units <= page) si.nMax = 0;
    if (w->style & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(w->handle, bar, &si, TRUE);
}

void Relayout(Window* w, ListState* l) {
    // The top is clamped first because UpdateBars reports it as the position.
    l->top = ClampTop(w, l, l->top);
    UpdateBars(w, l);
    if (!w->dead) Redraw(w, l);
}

// Without LBS_NOINTEGRALHEIGHT a fixed list shows no part of an item: its
// window loses what is left over below the last whole row.
void FitIntegralHeight(Window* w, ListState* l) {
    if ((w->style & LBS_NOINTEGRALHEIGHT) || IsVariable(w) || l->combo) return;
    int client = ClientSize(w).bottom, h = Height(l);
    // A client height of 100 with rows of 16 leaves 4 over, and the window shrinks by 4. A list no
    // taller than one row is left alone, as it would have no whole row to keep.
    if (client <= h || client % h == 0) return;
    RECT r = w->rect;
    // SetWindowPos takes the size of the whole window, so the leftover is taken from that and not
    // from the client height.
    SetWindowPos(w->handle, nullptr, 0, 0, r.right - r.left, r.bottom - r.top - client % h,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Scroll(Window* w, ListState* l, int bar, WPARAM code) {
    bool multi = IsMultiColumn(w);
    if ((bar == SB_HORZ) != multi) return 0;
    int unit = multi ? RowsPerColumn(w, l) : 1;
    int page = (multi ? FullColumns(w, l) : FullRows(w, l)) * unit;
    int top = l->top;
    switch (LOWORD(code)) {
    case SB_LINEUP: top -= unit; break;
    case SB_LINEDOWN: top += unit; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = MaxTop(w, l); break;
    case SB_THUMBTRACK:
    // The thumb's position is in the units UpdateBars set: column 2 of 4 rows is item 8.
    case SB_THUMBPOSITION: top = static_cast<int>(HIWORD(code)) * unit; break;
    default: return 0;
    }
    top = ClampTop(w, l, top);
    if (top == l->top) return 0;
    l->top = top;
    UpdateBars(w, l);
    if (!w->dead) Redraw(w, l);
    return 0;
}

int KeyTarget(Window* w, const ListState* l, WPARAM vk) {
    int count = Count(l);
    if (count == 0) return -1;
    bool multi = IsMultiColumn(w);
    int rows = multi ? RowsPerColumn(w, l) : 1;
    // A page in a single column is one row short of what is shown, so one row stays in view as a
    // guide: 6 rows move by 5. With columns a page is all the whole columns.
    int page = multi ? FullColumns(w, l) * rows : std::max(FullRows(w, l) - 1, 1);
    int from = l->selected >= 0 ? l->selected : -1;
    int to;
    switch (vk) {
    case VK_UP: to = from - 1; break;
    case VK_DOWN: to = from + 1; break;
    // Left and right move by a whole column, or by one item in a single-column list.
    case VK_LEFT: to = from - rows; break;
    case VK_RIGHT: to = from + rows; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    // Home and End return at once, so they work the same with nothing selected.
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    default: return -1;
    }
    // With nothing selected the first move selects the item with the focus.
    if (from < 0) return std::clamp(l->caret, 0, count - 1);
    // Moves past either end stop there: Down on the last item gives that item again, which
    // SetSelection takes as no change.
    return std::clamp(to, 0, count - 1);
}

}  // namespace winplat::user
