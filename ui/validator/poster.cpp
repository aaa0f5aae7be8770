// Cases of the layout (poster) and booklet pages and their leave checks.
#include <cstring>

#include "cases.h"
#include "conflicts.h"
#include "constraints.h"
#include "messages.h"
#include "records.h"

namespace {

// The margin of the layout page's margin records: a signed 16-bit field at
// byte offset 4.
constexpr size_t kMarginOffset = 4;

// The features a poster cannot go with, with the text of each when it is
// the only one on.
struct POSTERCONFLICTS {
    int count;
    UINT single;
};

POSTERCONFLICTS PosterConflicts(const PRIVDEVMODE& pd) {
    const struct {
        bool on;
        UINT text;
    } features[] = {
        {pd.pdWatermarkOn != 0, 3205}, {pd.pdDuplexFlags != 0, 3207},
        {pd.pdOverlayOn != 0, 3204},   {pd.pdNupOn != 0, 3203},
        {pd.pdFinishOn != 0, 3206},    {pd.pdReverseOrder != 0, 3208},
        {pd.pdScaleOn != 0, 3202},
    };
    POSTERCONFLICTS c{0, 0};
    for (const auto& f : features) {
        if (!f.on) continue;
        // The text is overwritten by each feature that is on, so it has a meaning just when count
        // is 1. Watermark and duplex together give count 2 and text 3207, which PosterChoiceOn
        // passes over in favour of 3188.
        ++c.count;
        c.single = f.text;
    }
    return c;
}

// Clears the same seven fields that PosterConflicts tests. A feature added to one must be added to
// the other, or a yes would leave a conflict switched on.
void PosterConflictsOff(PRIVDEVMODE& pd) {
    pd.pdScaleOn = 0;
    pd.pdNupOn = 0;
    pd.pdWatermarkOn = 0;
    pd.pdOverlayOn = 0;
    pd.pdFinishOn = 0;
    pd.pdDuplexFlags = 0;
    pd.pdReverseOrder = 0;
}

int PosterChoiceOff(const VALIDATECALL& call) {
    if (CallModel(call) != MODEL_K30) return 1;
    const DRVDEVMODE& r = Rec(call);
    // The poster is left out of the order because the question is which paper is fed once it is
    // off, and its mode may still be set in the record.
    int paper = FedPaper(r, {FED_SCALE, FED_NUP}, r.dm.dmPaperSize);
    return CheckPaperOxbrin(call.owner, call.context, paper, GROUP_LAYOUT);
}

int PosterChoiceOn(const VALIDATECALL& call) {
    PRIVDEVMODE& pd = Pd(call);
    // On K30 the poster paper is checked before the conflicts, so a refused paper ends the case
    // with the poster mode at 0 and no question about the other features.
    if (CallModel(call) == MODEL_K30 &&
        !CheckPaperOxbrin(call.owner, call.context, pd.pdPosterPaper, GROUP_LAYOUT)) {
        pd.pdPosterMode = 0;
        return 0;
    }
    POSTERCONFLICTS c = PosterConflicts(pd);
    if (c.count == 0) return 1;
    if (c.count == 1) {
        if (!CombinedQuestion(call, c.single)) return 0;
    } else {
        if (!Ask(call, 3188)) return 0;
        pd.pdBookletFlags &= static_cast<BYTE>(~1);
    }
    PosterConflictsOff(pd);
    return 1;
}

// The margin of a margin record within the layout margins of the unit
// shown; a missing record refuses.
int LayoutMarginFits(const VALIDATECALL& call) {
    const BYTE* record = reinterpret_cast<const BYTE*>(call.value);
    // For this case the call's value is an address, not a number. A null one refuses without a
    // notice.
    if (!record) return 0;
    SHORT margin;
    // Copying the bytes reads the field without requiring the record to be aligned for a SHORT.
    std::memcpy(&margin, record + kMarginOffset, sizeof margin);
    const MODELREC& m = *call.context->ucGlobals->pModelRec;
    bool fits = (Pd(call).pdUnitFlags & 0x8)
                    ? InLimitsTenths(call, margin, MarginLimits(m.mrLayoutMarginIn, 0), 3187)
                    : InLimitsMm(call, margin, MarginLimits(m.mrLayoutMarginMm, 0), 3186);
    return fits ? 1 : 0;
}

// Both texts are passed because the unit decides which one can appear; the cases fixed to one unit
// give 0 for the text they cannot reach.
bool GutterFits(const VALIDATECALL& call, bool inch, UINT inchNotice, UINT mmNotice) {
    const MODELREC& m = *call.context->ucGlobals->pModelRec;
    LONG gutter = static_cast<LONG>(call.value);
    return inch ? InLimitsTenths(call, gutter, MarginLimits(m.mrGutterIn, 0), inchNotice)
                : InLimitsMm(call, gutter, MarginLimits(m.mrGutterMm, 0), mmNotice);
}

int BelowHundred(const VALIDATECALL& call, UINT notice) {
    // The cast is signed, so negative values fail as well: 99 and -1 are refused, 100 passes.
    if (static_cast<LONG>(call.value) >= 100) return 1;
    Notice(call, notice);
    return 0;
}

}  // namespace

