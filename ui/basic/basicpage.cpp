// The Basic page: its procedure, the set-up of its controls, its commands
// and its leave and Apply work.
#include <prsht.h>

#include "basic.h"
#include "ctlproto.h"
#include "helptables.h"
#include "messages.h"
#include "pageprocs.h"
#include "pagekit.h"
#include "paper.h"
#include "records.h"
#include "summary.h"
#include "utils.h"
#include "validator.h"

namespace {

// Passed to the validator where a control id normally stands, to mark a check made on leaving the
// page; the control concerned then travels in the extra argument.
constexpr int kLeaveCheck = PSN_KILLACTIVE;
// The banding box is checked under this group, not under the page's own.
constexpr int kEtcGroup = 33;
// Characters read from the copies field and from the text field.
constexpr int kCopiesChars = 15;
constexpr int kTextChars = 16;

PDRVDEVMODE Rec(PUICONTEXT c) { return c->ucDevMode; }
const MODELREC& Model(PUICONTEXT c) { return *c->ucGlobals->pModelRec; }

BOOL Check(HWND hwnd, PUICONTEXT c, int group, int id, LONG_PTR value = 0, LONG_PTR extra = 0) {
    return ValidateSettingChange(hwnd, c, group, id, value, extra);
}

void Focus(HWND hwnd, int id) {
    if (HWND control = GetDlgItem(hwnd, id)) SetFocus(control);
}

void SetLangText(HWND hwnd, PUICONTEXT c, int id, UINT number) {
    SetDlgItemTextW(hwnd, id, LoadLangText(c->ucLangModule, number | c->ucLangCode));
}

// The item data of a list's selection; -1 without one.
LONG_PTR SelectedData(HWND hwnd, int id) {
    LRESULT at = SendDlgItemMessageW(hwnd, id, CB_GETCURSEL, 0, 0);
    if (at < 0) return -1;
    return static_cast<LONG_PTR>(SendDlgItemMessageW(hwnd, id, CB_GETITEMDATA, at, 0));
}

// --- WM_INITDIALOG

// Step 3 of the legacy layout: the check box takes the place of the text
// field's label on the models without the field.
void MoveBandingCheck(HWND hwnd) {
    HWND check = GetDlgItem(hwnd, 136), label = GetDlgItem(hwnd, 129);
    RECT box, at;
    if (!check || !label || !GetWindowRect(check, &box) || !GetWindowRect(label, &at)) return;
    // GetWindowRect gives screen coordinates while MoveWindow expects those of the dialog's client
    // area. The check box takes the label's corner but keeps its own width and height.
    POINT corner{at.left, at.top};
    ScreenToClient(hwnd, &corner);
    MoveWindow(check, corner.x, corner.y, box.right - box.left, box.bottom - box.top, TRUE);
}

void InitLegacyLayout(HWND hwnd, PUICONTEXT c) {
    const UINT texts[][2] = {{110, 2102}, {116, 2116}, {119, 2105}, {136, 2446}, {137, 2447}};
    for (const auto& t : texts) SetLangText(hwnd, c, static_cast<int>(t[0]), t[1]);
    for (int id : {106, 119, 133}) ShowAndEnable(hwnd, id, true);
    SetDlgItemTextW(hwnd, 104, TEXT("oldBasicBack"));
    // These models keep the text field 130 and its label 129, so the check box stays where the
    // template put it.
    if (IsOxbrinModel(SheetModel(c))) return;
    MoveBandingCheck(hwnd);
    ShowAndEnable(hwnd, 129, false);
    ShowAndEnable(hwnd, 130, false);
}

void InitLayout(HWND hwnd, PUICONTEXT c) {
    int model = SheetModel(c);
    SetLangText(hwnd, c, 110, 2101);
    SetLangText(hwnd, c, 116, 2104);
    ShowAndEnable(hwnd, 106, false);
    ShowAndEnable(hwnd, 119, false);
    ShowAndEnable(hwnd, 133, model == MODEL_P90);
    // On these two models the text field and its label are hidden; the others leave them as the
    // template has them.
    if (model != MODEL_C10 && model != MODEL_A10) return;
    ShowAndEnable(hwnd, 129, false);
    ShowAndEnable(hwnd, 130, false);
}

// Step 7: on K30 the settings-file and layout-reset buttons change places.
void ExchangeButtons(HWND hwnd, PUICONTEXT c) {
    HWND file = GetDlgItem(hwnd, 134), reset = GetDlgItem(hwnd, 135);
    if (SheetModel(c) != MODEL_K30) {
        if (reset) ShowWindow(reset, SW_HIDE);
        return;
    }
    RECT a, b;
    // Both rectangles are read before either button moves; otherwise the second would be read from
    // a changed position. Only the corners are exchanged, each button keeping its size: with 134
    // at x 10 and 135 at x 90, they end at 90 and 10.
    if (!file || !reset || !GetWindowRect(file, &a) || !GetWindowRect(reset, &b)) return;
    POINT at{a.left, a.top}, bt{b.left, b.top};
    ScreenToClient(hwnd, &at);
    ScreenToClient(hwnd, &bt);
    MoveWindow(file, bt.x, bt.y, a.right - a.left, a.bottom - a.top, TRUE);
    MoveWindow(reset, at.x, at.y, b.right - b.left, b.bottom - b.top, TRUE);
}

void SetRepaintLists(HWND hwnd) {
    // The order matters: 104 gets both windows, while 105 gets the list from the second element
    // on, which is 103 alone and leaves out 105 itself.
    HWND onBack[] = {GetDlgItem(hwnd, 105), GetDlgItem(hwnd, 103)};
    SendDlgItemMessageW(hwnd, 104, ZCM_SETREPAINTLIST, 2, reinterpret_cast<LPARAM>(onBack));
    SendDlgItemMessageW(hwnd, 105, ZCM_SETREPAINTLIST, 1, reinterpret_cast<LPARAM>(&onBack[1]));
}

// The general texts go in first, so that the P90 text and those of the layout replace them. The
// layout is set before FillBasicPage because that ends with ApplyLockdown, and the layout's
// ShowAndEnable calls would otherwise come after it. Returning 1 lets Windows set the initial
// focus.
INT_PTR InitBasicPage(PUICONTEXT c, HWND hwnd) {
    SubclassSpinEdit(c, hwnd, 117);
    SetControlTexts(c, hwnd, BASIC_TEMPLATE);
    if (SheetModel(c) == MODEL_P90) SetLangText(hwnd, c, 114, 1060);
    if (IsLegacyBasic(c))
        InitLegacyLayout(hwnd, c);
    else
        InitLayout(hwnd, c);
    FillBasicPage(hwnd, c);
    if (Model(c).mrBasicPageCount) SetRepaintLists(hwnd);
    SendDlgItemMessageW(hwnd, 105, ZCM_SETCONTEXT, 0, reinterpret_cast<LPARAM>(c));
    ExchangeButtons(hwnd, c);
    return 1;
}

// --- Commands

void ChooseOrientation(HWND hwnd, PUICONTEXT c, int id) {
    SHORT wanted = id == 114 ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    if (Rec(c)->dm.dmOrientation != wanted) {
        if (Check(hwnd, c, BASIC_TEMPLATE, id)) {
            Rec(c)->dm.dmOrientation = wanted;
            RecomputeForOrientation(c);
            Focus(hwnd, id);
        } else {
            Focus(hwnd, id == 114 ? 115 : 114);
        }
    }
    FillBasicPage(hwnd, c);
}

void ToggleOrientation(HWND hwnd, PUICONTEXT c) {
    if (Check(hwnd, c, BASIC_TEMPLATE, 113)) {
        SHORT& orientation = Rec(c)->dm.dmOrientation;
        // Any value other than landscape counts as portrait here and becomes landscape.
        orientation = orientation == DMORIENT_LANDSCAPE ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
        RecomputeForOrientation(c);
        Focus(hwnd, orientation == DMORIENT_LANDSCAPE ? 115 : 114);
    }
    FillBasicPage(hwnd, c);
}

// Two kinds of message arrive here: the spin box reports a new value in the high word of lParam,
// and the edit reports the loss of focus in the high word of wParam. The first updates the edit,
// the second updates the spin box, and both store the number in the record. The legacy layout has
// no part in this.
void CopiesCommand(HWND hwnd, PUICONTEXT c, WPARAM wParam, LPARAM lParam) {
    if (IsLegacyBasic(c)) return;
    if (HIWORD(lParam) == ZCN_VALUECHANGED) {
        Rec(c)->dm.dmCopies = static_cast<SHORT>(TakeSpinValue(hwnd, 118, 117, 0));
        return;
    }
    if (HIWORD(wParam) != EN_KILLFOCUS) return;
    WCHAR text[kCopiesChars + 1] = {};
    GetDlgItemTextW(hwnd, 117, text, kCopiesChars + 1);
    int copies = WStrToInt(text);
    // A number outside the model's limits changes nothing: with limits of 1 and 99, typing 150
    // leaves the record and the spin box at their former value.
    if (!InRange(copies, Model(c).mrMinCopies, Model(c).mrMaxCopies)) return;
    SendDlgItemMessageW(hwnd, 118, ZCM_SETVALUE, static_cast<WPARAM>(copies), 0);
    Rec(c)->dm.dmCopies = static_cast<SHORT>(copies);
}

// Serves the source list 123 and the media list 125. The refill also runs after a refusal, which
// moves the selection back to the value in the record.
void ListCommand(HWND hwnd, PUICONTEXT c, int id) {
    LONG_PTR value = SelectedData(hwnd, id);
    if (value >= 0 && Check(hwnd, c, BASIC_TEMPLATE, id, value)) {
        if (id == 123)
            Rec(c)->dm.dmDefaultSource = static_cast<SHORT>(value);
        else
            Rec(c)->pd.pdMediaType = static_cast<DWORD>(value);
    }
    FillBasicPage(hwnd, c);
}

void PaperCommand(HWND hwnd, PUICONTEXT c) {
    LONG_PTR code = SelectedData(hwnd, 111);
    // For the user size this sends command 141 to the page, where OpenFromPage opens the dialog.
    // The refill below then shows the paper the record ended up with, also when the dialog was
    // cancelled.
    if (code >= 0 && CheckChosenPaper(hwnd, c, 111, static_cast<int>(code)))
        TakeChosenPaper(hwnd, c, static_cast<int>(code));
    FillBasicPage(hwnd, c);
}

void ReadBasicText(HWND hwnd, PUICONTEXT c) {
    WCHAR text[kTextChars + 1] = {};
    // The length given to GetDlgItemTextW includes the terminator, so 17 admits 16 characters;
    // longer text is cut.
    GetDlgItemTextW(hwnd, 130, text, kTextChars + 1);
    WStrNCpy(Rec(c)->pd.pdBasicText, text, kTextChars);
}

// Button 135 on K30: the layout settings of every page back to their
// defaults.
void ResetLayoutSettings(HWND hwnd, PUICONTEXT c) {
    if (Check(hwnd, c, BASIC_TEMPLATE, 135, Rec(c)->dm.dmPaperSize)) {
        PRIVDEVMODE& pd = Rec(c)->pd;
        ResetSettingsGroup(c, GROUP_DUPLEX);
        ResetSettingsGroup(c, GROUP_SCALING);
        // Each switch is cleared after its group's reset, so it ends up off whatever value the
        // reset gave it.
        pd.pdScaleOn = 0;
        ResetSettingsGroup(c, GROUP_NUP);
        pd.pdNupOn = 0;
        ResetSettingsGroup(c, GROUP_OUTPUT);
        ResetSettingsGroup(c, GROUP_OVERLAY);
        pd.pdOverlayOn = 0;
        pd.pdWatermarkOn = 0;
        pd.pdWatermarkIndex = 0;
        ResetSettingsGroup(c, GROUP_LAYOUT);
        // The paper code itself is kept; setting it again brings the fields derived from it into
        // line with the settings just reset. The page is refilled after that.
        DmSetPaperSize(c->ucGlobals, Rec(c), Rec(c)->dm.dmPaperSize);
        FillBasicPage(hwnd, c);
    }
    Focus(hwnd, 135);
}

// Switching off needs no check. Switching on does, and a refusal unticks the box that the click
// has just ticked, so that it agrees with the stored 0.
void BandingCommand(HWND hwnd, PUICONTEXT c) {
    BYTE& banding = Rec(c)->pd.pdBanding;
    if (IsDlgButtonChecked(hwnd, 136) != BST_CHECKED) {
        banding = 0;
        return;
    }
    if (Check(hwnd, c, kEtcGroup, 136)) {
        banding = 1;
        return;
    }
    CheckDlgButton(hwnd, 136, BST_UNCHECKED);
    banding = 0;
}

void RestoreDefaults(HWND hwnd, PUICONTEXT c) {
    if (!Check(hwnd, c, BASIC_TEMPLATE, 138)) return;
    ResetSettingsGroup(c, GROUP_BASIC);
    // dmPaperSize is read after the reset, so the dependent fields are worked out for the paper
    // the reset left in the record.
    DmSetPaperSize(c->ucGlobals, Rec(c), Rec(c)->dm.dmPaperSize);
    FillBasicPage(hwnd, c);
    Focus(hwnd, 138);
}

void RefillAndFocus(HWND hwnd, PUICONTEXT c, int id) {
    FillBasicPage(hwnd, c);
    Focus(hwnd, id);
}

// BasicDlgProc runs OpenFromPage first, so for 103, 119, 132 and 134 any dialog has already closed
// and these cases just show its result. A return of 1 means the command is dealt with; other ids,
// 141 among them, give 0.
INT_PTR BasicCommand(PUICONTEXT c, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    int id = LOWORD(wParam);
    WORD code = HIWORD(wParam);
    switch (id) {
    case 103:
        ShowSettingsSummary(hwnd, c, 107, 1);
        RefillAndFocus(hwnd, c, 103);
        return 1;
    case 111:
        if (code == CBN_SELCHANGE) PaperCommand(hwnd, c);
        return 1;
    case 113: ToggleOrientation(hwnd, c); return 1;
    case 114:
    case 115: ChooseOrientation(hwnd, c, id); return 1;
    case 117: CopiesCommand(hwnd, c, wParam, lParam); return 1;
    case 119:
    case 131:
    case 132: RefillAndFocus(hwnd, c, id); return 1;
    case 123:
    case 125:
        if (code == CBN_SELCHANGE) ListCommand(hwnd, c, id);
        return 1;
    case 127:
    case 128:
        Focus(hwnd, id);
        // The colour is stored without a check. The radio buttons are already right after the
        // click, so the summary is refreshed without refilling the page.
        Rec(c)->dm.dmColor = id == 127 ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
        ShowSettingsSummary(hwnd, c, 107, 1);
        return 1;
    case 130:
        if (code == EN_CHANGE) ReadBasicText(hwnd, c);
        return 1;
    case 133: Focus(hwnd, 133); return 1;
    case 134:
        FillBasicPage(hwnd, c);
        ShowSettingsSummary(hwnd, c, 107, 1);
        Focus(hwnd, 134);
        return 1;
    case 135: ResetLayoutSettings(hwnd, c); return 1;
    case 136: BandingCommand(hwnd, c); return 1;
    case 137:
        Rec(c)->pd.pdSurfaceFormat = IsDlgButtonChecked(hwnd, 137) == BST_CHECKED ? 0x0101 : 0x0308;
        return 1;
    case 138: RestoreDefaults(hwnd, c); return 1;
    default: return 0;
    }
}

// --- Notifications

void FillPage(PUICONTEXT c, HWND hwnd) { FillBasicPage(hwnd, c); }

// The legacy layout can be left without these checks. Otherwise the copies are taken from the
// edit's text (source 1), which covers a number typed without leaving the field.
BOOL LeaveBasicPage(PUICONTEXT c, HWND hwnd) {
    if (IsLegacyBasic(c)) return TRUE;
    WCHAR text[32] = {};
    LONG copies = static_cast<LONG>(
        SendDlgItemMessageW(hwnd, 118, ZCM_FORMATVALUE, 1, reinterpret_cast<LPARAM>(text)));
    // Has to precede the checks, because the second one is given a pointer to the record's text
    // and must see what is now in the field.
    ReadBasicText(hwnd, c);
    // The checks run in order and stop at the first refusal, so at most one of them refuses:
    // copies for control 117, then the text for 130, then a last one for 119. FALSE keeps the page
    // from being left.
    BOOL accepted = Check(hwnd, c, BASIC_TEMPLATE, kLeaveCheck, copies, 117) &&
                    Check(hwnd, c, BASIC_TEMPLATE, kLeaveCheck,
                          reinterpret_cast<LONG_PTR>(Rec(c)->pd.pdBasicText), 130) &&
                    Check(hwnd, c, BASIC_TEMPLATE, kLeaveCheck, 0, 119);
    Rec(c)->dm.dmCopies = static_cast<SHORT>(copies);
    return accepted;
}

DWORD BasicHelpTopic(PUICONTEXT c) { return PageHelpTopic(c, HTP_BASIC); }

// Pairs of a control and the notification that counts as a change; 0 is BN_CLICKED, and the pair
// of zeros ends the table. Commands 103, 119 and 134 and the copies are not listed because
// OpenFromPage marks the page for them itself.
const CHANGEMARK kBasicChangeMarks[] = {{113, 0},
                                        {114, 0},
                                        {115, 0},
                                        {127, 0},
                                        {128, 0},
                                        {135, 0},
                                        {136, 0},
                                        {138, 0},
                                        {111, CBN_SELCHANGE},
                                        {123, CBN_SELCHANGE},
                                        {125, CBN_SELCHANGE},
                                        {0, 0}};

// Ties the page's template, handler and tables to its fill, leave, Apply and help functions;
// PageFrameProc and PageCommonCases both receive it.
const PAGEDEF kBasicPage = {BASIC_TEMPLATE,
                            BasicPageHandler,
                            kBasicChangeMarks,
                            140,
                            0,
                            PGF_NOCHANGEDFLAG,
                            nullptr,
                            FillPage,
                            LeaveBasicPage,
                            BasicApplyWork,
                            BasicHelpTopic,
                            BasicPageHelpTable};

// PSM_CHANGED goes to the property sheet, the page's parent, which then enables its Apply button.
void MarkChanged(HWND hwnd) {
    SendMessageW(GetParent(hwnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
}

// Commands the procedure answers before the handler: the dialogs and
// sheets the page opens.
void OpenFromPage(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    PUICONTEXT c = PageContext(hwnd);
    // Commands can arrive while the page has no usable context; nothing is opened then.
    if (!c || !c->ucGlobals || !c->ucGlobals->pModelRec) return;
    HINSTANCE controls = c->ucGlobals->hCtlModule;
    LPARAM param = reinterpret_cast<LPARAM>(c);
    int model = SheetModel(c);
    switch (LOWORD(wParam)) {
    case 117:
    case 118:
        if (HIWORD(lParam) == ZCN_VALUECHANGED) MarkChanged(hwnd);
        break;
    case 103:
        ShowBasicSubSheet(hwnd, c);
        // The sheet reports through this flag whether anything was altered; merely looking at it
        // does not mark the page.
        if (c->ucFlags & UCF_CHANGED) MarkChanged(hwnd);
        break;
    case 119:
        // 1 is the dialog's OK; after a cancel or a failed creation the page stays unmarked.
        if (DialogBoxParamW(controls, MAKEINTRESOURCEW(PAPER_TEMPLATE), hwnd, PaperDlgProc,
                            param) == 1)
            MarkChanged(hwnd);
        break;
    // Sent by TakeChosenPaper when paper 256 is picked. No mark is needed here, since the
    // selection in list 111 is in kBasicChangeMarks.
    case BASIC_CMD_USERSIZE: OpenUserSizeDialog(hwnd, c); break;
    case 132:
        // The option view has template 80 on K30 and 62 on the other models that pass this test.
        if (!IsOxbrinModel(model)) break;
        DialogBoxParamW(controls, MAKEINTRESOURCEW(model == MODEL_K30 ? 80 : 62), hwnd,
                        OptionViewDlgProc, param);
        break;
    case 133:
        DialogBoxParamW(controls, MAKEINTRESOURCEW(model == MODEL_P90 ? 132 : 112), hwnd,
                        AboutDlgProc, param);
        break;
    case 134:
        ImportSettingsButton(hwnd, c);
        MarkChanged(hwnd);
        break;
    default: break;
    }
}

}  // namespace

// Answers false for a missing context, globals or model record, so it can be called before these
// have been tested.
bool IsLegacyBasic(PUICONTEXT c) {
    return c && c->ucGlobals && c->ucGlobals->pModelRec &&
           (c->ucGlobals->pModelRec->mrBasicFlags & MR_LEGACY);
}

INT_PTR BasicPageHandler(PUICONTEXT c, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The set-up and the commands use the record and the model without testing them again, so a
    // message that arrives without them goes to the common cases instead.
    if (!c || !c->ucDevMode || !c->ucGlobals || !c->ucGlobals->pModelRec)
        return PageCommonCases(&kBasicPage, c, hwnd, message, wParam, lParam);
    if (message == WM_INITDIALOG) return InitBasicPage(c, hwnd);
    if (message == WM_COMMAND) return BasicCommand(c, hwnd, wParam, lParam);
    return PageCommonCases(&kBasicPage, c, hwnd, message, wParam, lParam);
}

// The order is needed: dialogs run to their end first, then PageFrameProc gets the same command
// and the page is refreshed from the record they changed.
INT_PTR CALLBACK BasicDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) OpenFromPage(hwnd, wParam, lParam);
    return PageFrameProc(&kBasicPage, hwnd, message, wParam, lParam);
}
