// The validator's dispatch: one table from the control id, and for ids 1,
// 272 and the leave-page check the group, to the case routine.
#include <prsht.h>

#include <climits>

#include "cases.h"
#include "records.h"
#include "validator.h"

namespace {

// Routes each proposed setting change to the routine that judges it. ValidateSettingChange looks
// up the control id and group in a fixed table, packs its arguments into a VALIDATECALL and turns
// the routine's int into TRUE or FALSE. What has no row is accepted, so a new control is unchecked
// until a row is added. The table is constant and nothing is kept between calls; lasting effects
// come from the routines, which work on the context's records.
constexpr int kAnyGroup = INT_MIN;
// The notification code doubles as an id in the table. It is negative, so it cannot coincide with
// the positive control ids.
constexpr int kLeave = PSN_KILLACTIVE;
constexpr int kAboutGroup = 112;

// Nonzero accepts the change and 0 refuses it. Routines may also alter the settings or ask the
// user before they answer.
typedef int (*CASEROUTINE)(const VALIDATECALL& call);

// A row matches on the id and, unless group is kAnyGroup, on the group too. This lets dialogs
// share an id: 1, the OK button, leads to UserSizeCase or WatermarkOkCase depending on the group.
struct CASEROW {
    int id;
    int group;  // kAnyGroup: every group
    CASEROUTINE routine;
};

// The order of rows matters only where two could match the same call, as the first one wins. A
// kAnyGroup row placed before a group row with the same id would hide it.
const CASEROW kCases[] = {
    {111, kAnyGroup, PaperListCase},
    {203, kAnyGroup, PaperListCase},
    {113, kAnyGroup, OrientationCase},
    {114, kAnyGroup, OrientationCase},
    {205, kAnyGroup, OrientationCase},
    {206, kAnyGroup, OrientationCase},
    {115, kAnyGroup, OrientationCase},
    {207, kAnyGroup, OrientationCase},
    {208, kAnyGroup, OrientationCase},
    {123, kAnyGroup, SourceListCase},
    {125, kAnyGroup, MediaListCase},
    {135, kAnyGroup, PaperButtonCase},
    {138, kAnyGroup, BypassButtonCase},
    {272, kAboutGroup, AboutCase},
    {1, GROUP_USERSIZE, UserSizeCase},
    {253, kAnyGroup, UserSizeCase},
    {254, kAnyGroup, UserSizeCase},
    {317, kAnyGroup, DuplexUnitCase},
    {1254, kAnyGroup, OptionAddCase},
    {1255, kAnyGroup, OptionRemoveCase},
    {608, kAnyGroup, CollationCase},
    {609, kAnyGroup, SortStackCase},
    {610, kAnyGroup, SortStackCase},
    {611, kAnyGroup, SortStackCase},
    {612, kAnyGroup, SortStackCase},
    {614, kAnyGroup, FinishingListCase},
    {615, kAnyGroup, OutputUnitCase},
    {616, kAnyGroup, ReverseOrderCase},
    {617, kAnyGroup, OutputMediaButtonCase},
    {659, kAnyGroup, DuplexOffCase},
    {660, kAnyGroup, DuplexOnCase},
    {677, kAnyGroup, DuplexMarginsInchCase},
    {678, kAnyGroup, DuplexMarginsMmCase},
    {729, kAnyGroup, ScalingOffCase},
    {730, kAnyGroup, ScalingOnCase},
    {731, kAnyGroup, ScalingOnCase},
    {738, kAnyGroup, ScalePaperCase},
    {746, kAnyGroup, ScalingDefaultCase},
    {769, kAnyGroup, NupLayoutCase},
    {777, kAnyGroup, NupPaperCase},
    {782, kAnyGroup, NupDefaultCase},
    {810, kAnyGroup, OverlayRadioCase},
    {811, kAnyGroup, OverlayRadioCase},
    {860, kAnyGroup, WatermarkListCase},
    {861, kAnyGroup, WatermarkButtonCase},
    {1, GROUP_WMEDIT_TEXT, WatermarkOkCase},
    {1, GROUP_WMEDIT_BITMAP, WatermarkOkCase},
    {1052, kAnyGroup, WatermarkUnitCase},
    {1053, kAnyGroup, WatermarkUnitCase},
    {905, kAnyGroup, EtcFinishingCase},
    {906, kAnyGroup, EtcOverlayCase},
    {1701, kAnyGroup, PosterChoiceCase},
    {1706, kAnyGroup, PosterChoiceCase},
    {1959, kAnyGroup, PosterChoiceCase},
    {1714, kAnyGroup, LayoutMarginCase},
    {1715, kAnyGroup, LayoutMarginCase},
    {1967, kAnyGroup, PosterPaperCase},
    {1971, kAnyGroup, PosterDefaultCase},
    {1751, kAnyGroup, BookletCase},
    {1768, kAnyGroup, GutterInchCase},
    {1769, kAnyGroup, GutterMmCase},
    {kLeave, GROUP_BASIC, LeaveBasicPage},
    {kLeave, GROUP_OUTPUT, LeaveOutputPage},
    {kLeave, GROUP_DUPLEX, LeaveDuplexPage},
    {kLeave, GROUP_SCALING, LeaveScalingPage},
    {kLeave, GROUP_NUP, LeaveNupPage},
    {kLeave, GROUP_OVERLAY, LeaveOverlayPage},
    {kLeave, GROUP_ETC, LeaveEtcPage},
    {kLeave, GROUP_COLOUR, LeaveColourPage},
    {kLeave, GROUP_LAYOUT, LeaveLayoutPage},
    {kLeave, GROUP_BOOKLET, LeaveBookletPage},
    {kLeave, GROUP_STAMP, LeaveStampDialog},
};

// A linear search. Id 1 with GROUP_USERSIZE gives UserSizeCase, while id 1 with a group that has
// no row for it gives null.
CASEROUTINE FindCase(int id, int group) {
    for (const CASEROW& row : kCases)
        if (row.id == id && (row.group == kAnyGroup || row.group == group)) return row.routine;
    return nullptr;
}

}  // namespace

BOOL ValidateSettingChange(HWND owner, PUICONTEXT context, int group, int id, LONG_PTR value,
                           LONG_PTR extra) {
    CASEROUTINE routine = FindCase(id, group);
    // Comes before the context test, so an id without a row is accepted even when the context is
    // null.
    if (!routine) return TRUE;
    // The routines use the device mode, the globals and the model record without testing them, so
    // a call lacking one of these is refused here.
    if (!context || !context->ucDevMode || !context->ucGlobals || !context->ucGlobals->pModelRec)
        return FALSE;
    // The call record lives on the stack for this one call; a routine must not keep its address.
    const VALIDATECALL call{owner, context, group, id, value, extra};
    return routine(call) ? TRUE : FALSE;
}
