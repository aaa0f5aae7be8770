// Paper geometry: metrics from the model's tables, the page and output paper
// of a settings record, fit-to-page and poster percentages.
#include "paper.h"

#include "capabilities.h"

namespace {

const int kHighResolution = 600;
const LONG kShortMax = 32767;
const LONG kShortMin = -32768;

// Missing globals and a missing model record both come back as null, so callers need only one
// test.
const MODELREC* ModelOf(const DRVGLOBALS* globals) {
    return globals != nullptr ? globals->pModelRec : nullptr;
}

// The record's 16-bit fields take computed values clamped to their range
// rather than wrapped.
SHORT ToShort(LONGLONG value) {
    if (value > kShortMax) {
        return static_cast<SHORT>(kShortMax);
    }
    if (value < kShortMin) {
        return static_cast<SHORT>(kShortMin);
    }
    return static_cast<SHORT>(value);
}

// The upper limit is applied last, so it wins if the two limits ever cross.
LONG Clamp(LONG value, LONG low, LONG high) {
    if (value < low) {
        value = low;
    }
    if (value > high) {
        value = high;
    }
    return value;
}

// Codes match on their low 16 bits, so 65545 finds the entry for 9. The first match wins, and the
// scan covers all MR_GEOMETRY entries because the tables have no count of their own. The model
// must not be null; the result points into its table.
const PAPERGEOM* FindGeometry(const MODELREC* model, int paper, int resolution) {
    const PAPERGEOM* table = resolution == kHighResolution ? model->mrGeom600 : model->mrGeom300;
    for (int i = 0; i < MR_GEOMETRY; ++i) {
        if (static_cast<SHORT>(table[i].mgPaper) == static_cast<SHORT>(paper)) {
            return &table[i];
        }
    }
    return nullptr;
}

PAPERPAIR Pair(LONG x, LONG y) { return PAPERPAIR{x, y}; }

PAPERPAIR Swapped(PAPERPAIR pair, bool swap) { return swap ? Pair(pair.y, pair.x) : pair; }

// Landscape has columns of its own here, so the pair is read directly and must not be swapped
// again.
PAPERPAIR PrintablePair(const PAPERGEOM& g, bool alt, bool landscape) {
    if (alt) {
        return landscape ? Pair(g.mgPrnWLAlt, g.mgPrnHLAlt) : Pair(g.mgPrnWAlt, g.mgPrnHAlt);
    }
    return landscape ? Pair(g.mgPrnWL, g.mgPrnHL) : Pair(g.mgPrnW, g.mgPrnH);
}

PAPERPAIR OffsetPair(const PAPERGEOM& g, bool alt, bool landscape) {
    if (alt) {
        return landscape ? Pair(g.mgOrgXLAlt, g.mgOrgYLAlt) : Pair(g.mgOrgXAlt, g.mgOrgYAlt);
    }
    return landscape ? Pair(g.mgOrgXL, g.mgOrgYL) : Pair(g.mgOrgX, g.mgOrgY);
}

// Codes whose size is the table's alone: dmPaperLength and dmPaperWidth
// stay 0 and their dmFields bits clear.
bool HasTableSizeOnly(int paper) {
    // DRVPAPER_USER itself never gets here, because DmSetPaperSize returns before the test.
    return paper < DRVPAPER_USER || paper == DRVPAPER_12X18 || paper == DRVPAPER_13X19 ||
           paper == DRVPAPER_8_25X13 || paper == DRVPAPER_8X13;
}

// Letter or A4 stand in for an output paper the model does not offer.
int OutputPaperOrDefault(const MODELREC* model, int paper) {
    // The user code gets no special treatment here, so both callers sort it out first.
    if (DmFindListItem(model->mrOutputPapers, model->mrOutputPaperCount, paper) >= 0) {
        return paper;
    }
    return (model->mrUnitFlags & DRVUNIT_LETTER) ? DMPAPER_LETTER : DMPAPER_A4;
}

// The user size within the model's limits; its pixels with the width capped
// at the widest paper the model feeds.
void SetUserPaperSize(const DRVGLOBALS* globals, DRVDEVMODE* record) {
    // Globals and model are used unchecked; DmSetPaperSize has tested them.
    const MODELREC* model = globals->pModelRec;
    DEVMODEW& dm = record->dm;
    PRIVDEVMODE& pd = record->pd;
    // The clamped values go back into the record, so the size the caller asked for is lost when it
    // breaks a limit.
    LONG length = Clamp(dm.dmPaperLength, model->mrMinUserLength, model->mrMaxUserLength);
    LONG width = Clamp(dm.dmPaperWidth, model->mrMinUserWidth, model->mrMaxUserWidth);
    dm.dmPaperLength = static_cast<short>(length);
    dm.dmPaperWidth = static_cast<short>(width);

    // The cap affects the pixels alone: dmPaperWidth and pdPageWidth keep the full user width. A
    // capFeedWidthMax of 0 means no cap.
    LONG imaged = width;
    LONG widest = DmGetModelCaps(globals).capFeedWidthMax;
    if (widest != 0 && imaged > widest) {
        imaged = widest;
    }
    // There are 254 tenths of a millimetre to the inch, so 2970 at 600 dpi gives 1782000 / 254 =
    // 7015 pixels, truncated. A length of 14000 would give 33070 and is stored as 32767.
    SHORT lengthPx = ToShort(static_cast<LONGLONG>(dm.dmYResolution) * length / 254);
    SHORT widthPx = ToShort(static_cast<LONGLONG>(dm.dmPrintQuality) * imaged / 254);

    // Only the pd page fields turn with the orientation; dmPaperLength and dmPaperWidth stay as
    // the user entered them. In landscape the capped feed width therefore ends up in
    // pdPageLengthPx.
    bool landscape = dm.dmOrientation == DMORIENT_LANDSCAPE;
    pd.pdPageLength = static_cast<SHORT>(landscape ? width : length);
    pd.pdPageWidth = static_cast<SHORT>(landscape ? length : width);
    pd.pdPageLengthPx = landscape ? widthPx : lengthPx;
    pd.pdPageWidthPx = landscape ? lengthPx : widthPx;
    dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
}

void SwapShorts(SHORT& a, SHORT& b) {
    SHORT t = a;
    a = b;
    b = t;
}

// A kind at the record's resolution and geometry variant.
PAPERPAIR RecordMetrics(const DRVGLOBALS* globals, const DRVDEVMODE* record, int paper, int kind,
                        int orientation) {
    // Resolution and geometry variant come from the record, so without one there is nothing to
    // look up.
    if (record == nullptr) {
        return Pair(0, 0);
    }
    return DmGetPaperMetrics(globals, paper, kind, record->pd.pdPaperBits, orientation,
                             record->dm.dmPrintQuality);
}

}  // namespace

