// The Rotation page: the rotation options of the printed pages, bits of
// pdRotateOption1, and on B10 and B20 the turn of pdRotateOption2.
#include <prsht.h>

#include "bookletpages.h"
#include "messages.h"
#include "output.h"
#include "records.h"

namespace {

enum : UINT {
    kPerUser = 1730,
    kOption = 1850,
    kRotate = 1851,
    kFirstWay = 1852,
    kSecondWay = 1853,
    kTurnOnChecked = 1855,
    kTurnOnUnchecked = 1856,
    kDefaults = 1857,
    kDescription = 1863,
};

// pdRotateOption1. Check box 1850 stands for bit 1, the bit its command
// writes, and the refresh shows that bit: showing pdRotateOption2 instead
// would undo every click at the next refresh. pdRotateOption2 is the turn
// of the paper-orientation dialog, which only check box 1730 of B10 and
// B20 changes here.
constexpr BYTE kRotateOn = 0x01, kOptionBit = 0x02, kSecondWayBit = 0x04;
constexpr BYTE kTurn = 0x01;

const CHANGEMARK kRotateChanges[] = {{kPerUser, 0},   {kOption, 0},   {kRotate, 0}, {kFirstWay, 0},
                                     {kSecondWay, 0}, {kDefaults, 0}, {0, 0}};

PRIVDEVMODE& Pd(PUICONTEXT c) { return c->ucDevMode->pd; }
bool Usable(PUICONTEXT c) { return c && c->ucDevMode && c->ucGlobals && c->ucGlobals->pModelRec; }

bool TurnsHere(PUICONTEXT c) {
    int model = SheetModel(c);
    return model == MODEL_B10 || model == MODEL_B20;
}

void SetBit(BYTE& field, BYTE bit, bool on) {
    field = static_cast<BYTE>(on ? field | bit : field & ~bit);
}

void OnDefaults(HWND hwnd, PUICONTEXT c) {
    ResetSettingsGroup(c, GROUP_ROTATION);
    if (TurnsHere(c) && IsControlChecked(hwnd, kPerUser)) Pd(c).pdRotateOption2 = 1;
}

BOOL OnRotateCommand(HWND hwnd, PUICONTEXT c, UINT id) {
    PRIVDEVMODE& pd = Pd(c);
    bool perUser = IsControlChecked(hwnd, kPerUser);
    switch (id) {
    case kPerUser:
        if (TurnsHere(c)) pd.pdRotateOption2 ^= kTurn;
        break;
    case kOption: SetBit(pd.pdRotateOption1, kOptionBit, IsControlChecked(hwnd, kOption)); break;
    case kRotate: SetBit(pd.pdRotateOption1, kRotateOn, IsControlChecked(hwnd, kRotate)); break;
    case kFirstWay: SetBit(pd.pdRotateOption1, kSecondWayBit, false); break;
    case kSecondWay: SetBit(pd.pdRotateOption1, kSecondWayBit, true); break;
    case kTurnOnChecked: pd.pdRotateOption2 = perUser ? 0 : 1; break;
    case kTurnOnUnchecked: pd.pdRotateOption2 = perUser ? 1 : 0; break;
    case kDefaults: OnDefaults(hwnd, c); break;
    default: return FALSE;
    }
    FillRotatePage(hwnd, c);
    return TRUE;
}

void FillPage(PUICONTEXT c, HWND hwnd) { FillRotatePage(hwnd, c); }

void ApplyRotation(PUICONTEXT c, HWND) {
    if (Usable(c)) SetLayoutOutputPapers(c, false);
}

const PAGEDEF kRotatePage = {
    GROUP_ROTATION,   RotatePageHandler, kRotateChanges, kDescription, 0,
    PGF_PICTURES,     nullptr,           FillPage,       nullptr,      ApplyRotation,
    BookletHelpTopic, BookletHelpTable,
};

}  // namespace

const PAGEDEF* RotatePageDef(void) { return &kRotatePage; }

void FillRotatePage(HWND hwnd, PUICONTEXT context) {
    if (!Usable(context)) return;
    const PRIVDEVMODE& pd = Pd(context);
    CheckControl(hwnd, kOption, (pd.pdRotateOption1 & kOptionBit) != 0);
    bool on = (pd.pdRotateOption1 & kRotateOn) != 0;
    CheckControl(hwnd, kRotate, on);
    EnableControl(hwnd, kFirstWay, on);
    EnableControl(hwnd, kSecondWay, on);
    CheckRadioButton(hwnd, kFirstWay, kSecondWay,
                     (pd.pdRotateOption1 & kSecondWayBit) ? kSecondWay : kFirstWay);
}

INT_PTR RotatePageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    if (message == WM_COMMAND && Usable(context))
        return OnRotateCommand(hwnd, context, LOWORD(wParam));
    return PageCommonCases(&kRotatePage, context, hwnd, message, wParam, lParam);
}
