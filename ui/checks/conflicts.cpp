// The conflict prompts of the validator: a new paper, source or media
// against the trays, the bypass tray and duplex on the ZANTO models, the user
// size range, duplex on, the layout features with their finishing re-check,
// the feed edge of the source and the K30 output questions.
#include "conflicts.h"

#include "constraints.h"
#include "finishing.h"
#include "messages.h"
#include "paper.h"
#include "utils.h"

namespace {

bool IsZantoC(int m) { return m == MODEL_C10 || m == MODEL_C20 || m == MODEL_C20D; }
bool IsZantoB(int m) { return m == MODEL_B10 || m == MODEL_B20; }
bool IsZantoA(int m) { return m == MODEL_A10 || m == MODEL_A20 || m == MODEL_A30; }

// Papers of the rules: the user size and the driver's own special papers.
bool IsOverlayPaper(int p) { return IsOneOf(p, {256, 518, 668, 669, 670, 671, 692, 693}); }
bool IsSpecialPaper(int p) { return p == 43 || IsOverlayPaper(p); }
bool IsBypassPaperC(int p) { return IsOneOf(p, {43, 70, 88, 256, 668, 669, 670, 671, 692, 693}); }
bool IsNoDuplexPaperA(int p) { return IsOneOf(p, {3, 8, 11, 12}) || IsSpecialPaper(p); }

bool Ask(HWND owner, PUICONTEXT c, UINT number) { return AskQuestion(c, owner, number); }
DRVDEVMODE& Rec(PUICONTEXT c) { return *c->ucDevMode; }
void SetSource(PUICONTEXT c, int source) { Rec(c).dm.dmDefaultSource = static_cast<SHORT>(source); }

// Media other than 1 goes through the bypass tray and without duplex. The function changes only
// source and duplex, and a no leaves both as they were; the media value itself is not stored here.
int MediaChangeC(HWND owner, PUICONTEXT c, int m) {
    DRVDEVMODE& r = Rec(c);
    // Duplex comes first because its single question 3113 covers both changes; the source question
    // 3005 is for records with duplex off.
    if (r.pd.pdDuplexFlags == 1) {
        if (m == 1) return 1;
        if (!Ask(owner, c, 3113)) return 0;
        SetSource(c, DRVSRC_BYPASS);
        r.pd.pdDuplexFlags = 0;
        return 1;
    }
    int s = r.dm.dmDefaultSource;
    // The automatic source and the bypass tray need no move, and media 1 is accepted from
    // whichever source is selected.
    if (s == DRVSRC_AUTO || s == DRVSRC_BYPASS || m == 1) return 1;
    if (!AskTrayQuestion(c, owner, 3005, TRAYNAME_BYPASS)) return 0;
    SetSource(c, DRVSRC_BYPASS);
    return 1;
}

int MediaChangeA30(HWND owner, PUICONTEXT c, int m) {
    DRVDEVMODE& r = Rec(c);
    int s = r.dm.dmDefaultSource;
    // The tray that takes media other than 1 is tray 1 here, not the bypass tray as in
    // MediaChangeC. Duplex is then asked about separately below, so one change can bring up two
    // questions.
    if (s != DRVSRC_AUTO && s != DRVSRC_TRAY1 && m != 1) {
        bool yes = IsExportModel(c) ? FormattedQuestion(c, owner, 3176, nullptr, 0)
                                    : AskTrayQuestion(c, owner, 3005, TRAYNAME_TRAY1);
        if (!yes) return 0;
        SetSource(c, DRVSRC_TRAY1);
    }
    if (r.pd.pdDuplexFlags == 1 && m != 1) {
        if (!Ask(owner, c, 3114)) return 0;
        r.pd.pdDuplexFlags = 0;
    }
    return 1;
}

// The same source rule as on the A30, but with no duplex question and no separate text for export
// models.
int MediaChangeB(HWND owner, PUICONTEXT c, int m) {
    int s = Rec(c).dm.dmDefaultSource;
    if (s == DRVSRC_AUTO || s == DRVSRC_TRAY1 || m == 1) return 1;
    if (!AskTrayQuestion(c, owner, 3005, TRAYNAME_TRAY1)) return 0;
    SetSource(c, DRVSRC_TRAY1);
    return 1;
}

// Step c of the paper checks: duplex off for a paper it cannot print.
int DuplexPaperStep(HWND owner, PUICONTEXT c, int result) {
    // With duplex off the caller's result passes through unchanged; with duplex on the answer to
    // 3119 becomes the result.
    if (Rec(c).pd.pdDuplexFlags != 1) return result;
    if (!Ask(owner, c, 3119)) return 0;
    Rec(c).pd.pdDuplexFlags = 0;
    return 1;
}

// Step b: the overlay off for a paper it cannot take; false for a no.
bool OverlayPaperStep(HWND owner, PUICONTEXT c, int p) {
    if (!IsOverlayPaper(p) || !Rec(c).pd.pdOverlayOn) return true;
    if (!Ask(owner, c, 3021)) return false;
    Rec(c).pd.pdOverlayOn = 0;
    return true;
}

// Tray 1 instead of the selected tray, or on an export model a notice.
int TrayOneInstead(HWND owner, PUICONTEXT c) {
    // An export model gets no offer to switch: the notice is shown and the paper refused, with the
    // source left alone.
    if (IsExportModel(c)) {
        TrayNotice(c, owner, 3008);
        return 0;
    }
    if (!AskTrayQuestion(c, owner, 3007, TRAYNAME_TRAY1)) return 0;
    SetSource(c, DRVSRC_TRAY1);
    return 1;
}

// Runs up to three steps in order: source, overlay, duplex. The result is carried along instead of
// returned at the first no, so the later steps still run after a refusal. For example, on an A20
// with source 273, overlay and duplex on, paper 256 brings up the source step, then 3021, then
// 3119.
int PaperChangeA(HWND owner, PUICONTEXT c, int model, int p) {
    int s = Rec(c).dm.dmDefaultSource;
    // A source outside these three accepts the paper at once, without the overlay and duplex steps
    // either.
    if (!IsOneOf(s, {7, 257, 273})) return 1;
    bool a30 = model == MODEL_A30;
    int result = 1;
    if ((s == 273 && IsSpecialPaper(p)) || (a30 && (p == 5 || p == 7)))
        result = TrayOneInstead(owner, c);
    if (!OverlayPaperStep(owner, c, p)) result = 0;
    // Papers 5 and 7 are not in IsNoDuplexPaperA, so they have a branch of their own; on an A30
    // export model they skip the duplex question, which agrees with the refusal rule in
    // CheckDuplexOn.
    if (p == 5 || p == 7) {
        if (a30 && IsExportModel(c)) return result;
        return DuplexPaperStep(owner, c, result);
    }
    return IsNoDuplexPaperA(p) ? DuplexPaperStep(owner, c, result) : result;
}

int PaperChangeB(HWND owner, PUICONTEXT c, int p) {
    int s = Rec(c).dm.dmDefaultSource;
    // Source 257 is not tested here, and there are no overlay or duplex steps for these models.
    if ((s == 273 || s == 274) && (p == 43 || p == 256)) return TrayOneInstead(owner, c);
    return 1;
}

// With the automatic source only the overlay and duplex steps apply. With trays 257, 273 and 274
// the paper is first checked against the tray, and any other source accepts it at once.
int PaperChangeC(HWND owner, PUICONTEXT c, int p) {
    int s = Rec(c).dm.dmDefaultSource;
    int result = 1;
    if (s != DRVSRC_AUTO) {
        if (!IsOneOf(s, {257, 273, 274})) return 1;
        if (p == 7 && IsExportModel(c)) return 1;
        // Paper 7 is offered the bypass tray like the listed papers, but since it is not in
        // IsBypassPaperC it gets no duplex question at the end.
        if (IsBypassPaperC(p) || p == 7) {
            if (AskTrayQuestion(c, owner, 3007, TRAYNAME_BYPASS))
                SetSource(c, DRVSRC_BYPASS);
            else
                result = 0;
        } else if ((p == 6 || p == 11) && (s == 273 || s == 274)) {
            // The text takes the tray name: shown formatted, naming none.
            TrayNotice(c, owner, 3008);
            result = 0;
        }
    }
    // Unlike in PaperChangeA, a no to the overlay question returns at once and the duplex step is
    // not reached.
    if (!OverlayPaperStep(owner, c, p)) return 0;
    return IsBypassPaperC(p) ? DuplexPaperStep(owner, c, result) : result;
}

// The limits of one dimension as the notice shows them: millimetres with
// one decimal, inches with two.
void PutLimits(LANGARG* out, LONG min, LONG max, LONG minIn, LONG maxIn) {
    // Each limit becomes a whole part and a remainder, because the arguments are plain integers. A
    // minimum of 1397 tenths of a millimetre gives 139 and 7, and 550 hundredths of an inch gives
    // 5 and 50.
    const LONG values[] = {min / 10,    min % 10,    max / 10,    max % 10,
                           minIn / 100, minIn % 100, maxIn / 100, maxIn % 100};
    // Writes exactly eight entries, so the caller's array needs that much room from out onwards.
    for (int i = 0; i < 8; ++i) out[i] = LangNumber(values[i]);
}

// The re-check of the finishing with the flips it made undone; they are
// returned for a later yes.
struct FINISHPICK {
    BYTE kind, position;
};
// Lets a caller ask its question while the record still shows the old finishing pick.
// FinishingFixup works directly on the record, so kind and position are saved before it, read
// after it into flipped, and then put back. A caller whose question gets a yes hands flipped to
// ApplyFlips.
int RecheckKeepingFlips(HWND owner, PUICONTEXT c, FINISHPICK& flipped) {
    PRIVDEVMODE& pd = Rec(c).pd;
    FINISHPICK before = {pd.pdFinishKind, pd.pdFinishPosition};
    int result = FinishingFixup(owner, c);
    flipped = {pd.pdFinishKind, pd.pdFinishPosition};
    // The K30's fix-up flips nothing; what it switched off stays off.
    if (SheetModel(c) == MODEL_K30) return result;
    pd.pdFinishKind = before.kind;
    pd.pdFinishPosition = before.position;
    return result;
}

void ApplyFlips(PUICONTEXT c, const FINISHPICK& f) {
    Rec(c).pd.pdFinishKind = f.kind;
    Rec(c).pd.pdFinishPosition = f.position;
}

// Output paper and the finishing re-check; a 4 asks 3104, whose yes
// switches finishing off.
int OutputPaperRecheck(HWND owner, PUICONTEXT c, int paper) {
    // The output paper goes into the record before FinishingFixup runs, so that the re-check works
    // on the new paper. Results other than FEEDK30_NOTRAY are accepted without a question here.
    DmSetOutputPaper(c->ucGlobals, c->ucDevMode, paper);
    if (FinishingFixup(owner, c) != FEEDK30_NOTRAY) return 1;
    if (!Ask(owner, c, 3104)) return 0;
    FinishingOff(c->ucDevMode);
    return 1;
}

// Fit-to-page or N-up switched off.
int LayoutOff(HWND owner, PUICONTEXT c, BYTE& on, SHORT paper) {
    // The flag is a reference into the working record, either pdScaleOn or pdNupOn, so clearing it
    // takes effect before the re-check. The output paper goes back to the document's own size for
    // the same reason.
    on = 0;
    DmSetOutputPaper(c->ucGlobals, c->ucDevMode, Rec(c).dm.dmPaperSize);
    if (FinishingFixup(owner, c) != FEEDK30_NOTRAY) return 1;
    if (Ask(owner, c, 3104)) {
        FinishingOff(c->ucDevMode);
        return 1;
    }
    // A no undoes both steps: the flag is set again and the output paper returns to the feature's
    // own paper.
    on = 1;
    DmSetOutputPaper(c->ucGlobals, c->ucDevMode, paper);
    return 0;
}

// A question whose yes clears a field and accepts.
int AskClear(HWND owner, PUICONTEXT c, UINT number, BYTE& field) {
    if (!Ask(owner, c, number)) return 0;
    field = 0;
    return 1;
}

// Fit-to-page on while N-up is on with finishing.
int ScaleOnOverNupFinishing(HWND owner, PUICONTEXT c) {
    DRVDEVMODE& r = Rec(c);
    // Tries the new state first: N-up off and the fit-to-page paper as output paper, so that the
    // re-check tells which question, if any, is needed.
    r.pd.pdNupOn = 0;
    DmSetOutputPaper(c->ucGlobals, &r, r.pd.pdScalePaper);
    FINISHPICK flipped;
    int result = RecheckKeepingFlips(owner, c, flipped);
    bool k30 = SheetModel(c) == MODEL_K30;
    // On the K30 a re-check that finds a tray is accepted without a question, and N-up stays off.
    if (k30 && result != FEEDK30_NOTRAY) return 1;
    if (result == FEEDK30_NOTRAY || k30) {
        if (Ask(owner, c, 3138)) {
            FinishingOff(&r);
            return 1;
        }
    } else {
        // The finishing can stay, so N-up and its paper are put back before asking 3016. Only a
        // yes switches N-up off again and applies the flips that the trial found.
        r.pd.pdNupOn = 1;
        DmSetOutputPaper(c->ucGlobals, &r, r.pd.pdNupPaper);
        if (Ask(owner, c, 3016)) {
            r.pd.pdNupOn = 0;
            ApplyFlips(c, flipped);
            return 1;
        }
    }
    // Reached after a no to either question. After 3138 this is what undoes the trial; after 3016
    // the values are already back.
    r.pd.pdNupOn = 1;
    DmSetOutputPaper(c->ucGlobals, &r, r.pd.pdNupPaper);
    return 0;
}

// Handles one conflicting feature at a time, in the order N-up, overlay, poster, each with its own
// question whose yes clears that feature. pdScaleOn is set here only on the path where none of the
// three is on.
int ScaleOn(HWND owner, PUICONTEXT c) {
    PRIVDEVMODE& pd = Rec(c).pd;
    if (pd.pdNupOn != 1 && pd.pdOverlayOn != 1 && !pd.pdPosterMode) {
        pd.pdScaleOn = 1;
        if (pd.pdFinishOn != 1) return 1;
        return OutputPaperRecheck(owner, c, pd.pdScalePaper);
    }
    if (pd.pdNupOn == 1) {
        if (pd.pdFinishOn != 1) return AskClear(owner, c, 3016, pd.pdNupOn);
        return ScaleOnOverNupFinishing(owner, c);
    }
    if (pd.pdOverlayOn == 1) return AskClear(owner, c, 3018, pd.pdOverlayOn);
    return AskClear(owner, c, 3209, pd.pdPosterMode);
}

// N-up on while fit-to-page is on: fit-to-page goes off.
int NupOnOverScale(HWND owner, PUICONTEXT c) {
    // Fit-to-page is cleared before any question. A no is not undone here: NupOn sets pdScaleOn
    // again and restores the fit-to-page output paper when this returns 0.
    DRVDEVMODE& r = Rec(c);
    PRIVDEVMODE& pd = r.pd;
    int model = SheetModel(c);
    pd.pdScaleOn = 0;
    bool yes;
    if (pd.pdFinishOn != 1) {
        yes = Ask(owner, c, 3019);
    } else if (model == MODEL_K10) {
        // On the K10 duplex decides: with duplex on the change is accepted silently and finishing
        // stays, with duplex off 3143 is asked and a yes switches finishing off.
        yes = pd.pdDuplexFlags == 1 || Ask(owner, c, 3143);
        if (yes && pd.pdDuplexFlags != 1) FinishingOff(&r);
    } else {
        DmSetOutputPaper(c->ucGlobals, &r, pd.pdNupPaper);
        FINISHPICK flipped;
        int result = RecheckKeepingFlips(owner, c, flipped);
        // The result of the trial picks the text: 3141 when no tray suits the finishing, whose yes
        // also switches finishing off, otherwise the plain 3019.
        yes = Ask(owner, c, result == FEEDK30_NOTRAY ? 3141 : 3019);
        if (yes && result == FEEDK30_NOTRAY) FinishingOff(&r);
        // Only the K20 needs the flips applied again, since RecheckKeepingFlips does not take
        // anything back on the K30.
        if (yes && result != FEEDK30_NOTRAY && model == MODEL_K20) ApplyFlips(c, flipped);
    }
    return yes ? 1 : 0;
}

int NupOn(HWND owner, PUICONTEXT c) {
    DRVDEVMODE& r = Rec(c);
    PRIVDEVMODE& pd = r.pd;
    BYTE wasOn = pd.pdNupOn;
    // Set ahead of the checks so that the finishing re-checks see N-up as on; wasOn keeps the
    // earlier value for the refusals below.
    pd.pdNupOn = 1;
    bool others = pd.pdScaleOn == 1 || pd.pdOverlayOn == 1 || pd.pdPosterMode;
    // The short path needs scaling, overlay and poster all off, and finishing either off or
    // combined with duplex. It re-checks the finishing only when that is on.
    if (!others && !(pd.pdFinishOn == 1 && pd.pdDuplexFlags != 1)) {
        if (pd.pdFinishOn != 1 || OutputPaperRecheck(owner, c, pd.pdNupPaper)) return 1;
        pd.pdNupOn = wasOn;
        return 0;
    }
    if (pd.pdOverlayOn == 1) {
        if (Ask(owner, c, 3020)) {
            pd.pdOverlayOn = 0;
            if (pd.pdFinishOn != 1 || OutputPaperRecheck(owner, c, pd.pdNupPaper)) return 1;
        }
        pd.pdNupOn = wasOn;
        return 0;
    }
    if (pd.pdScaleOn == 1) {
        if (NupOnOverScale(owner, c)) return 1;
        // Undoes what NupOnOverScale tried: both flags and the output paper return to the
        // fit-to-page state.
        pd.pdNupOn = wasOn;
        pd.pdScaleOn = 1;
        DmSetOutputPaper(c->ucGlobals, &r, pd.pdScalePaper);
        return 0;
    }
    if (pd.pdPosterMode) return AskClear(owner, c, 3210, pd.pdPosterMode);
    return 1;
}

// The feed edge that the finishing needs on N-up pages; 0 for none.
int RequiredFeedEdge(const DRVDEVMODE& r) {
    const PRIVDEVMODE& pd = r.pd;
    if (pd.pdNupOn != 1) return 0;
    int o = r.dm.dmOrientation;
    // Two pages on a sheet, as 2 by 1 or 1 by 2, lie across it, so the orientation is swapped;
    // four pages, as 2 by 2, keep it.
    if (pd.pdNupColumns * pd.pdNupRows == 2) o = o == 1 ? 2 : 1;
    if (o != 1 && o != 2) return 0;
    int k = pd.pdFinishKind, n = pd.pdFinishPosition;
    bool duplex = pd.pdDuplexFlags == 1;
    // Portrait (1) with two pages becomes 2. Kind 1 at position 1 without duplex then needs edge
    // 2, while kind 2 at position 2 needs the opposite edge, 1. Duplex exchanges the two
    // positions; other combinations need no particular edge.
    if (k == 1 && n == (duplex ? 2 : 1)) return o;
    if (k == 2 && n == (duplex ? 1 : 2)) return o == 1 ? 2 : 1;
    return 0;
}

// Which feed edges the trays of the source that hold the paper offer: bit
// 0 edge 1, bit 1 edge 2.
int HoldingEdges(const DRVDEVMODE& r, int first, int last, WORD paper) {
    int edges = 0;
    for (int t = first; t <= last; ++t) {
        DMTRAY tray = DmGetTray(&r, t);
        // Only installed trays with exactly this paper count. Two such trays with different feed
        // bits give 3, and 0 means that no tray holds the paper.
        if (tray.installed && tray.paper == paper) edges |= tray.feedBit ? 2 : 1;
    }
    return edges;
}

// The question of the K30 output state; 0 for none.
UINT OutputK30Question(const DRVDEVMODE& r) {
    const PRIVDEVMODE& pd = r.pd;
    DWORD media = pd.pdMediaType;
    bool u = pd.pdOutputUnitOff == 1;
    bool anyReverse = media == 1 || media == 257 || media == 263;
    // For media 1, 257 and 263 any non-zero pdReverseOrder counts as reversed, for other media
    // only the value 1. A value of 2 is therefore reversed with media 1 but not with media 272.
    bool rv = anyReverse ? pd.pdReverseOrder != 0 : pd.pdReverseOrder == 1;
    bool d = pd.pdDuplexFlags == 1, f = pd.pdFinishOn == 1, s = pd.pdSortStack == 0x81;
    // Without output option bit 0x80 a single combination is asked about: unit off, reversed and
    // duplex, whatever the media.
    if (!(pd.pdOutputOption & 0x80)) return u && rv && d ? 3234 : 0;
    if (media == 1) {
        if (u && !rv && !d) return f ? 3231 : (s ? 3230 : 0);
        if (u && rv && d && !f) return 3234;
        if (!rv && d && f) return u ? 3232 : 3236;
        if (!u && !rv && d && !f) return 3235;
        if (!u && !rv && !d && f) return 3232;
        // With the output unit in use and reversed order, duplex and finishing choose the text:
        // neither duplex gives 3237, duplex alone 3238, duplex with finishing 3239.
        if (!u && rv) return d ? (f ? 3239 : 3238) : 3237;
        return 0;
    }
    if (media == 257 || media == 263) return u && !rv && !d && (f || s) ? 3233 : 0;
    if (media == 272) return !u && rv && !d && !f && !s ? 3237 : 0;
    return 0;
}

// Step 6 of CheckSourceChange: a conflict refuses, a media other than
// plain paper is asked about.
int SourceConflictStep(HWND owner, PUICONTEXT c, bool conflict) {
    PRIVDEVMODE& pd = Rec(c).pd;
    if (pd.pdMediaType != 1) {
        if (conflict) {
            ShowNotice(c, owner, 3003);
            return 0;
        }
        // Without a conflict, media other than 1 must still be given up for the new source; a yes
        // resets it to 1.
        if (!Ask(owner, c, 3002)) return 0;
        pd.pdMediaType = 1;
        return 1;
    }
    if (conflict) ShowNotice(c, owner, 3001);
    return conflict ? 0 : 1;
}

// The conflict of steps 2 to 4 of CheckSourceChange; -1 to accept at once.
int SourceConflict(HWND owner, PUICONTEXT c, int model, int s, int p, int& result) {
    // Besides -1 it returns 1 for a conflict, 0 for none, and -2 when the question was already
    // asked here and its answer is in result. The caller must test the negative values before
    // treating the number as a yes or no.
    bool exportModel = IsExportModel(c);
    if (model == MODEL_A30) {
        if (s != 273) return -1;
        return IsOneOf(p, {5, 43}) || IsOverlayPaper(p) || (p == 7 && exportModel);
    }
    if (IsZantoB(model)) {
        if (s != 273 && s != 274) return -1;
        return p == 43 || p == 256;
    }
    // The bypass tray cannot be used with duplex, so this is settled by a question that can switch
    // duplex off, not by the paper lists.
    if (s == DRVSRC_BYPASS && Rec(c).pd.pdDuplexFlags == 1) {
        result = AskClear(owner, c, 3103, Rec(c).pd.pdDuplexFlags);
        return -2;
    }
    if (!IsOneOf(s, {257, 273, 274})) return -1;
    // Papers 6 and 11 conflict with sources 273 and 274 but not with 257. For example, paper 11
    // gives 1 for source 273 and 0 for 257, which still leads to the media question in
    // SourceConflictStep.
    return IsOneOf(p, {43, 70, 88, 256, 668, 669, 671, 692, 693}) ||
           ((p == 6 || p == 11) && (s == 273 || s == 274)) || (p == 7 && !exportModel);
}

}  // namespace

