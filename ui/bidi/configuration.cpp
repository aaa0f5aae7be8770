// The printer's answers read into the installed options and trays: the
// option codes, the paper (and on K30 the media type) of each tray, then
// the tray presence, duplex and output rules that follow from them. The
// answers go into a copy of the record, which replaces the working record
// only when every answer was read.
#include <algorithm>

#include "bidi.h"
#include "messages.h"
#include "paper.h"

const BIDICODE BidiSourceCodes[BIDI_OPTION_CODES] = {
    {1, 0x1}, {102, 0x4}, {109, 0x8}, {104, 0x10}, {0, BIDI_NO_CODE}};

const BIDICODE BidiOutputCodes[BIDI_OPTION_CODES] = {
    {25, 0x80000200}, {24, 0x80000020}, {23, 0x80000080}, {136, 0x80000080}, {0, BIDI_NO_CODE}};

const BIDIPAPERCODE BidiPaperCodes[BIDI_PAPER_CODES] = {
    {77, 667, 1}, {69, 257, 1}, {4, 8, 2},   {5, 8, 1},    {6, 12, 2},           {7, 12, 1},
    {8, 9, 2},    {9, 9, 1},    {10, 13, 2}, {11, 13, 1},  {12, 11, 2},          {13, 11, 1},
    {14, 88, 2},  {15, 88, 1},  {16, 70, 2}, {17, 70, 1},  {34, 43, 1},          {18, 3, 2},
    {19, 3, 1},   {20, 5, 2},   {21, 5, 1},  {22, 1, 2},   {23, 1, 1},           {26, 6, 2},
    {27, 6, 1},   {28, 680, 1}, {62, 14, 1}, {68, 681, 1}, {BIDI_END_CODE, 0, 0}};

const BIDIMEDIACODE BidiMediaCodes[BIDI_MEDIA_CODES] = {
    {1, 1}, {6, 257}, {17, 263}, {BIDI_END_CODE, 0}};

DWORD LookupCode(DWORD code, const BIDICODE* table, int count) {
    for (int i = 0; i < count; i++)
        if (table[i].bcCode == code) return table[i].bcValue;
    return BIDI_NO_CODE;
}

