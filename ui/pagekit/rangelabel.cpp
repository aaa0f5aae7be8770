// The range label beside a spin box in millimetres or tenths of an inch.
#include "langformat.h"
#include "pagekit.h"
#include "utils.h"

namespace {

constexpr int kLabelChars = 128;
constexpr int kTenths = 10;

}  // namespace

void SetRangeLabel(HWND hwnd, UINT labelId, PUICONTEXT context, UINT mmText, UINT inchText,
                   BOOL inch, int minimum, int maximum) {
    LANGARG args[4];
    int count;
    if (inch) {
        // Inch limits arrive in tenths and are passed as whole and fraction: 35 and 117 give 3, 5,
        // 11, 7. The inch text has to take its four numbers in that order.
        args[0] = LangNumber(minimum / kTenths);
        args[1] = LangNumber(minimum % kTenths);
        args[2] = LangNumber(maximum / kTenths);
        args[3] = LangNumber(maximum % kTenths);
        count = 4;
    } else {
        args[0] = LangNumber(minimum);
        args[1] = LangNumber(maximum);
        count = 2;
    }
    // The language code is ORed into the string number, so the bits it uses must be clear in
    // mmText and inchText.
    UINT number = (inch ? inchText : mmText) | context->ucLangCode;
    WCHAR format[LANG_TEXT_CHARS], text[kLabelChars];
    WStrNCpy(format, LoadLangText(context->ucLangModule, number), LANG_TEXT_CHARS - 1);
    // Ends the format even when the loaded text fills the buffer.
    format[LANG_TEXT_CHARS - 1] = 0;
    FormatLangText(text, kLabelChars, format, args, count);
    SetDlgItemTextW(hwnd, static_cast<int>(labelId), text);
}
