// The version texts of the About and function-level dialogs and the
// module-version check.
#include "devdata.h"
#include "devsettings.h"
#include "frame.h"
#include "utils.h"
#include "winreg.h"

namespace {

#define LIST_CHARS 1024
#define VERSION_CHARS 64
#define DRIVERNAME_CHARS 32
#define DISPLAYNAME_CHARS 64

// Marks a missing ini entry, so that callers can tell it from one that is present but empty.
const WCHAR kNoEntry[] = TEXT("NoEntry");

// zntg40.ini or tqcore05.ini; false when the path does not fit.
bool IniPath(LPCWSTR tail, LPWSTR path) { return SystemPath(path, tail); }

// The fallback is copied first, so text is valid even when the path does not fit. The buffer must
// hold the whole fallback whatever chars says; a longer ini value is cut to chars - 1.
void ReadIniText(LPCWSTR tail, LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR text,
                 DWORD chars) {
    WCHAR path[CONF_PATH_CHARS];
    WStrCpy(text, fallback);
    if (IniPath(tail, path)) GetPrivateProfileStringW(section, key, fallback, text, chars, path);
}

// The driver's name of the printer from its registry key; false when it
// cannot be read.
bool ReadDriverName(PUICONTEXT c, LPWSTR driver) {
    WCHAR key[DS_NAME_CHARS + CCHDEVICENAME];
    if (!DataName(c, DS_PRINTERSKEYPATH, key)) return false;
    // dmDeviceName may fill all CCHDEVICENAME characters with no terminator; the extra zeroed
    // element supplies one before the name is appended to the key.
    WCHAR printer[CCHDEVICENAME + 1] = {};
    WStrNCpy(printer, c->ucDevMode->dm.dmDeviceName, CCHDEVICENAME);
    WStrCat(key, printer);
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    // The size is in bytes: 32 characters make 64. A longer name fails the query, and the function
    // returns false.
    DWORD type = 0, bytes = DRIVERNAME_CHARS * sizeof(WCHAR);
    LSTATUS status = RegQueryValueExW(handle, TEXT("Printer Driver"), nullptr, &type,
                                      reinterpret_cast<LPBYTE>(driver), &bytes);
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS || type != REG_SZ) return false;
    // A REG_SZ value need not have been stored with its terminator.
    driver[DRIVERNAME_CHARS - 1] = 0;
    return true;
}

}  // namespace

void GetDisplayVersion(PUICONTEXT c, LPWSTR text) {
    ReadIniText(c->ucGlobals->pModelRec->mrDisplayIni, TEXT("Display Version"),
                TEXT("DisplayVersion32"), TEXT(""), text, UC_PATH_CHARS);
}

void GetFunctionLevelText(PUICONTEXT c, LPWSTR text) {
    static const WCHAR kPrefix[] = TEXT("Function Level ");
    // sizeof counts the terminator, so this is 16 - 1 = 15. The level is read in at text + 15,
    // over the terminator, and "3" gives "Function Level 3".
    constexpr int prefix = sizeof kPrefix / sizeof(WCHAR) - 1;
    WStrCpy(text, kPrefix);
    ReadIniText(c->ucGlobals->pModelRec->mrDisplayIni, TEXT("Driver Version"), TEXT("SpecVersion"),
                TEXT(""), text + prefix, UC_PATH_CHARS - prefix);
}

void GetDisplayPrinterName(PUICONTEXT c, LPWSTR text) {
    // Zeroed so that a short name stored without a terminator still ends.
    WCHAR driver[DRIVERNAME_CHARS] = {};
    WCHAR display[DISPLAYNAME_CHARS];
    if (ReadDriverName(c, driver)) {
        ReadIniText(c->ucGlobals->pModelRec->mrDisplayIni, TEXT("Display Printer"), driver,
                    kNoEntry, display, DISPLAYNAME_CHARS);
        // An absent entry and an empty one both fall through to the device name.
        if (display[0] && WStrCmp(display, kNoEntry) != 0) {
            WStrCpy(text, display);
            return;
        }
    }
    WStrNCpy(text, c->ucDevMode->dm.dmDeviceName, CCHDEVICENAME);
    text[CCHDEVICENAME] = 0;
}

void CheckModuleVersions(HWND owner, PUICONTEXT c) {
    const MODELREC* model = c->ucGlobals->pModelRec;
    WCHAR list[LIST_CHARS], item[LIST_CHARS];
    ReadIniText(model->mrDisplayIni, TEXT("Module List"), TEXT("CoreList"), kNoEntry, list,
                LIST_CHARS);
    int count = CountListItems(list);
    for (int i = 0; i < count; ++i) {
        GetListItem(list, i, item);
        WCHAR shipped[VERSION_CHARS], installed[VERSION_CHARS];
        ReadIniText(model->mrDisplayIni, TEXT("Module Version"), item, kNoEntry, shipped,
                    VERSION_CHARS);
        ReadIniText(model->mrCoreIni, TEXT("Core Version"), item, kNoEntry, installed,
                    VERSION_CHARS);
        // A module missing from both ini files compares NoEntry with NoEntry and passes; one
        // missing from just one of them counts as a mismatch. The first mismatch ends the check,
        // so at most one message is shown.
        if (WStrCmp(shipped, installed) != 0) {
            LangMessageBox(c, owner, 3073, MB_OK);
            return;
        }
    }
}
