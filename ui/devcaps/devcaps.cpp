// DrvDeviceCapabilities: the record a query is answered on, and the
// temporary context the answer is read from.
#include "devcaps.h"

#include <cstring>

#include "context.h"
#include "devsettings.h"
#include "utils.h"

namespace {

// The name of a printer without one.
constexpr UINT kNoPrinterName = 3700;

// A current record of this driver made for the device name.
bool IsOwnRecordFor(const DEVMODEW* record, LPCWSTR deviceName) {
    if (!record || !deviceName) return false;
    if (record->dmDriverVersion != DRVDM_DRIVERVERSION || record->dmSize != DRVDM_PUBLICSIZE ||
        record->dmDriverExtra != DRVDM_EXTRASIZE)
        return false;
    for (int i = 0; i < UC_PRINTER_CHARS - 1; ++i) {
        if (record->dmDeviceName[i] != deviceName[i]) return false;
        if (!deviceName[i]) break;
    }
    return true;
}

// Step 1: the context's core, printer, name and records.
PUICONTEXT CreateQueryContext(PDRVGLOBALS core, HANDLE printer, LPCWSTR deviceName,
                              const DRVDEVMODE* record) {
    auto* c = static_cast<PUICONTEXT>(GlobalAlloc(GPTR, sizeof(UICONTEXT)));
    if (!c) return nullptr;
    c->ucGlobals = core;
    c->ucPrinter = printer;
    // The name is a section name of kesllang.ini, so it keeps a terminator.
    LPCWSTR name = deviceName ? deviceName : LoadLangText(core->hLangModule, kNoPrinterName);
    WStrNCpy(c->ucPrinterName, name, UC_PRINTER_CHARS - 1);
    std::memcpy(&c->ucCommittedDevMode, record, sizeof *record);
    c->ucDevMode = &c->ucCommittedDevMode;
    c->ucExtRec = &c->ucCommittedExt;
    return c;
}

}  // namespace

void LoadContextLanguage(PDRVGLOBALS core, const MODELREC* model, PUICONTEXT c) {
    DWORD localeLang = 0, localeUnits = 0;
    GetLocaleDefaults(&localeLang, &localeUnits, nullptr);
    ReadContextLanguage(core, model, c, localeUnits);
}

DWORD QueryCapability(PDRVGLOBALS core, HANDLE printer, LPCWSTR deviceName, WORD capability,
                      PVOID output, const DRVDEVMODE* record) {
    PUICONTEXT c = CreateQueryContext(core, printer, deviceName, record);
    if (!c) return CAP_UNANSWERED;
    LoadContextLanguage(core, core->pModelRec, c);
    LoadDeviceSettings(c);
    DWORD answer = AnswerCapability(c, capability, output);
    FreeSheetLanguage(c);
    GlobalFree(c);
    return answer;
}

DWORD HandleDeviceCapabilities(PDRVGLOBALS core, HANDLE printer, LPWSTR deviceName, WORD capability,
                               PVOID output, PDEVMODEW record) {
    if (!core || !core->pModelRec) return CAP_UNANSWERED;
    if (IsOwnRecordFor(record, deviceName))
        return QueryCapability(core, printer, deviceName, capability, output,
                               reinterpret_cast<const DRVDEVMODE*>(record));
    auto* defaults = static_cast<PDRVDEVMODE>(GlobalAlloc(GPTR, sizeof(DRVDEVMODE)));
    if (!defaults) return CAP_UNANSWERED;
    GetPrinterDefaultDevMode(core, defaults, deviceName, printer);
    DWORD answer = QueryCapability(core, printer, deviceName, capability, output, defaults);
    GlobalFree(defaults);
    return answer;
}
