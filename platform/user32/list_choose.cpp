// The Choose steps of modal scripts: an item of a list box or a combo box
// chosen as a user does, by a click on it (in the dropped list of a combo).
#include "user32/listbox.h"
#include "user32/scripts.h"

namespace winplat::user {
namespace {

// The index of the item to choose, through the control's own messages.
int IndexOf(HWND control, bool combo, LONG_PTR value, bool byData) {
    int count = static_cast<int>(SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    if (!byData) return value >= 0 && value < count ? static_cast<int>(value) : -1;
    for (int i = 0; i < count; ++i)
        if (SendMessageW(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(i),
                         0) == value)
            return i;
    return -1;
}

// The item's rectangle, scrolled into view first when it is not whole.
bool ShownRect(HWND list, int index, RECT* r) {
    RECT client;
    GetClientRect(list, &client);
    if (SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(r)) == LB_ERR)
        return false;
    RECT both;
    IntersectRect(&both, r, &client);
    if (!EqualRect(&both, r)) SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    return SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(r)) != LB_ERR;
}

bool IsClass(const Window* w, const char16_t* name) {
    return w->cls && w->cls->system && w->cls->name == name;
}

bool Choose(HWND control, LONG_PTR value, bool byData) {
    Window* w = Find(control);
    if (!w || !Visible(w) || (w->style & WS_DISABLED)) return false;
    bool combo = IsClass(w, u"ComboBox");
    if (!combo && !IsClass(w, u"ListBox")) return false;
    int index = IndexOf(control, combo, value, byData);
    if (index < 0) return false;
    HWND list = combo ? DropForUser(w) : control;
    RECT r;
    if (!list || !ShownRect(list, index, &r)) return false;
    POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &pt);
    QueueInput({RawInput::Press, 0, pt, 0, 0});
    QueueInput({RawInput::Release, 0, pt, 0, 0});
    return true;
}

const bool g_installed = [] {
    SetChooseHook(Choose);
    return true;
}();

}  // namespace
}  // namespace winplat::user
