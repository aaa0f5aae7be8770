// The Duplex page: two-sided printing, the binding edge with its pictures
// and the binding margins.
#include <prsht.h>

#include "ctlproto.h"
#include "duplexpage.h"
#include "helptables.h"
#include "messages.h"
#include "output.h"
#include "pagekit.h"
#include "pageprocs.h"
#include "records.h"
#include "summary.h"
#include "validator.h"
#include "wmform.h"
#include "wmlist.h"

namespace {

enum : UINT {
    kBack = 653,
    kPreview = 654,
    kLegacyLabel = 655,
    kSummary = 656,
    kDuplexOff = 659,
    kDuplexOn = 660,
    // ShowBindingPictures enables the ids from here to kMarginCheck as one range and those from
    // kMarginPicture to kLastMargin as another, so a new control's number decides which switch
    // governs it.
    kBindingGroup = 665,
    kLeftPicture = 667,
    kRightPicture = 668,
    kTopPicture = 669,
    // The three edge radios must stay consecutive, because CheckRadioButton clears the range from
    // kLeft to kTop.
    kLeft = 670,
    kRight = 671,
    kTop = 672,
    kMarginCheck = 674,
    kMarginPicture = 675,
    kUnitLabel = 676,
    kMm = 677,
    kInch = 678,
    kUnitLine = 679,
    kMargin1 = 680,
    kMargin2 = 682,
    kLastMargin = 687,
    // The spare range holds twelve places, one for each control that MoveToDomesticLayout moves.
    kFirstSpare = 688,
    kLastSpare = 699,
    kDefaults = 703,
    kDescription = 705,
};

constexpr BYTE kEdgeLeft = 3, kEdgeRight = 2, kEdgeTop = 1;
// Being negative, this cannot be mistaken for a control id when the validator receives it.
constexpr int kLeavePage = -201;
// Either of the two input bits is enough; see EnableDuplexRadios.
constexpr DWORD kDuplexUnit = 0x1, kInputOptions = 0x4 | 0x8;

constexpr HELPIDPAIR kDuplexHelpIds[] = {
    {653, 1010}, {654, 1010}, {655, 1010}, {656, 1010}, {659, 1095}, {660, 1095},
    {661, 1095}, {665, 1096}, {667, 1096}, {668, 1096}, {669, 1096}, {670, 1096},
    {671, 1096}, {672, 1096}, {673, 1097}, {674, 1097}, {675, 1097}, {676, 1097},
    {677, 1097}, {678, 1097}, {684, 1097}, {680, 1097}, {681, 1097}, {685, 1097},
    {686, 1097}, {682, 1097}, {683, 1097}, {687, 1097}, {703, 1020}, {0, 0}};
// The build stops if the table, closing pair included, outgrows the longest length allowed for.
static_assert(std::size(kDuplexHelpIds) <= HELP_LONGEST_TABLE);

// The margin edits mark the page only for a spin box's value change, which
// the frame's marks (by notification code) cannot tell; see DuplexDlgProc.
const CHANGEMARK kDuplexChanges[] = {{659, 0}, {660, 0}, {661, 0}, {662, 0}, {663, 0},
                                     {664, 0}, {667, 0}, {668, 0}, {669, 0}, {670, 0},
                                     {671, 0}, {672, 0}, {674, 0}, {703, 0}, {0, 0}};

// The pictures of the three edges: left, right, top.
struct EDGEPICTURE {
    BYTE edge;
    UINT picture;
    UINT radio;
    // These are base names; the orientation suffix and the "D" of the disabled look are handed to
    // SetPictureName separately.
    LPCWSTR name;
    LPCWSTR marginName;
};
const EDGEPICTURE kEdges[] = {
    {kEdgeLeft, kLeftPicture, kLeft, TEXT("OpenLeft"), TEXT("DOpenLeft")},
    {kEdgeRight, kRightPicture, kRight, TEXT("OpenRight"), TEXT("DOpenRight")},
    {kEdgeTop, kTopPicture, kTop, TEXT("OpenUp"), TEXT("DOpenUp")},
};

// The reference points into the working settings, so writes take effect at once. ucDevMode must
// not be null.
PRIVDEVMODE& Pd(PUICONTEXT context) { return context->ucDevMode->pd; }

BOOL Validate(HWND hwnd, PUICONTEXT context, int id, LONG_PTR value, LONG_PTR extra) {
    return ValidateSettingChange(hwnd, context, GROUP_DUPLEX, id, value, extra);
}

void Summary(HWND hwnd, PUICONTEXT context) { ShowSettingsSummary(hwnd, context, kSummary, 1); }

void Focus(HWND hwnd, UINT id) { SetFocus(GetDlgItem(hwnd, static_cast<int>(id))); }

bool DomesticLayout(PUICONTEXT context) {
    int model = SheetModel(context);
    return !IsExportModel(context) && (model == MODEL_C20D || model == MODEL_K10);
}

// A value that matches no edge leaves the radios as they are.
void CheckEdgeRadio(HWND hwnd, BYTE edge) {
    for (const EDGEPICTURE& e : kEdges)
        if (e.edge == edge) CheckRadioButton(hwnd, kLeft, kTop, e.radio);
}

// The effective orientation's picture suffix: N-up in one row or column
// turns the sheet.
LPCWSTR BindingSuffix(PUICONTEXT context) {
    const DRVDEVMODE& r = *context->ucDevMode;
    int orientation = r.dm.dmOrientation;
    // With 2 columns and 1 row on a portrait sheet the suffix becomes "L". One row or one column
    // is enough for the turn; 2 by 2 keeps the sheet's own orientation.
    if (r.pd.pdNupOn && (r.pd.pdNupColumns == 1 || r.pd.pdNupRows == 1))
        orientation = orientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    return orientation == DMORIENT_PORTRAIT ? TEXT("P") : TEXT("L");
}

const EDGEPICTURE& EdgeOf(BYTE edge) {
    for (const EDGEPICTURE& e : kEdges)
        if (e.edge == edge) return e;
    // An unknown edge falls back to the top entry, so callers always get a usable picture name.
    return kEdges[2];
}

void EnableDuplexRadios(HWND hwnd, PUICONTEXT context) {
    if (!IsOxbrinModel(SheetModel(context))) return;
    DWORD source = Pd(context).pdSourceOption;
    // The unit and at least one input option are both needed: 0x5 enables the radios, while 0x1 or
    // 0xC alone disables them. Other models never get this far, and their radios are not touched.
    bool enable = (source & kDuplexUnit) && (source & kInputOptions);
    EnableControl(hwnd, kDuplexOff, enable);
    EnableControl(hwnd, kDuplexOn, enable);
}

// The values passed in all have bit 0 set, meaning duplex is on, so the pictures can be enabled
// without a test.
void SetDuplexFlags(HWND hwnd, PUICONTEXT context, BYTE flags) {
    Pd(context).pdDuplexFlags = flags;
    ShowBindingPictures(hwnd, TRUE, context);
    Summary(hwnd, context);
}

void SetEdge(HWND hwnd, PUICONTEXT context, BYTE edge) {
    Pd(context).pdBindEdge = edge;
    ShowBindingPictures(hwnd, TRUE, context);
    Summary(hwnd, context);
}

void OnDuplexOff(HWND hwnd, PUICONTEXT context) {
    PRIVDEVMODE& pd = Pd(context);
    if (Validate(hwnd, context, kDuplexOff, 0, 0)) {
        pd.pdDuplexFlags = 0;
        // The public DEVMODE field is set along with the private flags so that both say one-sided.
        context->ucDevMode->dm.dmDuplex = DMDUP_SIMPLEX;
        ShowBindingPictures(hwnd, FALSE, context);
        FillDuplexPage(hwnd, context);
        return;
    }
    // When the validator refuses, the setting goes back to on. The refill then moves the radio and
    // the focus follows it, undoing the user's click.
    pd.pdDuplexFlags = 1;
    FillDuplexPage(hwnd, context);
    Focus(hwnd, kDuplexOn);
}

void OnDuplexOn(HWND hwnd, PUICONTEXT context) {
    // A command that arrives while the radio is not checked changes nothing.
    if (!IsControlChecked(hwnd, kDuplexOn)) return;
    if (Validate(hwnd, context, kDuplexOn, 0, 0)) {
        SetDuplexFlags(hwnd, context, 1);
        return;
    }
    // A refusal mirrors OnDuplexOff: the setting is off, the radios are refilled and the focus
    // returns to the off button.
    Pd(context).pdDuplexFlags = 0;
    FillDuplexPage(hwnd, context);
    Focus(hwnd, kDuplexOff);
}

void OnMarginCheck(HWND hwnd, PUICONTEXT context) {
    bool on = IsControlChecked(hwnd, kMarginCheck);
    // This is stored before ShowBindingPictures, which reads it to decide whether the margin
    // controls are enabled.
    Pd(context).pdDuplexOption = on ? 1 : 0;
    ShowBindingPictures(hwnd, TRUE, context);
    // Clearing the check refills the whole page, and that already ends with the summary; setting
    // it needs the summary alone.
    if (on)
        Summary(hwnd, context);
    else
        FillDuplexPage(hwnd, context);
}

// Nothing for the unit shown; else the typed margins are checked in it and
// stored before the switch, or written back as they were.
INT_PTR OnUnit(HWND hwnd, PUICONTEXT context, UINT id) {
    bool inch = MarginsInTenths(context);
    // The comparison covers both directions: mm clicked while mm is shown is false == false, inch
    // clicked while inches are shown is true == true.
    if ((id == kInch) == inch) return 1;
    int margins[2];
    ParseMargins(hwnd, margins);
    if (!Validate(hwnd, context, static_cast<int>(id), margins[0], margins[1])) {
        RewriteMarginEdits(hwnd);
        UINT current = inch ? kInch : kMm;
        // The click has already moved the radio mark, so a refusal has to set it back to the unit
        // still in force.
        CheckRadioButton(hwnd, kMm, kInch, current);
        Focus(hwnd, current);
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, TRUE);
        return 1;
    }
    // Storing must come before the flag changes, because StoreShownMargin converts by the current
    // flag. With inches shown, 4 is stored as 10 mm; after the flag is cleared the 4 would be
    // taken as 4 mm.
    for (int i = 0; i < 2; ++i) StoreShownMargin(context, i, margins[i]);
    if (id == kInch)
        Pd(context).pdUnitFlags |= DRVUNIT_DUPLEXINCH;
    else
        Pd(context).pdUnitFlags &= static_cast<BYTE>(~DRVUNIT_DUPLEXINCH);
    // The refill loads the limits, format and labels of the new unit and shows the stored margins
    // in it.
    FillDuplexPage(hwnd, context);
    Summary(hwnd, context);
    return 1;
}

