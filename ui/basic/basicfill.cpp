// The Basic page's refresh: every control from the working settings.
#include "basic.h"

#include "devcaps.h"
#include "messages.h"
#include "pagekit.h"
#include "paper.h"
#include "records.h"
#include "summary.h"
#include "utils.h"
#include "wmform.h"
#include "wmlist.h"

namespace {

// The string placed between a source's name and the name of the paper in that tray; SourceItemText
// adds it only when there is a paper name to follow.
constexpr UINT kItemSeparator = 1604;
constexpr DWORD kFinisherInstalled = 0x20;
constexpr WORD kPostcard = 43;
// Bit 7 of pdPaperBits. FillBasicPage sets or clears it on each refresh for the models whose row
// has postcardBit.
constexpr BYTE kPostcardMargins = 0x80;

// Per-model facts of the page, one row a model.
struct BASICMODELROW {
    int model;
    bool oxbrin;        // tray papers beside the bins, option view button
    bool manualFeed;    // the bypass shown as manual feed (1066 as 1072)
    bool postcardBit;   // pdPaperBits bit 7 follows the postcard
    bool noFinisherA3;  // paper 257 not offered with the finisher
    bool bypassPaper;   // the bypass's paper shown
};

const BASICMODELROW kModelRows[] = {
    {MODEL_C10, false, true, false, false, false}, {MODEL_C20, false, true, true, false, false},
    {MODEL_C20D, false, true, true, false, false}, {MODEL_K10, true, false, true, true, true},
    {MODEL_K20, true, false, true, true, false},   {MODEL_K30, true, false, true, false, false},
};

// Returns the row by value because a model outside the table gets a row built on the spot, with
// its own number and every flag false. Callers can therefore test the flags without asking whether
// the model was found.
BASICMODELROW ModelRow(PUICONTEXT c) {
    int model = SheetModel(c);
    for (const BASICMODELROW& row : kModelRows)
        if (row.model == model) return row;
    return {model, false, false, false, false, false};
}

// Media names that K30 shows in words of its own.
struct MEDIANAME {
    DWORD media;
    UINT number;
};
const MEDIANAME kMediaNamesK30[] = {{257, 1080}, {274, 1082}};

PDRVDEVMODE Rec(PUICONTEXT c) { return c->ucDevMode; }

// The picture control gets its picture through its window text. The number goes in without
// ucLangCode, unlike the labels of the page, and the control is invalidated so that it is drawn
// again with the new text.
void SetPicture(HWND hwnd, int id, UINT number, PUICONTEXT c) {
    HWND picture = GetDlgItem(hwnd, id);
    if (!picture) return;
    SetWindowTextW(picture, LoadLangText(c->ucLangModule, number));
    InvalidateRect(picture, nullptr, TRUE);
}

// In this layout 111 takes a plain text and 117 a plain number, so neither the paper list nor the
// copies spin box is filled.
void FillLegacyControls(HWND hwnd, PUICONTEXT c) {
    const DRVDEVMODE& r = *Rec(c);
    WCHAR text[BASIC_ITEM_CHARS];
    CurrentPaperText(c, text);
    SetDlgItemTextW(hwnd, 111, text);
    SetPicture(hwnd, 113, r.dm.dmOrientation == DMORIENT_LANDSCAPE ? 3710 : 3709, c);
    // dmCopies is a signed short. The cast through WORD keeps a negative value from being
    // sign-extended: -1 would appear as 65535, not as 4294967295.
    SetDlgItemInt(hwnd, 117, static_cast<UINT>(static_cast<WORD>(r.dm.dmCopies)), FALSE);
    if (HWND button = GetDlgItem(hwnd, 119)) InvalidateRect(button, nullptr, TRUE);
    CheckDlgButton(hwnd, 136, r.pd.pdBanding ? BST_CHECKED : BST_UNCHECKED);
    // The box is ticked for 0x0101 alone; any other format, such as the 0x0308 that unticking
    // stores, shows it clear.
    CheckDlgButton(hwnd, 137, r.pd.pdSurfaceFormat == 0x0101 ? BST_CHECKED : BST_UNCHECKED);
}

// Step 3's paper 257, which the finisher does not take: A3, or Letter on
// an export model whose sheet defaults to Letter.
int FinisherPaperSkip(PUICONTEXT c, const BASICMODELROW& row) {
    DRVDEVMODE& r = *Rec(c);
    if (!row.noFinisherA3 || !(r.pd.pdOutputOption & kFinisherInstalled)) return 0;
    if (r.dm.dmPaperSize == 257) {
        // Code 3 needs both an export model and bit 0x2 of ucUnitFlags; in every other case 8 is
        // taken, which is DMPAPER_A3 in the Windows numbering.
        int paper = IsExportModel(c) && (c->ucUnitFlags & 0x2) ? 3 : 8;
        DmSetPaperSize(c->ucGlobals, &r, paper);
    }
    return 257;
}

void FillPaperControls(HWND hwnd, PUICONTEXT c, const BASICMODELROW& row) {
    // Must come before the list is filled, since it can replace the record's paper and
    // FillPaperList selects by that paper.
    int skip = FinisherPaperSkip(c, row);
    if (HWND list = GetDlgItem(hwnd, 111)) FillPaperList(list, c, skip, true);
    bool landscape = Rec(c)->dm.dmOrientation == DMORIENT_LANDSCAPE;
    CheckRadioButton(hwnd, 114, 115, landscape ? 115 : 114);
    SetPicture(hwnd, 113, landscape ? 3708 : 3707, c);
    // Three characters let the user type at most 999; the model's own limits are applied when the
    // field is read.
    SendDlgItemMessageW(hwnd, 117, EM_LIMITTEXT, 3, 0);
    FillCopiesSpin(hwnd, c, 117, 118);
}

// The paper a tray holds as the source list shows it; 0 for none.
WORD TrayPaper(const PRIVDEVMODE& pd, int bin, const BASICMODELROW& row) {
    if (bin == DRVSRC_TRAY1) return pd.pdBaseTrayPaper[0];
    // The option trays have consecutive codes, so the distance from the first one is the array
    // index: DRVSRC_OPTTRAY1 + 2 reads pdOptionTrayPaper[2].
    if (bin >= DRVSRC_OPTTRAY1 && bin <= DRVSRC_OPTTRAY4)
        return pd.pdOptionTrayPaper[bin - DRVSRC_OPTTRAY1];
    if (bin == DRVSRC_BYPASS && row.bypassPaper) return pd.pdSpecialTrayPaper[0];
    return 0;
}

// Returns 0 both for an empty tray and for a paper missing from the table; SourceItemText then
// shows the source's name alone.
UINT TrayPaperName(WORD paper) {
    if (!paper) return 0;
    for (const TRAYPAPERITEM& item : TrayPaperItems)
        if (item.tpPaper == paper) return item.tpName;
    return 0;
}

void SourceItemText(PUICONTEXT c, const BINENTRY& bin, const BASICMODELROW& row, LPWSTR text) {
    UINT name = bin.beStrId == 1066 && row.manualFeed ? 1072 : bin.beStrId;
    text[0] = 0;
    // Copies at most 159 characters and then sets the last one to zero, so the text is terminated
    // even when the name fills the buffer.
    WStrNCpy(text, LoadLangText(c->ucLangModule, name | c->ucLangCode), BASIC_ITEM_CHARS - 1);
    text[BASIC_ITEM_CHARS - 1] = 0;
    UINT paper = row.oxbrin ? TrayPaperName(TrayPaper(Rec(c)->pd, bin.beBin, row)) : 0;
    if (!paper) return;
    // Appends the separator and then the paper name. Each pass measures the text again and stops
    // at index 159, which leaves room for the terminator; a text that is too long is cut, not
    // dropped.
    for (UINT part : {kItemSeparator, paper}) {
        LPCWSTR add = LoadLangText(c->ucLangModule, part | c->ucLangCode);
        int n = WStrLen(text);
        for (int i = 0; add[i] && n < BASIC_ITEM_CHARS - 1; ++i) text[n++] = add[i];
        text[n] = 0;
    }
}

// Besides filling the list, this corrects the record: a source that the model does not currently
// offer becomes DRVSRC_AUTO. That happens even when the page has no control 123, which is why the
// loop runs without a list and uses -1 as the item index.
void FillSourceList(HWND hwnd, PUICONTEXT c, const BASICMODELROW& row) {
    HWND list = GetDlgItem(hwnd, 123);
    BINENTRY bins[BINS_MAX] = {};
    int count = GetAvailableBins(c->ucGlobals, Rec(c), BINS_KEY, bins);
    if (list) SendMessageW(list, CB_RESETCONTENT, 0, 0);
    bool matched = false;
    for (int i = 0; i < count && i < BINS_MAX; ++i) {
        WCHAR text[BASIC_ITEM_CHARS];
        SourceItemText(c, bins[i], row, text);
        LRESULT at =
            list ? SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)) : -1;
        if (at >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), bins[i].beBin);
        // dmDefaultSource is a signed short; the cast to WORD keeps a code of 0x8000 or more from
        // turning negative in the comparison.
        if (bins[i].beBin != static_cast<WORD>(Rec(c)->dm.dmDefaultSource)) continue;
        matched = true;
        if (at >= 0) SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    if (matched) return;
    Rec(c)->dm.dmDefaultSource = DRVSRC_AUTO;
    if (list) SendMessageW(list, CB_SETCURSEL, 0, 0);
}

