// The watermark: the form the user interface recorded, placed on chosen
// pages at one of seven positions or tiled over the page.
#include "composesteps.h"
#include "composition.h"
#include "drvmodules.h"

namespace {

#define WM_TILED 7

bool WatermarkOnPage(const PRIVDEVMODE& pd, DWORD n) {
    switch (pd.pdWatermarkPages) {
    case 1: return true;
    case 2: return pd.pdWatermarkFirst <= n && n <= pd.pdWatermarkLast;
    case 3: return n == 1;
    default: return false;
    }
}

// The output fields of the sheet being printed, for the life of the object.
class SheetPaperScope {
public:
    explicit SheetPaperScope(PDEV* dev) : pd_(dev->dvDevmode.pd), saved_(dev->dvDevmode.pd) {
        const DVSHEETPAPER& s = dev->dvSheetPaperState;
        pd_.pdOutputLength = s.pdOutputLength;
        pd_.pdOutputWidth = s.pdOutputWidth;
        pd_.pdOutputLengthPx = s.pdOutputLengthPx;
        pd_.pdOutputWidthPx = s.pdOutputWidthPx;
        pd_.pdPageAngle = s.pdPageAngle;
    }
    ~SheetPaperScope() {
        pd_.pdOutputLength = saved_.pdOutputLength;
        pd_.pdOutputWidth = saved_.pdOutputWidth;
        pd_.pdOutputLengthPx = saved_.pdOutputLengthPx;
        pd_.pdOutputWidthPx = saved_.pdOutputWidthPx;
        pd_.pdPageAngle = saved_.pdPageAngle;
    }
    SheetPaperScope(const SheetPaperScope&) = delete;
    SheetPaperScope& operator=(const SheetPaperScope&) = delete;

private:
    PRIVDEVMODE& pd_;
    const PRIVDEVMODE saved_;
};

// The paper's corner in the printable area's coordinates, for the page's
// angle: PW, PL the paper in pixels.
POINTL PaperCorner(const PRIVDEVMODE& pd, LONG pw, LONG pl) {
    const LONG right = pw - (pd.pdOutputWidthPx + pd.pdPrintLeft);
    const LONG bottom = pl - (pd.pdOutputLengthPx + pd.pdPrintTop);
    switch (pd.pdPageAngle) {
    case 90: return {-right, -pd.pdPrintTop};
    case 180: return {-right, -bottom};
    case 270: return {-pd.pdPrintLeft, -bottom};
    default: return {-pd.pdPrintLeft, -pd.pdPrintTop};
    }
}

// The form's top-left corner for the position code.
POINTL FormPosition(const DRVDEVMODE& d, LONG pw, LONG pl) {
    const PRIVDEVMODE& pd = d.pd;
    const LONG w = pd.pdWatermarkWidth, h = pd.pdWatermarkHeight;
    POINTL at = PaperCorner(pd, pw, pl);
    switch (pd.pdWatermarkPosition) {
    case 0: at.x += (pw - w) / 2, at.y += (pl - h) / 2; break;
    case 2: at.x += (pw - w) / 2; break;
    case 3: at.x += pw - w; break;
    case 4: at.y += pl - h; break;
    case 5: at.x += (pw - w) / 2, at.y += pl - h; break;
    case 6: at.x += pw - w, at.y += pl - h; break;
    default: break;
    }
    at.x += pd.pdWatermarkX * d.dm.dmPrintQuality / 254 + pd.pdWatermarkXPx;
    at.y += pd.pdWatermarkY * d.dm.dmYResolution / 254 + pd.pdWatermarkYPx;
    return at;
}

void PlayWatermark(PDEV* dev, LONG x, LONG y, const RECTL* clip) {
    const LONG offset[2] = {x, y};
    DlTable(dev->dvModules)
        ->pfnDlPlayOverlay(dev->dvWriter, &dev->dvPageInfo, dev->dvDevmode.pd.pdOverlayFile, 1,
                           offset, clip, 0);
}

// Tiles from the start to the clip's right and bottom edges; a step that
// does not advance places the one tile of its row or column.
void TileWatermark(PDEV* dev, POINTL start, const RECTL& clip) {
    const DRVDEVMODE& d = dev->dvDevmode;
    const LONG stepX = d.pd.pdWatermarkWidth + d.pd.pdWatermarkGapX * d.dm.dmPrintQuality / 254;
    const LONG stepY = d.pd.pdWatermarkHeight + d.pd.pdWatermarkGapY * d.dm.dmYResolution / 254;
    for (LONG y = start.y; y < clip.bottom; y += stepY) {
        for (LONG x = start.x; x < clip.right; x += stepX) {
            PlayWatermark(dev, x, y, &clip);
            if (stepX <= 0) break;
        }
        if (stepY <= 0) break;
    }
}

}  // namespace

void PlaceWatermark(PDEV* dev) {
    if (!dev->dvWatermarkOn || !dev->dvWriter || !DlTable(dev->dvModules)) return;
    const DRVDEVMODE& d = dev->dvDevmode;
    if (!WatermarkOnPage(d.pd, dev->dvPageNo - 1) || d.pd.pdWatermarkPosition > WM_TILED) return;
    SheetPaperScope sheet(dev);
    const LONG pw = d.pd.pdOutputWidth * d.dm.dmPrintQuality / 254;
    const LONG pl = d.pd.pdOutputLength * d.dm.dmYResolution / 254;
    const RECTL clip = {0, 0, d.pd.pdOutputWidthPx - 1, d.pd.pdOutputLengthPx - 1};
    const POINTL at = FormPosition(d, pw, pl);
    if (d.pd.pdWatermarkPosition == WM_TILED)
        TileWatermark(dev, at, clip);
    else
        PlayWatermark(dev, at.x, at.y, &clip);
}
