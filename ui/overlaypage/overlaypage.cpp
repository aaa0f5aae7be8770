// The Overlay page: print every page over a form file, or record the next
// job into a new one.
#include "overlaypage.h"

#include <prsht.h>

#include "ctlproto.h"
#include "messages.h"
#include "overlayfile.h"
#include "pagekit.h"
#include "pageprocs.h"
#include "paper.h"
#include "records.h"
#include "summary.h"
#include "utils.h"
#include "validator.h"
#include "wmform.h"
#include "wmlist.h"

namespace {

// Drives the property page that turns form printing or recording on and off and picks the form
// file. OverlayDlgProc opens the details and file dialogs first and then passes the message to the
// page frame, which works from kOverlayPage. The on and off commands are validated before the
// working record changes, and RefreshOverlayPage sets the controls from that record. Two context
// fields link the steps: ucOverlayFileOk at FALSE makes the next refresh read the file header, and
// ucOverlayIndex holds the chosen recent entry until ApplyPage moves it to the front.
constexpr int kOverlayGroup = 31;
constexpr UINT kNoFile = 3700;
constexpr UINT kOpenCaption = 1340;
constexpr UINT kSaveCaption = 1341;

const HELPIDPAIR kPageHelp[] = {
    {802, 1010}, {803, 1010}, {804, 1010}, {806, 1010}, {805, 1010}, {809, 1112},
    {810, 1112}, {811, 1112}, {812, 1113}, {813, 1114}, {814, 1114}, {815, 1114},
    {816, 1114}, {817, 1114}, {818, 1115}, {820, 1020}, {0, 0},
};

// Pairs of control and notification code that count as a change. The details and browse buttons
// are absent because RunPageDialogs reports a change only when their dialogs end with a choice.
const CHANGEMARK kChangeMarks[] = {
    {IDC_OVL_OFF, 0},
    {IDC_OVL_PRINT, 0},
    {IDC_OVL_RECORD, 0},
    {IDC_OVL_ONCE, 0},
    {IDC_OVL_DEFAULTS, 0},
    {IDC_OVL_RECENT, CBN_SELCHANGE},
    {0, 0},
};

BOOL LeavePage(PUICONTEXT c, HWND hwnd) {
    // PSN_KILLACTIVE takes the place of a control id here, which lets the validator tell leaving
    // the page from a click.
    return ValidateSettingChange(hwnd, c, kOverlayGroup, PSN_KILLACTIVE, 0, 0);
}

void ActivatePage(PUICONTEXT c, HWND hwnd) {
    // Forces a new read of the header, since the file may have changed while another page was
    // shown.
    c->ucOverlayFileOk = FALSE;
    RefreshOverlayPage(hwnd, c);
    // Comes after the refresh, so it is 1 whatever the refresh left there.
    c->ucOverlayMatch = 1;
}

// Before the commit: the recent entry chosen becomes the first.
void ApplyPage(PUICONTEXT c, HWND) {
    if (c->ucOverlayIndex == 0) return;
    // The null path is fine because a nonzero index never uses it. The entry then sits at the
    // front, so the index returns to 0 and a second apply does nothing.
    SelectRecentOverlay(c, c->ucOverlayIndex, nullptr);
    c->ucOverlayIndex = 0;
}

DWORD PageHelpTopic(PUICONTEXT c) {
    int model = SheetModel(c);
    bool newTopics = IsOxbrinModel(model) || model == MODEL_B10 || model == MODEL_B20 ||
                     model == MODEL_A30 || IsExportModel(c);
    return newTopics ? 1213 : 4;
}

const HELPIDPAIR* PageHelpTable(PUICONTEXT c) { return MapHelpIds(c, kPageHelp); }

const PAGEDEF kOverlayPage = {
    OVERLAY_TEMPLATE, OverlayPageProc, kChangeMarks, IDC_OVL_DESC, IDC_OVL_PREVIEW, PGF_PICTURES,
    nullptr,          ActivatePage,    LeavePage,    ApplyPage,    PageHelpTopic,   PageHelpTable,
};

int RecentIndex(PUICONTEXT c) {
    int i = c->ucOverlayIndex;
    // Clamps to the list: the -1 of a combo without a selection becomes 0, and an index past the
    // end becomes the last entry.
    return i < 0 ? 0 : i >= UC_RECENT_OVERLAYS ? UC_RECENT_OVERLAYS - 1 : i;
}

LPCWSTR LangText(PUICONTEXT c, UINT number) {
    return LoadLangText(c->ucLangModule, number | c->ucLangCode);
}

void SetOverlayBrowseText(HWND hwnd, PUICONTEXT c) {
    UINT text = c->ucDevMode->pd.pdOverlayMode == 2 ? kSaveCaption : kOpenCaption;
    SetDlgItemTextW(hwnd, IDC_OVL_BROWSE, LangText(c, text));
}

void EnableOverlayControls(HWND hwnd, PUICONTEXT c) {
    BOOL on = c->ucDevMode->pd.pdOverlayOn != 0;
    EnableControlRange(hwnd, IDC_OVL_GROUP, IDC_OVL_LASTLINKED, on);
    // Reads the button, not the record, so the radio buttons must be set before this runs. It
    // follows the range call so that the details button gets its own state last.
    BOOL details = on && IsDlgButtonChecked(hwnd, IDC_OVL_RECORD) != BST_CHECKED;
    EnableWindow(GetDlgItem(hwnd, IDC_OVL_DETAILS), details);
}

void ShowSummary(HWND hwnd, PUICONTEXT c) { ShowSettingsSummary(hwnd, c, IDC_OVL_SUMMARY, 1); }

// Step 1: the feed edge of the fed paper while finishing kind 6 is chosen.
void SetFeedEdgeCache(PUICONTEXT c) {
    DRVDEVMODE& r = *c->ucDevMode;
    // The value 2 stands whenever pdFinishKind is not 6.
    r.pd.pdFeedEdgeCache = 2;
    if (r.pd.pdFinishKind != 6) return;
    // In poster mode the feed code is asked for the poster paper instead of the output paper.
    int paper = r.pd.pdPosterMode ? r.pd.pdPosterPaper : r.pd.pdOutputPaper;
    r.pd.pdFeedEdgeCache = static_cast<BYTE>(DmGetFeedCode(c->ucGlobals, &r, paper));
}

void FillRecentList(HWND hwnd, PUICONTEXT c) {
    int index = RecentIndex(c);
    c->ucOverlayIndex = index;
    // The list decides: each refresh replaces pdOverlayFile with the chosen entry, so a path
    // written only to the record would be lost here.
    WStrNCpy(c->ucDevMode->pd.pdOverlayFile, c->ucExtRec->uxRecentOverlays[index], UC_PATH_CHARS);
    c->ucDevMode->pd.pdOverlayFile[UC_PATH_CHARS - 1] = 0;
    HWND combo = GetDlgItem(hwnd, IDC_OVL_RECENT);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // Empty entries are added too, because the combo's position serves as the index into
    // uxRecentOverlays.
    for (int i = 0; i < UC_RECENT_OVERLAYS; ++i) {
        WCHAR entry[UC_PATH_CHARS];
        WStrNCpy(entry, c->ucExtRec->uxRecentOverlays[i], UC_PATH_CHARS);
        entry[UC_PATH_CHARS - 1] = 0;
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Steps 6 and 7: four rows visible, eight items of the no-file text.
void FillInfoList(HWND hwnd, PUICONTEXT c) {
    HWND list = GetDlgItem(hwnd, IDC_OVL_INFO);
    if (!list) return;
    // The sizes are set once per context flag. A client area 64 pixels high gives rows of 16.
    if (!c->ucListInit816) {
        RECT client{};
        if (GetClientRect(list, &client)) {
            SendMessageW(list, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(client.right - client.left),
                         0);
            SendMessageW(list, LB_SETITEMHEIGHT, 0, (client.bottom - client.top) / 4);
        }
        c->ucListInit816 = TRUE;
    }
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    WCHAR text[LANG_TEXT_CHARS];
    WStrNCpy(text, LoadLangText(c->ucLangModule, kNoFile), LANG_TEXT_CHARS - 1);
    text[LANG_TEXT_CHARS - 1] = 0;
    for (int i = 0; i < OVERLAY_INFO_ROWS; ++i) {
        LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The item data carries the row number, from which DrawOverlayInfoItem works out what to
        // draw; it does not use the item's own text. A negative position means the item was not
        // added.
        if (at >= 0) SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), i);
    }
}

void InitOverlayPage(PUICONTEXT c, HWND hwnd) {
    // The preview gets its context before the refresh below, which updates it.
    SendDlgItemMessageW(hwnd, IDC_OVL_PREVIEW, ZCM_SETCONTEXT, 0, reinterpret_cast<LPARAM>(c));
    c->ucOverlayMatch = 1;
    SetControlTexts(c, hwnd, OVERLAY_TEMPLATE);
    bool legacy = (c->ucGlobals->pModelRec->mrOverlayFlags & MR_LEGACY) != 0;
    if (legacy) SetDlgItemTextW(hwnd, IDC_OVL_BACK, TEXT("oldBasicBack"));
    HWND label = GetDlgItem(hwnd, IDC_OVL_LEGACY);
    ShowWindow(label, legacy ? SW_SHOW : SW_HIDE);
    EnableWindow(label, legacy);
    c->ucOverlayFileOk = TRUE;  // the first refresh does not read the file
    RefreshOverlayPage(hwnd, c);
    // Cleared last, so that a flag raised while the controls are being filled does not count as a
    // change by the user.
    c->ucFlags &= ~static_cast<DWORD>(UCF_CHANGED);
}

BOOL Validate(HWND hwnd, PUICONTEXT c, int id) {
    return ValidateSettingChange(hwnd, c, kOverlayGroup, id, 0, 0);
}

void OverlayOff(HWND hwnd, PUICONTEXT c) {
    if (!Validate(hwnd, c, IDC_OVL_OFF)) {
        // The click has already moved the radio button; the refresh puts it back to what the
        // unchanged record says.
        RefreshOverlayPage(hwnd, c);
        return;
    }
    c->ucDevMode->pd.pdOverlayOn = 0;
    EnableOverlayControls(hwnd, c);
    ShowSummary(hwnd, c);
}

void OverlayOn(HWND hwnd, PUICONTEXT c, int id) {
    // Acts only when the button is really checked, so a notification without a selection changes
    // nothing.
    if (IsDlgButtonChecked(hwnd, id) != BST_CHECKED) return;
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    if (!Validate(hwnd, c, id)) {
        // A refusal does not return to the earlier mode: the overlay is turned off, the refresh
        // shows that, and the focus moves to the off button.
        pd.pdOverlayOn = 0;
        RefreshOverlayPage(hwnd, c);
        SetFocus(GetDlgItem(hwnd, IDC_OVL_OFF));
        return;
    }
    pd.pdOverlayOn = 1;
    // Must precede the browse text, which depends on the mode: 1 prints with a form, 2 records
    // one.
    pd.pdOverlayMode = id == IDC_OVL_PRINT ? 1 : 2;
    SetOverlayBrowseText(hwnd, c);
    EnableOverlayControls(hwnd, c);
    ShowSummary(hwnd, c);
    RefreshOverlayPage(hwnd, c);
}

void RereadAndRefresh(HWND hwnd, PUICONTEXT c) {
    c->ucOverlayFileOk = FALSE;
    RefreshOverlayPage(hwnd, c);
}

void FocusOn(HWND hwnd, int id) { SetFocus(GetDlgItem(hwnd, id)); }

INT_PTR OverlayCommand(PUICONTEXT c, HWND hwnd, UINT id, UINT code) {
    switch (id) {
    case IDC_OVL_OFF: OverlayOff(hwnd, c); break;
    case IDC_OVL_PRINT:
    case IDC_OVL_RECORD: OverlayOn(hwnd, c, static_cast<int>(id)); break;
    // The details dialog has already closed when this runs, so only the summary needs updating.
    case IDC_OVL_DETAILS:
        ShowSummary(hwnd, c);
        FocusOn(hwnd, IDC_OVL_DETAILS);
        break;
    case IDC_OVL_RECENT:
        // Other notifications of the combo stay unhandled.
        if (code != CBN_SELCHANGE) return 0;
        // No selection keeps the first entry.
        c->ucOverlayIndex =
            static_cast<int>(SendDlgItemMessageW(hwnd, IDC_OVL_RECENT, CB_GETCURSEL, 0, 0));
        RereadAndRefresh(hwnd, c);
        break;
    case IDC_OVL_BROWSE:
        // Runs after the file dialog, whether or not a path was chosen, and reads the header of
        // the file now named.
        c->ucOverlayMatch = 1;
        RereadAndRefresh(hwnd, c);
        FocusOn(hwnd, IDC_OVL_BROWSE);
        break;
    case IDC_OVL_ONCE:
        c->ucDevMode->pd.pdOverlayOnce = IsDlgButtonChecked(hwnd, IDC_OVL_ONCE) == BST_CHECKED;
        ShowSummary(hwnd, c);
        break;
    case IDC_OVL_DEFAULTS:
        ResetSettingsGroup(c, GROUP_OVERLAY);
        // Set after the group reset, so the overlay ends up off whatever default the reset gave.
        c->ucDevMode->pd.pdOverlayOn = 0;
        RefreshOverlayPage(hwnd, c);
        FocusOn(hwnd, IDC_OVL_DEFAULTS);
        break;
    default: return 0;
    }
    return 1;
}

INT_PTR DrawInfoRow(PUICONTEXT c, const DRAWITEMSTRUCT* item) {
    if (!item || item->CtlID != IDC_OVL_INFO) return 0;
    // A change of focus alone needs no drawing, but the message still counts as handled.
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) DrawOverlayInfoItem(c, item);
    return 1;
}

