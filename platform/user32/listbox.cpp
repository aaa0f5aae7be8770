// The list box class: its messages, the user's choice by mouse and keys,
// focus, and the notifications that follow them.
#include "user32/listbox.h"

namespace winplat::user {
namespace {

int Count(const ListState* l) { return static_cast<int>(l->items.size()); }

// Narrowing to int turns a WPARAM of -1 into a negative index, which is refused like one past the
// end. An empty list has no valid index.
bool Valid(const ListState* l, WPARAM index) {
    int i = static_cast<int>(index);
    return i >= 0 && i < Count(l);
}

// The words are sign-extended because a captured mouse can be left of or above the client area:
// 0xFFFB is -5 here, not 65531.
POINT PointOf(LPARAM lp) {
    return {static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
}

// A dropped list hears whose it is in its creation data.
LRESULT NcCreate(Window* w, ListState* l, const CREATESTRUCTW* cs) {
    l->bars = static_cast<DWORD>(cs->style) & (WS_HSCROLL | WS_VSCROLL);
    // Create needs this handle already set: FitIntegralHeight leaves a dropped list's size alone,
    // and OwnerOf uses it to find whom to ask for the height.
    if (w->cls->name == u"ComboLBox") l->combo = static_cast<HWND>(cs->lpCreateParams);
    return TRUE;
}

// A fixed owner-drawn list asks its owner for the items' height now.
LRESULT Create(Window* w, ListState* l) {
    // The height comes before the two layout calls below, which divide the client height by it. A
    // variable list starts with the font's height as a default and measures its items one by one
    // in AddItem.
    l->itemHeight =
        IsOwnerDraw(w) && !IsVariable(w) ? MeasureItem(w, l, 0, 0) : FontHeight(nullptr);
    // The owner may destroy the list while it answers WM_MEASUREITEM. The result -1 makes the
    // creation of the window fail.
    if (w->dead) return -1;
    FitIntegralHeight(w, l);
    if (!w->dead) UpdateBars(w, l);
    return w->dead ? -1 : 0;
}

// ItemAt names the nearest item even for a point on none, so the outside flag must be checked too.
// A drag beyond the items therefore leaves the selection as it was.
void SelectAt(Window* w, ListState* l, POINT pt, bool* hit) {
    bool outside;
    int i = ItemAt(w, l, pt, &outside);
    *hit = i >= 0 && !outside;
    if (*hit) SetSelection(w, l, i, true);
}

// A press takes the focus first, then chooses the item under it; a double
// click goes on to LBN_DBLCLK.
LRESULT Press(Window* w, ListState* l, UINT msg, POINT pt) {
    // Moving the focus runs other windows' handlers, which may destroy this list before the
    // capture is taken.
    if (S().focus != w) SetFocus(w->handle);
    if (w->dead) return 0;
    // The capture keeps moves and the release coming here when the pointer leaves the list, and
    // tracking lets those moves select.
    SetCapture(w->handle);
    l->tracking = true;
    bool hit;
    SelectAt(w, l, pt, &hit);
    // SelectAt may have sent LBN_SELCHANGE, and the parent may have destroyed the list in reply.
    // The hit goes by position, so a double click on the item already selected is reported too.
    if (msg == WM_LBUTTONDBLCLK && hit && !w->dead && (w->style & LBS_NOTIFY))
        NotifyParent(w, LBN_DBLCLK);
    return 0;
}

LRESULT Mouse(Window* w, ListState* l, UINT msg, LPARAM lp) {
    POINT pt = PointOf(lp);
    // A dropped list hands its mouse input to its combo box and does no tracking of its own. Once
    // the combo is dead, ComboOf gives null and the list acts as a plain one.
    if (Window* combo = ComboOf(l)) {
        DroppedListMouse(combo, w, msg, pt);
        return 0;
    }
    bool hit;
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return Press(w, l, msg, pt);
    case WM_MOUSEMOVE:
        if (l->tracking) SelectAt(w, l, pt, &hit);
        return 0;
    default:  // WM_LBUTTONUP
        // The capture goes even when the focus left the list during the
        // press (its parent moved it on LBN_SELCHANGE) and ended the tracking.
        l->tracking = false;
        // Released only if still held here, so that a capture another window has taken since is
        // left to it.
        if (S().capture == w) ReleaseCapture();
        return 0;
    }
}

// Losing the focus ends a drag, so later moves select nothing even with the button down. Both
// notifications are sent without regard to LBS_NOTIFY, unlike LBN_SELCHANGE, but not for a dropped
// list.
void Focus(Window* w, ListState* l, bool in) {
    l->focused = in;
    if (!in) l->tracking = false;
    if (Count(l)) PaintItems(w, l, {{l->caret, ODA_FOCUS}});
    if (!w->dead && !l->combo)
        NotifyParent(w, static_cast<WORD>(in ? LBN_SETFOCUS : LBN_KILLFOCUS));
}

LRESULT SetRedraw(Window* w, ListState* l, bool on) {
    bool was = l->redraw;
    l->redraw = on;
    // Only the change from off to on lays the list out again, which catches up on what changed
    // meanwhile. The full repaint covers any skipped paint, so stale is cleared first.
    if (on && !was) {
        l->stale = false;
        Relayout(w, l);
    }
    return 0;
}

LRESULT SetFont(Window* w, ListState* l, WPARAM wp, LPARAM lp) {
    l->font = reinterpret_cast<HFONT>(wp);
    // An owner-drawn list keeps the item height its owner gave. Otherwise the new row height
    // changes how many rows fit, so the integral height, the top and the bars follow in that
    // order.
    if (!IsOwnerDraw(w)) {
        l->itemHeight = FontHeight(l->font);
        FitIntegralHeight(w, l);
    }
    if (!w->dead) l->top = ClampTop(w, l, l->top);
    if (!w->dead) UpdateBars(w, l);
    if (lp && !w->dead) Redraw(w, l);
    return 0;
}

// An index of -1 clears the selection and still answers LB_ERR, so that result alone does not tell
// a cleared selection from a refused index. The parent gets no LBN_SELCHANGE for this message.
LRESULT SetCurSel(Window* w, ListState* l, WPARAM wp) {
    int i = static_cast<int>(wp);
    if (i != -1 && !Valid(l, wp)) return LB_ERR;
    SetSelection(w, l, i, false);
    return i == -1 ? LB_ERR : i;
}

LRESULT SetTopIndex(Window* w, ListState* l, WPARAM wp) {
    int i = static_cast<int>(wp);
    // Index 0 is accepted for an empty list. The top is then clamped, so the item asked for need
    // not come first: with 10 items and 4 whole rows, index 8 gives top 6 and still LB_OKAY.
    if (!Valid(l, wp) && !(i == 0 && !Count(l))) return LB_ERR;
    int top = ClampTop(w, l, i);
    if (top != l->top) {
        l->top = top;
        Relayout(w, l);
    }
    return LB_OKAY;
}

// Heights of more than 255 pixels are refused; a variable list sets the
// item's own height, a fixed one every item's.
LRESULT SetItemHeight(Window* w, ListState* l, WPARAM wp, LPARAM lp) {
    UINT h = LOWORD(lp);
    if (!h || h > 255) return LB_ERR;
    if (IsVariable(w)) {
        if (!Valid(l, wp)) return LB_ERR;
        l->items[wp].height = h;
    } else {
        l->itemHeight = h;
        FitIntegralHeight(w, l);
    }
    // FitIntegralHeight may have resized the window, and handlers run by that may have destroyed
    // it.
    if (!w->dead) Relayout(w, l);
    return LB_OKAY;
}

// A fixed list ignores the index. An empty variable list answers index 0 with the default height
// set at creation.
LRESULT GetItemHeight(Window* w, const ListState* l, WPARAM wp) {
    if (!IsVariable(w)) return static_cast<LRESULT>(l->itemHeight);
    if (Valid(l, wp)) return static_cast<LRESULT>(l->items[wp].height);
    return static_cast<int>(wp) == 0 && !Count(l) ? static_cast<LRESULT>(l->itemHeight) : LB_ERR;
}

// The rectangle is not clipped to the client area: items scrolled off above have negative
// coordinates. ShownRect relies on this to see that it must scroll.
LRESULT GetItemRect(Window* w, const ListState* l, WPARAM wp, LPARAM lp) {
    auto* r = reinterpret_cast<RECT*>(lp);
    if (!r || !Valid(l, wp)) return LB_ERR;
    *r = ItemRect(w, l, static_cast<int>(wp));
    return LB_OKAY;
}

LRESULT ItemFromPoint(Window* w, const ListState* l, LPARAM lp) {
    bool outside;
    int i = ItemAt(w, l, PointOf(lp), &outside);
    // The low word is the nearest item, the high word 1 when the point is on none. Below the last
    // of 3 items the result is 0x10002; an empty list gives 0x10000.
    return MAKELRESULT(static_cast<WORD>(i < 0 ? 0 : i), outside ? 1 : 0);
}

LRESULT ItemData(ListState* l, UINT msg, WPARAM wp, LPARAM lp) {
    if (!Valid(l, wp)) return LB_ERR;
    ListItem& it = l->items[wp];
    // Data of -1 reads the same as LB_ERR, so a caller that stores it cannot tell the two apart.
    if (msg == LB_GETITEMDATA) return static_cast<LRESULT>(it.data);
    it.data = static_cast<ULONG_PTR>(lp);
    return TRUE;
}

LRESULT Items(Window* w, ListState* l, UINT msg, WPARAM wp, LPARAM lp) {
    int i = static_cast<int>(wp);
    switch (msg) {
    // Here -1 means the end of the list unless LBS_SORT picks the place. LB_INSERTSTRING keeps the
    // caller's index even in a sorted list.
    case LB_ADDSTRING: return AddItem(w, l, -1, lp, (w->style & LBS_SORT) != 0);
    case LB_INSERTSTRING: return AddItem(w, l, i, lp, false);
    case LB_DELETESTRING: return DeleteItem(w, l, i);
    case LB_RESETCONTENT: ResetItems(w, l); return 0;
    case LB_GETCOUNT: return Count(l);
    case LB_GETTEXT: return GetItemText(w, l, i, lp);
    case LB_GETTEXTLEN: return ItemTextLength(w, l, i);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: return FindItem(w, l, i, lp, msg == LB_FINDSTRINGEXACT);
    default: return ItemData(l, msg, wp, lp);  // LB_GETITEMDATA, LB_SETITEMDATA
    }
}

LRESULT View(Window* w, ListState* l, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case LB_SETCURSEL: return SetCurSel(w, l, wp);
    case LB_GETCURSEL: return l->selected >= 0 ? l->selected : LB_ERR;
    case LB_SETTOPINDEX: return SetTopIndex(w, l, wp);
    case LB_GETTOPINDEX: return l->top;
    case LB_SETITEMHEIGHT: return SetItemHeight(w, l, wp, lp);
    case LB_GETITEMHEIGHT: return GetItemHeight(w, l, wp);
    case LB_SETCOLUMNWIDTH:
        // A width of 0 or less makes the column as wide as the client area again.
        l->columnWidth = static_cast<int>(wp);
        Relayout(w, l);
        return 0;
    case LB_GETITEMRECT: return GetItemRect(w, l, wp, lp);
    default: return ItemFromPoint(w, l, lp);  // LB_ITEMFROMPOINT
    }
}

LRESULT General(Window* w, ListState* l, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCCREATE: return NcCreate(w, l, reinterpret_cast<const CREATESTRUCTW*>(lp));
    case WM_CREATE: return Create(w, l);
    // The items go through ResetItems because the ListState destructor frees their texts without
    // telling the owner.
    case WM_DESTROY: ResetItems(w, l); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Focus(w, l, msg == WM_SETFOCUS); return 0;
    case WM_KEYDOWN: {
        // The stored handle is tested rather than ComboOf, so a dropped list ignores keys even
        // when its combo is already dead.
        int to = l->combo ? -1 : KeyTarget(w, l, wp);
        if (to >= 0) SetSelection(w, l, to, true);
        return 0;
    }
    case WM_CAPTURECHANGED:
        l->tracking = false;
        // lParam names the window that gains the capture. The combo is told of a loss only when
        // that is not the list itself.
        if (Window* combo = ComboOf(l))
            if (reinterpret_cast<HWND>(lp) != w->handle) DroppedListLost(combo);
        return 0;
    case WM_SETREDRAW: return SetRedraw(w, l, wp != 0);
    case WM_SETFONT: return SetFont(w, l, wp, lp);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(l->font);
    case WM_SIZE: Relayout(w, l); return 0;
    case WM_ENABLE: Redraw(w, l); return 0;
    case WM_PAINT: PaintList(w, l); return 0;
    // Reports the background as erased, so nothing is filled before WM_PAINT.
    case WM_ERASEBKGND: return 1;
    case WM_VSCROLL:
    // A nonzero lParam means a scroll bar control sent this, not one of the list's own bars.
    case WM_HSCROLL: return lp ? 0 : Scroll(w, l, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, wp);
    default: return DefWindowProcW(w->handle, msg, wp, lp);
    }
}

