// Cases of the Scaling and N-up pages and their leave checks: switching
// fit-to-page, zoom and N-up on and off against the paper the trays hold
// and the other layout features.
#include "cases.h"
#include "conflicts.h"
#include "constraints.h"
#include "messages.h"
#include "paper.h"
#include "records.h"

namespace {

bool PaperFitsOxbrin(const VALIDATECALL& call, int paper, int group) {
    return CheckPaperOxbrin(call.owner, call.context, paper, group) != 0;
}

bool ToggleFits(const VALIDATECALL& call, int group, int on) {
    return ToggleLayoutFeature(call.owner, call.context, group, on) != 0;
}

int PaperChangeZanto(const VALIDATECALL& call, int paper) {
    return CheckPaperChange(call.owner, call.context, paper);
}

// A ZANTO layout feature coming on: the one conflicting feature off after a
// yes (first when first is on, else second); false for a no.
bool DropOtherFeature(const VALIDATECALL& call, BYTE& first, UINT firstQuestion, BYTE& second,
                      UINT secondQuestion) {
    // Both flags are references into the caller's record, so clearing one here switches that
    // feature off directly.
    if (first) {
        if (!Ask(call, firstQuestion)) return false;
        first = 0;
    } else if (second) {
        if (!Ask(call, secondQuestion)) return false;
        second = 0;
    }
    return true;
}

void FixupWhenFinishing(const VALIDATECALL& call) {
    // The fix-up's result is dropped, so the layout change stands whatever it returns.
    if (Pd(call).pdFinishOn == 1) FinishingFixupRule(call);
}

// Layout list, single page per sheet on an oxbrin model.
int NupOffOxbrin(const VALIDATECALL& call) {
    PUICONTEXT c = call.context;
    DRVDEVMODE& r = Rec(call);
    // N-up is missing from the order because pdNupOn is still set at this point and could return
    // the very paper being given up.
    int paper = FedPaper(r, {FED_POSTER, FED_SCALE, FED_BOOKLET}, r.dm.dmPaperSize);
    if (!CheckPaperOxbrin(call.owner, c, paper, GROUP_NUP)) {
        // ucNupPrevState holds the choice being made and ucNupState the one in force. A refused
        // paper sets the choice back; further down, success copies the choice into the state in
        // force.
        c->ucNupPrevState = c->ucNupState;
        return 0;
    }
    // The flag is already off while ToggleFits runs, and goes back to 1 if that refuses.
    r.pd.pdNupOn = 0;
    if (!ToggleFits(call, GROUP_NUP, 0)) {
        r.pd.pdNupOn = 1;
        return 0;
    }
    c->ucNupState = c->ucNupPrevState;
    FixupWhenFinishing(call);
    return 1;
}

// Layout list, several pages per sheet on an oxbrin model.
int NupOnOxbrin(const VALIDATECALL& call) {
    PUICONTEXT c = call.context;
    PRIVDEVMODE& pd = Pd(call);
    if (!CheckPaperOxbrin(call.owner, c, pd.pdNupPaper, GROUP_NUP)) {
        c->ucNupPrevState = c->ucNupState;
        return 0;
    }
    pd.pdNupOn = 1;
    c->ucNupState = c->ucNupPrevState;
    if (!ToggleFits(call, GROUP_NUP, 1)) {
        pd.pdNupOn = 0;
        return 0;
    }
    FixupWhenFinishing(call);
    return 1;
}

int NupLayoutZanto(const VALIDATECALL& call) {
    PRIVDEVMODE& pd = Pd(call);
    // Choice 1 means one page per sheet: no other feature has to give way, and the paper to check
    // is the page's own.
    if (call.context->ucNupPrevState == 1) return PaperChangeZanto(call, Rec(call).dm.dmPaperSize);
    if (!DropOtherFeature(call, pd.pdScaleOn, 3019, pd.pdOverlayOn, 3020)) return 0;
    return PaperChangeZanto(call, pd.pdNupPaper);
}

}  // namespace

int ScalingOffCase(const VALIDATECALL& call) {
    DRVDEVMODE& r = Rec(call);
    if (!CallOnOxbrin(call)) return PaperChangeZanto(call, r.dm.dmPaperSize);
    // Cleared ahead of the checks, which work through the context, and set again if either
    // refuses. ToggleFits does not run once the paper has been refused.
    r.pd.pdScaleOn = 0;
    int paper = FedPaper(r, {FED_POSTER, FED_NUP}, r.dm.dmPaperSize);
    if (PaperFitsOxbrin(call, paper, GROUP_SCALING) && ToggleFits(call, GROUP_SCALING, 0)) return 1;
    r.pd.pdScaleOn = 1;
    return 0;
}

int ScalingOnCase(const VALIDATECALL& call) {
    PRIVDEVMODE& pd = Pd(call);
    if (!CallOnOxbrin(call)) {
        if (!DropOtherFeature(call, pd.pdNupOn, 3016, pd.pdOverlayOn, 3018)) return 0;
        // Control 731 passes as soon as the conflict is settled; another control goes on to check
        // the scaling paper.
        return call.id == 731 ? 1 : PaperChangeZanto(call, pd.pdScalePaper);
    }
    if (PaperFitsOxbrin(call, pd.pdScalePaper, GROUP_SCALING) && ToggleFits(call, GROUP_SCALING, 1))
        return 1;
    pd.pdScaleOn = 0;
    return 0;
}

