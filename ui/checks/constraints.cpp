// The constraint checks of the oxbrin models: option, paper and feed-edge
// tests, the paper, source, media and output-finisher checks with their
// questions, the K30 finishing check, the Output page's finishing choices,
// the re-check of the finishing and the installation of options.
#include "constraints.h"

#include "conflicts.h"
#include "finishing.h"
#include "messages.h"
#include "paper.h"
#include "records.h"
#include "utils.h"

namespace {

// Set in a value passed to InstallOption or RemoveOption, this bit selects pdOutputOption; a value
// without it goes to pdSourceOption.
constexpr DWORD kOutputOptionBit = 0x80000000u;

// Only kind 6 can conflict. With edge 1, orientation 1 needs position 3 and any other orientation
// needs a position other than 3; without edge 1 the rule is mirrored. For example, orientation 1
// with position 4 conflicts on edge 1 and fits on edge 2.
bool IsFinishingConflict(int kind, int position, bool edge1, int o) {
    if (kind != 6) return false;
    if (edge1) return (o == 1 && position != 3) || (o != 1 && position == 3);
    return (o == 1 && position == 3) || (o != 1 && position != 3);
}

// The turned orientation of two-up pages: 1 becomes 2, anything else 1.
int FeedOrientation(const DRVDEVMODE& r) {
    int o = r.dm.dmOrientation;
    // The product is tested, so 2 by 1 and 1 by 2 both turn the page, while 2 by 2 keeps
    // dmOrientation.
    if (r.pd.pdNupOn == 1 && r.pd.pdNupColumns * r.pd.pdNupRows == 2) return o == 1 ? 2 : 1;
    return o;
}

// 1, FEEDK30_NOTRAY, or -1 when the kind-6 position does not fit the edge.
int FeedK30Verdict(const DRVDEVMODE& r, int kind, int position) {
    if (kind == 0 && position == 0) return 1;
    const PRIVDEVMODE& pd = r.pd;
    // Scaling wins over N-up, and the fallback is pdOutputPaper rather than dmPaperSize, so the
    // verdict is only as current as that field.
    int q = pd.pdScaleOn == 1 ? pd.pdScalePaper
            : pd.pdNupOn == 1 ? pd.pdNupPaper
                              : pd.pdOutputPaper;
    bool e1 = DmTrayHoldsPaper(&r, q, DMEDGE_CLEAR);
    bool e2 = DmTrayHoldsPaper(&r, q, DMEDGE_SET);
    bool automatic = r.dm.dmDefaultSource == DRVSRC_AUTO;
    // Positions 1 and 2 fit either edge, so one edge that holds the paper is enough and the
    // orientation does not matter.
    if ((position == 1 || position == 2) && (e1 || e2)) return 1;
    if (e1 && e2 && automatic) return 1;
    // Only a fixed source reports the missing tray. The automatic source goes on to the last test,
    // which then assumes edge 1.
    if (!e1 && !e2 && !automatic) return FEEDK30_NOTRAY;
    // The expression e1 || !e2 means edge 1 unless edge 2 alone holds the paper. With edge 2
    // alone, kind 6, position 3 and orientation 1 the result is -1.
    return IsFinishingConflict(kind, position, e1 || !e2, FeedOrientation(r)) ? -1 : 1;
}

// The two flips exchange 1 and 2. A value outside that pair is not kept: FlipKind makes it 1 and
// FlipPosition makes it 2.
int FlipKind(int kind) { return kind == 1 ? 2 : 1; }
int FlipPosition(int position) { return position == 2 ? 1 : 2; }

// Binding rule of the models other than K30, without asking.
bool BindingConflict(const PRIVDEVMODE& pd) {
    // The rule needs both duplex and a finishing kind. Then position 2 clashes with binding edge
    // 2, and position 1 with binding edge 3.
    if (pd.pdDuplexFlags != 1 || pd.pdFinishKind == 0) return false;
    return (pd.pdFinishPosition == 2 && pd.pdBindEdge == 2) ||
           (pd.pdFinishPosition == 1 && pd.pdBindEdge == 3);
}

// Collects edges over several trays, so both flags can end up set. Both false means that no
// installed tray among those added holds the paper.
struct FEEDEDGES {
    bool edge1 = false;
    bool edge2 = false;
    void Add(const DMTRAY& t, WORD paper, bool fixedEdge2) {
        if (!t.installed || t.paper != paper) return;
        if (fixedEdge2 || t.feedBit)
            edge2 = true;
        else
            edge1 = true;
    }
};

// The edges the source offers for the paper; tray 5 feeds with edge 2.
FEEDEDGES SourceEdges(const DRVDEVMODE& r, int source, WORD q) {
    FEEDEDGES e;
    // This empty range makes the loop below do nothing for a source that is neither automatic nor
    // a tray, which leaves both edges false.
    int first = 0, last = -1;
    if (source == DRVSRC_AUTO) {
        first = DMTRAY_TRAY1;
        last = DMTRAY_OPTION4;
    } else if (DmIsTraySource(source)) {
        first = last = DmSourceTray(source);
    }
    // The loop relies on the tray indexes running without a gap from DMTRAY_TRAY1 to
    // DMTRAY_OPTION4. For the last one the edge is fixed and its feedBit is ignored.
    for (int t = first; t <= last; ++t) e.Add(DmGetTray(&r, t), q, t == DMTRAY_OPTION4);
    return e;
}

// The flags a and b are the two edge and orientation pairings built in IsFinishingAvailable. On
// K30, kind 5 fits either pairing, while kind 6 takes position 3 with a and positions 4 and 5 with
// b.
bool FinishingChoiceFits(int model, const DRVDEVMODE& r, bool a, bool b, int k, int n) {
    if (model == MODEL_K30) {
        bool side = k == 5 && (n == 1 || n == 2);
        return (a && (side || (k == 6 && n == 3))) ||
               (b && (side || (k == 6 && (n == 4 || n == 5))));
    }
    // Duplex without reverse order exchanges the positions: pairing a then offers kind 1 at
    // position 2 instead of position 1, and b offers kind 2 at position 1 instead of 2.
    if (r.pd.pdDuplexFlags == 1 && r.pd.pdReverseOrder != 1)
        return (a && k == 1 && n == 2) || (b && k == 2 && n == 1);
    return (a && k == 1 && n == 1) || (b && k == 2 && n == 2);
}

}  // namespace

