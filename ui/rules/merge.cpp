/*
 * Merges a source device-mode record into a destination record, field by field, under the limits
 * of the printer model. The steps share one Merge: they read the work record w, which also
 * receives options stored with the printer, and write the destination d. Public fields follow the
 * dmFields bits common to both records, private ones are range-checked or copied as blocks. After
 * that, rules that need the merged record settle paper, source, scale and finishing. Later steps
 * read what earlier ones wrote, so the order in DmMergeDevModeWith matters.
 */
#include "merge.h"

#include <cstring>
#include <initializer_list>

#include "capabilities.h"
#include "defaults.h"
#include "finishing.h"
#include "paper.h"
#include "printfields.h"
#include "statefiles.h"
#include "utils.h"
#include "winspool.h"

const WMCHOICE kWmPositions[7] = {{0, 1250}, {1, 1251}, {2, 1252}, {3, 1253},
                                  {4, 1254}, {5, 1255}, {6, 1256}};
const WMCHOICE kWmStyles[4] = {{0, 1260}, {1, 1261}, {2, 1262}, {3, 1263}};
const WMCHOICE kWmColors[7] = {{0, 1270}, {1, 1271}, {2, 1272}, {3, 1273},
                               {4, 1274}, {5, 1275}, {6, 1276}};
const WMCHOICE kWmFrames[4] = {{0, 1280}, {1, 1281}, {2, 1282}, {3, 1283}};
// The values have gaps, so a font is checked against the table and not by a range.
const WMCHOICE kWmFonts[10] = {{0, 1570},  {4, 1571},  {8, 1572},  {12, 1573}, {16, 1574},
                               {20, 1575}, {24, 1576}, {32, 1577}, {36, 1578}, {40, 1579}};
// pdWatermarkColor is the index, so the entries must stay in step with the values 0 to 6 of
// kWmColors.
const DWORD kWmColorValues[7] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000,
                                 0xFFFF00, 0xFF00FF, 0x00FFFF};

namespace {

struct Merge {
    const MERGEHOOKS* hooks;
    DRVGLOBALS* globals;
    const MODELREC* model;
    const MODELCAPS* caps;
    HANDLE printer;
    DRVDEVMODE* d;
    // A full copy, because ReadInstalledOptions and other steps change it and the caller's source
    // is not to change with it.
    DRVDEVMODE w;  // the work record
    // Set when the source was refused. w is then a copy of the destination, whose own bad public
    // values are replaced by defaults.
    bool validate;
    // The dmFields bits set in both records, taken before SetDuplexCapability changes them.
    DWORD mask;
    // pdFunctionFlags of the work record; LoadFunctionFlags fills the destination's only after the
    // resolution is chosen.
    DWORD savedFlags;
};

template <size_t N>
bool InChoices(LONG value, const WMCHOICE (&table)[N]) {
    for (const WMCHOICE& c : table)
        if (c.wcValue == value) return true;
    return false;
}

// The option bit that installs the model's output unit is set.
bool OutputUnitInstalled(const MODELCAPS& caps, DWORD option) {
    // capOutputUnit picks the single bit that counts. A model without an output unit gives false
    // whatever the options say.
    switch (caps.capOutputUnit) {
    case CAPOUT_FUNCTION: return option & DRVOUTOPT_OUTPUTFUNC;
    case CAPOUT_FINISHER: return option & DRVOUTOPT_FINISHER2;
    default: return false;
    }
}

// A public field: a valid value is taken when its bit is in the mask; an
// invalid one gives the default in validate mode only.
template <typename T, typename V>
void TakePublic(const Merge& m, T& field, T value, DWORD bit, bool valid, V fallback) {
    // A valid value without its bit leaves the field as it is, in validate mode too.
    if (valid) {
        if (m.mask & bit) field = value;
    } else if (m.validate) {
        field = static_cast<T>(fallback);
    }
}

// A private field that gives a fixed value for anything invalid.
template <typename T, typename V>
T OrDefault(T value, bool valid, V fallback) {
    return valid ? value : static_cast<T>(fallback);
}

template <typename T>
void TakeIfValid(T& field, T value, bool valid) {
    if (valid) field = value;
}

// A private field that the work record hands on unchecked.
struct FieldSpan {
    size_t offset;
    size_t size;
};
// PD_RANGE counts on the declaration order of PRIVDEVMODE: a field inserted between first and end
// is copied along with the rest.
#define PD_FIELD(field) \
    FieldSpan { offsetof(PRIVDEVMODE, field), sizeof(PRIVDEVMODE::field) }
// The fields from first up to (not including) end.
#define PD_RANGE(first, end)                                                                    \
    FieldSpan {                                                                                 \
        offsetof(PRIVDEVMODE, first), offsetof(PRIVDEVMODE, end) - offsetof(PRIVDEVMODE, first) \
    }

// The same offset is used in both records, so a span needs no type. Bytes outside the spans keep
// the destination's values.
void CopyFields(PRIVDEVMODE& d, const PRIVDEVMODE& w, std::initializer_list<FieldSpan> fields) {
    for (const FieldSpan& f : fields)
        std::memcpy(reinterpret_cast<BYTE*>(&d) + f.offset,
                    reinterpret_cast<const BYTE*>(&w) + f.offset, f.size);
}

// Overwrites the last character, so a full field of N characters is cut to N - 1.
template <size_t N>
void Terminate(WCHAR (&text)[N]) {
    text[N - 1] = 0;
}

// A printer-data value is taken when it fits the target; anything else
// leaves the target as it was.
bool ReadPrinterValue(HANDLE printer, LPCWSTR name, void* target, DWORD size) {
    DWORD type = 0;
    DWORD needed = 0;
    return GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, static_cast<LPBYTE>(target),
                           size, &needed) == ERROR_SUCCESS;
}

template <typename T>
bool ReadPrinterField(HANDLE printer, LPCWSTR name, T& field) {
    return ReadPrinterValue(printer, name, &field, sizeof field);
}

// The paper that the fit-to, N-up or page setting feeds.
SHORT LayoutPaper(const DRVDEVMODE& r) {
    if (r.pd.pdScaleOn == 1) return r.pd.pdScalePaper;
    if (r.pd.pdNupOn == 1) return r.pd.pdNupPaper;
    return r.dm.dmPaperSize;
}

