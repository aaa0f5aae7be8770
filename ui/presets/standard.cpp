// The standard settings of each quality mode for every model, and the test
// whether the working settings still hold them.
#include <cstring>

#include "paper.h"
#include "presetfields.h"
#include "qualitypresets.h"

namespace {

// Halftone of modes 0 to 2 on every model.
constexpr DWORD kStandardDither = 259;
constexpr SHORT kStandardResolution = 600;
constexpr BYTE kStandardLevel = 50;

// What differs between the models; arrays by mode 0 to 3, and by the second
// choice (bit 4 of pdQualityMode) first.
typedef struct _STANDARDROW {
    int srModel;
    DWORD srMatchMode[4];
    // Used for both colour and mono dither in mode 3; modes 0 to 2 take kStandardDither.
    DWORD srDitherMode3;
    BYTE srTrueGray[4];        // domestic models
    BYTE srTrueGrayExport[4];  // export models (mrModelFlags bit 0)
    BYTE srImageQuality[2][4];
    BYTE srColorBits[2][4];
} STANDARDROW;

#define GRAY_LOW \
    { 64, 64, 66, 64 }
#define GRAY_HIGH \
    { 64, 67, 67, 64 }
#define MATCH_PLAIN \
    { 1, 2, 1, 0 }

// Rows are found by srModel, but the fallback in StandardRow takes one by position: the K20 row
// has to stay at index MODEL_K20 - 1. Each model needs a row, since the array has MODEL_COUNT
// elements and a missing one would be left zeroed.
const STANDARDROW kStandardRows[MODEL_COUNT] = {
    {MODEL_A10,
     MATCH_PLAIN,
     259,
     GRAY_LOW,
     GRAY_LOW,
     {{1, 1, 1, 1}, {2, 2, 2, 2}},
     {{1, 1, 1, 1}, {1, 1, 1, 1}}},
    {MODEL_A20,
     MATCH_PLAIN,
     262,
     GRAY_HIGH,
     GRAY_HIGH,
     {{1, 1, 1, 1}, {2, 2, 2, 2}},
     {{2, 2, 2, 2}, {1, 1, 1, 1}}},
    {MODEL_A30,
     MATCH_PLAIN,
     262,
     GRAY_HIGH,
     GRAY_HIGH,
     {{1, 1, 1, 1}, {2, 2, 2, 2}},
     {{2, 2, 2, 2}, {1, 2, 1, 1}}},
    {MODEL_B10,
     MATCH_PLAIN,
     262,
     GRAY_HIGH,
     GRAY_HIGH,
     {{1, 1, 1, 1}, {2, 2, 2, 2}},
     {{2, 2, 2, 2}, {1, 2, 1, 1}}},
    {MODEL_B20,
     MATCH_PLAIN,
     262,
     GRAY_HIGH,
     GRAY_HIGH,
     {{1, 1, 1, 1}, {2, 2, 2, 2}},
     {{2, 2, 2, 2}, {1, 2, 1, 1}}},
    {MODEL_C10,
     MATCH_PLAIN,
     262,
     GRAY_LOW,
     GRAY_LOW,
     {{1, 3, 3, 1}, {2, 2, 1, 2}},
     {{2, 2, 2, 2}, {1, 2, 1, 1}}},
    {MODEL_C20,
     MATCH_PLAIN,
     262,
     GRAY_HIGH,
     GRAY_HIGH,
     {{1, 3, 3, 1}, {2, 2, 1, 2}},
     {{2, 2, 2, 2}, {1, 2, 1, 1}}},
    {MODEL_C20D,
     MATCH_PLAIN,
     262,
     GRAY_HIGH,
     GRAY_HIGH,
     {{1, 3, 3, 1}, {2, 2, 1, 2}},
     {{2, 2, 2, 2}, {1, 2, 1, 1}}},
    {MODEL_P90,
     MATCH_PLAIN,
     262,
     GRAY_HIGH,
     GRAY_HIGH,
     {{3, 3, 3, 3}, {1, 1, 1, 1}},
     {{2, 2, 2, 2}, {1, 1, 1, 1}}},
    {MODEL_K10,
     MATCH_PLAIN,
     261,
     GRAY_LOW,
     GRAY_HIGH,
     {{1, 3, 3, 1}, {2, 2, 1, 2}},
     {{2, 4, 4, 4}, {1, 4, 1, 1}}},
    {MODEL_K20,
     MATCH_PLAIN,
     262,
     GRAY_HIGH,
     GRAY_HIGH,
     {{1, 3, 3, 1}, {2, 2, 1, 2}},
     {{2, 4, 4, 4}, {1, 4, 1, 1}}},
    {MODEL_K30,
     {128, 2, 128, 4},
     262,
     GRAY_HIGH,
     GRAY_HIGH,
     {{1, 3, 3, 1}, {2, 2, 1, 2}},
     {{2, 4, 4, 4}, {1, 4, 1, 1}}},
};

// The row of the context's model; a name outside the family takes the row
// of the generic values (K20).
const STANDARDROW& StandardRow(const DRVGLOBALS* globals) {
    int model = DmGetModelIndex(globals);
    for (const STANDARDROW& row : kStandardRows)
        if (row.srModel == model) return row;
    return kStandardRows[MODEL_K20 - 1];
}

// Writes the quality fields of mode byte 'mode' into the record.
void PutStandardQuality(const DRVGLOBALS* globals, BYTE mode, DRVDEVMODE* r) {
    const STANDARDROW& row = StandardRow(globals);
    // The custom bit plays no part here; both callers test it first. Mode byte 0x12 on K10 gives m
    // = 2 and b = 1: match mode 1, dither 259, gray 66 (67 on an export model), image quality 1
    // and colour bits 1.
    int m = mode & QM_MODEMASK;
    int b = (mode & QM_SECOND) ? 1 : 0;
    bool exportModel = globals->pModelRec->mrModelFlags & MRMF_MULTILANG;
    PRIVDEVMODE& pd = r->pd;
    r->dm.dmPrintQuality = r->dm.dmYResolution = kStandardResolution;
    pd.pdSmoothing = 2;
    pd.pdTrueTypeMode = exportModel ? 2 : 1;
    pd.pdBrightness = pd.pdContrast = pd.pdSaturation = kStandardLevel;
    pd.pdRedLevel = pd.pdGreenLevel = pd.pdBlueLevel = kStandardLevel;
    pd.pdMonoBrightness = pd.pdMonoContrast = kStandardLevel;
    pd.pdImageCorrect = 0;
    pd.pdColorMatchMode = row.srMatchMode[m];
    pd.pdColorDither = pd.pdMonoDither = m == 3 ? row.srDitherMode3 : kStandardDither;
    pd.pdTrueGray = exportModel ? row.srTrueGrayExport[m] : row.srTrueGray[m];
    pd.pdImageQuality = row.srImageQuality[b][m];
    pd.pdColorBits = pd.pdMonoBits = row.srColorBits[b][m];
}

// The paper fields recomputed for the record's papers.
void RecomputePaper(PUICONTEXT context) {
    const DRVGLOBALS* globals = context->ucGlobals;
    DRVDEVMODE* r = context->ucDevMode;
    // Length and width are copied to ucExtRec only after this call, so that it holds the values
    // the call leaves in the settings.
    DmSetPaperSize(globals, r, r->dm.dmPaperSize);
    context->ucExtRec->uxUserPaperLength = r->dm.dmPaperLength;
    context->ucExtRec->uxUserPaperWidth = r->dm.dmPaperWidth;
    int output = r->dm.dmPaperSize;
    // Scaling comes before N-up: with both on, pdScalePaper is the output paper. With neither on,
    // the output is the document's own paper size.
    if (r->pd.pdScaleOn == 1)
        output = r->pd.pdScalePaper;
    else if (r->pd.pdNupOn == 1)
        output = r->pd.pdNupPaper;
    DmSetOutputPaper(globals, r, output);
}

}  // namespace

