// The Watermark page: the user's watermark list, the choice of one mark or
// none, deleting one and opening the edit dialogs.
#include <prsht.h>

#include "messages.h"
#include "pageprocs.h"
#include "pagetable.h"
#include "records.h"
#include "summary.h"
#include "utils.h"
#include "validator.h"
#include "waterpage.h"
#include "wmform.h"
#include "wmlist.h"

namespace {

// Controls of template 32.
constexpr int kBackground = 853;
constexpr int kLegacyLabel = 855;
constexpr int kSummary = 856;
constexpr int kList = 860;
constexpr int kDelete = 861;
constexpr int kEdit = 862;
constexpr int kNewText = 864;
constexpr int kNewBitmap = 865;
constexpr int kDefaults = 873;
// The second layout of list, buttons and separator, always hidden.
constexpr int kSecondFirst = 867;
constexpr int kSecondLast = 872;

constexpr UINT kNoWatermarkText = 1290;

// The table carries no length, so the pair of zeros ends it. The edit and new buttons are not
// listed because OpenEditDialog sends PSM_CHANGED itself, after the dialog has ended with IDOK.
const CHANGEMARK kPageChangeMarks[] = {
    {kList, LBN_SELCHANGE}, {kDelete, 0}, {kDefaults, 0}, {0, 0}};

void InitWaterPage(PUICONTEXT context, HWND hwnd);
void ApplyWaterPage(PUICONTEXT context, HWND hwnd);

const PAGEDEF kWaterPage = {
    32,
    WaterPageProc,
    kPageChangeMarks,
    874,
    854,
    0,
    InitWaterPage,
    RefreshWatermarkPage,
    NULL,
    ApplyWaterPage,
    WatermarkPageHelpTopic,
    WatermarkPageHelpTable,
};

const MODELREC& Model(PUICONTEXT c) { return *c->ucGlobals->pModelRec; }

// Hiding also disables the control, since a keyboard mnemonic could still reach one that is merely
// hidden. Showing does not enable it again. An id that the template lacks is skipped.
void ShowControl(HWND hwnd, int id, bool show) {
    HWND control = GetDlgItem(hwnd, id);
    if (!control) return;
    ShowWindow(control, show ? SW_SHOW : SW_HIDE);
    if (!show) EnableWindow(control, FALSE);
}

// Control to takes the place and size of control from.
void TakePlaceOf(HWND hwnd, int to, int from) {
    HWND target = GetDlgItem(hwnd, to), source = GetDlgItem(hwnd, from);
    RECT r;
    if (!target || !source || !GetWindowRect(source, &r)) return;
    // GetWindowRect gives screen coordinates, but MoveWindow wants those of the parent's client
    // area. The count 2 converts both corners of the rectangle.
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
    MoveWindow(target, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// The domestic A20 shows the list and buttons in the second layout.
void ArrangeDomesticA20(PUICONTEXT c, HWND hwnd) {
    // Each pair is the control to move and the one that marks its new place: the list 860 goes to
    // where 867 lies. The marks only lend their rectangles, as InitWaterPage hides 867 to 872
    // afterwards.
    static constexpr int kMoves[][2] = {{860, 867}, {861, 868}, {862, 869},
                                        {864, 871}, {865, 872}, {863, 870}};
    for (const auto& move : kMoves) TakePlaceOf(hwnd, move[0], move[1]);
    ShowControl(hwnd, 866, false);
    SetDlgItemTextW(hwnd, 858, LoadLangText(c->ucLangModule, 2753 | c->ucLangCode));
    SetDlgItemTextW(hwnd, 859, LoadLangText(c->ucLangModule, 2754 | c->ucLangCode));
}

void InitWaterPage(PUICONTEXT c, HWND hwnd) {
    bool legacy = (Model(c).mrWatermarkFlags & MR_LEGACY) != 0;
    ShowControl(hwnd, kLegacyLabel, legacy);
    if (legacy) SetDlgItemTextW(hwnd, kBackground, TEXT("oldBasicBack"));
    if (SheetModel(c) == MODEL_A20 && !IsExportModel(c)) ArrangeDomesticA20(c, hwnd);
    for (int id = kSecondFirst; id <= kSecondLast; ++id) ShowControl(hwnd, id, false);
}

// The watermark INI file's path; false when it does not fit.
bool WatermarkIniPath(PUICONTEXT c, LPWSTR path) {
    GetWorkFolder(nullptr, path, UC_PATH_CHARS);
    const WCHAR* name = Model(c).mrWatermarkIni;
    // An empty folder counts as failure. The sum must stay below UC_PATH_CHARS because the
    // terminating null takes one more character. The name is appended without a separator, so the
    // folder has to end with its own.
    if (!path[0] || WStrLen(path) + WStrLen(name) >= UC_PATH_CHARS) return false;
    WStrCat(path, name);
    return true;
}

// Before the commit: the chosen mark first, the list into its INI file and
// the chosen mark's form rendered.
void ApplyWaterPage(PUICONTEXT c, HWND) {
    // The reordering comes before the write so that the INI file receives the new order. The index
    // goes in by address, because the chosen mark changes its place in the list.
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    if (pd.pdWatermarkOn && c->ucWatermarkList)
        MoveWatermarkToFront(c->ucWatermarkList, c->ucWatermarkCount, &pd.pdWatermarkIndex);
    WCHAR ini[UC_PATH_CHARS];
    if (c->ucWatermarkList && WatermarkIniPath(c, ini))
        WriteWatermarkList(c, c->ucWatermarkList, c->ucWatermarkCountRef, ini);
    // Only the value 1 renders the form, while the other tests on this page take any non-zero
    // value as on.
    if (pd.pdWatermarkOn == 1) RenderWatermarkForm(c);
}

// The index returns to 0 together with the flag, but the fields that CopyEntryFields filled keep
// the values of the last mark.
void SwitchOff(PUICONTEXT c) {
    c->ucDevMode->pd.pdWatermarkOn = 0;
    c->ucDevMode->pd.pdWatermarkIndex = 0;
}

// Low 16 bits of mm x 10: tenths of a millimetre.
SHORT Tenths(LONG mm) { return static_cast<SHORT>(static_cast<DWORD>(mm) * 10u); }

// The settings fields of the chosen entry.
void CopyEntryFields(PUICONTEXT c, const WATERMARKREC* e) {
    if (!e) return;
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    pd.pdWatermarkSize = e->wrSize;
    pd.pdWatermarkAngle = static_cast<SHORT>(e->wrAngle);
    pd.pdWatermarkFrame = e->wrFrame;
    pd.pdWatermarkPosition = e->wrAnchor;
    // Positions and gaps are stored as ten times the entry's value: 12 becomes 120 and -5 becomes
    // -50. The 16-bit field holds entry values up to 3276.
    pd.pdWatermarkX = Tenths(e->wrPosX);
    pd.pdWatermarkY = Tenths(e->wrPosY);
    pd.pdWatermarkGapX = Tenths(e->wrTileGapX);
    pd.pdWatermarkGapY = Tenths(e->wrTileGapY);
    pd.pdWatermarkColor = e->wrColor;
    pd.pdWatermarkDensity = e->wrDensity;
    pd.pdWatermarkTile = e->wrTile;
    pd.pdWatermarkPages = e->wrPages;
    pd.pdWatermarkStyle = e->wrStyle;
}

void ListChoice(PUICONTEXT c, HWND hwnd) {
    LRESULT row = SendDlgItemMessageW(hwnd, kList, LB_GETCURSEL, 0, 0);
    LRESULT data = row < 0 ? 0 : SendDlgItemMessageW(hwnd, kList, LB_GETITEMDATA, row, 0);
    // The item data is the entry's index plus one, so 3 means index 2. The "none" row carries 0,
    // and a list without a selection is treated the same way.
    if (data <= 0 || data > c->ucWatermarkCount) return SwitchOff(c);
    // A refusal does not bring back the previous choice: the mark is switched off, and the refresh
    // in WaterPageProc then selects the "none" row.
    if (!ValidateSettingChange(hwnd, c, GROUP_WATERMARK, kList, 0, 0)) return SwitchOff(c);
    c->ucDevMode->pd.pdWatermarkOn = 1;
    c->ucDevMode->pd.pdWatermarkIndex = static_cast<BYTE>(data - 1);
    CopyEntryFields(c, SelectedWatermark(c));
}

void DeleteChosen(PUICONTEXT c, HWND hwnd) {
    if (!ValidateSettingChange(hwnd, c, GROUP_WATERMARK, kDelete, 0, 0)) return;
    DeleteWatermark(c->ucDevMode->pd.pdWatermarkIndex, c->ucWatermarkCountRef, c->ucWatermarkList,
                    WMLIST_ENTRIES);
    // After the deletion the old index could name another entry or lie behind the end of the list,
    // so the page falls back to no watermark.
    SwitchOff(c);
}

// Returns whether the command was one of the page's.
bool PageCommand(PUICONTEXT c, HWND hwnd, WORD id, WORD code) {
    switch (id) {
    case kList:
        // Other notifications, such as a change of focus, must return false: a true would make
        // WaterPageProc refresh the page and rebuild the list.
        if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return false;
        ListChoice(c, hwnd);
        return true;
    case kDelete: DeleteChosen(c, hwnd); return true;
    // WaterDlgProc has already run the edit dialog when one of these commands arrives here. What
    // is left is to bring the values of the stored entry into the settings; after Cancel the entry
    // is unchanged.
    case kEdit:
    case kNewText:
    case kNewBitmap: CopyEntryFields(c, SelectedWatermark(c)); return true;
    case kDefaults: SwitchOff(c); return true;
    default: return false;
    }
}

void FillList(PUICONTEXT c, HWND hwnd) {
    HWND list = GetDlgItem(hwnd, kList);
    if (!list) return;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    LPCWSTR none = LoadLangText(c->ucLangModule, kNoWatermarkText | c->ucLangCode);
    LRESULT row = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none));
    if (row >= 0) SendMessageW(list, LB_SETITEMDATA, row, 0);
    for (int i = 0; c->ucWatermarkList && i < c->ucWatermarkCount; ++i) {
        // The name may fill its field without a terminating null, so it is copied into a buffer
        // one character longer.
        WCHAR name[WR_NAME_CHARS + 1] = {};
        WStrNCpy(name, c->ucWatermarkList[i].wrName, WR_NAME_CHARS);
        row = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (row >= 0) SendMessageW(list, LB_SETITEMDATA, row, i + 1);
    }
    const PRIVDEVMODE& pd = c->ucDevMode->pd;
    // Row 0 is "none" and entry i stands in row i + 1, so index 2 selects row 3. This holds only
    // while the list box is unsorted and appends its strings in order.
    WPARAM chosen = pd.pdWatermarkOn ? pd.pdWatermarkIndex + 1 : 0;
    // LB_SETCURSEL sends no LBN_SELCHANGE, so refilling the list does not lead back into
    // ListChoice.
    SendMessageW(list, LB_SETCURSEL, chosen, 0);
}

// The edit dialog for the button: a new mark after the validator agreed, or
// the chosen mark. False when the validator refused (the page does nothing
// more).
bool OpenEditDialog(PUICONTEXT c, HWND hwnd, WORD id) {
    BYTE mode;
    if (id == kEdit) {
        const WATERMARKREC* chosen = SelectedWatermark(c);
        if (!chosen) return true;
        mode = WMMODE_EDIT | (chosen->wrType == WR_TYPE_BITMAP ? WMMODE_BITMAP : WMMODE_TEXT);
    } else {
        // StoreEntry switches the watermark on for a new mark, so the same check as for a choice
        // in the list comes first. Editing skips it, because that mark is already chosen.
        if (!ValidateSettingChange(hwnd, c, GROUP_WATERMARK, kList, 0, 0)) return false;
        mode = WMMODE_NEW | (id == kNewText ? WMMODE_TEXT : WMMODE_BITMAP);
    }
    // Without a list block there is nothing to edit or to add to.
    if (!c->ucWatermarkList) return true;
    // The mode has to be set before the dialog opens, because InitEditDialog reads from it whether
    // the mark is text or bitmap and new or existing.
    c->ucWatermarkMode = mode;
    // The alternate forms use the same step for both kinds: 38 becomes 69 for text and 39 becomes
    // 70 for a bitmap.
    int templ = (mode & WMMODE_BITMAP) ? WMEDIT_BITMAP_TEMPLATE : WMEDIT_TEXT_TEMPLATE;
    if (AlternateTemplates(c)) templ += WMEDIT_ALTERNATE_STEP;
    INT_PTR result = DialogBoxParamW(c->ucGlobals->hCtlModule, MAKEINTRESOURCEW(templ), hwnd,
                                     WMSetDlgProc, reinterpret_cast<LPARAM>(c));
    // IDOK equals the 1 that EndEdit passes on success. Cancel and a failed store both give 0,
    // which leaves the mode and the sheet's changed state alone.
    if (result == IDOK) {
        c->ucWatermarkMode |= WMMODE_OK;
        SendMessageW(GetParent(hwnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    return true;
}

}  // namespace

bool AlternateTemplates(PUICONTEXT context) { return (Model(context).mrWatermarkFlags & 1) != 0; }

void RefreshWatermarkPage(PUICONTEXT c, HWND hwnd) {
    const PRIVDEVMODE& pd = c->ucDevMode->pd;
    bool on = pd.pdWatermarkOn != 0;
    bool block = c->ucWatermarkList != nullptr;
    EnableWindow(GetDlgItem(hwnd, kEdit), on && block);
    // Deleting needs at least two entries, so the last mark of the list cannot be removed from
    // here.
    EnableWindow(GetDlgItem(hwnd, kDelete), on && c->ucWatermarkCount > 1);
    bool room = block && c->ucWatermarkCount < WMLIST_ENTRIES;
    EnableWindow(GetDlgItem(hwnd, kNewText), room);
    EnableWindow(GetDlgItem(hwnd, kNewBitmap), room);
    FillList(c, hwnd);
    RefreshWatermarkPreview(c, on ? SelectedWatermark(c) : nullptr, pd.pdWatermarkOn);
    ShowSettingsSummary(hwnd, c, kSummary, 1);
    // This call comes after the EnableWindow calls so that they cannot undo what it sets.
    ApplyLockdown(hwnd, c);
}

INT_PTR WaterPageProc(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && PageCommand(context, hwnd, LOWORD(wParam), HIWORD(wParam))) {
        RefreshWatermarkPage(context, hwnd);
        return 0;
    }
    return PageCommonCases(&kWaterPage, context, hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK WaterDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    PUICONTEXT context = PageContext(hwnd);
    WORD id = LOWORD(wParam);
    if (message == WM_COMMAND && context && context->ucDevMode &&
        (id == kEdit || id == kNewText || id == kNewBitmap)) {
        // The globals are renewed, when there are any, before OpenEditDialog reads the model
        // record and the module handle through them.
        if (PageCore()) context->ucGlobals = PageCore();
        // A refusal ends the command here. In every other case, Cancel included, it goes on to the
        // frame.
        if (!OpenEditDialog(context, hwnd, id)) return 0;
    }
    return PageFrameProc(&kWaterPage, hwnd, message, wParam, lParam);
}
