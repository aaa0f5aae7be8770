// Printer events: adding a printer or a connection, and upgrading a driver,
// call the driver's configuration module as the spooler does.
#include <winddiui.h>

#include <new>

#include "kernel32/paths.h"
#include "winplat_test.h"
#include "winspool/spooler.h"

namespace {

namespace reg = winplat::registry;
namespace spool = winplat::spool;
using spool::Fail;

// These types must match the functions the driver module exports: they are looked up by name and
// cast, so the compiler cannot check the arguments.
typedef BOOL(WINAPI* PrinterEventProc)(LPWSTR, INT, DWORD, LPARAM);
typedef BOOL(WINAPI* UpgradeProc)(DWORD, LPBYTE);

// The module's answer to an event of a printer; a module without
// DrvPrinterEvent accepts every event.
BOOL SendPrinterEvent(const std::u16string& driver, std::u16string name, INT event) {
    HMODULE module = spool::LoadConfigModule(driver);
    if (!module) return FALSE;
    auto proc = reinterpret_cast<PrinterEventProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "DrvPrinterEvent")));
    // The export takes a writable string, so it gets this function's own copy of the name and
    // cannot change the caller's.
    BOOL ok = proc ? proc(name.data(), event, 0, 0) : TRUE;
    FreeLibrary(module);
    return ok;
}

std::u16string DriverOf(const std::vector<reg::Value>& values) {
    return reg::StringOf(values, u"Printer Driver");
}

// Registers the printer, lets the driver's module initialise it and returns an open handle, or
// null on failure. Of the caller's record only the printer, driver and port names are used, and
// all three are required.
HANDLE AddPrinterLevel2(const PRINTER_INFO_2W* info) {
    // The comma drops Fail's BOOL result, so the function returns a null handle.
    if (!info->pPrinterName || !info->pDriverName || !info->pPortName)
        return Fail(ERROR_INVALID_PARAMETER), nullptr;
    std::vector<reg::Value> values;
    if (spool::FindPrinter(info->pPrinterName, &values) == ERROR_SUCCESS)
        return Fail(ERROR_PRINTER_ALREADY_EXISTS), nullptr;
    if (reg::KeyExists(reg::Hive::LocalMachine, spool::DriverPath(info->pDriverName)) !=
        ERROR_SUCCESS)
        return Fail(ERROR_UNKNOWN_PRINTER_DRIVER), nullptr;
    winplat::PrinterSeed seed{info->pPrinterName, info->pDriverName, info->pPortName};
    if (!winplat::AddPrinter(seed)) return Fail(ERROR_INVALID_PRINTER_NAME), nullptr;
    // The event is sent after the printer is registered, so the module can already find it by
    // name. If the module refuses or cannot be loaded, the registration is taken back.
    if (!SendPrinterEvent(info->pDriverName, info->pPrinterName, PRINTER_EVENT_INITIALIZE)) {
        // The error is read before the keys are deleted, since those calls may change it. A module
        // that refuses without setting one gives ERROR_CAN_NOT_COMPLETE, so the failure is not
        // reported with code 0.
        DWORD error = GetLastError();
        reg::DeleteKey(reg::Hive::LocalMachine, spool::PrinterDataPath(info->pPrinterName));
        reg::DeleteKey(reg::Hive::LocalMachine, spool::PrinterPath(info->pPrinterName));
        return Fail(error ? error : ERROR_CAN_NOT_COMPLETE), nullptr;
    }
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    return OpenPrinterW(info->pPrinterName, &printer, &access) ? printer : nullptr;
}

}  // namespace

WINBASEAPI HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter) {
    // Only a null or empty server name is accepted, which means the local machine.
    if (pName && *pName) return Fail(ERROR_INVALID_NAME), nullptr;
    if (Level != 2) return Fail(ERROR_INVALID_LEVEL), nullptr;
    if (!pPrinter) return Fail(ERROR_INVALID_PARAMETER), nullptr;
    try {
        return AddPrinterLevel2(reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter));
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY), nullptr;
    }
}

WINBASEAPI BOOL WINAPI AddPrinterConnectionW(LPWSTR pName) {
    // The name must have the form \\server\printer. The second character is read only when the
    // first is a backslash, so an empty string is not read past its NUL.
    if (!pName || pName[0] != u'\\' || pName[1] != u'\\') return Fail(ERROR_INVALID_PRINTER_NAME);
    try {
        std::vector<reg::Value> values;
        DWORD st = spool::FindPrinter(pName, &values);
        if (st != ERROR_SUCCESS) return Fail(st);
        return SendPrinterEvent(DriverOf(values), pName, PRINTER_EVENT_ADD_CONNECTION);
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

namespace winplat {

// Returns how many printers the module was called for, or -1 when the module cannot be loaded or
// memory runs out. A module without DrvUpgradePrinter gives 0.
int UpgradePrinterDriver(const std::u16string& driverName) {
    try {
        std::vector<std::u16string> printers;
        reg::KeyPath all = spool::PrinterPath(u"");
        // The path is built for an empty printer name and its last element dropped, which leaves
        // the key above all printers. If that key cannot be listed, the list counts as empty.
        all.pop_back();
        if (reg::SubKeys(reg::Hive::LocalMachine, all, &printers) != ERROR_SUCCESS)
            printers.clear();
        HMODULE module = spool::LoadConfigModule(driverName);
        if (!module) return -1;
        auto proc = reinterpret_cast<UpgradeProc>(
            reinterpret_cast<void*>(GetProcAddress(module, "DrvUpgradePrinter")));
        int count = 0;
        for (std::u16string& name : printers) {
            std::vector<reg::Value> values;
            // The order matters: FindPrinter fills the values that DriverOf then reads. Printers
            // that can't be read or that use another driver are skipped and not counted.
            if (!proc || spool::FindPrinter(name, &values) != ERROR_SUCCESS ||
                FoldPath(DriverOf(values)) != FoldPath(driverName))
                continue;
            // The upgrade record holds writable pointers, so the directory is copied into a local
            // string that lives until the call returns.
            std::u16string old = spool::kDriverDirectory;
            DRIVER_UPGRADE_INFO_1 info{name.data(), old.data()};
            proc(1, reinterpret_cast<LPBYTE>(&info));
            // Counts calls made, whatever the module answered.
            ++count;
        }
        FreeLibrary(module);
        return count;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

}  // namespace winplat

namespace winplat::spool {

// The caller owns the returned module and must free it with FreeLibrary. On failure the result is
// null with the last error set.
HMODULE LoadConfigModule(const std::u16string& driver) {
    std::vector<reg::Value> values;
    LSTATUS st = reg::QueryValues(reg::Hive::LocalMachine, DriverPath(driver), &values);
    if (st != ERROR_SUCCESS) {
        Fail(st == ERROR_FILE_NOT_FOUND ? ERROR_UNKNOWN_PRINTER_DRIVER : st);
        return nullptr;
    }
    std::u16string path = DriverFilePath(reg::StringOf(values, u"Configuration File"));
    // An empty path is caught before LoadLibraryW and reported as an unknown driver; when the load
    // itself fails, the error LoadLibraryW set is left in place.
    return path.empty() ? (Fail(ERROR_UNKNOWN_PRINTER_DRIVER), nullptr)
                        : LoadLibraryW(path.c_str());
}

}  // namespace winplat::spool
