// Records of the dialog manager and the standard controls, shared by their
// files and the test control.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "user32/window.h"

namespace winplat::user {

// A template's name as given: a number, or a name (IS_INTRESOURCE false).
struct TemplateKey {
    HINSTANCE instance = nullptr;
    WORD number = 0;
    std::u16string name;
};

struct DialogState {
    HFONT font = nullptr;
    HFONT ownFont = nullptr;  // the template's font, deleted with the dialog
    SIZE units{};             // base units: average character width and height
    WORD defId = 0;
    HWND savedFocus = nullptr;
    bool modal = false;
    HWND disabledOwner = nullptr;  // the owner a modal loop disabled
    bool ended = false;
    INT_PTR result = 0;
    TemplateKey key;
};

// A name or an ordinal of a template: a class, a title.
struct SzOrOrd {
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::u16string text;
};

struct ItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    SzOrOrd cls;
    SzOrOrd title;
    const BYTE* data = nullptr;  // the creation data's size word, or null
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    SzOrOrd menu;
    SzOrOrd cls;
    std::u16string title;
    WORD points = 0;
    std::u16string face;
    std::vector<ItemTemplate> items;
};

// Reads a classic template of at most size bytes; false for one that is
// not well formed or runs past its size.
bool ParseTemplate(const DLGTEMPLATE* t, size_t size, DialogTemplate* out);
constexpr size_t kUnsized = ~size_t{0};  // a template in memory, size unknown

// Fonts of DS_SETFONT templates and the base units they give ({0, 0}
// when they cannot be measured).
HFONT DialogFont(const std::u16string& face, WORD points);
SIZE FontUnits(HFONT font);
SIZE SystemUnits();

// Makes a dialog from a template (modal: shown by its loop, not here).
HWND CreateFromTemplate(HINSTANCE inst, const DLGTEMPLATE* tpl, size_t size, HWND parent,
                        DLGPROC proc, LPARAM param, const TemplateKey& key, bool modal);

DialogState* DialogOf(Window* w);
Window* DialogParentOf(Window* control);  // the dialog a control is in, or null

// The dialog manager's answer to a focus move inside a dialog: the default
// push button follows the focus.
void FocusMovedInDialog(Window* focus);

// Runs a created dialog's modal loop until EndDialog; the owner is disabled
// meanwhile. An idle loop with no scripted step left ends with cancel.
INT_PTR RunModal(HWND dialog, HWND owner, INT_PTR cancel);

// Focus to a control as the dialog manager moves it: an edit's text is
// selected first.
void DialogSetFocus(HWND control);
// Controls of a dialog in tab order, child dialogs with WS_EX_CONTROLPARENT
// opened into their controls.
std::vector<Window*> DialogControls(Window* dlg);
bool IsPushButton(const Window* w);
bool IsRadioButton(const Window* w);

// Sends WM_COMMAND with a notification code to a control's parent.
void NotifyParent(Window* control, WORD code);

// The control's own state, made on first use.
template <typename T>
T* ControlState(Window* w) {
    if (!w->control) w->control = std::make_shared<T>();
    return static_cast<T*>(w->control.get());
}

// The standard control classes.
void RegisterButtonClass();
void RegisterEditClass();
void RegisterStaticClass();
void RegisterScrollBarClass();
void RegisterListBoxClasses();  // "ListBox" and the dropped list "ComboLBox"
void RegisterComboBoxClass();
void RegisterDialogClasses();

// Scroll-bar geometry and mouse parts shared by controls and window bars.
int ClampScrollPos(const ScrollBar& b, int pos);
// The scroll code of a point along a bar of the given length (-1: none) and
// the thumb position a point gives.
int ScrollPart(const ScrollBar& b, int length, int arrow, int at);
int ThumbPos(const ScrollBar& b, int length, int arrow, int at);
int SetBarInfo(Window* w, ScrollBar& b, const SCROLLINFO* si, BOOL redraw);
BOOL GetBarInfo(const ScrollBar& b, SCROLLINFO* si);
// A press on a window's own bar (hit HTHSCROLL or HTVSCROLL, screen point).
void WindowBarPress(Window* w, int hit, POINT screen);
// The hit code of a window's own bars at a screen point, or HTNOWHERE.
int WindowBarHit(const Window* w, POINT screen);

}  // namespace winplat::user
