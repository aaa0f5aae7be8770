/*
 * Shows the notices and questions of the checks and makes the finishing changes they share. Plain
 * messages go by number to LangMessageBox; formatted ones go through ShowFormatted, which loads
 * the text in the sheet's language and fills it with FormatLangText. A question counts as agreed
 * for IDOK alone, so closing the box refuses. The finishing helpers write directly into the
 * record, with no copy to fall back on.
 */
#include "messages.h"

#include "constraints.h"
#include "finishing.h"
#include "utils.h"

namespace {

constexpr UINT kQuestionStyle = MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2;

int ShowFormatted(PUICONTEXT context, HWND owner, UINT number, const LANGARG* args, int count,
                  UINT style) {
    WCHAR text[LANG_FORMAT_CHARS];
    LPCWSTR format = LoadLangText(context->ucLangModule, (number & 0xFFFF) | context->ucLangCode);
    FormatLangText(text, LANG_FORMAT_CHARS, format, args, count);
    WCHAR caption[CCHDEVICENAME + 1];
    LangCaption(context->ucDevMode, caption);
    return MessageBoxW(owner, text, caption, style);
}

// The tray's name, copied out of the shared text buffer; empty on an
// export model.
void TrayName(PUICONTEXT context, UINT trayName, WCHAR (&name)[LANG_TEXT_CHARS]) {
    name[0] = 0;
    if (IsExportModel(context)) return;
    // The name needs its own copy because ShowFormatted loads the format through LoadLangText
    // before the name is used. The language code is ORed into the number: with 0xF000, tray name
    // 1067 (0x42B) is looked up as 0xF42B.
    WStrNCpy(name, LoadLangText(context->ucLangModule, trayName | context->ucLangCode),
             LANG_TEXT_CHARS - 1);
    name[LANG_TEXT_CHARS - 1] = 0;
}

// Anything other than 1 becomes 1, so a kind of 0 turns into 1; FlipPosition likewise turns
// anything other than 2 into 2.
int FlipKind(int kind) { return kind == 1 ? 2 : 1; }
int FlipPosition(int position) { return position == 2 ? 1 : 2; }

}  // namespace

int SheetModel(PUICONTEXT context) { return DmGetModelIndex(context->ucGlobals); }

bool IsExportModel(PUICONTEXT context) {
    const DRVGLOBALS* g = context->ucGlobals;
    // Without globals or a model record the answer is false, so callers need no check of their
    // own.
    return g && g->pModelRec && (g->pModelRec->mrModelFlags & MRMF_MULTILANG);
}

void ShowNotice(PUICONTEXT context, HWND owner, UINT number) {
    LangMessageBox(context, owner, number, 0);
}

bool AskQuestion(PUICONTEXT context, HWND owner, UINT number) {
    return LangMessageBox(context, owner, number, kQuestionStyle) == IDOK;
}

void FormattedNotice(PUICONTEXT context, HWND owner, UINT number, const LANGARG* args, int count) {
    ShowFormatted(context, owner, number, args, count, MB_ICONWARNING);
}

bool FormattedQuestion(PUICONTEXT context, HWND owner, UINT number, const LANGARG* args,
                       int count) {
    return ShowFormatted(context, owner, number, args, count, kQuestionStyle) == IDOK;
}

bool AskTrayQuestion(PUICONTEXT context, HWND owner, UINT number, UINT trayName) {
    WCHAR name[LANG_TEXT_CHARS];
    TrayName(context, trayName, name);
    const LANGARG args[] = {LangText(name), LangText(name)};
    return FormattedQuestion(context, owner, number, args, 2);
}

void TrayNotice(PUICONTEXT context, HWND owner, UINT number) {
    const LANGARG args[] = {LangText(TEXT("")), LangText(TEXT(""))};
    FormattedNotice(context, owner, number, args, 2);
}

int FinishingFixup(HWND owner, PUICONTEXT context) {
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    if (SheetModel(context) == MODEL_K30)
        return CheckFinishingFeedK30(context->ucGlobals, context, pd.pdFinishKind,
                                     pd.pdFinishPosition, owner);
    int r = DmCheckFinishing(context->ucGlobals, context->ucDevMode, pd.pdFinishKind,
                             pd.pdFinishPosition);
    // Bit 0x10 asks for the other kind and the low four bits carry the result. So 0x12 flips both
    // kind and position and returns 1, while 0x11 flips the kind and returns 17 with the bit still
    // set.
    if (r & 0x10) pd.pdFinishKind = static_cast<BYTE>(FlipKind(pd.pdFinishKind));
    if ((r & 0xF) == 2) {
        pd.pdFinishPosition = static_cast<BYTE>(FlipPosition(pd.pdFinishPosition));
        return 1;
    }
    return r;
}

void FinishingOff(PDRVDEVMODE record) {
    record->pd.pdFinishOn = 0;
    record->pd.pdFinishKind = 0;
    record->pd.pdFinishPosition = 0;
}

void SortAndFinishingOff(PDRVDEVMODE record) {
    record->pd.pdSortStack &= 0x7F;
    FinishingOff(record);
}

int OutputPaperOf(const DRVDEVMODE* record) {
    const PRIVDEVMODE& pd = record->pd;
    // The first match wins: with fit-to page and N-up both on, the result is pdScalePaper, the
    // same precedence RecomputePaperFields uses for the output paper.
    if (pd.pdScaleOn == 1) return pd.pdScalePaper;
    if (pd.pdNupOn == 1) return pd.pdNupPaper;
    if (pd.pdPosterMode) return static_cast<WORD>(pd.pdPosterPaper);
    return record->dm.dmPaperSize;
}
