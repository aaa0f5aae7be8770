// Opening printers, their level 2 and 8 information and their stored
// settings record. A printer's key
// holds "Name", "Printer Driver", "Port", "Description", "Attributes",
// "Granted Access" (the rights of the user) and "Default DevMode".
#include <cstddef>
#include <cstring>
#include <new>

#include <winddiui.h>

#include "gdi32/printdc/printfaults.h"
#include "mscms/cms.h"
#include "winspool/spooler.h"

namespace {

namespace reg = winplat::registry;
namespace spool = winplat::spool;
using spool::Fail;

constexpr char16_t kDevModeValue[] = u"Default DevMode";
// The fixed part of DEVMODEW up to and including dmFields.
constexpr size_t kMinDevMode = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);

DWORD MapPrinterAccess(DWORD desired, DWORD granted) {
    if (!desired) return PRINTER_ACCESS_USE;
    if (desired & MAXIMUM_ALLOWED) return granted;
    DWORD mapped =
        desired & (STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE);
    if (desired & GENERIC_READ) mapped |= PRINTER_READ;
    if (desired & GENERIC_WRITE) mapped |= PRINTER_WRITE;
    if (desired & GENERIC_EXECUTE) mapped |= PRINTER_EXECUTE;
    if (desired & GENERIC_ALL) mapped |= PRINTER_ALL_ACCESS;
    return mapped;
}

// The bytes of a settings record (public part and driver part); false when
// its sizes are not those of a record.
bool DevModeBytes(const DEVMODEW* dm, std::vector<BYTE>* out) {
    if (dm->dmSize < kMinDevMode || dm->dmSize > sizeof(DEVMODEW)) return false;
    const BYTE* p = reinterpret_cast<const BYTE*>(dm);
    out->assign(p, p + dm->dmSize + dm->dmDriverExtra);
    return true;
}

// The stored settings record, or empty when there is none or it is damaged.
std::vector<BYTE> StoredDevMode(const std::vector<reg::Value>& values) {
    const reg::Value* v = reg::Find(values, kDevModeValue);
    if (!v || v->data.size() < kMinDevMode) return {};
    DEVMODEW head;
    std::memcpy(&head, v->data.data(), kMinDevMode);
    if (head.dmSize < kMinDevMode || size_t{head.dmSize} + head.dmDriverExtra != v->data.size())
        return {};
    return v->data;
}

// Reads the values of the printer behind a handle.
DWORD PrinterValues(HANDLE hPrinter, std::u16string* name, std::vector<reg::Value>* values,
                    DWORD* access) {
    DWORD st = spool::HandlePrinter(hPrinter, name, access);
    if (st == ERROR_SUCCESS) st = spool::FindPrinter(*name, values);
    return st == ERROR_INVALID_PRINTER_NAME ? ERROR_PRINTER_DELETED : st;
}

BOOL GetInfo2(const std::vector<reg::Value>& values, LPBYTE pPrinter, DWORD cbBuf,
              LPDWORD pcbNeeded) {
    PRINTER_INFO_2W info{};
    info.Attributes = reg::DwordOf(values, u"Attributes", PRINTER_ATTRIBUTE_LOCAL);
    info.Priority = reg::DwordOf(values, u"Priority", 1);
    spool::InfoPacker packer(&info, sizeof info);
    static const struct {
        size_t offset;
        const char16_t* value;
    } kStrings[] = {
        {offsetof(PRINTER_INFO_2W, pPrinterName), u"Name"},
        {offsetof(PRINTER_INFO_2W, pShareName), u"Share Name"},
        {offsetof(PRINTER_INFO_2W, pPortName), u"Port"},
        {offsetof(PRINTER_INFO_2W, pDriverName), u"Printer Driver"},
        {offsetof(PRINTER_INFO_2W, pComment), u"Description"},
        {offsetof(PRINTER_INFO_2W, pLocation), u"Location"},
        {offsetof(PRINTER_INFO_2W, pSepFile), u"Separator File"},
        {offsetof(PRINTER_INFO_2W, pPrintProcessor), u"Print Processor"},
        {offsetof(PRINTER_INFO_2W, pDatatype), u"Datatype"},
        {offsetof(PRINTER_INFO_2W, pParameters), u"Parameters"},
    };
    for (const auto& s : kStrings) packer.AddString(s.offset, reg::StringOf(values, s.value));
    // A local printer names no server.
    std::u16string server = reg::StringOf(values, u"Server Name");
    if (!server.empty()) packer.AddString(offsetof(PRINTER_INFO_2W, pServerName), server);
    std::vector<BYTE> devMode = StoredDevMode(values);
    if (!devMode.empty()) packer.AddBlob(offsetof(PRINTER_INFO_2W, pDevMode), devMode);
    return packer.Deliver(pPrinter, cbBuf, pcbNeeded);
}

