// The print-time copy of a settings record: what the printer will actually
// do with the user's choices.
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <unordered_set>

#include "callctx.h"
#include "capabilities.h"
#include "finishing.h"
#include "paper.h"
#include "rulesmod.h"
#include "utils.h"

namespace {

// Size of every page, output and target field of a form-creation record.
constexpr SHORT kFormRecordSize = 0x7400;

// The copies handed out and not yet released: only these are freed.
struct LiveCopies {
    std::mutex lock;
    std::unordered_set<const void*> copies;
};

// A function-local static is built on the first call, and C++ makes that construction safe when
// two threads arrive together.
LiveCopies& Copies() {
    static LiveCopies copies;
    return copies;
}

bool Remember(const DRVDEVMODE* copy) {
    LiveCopies& live = Copies();
    std::lock_guard<std::mutex> guard(live.lock);
    // Insertion may allocate and throw. The exception ends here as false, so it does not cross the
    // extern "C" boundary of UI_revise, which then frees the copy.
    try {
        live.copies.insert(copy);
    } catch (...) {
        return false;
    }
    return true;
}

bool Forget(const DRVDEVMODE* copy) {
    LiveCopies& live = Copies();
    std::lock_guard<std::mutex> guard(live.lock);
    // The entry is gone once the first release has asked, so a second release of the same pointer
    // gives false and is not freed twice. Removing it before GlobalFree also lets a later copy
    // reuse the address.
    return live.copies.erase(copy) != 0;
}

// The job that records the watermark form.
void MakeFormRecord(DRVDEVMODE* d) {
    PRIVDEVMODE& pd = d->pd;
    pd.pdWatermarkOn = 0;
    pd.pdNupOn = 0;
    pd.pdScaleOn = 0;
    // Clears the one bit; the other duplex flags stay as the user set them.
    pd.pdDuplexFlags &= static_cast<BYTE>(~DRVDUP_SKIPODD);
    pd.pdOverlayOn = 1;
    pd.pdOverlayMode = DRVOVL_RECORD;
    d->dm.dmPaperSize = DRVPAPER_USER;
    pd.pdOutputPaper = DRVPAPER_USER;
    for (SHORT* size : {&pd.pdPageLengthPx, &pd.pdPageWidthPx, &pd.pdOutputLengthPx,
                        &pd.pdOutputWidthPx, &pd.pdTargetLengthPx, &pd.pdTargetWidthPx})
        *size = kFormRecordSize;
}

void ReviseWatermark(DRVDEVMODE* d) {
    if (d->pd.pdWatermarkOn != 1) return;
    BYTE syn[2];
    ReadSynBytes(syn);
    // Tiling is placed for a form job too, although MakeFormRecord has already cleared
    // pdWatermarkOn by then; the test therefore uses this saved flag and not the switch.
    bool tile = d->pd.pdWatermarkTile == 1;
    if (syn[0] == '2') MakeFormRecord(d);
    if (tile) {
        d->pd.pdWatermarkPosition = 7;
        d->pd.pdWatermarkXPx = 0;
        d->pd.pdWatermarkYPx = 0;
    }
}

// Driver papers print as user sizes.
void RevisePaper(DRVDEVMODE* d) {
    PRIVDEVMODE& pd = d->pd;
    // Paper 518 with scaling and N-up off makes both the page and the output paper user sizes.
    // With pdNupOn 1 only the page changes, because the output paper then belongs to the N-up
    // sheet.
    if (IsOneOf(d->dm.dmPaperSize, {518, 666, 668, 669, 670, 671, 692, 693})) {
        d->dm.dmPaperSize = DRVPAPER_USER;
        if (pd.pdScaleOn != 1 && pd.pdNupOn != 1) pd.pdOutputPaper = DRVPAPER_USER;
    }
    // Set or cleared from the output paper as it stands after the step above, so a bit left over
    // from the source record cannot survive.
    if (pd.pdOutputPaper == DRVPAPER_USER)
        pd.pdPaperBits |= DRVPB_USEROUTPUT;
    else
        pd.pdPaperBits &= static_cast<BYTE>(~DRVPB_USEROUTPUT);
    if ((pd.pdSourceOption & DRVSRCOPT_DUPLEX) && d->dm.dmDefaultSource == DRVSRC_OPTTRAY4)
        d->dm.dmDefaultSource = DRVSRC_OPTTRAY3;
}

// Halftone, function bits, bits per colour, colour matching.
void ReviseQuality(DRVDEVMODE* d, const MODELCAPS& caps) {
    PRIVDEVMODE& pd = d->pd;
    pd.pdImageCorrect = d->dm.dmColor == DMCOLOR_MONOCHROME && pd.pdImageQuality == 1;
    if (caps.capAltHalftone) {
        // Only the halftone of the current colour mode is looked at: a colour record with
        // pdColorDither 262 gets 259 and pdDitherAlt 1, and pdMonoDither keeps its value.
        DWORD& dither = d->dm.dmColor == DMCOLOR_COLOR ? pd.pdColorDither : pd.pdMonoDither;
        pd.pdDitherAlt = dither == 262;
        if (dither == 262) dither = 259;
    }
    // An exclusive or inverts the chosen bits, so this must run once per copy; revising a copy
    // again would turn them back.
    pd.pdFunctionFlags ^= caps.capPrintFunctionToggles;
    if (caps.capOneBitPrint == CAPONEBIT_ALWAYS ||
        (caps.capOneBitPrint == CAPONEBIT_AT300 && d->dm.dmPrintQuality == 300))
        pd.pdMonoBits = pd.pdColorBits = 1;
    // Mode 1 gives text, graphics and images 1 each, and mode 4 gives 0, 0 and 2. A mode not
    // listed keeps the three values of the record.
    switch (pd.pdColorMatchMode) {
    case 0:
    case 1:
    case 2:
        pd.pdColorMatchText = pd.pdColorMatchGraphic = pd.pdColorMatchImage = pd.pdColorMatchMode;
        break;
    case 4:
        pd.pdColorMatchImage = 2;
        pd.pdColorMatchText = pd.pdColorMatchGraphic = 0;
        break;
    default: break;
    }
    // Comes after the switch because it overrides whatever the mode chose.
    if (pd.pdColorMatchSystem == 0)
        pd.pdColorMatchText = pd.pdColorMatchGraphic = pd.pdColorMatchImage = 1;
    // Needs the overlay switch as ReviseWatermark leaves it: a form-recording job has pdOverlayOn
    // 1 and so loses the option as well.
    if (pd.pdEtcOption2 == 1 && (pd.pdOverlayOn || pd.pdWatermarkOn)) pd.pdEtcOption2 = 0;
}

// Reverse order is dropped with duplex, which turns the sheet.
void ReviseReverseDuplex(UI_CALLCTX* context, DRVDEVMODE* d) {
    PRIVDEVMODE& pd = d->pd;
    // An exact comparison: a record with any further duplex flag beside DRVDUP_ON is left alone.
    if (pd.pdDuplexFlags != DRVDUP_ON || pd.pdReverseOrder == 0) return;
    pd.pdReverseOrder = 0;
    if (!pd.pdFinishOn) return;
    // Without reverse order the finishing position moves to the other side: 2 becomes 1, and
    // anything else becomes 2. The new position is then checked again, and the answer is applied
    // to the copy.
    pd.pdFinishPosition = pd.pdFinishPosition == 2 ? 1 : 2;
    int answer = DmCheckFinishing(&context->globals, d, pd.pdFinishKind, pd.pdFinishPosition);
    DmApplyFinishingAnswer(d, answer);
    if ((pd.pdFinishPosition == 2 && pd.pdBindEdge == 2) ||
        (pd.pdFinishPosition == 1 && pd.pdBindEdge == 3))
        DmApplyFinishingAnswer(d, 0);
}

// An installed tray among tray 1 and option trays 1 to 4 holds the paper.
bool AnyTrayHolds(const DRVDEVMODE* d, SHORT paper, bool plainOnly) {
    for (int index = DMTRAY_TRAY1; index <= DMTRAY_OPTION4; ++index) {
        DMTRAY tray = DmGetTray(d, index);
        if (tray.installed && tray.paper == static_cast<WORD>(paper) &&
            (!plainOnly || tray.media == DRVMEDIA_PLAIN))
            return true;
    }
    return false;
}

// 1 when the chosen tray does not hold the page's paper.
BYTE TrayPaperMismatch(const DRVDEVMODE* d) {
    const PRIVDEVMODE& pd = d->pd;
    short source = d->dm.dmDefaultSource;
    // A source that DmIsTraySource accepts gives 0 without a look at its paper. Automatic
    // selection gives 0 when some installed tray holds the paper, and any remaining source gives
    // 1.
    if (DmIsTraySource(source)) return 0;
    SHORT paper = pd.pdScaleOn == 1 ? pd.pdScalePaper
                  : pd.pdNupOn == 1 ? pd.pdNupPaper
                                    : d->dm.dmPaperSize;
    return source == DRVSRC_AUTO && AnyTrayHolds(d, paper, false) ? 0 : 1;
}

// 1 when the chosen tray does not hold plain media; the tray gives the media
// type.
BYTE TrayMediaMismatch(DRVDEVMODE* d) {
    PRIVDEVMODE& pd = d->pd;
    short source = d->dm.dmDefaultSource;
    if (DmIsTraySource(source)) {
        // This overwrites the copy's media type, which ReviseFinisherOutput later switches on, so
        // the tray check has to run first.
        pd.pdMediaType = DmGetTray(d, DmSourceTray(source)).media;
        return pd.pdMediaType != DRVMEDIA_PLAIN;
    }
    if (source != DRVSRC_AUTO) return 1;
    // The first active feature names the paper: with both poster and N-up on, the poster paper is
    // the one looked for.
    SHORT paper = pd.pdPosterMode != 0               ? pd.pdPosterPaper
                  : pd.pdScaleOn == 1                ? pd.pdScalePaper
                  : pd.pdNupOn == 1                  ? pd.pdNupPaper
                  : (pd.pdBookletFlags & DRVBOOK_ON) ? pd.pdBookletPaper
                                                     : d->dm.dmPaperSize;
    return AnyTrayHolds(d, paper, true) ? 0 : 1;
}

BYTE TrayMismatch(DRVDEVMODE* d, const MODELCAPS& caps) {
    switch (caps.capTrayMismatch) {
    case CAPMIS_TRAYPAPER: return TrayPaperMismatch(d);
    case CAPMIS_TRAYMEDIA: return TrayMediaMismatch(d);
    default: return 0;
    }
}

// The finisher's output unit, reverse order and duplex exclude each other
// by medium.
void ReviseFinisherOutput(PRIVDEVMODE& pd) {
    bool unitOff = pd.pdOutputUnitOff == 1;
    bool reverse = pd.pdReverseOrder != 0;
    bool duplex = (pd.pdDuplexFlags & DRVDUP_ON) != 0;
    bool keepReverse = (pd.pdFunctionFlags & DRVFUNC_K30REVERSEDUPLEX) != 0;
    bool finishing = pd.pdFinishOn != 0;
    // Compares the whole value, so DRVSORT_ON must still be present; ReviseCollation strips it and
    // therefore runs afterwards.
    bool sorted = finishing || pd.pdSortStack == (DRVSORT_ON | DRVSORT_SORT);
    if (!(pd.pdOutputOption & DRVOUTOPT_FINISHER2)) {
        if (unitOff && reverse && duplex && !keepReverse) pd.pdReverseOrder = 0;
        return;
    }
    switch (pd.pdMediaType) {
    case 1:
        // With the unit off, a sorted job without reverse or duplex turns it back on. With the
        // unit on, duplex or reverse turns it off, and if both are set reverse is dropped too,
        // unless finishing or the keep flag holds it.
        if (unitOff) {
            if (!reverse && !duplex && sorted)
                pd.pdOutputUnitOff = 0;
            else if (reverse && duplex && !keepReverse && !finishing)
                pd.pdReverseOrder = 0;
        } else if (duplex || reverse) {
            pd.pdOutputUnitOff = 1;
            if (reverse && duplex && !finishing && !keepReverse) pd.pdReverseOrder = 0;
        }
        break;
    case 257:
    case 263:
        // For these media the unit stays off and reverse order is switched on instead.
        if (unitOff && !reverse && !duplex && sorted) pd.pdReverseOrder = 1;
        break;
    case 272:
        if (!unitOff && reverse && !duplex && !finishing &&
            !IsOneOf(pd.pdSortStack, {DRVSORT_ON | DRVSORT_SORT, DRVSORT_ON | DRVSORT_STACK}))
            pd.pdOutputUnitOff = 1;
        break;
    default: break;
    }
}

// Printer-side collation.
void ReviseCollation(DRVDEVMODE* d, const MODELCAPS& caps) {
    PRIVDEVMODE& pd = d->pd;
    // DRVSORT_ON | DRVSORT_SORT becomes DRVSORT_SORT with bit 0 of dmCollate set. Without
    // DRVSORT_ON the old value is replaced by 1 or 0, depending on whether the output option names
    // one of the model's finishers.
    if (pd.pdSortStack & DRVSORT_ON) {
        d->dm.dmCollate |= 1;
        pd.pdSortStack &= static_cast<BYTE>(~DRVSORT_ON);
    } else {
        pd.pdSortStack = (pd.pdOutputOption & caps.capFinishers) ? 1 : 0;
    }
}

}  // namespace