// The dialogs that 812 and 817 open, before the page's handler hears of
// the click: the sheet is told of a change when they choose.
void RunPageDialogs(HWND hwnd, UINT id) {
    PUICONTEXT c = PageContext(hwnd);
    if (!c) return;
    // Brings the context's globals up to date before hCtlModule is taken from them for the dialog
    // template.
    if (PageCore()) c->ucGlobals = PageCore();
    bool changed = false;
    // Cancel gives 0 and a failure to create the dialog gives 0 or -1, so neither marks the page
    // as changed.
    if (id == IDC_OVL_DETAILS)
        changed =
            DialogBoxParamW(c->ucGlobals->hCtlModule, MAKEINTRESOURCEW(OVERLAY_DETAILS_TEMPLATE),
                            hwnd, ExOverlayDlgProc, reinterpret_cast<LPARAM>(c)) == IDOK;
    else if (id == IDC_OVL_BROWSE)
        changed = BrowseOverlayFile(hwnd, c, c->ucDevMode->pd.pdOverlayMode == 2) == 1;
    // PSM_CHANGED tells the sheet that the page has changes to apply, which enables its Apply
    // button.
    if (changed) SendMessageW(GetParent(hwnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
}

}  // namespace

// The order matters. The radio buttons come before EnableOverlayControls, which reads one of them,
// and FillRecentList comes before ReadOverlayHeader because it sets the file name to be read.
// ApplyLockdown runs last, after the controls have been enabled.
void RefreshOverlayPage(HWND hwnd, PUICONTEXT context) {
    const PRIVDEVMODE& pd = context->ucDevMode->pd;
    SetFeedEdgeCache(context);
    int radio = pd.pdOverlayOn == 0     ? IDC_OVL_OFF
                : pd.pdOverlayMode == 2 ? IDC_OVL_RECORD
                                        : IDC_OVL_PRINT;
    CheckRadioButton(hwnd, IDC_OVL_OFF, IDC_OVL_RECORD, radio);
    FillRecentList(hwnd, context);
    SetOverlayBrowseText(hwnd, context);
    CheckDlgButton(hwnd, IDC_OVL_ONCE, pd.pdOverlayOnce ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageW(hwnd, IDC_OVL_CAPTION, BM_SETCHECK, pd.pdOverlayOn == 1, 0);
    EnableOverlayControls(hwnd, context);
    FillInfoList(hwnd, context);
    RefreshWatermarkPreview(context, SelectedWatermark(context), pd.pdWatermarkOn);
    ShowSummary(hwnd, context);
    if (!context->ucOverlayFileOk) ReadOverlayHeader(context);
    ApplyLockdown(hwnd, context);
}

INT_PTR OverlayPageProc(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: InitOverlayPage(context, hwnd); return 1;
    case WM_DRAWITEM: return DrawInfoRow(context, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_COMMAND: return OverlayCommand(context, hwnd, LOWORD(wParam), HIWORD(wParam));
    default: return PageCommonCases(&kOverlayPage, context, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK OverlayDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The dialogs run before the frame sees the click, so the commands in OverlayCommand refresh
    // the page with the values just chosen.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) RunPageDialogs(hwnd, LOWORD(wParam));
    return PageFrameProc(&kOverlayPage, hwnd, message, wParam, lParam);
}
