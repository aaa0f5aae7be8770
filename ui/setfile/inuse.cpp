// Whether the sheet's settings file is one the Apply road may take the
// watermark lists from.
#include "entry.h"
#include "settingsfile.h"
#include "utils.h"

const DWORD SettingsFileLanguages[SETFILE_LANGUAGES] = {0x1000, 0,      0x2000, 0x3000, 0x4000,
                                                        0x5000, 0x6000, 0x7000, 0x8000, 0xF000};

namespace {

// The name the settings file takes after a delete.
constexpr UINT kNoFileName = 3700;

bool IsNamed(PUICONTEXT c) {
    const WCHAR* path = c->ucSettingsFile;
    if (!path[0]) return false;
    LPCWSTR none = LoadLangText(c->ucLangModule, kNoFileName);
    for (int i = 0; i < UC_PATH_CHARS; ++i) {
        if (path[i] != none[i]) return true;
        if (!path[i]) return false;
    }
    return true;
}

bool IsFile(const WCHAR* path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool HoldsWatermarkList(const WCHAR* path) {
    for (DWORD language : SettingsFileLanguages) {
        WMSECTIONS sections;
        WmSectionNames(language, &sections);
        if (static_cast<int>(GetPrivateProfileIntW(sections.wsNum, TEXT("Num"), 0, path)) > 0)
            return true;
    }
    return false;
}

}  // namespace

BOOL IsSettingsFileInUse(PUICONTEXT context) {
    if (!context) return FALSE;
    WCHAR path[UC_PATH_CHARS];
    // The field need not be terminated within its characters.
    int n = 0;
    for (; n < UC_PATH_CHARS - 1 && context->ucSettingsFile[n]; ++n)
        path[n] = context->ucSettingsFile[n];
    path[n] = 0;
    if (n == UC_PATH_CHARS - 1 && context->ucSettingsFile[n]) return FALSE;
    return IsNamed(context) && IsFile(path) && HoldsWatermarkList(path);
}