UINT MediaName(PUICONTEXT c, const MODELITEM& item) {
    if (SheetModel(c) == MODEL_K30)
        for (const MEDIANAME& m : kMediaNamesK30)
            if (m.media == item.miValue) return m.number;
    return item.miStrId;
}

// Reads at most seven entries, whatever count the model record gives. Unlike the source list, a
// media type that is not found leaves the record as it is and the list without a selection.
void FillMediaList(HWND hwnd, PUICONTEXT c) {
    HWND list = GetDlgItem(hwnd, 125);
    if (!list) return;
    const MODELREC& m = *c->ucGlobals->pModelRec;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    int count = m.mrMediaTypeCount < 7 ? m.mrMediaTypeCount : 7;
    for (int i = 0; i < count; ++i) {
        LPCWSTR text =
            LoadLangText(c->ucLangModule, MediaName(c, m.mrMediaTypes[i]) | c->ucLangCode);
        LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // A negative result is CB_ERR or CB_ERRSPACE; there is no item to attach the value to.
        if (at < 0) continue;
        SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), m.mrMediaTypes[i].miValue);
        if (m.mrMediaTypes[i].miValue == Rec(c)->pd.pdMediaType)
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

void FillColourAndText(HWND hwnd, PUICONTEXT c) {
    // 1 is DMCOLOR_MONOCHROME; any other value shows the colour button as chosen.
    CheckRadioButton(hwnd, 127, 128, Rec(c)->dm.dmColor == 1 ? 128 : 127);
    // The limit of 8 applies to typing. Text set by the program is not cut by EM_LIMITTEXT, so a
    // stored text of up to 16 characters still appears whole.
    SendDlgItemMessageW(hwnd, 130, EM_LIMITTEXT, 8, 0);
    WCHAR text[17] = {};
    // The buffer has one element more than the loop can fill and starts as zeros, so the text ends
    // properly even when pdBasicText uses all 16 characters without a terminator.
    for (int i = 0; i < 16 && Rec(c)->pd.pdBasicText[i]; ++i) text[i] = Rec(c)->pd.pdBasicText[i];
    SetDlgItemTextW(hwnd, 130, text);
}