int CheckMediaChange(HWND owner, PUICONTEXT context, int media) {
    int model = SheetModel(context);
    if (IsZantoC(model)) return MediaChangeC(owner, context, media);
    if (model == MODEL_A30) return MediaChangeA30(owner, context, media);
    if (IsZantoB(model)) return MediaChangeB(owner, context, media);
    if (IsOxbrinModel(model)) return CheckMediaOxbrin(owner, context, media);
    return 1;
}

// Only the ZANTO groups have rules here, and the other models are accepted unchecked. The paper is
// not stored: the helpers change just the source, overlay and duplex fields that stand in its way.
int CheckPaperChange(HWND owner, PUICONTEXT context, int paper) {
    int model = SheetModel(context);
    if (IsZantoA(model)) return PaperChangeA(owner, context, model, paper);
    if (IsZantoB(model)) return PaperChangeB(owner, context, paper);
    if (IsZantoC(model)) return PaperChangeC(owner, context, paper);
    return 1;
}

USERLIMITS UserSizeLimits(PUICONTEXT context) {
    int model = SheetModel(context);
    DWORD options = Rec(context).pd.pdOutputOption;
    // The output option narrows the range of these two models, and bit 0x20 is tested first, so it
    // wins when both bits are set. Metric limits are in tenths of a millimetre and the inch limits
    // in hundredths: 4318 is 431.8 mm and 1700 is 17.00 inches.
    if ((model == MODEL_K10 || model == MODEL_K20) && (options & 0x20))
        return {1397, 4318, 1000, 2970, 550, 1700, 394, 1169};
    if ((model == MODEL_K10 || model == MODEL_K20) && (options & 0x200))
        return {1430, 4572, 1000, 3048, 563, 1800, 394, 1200};
    const MODELREC& m = *context->ucGlobals->pModelRec;
    return {m.mrMinUserLength,   m.mrMaxUserLength,   m.mrMinUserWidth,   m.mrMaxUserWidth,
            m.mrMinUserLengthIn, m.mrMaxUserLengthIn, m.mrMinUserWidthIn, m.mrMaxUserWidthIn};
}

