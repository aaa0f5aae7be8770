// The paper texts and lists, the paper block and the refresh tail that the
// Scaling and N-up pages share.
#include "outputpapers.h"

#include "messages.h"
#include "pagekit.h"
#include "summary.h"
#include "summarytext.h"
#include "utils.h"
#include "wmform.h"
#include "wmlist.h"

namespace {

// Builds paper texts for labels and drop-down lists, carries a paper choice between a list and the
// settings, and ends a page refresh. BuildPaperText looks strings up through the model record,
// takes them in the sheet's language and assembles them in the caller's buffer; both the label and
// the list get their texts from it. List items carry the paper code as item data, so SelectedPaper
// returns a code and not a position. Without a model record the label is cleared and the list is
// left empty.
constexpr UINT kPaperSeparator = 1604;
constexpr UINT kExportNameFrom = 914;
constexpr UINT kExportNameTo = 4008;
constexpr DWORD kFinisherOption = 0x20;
constexpr DWORD kFinisherPaper = 257;
constexpr DWORD kUnitLetter = 0x2;

// A text assembled into a caller's buffer, never past its last character.
struct BoundedText {
    LPWSTR text;
    int chars;
    int length;

    void Append(LPCWSTR s, int limit) {
        // Copying stops at the end of s, after limit characters of s, or when the buffer has room
        // for the terminator only. With chars 160 and length 158 one more character fits, and the
        // zero then goes into text[159]. A null s adds nothing.
        for (int i = 0; s && i < limit && s[i] && length < chars - 1; ++i) text[length++] = s[i];
        text[length] = 0;
    }
};

// LoadLangText's buffer is shared: each string is taken at once.
void AppendString(BoundedText& t, PUICONTEXT c, UINT number, int limit) {
    // The language code is merged into the string number by OR, so a number must leave the bits of
    // that code clear.
    t.Append(LoadLangText(c->ucLangModule, number | c->ucLangCode), limit);
}

const MODELREC* ModelOf(PUICONTEXT c) {
    return c && c->ucGlobals ? c->ucGlobals->pModelRec : nullptr;
}

bool LimitsFinisherPaper(PUICONTEXT c) {
    int model = SheetModel(c);
    return (model == MODEL_K10 || model == MODEL_K20) && c->ucDevMode &&
           (c->ucDevMode->pd.pdOutputOption & kFinisherOption);
}

void ShowBitmap(HMODULE langModule, HWND hwnd, int id, UINT number) {
    HWND picture = GetDlgItem(hwnd, id);
    if (!picture) return;
    SetWindowTextW(picture, LoadLangText(langModule, number));
    // InvalidateRect only marks the picture; UpdateWindow then paints it at once instead of when
    // the message queue runs empty.
    InvalidateRect(picture, nullptr, TRUE);
    UpdateWindow(picture);
}

}  // namespace

int BuildPaperText(PUICONTEXT context, DWORD paper, DWORD nameId, LPWSTR text, int chars) {
    if (!text || chars <= 0) return 0;
    BoundedText t{text, chars, 0};
    text[0] = 0;
    const MODELREC* m = ModelOf(context);
    // The buffer is already terminated here, so a missing model or name id 0 gives an empty text
    // and not leftover characters.
    if (!m || !nameId) return 0;
    if (nameId == kExportNameFrom && IsExportC20Family(context)) {
        AppendString(t, context, kExportNameTo, chars);
        return t.length;
    }
    AppendString(t, context, nameId, PAPER_NAME_CHARS);
    AppendString(t, context, kPaperSeparator, chars);
    UINT size = ItemString(MODEL_LIST(*m, mrPaperSizeTexts, mrPaperSizeTextCount), paper);
    if (size) AppendString(t, context, size, chars);
    return t.length;
}

void ShowPagePaper(HWND hwnd, PUICONTEXT context, int labelId) {
    WCHAR text[PAPER_TEXT_CHARS] = {};
    const MODELREC* m = ModelOf(context);
    // When this test fails, text is still all zeros, and the call below clears whatever the label
    // showed before.
    if (m && context->ucDevMode) {
        DWORD paper = static_cast<DWORD>(context->ucDevMode->dm.dmPaperSize);
        BuildPaperText(context, paper, ItemString(MODEL_LIST(*m, mrPapers, mrPaperCount), paper),
                       text, PAPER_TEXT_CHARS);
    }
    SetDlgItemTextW(hwnd, labelId, text);
}