// Reads the bits that InstallOption and RemoveOption maintain. A kind without a case counts as not
// installed.
int IsOptionInstalled(PUICONTEXT context, int kind) {
    const PRIVDEVMODE& pd = context->ucDevMode->pd;
    switch (kind) {
    case OPTION_FINISHER_A:
    case OPTION_FINISHER_B: return (pd.pdOutputOption & 0xA0) ? 1 : 0;
    case OPTION_OUTPUT: {
        // The bit depends on the model, so the same stored value can answer differently: 0x80
        // counts on K30 and 0x200 on the others.
        DWORD bit = SheetModel(context) == MODEL_K30 ? 0x80 : 0x200;
        return (pd.pdOutputOption & bit) ? 1 : 0;
    }
    case OPTION_INPUT: return (pd.pdSourceOption & 0x1) ? 1 : 0;
    case OPTION_K30UNIT: return (pd.pdSourceOption & 0x10) ? 1 : 0;
    default: return 0;
    }
}

int IsFinisherPaper(PUICONTEXT context, int paper) {
    int model = SheetModel(context);
    if (!IsOxbrinModel(model)) return 0;
    if (IsOneOf(paper, {8, 12, 9, 13, 14, 3, 5, 1})) return 1;
    return model == MODEL_K30 && IsOneOf(paper, {680, 681}) ? 1 : 0;
}

// The result is -1 for a source without a stored tray paper, so callers must test for it before
// using the value as a paper. The optional trays index the array by their distance from
// DRVSRC_OPTTRAY1.
int GetSourceTrayPaper(const DRVDEVMODE* record, int source) {
    if (source == DRVSRC_TRAY1) return record->pd.pdBaseTrayPaper[0];
    if (source >= DRVSRC_OPTTRAY1 && source <= DRVSRC_OPTTRAY4)
        return record->pd.pdOptionTrayPaper[source - DRVSRC_OPTTRAY1];
    return -1;
}

int TrayAcceptsPaper(PUICONTEXT context, int source, int paper) {
    // The automatic source takes the tray tables: on K30 any of its three.
    static const int kAutoK30[] = {DRVSRC_TRAY1, DRVSRC_OPTTRAY1, DRVSRC_OPTTRAY4};
    static const int kAutoOther[] = {DRVSRC_TRAY1};
    // A fixed source is treated as a list of one, by pointing at the parameter itself, so the loop
    // serves both cases.
    const int* sources = &source;
    int count = 1;
    if (source == DRVSRC_AUTO) {
        bool k30 = SheetModel(context) == MODEL_K30;
        sources = k30 ? kAutoK30 : kAutoOther;
        count = k30 ? 3 : 1;
    }
    for (int i = 0; i < count; ++i) {
        const TRAYPAPERITEM* table;
        const DWORD* avail;
        int rows = GetTrayPaperTable(context, &table, &avail, sources[i]);
        // A row counts only when it matches and is also offered. A matching row that is not
        // offered does not stop the search, because a later row or table may still accept the
        // paper.
        for (int row = 0; row < rows; ++row)
            if (table[row].tpPaper == static_cast<WORD>(paper) &&
                TrayRowOffered(context, avail, row))
                return 1;
    }
    return 0;
}

