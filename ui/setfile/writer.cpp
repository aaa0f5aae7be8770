// The writer of settings files: the values record from the sheet, the
// settings and environment sections, the watermark and preset sections and
// the shipped tail, written into a new file that replaces the old one last.
#include <winreg.h>

#include "messages.h"
#include "frame.h"
#include "qualitypresets.h"
#include "setvalues.h"
#include "settingsfile.h"
#include "utils.h"
#include "wmlist.h"

namespace {

constexpr UINT kPrintersKeyPath = 3652;
// The order matters: ReadPrinterKeyValues reads the values in this sequence and returns the
// fourth.
constexpr UINT kPrinterKeyValues[] = {3562, 3563, 3564, 3653};
constexpr UINT kMsgTailMissing = 3065;
// Serves both as the buffer size and as the end test in CopyTail, so the two must stay equal.
constexpr DWORD kTailBlock = 2048;
constexpr int kNameChars = 64;

// At most chars - 1 characters of src, terminated; src need not be.
void CopyCut(LPWSTR dest, LPCWSTR src, int chars) {
    // The bound is tested before src is read, which is why an unterminated src is allowed. With
    // chars at 4, "abcdef" becomes "abc". The terminator is written in any case, so dest needs
    // room for at least one character.
    int n = 0;
    for (; n < chars - 1 && src[n]; ++n) dest[n] = src[n];
    dest[n] = 0;
}

// When the version cannot be read, the three strings are left as they were; the caller's zeroed
// record then gives empty values.
void BuildEnvironment(PSETTINGSVALUES v) {
    OSVERSIONINFOW version{};
    // GetVersionExW needs the size set beforehand and fails without it.
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version)) return;
    CopyCut(v->svOsName,
            version.dwMajorVersion < 5 ? TEXT("Microsoft Windows NT 4.0")
                                       : TEXT("Microsoft Windows 2000"),
            SV_OSNAME_CHARS);
    // The minor number is padded to two digits: 5, 0 and 2195 give 5.00.2195.
    wsprintfW(v->svOsVersion, TEXT("%ld.%02ld.%ld"), static_cast<LONG>(version.dwMajorVersion),
              static_cast<LONG>(version.dwMinorVersion), static_cast<LONG>(version.dwBuildNumber));
    CopyCut(v->svServicePack, version.szCSDVersion, SV_SERVICEPACK_CHARS);
}

// Marks a key by its string number, counted from SF_FIRST_KEY, so lower numbers must not be
// passed. ValueText then gives an empty text whatever the field holds.
void Blank(PSETTINGSVALUES v, UINT string) { v->svBlank[string - SF_FIRST_KEY] = 1; }

DWORD OptionsWord(PUICONTEXT c) {
    const PRIVDEVMODE& pd = c->ucDevMode->pd;
    int model = SheetModel(c);
    if (IsOxbrinModel(model)) return pd.pdSourceOption;
    // Source option 1 with tray field 1 gives 0x10001, one of the two words CheckOptionRanges
    // accepts for this model.
    if (model == MODEL_A30) return (pd.pdSourceOption << 16) | pd.pdTrayField[1];
    return pd.pdTrayField[1];
}

