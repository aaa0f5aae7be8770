// The layout of a device: made from the settings at enabling, the page
// rectangle of its current logical page, and the end of a logical page
// with the separator lines between cells.
#include "drvmodules.h"
#include "imageout.h"
#include "nuplayout.h"
#include "pdev.h"
#include "spanrun.h"

namespace {

RECTL PageRect(const PDEV* dev) {
    return {0, 0, dev->dvDevmode.pd.pdPageWidthPx - 1, dev->dvDevmode.pd.pdPageLengthPx - 1};
}

RECTL TargetRect(const PDEV* dev) {
    return {0, 0, dev->dvDevmode.pd.pdTargetWidthPx - 1, dev->dvDevmode.pd.pdTargetLengthPx - 1};
}

DWORD SettingsKey(const PRIVDEVMODE& pd) {
    BYTE order = pd.pdNupRows == 1 || pd.pdNupColumns == 1 ? 0 : pd.pdNupOrder;
    return NUP_KEY(pd.pdNupRows, pd.pdNupColumns, order, pd.pdNupLayout);
}

// The zoomed destination: the page times the percentage, centred on the
// target unless placed at the origin. false when the percentage is not
// positive or the size leaves the printer's coordinates.
bool ZoomRect(const PDEV* dev, RECTL* dst) {
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    if (pd.pdScalePercent <= 0) return false;
    LONGLONG w = LONGLONG(pd.pdPageWidthPx) * pd.pdScalePercent / 100 - 1;
    LONGLONG h = LONGLONG(pd.pdPageLengthPx) * pd.pdScalePercent / 100 - 1;
    if (w < 0 || h < 0 || w > NUP_MAX_COORD || h > NUP_MAX_COORD) return false;
    LONGLONG left = 0, top = 0;
    if (!(pd.pdFunctionFlags & NUP_ZOOM_AT_ORIGIN)) {
        if (h <= pd.pdTargetLengthPx - 1) top = (pd.pdTargetLengthPx - h - 1) / 2;
        if (w <= pd.pdTargetWidthPx - 1) left = (pd.pdTargetWidthPx - w - 1) / 2;
    }
    *dst = {LONG(left), LONG(top), LONG(left + w), LONG(top + h)};
    return true;
}

// Dashed lines 3 pixels wide, black, on the sheet, unclipped.
void DrawSeparators(DRVMODULES* m, PDEV* dev) {
    if (dev->dvNupStyle != 1 || dev->dvSkipPage || !m || !m->pDlTable || !dev->dvWriter) return;
    auto* dl = reinterpret_cast<DLFUNCTIONS*>(m->pDlTable);
    DL_PEN pen = {0, DLJOIN_ROUND, DLEND_ROUND, 3, 0, 0xA00, 0xFFFF0000, 0};
    DL_ATTR attr = {R2_COPYPEN, 1, 0, 0xFFFFFF, 0};
    const NUPLAYOUT* layout = dev->dvLayout;
    for (DWORD i = 0; i < layout->cLines; i++) {
        const RECTL& l = layout->arclLine[i];
        POINTL pts[2] = {{l.left, l.top}, {l.right, l.bottom}};
        dl->pfnDlPolyline(dev->dvWriter, 2, pts, &pen, &attr, nullptr);
    }
}

// The runs and strips still pending belong to the cell just finished.
void FlushPending(DRVMODULES* m, PDEV* dev, int iCell) {
    if (!dev->dvDraw.pPendingRun && !dev->dvDraw.pPendingStrip) return;
    WORD cell = dev->dvSheetSlots;
    dev->dvSheetSlots = static_cast<WORD>(iCell);
    CloseSpanRun(m, dev);
    FlushPendingStrip(m, dev);
    dev->dvSheetSlots = cell;
}

bool SameRect(const RECTL& a, const RECTL& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

int CreateDeviceLayout(DRVMODULES*, PDEV* dev) {
    if (!dev) return -1;
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    dev->dvSkipPage = 0;
    dev->dvLayout = nullptr;
    dev->dvNupStyle = 0;
    if (!pd.pdNupOn && !pd.pdScaleOn) return 0;
    RECTL src = PageRect(dev), dst = TargetRect(dev);
    dev->dvSheetSlots = 0;
    if (pd.pdNupOn) {
        dev->dvNupStyle = pd.pdNupStyle;
        dev->dvNupKey = SettingsKey(pd);
    } else {
        dev->dvScaleOn = pd.pdScaleOn;
        dev->dvNupKey = NUP_KEY_SCALE;
        if (pd.pdScaleMode != DRVSCALE_FIT && !ZoomRect(dev, &dst)) return -1;
    }
    dev->dvLayout = CreateNupLayout(dev, &src, &dst, dev->dvNupKey);
    return dev->dvLayout ? 0 : -1;
}

void DestroyDeviceLayout(DRVMODULES*, PDEV* dev) {
    if (!dev) return;
    DestroyNupLayout(dev->dvLayout);
    dev->dvLayout = nullptr;
}

void SetLayoutPageRect(DRVMODULES*, PDEV* dev) {
    if (dev && dev->dvLayout) dev->dvLayoutPage = PageRect(dev);
}

int EndLayoutPage(DRVMODULES* m, PDEV* dev, int fSeparator, int iCell, BOOL fForce) {
    if (!dev || !dev->dvLayout) return fSeparator;
    FlushPending(m, dev, iCell);
    RECTL page = PageRect(dev);
    bool complete = !SameRect(page, dev->dvLayoutPage);
    if (fSeparator && dev->dvNupStyle) DrawSeparators(m, dev);
    if (!fForce && !complete && !IsSheetComplete(dev->dvLayout, iCell, &page)) return 0;
    // Clip handles end with the sheet.
    dev->dvCellClipIndex = 0;
    dev->dvCellClip = nullptr;
    return 1;
}