// Compares only with the metric limits; the inch values serve the notice.
int CheckUserPaperSize(HWND owner, PUICONTEXT context, LONG length, LONG width) {
    USERLIMITS l = UserSizeLimits(context);
    bool lengthOk = InRange(length, l.minLength, l.maxLength);
    bool widthOk = InRange(width, l.minWidth, l.maxWidth);
    // Each dimension is stored on its own merit, so a valid width is kept even when the length is
    // refused and the result is 0.
    if (widthOk) context->ucExtRec->uxUserPaperWidth = width;
    if (lengthOk) context->ucExtRec->uxUserPaperLength = length;
    if (lengthOk && widthOk) return 1;
    LANGARG args[16];
    PutLimits(args, l.minLength, l.maxLength, l.minLengthIn, l.maxLengthIn);
    // The length limits fill arguments 0 to 7 and the width limits 8 to 15, the order in which the
    // notice receives them.
    PutLimits(args + 8, l.minWidth, l.maxWidth, l.minWidthIn, l.maxWidthIn);
    FormattedNotice(context, owner, 3038, args, 16);
    return 0;
}

int CheckSorterPaperZanto(HWND owner, PUICONTEXT context) {
    DRVDEVMODE& r = Rec(context);
    int p = GetEffectivePaper(context);
    if (IsOneOf(p, {6,   7,   11,  14,  43,  70,  88,  256, 257, 518,
                    666, 667, 668, 669, 670, 671, 680, 681, 692, 693})) {
        ShowNotice(context, owner, 3090);
        return 0;
    }
    if (r.pd.pdMediaType != 1) {
        if (!Ask(owner, context, 3092)) return 0;
        r.pd.pdMediaType = 1;
        // The automatic source also settles the next test, so a yes to 3092 spares the user
        // question 3091.
        SetSource(context, DRVSRC_AUTO);
    }
    if (r.dm.dmDefaultSource == DRVSRC_BYPASS) {
        if (!Ask(owner, context, 3091)) return 0;
        SetSource(context, DRVSRC_AUTO);
    }
    return 1;
}