int CheckFinishingFeedK30(const DRVGLOBALS*, PUICONTEXT context, int kind, int position,
                          HWND owner) {
    PDRVDEVMODE record = context->ucDevMode;
    int verdict = FeedK30Verdict(*record, kind, position);
    // Only the edge conflict, -1, is handled here. FEEDK30_NOTRAY has to stay non-negative to
    // reach the caller through this test.
    if (verdict >= 0) return verdict;
    // The result is 1 whatever the answer: OK turns the finishing off, and any other answer keeps
    // the combination as it is.
    if (LangMessageBox(context, owner, 3241, MB_ICONWARNING) == IDOK) FinishingOff(record);
    return 1;
}

// The variant for a bare record, with no context or window to ask through: an edge conflict turns
// the finishing off silently and still returns 1.
int CheckFinishingFeedK30(const DRVGLOBALS*, PDRVDEVMODE record, int kind, int position) {
    int verdict = FeedK30Verdict(*record, kind, position);
    if (verdict >= 0) return verdict;
    FinishingOff(record);
    return 1;
}

// Tells whether a kind and position can be offered for the current record, without changing it.
// The paper and orientation are those of the sheet being fed, the edges come from the source, and
// FinishingChoiceFits decides from the two combined.
int IsFinishingAvailable(PUICONTEXT context, int kind, int position) {
    const DRVDEVMODE& r = *context->ucDevMode;
    int source = r.dm.dmDefaultSource;
    if (source == DRVSRC_BYPASS) return 0;
    int q = r.dm.dmPaperSize;
    int o = r.dm.dmOrientation;
    if (r.pd.pdScaleOn == 1) {
        q = r.pd.pdScalePaper;
    } else if (r.pd.pdNupOn == 1) {
        q = r.pd.pdNupPaper;
        // Only N-up can turn the feed orientation; under scaling the paper is replaced but
        // dmOrientation stays.
        o = FeedOrientation(r);
    }
    if (!IsFinisherPaper(context, q)) return 0;
    int model = SheetModel(context);
    FEEDEDGES e = SourceEdges(r, source, static_cast<WORD>(q));
    // When no tray holds the paper, an edge is assumed so that the choice can still be judged:
    // edge 2 on K10 if the low word of the feed code is not zero, otherwise edge 1.
    if (!e.edge1 && !e.edge2) {
        bool feed = model == MODEL_K10 && LOWORD(DmGetFeedCode(context->ucGlobals, &r, q)) != 0;
        (feed ? e.edge2 : e.edge1) = true;
    }
    // Both flags are true when both edges are available, and then the choices of either pairing
    // fit. With edge 1 alone and orientation 1 only a is true, so K30 offers kind 6 at position 3
    // but not at 4.
    bool a = (e.edge1 && o == 1) || (e.edge2 && o == 2);
    bool b = (e.edge1 && o == 2) || (e.edge2 && o == 1);
    return FinishingChoiceFits(model, r, a, b, kind, position) ? 1 : 0;
}

int InstallOption(PUICONTEXT context, DWORD value) {
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    if (value & kOutputOptionBit) {
        // The options 0x20, 0x80 and 0x200 exclude each other, so installing one clears the other
        // two first. Installing 0x80000080 over 0x80000200 leaves 0x80000080.
        if (value == 0x80000020u)
            pd.pdOutputOption &= ~0x80000280u;
        else if (value == 0x80000080u)
            pd.pdOutputOption &= ~0x80000220u;
        else if (value == 0x80000200u)
            pd.pdOutputOption &= ~0x800000A0u;
        pd.pdOutputOption |= value;
        // The rules run after the new bit is stored, because they are given only the context and
        // must find the new state there.
        ApplyOutputOptionRules(context);
        return 1;
    }
    // Source options 4 and 8 exclude each other. The comparison is exact, so a value that combines
    // 4 with further bits would not clear 8.
    if (value == 4) pd.pdSourceOption &= ~0x8u;
    if (value == 8) pd.pdSourceOption &= ~0x4u;
    pd.pdSourceOption |= value;
    return 1;
}

int RemoveOption(PUICONTEXT context, DWORD value) {
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    if (value & kOutputOptionBit) {
        pd.pdOutputOption &= ~value;
        if (value == 0x80000020u || value == 0x80000080u || value == 0x80000200u)
            ApplyOutputOptionRules(context);
        return 1;
    }
    pd.pdSourceOption &= ~value;
    // Value 1 is the bit that IsOptionInstalled reads for OPTION_INPUT; removing it also resets
    // the duplex settings.
    if (value == 1) ResetSettingsGroup(context, GROUP_DUPLEX);
    return 1;
}

