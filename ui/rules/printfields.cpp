/*
 * Derives the print-time fields of one settings record in place, in the fixed order run by
 * DmFinalizeDevMode. The postcard bit is settled before the offsets step, because that step can
 * end in DmSetPostcardMargins, which reads it. A feed code is found before its angle, since the
 * rotation lookup takes the code as input. Booklet and poster sheets share one measuring helper,
 * which writes straight into their own blocks of the record.
 */
#include "printfields.h"

#include "capabilities.h"
#include "merge.h"
#include "paper.h"
#include "utils.h"

namespace {

const WCHAR kDriverDirTail[] = TEXT("\\spool\\drivers\\w32x86\\3");

// Listed papers take their pixels from DmGetPagePixels; a user size is computed here from its own
// dimensions.
void SetFullPagePixels(DRVGLOBALS* globals, DRVDEVMODE* r) {
    DEVMODEW& dm = r->dm;
    if (dm.dmPaperSize != DRVPAPER_USER) {
        PAPERPAIR px = DmGetPagePixels(globals, r, dm.dmPaperSize, dm.dmOrientation);
        r->pd.pdPaperLengthPx = static_cast<SHORT>(px.y);
        r->pd.pdPaperWidthPx = static_cast<SHORT>(px.x);
        return;
    }
    // Landscape swaps the two sides of a user size, so across and down follow the turned page.
    LONG across = dm.dmOrientation == DMORIENT_LANDSCAPE ? dm.dmPaperLength : dm.dmPaperWidth;
    LONG down = dm.dmOrientation == DMORIENT_LANDSCAPE ? dm.dmPaperWidth : dm.dmPaperLength;
    // Sizes are in tenths of a millimetre, 254 to the inch. Multiplying before dividing keeps the
    // precision: 2970 at 600 dpi gives 1782000 / 254 = 7015.
    r->pd.pdPaperLengthPx = static_cast<SHORT>(dm.dmYResolution * down / 254);
    r->pd.pdPaperWidthPx = static_cast<SHORT>(dm.dmPrintQuality * across / 254);
}

// A user size wider than the widest paper the model feeds is centred on it.
void SetPrintableOffsets(DRVGLOBALS* globals, DRVDEVMODE* r, const MODELCAPS& caps) {
    DEVMODEW& dm = r->dm;
    LONG limit = caps.capFeedWidthMax;
    // A limit of 0 turns centring off, and a width equal to the limit takes the ordinary lookup
    // below.
    if (dm.dmPaperSize == DRVPAPER_USER && limit != 0 && dm.dmPaperWidth > limit) {
        r->pd.pdPrintTop = 0;
        r->pd.pdPrintLeft =
            static_cast<SHORT>((dm.dmPaperWidth - limit) / 2 * dm.dmYResolution / 254);
        return;
    }
    PAPERPAIR offset = DmGetPrintableOffset(globals, r, dm.dmPaperSize, dm.dmOrientation);
    r->pd.pdPrintTop = static_cast<SHORT>(offset.y);
    r->pd.pdPrintLeft = static_cast<SHORT>(offset.x);
    r->pd.pdEdgeMargin1 = r->pd.pdPrintTop;
    // Comes last because a postcard replaces the edge margin just taken from the top offset.
    DmSetPostcardMargins(r);
}

void SetFeedAndAngle(DRVGLOBALS* globals, DRVDEVMODE* r) {
    // In poster mode the feed code is that of the poster paper, not of the output paper.
    SHORT paper = r->pd.pdPosterMode != 0 ? r->pd.pdPosterPaper : r->pd.pdOutputPaper;
    BYTE feed = static_cast<BYTE>(DmGetFeedCode(globals, r, paper) & 0xFF);
    r->pd.pdFeedCode = feed;
    r->pd.pdPageAngle = static_cast<SHORT>(DmGetRotation(globals, r, feed, r->dm.dmOrientation));
}

// Two pages on one sheet are set side by side across the longer edge.
void ArrangeTwoUp(DRVDEVMODE* r) {
    PRIVDEVMODE& pd = r->pd;
    if (pd.pdNupOn != 1 || pd.pdNupColumns * pd.pdNupRows != 2) return;
    // Only a grid that runs against the page is turned: portrait with 2 columns becomes 1 x 2,
    // landscape with 1 column becomes 2 x 1. A grid that already fits keeps its pdNupLayout.
    if (r->dm.dmOrientation == DMORIENT_PORTRAIT && pd.pdNupColumns == 2) {
        pd.pdNupColumns = 1;
        pd.pdNupRows = 2;
        pd.pdNupLayout = 4;
    } else if (r->dm.dmOrientation == DMORIENT_LANDSCAPE && pd.pdNupColumns == 1) {
        pd.pdNupColumns = 2;
        pd.pdNupRows = 1;
        pd.pdNupLayout = 1;
    }
}

// Where a sheet paper's size, printable pixels, feed code and angle go in
// the booklet or poster block.
struct SheetFields {
    // The members are references, so filling them changes the record itself, even through a const
    // SheetFields.
    SHORT& length;
    SHORT& width;
    SHORT& lengthPx;
    SHORT& widthPx;
    BYTE& feed;
    SHORT& angle;
};

void MeasureSheet(DRVGLOBALS* globals, DRVDEVMODE* r, SHORT paper, SHORT orientation,
                  const SheetFields& out) {
    PAPERPAIR size = DmGetPaperSize(globals, r, paper, orientation);
    PAPERPAIR px = DmGetPrintablePixels(globals, r, paper, orientation);
    out.length = static_cast<SHORT>(size.y);
    out.width = static_cast<SHORT>(size.x);
    out.lengthPx = static_cast<SHORT>(px.y);
    out.widthPx = static_cast<SHORT>(px.x);
    out.feed = static_cast<BYTE>(DmGetFeedCode(globals, r, paper) & 0xFF);
    // Reads back the feed code stored just above, already cut to its low byte.
    out.angle = static_cast<SHORT>(DmGetRotation(globals, r, out.feed, orientation));
}

void SetBookletSheet(DRVGLOBALS* globals, DRVDEVMODE* r) {
    PRIVDEVMODE& pd = r->pd;
    if (!(pd.pdBookletFlags & DRVBOOK_ON)) return;
    // The sheet is turned against the page: a portrait page gets a landscape sheet (2), otherwise
    // portrait (1).
    pd.pdBookletOrientation = r->dm.dmOrientation == DMORIENT_PORTRAIT ? 2 : 1;
    MeasureSheet(globals, r, pd.pdBookletPaper, pd.pdBookletOrientation,
                 {pd.pdBookletLength, pd.pdBookletWidth, pd.pdBookletLengthPx, pd.pdBookletWidthPx,
                  pd.pdBookletFeedCode, pd.pdBookletAngle});
}

void SetPosterSheet(DRVGLOBALS* globals, DRVDEVMODE* r) {
    PRIVDEVMODE& pd = r->pd;
    SHORT orientation = r->dm.dmOrientation;
    switch (pd.pdPosterMode) {
    case 0: return;
    case 2:
    case 8:  // a row of sheets: the sheets lie across the page
        orientation = orientation == DMORIENT_PORTRAIT ? 2 : 1;
        [[fallthrough]];
    case 4:
    case 9:
    case 16:
        // The current page fields are kept as the poster's source. Modes 4, 9 and 16 enter here
        // with the page's own orientation.
        pd.pdPosterSrcPaper = r->dm.dmPaperSize;
        pd.pdPosterSrcLength = pd.pdPageLength;
        pd.pdPosterSrcWidth = pd.pdPageWidth;
        pd.pdPosterSrcLengthPx = pd.pdPageLengthPx;
        pd.pdPosterSrcWidthPx = pd.pdPageWidthPx;
        break;
    default:  // by size: the caller prepared the source fields
        break;
    }
    pd.pdPosterOrientation = orientation;
    MeasureSheet(globals, r, pd.pdPosterPaper, orientation,
                 {pd.pdPosterLength, pd.pdPosterWidth, pd.pdPosterLengthPx, pd.pdPosterWidthPx,
                  pd.pdPosterFeedCode, pd.pdPosterAngle});
}

// The system directory + the driver folder; empty when it does not fit.
void SetDriverDir(DRVDEVMODE* r) {
    const UINT capacity = sizeof r->pd.pdDriverDir / sizeof(WCHAR);
    const UINT tail = sizeof kDriverDirTail / sizeof(WCHAR) - 1;
    WCHAR path[MAX_PATH];
    UINT length = GetSystemDirectoryW(path, MAX_PATH);
    // Emptied before the checks, so that a failure returns "" and not an earlier path.
    r->pd.pdDriverDir[0] = 0;
    // GetSystemDirectoryW gives 0 on failure and the needed size when the buffer is too small. The
    // last test leaves room for the terminator: 19 characters plus the tail of 23 need a capacity
    // of at least 43.
    if (length == 0 || length >= MAX_PATH || length + tail >= capacity) return;
    WStrCat(WStrCpy(r->pd.pdDriverDir, path), kDriverDirTail);
}

}  // namespace

