// Cases of the Overlay page: the overlay radio buttons against the papers a
// form cannot take and the layout features it cannot go with, and the
// leave check with the form file.
#include "cases.h"
#include "conflicts.h"
#include "constraints.h"
#include "messages.h"
#include "overlayfile.h"
#include "records.h"
#include "utils.h"

namespace {

bool IsNoOverlayPaper(int paper) {
    return IsOneOf(paper, {256, 518, 666, 668, 669, 670, 671, 692, 693});
}

// The layout features step 2 and step 4 count, with the text of each when it
// is the only one on.
struct FEATURES {
    int count;
    UINT single;
};

FEATURES LayoutFeatures(const DRVDEVMODE& r) {
    const PRIVDEVMODE& pd = r.pd;
    const struct {
        bool on;
        UINT text;
    } features[] = {
        {pd.pdScaleOn != 0, 3023},     {pd.pdNupOn != 0, 3024},   {PosterOn(r), 3212},
        {pd.pdWatermarkOn != 0, 3025}, {pd.pdBanding != 0, 3011},
    };
    FEATURES f{0, 0};
    for (const auto& feature : features) {
        if (!feature.on) continue;
        ++f.count;
        f.single = feature.text;
    }
    return f;
}

// The source is a tray whose recorded paper is not the page's paper.
bool SourceTrayDiffers(const DRVDEVMODE& r) {
    int source = r.dm.dmDefaultSource;
    return source != DRVSRC_AUTO && GetSourceTrayPaper(&r, source) != r.dm.dmPaperSize;
}

void FeaturesOff(PRIVDEVMODE& pd) {
    pd.pdPosterMode = 0;
    pd.pdWatermarkOn = 0;
    pd.pdBanding = 0;
}

int OverlayOnZanto(const VALIDATECALL& call) {
    DRVDEVMODE& r = Rec(call);
    PRIVDEVMODE& pd = r.pd;
    FEATURES f = LayoutFeatures(r);
    if (f.count == 0) return 1;
    if (!CombinedQuestion(call, f.count == 1 ? f.single : 3164)) return 0;
    if ((pd.pdScaleOn || pd.pdNupOn) &&
        !CheckPaperChange(call.owner, call.context, r.dm.dmPaperSize))
        return 0;
    if (pd.pdScaleOn)
        pd.pdScaleOn = 0;
    else
        pd.pdNupOn = 0;
    FeaturesOff(pd);
    return 1;
}

// Step 3: the reverse-order variant of radio 811.
UINT ReverseVariantQuestion(const DRVDEVMODE& r) {
    const PRIVDEVMODE& pd = r.pd;
    int t = (pd.pdBanding != 0) + (pd.pdWatermarkOn != 0) + (pd.pdScaleOn != 0) +
            (pd.pdNupOn != 0) + (pd.pdFinishOn != 0);
    if (t == 0) return 3180;
    if (!pd.pdFinishOn || t == 1) return 3181;
    return SourceTrayDiffers(r) ? 3183 : 3181;
}

// Step 4; 0 when no feature is on.
UINT FeatureQuestion(const VALIDATECALL& call) {
    const DRVDEVMODE& r = Rec(call);
    FEATURES f = LayoutFeatures(r);
    if (f.count == 0) return 0;
    bool finishing = r.pd.pdFinishOn != 0;
    UINT several = CallModel(call) == MODEL_K30 ? 3175 : 3164;
    if (f.count >= 2) return finishing && SourceTrayDiffers(r) ? 3165 : several;
    if (!finishing || !SourceTrayDiffers(r)) return f.single;
    if (f.single == 3023) return 3159;
    if (f.single == 3024) return 3161;
    return f.single;
}

// Step 5 after a yes.
int DropForOverlay(const VALIDATECALL& call) {
    PRIVDEVMODE& pd = Pd(call);
    if (pd.pdScaleOn) {
        if (!DropScaling(call.owner, call.context, GROUP_OVERLAY)) return 0;
    } else if (pd.pdNupOn) {
        if (!DropNup(call.owner, call.context, GROUP_OVERLAY)) return 0;
    }
    FeaturesOff(pd);
    if (call.id == 811) pd.pdReverseOrder = 0;
    RecheckFinishingQuietly(call);
    return 1;
}

int OverlayOnOxbrin(const VALIDATECALL& call) {
    const DRVDEVMODE& r = Rec(call);
    UINT question = call.id == 811 && r.pd.pdReverseOrder == 1 ? ReverseVariantQuestion(r)
                                                               : FeatureQuestion(call);
    if (question == 0) return 1;
    if (!Ask(call, question)) return 0;
    return DropForOverlay(call);
}

}  // namespace

int OverlayRadioCase(const VALIDATECALL& call) {
    if (IsNoOverlayPaper(Rec(call).dm.dmPaperSize)) {
        Notice(call, 3026);
        return 0;
    }
    return CallOnOxbrin(call) ? OverlayOnOxbrin(call) : OverlayOnZanto(call);
}

int LeaveOverlayPage(const VALIDATECALL& call) {
    if (!BindingRule(call)) return 0;
    const PRIVDEVMODE& pd = Pd(call);
    if (pd.pdOverlayOn != 1) return 1;
    return CheckOverlayFile(call.owner, call.context, pd.pdOverlayMode == 2 ? 1 : 0);
}
