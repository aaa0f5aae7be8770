#include <algorithm>

#include "user32/dialog.h"

namespace winplat::user {
namespace {

constexpr size_t kNoLimit = 0x7FFFFFFE;

struct EditState {
    std::u16string text;
    size_t selStart = 0;  // the anchor
    size_t selEnd = 0;    // the caret
    size_t limit = kNoLimit;
    bool modified = false;
    HFONT font = nullptr;
};

bool Multi(const Window* w) { return (w->style & ES_MULTILINE) != 0; }

size_t Lo(const EditState* e) { return std::min(e->selStart, e->selEnd); }
size_t Hi(const EditState* e) { return std::max(e->selStart, e->selEnd); }

void Redraw(Window* w) { InvalidateRect(w->handle, nullptr, FALSE); }

void Changed(Window* w, EditState* e) {
    e->modified = true;
    Redraw(w);
    NotifyParent(w, EN_UPDATE);
    if (!w->dead) NotifyParent(w, EN_CHANGE);
}

// Replaces the selection; the caret follows the new text.
void Replace(EditState* e, const std::u16string& with) {
    size_t lo = Lo(e);
    e->text.replace(lo, Hi(e) - lo, with);
    e->selStart = e->selEnd = lo + with.size();
}

char16_t Cased(const Window* w, char16_t c) {
    if ((w->style & ES_UPPERCASE) && c >= u'a' && c <= u'z') return c - u'a' + u'A';
    if ((w->style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') return c - u'A' + u'a';
    return c;
}

// Typing: the limit and ES_NUMBER refuse a character, which changes nothing.
void Typed(Window* w, EditState* e, WCHAR ch) {
    if (w->style & ES_READONLY) return;
    if (ch == 8) {
        if (Lo(e) == Hi(e) && Lo(e) == 0) return;
        if (Lo(e) == Hi(e)) e->selStart = e->selEnd - 1;
        Replace(e, u"");
        Changed(w, e);
        return;
    }
    std::u16string add;
    if (ch == u'\r' && Multi(w))
        add = u"\r\n";
    else if (ch >= 0x20 && !(ch == u'\t' && !Multi(w)))
        add.assign(1, Cased(w, ch));
    if (add.empty()) return;
    if ((w->style & ES_NUMBER) && (ch < u'0' || ch > u'9')) return;
    if (e->text.size() - (Hi(e) - Lo(e)) + add.size() > e->limit) {
        NotifyParent(w, EN_MAXTEXT);
        return;
    }
    Replace(e, add);
    Changed(w, e);
}

void MoveCaret(EditState* e, size_t to, bool extend) {
    e->selEnd = std::min(to, e->text.size());
    if (!extend) e->selStart = e->selEnd;
}

LRESULT KeyDown(Window* w, EditState* e, WPARAM vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (vk) {
    case VK_LEFT:
        if (e->selEnd > 0) MoveCaret(e, e->selEnd - 1, shift);
        break;
    case VK_RIGHT: MoveCaret(e, e->selEnd + 1, shift); break;
    case VK_HOME: MoveCaret(e, 0, shift); break;
    case VK_END: MoveCaret(e, e->text.size(), shift); break;
    case VK_DELETE:
        if (w->style & ES_READONLY) return 0;
        if (Lo(e) == Hi(e)) {
            if (e->selEnd == e->text.size()) return 0;
            e->selStart = e->selEnd + 1;
        }
        Replace(e, u"");
        Changed(w, e);
        return 0;
    default: return 0;
    }
    Redraw(w);
    return 0;
}

// EM_SETSEL: a start of -1 removes the selection; an end of -1 (or past
// the text) is the end of the text.
void SetSel(EditState* e, WPARAM start, LPARAM end) {
    auto at = [&](INT_PTR v) {
        return v < 0 ? e->text.size() : std::min<size_t>(static_cast<size_t>(v), e->text.size());
    };
    INT_PTR s = static_cast<INT_PTR>(static_cast<int>(start));
    if (s < 0) {
        e->selStart = e->selEnd;
        return;
    }
    e->selStart = at(s);
    e->selEnd = at(static_cast<INT_PTR>(static_cast<int>(end)));
}

LRESULT GetSel(EditState* e, WPARAM wp, LPARAM lp) {
    if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(Lo(e));
    if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(Hi(e));
    return MAKELRESULT(std::min<size_t>(Lo(e), 0xFFFF), std::min<size_t>(Hi(e), 0xFFFF));
}

// WM_SETTEXT ignores the typing limit; a single-line edit reports it.
LRESULT SetText(Window* w, EditState* e, LPARAM lp) {
    auto* text = reinterpret_cast<LPCWSTR>(lp);
    e->text = text ? std::u16string(text) : std::u16string();
    if (!Multi(w)) e->text.erase(std::find(e->text.begin(), e->text.end(), u'\r'), e->text.end());
    e->selStart = e->selEnd = 0;
    e->modified = false;
    Redraw(w);
    if (!Multi(w)) {
        NotifyParent(w, EN_UPDATE);
        if (!w->dead) NotifyParent(w, EN_CHANGE);
    }
    return TRUE;
}

LRESULT GetText(const EditState* e, WPARAM max, LPARAM lp) {
    auto* buf = reinterpret_cast<WCHAR*>(lp);
    if (!buf || max == 0) return 0;
    size_t n = std::min<size_t>(e->text.size(), max - 1);
    std::copy_n(e->text.begin(), n, buf);
    buf[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT ReplaceSel(Window* w, EditState* e, LPARAM lp) {
    auto* text = reinterpret_cast<LPCWSTR>(lp);
    std::u16string add = text ? text : u"";
    size_t room = e->limit - std::min(e->limit, e->text.size() - (Hi(e) - Lo(e)));
    if (add.size() > room) add.resize(room);
    Replace(e, add);
    Changed(w, e);
    return 0;
}

void Paint(Window* w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w->handle, &ps);
    // Read-only and disabled edits take the colours of statics.
    UINT msg = (w->style & (ES_READONLY | WS_DISABLED)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    if (w->parent)
        Send(w->parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(w->handle));
    if (!w->dead) EndPaint(w->handle, &ps);
}

LRESULT DlgCode(const Window* w, LPARAM lp) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const MSG* m = reinterpret_cast<const MSG*>(lp);
    if (Multi(w) && (w->style & ES_WANTRETURN) && m && m->message == WM_KEYDOWN &&
        m->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
    return code;
}

LRESULT Messages(Window* w, EditState* e, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case EM_GETSEL: return GetSel(e, wp, lp);
    case EM_SETSEL:
        SetSel(e, wp, lp);
        Redraw(w);
        return 0;
    case EM_LIMITTEXT: e->limit = wp ? std::min<size_t>(wp, kNoLimit) : kNoLimit; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(e->limit);
    case EM_SETREADONLY:
        w->style = wp ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
        Redraw(w);
        return TRUE;
    case EM_GETMODIFY: return e->modified;
    case EM_SETMODIFY: e->modified = wp != 0; return 0;
    case EM_REPLACESEL: return ReplaceSel(w, e, lp);
    default:  // EM_GETLINECOUNT
        return 1 + static_cast<LRESULT>(std::count(e->text.begin(), e->text.end(), u'\n'));
    }
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    EditState* e = ControlState<EditState>(w);
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) e->text = cs->lpszName;
        return TRUE;
    }
    case WM_GETDLGCODE: return DlgCode(w, lp);
    case WM_SETTEXT: return SetText(w, e, lp);
    case WM_GETTEXT: return GetText(e, wp, lp);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(e->text.size());
    case WM_CHAR: Typed(w, e, static_cast<WCHAR>(wp)); return 0;
    case WM_KEYDOWN: return KeyDown(w, e, wp);
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        MoveCaret(e, e->text.size(), false);
        return 0;
    case WM_SETFOCUS:
        Redraw(w);
        NotifyParent(w, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Redraw(w);
        NotifyParent(w, EN_KILLFOCUS);
        return 0;
    case WM_SETFONT:
        e->font = reinterpret_cast<HFONT>(wp);
        if (lp) Redraw(w);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(e->font);
    case WM_ENABLE: Redraw(w); return 0;
    case WM_PAINT: Paint(w); return 0;
    case EM_GETSEL:
    case EM_SETSEL:
    case EM_LIMITTEXT:
    case EM_GETLIMITTEXT:
    case EM_SETREADONLY:
    case EM_GETMODIFY:
    case EM_SETMODIFY:
    case EM_REPLACESEL:
    case EM_GETLINECOUNT: return Messages(w, e, msg, wp, lp);
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

void RegisterEditClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = EditProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    wc.lpszClassName = u"Edit";
    RegisterSystemClass(wc);
}

}  // namespace winplat::user
