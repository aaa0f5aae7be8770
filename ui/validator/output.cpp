// Cases of the Output and Duplex pages and their leave checks: collation
// and finishing, the output unit, reverse order, duplex and its margins.
#include "cases.h"
#include "conflicts.h"
#include "constraints.h"
#include "messages.h"
#include "paper.h"

namespace {

// The duplex margins in tenths of an inch or millimetres; the failing
// margin's notice.
bool DuplexMarginsFit(const VALIDATECALL& call, bool inch) {
    const MODELREC& m = *call.context->ucGlobals->pModelRec;
    const BYTE(&set)[4] = inch ? m.mrBindMarginIn : m.mrBindMarginMm;
    // The call's value is the first margin and takes the first pair of limits in set, extra is the
    // second margin and takes the second pair. The loop ends at the first margin that fails, so
    // the user gets one notice.
    const LONG margins[] = {static_cast<LONG>(call.value), static_cast<LONG>(call.extra)};
    for (int i = 0; i < 2; ++i) {
        LIMITS limits = MarginLimits(set, i);
        bool fits = inch ? InLimitsTenths(call, margins[i], limits, 3014)
                         : InLimitsMm(call, margins[i], limits, 3013);
        if (!fits) return false;
    }
    return true;
}

// The leave check's copy limits: the copies brought down on a yes.
int CopyLimitsLeaveCheck(const VALIDATECALL& call) {
    DRVDEVMODE& r = Rec(call);
    int model = CallModel(call);
    if (SortingLimit(call, static_cast<DWORD>(r.dm.dmCopies))) {
        if (!Ask(call, 3085)) return 0;
        // With bit 0x20 set, 15 copies become 10; with 0x80 alone, 25 become 20. If both bits are
        // set, 10 meets both limits.
        r.dm.dmCopies = (r.pd.pdOutputOption & 0x20) ? 10 : 20;
    }
    if (StackingLimit(call, static_cast<DWORD>(r.dm.dmCopies))) {
        if (!Ask(call, 3130)) return 0;
        // StackingLimit reports K30 above 50 copies and K10 and K20 above 25, so the count is cut
        // to the limit that was exceeded.
        r.dm.dmCopies = model == MODEL_K30 ? 50 : 25;
    }
    return 1;
}

// Rule 4 asked with 3132: a yes gives up duplex instead of finishing.
int DuplexBindingLeaveCheck(const VALIDATECALL& call) {
    if (!BindingConflict(call)) return 1;
    if (!Ask(call, 3132)) return 0;
    DRVDEVMODE& r = Rec(call);
    // Clearing duplex ends the conflict, as BindingConflict needs pdDuplexFlags 1, and it comes
    // before the recheck because that works on the record.
    r.pd.pdDuplexFlags = 0;
    int model = CallModel(call);
    if (model == MODEL_K10 || model == MODEL_K20) RecheckFinishingQuietly(call);
    return 1;
}

}  // namespace

int CollationCase(const VALIDATECALL& call) {
    if (CallOnOxbrin(call)) return CheckOutputFinisher(call.owner, call.context, 0);
    return CheckSorterPaperZanto(call.owner, call.context);
}

int SortStackCase(const VALIDATECALL& call) {
    if (!CallOnOxbrin(call)) return 1;
    return CheckOutputFinisher(call.owner, call.context, 0);
}

int FinishingListCase(const VALIDATECALL& call) {
    DWORD choice = static_cast<DWORD>(call.value);
    if (choice == 0) return 1;
    PRIVDEVMODE& pd = Pd(call);
    pd.pdFinishOn = 1;
    if (!CheckOutputFinisher(call.owner, call.context, 1)) return 0;
    // The list value packs the kind in bits 8 to 15 and the position in the low byte: 0x0102
    // stores kind 1, position 2 and extra 1, while 0x0105 stores kind 1, position 5 and extra 2.
    pd.pdFinishKind = static_cast<BYTE>(choice >> 8);
    pd.pdFinishPosition = static_cast<BYTE>(choice & 0xFF);
    pd.pdFinishExtra = (pd.pdFinishPosition == 1 || pd.pdFinishPosition == 2) ? 1 : 2;
    // The fix-up is given no choice of its own, just the context, so the new kind, position and
    // extra must be in the record by now.
    FinishingFixupRule(call);
    return 1;
}

int OutputUnitCase(const VALIDATECALL& call) {
    if (CallModel(call) == MODEL_K30) {
        const DRVDEVMODE& r = Rec(call);
        // The paper judged is the one the layout feeds: a poster wins over scaling, then N-up,
        // then booklet, and dmPaperSize counts when none of them is on.
        int paper = FedPaper(r, {FED_POSTER, FED_SCALE, FED_NUP, FED_BOOKLET}, r.dm.dmPaperSize);
        if (!DmIsK30OutputPaper(call.context->ucGlobals, paper)) {
            Notice(call, 3200);
            return 0;
        }
    }
    return MediaRule(call);
}

int ReverseOrderCase(const VALIDATECALL& call) {
    PRIVDEVMODE& pd = Pd(call);
    int result = 1;
    if (PosterOn(Rec(call))) {
        result = Ask(call, 3223) ? 1 : 0;
        if (result) pd.pdPosterMode = 0;
    }
    if (pd.pdOverlayOn == 1 && pd.pdOverlayMode == 2) {
        result = Ask(call, 3179) ? 1 : 0;
        if (result) pd.pdOverlayOn = 0;
    }
    return result;
}

int OutputMediaButtonCase(const VALIDATECALL& call) {
    if (!CallOnOxbrin(call) || !IsOptionInstalled(call.context, OPTION_OUTPUT)) return 1;
    return MediaRule(call);
}

int LeaveOutputPage(const VALIDATECALL& call) {
    if (!CallOnOxbrin(call)) return 1;
    // The copies are settled first; a no there keeps the page open without the binding question
    // being asked.
    if (!CopyLimitsLeaveCheck(call)) return 0;
    return DuplexBindingLeaveCheck(call);
}

int DuplexOffCase(const VALIDATECALL& call) {
    PRIVDEVMODE& pd = Pd(call);
    if (CallOnOxbrin(call) && pd.pdDuplexFlags == 1 && pd.pdFinishOn == 1) {
        // Duplex is cleared in the record before the fix-up, which gets its data through the
        // context.
        pd.pdDuplexFlags = 0;
        FinishingFixupRule(call);
    }
    return 1;
}

int DuplexOnCase(const VALIDATECALL& call) {
    int result = CheckDuplexOn(call.owner, call.context);
    PRIVDEVMODE& pd = Pd(call);
    // The flag is written here for the sake of the fix-up; with finishing off this case leaves
    // pdDuplexFlags alone.
    if (result == 1 && pd.pdFinishOn == 1) {
        pd.pdDuplexFlags = 1;
        FinishingFixupRule(call);
    }
    return result;
}

int DuplexMarginsInchCase(const VALIDATECALL& call) { return DuplexMarginsFit(call, true) ? 1 : 0; }

int DuplexMarginsMmCase(const VALIDATECALL& call) { return DuplexMarginsFit(call, false) ? 1 : 0; }

int LeaveDuplexPage(const VALIDATECALL& call) {
    const PRIVDEVMODE& pd = Pd(call);
    // Margins are tested when duplex is on with option 1, and bit 0x40 selects inches. A margin
    // that fails returns before the binding question.
    if (pd.pdDuplexFlags == 1 && pd.pdDuplexOption == 1 &&
        !DuplexMarginsFit(call, (pd.pdUnitFlags & 0x40) != 0))
        return 0;
    return BindingRule(call);
}
