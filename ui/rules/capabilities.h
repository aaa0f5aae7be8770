// What the rules know of each model of the family beyond the model record:
// one row of capabilities per model index, row 0 for a name that is none of
// the family's (no model-specific rule applies). Rules ask the row of the
// record's model, never the model index.
#pragma once

#include <windows.h>

#include <cstddef>

#include "devmode.h"
#include "modelrec.h"

// A fixed list of codes: papers, media types, sources or KB. Empty when
// items is NULL.
typedef struct _CAPLIST {
    const int* items;
    int count;
} CAPLIST;

template <size_t N>
constexpr CAPLIST CapList(const int (&items)[N]) {
    return CAPLIST{items, static_cast<int>(N)};
}

// 1 when the list holds the value, 0 for an empty list.
int DmCapListHas(const CAPLIST& list, LONG value);

// The resolutions a record of the model may ask for.
typedef enum _CAPRES {
    CAPRES_600OR300,
    CAPRES_600ONLY,
    CAPRES_600UNLESSALLOWED,  // 300 too when DRVFUNC_ALLOW300DPI is set
} CAPRES;

// Where the model's duplex unit comes from, and so when DM_DUPLEX is offered.
typedef enum _CAPDUPLEX {
    CAPDUP_NONE,
    CAPDUP_BUILTIN,       // always
    CAPDUP_OPTION,        // DRVSRCOPT_DUPLEX in pdSourceOption
    CAPDUP_OPTIONBYTRAY,  // DRVSRCOPT_DUPLEX and one of the bits 0x0C
} CAPDUPLEX;

// The optional output unit and the option bit that installs it.
typedef enum _CAPOUTPUT {
    CAPOUT_NONE,
    // The output function (DRVOUTOPT_OUTPUTFUNC): takes neither duplex nor
    // reverse order, plain (1) or media 272 only.
    CAPOUT_FUNCTION,
    // The output unit of the second finisher (DRVOUTOPT_FINISHER2); its use
    // with reverse order and duplex is settled by media at print time.
    CAPOUT_FINISHER,
} CAPOUTPUT;

// Which finishing check applies.
typedef enum _CAPFINISHING {
    CAPFIN_EDGETABLES,  // kinds 1 and 2 at positions 1 and 2 (DmCheckFinishing)
    CAPFIN_KIND6,       // kind 6 at positions 3 to 5 as well (DmCheckFinishingK30)
} CAPFINISHING;

// When bits per colour and monochrome bits are forced to 1.
typedef enum _CAPONEBIT {
    CAPONEBIT_NEVER,
    CAPONEBIT_AT300,  // at 300 dpi
    CAPONEBIT_ALWAYS,
} CAPONEBIT;

// How the print-time copy marks a tray mismatch.
typedef enum _CAPMISMATCH {
    CAPMIS_NONE,       // never
    CAPMIS_TRAYPAPER,  // a tray source, or automatic with a tray holding the page's paper
    CAPMIS_TRAYMEDIA,  // the tray's media decides; automatic needs plain media
} CAPMISMATCH;

// Papers that some trays of the model cannot feed: the merge then chooses
// the automatic source.
typedef struct _SOURCEREFUSAL {
    CAPLIST sources;         // the trays concerned
    CAPLIST papers;          // refused on every one of them
    CAPLIST papersMulti;     // in place of papers on multi-language models, when not empty
    CAPLIST papersDomestic;  // refused as well on models that are not multi-language
    CAPLIST papersOffTray1;  // refused on the trays concerned but tray 1
} SOURCEREFUSAL;

// Quality defaults of a model that differ from the common ones.
typedef struct _QUALITYDEFAULTS {
    BYTE qualityModeBits;  // ORed into pdQualityMode
    BYTE imageQuality;
    BYTE trueGray;
    BYTE etcOption3;
} QUALITYDEFAULTS;