bool ModelHasPaper(const MODELREC* model, SHORT paper) {
    // The count comes from the model record and is capped at the array size, so the loop stays
    // inside mrPapers.
    WORD count = model->mrPaperCount < MR_PAPERLIST ? model->mrPaperCount : MR_PAPERLIST;
    for (WORD i = 0; i < count; ++i)
        if (model->mrPapers[i].miValue == static_cast<WORD>(paper)) return true;
    return false;
}

SHORT DefaultPaper(const MODELREC* model) {
    DWORD lang = 0;
    DWORD units = 0;
    if (model->mrModelFlags & MRMF_MULTILANG) {
        // Without a printer handle GetLocaleDefaults only reads the locale and stores nothing.
        GetLocaleDefaults(&lang, &units, nullptr);
        if (units & DRVUNIT_LETTER) return DMPAPER_LETTER;
    }
    return DMPAPER_A4;
}

// Orientation, user size, paper and the paper size fields.
void MergePaper(Merge& m) {
    DEVMODEW& d = m.d->dm;
    const DEVMODEW& w = m.w.dm;
    const MODELREC* mr = m.model;
    TakePublic(m, d.dmOrientation, w.dmOrientation, DM_ORIENTATION,
               IsOneOf(w.dmOrientation, {1, 2}), DMORIENT_PORTRAIT);
    // Comes after the merge so that a landscape request cannot survive on such a model.
    if (m.caps->capPortraitOnly) d.dmOrientation = DMORIENT_PORTRAIT;
    TakePublic(m, d.dmPaperLength, w.dmPaperLength, DM_PAPERLENGTH,
               InRange(w.dmPaperLength, mr->mrMinUserLength, mr->mrMaxUserLength), 2970);
    TakePublic(m, d.dmPaperWidth, w.dmPaperWidth, DM_PAPERWIDTH,
               InRange(w.dmPaperWidth, mr->mrMinUserWidth, mr->mrMaxUserWidth), 2100);

    if (ModelHasPaper(mr, w.dmPaperSize)) {
        if (m.mask & DM_PAPERSIZE) d.dmPaperSize = w.dmPaperSize;
    } else {
        // A paper the model lacks is replaced even outside validate mode and without DM_PAPERSIZE
        // in the mask.
        SHORT paper = DefaultPaper(mr);
        PRIVDEVMODE& pd = m.d->pd;
        d.dmPaperSize = paper;
        pd.pdNupPaper = pd.pdScalePaper = pd.pdPosterSrcPaper = pd.pdPosterPaper = paper;
        pd.pdBookletPaper = paper;
    }

    // With codes 1 to 255 the paper code alone gives the size, so the two size bits go off. For
    // other codes length and width describe the paper.
    if (InRange(d.dmPaperSize, 1, 255)) {
        d.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
        return;
    }
    // For a user size both measures are taken regardless of the mask and then checked as a pair:
    // one bad side replaces both, which avoids a mix of two paper sizes.
    d.dmPaperLength = w.dmPaperLength;
    d.dmPaperWidth = w.dmPaperWidth;
    if (!InRange(d.dmPaperLength, mr->mrMinUserLength, mr->mrMaxUserLength) ||
        !InRange(d.dmPaperWidth, mr->mrMinUserWidth, mr->mrMaxUserWidth)) {
        // These are still the destination's own unit flags; MergeSummary copies the source's at
        // the end.
        int paper = (m.d->pd.pdUnitFlags & DRVUNIT_LETTER) ? DMPAPER_LETTER : DMPAPER_A4;
        PAPERPAIR size = DmGetPaperSize(m.globals, m.d, paper, DMORIENT_PORTRAIT);
        d.dmPaperLength = static_cast<short>(size.y);
        d.dmPaperWidth = static_cast<short>(size.x);
    }
    d.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
}

// Copies, source and colour.
void MergeCopiesSourceColor(Merge& m) {
    DEVMODEW& d = m.d->dm;
    const DEVMODEW& w = m.w.dm;
    TakePublic(m, d.dmCopies, w.dmCopies, DM_COPIES,
               InRange(w.dmCopies, m.model->mrMinCopies, m.model->mrMaxCopies), 1);
    // A tray source is accepted here without asking whether the tray can feed the paper;
    // ApplySourceRules settles that later.
    TakePublic(m, d.dmDefaultSource, w.dmDefaultSource, DM_DEFAULTSOURCE,
               w.dmDefaultSource == DRVSRC_AUTO || w.dmDefaultSource == DRVSRC_BYPASS ||
                   DmIsTraySource(w.dmDefaultSource),
               m.caps->capDefaultSource);
    bool colorValid = IsOneOf(w.dmColor, {DMCOLOR_MONOCHROME, DMCOLOR_COLOR});
    // On a colour-only model a monochrome request is turned into colour here. The validity test
    // above still looks at the requested value.
    short color = m.caps->capColorOnly ? short(DMCOLOR_COLOR) : w.dmColor;
    TakePublic(m, d.dmColor, color, DM_COLOR, colorValid, DMCOLOR_COLOR);
}

// Resolution: 600 dpi, and 300 dpi where the model takes it.
void MergeResolution(Merge& m) {
    DEVMODEW& d = m.d->dm;
    const DEVMODEW& w = m.w.dm;
    CAPRES res = m.caps->capResolutions;
    // With CAPRES_600UNLESSALLOWED, 300 dpi counts as valid only when the saved flags contain
    // DRVFUNC_ALLOW300DPI.
    bool only600 = res == CAPRES_600ONLY ||
                   (res == CAPRES_600UNLESSALLOWED && !(m.savedFlags & DRVFUNC_ALLOW300DPI));
    auto allowed = [only600](short dpi) { return dpi == 600 || (!only600 && dpi == 300); };
    // Both fields must be valid, so a negative quality constant such as DMRES_HIGH is not taken.
    // When both bits are set dmYResolution wins: quality 300 with y 600 gives 600 for both.
    if (allowed(w.dmPrintQuality) && allowed(w.dmYResolution)) {
        if (m.mask & DM_YRESOLUTION) {
            d.dmPrintQuality = d.dmYResolution = w.dmYResolution;
        } else if (m.mask & DM_PRINTQUALITY) {
            d.dmPrintQuality = d.dmYResolution = w.dmPrintQuality;
        }
    } else if (m.validate) {
        d.dmPrintQuality = d.dmYResolution = 600;
    }
    d.dmTTOption = w.dmTTOption;
}

