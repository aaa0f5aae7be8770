// The paper dialog (template 17) and the paper-orientation dialog
// (template 41).
#include <prsht.h>

#include "basic.h"
#include "ctlproto.h"
#include "helptables.h"
#include "pageprocs.h"
#include "pagekit.h"
#include "paper.h"
#include "records.h"
#include "utils.h"
#include "validator.h"

namespace {

// Runs two modal dialogs over the settings record: one for paper, orientation and copies, the
// other for a rotation option. The dialog procedures hand messages to ModalFrameProc with a
// PAGEDEF that names the handler; there WM_INITDIALOG opens a snapshot and fills the controls, and
// WM_COMMAND goes on to the command method. Choices are written to the record as they are made and
// the controls are then set from it, so the snapshot must be open before the first command changes
// anything, and it goes to EndSettingsDialog with TRUE for OK or FALSE for Cancel.
constexpr UINT kPaperCaption = 1908;
constexpr UINT kOrientCaption = 1943;
// PSN_KILLACTIVE is the notice a property sheet sends a page about to lose activation. It is
// passed to the validator in the place where ChooseOrientation passes a control id.
constexpr int kLeaveCheck = PSN_KILLACTIVE;
// The Basic page's copies check.
constexpr LONG_PTR kCopiesCheck = 117;

// The snapshots of the open dialogs; one of each at a time.
DIALOGSNAPSHOT g_paperSnapshot;
DIALOGSNAPSHOT g_orientSnapshot;

PDRVDEVMODE Rec(PUICONTEXT c) { return c->ucDevMode; }

void Focus(HWND hwnd, int id) {
    if (HWND control = GetDlgItem(hwnd, id)) SetFocus(control);
}

// The caption number is ORed with the language code to form the text id, so the same number serves
// whichever language module is loaded.
void SetCaption(HWND hwnd, PUICONTEXT c, UINT number) {
    SetWindowTextW(hwnd, LoadLangText(c->ucLangModule, number | c->ucLangCode));
}

// --- Paper dialog

bool IsPortraitControl(int id) { return id == 205 || id == 206; }

// Four ids lead here but only two hold the check mark: 205 and 206 mean portrait, 207 and 208
// landscape. A click on 208 therefore checks 207, clears 205 and puts the focus on 207.
void ChooseOrientation(HWND hwnd, PUICONTEXT c, int id) {
    SHORT wanted = IsPortraitControl(id) ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    // Choosing the current orientation again ends here, before the validator can ask anything or
    // the recomputation runs.
    if (Rec(c)->dm.dmOrientation == wanted) return;
    if (!ValidateSettingChange(hwnd, c, PAPER_TEMPLATE, id, 0, 0)) return;
    Rec(c)->dm.dmOrientation = wanted;
    int radio = wanted == DMORIENT_PORTRAIT ? 205 : 207;
    CheckDlgButton(hwnd, 205, radio == 205 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd, 207, radio == 207 ? BST_CHECKED : BST_UNCHECKED);
    // Must follow the store above: it gets only the context, so the record is where it can find
    // the new orientation.
    RecomputeForOrientation(c);
    Focus(hwnd, radio);
}

void ChoosePaper(HWND hwnd, PUICONTEXT c) {
    LRESULT at = SendDlgItemMessageW(hwnd, 203, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected, and then there is no item to read a paper
    // code from.
    if (at >= 0) {
        int code = static_cast<int>(SendDlgItemMessageW(hwnd, 203, CB_GETITEMDATA, at, 0));
        if (CheckChosenPaper(hwnd, c, 203, code)) TakeChosenPaper(hwnd, c, code);
    }
    // Runs whether the paper was taken, refused or not selected, so the controls are set from the
    // record again and not left at the user's attempt.
    FillPaperDialog(hwnd, c);
}

// OK: the typed copies put to the Basic page's copies check.
void ConfirmPaperDialog(HWND hwnd, PUICONTEXT c) {
    // ZCM_FORMATVALUE needs a buffer for the text, but only the number it returns is used.
    WCHAR text[32] = {};
    LONG copies = static_cast<LONG>(
        SendDlgItemMessageW(hwnd, 211, ZCM_FORMATVALUE, 1, reinterpret_cast<LPARAM>(text)));
    if (!ValidateSettingChange(hwnd, c, BASIC_TEMPLATE, kLeaveCheck, copies, kCopiesCheck)) {
        // A refused number is replaced by the copies still in the record, the edit is rewritten
        // and focused, and the dialog stays open.
        SendDlgItemMessageW(hwnd, 211, ZCM_SETVALUE, static_cast<WPARAM>(Rec(c)->dm.dmCopies), 0);
        TakeSpinValue(hwnd, 211, 210, 0);
        Focus(hwnd, 210);
        return;
    }
    // Stored before the dialog ends, since a number typed just before OK may not have come through
    // the change notice of control 210.
    Rec(c)->dm.dmCopies = static_cast<SHORT>(copies);
    EndSettingsDialog(c, &g_paperSnapshot, hwnd, TRUE);
}

INT_PTR PaperCommand(PUICONTEXT c, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    int id = LOWORD(wParam);
    switch (id) {
    case IDOK: ConfirmPaperDialog(hwnd, c); return 1;
    case IDCANCEL: EndSettingsDialog(c, &g_paperSnapshot, hwnd, FALSE); return 1;
    case 203:
        if (HIWORD(wParam) == CBN_SELCHANGE) ChoosePaper(hwnd, c);
        return 1;
    case 205:
    case 206:
    case 207:
    case 208: ChooseOrientation(hwnd, c, id); return 1;
    case 210:
        // The spin box's notice code is read from the high word of lParam, unlike the combo box's
        // above, which is in wParam.
        if (HIWORD(lParam) == ZCN_VALUECHANGED)
            Rec(c)->dm.dmCopies = static_cast<SHORT>(TakeSpinValue(hwnd, 211, 210, 0));
        return 1;
    case 212:
        ResetSettingsGroup(c, GROUP_PAPER);
        // After the group is reset, the record's own paper code is applied again through
        // DmSetPaperSize, and only then is the dialog filled.
        DmSetPaperSize(c->ucGlobals, Rec(c), Rec(c)->dm.dmPaperSize);
        FillPaperDialog(hwnd, c);
        Focus(hwnd, 212);
        return 1;
    case 215: ShowTopicHelp(c, hwnd, PageHelpTopic(c, HTP_PAPER)); return 1;
    default: return 0;
    }
}

const HELPIDPAIR* PaperHelpTable(PUICONTEXT c) { return MapHelpIds(c, PaperDialogHelpIds); }

const PAGEDEF kPaperDialog = {PAPER_TEMPLATE, PaperDlgHandler, nullptr, 214,     0,
                              PGF_PICTURES,   nullptr,         nullptr, nullptr, nullptr,
                              nullptr,        PaperHelpTable};

// --- Paper-orientation dialog

INT_PTR OrientCommand(PUICONTEXT c, HWND hwnd, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDOK: EndSettingsDialog(c, &g_orientSnapshot, hwnd, TRUE); return 1;
    case IDCANCEL: EndSettingsDialog(c, &g_orientSnapshot, hwnd, FALSE); return 1;
    case 2007:
        // Stored as exactly 0 or 1; FillPaperOrientDialog tests bit 0 for the check box and
        // non-zero for the pictures, and these agree for both values.
        Rec(c)->pd.pdRotateOption2 = IsDlgButtonChecked(hwnd, 2007) == BST_CHECKED ? 1 : 0;
        FillPaperOrientDialog(hwnd, c);
        return 1;
    case 2008: ShowTopicHelp(c, hwnd, PageHelpTopic(c, HTP_ORIENTATION)); return 1;
    default: return 0;
    }
}

const HELPIDPAIR* OrientHelpTable(PUICONTEXT) { return PaperOrientHelpIds; }

const PAGEDEF kOrientDialog = {PAPERORIENT_TEMPLATE,
                               PaperOrientDlgHandler,
                               nullptr,
                               0,
                               0,
                               PGF_PICTURES,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               OrientHelpTable};

void SetPicture(HWND hwnd, int id, LPCWSTR name) {
    HWND picture = GetDlgItem(hwnd, id);
    if (!picture) return;
    // The window text is the name of the picture to show, so changing it needs the repaint forced
    // by the next call.
    SetWindowTextW(picture, name);
    InvalidateRect(picture, nullptr, TRUE);
}

}  // namespace