int SetStandardQuality(PUICONTEXT context) {
    DRVDEVMODE* r = context->ucDevMode;
    // Custom settings keep their own quality values but still get the paper step below.
    if (!(r->pd.pdQualityMode & QM_CUSTOM))
        PutStandardQuality(context->ucGlobals, r->pd.pdQualityMode, r);
    RecomputePaper(context);
    return 1;
}

int IsStandardQuality(PUICONTEXT context) {
    const DRVDEVMODE* r = context->ucDevMode;
    // Answered before any comparison, so custom settings count as standard however far their
    // values lie from the table, and StoreQualityPreset gives them IconID 0.
    if (r->pd.pdQualityMode & QM_CUSTOM) return 1;
    // The standard values go into a copy, so the working record is left unchanged, and fields
    // PutStandardQuality does not write are equal from the start.
    DRVDEVMODE standard = *r;
    PutStandardQuality(context->ucGlobals, r->pd.pdQualityMode, &standard);
    const BYTE* a = reinterpret_cast<const BYTE*>(r);
    const BYTE* b = reinterpret_cast<const BYTE*>(&standard);
    // Only PF_QUALITY rows are compared. The rows with PF_NOSETTING do not carry that flag, so
    // their 0xFFFF never reaches memcmp as an offset.
    for (const PRESETFIELD& f : kPresetFields)
        if ((f.pfFlags & PF_QUALITY) && std::memcmp(a + f.pfSettings, b + f.pfSettings, f.pfSize))
            return 0;
    return 1;
}