void FillOutputPaperList(HWND hwnd, PUICONTEXT context, int listId, SHORT* paper) {
    SendDlgItemMessageW(hwnd, listId, CB_RESETCONTENT, 0, 0);
    const MODELREC* m = ModelOf(context);
    if (!m || !paper) return;
    bool limited = LimitsFinisherPaper(context);
    // The replacement comes before the loop, because 257 is skipped there and would leave the list
    // without a selection. It is written through the pointer, so the caller's setting changes even
    // if the user picks nothing.
    if (limited && static_cast<DWORD>(*paper) == kFinisherPaper)
        *paper = IsExportModel(context) && (context->ucUnitFlags & kUnitLetter) ? 3 : 8;
    int count = ListCount(m->mrOutputPapers, m->mrOutputPaperCount);
    for (int i = 0; i < count; ++i) {
        const MODELITEM& item = m->mrOutputPapers[i];
        if (limited && item.miValue == kFinisherPaper) continue;
        WCHAR text[PAPER_TEXT_CHARS];
        BuildPaperText(context, item.miValue, item.miStrId, text, PAPER_TEXT_CHARS);
        LRESULT at =
            SendDlgItemMessageW(hwnd, listId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // A negative result means that no item was added, so there is none to give data to or to
        // select.
        if (at < 0) continue;
        // The position returned by the list is used, not i: skipped papers or a sorted list make
        // the two differ.
        SendDlgItemMessageW(hwnd, listId, CB_SETITEMDATA, static_cast<WPARAM>(at), item.miValue);
        if (item.miValue == static_cast<DWORD>(*paper))
            SendDlgItemMessageW(hwnd, listId, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

LONG_PTR SelectedPaper(HWND hwnd, int listId) {
    LRESULT at = SendDlgItemMessageW(hwnd, listId, CB_GETCURSEL, 0, 0);
    if (at < 0) return -1;
    LRESULT data = SendDlgItemMessageW(hwnd, listId, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    return data == CB_ERR ? -1 : data;
}

void EnablePaperBlock(HMODULE langModule, HWND hwnd, int first, int last, int computerId,
                      int printerId, BOOL enable) {
    EnableControlRange(hwnd, static_cast<UINT>(first), static_cast<UINT>(last), enable);
    ShowBitmap(langModule, hwnd, computerId, enable ? 3703 : 3704);
    ShowBitmap(langModule, hwnd, printerId, enable ? 3705 : 3706);
}

void SetUpBackground(HWND hwnd, DWORD pageFlags, int backId, int labelId) {
    bool legacy = (pageFlags & 0x80000000u) != 0;
    SetDlgItemTextW(hwnd, backId, legacy ? TEXT("oldBasicBack") : TEXT("BasicBack"));
    if (HWND label = GetDlgItem(hwnd, labelId)) ShowWindow(label, legacy ? SW_SHOW : SW_HIDE);
}

BOOL UsesCurrentPageTopics(PUICONTEXT context) {
    switch (SheetModel(context)) {
    case MODEL_K10:
    case MODEL_K20:
    case MODEL_K30:
    case MODEL_B10:
    case MODEL_B20:
    case MODEL_A30: return TRUE;
    default: return IsExportModel(context) ? TRUE : FALSE;
    }
}

void RefreshPreviewAndSummary(HWND hwnd, PUICONTEXT context, int summaryId) {
    if (context->ucDevMode)
        RefreshWatermarkPreview(context, SelectedWatermark(context),
                                context->ucDevMode->pd.pdWatermarkOn);
    ShowSettingsSummary(hwnd, context, summaryId, 1);
}

// The lockdown comes after the page has enabled and disabled its own controls, so the refresh does
// not overwrite what it sets.
void FinishPageRefresh(HWND hwnd, PUICONTEXT context, int summaryId) {
    RefreshPreviewAndSummary(hwnd, context, summaryId);
    ApplyLockdown(hwnd, context);
}
