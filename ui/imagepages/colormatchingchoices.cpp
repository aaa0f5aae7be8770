// The fixed choice lists of the colour-matching and colour-management
// dialogs.
#include "colormatchingchoices.h"

#include "utils.h"

namespace {

// Fills drop-down lists from tables of choices and reads the chosen value back. FillChoiceList
// stores each choice's value as item data beside its text, and ChosenChoice returns that data, so
// a caller need not map list positions to values. The texts, the dialog caption included, come
// from the language module through LoadLangText.
constexpr int kChoiceChars = 63;

// The item's text: the language text cut to kChoiceChars characters.
void ChoiceText(PUICONTEXT context, UINT number, WCHAR (&text)[kChoiceChars + 1]) {
    LPCWSTR source = LoadLangText(context->ucLangModule, number | context->ucLangCode);
    int n = 0;
    // A null source gives an empty string, and the buffer's extra place leaves room for the
    // closing zero after 63 characters.
    for (; source && n < kChoiceChars && source[n]; ++n) text[n] = source[n];
    text[n] = 0;
}

}  // namespace

int FillChoiceList(HWND hwnd, PUICONTEXT context, int id, const COLORCHOICE* choices, int count,
                   DWORD value, int fallback) {
    HWND list = GetDlgItem(hwnd, id);
    if (!list) return -1;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    int selection = -1;
    for (int i = 0; i < count; ++i) {
        WCHAR text[kChoiceChars + 1];
        ChoiceText(context, choices[i].ccString, text);
        LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at < 0) continue;
        // The data goes to the index the list returned, not to i, because the two part once an add
        // has failed.
        SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), choices[i].ccValue);
        if (selection < 0 && choices[i].ccValue == value) selection = static_cast<int>(at);
    }
    if (selection < 0) selection = fallback;
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
    // The list is asked again because a fallback beyond its end leaves nothing selected, which
    // gives -1.
    return static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
}

BOOL ChosenChoice(HWND hwnd, int id, DWORD* value) {
    HWND list = GetDlgItem(hwnd, id);
    LRESULT at = list ? SendMessageW(list, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (at < 0) return FALSE;
    LRESULT data = SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    if (data == CB_ERR) return FALSE;
    *value = static_cast<DWORD>(data);
    return TRUE;
}

void SetDialogCaption(HWND hwnd, PUICONTEXT context, UINT number) {
    SetWindowTextW(hwnd, LoadLangText(context->ucLangModule, number | context->ucLangCode));
}