// The paper that decides whether the output function can be used.
SHORT OutputFunctionPaper(const DRVDEVMODE& r) {
    // Extends the order of LayoutPaper by poster and booklet; the first active setting decides.
    if (r.pd.pdScaleOn == 1) return r.pd.pdScalePaper;
    if (r.pd.pdNupOn == 1) return r.pd.pdNupPaper;
    if (r.pd.pdPosterMode != 0) return r.pd.pdPosterPaper;
    if (r.pd.pdBookletFlags & DRVBOOK_ON) return r.pd.pdBookletPaper;
    return r.dm.dmPaperSize;
}

void ReadOutputOption(Merge& m) {
    PRIVDEVMODE& w = m.w.pd;
    // Remembered so that the output function is judged anew only when the stored option has
    // changed. Otherwise the record's own on or off choice stays.
    DWORD previous = w.pdOutputOption;
    ReadPrinterField(m.printer, TEXT("OutputOption"), w.pdOutputOption);
    bool installed = OutputUnitInstalled(*m.caps, w.pdOutputOption);
    if (m.caps->capOutputUnit == CAPOUT_FUNCTION && w.pdOutputOption != previous) {
        bool usable = installed && !(w.pdDuplexFlags & DRVDUP_ON) &&
                      IsOneOf(static_cast<LONG>(w.pdMediaType), {1, 272}) &&
                      DmIsK30OutputPaper(m.globals, OutputFunctionPaper(m.w));
        w.pdOutputUnitOff = usable ? 0 : 1;
    } else if (m.caps->capOutputUnit == CAPOUT_FINISHER && !installed) {
        // A missing finisher switches the unit off; an installed one leaves the record's choice.
        w.pdOutputUnitOff = 1;
    }
}

// The finishers hold a limited number of sorted or stacked sets.
void LimitFinisherCopies(Merge& m) {
    const PRIVDEVMODE& w = m.w.pd;
    short copies = m.w.dm.dmCopies;
    // 0 means no limit. With both finisher bits set, sorted sets get the smaller limit of 10,
    // since it is tested first; 25 sorted sets on finisher 2 alone become 20.
    short limit = 0;
    if (w.pdSortStack == (DRVSORT_ON | DRVSORT_SORT)) {
        if (w.pdOutputOption & DRVOUTOPT_FINISHER1)
            limit = 10;
        else if (w.pdOutputOption & DRVOUTOPT_FINISHER2)
            limit = 20;
    } else if (w.pdSortStack == (DRVSORT_ON | DRVSORT_STACK)) {
        if (w.pdOutputOption & m.caps->capFinishers) limit = m.caps->capStackLimit;
    }
    if (limit != 0 && copies > limit) m.d->dm.dmCopies = limit;
}

// Installed options from the printer data, into the work record.
void ReadInstalledOptions(Merge& m) {
    PRIVDEVMODE& w = m.w.pd;
    // For these models at most the source option is read here, and the output option and copy
    // limit below are skipped.
    if (!m.caps->capReportsTrays) {
        if (m.caps->capReportsSourceOption)
            ReadPrinterField(m.printer, TEXT("SourceOption"), w.pdSourceOption);
        return;
    }
    // The tray values land in the work record and reach the destination with MergeTrays.
    ReadPrinterField(m.printer, TEXT("TrayField"), w.pdTrayField);
    ReadPrinterField(m.printer, TEXT("TrayFeed"), w.pdTrayFeed);
    ReadPrinterField(m.printer, TEXT("BaseTrayPaper"), w.pdBaseTrayPaper);
    ReadPrinterField(m.printer, TEXT("OptionTrayPaper"), w.pdOptionTrayPaper);
    ReadPrinterField(m.printer, TEXT("SpecialTrayPaper"), w.pdSpecialTrayPaper);
    ReadPrinterField(m.printer, TEXT("BaseTrayMediaType"), w.pdBaseTrayMedia);
    ReadPrinterField(m.printer, TEXT("OptionTrayMediaType"), w.pdOptionTrayMedia);
    ReadPrinterField(m.printer, TEXT("SpecialTrayMediaType"), w.pdSpecialTrayMedia);
    ReadPrinterField(m.printer, TEXT("SourceOption"), w.pdSourceOption);
    // Without the duplex unit the work record loses its duplex settings before ReadOutputOption
    // tests them, so a leftover duplex flag does not block the output function.
    if (!(w.pdSourceOption & DRVSRCOPT_DUPLEX)) {
        w.pdDuplexFlags = 0;
        w.pdDuplexOption = 0;
        w.pdBindMargin1 = 0;
        w.pdBindMargin2 = 0;
        w.pdBindEdge = 3;
    }
    ReadOutputOption(m);
    // Needs the output option just read, and dmCopies already merged, because it lowers the
    // destination's copies.
    LimitFinisherCopies(m);
}

// Duplex capability in dmFields of both records.
void SetDuplexCapability(Merge& m) {
    DWORD option = m.w.pd.pdSourceOption;
    bool duplex = false;
    switch (m.caps->capDuplexUnit) {
    case CAPDUP_BUILTIN: duplex = true; break;
    case CAPDUP_OPTION: duplex = option & DRVSRCOPT_DUPLEX; break;
    // Needs the duplex bit and at least one of the two bits in 0x0C.
    case CAPDUP_OPTIONBYTRAY: duplex = (option & DRVSRCOPT_DUPLEX) && (option & 0x0C); break;
    default: break;
    }
    // In the work record the bit decides whether MergeLayoutBlocks applies dmDuplex; in the
    // destination it tells readers whether duplex is available.
    for (DEVMODEW* dm : {&m.w.dm, &m.d->dm}) {
        if (duplex)
            dm->dmFields |= DM_DUPLEX;
        else
            dm->dmFields &= ~DM_DUPLEX;
    }
}

