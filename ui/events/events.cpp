// The printer events and the driver upgrade: the printer opened for the
// event, the language defaults of a new printer and the tasks of each event.
#include "events.h"

#include <aclapi.h>
#include <winddiui.h>
#include <winspool.h>

#include "frame.h"
#include "langini.h"
#include "records.h"
#include "utils.h"
#include "wmlist.h"

namespace {

// Turns the spooler's printer events and driver upgrades into runs of installation tasks. An
// initialise event stores the locale's language and units, runs the set-up programs and then its
// tasks on a newly opened printer. A new connection skips the language step and uses lower access
// and a shorter task list; an upgrade runs only part of the initialise tasks. Task results are not
// passed on: both handlers return TRUE. Whoever opens a printer handle here also closes it.
#define CONNECTION_ACCESS (PRINTER_ACCESS_USE | READ_CONTROL)

// Full access, or what the spooler gives without asking when that is
// refused; NULL when the printer does not open.
HANDLE OpenForTasks(LPWSTR name, DWORD access) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    HANDLE printer = nullptr;
    if (OpenPrinterW(name, &printer, &defaults)) return printer;
    // Only a request for full access gets a second try with default rights; a refused connection
    // request ends here.
    if (access != PRINTER_ALL_ACCESS) return nullptr;
    return OpenPrinterW(name, &printer, nullptr) ? printer : nullptr;
}

// The printer's driver name into a buffer of CONF_PATH_CHARS; "" when it
// cannot be read.
void DriverName(HANDLE printer, LPWSTR name) {
    // Emptied first, so every early way out leaves "" for the caller to test.
    name[0] = 0;
    DWORD needed = 0;
    // This call is meant to fail: it only reports the bytes needed for the structure and its
    // strings.
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (!needed) return;
    auto* info = static_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, needed));
    if (!info) return;
    // The driver name points into the info block, so it is copied before the block is freed; the
    // strict length test leaves room for the terminator.
    if (GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed) &&
        info->pDriverName && WStrLen(info->pDriverName) < CONF_PATH_CHARS)
        WStrCpy(name, info->pDriverName);
    GlobalFree(info);
}

void RegisterPrinterDriver(PDRVGLOBALS core, HANDLE printer) {
    WCHAR driver[CONF_PATH_CHARS];
    DriverName(printer, driver);
    if (driver[0]) RegisterDriverModules(core, driver);
}

// Only with full access, as the locale's flags go into the printer data.
void StoreLanguageDefaults(PDRVGLOBALS core, LPWSTR name) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name, &printer, &defaults)) return;
    DWORD code = 0, units = 0;
    GetLocaleDefaults(&code, &units, printer);
    MODELREC* model = core->pModelRec;
    // Models without MRMF_MULTILANG get 0xF000 whatever the locale says; for the others 0xF000 is
    // turned into 0, so the value marks the first kind alone.
    if (!(model->mrModelFlags & MRMF_MULTILANG))
        code = 0xF000;
    else if (code == 0xF000)
        code = 0;
    model->mrUnitFlags = static_cast<BYTE>(units & 0xFF);
    // The record keeps only the high byte, so 0x3000 becomes 0x30, while the INI file gets the
    // full code.
    model->mrLangCode = static_cast<BYTE>(code >> 8);
    WriteLangIni(printer, core, code, units);
    ClosePrinter(printer);
}

// The shipped watermarks of the user-interface INI file in the driver
// directory added to the work folder's watermark file.
void MergeShippedWatermarks(PDRVGLOBALS core) {
    const MODELREC* model = core->pModelRec;
    WCHAR shipped[CONF_PATH_CHARS], work[CONF_PATH_CHARS];
    GetWorkFolder(nullptr, work, CONF_PATH_CHARS);
    // The two parts are joined as they are, with no separator added, so the sum of their lengths
    // is all that has to fit.
    if (!work[0] || WStrLen(work) + WStrLen(model->mrWatermarkIni) >= CONF_PATH_CHARS ||
        !SystemPath(shipped, model->mrUiIni))
        return;
    WStrCat(work, model->mrWatermarkIni);
    MergeWatermarkIni(work, shipped);
}