void OnDefaults(HWND hwnd, PUICONTEXT context) {
    PRIVDEVMODE& pd = Pd(context);
    if (!IsOxbrinModel(SheetModel(context))) {
        // This looks at the settings before the group reset, which may change the duplex flags it
        // tests. The flags must be exactly 1, so the variants 3, 5, 9 and 17 do not turn finishing
        // off.
        if (pd.pdNupOn == 1 && pd.pdFinishOn == 1 && pd.pdDuplexFlags == 1)
            FinishingOff(context->ucDevMode);
        ResetSettingsGroup(context, GROUP_DUPLEX);
    } else if (Validate(hwnd, context, kDuplexOff, 0, 0)) {
        pd.pdDuplexFlags = 0;
        ShowBindingPictures(hwnd, FALSE, context);
        ResetSettingsGroup(context, GROUP_DUPLEX);
    }
    FillDuplexPage(hwnd, context);
}

INT_PTR DuplexCommand(HWND hwnd, PUICONTEXT context, UINT id, LPARAM lParam) {
    // Each value keeps bit 0, duplex on, and adds one bit of its own. The index is the id less
    // 661, so 663 gives 9.
    static const BYTE kFlagCommands[] = {3, 5, 9, 17};  // 661 to 664
    switch (id) {
    case kDuplexOff: OnDuplexOff(hwnd, context); return 1;
    case kDuplexOn: OnDuplexOn(hwnd, context); return 1;
    case 661:
    case 662:
    case 663:
    case 664: SetDuplexFlags(hwnd, context, kFlagCommands[id - 661]); return 1;
    // Clicking a picture acts like its radio; ShowBindingPictures then moves the radio mark to
    // match.
    case kLeftPicture:
    case kLeft: SetEdge(hwnd, context, kEdgeLeft); return 1;
    case kRightPicture:
    case kRight: SetEdge(hwnd, context, kEdgeRight); return 1;
    case kTopPicture:
    case kTop: SetEdge(hwnd, context, kEdgeTop); return 1;
    case kMarginCheck: OnMarginCheck(hwnd, context); return 1;
    case kMm:
    case kInch: return OnUnit(hwnd, context, id);
    case kMargin1:
    case kMargin2:
        // The spin box's code is in the high word of lParam, not of wParam as with standard
        // controls. Other notifications of the edits are reported as unhandled.
        if (HIWORD(lParam) != ZCN_VALUECHANGED) return 0;
        OnMarginStep(hwnd, context, id);
        Summary(hwnd, context);
        return 1;
    case kDefaults: OnDefaults(hwnd, context); return 1;
    default: return 0;
    }
}