void BuildTrays(PUICONTEXT c, PSETTINGSVALUES v) {
    const PRIVDEVMODE& pd = c->ucDevMode->pd;
    v->svOptions = OptionsWord(c);
    // The mask drops bit 31; models outside the Oxbrin group get 0.
    v->svOutputOptions = IsOxbrinModel(SheetModel(c)) ? pd.pdOutputOption & 0x7FFFFFFF : 0;
    v->svTray1Paper = pd.pdBaseTrayPaper[0];
    v->svTray2Paper = pd.pdOptionTrayPaper[0];
    v->svTray3Paper = pd.pdOptionTrayPaper[1];
    // Tray 4 counts only with bit 0x8 set and bit 0x1 clear: 0x8 gives the paper, 0x9 a blank.
    // Tray 5 below depends on bit 0x10 alone.
    if (!(pd.pdSourceOption & 0x1) && (pd.pdSourceOption & 0x8))
        v->svTray4Paper = pd.pdOptionTrayPaper[2];
    else
        Blank(v, 3522);
    if (pd.pdSourceOption & 0x10)
        v->svTray5Paper = pd.pdOptionTrayPaper[3];
    else
        Blank(v, 3542);
    v->svBypassPaper = pd.pdSpecialTrayPaper[0];
    v->svTray1Feed = pd.pdTrayFeed[0];
    v->svOptionTrayFeed = pd.pdTrayFeed[1];
    v->svBypassFeed = pd.pdTrayFeed[2];
    // The media fields are filled whether or not the tray's paper was blanked above.
    v->svTray2Media = pd.pdOptionTrayMedia[0];
    v->svTray3Media = pd.pdOptionTrayMedia[1];
    v->svTray4Media = pd.pdOptionTrayMedia[2];
}

// Fills the fields that need more than a plain copy: values from the extension record, packed bits
// and trays. It runs after the key table's copy, so what it sets is what stays.
void BuildOwnValues(PUICONTEXT c, PSETTINGSVALUES v) {
    const DRVDEVMODE& r = *c->ucDevMode;
    v->svUserLength = c->ucExtRec->uxUserPaperLength;
    v->svUserWidth = c->ucExtRec->uxUserPaperWidth;
    v->svCollate = static_cast<BYTE>(r.dm.dmCollate & 0xFF);
    // Three border values are packed one to a byte, lowest first: 0x030201 gives 1, 2 and 3.
    v->svNupBorder0 = static_cast<BYTE>(r.pd.pdNupBorder & 0xFF);
    v->svNupBorder1 = static_cast<BYTE>((r.pd.pdNupBorder >> 8) & 0xFF);
    v->svNupBorder2 = static_cast<BYTE>((r.pd.pdNupBorder >> 16) & 0xFF);
    CopyCut(v->svOverlayFile, r.pd.pdOverlayFile, SV_OVERLAY_CHARS);
    // The low two bits are the variant. Bit 0x20 is kept in place, so svPaperOption is 0 or 32,
    // not 0 or 1.
    v->svPaperVariant = r.pd.pdPaperBits & 0x3;
    v->svPaperOption = r.pd.pdPaperBits & 0x20;
    Blank(v, 3516);
    BuildTrays(c, v);
}

// The key's value as the file holds it.
void ValueText(const SETTINGSVALUES* v, const SETTINGSKEY& key, LPWSTR text, int chars) {
    // The blank mark is tested first and wins over both text and numbers.
    if (v->svBlank[key.skString - SF_FIRST_KEY]) {
        text[0] = 0;
    } else if (key.skText) {
        // skOffset counts bytes from the start of the record, hence the step through a BYTE
        // pointer.
        CopyCut(text, reinterpret_cast<LPCWSTR>(reinterpret_cast<const BYTE*>(v) + key.skOffset),
                chars);
    } else {
        wsprintfW(text, TEXT("%ld"), GetSettingsNumber(v, key));
    }
}

BOOL WriteKey(HMODULE lang, LPCWSTR section, UINT number, LPCWSTR value, LPCWSTR path) {
    WCHAR key[kNameChars];
    // A key whose name cannot be loaded is left out.
    if (!LoadSettingsName(lang, number, key, kNameChars)) return TRUE;
    // An empty value still writes the key with nothing after the equals sign; a null value would
    // delete the key instead.
    return WritePrivateProfileStringW(section, key, value, path);
}

