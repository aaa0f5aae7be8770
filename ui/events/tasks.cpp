// The installation tasks that write files, printer data and the registry:
// module copies, the work folder and its access, the spooler's and the
// driver's printer data, the print log and the printer database files.
#include <aclapi.h>
#include <winspool.h>

#include "defaults.h"
#include "devdata.h"
#include "events.h"
#include "frame.h"
#include "utils.h"

// Carries out the installation steps that change files, access rights, printer data and the
// registry. The copy, printer-data and print-log tasks collect their step results in a TaskResult,
// go on after a failure and report the first error at the end. CopyModuleFiles also makes the work
// folder and has GrantUserAccess open it to users before filling it. Several value names come from
// the language library through EventName, so a missing name counts as a failed step.
// RegisterDriverModules instead follows a chain of INI sections and counts its writes.
const WORD kDefaultSubstCodes[FONTSUBST_ENTRIES] = {0, 4, 8, 12, 16, 20, 24, 32, 36, 40};

namespace {

// Used as the default of INI reads, so that a missing key can be told from one with an empty
// value.
#define NOENTRY TEXT("NoEntry")
#define SECTION_CHARS 32

// The first failure of a task, kept while the later steps run.
struct TaskResult {
    DWORD error = ERROR_SUCCESS;
    // For calls that return an error code; once an error is held, later ones are dropped.
    void Status(DWORD status) {
        if (status != ERROR_SUCCESS && error == ERROR_SUCCESS) error = status;
    }
    void Done(BOOL ok) {
        // For calls that report through the last error, so it must directly follow the call. A
        // failure without an error code becomes ERROR_WRITE_FAULT, or it would pass for success.
        if (!ok) Status(GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_WRITE_FAULT);
    }
    int Result() const {
        if (error == ERROR_SUCCESS) return 1;
        // Set again at the end because the steps after the failure may have changed the last
        // error.
        SetLastError(error);
        return 0;
    }
};

// Counts the terminator, as registry strings need it: "abc" gives 8 bytes.
DWORD TextBytes(LPCWSTR text) { return static_cast<DWORD>((WStrLen(text) + 1) * sizeof(WCHAR)); }

DWORD SetText(HANDLE printer, LPCWSTR name, LPCWSTR text) {
    return SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_SZ,
                           reinterpret_cast<LPBYTE>(const_cast<LPWSTR>(text)), TextBytes(text));
}

DWORD SetDword(HANDLE printer, LPCWSTR name, DWORD value) {
    return SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_DWORD,
                           reinterpret_cast<LPBYTE>(&value), sizeof value);
}

// Returns the lookup failure as a status, so callers can hand the result straight to TaskResult.
DWORD SetNumberedDword(PDRVGLOBALS core, HANDLE printer, UINT number, DWORD value) {
    WCHAR name[EV_NAME_CHARS];
    return EventName(core, number, name) ? SetDword(printer, name, value)
                                         : ERROR_RESOURCE_NAME_NOT_FOUND;
}

// Copies each plain file name of a [Module List] key from the driver
// directory into dest (ending in a backslash).
void CopyList(LPCWSTR key, LPCWSTR displayIni, LPCWSTR source, LPCWSTR dest, TaskResult& r) {
    WCHAR list[CONF_PATH_CHARS], item[CONF_PATH_CHARS], from[CONF_PATH_CHARS], to[CONF_PATH_CHARS];
    GetPrivateProfileStringW(TEXT("Module List"), key, TEXT(""), list, CONF_PATH_CHARS, displayIni);
    int count = CountListItems(list);
    for (int i = 0; i < count; ++i) {
        GetListItem(list, i, item);
        int n = WStrLen(item);
        // Only bare file names are taken, so an entry with a folder in it cannot lead out of
        // source or dest. Such entries, and those too long to join, are passed over without an
        // error.
        if (!IsPlainFileName(item) || WStrLen(source) + n >= CONF_PATH_CHARS ||
            WStrLen(dest) + n >= CONF_PATH_CHARS)
            continue;
        WStrCat(WStrCpy(from, source), item);
        WStrCat(WStrCpy(to, dest), item);
        // FALSE replaces an existing file. A failed copy is noted and the loop goes on with the
        // next name.
        r.Done(CopyFileW(from, to, FALSE));
    }
}