// All changes go to a flat copy, so the caller's record stays as it was. The steps depend on their
// order: the later ones read the overlay, media type and reverse order that the earlier ones may
// have changed.
DRVDEVMODE* ReviseDevModeForPrint(UI_CALLCTX* context, DRVDEVMODE* record) {
    auto* d = static_cast<DRVDEVMODE*>(GlobalAlloc(GMEM_FIXED, sizeof(DRVDEVMODE)));
    if (!d) return nullptr;
    const MODELCAPS& caps = DmGetModelCaps(&context->globals);
    std::memcpy(d, record, sizeof(DRVDEVMODE));
    // The return value is not needed, since the limits are written into the copy in place.
    ModuleSessionLimits(d);
    RevisePaper(d);
    ReviseWatermark(d);
    ReviseQuality(d, caps);
    if (caps.capPrintDropsReverseDuplex) ReviseReverseDuplex(context, d);
    d->pd.pdTrayMismatch = TrayMismatch(d, caps);
    if (caps.capOutputUnit == CAPOUT_FINISHER) ReviseFinisherOutput(d->pd);
    ReviseCollation(d, caps);
    if (caps.capPrintSaveTonerOff) d->pd.pdSaveToner = 0;
    return d;
}

extern "C" DRVDEVMODE* WINAPI UI_revise(DRVDEVMODE* record, int freeFlag) {
    if (!record) return nullptr;
    if (freeFlag != 0) {
        // Only a copy handed out here is released; the caller's own record,
        // returned when memory was short, is never freed.
        if (Forget(record)) GlobalFree(record);
        return nullptr;
    }
    // The scope frees the context on every return below; the copy is a separate allocation and
    // outlives it.
    CallContextScope scope;
    if (!scope.context) return record;
    DRVDEVMODE* copy = ReviseDevModeForPrint(scope.context, record);
    if (!copy) return record;
    // A copy missing from the set could not be released through UI_revise later, so it is given up
    // at once and the caller gets its own record.
    if (!Remember(copy)) {
        GlobalFree(copy);
        return record;
    }
    return copy;
}
