// Printer data: the values of the printer's "PrinterDriverData" key, so that
// printer data and the registry are one store.
#include <cstring>
#include <new>

#include "winspool/spooler.h"

namespace {

namespace reg = winplat::registry;
namespace spool = winplat::spool;
using spool::HandlePrinter;

}  // namespace

// A buffer smaller than the value gives ERROR_MORE_DATA, the size in
// *pcbNeeded, and leaves the buffer untouched.
WINBASEAPI DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType,
                                        LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
    // The value's size goes out through pcbNeeded on success as well as on ERROR_MORE_DATA, so a
    // call without it is refused before the handle is looked up.
    if (!pcbNeeded) return ERROR_INVALID_PARAMETER;
    try {
        std::u16string printer;
        DWORD access = 0;
        DWORD st = HandlePrinter(hPrinter, &printer, &access);
        if (st != ERROR_SUCCESS) return st;
        reg::Value v;
        st = reg::QueryValue(reg::Hive::LocalMachine, spool::PrinterDataPath(printer),
                             pValueName ? pValueName : u"", &v);
        if (st != ERROR_SUCCESS) return st;
        *pcbNeeded = static_cast<DWORD>(v.data.size());
        if (pType) *pType = v.type;
        // The size is tested before the pointer, so a null pData with nSize 0 works as a size
        // query: a 10-byte value gives ERROR_MORE_DATA, with 10 in *pcbNeeded and the type already
        // set.
        if (nSize < v.data.size()) return ERROR_MORE_DATA;
        // An empty value succeeds even with a null pData, as there is nothing to copy.
        if (v.data.empty()) return ERROR_SUCCESS;
        if (!pData) return ERROR_INVALID_PARAMETER;
        std::memcpy(pData, v.data.data(), v.data.size());
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

WINBASEAPI DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type,
                                        LPBYTE pData, DWORD cbData) {
    try {
        std::u16string printer;
        DWORD access = 0;
        DWORD st = HandlePrinter(hPrinter, &printer, &access);
        if (st != ERROR_SUCCESS) return st;
        // The rights are those fixed when the handle was opened; they are not read again from the
        // printer's key.
        if (!(access & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
        // A null pData with cbData 0 passes and stores an empty value.
        if (!pData && cbData) return ERROR_INVALID_PARAMETER;
        // A handle can outlive its printer's key, so the key is looked up before the write and a
        // missing one is reported as ERROR_PRINTER_DELETED.
        st = reg::KeyExists(reg::Hive::LocalMachine, spool::PrinterPath(printer));
        if (st != ERROR_SUCCESS) return st == ERROR_FILE_NOT_FOUND ? ERROR_PRINTER_DELETED : st;
        reg::Value v{pValueName ? pValueName : u"", Type, std::vector<BYTE>(pData, pData + cbData)};
        return reg::SetValues(reg::Hive::LocalMachine, spool::PrinterDataPath(printer), {v});
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}