// Brings the stored finishing into line with the rest of the record by keeping, flipping or
// dropping it. A result of 0 leaves the finishing fields as they were and hands the decision to
// the caller.
int RecheckFinishing(PUICONTEXT context) {
    DRVDEVMODE& r = *context->ucDevMode;
    PRIVDEVMODE& pd = r.pd;
    // The on flag and the kind and position pair must agree: a cleared flag zeroes the pair, and a
    // zero pair clears the flag below.
    if (pd.pdFinishOn == 0) {
        pd.pdFinishKind = pd.pdFinishPosition = 0;
        return 1;
    }
    if (pd.pdFinishKind == 0 && pd.pdFinishPosition == 0) {
        pd.pdFinishOn = 0;
        return 1;
    }
    if (r.dm.dmDefaultSource == DRVSRC_BYPASS) {
        FinishingOff(&r);
        return 1;
    }
    if (SheetModel(context) == MODEL_K30) {
        // This overload settles an edge conflict itself through question 3241, here with a null
        // owner, so what remains to handle is the missing tray.
        int k = CheckFinishingFeedK30(context->ucGlobals, context, pd.pdFinishKind,
                                      pd.pdFinishPosition, nullptr);
        if (k == 0 || k == FEEDK30_NOTRAY) FinishingOff(&r);
        return 1;
    }
    int result = DmCheckFinishing(context->ucGlobals, &r, pd.pdFinishKind, pd.pdFinishPosition);
    switch (result) {
    case DMFIN_NOENTRY:
    case DMFIN_NOTRAY: FinishingOff(&r); break;
    // Both values change together: kind 1 at position 2 becomes kind 2 at position 1.
    // DMFIN_SWAPPOS keeps the kind.
    case DMFIN_SWAPBOTH:
        pd.pdFinishKind = static_cast<BYTE>(FlipKind(pd.pdFinishKind));
        pd.pdFinishPosition = static_cast<BYTE>(FlipPosition(pd.pdFinishPosition));
        break;
    case DMFIN_SWAPPOS:
        pd.pdFinishPosition = static_cast<BYTE>(FlipPosition(pd.pdFinishPosition));
        break;
    case DMFIN_MIXED:
    case 19: return 0;
    default:
        if (BindingConflict(pd)) FinishingOff(&r);
    }
    return 1;
}

