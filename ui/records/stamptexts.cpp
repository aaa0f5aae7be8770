// The stamp's default texts in the sheet's language.
#include "defaults.h"
#include "records.h"

void LoadStampTexts(PUICONTEXT context) {
    DmReadStampTexts(context->ucGlobals->pModelRec, context->ucLangCode, context->ucDevMode);
}