// Collation, ICM method and intent.
void MergePublicRemainder(Merge& m) {
    DRVDEVMODE* d = m.d;
    const DRVDEVMODE& w = m.w;
    TakePublic(m, d->dm.dmCollate, w.dm.dmCollate, DM_COLLATE, IsOneOf(w.dm.dmCollate, {0, 1}), 1);
    TakePublic(m, d->dm.dmLogPixels, w.dm.dmLogPixels, DM_LOGPIXELS, true, 0);
    if ((m.mask & DM_ICMMETHOD) || InRange(w.dm.dmICMMethod, 1, 3))
        d->dm.dmICMMethod = w.dm.dmICMMethod;
    if (IsOneOf(w.pd.pdIcmMethod, {2, 3})) {
        d->pd.pdIcmMethod = w.pd.pdIcmMethod;
        // A private method of 2 or 3 overrides the public one just taken. With ICM off the public
        // field says 1, no ICM, while the private field keeps the choice.
        d->dm.dmICMMethod = w.pd.pdIcmOn == 1 ? w.pd.pdIcmMethod : 1;
    }
    // The fallback is the field itself, so an invalid intent changes nothing even in validate
    // mode.
    TakePublic(m, d->dm.dmICMIntent, w.dm.dmICMIntent, DM_ICMINTENT,
               InRange(w.dm.dmICMIntent, 1, 4), d->dm.dmICMIntent);
    TakeIfValid(d->pd.pdIcmIntent, w.pd.pdIcmIntent, InRange(w.pd.pdIcmIntent, 1, 4));
}

// DRVFINISHER_NONE means that the model takes no finisher at all, 0 that sorting is off or no unit
// is installed. If several bits are set, the first test decides.
DWORD FinisherWord(const MODELCAPS& caps, const PRIVDEVMODE& w) {
    if (caps.capFinishers == 0) return DRVFINISHER_NONE;
    if (!(w.pdSortStack & DRVSORT_ON)) return 0;
    if (w.pdOutputOption & DRVOUTOPT_FINISHER1) return 0x70000;
    if (w.pdOutputOption & DRVOUTOPT_FINISHER2) return 0x90000;
    if (w.pdOutputOption & DRVOUTOPT_OUTPUTFUNC) return 0xB0000;
    return 0;
}

// Media, device format, finisher word and output bytes.
void MergeMediaAndFormat(Merge& m) {
    PRIVDEVMODE& d = m.d->pd;
    const PRIVDEVMODE& w = m.w.pd;
    if (DmCapListHas(m.caps->capMediaTypes, w.pdMediaType))
        d.pdMediaType = w.pdMediaType;
    else if (m.validate)
        d.pdMediaType = m.caps->capDefaultMedia;
    if (IsOneOf(w.pdSurfaceFormat, {DRVSURF_COLOR24, DRVSURF_MONO1}))
        d.pdSurfaceFormat = w.pdSurfaceFormat;
    else if (m.validate)
        d.pdSurfaceFormat = DRVSURF_COLOR24;
    d.pdFinisherWord = FinisherWord(*m.caps, w);
    TakeIfValid(d.pdBanding, w.pdBanding, w.pdBanding <= 1);
    // Brings in pdSortStack unchecked, which is why RestrictOutput has to run after this step.
    CopyFields(d, w, {PD_RANGE(pdSortStack, pdReserved291)});
    // Without any of the low four bits, all four are set: 0x30 gives 15.
    d.pdColorPlanes = OrDefault(w.pdColorPlanes, (w.pdColorPlanes & 0x0F) != 0, 15);
}

void ClearFinisherFields(PRIVDEVMODE& pd) {
    pd.pdSortStack = 0;
    pd.pdFinishOn = 0;
    pd.pdFinishKind = 0;
    pd.pdFinishPosition = 0;
}

// What the installed output options leave possible.
void RestrictOutput(Merge& m) {
    PRIVDEVMODE& d = m.d->pd;
    DWORD option = m.w.pd.pdOutputOption;
    const MODELCAPS& caps = *m.caps;
    if (caps.capFinishers != 0 && !(option & caps.capFinishers)) ClearFinisherFields(d);
    if (caps.capOutputUnit == CAPOUT_NONE) return;
    if (!OutputUnitInstalled(caps, option))
        d.pdOutputUnitOff = 1;
    else if (caps.capOutputUnit == CAPOUT_FUNCTION)
        d.pdReverseOrder = 0;  // the output function takes no reverse order
}

// N-up, scaling, overlay and duplex blocks.
void MergeLayoutBlocks(Merge& m) {
    PRIVDEVMODE& d = m.d->pd;
    const PRIVDEVMODE& w = m.w.pd;
    // An invalid value in these fields becomes the default even outside validate mode: pdNupOrder
    // 0 gives 4.
    d.pdNupOn = OrDefault(w.pdNupOn, w.pdNupOn <= 1, 0);
    d.pdNupColumns = OrDefault(w.pdNupColumns, InRange(w.pdNupColumns, 1, 2), 1);
    d.pdNupRows = OrDefault(w.pdNupRows, InRange(w.pdNupRows, 1, 2), 1);
    d.pdNupLayout = OrDefault(w.pdNupLayout, InRange(w.pdNupLayout, 1, 4), 1);
    d.pdNupOrder = OrDefault(w.pdNupOrder, InRange(w.pdNupOrder, 1, 4), 4);
    d.pdNupStyle = OrDefault(w.pdNupStyle, w.pdNupStyle <= 1, 0);
    d.pdNupFlag1 = 1;
    d.pdNupFlag2 = 1;
    d.pdScaleOn = OrDefault(w.pdScaleOn, w.pdScaleOn <= 1, 0);
    d.pdScaleMode = OrDefault(w.pdScaleMode, InRange(w.pdScaleMode, 1, 2), 1);
    // The overlay block is pdOverlayOn to pdOverlayLast, the duplex block
    // pdDuplexFlags to pdDuplexExtra.
    CopyFields(d, w,
               {PD_FIELD(pdNupPaper), PD_FIELD(pdNupBorder), PD_FIELD(pdScalePaper),
                PD_FIELD(pdScalePercent), PD_FIELD(pdPosterSrcPaper), PD_FIELD(pdPosterPaper),
                PD_FIELD(pdBookletPaper), PD_RANGE(pdOverlayOn, pdReserved326),
                PD_RANGE(pdDuplexFlags, pdTrayMismatch)});
    // Runs after the duplex block is copied, because it derives the flags and the bind edge anew
    // from dmDuplex.
    if (m.w.dm.dmFields & DM_DUPLEX) DmApplyPublicDuplex(m.d, &m.w);
    // The test reads the merged paper, media, source and output unit of the destination, so it has
    // to follow the steps that set them.
    if (!DmIsDuplexAllowed(m.globals, m.d)) d.pdDuplexFlags = 0;
}