namespace {

bool SortOrFinishing(const DRVDEVMODE& r) {
    // Bit 0x80 of pdSortStack is the collation flag; the masks with 0x7F further down clear it and
    // keep the other seven bits.
    return (r.pd.pdSortStack & 0x80) || r.pd.pdFinishOn == 1;
}
bool Duplex(const DRVDEVMODE& r) { return r.pd.pdDuplexFlags == 1; }
// The stored flag is inverted: zero means that the output unit is in use.
bool UnitUsed(const DRVDEVMODE& r) { return r.pd.pdOutputUnitOff == 0; }
void DuplexOff(DRVDEVMODE& r) { r.pd.pdDuplexFlags = 0; }
void ToBypass(DRVDEVMODE& r) { r.dm.dmDefaultSource = DRVSRC_BYPASS; }

// The paper the source must hold: the output paper, else the booklet paper.
int SourcePaper(const DRVDEVMODE& r) {
    const PRIVDEVMODE& pd = r.pd;
    // Scaling, N-up and poster take precedence, so the booklet paper counts only when none of them
    // is on.
    if (pd.pdScaleOn == 1 || pd.pdNupOn == 1 || pd.pdPosterMode) return OutputPaperOf(&r);
    if (pd.pdBookletFlags & 1) return static_cast<WORD>(pd.pdBookletPaper);
    return r.dm.dmPaperSize;
}

// Question 3002: plain paper instead of the media.
int AskPlainMedia(HWND owner, PUICONTEXT c) {
    if (!AskQuestion(c, owner, 3002)) return 0;
    c->ucDevMode->pd.pdMediaType = 1;
    return 1;
}

// The tray test of a tray source: notice 3001 when its tray does not take
// the paper.
bool TrayTest(HWND owner, PUICONTEXT c, int source) {
    if (TrayAcceptsPaper(c, source, SourcePaper(*c->ucDevMode))) return true;
    ShowNotice(c, owner, 3001);
    return false;
}

// The bypass tray with duplex, collation or finishing chosen.
int BypassSourceQuestions(HWND owner, PUICONTEXT c) {
    DRVDEVMODE& r = *c->ucDevMode;
    bool f = SortOrFinishing(r), d = Duplex(r);
    if (!f && !d) return 1;
    // One question covers everything that must go: 3101 for both groups, 3102 for collation or
    // finishing alone, 3103 for duplex alone.
    UINT number = f && d ? 3101 : f ? 3102 : 3103;
    if (!AskQuestion(c, owner, number)) return 0;
    SortAndFinishingOff(&r);
    if (d) DuplexOff(r);
    return 1;
}

bool IsSpecialMedia(int media) { return IsOneOf(media, {2, 272, 274, 276}); }

int SourceTrayK10(HWND owner, PUICONTEXT c, int source) {
    if (source == DRVSRC_BYPASS) return BypassSourceQuestions(owner, c);
    // A source outside this list is accepted without a tray or media test.
    if (!IsOneOf(source, {7, 257, 273, 274, 275})) return 1;
    if (!TrayTest(owner, c, source)) return 0;
    if (IsOneOf(static_cast<LONG>(c->ucDevMode->pd.pdMediaType), {2, 257, 258, 272, 274, 275}))
        return AskPlainMedia(owner, c);
    return 1;
}

int SourceTrayK30(HWND owner, PUICONTEXT c, int source) {
    if (source == DRVSRC_BYPASS) return BypassSourceQuestions(owner, c);
    if (!IsOneOf(source, {7, 257, 273, 274, 275, 276})) return 1;
    if (!TrayTest(owner, c, source)) return 0;
    int media = static_cast<int>(c->ucDevMode->pd.pdMediaType);
    // The special media are the default reason to ask, and the source can override it. Media 257
    // from source 273 passes with the input option installed, but raises question 3002 without it.
    bool ask = IsSpecialMedia(media);
    if (source == 257 || source == 276)
        ask = media != 1;
    else if (source == 275 && IsOptionInstalled(c, OPTION_INPUT))
        ask = false;
    else if (source == 273 && !IsOptionInstalled(c, OPTION_INPUT))
        ask = media != 1;
    return ask ? AskPlainMedia(owner, c) : 1;
}

// c of CheckMediaOxbrin: collation or finishing, duplex, output unit used.
int MediaCount(const DRVDEVMODE& r) { return SortOrFinishing(r) + Duplex(r) + UnitUsed(r); }

// K10 and K20, before the source is the bypass tray.
int MediaToBypassK10(HWND owner, PUICONTEXT c, int media) {
    DRVDEVMODE& r = *c->ucDevMode;
    // The count picks the question. None in use gives 3107, two or more give 3109, and a single
    // one gets its own question: 3081 for the output unit, except 3107 for media 272, 3111 for
    // collation or finishing, 3113 for duplex.
    int count = MediaCount(r);
    UINT number;
    if (count == 0)
        number = 3107;
    else if (count >= 2)
        number = 3109;
    else if (UnitUsed(r))
        number = media == 272 ? 3107 : 3081;
    else
        number = SortOrFinishing(r) ? 3111 : 3113;
    if (!AskQuestion(c, owner, number)) return 0;
    // Question 3107 has no case because it only changes the source, which happens after the switch
    // for every number.
    switch (number) {
    case 3109:
        SortAndFinishingOff(&r);
        DuplexOff(r);
        break;
    case 3081:
        r.pd.pdSortStack &= 0x7F;
        r.pd.pdOutputUnitOff = 1;
        break;
    case 3111: SortAndFinishingOff(&r); break;
    case 3113:
        r.pd.pdSortStack &= 0x7F;
        DuplexOff(r);
        break;
    }
    ToBypass(r);
    return 1;
}

int MediaK10(HWND owner, PUICONTEXT c, int media) {
    DRVDEVMODE& r = *c->ucDevMode;
    if (media == 1) return 1;
    // A yes has already moved the record to the bypass tray, so the source must be read again
    // after this call.
    if (r.dm.dmDefaultSource != DRVSRC_BYPASS && !MediaToBypassK10(owner, c, media)) return 0;
    // Media 272 may keep the output unit in use; other media go on to the question that turns it
    // off.
    if (media == 272 || r.pd.pdOutputUnitOff) return 1;
    bool bypass = r.dm.dmDefaultSource == DRVSRC_BYPASS;
    if (!AskQuestion(c, owner, bypass ? 3116 : 3081)) return 0;
    if (!bypass) {
        r.pd.pdSortStack &= 0x7F;
        ToBypass(r);
    }
    r.pd.pdOutputUnitOff = 1;
    return 1;
}

bool IsK30Coated(int media) { return media == 257 || media == 263; }

// A question whose yes applies the change; no refuses.
template <typename Change>
int AskThen(HWND owner, PUICONTEXT c, UINT number, Change change) {
    // A no leaves the record untouched. A yes is written at once, so in a chain of questions an
    // earlier change stays when a later question is refused.
    if (!AskQuestion(c, owner, number)) return 0;
    change(*c->ucDevMode);
    return 1;
}

// Expects at most one of collation or finishing, duplex and output unit in use. MediaK30Common
// calls it for a count of one, and MediaK30Coated after it may have removed that one.
int MediaK30Finish(HWND owner, PUICONTEXT c, int media) {
    DRVDEVMODE& r = *c->ucDevMode;
    bool bypass = r.dm.dmDefaultSource == DRVSRC_BYPASS;
    if (r.pd.pdOutputUnitOff) {
        if (SortOrFinishing(r)) {
            if (IsK30Coated(media)) return 1;
            return AskThen(owner, c, 3111, [](DRVDEVMODE& x) {
                SortAndFinishingOff(&x);
                ToBypass(x);
            });
        }
        if (!Duplex(r)) return 1;
        // Coated media can stay in the tray and lose only duplex, while the other media also move
        // to the bypass tray.
        if (IsK30Coated(media)) return AskThen(owner, c, 3114, DuplexOff);
        return AskThen(owner, c, 3113, [](DRVDEVMODE& x) {
            ToBypass(x);
            DuplexOff(x);
        });
    }
    // From here the output unit is the one thing in use. Media 272 can keep it and needs only the
    // bypass tray.
    if (media == 272) return bypass ? 1 : AskThen(owner, c, 3107, ToBypass);
    if (bypass) return AskThen(owner, c, 3116, [](DRVDEVMODE& x) { x.pd.pdOutputUnitOff = 1; });
    return AskThen(owner, c, 3081, [](DRVDEVMODE& x) {
        ToBypass(x);
        x.pd.pdOutputUnitOff = 1;
    });
}

int MediaK30Common(HWND owner, PUICONTEXT c, int media) {
    DRVDEVMODE& r = *c->ucDevMode;
    int count = MediaCount(r);
    if (count == 1) return MediaK30Finish(owner, c, media);
    if (count == 0) {
        if (IsK30Coated(media) || r.dm.dmDefaultSource == DRVSRC_BYPASS) return 1;
        return AskThen(owner, c, 3107, ToBypass);
    }
    // With the output unit off, a count of two or more means collation or finishing together with
    // duplex.
    if (r.pd.pdOutputUnitOff) {
        if (IsK30Coated(media)) return 1;
        return AskThen(owner, c, 3109, [](DRVDEVMODE& x) {
            SortAndFinishingOff(&x);
            ToBypass(x);
            DuplexOff(x);
        });
    }
    if (IsK30Coated(media) || media == 272) return 1;
    // The output unit is in use along with something else, so one yes clears all three and selects
    // the bypass tray.
    return AskThen(owner, c, 3228, [](DRVDEVMODE& x) {
        SortAndFinishingOff(&x);
        DuplexOff(x);
        ToBypass(x);
        x.pd.pdOutputUnitOff = 1;
    });
}

// K30 with a coated media from a tray source.
int MediaK30Coated(HWND owner, PUICONTEXT c, int media) {
    DRVDEVMODE& r = *c->ucDevMode;
    int source = r.dm.dmDefaultSource;
    bool input = IsOptionInstalled(c, OPTION_INPUT);
    // These sources are refused for coated media by a notice, with no change offered. Source 273
    // belongs to them only while the input option is missing.
    if (source == 257 || source == 276 || (source == 273 && !input)) {
        ShowNotice(c, owner, 3106);
        return 0;
    }
    if (!IsOneOf(source, {7, 273, 274})) return MediaK30Common(owner, c, media);
    int count = MediaCount(r);
    // After a yes neither duplex nor the output unit is left, so MediaK30Common counts again and
    // finds collation or finishing at most.
    if (count >= 2 && UnitUsed(r) && Duplex(r)) {
        if (!AskThen(owner, c, 3240, [](DRVDEVMODE& x) {
                DuplexOff(x);
                x.pd.pdOutputUnitOff = 1;
            }))
            return 0;
        return MediaK30Common(owner, c, media);
    }
    if (count != 1) return MediaK30Common(owner, c, media);
    // Exactly one is in use here. Collation or finishing alone raises no question, because neither
    // branch applies and MediaK30Finish accepts it for coated media.
    if (UnitUsed(r)) {
        if (!AskThen(owner, c, 3116, [](DRVDEVMODE& x) { x.pd.pdOutputUnitOff = 1; })) return 0;
    } else if (Duplex(r)) {
        if (!AskThen(owner, c, 3114, DuplexOff)) return 0;
    }
    return MediaK30Finish(owner, c, media);
}

bool IsOverlayPaper(int p) { return IsOneOf(p, {256, 518, 666, 668, 669, 670, 671, 692, 693}); }

// c of CheckPaperOxbrin.
int PaperCount(int model, const DRVDEVMODE& r) {
    // The output unit counts only on K30, so the highest count is three there and two on the other
    // models.
    return SortOrFinishing(r) + Duplex(r) + (model == MODEL_K30 && UnitUsed(r));
}

// The paper fits the selected tray: finishing, output unit and duplex.
int PaperFitsTray(HWND owner, PUICONTEXT c, int model, int p) {
    DRVDEVMODE& r = *c->ucDevMode;
    const DRVGLOBALS* g = c->ucGlobals;
    bool finisher = IsFinisherPaper(c, p);
    bool duplexPaper = DmIsDuplexPaper(g, p);
    // On K30 the combined question needs a paper that fails both the finisher and the duplex test;
    // on the other models papers 6 and 11 lead to it.
    bool first = model == MODEL_K30 ? SortOrFinishing(r) && !finisher && Duplex(r) && !duplexPaper
                                    : IsOneOf(p, {6, 11});
    if (PaperCount(model, r) >= 2 && first) {
        if (!AskThen(owner, c, 3126, [](DRVDEVMODE& x) {
                SortAndFinishingOff(&x);
                DuplexOff(x);
            }))
            return 0;
        // K30 goes on after the yes because the output unit may still refuse the paper, which
        // question 3201 settles.
        if (model != MODEL_K30) return 1;
    }
    if (SortOrFinishing(r) && !finisher)
        return AskThen(owner, c, 3127, [](DRVDEVMODE& x) { SortAndFinishingOff(&x); });
    if (model == MODEL_K30 && UnitUsed(r) && !DmIsK30OutputPaper(g, p))
        return AskThen(owner, c, 3201, [](DRVDEVMODE& x) { x.pd.pdOutputUnitOff = 1; });
    if (Duplex(r) && !duplexPaper) return AskThen(owner, c, 3119, DuplexOff);
    return 1;
}

void BypassAndOff(DRVDEVMODE& x) {
    ToBypass(x);
    SortAndFinishingOff(&x);
}
void BypassAllOff(DRVDEVMODE& x) {
    BypassAndOff(x);
    DuplexOff(x);
}

// The selected tray does not take the paper: the bypass tray instead.
int PaperToBypass(HWND owner, PUICONTEXT c, int model, int p) {
    DRVDEVMODE& r = *c->ucDevMode;
    const DRVGLOBALS* g = c->ucGlobals;
    // Kept apart from the other conflicts because it adds turning the output unit off to the
    // change, with questions 3224 and 3225 of its own.
    bool unitConflict = model == MODEL_K30 && UnitUsed(r) && !DmIsK30OutputPaper(g, p);
    bool duplexConflict = Duplex(r) && !DmIsDuplexPaper(g, p);
    int count = PaperCount(model, r);
    if (count == 0) return AskThen(owner, c, 3118, ToBypass);
    if (count >= 2) {
        if (unitConflict)
            return AskThen(owner, c, 3225, [](DRVDEVMODE& x) {
                BypassAllOff(x);
                x.pd.pdOutputUnitOff = 1;
            });
        // K30 keeps duplex on the bypass tray when the paper allows it; the other models give it
        // up whenever two are in use.
        if (model == MODEL_K30 && !duplexConflict) return AskThen(owner, c, 3122, BypassAndOff);
        return AskThen(owner, c, 3120, BypassAllOff);
    }
    if (unitConflict)
        return AskThen(owner, c, 3224, [](DRVDEVMODE& x) {
            ToBypass(x);
            x.pd.pdOutputUnitOff = 1;
        });
    bool f = SortOrFinishing(r);
    if (model == MODEL_K30 ? f && !IsFinisherPaper(c, p) : f)
        return AskThen(owner, c, 3122, BypassAndOff);
    if (model == MODEL_K30 ? duplexConflict : Duplex(r))
        return AskThen(owner, c, 3124, [](DRVDEVMODE& x) {
            ToBypass(x);
            DuplexOff(x);
        });
    return 1;
}

}  // namespace