int DmFindListItem(const MODELITEM* list, int count, int code) {
    // A count beyond the list capacity is cut, so the loop reads at most MR_PAPERLIST entries. A
    // count of 0 or less finds nothing.
    if (count > MR_PAPERLIST) {
        count = MR_PAPERLIST;
    }
    for (int i = 0; i < count; ++i) {
        // The full 32 bits are compared, unlike the 16-bit match in FindGeometry.
        if (list[i].miValue == static_cast<DWORD>(code)) {
            return i;
        }
    }
    return -1;
}

int DmIsTwoUp(const DRVDEVMODE* record) {
    if (record == nullptr) {
        return 0;
    }
    const PRIVDEVMODE& pd = record->pd;
    return pd.pdNupOn == 1 && pd.pdNupColumns * pd.pdNupRows == 2;
}

PAPERPAIR DmGetPaperMetrics(const DRVGLOBALS* globals, int paper, int kind, int bits,
                            int orientation, int resolution) {
    // This test comes before the model lookup, so an unknown kind returns the orientation pair
    // even without globals. It also leaves DMPM_OFFSET as the one kind that reaches the default
    // case below.
    if (kind < DMPM_SIZE || kind > DMPM_OFFSET) {
        return Pair(orientation, orientation);
    }
    const MODELREC* model = ModelOf(globals);
    const PAPERGEOM* g = model != nullptr ? FindGeometry(model, paper, resolution) : nullptr;
    if (g == nullptr) {
        return Pair(0, 0);
    }
    // Both variant bits are compared, so the two remaining values besides the alternate one and 0
    // also take the normal columns.
    bool alt = (bits & DRVPB_VARIANTMASK) == DRVPB_ALTERNATE;
    bool landscape = orientation == DMORIENT_LANDSCAPE;
    switch (kind) {
    case DMPM_SIZE: return Swapped(Pair(g->mgWidth, g->mgLength), landscape);
    case DMPM_PAGE:
        return Swapped(alt ? Pair(g->mgPageWAlt, g->mgPageHAlt) : Pair(g->mgPageW, g->mgPageH),
                       landscape);
    case DMPM_PRINTABLE: return PrintablePair(*g, alt, landscape);
    default: return OffsetPair(*g, alt, landscape);
    }
}

PAPERPAIR DmGetPaperSize(const DRVGLOBALS* globals, const DRVDEVMODE* record, int paper,
                         int orientation) {
    // Resolution is fixed because a physical size does not depend on it. A paper therefore needs
    // an entry in mrGeom300 to have a size, even when the record prints at 600 dpi.
    return DmGetPaperMetrics(globals, paper, DMPM_SIZE, 0, orientation, 300);
}

PAPERPAIR DmGetPagePixels(const DRVGLOBALS* globals, const DRVDEVMODE* record, int paper,
                          int orientation) {
    return RecordMetrics(globals, record, paper, DMPM_PAGE, orientation);
}

