// The entry of the list that the working record selects.
#include "wmlist.h"

PWATERMARKREC SelectedWatermark(PUICONTEXT context) {
    if (!context->ucWatermarkList || !context->ucDevMode) return nullptr;
    BYTE index = context->ucDevMode->pd.pdWatermarkIndex;
    return index < context->ucWatermarkCount ? &context->ucWatermarkList[index] : nullptr;
}
