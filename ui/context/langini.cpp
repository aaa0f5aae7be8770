// Reading and writing the five keys of kesllang.ini.
#include "langini.h"

#include "utils.h"

namespace {

// Maps a sheet's language code and four unit bits to and from five text keys in one section of an
// ini file. LangIniPath builds the path for both directions. Reading yields raw strings, which
// LanguageFromIniName and ApplyUnitValues turn into a code and flags; WriteLanguageIni does the
// reverse. The LANGINI_ constants index this table, kUnitKeys and the value array alike, so all
// must keep one order.
const LPCWSTR kKeys[LANGINI_KEYS] = {TEXT("Language"), TEXT("Paper"), TEXT("Unit"),
                                     TEXT("DuplexUnit"), TEXT("UserSzUnit")};

// The unit bit of each key but "Language", with the word that sets it.
const struct {
    BYTE bit;
    LPCWSTR word;
} kUnitKeys[LANGINI_KEYS] = {
    {0, nullptr},
    {DRVUNIT_LETTER, TEXT("Letter")},
    {DRVUNIT_INCH, TEXT("inch")},
    {DRVUNIT_DUPLEXINCH, TEXT("inch")},
    {DRVUNIT_USERSIZEINCH, TEXT("inch")},
};

const struct {
    LPCWSTR name;
    int code;
} kLanguages[] = {
    {TEXT("LAN_EN"), 0},       {TEXT("LAN_DE"), 0x1000}, {TEXT("LAN_FR"), 0x2000},
    {TEXT("LAN_IT"), 0x3000},  {TEXT("LAN_NL"), 0x4000}, {TEXT("LAN_ES"), 0x5000},
    {TEXT("LAN_SVE"), 0x6000}, {TEXT("LAN_NO"), 0x7000}, {TEXT("LAN_DAN"), 0x8000},
};

}  // namespace

bool LangIniPath(const MODELREC* model, LPWSTR path) {
    GetWorkFolder(nullptr, path, MAX_PATH);
    int folder = WStrLen(path);
    // The sum leaves room for the terminator: 259 characters in all fit, 260 do not. No separator
    // is added between folder and name.
    if (folder == 0 || folder + WStrLen(model->mrLangIni) >= MAX_PATH) return false;
    WStrCat(path, model->mrLangIni);
    return true;
}

void ReadLanguageIni(const MODELREC* model, LPCWSTR section, LANGINIVALUES values) {
    WCHAR path[MAX_PATH];
    bool haveFile = LangIniPath(model, path);
    for (int i = 0; i < LANGINI_KEYS; ++i) {
        values[i][0] = 0;
        if (haveFile)
            GetPrivateProfileStringW(section, kKeys[i], TEXT(""), values[i], LANGINI_VALUE_CHARS,
                                     path);
    }
}

int LanguageFromIniName(LPCWSTR name) {
    for (const auto& l : kLanguages)
        if (WStrCmp(name, l.name) == 0) return l.code;
    return -1;
}

DWORD ApplyUnitValues(DWORD flags, const LANGINIVALUES values, DWORD localeUnits) {
    // Starts past the language key, whose table entry has no bit and a null word.
    for (int i = LANGINI_PAPER; i < LANGINI_KEYS; ++i) {
        DWORD localeBit = i == LANGINI_PAPER ? DRVUNIT_LETTER : DRVUNIT_INCH;
        // A non-empty value overrides the locale: "mm" clears its bit even where localeUnits has
        // DRVUNIT_INCH.
        bool set = values[i][0] ? WStrCmp(values[i], kUnitKeys[i].word) == 0
                                : (localeUnits & localeBit) != 0;
        flags = set ? flags | kUnitKeys[i].bit : flags & ~static_cast<DWORD>(kUnitKeys[i].bit);
    }
    return flags;
}

BOOL WriteLanguageIni(const MODELREC* model, LPCWSTR section, DWORD langCode, DWORD unitFlags) {
    WCHAR path[MAX_PATH];
    if (!LangIniPath(model, path)) {
        SetLastError(ERROR_BAD_PATHNAME);
        return FALSE;
    }
    WCHAR language[LANGINI_VALUE_CHARS];
    LanCodeToName(language, langCode);
    BOOL ok = WritePrivateProfileStringW(section, kKeys[LANGINI_LANGUAGE], language, path);
    for (int i = LANGINI_PAPER; i < LANGINI_KEYS; ++i) {
        bool set = (unitFlags & kUnitKeys[i].bit) != 0;
        // A cleared bit is written as a word, since an empty value would be read back as the
        // locale's choice.
        LPCWSTR value = set ? kUnitKeys[i].word : i == LANGINI_PAPER ? TEXT("A4") : TEXT("mm");
        // A failed write does not stop the loop; the remaining keys are still tried.
        if (!WritePrivateProfileStringW(section, kKeys[i], value, path)) ok = FALSE;
    }
    return ok;
}
