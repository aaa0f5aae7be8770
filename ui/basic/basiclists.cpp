// What the Basic page and the paper dialog share: the paper list, the
// paper and orientation steps after an accepted check, the copies spin box
// and the user-size dialog they open.
#include "basic.h"

#include "conflicts.h"
#include "ctlproto.h"
#include "pageprocs.h"
#include "paper.h"
#include "summarytext.h"
#include "utils.h"
#include "validator.h"

namespace {

// Characters of a paper name that the list shows.
constexpr int kPaperNameChars = 64;
constexpr UINT kItemSeparator = 1604;
// Appended to the item of paper 256, after its name and dimensions.
constexpr UINT kUserSizeMark = 3701;
// Characters of a spin box's formatted text (ZCM_FORMATVALUE).
constexpr int kSpinTextChars = 32;

// Appends at most limit characters of src, never past the buffer's chars
// (terminator included).
void AppendBounded(LPWSTR dest, int chars, LPCWSTR src, int limit = 0x7FFFFFFF) {
    int n = WStrLen(dest);
    for (int i = 0; src && src[i] && n < chars - 1 && i < limit; ++i) dest[n++] = src[i];
    dest[n] = 0;
}

// The number must already include the language code; it is passed on unchanged.
void AppendLangText(PUICONTEXT c, LPWSTR dest, UINT number, int limit = 0x7FFFFFFF) {
    AppendBounded(dest, BASIC_ITEM_CHARS, LoadLangText(c->ucLangModule, number), limit);
}

// The dimension text of the paper at index of mrPaperSizeTexts.
UINT DimensionString(const MODELREC& m, int index) {
    return index < m.mrPaperSizeTextCount ? m.mrPaperSizeTexts[index].miStrId : 0;
}

// "name, separator, dimensions", the user size marked; the name of the
// export index card alone on the page (exportCard).
void PaperItemText(PUICONTEXT c, int index, LPWSTR text, bool exportCard) {
    const MODELREC& m = *c->ucGlobals->pModelRec;
    const MODELITEM& paper = m.mrPapers[index];
    text[0] = 0;
    // ExportString may return another number than the paper's own. The comparison below uses this
    // to notice a replaced name, which is then shown without separator and dimensions.
    UINT name = exportCard ? ExportString(c, paper.miStrId, 914, 4008) : paper.miStrId;
    // Cutting the name at 64 characters leaves 95 of the 159 usable ones for the separator, the
    // dimensions and the mark.
    AppendLangText(c, text, name | c->ucLangCode, kPaperNameChars);
    if (name == paper.miStrId) {
        AppendLangText(c, text, kItemSeparator | c->ucLangCode);
        AppendLangText(c, text, DimensionString(m, index) | c->ucLangCode);
    }
    if (paper.miValue == PAPER_USERSIZE) AppendLangText(c, text, kUserSizeMark);
}

}  // namespace

void FillPaperList(HWND list, PUICONTEXT c, int skip, bool exportCard) {
    const MODELREC& m = *c->ucGlobals->pModelRec;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    // The count is capped at the size of the list, so a larger number in the model record cannot
    // lead past the array.
    int count = m.mrPaperCount < MR_PAPERLIST ? m.mrPaperCount : MR_PAPERLIST;
    for (int i = 0; i < count; ++i) {
        DWORD code = m.mrPapers[i].miValue;
        if (skip && code == static_cast<DWORD>(skip)) continue;
        WCHAR text[BASIC_ITEM_CHARS];
        PaperItemText(c, i, text, exportCard);
        LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at < 0) continue;
        // The code is kept as item data because a skipped paper makes item positions differ from
        // indexes in mrPapers. The commands read this code back, not the position.
        SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(code));
        // The cast through WORD compares the signed dmPaperSize as an unsigned code. If the paper
        // is skipped or unknown, nothing is selected.
        if (code == static_cast<DWORD>(static_cast<WORD>(c->ucDevMode->dm.dmPaperSize)))
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

// The caller's buffer must hold BASIC_ITEM_CHARS characters, the bound PaperItemText works with.
void CurrentPaperText(PUICONTEXT c, LPWSTR text) {
    const MODELREC& m = *c->ucGlobals->pModelRec;
    text[0] = 0;
    int count = m.mrPaperCount < MR_PAPERLIST ? m.mrPaperCount : MR_PAPERLIST;
    for (int i = 0; i < count; ++i) {
        if (m.mrPapers[i].miValue != static_cast<WORD>(c->ucDevMode->dm.dmPaperSize)) continue;
        PaperItemText(c, i, text, true);
        return;
    }
}

