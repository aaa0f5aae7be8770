// The capability table of the family: one row per model index.
#include "capabilities.h"

namespace {

// Media types a record may choose.
const int kMediaBasic[] = {1, 2, 3, 257};
// The basic types plus 272 and 274, for the C20, C20D, K10 and K20 rows.
const int kMediaThick[] = {1, 2, 3, 257, 272, 274};
// Adds 263 and 276 to the types of kMediaThick.
const int kMediaK30[] = {1, 2, 3, 257, 263, 272, 274, 276};
// A single choice, so it has to agree with capDefaultMedia of the P90 row, also 257; otherwise a
// default record would hold a media type that its own model does not list.
const int kMediaP90[] = {257};

// In KB, so 64, 96 and 128 MB. This is a list of exact choices and not a minimum: another amount
// gives capDefaultMemory, 98304 in the P90 row, so that default must stay one of these values.
const int kMemoryP90[] = {65536, 98304, 131072};

// Papers printed on both sides, and papers duplex refuses.
const int kDuplexPapers[] = {8, 12, 9, 13, 14, 3, 5, 1};
// kDuplexPapers plus 680 and 681. The K30 row sets capDuplexListedOnly, so a paper missing here,
// such as 11, is refused duplex; the C20 and C20D rows name kDuplexPapers without that flag.
const int kDuplexPapersK30[] = {8, 12, 9, 13, 14, 680, 681, 3, 5, 1};
// Holds the same codes as kRefusedC, but as a separate list, so a change to one does not reach the
// other.
const int kDuplexRefusedC20D[] = {43, 70, 88, 256, 518, 668, 669, 670, 671, 692, 693};
// Works the other way round from the listed papers: a code that is absent passes this check, so
// paper 9 is accepted while 8 and 12 are refused.
const int kDuplexRefusedA30[] = {3, 8, 11, 12, 43, 256, 518, 668, 669, 670, 671, 692, 693};
// Counts on top of kDuplexRefusedA30, so paper 5 is refused on an A30 that is not multi-language
// and accepted on one that is.
const int kDuplexRefusedA30Domestic[] = {5, 7};

// Papers fed from the bypass tray only, and papers the K30's output unit takes.
const int kBypassPapersK10[] = {257, 70,  88,  43,  680, 681, 7,   518,
                                668, 669, 670, 671, 692, 693, 666, 256};
// Differs from the K10 list by taking in 667 and leaving out 680 and 681, which Tray2to4AvailK30
// offers in ordinary trays.
const int kBypassPapersK30[] = {667, 257, 70,  88,  43,  7,   518, 668,
                                669, 670, 671, 692, 693, 666, 256};
// An empty list would mean every paper, as in the K10 and K20 rows, so emptying this one would
// lift the limit instead of closing the unit.
const int kOutputPapersK30[] = {667, 257, 8, 12, 9, 13, 11, 14, 680, 681, 3, 5, 1, 6};

// Papers some trays cannot feed.
const int kSourcesOptionTray1[] = {DRVSRC_OPTTRAY1};
// DRVSRC_TRAY1 has to be listed even though kRefusedCOffTray1 exempts it, because the papers of
// kRefusedC are refused on tray 1 too.
const int kSourcesTray1To2[] = {DRVSRC_TRAY1, DRVSRC_OPTTRAY1, DRVSRC_OPTTRAY2};
const int kRefusedA[] = {43, 256, 518, 668, 669, 670, 671, 692, 693};
// Paper 43 is not here but in kRefusedA30Multi, so optional tray 1 refuses it on multi-language
// models only.
const int kRefusedA30[] = {256, 518, 668, 669, 671, 692, 693};
// Replaces kRefusedA30 instead of adding to it, which is why 256 and 518 appear in both; paper 668
// is refused only on models that are not multi-language.
const int kRefusedA30Multi[] = {43, 256, 518};
const int kRefusedC[] = {43, 70, 88, 256, 518, 668, 669, 670, 671, 692, 693};
const int kRefusedCDomestic[] = {6, 7};
// A5 can still be fed from tray 1; of the trays in kSourcesTray1To2 only the two optional ones
// refuse it.
const int kRefusedCOffTray1[] = {DMPAPER_A5};

// The values go by position: sources, papers, papersMulti, papersDomestic, papersOffTray1. The
// members share one type, so two lists swapped by mistake would still compile and silently change
// the rules.
const SOURCEREFUSAL kSourceRefusalA = {
    CapList(kSourcesOptionTray1), CapList(kRefusedA), {}, {}, {}};
const SOURCEREFUSAL kSourceRefusalA30 = {
    CapList(kSourcesOptionTray1), CapList(kRefusedA30), CapList(kRefusedA30Multi), {}, {}};
// The C10, C20 and C20D rows point at this one object, so an edit reaches all three. Paper 6 is
// refused on each tray concerned when the model is not multi-language and passes when it is.
const SOURCEREFUSAL kSourceRefusalC = {CapList(kSourcesTray1To2),
                                       CapList(kRefusedC),
                                       {},
                                       CapList(kRefusedCDomestic),
                                       CapList(kRefusedCOffTray1)};

// SetModelDefaults ORs the first value into pdQualityMode, 0 | 2 = 2, and assigns 3, 67 and 1 over
// the common values 1, 64 and 0.
const QUALITYDEFAULTS kQualityP90 = {2, 3, 67, 1};

// For the K10 and K20 rows; the K30 row names DRVOUTOPT_FINISHER2 alone.
const DWORD kFinishersBoth = DRVOUTOPT_FINISHER1 | DRVOUTOPT_FINISHER2;

// Rows in model-index order; members left out take the values of MODELCAPS.
const MODELCAPS kModelCaps[MODEL_COUNT + 1] = {
    // MODEL_NONE: a name outside the family.
    {.capMediaTypes = CapList(kMediaBasic)},
    // MODEL_C10
    {.capName = TEXT("VORDA ZANTO Color C10"),
     .capModelCode = DRVCODE_C10,
     .capDefaultBypassTray = 1,
     .capDefaultSourceOption = 0x80,
     .capMediaTypes = CapList(kMediaBasic),
     .capMemoryMinimum = 32768,
     .capSourceRefusal = &kSourceRefusalC,
     .capAltHalftone = true,
     .capPrintFunctionToggles = 0x2},
    // MODEL_C20
    {.capName = TEXT("VORDA ZANTO Color C20"),
     .capModelCode = DRVCODE_C20,
     .capDefaultBypassTray = 1,
     .capDefaultSourceOption = 0x80,
     .capResolutions = CAPRES_600ONLY,
     .capMediaTypes = CapList(kMediaThick),
     .capMemoryMinimum = 32768,
     .capDuplexPapers = CapList(kDuplexPapers),
     .capSourceRefusal = &kSourceRefusalC,
     .capPostcardMargins = true,
     .capAltHalftone = true},
    // MODEL_C20D
    {.capName = TEXT("VORDA ZANTO Color C20D"),
     .capModelCode = DRVCODE_C20D,
     .capDefaultBypassTray = 1,
     .capDefaultMemory = 65536,
     .capDefaultSourceOption = 0x81,
     .capResolutions = CAPRES_600ONLY,
     .capMediaTypes = CapList(kMediaThick),
     .capMemoryMinimum = 65536,
     .capDuplexUnit = CAPDUP_BUILTIN,
     .capDuplexPapers = CapList(kDuplexPapers),
     .capDuplexRefused = CapList(kDuplexRefusedC20D),
     .capSourceRefusal = &kSourceRefusalC,
     .capPostcardMargins = true,
     .capAltHalftone = true},
    // MODEL_B10
    {.capName = TEXT("VORDA ZANTO Color B10"),
     .capModelCode = DRVCODE_B10,
     .capMediaTypes = CapList(kMediaBasic),
     .capMemoryMinimum = 32768,
     .capOneBitMerge = CAPONEBIT_AT300,
     .capOneBitPrint = CAPONEBIT_AT300,
     .capRotation = {0, 90, 270, 0, 90, 0, 0, 270},
     .capPrintFunctionToggles = 0x4000},
    // MODEL_B20
    {.capName = TEXT("VORDA ZANTO Color B20"),
     .capModelCode = DRVCODE_B10,
     .capMediaTypes = CapList(kMediaBasic),
     .capMemoryMinimum = 32768,
     .capOneBitMerge = CAPONEBIT_AT300,
     .capOneBitPrint = CAPONEBIT_AT300,
     .capRotation = {0, 90, 270, 0, 90, 0, 0, 270}},
    // MODEL_A10
    {.capName = TEXT("VORDA ZANTO Color A10"),
     .capModelCode = DRVCODE_A10,
     .capDefaultColorBits = 1,
     .capDefaultMonoBits = 1,
     .capDefaultMemory = 16384,
     .capMediaTypes = CapList(kMediaBasic),
     .capMemoryMinimum = 16384,
     .capOneBitMerge = CAPONEBIT_ALWAYS,
     .capOneBitPrint = CAPONEBIT_ALWAYS,
     .capSourceRefusal = &kSourceRefusalA,
     .capPrintFunctionToggles = 0x2},
    // MODEL_A20
    {.capName = TEXT("VORDA ZANTO Color A20"),
     .capModelCode = DRVCODE_A20,
     .capMediaTypes = CapList(kMediaBasic),
     .capMemoryMinimum = 32768,
     .capOneBitMerge = CAPONEBIT_AT300,
     .capOneBitPrint = CAPONEBIT_AT300,
     .capSourceRefusal = &kSourceRefusalA,
     .capAltHalftone = true},
    // MODEL_A30
    {.capName = TEXT("VORDA ZANTO Color A30"),
     .capModelCode = DRVCODE_A20,
     .capMediaTypes = CapList(kMediaBasic),
     .capMemoryMinimum = 32768,
     .capOneBitMerge = CAPONEBIT_AT300,
     .capOneBitPrint = CAPONEBIT_AT300,
     .capReportsSourceOption = true,
     .capDuplexUnit = CAPDUP_OPTION,
     .capDuplexRefused = CapList(kDuplexRefusedA30),
     .capDuplexRefusedDomestic = CapList(kDuplexRefusedA30Domestic),
     .capSourceRefusal = &kSourceRefusalA30,
     .capAltHalftone = true},
    // MODEL_K10
    {.capName = TEXT("VORDA oxbrin Color K10"),
     .capModelCode = DRVCODE_K10,
     .capDefaultUnitOff = 1,
     .capDefaultBypassTray = 1,
     .capDefaultMemory = 98304,
     .capDefaultSourceOption = 0x40,
     .capResolutions = CAPRES_600UNLESSALLOWED,
     .capMediaTypes = CapList(kMediaThick),
     .capMemoryMinimum = 98304,
     .capReportsSourceOption = true,
     .capReportsTrays = true,
     .capReportsBypassFeed = true,
     .capDuplexUnit = CAPDUP_OPTIONBYTRAY,
     .capDuplexPapers = CapList(kDuplexPapers),
     .capDuplexListedOnly = true,
     .capReverseSimplexFinishing = true,
     .capPrintDropsReverseDuplex = true,
     .capFinishers = kFinishersBoth,
     .capStackLimit = 25,
     .capOutputUnit = CAPOUT_FUNCTION,
     .capTrayMismatch = CAPMIS_TRAYPAPER,
     .capBypassPapers = CapList(kBypassPapersK10),
     .capFeedWidthMax = 2970,
     .capPostcardMargins = true,
     .capAltHalftone = true,
     .capPrintFunctionToggles = 0x2},
    // MODEL_K20
    {.capName = TEXT("VORDA oxbrin Color K20"),
     .capModelCode = DRVCODE_K20,
     .capDefaultUnitOff = 1,
     .capDefaultBypassTray = 1,
     .capDefaultMemory = 98304,
     .capDefaultSourceOption = 0x40,
     .capResolutions = CAPRES_600UNLESSALLOWED,
     .capMediaTypes = CapList(kMediaThick),
     .capMemoryMinimum = 98304,
     .capReportsSourceOption = true,
     .capReportsTrays = true,
     .capDuplexUnit = CAPDUP_OPTIONBYTRAY,
     .capDuplexPapers = CapList(kDuplexPapers),
     .capDuplexListedOnly = true,
     .capReverseSimplexFinishing = true,
     .capFinishers = kFinishersBoth,
     .capStackLimit = 25,
     .capOutputUnit = CAPOUT_FUNCTION,
     .capTrayMismatch = CAPMIS_TRAYPAPER,
     .capBypassPapers = CapList(kBypassPapersK10),
     .capFeedWidthMax = 2970,
     .capPostcardMargins = true,
     .capAltHalftone = true},
    // MODEL_P90
    {.capName = TEXT("VORDA ZANTO Color P90"),
     .capModelCode = DRVCODE_P90,
     .capDefaultMemory = 98304,
     .capDefaultSource = DRVSRC_TRAY1,
     .capDefaultMedia = 257,
     .capDefaultQuality = &kQualityP90,
     .capPortraitOnly = true,
     .capColorOnly = true,
     .capMediaTypes = CapList(kMediaP90),
     .capMemoryChoices = CapList(kMemoryP90),
     .capOneBitMerge = CAPONEBIT_AT300,
     .capPrintSaveTonerOff = true},
    // MODEL_K30
    {.capName = TEXT("VORDA oxbrin Color K30"),
     .capModelCode = DRVCODE_K20,
     .capDefaultUnitOff = 1,
     .capDefaultOptionTrays = 7,
     .capDefaultBypassTray = 1,
     .capDefaultMemory = 131072,
     .capDefaultSourceOption = 0x48,
     .capResolutions = CAPRES_600UNLESSALLOWED,
     .capMediaTypes = CapList(kMediaK30),
     .capMemoryMinimum = 131072,
     .capReportsSourceOption = true,
     .capReportsTrays = true,
     .capDuplexUnit = CAPDUP_OPTIONBYTRAY,
     .capDuplexPapers = CapList(kDuplexPapersK30),
     .capDuplexListedOnly = true,
     .capFinishers = DRVOUTOPT_FINISHER2,
     .capStackLimit = 50,
     .capOutputUnit = CAPOUT_FINISHER,
     .capOutputUnitPapers = CapList(kOutputPapersK30),
     .capFinishing = CAPFIN_KIND6,
     .capTrayMismatch = CAPMIS_TRAYMEDIA,
     .capBypassPapers = CapList(kBypassPapersK30),
     .capBypassByPosterSheet = true,
     .capFeedWidthMax = 3224,
     .capPostcardMargins = true,
     .capAltHalftone = true},
};

}  // namespace