int AcceptColorChange(HWND, PUICONTEXT, int) { return 1; }

// Fit-to-page takes precedence over N-up, and the document's own size counts only when both are
// off. The checks for source, duplex and sorter use this paper, not dmPaperSize.
WORD GetEffectivePaper(PUICONTEXT context) {
    const DRVDEVMODE& r = Rec(context);
    if (r.pd.pdScaleOn == 1) return static_cast<WORD>(r.pd.pdScalePaper);
    if (r.pd.pdNupOn == 1) return static_cast<WORD>(r.pd.pdNupPaper);
    return static_cast<WORD>(r.dm.dmPaperSize);
}

// Clears what stands in the way of duplex but does not set pdDuplexFlags itself. Papers that rule
// duplex out are refused with a notice before any question, so a refusal for that reason changes
// nothing.
int CheckDuplexOn(HWND owner, PUICONTEXT context) {
    DRVDEVMODE& r = Rec(context);
    int model = SheetModel(context);
    int p = GetEffectivePaper(context);
    bool refuse = (model == MODEL_C20D && (IsBypassPaperC(p) || p == 518)) ||
                  (model == MODEL_A30 &&
                   (IsNoDuplexPaperA(p) || ((p == 5 || p == 7) && !IsExportModel(context)))) ||
                  (IsOxbrinModel(model) && !DmIsDuplexPaper(context->ucGlobals, p));
    if (refuse) {
        ShowNotice(context, owner, 3135);
        return 0;
    }
    if (IsOxbrinModel(model)) {
        if (r.pd.pdPosterMode && !AskClear(owner, context, 3211, r.pd.pdPosterMode)) return 0;
        // The K10 and K20 need the output unit off for duplex; the K30 is not asked about it here.
        if ((model == MODEL_K10 || model == MODEL_K20) && r.pd.pdOutputUnitOff == 0) {
            if (!Ask(owner, context, 3095)) return 0;
            r.pd.pdOutputUnitOff = 1;
        }
    }
    if (r.pd.pdMediaType != 1) {
        if (!Ask(owner, context, 3134)) return 0;
        r.pd.pdMediaType = 1;
        // As in the sorter check, moving to the automatic source keeps the bypass question below
        // from following.
        SetSource(context, DRVSRC_AUTO);
    }
    if (r.dm.dmDefaultSource == DRVSRC_BYPASS) {
        if (!Ask(owner, context, 3080)) return 0;
        SetSource(context, DRVSRC_AUTO);
    }
    return 1;
}

