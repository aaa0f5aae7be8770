/*
 * Implements the "Edit" control: a text buffer with an anchor and a caret, kept per window in
 * EditState. EditProc receives the messages and passes typing, keys, text and EM_ requests to
 * helpers, which change the buffer mainly through Replace and then call Changed to mark it
 * modified, repaint and notify the parent. Painting reads the same state and splits the text into
 * lines each time, so no line table has to be kept up to date. Notifications run the parent's
 * code, which may destroy the window, so dead is tested before going on.
 */
#include <algorithm>

#include "user32/control_paint.h"
#include "user32/dialog.h"

namespace winplat::user {
namespace {

constexpr size_t kNoLimit = 0x7FFFFFFE;

// Offsets count UTF-16 units and stay within 0 and text.size(); code that shortens the text must
// reset them. The anchor may lie after the caret, so use Lo and Hi for the ordered range. Equal
// offsets mean no selection.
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

// No erase is asked for, because Paint fills the whole client area itself.
void Redraw(Window* w) { InvalidateRect(w->handle, nullptr, FALSE); }

// The modified flag is set before the parent is told, so a handler that sends EM_GETMODIFY sees
// it.
void Changed(Window* w, EditState* e) {
    e->modified = true;
    Redraw(w);
    NotifyParent(w, EN_UPDATE);
    if (!w->dead) NotifyParent(w, EN_CHANGE);
}

// Replaces the selection; the caret follows the new text.
void Replace(EditState* e, const std::u16string& with) {
    // With "hello" and 1 to 3 selected, putting in "X" gives "hXlo" and the caret at 2. An empty
    // string just deletes the selection.
    size_t lo = Lo(e);
    e->text.replace(lo, Hi(e) - lo, with);
    e->selStart = e->selEnd = lo + with.size();
}

// Only the letters a to z and A to Z are converted; accented and other letters pass unchanged.
char16_t Cased(const Window* w, char16_t c) {
    if ((w->style & ES_UPPERCASE) && c >= u'a' && c <= u'z') return c - u'a' + u'A';
    if ((w->style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') return c - u'A' + u'a';
    return c;
}

constexpr LONG kMargin = 1;  // between the client edge and the text

// Without ES_AUTOHSCROLL a single-line edit takes no more text than its
// width shows: EN_MAXTEXT for a character that would not fit, EN_ERRSPACE
// when the text cannot be measured; 0 when it fits.
LONG WidthRefuses(Window* w, const EditState* e, const std::u16string& add) {
    std::u16string next = e->text;
    next.replace(Lo(e), Hi(e) - Lo(e), add);
    LONG width = TextWidth(e->font, next);
    if (width < 0) return EN_ERRSPACE;
    // The margin is taken off both sides: a client width of 100 accepts text up to 98 wide.
    return width > ClientSize(w).right - 2 * kMargin ? EN_MAXTEXT : 0;
}

// Typing: the limit and ES_NUMBER refuse a character, which changes nothing.
void Typed(Window* w, EditState* e, WCHAR ch) {
    if (w->style & ES_READONLY) return;
    if (ch == 8) {
        if (Lo(e) == Hi(e) && Lo(e) == 0) return;
        // With no selection, Backspace first selects the character before the caret: a caret at 5
        // gives the range 4 to 5, which Replace then deletes.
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
    // The selected part is about to go, so it does not count: at a limit of 10, a full text with 3
    // selected has room for 3. A line break counts as two.
    if (e->text.size() - (Hi(e) - Lo(e)) + add.size() > e->limit) {
        NotifyParent(w, EN_MAXTEXT);
        return;
    }
    if (!Multi(w) && !(w->style & ES_AUTOHSCROLL)) {
        if (LONG code = WidthRefuses(w, e, add)) {
            NotifyParent(w, static_cast<WORD>(code));
            return;
        }
    }
    Replace(e, add);
    Changed(w, e);
}

// The target is clamped to the text's end, so callers may pass one past it. With extend the anchor
// stays, which grows or shrinks the selection.
void MoveCaret(EditState* e, size_t to, bool extend) {
    e->selEnd = std::min(to, e->text.size());
    if (!extend) e->selStart = e->selEnd;
}

LRESULT KeyDown(Window* w, EditState* e, WPARAM vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    // A single-line field takes Up and Down as Left and Right.
    if (!Multi(w) && (vk == VK_UP || vk == VK_DOWN)) vk = vk == VK_UP ? VK_LEFT : VK_RIGHT;
    switch (vk) {
    case VK_LEFT:
        // The offset is unsigned: without this test, 0 - 1 would wrap and the clamp would send the
        // caret to the end.
        if (e->selEnd > 0) MoveCaret(e, e->selEnd - 1, shift);
        break;
    case VK_RIGHT: MoveCaret(e, e->selEnd + 1, shift); break;
    case VK_HOME: MoveCaret(e, 0, shift); break;
    case VK_END: MoveCaret(e, e->text.size(), shift); break;
    case VK_DELETE:
        if (w->style & ES_READONLY) return 0;
        if (Lo(e) == Hi(e)) {
            if (e->selEnd == e->text.size()) return 0;
            // The anchor goes one past the caret so that Replace removes the following character;
            // the test above keeps it within the text.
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
    // Narrowing to int first makes a -1 passed as 0xFFFFFFFF negative in a 64-bit WPARAM too. For
    // a five-character text, 0 and -1 select 0 to 5.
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
    // The pointers receive full 32-bit offsets; the packed result has 16 bits for each and stops
    // at 0xFFFF.
    return MAKELRESULT(std::min<size_t>(Lo(e), 0xFFFF), std::min<size_t>(Hi(e), 0xFFFF));
}

// WM_SETTEXT ignores the typing limit; a single-line edit reports it.
LRESULT SetText(Window* w, EditState* e, LPARAM lp) {
    auto* text = reinterpret_cast<LPCWSTR>(lp);
    e->text = text ? std::u16string(text) : std::u16string();
    // A single-line edit keeps only what precedes the first carriage return: "ab\r\ncd" becomes
    // "ab".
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
    // max includes the terminating zero: "hello" with max 4 copies "hel" and returns 3. The zero
    // test above keeps max - 1 from wrapping.
    size_t n = std::min<size_t>(e->text.size(), max - 1);
    std::copy_n(e->text.begin(), n, buf);
    buf[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT ReplaceSel(Window* w, EditState* e, LPARAM lp) {
    auto* text = reinterpret_cast<LPCWSTR>(lp);
    std::u16string add = text ? text : u"";
    // WM_SETTEXT can leave more text than the limit; the inner min then makes room 0 instead of
    // wrapping. Text beyond the room is cut off, but the selection is still removed.
    size_t room = e->limit - std::min(e->limit, e->text.size() - (Hi(e) - Lo(e)));
    if (add.size() > room) add.resize(room);
    Replace(e, add);
    Changed(w, e);
    return 0;
}

// The text as shown: stars for ES_PASSWORD.
std::u16string Shown(const Window* w, const EditState* e) {
    if (!(w->style & ES_PASSWORD) || Multi(w)) return e->text;
    // One star per UTF-16 unit keeps the selection offsets valid for the shown text.
    return std::u16string(e->text.size(), u'*');
}

// One line from text offset start: the selected part over the highlight.
void PaintLine(HDC dc, Window* w, const EditState* e, const std::u16string& line, size_t start,
               RECT r, bool selection) {
    DrawControlText(dc, w, e->font, line, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    // Turns the selection into offsets within this line. For a line at 4 to 9 and a selection of 2
    // to 7, lo is 0 and hi becomes 3. hi is compared with start before the subtraction, which
    // would otherwise wrap.
    size_t lo = std::max(Lo(e), start) - start, hi = std::min(Hi(e), start + line.size());
    if (!selection || hi <= start || lo >= hi - start) return;
    hi -= start;
    LONG x0 = TextWidth(e->font, line.substr(0, lo));
    LONG x1 = TextWidth(e->font, line.substr(0, hi));
    if (x0 < 0 || x1 < 0) return;
    RECT sel{r.left + x0, r.top, r.left + x1, r.bottom};
    FillSys(dc, sel, COLOR_HIGHLIGHT);
    COLORREF text = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    DrawControlText(dc, w, e->font, line.substr(lo, hi - lo), &sel,
                    DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    // The old colour is put back for the lines drawn after this one.
    SetTextColor(dc, text);
}

void PaintText(HDC dc, Window* w, const EditState* e) {
    SIZE cell = MeasureFont(e->font);
    if (!cell.cy) return;
    bool selection = S().focus == w || (w->style & ES_NOHIDESEL);
    std::u16string text = Shown(w, e);
    RECT r = ClientSize(w);
    r.left += kMargin;
    // The <= gives empty text, and text ending in a line feed, a last empty line. Lines below the
    // client area are not drawn.
    for (size_t start = 0; start <= text.size() && r.top < r.bottom;) {
        size_t end = Multi(w) ? std::min(text.find(u'\n', start), text.size()) : text.size();
        // The carriage return of a line break is not drawn: in "ab\r\ncd" end is 3, cut is 2 and
        // the next line starts at 4.
        size_t cut = end > start && text[end - 1] == u'\r' ? end - 1 : end;
        RECT line{r.left, r.top, r.right, r.top + cell.cy};
        PaintLine(dc, w, e, text.substr(start, cut - start), start, line, selection);
        r.top += cell.cy;
        start = end + 1;
    }
}

// Read-only and disabled edits take the colours of statics.
void Paint(Window* w, EditState* e) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w->handle, &ps);
    UINT msg = (w->style & (ES_READONLY | WS_DISABLED)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    // Asking for the brush can run the parent's colour handler, hence the dead test before
    // drawing.
    HBRUSH brush = dc ? ControlBrush(w, dc, msg) : nullptr;
    if (dc && !w->dead) {
        RECT r = ClientSize(w);
        FillRect(dc, &r, brush);
        PaintText(dc, w, e);
    }
    if (!w->dead) EndPaint(w->handle, &ps);
    if (!w->dead && (w->style & WS_BORDER)) PaintBorder(w);
}

LRESULT DlgCode(const Window* w, LPARAM lp) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const MSG* m = reinterpret_cast<const MSG*>(lp);
    // Enter is claimed only for a multiline edit with ES_WANTRETURN; otherwise DialogKey gives it
    // to the default button. The message may be null, as when PressDefault asks. Tab is not
    // claimed, so it moves the focus.
    if (Multi(w) && (w->style & ES_WANTRETURN) && m && m->message == WM_KEYDOWN &&
        m->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
    return code;
}

// The default case answers EM_GETLINECOUNT, so a message newly routed here from EditProc needs its
// own case or it returns the line count.
LRESULT Messages(Window* w, EditState* e, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case EM_GETSEL: return GetSel(e, wp, lp);
    case EM_SETSEL:
        SetSel(e, wp, lp);
        Redraw(w);
        return 0;
    // 0 restores the largest limit. Text already longer is left as it is.
    case EM_LIMITTEXT: e->limit = wp ? std::min<size_t>(wp, kNoLimit) : kNoLimit; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(e->limit);
    case EM_SETREADONLY:
        w->style = wp ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
        Redraw(w);
        return TRUE;
    case EM_GETMODIFY: return e->modified;
    case EM_SETMODIFY: e->modified = wp != 0; return 0;
    case EM_REPLACESEL: return ReplaceSel(w, e, lp);
    case EM_SETPASSWORDCHAR:
        // Any character masks with stars; 0 shows the text again.
        w->style = wp ? (w->style | ES_PASSWORD) : (w->style & ~ES_PASSWORD);
        Redraw(w);
        return 0;
    case EM_GETPASSWORDCHAR: return (w->style & ES_PASSWORD) && !Multi(w) ? u'*' : 0;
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
        // A name that is a resource number is not a pointer to text and must not be read as one.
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
        // The click point is not used: a press puts the caret at the end and drops the selection.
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
        // Only the handle is stored, and the edit does not delete it; the font must outlive its
        // use here.
        e->font = reinterpret_cast<HFONT>(wp);
        if (lp) Redraw(w);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(e->font);
    case WM_ENABLE: Redraw(w); return 0;
    case WM_PAINT: Paint(w, e); return 0;
    case EM_GETSEL:
    case EM_SETSEL:
    case EM_LIMITTEXT:
    case EM_GETLIMITTEXT:
    case EM_SETREADONLY:
    case EM_GETMODIFY:
    case EM_SETMODIFY:
    case EM_REPLACESEL:
    case EM_SETPASSWORDCHAR:
    case EM_GETPASSWORDCHAR:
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
