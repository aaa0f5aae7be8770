// The Apply road and the commit of the working settings.
#include <prsht.h>

#include <cstring>

#include "context.h"
#include "devsettings.h"
#include "langini.h"
#include "pagekit.h"
#include "printfields.h"
#include "validator.h"

BOOL ApplyCheckDone = FALSE;

namespace {

// The whole-sheet check of the Apply road: group 16, the leave-page id and
// the source-list case.
constexpr int kSheetCheckGroup = 16;
constexpr LONG_PTR kSheetCheckCase = 123;

// Step 1 of CommitSettings: the public duplex field from the private one,
// the orientation, 2-up and the binding edge. A sheet turned by landscape
// or by 2-up binds on the other axis; both turns cancel out.
void SetPublicDuplex(DRVDEVMODE* r) {
    const PRIVDEVMODE& pd = r->pd;
    if (pd.pdDuplexFlags != 1) {
        r->dm.dmDuplex = DMDUP_SIMPLEX;
        return;
    }
    int turns = r->dm.dmOrientation == DMORIENT_LANDSCAPE ? 1 : 0;
    if (pd.pdNupOn == 1 && pd.pdNupColumns * pd.pdNupRows == 2) ++turns;
    bool longEdge = pd.pdBindEdge == 1;
    bool vertical = turns % 2 == 1 ? longEdge : !longEdge;
    r->dm.dmDuplex = vertical ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
}

// The watermark list is kept per language: a new language switches it off.
void DropWatermarkOnNewLanguage(PUICONTEXT c, DRVDEVMODE* r) {
    if (c->ucNewLangCode == c->ucLangCode) return;
    r->pd.pdWatermarkOn = 0;
    r->pd.pdWatermarkIndex = 0;
}

// Step 8: the printer-wide settings and the language and unit choices.
void StorePromptChoices(PUICONTEXT c) {
    if (c->ucFlags & UCF_DEVICECHANGED) SaveDeviceSettings(c);
    const MODELREC* model = c->ucGlobals ? c->ucGlobals->pModelRec : nullptr;
    if (model) WriteLanguageIni(model, c->ucPrinterName, c->ucNewLangCode, c->ucNewUnitFlags);
}

// Step 4: the working records into the committed copies, or (a sub-sheet)
// into the level below the top.
void CopyWorkingDown(PUICONTEXT c) {
    if (c->ucStackTop < 1) {
        CommitSettings(c);
        std::memcpy(&c->ucCommittedDevMode, c->ucDevMode, sizeof(DRVDEVMODE));
        std::memcpy(&c->ucCommittedExt, c->ucExtRec, sizeof(UIEXTREC));
        return;
    }
    int below = c->ucStackTop - 1;
    if (c->ucDevModeStack[below])
        std::memcpy(c->ucDevModeStack[below], c->ucDevMode, sizeof(DRVDEVMODE));
    if (c->ucExtStack[below]) std::memcpy(c->ucExtStack[below], c->ucExtRec, sizeof(UIEXTREC));
}

}  // namespace

INT_PTR RunApplyRoad(const PAGEDEF* page, PUICONTEXT context, HWND hwnd) {
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
    if (!context || !context->ucDevMode || !context->ucExtRec) return 1;
    if (!ApplyCheckDone) {
        ApplyCheckDone = TRUE;
        if (!ValidateSettingChange(hwnd, context, kSheetCheckGroup, PSN_KILLACTIVE, 0,
                                   kSheetCheckCase)) {
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, PSNRET_INVALID);
            return 1;
        }
    }
    if (page && page->pgApply) page->pgApply(context, hwnd);
    context->ucFlags |= UCF_DEVICECHANGED;
    CopyWorkingDown(context);
    SendMessageW(GetParent(hwnd), PSM_UNCHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
    if (!page || !(page->pgFlags & PGF_NOCHANGEDFLAG)) context->ucFlags |= UCF_CHANGED;
    return 1;
}

void CommitSettings(PUICONTEXT context) {
    if (!context || !context->ucDevMode || !context->ucExtRec) return;
    DRVDEVMODE* r = context->ucDevMode;
    SetPublicDuplex(r);
    RecomputePaperFields(context);
    DropWatermarkOnNewLanguage(context, r);
    DmFinalizeDevMode(context->ucGlobals, r);
    if (!(context->ucFlags & UCF_USABLE)) return;
    if (context->ucMode & DM_PROMPT) StorePromptChoices(context);
    CopyRecordOut(context, r);
}
