// The tray fields the Option page resets, and the collation, finishing and
// output-unit fields that follow the installed output options.
#include "messages.h"
#include "records.h"

void ClearTrayPapers(PUICONTEXT context) {
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    for (int i = 0; i < 16; ++i) pd.pdBaseTrayPaper[i] = pd.pdOptionTrayPaper[i] = 0;
    for (WORD& paper : pd.pdSpecialTrayPaper) paper = 0;
}

void ResetTrayMedia(PUICONTEXT context) {
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    for (int i = 0; i < 16; ++i)
        pd.pdBaseTrayMedia[i] = pd.pdOptionTrayMedia[i] = pd.pdSpecialTrayMedia[i] = 1;
}

void ApplyOutputOptionRules(PUICONTEXT context) {
    DRVDEVMODE& r = *context->ucDevMode;
    DWORD options = r.pd.pdOutputOption;
    // Either of the bits 0x20 and 0x80 is enough to turn collation on; with neither, finishing is
    // switched off too, so no finishing choice outlives its option.
    if (options & 0xA0) {
        r.pd.pdSortStack = 1;
    } else {
        r.pd.pdSortStack = 0;
        FinishingOff(&r);
    }
    int model = SheetModel(context);
    bool unit = (model == MODEL_K10 || model == MODEL_K20) && (options & 0x200);
    r.pd.pdOutputUnitOff = unit ? 0 : 1;
    // An installed unit still goes off when pdDuplexFlags is 1 or the media is neither 1 nor 272.
    // On a K20 with 0x200 and duplex flags 0, media 272 leaves it on and media 2 turns it off.
    if (r.pd.pdOutputUnitOff == 0 &&
        (r.pd.pdDuplexFlags == 1 || (r.pd.pdMediaType != 1 && r.pd.pdMediaType != 272)))
        r.pd.pdOutputUnitOff = 1;
}
