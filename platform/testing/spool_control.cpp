// Seeding printers and drivers, and the recording and faults of WritePrinter.
#include <new>

#include "winplat_test.h"
#include "winspool/spooler.h"

namespace winplat {
namespace {

namespace reg = registry;

// Writes under LocalMachine and reduces the registry's status to success or failure.
bool Set(const reg::KeyPath& path, const std::vector<reg::Value>& values) {
    return reg::SetValues(reg::Hive::LocalMachine, path, values) == ERROR_SUCCESS;
}

// Existing keys keep their spelling, so a printer found without regard to
// case is updated rather than added twice.
bool AddPrinterValues(const PrinterSeed& seed) {
    reg::KeyPath path = spool::PrinterPath(seed.name);
    // These four come from the seed and are written each time, for a new printer and for an
    // existing one.
    std::vector<reg::Value> values{
        reg::StringValue(u"Printer Driver", seed.driverName),
        reg::StringValue(u"Port", seed.portName),
        reg::DwordValue(u"Granted Access", seed.grantedAccess),
        reg::StringValue(u"Server Name", seed.serverName),
    };
    std::vector<reg::Value> existing;
    // The defaults are added only when the printer's key cannot be read. Seeding the same printer
    // again thus passes no new attributes, priority or description, and values set by
    // SetPrinterAttributes are not put back to the default.
    if (reg::QueryValues(reg::Hive::LocalMachine, path, &existing) != ERROR_SUCCESS) {
        values.insert(values.end(), {
                                        reg::StringValue(u"Name", seed.name),
                                        reg::DwordValue(u"Attributes", PRINTER_ATTRIBUTE_LOCAL),
                                        reg::DwordValue(u"Priority", 1),
                                        reg::StringValue(u"Description", u""),
                                        reg::StringValue(u"Location", u""),
                                        reg::StringValue(u"Share Name", u""),
                                        reg::StringValue(u"Separator File", u""),
                                        reg::StringValue(u"Print Processor", u"WinPrint"),
                                        reg::StringValue(u"Datatype", u"RAW"),
                                        reg::StringValue(u"Parameters", u""),
                                    });
    }
    bool created = false;
    // The data key, under which SetPrinterValue stores its values, is made only after the
    // printer's own values were written. Whether it is new is not looked at.
    return Set(path, values) &&
           reg::CreateKey(reg::Hive::LocalMachine, spool::PrinterDataPath(seed.name), &created) ==
               ERROR_SUCCESS;
}

}  // namespace

// Seeds a printer or updates one. The driver name must not be empty, but it is not checked that
// such a driver has been added. Running out of memory is reported as false.
bool AddPrinter(const PrinterSeed& seed) {
    if (!spool::IsPrinterName(seed.name) || seed.driverName.empty()) return false;
    try {
        return AddPrinterValues(seed);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool AddPrinterDriver(const DriverSeed& seed) {
    // The name becomes part of a registry path, where a backslash would split it into two keys.
    if (seed.name.empty() || seed.name.find(u'\\') != seed.name.npos) return false;
    try {
        std::u16string depends;
        // Each name is closed by its own null, so a.dll and b.dll become a.dll, null, b.dll, null
        // in one string.
        for (const auto& file : seed.dependentFiles) depends += file + u'\0';
        reg::Value dependValue = reg::StringValue(u"Dependent Files", depends);
        // Built as a plain string and then retyped, since the nulls inside separate the entries of
        // a multi-string.
        dependValue.type = REG_MULTI_SZ;
        return Set(spool::DriverPath(seed.name),
                   {
                       reg::DwordValue(u"Version", 3),
                       reg::StringValue(u"Driver", seed.driverPath),
                       reg::StringValue(u"Data File", seed.dataFile),
                       reg::StringValue(u"Configuration File", seed.configFile),
                       reg::StringValue(u"Help File", seed.helpFile),
                       reg::StringValue(u"Monitor", u""),
                       reg::StringValue(u"Datatype", u"RAW"),
                       dependValue,
                   });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Stores a raw value in the printer's data key. The printer must exist already; the type is not
// checked against the bytes.
bool SetPrinterValue(const std::u16string& printer, const std::u16string& valueName, DWORD type,
                     const void* data, DWORD size) {
    // Null data is accepted with size 0 and stores an empty value.
    if (!data && size) return false;
    try {
        std::vector<reg::Value> values;
        if (spool::FindPrinter(printer, &values) != ERROR_SUCCESS) return false;
        const BYTE* p = static_cast<const BYTE*>(data);
        return Set(spool::PrinterDataPath(printer),
                   {{valueName, type, std::vector<BYTE>(p, p + size)}});
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The path is built from the stored spelling of the name, so asking for a printer in another case
// leads to the same file. A printer that is not found, or has no stored name, falls back to the
// name as given.
std::string PrinterOutputPath(const std::u16string& printer) {
    std::vector<reg::Value> values;
    std::u16string name = printer;
    if (spool::FindPrinter(printer, &values) == ERROR_SUCCESS) {
        std::u16string stored = reg::StringOf(values, u"Name");
        if (!stored.empty()) name = stored;
    }
    return spool::OutputHostPath(name);
}

// Returns a copy made under the log's lock, one byte vector for each entry of the log.
std::vector<std::vector<BYTE>> PrinterWrites() {
    spool::WriteLog& log = spool::Writes();
    std::lock_guard<std::mutex> guard(log.lock);
    return log.writes;
}

// Empties the log only; faults set by FailWritePrinterAt and ShortWritePrinterAt stay as they are.
void ClearPrinterWrites() {
    spool::WriteLog& log = spool::Writes();
    std::lock_guard<std::mutex> guard(log.lock);
    log.writes.clear();
}

void FailWritePrinterAt(unsigned long nth) {
    spool::WriteLog& log = spool::Writes();
    std::lock_guard<std::mutex> guard(log.lock);
    log.failIn = nth;
}

// The position and the byte count are set under one lock, so code that holds the lock sees them as
// a pair. The failure set by FailWritePrinterAt is kept in a separate field.
void ShortWritePrinterAt(unsigned long nth, DWORD bytes) {
    spool::WriteLog& log = spool::Writes();
    std::lock_guard<std::mutex> guard(log.lock);
    log.shortIn = nth;
    log.shortBytes = bytes;
}

}  // namespace winplat

namespace winplat {

// Passes the registry the one value to change. The lookup first makes an unknown printer fail
// instead of gaining a key; the values it reads are not used.
bool SetPrinterAttributes(const std::u16string& printer, DWORD attributes) {
    try {
        std::vector<registry::Value> values;
        if (spool::FindPrinter(printer, &values) != ERROR_SUCCESS) return false;
        return registry::SetValues(registry::Hive::LocalMachine, spool::PrinterPath(printer),
                                   {registry::DwordValue(u"Attributes", attributes)}) ==
               ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace winplat
