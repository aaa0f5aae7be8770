// Back sides of duplex jobs: the angle a back side is turned by, and the
// blank back side a sheet needs when the paper changes after an odd number
// of pages. The last page record is kept for it, its page string marked
// with the letter "a".
#include <cstring>

#include "arena.h"
#include "jobroad.h"
#include "jobsteps.h"
#include "modeldata.h"
#include "printlog.h"

namespace {

constexpr BYTE kBlankMark = 'a';

SHORT Degrees(int angle) { return static_cast<SHORT>((angle % 360 + 360) % 360); }

// The turn of a back side: bindings 2 and 3 turn a portrait sheet at angle
// 0, the others every other sheet.
int BackSideTurn(WORD orientation, SHORT angle, BYTE binding) {
    const bool shortEdge = binding == 2 || binding == 3;
    const bool upright = orientation == DMORIENT_PORTRAIT && angle == 0;
    return upright == shortEdge ? 180 : 0;
}

// A copy of the page record in one block, its string followed by the mark.
DL_PAGEINFO* CopyRecord(const DL_PAGEINFO* page) {
    const SHORT cb = page->cbPageData > 0 ? page->cbPageData : 0;
    auto* copy = static_cast<DL_PAGEINFO*>(DrvAlloc(sizeof(DL_PAGEINFO) + cb + 1));
    if (!copy) return nullptr;
    *copy = *page;
    BYTE* data = reinterpret_cast<BYTE*>(copy + 1);
    if (cb) std::memcpy(data, page->pPageData, cb);
    data[cb] = kBlankMark;
    copy->pPageData = data;
    copy->cbPageData = static_cast<SHORT>(cb + 1);
    return copy;
}

BOOL KeepRecord(PDEV* dev, const DL_PAGEINFO* page) {
    DL_PAGEINFO* copy = CopyRecord(page);
    if (!copy) return NoMemory();
    DrvFree(dev->dvBlankPage);
    dev->dvBlankPage = copy;
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    dev->dvBlankBackOk = DuplexOn(dev) && dev->dvTrayMismatch == 0;
    dev->dvTrayMismatch = pd.pdTrayMismatch;
    return TRUE;
}

void DropRecord(PDEV* dev) {
    DrvFree(dev->dvBlankPage);
    dev->dvBlankPage = nullptr;
}

bool SheetChanged(const PDEV* dev, const DL_PAGEINFO* page) {
    const DL_PAGEINFO* kept = dev->dvBlankPage;
    const bool orientIsPaper = (PageFeatures(dev) & MDY_ORIENT_IS_PAPER) != 0;
    return (page->fwOrient != kept->fwOrient && orientIsPaper) || page->wPaper != kept->wPaper ||
           page->wMedia != kept->wMedia || page->wSource != kept->wSource || !DuplexOn(dev) ||
           dev->dvTrayMismatch == 1;
}

bool BlankBackDue(const PDEV* dev) { return dev->dvBlankBackOk == 1 && (dev->dvRunPages & 1); }

// The blank back side: recorded as an empty page by a reverse-order job,
// counted in the log by every job. A writer error drops the kept record.
BOOL SendBlankBack(PDEV* dev) {
    PRIVDEVMODE& pd = dev->dvDevmode.pd;
    DL_PAGEINFO* kept = dev->dvBlankPage;
    if (pd.pdReverseOrder == 1) {
        const DLFUNCTIONS* dl = Dl(dev);
        LONG st = dl->pfnDlPageStart(dev->dvWriter, kept);
        DL_ENDINFO end{};
        if (st == DLERR_OK) st = dl->pfnDlPageEnd(dev->dvWriter, &end);
        if (st != DLERR_OK) {
            DropRecord(dev);
            return WriterResult(st);
        }
    }
    const SHORT paper = pd.pdOutputPaper;
    pd.pdOutputPaper = static_cast<SHORT>(kept->wPaper);
    CountPageEnd(dev->dvModules, dev, PLOG_PAGE_ENDED);
    pd.pdOutputPaper = paper;
    dev->dvPageNo++;
    dev->dvRunPages = 0;
    return TRUE;
}

}  // namespace

SHORT PageAngle(const PDEV* dev, SHORT angle, WORD orientation) {
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    int degrees = angle;
    if ((orientation == DMORIENT_PORTRAIT && (pd.pdRotate180 & 1)) ||
        (orientation == DMORIENT_LANDSCAPE && (pd.pdRotate180 & 2)))
        degrees += 180;
    if ((pd.pdDuplexFlags & DRVDUP_ROTATEBACK) && dev->dvMixedSheets == 0 && dev->dvPageNo % 2 == 0)
        degrees += BackSideTurn(orientation, angle, pd.pdBindEdge);
    return Degrees(degrees);
}

BOOL PadBackSide(PDEV* dev, const DL_PAGEINFO* page) {
    if (!page) {
        BOOL ok = TRUE;
        if (dev->dvBlankPage && BlankBackDue(dev)) ok = SendBlankBack(dev);
        DropRecord(dev);
        return ok;
    }
    if (dev->dvPageNo == 1 && !dev->dvBlankPage) {
        if (!KeepRecord(dev, page)) return FALSE;
        dev->dvRunPages = 0;
        return TRUE;
    }
    if (dev->dvBlankPage && BlankBackDue(dev) && SheetChanged(dev, page) && !SendBlankBack(dev))
        return FALSE;
    return KeepRecord(dev, page);
}