BOOL GetInfo8(const std::vector<reg::Value>& values, LPBYTE pPrinter, DWORD cbBuf,
              LPDWORD pcbNeeded) {
    PRINTER_INFO_8W info{};
    spool::InfoPacker packer(&info, sizeof info);
    std::vector<BYTE> devMode = StoredDevMode(values);
    if (!devMode.empty()) packer.AddBlob(offsetof(PRINTER_INFO_8W, pDevMode), devMode);
    return packer.Deliver(pPrinter, cbBuf, pcbNeeded);
}

// The values SetPrinterW stores for a level; ERROR_SUCCESS or the error.
DWORD ValuesToSet(DWORD level, LPBYTE pPrinter, std::vector<reg::Value>* out) {
    const DEVMODEW* dm = nullptr;
    if (level == 2) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
        out->push_back(reg::DwordValue(u"Attributes", info->Attributes));
        if (info->pComment) out->push_back(reg::StringValue(u"Description", info->pComment));
        dm = info->pDevMode;
    } else {
        dm = reinterpret_cast<const PRINTER_INFO_8W*>(pPrinter)->pDevMode;
        if (!dm) return ERROR_INVALID_PARAMETER;
    }
    if (dm) {
        reg::Value v{kDevModeValue, REG_BINARY, {}};
        if (!DevModeBytes(dm, &v.data)) return ERROR_INVALID_PARAMETER;
        out->push_back(std::move(v));
    }
    return ERROR_SUCCESS;
}

}  // namespace

