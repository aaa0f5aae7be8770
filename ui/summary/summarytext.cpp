// The summary buffer and the model tests both summaries share.
#include "summarytext.h"

#include "messages.h"
#include "utils.h"

// Builds one summary by appending language strings, plain text and formatted text to a
// caller-owned buffer. The zeroed buffer and length 0 start the text; String and Format both end
// in Text, which does the bounding and termination, so later appends continue at length.
SummaryText::SummaryText(PUICONTEXT c, LPWSTR b) : context(c), buffer(b), length(0) {
    MemFill(buffer, 0, UC_MESSAGE_CHARS * sizeof(WCHAR));
}

void SummaryText::Text(LPCWSTR text, int limit) {
    if (!text) return;
    for (int i = 0; i < limit && text[i] && length < UC_MESSAGE_CHARS - 1; ++i)
        buffer[length++] = text[i];
    buffer[length] = 0;
}

void SummaryText::String(UINT number) {
    // The zero test must precede the OR with the language code, which could turn 0 into a real
    // string id.
    if (number) Text(LoadLangText(context->ucLangModule, number | context->ucLangCode));
}

void SummaryText::Strings(std::initializer_list<UINT> numbers) {
    for (UINT n : numbers) String(n);
}

void SummaryText::Format(UINT number, const LANGARG* args, int count) {
    WCHAR text[LANG_FORMAT_CHARS];
    LPCWSTR format = LoadLangText(context->ucLangModule, number | context->ucLangCode);
    FormatLangText(text, LANG_FORMAT_CHARS, format, args, count);
    Text(text);
}

UINT ItemString(const MODELITEM* items, int count, DWORD value, bool fallback) {
    for (int i = 0; i < count; ++i)
        if (items[i].miValue == value) return items[i].miStrId;
    // An empty list gives 0 even with fallback, and String then appends nothing.
    return fallback && count > 0 ? items[0].miStrId : 0;
}

bool IsExportC20Family(PUICONTEXT context) {
    int model = SheetModel(context);
    return IsExportModel(context) &&
           (model == MODEL_C20 || model == MODEL_C20D || model == MODEL_A30);
}

bool IsExportOxbrin(PUICONTEXT context) {
    return IsExportModel(context) && IsOxbrinModel(SheetModel(context));
}

UINT ExportString(PUICONTEXT context, UINT number, UINT from, UINT to) {
    return number == from && IsExportC20Family(context) ? to : number;
}
