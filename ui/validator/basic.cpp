// Cases of the Basic page, the paper and user-size dialogs and the About
// dialog, and the Basic page's leave checks (copies, binding, output and
// trays, the text of edit 130).
#include "conflicts.h"
#include "constraints.h"
#include "devsettings.h"
#include "messages.h"
#include "paper.h"
#include "cases.h"
#include "utils.h"

namespace {

// Characters of edit 130's text that are tested.
constexpr int kEdit130Chars = 16;

// The remaining ids of OrientationCase, 115, 207 and 208, mean landscape; 113 toggles and is
// handled before this is asked.
bool IsPortraitId(int id) { return id == 114 || id == 205 || id == 206; }

// Step 1 for the radio buttons: a booklet bound across the new orientation.
bool BookletAcrossOrientation(const DRVDEVMODE& r) {
    int binding = r.pd.pdBookletBinding;
    if (!BookletOn(r)) return false;
    // Bindings 1 and 2 conflict with orientation 1 (portrait), bindings 3 and 4 with orientation
    // 2. Binding 3 in portrait is therefore no conflict.
    return (r.dm.dmOrientation == 1 && (binding == 1 || binding == 2)) ||
           (r.dm.dmOrientation == 2 && (binding == 3 || binding == 4));
}

int CopiesLeaveCheck(const VALIDATECALL& call) {
    const MODELREC& m = *call.context->ucGlobals->pModelRec;
    // Compared unsigned, so a negative count fails the upper limit: -1 becomes 4294967295.
    DWORD copies = static_cast<DWORD>(call.value);
    DWORD low = static_cast<DWORD>(static_cast<LONG>(m.mrMinCopies));
    DWORD high = static_cast<DWORD>(static_cast<LONG>(m.mrMaxCopies));
    if (copies < low || copies > high) {
        const LANGARG args[] = {LangNumber(m.mrMinCopies), LangNumber(m.mrMaxCopies)};
        FormattedNotice(call.context, call.owner, 3037, args, 2);
        return 0;
    }
    if (!CallOnOxbrin(call)) return 1;
    if (SortingLimit(call, copies)) {
        if (!Ask(call, 3083)) return 0;
        // The user agreed to give up sorting and finishing in exchange for the copies. The record
        // changes before the stacking test, which therefore sees the new state.
        SortAndFinishingOff(&Rec(call));
    }
    if (StackingLimit(call, copies)) {
        if (!Ask(call, 3084)) return 0;
        SortAndFinishingOff(&Rec(call));
    }
    return 1;
}

int OutputAndTrayLeaveCheck(const VALIDATECALL& call) {
    PDRVGLOBALS globals = call.context->ucGlobals;
    // A failed output check ends the matter, while a failed tray check below leaves the decision
    // to the user.
    if (!CheckOutputK30(globals, call.owner, call.context)) return 0;
    if (CheckTrayFeed(globals, call.context)) return 1;
    return Ask(call, 3105) ? 1 : 0;
}

int Edit130LeaveCheck(const VALIDATECALL& call) {
    LPCWSTR text = reinterpret_cast<LPCWSTR>(call.value);
    // For this check value carries a text pointer; null refuses the leave without a notice.
    if (!text) return 0;
    WCHAR copy[kEdit130Chars + 1];
    int n = 0;
    // Copies at most 16 characters and leaves room for the terminator; text beyond that does not
    // take part in the test.
    for (; n < kEdit130Chars && text[n]; ++n) copy[n] = text[n];
    copy[n] = 0;
    if (IsAlnumText(copy)) return 1;
    Notice(call, 3079);
    return 0;
}

}  // namespace