WINBASEAPI BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter,
                                    LPPRINTER_DEFAULTSW pDefault) {
    if (!phPrinter) return Fail(ERROR_INVALID_PARAMETER);
    *phPrinter = nullptr;
    try {
        std::vector<reg::Value> values;
        DWORD st = spool::FindPrinter(pPrinterName ? pPrinterName : u"", &values);
        if (st != ERROR_SUCCESS) return Fail(st);
        DWORD granted = reg::DwordOf(values, u"Granted Access", PRINTER_ALL_ACCESS);
        DWORD access = MapPrinterAccess(pDefault ? pDefault->DesiredAccess : 0, granted);
        if (access & ~granted) return Fail(ERROR_ACCESS_DENIED);
        std::u16string name = reg::StringOf(values, u"Name");
        *phPrinter = spool::AddPrinterHandle(name.empty() ? pPrinterName : name, access);
        return *phPrinter ? TRUE : FALSE;
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

// A document still open is ended; its bytes stay in the output file.
WINBASEAPI BOOL WINAPI ClosePrinter(HANDLE hPrinter) { return spool::ClosePrinterHandle(hPrinter); }

WINBASEAPI BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf,
                                   LPDWORD pcbNeeded) {
    if (winplat::gdi::PrintCallFails(winplat::gdi::PrintCall::GetPrinter)) return FALSE;
    try {
        std::u16string name;
        std::vector<reg::Value> values;
        DWORD access = 0;
        DWORD st = PrinterValues(hPrinter, &name, &values, &access);
        if (st != ERROR_SUCCESS) return Fail(st);
        if (Level == 2) return GetInfo2(values, pPrinter, cbBuf, pcbNeeded);
        if (Level == 8) return GetInfo8(values, pPrinter, cbBuf, pcbNeeded);
        return Fail(ERROR_INVALID_LEVEL);
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

// Level 2 stores the settings record (when given), the comment (when given)
// and the attributes; level 8 the settings record.
WINBASEAPI BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
    try {
        std::u16string name;
        std::vector<reg::Value> values;
        DWORD access = 0;
        DWORD st = PrinterValues(hPrinter, &name, &values, &access);
        if (st != ERROR_SUCCESS) return Fail(st);
        if (Level != 2 && Level != 8) return Fail(ERROR_INVALID_LEVEL);
        if (!(access & PRINTER_ACCESS_ADMINISTER)) return Fail(ERROR_ACCESS_DENIED);
        if (!pPrinter) return Fail(ERROR_INVALID_PARAMETER);
        std::vector<reg::Value> changes;
        if ((st = ValuesToSet(Level, pPrinter, &changes)) != ERROR_SUCCESS) return Fail(st);
        st = reg::SetValues(reg::Hive::LocalMachine, spool::PrinterPath(name), changes);
        return st == ERROR_SUCCESS ? TRUE : Fail(st);
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

namespace {

typedef LONG(WINAPI* DocumentSheetsProc)(PVOID, LPARAM);

// The settings record as the printer's interface driver makes it, without
// a window: DrvDocumentPropertySheets with no sheet information, asked for
// the size first. FALSE when the driver has no interface module or no such
// entry, *result then untouched; a module that cannot be loaded for any
// other reason gives -1.
bool AskDriver(const std::u16string& name, const std::vector<reg::Value>& values, HANDLE hPrinter,
               PDEVMODEW out, PDEVMODEW in, DWORD fMode, LONG* result) {
    HMODULE module = spool::LoadConfigModule(reg::StringOf(values, u"Printer Driver"));
    if (!module) {
        DWORD error = GetLastError();
        if (error == ERROR_UNKNOWN_PRINTER_DRIVER || error == ERROR_MOD_NOT_FOUND) return false;
        *result = -1;
        return true;
    }
    auto sheets = reinterpret_cast<DocumentSheetsProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "DrvDocumentPropertySheets")));
    if (!sheets) {
        FreeLibrary(module);
        return false;
    }
    HANDLE opened = nullptr;
    std::u16string printer = name;
    if (!hPrinter && OpenPrinterW(printer.data(), &opened, nullptr)) hPrinter = opened;
    DOCUMENTPROPERTYHEADER dph{};
    dph.cbSize = sizeof dph;
    dph.hPrinter = hPrinter;
    dph.pszPrinterName = printer.data();
    LONG size = sheets(nullptr, reinterpret_cast<LPARAM>(&dph));
    if (fMode == 0 || size <= 0) {
        *result = size > 0 ? size : -1;
    } else {
        dph.pdmIn = in;
        dph.pdmOut = out;
        dph.cbOut = static_cast<DWORD>(size);
        dph.fMode = fMode;
        *result = sheets(nullptr, reinterpret_cast<LPARAM>(&dph)) > 0 ? IDOK : -1;
    }
    if (opened) ClosePrinter(opened);
    FreeLibrary(module);
    return true;
}

}  // namespace

// Without a window: the printer's interface driver makes or merges the
// record; a driver without DrvDocumentPropertySheets leaves only the
// stored record to give.
WINBASEAPI LONG WINAPI DocumentPropertiesW(HWND, HANDLE hPrinter, LPWSTR pDeviceName,
                                           PDEVMODEW pDevModeOutput, PDEVMODEW pDevModeInput,
                                           DWORD fMode) {
    if (winplat::cms::CallFails("DocumentPropertiesW")) return -1;
    try {
        std::u16string name;
        std::vector<reg::Value> values;
        DWORD access = 0, st = ERROR_SUCCESS;
        if (hPrinter) {
            st = PrinterValues(hPrinter, &name, &values, &access);
        } else if (pDeviceName && *pDeviceName) {
            st = spool::FindPrinter(pDeviceName, &values);
            name = pDeviceName;
        } else {
            st = ERROR_INVALID_PARAMETER;
        }
        if (st != ERROR_SUCCESS) return Fail(st), -1;
        if (fMode & ~(DM_OUT_BUFFER | DM_IN_BUFFER)) return Fail(ERROR_NOT_SUPPORTED), -1;
        if (fMode && !(fMode & DM_OUT_BUFFER)) return IDOK;  // nothing asked for
        if ((fMode & DM_OUT_BUFFER) && !pDevModeOutput) return Fail(ERROR_INVALID_PARAMETER), -1;
        if ((fMode & DM_IN_BUFFER) && !pDevModeInput) return Fail(ERROR_INVALID_PARAMETER), -1;
        LONG result = 0;
        if (AskDriver(name, values, hPrinter, pDevModeOutput,
                      (fMode & DM_IN_BUFFER) ? pDevModeInput : nullptr, fMode, &result))
            return result;
        std::vector<BYTE> record = StoredDevMode(values);
        if (record.empty()) return Fail(ERROR_NOT_SUPPORTED), -1;
        if (fMode == 0) return static_cast<LONG>(record.size());
        std::memcpy(pDevModeOutput, record.data(), record.size());
        return IDOK;
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY), -1;
    }
}
