// The derived poster fields: orientation of the poster sheets, the size of
// the page to enlarge and of the poster paper, its feed code and angle; and
// the unit conversions of the page's sizes.
#include "layoutpage.h"
#include "paper.h"

namespace {

// Computes the poster fields that follow from the user's choices, and converts sizes between
// storage and display. UpdatePosterGeometry sets the poster orientation first, because the size,
// pixel and angle lookups after it read that field. The results go straight into the record, so it
// has to run again after a change of mode, paper, orientation or size. The conversions at the end
// only compute values and leave the record alone.
constexpr int kSheetModes[] = {2, 4, 8, 9, 16};
constexpr LONG kMillimetreTenthsPerInch = 254;

bool IsSheetMode(int mode) {
    for (int m : kSheetModes)
        if (m == mode) return true;
    return false;
}

// The product is formed in 64 bits before the division, which drops the fraction: 2100 tenths of a
// millimetre at 600 dpi give 1260000 / 254 = 4960 pixels.
LONGLONG ToPixels(LONG tenthsMm, int dpi) {
    return static_cast<LONGLONG>(tenthsMm) * dpi / kMillimetreTenthsPerInch;
}

// The page that the poster enlarges: its size and printable pixels.
void SetPageFields(PUICONTEXT c) {
    DRVDEVMODE* r = c->ucDevMode;
    PRIVDEVMODE& pd = r->pd;
    const DRVGLOBALS* g = c->ucGlobals;
    int dpi = r->dm.dmPrintQuality;
    int mode = pd.pdPosterMode;
    PAPERPAIR size, pixels;
    if (IsSheetMode(mode) ||
        (mode == POSTER_FROMPAPER && pd.pdPosterSrcPaper != POSTER_USERPAPER)) {
        size = DmGetPaperSize(g, r, pd.pdPosterSrcPaper, pd.pdPosterOrientation);
        pixels = DmGetPrintablePixels(g, r, pd.pdPosterSrcPaper, pd.pdPosterOrientation);
    } else if (mode == POSTER_FROMPAPER) {
        // Here the length and width are the user's own input, so only the pixels are derived. The
        // early return keeps the assignments at the end from overwriting that input.
        pd.pdPosterSrcLengthPx = PosterField16(ToPixels(pd.pdPosterSrcLength, dpi));
        pd.pdPosterSrcWidthPx = PosterField16(ToPixels(pd.pdPosterSrcWidth, dpi));
        return;
    } else if (r->dm.dmPaperSize == POSTER_USERPAPER) {
        // A user-defined page has no paper code to look up. Its width and length are taken as
        // stored, without a swap for the orientation, and the pixels cover the full size with no
        // margin deducted.
        size = {r->dm.dmPaperWidth, r->dm.dmPaperLength};
        pixels = {static_cast<LONG>(ToPixels(size.x, dpi)),
                  static_cast<LONG>(ToPixels(size.y, dpi))};
    } else {
        size = DmGetPaperSize(g, r, r->dm.dmPaperSize, pd.pdPosterOrientation);
        pixels = DmGetPrintablePixels(g, r, r->dm.dmPaperSize, r->dm.dmOrientation);
    }
    // In a PAPERPAIR x is the width and y the length.
    pd.pdPosterSrcLength = PosterField16(size.y);
    pd.pdPosterSrcWidth = PosterField16(size.x);
    pd.pdPosterSrcLengthPx = PosterField16(pixels.y);
    pd.pdPosterSrcWidthPx = PosterField16(pixels.x);
}

void SetPosterPaperFields(PUICONTEXT c) {
    DRVDEVMODE* r = c->ucDevMode;
    PRIVDEVMODE& pd = r->pd;
    const DRVGLOBALS* g = c->ucGlobals;
    PAPERPAIR size = DmGetPaperSize(g, r, pd.pdPosterPaper, pd.pdPosterOrientation);
    PAPERPAIR pixels = DmGetPrintablePixels(g, r, pd.pdPosterPaper, pd.pdPosterOrientation);
    pd.pdPosterLength = PosterField16(size.y);
    pd.pdPosterWidth = PosterField16(size.x);
    pd.pdPosterLengthPx = PosterField16(pixels.y);
    pd.pdPosterWidthPx = PosterField16(pixels.x);
    DWORD feed = DmGetFeedCode(g, r, pd.pdPosterPaper) & 0xFFFF;
    pd.pdPosterFeedCode = static_cast<BYTE>(feed);
    // The rotation is looked up with the 16-bit feed code, not with the byte stored above.
    pd.pdPosterAngle = static_cast<SHORT>(DmGetRotation(g, r, feed, pd.pdPosterOrientation));
}

}  // namespace

void UpdatePosterGeometry(PUICONTEXT context) {
    if (!context || !context->ucDevMode || !context->ucGlobals) return;
    DRVDEVMODE* r = context->ucDevMode;
    PRIVDEVMODE& pd = r->pd;
    // One and two rows of sheets in portrait make a landscape poster.
    if (pd.pdPosterMode == 2 || pd.pdPosterMode == 8)
        pd.pdPosterOrientation =
            r->dm.dmOrientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    else
        pd.pdPosterOrientation = r->dm.dmOrientation;
    SetPageFields(context);
    SetPosterPaperFields(context);
}

bool PosterInInches(PUICONTEXT context) {
    return (context->ucDevMode->pd.pdUnitFlags & DRVUNIT_POSTERINCH) != 0;
}

// Rounds up to hundredths of an inch because PosterStoredValue rounds down; together they return a
// typed value unchanged. A typed 3 is stored as 762 / 100 = 7 and shown as (700 + 253) / 254 = 3,
// where rounding down would show 2. Negative values are converted by magnitude, so they mirror the
// positive ones.
int PosterShownValue(PUICONTEXT context, int stored) {
    if (!PosterInInches(context)) return stored;
    LONGLONG magnitude = stored < 0 ? -static_cast<LONGLONG>(stored) : stored;
    int shown = static_cast<int>((magnitude * 100 + kMillimetreTenthsPerInch - 1) /
                                 kMillimetreTenthsPerInch);
    return stored < 0 ? -shown : shown;
}

int PosterStoredValue(PUICONTEXT context, int shown) {
    if (!PosterInInches(context)) return shown;
    return static_cast<int>(static_cast<LONGLONG>(shown) * kMillimetreTenthsPerInch / 100);
}
