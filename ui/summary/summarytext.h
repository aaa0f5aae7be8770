// Appending language strings to a summary held in ucMessageText.
#pragma once

#include <windows.h>

#include <initializer_list>

#include "langformat.h"
#include "uicontext.h"

// Strings with a fixed role in both summaries.
#define SUM_BREAK 1603
#define SUM_INDENT 1598
#define SUM_FOLLOWUP 1604
#define SUM_OFF 1600
#define SUM_TO 1597

// The text being built: appends are cut at UC_MESSAGE_CHARS - 1 characters.
struct SummaryText {
    PUICONTEXT context;
    LPWSTR buffer;  // UC_MESSAGE_CHARS characters
    int length;

    // Clears the whole buffer.
    SummaryText(PUICONTEXT c, LPWSTR b);
    // Up to limit characters of text (stopping at its terminator).
    void Text(LPCWSTR text, int limit = UC_MESSAGE_CHARS);
    // String number of the sheet's language; 0 appends nothing.
    void String(UINT number);
    void Strings(std::initializer_list<UINT> numbers);
    // String number as a format of the arguments (langformat.h).
    void Format(UINT number, const LANGARG* args, int count);
};

// The string number of value in a model-record list of count items: that of
// the first item with the value; with fallback the first item's when none
// has it, else 0.
UINT ItemString(const MODELITEM* items, int count, DWORD value, bool fallback = false);
// The count of a model-record list, bounded by the list's capacity.
template <size_t N>
int ListCount(const MODELITEM (&)[N], WORD count) {
    return count < N ? count : static_cast<int>(N);
}
#define MODEL_LIST(model, list, count) (model).list, ListCount((model).list, (model).count)
// number, or to when number is from and the model is an export model among
// C20, C20D and A30.
UINT ExportString(PUICONTEXT context, UINT number, UINT from, UINT to);
// Whether the sheet's model is an export model among C20, C20D and A30.
bool IsExportC20Family(PUICONTEXT context);
// Whether the sheet's model is an export model among K10, K20 and K30.
bool IsExportOxbrin(PUICONTEXT context);