void RunSetupPrograms(PDRVGLOBALS core, LPWSTR name, DWORD access) {
    // The programs run only if the printer opens. This handle is closed before the tasks open
    // their own.
    HANDLE printer = OpenForTasks(name, access);
    if (!printer) return;
    RunExpandFilesNow(core, printer);
    ClosePrinter(printer);
}

void ConnectionTasks(PDRVGLOBALS core, LPWSTR name, HANDLE printer) {
    // The handle was opened with use and read rights only, so tasks that set printer data belong
    // in InitializeTasks.
    CopyModuleFiles(printer, core);
    MergeShippedWatermarks(core);
    RegisterPrinterDriver(core, printer);
    CopyServerPresets(core, printer);
    EnsureUserCodeIni(core, name, printer);
}

void InitializeTasks(PDRVGLOBALS core, LPWSTR name, HANDLE printer) {
    // Goes first because it makes the work folder when missing, and the watermark merge below
    // writes there.
    CopyModuleFiles(printer, core);
    SetSpoolerDriverData(core, printer);
    SetDefaultFontSubst(core, printer);
    SetDefaultUserPaper(core, printer);
    MergeShippedWatermarks(core);
    InstallPrintLog(core, printer);
    RegisterPrinterDriver(core, printer);
    InstallDefaults(core, name, printer);
}

}  // namespace

BOOL WriteLangIni(HANDLE, PDRVGLOBALS core, DWORD langCode, DWORD unitFlags) {
    WCHAR folder[MAX_PATH];
    GetWorkFolder(nullptr, folder, MAX_PATH);
    // Only a folder made here is hidden; the attributes of an existing one stay. A failed creation
    // is not reported here but shows in the result of the write.
    if (folder[0] && GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES &&
        CreateDirectoryW(folder, nullptr))
        SetFileAttributesW(folder, FILE_ATTRIBUTE_HIDDEN);
    const MODELREC* model = core->pModelRec;
    return WriteLanguageIni(model, model->mrModelName, langCode, unitFlags);
}

void RunExpandFilesNow(PDRVGLOBALS core, HANDLE) { RunExpandLists(core, false); }

BOOL HandlePrinterEvent(PDRVGLOBALS core, LPWSTR printerName, INT event, DWORD, LPARAM) {
    bool initialize = event == PRINTER_EVENT_INITIALIZE;
    // Other events and incomplete arguments count as handled, with nothing done.
    if (!core || !core->pModelRec || !printerName ||
        (!initialize && event != PRINTER_EVENT_ADD_CONNECTION))
        return TRUE;
    if (initialize) StoreLanguageDefaults(core, printerName);
    DWORD access = initialize ? PRINTER_ALL_ACCESS : CONNECTION_ACCESS;
    RunSetupPrograms(core, printerName, access);
    HANDLE printer = OpenForTasks(printerName, access);
    if (!printer) return TRUE;
    if (initialize)
        InitializeTasks(core, printerName, printer);
    else
        ConnectionTasks(core, printerName, printer);
    ClosePrinter(printer);
    return TRUE;
}

BOOL HandleUpgradePrinter(PDRVGLOBALS core, DWORD, LPBYTE info) {
    auto* upgrade = reinterpret_cast<PDRIVER_UPGRADE_INFO_1>(info);
    if (!core || !core->pModelRec || !upgrade || !upgrade->pPrinterName) return TRUE;
    HANDLE printer = OpenForTasks(upgrade->pPrinterName, PRINTER_ALL_ACCESS);
    if (!printer) return TRUE;
    // User paper, print log and default settings are left out, so an upgrade does not reset what
    // the printer already has.
    CopyModuleFiles(printer, core);
    SetSpoolerDriverData(core, printer);
    SetDefaultFontSubst(core, printer);
    MergeShippedWatermarks(core);
    RegisterPrinterDriver(core, printer);
    ClosePrinter(printer);
    return TRUE;
}
