/*
 * Derives the language code and the unit and paper defaults from the current user's Windows
 * settings, and translates codes into INI names. Both directions use kLanguages, so a new language
 * needs one row there. GetLocaleDefaults can also store the unit flags in the printer's data. A
 * separate helper checks text for letters and digits.
 */
#include "utils.h"
#include "winspool.h"

namespace {

// Language codes of the user's primary language (and, for Chinese, of its
// sublanguage) with their INI names.
struct Language {
    WORD primary;
    WORD sublanguage;  // SUBLANG_NEUTRAL: any
    DWORD code;
    LPCWSTR iniName;
};

const WCHAR kEnglish[] = TEXT("LAN_EN");

const Language kLanguages[] = {
    {LANG_GERMAN, SUBLANG_NEUTRAL, 0x1000, TEXT("LAN_DE")},
    {LANG_FRENCH, SUBLANG_NEUTRAL, 0x2000, TEXT("LAN_FR")},
    {LANG_ITALIAN, SUBLANG_NEUTRAL, 0x3000, TEXT("LAN_IT")},
    {LANG_DUTCH, SUBLANG_NEUTRAL, 0x4000, TEXT("LAN_NL")},
    {LANG_SPANISH, SUBLANG_NEUTRAL, 0x5000, TEXT("LAN_ES")},
    {LANG_SWEDISH, SUBLANG_NEUTRAL, 0x6000, TEXT("LAN_SVE")},
    {LANG_NORWEGIAN, SUBLANG_NEUTRAL, 0x7000, TEXT("LAN_NO")},
    {LANG_DANISH, SUBLANG_NEUTRAL, 0x8000, TEXT("LAN_DAN")},
    {LANG_FINNISH, SUBLANG_NEUTRAL, 0x9000, kEnglish},
    {LANG_CZECH, SUBLANG_NEUTRAL, 0xA000, kEnglish},
    {LANG_HUNGARIAN, SUBLANG_NEUTRAL, 0xB000, kEnglish},
    {LANG_POLISH, SUBLANG_NEUTRAL, 0xC000, kEnglish},
    {LANG_RUSSIAN, SUBLANG_NEUTRAL, 0xD000, kEnglish},
    {LANG_CHINESE, 2, 0xE000, kEnglish},  // simplified
    {LANG_CHINESE, 1, 0xE100, kEnglish},  // traditional
    {LANG_JAPANESE, SUBLANG_NEUTRAL, 0xF000, TEXT("LAN_JPN")},
};

// English has no row and gives 0, as does any other language that is not listed.
DWORD LanguageCode(LCID lcid) {
    LANGID id = LANGIDFROMLCID(lcid);
    for (const Language& l : kLanguages) {
        if (l.primary == PRIMARYLANGID(id) &&
            (l.sublanguage == SUBLANG_NEUTRAL || l.sublanguage == SUBLANGID(id)))
            return l.code;
    }
    return 0;
}

// Inch and Letter (3) for the country codes of the Americas ("1", "5...")
// and of "2"; metric and A4 (0) elsewhere.
DWORD UnitFlags() {
    WCHAR country[16];
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, country, 16) <= 0) return 0;
    // "1" and "55" match by their first digit, while "2" is compared whole, so "20" stays metric.
    bool american = country[0] == u'1' || country[0] == u'5' || WStrCmp(country, TEXT("2")) == 0;
    return american ? 3 : 0;
}

}  // namespace

BOOL GetLocaleDefaults(LPDWORD langCode, LPDWORD unitFlags, HANDLE printer) {
    *langCode = LanguageCode(GetUserDefaultLCID());
    *unitFlags = UnitFlags();
    // Both results are set before this point, so a failed write loses only the copy stored with
    // the printer.
    if (!printer) return TRUE;
    // SetPrinterDataW takes a non-const name, so this is an array.
    WCHAR valueName[] = TEXT("DefType");
    DWORD units = *unitFlags;
    return SetPrinterDataW(printer, valueName, REG_DWORD, reinterpret_cast<LPBYTE>(&units),
                           sizeof units) == ERROR_SUCCESS;
}

// dest must hold at least 8 characters, the longest name with its terminator. Code 0 and unknown
// codes give LAN_EN.
LPWSTR LanCodeToName(LPWSTR dest, DWORD langCode) {
    for (const Language& l : kLanguages) {
        if (l.code == langCode) return WStrCpy(dest, l.iniName);
    }
    return WStrCpy(dest, kEnglish);
}

// An empty text passes. Characters from 256 up are refused even where Windows counts them as
// letters.
int IsAlnumText(LPCWSTR text) {
    for (; *text; ++text) {
        if (*text >= 256 || !IsCharAlphaNumericW(*text)) return 0;
    }
    return 1;
}
