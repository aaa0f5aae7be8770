/*
 * Implements the static control: text, icons and owner-drawn labels. Its state keeps the font, the
 * image and the icon named at creation, and StaticProc answers the messages that read or change
 * them. Painting hands the device context to the parent, either to draw the item or to choose
 * colours.
 */
#include "user32/dialog.h"

namespace winplat::user {
namespace {

struct StaticState {
    HFONT font = nullptr;
    HANDLE image = nullptr;  // the icon of SS_ICON
    WORD iconId = 0;         // the icon the template named by number
    std::u16string iconName;
};

// The type is a number within the style and not a set of flags, so it is compared for equality.
DWORD TypeOf(const Window* w) { return w->style & SS_TYPEMASK; }

void Redraw(Window* w) { InvalidateRect(w->handle, nullptr, TRUE); }

// An icon static's text names its icon: 0xFFFF and a number, or a name.
LRESULT Create(Window* w, StaticState* st, CREATESTRUCTW* cs) {
    LPCWSTR name = cs ? cs->lpszName : nullptr;
    if (TypeOf(w) != SS_ICON || !name)
        return DefWindowProcW(w->handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(cs));
    // This test has to come first: a resource number is not an address, and reading name[0]
    // through it would fail.
    if (IS_INTRESOURCE(name))
        st->iconId = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    else if (name[0] == 0xFFFF)
        st->iconId = name[1];
    else
        st->iconName = name;
    return TRUE;
}

HANDLE SetImage(Window* w, StaticState* st, HANDLE image) {
    HANDLE old = st->image;
    // The old handle goes back to the caller and is not destroyed here.
    st->image = image;
    Redraw(w);
    return old;
}

void Paint(Window* w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w->handle, &ps);
    DWORD t = TypeOf(w);
    // Text and icon types ask the parent for colours; the remaining types, such as frames and
    // filled rectangles, do not.
    bool coloured = t <= SS_ICON || t == SS_SIMPLE || t == SS_LEFTNOWORDWRAP;
    if (t == SS_OWNERDRAW && w->parent) {
        DRAWITEMSTRUCT dis{ODT_STATIC, static_cast<UINT>(w->id),
                           0,          ODA_DRAWENTIRE,
                           0,          w->handle,
                           dc,         ClientSize(w),
                           0};
        Send(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&dis));
    } else if (coloured && w->parent) {
        Send(w->parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
             reinterpret_cast<LPARAM>(w->handle));
    }
    // Either message may lead the parent to destroy this control.
    if (!w->dead) EndPaint(w->handle, &ps);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    StaticState* st = ControlState<StaticState>(w);
    switch (msg) {
    case WM_NCCREATE: return Create(w, st, reinterpret_cast<CREATESTRUCTW*>(lp));
    // Without SS_NOTIFY the control is transparent to the mouse, so clicks go to the window
    // beneath it.
    case WM_NCHITTEST: return (w->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETTEXT: {
        // The default handling stores the text first, so that the redraw shows the new one.
        LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        Redraw(w);
        return r;
    }
    case WM_SETFONT:
        // The font handle is remembered and never deleted here, so it has to stay valid while the
        // control uses it.
        st->font = reinterpret_cast<HFONT>(wp);
        if (lp) Redraw(w);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(st->font);
    case WM_LBUTTONDOWN:
        if (w->style & SS_NOTIFY) NotifyParent(w, STN_CLICKED);
        return 0;
    case WM_ENABLE: Redraw(w); return 0;
    case STM_SETICON:
        // STM_SETICON carries the handle in wParam, whereas STM_SETIMAGE carries it in lParam;
        // both fill the same image field.
        return reinterpret_cast<LRESULT>(SetImage(w, st, reinterpret_cast<HANDLE>(wp)));
    case STM_GETICON: return reinterpret_cast<LRESULT>(st->image);
    case STM_SETIMAGE:
        return reinterpret_cast<LRESULT>(SetImage(w, st, reinterpret_cast<HANDLE>(lp)));
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(st->image);
    case WM_PAINT: Paint(w); return 0;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

void RegisterStaticClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = StaticProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = u"Static";
    RegisterSystemClass(wc);
}

}  // namespace winplat::user
