/*
 * Gives the page cases their common tools: asking and notifying through the call's window, finding
 * the paper a layout feeds, testing values against the model's limits, and settling finishing,
 * media and binding conflicts. The rules work on the record behind call.context, so a case must
 * store a new setting there before calling a rule that depends on it. MediaRule, BindingRule and
 * PaperChangeTail share one pattern: no conflict passes, a no refuses, and a yes gives up the
 * conflicting setting and passes.
 */
#include "sharedrules.h"

#include "constraints.h"
#include "finishing.h"
#include "messages.h"
#include "utils.h"

namespace {

constexpr UINT kQuestionStyle = MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2;

bool IsK10OrK20(int model) { return model == MODEL_K10 || model == MODEL_K20; }

// Rule 4 on K30: the positions each binding edge cannot take.
bool BindingConflictK30(int binding, int position) {
    // Edge 1 conflicts with position 5 but not with position 3. An edge outside 1 to 3 conflicts
    // whatever the position.
    switch (binding) {
    case 1: return position == 4 || position == 5;
    case 2: return position == 2 || position == 3 || position == 5;
    case 3: return position == 1 || position == 3 || position == 4;
    default: return true;
    }
}

}  // namespace

int CallModel(const VALIDATECALL& call) { return SheetModel(call.context); }

bool CallOnOxbrin(const VALIDATECALL& call) { return IsOxbrinModel(CallModel(call)); }

bool Ask(const VALIDATECALL& call, UINT number) {
    return AskQuestion(call.context, call.owner, number);
}

void Notice(const VALIDATECALL& call, UINT number) { ShowNotice(call.context, call.owner, number); }

bool CombinedQuestion(const VALIDATECALL& call, UINT number) {
    PUICONTEXT c = call.context;
    WCHAR text[LANG_FORMAT_CHARS];
    // The copy is limited to one less than the buffer and the last element is set to 0, so a text
    // that fills the buffer is still terminated.
    WStrNCpy(text, LoadLangText(c->ucLangModule, (number & 0xFFFF) | c->ucLangCode),
             LANG_FORMAT_CHARS - 1);
    text[LANG_FORMAT_CHARS - 1] = 0;
    WCHAR caption[CCHDEVICENAME + 1];
    LangCaption(c->ucDevMode, caption);
    // MessageBoxW returns 0 when it cannot show the box, so that too counts as a no.
    return MessageBoxW(call.owner, text, caption, kQuestionStyle) == IDOK;
}

int FedPaper(const DRVDEVMODE& r, std::initializer_list<FEDPAPER> order, int fallback) {
    const PRIVDEVMODE& pd = r.pd;
    // The caller's order decides, not the order of the tests below: with poster and scaling both
    // on, a list that starts with FED_SCALE returns the scaling paper.
    for (FEDPAPER f : order) {
        if (f == FED_POSTER && PosterOn(r)) return pd.pdPosterPaper;
        if (f == FED_SCALE && pd.pdScaleOn == 1) return pd.pdScalePaper;
        if (f == FED_NUP && pd.pdNupOn == 1) return pd.pdNupPaper;
        if (f == FED_BOOKLET && BookletOn(r)) return pd.pdBookletPaper;
    }
    return fallback;
}

// A set of 50, 30, 5, 2 gives 5 to 50 for index 0 and 2 to 30 for index 1. The index must be 0 or
// 1, as 2 would read past the four bytes.
LIMITS MarginLimits(const BYTE (&set)[4], int index) { return LIMITS{set[2 + index], set[index]}; }

bool InLimitsMm(const VALIDATECALL& call, LONG value, LIMITS limits, UINT notice) {
    if (InRange(value, limits.low, limits.high)) return true;
    const LANGARG args[] = {LangNumber(limits.low), LangNumber(limits.high)};
    FormattedNotice(call.context, call.owner, notice, args, 2);
    return false;
}

bool InLimitsTenths(const VALIDATECALL& call, LONG value, LIMITS limits, UINT notice) {
    if (InRange(value, limits.low, limits.high)) return true;
    const LANGARG args[] = {LangNumber(limits.low), LangNumber(limits.high / 10),
                            LangNumber(limits.high % 10)};
    FormattedNotice(call.context, call.owner, notice, args, 3);
    return false;
}

int FinishingFixupRule(const VALIDATECALL& call) {
    return FinishingFixup(call.owner, call.context);
}

void FinishingOffWithExtra(DRVDEVMODE& record) {
    FinishingOff(&record);
    record.pd.pdFinishExtra = 0;
}

void RecheckFinishingQuietly(const VALIDATECALL& call) {
    DRVDEVMODE& r = Rec(call);
    int result = CallModel(call) == MODEL_K30
                     ? CheckFinishingFeedK30(call.context->ucGlobals, &r, r.pd.pdFinishKind,
                                             r.pd.pdFinishPosition)
                     : FinishingFixupRule(call);
    if (result == DMFIN_NOENTRY || result == DMFIN_NOTRAY) FinishingOffWithExtra(r);
}

bool PaperChangeTail(const VALIDATECALL& call) {
    if (Pd(call).pdFinishOn != 1) return true;
    // DMFIN_NOTRAY is the one result that leads to the question; a no leaves finishing on and lets
    // the caller undo its paper.
    if (FinishingFixupRule(call) != DMFIN_NOTRAY) return true;
    if (!Ask(call, 3104)) return false;
    FinishingOff(&Rec(call));
    return true;
}

int MediaRule(const VALIDATECALL& call) {
    PRIVDEVMODE& pd = Pd(call);
    if (pd.pdMediaType == 1 || pd.pdMediaType == 272) return 1;
    if (!Ask(call, 3093)) return 0;
    pd.pdMediaType = 1;
    return 1;
}

bool BindingConflict(const VALIDATECALL& call) {
    const PRIVDEVMODE& pd = Pd(call);
    if (pd.pdDuplexFlags != 1 || pd.pdFinishKind == 0) return false;
    int binding = pd.pdBindEdge;
    int position = pd.pdFinishPosition;
    if (CallModel(call) == MODEL_K30) return BindingConflictK30(binding, position);
    return (position == 2 && binding == 2) || (position == 1 && binding == 3);
}

int BindingRule(const VALIDATECALL& call) {
    if (!BindingConflict(call)) return 1;
    if (!Ask(call, 3136)) return 0;
    FinishingOff(&Rec(call));
    return 1;
}

bool SortingLimit(const VALIDATECALL& call, DWORD copies) {
    const PRIVDEVMODE& pd = Pd(call);
    if (pd.pdSortStack != 0x81) return false;
    // Bit 0x20 allows 10 copies and 0x80 allows 20, so 15 are too many for the first and fine for
    // the second. With both bits set the lower limit decides, with neither there is none.
    return ((pd.pdOutputOption & 0x20) && copies > 10) ||
           ((pd.pdOutputOption & 0x80) && copies > 20);
}

bool StackingLimit(const VALIDATECALL& call, DWORD copies) {
    const PRIVDEVMODE& pd = Pd(call);
    if (pd.pdSortStack != 0x82) return false;
    int model = CallModel(call);
    if (model == MODEL_K30) return (pd.pdOutputOption & 0x80) && copies > 50;
    // The mask 0xA0 matches either bit, 0x20 or 0x80. On K10 and K20, 25 copies pass and 26 do
    // not; models other than these and K30 have no stacking limit.
    return IsK10OrK20(model) && (pd.pdOutputOption & 0xA0) && copies > 25;
}
