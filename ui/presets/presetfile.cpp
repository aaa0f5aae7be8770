// keslqtys.ini: eight sections of the 31 preset keys, named by the model,
// the slot and, for per-user presets, the Winlogon user name.
#include "frame.h"
#include "presetfields.h"
#include "qualitypresets.h"
#include "utils.h"

namespace {

// Section names hold the model name, the slot and the user name.
constexpr int kSectionChars = QUALITYPRESET_NAME_CHARS + 16 + PRESET_USER_CHARS;
// Room for a number's text as the file holds it.
constexpr int kNumberChars = 32;
constexpr int kUserFieldChars = sizeof(QUALITYPRESET::UserName) / sizeof(WCHAR);
// Room for the longest text key with its terminator.
constexpr int kTextChars = sizeof(QUALITYPRESET::SettingMessage) / sizeof(WCHAR) + 1;

// At most chars - 1 characters of src, terminated; src need not be.
void CopyCut(LPWSTR dest, LPCWSTR src, int chars) {
    int n = 0;
    for (; n < chars - 1 && src[n]; ++n) dest[n] = src[n];
    dest[n] = 0;
}

void SectionName(LPWSTR section, LPCWSTR model, int slot, LPCWSTR user) {
    WCHAR name[QUALITYPRESET_NAME_CHARS];
    CopyCut(name, model, QUALITYPRESET_NAME_CHARS);
    if (user)
        wsprintfW(section, TEXT("%s %ld %s"), name, static_cast<LONG>(slot), user);
    else
        wsprintfW(section, TEXT("%s %ld"), name, static_cast<LONG>(slot));
}

LPWSTR FieldText(QUALITYPRESET* preset, const PRESETFIELD& f) {
    return reinterpret_cast<LPWSTR>(reinterpret_cast<BYTE*>(preset) + f.pfOffset);
}

bool IsKey(const PRESETFIELD& f, LPCWSTR key) { return WStrCmp(f.pfKey, key) == 0; }

// Every key but the two that name the section's owner.
void ReadPresetKeys(QUALITYPRESET* preset, LPCWSTR section, LPCWSTR path) {
    for (const PRESETFIELD& f : kPresetFields) {
        if (IsKey(f, TEXT("DeviceName")) || IsKey(f, TEXT("UserName"))) continue;
        if (f.pfKind == PK_TEXT) {
            GetPrivateProfileStringW(section, f.pfKey, TEXT(""), FieldText(preset, f), f.pfSize,
                                     path);
            continue;
        }
        WCHAR text[kNumberChars];
        GetPrivateProfileStringW(section, f.pfKey, TEXT(""), text, kNumberChars, path);
        if (text[0]) SetPresetNumber(preset, f, WStrToInt(text));
    }
}

// Whether the section of slot i exists for the model and, per user, holds
// the user's name as a preset's field does (fieldUser): read into the slot
// as far as its owner keys.
bool ReadPresetSection(QUALITYPRESET* preset, int slot, LPCWSTR path, LPCWSTR model, LPCWSTR user,
                       LPCWSTR fieldUser) {
    WCHAR section[kSectionChars];
    SectionName(section, model, slot, user);
    GetPrivateProfileStringW(section, TEXT("DeviceName"), TEXT(""), preset->DeviceName,
                             QUALITYPRESET_NAME_CHARS, path);
    GetPrivateProfileStringW(section, TEXT("UserName"), TEXT(""), preset->UserName, kUserFieldChars,
                             path);
    if (WStrCmp(model, preset->DeviceName) != 0) return false;
    if (user && WStrCmp(fieldUser, preset->UserName) != 0) return false;
    ReadPresetKeys(preset, section, path);
    return true;
}

bool FileOpens(LPCWSTR path) {
    CHAR ansi[MAX_PATH];
    WStrToAStr(ansi, path, MAX_PATH);
    HFILE file = _lopen(ansi, OF_READ);
    if (file == HFILE_ERROR) return false;
    _lclose(file);
    return true;
}

BOOL WritePresetSection(QUALITYPRESET* preset, int slot, LPCWSTR path, LPCWSTR user) {
    WCHAR section[kSectionChars];
    SectionName(section, preset->DeviceName, slot, user);
    for (const PRESETFIELD& f : kPresetFields) {
        WCHAR text[kTextChars];
        if (f.pfKind == PK_TEXT)
            CopyCut(text, FieldText(preset, f), f.pfSize + 1);
        else
            wsprintfW(text, TEXT("%ld"), PresetNumber(preset, f));
        if (!WritePrivateProfileStringW(section, f.pfKey, text, path)) return FALSE;
    }
    return TRUE;
}

bool PresetPath(PUICONTEXT context, LPWSTR path) {
    return SystemPath(path, context->ucGlobals->pModelRec->mrPresetIni);
}

BOOL PerUser(PUICONTEXT context) { return context->ucDevMode->pd.pdPerUserGroups != 0; }

}  // namespace

int LoadPresetFile(PVOID presets, LPCWSTR path, LPCWSTR modelName, BOOL perUser) {
    if (!presets || !path || !modelName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!FileOpens(path)) return 0;
    WCHAR model[QUALITYPRESET_NAME_CHARS], user[PRESET_USER_CHARS] = {0};
    WCHAR fieldUser[kUserFieldChars] = {0};
    CopyCut(model, modelName, QUALITYPRESET_NAME_CHARS);
    if (perUser) {
        GetDefaultUserName(user, sizeof user);
        GetDefaultUserName(fieldUser, sizeof fieldUser);
    }
    QUALITYPRESET* slots = static_cast<QUALITYPRESET*>(presets);
    for (int i = 0; i < QUALITYPRESET_COUNT; ++i)
        if (!ReadPresetSection(&slots[i], i, path, model, perUser ? user : nullptr, fieldUser))
            return 0;
    return 1;
}

BOOL SavePresetFile(PVOID presets, LPCWSTR path, BOOL perUser) {
    if (!presets || !path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WCHAR user[PRESET_USER_CHARS];
    if (perUser) GetDefaultUserName(user, sizeof user);
    QUALITYPRESET* slots = static_cast<QUALITYPRESET*>(presets);
    for (int i = 0; i < QUALITYPRESET_COUNT; ++i)
        if (!WritePresetSection(&slots[i], i, path, perUser ? user : nullptr)) return FALSE;
    return TRUE;
}

int LoadPresets(PUICONTEXT context, PVOID presets) {
    if (!presets) return 0;
    WCHAR path[CONF_PATH_CHARS];
    LPCWSTR model = context->ucGlobals->pModelRec->mrModelName;
    if (PresetPath(context, path) && LoadPresetFile(presets, path, model, PerUser(context)))
        return 1;
    QUALITYPRESET* slots = static_cast<QUALITYPRESET*>(presets);
    for (int i = 0; i < QUALITYPRESET_COUNT; ++i) BuildDefaultPreset(context, &slots[i], i);
    return 1;
}

int SavePresets(PUICONTEXT context, PVOID presets) {
    if (!presets) return 0;
    WCHAR path[CONF_PATH_CHARS];
    if (PresetPath(context, path)) SavePresetFile(presets, path, PerUser(context));
    return 1;
}
