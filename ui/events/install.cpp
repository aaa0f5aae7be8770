// The installation tasks of a printer's settings: keslc.ini, the user code
// handed in at installation, the default settings file and the printer's
// default settings record.
#include <winspool.h>

#include "context.h"
#include "devdata.h"
#include "devsettings.h"
#include "events.h"
#include "frame.h"
#include "settingsfile.h"
#include "qualitypresets.h"
#include "utils.h"

namespace {

// Prepares a new printer's user-code file, default settings record and quality presets.
// InstallDefaults builds a UI context, names its record after the device, reads the default
// settings file, applies the user code and stores the record as the printer's default. That order
// matters, as each step fills the record which the last one stores. EnsureUserCodeIni and
// CopyServerPresets need no context and work on files behind the system directory.
#define NO_USER_CODE TEXT("user not found")
#define USERCODE_DIGITS 8
// Passed as the default when a key is read as a number, so getting it back means that the key is
// missing.
#define USERCODE_TEST 255

bool IsDigits(LPCWSTR text) {
    // An empty text is no number, though the loop alone would accept it.
    if (!text[0]) return false;
    for (LPCWSTR p = text; *p; ++p)
        if (*p < u'0' || *p > u'9') return false;
    return true;
}

// keslc.ini's path behind the system directory.
bool KeslcPath(PDRVGLOBALS core, LPWSTR path) {
    return SystemPath(path, core->pModelRec->mrUserCodeIni);
}

// Tests the part up to its first dot, because Windows reserves device names whatever the
// extension: "nul.vst" is judged by "nul".
bool IsDeviceStem(LPCWSTR part, int length) {
    WCHAR stem[CONF_PATH_CHARS];
    int n = 0;
    while (n < length && part[n] != u'.') stem[n] = part[n], ++n;
    stem[n] = 0;
    return n > 0 && !IsPlainFileName(stem) && WStrCmp(stem, TEXT("..")) != 0 &&
           WStrCmp(stem, TEXT(".")) != 0;
}

}  // namespace

void InstallDeviceName(LPCWSTR printerName, LPWSTR deviceName) {
    LPCWSTR name = printerName;
    // The last backslash wins: "\\server\Laser,x" gives "Laser". Without a backslash the whole
    // name is used.
    for (LPCWSTR p = printerName; *p; ++p)
        if (*p == u'\\') name = p + 1;
    int n = 0;
    // CCHDEVICENAME counts the terminator, so the result fits dmDeviceName.
    while (n < CCHDEVICENAME - 1 && name[n] && name[n] != u',' && name[n] != u'!') {
        deviceName[n] = name[n];
        ++n;
    }
    deviceName[n] = 0;
}

// "X:\" then parts that are neither empty, ".." nor device names, the last
// ending in ".vst".
bool IsDefaultVstPath(LPCWSTR path) {
    int length = path ? WStrLen(path) : 0;
    // Eight characters is the shortest form, as in "C:\a.vst": three for the root, one for the
    // name, four for the extension.
    if (length < 8 || length >= MAX_PATH) return false;
    // Setting bit 0x20 turns a capital letter into its small one, so "C" and "c" pass the same
    // range test.
    WCHAR drive = static_cast<WCHAR>(path[0] | 0x20);
    if (drive < u'a' || drive > u'z' || path[1] != u':' || path[2] != u'\\') return false;
    LPCWSTR ext = path + length - 4;
    if (ext[0] != u'.' || (ext[1] | 0x20) != u'v' || (ext[2] | 0x20) != u's' ||
        (ext[3] | 0x20) != u't')
        return false;
    LPCWSTR part = path + 3;
    for (LPCWSTR p = part;; ++p) {
        if (*p == u'/' || *p == u':') return false;
        // The terminator ends a part just as a backslash does, so the last part gets the same
        // tests before TRUE is returned.
        if (*p != u'\\' && *p != 0) continue;
        int n = static_cast<int>(p - part);
        // Stays true for parts made only of dots and spaces, such as ".." or ". .", which Windows
        // does not treat as ordinary names.
        bool dots = n > 0;
        for (int i = 0; i < n; ++i) dots = dots && (part[i] == u'.' || part[i] == u' ');
        if (n == 0 || dots || IsDeviceStem(part, n)) return false;
        if (*p == 0) return true;
        part = p + 1;
    }
}

int EnsureUserCodeIni(PDRVGLOBALS core, LPCWSTR printerName, HANDLE) {
    WCHAR path[CONF_PATH_CHARS], key[EV_NAME_CHARS];
    if (!printerName || !KeslcPath(core, path)) return 0;
    // A stored code of 255 looks like a missing key, but CREATE_NEW below keeps an existing file,
    // so only the return value differs.
    if (EventName(core, DS_USERCODE, key) &&
        GetPrivateProfileIntW(printerName, key, USERCODE_TEST, path) != USERCODE_TEST) {
        GrantUserAccess(path);
        return 0;
    }
    HANDLE file =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    else if (GetLastError() != ERROR_FILE_EXISTS)
        return 0;
    return GrantUserAccess(path);
}