// A control's window rectangle in the page's client coordinates.
bool PageRect(HWND hwnd, UINT id, RECT* r) {
    HWND control = GetDlgItem(hwnd, static_cast<int>(id));
    if (!control || !GetWindowRect(control, r)) return false;
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(r), 2);
    return true;
}

// The domestic layout: the margin controls onto the spare template's
// places and the unit choice hidden.
void MoveToDomesticLayout(HWND hwnd) {
    // The order is what matters: entry i goes to the place of spare 688 + i, so 680, at index 4,
    // lands on 692.
    static const UINT kMoved[] = {673, 674, 675, 676, 680, 681, 682, 683, 684, 685, 686, 687};
    for (size_t i = 0; i < std::size(kMoved); ++i) {
        RECT r;
        HWND control = GetDlgItem(hwnd, static_cast<int>(kMoved[i]));
        // If the control or its spare is missing, the pair is skipped and the control keeps its
        // place.
        if (!control || !PageRect(hwnd, kFirstSpare + static_cast<UINT>(i), &r)) continue;
        MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    // The unit label was moved along with the others but is hidden here too, since this layout
    // offers no choice of unit.
    for (UINT id = kUnitLabel; id <= kUnitLine; ++id) {
        if (HWND control = GetDlgItem(hwnd, static_cast<int>(id))) ShowWindow(control, SW_HIDE);
        if (id != kUnitLine) EnableControl(hwnd, id, false);
    }
}

void InitDuplexPage(PUICONTEXT context, HWND hwnd) {
    SubclassSpinEdit(context, hwnd, kMargin1);
    SubclassSpinEdit(context, hwnd, kMargin2);
    // The preview gets its context before the first fill, which ends by refreshing the watermark
    // preview.
    SendDlgItemMessageW(hwnd, kPreview, ZCM_SETCONTEXT, 0, reinterpret_cast<LPARAM>(context));
    SetControlTexts(context, hwnd, GROUP_DUPLEX);
    const MODELREC& model = *context->ucGlobals->pModelRec;
    SetPageBackground(hwnd, kBack, kLegacyLabel, (model.mrDuplexFlags & MR_LEGACY) != 0);
    // The move copies the spares' rectangles; the loop below then hides the spares in either
    // layout.
    if (DomesticLayout(context)) MoveToDomesticLayout(hwnd);
    for (UINT id = kFirstSpare; id <= kLastSpare; ++id) {
        if (HWND control = GetDlgItem(hwnd, static_cast<int>(id))) ShowWindow(control, SW_HIDE);
        EnableControl(hwnd, id, false);
    }
    // Filling comes last, when the controls are in place and have their texts.
    FillDuplexPage(hwnd, context);
}

// Typed margins that never caused a spin step are picked up here. Both are read in the unit shown,
// validated together and stored only if accepted; a refusal puts the stored values back and
// returns FALSE.
BOOL LeaveDuplexPage(PUICONTEXT context, HWND hwnd) {
    int margins[2];
    ParseMargins(hwnd, margins);
    if (!Validate(hwnd, context, kLeavePage, margins[0], margins[1])) {
        ResetMarginSpins(hwnd, context);
        return FALSE;
    }
    for (int i = 0; i < 2; ++i) StoreShownMargin(context, i, margins[i]);
    return TRUE;
}

void FillPage(PUICONTEXT context, HWND hwnd) { FillDuplexPage(hwnd, context); }

DWORD DuplexHelpTopic(PUICONTEXT) { return 1039; }

const HELPIDPAIR* DuplexHelpTable(PUICONTEXT context) {
    return MapHelpIds(context, kDuplexHelpIds);
}

// The init slot is null because DuplexPageHandler answers WM_INITDIALOG itself, before
// PageCommonCases sees it.
const PAGEDEF kDuplexPage = {
    GROUP_DUPLEX,    DuplexPageHandler, kDuplexChanges, kDescription,    0,
    PGF_PICTURES,    nullptr,           FillPage,       LeaveDuplexPage, nullptr,
    DuplexHelpTopic, DuplexHelpTable,
};

}  // namespace