// The work folder with its backslash, made hidden when missing.
bool MakeWorkFolder(LPWSTR folder, TaskResult& r) {
    // One character is held back for the backslash added below, which CopyList needs at the end of
    // dest.
    GetWorkFolder(nullptr, folder, CONF_PATH_CHARS - 1);
    if (!folder[0]) {
        r.Status(ERROR_BAD_PATHNAME);
        return false;
    }
    WStrCat(folder, TEXT("\\"));
    if (GetFileAttributesW(folder) != INVALID_FILE_ATTRIBUTES) return true;
    BOOL made = CreateDirectoryW(folder, nullptr);
    r.Done(made);
    // Only a new folder is hidden. If that fails, the error is kept but the folder still counts as
    // usable.
    if (made) r.Done(SetFileAttributesW(folder, FILE_ATTRIBUTE_HIDDEN));
    return made;
}

// One module key of vorinit's section into [target] of both database files.
void RegisterKey(LPCWSTR section, LPCWSTR key, LPCWSTR dbKey, LPCWSTR target, LPCWSTR vorinit,
                 LPCWSTR driverDb, int& written) {
    WCHAR value[CONF_PATH_CHARS];
    GetPrivateProfileStringW(section, key, NOENTRY, value, CONF_PATH_CHARS, vorinit);
    // A missing key leaves both files alone, while an empty value is written as empty.
    if (WStrCmp(value, NOENTRY) == 0) return;
    // A file name without a path makes Windows use its own directory; driverDb is a full path.
    // Each successful write counts, so one key can add 2.
    if (WritePrivateProfileStringW(target, dbKey, value, TEXT("vordb.ini"))) ++written;
    if (WritePrivateProfileStringW(target, dbKey, value, driverDb)) ++written;
}

}  // namespace

bool EventName(PDRVGLOBALS core, UINT number, LPWSTR name) {
    // On failure the caller holds "" and never an unset buffer. The buffer must have EV_NAME_CHARS
    // characters, so names of up to 63 fit.
    name[0] = 0;
    LPCWSTR text = LoadLangText(static_cast<HINSTANCE>(core->hLangModule), number);
    if (!text || !text[0] || WStrLen(text) >= EV_NAME_CHARS) return false;
    WStrCpy(name, text);
    return true;
}

int CopyModuleFiles(HANDLE, PDRVGLOBALS core) {
    TaskResult r;
    WCHAR systemDir[CONF_PATH_CHARS], source[CONF_PATH_CHARS], displayIni[CONF_PATH_CHARS],
        folder[CONF_PATH_CHARS];
    // When the buffer is too small the call returns the size needed instead of the length, so the
    // test below catches that too. The one character kept back is for the backslash.
    UINT n = GetSystemDirectoryW(systemDir, CONF_PATH_CHARS - 1);
    if (!n || n >= CONF_PATH_CHARS - 1 || !SystemPath(source, CONF_DRIVER_TAIL) ||
        !SystemPath(displayIni, core->pModelRec->mrDisplayIni)) {
        // Without all three paths nothing is copied, and the work folder is not made either.
        r.Status(ERROR_BAD_PATHNAME);
        return r.Result();
    }
    WStrCat(systemDir, TEXT("\\"));
    CopyList(TEXT("CopySystemList"), displayIni, source, systemDir, r);
    if (MakeWorkFolder(folder, r)) {
        // Granted before the copies, so that the files created in the folder inherit the entry. A
        // failure is noted but does not stop the copying.
        r.Done(GrantUserAccess(folder));
        CopyList(TEXT("OpeFileList"), displayIni, source, folder, r);
    }
    return r.Result();
}

