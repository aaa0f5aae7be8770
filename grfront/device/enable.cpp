// DrvEnablePDEV, DrvCompletePDEV and DrvDisablePDEV: the device record from
// the caller's settings through the option-rules module, what the engine is
// told about the device, and the objects the other parts keep per device.
// Every failure after the record exists releases what was made before it.
#include <cstring>

#include "arena.h"
#include "clipcache.h"
#include "composition.h"
#include "device.h"
#include "devfont.h"
#include "devsteps.h"
#include "drvmodules.h"
#include "hooks.h"
#include "icc.h"
#include "imageopt.h"
#include "jobroad.h"
#include "nuplayout.h"
#include "pdev.h"
#include "cms.h"
#include "rulesmod.h"
#include "spanrun.h"

namespace {

template <typename F>
F UiEntry(const DRVMODULES* m, int slot) {
    return reinterpret_cast<F>(m->pUiTable[slot]);
}

// The request summary of a settings record: finishing, output and duplex.
struct SUMMARY {
    BYTE finish, output, duplex;
};

SUMMARY SummaryOf(const PRIVDEVMODE& pd) {
    SUMMARY s;
    s.finish =
        pd.pdFinishOn
            ? static_cast<BYTE>(pd.pdFinishKind << 5 | pd.pdFinishPosition << 2 | pd.pdFinishExtra)
            : 0;
    s.output = static_cast<BYTE>(pd.pdSortStack | (pd.pdOutputUnitOff ? 0x20 : 0));
    s.duplex = pd.pdDuplexFlags ? static_cast<BYTE>(pd.pdBindEdge << 4 | 0x80) : 0;
    return s;
}

bool IsDriverRecord(const DEVMODEW* pdm) {
    return pdm && pdm->dmSize == DRVDM_PUBLICSIZE && pdm->dmDriverExtra == DRVDM_EXTRASIZE;
}

// Records in the merged settings what the caller asked for: the merged
// request while no document is open, else the caller's where the rules
// changed it.
void RecordSummary(const DRVMODULES* m, PRIVDEVMODE& pd, const PRIVDEVMODE& caller) {
    const SUMMARY asked = SummaryOf(caller), merged = SummaryOf(pd);
    if (!m->fDocOpen || !caller.pdSummaryValid) {
        const SUMMARY& s = m->fDocOpen ? asked : merged;
        pd.pdSummaryFinish = s.finish;
        pd.pdSummaryOutput = s.output;
        pd.pdSummaryDuplex = s.duplex;
        pd.pdSummaryValid = 1;
        return;
    }
    if (asked.finish != merged.finish) pd.pdSummaryFinish = asked.finish;
    if (caller.pdSortStack != pd.pdSortStack)
        pd.pdSummaryOutput = static_cast<BYTE>((pd.pdSummaryOutput & 0x78) | caller.pdSortStack);
    if ((caller.pdOutputUnitOff != 0) != (pd.pdOutputUnitOff != 0))
        pd.pdSummaryOutput =
            static_cast<BYTE>((pd.pdSummaryOutput & 0xDF) | (caller.pdOutputUnitOff ? 0x20 : 0));
    if (asked.duplex != merged.duplex) pd.pdSummaryDuplex = asked.duplex;
}

// Steps 5 to 11: defaults, the caller's record merged, the print-time copy.
BOOL ReviseSettings(const DRVMODULES* m, PDEV* dev, DEVMODEW* pdm) {
    DRVDEVMODE* own = &dev->dvDevmode;
    if (!UiEntry<PFN_UI_SETDEFAULT>(m, UIF_SLOT_SETDEFAULT)(own, nullptr, dev->dvPrinter)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    dev->dvCmsState = AllocCmsState();
    if (!dev->dvCmsState) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    const auto* caller = IsDriverRecord(pdm) ? reinterpret_cast<const DRVDEVMODE*>(pdm) : nullptr;
    if (caller) dev->dvDriverMatching = static_cast<BYTE>(caller->pd.pdColorMatchSystem);
    if (!UiEntry<PFN_UI_MODIFY>(m, UIF_SLOT_MODIFY)(own, reinterpret_cast<DRVDEVMODE*>(pdm),
                                                    dev->dvPrinter)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (caller) RecordSummary(m, own->pd, caller->pd);
    DRVDEVMODE* copy = UiEntry<PFN_UI_REVISE>(m, UIF_SLOT_REVISE)(own, 0);
    if (!copy || copy == own) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    dev->dvPrintCopy = copy;
    std::memcpy(own, copy, sizeof *own);
    return TRUE;
}

// Steps 16 to 22: the engine's records and the per-device objects.
BOOL CreateDeviceObjects(DRVMODULES* m, PDEV* dev, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                         ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HMODULE hModule) {
    if (!FillDeviceInfo(dev, cjCaps, pdevcaps, cjDevInfo, pdi)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    dev->dvModule = hModule;
    if (!hModule) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONG fonts = 0;
    dev->dvFontTable = BuildDeviceFontTable(hModule, &fonts);
    SetDeviceFontCount(dev, cjDevInfo, pdi, dev->dvFontTable ? fonts : 0);
    for (ULONG i = 0; phsurfPatterns && i < cPat; i++) phsurfPatterns[i] = nullptr;
    CreateColorCaches(dev);
    dev->dvColorAdjust = 1;
    if (dev->dvFontMode != 2 && dev->dvFontMode != 4)
        dev->dvSubstTable =
            ReadFontSubstTable(dev->dvPrinter, &dev->dvSubstCount, dev->dvFontMode == 3);
    SetupSheetModes(dev);
    SetWatermarkOn(dev);
    if (CreateDeviceLayout(m, dev) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    CreateClipState(dev);
    CreateImageOptimizer(m, dev);
    return TRUE;
}

// Everything the device owns, then the device.
void ReleaseDevice(DRVMODULES* m, PDEV* dev) {
    ReleaseJob(dev);
    // The writer may be gone: a run or strip still pending is dropped.
    FreeSpanRun(dev->dvDraw.pPendingRun);
    dev->dvDraw.pPendingRun = nullptr;
    DestroyDeviceLayout(m, dev);
    DestroyClipState(dev);
    DestroyImageOptimizer(m, dev);
    FreeColorCaches(dev);
    DrvFree(dev->dvSubstTable);
    if (dev->dvPalette) EngDeletePalette(dev->dvPalette);
    FreeDeviceFontTable(dev->dvFontTable);
    ReleaseIcmTransforms(dev);
    DeleteDeviceTransforms(dev);
    FreeProfiles(dev);
    // Only a separate copy goes back to the rules; the device's own record
    // is part of the device.
    if (dev->dvPrintCopy && dev->dvPrintCopy != &dev->dvDevmode)
        UiEntry<PFN_UI_REVISE>(m, UIF_SLOT_REVISE)(dev->dvPrintCopy, 1);
    FreeCmsState(dev->dvCmsState);
    DrvFree(dev->dvWorkDir);
    DrvFree(dev->dvPort);
    GlobalFreeFixed(dev);
}

DHPDEV Fail(DRVMODULES* m, PDEV* dev) {
    DWORD error = GetLastError();
    ReleaseDevice(m, dev);
    SetLastError(error);
    return nullptr;
}

}  // namespace

DHPDEV DrvEnablePDEV(DRVMODULES* m, DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns,
                     ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV, LPWSTR,
                     HANDLE hDriver, HMODULE hModule) {
    if (!m || !m->pUiTable || !m->pDataFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* dev = static_cast<PDEV*>(GlobalAllocFixed(sizeof(PDEV)));
    if (!dev) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memset(dev, 0, sizeof *dev);
    dev->dvModules = m;
    dev->dvPort = static_cast<WCHAR*>(DrvAlloc(DV_PORT_CHARS * sizeof(WCHAR)));
    if (dev->dvPort) GetPortName(hDriver, dev->dvPort);
    dev->dvWorkDir = static_cast<WCHAR*>(DrvAlloc(DV_WORKDIR_CHARS * sizeof(WCHAR)));
    if (!dev->dvWorkDir) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return Fail(m, dev);
    }
    dev->dvPrinter = hDriver;
    if (!ReviseSettings(m, dev, pdm) || !MakeWorkFolder(dev)) return Fail(m, dev);
    ReadDeviceFeatures(m, dev);
    ChooseProfiles(m, dev);
    if (!CopySettings(dev) || !CreateDeviceObjects(m, dev, cPat, phsurfPatterns, cjCaps, pdevcaps,
                                                   cjDevInfo, pdi, hModule))
        return Fail(m, dev);
    return reinterpret_cast<DHPDEV>(dev);
}

VOID DrvCompletePDEV(DRVMODULES*, DHPDEV dhpdev, HDEV hdev) {
    if (PDEV* dev = DeviceOf(dhpdev)) dev->dvHdev = hdev;
}

VOID DrvDisablePDEV(DRVMODULES* m, DHPDEV dhpdev) {
    PDEV* dev = DeviceOf(dhpdev);
    if (dev) ReleaseDevice(m ? m : dev->dvModules, dev);
}