void ShowBindingPictures(HWND hwnd, BOOL enable, PUICONTEXT context) {
    if (!context || !context->ucDevMode) return;
    const PRIVDEVMODE& pd = Pd(context);
    LPCWSTR suffix = BindingSuffix(context);
    for (UINT id = kBindingGroup; id <= kMarginCheck; ++id)
        EnableControl(hwnd, id, enable != FALSE);
    // The margin controls need both duplex printing and the margin option.
    bool margins = enable && pd.pdDuplexOption != 0;
    for (UINT id = kMarginPicture; id <= kLastMargin; ++id) EnableControl(hwnd, id, margins);
    const EDGEPICTURE& edge = EdgeOf(pd.pdBindEdge);
    if (enable) {
        CheckEdgeRadio(hwnd, pd.pdBindEdge);
        for (const EDGEPICTURE& e : kEdges)
            SetPictureName(hwnd, e.picture, e.name, suffix, nullptr);
        // The edge pictures look enabled here, but the margin picture keeps its "D" form until the
        // margin option is 1.
        SetPictureName(hwnd, kMarginPicture, edge.marginName, suffix,
                       pd.pdDuplexOption == 1 ? nullptr : TEXT("D"));
    } else {
        for (const EDGEPICTURE& e : kEdges)
            SetPictureName(hwnd, e.picture, e.name, suffix, TEXT("D"));
        SetPictureName(hwnd, kMarginPicture, edge.marginName, suffix, TEXT("D"));
    }
    // Repainting waits until the names are set, so that the new pictures are the ones drawn.
    for (const EDGEPICTURE& e : kEdges) RepaintPageControl(hwnd, e.picture);
    RepaintPageControl(hwnd, kMarginPicture);
}

