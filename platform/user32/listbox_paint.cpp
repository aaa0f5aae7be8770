// Painting of list boxes: text items on the brush of WM_CTLCOLORLISTBOX
// (the selection in the highlight colours), owner-drawn ones by
// WM_DRAWITEM to the owner.
#include "user32/control_paint.h"
#include "user32/listbox.h"

namespace winplat::user {
namespace {

// Selection and focus are independent: the selected row keeps ODS_SELECTED when the list loses the
// focus, while ODS_FOCUS needs both the focus and the caret on this row.
UINT StateOf(Window* w, const ListState* l, int i) {
    UINT s = 0;
    if (i == l->selected) s |= ODS_SELECTED;
    if (l->focused && i == l->caret) s |= ODS_FOCUS;
    if (w->style & WS_DISABLED) s |= ODS_DISABLED;
    return s;
}

// A list without an owner window draws nothing here. The structure lives on this stack frame, so
// the owner may use the pointer only while it handles the message.
void OwnerDraw(Window* w, ListState* l, HDC dc, int i, UINT action) {
    ListOwner o = OwnerOf(w);
    if (!o.window) return;
    DRAWITEMSTRUCT dis{o.type,
                       o.id,
                       static_cast<UINT>(i),
                       action,
                       StateOf(w, l, i),
                       o.item,
                       dc,
                       ItemRect(w, l, i),
                       l->items[static_cast<size_t>(i)].data};
    Send(o.window, WM_DRAWITEM, o.id, reinterpret_cast<LPARAM>(&dis));
}

void DrawText(Window* w, ListState* l, HDC dc, HBRUSH brush, int i) {
    RECT r = ItemRect(w, l, i);
    UINT state = StateOf(w, l, i);
    bool selected = (state & ODS_SELECTED) != 0;
    // The row is filled before the text goes on, which also removes a focus rectangle left from
    // the previous drawing; DrawFocusRect works by XOR, and a second one on the same pixels would
    // erase the first.
    FillRect(dc, &r, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : brush);
    COLORREF text = GetTextColor(dc);
    if (selected) SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    RECT at{r.left + 2, r.top, r.right, r.bottom};
    DrawControlText(dc, w, l->font, TextOf(l->items[static_cast<size_t>(i)]), &at,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The DC is shared by the rows of one pass, so the highlight text colour must not carry over
    // to the next row.
    SetTextColor(dc, text);
    if (state & ODS_FOCUS) DrawFocusRect(dc, &r);
}

void DrawItem(Window* w, ListState* l, HDC dc, HBRUSH brush, int i, UINT action) {
    if (IsOwnerDraw(w))
        OwnerDraw(w, l, dc, i, action);
    else
        DrawText(w, l, dc, brush, i);
}

// An index outside the items counts as not shown, so callers can pass one without testing it
// first. A row that is partly inside the client area does count.
bool Shown(Window* w, const ListState* l, int i) {
    if (i < 0 || i >= static_cast<int>(l->items.size())) return false;
    RECT r = ItemRect(w, l, i), client = ClientSize(w), both;
    return IntersectRect(&both, &r, &client) != FALSE;
}

// The list's font in the DC and the brush its owner gives.
class ListDc {
public:
    ListDc(Window* w, ListState* l, HDC dc) : dc_(dc) {
        // The font goes in before the brush is asked for, so it is already selected while the
        // owner's colours are being set.
        old_ = SelectObject(dc, l->font ? l->font : GetStockObject(SYSTEM_FONT));
        brush_ = ControlBrush(w, dc, WM_CTLCOLORLISTBOX, OwnerOf(w).window);
    }
    ~ListDc() {
        if (old_) SelectObject(dc_, old_);
    }
    ListDc(const ListDc&) = delete;
    ListDc& operator=(const ListDc&) = delete;
    HBRUSH brush() const { return brush_; }

private:
    HDC dc_;
    HGDIOBJ old_;
    HBRUSH brush_;
};

}  // namespace

void PaintList(Window* w, ListState* l) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w->handle, &ps);
    // BeginPaint has already cleared the update box, so with redraw off the stale flag is what
    // remembers that this painting was skipped.
    if (dc && !w->dead && !l->redraw) l->stale = true;
    if (dc && !w->dead && l->redraw) {
        ListDc ldc(w, l, dc);
        RECT client = ClientSize(w);
        if (!w->dead) FillRect(dc, &client, ldc.brush());
        // Stops at the first row outside the client area: with rows at 0, 20, 40 and 60 in a
        // client 50 high, the one at 40 is still drawn and the one at 60 ends the loop. The dead
        // flag is tested again before each row because an owner may destroy the list while
        // drawing.
        for (int i = l->top; !w->dead && Shown(w, l, i); ++i)
            DrawItem(w, l, dc, ldc.brush(), i, ODA_DRAWENTIRE);
    }
    if (w->dead) return;
    EndPaint(w->handle, &ps);
    if (w->style & WS_BORDER) PaintBorder(w);
}

void PaintItems(Window* w, ListState* l, std::initializer_list<ItemPaint> items) {
    if (!l->redraw) {
        l->stale = true;
        return;
    }
    if (!Visible(w)) return;
    HDC dc = GetDC(w->handle);
    if (!dc) return;
    {
        // The inner block makes the ListDc put the old font back before ReleaseDC gives the DC up.
        ListDc ldc(w, l, dc);
        for (const ItemPaint& p : items) {
            if (w->dead) break;
            if (Shown(w, l, p.index)) DrawItem(w, l, dc, ldc.brush(), p.index, p.action);
        }
    }
    ReleaseDC(w->handle, dc);
}

void Redraw(Window* w, ListState* l) {
    if (!l->redraw)
        l->stale = true;
    else
        InvalidateRect(w->handle, nullptr, TRUE);
}

}  // namespace winplat::user
