// Locale: the user's and system's locale (English, United States unless a
// test sets another), the locale facts the driver asks for, and character
// classes.
#include <cstdio>
#include <mutex>
#include <string>

#include "kernel32/control.h"
#include "windows.h"

namespace winplat {
namespace {

// One language and the facts reported for it; country is the telephone country code, and imperial
// chooses the measurement system.
struct LocaleRow {
    LANGID lang;
    int country;
    UINT ansiCodePage;
    const char16_t* abbreviation;
    const char16_t* name;
    bool imperial;
};

// Order matters for languages listed twice: RowOf falls back to the first row with the same
// primary language. Australian English (0x0C09) therefore gets the United States row, and an
// unlisted Chinese sublanguage gets the PRC row.
const LocaleRow kLocales[] = {
    {0x0409, 1, 1252, u"ENU", u"English (United States)", true},
    {0x0809, 44, 1252, u"ENG", u"English (United Kingdom)", false},
    {0x0407, 49, 1252, u"DEU", u"German (Germany)", false},
    {0x040C, 33, 1252, u"FRA", u"French (France)", false},
    {0x0410, 39, 1252, u"ITA", u"Italian (Italy)", false},
    {0x0C0A, 34, 1252, u"ESN", u"Spanish (Spain)", false},
    {0x0413, 31, 1252, u"NLD", u"Dutch (Netherlands)", false},
    {0x0406, 45, 1252, u"DAN", u"Danish", false},
    {0x040B, 358, 1252, u"FIN", u"Finnish", false},
    {0x0414, 47, 1252, u"NOR", u"Norwegian (Bokmal)", false},
    {0x041D, 46, 1252, u"SVE", u"Swedish", false},
    {0x0415, 48, 1250, u"PLK", u"Polish", false},
    {0x0405, 420, 1250, u"CSY", u"Czech", false},
    {0x040E, 36, 1250, u"HUN", u"Hungarian", false},
    {0x0419, 7, 1251, u"RUS", u"Russian", false},
    {0x0411, 81, 932, u"JPN", u"Japanese", false},
    {0x0804, 86, 936, u"CHS", u"Chinese (PRC)", false},
    {0x0404, 886, 950, u"CHT", u"Chinese (Taiwan)", false},
};

// The lock guards both fields. Country is stored apart from lcid, so it may differ from the
// country in the language's row.
struct Locale {
    std::mutex lock;
    LCID lcid = 0x0409;
    int country = 1;
};

Locale& TheLocale() {
    // Never deleted, so code that runs while the process exits can still use it.
    static Locale* locale = new Locale;
    return *locale;
}

// The row of a language, or of its primary language when the sublanguage
// is not listed.
const LocaleRow* RowOf(LANGID lang) {
    // The exact pass must come first, or 0x0809 (United Kingdom) would stop at the United States
    // row.
    for (const auto& row : kLocales)
        if (row.lang == lang) return &row;
    for (const auto& row : kLocales)
        if (PRIMARYLANGID(row.lang) == PRIMARYLANGID(lang)) return &row;
    return nullptr;
}

// Widens each char to one UTF-16 unit, which is right only for ASCII, such as the digits printed
// below.
std::u16string Ascii(const char* s) {
    return std::u16string(s, s + std::char_traits<char>::length(s));
}

// The text of one locale fact; false for a type this platform lacks.
bool LocaleText(LANGID lang, int country, const LocaleRow& row, LCTYPE type, std::u16string* out) {
    // The longest 32-bit decimal number has 11 characters with its sign, so 16 leaves room for the
    // terminator.
    char num[16];
    switch (type) {
    case LOCALE_ILANGUAGE:
        // Padded to four digits: 0x0409 becomes "0409".
        std::snprintf(num, sizeof num, "%04x", lang);  // hexadecimal, as documented
        *out = Ascii(num);
        return true;
    case LOCALE_ICOUNTRY:
        std::snprintf(num, sizeof num, "%d", country);
        *out = Ascii(num);
        return true;
    case LOCALE_IDEFAULTANSICODEPAGE:
        std::snprintf(num, sizeof num, "%u", row.ansiCodePage);
        *out = Ascii(num);
        return true;
    case LOCALE_SABBREVLANGNAME: *out = row.abbreviation; return true;
    case LOCALE_SLANGUAGE: *out = row.name; return true;
    // "1" stands for United States measures and "0" for metric.
    case LOCALE_IMEASURE: *out = row.imperial ? u"1" : u"0"; return true;
    default: return false;
    }
}

// Both ends of a range belong to it, so a single character is written as a pair of equal values.
bool InRanges(WCHAR c, const std::pair<WCHAR, WCHAR>* ranges, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (c >= ranges[i].first && c <= ranges[i].second) return true;
    return false;
}

// Letters of the scripts the driver's languages use.
const std::pair<WCHAR, WCHAR> kAlpha[] = {
    {u'A', u'Z'},     {u'a', u'z'},     {0xAA, 0xAA},     {0xB5, 0xB5},     {0xBA, 0xBA},
    {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x24F},    {0x370, 0x373},   {0x376, 0x377},
    {0x37B, 0x37D},   {0x386, 0x386},   {0x388, 0x3FF},   {0x400, 0x481},   {0x48A, 0x52F},
    {0x3041, 0x3096}, {0x309D, 0x309F}, {0x30A1, 0x30FA}, {0x30FC, 0x30FF}, {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A},
    {0xFF66, 0xFF9F},
};
// The ASCII digits and their fullwidth forms.
const std::pair<WCHAR, WCHAR> kDigits[] = {{u'0', u'9'}, {0xFF10, 0xFF19}};

}  // namespace

namespace k32 {

// Sets both values under one lock, so GetLocaleInfoW cannot pair a new language with an old
// country.
void IdentityLocale(LCID lcid, int country) {
    Locale& l = TheLocale();
    std::lock_guard<std::mutex> guard(l.lock);
    l.lcid = lcid;
    l.country = country;
}

}  // namespace k32
}  // namespace winplat