int ScalePaperCase(const VALIDATECALL& call) {
    int paper = static_cast<int>(call.value);
    if (!CallOnOxbrin(call)) return PaperChangeZanto(call, paper);
    DRVDEVMODE& r = Rec(call);
    int result = PaperFitsOxbrin(call, paper, GROUP_SCALING) ? 1 : 0;
    // A paper that fits is stored and then passed on as the output paper; a refused one does
    // neither.
    if (result) {
        r.pd.pdScalePaper = static_cast<SHORT>(paper);
        DmSetOutputPaper(call.context->ucGlobals, &r, r.pd.pdScalePaper);
    }
    PaperChangeTail(call);
    return result;
}

int ScalingDefaultCase(const VALIDATECALL& call) {
    DRVDEVMODE& r = Rec(call);
    // On a ZANTO model the page's paper needs checking just when scaling is on, since otherwise
    // resetting does not change what is fed.
    if (!CallOnOxbrin(call))
        return r.pd.pdScaleOn == 1 ? PaperChangeZanto(call, r.dm.dmPaperSize) : 1;
    r.pd.pdScaleOn = 0;
    int paper = FedPaper(r, {FED_NUP}, r.dm.dmPaperSize);
    if (PaperFitsOxbrin(call, paper, GROUP_SCALING)) {
        ResetSettingsGroup(call.context, GROUP_SCALING);
        if (ToggleFits(call, GROUP_SCALING, 0)) return 1;
    }
    r.pd.pdScaleOn = 1;
    return 0;
}

int LeaveScalingPage(const VALIDATECALL& call) {
    const PRIVDEVMODE& pd = Pd(call);
    if (pd.pdScaleOn == 1 && pd.pdScaleMode == 2) {
        const MODELREC& m = *call.context->ucGlobals->pModelRec;
        DWORD zoom = static_cast<DWORD>(call.value);
        // The limits themselves are allowed: if they were 50 and 200, both would pass and 201
        // would bring up 3015. The unsigned cast turns a negative value into a huge one, which
        // then fails as above the maximum.
        if (zoom < m.mrMinZoom || zoom > m.mrMaxZoom) {
            const LANGARG args[] = {LangNumber(m.mrMinZoom), LangNumber(m.mrMaxZoom)};
            FormattedNotice(call.context, call.owner, 3015, args, 2);
            return 0;
        }
    }
    return BindingRule(call);
}

int NupLayoutCase(const VALIDATECALL& call) {
    if (!CallOnOxbrin(call)) return NupLayoutZanto(call);
    // The choice is read from ucNupPrevState and not from the call's value, so it must be set
    // before this case runs.
    return call.context->ucNupPrevState == 1 ? NupOffOxbrin(call) : NupOnOxbrin(call);
}

int NupPaperCase(const VALIDATECALL& call) {
    int paper = static_cast<int>(call.value);
    if (!CallOnOxbrin(call)) return PaperChangeZanto(call, paper);
    DRVDEVMODE& r = Rec(call);
    // Kept for undoing: the new paper is stored before PaperChangeTail tests finishing, and a no
    // there puts the old one back.
    SHORT previous = r.pd.pdNupPaper;
    int result = PaperFitsOxbrin(call, paper, GROUP_NUP) ? 1 : 0;
    if (result) {
        r.pd.pdNupPaper = static_cast<SHORT>(paper);
        DmSetOutputPaper(call.context->ucGlobals, &r, r.pd.pdNupPaper);
    }
    if (!PaperChangeTail(call)) {
        r.pd.pdNupPaper = previous;
        return 0;
    }
    return result;
}

int NupDefaultCase(const VALIDATECALL& call) {
    DRVDEVMODE& r = Rec(call);
    PRIVDEVMODE& pd = r.pd;
    if (!CallOnOxbrin(call)) return pd.pdNupOn == 1 ? PaperChangeZanto(call, r.dm.dmPaperSize) : 1;
    if (!pd.pdNupOn) return 1;
    SHORT paper = pd.pdNupPaper;
    BYTE style = pd.pdNupStyle;
    // N-up goes off first and is left out of the fed papers, so the check is given the sheet used
    // without it. If that paper is refused, the flag is set again.
    pd.pdNupOn = 0;
    if (!PaperFitsOxbrin(call, FedPaper(r, {FED_SCALE}, r.dm.dmPaperSize), GROUP_NUP)) {
        pd.pdNupOn = 1;
        return 0;
    }
    ResetSettingsGroup(call.context, GROUP_NUP);
    if (!ToggleFits(call, GROUP_NUP, 0)) {
        pd.pdNupPaper = paper;
        pd.pdNupStyle = style;
        return 0;
    }
    // Written once more so that N-up ends off whatever the reset and the toggle left in the flag.
    pd.pdNupOn = 0;
    return 1;
}

int LeaveNupPage(const VALIDATECALL& call) { return BindingRule(call); }
