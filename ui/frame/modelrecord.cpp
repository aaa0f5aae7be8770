// The model record of the user interface: this build's constants with the
// language and unit defaults of kesllang.ini.
#include "frame.h"
#include "utils.h"

namespace {

#define LANG_KEY_CHARS 32

// The language names of kesllang.ini with their codes; any other text is
// English (0).
const struct {
    LPCWSTR name;
    BYTE code;  // the language code shifted right by 8
} kLanguages[] = {
    {TEXT("LAN_DE"), 0x10}, {TEXT("LAN_FR"), 0x20},  {TEXT("LAN_IT"), 0x30},
    {TEXT("LAN_NL"), 0x40}, {TEXT("LAN_ES"), 0x50},  {TEXT("LAN_SVE"), 0x60},
    {TEXT("LAN_NO"), 0x70}, {TEXT("LAN_DAN"), 0x80},
};
constexpr BYTE kDomesticCode = 0xF0;

BYTE LanguageOf(LPCWSTR value) {
    for (const auto& l : kLanguages)
        if (WStrCmp(value, l.name) == 0) return l.code;
    return 0;
}

// The unit bit set exactly when the value is the word; an empty value takes
// the locale's bit.
void SetUnitBit(MODELREC* model, BYTE bit, LPCWSTR value, LPCWSTR word, bool localeSet) {
    bool set = value[0] ? WStrCmp(value, word) == 0 : localeSet;
    model->mrUnitFlags =
        static_cast<BYTE>(set ? model->mrUnitFlags | bit : model->mrUnitFlags & ~bit);
}

}  // namespace

void DmApplyLanguageIni(MODELREC* model, DWORD localeUnits) {
    WCHAR path[MAX_PATH];
    GetWorkFolder(nullptr, path, MAX_PATH);
    int folder = WStrLen(path);
    bool haveFile = folder > 0 && folder + WStrLen(model->mrLangIni) < MAX_PATH;
    if (haveFile) WStrCat(path, model->mrLangIni);
    WCHAR section[MR_NAMECHARS + 1];
    WStrNCpy(section, model->mrModelName, MR_NAMECHARS);
    section[MR_NAMECHARS] = 0;
    LPCWSTR keys[] = {TEXT("Language"), TEXT("Paper"), TEXT("Unit"), TEXT("DuplexUnit"),
                      TEXT("UserSzUnit")};
    WCHAR values[5][LANG_KEY_CHARS];
    for (int i = 0; i < 5; ++i) {
        values[i][0] = 0;
        if (haveFile)
            GetPrivateProfileStringW(section, keys[i], TEXT(""), values[i], LANG_KEY_CHARS, path);
    }
    bool multi = (model->mrModelFlags & MRMF_MULTILANG) != 0;
    model->mrLangCode = multi ? LanguageOf(values[0]) : kDomesticCode;
    bool inch = (localeUnits & DRVUNIT_INCH) != 0;
    SetUnitBit(model, DRVUNIT_LETTER, values[1], TEXT("Letter"), localeUnits & DRVUNIT_LETTER);
    SetUnitBit(model, DRVUNIT_INCH, values[2], TEXT("inch"), inch);
    SetUnitBit(model, DRVUNIT_DUPLEXINCH, values[3], TEXT("inch"), inch);
    SetUnitBit(model, DRVUNIT_USERSIZEINCH, values[4], TEXT("inch"), inch);
}

MODELREC* DmCreateModelRecord(void) {
    auto* model = static_cast<MODELREC*>(GlobalAlloc(GPTR, sizeof(MODELREC)));
    if (!model) return nullptr;
    DmInitModelRecord(model);
    DWORD language = 0, units = 0;
    GetLocaleDefaults(&language, &units, nullptr);
    DmApplyLanguageIni(model, units);
    return model;
}
