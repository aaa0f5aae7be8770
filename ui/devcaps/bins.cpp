// The bin catalogue and the bins that the installed trays make available.
#include <cstring>

#include "devcaps.h"
#include "devmode.h"

namespace {

// Automatic selection, tray 1 and option trays 1 to 4 (trays 2 to 5).
const BINENTRY kBinCatalogue[] = {
    {DRVSRC_AUTO, 1065},     {DRVSRC_TRAY1, 1067},    {DRVSRC_OPTTRAY1, 1068},
    {DRVSRC_OPTTRAY2, 1069}, {DRVSRC_OPTTRAY3, 1070}, {DRVSRC_OPTTRAY4, 1071},
};
const BINENTRY kBypassBin = {DRVSRC_BYPASS, 1066};

// Catalogue entries 0 up to this one follow from the option-tray word; an
// option tray 1 is needed for any option tray to count.
int LastTrayEntry(WORD trays) {
    if (!(trays & 0x1)) return 1;
    if (!(trays & 0x2)) return 2;
    return (trays & 0x4) ? 4 : 3;
}

}  // namespace

int GetAvailableBins(PDRVGLOBALS core, PDRVDEVMODE record, int key, BINENTRY* output) {
    if (key != BINS_KEY || !record) return 0;
    BINENTRY bins[BINS_MAX];
    int count = 0;
    const PRIVDEVMODE& pd = record->pd;
    WORD trays = pd.pdTrayField[DRVTRAY_OPTION];
    int model = DmGetModelIndex(core);
    if (trays == 0 && (model == MODEL_K10 || model == MODEL_K20) &&
        (pd.pdSourceOption & DRVSRCOPT_DUPLEX)) {
        record->dm.dmDefaultSource = DRVSRC_BYPASS;
        bins[count++] = kBypassBin;
    } else {
        int last = LastTrayEntry(trays);
        for (int i = 0; i <= last; ++i) bins[count++] = kBinCatalogue[i];
        if (last >= 3 && (trays & 0x8)) bins[count++] = kBinCatalogue[5];
        if (pd.pdTrayField[DRVTRAY_SPECIAL] & DRVTRAY_BYPASS) bins[count++] = kBypassBin;
    }
    if (output) std::memcpy(output, bins, count * sizeof *bins);
    return count;
}