void FillPaperDialog(HWND hwnd, PUICONTEXT c) {
    if (HWND list = GetDlgItem(hwnd, 203)) FillPaperList(list, c, 0, false);
    // Any orientation value other than DMORIENT_LANDSCAPE is shown as portrait.
    bool landscape = Rec(c)->dm.dmOrientation == DMORIENT_LANDSCAPE;
    CheckDlgButton(hwnd, 205, landscape ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(hwnd, 207, landscape ? BST_CHECKED : BST_UNCHECKED);
    FillCopiesSpin(hwnd, c, 210, 211);
    ApplyLockdown(hwnd, c);
}

INT_PTR PaperDlgHandler(PUICONTEXT c, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The dialog's own cases read these records unchecked, so without them even WM_INITDIALOG goes
    // to the common cases. The context itself must not be null.
    if (!c->ucDevMode || !c->ucGlobals || !c->ucGlobals->pModelRec)
        return PageCommonCases(&kPaperDialog, c, hwnd, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        OpenDialogSnapshot(c, &g_paperSnapshot);
        SetCaption(hwnd, c, kPaperCaption);
        SetControlTexts(c, hwnd, PAPER_TEMPLATE);
        // Three characters keep the typed copies at 999 or less, well within the SHORT of
        // dmCopies.
        SendDlgItemMessageW(hwnd, 210, EM_LIMITTEXT, 3, 0);
        FillPaperDialog(hwnd, c);
        return 1;
    case WM_COMMAND: return PaperCommand(c, hwnd, wParam, lParam);
    default: return PageCommonCases(&kPaperDialog, c, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK PaperDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == BASIC_CMD_USERSIZE) {
        // The user-size dialog runs first and the same message then still goes on to
        // ModalFrameProc.
        if (PUICONTEXT c = PageContext(hwnd)) OpenUserSizeDialog(hwnd, c);
    }
    return ModalFrameProc(&kPaperDialog, hwnd, message, wParam, lParam);
}

void FillPaperOrientDialog(HWND hwnd, PUICONTEXT c) {
    BYTE turn = Rec(c)->pd.pdRotateOption2;
    CheckDlgButton(hwnd, 2007, (turn & 1) ? BST_CHECKED : BST_UNCHECKED);
    SetPicture(hwnd, 2005, turn ? TEXT("Portrait90") : TEXT("Portrait270"));
    SetPicture(hwnd, 2006, turn ? TEXT("Landscape90") : TEXT("Landscape270"));
}

INT_PTR PaperOrientDlgHandler(PUICONTEXT c, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!c->ucDevMode || !c->ucGlobals || !c->ucGlobals->pModelRec)
        return PageCommonCases(&kOrientDialog, c, hwnd, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        OpenDialogSnapshot(c, &g_orientSnapshot);
        SetCaption(hwnd, c, kOrientCaption);
        SetControlTexts(c, hwnd, PAPERORIENT_TEMPLATE);
        FillPaperOrientDialog(hwnd, c);
        return 1;
    case WM_COMMAND: return OrientCommand(c, hwnd, wParam);
    default: return PageCommonCases(&kOrientDialog, c, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK PaperOrientDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ModalFrameProc(&kOrientDialog, hwnd, message, wParam, lParam);
}