// Watermark choices and its colour.
void MergeWatermark(Merge& m) {
    PRIVDEVMODE& d = m.d->pd;
    const PRIVDEVMODE& w = m.w.pd;
    d.pdWatermarkOn = OrDefault(w.pdWatermarkOn, w.pdWatermarkOn <= 1, 0);
    d.pdWatermarkTile = OrDefault(w.pdWatermarkTile, w.pdWatermarkTile <= 1, 0);
    d.pdWatermarkPosition =
        OrDefault(w.pdWatermarkPosition, InChoices(w.pdWatermarkPosition, kWmPositions), 0);
    d.pdWatermarkStyle = OrDefault(w.pdWatermarkStyle, InChoices(w.pdWatermarkStyle, kWmStyles), 0);
    // The check also guards the table lookup below: a value outside 0 to 6 becomes 0 before it is
    // used as an index.
    d.pdWatermarkColor = OrDefault(w.pdWatermarkColor, InChoices(w.pdWatermarkColor, kWmColors), 0);
    d.pdWatermarkFrame = OrDefault(w.pdWatermarkFrame, InChoices(w.pdWatermarkFrame, kWmFrames), 0);
    // pdWatermarkDensity must arrive before the colour is worked out. Density 155 with colour 1
    // gives 0x0000FF | 100 * 0x010101, which is 0x6464FF.
    CopyFields(d, w,
               {PD_FIELD(pdWatermarkDensity), PD_FIELD(pdWatermarkIndex),
                PD_RANGE(pdWatermarkX, pdWatermarkPosition)});
    // Density 255 is the pure colour, 0 white.
    d.pdWatermarkRgb =
        kWmColorValues[d.pdWatermarkColor] | (255u - d.pdWatermarkDensity) * 0x010101u;
    d.pdWatermarkReserved = OrDefault(w.pdWatermarkReserved, w.pdWatermarkReserved <= 1, 0);
    d.pdWatermarkPages = OrDefault(w.pdWatermarkPages, InRange(w.pdWatermarkPages, 1, 3), 1);
    d.pdWatermarkSize = OrDefault(w.pdWatermarkSize, InRange(w.pdWatermarkSize, 1, 999), 100);
    d.pdWatermarkFirst = OrDefault(w.pdWatermarkFirst, InRange(w.pdWatermarkFirst, 1, 999), 1);
    d.pdWatermarkLast = OrDefault(w.pdWatermarkLast, InRange(w.pdWatermarkLast, 1, 999), 999);
    d.pdWatermarkAngle = OrDefault(w.pdWatermarkAngle, InRange(w.pdWatermarkAngle, 0, 360), 0);
    d.pdWatermarkFont = OrDefault(w.pdWatermarkFont, InChoices(w.pdWatermarkFont, kWmFonts), 4);
}

void CopyPosterBlock(PRIVDEVMODE& d, const PRIVDEVMODE& w) {
    // The reserved fields that end the ranges are left out and keep the destination's contents.
    CopyFields(d, w,
               {PD_RANGE(pdPosterMode, pdReserved772), PD_RANGE(pdPosterOrientation, pdReserved798),
                PD_RANGE(pdPosterOverlapX, pdReserved805)});
}

void CopyBookletAndStamp(PRIVDEVMODE& d, const PRIVDEVMODE& w) {
    d.pdBookletFlags = w.pdBookletFlags;
    // The groups are read from the work record, since the destination gets them only in
    // MergeSummary.
    if (w.pdPerUserGroups & 0x200) d.pdBookletFlags &= static_cast<BYTE>(~DRVBOOK_CHECKBOX);
    CopyFields(d, w,
               {PD_RANGE(pdBookletType, pdReserved985), PD_RANGE(pdStampUserOn, pdReserved819),
                PD_RANGE(pdStampUserText, pdReserved948), PD_FIELD(pdUserName)});
}

void MergeColorChoices(PRIVDEVMODE& d, const PRIVDEVMODE& w) {
    // Here an invalid value leaves the destination as it is; this step sets no defaults, not even
    // in validate mode.
    TakeIfValid(d.pdSaveToner, w.pdSaveToner, w.pdSaveToner <= 1);
    TakeIfValid(d.pdSmoothing, w.pdSmoothing, IsOneOf(w.pdSmoothing, {0, 2}));
    TakeIfValid(d.pdColorMatchSystem, w.pdColorMatchSystem, w.pdColorMatchSystem <= 1);
    TakeIfValid(d.pdColorMatchMode, w.pdColorMatchMode,
                w.pdColorMatchMode <= 4 || w.pdColorMatchMode == 128);
    TakeIfValid(d.pdColorMatchText, w.pdColorMatchText, w.pdColorMatchText <= 2);
    TakeIfValid(d.pdColorMatchGraphic, w.pdColorMatchGraphic, w.pdColorMatchGraphic <= 2);
    TakeIfValid(d.pdColorMatchImage, w.pdColorMatchImage, w.pdColorMatchImage <= 2);
    TakeIfValid(d.pdIcmOn, w.pdIcmOn, w.pdIcmOn <= 1);
    TakeIfValid(d.pdColorDither, w.pdColorDither, InRange(w.pdColorDither, 259, 263));
    TakeIfValid(d.pdMonoDither, w.pdMonoDither, InRange(w.pdMonoDither, 259, 263));
    TakeIfValid(d.pdColorBits, w.pdColorBits, IsOneOf(w.pdColorBits, {1, 2, 4}));
    TakeIfValid(d.pdMonoBits, w.pdMonoBits, IsOneOf(w.pdMonoBits, {1, 2, 4}));
    TakeIfValid(d.pdTrueGray, w.pdTrueGray, InRange(w.pdTrueGray, 64, 67));
    // The eight levels share the range 0 to 100, so the loop runs over member pointers.
    for (BYTE PRIVDEVMODE::*level :
         {&PRIVDEVMODE::pdBrightness, &PRIVDEVMODE::pdContrast, &PRIVDEVMODE::pdSaturation,
          &PRIVDEVMODE::pdRedLevel, &PRIVDEVMODE::pdGreenLevel, &PRIVDEVMODE::pdBlueLevel,
          &PRIVDEVMODE::pdMonoBrightness, &PRIVDEVMODE::pdMonoContrast})
        TakeIfValid(d.*level, w.*level, w.*level <= 100);
    d.pdColorSlider = w.pdColorSlider;
}