namespace {

#define BIDI_FAILED (-1)
#define PAPER_LETTER_SUBST 3  // tabloid
#define PAPER_A4_SUBST 8      // A3
#define PAPER_OUTPUT_UNIT 257
#define EDGE_LONG 2
#define TRAY_ELEMENTS 16

// One answer in a zero-filled block of the global heap: the entries the
// answer filled, never more than the block holds; BIDI_FAILED when the
// answer failed.
class BidiAnswer {
public:
    BidiAnswer() = default;
    BidiAnswer(const BidiAnswer&) = delete;
    BidiAnswer& operator=(const BidiAnswer&) = delete;
    ~BidiAnswer() {
        if (entries_) GlobalFree(entries_);
    }
    // The data call of item with a block of needed bytes; false only when
    // the block cannot be had.
    bool Read(PUICONTEXT c, DWORD item, DWORD needed) {
        entries_ = static_cast<DWORD*>(GlobalAlloc(GPTR, std::max<DWORD>(needed, sizeof(DWORD))));
        if (!entries_) return false;
        DWORD again = 0;
        int n = c->ucBidiApi->pfnBidiQuery(c->ucBidiSession, item, entries_, needed, &again);
        int room = static_cast<int>(needed / sizeof(DWORD));
        count_ = n < 0 ? BIDI_FAILED : std::min(n, room);
        return true;
    }
    int count() const { return count_; }
    // The entries there are: none for a failed answer.
    int usable() const { return std::max(count_, 0); }
    DWORD operator[](int i) const { return entries_[i]; }

private:
    DWORD* entries_ = nullptr;
    int count_ = BIDI_FAILED;
};

// The size call: the bytes the answer needs and the call's result.
int AskSize(PUICONTEXT c, DWORD item, DWORD* needed) {
    *needed = 0;
    return c->ucBidiApi->pfnBidiQuery(c->ucBidiSession, item, nullptr, 0, needed);
}

bool AskItem(PUICONTEXT c, DWORD item, BidiAnswer* answer) {
    DWORD needed = 0;
    AskSize(c, item, &needed);
    return answer->Read(c, item, needed);
}

void ResetOptions(int model, PRIVDEVMODE* pd) {
    if (model == MODEL_K30) {
        pd->pdSourceOption = 0x48;
        pd->pdTrayField[DRVTRAY_OPTION] = 7;
    } else {
        pd->pdSourceOption = 0x40;
    }
    pd->pdOutputOption = 0;
}

// Access denied with nothing needed means the printer keeps its options to
// itself: the reset options stand.
bool ReadOptions(PUICONTEXT c, PRIVDEVMODE* pd) {
    DWORD needed = 0;
    SetLastError(ERROR_SUCCESS);
    int size = AskSize(c, VXBIDI_ITEM_OPTIONS, &needed);
    if (size == BIDI_FAILED && GetLastError() == ERROR_ACCESS_DENIED && needed == 0) return true;
    BidiAnswer codes;
    if (!codes.Read(c, VXBIDI_ITEM_OPTIONS, needed) || codes.count() <= 0) return false;
    for (int i = 0; i < codes.count(); i++) {
        DWORD bit = LookupCode(codes[i], BidiSourceCodes, BIDI_OPTION_CODES);
        if (bit != BIDI_NO_CODE) {
            pd->pdSourceOption |= bit;
            continue;
        }
        DWORD output = LookupCode(codes[i], BidiOutputCodes, BIDI_OPTION_CODES);
        if (output != BIDI_NO_CODE) pd->pdOutputOption |= output;
    }
    return true;
}

const BIDIPAPERCODE* FindPaperCode(DWORD code) {
    for (const BIDIPAPERCODE* p = BidiPaperCodes; p->bpCode != BIDI_END_CODE; p++)
        if (p->bpCode == code) return p;
    return nullptr;
}

const BIDIMEDIACODE* FindMediaCode(DWORD code) {
    for (const BIDIMEDIACODE* m = BidiMediaCodes; m->bmCode != BIDI_END_CODE; m++)
        if (m->bmCode == code) return m;
    return nullptr;
}

void SetFeedEdge(WORD* word, int bit, WORD edge) {
    if (edge == EDGE_LONG)
        *word = static_cast<WORD>(*word | (1u << bit));
    else
        *word = static_cast<WORD>(*word & ~(1u << bit));
}

// One tray's paper by its identifier; other identifiers, and the bypass
// but on K10, are ignored.
void StoreTrayPaper(int model, DWORD tray, const BIDIPAPERCODE& code, PRIVDEVMODE* pd) {
    if (tray == VXBIDI_TRAY_1) {
        pd->pdBaseTrayPaper[0] = code.bpPaper;
        SetFeedEdge(&pd->pdTrayFeed[DRVTRAY_BASE], 0, code.bpEdge);
    } else if (tray >= VXBIDI_TRAY_2 && tray <= VXBIDI_TRAY_5) {
        int n = static_cast<int>(tray - VXBIDI_TRAY_2);
        pd->pdOptionTrayPaper[n] = code.bpPaper;
        SetFeedEdge(&pd->pdTrayFeed[DRVTRAY_OPTION], n, code.bpEdge);
    } else if (tray == VXBIDI_TRAY_BYPASS && model == MODEL_K10) {
        pd->pdSpecialTrayPaper[0] = code.bpPaper;
        SetFeedEdge(&pd->pdTrayFeed[DRVTRAY_SPECIAL], 0, code.bpEdge);
    }
}

// Items 1 and 20: the paper of each tray.
bool ReadTrayPapers(PUICONTEXT c, int model, PRIVDEVMODE* pd) {
    BidiAnswer trays, papers;
    if (!AskItem(c, VXBIDI_ITEM_TRAYS, &trays) || !AskItem(c, VXBIDI_ITEM_PAPERS, &papers))
        return false;
    if (papers.count() == BIDI_FAILED) return false;
    for (int i = 0; i < TRAY_ELEMENTS; i++) pd->pdBaseTrayPaper[i] = pd->pdOptionTrayPaper[i] = 0;
    int pairs = std::min(trays.usable(), papers.usable());
    for (int i = 0; i < pairs; i++) {
        const BIDIPAPERCODE* code = FindPaperCode(papers[i]);
        if (code) StoreTrayPaper(model, trays[i], *code, pd);
    }
    return true;
}

// Items 1 and 21 on K30: the media type of trays 2 to 4.
bool ReadTrayMedia(PUICONTEXT c, PRIVDEVMODE* pd) {
    BidiAnswer trays, media;
    if (!AskItem(c, VXBIDI_ITEM_TRAYS, &trays) || !AskItem(c, VXBIDI_ITEM_MEDIA, &media))
        return false;
    if (media.count() == BIDI_FAILED) return false;
    for (int i = 0; i < TRAY_ELEMENTS; i++) pd->pdBaseTrayMedia[i] = pd->pdOptionTrayMedia[i] = 1;
    int pairs = std::min(trays.usable(), media.usable());
    for (int i = 0; i < pairs; i++) {
        const BIDIMEDIACODE* code = FindMediaCode(media[i]);
        DWORD tray = trays[i];
        if (code && tray >= VXBIDI_TRAY_2 && tray <= VXBIDI_TRAY_2 + 2)
            pd->pdOptionTrayMedia[tray - VXBIDI_TRAY_2] = code->bmMedia;
    }
    return true;
}

void DuplexOff(PRIVDEVMODE* pd) {
    pd->pdDuplexFlags = 0;
    pd->pdDuplexOption = 0;
    pd->pdBindMargin1 = 0;
    pd->pdBindMargin2 = 0;
    pd->pdBindEdge = 3;
}

void OrTray(PRIVDEVMODE* pd, int word, WORD bits) {
    pd->pdTrayField[word] = static_cast<WORD>(pd->pdTrayField[word] | bits);
}

void SetTraysK30(PRIVDEVMODE* pd) {
    bool duplex = pd->pdSourceOption & DRVSRCOPT_DUPLEX;
    bool tray5 = pd->pdSourceOption & 0x10;
    OrTray(pd, DRVTRAY_BASE, DRVTRAY_TRAY1);
    OrTray(pd, DRVTRAY_OPTION, duplex ? 3 : 7);
    if (tray5) OrTray(pd, DRVTRAY_OPTION, duplex ? 4 : 8);
    OrTray(pd, DRVTRAY_SPECIAL, DRVTRAY_BYPASS);
    if (!duplex) DuplexOff(pd);
    if (!(pd->pdOutputOption & DRVOUTOPT_FINISHER2)) pd->pdOutputUnitOff = 1;
}

void SetTraysK10K20(PRIVDEVMODE* pd) {
    bool three = pd->pdSourceOption & 0x8, one = pd->pdSourceOption & 0x4;
    if (pd->pdSourceOption & DRVSRCOPT_DUPLEX) {
        if (three || one) OrTray(pd, DRVTRAY_BASE, DRVTRAY_TRAY1);
        if (three || one) OrTray(pd, DRVTRAY_OPTION, three ? 3 : 1);
    } else {
        OrTray(pd, DRVTRAY_BASE, DRVTRAY_TRAY1);
        if (three || one) OrTray(pd, DRVTRAY_OPTION, three ? 7 : 3);
        DuplexOff(pd);
    }
    OrTray(pd, DRVTRAY_SPECIAL, DRVTRAY_BYPASS);
}

// With the finisher that takes no unit paper, paper 257 becomes A3 (tabloid
// on an export record in Letter units).
void SubstituteUnitPaper(PUICONTEXT c, DRVDEVMODE* r) {
    PRIVDEVMODE& pd = r->pd;
    SHORT f = IsExportModel(c) && (c->ucUnitFlags & 0x2) ? PAPER_LETTER_SUBST : PAPER_A4_SUBST;
    if (r->dm.dmPaperSize == PAPER_OUTPUT_UNIT) DmSetPaperSize(c->ucGlobals, r, f);
    for (SHORT* paper : {&pd.pdScalePaper, &pd.pdNupPaper, &pd.pdPosterPaper})
        if (*paper == PAPER_OUTPUT_UNIT) *paper = f;
    int output = pd.pdScaleOn == 1 ? pd.pdScalePaper
                 : pd.pdNupOn == 1 ? pd.pdNupPaper
                                   : r->dm.dmPaperSize;
    DmSetOutputPaper(c->ucGlobals, r, output);
}

void ApplyOutputK10K20(PUICONTEXT c, DRVDEVMODE* r, DWORD oldOutput) {
    PRIVDEVMODE& pd = r->pd;
    if (pd.pdOutputOption & DRVOUTOPT_FINISHER1) {
        pd.pdOutputUnitOff = 1;
        SubstituteUnitPaper(c, r);
    } else if (pd.pdOutputOption & DRVOUTOPT_FINISHER2) {
        pd.pdOutputUnitOff = 1;
    } else if (pd.pdOutputOption & DRVOUTOPT_OUTPUTFUNC) {
        if (!(oldOutput & DRVOUTOPT_OUTPUTFUNC)) {
            bool plain = pd.pdMediaType == 1 || pd.pdMediaType == 272;
            pd.pdOutputUnitOff = pd.pdDuplexFlags == 1 || !plain ? 1 : 0;
        }
        pd.pdReverseOrder = 0;
    }
}

}  // namespace

int ReadPrinterConfiguration(PUICONTEXT c) {
    int model = SheetModel(c);
    if (!IsOxbrinModel(model)) return 1;
    DRVDEVMODE work = *c->ucDevMode;
    DWORD oldOutput = work.pd.pdOutputOption;
    ResetOptions(model, &work.pd);
    if (!ReadOptions(c, &work.pd) || !ReadTrayPapers(c, model, &work.pd)) return 0;
    if (model == MODEL_K30) {
        if (!ReadTrayMedia(c, &work.pd)) return 0;
        SetTraysK30(&work.pd);
    } else {
        SetTraysK10K20(&work.pd);
        ApplyOutputK10K20(c, &work, oldOutput);
    }
    *c->ucDevMode = work;
    return 1;
}