// Disabling goes with hiding because a hidden control that is still enabled can be reached by its
// keyboard mnemonic.
void ShowAndEnable(HWND hwnd, int id, bool on) {
    HWND control = GetDlgItem(hwnd, id);
    if (!control) return;
    ShowWindow(control, on ? SW_SHOW : SW_HIDE);
    EnableWindow(control, on ? TRUE : FALSE);
}

void CopyUserSizeFromRecord(PUICONTEXT c) {
    c->ucExtRec->uxUserPaperLength = c->ucDevMode->dm.dmPaperLength;
    c->ucExtRec->uxUserPaperWidth = c->ucDevMode->dm.dmPaperWidth;
}

BOOL CheckChosenPaper(HWND hwnd, PUICONTEXT c, int ctrlId, int code) {
    const PRIVDEVMODE& pd = c->ucDevMode->pd;
    // Scaling wins over N-up, and N-up over the chosen code. With pdScaleOn at 1 and pdScalePaper
    // at 9, choosing paper 8 has the validator judge 9.
    int effective = pd.pdScaleOn == 1 ? pd.pdScalePaper : pd.pdNupOn == 1 ? pd.pdNupPaper : code;
    return ValidateSettingChange(hwnd, c, PAPER_TEMPLATE, ctrlId, effective, 0);
}

// SendMessageW returns only after the command has been handled, so the user-size dialog is closed
// before the copy below. If it was cancelled, the copy takes the dimensions the record had
// already.
void TakeChosenPaper(HWND hwnd, PUICONTEXT c, int code) {
    if (code == PAPER_USERSIZE)
        SendMessageW(hwnd, WM_COMMAND, BASIC_CMD_USERSIZE, 0);
    else
        DmSetPaperSize(c->ucGlobals, c->ucDevMode, code);
    CopyUserSizeFromRecord(c);
}

// dmOrientation must hold the new value before this is called. The paper code stays the same;
// setting it again works out the fields that depend on it. The output paper follows, and the user
// size is copied last, from the finished record.
void RecomputeForOrientation(PUICONTEXT c) {
    DmSetPaperSize(c->ucGlobals, c->ucDevMode, c->ucDevMode->dm.dmPaperSize);
    DmSetOutputPaper(c->ucGlobals, c->ucDevMode, GetEffectivePaper(c));
    CopyUserSizeFromRecord(c);
}

// The record is read but not written. The closing TakeSpinValue puts the spin box's own formatted
// value into the edit; its return value is not needed here.
void FillCopiesSpin(HWND hwnd, PUICONTEXT c, int editId, int spinId) {
    const MODELREC& m = *c->ucGlobals->pModelRec;
    SendDlgItemMessageW(hwnd, spinId, ZCM_SETBUDDY, static_cast<WPARAM>(editId), ZSF_INTEGER);
    SendDlgItemMessageW(hwnd, spinId, ZCM_SETRANGE, static_cast<WPARAM>(m.mrMinCopies),
                        static_cast<LPARAM>(m.mrMaxCopies));
    SendDlgItemMessageW(hwnd, spinId, ZCM_SETVALUE, static_cast<WPARAM>(c->ucDevMode->dm.dmCopies),
                        0);
    TakeSpinValue(hwnd, spinId, editId, 0);
}

LONG TakeSpinValue(HWND hwnd, int spinId, int editId, int source) {
    // Starts as zeros, so the edit is emptied if the control writes no text. The message carries
    // no length: kSpinTextChars must cover the longest text the spin box can format.
    WCHAR text[kSpinTextChars] = {};
    LONG value = static_cast<LONG>(SendDlgItemMessageW(hwnd, spinId, ZCM_FORMATVALUE,
                                                       static_cast<WPARAM>(source),
                                                       reinterpret_cast<LPARAM>(text)));
    SetDlgItemTextW(hwnd, editId, text);
    return value;
}

INT_PTR OpenUserSizeDialog(HWND hwnd, PUICONTEXT c) {
    INT_PTR result = DialogBoxParamW(c->ucGlobals->hCtlModule, MAKEINTRESOURCEW(USERSIZE_TEMPLATE),
                                     hwnd, UsersizeDlgProc, reinterpret_cast<LPARAM>(c));
    // Cancel and a dialog that could not be created both end here, before the record's paper is
    // touched.
    if (result != 1) return result;
    DmSetPaperSize(c->ucGlobals, c->ucDevMode, PAPER_USERSIZE);
    CopyUserSizeFromRecord(c);
    return result;
}