// Step 7: the option view's button on K20, K30 and the export K10.
void FillOptionButtons(HWND hwnd, PUICONTEXT c) {
    ShowAndEnable(hwnd, 131, false);
    int model = SheetModel(c);
    bool exportModel = IsExportModel(c);
    bool offered = model == MODEL_K20 || model == MODEL_K30 || (model == MODEL_K10 && exportModel);
    // With UCF_BASICSTATE clear the button is allowed; with it set, UCF_LOCKED must be set too.
    bool allowed = !(c->ucFlags & UCF_BASICSTATE) || (c->ucFlags & UCF_LOCKED);
    ShowAndEnable(hwnd, 132, offered && allowed);
    if (offered && allowed)
        SetDlgItemTextW(hwnd, 132,
                        LoadLangText(c->ucLangModule, (exportModel ? 2114 : 2113) | c->ucLangCode));
}

}  // namespace

// Called at set-up and after most commands, so that the controls show the record again, including
// after a refused choice. It also writes to the record: the paper, the source and the postcard bit
// can change here. The steps that correct the record therefore come before the preview and the
// summary, and ApplyLockdown comes last, after the calls that show and enable controls.
void FillBasicPage(HWND hwnd, PUICONTEXT c) {
    if (!c || !c->ucDevMode || !c->ucGlobals || !c->ucGlobals->pModelRec) return;
    BASICMODELROW row = ModelRow(c);
    ShowAndEnable(hwnd, 103, c->ucGlobals->pModelRec->mrBasicPageCount != 0);
    if (IsLegacyBasic(c))
        FillLegacyControls(hwnd, c);
    else
        FillPaperControls(hwnd, c, row);
    FillSourceList(hwnd, c, row);
    FillMediaList(hwnd, c);
    FillColourAndText(hwnd, c);
    FillOptionButtons(hwnd, c);
    if (HWND reset = GetDlgItem(hwnd, 135))
        ShowWindow(reset, row.model == MODEL_K30 ? SW_SHOW : SW_HIDE);
    // Has to follow the paper step, which can change dmPaperSize. Paper 43 sets bit 7 and any
    // other paper clears it; the remaining bits are kept.
    if (row.postcardBit) {
        BYTE& bits = Rec(c)->pd.pdPaperBits;
        bits = Rec(c)->dm.dmPaperSize == kPostcard ? bits | kPostcardMargins
                                                   : bits & ~kPostcardMargins;
    }
    RefreshWatermarkPreview(c, SelectedWatermark(c), Rec(c)->pd.pdWatermarkOn);
    ShowSettingsSummary(hwnd, c, 107, 1);
    ApplyLockdown(hwnd, c);
}