// The eight presets as the file carries them: the shared file's when the
// presets are kept per user (the standard ones when that cannot be read),
// else the process's.
BOOL WritePresetSections(PUICONTEXT c, LPCWSTR path) {
    PDRVGLOBALS g = c->ucGlobals;
    // If the process holds no presets, the shared file is used even with the bit clear.
    if (!(c->ucDevMode->pd.pdPerUserGroups & 0x1) && g->pPresets)
        return SavePresetFile(g->pPresets, path, FALSE);
    auto* block =
        static_cast<QUALITYPRESET*>(GlobalAlloc(GPTR, sizeof(QUALITYPRESET) * QUALITYPRESET_COUNT));
    if (!block) return FALSE;
    WCHAR shared[CONF_PATH_CHARS];
    // The load is tried only when the path could be built. If either fails, every slot is rebuilt,
    // including those a partial load may have filled.
    if (!SystemPath(shared, g->pModelRec->mrPresetIni) ||
        !LoadPresetFile(block, shared, g->pModelRec->mrModelName, FALSE))
        for (int slot = 0; slot < QUALITYPRESET_COUNT; ++slot)
            BuildDefaultPreset(c, &block[slot], slot);
    BOOL saved = SavePresetFile(block, path, FALSE);
    GlobalFree(block);
    return saved;
}

// The sheet's watermark list, after the work folder's entries it lacks.
BOOL WriteWatermarkSections(PUICONTEXT c, LPCWSTR path) {
    WCHAR work[UC_PATH_CHARS];
    // A missing work file is no error and the merge is just skipped; a merge that fails ends the
    // write. The sheet's list is written second, on top of the merged entries.
    if (WorkWatermarkIni(c, work) && GetFileAttributesW(work) != INVALID_FILE_ATTRIBUTES &&
        !MergeWatermarkIni(path, work))
        return FALSE;
    return WriteWatermarkList(c, c->ucWatermarkList, c->ucWatermarkCountRef, path);
}

// TAIL_MISSING is kept apart from TAIL_FAILED because WriteNewFile accepts it, while
// AppendSettingsTail reports it as 0.
enum TAILRESULT { TAIL_DONE, TAIL_MISSING, TAIL_FAILED };