// Points at the same array as the K10 and K20 rows, so the paper rules and the table cannot drift
// apart. The extern declaration in the header gives it external linkage, which a const at
// namespace scope would otherwise lack.
const CAPLIST kCapBypassPapersK10 = CapList(kBypassPapersK10);
const CAPLIST kCapBypassPapersK30 = CapList(kBypassPapersK30);

// A linear search, so the order of the codes does not matter. An empty list has count 0, and the
// loop ends before a null items pointer is read.
int DmCapListHas(const CAPLIST& list, LONG value) {
    for (int i = 0; i < list.count; ++i) {
        if (list.items[i] == value) {
            return 1;
        }
    }
    return 0;
}

// The array has MODEL_COUNT + 1 rows, so MODEL_COUNT itself is a valid index, while 0, negative
// and larger values share the row of MODEL_NONE. The reference is to static data, so callers may
// keep it but do not own it.
const MODELCAPS& DmModelCaps(int index) {
    return index >= 1 && index <= MODEL_COUNT ? kModelCaps[index] : kModelCaps[MODEL_NONE];
}

// Goes by the model index because the codes are not unique: the B20 row carries DRVCODE_B10, the
// A30 row DRVCODE_A20 and the K30 row DRVCODE_K20. A capModelCode of 0 in the result tells the
// caller that it got row 0.
const MODELCAPS& DmGetModelCaps(const DRVGLOBALS* globals) {
    return DmModelCaps(DmGetModelIndex(globals));
}