// Sorts messages into the groups that Mouse, Items, View and General handle. The defaults of the
// first three each stand for particular messages, so one added here needs its own case there: in
// Items it would otherwise run as LB_SETITEMDATA.
LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    ListState* l = ListOf(w);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return Mouse(w, l, msg, lp);
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_GETCOUNT:
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_GETITEMDATA:
    case LB_SETITEMDATA: return Items(w, l, msg, wp, lp);
    case LB_SETCURSEL:
    case LB_GETCURSEL:
    case LB_SETTOPINDEX:
    case LB_GETTOPINDEX:
    case LB_SETITEMHEIGHT:
    case LB_GETITEMHEIGHT:
    case LB_SETCOLUMNWIDTH:
    case LB_GETITEMRECT:
    case LB_ITEMFROMPOINT: return View(w, l, msg, wp, lp);
    default: return General(w, l, msg, wp, lp);
    }
}

void Register(LPCWSTR name, UINT style) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = ListBoxProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterSystemClass(wc);
}

}  // namespace

ListState* ListOf(Window* list) { return ControlState<ListState>(list); }

// The combo is kept as a handle and looked up at each use, so one destroyed meanwhile gives null
// rather than a dangling pointer.
Window* ComboOf(const ListState* l) {
    Window* c = l->combo ? Find(l->combo) : nullptr;
    return c && !c->dead ? c : nullptr;
}