TAILRESULT CopyTail(HANDLE from, HANDLE to) {
    auto* buffer = static_cast<BYTE*>(GlobalAlloc(GPTR, kTailBlock));
    if (!buffer) return TAIL_FAILED;
    TAILRESULT result = TAIL_FAILED;
    if (SetFilePointer(to, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER) {
        for (;;) {
            DWORD got = 0, put = 0;
            if (!ReadFile(from, buffer, kTailBlock, &got, nullptr)) break;
            // A write that stores fewer bytes than were read counts as a failure, as on a full
            // disk.
            if (got && (!WriteFile(to, buffer, got, &put, nullptr) || put != got)) break;
            // A short block marks the end. A tail of 5000 bytes goes as 2048, 2048 and 904; one of
            // 4096 needs a third read that returns 0 bytes and writes nothing.
            if (got < kTailBlock) {
                result = TAIL_DONE;
                break;
            }
        }
    }
    GlobalFree(buffer);
    return result;
}

TAILRESULT AppendTail(HWND owner, PUICONTEXT c, LPCWSTR path) {
    // Export models carry no tail, so there is nothing to do and this counts as success.
    if (IsExportModel(c)) return TAIL_DONE;
    WCHAR tail[CONF_PATH_CHARS];
    HANDLE from = SystemPath(tail, c->ucGlobals->pModelRec->mrSettingsTail)
                      ? CreateFileW(tail, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr)
                      : INVALID_HANDLE_VALUE;
    if (from == INVALID_HANDLE_VALUE) {
        LangMessageBox(c, owner, kMsgTailMissing, MB_OK | MB_ICONEXCLAMATION);
        return TAIL_MISSING;
    }
    // The file is not created here; the sections must have been written before.
    HANDLE to =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    TAILRESULT result = to == INVALID_HANDLE_VALUE ? TAIL_FAILED : CopyTail(from, to);
    // A failed close also spoils the result, since the file may then be incomplete.
    if (to != INVALID_HANDLE_VALUE && !CloseHandle(to)) result = TAIL_FAILED;
    CloseHandle(from);
    return result;
}

// path with a suffix, within UC_PATH_CHARS.
BOOL SuffixedPath(LPWSTR out, LPCWSTR path, LPCWSTR suffix) {
    // The >= leaves room for the terminator.
    if (WStrLen(path) + WStrLen(suffix) >= UC_PATH_CHARS) return FALSE;
    WStrCat(WStrCpy(out, path), suffix);
    return TRUE;
}

BOOL Exists(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// The new file into path's place; the old one comes back when that fails.
BOOL ReplaceWithNew(LPCWSTR path, LPCWSTR fresh) {
    WCHAR old[UC_PATH_CHARS];
    if (!Exists(path)) return MoveFileW(fresh, path);
    // MoveFileW does not overwrite an existing target, so an ~old file left from an earlier run
    // must go first.
    if (!SuffixedPath(old, path, TEXT("~old")) || (Exists(old) && !DeleteFileW(old)) ||
        !MoveFileW(path, old))
        return FALSE;
    if (!MoveFileW(fresh, path)) {
        MoveFileW(old, path);
        return FALSE;
    }
    // The result is ignored because the new file is already in place; a leftover is removed by the
    // next replacement.
    DeleteFileW(old);
    return TRUE;
}

BOOL WriteNewFile(HWND owner, PUICONTEXT c, LPCWSTR fresh) {
    auto* values = static_cast<PSETTINGSVALUES>(GlobalAlloc(GPTR, sizeof(SETTINGSVALUES)));
    if (!values) return FALSE;
    BuildSettingsValues(c->ucLangModule, c, values);
    // The chain stops at the first failure. The tail comes last because it is appended raw at the
    // end of the file. A missing tail does not fail the write.
    BOOL written = WriteSettingsSections(values, c, c->ucLangModule, fresh) &&
                   WriteWatermarkSections(c, fresh) && WritePresetSections(c, fresh) &&
                   AppendTail(owner, c, fresh) != TAIL_FAILED;
    GlobalFree(values);
    return written;
}

}  // namespace

// A text that is empty or does not fit is refused rather than cut, and name is then left
// untouched. With 64 characters of room the longest name is 63.
BOOL LoadSettingsName(HMODULE langModule, UINT number, LPWSTR name, int chars) {
    LPCWSTR text = LoadLangText(langModule, number);
    if (!text || !text[0] || WStrLen(text) >= chars) return FALSE;
    WStrCpy(name, text);
    return TRUE;
}

// The path buffer must hold UC_PATH_CHARS. On FALSE it may still contain the folder alone, so
// callers must test the result before using it.
BOOL WorkWatermarkIni(PUICONTEXT c, LPWSTR path) {
    GetWorkFolder(nullptr, path, UC_PATH_CHARS);
    LPCWSTR name = c->ucGlobals->pModelRec->mrWatermarkIni;
    if (!path[0] || WStrLen(path) + WStrLen(name) >= UC_PATH_CHARS) return FALSE;
    WStrCat(path, name);
    return TRUE;
}

LPCWSTR SettingsModelName(PUICONTEXT c) {
    if (SheetModel(c) == MODEL_C20D) return DmModelName(MODEL_C20);
    return c->ucGlobals->pModelRec->mrModelName;
}

// Returns the fourth listed value of the printer's key. It is 0 when the path, the key or any
// value before it cannot be read, because the loop stops at the first failure.
DWORD ReadPrinterKeyValues(HMODULE langModule, PUICONTEXT c) {
    WCHAR path[UC_PATH_CHARS], name[CCHDEVICENAME + 1];
    LangCaption(c->ucDevMode, name);
    LPCWSTR prefix = LoadLangText(langModule, kPrintersKeyPath);
    if (!prefix[0] || WStrLen(prefix) + WStrLen(name) >= UC_PATH_CHARS) return 0;
    WStrCat(WStrCpy(path, prefix), name);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        WCHAR valueName[kNameChars];
        // Passed in as the room available, so a value longer than four bytes fails instead of
        // overrunning the entry.
        DWORD size = sizeof values[i], type = 0;
        if (!LoadSettingsName(langModule, kPrinterKeyValues[i], valueName, kNameChars) ||
            RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(&values[i]),
                             &size) != ERROR_SUCCESS)
            break;
    }
    RegCloseKey(key);
    return values[3];
}

