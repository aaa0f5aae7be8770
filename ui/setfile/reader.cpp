// The reader of settings files: the values read, checked and applied to
// copies of the sheet's records, which the sheet takes over only when the
// watermark list was read too; at installation keslc.ini names the file.
#include "devsettings.h"
#include "events.h"
#include "frame.h"
#include "messages.h"
#include "qualitypresets.h"
#include "setvalues.h"
#include "settingsfile.h"
#include "utils.h"
#include "wmlist.h"

namespace {

constexpr UINT kMsgCorrected = 3069;
constexpr int kNameChars = 64;
constexpr int kNumberChars = 32;
constexpr DWORD kInstallFlags = 0x20;

// Copies of the records a read applies to, and the list it reads.
struct READCOPIES {
    PDRVDEVMODE rcDevMode;
    PUIEXTREC rcExtRec;
    PVOID rcPresets;
    PWATERMARKREC rcList;
    WORD rcCount;
};

BOOL CanOpen(LPCWSTR path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    CloseHandle(file);
    return TRUE;
}

void ReadNumber(PSETTINGSVALUES v, const SETTINGSKEY& key, LPCWSTR section, LPCWSTR name,
                LPCWSTR missing, LPCWSTR path) {
    WCHAR text[kNumberChars];
    GetPrivateProfileStringW(section, name, missing, text, kNumberChars, path);
    // An empty value leaves the field 0.
    if (text[0]) SetSettingsNumber(v, key, WStrToInt(text));
}

void ReadText(PSETTINGSVALUES v, const SETTINGSKEY& key, LPCWSTR section, LPCWSTR name,
              LPCWSTR missing, LPCWSTR path) {
    auto* text = reinterpret_cast<LPWSTR>(reinterpret_cast<BYTE*>(v) + key.skOffset);
    GetPrivateProfileStringW(section, name, missing, text, key.skWidth, path);
}

// keslc.ini's default settings file for the printer: its key is removed as
// it is read, and only a local absolute ".vst" path is taken.
BOOL TakeDefaultPath(PUICONTEXT c, LPWSTR path) {
    WCHAR keslc[CONF_PATH_CHARS], section[CCHDEVICENAME + 1];
    path[0] = 0;
    if (!SystemPath(keslc, c->ucGlobals->pModelRec->mrUserCodeIni)) return FALSE;
    LangCaption(c->ucDevMode, section);
    GetPrivateProfileStringW(section, TEXT("DefaultVST"), TEXT(""), path, UC_PATH_CHARS, keslc);
    if (!path[0]) return FALSE;
    // A key that stays would be applied again at the next installation.
    if (!WritePrivateProfileStringW(section, TEXT("DefaultVST"), nullptr, keslc)) return FALSE;
    return IsDefaultVstPath(path) ? TRUE : FALSE;
}

void FreeCopies(READCOPIES* copies) {
    if (copies->rcDevMode) GlobalFree(copies->rcDevMode);
    if (copies->rcExtRec) GlobalFree(copies->rcExtRec);
    if (copies->rcPresets) GlobalFree(copies->rcPresets);
    if (copies->rcList) GlobalFree(copies->rcList);
    MemFill(copies, 0, sizeof *copies);
}

BOOL AllocateCopies(PUICONTEXT c, READCOPIES* copies) {
    copies->rcDevMode = static_cast<PDRVDEVMODE>(GlobalAlloc(GPTR, sizeof(DRVDEVMODE)));
    copies->rcExtRec = static_cast<PUIEXTREC>(GlobalAlloc(GPTR, sizeof(UIEXTREC)));
    DWORD presetBytes = sizeof(QUALITYPRESET) * QUALITYPRESET_COUNT;
    PVOID shared = c->ucGlobals->pPresets;
    copies->rcPresets = shared ? GlobalAlloc(GPTR, presetBytes) : nullptr;
    if (!copies->rcDevMode || !copies->rcExtRec || (shared && !copies->rcPresets)) {
        FreeCopies(copies);
        return FALSE;
    }
    MemCopy(copies->rcDevMode, c->ucDevMode, sizeof(DRVDEVMODE));
    MemCopy(copies->rcExtRec, c->ucExtRec, sizeof(UIEXTREC));
    if (shared) MemCopy(copies->rcPresets, shared, presetBytes);
    return TRUE;
}

// The values applied to the copies and the file's list read: FALSE leaves
// the sheet as it was.
BOOL ApplyToCopies(PUICONTEXT c, const SETTINGSVALUES* v, READCOPIES* copies, LPCWSTR path) {
    PDRVDEVMODE working = c->ucDevMode;
    PUIEXTREC ext = c->ucExtRec;
    INT overlayIndex = c->ucOverlayIndex;
    c->ucDevMode = copies->rcDevMode;
    c->ucExtRec = copies->rcExtRec;
    BOOL applied = ApplySettingsValues(c, v);
    c->ucDevMode = working;
    c->ucExtRec = ext;
    c->ucOverlayIndex = overlayIndex;
    if (!applied) return FALSE;
    copies->rcList = ReadWatermarkList(c, path, &copies->rcCount, WMLIST_ENTRIES);
    return copies->rcList && copies->rcCount;
}

// The copies become the sheet's records and the file's list its list; a
// watermark the list does not hold is switched off.
void TakeOver(PUICONTEXT c, READCOPIES* copies) {
    MemCopy(c->ucDevMode, copies->rcDevMode, sizeof(DRVDEVMODE));
    MemCopy(c->ucExtRec, copies->rcExtRec, sizeof(UIEXTREC));
    c->ucOverlayIndex = 0;
    if (c->ucWatermarkBlock) GlobalFree(c->ucWatermarkBlock);
    c->ucWatermarkBlock = copies->rcList;
    c->ucWatermarkList = copies->rcList;
    c->ucWatermarkCount = copies->rcCount;
    c->ucWatermarkCountRef = &c->ucWatermarkCount;
    copies->rcList = nullptr;
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    if (pd.pdWatermarkIndex >= c->ucWatermarkCount) {
        pd.pdWatermarkOn = 0;
        pd.pdWatermarkIndex = 0;
    }
    c->ucEditWatermark = c->ucWatermarkList + pd.pdWatermarkIndex;
}

void ReleaseList(PUICONTEXT c) {
    GlobalFree(c->ucWatermarkBlock);
    c->ucWatermarkBlock = nullptr;
    c->ucWatermarkList = nullptr;
    c->ucEditWatermark = nullptr;
    c->ucWatermarkCount = 0;
}

// The installed options into the settings and the printer data, the
// file's list into the work folder's file, the device settings saved.
BOOL FinishInstallation(PUICONTEXT c, const SETTINGSVALUES* v, LPCWSTR path) {
    BOOL done =
        IsOxbrinModel(SheetModel(c)) ? RestoreTrayConfiguration(c, v) : RestoreZantoOptions(c, v);
    WCHAR work[UC_PATH_CHARS];
    if (!WorkWatermarkIni(c, work) || !MergeWatermarkIni(work, path) ||
        !WriteWatermarkList(c, c->ucWatermarkList, c->ucWatermarkCountRef, work))
        done = FALSE;
    c->ucLocalPrinter = 0;
    c->ucFlags = kInstallFlags;
    if (!SaveDeviceSettings(c)) done = FALSE;
    ReleaseList(c);
    return done;
}

BOOL ReadAndApply(HWND owner, PUICONTEXT c, PSETTINGSVALUES v, LPCWSTR path, bool install) {
    if (!ReadSettingsSections(v, c, c->ucLangModule, path)) return FALSE;
    // Anyone may write keslc.ini: no form recording starts from its file.
    if (install && v->svOverlayMode == 2) v->svOverlayOn = 0;
    if (!CheckSettingsValues(c, v) && !install)
        LangMessageBox(c, owner, kMsgCorrected, MB_OK | MB_ICONEXCLAMATION);
    READCOPIES copies{};
    if (!AllocateCopies(c, &copies)) return FALSE;
    if (!ApplyToCopies(c, v, &copies, path)) {
        FreeCopies(&copies);
        return FALSE;
    }
    TakeOver(c, &copies);
    BOOL done = install ? FinishInstallation(c, v, path) : TRUE;
    if (copies.rcPresets) {
        LoadPresetFile(copies.rcPresets, path, c->ucGlobals->pModelRec->mrModelName, FALSE);
        MemCopy(c->ucGlobals->pPresets, copies.rcPresets,
                sizeof(QUALITYPRESET) * QUALITYPRESET_COUNT);
    }
    FreeCopies(&copies);
    return done;
}

}  // namespace