int PosterChoiceCase(const VALIDATECALL& call) {
    return call.value == 0 ? PosterChoiceOff(call) : PosterChoiceOn(call);
}

int LayoutMarginCase(const VALIDATECALL& call) { return LayoutMarginFits(call); }

int PosterPaperCase(const VALIDATECALL& call) {
    int paper = static_cast<int>(call.value);
    if (!CallOnOxbrin(call)) return CheckPaperChange(call.owner, call.context, paper);
    if (!CheckPaperOxbrin(call.owner, call.context, paper, GROUP_LAYOUT)) return 0;
    // Stored after the check has passed, so this case does not record a refused paper.
    Pd(call).pdPosterPaper = static_cast<SHORT>(paper);
    return 1;
}

int PosterDefaultCase(const VALIDATECALL& call) {
    DRVDEVMODE& r = Rec(call);
    PRIVDEVMODE& pd = r.pd;
    if (CallModel(call) != MODEL_K30 || !pd.pdPosterMode) return 1;
    BYTE mode = pd.pdPosterMode;
    SHORT paper = pd.pdPosterPaper;
    // The mode goes off before the check, which is given the paper fed without a poster. A refusal
    // puts back the mode and paper saved above; the group is reset last, when nothing can refuse
    // any more.
    pd.pdPosterMode = 0;
    int fed = FedPaper(r, {FED_SCALE, FED_NUP, FED_BOOKLET}, r.dm.dmPaperSize);
    if (!CheckPaperOxbrin(call.owner, call.context, fed, GROUP_LAYOUT)) {
        pd.pdPosterMode = mode;
        pd.pdPosterPaper = paper;
        return 0;
    }
    ResetSettingsGroup(call.context, GROUP_LAYOUT);
    return 1;
}

int LeaveLayoutPage(const VALIDATECALL& call) {
    switch (call.extra) {
    case 1701: return BelowHundred(call, 3189);
    case 1706: return BelowHundred(call, 3190);
    // Here the call's value must be the address of a margin record; with the poster off it is not
    // read.
    case 1723: return PosterOn(Rec(call)) ? LayoutMarginFits(call) : 1;
    default: return 1;
    }
}

int BookletCase(const VALIDATECALL& call) {
    PRIVDEVMODE& pd = Pd(call);
    bool conflict = pd.pdNupOn != 0 || pd.pdOverlayOn == 1 || pd.pdScaleOn == 1 ||
                    pd.pdFinishOn == 1 || pd.pdReverseOrder == 1 || pd.pdDuplexFlags == 1 ||
                    pd.pdPosterMode != 0;
    if (!conflict) return 1;
    // One yes gives up all seven settings tested above; on a no this case changes none of them.
    if (!Ask(call, 3195)) return 0;
    pd.pdNupOn = pd.pdOverlayOn = pd.pdScaleOn = pd.pdFinishOn = 0;
    pd.pdReverseOrder = pd.pdDuplexFlags = pd.pdPosterMode = 0;
    return 1;
}

int GutterInchCase(const VALIDATECALL& call) { return GutterFits(call, true, 3014, 0) ? 1 : 0; }

int GutterMmCase(const VALIDATECALL& call) { return GutterFits(call, false, 0, 3013) ? 1 : 0; }

int LeaveBookletPage(const VALIDATECALL& call) {
    const DRVDEVMODE& r = Rec(call);
    if (!BookletOn(r)) return 1;
    if (!GutterFits(call, (r.pd.pdUnitFlags & 0x4) != 0, 3192, 3191)) return 0;
    int binding = r.pd.pdBookletBinding;
    // dmOrientation 2 is landscape and 1 is portrait. Binding 1 or 2 in landscape, or 3 or 4 in
    // portrait, brings up a notice, but the page may still be left.
    if ((r.dm.dmOrientation == 2 && (binding == 1 || binding == 2)) ||
        (r.dm.dmOrientation == 1 && (binding == 3 || binding == 4)))
        Notice(call, 3193);
    return 1;
}