// Read, write, execute and delete for the built-in Users group, inherited
// by every file and folder below; the other entries stay.
int GrantUserAccess(LPCWSTR path) {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sid;
    // The group is named by its SID because its display name differs between Windows languages.
    if (!CreateWellKnownSid(WinBuiltinUsersSid, nullptr, sid, &sidSize)) return 0;
    PACL old = nullptr, updated = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The old list points into descriptor, so only descriptor is freed, and not before the new
    // list has been built from it.
    DWORD st = GetNamedSecurityInfoW(path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                     nullptr, &old, nullptr, &descriptor);
    if (st == ERROR_SUCCESS) {
        EXPLICIT_ACCESS_W entry{};
        entry.grfAccessPermissions = GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | DELETE;
        // GRANT_ACCESS adds these rights to what the group already has instead of replacing them.
        entry.grfAccessMode = GRANT_ACCESS;
        entry.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
        entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        // With TRUSTEE_IS_SID this field carries a pointer to the SID, not a text.
        entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid);
        st = SetEntriesInAclW(1, &entry, old, &updated);
    }
    // Each step runs only if the one before it succeeded, so st ends up with the first failure.
    if (st == ERROR_SUCCESS)
        st = SetNamedSecurityInfoW(const_cast<LPWSTR>(path), SE_FILE_OBJECT,
                                   DACL_SECURITY_INFORMATION, nullptr, nullptr, updated, nullptr);
    if (updated) LocalFree(updated);
    if (descriptor) LocalFree(descriptor);
    if (st == ERROR_SUCCESS) return 1;
    // Set after the LocalFree calls, so that they cannot change the error the caller reads.
    SetLastError(st);
    return 0;
}

int SetSpoolerDriverData(PDRVGLOBALS core, HANDLE printer) {
    TaskResult r;
    WCHAR text[EV_NAME_CHARS], name[EV_NAME_CHARS], tail[EV_NAME_CHARS], path[CONF_PATH_CHARS];
    if (EventName(core, EV_SPOOLERDRIVER, text)) {
        // Limits the stored text to 32 characters; a shorter one already ends before this point.
        text[32] = 0;
        r.Status(SetText(printer, TEXT("SPLUserModePrinterDriver"), text));
    } else {
        r.Status(ERROR_RESOURCE_NAME_NOT_FOUND);
    }
    // Both names and the joined path are needed. If one is missing the value is not written, and a
    // path that cannot be built gives the same error.
    if (EventName(core, EV_DRIVERMODULEPATH, name) && EventName(core, EV_DRIVERMODULETAIL, tail) &&
        SystemPath(path, tail))
        r.Status(SetText(printer, name, path));
    else
        r.Status(ERROR_RESOURCE_NAME_NOT_FOUND);
    return r.Result();
}

int SetDefaultFontSubst(PDRVGLOBALS core, HANDLE printer) {
    TaskResult r;
    // Zeroed, so short faces are padded and a missing one leaves an empty name. A face of the full
    // 32 characters has no terminator.
    BYTE table[FONTSUBST_BYTES] = {0};
    for (int i = 0; i < FONTSUBST_ENTRIES; ++i) {
        // An entry is 66 bytes, so entry 9 starts at byte 594 and its code lies at 658 and 659,
        // the last two of the 660.
        BYTE* entry = table + i * FONTSUBST_ENTRYBYTES;
        LPCWSTR face = LoadLangText(static_cast<HINSTANCE>(core->hLangModule),
                                    static_cast<UINT>(EV_FIRSTFACE + i));
        for (int c = 0; face && c < FONTSUBST_FACECHARS && face[c]; ++c) {
            // Written byte by byte to fix the order, low byte first: 0x0041 is stored as 41 00.
            entry[2 * c] = static_cast<BYTE>(face[c] & 0xFF);
            entry[2 * c + 1] = static_cast<BYTE>(face[c] >> 8);
        }
        entry[FONTSUBST_FACECHARS * 2] = static_cast<BYTE>(kDefaultSubstCodes[i] & 0xFF);
        entry[FONTSUBST_FACECHARS * 2 + 1] = static_cast<BYTE>(kDefaultSubstCodes[i] >> 8);
    }
    // The count and the table are separate values that describe each other, so both use
    // FONTSUBST_ENTRIES.
    r.Status(SetNumberedDword(core, printer, EV_DEFAULTSUBFONTS, FONTSUBST_ENTRIES));
    WCHAR name[EV_NAME_CHARS];
    r.Status(EventName(core, EV_DEFAULTSUBFONTSTABLE, name)
                 ? SetPrinterDataW(printer, name, REG_BINARY, table, sizeof table)
                 : ERROR_RESOURCE_NAME_NOT_FOUND);
    return r.Result();
}