// A dropped list whose combo is gone answers with its own parent and id. The window may be null,
// so callers test it before sending.
ListOwner OwnerOf(Window* list) {
    if (Window* c = ComboOf(ListOf(list)))
        return {c->parent, ODT_COMBOBOX, static_cast<UINT>(c->id), c->handle};
    return {list->parent, ODT_LISTBOX, static_cast<UINT>(list->id), list->handle};
}

bool IsOwnerDraw(const Window* list) {
    return (list->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
bool IsVariable(const Window* list) { return (list->style & LBS_OWNERDRAWVARIABLE) != 0; }
// Without strings, the value given to AddItem is the item's data and not a pointer to text.
bool HasStrings(const Window* list) { return !IsOwnerDraw(list) || (list->style & LBS_HASSTRINGS); }
// Variable height wins when both styles are set. The layout functions test for columns first and
// depend on this.
bool IsMultiColumn(const Window* list) {
    return (list->style & LBS_MULTICOLUMN) && !IsVariable(list);
}

// The old item loses the focus and the selection, the new one gains them,
// each painted at once; when the list must scroll to show the new item, it
// is repainted whole first (at once for a user's choice).
bool SetSelection(Window* w, ListState* l, int index, bool user) {
    int old = l->selected, oldCaret = l->caret;
    // Choosing the same item again does nothing, so a drag within one item sends a single
    // LBN_SELCHANGE.
    if (index == old) return false;
    l->selected = index;
    // Clearing the selection leaves the caret in place, and KeyTarget starts from it at the next
    // key.
    if (index >= 0) l->caret = index;
    int top = TopShowing(w, l, index);
    if (top != l->top) {
        l->top = top;
        Relayout(w, l);
        if (user && !w->dead) UpdateWindow(w->handle);
    } else {
        // Here -1 stands for no item. In a focused list going from item 2 to 5, item 2 loses focus
        // and selection, then 5 gains selection and focus; without the focus only the two
        // selection steps name items.
        int lostFocus = l->focused && oldCaret != l->caret ? oldCaret : -1;
        int gainedFocus = l->focused && index >= 0 && oldCaret != l->caret ? index : -1;
        PaintItems(w, l,
                   {{lostFocus, ODA_FOCUS},
                    {old, ODA_SELECT},
                    {index, ODA_SELECT},
                    {gainedFocus, ODA_FOCUS}});
    }
    if (user && !w->dead && !l->combo && (w->style & LBS_NOTIFY)) NotifyParent(w, LBN_SELCHANGE);
    return true;
}

void RegisterListBoxClasses() {
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive at all. Both classes share one procedure,
    // and NcCreate tells them apart by name.
    Register(u"ListBox", CS_DBLCLKS | CS_PARENTDC);
    Register(u"ComboLBox", CS_DBLCLKS | CS_SAVEBITS);
}

}  // namespace winplat::user