PAPERPAIR DmGetPrintablePixels(const DRVGLOBALS* globals, const DRVDEVMODE* record, int paper,
                               int orientation) {
    return RecordMetrics(globals, record, paper, DMPM_PRINTABLE, orientation);
}

PAPERPAIR DmGetPrintableOffset(const DRVGLOBALS* globals, const DRVDEVMODE* record, int paper,
                               int orientation) {
    return RecordMetrics(globals, record, paper, DMPM_OFFSET, orientation);
}

void DmSetPaperSize(const DRVGLOBALS* globals, DRVDEVMODE* record, int paper) {
    const MODELREC* model = ModelOf(globals);
    if (model == nullptr || record == nullptr) {
        return;
    }
    DEVMODEW& dm = record->dm;
    PRIVDEVMODE& pd = record->pd;
    bool offered = DmFindListItem(model->mrPapers, model->mrPaperCount, paper) >= 0;
    // The fallback touches dmPaperSize alone; the lookups below still take the code passed in.
    dm.dmPaperSize = static_cast<short>(offered ? paper : DMPAPER_A4);
    // The user size is read from dmPaperLength and dmPaperWidth, so the caller has to fill them
    // before this call.
    if (paper == DRVPAPER_USER) {
        SetUserPaperSize(globals, record);
        return;
    }
    // Both pairs already follow the orientation, so y is the page length as turned. The pixel
    // fields receive the printable area, not the whole page.
    PAPERPAIR size = DmGetPaperSize(globals, record, paper, dm.dmOrientation);
    PAPERPAIR pixels = DmGetPrintablePixels(globals, record, paper, dm.dmOrientation);
    pd.pdPageLength = ToShort(size.y);
    pd.pdPageWidth = ToShort(size.x);
    pd.pdPageLengthPx = ToShort(pixels.y);
    pd.pdPageWidthPx = ToShort(pixels.x);
    if (HasTableSizeOnly(paper)) {
        dm.dmPaperLength = 0;
        dm.dmPaperWidth = 0;
        dm.dmFields &= ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
    } else {
        dm.dmPaperLength = pd.pdPageLength;
        dm.dmPaperWidth = pd.pdPageWidth;
        dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    }
}

void DmSetOutputPaper(const DRVGLOBALS* globals, DRVDEVMODE* record, int paper) {
    const MODELREC* model = ModelOf(globals);
    if (model == nullptr || record == nullptr) {
        return;
    }
    PRIVDEVMODE& pd = record->pd;
    // The user output paper is a copy of the current page, so DmSetPaperSize has to run first or
    // stale page fields are copied.
    if (paper == DRVPAPER_USER) {
        pd.pdOutputPaper = DRVPAPER_USER;
        pd.pdOutputLength = pd.pdPageLength;
        pd.pdOutputWidth = pd.pdPageWidth;
        pd.pdOutputLengthPx = pd.pdPageLengthPx;
        pd.pdOutputWidthPx = pd.pdPageWidthPx;
    } else {
        int code = OutputPaperOrDefault(model, paper);
        int orientation = record->dm.dmOrientation;
        PAPERPAIR size = DmGetPaperSize(globals, record, code, orientation);
        PAPERPAIR pixels = DmGetPrintablePixels(globals, record, code, orientation);
        pd.pdOutputPaper = static_cast<SHORT>(code);
        pd.pdOutputLength = ToShort(size.y);
        pd.pdOutputWidth = ToShort(size.x);
        pd.pdOutputLengthPx = ToShort(pixels.y);
        pd.pdOutputWidthPx = ToShort(pixels.x);
    }
    // The swap comes after both branches so that it covers copied and looked-up sizes alike. A
    // portrait A4 output of length 2970 and width 2100 becomes length 2100 and width 2970.
    if (DmIsTwoUp(record)) {
        SwapShorts(pd.pdOutputLength, pd.pdOutputWidth);
        SwapShorts(pd.pdOutputLengthPx, pd.pdOutputWidthPx);
    }
}

