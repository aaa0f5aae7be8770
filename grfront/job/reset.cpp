// DrvResetPDEV: a running job carried over to the device made from new
// settings, or ended and started again when the change cannot be carried;
// and the snapshot of the settings that decides it.
#include <cstddef>
#include <cstring>

#include "clipcache.h"
#include "composition.h"
#include "device.h"
#include "hooks.h"
#include "jobroad.h"
#include "jobsteps.h"
#include "modeldata.h"
#include "nuplayout.h"

namespace {

// pdFunctionFlags: a reset restarts the job (reversing the data file's word).
constexpr DWORD kResetRestart = 0x2000;

// Characters after a common terminator are ignored, so leftovers in the arrays do not count as a
// change. Arrays without a terminator are compared over their full length.
template <size_t N>
bool TextDiffers(const WCHAR (&a)[N], const WCHAR (&b)[N]) {
    for (size_t i = 0; i < N; i++) {
        if (a[i] != b[i]) return true;
        if (!a[i]) return false;
    }
    return false;
}

template <size_t N>
void CopyText(WCHAR (&to)[N], const WCHAR (&from)[N]) {
    std::memcpy(to, from, sizeof to);
}

// Switching a form on or off counts only when recording is involved, since that changes the writer
// kind. Switching a printed form on does not, but going from printing to recording while it stays
// on does.
bool OverlayDiffers(const PRIVDEVMODE& pd, const DVSNAPSHOT& s) {
    if (pd.pdOverlayOn != s.pdOverlayOn)
        return (pd.pdOverlayOn && pd.pdOverlayMode == DRVOVL_RECORD) ||
               (!pd.pdOverlayOn && s.pdOverlayMode == DRVOVL_RECORD);
    return pd.pdOverlayOn == 1 && pd.pdOverlayMode != s.pdOverlayMode;
}

// Position and text count only for a stamp that is on: moving the position with both stamps off is
// no difference.
bool StampDiffers(const PRIVDEVMODE& pd, const DVSNAPSHOT& s) {
    const bool position = pd.pdStampPosition != s.pdStampPosition;
    if (pd.pdStampDateOn != s.pdStampDateOn) return true;
    if (pd.pdStampDateOn == 1 && (position || TextDiffers(pd.pdStampDateText, s.pdStampDateText)))
        return true;
    if (pd.pdStampUserOn != s.pdStampUserOn) return true;
    return pd.pdStampUserOn == 1 &&
           (position || TextDiffers(pd.pdStampUserText, s.pdStampUserText));
}

// Option and extra are compared only while the new settings have duplex flags, and the margins
// only with a nonzero duplex option, so unused values cannot restart a job.
bool DuplexDiffers(const PRIVDEVMODE& pd, const DVSNAPSHOT& s) {
    if (pd.pdDuplexFlags &&
        (pd.pdDuplexOption != s.pdDuplexOption || pd.pdDuplexExtra != s.pdDuplexExtra))
        return true;
    return pd.pdDuplexOption &&
           (pd.pdBindMargin1 != s.pdBindMargin1 || pd.pdBindMargin2 != s.pdBindMargin2);
}

// Step 3: the old job ended on the old device, its partly filled sheet first.
BOOL EndOldJob(DRVMODULES* m, PDEV* old) {
    if (old->dvSheetSlots != 0) {
        // The forced end closes the sheet even with cells still free, after flushing what is
        // pending for the last filled cell.
        EndLayoutPage(m, old, 0, old->dvSheetSlots - 1, TRUE);
        old->dvJobFlags &= ~DVJ_PAGEOPEN;
        if (!EndDevicePage(old)) return FALSE;
        PadMixedDuplex(old);
        old->dvSheetSlots = 0;
        SetLayoutPageRect(m, old);
        ResetClipCache(old);
        DrawStamp(old);
    }
    // EndJob runs after the partly filled sheet has been sent. The job flags are cleared whatever
    // it returns, so the old device no longer counts as having a running job.
    BOOL ok = EndJob(old);
    old->dvJobFlags &= ~(DVJ_JOBSTARTED | DVJ_CONTINUED);
    return ok;
}

// Step 4: a booklet whose sheet changed size keeps its stored pages apart.
void MarkResizedBooklet(const PDEV* fresh, PDEV* old) {
    // The mark is set on the old device, so this has to run before CarryJob copies dvStoredPages.
    // With no stored page there is nothing to keep apart.
    const PRIVDEVMODE& pd = fresh->dvDevmode.pd;
    if (pd.pdBookletFlags != DRVBOOK_ON || old->dvStoredPages == 0) return;
    if (fresh->dvOutPrintWidthPx != old->dvOutPrintWidthPx ||
        fresh->dvOutPrintLengthPx != old->dvOutPrintLengthPx ||
        fresh->dvDevmode.dm.dmOrientation != old->dvDevmode.dm.dmOrientation)
        old->dvStoredPages |= DV_STORED_RESIZED;
}

// Step 5. What moves is taken from the old device, so that disabling it
// frees nothing the new one holds.
void CarryJob(PDEV* old, PDEV* fresh) {
    fresh->dvSheetsStarted = old->dvSheetsStarted;
    // The started and page-open flags come along, so an unfinished sheet goes on being filled on
    // the new device. DVJ_CONTINUED stays until the next DrvStartPage clears it.
    fresh->dvJobFlags = old->dvJobFlags | DVJ_CONTINUED;
    fresh->dvSheetSlots = old->dvSheetSlots;
    fresh->dvFirstOrient = old->dvFirstOrient;
    fresh->dvFirstPaper = old->dvFirstPaper;
    fresh->dvMixedSheets = old->dvMixedSheets;
    fresh->dvTrayMismatch = old->dvTrayMismatch;
    fresh->dvBlankBackOk = old->dvBlankBackOk;
    fresh->dvPageNo = old->dvPageNo;
    fresh->dvRunPages = old->dvRunPages;
    fresh->dvSkipPage = old->dvSkipPage;
    std::memcpy(fresh->dvJobMark, old->dvJobMark, sizeof fresh->dvJobMark);
    CopyText(fresh->dvStampText, old->dvStampText);
    fresh->dvSheetPaperState = old->dvSheetPaperState;
    // The sheet state, dvStoredPages to dvSheetFeed, and the restart state,
    // dvRestart to dvSummarySnapshot.
    fresh->dvStoredPages = old->dvStoredPages;
    // Both block copies depend on the member order of PDEV. A member placed inside one of the
    // ranges is carried over too, so an owned pointer there would end up held by both devices.
    std::memcpy(
        &fresh->dvSheetAngle, &old->dvSheetAngle,
        offsetof(PDEV, dvSheetFeed) + sizeof old->dvSheetFeed - offsetof(PDEV, dvSheetAngle));
    // This also brings over dvRestart, which DrvResetPDEV then reads from the new device.
    std::memcpy(&fresh->dvRestart, &old->dvRestart,
                offsetof(PDEV, dvStoredPages) - offsetof(PDEV, dvRestart));
    fresh->dvWriter = old->dvWriter;
    fresh->dvDocNameA = old->dvDocNameA;
    fresh->dvPrintLog = old->dvPrintLog;
    fresh->dvBlankPage = old->dvBlankPage;
    std::memcpy(fresh->dvXform, old->dvXform, sizeof fresh->dvXform);
    old->dvWriter = nullptr;
    old->dvDocNameA = nullptr;
    old->dvPrintLog = nullptr;
    old->dvBlankPage = nullptr;
    std::memset(old->dvXform, 0, sizeof old->dvXform);
    MoveIcmTransforms(old, fresh);
}

// Step 7: the job started again on the new device; one that cannot start
// leaves no writer, so that the next page fails.
void RestartJob(DRVMODULES* m, PDEV* fresh) {
    // EndOldJob cleared this flag before the state was carried, so it is set again for the new
    // job.
    fresh->dvJobFlags |= DVJ_JOBSTARTED;
    SetLayoutPageRect(m, fresh);
    // The old sheet has already been sent; the new job begins with an empty sheet and no page
    // open, whatever was carried over.
    fresh->dvSheetSlots = 0;
    fresh->dvSheetsStarted = 0;
    fresh->dvJobFlags &= ~DVJ_PAGEOPEN;
    BuildStampText(fresh);
    // From here on the new settings are the reference, so the next reset is compared with the job
    // now starting and not with the one that ended.
    SnapshotSettings(fresh);
    StartJob(fresh, fresh->dvDocName[0] ? fresh->dvDocName : nullptr, fresh->dvJobId);
    fresh->dvRestart = 0;
}

void SendCopies(PDEV* fresh) {
    // A restart that failed leaves no writer to take the copies.
    if (!fresh->dvWriter) return;
    const DLFUNCTIONS* dl = Dl(fresh);
    dl->pfnDlControl(fresh->dvWriter, DLOP_SETCOPIES, &fresh->dvCopies, 0);
    // Collating and sorting are sent only for more than one copy; a single copy sends just the
    // count.
    if (fresh->dvCopies > 1) {
        DL_COLLATEINFO collate{fresh->dvCollate, fresh->dvSortStack};
        dl->pfnDlControl(fresh->dvWriter, DLOP_SETCOLLATE, &collate, 0);
    }
}

}  // namespace

