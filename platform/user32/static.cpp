#include "user32/control_paint.h"
#include "user32/dialog.h"

namespace winplat::user {
namespace {

struct StaticState {
    HFONT font = nullptr;
    HANDLE image = nullptr;  // the icon of SS_ICON
    HICON loaded = nullptr;  // the icon it loaded itself, destroyed with it
    WORD iconId = 0;         // the icon the template named by number
    std::u16string iconName;
};

DWORD TypeOf(const Window* w) { return w->style & SS_TYPEMASK; }

void Redraw(Window* w) { InvalidateRect(w->handle, nullptr, TRUE); }

// An icon static's text names its icon: 0xFFFF and a number, or a name.
LRESULT Create(Window* w, StaticState* st, CREATESTRUCTW* cs) {
    LPCWSTR name = cs ? cs->lpszName : nullptr;
    if (TypeOf(w) != SS_ICON || !name)
        return DefWindowProcW(w->handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(cs));
    if (IS_INTRESOURCE(name))
        st->iconId = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    else if (name[0] == 0xFFFF)
        st->iconId = name[1];
    else
        st->iconName = name;
    // The icon comes from the instance the control was made for; a missing
    // one leaves the control blank.
    if (cs->hInstance) {
        st->loaded = LoadIconW(cs->hInstance,
                               st->iconId ? MAKEINTRESOURCEW(st->iconId) : st->iconName.c_str());
        st->image = st->loaded;
    }
    return TRUE;
}

void DropLoaded(StaticState* st) {
    if (st->loaded && st->image == st->loaded) DestroyIcon(st->loaded);
    st->loaded = nullptr;
}

HANDLE SetImage(Window* w, StaticState* st, HANDLE image) {
    HANDLE old = st->image;
    if (old == st->loaded) st->loaded = nullptr;  // the caller takes it back
    st->image = image;
    Redraw(w);
    return old;
}

void OwnerDraw(Window* w, HDC dc) {
    DRAWITEMSTRUCT dis{
        ODT_STATIC, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE, 0, w->handle, dc, ClientSize(w),
        0};
    Send(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&dis));
}

UINT TextFormat(const Window* w) {
    UINT f = (w->style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    switch (TypeOf(w)) {
    case SS_CENTER: return f | DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
    case SS_RIGHT: return f | DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS;
    case SS_SIMPLE: return f | DT_LEFT | DT_SINGLELINE;
    case SS_LEFTNOWORDWRAP: return f | DT_LEFT | DT_EXPANDTABS;
    default: return f | DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
    }
}

// Rectangles and frames in the colours their styles name.
void PaintFrame(HDC dc, DWORD t, RECT r) {
    switch (t) {
    case SS_BLACKRECT: FillSys(dc, r, COLOR_WINDOWFRAME); break;
    case SS_GRAYRECT: FillSys(dc, r, COLOR_BACKGROUND); break;
    case SS_WHITERECT: FillSys(dc, r, COLOR_WINDOW); break;
    case SS_BLACKFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BACKGROUND)); break;
    case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOW)); break;
    case SS_ETCHEDHORZ: DrawEtched(dc, {r.left, r.top, r.right, r.top + 2}); break;
    case SS_ETCHEDVERT: DrawEtched(dc, {r.left, r.top, r.left + 2, r.bottom}); break;
    case SS_ETCHEDFRAME: DrawEtched(dc, r); break;
    default: break;
    }
}

// Text and icon statics paint over the brush of WM_CTLCOLORSTATIC; the
// icon sits at the top left, or centred with SS_CENTERIMAGE.
void PaintColoured(Window* w, StaticState* st, HDC dc, RECT r) {
    HBRUSH brush = ControlBrush(w, dc, WM_CTLCOLORSTATIC);
    if (w->dead) return;
    FillRect(dc, &r, brush);
    if (TypeOf(w) != SS_ICON) {
        DrawControlText(dc, w, st->font, w->text, &r, TextFormat(w));
        return;
    }
    if (!st->image) return;
    int x = 0, y = 0;
    if (w->style & SS_CENTERIMAGE) {
        x = (r.right - GetSystemMetrics(SM_CXICON)) / 2;
        y = (r.bottom - GetSystemMetrics(SM_CYICON)) / 2;
    }
    DrawIconEx(dc, x, y, static_cast<HICON>(st->image), 0, 0, 0, nullptr, DI_NORMAL);
}

void Paint(Window* w, StaticState* st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w->handle, &ps);
    DWORD t = TypeOf(w);
    bool coloured = t <= SS_ICON || t == SS_SIMPLE || t == SS_LEFTNOWORDWRAP;
    if (dc && t == SS_OWNERDRAW && w->parent)
        OwnerDraw(w, dc);
    else if (dc && coloured)
        PaintColoured(w, st, dc, ClientSize(w));
    else if (dc)
        PaintFrame(dc, t, ClientSize(w));
    if (!w->dead) EndPaint(w->handle, &ps);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    StaticState* st = ControlState<StaticState>(w);
    switch (msg) {
    case WM_NCCREATE: return Create(w, st, reinterpret_cast<CREATESTRUCTW*>(lp));
    case WM_NCHITTEST: return (w->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        Redraw(w);
        return r;
    }
    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wp);
        if (lp) Redraw(w);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(st->font);
    case WM_LBUTTONDOWN:
        if (w->style & SS_NOTIFY) NotifyParent(w, STN_CLICKED);
        return 0;
    case WM_ENABLE: Redraw(w); return 0;
    case STM_SETICON:
        return reinterpret_cast<LRESULT>(SetImage(w, st, reinterpret_cast<HANDLE>(wp)));
    case STM_GETICON: return reinterpret_cast<LRESULT>(st->image);
    case STM_SETIMAGE:
        return reinterpret_cast<LRESULT>(SetImage(w, st, reinterpret_cast<HANDLE>(lp)));
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(st->image);
    case WM_PAINT: Paint(w, st); return 0;
    case WM_NCDESTROY: DropLoaded(st); return DefWindowProcW(hwnd, msg, wp, lp);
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
