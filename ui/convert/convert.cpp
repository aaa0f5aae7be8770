// Conversion of settings records between the current form and the older
// ones, and the driver's default record for the spooler.
#include "convert.h"

#include <algorithm>
#include <cstring>

#include "context.h"
#include "devmode.h"
#include "winspool.h"

namespace {

// The forms the conversion knows, by the size of the public part.
const struct {
    WORD size;
    WORD specVersion;
} kForms[] = {
    {OLDDM_PUBLICSIZE, OLDDM_SPECVERSION},
    {MIDDM_PUBLICSIZE, MIDDM_SPECVERSION},
    {DRVDM_PUBLICSIZE, DRVDM_SPECVERSION},
};

bool MissingSize(PLONG size) {
    if (size) return false;
    SetLastError(ERROR_INVALID_PARAMETER);
    return true;
}

// The size is set to what the mode needs; false (with the last error) when
// there is no output or less room.
bool HasRoom(const DEVMODEW* output, PLONG size, LONG needed) {
    bool room = output && *size >= needed;
    *size = needed;
    if (!room) SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return room;
}

int ConvertCurrent(const DEVMODEW* input, DEVMODEW* output, PLONG size) {
    if (output && *size >= static_cast<LONG>(output->dmSize) + output->dmDriverExtra &&
        ConvertDevModeInto(input, output) > 0) {
        *size = static_cast<LONG>(output->dmSize) + output->dmDriverExtra;
        return CONVERT_DONE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return CONVERT_FAILED;
}

int ConvertToOlder(const DEVMODEW* input, DEVMODEW* output, PLONG size) {
    if (!HasRoom(output, size, OLDDM_PUBLICSIZE + DRVDM_EXTRASIZE)) return CONVERT_FAILED;
    output->dmSpecVersion = OLDDM_SPECVERSION;
    output->dmSize = OLDDM_PUBLICSIZE;
    output->dmDriverVersion = OLDDM_DRIVERVERSION;
    output->dmDriverExtra = DRVDM_EXTRASIZE;
    if (ConvertDevModeInto(input, output) > 0) return CONVERT_DONE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return CONVERT_FAILED;
}

// The driver's information (level 2) of an open printer, or NULL.
DRIVER_INFO_2W* ReadDriverInfo(HANDLE printer) {
    DWORD needed = 0;
    if (GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(DRIVER_INFO_2W))
        return nullptr;
    auto* info = static_cast<DRIVER_INFO_2W*>(GlobalAlloc(GPTR, needed));
    if (info &&
        GetPrinterDriverW(printer, nullptr, 2, reinterpret_cast<LPBYTE>(info), needed, &needed))
        return info;
    if (info) GlobalFree(info);
    return nullptr;
}

// The default record of the printer: its stored record when it is the
// driver's own, else the model's defaults; the model's defaults too when
// the driver's information cannot be read, so that the output always holds
// a whole record.
BOOL FillDriverDefault(PDRVGLOBALS core, LPWSTR printerName, DEVMODEW* output) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(printerName, &printer, nullptr)) return FALSE;
    auto* record = reinterpret_cast<PDRVDEVMODE>(output);
    // The defaults leave fields they do not name as they find them.
    std::memset(record, 0, sizeof *record);
    if (DRIVER_INFO_2W* info = ReadDriverInfo(printer)) {
        GetPrinterDefaultDevMode(core, record, info->pName, printer);
        GlobalFree(info);
    } else {
        GetPrinterDefaultDevMode(core, record, printerName, nullptr);
    }
    ClosePrinter(printer);
    return TRUE;
}

}  // namespace

WORD DevModeSpecVersion(const DEVMODEW* record) {
    if (!record) return 0;
    for (const auto& form : kForms)
        if (record->dmSize == form.size) return form.specVersion;
    return record->dmSpecVersion;
}

LONG ConvertDevModeInto(const DEVMODEW* source, DEVMODEW* destination) {
    if (!source || !destination || !DevModeSpecVersion(source)) return -1;
    WORD version = DevModeSpecVersion(destination);
    if (!version) return -1;
    WORD driverVersion = destination->dmDriverVersion;
    WORD size = destination->dmSize;
    WORD extra = destination->dmDriverExtra;
    size_t publicBytes = std::min(size, source->dmSize);
    std::memmove(destination, source, publicBytes);
    destination->dmSpecVersion = version;
    destination->dmDriverVersion = driverVersion;
    destination->dmSize = size;
    destination->dmDriverExtra = extra;
    size_t privateBytes = std::min(extra, source->dmDriverExtra);
    std::memmove(reinterpret_cast<BYTE*>(destination) + size,
                 reinterpret_cast<const BYTE*>(source) + source->dmSize, privateBytes);
    return static_cast<LONG>(publicBytes + privateBytes);
}

int ConvertDevModeCore(LPCWSTR, const DEVMODEW* input, DEVMODEW* output, PLONG size, DWORD mode) {
    if (MissingSize(size)) return CONVERT_FAILED;
    switch (mode) {
    case CDM_CONVERT: return ConvertCurrent(input, output, size);
    case CDM_CONVERT351: return ConvertToOlder(input, output, size);
    case CDM_DRIVER_DEFAULT:
        return HasRoom(output, size, DRVDM_SIZE) ? CONVERT_DEFAULT : CONVERT_FAILED;
    default: return CONVERT_DEFAULT;
    }
}

BOOL HandleConvertDevMode(PDRVGLOBALS core, LPWSTR printerName, PDEVMODEW input, PDEVMODEW output,
                          PLONG size, DWORD mode) {
    int result = ConvertDevModeCore(printerName, input, output, size, mode);
    if (result == CONVERT_DEFAULT && mode == CDM_DRIVER_DEFAULT)
        return FillDriverDefault(core, printerName, output);
    return result == CONVERT_DONE;
}
