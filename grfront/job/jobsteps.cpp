// The shared steps of the job road.
#include "jobsteps.h"

#include <icm.h>

#include "cms.h"
#include "icc.h"
#include "modeldata.h"

void RuleEvent(PDEV* dev, int event) {
    // The rules get the device's own settings by address, so whatever they change there is what
    // the code after the call reads.
    RuleEntry<PFN_UI_FILTER>(dev, UIF_SLOT_FILTER)(&dev->dvDevmode, event);
}

DWORD PageFeatures(const PDEV* dev) {
    return ModelDataDword(dev->dvModules->pDataFile, MDF_FEATURES2);
}

bool DuplexOn(const PDEV* dev) { return (dev->dvDevmode.pd.pdDuplexFlags & DRVDUP_ON) != 0; }

bool PosterOrBooklet(const PDEV* dev) {
    return dev->dvDevmode.pd.pdPosterMode != 0 || dev->dvDevmode.pd.pdBookletFlags != 0;
}

// Recording a form comes first: a reversed job that records one is still of the overlay kind.
WORD WriterKind(const PDEV* dev) {
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    if (pd.pdOverlayOn == 1 && pd.pdOverlayMode == DRVOVL_RECORD) return DLI_KIND_OVERLAY;
    if (pd.pdReverseOrder == 1 || PosterOrBooklet(dev)) return DLI_KIND_PAGESTORE;
    return DLI_KIND_DIRECT;
}

// Success leaves the thread's last error as it was; a status without a case of its own becomes
// ERROR_GEN_FAILURE.
BOOL WriterResult(LONG status) {
    switch (status) {
    case DLERR_OK: return TRUE;
    case DLERR_NOMEMORY: SetLastError(ERROR_NOT_ENOUGH_MEMORY); break;
    case DLERR_PARAM: SetLastError(ERROR_INVALID_PARAMETER); break;
    case DLERR_ABORTED: SetLastError(ERROR_CANCELLED); break;
    case DLERR_WRITE:
    case DLERR_OPEN: SetLastError(ERROR_WRITE_FAULT); break;
    default: SetLastError(ERROR_GEN_FAILURE); break;
    }
    return FALSE;
}

BOOL NoMemory() {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
}

namespace {

bool AnyClassMatched(const PDEV* dev) {
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    return pd.pdColorMatchText || pd.pdColorMatchGraphic || pd.pdColorMatchImage;
}

bool SystemCms(const PDEV* dev) {
    return !dev->dvDriverMatching && dev->dvDevmode.dm.dmICMMethod == DMICMMETHOD_DRIVER;
}

}  // namespace

// With no object class matched nothing is made, but ReleaseJobTransforms does not ask about the
// classes, so own transforms made under earlier settings are still deleted.
void CreateJobTransforms(PDEV* dev) {
    if (!AnyClassMatched(dev)) return;
    if (SystemCms(dev))
        InitSystemCms(dev);
    else
        CreateDeviceTransforms(dev);
}

// Own transforms carried over from a device of the other matching mode go
// too.
void ReleaseJobTransforms(PDEV* dev) {
    if (SystemCms(dev)) ReleaseSystemCms(dev);
    DeleteDeviceTransforms(dev);
    // A handle is cleared only when its deletion returns 0; otherwise it stays, and the next
    // release tries it again.
    for (ICCXFORM*& xform : dev->dvXform)
        if (xform && DeleteIccTransform(xform) == 0) xform = nullptr;
}

bool FormOnPage(const PDEV* dev, BYTE side, DWORD n) {
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    if (pd.pdOverlayOn != 1 || pd.pdOverlayMode != DRVOVL_PRINT || pd.pdOverlaySide != side)
        return false;
    switch (pd.pdOverlayPages) {
    case DRVPAGES_ALL: return true;
    case DRVPAGES_FIRST: return n == 1;
    case DRVPAGES_RANGE:
        // Both ends belong to the range: first 2 and last 4 take pages 2, 3 and 4, and a last page
        // below the first takes none.
        return static_cast<LONG>(pd.pdOverlayFirst) <= static_cast<LONG>(n) &&
               static_cast<LONG>(n) <= pd.pdOverlayLast;
    default: return false;
    }
}

void PlayForm(PDEV* dev) {
    // The form goes onto the page described by dvPageInfo, so the record must have been filled for
    // that page first.
    Dl(dev)->pfnDlPlayOverlay(dev->dvWriter, &dev->dvPageInfo, dev->dvDevmode.pd.pdOverlayFile, 1,
                              nullptr, nullptr, 0);
}