int CheckOutputFinisher(HWND owner, PUICONTEXT context, int) {
    DRVDEVMODE& r = *context->ucDevMode;
    int model = SheetModel(context);
    if (IsOxbrinModel(model)) {
        // The paper comes first because it can only be refused, so the user is not led through
        // questions whose answers would be wasted.
        if (!IsFinisherPaper(context, OutputPaperOf(&r))) {
            ShowNotice(context, owner, 3090);
            return 0;
        }
        if (r.pd.pdFinishOn == 1 && r.pd.pdPosterMode &&
            !AskThen(owner, context, 3222, [](DRVDEVMODE& x) { x.pd.pdPosterMode = 0; }))
            return 0;
        if (r.pd.pdRotate180 == 3 &&
            !AskThen(owner, context, 3168, [](DRVDEVMODE& x) { x.pd.pdRotate180 = 0; }))
            return 0;
        DWORD media = r.pd.pdMediaType;
        bool other =
            model == MODEL_K30 ? !IsOneOf(static_cast<LONG>(media), {1, 257, 263}) : media != 1;
        // The yes also sets the automatic source, so the bypass question at the end does not
        // follow it.
        if (other && !AskThen(owner, context, 3092, [](DRVDEVMODE& x) {
                x.pd.pdMediaType = 1;
                x.dm.dmDefaultSource = DRVSRC_AUTO;
            }))
            return 0;
    }
    if (r.dm.dmDefaultSource == DRVSRC_BYPASS)
        return AskThen(owner, context, 3091,
                       [](DRVDEVMODE& x) { x.dm.dmDefaultSource = DRVSRC_AUTO; });
    return 1;
}

