// Booklets: the stored pages as the halves of folded sheets, front and
// back, in one booklet or in sets of one or four sheets.
#include "composesteps.h"
#include "composition.h"

namespace {

// Lays the stored pages out as the halves of folded sheets and prints each sheet, front then back,
// into the output job. ForEachBookletSheet works out the page numbers and hands each sheet to a
// callback; PrintSheet, the one used here, starts an output page per side, plays the halves and
// ends it. Pages count from 1, and numbers past the last stored page stand for blank halves. A
// failed callback stops the walk, and ComposeBooklet then abandons the job.
BOOKLETSHEET SheetOfSet(DWORD last, DWORD sheets, DWORD j, BYTE binding) {
    // With last 8 and 2 sheets, j = 0 gives front 8|1 and back 2|7, j = 1 gives front 6|3 and back
    // 4|5. Binding 2 mirrors each side: 1|8 and 7|2.
    const DWORD low = last - 4 * sheets + 1 + 2 * j;  // the outer pages of the set come first
    const DWORD high = last - 2 * j;
    if (binding == 2) return {{low, high}, {high - 1, low + 1}};
    return {{high, low}, {low + 1, high - 1}};
}

bool AllBlank(const BOOKLETSHEET& s, DWORD pages) {
    return s.front.first > pages && s.front.second > pages && s.back.first > pages &&
           s.back.second > pages;
}

struct HalfSheet {
    LONG width, height;
};

HalfSheet HalfOf(const PRIVDEVMODE& pd) {
    if (BookletSideBySide(pd.pdBookletBinding))
        return {pd.pdBookletWidthPx / 2, pd.pdBookletLengthPx};
    return {pd.pdBookletWidthPx, pd.pdBookletLengthPx / 2};
}

// The booklet sheet's page string: a duplex sheet of the booklet's size
// and angle, for the call only.
BOOL SideStart(PDEV* dev) {
    DRVDEVMODE& d = dev->dvDevmode;
    DL_PAGEINFO page = dev->dvPageInfo;
    page.cxPage = static_cast<WORD>(d.pd.pdBookletWidthPx);
    page.cyPage = static_cast<WORD>(d.pd.pdBookletLengthPx);
    // Tenths of a millimetre to pixels: 2100 at 600 dpi gives 4960.
    page.cxPaper = static_cast<WORD>(d.pd.pdBookletWidth * d.dm.dmPrintQuality / 254);
    page.cyPaper = static_cast<WORD>(d.pd.pdBookletLength * d.dm.dmYResolution / 254);
    page.nAngle = d.pd.pdBookletAngle;
    page.wPaper = static_cast<WORD>(d.pd.pdBookletPaper);
    page.wFeed = d.pd.pdBookletFeedCode;
    // OutPageStart builds the page string from the device's settings, so they are changed around
    // the call and put back whether or not it succeeds.
    const SHORT width = d.pd.pdOutputWidthPx, length = d.pd.pdOutputLengthPx;
    const SHORT angle = d.pd.pdPageAngle;
    d.pd.pdDuplexFlags = 5;
    d.pd.pdOutputWidthPx = d.pd.pdBookletWidthPx;
    d.pd.pdOutputLengthPx = d.pd.pdBookletLengthPx;
    d.pd.pdPageAngle = d.pd.pdBookletAngle;
    BOOL ok = OutPageStart(dev, page);
    DWORD error = GetLastError();
    // 0 is the value SetupBooklet gives this field.
    d.pd.pdDuplexFlags = 0;
    d.pd.pdOutputWidthPx = width;
    d.pd.pdOutputLengthPx = length;
    d.pd.pdPageAngle = angle;
    SetLastError(error);
    return ok;
}

// One side: its two halves, each where it falls on the sheet, blank past
// the stored pages.
BOOL Side(PDEV* dev, const BOOKLETSIDE& side) {
    if (!SideStart(dev)) return FALSE;
    const HalfSheet h = HalfOf(dev->dvDevmode.pd);
    const bool across = BookletSideBySide(dev->dvDevmode.pd.pdBookletBinding);
    const LONG dx = across ? h.width : 0, dy = across ? 0 : h.height;
    // Corners are inclusive: halves 2480 wide span 0 to 2479 and 2480 to 4959.
    const RECTL first = {0, 0, h.width - 1, h.height - 1};
    const RECTL second = {dx, dy, dx + h.width - 1, dy + h.height - 1};
    // dvPageNo is one past the last stored page, hence the strict comparison.
    if (side.first < dev->dvPageNo) PlayStoredPage(dev, nullptr, side.first, 0, 0, &first);
    if (side.second < dev->dvPageNo) PlayStoredPage(dev, nullptr, side.second, dx, dy, &second);
    OutPageEnd(dev);
    return TRUE;
}

BOOL PrintSheet(void* context, const BOOKLETSHEET& sheet) {
    auto* dev = static_cast<PDEV*>(context);
    return Side(dev, sheet.front) && Side(dev, sheet.back);
}

}  // namespace

BOOL ForEachBookletSheet(BYTE type, BYTE binding, BOOL earlyStop, DWORD pages,
                         PFN_BOOKLETSHEET sheet, void* context) {
    if (type == 0) {
        const DWORD count = (pages + 3) / 4;
        for (DWORD k = 0; k < count; k++)
            if (!sheet(context, SheetOfSet(4 * count, count, k, binding))) return FALSE;
        return TRUE;
    }
    if (type != 1 && type != 4) return TRUE;
    // A set of type 4 holds 16 pages, so 18 pages need two sets.
    const DWORD per = 4 * type;
    const DWORD sets = (pages + per - 1) / per;
    for (DWORD i = 0; i < sets; i++) {
        for (DWORD j = 0; j < type; j++) {
            const BOOKLETSHEET s = SheetOfSet(per * (i + 1), type, j, binding);
            // Sheets run from the outside in, so once one is blank the rest of its set is too.
            // With 18 pages in sets of 4, the second set prints 17 and 18 on its first sheet and
            // stops at the next, whose lowest page is 19.
            if (earlyStop && AllBlank(s, pages)) break;
            if (!sheet(context, s)) return FALSE;
        }
    }
    return TRUE;
}

LONG ComposeBooklet(PDEV* dev) {
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    LONG st = OutJobStart(dev);
    if (st != DLERR_OK) return st;
    // The test for 0 keeps the unsigned subtraction from wrapping to a huge page count.
    if (!ForEachBookletSheet(pd.pdBookletType, pd.pdBookletBinding, pd.pdBookletEarlyStop != 0,
                             dev->dvPageNo > 0 ? dev->dvPageNo - 1 : 0, PrintSheet, dev))
        return AbandonComposition(dev);
    return OutJobEnd(dev);
}