// Poster, booklet, stamp and quality blocks.
void MergeQualityBlocks(Merge& m) {
    PRIVDEVMODE& d = m.d->pd;
    const PRIVDEVMODE& w = m.w.pd;
    CopyPosterBlock(d, w);
    CopyBookletAndStamp(d, w);
    BYTE variant = w.pdPaperBits & DRVPB_VARIANTMASK;
    // Variants 1 and 2 keep their byte except for bits 2 to 4, which 0x1C clears; any other
    // variant resets the whole byte to 1.
    d.pdPaperBits = (variant == 1 || variant == 2) ? static_cast<BYTE>(w.pdPaperBits & ~0x1C) : 1;
    d.pdEtcOption1 = w.pdEtcOption1;
    d.pdDitherAlt = w.pdDitherAlt;
    d.pdRotateOption1 = w.pdRotateOption1;
    d.pdRotateOption2 = w.pdRotateOption2;
    d.pdQualityMode = w.pdQualityMode;
    d.pdImageQuality = w.pdImageQuality;
    if (m.model->mrModelFlags & MRMF_MULTILANG)
        d.pdTrueTypeMode = 2;
    else
        d.pdTrueTypeMode = OrDefault(w.pdTrueTypeMode, InRange(w.pdTrueTypeMode, 1, 3), 1);
    MergeColorChoices(d, w);
    // Overrides the bit depths just merged. The 300 dpi case reads the merged resolution, so
    // MergeResolution must have run.
    CAPONEBIT oneBit = m.caps->capOneBitMerge;
    if (oneBit == CAPONEBIT_ALWAYS ||
        (oneBit == CAPONEBIT_AT300 && m.d->dm.dmPrintQuality == 300)) {
        d.pdColorBits = d.pdMonoBits = 1;
        m.w.pd.pdColorBits = m.w.pd.pdMonoBits = 1;
    }
}

// The derived fields as the work record has them.
void MergeDerivedBlock(Merge& m) {
    PRIVDEVMODE& d = m.d->pd;
    const PRIVDEVMODE& w = m.w.pd;
    CopyFields(d, w,
               {PD_FIELD(pdFeedCode), PD_FIELD(pdPageAngle), PD_FIELD(pdPaperLengthPx),
                PD_FIELD(pdPaperWidthPx), PD_FIELD(pdPrintLeft), PD_FIELD(pdPrintTop),
                PD_FIELD(pdUserPreset)});
    d.pdEdgeMargin1 = w.pdPrintTop;
    DmSetPostcardMargins(m.d);
}

// Trays and installed options; the memory from printer data.
void MergeTrays(Merge& m) {
    PRIVDEVMODE& d = m.d->pd;
    const PRIVDEVMODE& w = m.w.pd;
    // pdTrayField, pdTrayFeed, the three paper and the three media arrays,
    // then the options and the memory.
    CopyFields(d, w, {PD_RANGE(pdTrayField, pdPageAngle)});
    // Read after the block copy, which would otherwise overwrite it.
    if (!m.caps->capReportsTrays)
        ReadPrinterField(m.printer, TEXT("TrayInfo"), d.pdTrayField[DRVTRAY_OPTION]);
    // If the value cannot be read, the memory copied with the block stays, and RaiseMemory then
    // corrects it.
    ReadPrinterField(m.printer, TEXT("TotalMemory"), d.pdTotalMemory);
}

// The function-level flags come from the environment file only.
void LoadFunctionFlags(Merge& m) {
    BYTE flags[4] = {};
    // If the hook reports failure the destination keeps the flags it had.
    if (!m.hooks->pfnReadEnvFile(m.globals, flags, sizeof flags)) return;
    // The first byte is the lowest: 01 00 00 80 gives 0x80000001.
    m.d->pd.pdFunctionFlags =
        DWORD(flags[0]) | DWORD(flags[1]) << 8 | DWORD(flags[2]) << 16 | DWORD(flags[3]) << 24;
}

// Memory minimum of the model.
void RaiseMemory(Merge& m) {
    DWORD& memory = m.d->pd.pdTotalMemory;
    const MODELCAPS& caps = *m.caps;
    // With a list the size must be one of its entries, so even a larger size falls back to the
    // default. Without one the minimum is just a floor.
    if (caps.capMemoryChoices.count != 0) {
        if (!DmCapListHas(caps.capMemoryChoices, memory)) memory = caps.capDefaultMemory;
    } else if (memory < caps.capMemoryMinimum) {
        memory = caps.capMemoryMinimum;
    }
}

// The section of the printer in keslc.ini: its name, "" when unknown.
void ReadPrinterName(HANDLE printer, LPWSTR name, DWORD capacity) {
    name[0] = 0;
    DWORD needed = 0;
    // The first call only asks for the size and is expected to fail; any other outcome leaves the
    // name empty.
    if (GetPrinterW(printer, 2, nullptr, 0, &needed) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(PRINTER_INFO_2W))
        return;
    auto* info = static_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, needed));
    if (!info) return;
    // The name must be strictly shorter than the capacity, so the terminator fits too.
    if (GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed) &&
        info->pPrinterName && WStrLen(info->pPrinterName) < static_cast<int>(capacity))
        WStrCpy(name, info->pPrinterName);
    GlobalFree(info);
}