int CheckSourceTrayOxbrin(HWND owner, PUICONTEXT context, int source) {
    int model = SheetModel(context);
    if (model == MODEL_K30) return SourceTrayK30(owner, context, source);
    if (model == MODEL_K10 || model == MODEL_K20) return SourceTrayK10(owner, context, source);
    return 1;
}

int CheckMediaOxbrin(HWND owner, PUICONTEXT context, int media) {
    int model = SheetModel(context);
    if (model == MODEL_K10 || model == MODEL_K20) return MediaK10(owner, context, media);
    if (model != MODEL_K30) return 1;
    // Coated media are routed first because they have tray rules of their own. Media in neither
    // group are accepted on K30 without a question.
    if (IsK30Coated(media)) return MediaK30Coated(owner, context, media);
    if (IsSpecialMedia(media)) return MediaK30Common(owner, context, media);
    return 1;
}

int CheckPaperOxbrin(HWND owner, PUICONTEXT context, int paper, int group) {
    DRVDEVMODE& r = *context->ucDevMode;
    int model = SheetModel(context);
    if (!IsOxbrinModel(model)) return 1;
    // For group 17 the paper passes untested while scaling, N-up or poster is on.
    if (group == 17 && (r.pd.pdScaleOn == 1 || r.pd.pdNupOn == 1 || r.pd.pdPosterMode)) return 1;
    int source = r.dm.dmDefaultSource;
    if (IsOneOf(source, {7, 257, 273, 274, 275, 289}) && IsOverlayPaper(paper) &&
        r.pd.pdOverlayOn == 1 &&
        !AskThen(owner, context, 3021, [](DRVDEVMODE& x) { x.pd.pdOverlayOn = 0; }))
        return 0;
    if (TrayAcceptsPaper(context, source, paper))
        return PaperFitsTray(owner, context, model, paper);
    // A paper that optional tray 1 takes is refused with a notice rather than sent to the bypass
    // tray.
    if (model == MODEL_K30 && TrayAcceptsPaper(context, DRVSRC_OPTTRAY1, paper)) {
        TrayNotice(context, owner, 3008);
        return 0;
    }
    if (model != MODEL_K30 && group != 17 && source == DRVSRC_BYPASS) return 1;
    return PaperToBypass(owner, context, model, paper);
}

int CheckSourceOxbrin(HWND owner, PUICONTEXT context, int source) {
    DRVDEVMODE& r = *context->ucDevMode;
    // Must come first: the tray test and the K30 finishing verdict can work from the output paper
    // rather than dmPaperSize.
    DmSetOutputPaper(context->ucGlobals, &r, GetEffectivePaper(context));
    if (!CheckSourceTrayOxbrin(owner, context, source)) return 0;
    // The new source is put into the record only for the trial, so that FinishingFixup judges it.
    // Every path from here must reach the restore below; storing the accepted source is left to
    // the caller.
    SHORT previous = r.dm.dmDefaultSource;
    r.dm.dmDefaultSource = static_cast<SHORT>(source);
    int result = FinishingFixup(owner, context);
    int accept = 1;
    // A result of 0 drops the finishing without asking. A missing tray asks question 3104, where a
    // no keeps the finishing and refuses the source.
    if (result == 0) {
        FinishingOff(&r);
    } else if (result == FEEDK30_NOTRAY) {
        accept = AskQuestion(context, owner, 3104);
        if (accept) FinishingOff(&r);
    }
    r.dm.dmDefaultSource = previous;
    return accept;
}
