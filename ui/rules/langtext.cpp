#include "utils.h"

namespace {

// The one language-text buffer of the process (not re-entrant).
WCHAR g_langText[LANG_TEXT_CHARS];

// A message text that ends in this continues in the next string number.
const WCHAR kContinued[] = TEXT("+++");
constexpr int kContinuedChars = 3;

// Loads a string into buf; a missing one gives "".
void LoadInto(HINSTANCE langModule, UINT number, LPWSTR buf, int chars) {
    if (LoadStringW(langModule, number, buf, chars) <= 0) buf[0] = 0;
}

// Appends src to the text of length `length` in a buffer of `chars`
// characters, cutting what does not fit.
void AppendCut(LPWSTR text, int length, LPCWSTR src, int chars) {
    int n = length;
    for (; n < chars - 1 && *src; ++n) text[n] = *src++;
    text[n] = 0;
}

}  // namespace

// The device name of the working record, which need not be terminated
// within its 32 characters.
void LangCaption(const struct _DRVDEVMODE* devMode, WCHAR (&name)[CCHDEVICENAME + 1]) {
    name[0] = 0;
    if (!devMode) return;
    const DEVMODEW* pub = reinterpret_cast<const DEVMODEW*>(devMode);
    WStrNCpy(name, pub->dmDeviceName, CCHDEVICENAME);
    name[CCHDEVICENAME] = 0;
}

LPWSTR LoadLangText(HINSTANCE langModule, UINT number) {
    LoadInto(langModule, number, g_langText, LANG_TEXT_CHARS);
    return g_langText;
}

int LangMessageBox(PUICONTEXT context, HWND owner, UINT number, UINT style) {
    LPWSTR text = context->ucMessageText;
    LoadInto(context->ucLangModule, (number & 0xFFFF) | context->ucLangCode, text,
             UC_MESSAGE_CHARS);
    int length = WStrLen(text);
    if (length >= kContinuedChars && WStrCmp(text + length - kContinuedChars, kContinued) == 0) {
        length -= kContinuedChars;
        LPCWSTR more = LoadLangText(context->ucLangModule, (number + 1) | context->ucLangCode);
        AppendCut(text, length, more, UC_MESSAGE_CHARS);
    }
    WCHAR caption[CCHDEVICENAME + 1];
    LangCaption(context->ucDevMode, caption);
    return MessageBoxW(owner, text, caption, style ? style : MB_ICONEXCLAMATION);
}
