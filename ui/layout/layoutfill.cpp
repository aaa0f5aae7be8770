// The refresh of the Layout page: mode, lists of papers and sheet counts,
// the derived poster fields, spin boxes, the enlargement and what is
// enabled and shown.
#include "langformat.h"
#include "layoutpage.h"
#include "messages.h"
#include "outputpapers.h"
#include "pagekit.h"
#include "paper.h"
#include "summarytext.h"
#include "utils.h"

namespace {

// Brings the controls of the Layout page in line with the record in the context. A command such as
// a choice of mode or paper changes the record and then calls FillLayoutPage, which refills the
// page from it. The refresh also writes to the record: filling the paper lists may replace a
// stored paper, and the geometry update rewrites the derived poster fields, so the order of the
// steps matters. Controls are enabled in two passes, first by the per-user group alone and then by
// mode as well, and the second pass has the last word.
constexpr int kSheetModes[] = {2, 4, 8, 9, 16, POSTER_FROMPAPER};

// The drop-down list of sheet counts (template 68): mode and caption.
struct SHEETENTRY {
    // Also the item data of the list entry. OnSheetCount reads it back and stores it as the poster
    // mode, so the position of an entry carries no meaning.
    BYTE mode;
    UINT caption;
};
const SHEETENTRY kSheetEntries[] = {{2, 2}, {4, 3}, {8, 4}, {9, 5}, {16, 6}, {128, 7}};

constexpr DWORD kOverlapFunction = 0x04000000;  // pdFunctionFlags bit 26
constexpr UINT kPaperSeparator = 1604;
constexpr DWORD kIndexCardName = 914;
constexpr DWORD kFinisherOption = 0x20;
constexpr DWORD kFinisherPaper = 257;
constexpr DWORD kUnitLetter = 0x2;
constexpr UINT kSourceEnlargement = 10, kSheetsEnlargement = 11, kPrintOnPaper = 2363;
constexpr int kLabelChars = 128;

// These ids also stand in kPerUserControls, which shows and hides them; this list serves the
// narrower test for POSTER_USERPAPER.
const int kTargetControls[] = {LY_LENGTHCAPTION, LY_WIDTHCAPTION, LY_LENGTH,
                               LY_LENGTHSPIN,    LY_WIDTH,        LY_WIDTHSPIN};
const int kPerUserControls[] = {LY_SRCLABEL, LY_LENGTHCAPTION, LY_WIDTHCAPTION, LY_SRCPAPER,
                                LY_LENGTH,   LY_LENGTHSPIN,    LY_WIDTH,        LY_WIDTHSPIN};
const int kSheetControls[] = {LY_SHEETSLABEL, LY_SHEETS};
const int kSourceControls[] = {LY_SRCLABEL, LY_SRCPAPER};
const int kOverlapControls[] = {LY_OVERLAPCAPTION, LY_OVERLAP, LY_OVERLAPSPIN, LY_OVERLAPRANGE};
const int kPosterControls[] = {1961, 1963, 1964, 1968, 1966, 1713, 1724, 1725, 1728, 1729,
                               1962, 1712, 1965, 1967, 1714, 1715, 1722, 1723, 1726, 1727};

PRIVDEVMODE& Pd(PUICONTEXT c) { return c->ucDevMode->pd; }
bool PerUser(PUICONTEXT c) { return (Pd(c).pdPerUserGroups & POSTER_PERUSER) != 0; }

// POSTER_FROMPAPER counts as a sheet mode here because it is chosen from the list of sheet counts
// and so belongs to the LY_BYSHEETS radio button.
bool IsSheetMode(int mode) {
    for (int m : kSheetModes)
        if (m == mode) return true;
    return false;
}

template <size_t N>
void EnableIds(HWND hwnd, const int (&ids)[N], bool enable) {
    // The same lists serve both templates of the page, so an id that the current one lacks is
    // skipped.
    for (int id : ids)
        if (HWND control = GetDlgItem(hwnd, id)) EnableWindow(control, enable ? TRUE : FALSE);
}

template <size_t N>
void ShowIds(HWND hwnd, const int (&ids)[N], bool show) {
    for (int id : ids)
        if (HWND control = GetDlgItem(hwnd, id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void ShowBitmap(HWND hwnd, PUICONTEXT c, int id, UINT number) {
    HWND picture = GetDlgItem(hwnd, id);
    if (!picture) return;
    SetWindowTextW(picture, LoadLangText(c->ucLangModule, number));
    // The picture is redrawn at once, background included, instead of when the message queue next
    // runs empty.
    InvalidateRect(picture, nullptr, TRUE);
    UpdateWindow(picture);
}

// The Scaling page's paper texts, but the special text of name 914 is for
// export C20 and C20D only: export A30 shows the name and dimension text.
void LayoutPaperText(PUICONTEXT c, DWORD paper, DWORD nameId, LPWSTR text, int chars) {
    if (nameId != kIndexCardName || SheetModel(c) != MODEL_A30 || !IsExportModel(c)) {
        BuildPaperText(c, paper, nameId, text, chars);
        return;
    }
    int length = 0;
    auto append = [&](UINT number, int limit) {
        LPCWSTR s = LoadLangText(c->ucLangModule, number | c->ucLangCode);
        // One place stays free for the terminator: with chars at 10, at most 9 characters are
        // stored and the rest is cut. A null string adds nothing. The caller must pass a buffer of
        // at least one character.
        for (int i = 0; s && i < limit && s[i] && length < chars - 1; ++i) text[length++] = s[i];
        text[length] = 0;
    };
    text[0] = 0;
    append(nameId, PAPER_NAME_CHARS);
    append(kPaperSeparator, chars);
    const MODELREC& m = *c->ucGlobals->pModelRec;
    if (UINT size = ItemString(MODEL_LIST(m, mrPaperSizeTexts, mrPaperSizeTextCount), paper))
        append(size, chars);
}

void ShowLayoutPagePaper(HWND hwnd, PUICONTEXT c) {
    WCHAR text[PAPER_TEXT_CHARS] = {};
    const MODELREC& m = *c->ucGlobals->pModelRec;
    DWORD paper = static_cast<DWORD>(c->ucDevMode->dm.dmPaperSize);
    UINT name = ItemString(MODEL_LIST(m, mrPapers, mrPaperCount), paper);
    // A paper that has no name in the model's list leaves the text empty, which clears the name
    // shown before.
    if (name) LayoutPaperText(c, paper, name, text, PAPER_TEXT_CHARS);
    SetDlgItemTextW(hwnd, LY_PAGEPAPER, text);
}

bool LimitsFinisherPaper(PUICONTEXT c) {
    int model = SheetModel(c);
    return (model == MODEL_K10 || model == MODEL_K20) && (Pd(c).pdOutputOption & kFinisherOption);
}

// A list of papers with their texts and codes; *paper selected. With the
// finisher of K10 and K20 paper 257 is left out and replaced.
void FillPaperList(HWND hwnd, PUICONTEXT c, int listId, const MODELITEM* items, int count,
                   SHORT* paper) {
    SendDlgItemMessageW(hwnd, listId, CB_RESETCONTENT, 0, 0);
    bool limited = LimitsFinisherPaper(c);
    // The replacement is written through the pointer into the record, and before the loop, so that
    // the loop can select the new paper. An export model with the kUnitLetter bit gets 3, any
    // other case 8.
    if (limited && static_cast<DWORD>(*paper) == kFinisherPaper)
        *paper = IsExportModel(c) && (c->ucUnitFlags & kUnitLetter) ? 3 : 8;
    for (int i = 0; i < count; ++i) {
        if (limited && items[i].miValue == kFinisherPaper) continue;
        WCHAR text[PAPER_TEXT_CHARS];
        LayoutPaperText(c, items[i].miValue, items[i].miStrId, text, PAPER_TEXT_CHARS);
        LRESULT at =
            SendDlgItemMessageW(hwnd, listId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // A failed insertion has no index to attach data to, and CB_SETCURSEL with -1 would clear
        // a selection already made.
        if (at < 0) continue;
        SendDlgItemMessageW(hwnd, listId, CB_SETITEMDATA, static_cast<WPARAM>(at),
                            items[i].miValue);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so a refill does not set off the page's commands
        // again. A stored paper that is not in the list leaves nothing selected.
        if (items[i].miValue == static_cast<DWORD>(*paper))
            SendDlgItemMessageW(hwnd, listId, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

// The page to enlarge is chosen from the model's papers, the poster sheets from its output papers.
// Both calls pass the address of the record's field because FillPaperList may change it.
void FillPaperLists(HWND hwnd, PUICONTEXT c) {
    const MODELREC& m = *c->ucGlobals->pModelRec;
    FillPaperList(hwnd, c, LY_SRCPAPER, MODEL_LIST(m, mrPapers, mrPaperCount),
                  &Pd(c).pdPosterSrcPaper);
    FillPaperList(hwnd, c, LY_POSTERPAPER, MODEL_LIST(m, mrOutputPapers, mrOutputPaperCount),
                  &Pd(c).pdPosterPaper);
}

// The sheet counts of template 68; the mode-128 entry only for the
// per-user group.
void FillSheetList(HWND hwnd, PUICONTEXT c) {
    SendDlgItemMessageW(hwnd, LY_SHEETS, CB_RESETCONTENT, 0, 0);
    for (const SHEETENTRY& e : kSheetEntries) {
        // When the record holds this mode but the group is off, no entry is selected; OnSheetCount
        // ignores a list without a selection.
        if (e.mode == POSTER_FROMPAPER && !PerUser(c)) continue;
        LPCWSTR text = LoadLangText(c->ucLangModule, e.caption | c->ucLangCode);
        LRESULT at =
            SendDlgItemMessageW(hwnd, LY_SHEETS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at < 0) continue;
        SendDlgItemMessageW(hwnd, LY_SHEETS, CB_SETITEMDATA, static_cast<WPARAM>(at), e.mode);
        if (e.mode == Pd(c).pdPosterMode)
            SendDlgItemMessageW(hwnd, LY_SHEETS, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

void ShowEnlargement(HWND hwnd, PUICONTEXT c, int labelId, UINT number, int percent) {
    const LANGARG args[] = {LangNumber(percent)};
    WCHAR text[kLabelChars];
    FormatLangText(text, kLabelChars, LoadLangText(c->ucLangModule, number | c->ucLangCode), args,
                   1);
    SetDlgItemTextW(hwnd, labelId, text);
}

// A mode that is neither off nor in kSheetModes falls to LY_BYSIZE. CheckRadioButton clears the
// other buttons with ids from LY_OFF to LY_BYSIZE.
void CheckModeRadio(HWND hwnd, int mode) {
    int radio = mode == POSTER_OFF ? LY_OFF : IsSheetMode(mode) ? LY_BYSHEETS : LY_BYSIZE;
    CheckRadioButton(hwnd, LY_OFF, LY_BYSIZE, radio);
}

// Steps 1 and 2: the picture list and overlap of template 64, the per-user
// controls.
void FillChoiceControls(HWND hwnd, PUICONTEXT c) {
    if (UsesPosterPictures(c)) {
        FillPosterList(hwnd, c);
        ShowIds(hwnd, kOverlapControls, (Pd(c).pdFunctionFlags & kOverlapFunction) != 0);
    }
    // Only a first pass: it enables the source paper and target size together, and
    // EnableLayoutBlocks then disables those that the mode or paper does not use.
    EnableIds(hwnd, kPerUserControls, PerUser(c));
    ShowIds(hwnd, kPerUserControls, PerUser(c));
}

}  // namespace

// A clear lowest bit of mrLayoutFlags means the template with the picture list, overlap controls
// and summary; a set bit means the one with the drop-down list of sheet counts.
bool UsesPosterPictures(PUICONTEXT context) {
    return !(context->ucGlobals->pModelRec->mrLayoutFlags & 1);
}

// With the poster off, all four groups of controls are disabled. In mode 4 with the per-user group
// on, the sheet count is enabled but the source paper is not, since only POSTER_FROMPAPER lets the
// user choose it.
void EnableLayoutBlocks(HWND hwnd, PUICONTEXT context) {
    if (!context || !context->ucDevMode || !context->ucGlobals || !context->ucGlobals->pModelRec)
        return;
    const PRIVDEVMODE& pd = Pd(context);
    int mode = pd.pdPosterMode;
    bool on = mode != POSTER_OFF;
    // Hidden without the per-user group, the target size stays disabled too.
    EnableIds(hwnd, kTargetControls,
              on && pd.pdPosterSrcPaper == POSTER_USERPAPER && PerUser(context));
    EnableIds(hwnd, kSheetControls, on && mode != POSTER_BYSIZE);
    EnableIds(hwnd, kSourceControls, mode == POSTER_FROMPAPER && PerUser(context));
    EnableIds(hwnd, kPosterControls, on);
    if (!UsesPosterPictures(context)) return;
    ShowBitmap(hwnd, context, LY_COMPUTER, on ? 3703 : 3704);
    ShowBitmap(hwnd, context, LY_PRINTER, on ? 3705 : 3706);
}

void FillLayoutPage(HWND hwnd, PUICONTEXT context) {
    if (!context || !context->ucDevMode || !context->ucGlobals || !context->ucGlobals->pModelRec)
        return;
    PRIVDEVMODE& pd = Pd(context);
    FillChoiceControls(hwnd, context);
    CheckModeRadio(hwnd, pd.pdPosterMode);
    // Must follow FillChoiceControls, which would otherwise enable the per-user controls again
    // whatever the mode.
    EnableLayoutBlocks(hwnd, context);
    ShowLayoutPagePaper(hwnd, context);
    FillSheetList(hwnd, context);
    FillPaperLists(hwnd, context);
    CheckRadioButton(hwnd, LY_MM, LY_INCH, PosterInInches(context) ? LY_INCH : LY_MM);
    // Placed after the paper lists, which may have replaced a paper, and before the spin boxes and
    // the percentage, so that these are filled from current sizes.
    UpdatePosterGeometry(context);
    FillLayoutSpins(hwnd, context);
    int percent = DmComputePosterScale(context->ucDevMode);
    ShowEnlargement(hwnd, context, LY_SRCLABEL, kSourceEnlargement, percent);
    ShowEnlargement(hwnd, context, LY_SHEETSLABEL, kSheetsEnlargement, percent);
    SetDlgItemTextW(hwnd, LY_PRINTLABEL,
                    LoadLangText(context->ucLangModule, kPrintOnPaper | context->ucLangCode));
    CheckDlgButton(hwnd, LY_PERUSER, PerUser(context) ? BST_CHECKED : BST_UNCHECKED);
    // Kept as the last step, when the controls have their final texts and states.
    if (UsesPosterPictures(context))
        FinishPageRefresh(hwnd, context, LY_SUMMARY);
    else
        ApplyLockdown(hwnd, context);
}
