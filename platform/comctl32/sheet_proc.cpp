// The sheet dialog's procedure: pages shown through the tabs and made on
// first show, the buttons and the messages pages send to their sheet.
#include "comctl32/sheet.h"

namespace winplat::comctl {
namespace {

// A page never shown has no dialog and counts as answering 0, which KillActive reads as consent
// and Apply as success. So a page the user has not visited cannot hold up the sheet.
LRESULT Notify(Sheet* s, HPROPSHEETPAGE page, UINT code, LPARAM lp) {
    if (!page->dialog) return 0;
    PSHNOTIFY n{{s->hwnd, 0, code}, lp};
    return SendMessageW(page->dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Null while current is -1, as it is in Init before the first page is up.
HPROPSHEETPAGE Current(Sheet* s) {
    return s->current >= 0 && s->current < static_cast<int>(s->pages.size())
               ? s->pages[static_cast<size_t>(s->current)]
               : nullptr;
}

// The current page lets go of the focus: a non-zero answer keeps it.
bool KillActive(Sheet* s) {
    HPROPSHEETPAGE page = Current(s);
    return !page || !Notify(s, page, PSN_KILLACTIVE, 0);
}

// Shows page index (made now when it is new) and tells it PSN_SETACTIVE.
bool ShowPage(Sheet* s, int index) {
    if (index < 0 || index >= static_cast<int>(s->pages.size())) return false;
    HPROPSHEETPAGE page = s->pages[static_cast<size_t>(index)];
    // The new dialog is made before anything else changes: if that fails, the old page stays
    // visible and current keeps its value.
    if (!page->dialog && !CreatePageDialog(page, s->hwnd, s->pageBox)) return false;
    Notify(s, page, PSN_SETACTIVE, 0);
    HPROPSHEETPAGE old = Current(s);
    if (old && old != page && old->dialog) ShowWindow(old->dialog, SW_HIDE);
    // Set only after the old page has been looked up through Current and hidden; the other way
    // round, the old page would stay on screen.
    s->current = index;
    // Above the tab control, whose client area it covers, so that the
    // pointer reaches the page's controls.
    SetWindowPos(page->dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(page->dialog, SW_SHOW);
    // TCM_SETCURSEL sends no notification, so this does not come back through TabNotify.
    SendMessageW(s->tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (HWND help = GetDlgItem(s->hwnd, IDHELP))
        EnableWindow(help, (page->psp()->dwFlags & PSP_HASHELP) != 0);
    return true;
}

// For changes asked for by message. The range is tested before the current page is asked to let
// go, so a bad index does not disturb it. TabNotify and Apply call ShowPage directly because they
// have already asked.
bool ChangePage(Sheet* s, int index) {
    if (index == s->current) return true;
    if (index < 0 || index >= static_cast<int>(s->pages.size()) || !KillActive(s)) return false;
    return ShowPage(s, index);
}

// One changed page is enough to enable Apply. A sheet made with PSH_NOAPPLYNOW has no such button,
// hence the test.
void UpdateApply(Sheet* s) {
    bool any = false;
    for (HPROPSHEETPAGE p : s->pages) any = any || p->changed;
    if (HWND apply = GetDlgItem(s->hwnd, ID_APPLY_NOW)) EnableWindow(apply, any);
}

// PSN_APPLY to every page made so far, in order; a page that answers
// PSNRET_INVALID becomes current and the sheet stays.
bool Apply(Sheet* s, BOOL ok) {
    if (!KillActive(s)) return false;
    for (size_t i = 0; i < s->pages.size(); ++i) {
        // The flag travels as the lParam of the notification, so a page can tell OK (TRUE) from
        // Apply (FALSE).
        LRESULT r = Notify(s, s->pages[i], PSN_APPLY, ok);
        if (r == PSNRET_INVALID) {
            // ShowPage and not ChangePage: the current page agreed to let go at the top of this
            // function and is not asked twice.
            if (static_cast<int>(i) != s->current) ShowPage(s, static_cast<int>(i));
            return false;
        }
        if (r == PSNRET_INVALID_NOCHANGEPAGE) return false;
    }
    // The marks are cleared only when no page has refused. After a refusal halfway they all stay,
    // and pages that already applied get PSN_APPLY again on the next try.
    for (HPROPSHEETPAGE p : s->pages) p->changed = false;
    UpdateApply(s);
    return true;
}

// Only the current page may refuse. After that every page made so far gets PSN_RESET, before
// EndDialog, while the dialogs still exist.
void Cancel(Sheet* s) {
    HPROPSHEETPAGE page = Current(s);
    if (page && Notify(s, page, PSN_QUERYCANCEL, 0)) return;
    for (HPROPSHEETPAGE p : s->pages) Notify(s, p, PSN_RESET, FALSE);
    EndDialog(s->hwnd, 0);
}

// Shared by real clicks and by PSM_PRESSBUTTON, so both follow the same rules.
void Command(Sheet* s, WORD id) {
    switch (id) {
    case IDOK:
        if (Apply(s, TRUE)) EndDialog(s->hwnd, 1);
        break;
    case IDCANCEL: Cancel(s); break;
    case ID_APPLY_NOW:
        // Also covers a sheet without an Apply button: GetDlgItem gives null and IsWindowEnabled
        // answers FALSE for it.
        if (IsWindowEnabled(GetDlgItem(s->hwnd, ID_APPLY_NOW))) Apply(s, FALSE);
        break;
    case IDHELP:
        if (HPROPSHEETPAGE page = Current(s)) Notify(s, page, PSN_HELP, 0);
        break;
    default: break;
    }
}

// The test for a dialog comes first because a null window would otherwise match the first page not
// made yet.
HPROPSHEETPAGE PageOfWindow(Sheet* s, HWND page) {
    for (HPROPSHEETPAGE p : s->pages)
        if (p->dialog && p->dialog == page) return p;
    return nullptr;
}

int IndexOf(Sheet* s, HPROPSHEETPAGE page) {
    for (size_t i = 0; i < s->pages.size(); ++i)
        if (s->pages[i] == page) return static_cast<int>(i);
    return -1;
}

// A button of PSM_PRESSBUTTON is pressed when the sheet shows it enabled.
void Press(Sheet* s, WPARAM button) {
    // Indexed by the PSBTN_ number: 3 presses OK and 4 presses Apply. The wizard buttons at 0 to 2
    // do not exist on this sheet, and their zero entries make the call do nothing.
    static const WORD kIds[] = {0, 0, 0, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
    if (button >= sizeof kIds / sizeof kIds[0] || !kIds[button]) return;
    HWND b = GetDlgItem(s->hwnd, kIds[button]);
    if (b && IsWindowEnabled(b)) Command(s, kIds[button]);
}

// A dialog procedure hands back a message result through DWLP_MSGRESULT and returns TRUE to say
// that it is there; returning the value itself would not reach the sender.
INT_PTR Answer(HWND hwnd, LRESULT value) {
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, value);
    return TRUE;
}

INT_PTR SheetMessage(Sheet* s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case PSM_SETCURSEL: {
        // A page handle in lParam wins over the index in wParam.
        int index = lp ? IndexOf(s, reinterpret_cast<HPROPSHEETPAGE>(lp)) : static_cast<int>(wp);
        return Answer(s->hwnd, ChangePage(s, index));
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
        // The page names itself by its dialog window, not by its page handle.
        HPROPSHEETPAGE p = PageOfWindow(s, reinterpret_cast<HWND>(wp));
        if (p) p->changed = msg == PSM_CHANGED;
        UpdateApply(s);
        return Answer(s->hwnd, p != nullptr);
    }
    case PSM_PRESSBUTTON: Press(s, wp); return Answer(s->hwnd, TRUE);
    case PSM_GETCURRENTPAGEHWND: {
        HPROPSHEETPAGE p = Current(s);
        return Answer(s->hwnd, reinterpret_cast<LRESULT>(p ? p->dialog : nullptr));
    }
    case PSM_GETTABCONTROL: return Answer(s->hwnd, reinterpret_cast<LRESULT>(s->tab));
    default: return FALSE;
    }
}

// The tabs: a change asks the current page first.
INT_PTR TabNotify(Sheet* s, const NMHDR* n) {
    // The tab control takes a non-zero answer as a refusal, hence the negation.
    if (n->code == TCN_SELCHANGING) return Answer(s->hwnd, !KillActive(s));
    if (n->code == TCN_SELCHANGE) {
        // The control has already moved to the new tab at this point, so its selection is the page
        // wanted. If that page cannot be shown, the tab is set back to the page still on view.
        int want = static_cast<int>(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0));
        if (!ShowPage(s, want))
            SendMessageW(s->tab, TCM_SETCURSEL, static_cast<WPARAM>(s->current), 0);
        return TRUE;
    }
    return FALSE;
}

INT_PTR Init(HWND hwnd, Sheet* s) {
    // Stored first, because SheetDlgProc ignores every message until the pointer is there, and
    // making the first page may already bring messages for the sheet.
    SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
    s->hwnd = hwnd;
    s->tab = GetDlgItem(hwnd, ID_PSTABCONTROL);
    // Converts the box in place from dialog units to pixels, so it must run exactly once, and
    // before ShowPage places a page with it.
    MapDialogRect(hwnd, &s->pageBox);
    for (size_t i = 0; i < s->pages.size(); ++i) {
        std::u16string text = TabText(s->pages[i]);
        TCITEMW item{
            TCIF_TEXT | TCIF_PARAM, 0, 0, text.data(), 0, 0, reinterpret_cast<LPARAM>(s->pages[i])};
        SendMessageW(s->tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    if (s->callback) s->callback(hwnd, PSCB_INITIALIZED, 0);
    int start = s->current;
    // Cleared so that no page counts as current until ShowPage has succeeded.
    s->current = -1;
    if (!ShowPage(s, start)) EndDialog(hwnd, -1);
    return TRUE;
}

}  // namespace

// Null as well for a sheet that has not had WM_INITDIALOG yet or is past WM_DESTROY.
Sheet* SheetOf(HWND hwnd) {
    if (!IsWindow(hwnd)) return nullptr;
    WCHAR cls[8];
    // The class name of dialogs has six characters. A longer name is cut to seven by the buffer
    // and fails the length test.
    if (GetClassNameW(hwnd, cls, 8) != 6 || std::u16string(cls) != u"#32770") return nullptr;
    // Other dialogs may keep anything in DWLP_USER, so it is taken for a Sheet only when the
    // procedure is the sheet's own.
    if (GetWindowLongPtrW(hwnd, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(SheetDlgProc))
        return nullptr;
    return reinterpret_cast<Sheet*>(GetWindowLongPtrW(hwnd, DWLP_USER));
}

INT_PTR CALLBACK SheetDlgProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) return Init(hwnd, reinterpret_cast<Sheet*>(lp));
    auto* s = reinterpret_cast<Sheet*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!s) return FALSE;
    switch (msg) {
    case WM_COMMAND:
        // Enter and Escape come from the dialog manager as IDOK and IDCANCEL with a high word of
        // zero, which equals BN_CLICKED, so they pass here too.
        if (HIWORD(wp) == BN_CLICKED) Command(s, LOWORD(wp));
        return TRUE;
    case WM_NOTIFY: {
        auto* n = reinterpret_cast<const NMHDR*>(lp);
        return n && n->hwndFrom == s->tab ? TabNotify(s, n) : FALSE;
    }
    // The record belongs to RunPropertySheet; clearing the pointer makes later messages, and
    // SheetOf, see no sheet.
    case WM_DESTROY: SetWindowLongPtrW(hwnd, DWLP_USER, 0); return FALSE;
    default: return SheetMessage(s, msg, wp, lp);
    }
}

}  // namespace winplat::comctl