// Group 29 is fit-to-page, 30 is N-up and 31 is the overlay, which can only be switched off here.
// Switching it on, or any other group, returns 0. Models outside the oxbrin group return 1 with
// nothing changed.
int ToggleLayoutFeature(HWND owner, PUICONTEXT context, int group, int on) {
    if (!IsOxbrinModel(SheetModel(context))) return 1;
    PRIVDEVMODE& pd = Rec(context).pd;
    if (group == 29)
        return on ? ScaleOn(owner, context)
                  : LayoutOff(owner, context, pd.pdScaleOn, pd.pdScalePaper);
    if (group == 30)
        return on ? NupOn(owner, context) : LayoutOff(owner, context, pd.pdNupOn, pd.pdNupPaper);
    if (group == 31 && !on) {
        pd.pdOverlayOn = 0;
        return 1;
    }
    return 0;
}

// Answers without prompting or changing the record. The automatic source searches tray 1 to option
// tray 4, a tray source only its own tray. The bypass tray is examined on the K10 and accepted as
// it is on the others, and an unknown source gives 0.
int CheckTrayFeed(PDRVGLOBALS, PUICONTEXT context) {
    int model = SheetModel(context);
    if (!IsOxbrinModel(model)) return 1;
    const DRVDEVMODE& r = Rec(context);
    WORD paper = static_cast<WORD>(OutputPaperOf(&r));
    int s = r.dm.dmDefaultSource;
    int edges;
    if (s == DRVSRC_AUTO)
        edges = HoldingEdges(r, DMTRAY_TRAY1, DMTRAY_OPTION4, paper);
    else if (DmIsTraySource(s))
        edges = HoldingEdges(r, DmSourceTray(s), DmSourceTray(s), paper);
    else if (s == DRVSRC_BYPASS && model == MODEL_K10)
        edges = HoldingEdges(r, DMTRAY_BYPASS, DMTRAY_BYPASS, paper);
    else
        return s == DRVSRC_BYPASS ? 1 : 0;
    if (!edges) return 0;
    int required = RequiredFeedEdge(r);
    // Edges 1 and 2 equal the bit values that HoldingEdges returns, so the needed edge serves
    // directly as the mask: edges 3 satisfies both, edges 1 fails when 2 is required.
    return required == 0 || (edges & required) ? 1 : 0;
}

