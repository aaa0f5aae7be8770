// The Booklet page: booklet printing on or off, sheets per set, the binding
// side, the booklet paper with its geometry, and the gutter.
#include <prsht.h>

#include <initializer_list>

#include "bookletpages.h"
#include "ctlproto.h"
#include "output.h"
#include "outputpapers.h"
#include "paper.h"
#include "records.h"
#include "validator.h"

namespace {

// Runs the page on which booklet printing is set up. Most commands store one setting in the
// DEVMODE and then call FillBookletPage, which rebuilds the controls from what is stored, so the
// page shows the settings and not the clicks. That refill also recomputes the size, feed and angle
// of the booklet sheet, so a new paper has to be stored before it. Turning booklets on, changing
// the gutter unit and leaving the page ask the validator first and put the old display back on a
// refusal. Typing in the gutter edit stores without a refill.
enum : UINT {
    kPerUser = 1730,
    kOff = 1750,
    kOn = 1751,
    kTypeGroup = 1752,
    kAllPicture = 1753,
    kOnePicture = 1754,
    kFourPicture = 1755,
    kAll = 1756,
    kOne = 1757,
    kFour = 1758,
    kEarlyStop = 1759,
    kBindingGroup = 1760,
    kBindingPicture = 1761,
    kLeft = 1762,
    kBottom = 1765,
    kGutterOn = 1766,
    kGutterLabel = 1767,
    kMm = 1768,
    kInch = 1769,
    kGutterCaption = 1770,
    kGutterEdit = 1771,
    kGutterSpin = 1772,
    kGutterRange = 1773,
    kPaperLabel = 1774,
    kPaper = 1775,
    kDefaults = 1776,
    kDescription = 1778,
};

// Passed to the validator in place of a control id when the page is left. As an int the
// notification code is negative, so it cannot be mistaken for one of the ids above.
constexpr int kLeavePage = PSN_KILLACTIVE;
// The per-user choice is kept twice: this flag in pdBookletFlags and kPerUserBit in
// pdPerUserGroups. OnPerUser changes both together.
constexpr BYTE kBookletOn = 0x01, kPerUserFlag = 0x80;
constexpr DWORD kPerUserBit = 0x200;
constexpr BYTE kTypeAll = 0, kTypeOne = 1, kTypeFour = 4;

// The three set sizes: radio, picture, pdBookletType, bitmap.
struct BOOKLETTYPE {
    UINT btRadio;
    UINT btPicture;
    BYTE btType;
    LPCWSTR btBitmap;
};
const BOOKLETTYPE kTypes[] = {
    {kAll, kAllPicture, kTypeAll, TEXT("BindAll")},
    {kOne, kOnePicture, kTypeOne, TEXT("Bind1")},
    {kFour, kFourPicture, kTypeFour, TEXT("Bind4")},
};

// The binding sides 1 to 4: radios 1762 to 1765 and the picture's bitmap.
const LPCWSTR kBindingBitmaps[] = {TEXT("BookLeft"), TEXT("BookRight"), TEXT("BookTop"),
                                   TEXT("BookBottom")};

// Enabled with booklet printing, and of those the gutter's own controls.
const UINT kBookletControls[] = {kTypeGroup,     kAll,         kOne,       kFour,   kBindingGroup,
                                 kLeft,          kLeft + 1,    kLeft + 2,  kBottom, kGutterLabel,
                                 kGutterCaption, kGutterRange, kPaperLabel};
// The label, caption and range are in the list above as well; EnableBooklet goes through this list
// last, so its stricter condition decides for them.
const UINT kGutterControls[] = {kGutterLabel, kGutterCaption, kGutterRange, kMm,
                                kInch,        kGutterEdit,    kGutterSpin};

// Pairs of control and notification code, closed by 0, 0; code 0 is a button's click. The gutter
// edit is not listed, because OnGutterEdit sends PSM_CHANGED itself, and only when the stored
// gutter has changed.
const CHANGEMARK kBookletChanges[] = {{kPerUser, 0},
                                      {kOff, 0},
                                      {kOn, 0},
                                      {kAllPicture, 0},
                                      {kOnePicture, 0},
                                      {kFourPicture, 0},
                                      {kAll, 0},
                                      {kOne, 0},
                                      {kFour, 0},
                                      {kEarlyStop, 0},
                                      {kBindingPicture, 0},
                                      {kLeft, 0},
                                      {kLeft + 1, 0},
                                      {kLeft + 2, 0},
                                      {kBottom, 0},
                                      {kGutterOn, 0},
                                      {kMm, 0},
                                      {kInch, 0},
                                      {kPaper, CBN_SELCHANGE},
                                      {kDefaults, 0},
                                      {0, 0}};

PRIVDEVMODE& Pd(PUICONTEXT c) { return c->ucDevMode->pd; }
bool Usable(PUICONTEXT c) { return c && c->ucDevMode && c->ucGlobals && c->ucGlobals->pModelRec; }

// The id tells the validator which change is meant, and value carries the gutter as shown, or 0
// when booklets are turned on. Callers store the change only after a nonzero answer.
BOOL Validate(HWND hwnd, PUICONTEXT c, int id, LONG_PTR value) {
    return ValidateSettingChange(hwnd, c, GROUP_BOOKLET, id, value, 0);
}

void Focus(HWND hwnd, UINT id) { SetFocus(GetDlgItem(hwnd, static_cast<int>(id))); }

// Limits instead of cutting off bits: 40000 becomes 32767, where a plain cast would give -25536.
SHORT ToShort(LONG v) { return static_cast<SHORT>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Step 1: the radios of the switch, the set size and the binding side.
void CheckRadios(HWND hwnd, const PRIVDEVMODE& pd) {
    // CheckRadioButton clears the other buttons from the first id to the last, so the ids of each
    // radio group must stay consecutive.
    CheckRadioButton(hwnd, kOff, kOn, (pd.pdBookletFlags & kBookletOn) ? kOn : kOff);
    // A stored type other than 0 or 1 is shown as the third radio, while the early-stop box needs
    // exactly 4 to be enabled.
    UINT type = pd.pdBookletType == kTypeAll ? kAll : pd.pdBookletType == kTypeOne ? kOne : kFour;
    CheckRadioButton(hwnd, kAll, kFour, type);
    // Sides 1 to 3 give radios 1762 to 1764; 4 and values out of range, 0 included, fall to 1765.
    int binding = pd.pdBookletBinding;
    CheckRadioButton(
        hwnd, kLeft, kBottom,
        binding >= 1 && binding <= 3 ? kLeft + static_cast<UINT>(binding - 1) : kBottom);
}

// Step 2: what booklet printing and the gutter switch enable, and the
// pictures in their enabled or disabled forms.
void EnableBooklet(HWND hwnd, const PRIVDEVMODE& pd) {
    bool on = (pd.pdBookletFlags & kBookletOn) != 0;
    for (UINT id : kBookletControls) EnableControl(hwnd, id, on);
    EnableControl(hwnd, kEarlyStop, on && pd.pdBookletType == kTypeFour);
    for (UINT id : {kPaper, kGutterOn}) EnableControl(hwnd, id, on);
    // Must follow the loop over kBookletControls, which has just enabled the shared gutter label,
    // caption and range by the booklet switch alone. With booklets on and the gutter off, this
    // loop disables them again.
    for (UINT id : kGutterControls) EnableControl(hwnd, id, on && pd.pdBookletGutterOn == 1);
    LPCWSTR disabled = on ? nullptr : TEXT("D");
    for (const BOOKLETTYPE& t : kTypes)
        SetPictureName(hwnd, t.btPicture, t.btBitmap, disabled, nullptr);
    // Keeps the index below within the four bitmaps: a stored 0 would otherwise read entry -1. The
    // fallback to 4 agrees with the radio chosen in CheckRadios.
    int binding = pd.pdBookletBinding >= 1 && pd.pdBookletBinding <= 4 ? pd.pdBookletBinding : 4;
    SetPictureName(hwnd, kBindingPicture, kBindingBitmaps[binding - 1], disabled, nullptr);
    for (UINT id : {kAllPicture, kFourPicture, kOnePicture, kBindingPicture})
        RepaintPageControl(hwnd, id);
}

// Step 5: the booklet sheet turns the page: a portrait document gives a
// landscape sheet.
void SetBookletGeometry(PUICONTEXT c) {
    DRVDEVMODE& r = *c->ucDevMode;
    PRIVDEVMODE& pd = r.pd;
    // Any orientation other than portrait counts as landscape here and gives a portrait sheet.
    int orientation =
        r.dm.dmOrientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    pd.pdBookletOrientation = static_cast<SHORT>(orientation);
    // Size and printable pixels are both asked for in the turned orientation, not the document's.
    // In each pair y becomes the length and x the width.
    PAPERPAIR size = DmGetPaperSize(c->ucGlobals, &r, pd.pdBookletPaper, orientation);
    pd.pdBookletLength = ToShort(size.y);
    pd.pdBookletWidth = ToShort(size.x);
    PAPERPAIR pixels = DmGetPrintablePixels(c->ucGlobals, &r, pd.pdBookletPaper, orientation);
    pd.pdBookletLengthPx = ToShort(pixels.y);
    pd.pdBookletWidthPx = ToShort(pixels.x);
    // The feed code comes before the angle because DmGetRotation needs it. The setting keeps its
    // low byte; the rotation lookup gets the full word.
    DWORD feed = LOWORD(DmGetFeedCode(c->ucGlobals, &r, pd.pdBookletPaper));
    pd.pdBookletFeedCode = static_cast<BYTE>(feed);
    pd.pdBookletAngle = static_cast<SHORT>(DmGetRotation(c->ucGlobals, &r, feed, orientation));
}

// Radios and pictures both end here. A click on a picture does not move the radio mark; the refill
// does.
void SetType(HWND hwnd, PUICONTEXT c, BYTE type) {
    Pd(c).pdBookletType = type;
    FillBookletPage(hwnd, c);
}

void OnPerUser(HWND hwnd, PUICONTEXT c) {
    // Read before the refill, which sets the box from pdPerUserGroups and would overwrite the
    // user's click.
    bool checked = IsControlChecked(hwnd, kPerUser);
    // The reset comes before the marks are written, so that it cannot undo them. The group's
    // settings are reset both when the box is checked and when it is cleared.
    ResetSettingsGroup(c, GROUP_BOOKLET);
    PRIVDEVMODE& pd = Pd(c);
    if (checked) {
        pd.pdBookletFlags |= kPerUserFlag;
        pd.pdPerUserGroups |= kPerUserBit;
    } else {
        pd.pdBookletFlags &= static_cast<BYTE>(~kPerUserFlag);
        pd.pdPerUserGroups &= ~kPerUserBit;
    }
    FillBookletPage(hwnd, c);
    Focus(hwnd, kDefaults);
}

// A refusal leaves booklet printing off, and the radios show it.
void OnBookletOn(HWND hwnd, PUICONTEXT c) {
    // The switch is set only after the validator agrees, so a refusal has no setting to take back,
    // only the radios.
    if (Validate(hwnd, c, kOn, 0)) {
        Pd(c).pdBookletFlags |= kBookletOn;
        FillBookletPage(hwnd, c);
        return;
    }
    FillBookletPage(hwnd, c);
    Focus(hwnd, kOff);
}

// Nothing for the unit shown; else the typed gutter is checked in the old
// unit and stored before the switch, or written back as it was.
INT_PTR OnUnit(HWND hwnd, PUICONTEXT c, UINT id) {
    bool inch = GutterInTenths(c);
    // Both sides are true for inches, so equality means the clicked unit is already in use.
    if ((id == kInch) == inch) return 1;
    int gutter = ParsedGutter(hwnd);
    if (!Validate(hwnd, c, static_cast<int>(id), gutter)) {
        WriteGutterEdit(hwnd);
        // The click has already moved the radio mark, so the old unit is marked again by hand. The
        // unit flag has not been touched yet.
        UINT current = inch ? kInch : kMm;
        CheckRadioButton(hwnd, kMm, kInch, current);
        Focus(hwnd, current);
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, TRUE);
        return 1;
    }
    // StoreShownGutter converts by the current unit flag, so it must run before the flag changes.
    // A typed 10 mm stored after the switch to inches would be taken as 10 tenths, about 25 mm.
    StoreShownGutter(c, gutter);
    if (id == kInch)
        Pd(c).pdUnitFlags |= DRVUNIT_GUTTERINCH;
    else
        Pd(c).pdUnitFlags &= static_cast<BYTE>(~DRVUNIT_GUTTERINCH);
    FillBookletPage(hwnd, c);
    return 1;
}

void OnGutterStep(HWND hwnd, PUICONTEXT c) {
    // Writing the edit raises EN_CHANGE, so OnGutterTyped sees the new figure, stores it and has
    // the change reported before the next line runs.
    WriteGutterEdit(hwnd);
    StoreShownGutter(c,
                     static_cast<int>(SendDlgItemMessageW(hwnd, kGutterSpin, ZCM_GETVALUE, 0, 0)));
    FillBookletPage(hwnd, c);
}

INT_PTR OnGutterEdit(HWND hwnd, PUICONTEXT c, WPARAM wParam, LPARAM lParam) {
    // Tested first, because a step also carries the edit's id in wParam and is told apart by the
    // high word of lParam.
    if (IsGutterStep(wParam, lParam)) {
        OnGutterStep(hwnd, c);
        return 1;
    }
    if (HIWORD(wParam) != EN_CHANGE) return 0;
    // No refill here, since it would rewrite the edit under the user's typing. Text that gives the
    // stored gutter again, such as the page's own refresh, does not mark the sheet as changed.
    if (OnGutterTyped(hwnd, c))
        SendMessageW(GetParent(hwnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
    return 1;
}

void OnPaper(HWND hwnd, PUICONTEXT c) {
    LONG_PTR paper = SelectedPaper(hwnd, kPaper);
    // A negative result means no paper to take, and the stored one stays.
    if (paper < 0) return;
    Pd(c).pdBookletPaper = static_cast<SHORT>(paper);
    // The refill also works out the sheet's size, feed code and angle for the new paper.
    FillBookletPage(hwnd, c);
}

void OnDefaults(HWND hwnd, PUICONTEXT c) {
    ResetSettingsGroup(c, GROUP_BOOKLET);
    FillBookletPage(hwnd, c);
    Focus(hwnd, kDefaults);
}

INT_PTR OnBookletCommand(HWND hwnd, PUICONTEXT c, WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    PRIVDEVMODE& pd = Pd(c);
    // Cases that end in break have stored their setting and share the refill after the switch;
    // those that return have refilled themselves where it is needed.
    switch (id) {
    case kPerUser: OnPerUser(hwnd, c); return 1;
    case kOff:
        pd.pdBookletFlags &= static_cast<BYTE>(~kBookletOn);
        FillBookletPage(hwnd, c);
        return 1;
    case kOn: OnBookletOn(hwnd, c); return 1;
    case kAllPicture:
    case kAll: SetType(hwnd, c, kTypeAll); return 1;
    case kOnePicture:
    case kOne: SetType(hwnd, c, kTypeOne); return 1;
    case kFourPicture:
    case kFour: SetType(hwnd, c, kTypeFour); return 1;
    case kEarlyStop: pd.pdBookletEarlyStop = IsControlChecked(hwnd, kEarlyStop) ? 1 : 0; break;
    // Stores nothing; the click only refreshes the page.
    case kBindingPicture: break;
    case kLeft:
    case kLeft + 1:
    case kLeft + 2:
    // Turns the radio id into side 1 to 4: 1764 - 1762 + 1 is 3.
    case kBottom: pd.pdBookletBinding = static_cast<BYTE>(id - kLeft + 1); break;
    case kGutterOn: pd.pdBookletGutterOn = IsControlChecked(hwnd, kGutterOn) ? 1 : 0; break;
    case kMm:
    case kInch: return OnUnit(hwnd, c, id);
    case kGutterEdit: return OnGutterEdit(hwnd, c, wParam, lParam);
    case kPaper:
        if (HIWORD(wParam) == CBN_SELCHANGE) OnPaper(hwnd, c);
        return 1;
    case kDefaults: OnDefaults(hwnd, c); return 1;
    default: return 0;
    }
    FillBookletPage(hwnd, c);
    return 1;
}

void FillPage(PUICONTEXT c, HWND hwnd) { FillBookletPage(hwnd, c); }

// Leaving the page: the typed gutter goes to the validator; a refusal puts
// the spin box back at the stored gutter.
BOOL LeaveBookletPage(PUICONTEXT c, HWND hwnd) {
    // Without settings or a model record there is nothing to check, so the page may be left.
    if (!Usable(c)) return TRUE;
    int gutter = ParsedGutter(hwnd);
    // FALSE keeps the user on the page. The typed figure is dropped, and the spin box and edit
    // show the stored gutter again.
    if (!Validate(hwnd, c, kLeavePage, gutter)) {
        ResetGutterSpin(hwnd, c);
        return FALSE;
    }
    StoreShownGutter(c, gutter);
    return TRUE;
}

void ApplyBooklet(PUICONTEXT c, HWND) {
    if (Usable(c)) SetLayoutOutputPapers(c, true);
}

const PAGEDEF kBookletPage = {
    GROUP_BOOKLET,
    BookletPageHandler,
    kBookletChanges,
    kDescription,
    0,
    PGF_PICTURES,
    nullptr,
    FillPage,
    LeaveBookletPage,
    ApplyBooklet,
    BookletHelpTopic,
    BookletHelpTable,
};

}  // namespace

// The table has internal linkage, so other source files reach it through this pointer, which stays
// valid as long as the module is loaded.
const PAGEDEF* BookletPageDef(void) { return &kBookletPage; }

BOOL IsGutterStep(WPARAM wParam, LPARAM lParam) {
    return LOWORD(wParam) == kGutterEdit && HIWORD(lParam) == ZCN_VALUECHANGED;
}

void FillBookletPage(HWND hwnd, PUICONTEXT context) {
    if (!Usable(context)) return;
    PRIVDEVMODE& pd = Pd(context);
    CheckRadios(hwnd, pd);
    EnableBooklet(hwnd, pd);
    CheckControl(hwnd, kEarlyStop, pd.pdBookletEarlyStop == 1);
    CheckControl(hwnd, kGutterOn, pd.pdBookletGutterOn == 1);
    // The list is given the address of the stored paper, so the geometry is computed after it,
    // from the paper that then stands in the field.
    FillOutputPaperList(hwnd, context, kPaper, &pd.pdBookletPaper);
    SetBookletGeometry(context);
    CheckRadioButton(hwnd, kMm, kInch, GutterInTenths(context) ? kInch : kMm);
    FillGutter(hwnd, context);
    CheckControl(hwnd, kPerUser, (pd.pdPerUserGroups & kPerUserBit) != 0);
}

INT_PTR BookletPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                           LPARAM lParam) {
    // Without a usable context even commands go to the common cases, because the command handler
    // reads the DEVMODE untested.
    if (message == WM_COMMAND && Usable(context))
        return OnBookletCommand(hwnd, context, wParam, lParam);
    return PageCommonCases(&kBookletPage, context, hwnd, message, wParam, lParam);
}