void ReadUserCodeIni(Merge& m) {
    PRIVDEVMODE& d = m.d->pd;
    WCHAR path[MAX_PATH];
    WCHAR section[MAX_PATH];
    UINT length = GetSystemDirectoryW(path, MAX_PATH);
    // Cleared first, so the early return below leaves no old code behind.
    d.pdUseUserCode = 0;
    std::memset(d.pdUserCode, 0, sizeof d.pdUserCode);
    // A directory longer than the buffer gives a length of MAX_PATH or more and is caught by the
    // same sum.
    if (length == 0 || length + WStrLen(m.model->mrUserCodeIni) >= MAX_PATH) return;
    WStrCat(path, m.model->mrUserCodeIni);
    ReadPrinterName(m.printer, section, MAX_PATH);
    d.pdUseUserCode = static_cast<BYTE>(GetPrivateProfileIntW(section, TEXT("UserCode"), 0, path));
    // The field holds 15 characters and the terminator.
    GetPrivateProfileStringW(section, TEXT("UserCodeString"), TEXT(""), d.pdUserCode,
                             sizeof d.pdUserCode / sizeof(WCHAR), path);
    Terminate(d.pdUserCode);
}

// The user code, from printer data or keslc.ini.
void MergeUserCode(Merge& m) {
    PRIVDEVMODE& d = m.d->pd;
    // Zeroed, so a value that cannot be read leaves bit 0x04 clear and the INI file is used.
    BYTE flag[4] = {};
    ReadPrinterValue(m.printer, TEXT("UserCodeFlag"), flag, sizeof flag);
    if (!(flag[0] & 0x04)) {
        ReadUserCodeIni(m);
        return;
    }
    // Bit 0x04 selects the printer data over the INI file, and bit 0x01 turns the user code on.
    d.pdUseUserCode = flag[0] & 0x01;
    // Zeroed as well, so an unreadable string ends as an empty code.
    WCHAR code[16] = {};
    ReadPrinterValue(m.printer, TEXT("UserCodeString"), code, sizeof code);
    std::memcpy(d.pdUserCode, code, sizeof code);
    Terminate(d.pdUserCode);
}

// Form file, texts and image options.
void MergeTexts(Merge& m) {
    CopyFields(m.d->pd, m.w.pd,
               {PD_FIELD(pdOverlayFile), PD_FIELD(pdBasicText), PD_FIELD(pdDriverDir),
                PD_FIELD(pdReserved1012), PD_FIELD(pdImageOptimize), PD_FIELD(pdImageCorrect),
                PD_FIELD(pdEtcOption2), PD_FIELD(pdEtcOption3), PD_FIELD(pdRotate180)});
}

// Text fields that came from outside end within their fields.
void TerminateTexts(DRVDEVMODE* d) {
    // Fixed-size fields may arrive full and without a terminator. A device name of 32 characters
    // is cut to 31.
    Terminate(d->dm.dmDeviceName);
    Terminate(d->pd.pdStampUserText);
    Terminate(d->pd.pdStampDateText);
    Terminate(d->pd.pdUserName);
    Terminate(d->pd.pdOverlayFile);
    Terminate(d->pd.pdBasicText);
}

// A paper that the chosen tray cannot feed.
bool SourceToAuto(Merge& m, SHORT paper, short source) {
    const SOURCEREFUSAL* r = m.caps->capSourceRefusal;
    if (r == nullptr || !DmCapListHas(r->sources, source)) return false;
    // On the listed sources these papers are accepted from tray 1 only, and this answer comes
    // before the general lists.
    if (DmCapListHas(r->papersOffTray1, paper)) return source != DRVSRC_TRAY1;
    bool multi = m.model->mrModelFlags & MRMF_MULTILANG;
    // Multi-language models use their own list if it has entries, else the common one; the others
    // add papersDomestic to the common one.
    const CAPLIST& papers = multi && r->papersMulti.count != 0 ? r->papersMulti : r->papers;
    return DmCapListHas(papers, paper) || (!multi && DmCapListHas(r->papersDomestic, paper));
}

// Papers that a tray cannot feed move to another source.
void ApplySourceRules(Merge& m) {
    DEVMODEW& dm = m.d->dm;
    PRIVDEVMODE& pd = m.d->pd;
    const MODELCAPS& caps = *m.caps;
    // DmMergeDevModeWith sets the output paper shortly before this step, so the rules judge the
    // sheet that is really fed.
    SHORT paper = pd.pdOutputPaper;
    if (SourceToAuto(m, paper, dm.dmDefaultSource)) {
        dm.dmDefaultSource = DRVSRC_AUTO;
        return;
    }
    // Models without bypass papers end here, so the K30 paper test below does not touch them.
    if (caps.capBypassPapers.count == 0) return;
    if (caps.capBypassByPosterSheet && pd.pdPosterMode != 0) paper = pd.pdPosterPaper;
    if (DmCapListHas(caps.capBypassPapers, paper) && DmIsTraySource(dm.dmDefaultSource)) {
        dm.dmDefaultSource = DRVSRC_BYPASS;
        pd.pdSortStack = 0;
    }
    if (!DmIsK30OutputPaper(m.globals, paper)) pd.pdOutputUnitOff = 1;
}

// Fit-to-page scale; zoom keeps its percentage.
void ApplyScale(Merge& m) {
    const PRIVDEVMODE& pd = m.d->pd;
    if (pd.pdScaleOn == 1) {
        if (pd.pdScaleMode == DRVSCALE_FIT) DmComputeScale(m.globals, m.d, pd.pdScalePaper);
    } else {
        DmComputeScale(m.globals, m.d, pd.pdNupOn == 1 ? pd.pdNupPaper : m.d->dm.dmPaperSize);
    }
}

// The finishing check's answer corrects kind and position.
void ApplyFinishing(Merge& m) {
    PRIVDEVMODE& pd = m.d->pd;
    if (!pd.pdFinishOn) return;
    // The K30 check may already have changed the record. It then answers 1, for which
    // DmApplyFinishingAnswer changes nothing.
    int answer = m.caps->capFinishing == CAPFIN_KIND6
                     ? DmCheckFinishingK30(m.globals, m.d, pd.pdFinishKind, pd.pdFinishPosition)
                     : DmCheckFinishing(m.globals, m.d, pd.pdFinishKind, pd.pdFinishPosition);
    DmApplyFinishingAnswer(m.d, answer);
}

