// The combo box class: a selection field (an edit for CBS_DROPDOWN) over a
// pop-up list box that drops below it. The combo's selection is its list's.
#include <algorithm>

#include "user32/control_paint.h"
#include "user32/listbox.h"

namespace winplat::user {
namespace {

// The state of one combo, fetched from its window by ControlState. The current selection is not
// kept here but read from the list through Selected, so the two cannot drift apart; before is only
// a snapshot for CloseUp to compare with. The list and edit are held as handles because code run
// by a notification may destroy them.
struct ComboState {
    HWND list = nullptr;  // the pop-up list box that drops
    HWND edit = nullptr;  // the field of CBS_DROPDOWN
    // The edit's own procedure, saved when EditProc takes its place; EditProc passes on to it what
    // it does not handle.
    WNDPROC editProc = nullptr;
    // The height inside the insets; the window is 2 * kInset higher.
    UINT fieldHeight = 0;
    int dropHeight = 0;  // the height the combo was made with
    bool dropped = false;
    int before = -1;  // the selection when the list dropped
    bool focused = false;
    bool settingText = false;  // the edit's text is the selection's, not typed
    bool redraw = true;
    HFONT font = nullptr;
    DWORD listBars = 0;  // WS_VSCROLL as made: the dropped list's, not the combo's
};

constexpr int kEditId = 1001;
constexpr int kInset = 3;  // a two-pixel sunken edge and a one-pixel margin

// The low two style bits are the kind: simple, drop-down, drop-down list.
bool IsDropDownList(const Window* c) { return (c->style & 3) == CBS_DROPDOWNLIST; }
bool ComboOwnerDraw(const Window* c) {
    return (c->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

// Null before the list is made or once its handle no longer finds a window. A pointer from here
// should be fetched again after a call that may run the parent's code, as CloseUp does.
Window* ListWindow(const ComboState* s) { return s->list ? Find(s->list) : nullptr; }

// The result -1 means either no selection or no list.
int Selected(const ComboState* s) {
    Window* lw = ListWindow(s);
    return lw ? ListOf(lw)->selected : -1;
}

// List box results go back unchanged, which works because LB_ERR and CB_ERR are both -1.
LRESULT ToList(const ComboState* s, UINT msg, WPARAM wp, LPARAM lp) {
    return s->list ? SendMessageW(s->list, msg, wp, lp) : CB_ERR;
}

int ButtonWidth() { return S().metrics[SM_CXVSCROLL]; }

// With a client area of 100 by 24 and a button 17 wide this gives left 3, top 3, right 80, bottom
// 21. In a window too narrow for the button, right is held at kInset, so the width is zero and not
// negative.
RECT FieldRect(Window* c) {
    RECT r = ClientSize(c);
    return {kInset, kInset, std::max<LONG>(r.right - kInset - ButtonWidth(), kInset),
            std::max<LONG>(r.bottom - kInset, kInset)};
}

// Inset by two pixels, just inside the sunken edge. In the same 100 by 24 client area the button
// runs from 81 to 98, one pixel clear of the field.
RECT ButtonRect(Window* c) {
    RECT r = ClientSize(c);
    return {std::max<LONG>(r.right - 2 - ButtonWidth(), 0), 2, std::max<LONG>(r.right - 2, 0),
            std::max<LONG>(r.bottom - 2, 2)};
}

// The window is as high as its field; the height it was made with is the
// dropped list's too.
void FitHeight(Window* c, ComboState* s) {
    RECT r = c->rect;
    // Only the height changes: a field of 18 gives a window 24 high. The WM_SIZE case in General
    // then fits the edit to the new field.
    SetWindowPos(c->handle, nullptr, 0, 0, r.right - r.left,
                 static_cast<int>(s->fieldHeight) + 2 * kInset,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// While WM_SETREDRAW has drawing off, nothing is queued; turning it on again invalidates the whole
// combo. No erase is asked for, since PaintCombo fills the client area itself.
void RedrawField(Window* c, ComboState* s) {
    if (s->redraw) InvalidateRect(c->handle, nullptr, FALSE);
}

// Empty when there is no list, when nothing is selected, or when an owner-drawn list keeps no
// strings. ShowSelection then blanks the edit.
std::u16string SelectedText(const ComboState* s) {
    Window* lw = ListWindow(s);
    if (!lw || !HasStrings(lw)) return {};
    ListState* l = ListOf(lw);
    if (l->selected < 0) return {};
    return TextOf(l->items[static_cast<size_t>(l->selected)]);
}

void SetEditText(ComboState* s, const std::u16string& text) {
    // The edit reports EN_UPDATE and EN_CHANGE while SetWindowTextW is still running, and FromEdit
    // drops them while this flag is set. Without it a selection would reach the parent as typing.
    s->settingText = true;
    SetWindowTextW(s->edit, text.c_str());
    s->settingText = false;
}

// After the selection changed: the edit takes the item's text, or the
// field is repainted (at once for a user's choice, before it is reported).
void ShowSelection(Window* c, ComboState* s, bool user) {
    if (s->edit) {
        SetEditText(s, SelectedText(s));
        return;
    }
    RedrawField(c, s);
    if (user && !c->dead) UpdateWindow(c->handle);
}

// The field of a drop-down list: the selection, highlighted while the combo
// has the focus, or drawn by the owner (ODS_COMBOBOXEDIT, item -1 when
// nothing is selected).
void PaintField(Window* c, ComboState* s, HDC dc, HBRUSH brush) {
    RECT f = FieldRect(c);
    int sel = Selected(s);
    bool lit = s->focused;
    if (ComboOwnerDraw(c)) {
        Window* lw = ListWindow(s);
        ULONG_PTR data = sel >= 0 && lw ? ListOf(lw)->items[static_cast<size_t>(sel)].data : 0;
        UINT state = ODS_COMBOBOXEDIT | (lit ? ODS_SELECTED | ODS_FOCUS : 0) |
                     ((c->style & WS_DISABLED) ? ODS_DISABLED : 0);
        // With no selection, sel is -1 and the item number becomes 0xFFFFFFFF, while data stays 0.
        DRAWITEMSTRUCT dis{ODT_COMBOBOX,
                           static_cast<UINT>(c->id),
                           static_cast<UINT>(sel),
                           ODA_DRAWENTIRE,
                           state,
                           c->handle,
                           dc,
                           f,
                           data};
        if (c->parent) Send(c->parent, WM_DRAWITEM, c->id, reinterpret_cast<LPARAM>(&dis));
        // The owner draws the whole field, so the background, text and focus rectangle below are
        // left out.
        return;
    }
    FillRect(dc, &f, lit ? GetSysColorBrush(COLOR_HIGHLIGHT) : brush);
    // The colour now in the DC may be the parent's choice from WM_CTLCOLORLISTBOX. It is used as
    // it is without the focus, and put back after highlighted text.
    COLORREF text = GetTextColor(dc);
    if (lit) SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    RECT at{f.left + 1, f.top, f.right, f.bottom};
    DrawControlText(dc, c, s->font, SelectedText(s), &at,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, text);
    if (lit) DrawFocusRect(dc, &f);
}

// The drop button: a raised box (sunken while dropped) with a triangle.
void PaintButton(Window* c, ComboState* s, HDC dc) {
    RECT b = ButtonRect(c);
    FillSys(dc, b, COLOR_3DFACE);
    DrawEdge3d(dc, b, s->dropped);
    // For a button from (81, 2) to (98, 22) the centre is (89, 12), and the triangle's corners are
    // (86, 11), (93, 11) and (89, 15), pointing down.
    LONG x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
    POINT tri[3] = {{x - 3, y - 1}, {x + 4, y - 1}, {x, y + 3}};
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ fill = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Polygon(dc, tri, 3);
    // The earlier brush and pen go back in so the DC leaves as it came. The stock objects need no
    // deleting.
    SelectObject(dc, fill);
    SelectObject(dc, pen);
}

void PaintCombo(Window* c, ComboState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(c->handle, &ps);
    // BeginPaint and EndPaint run even with drawing off, since they validate the update region;
    // without them WM_PAINT would keep coming back.
    if (dc && !c->dead && s->redraw) {
        HGDIOBJ font = SelectObject(dc, s->font ? s->font : GetStockObject(SYSTEM_FONT));
        HBRUSH brush =
            ControlBrush(c, dc, IsDropDownList(c) ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT);
        // Fetching the brush can run the parent's colour handler, which may destroy the combo, so
        // dead is tested again before drawing.
        if (!c->dead) {
            RECT r = ClientSize(c);
            FillRect(dc, &r, brush);
            DrawEdge3d(dc, r, true);
            PaintButton(c, s, dc);
            // In the other kinds the edit child covers the field and paints itself.
            if (IsDropDownList(c)) PaintField(c, s, dc, brush);
        }
        if (font) SelectObject(dc, font);
    }
    if (!c->dead) EndPaint(c->handle, &ps);
}

// Takes the smaller of the room left from the creation height and the rows needed. With dropHeight
// 120, a combo 24 high and items of 16, ten items want 160 but get 96, and three get 48; both
// borders come on top. An empty list still shows one row, and the room is never less than one
// item.
int ListHeight(Window* c, ComboState* s, const ListState* l) {
    int item = std::max<int>(static_cast<int>(l->itemHeight), 1);
    int rows = std::max<int>(static_cast<int>(l->items.size()), 1);
    int room = std::max(s->dropHeight - (c->rect.bottom - c->rect.top), item);
    return std::min(room, rows * item) + 2 * S().metrics[SM_CYBORDER];
}

void Drop(Window* c, ComboState* s) {
    if (s->dropped) return;
    // Keeps c readable while notifications run, so that c->dead can be tested after a handler has
    // destroyed the combo.
    Hold hold(c);
    NotifyParent(c, CBN_DROPDOWN);
    // Looked up only after CBN_DROPDOWN, because handlers often fill the list there. The saved
    // selection and the height below then count the new items.
    Window* lw = ListWindow(s);
    if (c->dead || !lw) return;
    ListState* l = ListOf(lw);
    s->before = l->selected;
    // Set before the list is shown, so that a close arriving during the calls below is carried
    // out; CloseUp ignores a combo that is not dropped.
    s->dropped = true;
    RECT r = ScreenRect(c);
    // The list is a pop-up, so it is placed in screen coordinates, with its top at the combo's
    // bottom edge.
    SetWindowPos(lw->handle, HWND_TOP, r.left, r.bottom, r.right - r.left, ListHeight(c, s, l),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (l->selected >= 0) SendMessageW(lw->handle, LB_SETTOPINDEX, l->selected, 0);
    // The calls above may have closed the list again, and a hidden list must not take the mouse.
    if (s->dropped && !lw->dead) SetCapture(lw->handle);
    RedrawField(c, s);
}

// The list goes up: a user's choice (chosen) or cancel first tells the
// parent so, a cancel puts the old selection back, and a chosen item that
// differs is shown before CBN_SELCHANGE.
void CloseUp(Window* c, ComboState* s, bool user, bool chosen) {
    if (!s->dropped) return;
    // Cleared before anything else, so that a nested call, such as one through DroppedListLost
    // when the capture is released below, returns at once and the parent is not told twice.
    s->dropped = false;
    Hold hold(c);
    Window* lw = ListWindow(s);
    ListState* l = lw ? ListOf(lw) : nullptr;
    // The old selection is back before CBN_SELENDCANCEL goes out, so a handler that asks for the
    // selection already gets it.
    if (user && !chosen && l && l->selected != s->before) SetSelection(lw, l, s->before, false);
    if (user) NotifyParent(c, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (c->dead) return;
    lw = ListWindow(s);
    // Another window may have taken the capture by now, and it keeps it.
    if (lw && S().capture == lw) ReleaseCapture();
    if ((lw = ListWindow(s)))
        SetWindowPos(lw->handle, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (c->dead) return;
    NotifyParent(c, CBN_CLOSEUP);
    if (c->dead) return;
    // Compared after CBN_CLOSEUP, so a selection changed by that handler counts too. If before was
    // 2 and the user picks 4, the parent gets CBN_SELENDOK, CBN_CLOSEUP and then CBN_SELCHANGE;
    // picking 2 again leaves out the last.
    bool changed = Selected(s) != s->before;
    if (user && chosen && changed) {
        ShowSelection(c, s, true);
        if (!c->dead) NotifyParent(c, CBN_SELCHANGE);
    } else if (changed) {
        // Reached when the program closes the list with CB_SHOWDROPDOWN: the highlighted item
        // stays selected and is shown, but the parent gets no CBN_SELCHANGE.
        ShowSelection(c, s, false);
    } else {
        RedrawField(c, s);
    }
}

// Keys: F4 and Alt with an arrow drop or raise the list; in the dropped
// list the navigation keys move the highlight, Enter chooses it and Escape
// cancels; on a closed list they choose at once.
void Key(Window* c, ComboState* s, WPARAM vk) {
    bool alt = GetKeyState(VK_MENU) < 0;
    if (vk == VK_F4 || (alt && (vk == VK_UP || vk == VK_DOWN))) {
        // Closing with these keys counts as choosing the highlighted item, not as a cancel.
        if (s->dropped)
            CloseUp(c, s, true, true);
        else
            Drop(c, s);
        return;
    }
    if (s->dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        CloseUp(c, s, true, vk == VK_RETURN);
        return;
    }
    Window* lw = ListWindow(s);
    if (!lw) return;
    ListState* l = ListOf(lw);
    int to = KeyTarget(lw, l, vk);
    // In a dropped list the move ends here, and CloseUp reports the outcome once. On a closed list
    // the code goes on, so a key that moves the selection is shown and reported straight away.
    if (to < 0 || !SetSelection(lw, l, to, true) || s->dropped || c->dead) return;
    ShowSelection(c, s, true);
    if (!c->dead) NotifyParent(c, CBN_SELCHANGE);
}

LRESULT DlgCode(const ComboState* s, LPARAM lp) {
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    const MSG* m = reinterpret_cast<const MSG*>(lp);
    // Only a dropped list claims Enter and Escape from a dialog, where they would otherwise press
    // the default or cancel button. The query may come without a message, so m can be null.
    if (s->dropped && m && m->message == WM_KEYDOWN &&
        (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
    return code;
}

// The edit of a CBS_DROPDOWN combo hands the list's keys to its combo.
LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* e = Find(hwnd);
    Window* c = e ? e->parent : nullptr;
    ComboState* s = c ? ControlState<ComboState>(c) : nullptr;
    // Messages cannot be passed on until MakeEdit has stored the edit's old procedure.
    if (!s || !s->editProc) return 0;
    // Left, Right, Home and End are not in this set, so they still move the caret in the edit.
    bool listKey = wp == VK_UP || wp == VK_DOWN || wp == VK_PRIOR || wp == VK_NEXT || wp == VK_F4 ||
                   (s->dropped && (wp == VK_RETURN || wp == VK_ESCAPE));
    if (msg == WM_KEYDOWN && listKey) {
        Key(c, s, wp);
        return 0;
    }
    LRESULT r = CallWindowProcW(s->editProc, hwnd, msg, wp, lp);
    // Adds the combo's wishes to those of the edit, so that Enter and Escape reach this procedure
    // while the list is dropped.
    if (msg == WM_GETDLGCODE) r |= DlgCode(s, lp);
    return r;
}

UINT MeasureField(Window* c) {
    // Item -1 asks the parent for the height of the field and not of a list item. The default
    // font's height stands if the parent leaves it alone.
    MEASUREITEMSTRUCT mis{ODT_COMBOBOX,          static_cast<UINT>(c->id),
                          static_cast<UINT>(-1), static_cast<UINT>(ClientSize(c).right),
                          FontHeight(nullptr),   0};
    if (c->parent) Send(c->parent, WM_MEASUREITEM, c->id, reinterpret_cast<LPARAM>(&mis));
    return std::max<UINT>(mis.itemHeight, 1);
}

DWORD ListStyle(const Window* c, const ComboState* s) {
    // LBS_NOINTEGRALHEIGHT keeps the list from rounding its height to whole items, so it stays as
    // ListHeight worked it out.
    DWORD style = WS_POPUP | WS_BORDER | LBS_NOINTEGRALHEIGHT | s->listBars;
    if (c->style & CBS_OWNERDRAWFIXED) style |= LBS_OWNERDRAWFIXED;
    if (c->style & CBS_OWNERDRAWVARIABLE) style |= LBS_OWNERDRAWVARIABLE;
    if (c->style & CBS_HASSTRINGS) style |= LBS_HASSTRINGS;
    if (c->style & CBS_SORT) style |= LBS_SORT;
    return style;
}

bool MakeEdit(Window* c, ComboState* s, const CREATESTRUCTW* cs) {
    RECT f = FieldRect(c);
    // The window name may be a resource number in place of a pointer; the edit then starts empty.
    LPCWSTR text = cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : u"";
    s->edit = CreateWindowExW(0, u"Edit", text, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, f.left,
                              f.top, f.right - f.left, f.bottom - f.top, c->handle,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), c->instance,
                              nullptr);
    if (!s->edit) return false;
    s->editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(s->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
    return true;
}

// The field is measured (item -1), then the list is made (which measures
// its items) and, for CBS_DROPDOWN, the edit.
LRESULT Create(Window* c, ComboState* s, const CREATESTRUCTW* cs) {
    // Saved first, because FitHeight below shrinks the window to its field and this height would
    // be lost to ListHeight.
    s->dropHeight = cs->cy;
    s->fieldHeight = ComboOwnerDraw(c) ? MeasureField(c) : FontHeight(nullptr) + 2;
    // Measuring can run the parent's code, which may have destroyed the combo. Returning -1 from
    // WM_CREATE makes the creation fail.
    if (c->dead) return -1;
    s->list = CreateWindowExW(0, u"ComboLBox", nullptr, ListStyle(c, s), 0, 0, cs->cx, cs->cy,
                              c->handle, nullptr, c->instance, c->handle);
    if (!s->list || c->dead) return -1;
    if (!IsDropDownList(c) && !MakeEdit(c, s, cs)) return -1;
    if (c->dead) return -1;
    // Done last, when the edit exists, so that the resize fits it to the final field.
    FitHeight(c, s);
    return c->dead ? -1 : 0;
}

void SetFont(Window* c, ComboState* s, WPARAM wp, LPARAM lp) {
    s->font = reinterpret_cast<HFONT>(wp);
    ToList(s, WM_SETFONT, wp, FALSE);
    if (s->edit) SendMessageW(s->edit, WM_SETFONT, wp, FALSE);
    if (c->dead) return;
    // An owner-drawn field keeps the height its owner gave it. Otherwise a font 16 high makes a
    // field of 18 and a window of 24.
    if (!ComboOwnerDraw(c)) {
        s->fieldHeight = FontHeight(s->font) + 2;
        FitHeight(c, s);
    }
    if (lp && !c->dead) RedrawField(c, s);
}

LRESULT SetItemHeight(Window* c, ComboState* s, WPARAM wp, LPARAM lp) {
    // Index -1 means the field; other values name list items and go to the list.
    if (static_cast<int>(wp) != -1) return ToList(s, LB_SETITEMHEIGHT, wp, lp);
    UINT h = LOWORD(lp);
    // Heights from 1 to 255 are taken; 0 or 256 fails and leaves the field as it was.
    if (!h || h > 255) return CB_ERR;
    s->fieldHeight = h;
    FitHeight(c, s);
    if (!c->dead) RedrawField(c, s);
    return CB_OKAY;
}

LRESULT SetCurSel(Window* c, ComboState* s, WPARAM wp) {
    int i = static_cast<int>(wp);
    int count = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
    // An index out of range clears the selection: with three items, index 3 becomes -1 and the
    // result is CB_ERR. Asking for -1 clears it too and also returns CB_ERR. The parent is not
    // notified of a change made by message.
    if (i < -1 || i >= count) i = -1;
    ToList(s, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    if (!c->dead) ShowSelection(c, s, false);
    return i == -1 ? CB_ERR : i;
}

LRESULT SelectString(Window* c, ComboState* s, WPARAM wp, LPARAM lp) {
    LRESULT i = ToList(s, LB_FINDSTRING, wp, lp);
    // Unlike SetCurSel, a failed search leaves the old selection in place.
    if (i < 0) return CB_ERR;
    ToList(s, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    if (!c->dead) ShowSelection(c, s, false);
    return i;
}

// Messages that change the items; the selection may have moved with them.
LRESULT ChangeItems(Window* c, ComboState* s, UINT lbMsg, WPARAM wp, LPARAM lp) {
    LRESULT r = ToList(s, lbMsg, wp, lp);
    if (c->dead) return r;
    if (r == LB_ERRSPACE) NotifyParent(c, static_cast<WORD>(CBN_ERRSPACE));
    // Adding an item leaves the field alone, so text typed into the edit survives while the
    // program fills the list.
    if (lbMsg != LB_ADDSTRING && lbMsg != LB_INSERTSTRING) ShowSelection(c, s, false);
    return r;
}

LRESULT Items(Window* c, ComboState* s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case CB_ADDSTRING: return ChangeItems(c, s, LB_ADDSTRING, wp, lp);
    case CB_INSERTSTRING: return ChangeItems(c, s, LB_INSERTSTRING, wp, lp);
    case CB_DELETESTRING: return ChangeItems(c, s, LB_DELETESTRING, wp, lp);
    case CB_RESETCONTENT: ChangeItems(c, s, LB_RESETCONTENT, wp, lp); return CB_OKAY;
    case CB_GETCOUNT: return ToList(s, LB_GETCOUNT, wp, lp);
    case CB_GETLBTEXT: return ToList(s, LB_GETTEXT, wp, lp);
    case CB_GETLBTEXTLEN: return ToList(s, LB_GETTEXTLEN, wp, lp);
    case CB_SETITEMDATA: return ToList(s, LB_SETITEMDATA, wp, lp);
    case CB_GETITEMDATA: return ToList(s, LB_GETITEMDATA, wp, lp);
    case CB_FINDSTRING: return ToList(s, LB_FINDSTRING, wp, lp);
    default: return ToList(s, LB_FINDSTRINGEXACT, wp, lp);  // CB_FINDSTRINGEXACT
    }
}

LRESULT Selection(Window* c, ComboState* s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case CB_SETCURSEL: return SetCurSel(c, s, wp);
    case CB_GETCURSEL: return ToList(s, LB_GETCURSEL, 0, 0);
    case CB_SELECTSTRING: return SelectString(c, s, wp, lp);
    case CB_SETITEMHEIGHT: return SetItemHeight(c, s, wp, lp);
    case CB_GETITEMHEIGHT:
        return static_cast<int>(wp) == -1 ? static_cast<LRESULT>(s->fieldHeight)
                                          : ToList(s, LB_GETITEMHEIGHT, wp, lp);
    case CB_SHOWDROPDOWN:
        if (wp)
            Drop(c, s);
        else
            CloseUp(c, s, false, false);
        return TRUE;
    default: return s->dropped;  // CB_GETDROPPEDSTATE
    }
}

// The edit's notifications become the combo's own.
LRESULT FromEdit(Window* c, ComboState* s, WPARAM wp) {
    switch (HIWORD(wp)) {
    case EN_SETFOCUS:
        s->focused = true;
        NotifyParent(c, CBN_SETFOCUS);
        break;
    case EN_KILLFOCUS:
        s->focused = false;
        // Losing the focus cancels an open list, and this comes before CBN_KILLFOCUS, so the
        // parent hears of the close first.
        CloseUp(c, s, true, false);
        if (!c->dead) NotifyParent(c, CBN_KILLFOCUS);
        break;
    case EN_CHANGE:
        if (!s->settingText) NotifyParent(c, CBN_EDITCHANGE);
        break;
    case EN_UPDATE:
        if (!s->settingText) NotifyParent(c, CBN_EDITUPDATE);
        break;
    default: break;
    }
    return 0;
}

void Focus(Window* c, ComboState* s, bool in) {
    // With an edit the focus is handed on, and FromEdit does the reporting when the edit's own
    // notices arrive; reporting here as well would tell the parent twice.
    if (s->edit) {
        if (in) SetFocus(s->edit);
        return;
    }
    s->focused = in;
    if (!in) CloseUp(c, s, true, false);
    if (c->dead) return;
    RedrawField(c, s);
    NotifyParent(c, static_cast<WORD>(in ? CBN_SETFOCUS : CBN_KILLFOCUS));
}

// A press on a drop-down list, or on the button of a drop-down combo, takes
// the focus and drops the list.
void Press(Window* c, ComboState* s, LPARAM lp) {
    // The halves are read as signed, since a coordinate can be negative: 0xFFFF means -1.
    POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
    RECT button = ButtonRect(c);
    // The focus must move before the list drops. If the edit already has it, it loses it for a
    // moment on the way through the combo, and EN_KILLFOCUS would cancel a list that was already
    // open.
    SetFocus(c->handle);
    if (c->dead) return;
    if (IsDropDownList(c) || PtInRect(&button, pt)) Drop(c, s);
}

LRESULT GetText(ComboState* s, UINT msg, WPARAM wp, LPARAM lp) {
    if (s->edit) return SendMessageW(s->edit, msg, wp, lp);
    std::u16string text = SelectedText(s);
    if (msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
    auto* buf = reinterpret_cast<WCHAR*>(lp);
    // A zero size must stop here, since wp - 1 would wrap round to a huge count. The size includes
    // the terminator: "Paris" with size 4 yields "Par" and returns 3.
    if (!buf || !wp) return 0;
    size_t n = std::min<size_t>(text.size(), wp - 1);
    std::copy_n(text.begin(), n, buf);
    buf[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT General(Window* c, ComboState* s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCCREATE:
        // Taken off here because WM_NCCREATE comes before WM_CREATE, where ListStyle hands the
        // saved bit to the list.
        s->listBars = c->style & WS_VSCROLL;
        c->style &= ~(WS_VSCROLL | WS_HSCROLL);
        return DefWindowProcW(c->handle, msg, wp, lp);
    case WM_CREATE: return Create(c, s, reinterpret_cast<const CREATESTRUCTW*>(lp));
    case WM_DESTROY:
        // The list is a pop-up and not a child, so it is destroyed by hand if it still exists. The
        // edit is a child and goes with the combo.
        if (ListWindow(s)) DestroyWindow(s->list);
        return 0;
    case WM_GETDLGCODE: return DlgCode(s, lp);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Focus(c, s, msg == WM_SETFOCUS); return 0;
    case WM_KEYDOWN: Key(c, s, wp); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: Press(c, s, lp); return 0;
    case WM_COMMAND:
        // Only notices from the combo's own edit are translated.
        return s->edit && reinterpret_cast<HWND>(lp) == s->edit ? FromEdit(c, s, wp) : 0;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return GetText(s, msg, wp, lp);
    case WM_SETTEXT:
        // A drop-down list shows its selected item and has no text of its own to set.
        return s->edit ? SendMessageW(s->edit, msg, wp, lp) : static_cast<LRESULT>(CB_ERR);
    case WM_SETFONT: SetFont(c, s, wp, lp); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETREDRAW:
        s->redraw = wp != 0;
        ToList(s, WM_SETREDRAW, wp, 0);
        // Makes up for the repaints that RedrawField dropped while drawing was off.
        if (s->redraw && !c->dead) InvalidateRect(c->handle, nullptr, TRUE);
        return 0;
    case WM_SIZE:
        if (s->edit) {
            RECT f = FieldRect(c);
            MoveWindow(s->edit, f.left, f.top, f.right - f.left, f.bottom - f.top, TRUE);
        }
        return 0;
    case WM_ENABLE:
        if (s->edit) EnableWindow(s->edit, static_cast<BOOL>(wp));
        RedrawField(c, s);
        return 0;
    case WM_PAINT: PaintCombo(c, s); return 0;
    // PaintCombo fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(c->handle, msg, wp, lp);
    }
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* c = Find(hwnd);
    if (!c) return 0;
    ComboState* s = ControlState<ComboState>(c);
    // Items and Selection each treat their default as one particular message. A message added to
    // these lists without its own case there would run as CB_FINDSTRINGEXACT or
    // CB_GETDROPPEDSTATE.
    switch (msg) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_RESETCONTENT:
    case CB_GETCOUNT:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_SETITEMDATA:
    case CB_GETITEMDATA:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: return Items(c, s, msg, wp, lp);
    case CB_SETCURSEL:
    case CB_GETCURSEL:
    case CB_SELECTSTRING:
    case CB_SETITEMHEIGHT:
    case CB_GETITEMHEIGHT:
    case CB_SHOWDROPDOWN:
    case CB_GETDROPPEDSTATE: return Selection(c, s, msg, wp, lp);
    default: return General(c, s, msg, wp, lp);
    }
}

}  // namespace

// While the list is dropped it holds the mouse: moves over it highlight an
// item, a release on one chooses it, a press outside it cancels.
void DroppedListMouse(Window* combo, Window* list, UINT msg, POINT pt) {
    ComboState* s = ControlState<ComboState>(combo);
    if (!s->dropped) return;
    ListState* l = ListOf(list);
    RECT client = ClientSize(list);
    bool outside;
    int i = ItemAt(list, l, pt, &outside);
    // The point must lie in the client area and on a real item, so blank space below the last item
    // neither highlights nor chooses.
    bool onItem = PtInRect(&client, pt) && i >= 0 && !outside;
    switch (msg) {
    case WM_MOUSEMOVE:
        if (onItem) SetSelection(list, l, i, true);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!PtInRect(&client, pt)) return CloseUp(combo, s, true, false);
        // A press only highlights; the choice waits for the release, so the user can still drag to
        // another item.
        if (onItem) SetSelection(list, l, i, true);
        return;
    default:  // WM_LBUTTONUP
        // A release away from the items leaves the list open. Without this, letting go of the
        // click on the combo that dropped the list would close it again.
        if (onItem) CloseUp(combo, s, true, true);
        return;
    }
}

void DroppedListLost(Window* combo) {
    // Counts as a cancel, so the selection from before the drop returns. When CloseUp itself gave
    // up the capture, dropped is already false and nothing more happens.
    CloseUp(combo, ControlState<ComboState>(combo), true, false);
}

HWND DropForUser(Window* combo) {
    ComboState* s = ControlState<ComboState>(combo);
    SetFocus(combo->handle);
    if (!combo->dead) Drop(combo, s);
    // The focus change and CBN_DROPDOWN may both run the parent's code, so the handle is returned
    // only if the combo lives and its list is really down.
    return !combo->dead && s->dropped ? s->list : nullptr;
}

void RegisterComboBoxClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // CS_DBLCLKS makes a quick second press arrive as WM_LBUTTONDBLCLK, which General treats like
    // a first press.
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = ComboBoxProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = u"ComboBox";
    RegisterSystemClass(wc);
}

}  // namespace winplat::user