// One row of the table. A row names only what differs from the values given
// here.
typedef struct _MODELCAPS {
    // Identity: the model name and the code its settings records carry.
    const WCHAR* capName = nullptr;
    DWORD capModelCode = 0;

    // Values of a default record.
    BYTE capDefaultUnitOff = 0;      // pdOutputUnitOff
    WORD capDefaultOptionTrays = 0;  // pdTrayField[1]
    WORD capDefaultBypassTray = 0;   // pdTrayField[2]
    BYTE capDefaultColorBits = 2;
    BYTE capDefaultMonoBits = 2;
    DWORD capDefaultMemory = 32768;  // KB
    DWORD capDefaultSourceOption = 0;
    short capDefaultSource = DRVSRC_AUTO;                // also what validation gives
    DWORD capDefaultMedia = DRVMEDIA_PLAIN;              // also what validation gives
    const QUALITYDEFAULTS* capDefaultQuality = nullptr;  // NULL: the common ones

    // Choices the model takes.
    bool capPortraitOnly = false;
    bool capColorOnly = false;
    CAPRES capResolutions = CAPRES_600OR300;
    CAPLIST capMediaTypes = {};
    DWORD capMemoryMinimum = 0;     // KB, 0 for none
    CAPLIST capMemoryChoices = {};  // when not empty, anything else gives the default
    CAPONEBIT capOneBitMerge = CAPONEBIT_NEVER;
    CAPONEBIT capOneBitPrint = CAPONEBIT_NEVER;

    // Installed options the printer reports in printer data.
    bool capReportsSourceOption = false;
    // Installable trays and output options: the trays, their papers and
    // media, and the output options come from printer data ("TrayInfo"
    // does not), and the feed code follows the tray that feeds the paper.
    bool capReportsTrays = false;
    bool capReportsBypassFeed = false;  // the bypass tray's paper and feed edge count

    // Duplex.
    CAPDUPLEX capDuplexUnit = CAPDUP_NONE;
    CAPLIST capDuplexPapers = {};
    bool capDuplexListedOnly = false;  // duplex refused for papers off capDuplexPapers
    CAPLIST capDuplexRefused = {};
    CAPLIST capDuplexRefusedDomestic = {};  // refused too when not multi-language
    // Reverse order undoes the duplex turn: finishing goes by the simplex
    // table.
    bool capReverseSimplexFinishing = false;
    bool capPrintDropsReverseDuplex = false;  // the print-time copy drops it with duplex

    // Output unit and finishers.
    DWORD capFinishers = 0;   // DRVOUTOPT_FINISHER* bits the model can have
    short capStackLimit = 0;  // copies stacked by an installed finisher
    CAPOUTPUT capOutputUnit = CAPOUT_NONE;
    CAPLIST capOutputUnitPapers = {};  // papers the output unit takes; empty: every paper
    CAPFINISHING capFinishing = CAPFIN_EDGETABLES;
    CAPMISMATCH capTrayMismatch = CAPMIS_NONE;

    // Papers and sources.
    const SOURCEREFUSAL* capSourceRefusal = nullptr;
    CAPLIST capBypassPapers = {};         // fed from the bypass tray only
    bool capBypassByPosterSheet = false;  // in a poster mode the poster sheet decides
    LONG capFeedWidthMax = 0;             // 0.1 mm; wider user sizes are centred on it; 0 for none
    bool capPostcardMargins = false;      // postcards get their own edge margins
    // Page angle in degrees by (orientation - 1) + 2 x feed code + 4 x two-up.
    int capRotation[8] = {0, 90, 90, 0, 90, 0, 0, 90};

    // Print-time copy.
    bool capAltHalftone = false;        // halftone 262 prints as 259 with pdDitherAlt
    DWORD capPrintFunctionToggles = 0;  // pdFunctionFlags bits inverted
    bool capPrintSaveTonerOff = false;
} MODELCAPS;

// The row of a model index; row 0 outside 1 to MODEL_COUNT.
const MODELCAPS& DmModelCaps(int index);

// The row of the model whose record globals reaches; row 0 without one.
const MODELCAPS& DmGetModelCaps(const DRVGLOBALS* globals);

// Fixed paper lists that the paper rules name.
extern const CAPLIST kCapBypassPapersK10;
extern const CAPLIST kCapBypassPapersK30;