int DropScaling(HWND owner, PUICONTEXT context, int group) {
    DRVDEVMODE& r = Rec(context);
    if (r.pd.pdScaleOn != 1) return 1;
    // Cleared before the check, so that the document's own paper is judged without scaling; a
    // refusal sets it again.
    r.pd.pdScaleOn = 0;
    if (!CheckPaperOxbrin(owner, context, r.dm.dmPaperSize, group)) {
        r.pd.pdScaleOn = 1;
        return 0;
    }
    DmSetOutputPaper(context->ucGlobals, &r, r.dm.dmPaperSize);
    // Comes after the new output paper is in the record, since the finishing has to be judged
    // against that paper.
    if (r.pd.pdFinishOn == 1) RecheckFinishing(context);
    return 1;
}

// The counterpart of DropScaling for N-up, with the same order: flag off, paper check, then output
// paper and finishing. A refusal restores the flag before the output paper has been touched.
int DropNup(HWND owner, PUICONTEXT context, int group) {
    DRVDEVMODE& r = Rec(context);
    if (r.pd.pdNupOn != 1) return 1;
    r.pd.pdNupOn = 0;
    if (!CheckPaperOxbrin(owner, context, r.dm.dmPaperSize, group)) {
        r.pd.pdNupOn = 1;
        return 0;
    }
    DmSetOutputPaper(context->ucGlobals, &r, r.dm.dmPaperSize);
    if (r.pd.pdFinishOn == 1) RecheckFinishing(context);
    return 1;
}

