// Posters: each stored page enlarged over a grid of sheets, or cut into as
// many sheets as its size needs.
#include "composesteps.h"
#include "composition.h"

namespace {

struct PosterGrid {
    int columns, rows;
};

// Tiles across and down for the sheet counts; none for the size modes.
PosterGrid GridOf(BYTE mode, WORD orientation) {
    const bool wide = orientation == DMORIENT_PORTRAIT;
    switch (mode) {
    case 2: return wide ? PosterGrid{2, 1} : PosterGrid{1, 2};
    case 4: return {2, 2};
    case 8: return wide ? PosterGrid{4, 2} : PosterGrid{2, 4};
    case 9: return {3, 3};
    case 16: return {4, 4};
    default: return {0, 0};
    }
}

// One output page showing stored page n at (x, y).
BOOL Tile(PDEV* dev, DL_PAGEINFO* page, DWORD n, LONG x, LONG y, const RECTL* clip) {
    if (!OutPageStart(dev, *page)) return FALSE;
    PlayStoredPage(dev, page, n, x, y, clip);
    OutPageEnd(dev);
    return TRUE;
}

BOOL GridTiles(PDEV* dev, DWORD n, PosterGrid grid) {
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    const LONG overlap = MmToPixels(pd.pdPosterOverlapX, dev->dvDevmode.dm.dmPrintQuality);
    const RECTL clip = {0, 0, pd.pdPosterWidthPx - 1, pd.pdPosterLengthPx - 1};
    LONG y = 0;
    for (int row = 0; row < grid.rows; row++, y += overlap - pd.pdPosterLengthPx) {
        LONG x = 0;
        for (int col = 0; col < grid.columns; col++, x += overlap - pd.pdPosterWidthPx)
            if (!Tile(dev, &dev->dvPageInfo, n, x, y, &clip)) return FALSE;
    }
    return TRUE;
}

DL_PAGEINFO SizeSheet(const PDEV* dev) {
    const DRVDEVMODE& d = dev->dvDevmode;
    DL_PAGEINFO page = dev->dvPageInfo;
    page.cxPage = static_cast<WORD>(d.pd.pdPosterWidthPx);
    page.cyPage = static_cast<WORD>(d.pd.pdPosterLengthPx);
    page.cxPaper = static_cast<WORD>(d.pd.pdPosterWidth * d.dm.dmPrintQuality / 254);
    page.cyPaper = static_cast<WORD>(d.pd.pdPosterLength * d.dm.dmYResolution / 254);
    page.nAngle = d.pd.pdPosterAngle;
    page.wPaper = static_cast<WORD>(d.pd.pdPosterPaper);
    page.wFeed = d.pd.pdPosterFeedCode;
    return page;
}

// What is left to cover after one more tile of the given step; a step
// that does not advance leaves nothing, so that one tile ends the run.
LONG Remaining(LONG left, LONG step) { return step <= 0 ? 0 : left - (step < left ? step : left); }

// Rows of tiles, each moved by the sheet less the overlap, until the
// stored page's size is covered.
BOOL SizeTiles(PDEV* dev, DWORD n) {
    const DRVDEVMODE& d = dev->dvDevmode;
    DL_PAGEINFO page = SizeSheet(dev);
    const LONG stepX =
        d.pd.pdPosterWidthPx - MmToPixels(d.pd.pdPosterOverlapX, d.dm.dmPrintQuality);
    const LONG stepY =
        d.pd.pdPosterLengthPx - MmToPixels(d.pd.pdPosterOverlapY, d.dm.dmYResolution);
    LONG y = 0;
    for (LONG length = d.pd.pdPosterSrcLengthPx; length > 0; length = Remaining(length, stepY)) {
        LONG x = 0;
        for (LONG width = d.pd.pdPosterSrcWidthPx; width > 0; width = Remaining(width, stepX)) {
            if (!Tile(dev, &page, n, x, y, nullptr)) return FALSE;
            x -= stepX;
        }
        y -= stepY;
    }
    return TRUE;
}

}  // namespace

// The page strings describe the poster sheet: the output size and angle
// are the poster's while the composition runs.
LONG ComposePoster(PDEV* dev) {
    PRIVDEVMODE& pd = dev->dvDevmode.pd;
    pd.pdOutputWidthPx = pd.pdPosterWidthPx;
    pd.pdOutputLengthPx = pd.pdPosterLengthPx;
    pd.pdPageAngle = pd.pdPosterAngle;
    LONG st = OutJobStart(dev);
    if (st != DLERR_OK) return st;
    const PosterGrid grid = GridOf(pd.pdPosterMode, dev->dvPageInfo.fwOrient);
    const bool bySize = pd.pdPosterMode == 64 || pd.pdPosterMode == 128;
    for (DWORD n = 1; n < dev->dvPageNo && (grid.columns || bySize); n++) {
        const BOOL ok = bySize ? SizeTiles(dev, n) : GridTiles(dev, n, grid);
        if (!ok) return AbandonComposition(dev);
    }
    return OutJobEnd(dev);
}