// The side that limits the fit decides; the stored percentage truncates,
// the result rounds half up from the remainder of 100 n / d.
int DmComputeScale(const DRVGLOBALS* globals, DRVDEVMODE* record, int paper) {
    const int kNoScale = 100;
    const MODELREC* model = ModelOf(globals);
    if (record == nullptr) {
        return kNoScale;
    }
    const DEVMODEW& dm = record->dm;
    PRIVDEVMODE& pd = record->pd;
    // Without a model no substitute can be chosen; the code passes through, and the lookup below
    // then gives (0, 0), which ends in 100 percent.
    int code =
        (paper == DRVPAPER_USER || model == nullptr) ? paper : OutputPaperOrDefault(model, paper);
    // For the user code the output pixel fields must already be set, which DmSetOutputPaper does.
    // The page side likewise relies on the fields that DmSetPaperSize fills.
    PAPERPAIR target = code == DRVPAPER_USER
                           ? Pair(pd.pdOutputWidthPx, pd.pdOutputLengthPx)
                           : DmGetPrintablePixels(globals, record, code, dm.dmOrientation);
    PAPERPAIR page = dm.dmPaperSize == DRVPAPER_USER
                         ? Pair(pd.pdPageWidthPx, pd.pdPageLengthPx)
                         : DmGetPrintablePixels(globals, record, dm.dmPaperSize, dm.dmOrientation);
    // This also guards the divisions below, which use the page sides as divisors.
    if (target.x <= 0 || target.y <= 0 || page.x <= 0 || page.y <= 0) {
        pd.pdScalePercent = kNoScale;
        return kNoScale;
    }
    LONGLONG n = target.x;
    LONGLONG d = page.x;
    // The page length is scaled by the width ratio; if it overshoots the target, length is the
    // limiting side. A 4800 x 6800 page on a 2400 x 3040 target would need 3400, so n / d becomes
    // 3040 / 6800. That is 44 with remainder 4800: 44 is stored and 45 returned.
    if (static_cast<LONGLONG>(page.y) * target.x / page.x > target.y) {
        n = target.y;
        d = page.y;
    }
    LONGLONG percent = 100 * n / d;
    LONGLONG remainder = 100 * n % d;
    pd.pdScalePercent = ToShort(percent);
    return static_cast<int>(percent + (2 * remainder >= d ? 1 : 0));
}

int DmComputePosterScale(DRVDEVMODE* record) {
    const int kNoScale = 100;
    if (record == nullptr) {
        return kNoScale;
    }
    PRIVDEVMODE& pd = record->pd;
    // The overlap in mm as pixels; one overlap serves both directions.
    LONGLONG a = static_cast<LONGLONG>(record->dm.dmPrintQuality) * pd.pdPosterOverlapY * 10 / 254;
    // These are the pixels of a single sheet. With the overlap a, they build the poster size in
    // the cases below.
    LONGLONG lp = pd.pdPosterLengthPx;
    LONGLONG wp = pd.pdPosterWidthPx;
    bool across = pd.pdPosterOrientation == DMORIENT_PORTRAIT;
    LONGLONG length;
    LONGLONG width;
    // Neighbouring sheets share one overlap, so n sheets in a row cover n times the sheet less n -
    // 1 overlaps. At 600 dpi a 10 mm overlap is 236 pixels, and two lengths of 6800 give 13364.
    // Modes 2 and 8 are not square, so pdPosterOrientation decides which direction gets more
    // sheets.
    switch (pd.pdPosterMode) {
    case 2:
        length = across ? lp : 2 * lp - a;
        width = across ? 2 * wp - a : wp;
        break;
    case 4:
        length = 2 * lp - a;
        width = 2 * wp - a;
        break;
    case 8:
        length = across ? 2 * lp - a : 4 * lp - 3 * a;
        width = across ? 4 * wp - 3 * a : 2 * wp - a;
        break;
    case 9:
        length = 3 * lp - 2 * a;
        width = 3 * wp - 2 * a;
        break;
    case 16:
        length = 4 * lp - 3 * a;
        width = 4 * wp - 3 * a;
        break;
    default:  // by size (64, 128): the caller's prepared values
        length = pd.pdPosterSrcLengthPx;
        width = pd.pdPosterSrcWidthPx;
        break;
    }
    // Large posters at 600 dpi pass the 16-bit fields: the target is clamped
    // and the page scaled to fit what is stored.
    pd.pdTargetLengthPx = static_cast<SHORT>(Clamp(ToShort(length), 0, kShortMax));
    // An overlap larger than the sheets can make a side negative; the lower limit stores 0
    // instead.
    pd.pdTargetWidthPx = static_cast<SHORT>(Clamp(ToShort(width), 0, kShortMax));
    LONGLONG pageL = pd.pdPageLengthPx;
    LONGLONG pageW = pd.pdPageWidthPx;
    // The target fields are already stored at this point, so they change even when 100 is
    // returned.
    if (pageL <= 0 || pageW <= 0) {
        return kNoScale;
    }
    // The limiting side decides as in DmComputeScale, but the result is truncated and
    // pdScalePercent stays untouched. A 4800 x 6800 page on a 9364 x 13364 target needs a length
    // of 13265, which fits, so the width gives 936400 / 4800 = 195.
    if (pageL * pd.pdTargetWidthPx / pageW > pd.pdTargetLengthPx) {
        return static_cast<int>(100 * pd.pdTargetLengthPx / pageL);
    }
    return static_cast<int>(100 * pd.pdTargetWidthPx / pageW);
}
