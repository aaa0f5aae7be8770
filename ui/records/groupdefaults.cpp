// The defaults of each page's group of fields, by the page's template id.
#include "defaults.h"
#include "messages.h"
#include "paper.h"
#include "records.h"

namespace {

// The same bit, 31, carries the meaning in both flag words, but the two are tested separately: a
// model can be legacy for one page and not for the other.
constexpr DWORD kLegacyPage = 0x80000000u;  // mrBasicFlags / mrQualityFlags

// Dereferences without a test; ResetSettingsGroup has checked both pointers before any reset runs.
const MODELREC& Model(PUICONTEXT c) { return *c->ucGlobals->pModelRec; }
bool LegacyBasic(PUICONTEXT c) { return (Model(c).mrBasicFlags & kLegacyPage) != 0; }
bool LegacyQuality(PUICONTEXT c) { return (Model(c).mrQualityFlags & kLegacyPage) != 0; }

// Legacy models get banding cleared and keep their orientation, paper and copies; the others get
// those three reset and keep banding, which ResetEtc clears for them.
void ResetBasic(PUICONTEXT c, DRVDEVMODE& r) {
    r.dm.dmDefaultSource = DRVSRC_AUTO;
    r.dm.dmColor = 2;
    r.pd.pdMediaType = 1;
    if (LegacyBasic(c)) {
        r.pd.pdBanding = 0;
    } else {
        r.dm.dmOrientation = 1;
        r.dm.dmPaperSize = static_cast<SHORT>(SheetDefaultPaper(c));
        r.dm.dmCopies = Model(c).mrMinCopies;
    }
    // The P90 values have to come after the common ones, which they replace: even where the
    // default paper is 1, P90 ends with paper 9.
    if (SheetModel(c) != MODEL_P90) return;
    r.dm.dmDefaultSource = DRVSRC_TRAY1;
    r.dm.dmPaperSize = 9;
    r.dm.dmOrientation = 1;
    r.pd.pdMediaType = 257;
}

void ResetPaper(PUICONTEXT c, DRVDEVMODE& r) {
    r.dm.dmOrientation = 1;
    r.dm.dmPaperSize = static_cast<SHORT>(SheetDefaultPaper(c));
    r.dm.dmCopies = Model(c).mrMinCopies;
}

// The size goes into the extension record, not the device mode, so ucExtRec must be set before
// this group is reset.
void ResetUserSize(PUICONTEXT c, DRVDEVMODE& r) {
    PAPERPAIR size = DmGetPaperSize(c->ucGlobals, &r, SheetDefaultPaper(c), 1);
    c->ucExtRec->uxUserPaperWidth = size.x;
    c->ucExtRec->uxUserPaperLength = size.y;
}

// Clears bit 7 and keeps the lower seven: 0x81 becomes 0x01.
void ResetOutputOld(PUICONTEXT, DRVDEVMODE& r) { r.pd.pdSortStack &= 0x7F; }

void ResetOutput(PUICONTEXT c, DRVDEVMODE& r) {
    // Read once before FinishingOff, so both tests below see the same options. Either bit of 0xA0
    // is enough for sorting: 0x20 gives 1, while 0x200 alone gives 0.
    DWORD options = r.pd.pdOutputOption;
    r.pd.pdSortStack = (options & 0xA0) ? 1 : 0;
    FinishingOff(&r);
    int model = SheetModel(c);
    // The output unit stays on only for K10 or K20 with option 0x200 present; in every other case
    // pdOutputUnitOff becomes 1.
    bool unit = (model == MODEL_K10 || model == MODEL_K20) && (options & 0x200);
    r.pd.pdOutputUnitOff = unit ? 0 : 1;
    r.pd.pdReverseOrder = 0;
}

void ResetDuplex(PUICONTEXT, DRVDEVMODE& r) {
    r.pd.pdDuplexFlags = 0;
    r.pd.pdBindEdge = 3;
    r.pd.pdDuplexOption = 0;
    r.pd.pdBindMargin1 = 0;
    r.pd.pdBindMargin2 = 0;
}

void ResetScaling(PUICONTEXT c, DRVDEVMODE& r) {
    r.pd.pdScaleMode = 1;
    r.pd.pdScalePaper = static_cast<SHORT>(SheetDefaultPaper(c));
    // Needs pdScalePaper from the line above, as the percentage is computed for that paper.
    // Whether scaling is on (pdScaleOn) is not reset here.
    r.pd.pdScalePercent = static_cast<SHORT>(DmComputeScale(c->ucGlobals, &r, r.pd.pdScalePaper));
}

void ResetNup(PUICONTEXT c, DRVDEVMODE& r) {
    r.pd.pdNupStyle = 0;
    r.pd.pdNupPaper = static_cast<SHORT>(SheetDefaultPaper(c));
}

void ResetOverlay(PUICONTEXT, DRVDEVMODE& r) {
    r.pd.pdOverlayMode = 1;
    r.pd.pdOverlayOnce = 1;
}

void ResetWatermark(PUICONTEXT, DRVDEVMODE& r) { DmSetWatermarkLookDefaults(r.pd); }

void ResetEtc(PUICONTEXT c, DRVDEVMODE& r) {
    PRIVDEVMODE& pd = r.pd;
    pd.pdPaperBits = 1;
    pd.pdEtcOption1 = 0;
    pd.pdEtcOption3 = 0;
    pd.pdRotate180 = 0;
    // The counterpart of ResetBasic: for a given model, exactly one of the two groups clears
    // banding.
    if (!LegacyBasic(c)) pd.pdBanding = 0;
    pd.pdSurfaceFormat = 0x0308;
    pd.pdDuplexExtra = 1;
    pd.pdColorPlanes = 15;
    pd.pdEtcOption2 = 0;
}

// The edited watermark; nothing without one.
void ResetWatermarkEdit(PUICONTEXT c, DRVDEVMODE&) {
    WATERMARKREC* w = c->ucEditWatermark;
    if (!w) return;
    if (c->ucWatermarkMode & 0x2) w->wrType = 1;
    if (c->ucWatermarkMode & 0x1) {
        w->wrStyle = 0;
        w->wrFrame = 0;
        w->wrColor = 0;
        w->wrDensity = 255;
        w->wrAngle = 0;
    }
    w->wrSize = 100;
    w->wrPosX = w->wrPosY = 0;
    w->wrTileGapX = w->wrTileGapY = 0;
    w->wrAnchor = 0;
    w->wrTile = 0;
    w->wrExtra = 0;
    w->wrPages = 1;
}

// Toner saving is cleared here for ordinary models and in ResetImage for legacy ones, so moving it
// in one place means changing the other.
void ResetQuality(PUICONTEXT c, DRVDEVMODE& r) {
    r.pd.pdQualityMode = SheetModel(c) == MODEL_P90 ? 2 : 0;
    if (LegacyQuality(c))
        r.pd.pdDitherAlt = 0;
    else
        r.pd.pdSaveToner = 0;
}

// The output paper of the record's layout.
void SetLayoutOutputPaper(PUICONTEXT c, DRVDEVMODE& r) {
    // Scaling wins over N-up, and N-up over the plain paper size. With both on, scale paper 9 and
    // N-up paper 1, the output paper is 9.
    int paper = r.pd.pdScaleOn == 1 ? r.pd.pdScalePaper
                : r.pd.pdNupOn == 1 ? r.pd.pdNupPaper
                                    : r.dm.dmPaperSize;
    DmSetOutputPaper(c->ucGlobals, &r, paper);
}

// Resets resolution and image settings but keeps the chosen paper: dmPaperSize is only read, to
// set the sizes that depend on it again.
void ResetImage(PUICONTEXT c, DRVDEVMODE& r) {
    int model = SheetModel(c);
    PRIVDEVMODE& pd = r.pd;
    r.dm.dmPrintQuality = 600;
    r.dm.dmYResolution = 600;
    pd.pdMonoBits = pd.pdColorBits = model == MODEL_A10 ? 1 : 2;
    pd.pdSmoothing = 2;
    if (LegacyQuality(c)) pd.pdSaveToner = 0;
    pd.pdImageQuality = model == MODEL_P90 ? 3 : 1;
    pd.pdImageCorrect = 0;
    pd.pdTrueTypeMode = IsExportModel(c) ? 2 : 1;
    DmSetPaperSize(c->ucGlobals, &r, r.dm.dmPaperSize);
    // Copied after DmSetPaperSize, so the user size matches the dimensions the record holds once
    // the call is done.
    c->ucExtRec->uxUserPaperLength = r.dm.dmPaperLength;
    c->ucExtRec->uxUserPaperWidth = r.dm.dmPaperWidth;
    SetLayoutOutputPaper(c, r);
}

void ResetColour(PUICONTEXT c, DRVDEVMODE& r) {
    int model = SheetModel(c);
    PRIVDEVMODE& pd = r.pd;
    pd.pdColorMatchMode = model == MODEL_K30 ? 128 : 1;
    pd.pdColorMatchImage = model == MODEL_K30 ? 2 : 1;
    pd.pdColorMatchText = 1;
    pd.pdColorMatchGraphic = 1;
    pd.pdColorDither = 259;
    // Only these models have their bit depths set by the colour group; for the others the values
    // from ResetImage or the user stay.
    if (IsOxbrinModel(model) || (model == MODEL_C10 && IsExportModel(c)))
        pd.pdMonoBits = pd.pdColorBits = 2;
    pd.pdTrueGray = model == MODEL_P90 ? 67 : 64;
    pd.pdBrightness = pd.pdContrast = pd.pdSaturation = 50;
    pd.pdRedLevel = pd.pdGreenLevel = pd.pdBlueLevel = 50;
    pd.pdColorSlider = 0;
    pd.pdIcmOn = 0;
    pd.pdColorMatchSystem = 1;
    pd.pdIcmSelect = 3;
}

void ResetMono(PUICONTEXT, DRVDEVMODE& r) {
    r.pd.pdMonoDither = 259;
    r.pd.pdMonoContrast = 50;
    r.pd.pdMonoBrightness = 50;
}

void ResetLayout(PUICONTEXT c, DRVDEVMODE& r) {
    r.pd.pdPosterMode = 0;
    // K30 keeps its poster overlaps through a reset.
    if (SheetModel(c) != MODEL_K30) r.pd.pdPosterOverlapX = r.pd.pdPosterOverlapY = 0;
    r.pd.pdPosterPaper = static_cast<SHORT>(SheetDefaultPaper(c));
}

void ResetBooklet(PUICONTEXT c, DRVDEVMODE& r) {
    PRIVDEVMODE& pd = r.pd;
    pd.pdBookletFlags = 0;
    pd.pdBookletType = 4;
    pd.pdBookletBinding = 1;
    pd.pdBookletEarlyStop = 0;
    pd.pdBookletGutterOn = 0;
    pd.pdBookletGutter = 0;
    pd.pdBookletPaper = static_cast<SHORT>(SheetDefaultPaper(c));
}

void ResetStamp(PUICONTEXT c, DRVDEVMODE& r) {
    r.pd.pdStampUserOn = 0;
    r.pd.pdStampDateOn = 0;
    r.pd.pdStampPosition = 1;
    LoadStampTexts(c);
}

void ResetRotation(PUICONTEXT, DRVDEVMODE& r) { r.pd.pdRotateOption1 = 0; }

// The public and the private part of the record hold the same method and intent, so the pairs have
// to change together.
void ResetColourManagement(PUICONTEXT, DRVDEVMODE& r) {
    r.dm.dmICMMethod = 2;
    r.dm.dmICMIntent = 2;
    r.pd.pdIcmMethod = 2;
    r.pd.pdIcmIntent = 2;
}

struct GROUPRESET {
    int group;
    void (*reset)(PUICONTEXT, DRVDEVMODE&);
};

// Maps a group to its reset, and the first match wins. Both watermark edit groups share one
// function, which tells its cases apart by ucWatermarkMode and not by the group.
const GROUPRESET kGroupResets[] = {
    {GROUP_BASIC, ResetBasic},
    {GROUP_PAPER, ResetPaper},
    {GROUP_USERSIZE, ResetUserSize},
    {GROUP_OUTPUT_OLD, ResetOutputOld},
    {GROUP_OUTPUT, ResetOutput},
    {GROUP_DUPLEX, ResetDuplex},
    {GROUP_SCALING, ResetScaling},
    {GROUP_NUP, ResetNup},
    {GROUP_OVERLAY, ResetOverlay},
    {GROUP_WATERMARK, ResetWatermark},
    {GROUP_ETC, ResetEtc},
    {GROUP_WMEDIT_TEXT, ResetWatermarkEdit},
    {GROUP_WMEDIT_BITMAP, ResetWatermarkEdit},
    {GROUP_QUALITY, ResetQuality},
    {GROUP_IMAGE, ResetImage},
    {GROUP_COLOUR, ResetColour},
    {GROUP_MONO, ResetMono},
    {GROUP_LAYOUT, ResetLayout},
    {GROUP_BOOKLET, ResetBooklet},
    {GROUP_STAMP, ResetStamp},
    {GROUP_ROTATION, ResetRotation},
    {GROUP_COLORMGMT, ResetColourManagement},
};

}  // namespace

// The values are Windows paper codes: 1 is Letter and 9 is A4.
int SheetDefaultPaper(PUICONTEXT context) { return (context->ucUnitFlags & 0x2) ? 1 : 9; }

// The one entrance to the resets. The checks here let each reset use the device mode, globals and
// model record freely; other pointers, such as ucEditWatermark, are not covered. An unknown group
// changes nothing and is not reported.
void ResetSettingsGroup(PUICONTEXT context, int group) {
    if (!context || !context->ucDevMode || !context->ucGlobals || !context->ucGlobals->pModelRec)
        return;
    for (const GROUPRESET& g : kGroupResets) {
        if (g.group != group) continue;
        g.reset(context, *context->ucDevMode);
        return;
    }
}
