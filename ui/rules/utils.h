// Shared text, number, code-page, list, language-text, locale and folder
// utilities of the settings-model library.
#pragma once

#include <initializer_list>

#include "text/textutil.h"
#include "uicontext.h"
#include "windows.h"

// Decimal text. The parsers read an optional '-', decimal digits and, for the
// fixed-point forms, an optional '.' with up to one or two digits; anything
// behind is ignored. Values past the int range are clamped to it.
int IntToWStr(int value, LPWSTR dest);  // characters written, without the terminator
int WStrToInt(LPCWSTR text);
int WStrToTenths(LPCWSTR text);      // value x 10
int WStrToHundredths(LPCWSTR text);  // value x 100

// ANSI (GetACP) conversion. Only whole characters are written: a double-byte
// character that does not fit is left out, never split.
// Converts srcBytes / 2 characters; stores (when outBytes is given) and
// returns the bytes written.
int WideToAnsiBuf(LPSTR dest, int destBytes, LPINT outBytes, LPCWSTR src, int srcBytes);
// Converts src with its terminator into size bytes (size <= 0: the source's
// length + 1); dest[size - 1] is always 0. Returns dest.
LPSTR WStrToAStr(LPSTR dest, LPCWSTR src, int size);
// Converts srcBytes bytes; stores and returns 2 x the characters written.
int AnsiToWideBuf(LPWSTR dest, int destBytes, LPINT outBytes, LPCSTR src, int srcBytes);
// Converts src with its terminator into size characters (size <= 0: the
// source's length + 1); dest[size - 1] is always 0. Returns dest.
LPWSTR AStrToWStr(LPWSTR dest, LPCSTR src, int size);

// Comma lists: "" has no items, otherwise commas + 1.
int CountListItems(LPCWSTR list);
// Copies item index (0-based) with a terminator; past the last item "".
LPWSTR GetListItem(LPCWSTR list, int index, LPWSTR dest);

// Language texts. LoadLangText loads string number (already ORed with the
// language code) into one buffer shared by the whole process, overwritten by
// the next call; a missing string gives "".
#define LANG_TEXT_CHARS 520
LPWSTR LoadLangText(HINSTANCE langModule, UINT number);
// Message box with the sheet's text of number (continued in number + 1 when
// it ends in "+++"), captioned with the working record's device name; style 0
// is MB_ICONEXCLAMATION. Returns MessageBoxW's answer.
int LangMessageBox(PUICONTEXT context, HWND owner, UINT number, UINT style);
// The caption of the sheet's message boxes: the record's device name, which
// need not be terminated within its 32 characters; "" without a record.
void LangCaption(const struct _DRVDEVMODE* devMode, WCHAR (&name)[CCHDEVICENAME + 1]);

// Language code and unit flags (0x1 inch, 0x2 Letter) of the user's locale;
// with a printer also stored as its printer data "DefType". FALSE when that
// store failed (the outputs are set all the same).
BOOL GetLocaleDefaults(LPDWORD langCode, LPDWORD unitFlags, HANDLE printer);
// INI name of a language code ("LAN_DE" ...; "LAN_EN" for any other code).
LPWSTR LanCodeToName(LPWSTR dest, DWORD langCode);
// 1 when every character is below 256 and alphanumeric ("" included), else 0.
int IsAlnumText(LPCWSTR text);

// Printer-driver directory: of the printer's server, or without a printer
// the system directory + "\spool\drivers\w32x86". On any failure, or when
// the path does not fit capacityBytes, dest is left unchanged. Returns dest.
LPWSTR GetDriverDirectory(HANDLE printer, LPWSTR dest, DWORD capacityBytes);
// The work folder: the system directory's drive + "\_keslc"; "" when it
// cannot be read or does not fit capacityChars. The first argument is not read.
void GetWorkFolder(HANDLE unused, LPWSTR dest, DWORD capacityChars);

// Value checks of the rules: low <= value <= high; value equals one of values.
inline bool InRange(LONG value, LONG low, LONG high) { return value >= low && value <= high; }
inline bool IsOneOf(LONG value, std::initializer_list<LONG> values) {
    for (LONG v : values)
        if (v == value) return true;
    return false;
}
