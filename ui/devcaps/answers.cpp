// The answers of DrvDeviceCapabilities, one row per capability, on the
// settings record of a temporary context. What differs between the models
// is one table of rules.
#include <cstring>

#include "devcaps.h"
#include "devmode.h"
#include "paper.h"
#include "utils.h"

namespace {

// When a model has duplex printing or stapling.
enum CapRule : BYTE {
    CAP_NEVER,
    CAP_ALWAYS,
    CAP_DUPLEXUNIT,      // pdSourceOption bit 0
    CAP_DUPLEXFINISHER,  // bit 0 and a finisher (0x4 or 0x8)
    CAP_FINISHER,        // a finisher
};

// A model without a row of its own is answered from kOtherModel, so a row is needed only where a
// model departs from those values. Rows are found by cmModel, and their order has no effect.
typedef struct _CAPMODEL {
    int cmModel;
    CapRule cmDuplex;
    CapRule cmStaple;
    // With pdOutputOption 0x20: paper 257 is not offered and the largest
    // user size is 2970 x 4318; with 0x200 the smallest is 1000 x 1430.
    bool cmLargePaper;
    // The last resolution of the list needs pdFunctionFlags bit 24.
    bool cmOptionalLastResolution;
    // Only the second available bin is offered.
    bool cmSecondBinOnly;
    // Returned as it stands for DC_ORIENTATION: the degrees by which landscape is turned from
    // portrait, with 0 for no landscape orientation.
    DWORD cmOrientation;
} CAPMODEL;

const CAPMODEL kCapModels[] = {
    {MODEL_C20D, CAP_ALWAYS, CAP_NEVER, false, false, false, 90},
    {MODEL_A30, CAP_DUPLEXUNIT, CAP_NEVER, false, false, false, 90},
    {MODEL_K10, CAP_ALWAYS, CAP_ALWAYS, true, true, false, 90},
    {MODEL_K20, CAP_ALWAYS, CAP_ALWAYS, true, true, false, 90},
    {MODEL_K30, CAP_DUPLEXFINISHER, CAP_FINISHER, false, true, false, 90},
    {MODEL_P90, CAP_NEVER, CAP_NEVER, false, false, true, 0},
};
const CAPMODEL kOtherModel = {MODEL_NONE, CAP_NEVER, CAP_NEVER, false, false, false, 90};

// Either bit alone counts as a finisher, because RuleHolds tests the mask for a nonzero result.
constexpr DWORD kFinisherOptions = 0x4 | 0x8;
constexpr int kLargeMaxWidth = 2970, kLargeMaxLength = 4318;
constexpr int kOutputMinWidth = 1000, kOutputMinLength = 1430;

// Lives on the stack of AnswerCapability for one query and owns nothing. A null out means that the
// caller wants only the returned value or count.
struct CapQuery {
    PUICONTEXT c;
    PVOID out;
    const MODELREC* model;
    const CAPMODEL* rules;
    const DRVDEVMODE* r;
};

typedef DWORD (*CAPANSWER)(const CapQuery& q);

// With source option 0x5 both the duplex bit and a finisher bit are set, so CAP_DUPLEXFINISHER
// holds; with 0x1 it fails although CAP_DUPLEXUNIT holds. CAP_NEVER has no case and takes the
// default.
bool RuleHolds(CapRule rule, DWORD sourceOption) {
    bool duplex = (sourceOption & DRVSRCOPT_DUPLEX) != 0;
    bool finisher = (sourceOption & kFinisherOptions) != 0;
    switch (rule) {
    case CAP_ALWAYS: return true;
    case CAP_DUPLEXUNIT: return duplex;
    case CAP_DUPLEXFINISHER: return duplex && finisher;
    case CAP_FINISHER: return finisher;
    default: return false;
    }
}

// Needs both the model's rule and the option bit in the record, so the same model can give
// different paper lists and maximum sizes as its equipment changes.
bool LargePaper(const CapQuery& q) {
    return q.rules->cmLargePaper && (q.r->pd.pdOutputOption & DRVOUTOPT_FINISHER1);
}

// The offered papers: entries of mrPapers in model order.
int OfferedPapers(const CapQuery& q, const MODELITEM* papers[MR_PAPERLIST]) {
    int count = 0;
    // The callers' arrays have MR_PAPERLIST elements, so a larger count in the model record must
    // not get through.
    int total = q.model->mrPaperCount < MR_PAPERLIST ? q.model->mrPaperCount : MR_PAPERLIST;
    for (int i = 0; i < total; ++i) {
        const MODELITEM& item = q.model->mrPapers[i];
        // The papers after a skipped one move up, so a position in the result is not a position in
        // mrPapers. Applications pair the codes, sizes and names by position; the three answers
        // stay in step because they all build their list here.
        if (item.miValue == DRVPAPER_12X18 && LargePaper(q)) continue;
        papers[count++] = &item;
    }
    return count;
}

// A language text cut to an entry of chars characters, zero-filled.
void CopyName(PUICONTEXT c, UINT number, WCHAR* entry, int chars) {
    // The whole entry is cleared first and the copy is limited to chars - 1, which keeps the last
    // character as a terminator and leaves no old bytes behind a short name.
    std::memset(entry, 0, chars * sizeof(WCHAR));
    WStrNCpy(entry, LoadLangText(c->ucLangModule, number | c->ucLangCode), chars - 1);
}

DWORD AnswerPapers(const CapQuery& q) {
    const MODELITEM* papers[MR_PAPERLIST];
    int count = OfferedPapers(q, papers);
    // An application usually asks twice: first without a buffer to learn the count, then with one
    // of that size. The count must therefore not depend on out.
    if (auto* out = static_cast<WORD*>(q.out))
        for (int i = 0; i < count; ++i) out[i] = static_cast<WORD>(papers[i]->miValue);
    return count;
}

// The user size when it lies within the model's limits, else the locale's
// default paper.
PAPERPAIR UserPaperSize(const CapQuery& q) {
    const UIEXTREC* ext = q.c->ucExtRec;
    const MODELREC* m = q.model;
    // Width and length are accepted only together; if one is outside the model's limits, both are
    // replaced by the default paper.
    if (InRange(ext->uxUserPaperWidth, m->mrMinUserWidth, m->mrMaxUserWidth) &&
        InRange(ext->uxUserPaperLength, m->mrMinUserLength, m->mrMaxUserLength))
        return {ext->uxUserPaperWidth, ext->uxUserPaperLength};
    int paper = (q.c->ucUnitFlags & DRVUNIT_LETTER) ? DMPAPER_LETTER : DMPAPER_A4;
    return DmGetPaperSize(q.c->ucGlobals, q.r, paper, DMORIENT_PORTRAIT);
}

DWORD AnswerPaperSizes(const CapQuery& q) {
    const MODELITEM* papers[MR_PAPERLIST];
    int count = OfferedPapers(q, papers);
    auto* out = static_cast<POINT*>(q.out);
    for (int i = 0; out && i < count; ++i) {
        int code = static_cast<int>(papers[i]->miValue);
        // The user paper takes its size from the loaded settings, not from a paper code. Fixed
        // papers are asked for in portrait whatever the record's orientation, so x is the width
        // across the upright sheet.
        PAPERPAIR size = code == DRVPAPER_USER
                             ? UserPaperSize(q)
                             : DmGetPaperSize(q.c->ucGlobals, q.r, code, DMORIENT_PORTRAIT);
        out[i] = {size.x, size.y};
    }
    return count;
}

DWORD AnswerPaperNames(const CapQuery& q) {
    const MODELITEM* papers[MR_PAPERLIST];
    int count = OfferedPapers(q, papers);
    auto* out = static_cast<WCHAR*>(q.out);
    // Entries have a fixed width: the name of the third paper starts at character 2 * 64 = 128,
    // however short the first two are.
    for (int i = 0; out && i < count; ++i)
        CopyName(q.c, papers[i]->miStrId, out + i * CAP_PAPERNAME_CHARS, CAP_PAPERNAME_CHARS);
    return count;
}

// An extent as POINTS into the output and as the packed answer.
DWORD Extent(const CapQuery& q, int width, int length) {
    if (auto* out = static_cast<POINTS*>(q.out))
        *out = {static_cast<SHORT>(width), static_cast<SHORT>(length)};
    // The width goes into the low word and the length into the high word: 2970 x 4318 is 0x0B9A
    // and 0x10DE, which gives 0x10DE0B9A.
    return static_cast<DWORD>(MAKELONG(width, length));
}

DWORD AnswerMinExtent(const CapQuery& q) {
    const MODELREC* m = q.model;
    if (q.rules->cmLargePaper && (q.r->pd.pdOutputOption & DRVOUTOPT_OUTPUTFUNC)) {
        // A K10 without MRMF_MULTILANG keeps the minimum length of its model record; only its
        // width is replaced by kOutputMinWidth.
        bool ownLength = q.rules->cmModel == MODEL_K10 && !(m->mrModelFlags & MRMF_MULTILANG);
        return Extent(q, kOutputMinWidth, ownLength ? m->mrMinUserLength : kOutputMinLength);
    }
    return Extent(q, m->mrMinUserWidth, m->mrMinUserLength);
}

DWORD AnswerMaxExtent(const CapQuery& q) {
    // This limit depends on another option bit than the one AnswerMinExtent tests, so the large
    // maximum and the raised minimum can apply separately.
    if (LargePaper(q)) return Extent(q, kLargeMaxWidth, kLargeMaxLength);
    return Extent(q, q.model->mrMaxUserWidth, q.model->mrMaxUserLength);
}

// The offered bins: every available one, or the second alone.
int OfferedBins(const CapQuery& q, BINENTRY bins[BINS_MAX]) {
    // The call may change dmDefaultSource in the record it is given. Under QueryCapability that is
    // the context's copy, so the application's own record is not altered.
    int count = GetAvailableBins(q.c->ucGlobals, q.c->ucDevMode, BINS_KEY, bins);
    if (!q.rules->cmSecondBinOnly || count < 2) return count;
    // For P90 the list starts with automatic selection and tray 1, so tray 1 is what remains. A
    // list of fewer than two bins is returned unchanged above, since there is no second entry to
    // move.
    bins[0] = bins[1];
    return 1;
}

DWORD AnswerBins(const CapQuery& q) {
    BINENTRY bins[BINS_MAX];
    int count = OfferedBins(q, bins);
    if (auto* out = static_cast<WORD*>(q.out))
        for (int i = 0; i < count; ++i) out[i] = bins[i].beBin;
    return count;
}

DWORD AnswerBinNames(const CapQuery& q) {
    BINENTRY bins[BINS_MAX];
    int count = OfferedBins(q, bins);
    auto* out = static_cast<WCHAR*>(q.out);
    for (int i = 0; out && i < count; ++i)
        CopyName(q.c, bins[i].beStrId, out + i * CAP_BINNAME_CHARS, CAP_BINNAME_CHARS);
    return count;
}

DWORD AnswerResolutions(const CapQuery& q) {
    int total = q.model->mrResolutionCount < 8 ? q.model->mrResolutionCount : 8;
    // The optional entry is dropped by its place in the model's list, before 1200 is filtered out
    // below, so the order of mrResolutions matters here.
    if (q.rules->cmOptionalLastResolution && total > 0 &&
        !(q.r->pd.pdFunctionFlags & DRVFUNC_ALLOW300DPI))
        --total;
    auto* out = static_cast<LONG*>(q.out);
    DWORD count = 0;
    for (int i = 0; i < total; ++i) {
        LONG dpi = static_cast<LONG>(q.model->mrResolutions[i].miValue);
        if (dpi == 1200) continue;
        // Each resolution is a horizontal and vertical pair. The index is count and not i, so a
        // skipped 1200 leaves no gap: 300, 1200, 600 becomes 300, 300, 600, 600 with the answer 2.
        if (out) out[2 * count] = out[2 * count + 1] = dpi;
        ++count;
    }
    return count;
}

DWORD AnswerFileDependencies(const CapQuery& q) {
    // A single zero character reads as an empty name, for callers that look at the buffer in spite
    // of the count of 0.
    if (auto* out = static_cast<WORD*>(q.out)) out[0] = 0;
    return 0;
}

DWORD AnswerMediaReady(const CapQuery& q) {
    if (auto* out = static_cast<WCHAR*>(q.out)) {
        std::memset(out, 0, CAP_PAPERNAME_CHARS * sizeof(WCHAR));
        // The choice follows the language code, not the unit flags that UserPaperSize uses, and
        // just one name is reported.
        WStrCpy(out, q.c->ucLangCode == 0 ? TEXT("Letter") : TEXT("A4"));
    }
    return 1;
}

// Gives the largest size the model record lists, in whatever order they stand, and 0 for an empty
// list. The memory loaded into the settings record plays no part.
DWORD AnswerPrinterMemory(const CapQuery& q) {
    DWORD largest = 0;
    int total = q.model->mrMemorySizeCount < 7 ? q.model->mrMemorySizeCount : 7;
    for (int i = 0; i < total; ++i)
        if (q.model->mrMemorySizes[i].miValue > largest)
            largest = q.model->mrMemorySizes[i].miValue;
    return largest;
}

DWORD AnswerNup(const CapQuery& q) {
    if (auto* out = static_cast<DWORD*>(q.out)) {
        out[0] = 2;
        out[1] = 4;
    }
    return 2;
}

// Searched from the top by AnswerCapability. A new capability needs only a row here, and its
// function must accept a null out.
const struct {
    WORD capability;
    CAPANSWER answer;
} kCapAnswers[] = {
    {DC_FIELDS, [](const CapQuery& q) -> DWORD { return q.r->dm.dmFields; }},
    {DC_PAPERS, AnswerPapers},
    {DC_PAPERSIZE, AnswerPaperSizes},
    {DC_MINEXTENT, AnswerMinExtent},
    {DC_MAXEXTENT, AnswerMaxExtent},
    {DC_BINS, AnswerBins},
    {DC_DUPLEX,
     [](const CapQuery& q) -> DWORD {
         return RuleHolds(q.rules->cmDuplex, q.r->pd.pdSourceOption) ? 1 : 0;
     }},
    {DC_SIZE, [](const CapQuery& q) -> DWORD { return q.r->dm.dmSize; }},
    {DC_EXTRA, [](const CapQuery& q) -> DWORD { return q.r->dm.dmDriverExtra; }},
    {DC_VERSION, [](const CapQuery& q) -> DWORD { return q.r->dm.dmSpecVersion; }},
    {DC_DRIVER, [](const CapQuery& q) -> DWORD { return q.r->dm.dmDriverVersion; }},
    {DC_BINNAMES, AnswerBinNames},
    {DC_ENUMRESOLUTIONS, AnswerResolutions},
    {DC_FILEDEPENDENCIES, AnswerFileDependencies},
    {DC_TRUETYPE, [](const CapQuery&) -> DWORD { return DCTT_DOWNLOAD; }},
    {DC_PAPERNAMES, AnswerPaperNames},
    {DC_ORIENTATION, [](const CapQuery& q) -> DWORD { return q.rules->cmOrientation; }},
    {DC_COPIES,
     [](const CapQuery& q) -> DWORD { return static_cast<DWORD>(q.model->mrMaxCopies); }},
    {DC_COLLATE, [](const CapQuery& q) -> DWORD { return q.model->mrCollate; }},
    {DC_PERSONALITY, [](const CapQuery&) -> DWORD { return 0; }},
    {DC_PRINTRATE, [](const CapQuery& q) -> DWORD { return q.model->mrPrintRate; }},
    {DC_PRINTRATEUNIT, [](const CapQuery& q) -> DWORD { return q.model->mrPrintRateUnit; }},
    {DC_PRINTERMEM, AnswerPrinterMemory},
    {DC_MEDIAREADY, AnswerMediaReady},
    {DC_STAPLE,
     [](const CapQuery& q) -> DWORD {
         return RuleHolds(q.rules->cmStaple, q.r->pd.pdSourceOption) ? 1 : 0;
     }},
    {DC_PRINTRATEPPM, [](const CapQuery& q) -> DWORD { return q.model->mrPrintRatePpm; }},
    {DC_COLORDEVICE, [](const CapQuery& q) -> DWORD { return q.model->mrColorDevice; }},
    {DC_NUP, AnswerNup},
};

// The result is never null and points into constant tables, so callers need neither check nor free
// it.
const CAPMODEL* CapModel(int model) {
    for (const CAPMODEL& row : kCapModels)
        if (row.cmModel == model) return &row;
    return &kOtherModel;
}

}  // namespace

DWORD AnswerCapability(PUICONTEXT c, WORD capability, PVOID output) {
    // pModelRec must be set, as the answers use it without a test; HandleDeviceCapabilities checks
    // it before a query gets here.
    CapQuery q = {c, output, c->ucGlobals->pModelRec, CapModel(DmGetModelIndex(c->ucGlobals)),
                  c->ucDevMode};
    for (const auto& row : kCapAnswers)
        if (row.capability == capability) return row.answer(q);
    return CAP_UNANSWERED;
}