int PaperListCase(const VALIDATECALL& call) {
    int paper = static_cast<int>(call.value);
    if (!CallOnOxbrin(call)) return CheckPaperChange(call.owner, call.context, paper);
    DRVDEVMODE& r = Rec(call);
    int result = CheckPaperOxbrin(call.owner, call.context, paper, 17);
    if (result) {
        // The record takes the new paper only after the check accepts it, and the output paper is
        // then set from the stored value.
        r.dm.dmPaperSize = static_cast<SHORT>(paper);
        DmSetOutputPaper(call.context->ucGlobals, &r, r.dm.dmPaperSize);
    }
    // Runs after a refusal as well, so it must cope with a record that still has the old paper.
    PaperChangeTail(call);
    return result;
}

int OrientationCase(const VALIDATECALL& call) {
    DRVDEVMODE& r = Rec(call);
    // Applies only to radio buttons 114 and 115; the notice is given and the record's orientation
    // stays as it is.
    if ((call.id == 114 || call.id == 115) && BookletAcrossOrientation(r)) {
        Notice(call, 3194);
        return 1;
    }
    SHORT& orientation = r.dm.dmOrientation;
    SHORT before = orientation;
    if (call.id == 113) {
        orientation = orientation == 1 ? 2 : 1;
    } else {
        SHORT wanted = IsPortraitId(call.id) ? 1 : 2;
        // Choosing the orientation already in force skips the finishing fix-up.
        if (orientation == wanted) return 1;
        orientation = wanted;
    }
    // Needs the new orientation in the record. For the toggle with orientation 1, the record holds
    // 2 during this call and returns to 1 below.
    FinishingFixupRule(call);
    // The page turns the picture itself once the toggle is accepted.
    if (call.id == 113) orientation = before;
    return 1;
}

int SourceListCase(const VALIDATECALL& call) {
    return CheckSourceChange(call.owner, call.context, static_cast<int>(call.value));
}

int MediaListCase(const VALIDATECALL& call) {
    return CheckMediaChange(call.owner, call.context, static_cast<int>(call.value));
}

int PaperButtonCase(const VALIDATECALL& call) {
    if (CallModel(call) != MODEL_K30) return 1;
    // Checks the paper already selected, not a new one, so value is not used.
    return CheckPaperOxbrin(call.owner, call.context, Rec(call).dm.dmPaperSize, 16);
}

int BypassButtonCase(const VALIDATECALL& call) {
    const DRVDEVMODE& r = Rec(call);
    if (BookletOn(r) && (r.pd.pdBookletBinding == 3 || r.pd.pdBookletBinding == 4)) {
        Notice(call, 3194);
        return 1;
    }
    if (!CallOnOxbrin(call) || r.dm.dmDefaultSource != DRVSRC_BYPASS) return 1;
    // Takes the paper from the poster, scaling, N-up or booklet settings; -1 means none of them
    // supplies one, and the button is then accepted.
    int paper = FedPaper(r, {FED_POSTER, FED_SCALE, FED_NUP, FED_BOOKLET}, -1);
    if (paper == -1) return 1;
    // K30 has its own list of bypass papers; the other Oxbrin models share the K10 test.
    bool bypassOnly =
        CallModel(call) == MODEL_K30 ? DmIsBypassPaperK30(paper) : DmIsBypassPaperK10(paper);
    if (!bypassOnly) return 1;
    Notice(call, 3001);
    return 0;
}

int AboutCase(const VALIDATECALL& call) {
    CheckModuleVersions(call.owner, call.context);
    return 1;
}

int UserSizeCase(const VALIDATECALL& call) {
    // The two numbers of the size arrive in value and extra, in that order.
    return CheckUserPaperSize(call.owner, call.context, static_cast<LONG>(call.value),
                              static_cast<LONG>(call.extra));
}

int LeaveBasicPage(const VALIDATECALL& call) {
    // On a leave check id holds the notification code, so extra names the control to test and
    // value carries its content: a number for 117, a text pointer for 130. Controls without a
    // check let the page go.
    switch (call.extra) {
    case 117: return CopiesLeaveCheck(call);
    case 119: return BindingRule(call);
    case 123: return OutputAndTrayLeaveCheck(call);
    case 130: return Edit130LeaveCheck(call);
    default: return 1;
    }
}
