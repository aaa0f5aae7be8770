// The tab control: a row of tabs, one current; a click or an arrow key
// asks the parent (TCN_SELCHANGING, which may refuse) and then tells it
// (TCN_SELCHANGE). TCM_SETCURSEL changes the tab without asking.
#include <algorithm>

#include "comctl32/sheet.h"
#include "user32/dialog.h"
#include "user32/scripts.h"

namespace winplat::comctl {
namespace {

using user::Window;

// The text is the control's own copy. The param is the caller's value, stored and given back
// unread; the sheet keeps its page handle there.
struct TabItem {
    std::u16string text;
    LPARAM param = 0;
};

// An empty row has current -1, and Insert makes the first tab current. The font belongs to whoever
// sent WM_SETFONT and is not deleted here.
struct TabState {
    std::vector<TabItem> items;
    int current = -1;
    HFONT font = nullptr;
};

constexpr int kPadX = 6, kPadY = 3, kFirstX = 2;

TabState* StateOf(Window* w) { return user::ControlState<TabState>(w); }

// The product is taken in 64 bits so that wide rows cannot overflow, and the division rounds down.
// FitRow calls it only when total is greater than room, so total is not zero.
LONG Share(LONG part, LONG room, LONG total) {
    return static_cast<LONG>(static_cast<long long>(part) * room / total);
}

// Tabs wider together than the control are narrowed in proportion, so
// that every one shows and can be clicked.
void FitRow(Window* w, std::vector<RECT>* boxes) {
    if (boxes->empty()) return;
    RECT client = user::ClientSize(w);
    // The boxes touch, so the right edge of the last one gives the width of the whole row.
    LONG room = client.right - 2 * kFirstX, total = boxes->back().right - kFirstX;
    // Left alone when the row fits, or when there is less than one pixel for each tab.
    if (total <= room || room < static_cast<LONG>(boxes->size())) return;
    LONG before = 0;
    for (RECT& r : *boxes) {
        LONG width = r.right - r.left;
        // Both edges come from running sums of the old widths, so neighbours share an edge and
        // rounding leaves no gaps. With 100 pixels of room, tabs 60 and 140 wide become 2 to 32
        // and 32 to 102.
        r.left = kFirstX + Share(before, room, total);
        before += width;
        r.right = kFirstX + Share(before, room, total);
    }
}

// The tabs' boxes, left to right, as wide as their texts where they fit.
std::vector<RECT> Layout(Window* w, TabState* st) {
    // Worked out anew on each call from the texts, the font and the client size, so there is
    // nothing stored to go stale. Painting, hit testing and ChooseTab all use it and so agree on
    // where a tab is. Without a device context the result is empty, as for a control with no tabs.
    std::vector<RECT> boxes;
    HDC dc = GetDC(w->handle);
    if (!dc) return boxes;
    HGDIOBJ old = st->font ? SelectObject(dc, st->font) : nullptr;
    SIZE probe{};
    // One probe gives every box the same height, which is why the bottom of the first box can
    // stand for the whole row elsewhere.
    GetTextExtentPoint32W(dc, u"Xg", 2, &probe);
    int height = probe.cy + 2 * kPadY, x = kFirstX;
    for (const TabItem& it : st->items) {
        SIZE sz{};
        GetTextExtentPoint32W(dc, it.text.c_str(), static_cast<int>(it.text.size()), &sz);
        boxes.push_back({x, 0, x + sz.cx + 2 * kPadX, height});
        x = boxes.back().right;
    }
    // The old font goes back before the context is released, so that the caller's font is not left
    // selected in it.
    if (old) SelectObject(dc, old);
    ReleaseDC(w->handle, dc);
    FitRow(w, &boxes);
    return boxes;
}

// The answer of the parent; a control without one gets 0, which Choose takes as consent.
LRESULT Notify(Window* w, UINT code) {
    if (!w->parent) return 0;
    NMHDR n{w->handle, static_cast<UINT_PTR>(w->id), code};
    return user::Send(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id),
                      reinterpret_cast<LPARAM>(&n));
}

// A user's choice of a tab: the parent may refuse it.
void Choose(Window* w, TabState* st, int index) {
    // An arrow key at either end arrives here as -1 or as the tab count and is dropped. Choosing
    // the current tab again sends nothing.
    if (index < 0 || index >= static_cast<int>(st->items.size()) || index == st->current) return;
    // The parent's handler may destroy the control, hence the hold, and the look at w->dead before
    // the state is changed.
    user::Hold hold(w);
    if (Notify(w, TCN_SELCHANGING) || w->dead) return;
    // Set before TCN_SELCHANGE goes out, because the sheet answers that by reading the selection
    // with TCM_GETCURSEL.
    st->current = index;
    InvalidateRect(w->handle, nullptr, TRUE);
    Notify(w, TCN_SELCHANGE);
}

void Paint(Window* w, TabState* st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w->handle, &ps);
    if (!dc) return;
    RECT client;
    GetClientRect(w->handle, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    std::vector<RECT> boxes = Layout(w, st);
    RECT body = client;
    // The frame of the body starts on the last pixel row of the tabs, so the two borders fall
    // together. With no tabs it takes the whole client area.
    body.top = boxes.empty() ? 0 : boxes[0].bottom - 1;
    FrameRect(dc, &body, GetSysColorBrush(COLOR_BTNSHADOW));
    HGDIOBJ old = st->font ? SelectObject(dc, st->font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < boxes.size(); ++i) {
        RECT r = boxes[i];
        // The other tabs start two pixels lower, which makes the current one stand out.
        if (static_cast<int>(i) != st->current) r.top += 2;
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        // A narrowed tab ends its text in an ellipsis.
        RECT text = r;
        InflateRect(&text, -2, 0);
        DrawTextW(dc, st->items[i].text.c_str(), static_cast<int>(st->items[i].text.size()), &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    if (old) SelectObject(dc, old);
    EndPaint(w->handle, &ps);
}

LRESULT Insert(Window* w, TabState* st, WPARAM at, const TCITEMW* item) {
    if (!item) return -1;
    TabItem it;
    if ((item->mask & TCIF_TEXT) && item->pszText) it.text = item->pszText;
    if (item->mask & TCIF_PARAM) it.param = item->lParam;
    // A position past the end appends, and the index really used is returned.
    size_t index = std::min<size_t>(at, st->items.size());
    st->items.insert(st->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(it));
    // Keeps the same tab current: with tab 1 current, inserting at 0 or 1 moves it to 2, while
    // inserting at 2 changes nothing.
    if (st->current >= static_cast<int>(index)) ++st->current;
    // The first tab becomes current without any notification, so the parent must show its page by
    // itself, as Init of the sheet does.
    if (st->current < 0) st->current = 0;
    InvalidateRect(w->handle, nullptr, TRUE);
    return static_cast<LRESULT>(index);
}

LRESULT GetItem(TabState* st, WPARAM index, TCITEMW* item) {
    if (!item || index >= st->items.size()) return FALSE;
    const TabItem& it = st->items[index];
    if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // One place is kept for the terminator: with cchTextMax 5, "General" comes back as "Gene".
        // A limit of zero or less leaves the buffer untouched.
        size_t n = std::min(it.text.size(), static_cast<size_t>(item->cchTextMax - 1));
        std::copy_n(it.text.begin(), n, item->pszText);
        item->pszText[n] = 0;
    }
    if (item->mask & TCIF_PARAM) item->lParam = it.param;
    return TRUE;
}

// wParam FALSE: the display box inside a window box; TRUE: the reverse.
LRESULT AdjustRect(Window* w, TabState* st, BOOL larger, RECT* r) {
    if (!r) return 0;
    std::vector<RECT> boxes = Layout(w, st);
    int head = boxes.empty() ? 0 : boxes[0].bottom;
    // The sign makes the two directions exact opposites. With tabs 20 high, a window box of 0, 0,
    // 200, 100 gives the display box 2, 22, 198, 98, and TRUE turns that back.
    int d = larger ? -1 : 1;
    r->left += d * 2;
    r->right -= d * 2;
    r->top += d * (head + 2);
    r->bottom -= d * 2;
    return 0;
}

// PtInRect leaves out the right edge, so a point on the edge shared by two tabs belongs to the
// right one.
int HitTab(Window* w, TabState* st, POINT pt) {
    std::vector<RECT> boxes = Layout(w, st);
    for (size_t i = 0; i < boxes.size(); ++i)
        if (PtInRect(&boxes[i], pt)) return static_cast<int>(i);
    return -1;
}

LRESULT CALLBACK TabProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = user::Find(hwnd);
    if (!w) return 0;
    TabState* st = StateOf(w);
    switch (msg) {
    case TCM_INSERTITEMW: return Insert(w, st, wp, reinterpret_cast<const TCITEMW*>(lp));
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(st->items.size());
    case TCM_DELETEALLITEMS:
        st->items.clear();
        st->current = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETCURSEL: return st->current;
    case TCM_SETCURSEL: {
        // An index of -1 arrives as a huge unsigned number and is refused here too, so the
        // selection cannot be cleared this way.
        if (wp >= st->items.size()) return -1;
        int old = st->current;
        st->current = static_cast<int>(wp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case TCM_GETITEMW: return GetItem(st, wp, reinterpret_cast<TCITEMW*>(lp));
    case TCM_GETITEMRECT: {
        std::vector<RECT> boxes = Layout(w, st);
        if (wp >= boxes.size() || !lp) return FALSE;
        *reinterpret_cast<RECT*>(lp) = boxes[wp];
        return TRUE;
    }
    case TCM_ADJUSTRECT:
        return AdjustRect(w, st, static_cast<BOOL>(wp), reinterpret_cast<RECT*>(lp));
    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wp);
        if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(st->font);
    // Without this the dialog manager would use the arrow keys to move the focus, and WM_KEYDOWN
    // would never see them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
        // The halves are read as signed numbers, since client coordinates can be negative.
        POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        if (w->style & WS_TABSTOP) SetFocus(hwnd);
        Choose(w, st, HitTab(w, st, pt));
        return 0;
    }
    case WM_KEYDOWN:
        if (wp == VK_LEFT) Choose(w, st, st->current - 1);
        if (wp == VK_RIGHT) Choose(w, st, st->current + 1);
        return 0;
    case WM_PAINT: Paint(w, st); return 0;
    // Paint fills the whole client area itself, so erasing first would only make it flicker.
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

// The Choose step of modal scripts on a tab control clicks the tab.
bool ChooseTab(HWND control, LONG_PTR value, bool byData) {
    // Answers false for a window that is not a visible tab control, for a choice by data and for
    // an index with no tab; otherwise the click is queued and true returned.
    Window* w = user::Find(control);
    if (!w || !w->cls || w->cls->name != WC_TABCONTROLW || byData || !user::Visible(w))
        return false;
    std::vector<RECT> boxes = Layout(w, StateOf(w));
    if (value < 0 || value >= static_cast<LONG_PTR>(boxes.size())) return false;
    const RECT& r = boxes[static_cast<size_t>(value)];
    // The middle of the box as laid out now, so narrowed tabs are hit as well. Input is queued in
    // screen coordinates, hence the conversion.
    POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(control, &pt);
    // A press and a release instead of TCM_SETCURSEL, so the choice goes through Choose and the
    // parent can refuse it as it can for a user.
    user::QueueInput({user::RawInput::Press, 0, pt, 0, 0});
    user::QueueInput({user::RawInput::Release, 0, pt, 0, 0});
    return true;
}

}  // namespace

void RegisterTabClass() {
    // Makes repeated calls harmless: the sheet and both InitCommonControls functions call this,
    // and the hook below must be added only once.
    if (user::FindClass(WC_TABCONTROLW, nullptr)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = TabProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_TABCONTROLW;
    user::RegisterSystemClass(wc);
    user::AddChooseHook(ChooseTab);
}

}  // namespace winplat::comctl

WINBASEAPI void WINAPI InitCommonControls(void) { winplat::comctl::RegisterTabClass(); }

WINBASEAPI BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
    // The size must match exactly; the record is not read any further before that.
    if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    winplat::comctl::RegisterTabClass();
    return TRUE;
}
