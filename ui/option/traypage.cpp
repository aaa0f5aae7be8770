// The tray layout of the Option page (oxbrin models): the option lists with
// Add and Remove, the tray paper and media lists, Default, the printer
// query and Apply.
#include <prsht.h>

#include <cstring>

#include "bidi.h"
#include "constraints.h"
#include "devsettings.h"
#include "option.h"
#include "pagekit.h"
#include "utils.h"
#include "validator.h"

namespace {

// Runs the tray page: it fills the controls from the working record, writes the user's changes
// back and commits them on Apply. TrayOptionPageHandler sends start-up to TrayInit, commands to
// TrayCommand and PSN_APPLY to TrayApply; painting goes to TrayCommonCases, which the view dialog
// uses too. A change of options ends in a refill of the lists followed by the enabling of
// controls. Code that disables controls wholesale must run after that, or the refresh would enable
// them again.
constexpr UINT kTitle = 1901;
constexpr int kGroup = OPTION_TEMPLATE_TRAYS;
constexpr DWORD kHelpTopic = 1028;

// The {0, 0} pair ends the table, as no count goes with it.
const HELPIDPAIR kTrayHelp[] = {
    {1252, 1030}, {1253, 1030}, {1254, 1032}, {1255, 1033}, {1256, 1031}, {1257, 1031},
    {1258, 1034}, {1279, 1034}, {1259, 1034}, {1260, 1034}, {1261, 1034}, {1262, 1034},
    {1263, 1034}, {1264, 1034}, {1265, 1034}, {1266, 1034}, {1267, 1034}, {1268, 1034},
    {1269, 1034}, {1270, 1034}, {1271, 1305}, {1272, 1305}, {1273, 1305}, {1274, 1305},
    {1275, 1305}, {1283, 1283}, {318, 1011},  {1277, 1020}, {1, 1004},    {2, 1005},
    {1282, 1008}, {0, 0},
};

const HELPIDPAIR* TrayHelpTable(PUICONTEXT) { return kTrayHelp; }
DWORD TrayHelpTopic(PUICONTEXT) { return kHelpTopic; }

const PAGEDEF kTrayPage = {
    OPTION_TEMPLATE_TRAYS,
    TrayOptionPageHandler,
    nullptr,
    IDC_TRAY_DESC,
    0,
    PGF_PICTURES,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    TrayHelpTopic,
    TrayHelpTable,
};

bool IsK20OrK30(PUICONTEXT context) {
    int model = SheetModel(context);
    return model == MODEL_K20 || model == MODEL_K30;
}

void HideAndDisable(HWND hwnd, UINT id) {
    HWND control = GetDlgItem(hwnd, static_cast<int>(id));
    // Hiding alone is not enough, since an enabled hidden button can still be reached through its
    // mnemonic.
    ShowWindow(control, SW_HIDE);
    EnableWindow(control, FALSE);
}

// The lists, tray papers, media fields and enabling from the working
// record; after a change (not initial) the picture is drawn again.
void RefreshTrayControls(HWND hwnd, PUICONTEXT context, BOOL initial) {
    // On the first fill the picture is skipped, because the coming WM_PAINT draws it.
    FillOptionLists(hwnd, context, initial);
    // initial also serves as the set-height flag: item heights are worked out on the first fill
    // and not on later ones.
    TRAYCOMBOARGS args{hwnd, context, initial};
    FillTrayPaperCombos(&args);
    if (SheetModel(context) == MODEL_K30) FillTrayMediaLists(hwnd, context, 0);
    EnableTrayControls(hwnd, context);
    // Comes after EnableTrayControls, which would otherwise enable controls again on a page that
    // may not be changed.
    if (!context->ucMayChange) {
        EnableAllTrayControls(hwnd, FALSE, context);
        EnableWindow(GetDlgItem(hwnd, IDC_TRAY_QUERY), FALSE);
    }
}

// Step 3 of the page's start: the printer query is offered on the models
// whose printers answer it, over a bidirectional port; once the printer
// has answered, the tray controls stay as it told.
void InitQueryButton(HWND hwnd, PUICONTEXT context) {
    int model = SheetModel(context);
    bool offered = IsK20OrK30(context) || (model == MODEL_K10 && IsExportModel(context));
    if (!offered || !IsBidiEnabled(context->ucPrinter)) {
        HideAndDisable(hwnd, IDC_TRAY_QUERY);
        return;
    }
    // TrayInit calls this after the refresh, so the disabling stands.
    if (HasBidiInfo(context)) EnableAllTrayControls(hwnd, FALSE, context);
}

void TrayInit(PUICONTEXT context, HWND hwnd) {
    SetTrayPageTexts(hwnd, context);
    RefreshTrayOptionPage(hwnd, context);
    InitQueryButton(hwnd, context);
}

// The other list loses its selection: one option at most is selected.
void SelectOnlyIn(HWND hwnd, UINT listId) {
    UINT other = listId == IDC_TRAY_AVAILABLE ? IDC_TRAY_INSTALLED : IDC_TRAY_AVAILABLE;
    // LB_SETCURSEL from code sends no LBN_SELCHANGE, so clearing the other list does not come back
    // here.
    SendDlgItemMessageW(hwnd, static_cast<int>(other), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// Add (list 1253) or Remove (list 1257) of the selected option, when the
// validator accepts it.
void ChangeOption(HWND hwnd, PUICONTEXT context, UINT button) {
    bool add = button == IDC_TRAY_ADD;
    DWORD value =
        add ? GetSelectedOption(hwnd, IDC_TRAY_AVAILABLE, context->ucOptionSel1, UC_OPTION_ENTRIES)
            : GetSelectedOption(hwnd, IDC_TRAY_INSTALLED, context->ucOptionSel2, UC_OPTION_ENTRIES);
    if (value == OPTION_NONE) return;
    // Asked before the record is touched here, so a refusal leaves no installed or removed option
    // to undo.
    if (!ValidateSettingChange(hwnd, context, kGroup, static_cast<int>(button),
                               static_cast<LONG_PTR>(value), 0))
        return;
    if (add)
        InstallOption(context, value);
    else
        RemoveOption(context, value);
    // An option affects more than the two lists: tray bits, enabled pairs and the picture depend
    // on it too, so everything is rebuilt.
    RefreshTrayControls(hwnd, context, FALSE);
}

void ChooseMedia(HWND hwnd, PUICONTEXT context, UINT id) {
    HWND combo = GetDlgItem(hwnd, static_cast<int>(id));
    LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (selected < 0) return;
    LRESULT media = SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
    if (media == CB_ERR) return;
    // TrayCommand passes ids from IDC_TRAY_MEDIA2 to IDC_TRAY_MEDIA4, which keeps the index
    // between 0 and 2; the value was stored as item data by FillTrayMediaLists.
    context->ucDevMode->pd.pdOptionTrayMedia[id - IDC_TRAY_MEDIA2] = static_cast<DWORD>(media);
}

void RestoreDefaults(HWND hwnd, PUICONTEXT context) {
    // Each reset precedes the fill that reads it: options before the option lists, papers before
    // the paper lists, media before the media fields. Enabling comes last because it is derived
    // from the restored options.
    SetDefaultOptions(context);
    FillOptionLists(hwnd, context, FALSE);
    ClearTrayPapers(context);
    TRAYCOMBOARGS args{hwnd, context, FALSE};
    FillTrayPaperCombos(&args);
    ResetTrayMedia(context);
    if (SheetModel(context) == MODEL_K30) FillTrayMediaLists(hwnd, context, 0);
    EnableTrayControls(hwnd, context);
}

// The printer's own answer of what it has installed; BidiInfoExist keeps
// whether it gave one.
void QueryPrinter(HWND hwnd, PUICONTEXT context) {
    int ok = AutoConfigureOptions(hwnd, context);
    if (ok) {
        RefreshTrayControls(hwnd, context, FALSE);
        // After a successful answer the refresh has just enabled controls, so they are disabled
        // again here.
        EnableAllTrayControls(hwnd, FALSE, context);
    } else {
        EnableAllTrayControls(hwnd, TRUE, context);
    }
    BIDIINFOARG arg{context, ok ? 1u : 0u};
    SetBidiInfoExist(&arg);
    // On failure this second step replaces the blanket enabling above with the state the options
    // call for, after the result of the query has been recorded.
    if (!ok) RefreshTrayControls(hwnd, context, FALSE);
}

void TrayCommand(PUICONTEXT context, HWND hwnd, UINT id, UINT code) {
    // Both ranges are tested before the switch and rely on consecutive control ids; the offset
    // within the range becomes the tray index.
    if (id >= IDC_TRAY_PAPER1 && id <= IDC_TRAY_BYPASS) {
        if (code == CBN_SELCHANGE) SelectTrayPaper(hwnd, context, id);
        return;
    }
    if (id >= IDC_TRAY_MEDIA2 && id <= IDC_TRAY_MEDIA4) {
        if (code == CBN_SELCHANGE) ChooseMedia(hwnd, context, id);
        return;
    }
    switch (id) {
    case IDC_TRAY_AVAILABLE:
    case IDC_TRAY_INSTALLED:
        if (code == LBN_SELCHANGE) SelectOnlyIn(hwnd, id);
        break;
    case IDC_TRAY_ADD:
    case IDC_TRAY_REMOVE:
        if (code == BN_CLICKED) ChangeOption(hwnd, context, id);
        break;
    case IDC_TRAY_DEFAULT:
        if (code == BN_CLICKED) RestoreDefaults(hwnd, context);
        break;
    case IDC_TRAY_QUERY:
        if (code == BN_CLICKED) QueryPrinter(hwnd, context);
        break;
    case IDC_OPT_HELP: ShowTopicHelp(context, hwnd, kHelpTopic); break;
    default: break;
    }
}

// Apply commits and, outside a sub-sheet, saves the device settings at once.
void TrayApply(PUICONTEXT context, HWND hwnd) {
    std::memcpy(&context->ucCommittedDevMode, context->ucDevMode, sizeof(DRVDEVMODE));
    std::memcpy(&context->ucCommittedExt, context->ucExtRec, sizeof(UIEXTREC));
    context->ucFlags |= UCF_DEVICECHANGED;
    if (context->ucStackTop == 0) SaveDeviceSettings(context);
    // The property sheet reads this result because the handler then returns 1 for PSN_APPLY.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
}

// WM_PAINT: the page as usual, then the picture over its control.
void PaintPage(HWND hwnd, PUICONTEXT context) {
    PAINTSTRUCT ps;
    // The empty paint cycle validates the window; without it Windows would keep sending WM_PAINT.
    if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
    // Lets the control finish its own pending painting first, which would otherwise cover the
    // picture drawn next.
    UpdateWindow(GetDlgItem(hwnd, IDC_TRAY_PICTURE));
    DrawOptionPicture(hwnd, context, IDC_TRAY_PICTURE);
}

}  // namespace

void SetPageTitle(HWND hwnd, PUICONTEXT context, UINT number) {
    SetWindowTextW(hwnd, LoadLangText(context->ucLangModule, number | context->ucLangCode));
}

void SetTrayPageTexts(HWND hwnd, PUICONTEXT context) {
    SetPageTitle(hwnd, context, kTitle);
    SetControlTexts(context, hwnd, OPTION_TEMPLATE_TRAYS);
}

void RefreshTrayOptionPage(HWND hwnd, PUICONTEXT context) {
    RefreshTrayControls(hwnd, context, TRUE);
}

void EnableTrayControls(HWND hwnd, PUICONTEXT context) {
    UpdateTrayControl(hwnd, IDC_TRAY_AVAILABLE, context);
    UpdateTrayControl(hwnd, IDC_TRAY_INSTALLED, context);
    for (UINT label = IDC_TRAY_LABEL1; label <= IDC_TRAY_LABEL5; ++label)
        UpdateTrayControl(hwnd, label, context);
    if (IsK20OrK30(context)) EnableWindow(GetDlgItem(hwnd, IDC_TRAY_BYPASS), FALSE);
    // Runs after the enabling above, so that whatever it sets is not overwritten.
    ApplyLockdown(hwnd, context);
}

void EnableAllTrayControls(HWND hwnd, BOOL enable, PUICONTEXT context) {
    EnableControlRange(hwnd, IDC_TRAY_FIRST, IDC_TRAY_LAST, enable);
    if (IsK20OrK30(context)) EnableWindow(GetDlgItem(hwnd, IDC_TRAY_BYPASS), FALSE);
    ApplyLockdown(hwnd, context);
}

INT_PTR TrayCommonCases(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: PaintPage(hwnd, context); return 1;
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        UINT id = static_cast<UINT>(wParam);
        // Owner-drawn controls outside the paper lists are reported as not handled.
        if (id < IDC_TRAY_PAPER1 || id > IDC_TRAY_BYPASS) return 0;
        DrawTrayPaperItem(item, context, id);
        return 1;
    }
    default: return PageCommonCases(&kTrayPage, context, hwnd, message, wParam, lParam);
    }
}

INT_PTR TrayOptionPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                              LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: TrayInit(context, hwnd); return 1;
    case WM_COMMAND: TrayCommand(context, hwnd, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == PSN_APPLY) {
            TrayApply(context, hwnd);
            return 1;
        }
        return PageCommonCases(&kTrayPage, context, hwnd, message, wParam, lParam);
    }
    default: return TrayCommonCases(context, hwnd, message, wParam, lParam);
    }
}
