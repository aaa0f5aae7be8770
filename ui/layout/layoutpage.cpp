// The Layout page: its dialog procedure, the commands of its controls, the
// check when the page is left and its Apply work.
#include <prsht.h>

#include "ctlproto.h"
#include "helptables.h"
#include "layoutpage.h"
#include "outputpapers.h"
#include "pagekit.h"
#include "pageprocs.h"
#include "paper.h"
#include "records.h"
#include "validator.h"

namespace {

constexpr int kLeavePage = PSN_KILLACTIVE;

// The mode of the poster item painted selected last, for the whole process.
WORD g_selectedPoster = 0;

// Used as it stands: the help files of every model number these topics
// alike.
constexpr HELPIDPAIR kLayoutHelpIds[] = {
    {1953, 1010}, {1954, 1010}, {1955, 1010}, {1956, 1010}, {1957, 1301}, {1958, 1301},
    {1960, 1301}, {1959, 1301}, {1961, 1302}, {1962, 1302}, {1963, 1302}, {1964, 1302},
    {1965, 1302}, {1966, 1302}, {1967, 1302}, {1968, 1302}, {1969, 1302}, {1724, 1303},
    {1722, 1303}, {1723, 1303}, {1725, 1303}, {1971, 1020}, {0, 0}};

PRIVDEVMODE& Pd(PUICONTEXT c) { return c->ucDevMode->pd; }
bool Usable(PUICONTEXT c) { return c && c->ucDevMode && c->ucGlobals && c->ucGlobals->pModelRec; }

BOOL Validate(HWND hwnd, PUICONTEXT c, int id, LONG_PTR value, LONG_PTR extra) {
    return ValidateSettingChange(hwnd, c, GROUP_LAYOUT, id, value, extra);
}

// The three values travel as the address of their record: a pointer-sized
// argument.
BOOL ValidateValues(HWND hwnd, PUICONTEXT c, int id, const SHORT (&values)[LV_COUNT],
                    LONG_PTR extra) {
    return Validate(hwnd, c, id, reinterpret_cast<LONG_PTR>(&values[0]), extra);
}

void Focus(HWND hwnd, int id) { SetFocus(GetDlgItem(hwnd, id)); }

LONG_PTR SelectionData(HWND hwnd, int id) {
    LRESULT at = SendDlgItemMessageW(hwnd, id, CB_GETCURSEL, 0, 0);
    if (at < 0) return -1;
    LRESULT data = SendDlgItemMessageW(hwnd, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    return data == CB_ERR ? -1 : data;
}

void OnOff(HWND hwnd, PUICONTEXT c) {
    if (Pd(c).pdPosterMode == POSTER_OFF) return;
    Pd(c).pdPosterMode = POSTER_OFF;
    FillLayoutPage(hwnd, c);
}

void OnModeRadio(HWND hwnd, PUICONTEXT c, int id, BYTE mode) {
    if (Validate(hwnd, c, id, 0, 0))
        Pd(c).pdPosterMode = mode;
    else
        Focus(hwnd, LY_OFF);
    FillLayoutPage(hwnd, c);
}

void SetMode(HWND hwnd, PUICONTEXT c, BYTE mode) {
    Pd(c).pdPosterMode = mode;
    FillLayoutPage(hwnd, c);
}

void OnSheetCount(HWND hwnd, PUICONTEXT c) {
    LONG_PTR mode = SelectionData(hwnd, LY_SHEETS);
    if (mode < 0) return;
    SetMode(hwnd, c, static_cast<BYTE>(mode));
}

void OnSourcePaper(HWND hwnd, PUICONTEXT c) {
    LONG_PTR paper = SelectionData(hwnd, LY_SRCPAPER);
    if (paper < 0) return;
    Pd(c).pdPosterSrcPaper = static_cast<SHORT>(paper);
    FillLayoutPage(hwnd, c);
}

// Nothing for the unit shown; else the three values are judged in the old
// unit and stored before the switch, or written back as they were.
INT_PTR OnUnit(HWND hwnd, PUICONTEXT c, int id) {
    bool inch = PosterInInches(c);
    if ((id == LY_INCH) == inch) return 1;
    SHORT values[LV_COUNT];
    ParseLayoutValues(hwnd, values);
    if (!ValidateValues(hwnd, c, id, values, 0)) {
        RewriteLayoutEdits(hwnd);
        int current = inch ? LY_INCH : LY_MM;
        CheckRadioButton(hwnd, LY_MM, LY_INCH, current);
        Focus(hwnd, current);
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, TRUE);
        return 1;
    }
    StoreLayoutValues(c, values);
    if (id == LY_INCH)
        Pd(c).pdUnitFlags |= DRVUNIT_POSTERINCH;
    else
        Pd(c).pdUnitFlags &= static_cast<BYTE>(~DRVUNIT_POSTERINCH);
    FillLayoutPage(hwnd, c);
    return 1;
}

void OnEdit(HWND hwnd, PUICONTEXT c, int id, UINT code, LPARAM lParam) {
    if (code == EN_CHANGE) {
        OnLayoutEditChange(hwnd, c, id);
    } else if (HIWORD(lParam) == ZCN_VALUECHANGED) {
        OnLayoutSpinStep(hwnd, c, id);
        if (id == LY_OVERLAP) FillLayoutPage(hwnd, c);
    }
}

void OnPerUser(HWND hwnd, PUICONTEXT c) {
    if (IsDlgButtonChecked(hwnd, LY_PERUSER) == BST_CHECKED)
        Pd(c).pdPerUserGroups |= POSTER_PERUSER;
    else
        Pd(c).pdPerUserGroups &= ~static_cast<DWORD>(POSTER_PERUSER);
    ResetSettingsGroup(c, GROUP_LAYOUT);
    FillLayoutPage(hwnd, c);
    Focus(hwnd, LY_DEFAULTS);
}

// The mode is that of the list's selection: the list need not have painted
// the chosen item (keyboard, hidden list) before it reports the change.
void OnPosterChoice(HWND hwnd, PUICONTEXT c) {
    int mode = SelectedPosterMode(hwnd);
    if (mode < 0) return;
    if (Validate(hwnd, c, LY_POSTERS, mode, 0))
        Pd(c).pdPosterMode = static_cast<BYTE>(mode);
    else
        Focus(hwnd, LY_POSTERS);
    FillLayoutPage(hwnd, c);
}

void OnPosterPaper(HWND hwnd, PUICONTEXT c) {
    LONG_PTR paper = SelectedPaper(hwnd, LY_POSTERPAPER);
    if (paper < 0) return;
    if (Validate(hwnd, c, LY_POSTERPAPER, paper, 0))
        Pd(c).pdPosterPaper = static_cast<SHORT>(paper);
    FillLayoutPage(hwnd, c);
}

void OnDefaults(HWND hwnd, PUICONTEXT c) {
    if (Validate(hwnd, c, LY_DEFAULTS, c->ucDevMode->dm.dmPaperSize, 0))
        ResetSettingsGroup(c, GROUP_LAYOUT);
    FillLayoutPage(hwnd, c);
    Focus(hwnd, LY_DEFAULTS);
}

INT_PTR OnLayoutCommand(HWND hwnd, PUICONTEXT c, WPARAM wParam, LPARAM lParam) {
    static const BYTE kModeCommands[] = {2, 4, 9, 16};  // 1702 to 1705
    int id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    switch (id) {
    case LY_OFF: OnOff(hwnd, c); return 1;
    case LY_BYSHEETS: OnModeRadio(hwnd, c, id, 2); return 1;
    case 1702:
    case 1703:
    case 1704:
    case 1705: SetMode(hwnd, c, kModeCommands[id - 1702]); return 1;
    case LY_BYSIZE: OnModeRadio(hwnd, c, id, POSTER_BYSIZE); return 1;
    case LY_SHEETS:
        if (code == CBN_SELCHANGE) OnSheetCount(hwnd, c);
        return 1;
    case LY_SRCPAPER:
        if (code == CBN_SELCHANGE) OnSourcePaper(hwnd, c);
        return 1;
    case LY_MM:
    case LY_INCH: return OnUnit(hwnd, c, id);
    case LY_LENGTH:
    case LY_WIDTH:
    case LY_OVERLAP: OnEdit(hwnd, c, id, code, lParam); return 1;
    case LY_PERUSER: OnPerUser(hwnd, c); return 1;
    case LY_POSTERS:
        if (code == LBN_SELCHANGE) OnPosterChoice(hwnd, c);
        return 1;
    case LY_POSTERPAPER:
        if (code == CBN_SELCHANGE) OnPosterPaper(hwnd, c);
        return 1;
    case LY_DEFAULTS: OnDefaults(hwnd, c); return 1;
    default: return 0;
    }
}

// Template 64: the preview's context comes from the frame; the legacy label
// is never shown and the page paper of mode 128 starts as the page's own.
void InitLayout(PUICONTEXT c, HWND hwnd) {
    if (!Usable(c) || !UsesPosterPictures(c)) return;
    if (HWND legacy = GetDlgItem(hwnd, LY_LEGACY)) {
        ShowWindow(legacy, SW_HIDE);
        EnableWindow(legacy, FALSE);
    }
    Pd(c).pdPosterSrcPaper = c->ucDevMode->dm.dmPaperSize;
}

void FillLayout(PUICONTEXT c, HWND hwnd) { FillLayoutPage(hwnd, c); }

// Leaving: the three values first; a refusal puts the spin boxes back at
// the stored values. Then the enlargement of a poster mode.
BOOL LeaveLayout(PUICONTEXT c, HWND hwnd) {
    if (!Usable(c)) return TRUE;
    SHORT values[LV_COUNT];
    ParseLayoutValues(hwnd, values);
    if (!ValidateValues(hwnd, c, kLeavePage, values, LY_OVERLAPSPIN)) {
        ResetLayoutSpins(hwnd, c);
        return FALSE;
    }
    StoreLayoutValues(c, values);
    BYTE mode = Pd(c).pdPosterMode;
    if (mode == POSTER_OFF) return TRUE;
    // The derived fields follow the values just stored.
    UpdatePosterGeometry(c);
    int percent = DmComputePosterScale(c->ucDevMode);
    return Validate(hwnd, c, kLeavePage, percent, mode == POSTER_BYSIZE ? LY_BYSIZE : LY_BYSHEETS);
}

void ApplyLayout(PUICONTEXT c, HWND) {
    if (!Usable(c)) return;
    const PRIVDEVMODE& pd = Pd(c);
    if (pd.pdScaleOn) DmSetOutputPaper(c->ucGlobals, c->ucDevMode, pd.pdScalePaper);
    if (pd.pdNupOn) DmSetOutputPaper(c->ucGlobals, c->ucDevMode, pd.pdNupPaper);
}

DWORD LayoutHelpTopic(PUICONTEXT c) { return UsesCurrentPageTopics(c) ? 1304 : 2; }

const HELPIDPAIR* LayoutHelpTable(PUICONTEXT) { return kLayoutHelpIds; }

const CHANGEMARK kLayoutChangeMarks[] = {
    {LY_POSTERS, LBN_SELCHANGE}, {LY_POSTERPAPER, CBN_SELCHANGE}, {LY_DEFAULTS, 0}, {0, 0}};

const PAGEDEF kLayoutPage = {GROUP_LAYOUT, LayoutPageHandler, kLayoutChangeMarks, LY_DESCRIPTION,
                             LY_PREVIEW,   PGF_PICTURES,      InitLayout,         FillLayout,
                             LeaveLayout,  ApplyLayout,       LayoutHelpTopic,    LayoutHelpTable};

}  // namespace

INT_PTR LayoutPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    if (!Usable(context))
        return PageCommonCases(&kLayoutPage, context, hwnd, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        PageCommonCases(&kLayoutPage, context, hwnd, message, wParam, lParam);
        context->ucFlags &= ~static_cast<DWORD>(UCF_CHANGED);
        return TRUE;
    case WM_COMMAND: return OnLayoutCommand(hwnd, context, wParam, lParam);
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!item || item->CtlID != LY_POSTERS || !UsesPosterPictures(context)) return FALSE;
        return DrawPosterItem(item, context, &g_selectedPoster);
    }
    default: return PageCommonCases(&kLayoutPage, context, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK LayoutDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageFrameProc(&kLayoutPage, hwnd, message, wParam, lParam);
}