// Expects a zeroed record, as WriteNewFile allocates it, because blank marks are only ever set
// here, not cleared. The device mode's fields are copied by the key table before BuildOwnValues
// adds its own.
void BuildSettingsValues(HMODULE langModule, PUICONTEXT c, PSETTINGSVALUES v) {
    const DRVDEVMODE& r = *c->ucDevMode;
    BuildEnvironment(v);
    DWORD attributes = ReadPrinterKeyValues(langModule, c);
    // The first two flags are inverted: attributes of 0, which also result from a failed read,
    // give 1, 1 and 0.
    v->svSpooled = !(attributes & 0x2);
    v->svPrintWhileSpooling = !(attributes & 0x1);
    v->svRawOnly = (attributes & 0x1000) != 0;
    CopyCut(v->svModelName, SettingsModelName(c), SV_MODEL_CHARS);
    CopyCut(v->svTechnology, SF_TECHNOLOGY, SV_TECH_CHARS);
    // The high byte is the major and the low byte the minor number, so 0x0105 prints as 1.05.
    wsprintfW(v->svDriverVersion, TEXT("%d.%02d"), r.dm.dmDriverVersion >> 8,
              r.dm.dmDriverVersion & 0xFF);
    for (const SETTINGSKEY& key : SettingsKeyTable) CopyFieldToValues(&r, v, key);
    BuildOwnValues(c, v);
}

// Returns 0 at the first failed write or when a section's name cannot be loaded, leaving the
// sections written so far in the file. A missing key name only skips that key.
int WriteSettingsSections(const SETTINGSVALUES* v, PUICONTEXT, HMODULE lang, LPCWSTR path) {
    WCHAR section[kNameChars], value[SV_OVERLAY_CHARS];
    if (!LoadSettingsName(lang, SF_SECTION_SETTINGS, section, kNameChars)) return 0;
    for (const SETTINGSKEY& key : SettingsKeyTable) {
        ValueText(v, key, value, SV_OVERLAY_CHARS);
        if (!WriteKey(lang, section, key.skString, value, path)) return 0;
    }
    if (!LoadSettingsName(lang, SF_SECTION_ENVIRONMENT, section, kNameChars)) return 0;
    return WriteKey(lang, section, SF_KEY_OSNAME, v->svOsName, path) &&
                   WriteKey(lang, section, SF_KEY_OSVERSION, v->svOsVersion, path) &&
                   WriteKey(lang, section, SF_KEY_SERVICEPACK, v->svServicePack, path)
               ? 1
               : 0;
}

// Here a missing tail gives 0, although WriteSettingsFile still succeeds in that case.
int AppendSettingsTail(HWND owner, PUICONTEXT context, LPCWSTR path) {
    if (!context || !path) return 0;
    return AppendTail(owner, context, path) == TAIL_DONE ? 1 : 0;
}

// All writing goes to a file named with ~new, so the old settings stay whole until ReplaceWithNew.
// On failure the new file is deleted and 0 returned.
int WriteSettingsFile(HWND owner, PUICONTEXT context, LPCWSTR path) {
    WCHAR fresh[UC_PATH_CHARS];
    if (!context || !path || !SuffixedPath(fresh, path, TEXT("~new"))) return 0;
    // The section writers change an existing file in place, so a leftover would carry its old
    // sections into the new one.
    if (Exists(fresh) && !DeleteFileW(fresh)) return 0;
    if (WriteNewFile(owner, context, fresh) && ReplaceWithNew(path, fresh)) return 1;
    DeleteFileW(fresh);
    return 0;
}