void FillDuplexPage(HWND hwnd, PUICONTEXT context) {
    if (!context || !context->ucDevMode) return;
    const PRIVDEVMODE& pd = Pd(context);
    EnableDuplexRadios(hwnd, context);
    CheckEdgeRadio(hwnd, pd.pdBindEdge);
    CheckControl(hwnd, kMarginCheck, pd.pdDuplexOption != 0);
    // Only bit 0 is tested, so the flag values 3, 5, 9 and 17 count as on just like 1.
    bool on = (pd.pdDuplexFlags & 1) != 0;
    CheckRadioButton(hwnd, kDuplexOff, kDuplexOn, on ? kDuplexOn : kDuplexOff);
    ShowBindingPictures(hwnd, on ? TRUE : FALSE, context);
    FillMargins(hwnd, context);
    CheckRadioButton(hwnd, kMm, kInch, MarginsInTenths(context) ? kInch : kMm);
    Summary(hwnd, context);
    RefreshWatermarkPreview(context, SelectedWatermark(context), pd.pdWatermarkOn);
    // The lockdown runs last because the steps above enable controls and would otherwise undo it.
    ApplyLockdown(hwnd, context);
}

INT_PTR DuplexPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: InitDuplexPage(context, hwnd); return 1;
    // lParam is passed on whole because DuplexCommand looks for the spin box's code in it.
    case WM_COMMAND: return DuplexCommand(hwnd, context, LOWORD(wParam), lParam);
    default: return PageCommonCases(&kDuplexPage, context, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK DuplexDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // PSM_CHANGED tells the property sheet that the page has unsaved changes. Requiring a page
    // context keeps changes that arrive before the page has one from marking it. The message then
    // continues to the frame as usual, so the new value still gets stored.
    if (message == WM_COMMAND && (LOWORD(wParam) == kMargin1 || LOWORD(wParam) == kMargin2) &&
        HIWORD(lParam) == ZCN_VALUECHANGED && PageContext(hwnd))
        SendMessageW(GetParent(hwnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
    return PageFrameProc(&kDuplexPage, hwnd, message, wParam, lParam);
}