int SetDefaultUserPaper(PDRVGLOBALS core, HANDLE printer) {
    TaskResult r;
    // Length and width are separate steps, so one is still written when the other fails.
    r.Status(SetNumberedDword(core, printer, DS_USERPAPERLENGTH,
                              static_cast<DWORD>(DmGetLocaleDefault(DMLD_LENGTH))));
    r.Status(SetNumberedDword(core, printer, DS_USERPAPERWIDTH,
                              static_cast<DWORD>(DmGetLocaleDefault(DMLD_WIDTH))));
    return r.Result();
}

int InstallPrintLog(PDRVGLOBALS core, HANDLE printer) {
    TaskResult r;
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Opens the key if it exists and creates it otherwise, so a second printer finds the same key
    // and sets its values again.
    LSTATUS st = RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("SOFTWARE\\VORDA\\PrintLog"), 0, nullptr,
                                 0, KEY_ALL_ACCESS, nullptr, &key, &disposition);
    r.Status(static_cast<DWORD>(st));
    if (st == ERROR_SUCCESS) {
        WCHAR directory[CONF_PATH_CHARS];
        UINT n = GetWindowsDirectoryW(directory, CONF_PATH_CHARS);
        // "\temp\Printlog" has 14 characters, and the strict comparison leaves room for the
        // terminator. A length too large for the buffer fails here as well.
        if (n && n + 14 < CONF_PATH_CHARS) {
            WStrCat(directory, TEXT("\\temp\\Printlog"));
            r.Status(static_cast<DWORD>(RegSetValueExW(key, TEXT("LogFileDirectory"), 0, REG_SZ,
                                                       reinterpret_cast<const BYTE*>(directory),
                                                       TextBytes(directory))));
        } else {
            r.Status(ERROR_BAD_PATHNAME);
        }
        DWORD size = 64;
        r.Status(static_cast<DWORD>(RegSetValueExW(key, TEXT("MaxLogFileSize"), 0, REG_DWORD,
                                                   reinterpret_cast<const BYTE*>(&size), 4)));
        RegCloseKey(key);
    }
    // Outside the block above, so the printer's own log values are written even when the registry
    // key could not be opened.
    r.Status(SetText(printer, TEXT("LogFileName"), core->pModelRec->mrLogFileName));
    r.Status(SetDword(printer, TEXT("Logging"), 1));
    return r.Result();
}

int RegisterDriverModules(PDRVGLOBALS core, LPCWSTR driverName) {
    WCHAR vorinit[CONF_PATH_CHARS], driverDb[CONF_PATH_CHARS], section[SECTION_CHARS],
        target[SECTION_CHARS];
    if (!driverName || !SystemPath(vorinit, core->pModelRec->mrInitFile) ||
        !SystemPath(driverDb, CONF_DRIVER_TAIL, TEXT("zntvordb.ini")))
        return 0;
    // First link of the chain: the driver's section names a second one in NEW1, whose Section32
    // names the target. With NEW1=A and Section32=B, LoadDll32 of [A] becomes LoadDLL in [B] of
    // both database files.
    GetPrivateProfileStringW(driverName, TEXT("NEW1"), NOENTRY, section, SECTION_CHARS, vorinit);
    GetPrivateProfileStringW(section, TEXT("Section32"), TEXT(""), target, SECTION_CHARS, vorinit);
    // A missing NEW1 is tested only here, after the second read, whose result is then dropped.
    if (WStrCmp(section, NOENTRY) == 0 || !target[0]) return 0;
    // Each pair is the key read from the init file and the key written to the databases.
    static const LPCWSTR kKeys[][2] = {{TEXT("LoadDll32"), TEXT("LoadDLL")},
                                       {TEXT("ResDll32"), TEXT("ResDLL")},
                                       {TEXT("Version32"), TEXT("Version")}};
    int written = 0;
    for (const auto& k : kKeys)
        RegisterKey(section, k[0], k[1], target, vorinit, driverDb, written);
    // One successful write is enough for 1; failed writes and missing keys are not reported
    // singly.
    return written > 0;
}