int CheckOutputK30(PDRVGLOBALS, HWND owner, PUICONTEXT context) {
    if (SheetModel(context) != MODEL_K30) return 1;
    UINT question = OutputK30Question(Rec(context));
    // A state with no question is accepted silently; otherwise only a yes gives 1, and no field is
    // changed here either way.
    return question == 0 || Ask(owner, context, question) ? 1 : 0;
}

int CheckSourceChange(HWND owner, PUICONTEXT context, int source) {
    int model = SheetModel(context);
    int p = GetEffectivePaper(context);
    if (model == MODEL_A10 || model == MODEL_A20) {
        // These two models have a single rule, source 273 against the special papers, and it is a
        // notice without a choice.
        if (source != 273 || !IsSpecialPaper(p)) return 1;
        ShowNotice(context, owner, 3001);
        return 0;
    }
    if (IsOxbrinModel(model)) return CheckSourceOxbrin(owner, context, source);
    if (model != MODEL_A30 && !IsZantoB(model) && !IsZantoC(model)) return 1;
    int result = 1;
    int conflict = SourceConflict(owner, context, model, source, p, result);
    if (conflict == -2) return result;
    // Accepting here also skips the media question, which SourceConflictStep would ask even
    // without a conflict.
    if (conflict == -1) return 1;
    return SourceConflictStep(owner, context, conflict != 0);
}