int ApplyInstallUserCode(HANDLE, PUICONTEXT context) {
    WCHAR path[MAX_PATH];
    if (!UserCodeIniPath(context, path)) return 0;
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    LPCWSTR section = context->ucDevMode->dm.dmDeviceName;
    // The default text has 14 characters and fits the limit of 16 with its terminator; a longer
    // one would be cut and no longer match the comparison below.
    DWORD read = GetPrivateProfileStringW(section, TEXT("SetUserCode"), NO_USER_CODE, pd.pdUserCode,
                                          16, path);
    bool given = read > 0 && WStrCmp(pd.pdUserCode, NO_USER_CODE) != 0;
    context->ucUserCodeSet = given;
    pd.pdUseUserCode = given;
    if (!given) pd.pdUserCode[0] = 0;
    // A null value deletes the key, so the code handed in is taken once only.
    WritePrivateProfileStringW(section, TEXT("SetUserCode"), nullptr, path);
    if (pd.pdUseUserCode) {
        // The cut comes before the digit test, so only the first eight characters count:
        // "12345678x" is accepted as "12345678".
        pd.pdUserCode[USERCODE_DIGITS] = 0;
        if (!IsDigits(pd.pdUserCode)) {
            context->ucUserCodeSet = FALSE;
            pd.pdUseUserCode = 0;
            pd.pdUserCode[0] = 0;
        }
    }
    int saved = SaveUserCodeIni(context);
    // Access is granted even if saving failed; the result is 1 only when both succeeded.
    return GrantUserAccess(path) && saved;
}

int SetDefaultDevMode(HANDLE printer, PUICONTEXT context) {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    auto* record = reinterpret_cast<LPDEVMODEW>(context->ucDevMode);
    if (GetVersionExW(&version) && version.dwMajorVersion >= 5) {
        // Level 8 sets the printer's global default settings alone, without the other printer
        // fields.
        PRINTER_INFO_8W info{record};
        return SetPrinterW(printer, 8, reinterpret_cast<LPBYTE>(&info), 0) ? 1 : 0;
    }
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (!needed) return 0;
    auto* info = static_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, needed));
    if (!info) return 0;
    int done = 0;
    if (GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed)) {
        // Level 2 writes the whole structure back, so it is read first and only this pointer is
        // changed. The record still belongs to the context and is not freed with info.
        info->pDevMode = record;
        done = SetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), 0) ? 1 : 0;
    }
    GlobalFree(info);
    return done;
}

int InstallDefaults(PDRVGLOBALS core, LPCWSTR printerName, HANDLE printer) {
    if (!printerName) return 0;
    PUICONTEXT context = CreateUiContext(core, printer, printerName, nullptr, 0);
    if (!context) return 0;
    // Must come before ApplyInstallUserCode, which uses the device name as its INI section.
    InstallDeviceName(printerName, context->ucDevMode->dm.dmDeviceName);
    WStrCpy(context->ucPrinterName, context->ucDevMode->dm.dmDeviceName);
    // keslc.ini's default settings file, read once.
    ReadSettingsFile(nullptr, context, nullptr);
    // After the settings file, so the user code from the installation, or its absence, has the
    // last word in the record.
    ApplyInstallUserCode(printer, context);
    int stored = SetDefaultDevMode(printer, context);
    ReleaseUiContext(context);
    return stored;
}

int CopyServerPresets(PDRVGLOBALS core, HANDLE printer) {
    LPCWSTR presetIni = core->pModelRec->mrPresetIni;
    LPCWSTR name = presetIni;
    for (LPCWSTR p = presetIni; *p; ++p)
        if (*p == u'\\') name = p + 1;
    WCHAR source[MAX_PATH] = {0}, dest[CONF_PATH_CHARS];
    GetDriverDirectory(printer, source, sizeof source);
    // The 3 stands for the characters of "\2\"; staying below MAX_PATH leaves room for the
    // terminator.
    if (!source[0] || WStrLen(source) + 3 + WStrLen(name) >= MAX_PATH ||
        !SystemPath(dest, presetIni))
        return 0;
    WStrCat(WStrCat(source, TEXT("\\2\\")), name);
    PVOID presets = GlobalAlloc(GPTR, sizeof(QUALITYPRESET) * QUALITYPRESET_COUNT);
    if (!presets) return 0;
    // Saving depends on loading, so a server file that cannot be read leaves the local presets as
    // they are.
    int done = LoadPresetFile(presets, source, core->pModelRec->mrModelName, FALSE) &&
               SavePresetFile(presets, dest, FALSE);
    GlobalFree(presets);
    return done;
}