int ReadSettingsSections(PSETTINGSVALUES v, PUICONTEXT, HMODULE lang, LPCWSTR path) {
    WCHAR section[kNameChars], environment[kNameChars], osName[kNameChars];
    WCHAR missing[kNameChars], name[kNameChars];
    if (!CanOpen(path) ||
        !LoadSettingsName(lang, SF_SECTION_ENVIRONMENT, environment, kNameChars) ||
        !LoadSettingsName(lang, SF_KEY_OSNAME, osName, kNameChars) ||
        !LoadSettingsName(lang, SF_SECTION_SETTINGS, section, kNameChars))
        return 0;
    if (!LoadSettingsName(lang, SF_MISSING_KEY, missing, kNameChars)) missing[0] = 0;
    GetPrivateProfileStringW(environment, osName, missing, v->svOsName, SV_OSNAME_CHARS, path);
    for (const SETTINGSKEY& key : SettingsKeyTable)
        if (!key.skText && LoadSettingsName(lang, key.skString, name, kNameChars))
            ReadNumber(v, key, section, name, missing, path);
    for (const SETTINGSKEY& key : SettingsKeyTable)
        if (key.skText && LoadSettingsName(lang, key.skString, name, kNameChars))
            ReadText(v, key, section, name, missing, path);
    return 1;
}

int ReadSettingsFile(HWND owner, PUICONTEXT context, LPCWSTR path) {
    if (!context || !context->ucDevMode || !context->ucExtRec || !context->ucGlobals ||
        !context->ucGlobals->pModelRec)
        return 0;
    bool install = path == nullptr;
    WCHAR chosen[UC_PATH_CHARS];
    if (install) {
        if (!TakeDefaultPath(context, chosen)) return 0;
        path = chosen;
        owner = nullptr;
    }
    auto* values = static_cast<PSETTINGSVALUES>(GlobalAlloc(GPTR, sizeof(SETTINGSVALUES)));
    if (!values) return 0;
    BOOL done = ReadAndApply(owner, context, values, path, install);
    GlobalFree(values);
    return done ? 1 : 0;
}