void DmSetPostcardMargins(DRVDEVMODE* record) {
    PRIVDEVMODE& pd = record->pd;
    if (!(pd.pdPaperBits & DRVPB_POSTCARD)) return;
    // 119 pixels at 600 dpi for the normal geometry, 120 for the alternate.
    SHORT margin = (pd.pdPaperBits & DRVPB_VARIANTMASK) == DRVPB_NORMAL ? 119 : 120;
    // Integer halving: 119 becomes 59 and 120 becomes 60.
    if (record->dm.dmPrintQuality == 300) margin = static_cast<SHORT>(margin / 2);
    pd.pdEdgeMargin1 = margin;
    pd.pdEdgeMargin2 = margin;
}

LPWSTR DmFinalizeDevMode(DRVGLOBALS* globals, DRVDEVMODE* record) {
    const MODELCAPS& caps = DmGetModelCaps(globals);
    DmSetIcmFields(record);
    record->pd.pdTargetWidthPx = record->pd.pdOutputWidthPx;
    record->pd.pdTargetLengthPx = record->pd.pdOutputLengthPx;
    SetFullPagePixels(globals, record);
    // Without this capability the postcard bit stays as it came in.
    if (caps.capPostcardMargins) {
        if (record->dm.dmPaperSize == DMPAPER_JAPANESE_POSTCARD)
            record->pd.pdPaperBits |= DRVPB_POSTCARD;
        else
            record->pd.pdPaperBits &= static_cast<BYTE>(~DRVPB_POSTCARD);
    }
    SetPrintableOffsets(globals, record, caps);
    SetFeedAndAngle(globals, record);
    ArrangeTwoUp(record);
    SetBookletSheet(globals, record);
    SetPosterSheet(globals, record);
    SetDriverDir(record);
    // Points into the record, so it is valid only as long as the record is.
    return record->pd.pdDriverDir;
}
