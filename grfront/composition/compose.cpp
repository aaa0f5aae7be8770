// The end-of-job composition of a page-store job: reverse order, or the
// stored pages as poster tiles or booklet halves through the output job
// of the page store.
#include "arena.h"
#include "attributes.h"
#include "composesteps.h"
#include "composition.h"
#include "drvmodules.h"
#include "job/jobsteps.h"
#include "jobroad.h"
#include "modeldata.h"

namespace {

// The settings and page number a composition changes, put back however it
// ends.
class CompositionScope {
public:
    // Must be constructed before the settings are changed, since it copies them as they stand.
    explicit CompositionScope(PDEV* dev)
        : dev_(dev), settings_(dev->dvDevmode), pageNo_(dev->dvPageNo) {}
    ~CompositionScope() {
        dev_->dvDevmode = settings_;
        dev_->dvPageNo = pageNo_;
    }
    // A copy would write the saved settings back a second time, at the end of its own life.
    CompositionScope(const CompositionScope&) = delete;
    CompositionScope& operator=(const CompositionScope&) = delete;

private:
    PDEV* dev_;
    DRVDEVMODE settings_;
    DWORD pageNo_;
};

// The poster sheet of the job's first page.
void TakeBackPosterFields(PDEV* dev) {
    PRIVDEVMODE& pd = dev->dvDevmode.pd;
    pd.pdPosterSrcLengthPx = dev->dvSheetLengthPx;
    pd.pdPosterSrcWidthPx = dev->dvSheetWidthPx;
    pd.pdPosterPaper = dev->dvPosterPaper;
    pd.pdPosterLength = dev->dvPosterLength;
    pd.pdPosterWidth = dev->dvPosterWidth;
    pd.pdPosterLengthPx = dev->dvPosterLengthPx;
    pd.pdPosterWidthPx = dev->dvPosterWidthPx;
    pd.pdPosterAngle = dev->dvSheetAngle;
    pd.pdPosterFeedCode = dev->dvSheetFeed;
    pd.pdPosterOrientation = dev->dvSheetOrient;
}

// Replaces the booklet sheet in the settings with the one held in the device's dvSheet fields,
// sizes, angle, paper and feed together. CompositionScope undoes this afterwards.
void TakeBackBookletFields(PDEV* dev) {
    PRIVDEVMODE& pd = dev->dvDevmode.pd;
    pd.pdBookletAngle = dev->dvSheetAngle;
    pd.pdBookletLengthPx = dev->dvSheetLengthPx;
    pd.pdBookletWidthPx = dev->dvSheetWidthPx;
    pd.pdBookletOrientation = dev->dvSheetOrient;
    pd.pdBookletPaper = dev->dvSheetPaper;
    pd.pdBookletLength = dev->dvSheetLength;
    pd.pdBookletWidth = dev->dvSheetWidth;
    pd.pdBookletFeedCode = dev->dvSheetFeed;
}

// Maps the last error to a status: invalid data becomes a parameter error, anything else counts as
// lack of memory. Call it before anything that could change the last error.
LONG StringFailure() { return GetLastError() == ERROR_INVALID_DATA ? DLERR_PARAM : DLERR_NOMEMORY; }

// Needs a writer and a function table; ComposeJob checks both before any composition starts.
LONG Control(PDEV* dev, DWORD code, void* data) {
    return Dl(dev)->pfnDlControl(dev->dvWriter, code, data, 0);
}

// The end record: the end string, which has no bytes.
LONG OutEnd(PDEV* dev, DWORD code) {
    DL_ENDINFO end{};
    end.cbData = static_cast<SHORT>(BuildAttributeString(dev->dvModules->pDataFile, dev, nullptr,
                                                         ATTR_KIND_END, nullptr, dev->dvJobMark));
    return Control(dev, code, &end);
}

}  // namespace

LONG OutJobStart(PDEV* dev) {
    DL_JOBINFO job;
    BYTE* data = nullptr;
    if (!JobRecord(dev, &job, &data)) return StringFailure();
    LONG st = Control(dev, DLOP_OUTJOBSTART, &job);
    // Released only after the writer has been given the job record, and on a failed start as well.
    DrvFree(data);
    return st;
}

LONG OutPageEnd(PDEV* dev) { return OutEnd(dev, DLOP_OUTPAGEEND); }

LONG OutJobEnd(PDEV* dev) { return OutEnd(dev, DLOP_OUTJOBEND); }

// The page record comes by value, so the string pointer set here never reaches the caller's copy,
// where it would dangle after the free. The result reports only whether the string was made, not
// what the writer answered.
BOOL OutPageStart(PDEV* dev, DL_PAGEINFO page) {
    BYTE* data = nullptr;
    SHORT cb = 0;
    if (!PageData(dev, &data, &cb)) return FALSE;
    page.pPageData = data;
    page.cbPageData = cb;
    Control(dev, DLOP_OUTPAGESTART, &page);
    DrvFree(data);
    return TRUE;
}

// The offset places the stored page on the sheet. Posters pass zero or negative offsets to bring
// later parts of a page into view.
LONG PlayStoredPage(PDEV* dev, DL_PAGEINFO* page, DWORD n, LONG x, LONG y, const RECTL* clip) {
    const LONG offset[2] = {x, y};
    return Dl(dev)->pfnDlPlayOverlay(dev->dvWriter, page, nullptr, static_cast<LONG>(n), offset,
                                     clip, 0);
}

LONG AbandonComposition(PDEV* dev) {
    // Read first, because the abort may change the last error.
    LONG st = StringFailure();
    Dl(dev)->pfnDlAbort(dev->dvWriter);
    return st;
}

LONG ComposeJob(PDEV* dev) {
    if (!dev->dvWriter || !Dl(dev)) return DLERR_OK;
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    // Reverse order takes precedence over posters and booklets, and changes no settings, so it
    // needs no scope.
    if (pd.pdReverseOrder == 1) return Control(dev, DLOP_PLAYREVERSE, nullptr);
    if (pd.pdPosterMode == 0 && pd.pdBookletFlags == 0) return DLERR_OK;
    // Lives until either return below has its status, so the composition runs entirely on the
    // changed settings.
    CompositionScope scope(dev);
    if (pd.pdPosterMode != 0) {
        TakeBackPosterFields(dev);
        return ComposePoster(dev);
    }
    TakeBackBookletFields(dev);
    // Drops the flag bit kept with the count. ComposeBooklet takes the result as one past the last
    // page: 9 means pages 1 to 8.
    dev->dvPageNo = dev->dvStoredPages & ~DV_STORED_RESIZED;
    return ComposeBooklet(dev);
}