// The fields here and in SettingsDiffer go together: one compared there but not stored here would
// be measured against a stale value.
void SnapshotSettings(PDEV* dev) {
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    DVSNAPSHOT& s = dev->dvSnapshot;
    CopyText(s.pdBasicText, pd.pdBasicText);
    s.pdReverseOrder = pd.pdReverseOrder;
    s.pdPosterMode = pd.pdPosterMode;
    s.pdPosterPaper = pd.pdPosterPaper;
    s.pdEtcOption3 = pd.pdEtcOption3;
    s.pdColorPlanes = pd.pdColorPlanes;
    s.pdRotateOption2 = pd.pdRotateOption2;
    s.pdOverlayOn = pd.pdOverlayOn;
    s.pdOverlayMode = pd.pdOverlayMode;
    s.pdDuplexOption = pd.pdDuplexOption;
    s.pdBindMargin1 = pd.pdBindMargin1;
    s.pdBindMargin2 = pd.pdBindMargin2;
    s.pdDuplexExtra = pd.pdDuplexExtra;
    s.pdStampDateOn = pd.pdStampDateOn;
    s.pdStampUserOn = pd.pdStampUserOn;
    s.pdStampPosition = pd.pdStampPosition;
    CopyText(s.pdStampDateText, pd.pdStampDateText);
    CopyText(s.pdStampUserText, pd.pdStampUserText);
    dev->dvSummarySnapshot[0] = pd.pdSummaryFinish;
    dev->dvSummarySnapshot[1] = pd.pdSummaryOutput;
    dev->dvSummarySnapshot[2] = pd.pdSummaryDuplex;
}

