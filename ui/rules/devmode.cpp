// Checks of the settings record.
#include "devmode.h"

namespace {

const DWORD kModelCodes[] = {
    DRVCODE_C10, DRVCODE_C20, DRVCODE_C20D, DRVCODE_A10, DRVCODE_A20,
    DRVCODE_B10, DRVCODE_K10, DRVCODE_K20,  DRVCODE_P90,
};

}  // namespace

int DmIsKnownModelCode(DWORD code) {
    for (DWORD known : kModelCodes) {
        if (code == known) {
            return 1;
        }
    }
    return 0;
}

// The size fields are tested before any private field is read, so a
// public-only record is never read past its end.
int DmIsDriverDevMode(const DRVDEVMODE* record) {
    if (record == nullptr) {
        return 0;
    }
    const DEVMODEW& dm = record->dm;
    if (dm.dmSpecVersion != DRVDM_SPECVERSION || dm.dmDriverVersion != DRVDM_DRIVERVERSION ||
        dm.dmSize != DRVDM_PUBLICSIZE || dm.dmDriverExtra != DRVDM_EXTRASIZE) {
        return 0;
    }
    const PRIVDEVMODE& pd = record->pd;
    if (pd.pdMark1 != DRVDM_MARK || pd.pdMark2 != DRVDM_MARK) {
        return 0;
    }
    if (!DmIsKnownModelCode(pd.pdModelCode)) {
        return 0;
    }
    return pd.pdSurfaceFormat == DRVSURF_COLOR24 || pd.pdSurfaceFormat == DRVSURF_MONO1;
}