using namespace winplat;

WINBASEAPI LCID WINAPI GetUserDefaultLCID(void) {
    Locale& l = TheLocale();
    std::lock_guard<std::mutex> guard(l.lock);
    return l.lcid;
}

// User and system share one setting, so the system functions just forward to the user ones.
WINBASEAPI LCID WINAPI GetSystemDefaultLCID(void) { return GetUserDefaultLCID(); }
WINBASEAPI LANGID WINAPI GetUserDefaultLangID(void) { return LANGIDFROMLCID(GetUserDefaultLCID()); }
WINBASEAPI LANGID WINAPI GetSystemDefaultLangID(void) { return GetUserDefaultLangID(); }

// Returns the characters written including the terminator; with cchData 0
// the size needed; a short buffer fails with ERROR_INSUFFICIENT_BUFFER.
WINBASEAPI int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
    // A null buffer is accepted only with cchData 0, the call that asks for the size.
    if (cchData < 0 || (cchData && !lpLCData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    LCID current;
    int country;
    {
        // The parameter Locale hides the type of that name here, hence auto. Both values are
        // copied so that the lock is released before any text is built.
        auto& l = TheLocale();
        std::lock_guard<std::mutex> guard(l.lock);
        current = l.lcid;
        country = l.country;
    }
    // Zero, the two default constants and the current locale's own number all mean the current
    // locale, which alone uses the country that IdentityLocale set.
    bool isCurrent = Locale == LOCALE_USER_DEFAULT || Locale == LOCALE_SYSTEM_DEFAULT ||
                     Locale == 0 || Locale == current;
    LANGID lang = LANGIDFROMLCID(isCurrent ? current : Locale);
    const LocaleRow* row = RowOf(lang);
    if (!row) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string text;
    // LOCALE_NOUSEROVERRIDE is removed because LocaleText compares the whole type; the flag has no
    // other effect here.
    if (!LocaleText(lang, isCurrent ? country : row->country, *row, LCType & ~LOCALE_NOUSEROVERRIDE,
                    &text)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // One more for the terminator: "ENU" needs 4, which is also the value returned after a
    // successful copy.
    int needed = static_cast<int>(text.size()) + 1;
    if (cchData == 0) return needed;
    // A short buffer is left untouched, with no partial text.
    if (cchData < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    text.copy(lpLCData, text.size());
    lpLCData[text.size()] = 0;
    return needed;
}

WINBASEAPI BOOL WINAPI IsCharAlphaW(WCHAR ch) { return InRanges(ch, kAlpha, std::size(kAlpha)); }

WINBASEAPI BOOL WINAPI IsCharAlphaNumericW(WCHAR ch) {
    return IsCharAlphaW(ch) || InRanges(ch, kDigits, std::size(kDigits));
}