// The new settings are compared with the snapshot of the old device, not with its current
// settings, which the rules can reach through RuleEvent. A difference in one group is enough.
BOOL SettingsDiffer(const DRVDEVMODE* settings, const PDEV* old) {
    const PRIVDEVMODE& pd = settings->pd;
    const DVSNAPSHOT& s = old->dvSnapshot;
    const BYTE* summary = old->dvSummarySnapshot;
    return pd.pdReverseOrder != s.pdReverseOrder || pd.pdSummaryFinish != summary[0] ||
           pd.pdSummaryOutput != summary[1] || pd.pdSummaryDuplex != summary[2] ||
           pd.pdPosterMode != s.pdPosterMode || pd.pdPosterPaper != s.pdPosterPaper ||
           pd.pdEtcOption3 != s.pdEtcOption3 || pd.pdColorPlanes != s.pdColorPlanes ||
           pd.pdRotateOption2 != s.pdRotateOption2 || DuplexDiffers(pd, s) ||
           TextDiffers(pd.pdBasicText, s.pdBasicText) || OverlayDiffers(pd, s) ||
           StampDiffers(pd, s);
}

// Decides on a restart, ends the old job if needed, moves the state, and only then starts the new
// job and sends the copies. Each step relies on the one before it.
BOOL DrvResetPDEV(DRVMODULES* m, DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
    PDEV* old = DeviceOf(dhpdevOld);
    PDEV* fresh = DeviceOf(dhpdevNew);
    if (!old || !fresh) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Without a started job there is nothing to carry, and the new device stays as it was made.
    if (!(old->dvJobFlags & DVJ_JOBSTARTED)) return TRUE;
    if (!m) m = old->dvModules;
    const bool fileWord = (PageFeatures(old) & MDY_RESET_RESTART) != 0;
    const bool flagWord = (old->dvDevmode.pd.pdFunctionFlags & kResetRestart) != 0;
    // One of the two words alone enables the comparison; both set or both clear leave it off, and
    // the job is carried over however much the settings differ.
    old->dvRestart = fileWord != flagWord ? SettingsDiffer(&fresh->dvDevmode, old) : 0;
    // On failure nothing has been moved yet, so the old device still holds what it owns.
    if (old->dvRestart && !EndOldJob(m, old)) return FALSE;
    MarkResizedBooklet(fresh, old);
    CarryJob(old, fresh);
    // Once the job is past its first page the old copy count stays in force; on page 1 the new
    // settings may still choose it.
    if (fresh->dvPageNo > 1) fresh->dvCopies = old->dvCopies;
    if (fresh->dvRestart) {
        // A restart needs the old writer gone. One that is still there would be replaced by the
        // new job's, so the reset fails here instead.
        if (fresh->dvWriter) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        RestartJob(m, fresh);
    }
    SendCopies(fresh);
    return TRUE;
}