// Unit flags, per-user groups, feed-edge cache and the request summary.
void MergeSummary(Merge& m) {
    CopyFields(m.d->pd, m.w.pd,
               {PD_FIELD(pdUnitFlags), PD_FIELD(pdPerUserGroups), PD_FIELD(pdFeedEdgeCache),
                PD_FIELD(pdSummaryValid), PD_FIELD(pdSummaryFinish), PD_FIELD(pdSummaryOutput),
                PD_FIELD(pdSummaryDuplex)});
}

// Which of the source the merge may take.
void ChooseWorkRecord(Merge& m, const DRVDEVMODE* source) {
    const DRVDEVMODE* d = m.d;
    m.validate = false;
    // The source must have the expected version and public size, with a private part that is
    // either absent or full size. Everything else is treated like a missing source.
    if (!source || source->dm.dmDriverVersion != DRVDM_DRIVERVERSION ||
        source->dm.dmSize != DRVDM_PUBLICSIZE ||
        (source->dm.dmDriverExtra != 0 && source->dm.dmDriverExtra != DRVDM_EXTRASIZE)) {
        m.validate = true;
        m.w = *d;
    } else if (source->dm.dmDriverExtra == DRVDM_EXTRASIZE &&
               source->pd.pdModelCode == d->pd.pdModelCode) {
        // Private fields are taken only from a record of the same model; for another model the
        // destination's private part stands in.
        m.w = *source;
    } else {
        // A public-only record is 220 bytes long: read no further.
        m.w = *d;
        std::memcpy(&m.w.dm, &source->dm, DRVDM_PUBLICSIZE);
    }
    m.savedFlags = m.w.pd.pdFunctionFlags;
    // In validate mode w is a copy of the destination, so the mask is its own dmFields.
    m.mask = d->dm.dmFields & m.w.dm.dmFields;
}

int ReadEnvFile(DRVGLOBALS* globals, BYTE* buffer, DWORD count) {
    return DmAccessEnvFile(globals, buffer, count, 0);
}

// Handing these two functions over as a table lets DmMergeDevModeWith run with other ones.
const MERGEHOOKS kInterfaceHooks = {ReadEnvFile, DmApplySessionLimits};

}  // namespace

// The answer is read as bits: 0x10 swaps the kind, a low nibble of 2 the position. So 17 (0x11)
// swaps the kind, 18 (0x12) both, and 1 and 3 change nothing. 0 and 4 switch finishing off.
void DmApplyFinishingAnswer(DRVDEVMODE* record, int answer) {
    PRIVDEVMODE& pd = record->pd;
    if (answer & 0x10) pd.pdFinishKind = pd.pdFinishKind == 1 ? 2 : 1;
    if ((answer & 0x0F) == 2) pd.pdFinishPosition = pd.pdFinishPosition == 2 ? 1 : 2;
    if (answer == 0 || answer == 4) {
        pd.pdFinishOn = 0;
        pd.pdFinishKind = 0;
        pd.pdFinishPosition = 0;
        pd.pdFinishExtra = 0;
    }
}

// The ICM bits go on for colour with pdColorMatchSystem 0, or with a value above 1 if
// pdColorMatchMode is not 0. Value 1 turns them off.
DRVDEVMODE* DmSetIcmFields(DRVDEVMODE* record) {
    const PRIVDEVMODE& pd = record->pd;
    record->dm.dmDitherType = 1;
    bool icm = record->dm.dmColor == DMCOLOR_COLOR && pd.pdColorMatchSystem != 1 &&
               (pd.pdColorMatchSystem == 0 || pd.pdColorMatchMode != 0);
    if (icm)
        record->dm.dmFields |= DM_ICMMETHOD | DM_ICMINTENT;
    else
        record->dm.dmFields &= ~(DM_ICMMETHOD | DM_ICMINTENT);
    return record;
}

void DmNoOp(PUICONTEXT context) {}

int DmMergeDevMode(DRVGLOBALS* globals, DRVDEVMODE* dest, DRVDEVMODE* source, HANDLE printer) {
    return DmMergeDevModeWith(&kInterfaceHooks, globals, dest, source, printer);
}

// The result is 1 also when missing globals, model or destination end the call at once. A null
// source is allowed: the destination is then checked against the model's limits.
int DmMergeDevModeWith(const MERGEHOOKS* hooks, DRVGLOBALS* globals, DRVDEVMODE* dest,
                       DRVDEVMODE* source, HANDLE printer) {
    if (!globals || !globals->pModelRec || !dest) return 1;
    Merge m;
    m.hooks = hooks;
    m.globals = globals;
    m.model = globals->pModelRec;
    m.caps = &DmGetModelCaps(globals);
    m.printer = printer;
    m.d = dest;
    // Fills w, validate, mask and savedFlags, which are uninitialised until then and read by the
    // later steps.
    ChooseWorkRecord(m, source);
    MergePaper(m);
    MergeCopiesSourceColor(m);
    MergeResolution(m);
    // Comes before the steps that copy w onward, so that they pass on the installed options.
    ReadInstalledOptions(m);
    SetDuplexCapability(m);
    MergePublicRemainder(m);
    MergeMediaAndFormat(m);
    RestrictOutput(m);
    MergeLayoutBlocks(m);
    MergeWatermark(m);
    MergeQualityBlocks(m);
    MergeDerivedBlock(m);
    MergeTrays(m);
    LoadFunctionFlags(m);
    RaiseMemory(m);
    // The work record carries the destination's model code in each of the three cases of
    // ChooseWorkRecord.
    dest->pd.pdModelCode = m.w.pd.pdModelCode;
    MergeUserCode(m);
    MergeTexts(m);
    TerminateTexts(dest);
    DmSetPaperSize(globals, dest, dest->dm.dmPaperSize);
    // LayoutPaper looks at the merged scale and N-up settings, so the blocks above must be
    // complete.
    DmSetOutputPaper(globals, dest, LayoutPaper(*dest));
    ApplySourceRules(m);
    ApplyScale(m);
    // Follows ApplySourceRules, because the trays that the check searches depend on
    // dmDefaultSource.
    ApplyFinishing(m);
    MergeSummary(m);
    DmFinalizeDevMode(globals, dest);
    hooks->pfnApplySessionLimits(dest);
    return 1;
}
