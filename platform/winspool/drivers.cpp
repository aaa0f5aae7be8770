// Printer drivers: registered under the environment's "Version-3" key with
// the values "Driver", "Data File", "Configuration File", "Help File",
// "Dependent Files", "Monitor" and "Datatype"; their files lie in the driver
// directory's folder "3".
#include <cstddef>
#include <cstring>
#include <new>

#include "kernel32/paths.h"
#include "winspool/spooler.h"

namespace {

namespace reg = winplat::registry;
namespace spool = winplat::spool;
using spool::Fail;

// A null or empty name stands for the one supported environment; for other names both sides are
// folded before they are compared.
bool IsEnvironment(LPCWSTR env) {
    return !env || !*env || winplat::FoldPath(env) == winplat::FoldPath(spool::kEnvironment);
}

// The dependent files as a list of full paths, each ended by a NUL, with
// one more NUL at the end.
std::u16string DependentFiles(const reg::Value* v) {
    std::u16string list, name;
    // The value is raw bytes, read as little-endian pairs, so 0x41 0x00 gives "A"; an odd last
    // byte is ignored. Empty names are skipped, so the double NUL that ends such a list adds no
    // path.
    for (size_t i = 0; v && i + 1 < v->data.size(); i += 2) {
        char16_t c = static_cast<char16_t>(v->data[i] | (v->data[i + 1] << 8));
        if (c) {
            name += c;
        } else if (!name.empty()) {
            list += spool::DriverFilePath(name) + u'\0';
            name.clear();
        }
    }
    return list;
}

// Fills a level 3 record for both levels. DRIVER_INFO_2W has the same fields as the start of
// DRIVER_INFO_3W, so for level 2 the packer is given just the smaller size and the same offsets
// hold.
BOOL PackDriver(DWORD level, const std::u16string& driver, const std::vector<reg::Value>& values,
                LPBYTE buffer, DWORD cbBuf, LPDWORD pcbNeeded) {
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    spool::InfoPacker packer(&info, level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W));
    packer.AddString(offsetof(DRIVER_INFO_3W, pName), driver);
    packer.AddString(offsetof(DRIVER_INFO_3W, pEnvironment), spool::kEnvironment);
    static const struct {
        size_t offset;
        const char16_t* value;
        bool file;
    } kStrings[] = {
        {offsetof(DRIVER_INFO_3W, pDriverPath), u"Driver", true},
        {offsetof(DRIVER_INFO_3W, pDataFile), u"Data File", true},
        {offsetof(DRIVER_INFO_3W, pConfigFile), u"Configuration File", true},
        {offsetof(DRIVER_INFO_3W, pHelpFile), u"Help File", true},
        {offsetof(DRIVER_INFO_3W, pMonitorName), u"Monitor", false},
        {offsetof(DRIVER_INFO_3W, pDefaultDataType), u"Datatype", false},
    };
    for (const auto& s : kStrings) {
        // Fields from pHelpFile on lie past the end of a level 2 record and must not be packed
        // there.
        if (s.offset >= sizeof(DRIVER_INFO_2W) && level == 2) continue;
        std::u16string text = reg::StringOf(values, s.value);
        packer.AddString(s.offset, s.file ? spool::DriverFilePath(text) : text);
    }
    std::u16string depends = DependentFiles(reg::Find(values, u"Dependent Files"));
    // With no dependent files the pointer keeps the null from the zeroed record.
    if (level == 3 && !depends.empty())
        packer.AddString(offsetof(DRIVER_INFO_3W, pDependentFiles), depends);
    return packer.Deliver(buffer, cbBuf, pcbNeeded);
}

}  // namespace

WINBASEAPI BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level,
                                         LPBYTE pDriverInfo, DWORD cbBuf, LPDWORD pcbNeeded) {
    try {
        std::u16string printer;
        DWORD access = 0;
        DWORD st = spool::HandlePrinter(hPrinter, &printer, &access);
        if (st != ERROR_SUCCESS) return Fail(st);
        if (Level != 2 && Level != 3) return Fail(ERROR_INVALID_LEVEL);
        if (!IsEnvironment(pEnvironment)) return Fail(ERROR_INVALID_ENVIRONMENT);
        std::vector<reg::Value> values;
        // A handle can outlive its printer, so a name that is no longer found is reported as a
        // deleted printer, not as a bad name.
        st = spool::FindPrinter(printer, &values);
        if (st != ERROR_SUCCESS)
            return Fail(st == ERROR_INVALID_PRINTER_NAME ? ERROR_PRINTER_DELETED : st);
        // The driver's name has to be taken out first, because the next query reuses the same
        // vector for the driver's own values.
        std::u16string driver = reg::StringOf(values, u"Printer Driver");
        st = reg::QueryValues(reg::Hive::LocalMachine, spool::DriverPath(driver), &values);
        if (st != ERROR_SUCCESS)
            return Fail(st == ERROR_FILE_NOT_FOUND ? ERROR_UNKNOWN_PRINTER_DRIVER : st);
        return PackDriver(Level, driver, values, pDriverInfo, cbBuf, pcbNeeded);
    } catch (const std::bad_alloc&) {
        // Building the strings and lists can throw; the exception is turned into an error code
        // here so that it does not leave the API function.
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

// Level 1: the environment's driver directory; drivers of version 3 lie in
// its folder "3".
WINBASEAPI BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                                  LPBYTE pDriverDirectory, DWORD cbBuf,
                                                  LPDWORD pcbNeeded) {
    if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
    if (!IsEnvironment(pEnvironment)) return Fail(ERROR_INVALID_ENVIRONMENT);
    if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
    // The size is in bytes, not characters, and includes the ending NUL. This holds only while
    // kDriverDirectory is an array; with a pointer, sizeof would give the pointer's size.
    constexpr DWORD size = sizeof(spool::kDriverDirectory);
    *pcbNeeded = size;
    // The needed size is already stored at this point, so a caller can pass a null buffer to learn
    // it and then call again.
    if (!pDriverDirectory || cbBuf < size) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(pDriverDirectory, spool::kDriverDirectory, size);
    return TRUE;
}
