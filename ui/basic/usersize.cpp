// The user-size dialog (template 18): the width and length of the user
// paper size in millimetres or inches, and the clamp of the inch display.
#include "basic.h"
#include "conflicts.h"
#include "ctlproto.h"
#include "helptables.h"
#include "langformat.h"
#include "messages.h"
#include "pageprocs.h"
#include "pagekit.h"
#include "records.h"
#include "utils.h"
#include "validator.h"

namespace {

// Edits a user paper size that the extension record keeps in 0.1 mm, whichever unit is on display.
// Filling converts the record to the shown unit, and reading a spin box converts it back; the unit
// is bit 0x80 of pdUnitFlags. Because the inch limits are separate numbers, sizes are clamped to
// them when the inch display is entered or filled after a reset. WM_INITDIALOG opens the snapshot
// and fills the controls, commands count only after the first WM_PAINT, and OK copies the record's
// sizes to the DEVMODE.
constexpr UINT kCaption = 1909;
constexpr int kRangeChars = 128;
// CeilHalf counts steps by halving, so it holds only for a step of 2; the two must change
// together.
constexpr LONG kStep = 2;  // 0.2 mm

// Set by the dialog's first WM_PAINT, cleared when it ends: the commands
// its own filling raises come before and are ignored.
bool g_painted = false;
DIALOGSNAPSHOT g_snapshot;

PUIEXTREC Ext(PUICONTEXT c) { return c->ucExtRec; }

void Focus(HWND hwnd, int id) {
    if (HWND control = GetDlgItem(hwnd, id)) SetFocus(control);
}

// The picture of the dialog by model family, export and domestic.
struct USERSIZEPICTURE {
    int model;
    LPCWSTR exportName;
    LPCWSTR domesticName;
};
const USERSIZEPICTURE kPictures[] = {
    {MODEL_C10, TEXT("caexpctp"), TEXT("cadomctp")},
    {MODEL_C20, TEXT("caexpctp"), TEXT("cadomctp")},
    {MODEL_C20D, TEXT("caexpctp"), TEXT("cadomctp")},
    {MODEL_A10, TEXT("amexpctp"), TEXT("amdomctp")},
    {MODEL_A20, TEXT("amexpctp"), TEXT("amdomctp")},
    {MODEL_A30, TEXT("amexpctp"), TEXT("amdomctp")},
    {MODEL_B10, TEXT("amexpctp"), TEXT("amdomctp")},
    {MODEL_B20, TEXT("amexpctp"), TEXT("amdomctp")},
    {MODEL_K10, TEXT("kepexpctp"), TEXT("kepdomctp")},
    {MODEL_K20, TEXT("kepexpctp"), TEXT("kepdomctp")},
    {MODEL_K30, TEXT("kepexpctp"), TEXT("kepdomctp")},
};

// A model not in the table, such as MODEL_P90, keeps the picture the template gives control 251.
void SetModelPicture(HWND hwnd, PUICONTEXT c) {
    int model = SheetModel(c);
    for (const USERSIZEPICTURE& p : kPictures)
        if (p.model == model)
            SetDlgItemTextW(hwnd, 251, IsExportModel(c) ? p.exportName : p.domesticName);
}

// The models whose fields show their unit in the text.
bool UnitInField(PUICONTEXT c) {
    int model = SheetModel(c);
    return model == MODEL_C10 || model == MODEL_A10 || model == MODEL_A20 || model == MODEL_P90;
}

// The spin boxes work on whole numbers, so the format places the decimal point: two decimals for
// 0.01 inch, one for 0.1 mm.
LONG SpinFormat(PUICONTEXT c, bool inches) {
    if (UnitInField(c)) return inches ? ZSF_INCH2 : ZSF_MM1;
    return inches ? ZSF_DEC2 : ZSF_DEC1;
}

// Going to inches rounds up and coming back rounds down. An inch value thus survives the round
// trip, but a millimetre value may grow by up to 0.2 mm: 2970 shows as 1170 and is stored as 2971.
LONG Shown(LONG tenthMm, bool inches) { return inches ? TenthMmToHundredthInch(tenthMm) : tenthMm; }
LONG Stored(LONG value, bool inches) { return inches ? HundredthInchToTenthMm(value) : value; }

// --- The clamp in closed form: the result the 0.2 mm steps give.

long long InchOf(long long v) {
    long long magnitude = v < 0 ? -v : v;
    long long inches = (magnitude * 100 + 253) / 254;
    return v < 0 ? -inches : inches;
}

// C++ division truncates toward zero, so one is taken off when there is a remainder and the signs
// differ: -7 / 2 gives -3, here -4.
long long FloorDiv(long long a, long long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The largest length whose inch value is at most limit.
long long LastAtMost(long long limit) {
    // The estimate is exact for limits of zero or more: 1000 gives 2540, and 2541 already rounds
    // up to 1001. For negative limits the loops correct it: -1 starts at -3 and climbs to -1,
    // since 0 is 0 inches.
    long long x = FloorDiv(limit * 254, 100);
    while (InchOf(x + 1) <= limit) ++x;
    while (InchOf(x) > limit) --x;
    return x;
}

// Half of v rounded up, the number of 2-unit steps that cover a distance v: 5 needs 3 steps.
long long CeilHalf(long long v) { return FloorDiv(v + 1, 2); }

// Moves the value only in whole steps, so an odd size stays odd and may stop one unit inside the
// limit. With maxIn 1000 the last fitting length is 2540; 2545 is 5 too long, takes 3 steps and
// becomes 2539. The lower limit is applied second and so has the last word.
LONG ClampDimension(LONG value, LONG minIn, LONG maxIn) {
    long long v = value;
    if (InchOf(v) > maxIn) v -= kStep * CeilHalf(v - LastAtMost(maxIn));
    // The smallest fitting length is one more than the last length below the minimum. With minIn
    // 500, LastAtMost(499) is 1267, so the target is 1268; 1265 is 3 short, takes 2 steps and
    // becomes 1269.
    if (InchOf(v) < minIn)
        v += kStep * CeilHalf(LastAtMost(static_cast<long long>(minIn) - 1) + 1 - v);
    if (v > 0x7FFFFFFFLL) return 0x7FFFFFFF;
    if (v < -0x7FFFFFFFLL - 1) return -0x7FFFFFFF - 1;
    return static_cast<LONG>(v);
}

// --- Commands

// The typed value of a spin box's edit, written back formatted, in 0.1 mm.
LONG TypedValue(HWND hwnd, int spinId, int editId, bool inches) {
    return Stored(TakeSpinValue(hwnd, spinId, editId, 1), inches);
}

void EndUserSize(HWND hwnd, PUICONTEXT c, BOOL ok) {
    // Cleared on both ways out, so that the next opening again ignores the commands raised before
    // its first paint.
    g_painted = false;
    EndSettingsDialog(c, &g_snapshot, hwnd, ok);
}

// Works in two stages: the numbers in the spin boxes go to the validator, and on success the
// DEVMODE is filled from the extension record. A refusal refills the dialog from that record and
// keeps it open.
void ConfirmUserSize(HWND hwnd, PUICONTEXT c) {
    bool inches = UserSizeInInches(c);
    WCHAR text[32] = {};
    LONG length = Stored(static_cast<LONG>(SendDlgItemMessageW(hwnd, 258, ZCM_FORMATVALUE, 1,
                                                               reinterpret_cast<LPARAM>(text))),
                         inches);
    LONG width = Stored(static_cast<LONG>(SendDlgItemMessageW(hwnd, 263, ZCM_FORMATVALUE, 1,
                                                              reinterpret_cast<LPARAM>(text))),
                        inches);
    if (!ValidateSettingChange(hwnd, c, USERSIZE_TEMPLATE, IDOK, length, width)) {
        FillUserSizeDialog(hwnd, c);
        return;
    }
    // Both records use 0.1 mm, so no conversion is needed. The DEVMODE fields are SHORT, which
    // holds lengths up to 32767, about 3.2 m.
    c->ucDevMode->dm.dmPaperLength = static_cast<SHORT>(Ext(c)->uxUserPaperLength);
    c->ucDevMode->dm.dmPaperWidth = static_cast<SHORT>(Ext(c)->uxUserPaperWidth);
    EndUserSize(hwnd, c, TRUE);
}

void SwitchUnit(HWND hwnd, PUICONTEXT c, int id) {
    // Read before the flag changes: the spin boxes still hold numbers in the old unit and must be
    // converted by it.
    bool inches = UserSizeInInches(c);
    LONG length = TypedValue(hwnd, 258, 257, inches);
    LONG width = TypedValue(hwnd, 263, 262, inches);
    if (ValidateSettingChange(hwnd, c, USERSIZE_TEMPLATE, id, length, width)) {
        BYTE& flags = c->ucDevMode->pd.pdUnitFlags;
        if (id == 253) {
            flags &= static_cast<BYTE>(~0x80);
        } else {
            flags |= 0x80;
            // A size valid in millimetres can round to an inch value beyond the inch limits, so it
            // is brought inside before the refill.
            ClampUserSize(c);
        }
    }
    // Also runs after a refusal, when it puts the radio buttons and numbers back to the unit still
    // in force.
    FillUserSizeDialog(hwnd, c);
}

void TakeSpinChange(HWND hwnd, PUICONTEXT c, int editId) {
    bool length = editId == 257;
    // The change goes straight into the extension record, converted by the current unit; id 257 is
    // the length, 262 the width.
    LONG value = Stored(TakeSpinValue(hwnd, length ? 258 : 263, editId, 0), UserSizeInInches(c));
    (length ? Ext(c)->uxUserPaperLength : Ext(c)->uxUserPaperWidth) = value;
}

void RestoreDefaults(HWND hwnd, PUICONTEXT c) {
    ResetSettingsGroup(c, GROUP_USERSIZE);
    // The clamp must follow the reset, because it works on the sizes the reset leaves in the
    // record.
    if (UserSizeInInches(c)) ClampUserSize(c);
    FillUserSizeDialog(hwnd, c);
    Focus(hwnd, 266);
}

INT_PTR UserSizeCommand(PUICONTEXT c, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // Until the first paint even OK and Cancel are ignored; the notices raised while the spin
    // boxes are being filled would otherwise be stored as the user's input.
    if (!g_painted) return 0;
    int id = LOWORD(wParam);
    switch (id) {
    case IDOK: ConfirmUserSize(hwnd, c); return 1;
    case IDCANCEL: EndUserSize(hwnd, c, FALSE); return 1;
    case 253:
    case 254: SwitchUnit(hwnd, c, id); return 1;
    case 257:
    case 262:
        if (HIWORD(lParam) == ZCN_VALUECHANGED) TakeSpinChange(hwnd, c, id);
        return 1;
    case 266: RestoreDefaults(hwnd, c); return 1;
    case 269:
        ShowTopicHelp(c, hwnd, PageHelpTopic(c, HTP_USERSIZE));
        Focus(hwnd, 269);
        return 1;
    default: return 0;
    }
}

INT_PTR InitUserSize(PUICONTEXT c, HWND hwnd) {
    SubclassSpinEdit(c, hwnd, 257);
    SubclassSpinEdit(c, hwnd, 262);
    // Opened before the reset and the clamp below, which are the first steps here that change the
    // sizes.
    OpenDialogSnapshot(c, &g_snapshot);
    SetWindowTextW(hwnd, LoadLangText(c->ucLangModule, kCaption | c->ucLangCode));
    SetModelPicture(hwnd, c);
    SetControlTexts(c, hwnd, USERSIZE_TEMPLATE);
    // Both sizes zero means none has been set. A single zero passes here and is left to the range
    // check in FillUserSizeDialog.
    if (!Ext(c)->uxUserPaperLength && !Ext(c)->uxUserPaperWidth)
        ResetSettingsGroup(c, GROUP_USERSIZE);
    if (UserSizeInInches(c)) ClampUserSize(c);
    FillUserSizeDialog(hwnd, c);
    SendDlgItemMessageW(hwnd, 257, EM_LIMITTEXT, 10, 0);
    SendDlgItemMessageW(hwnd, 262, EM_LIMITTEXT, 10, 0);
    return 1;
}

// Step 6: "min to max" in the unit shown.
void SetRangeText(HWND hwnd, PUICONTEXT c, int id, UINT number, LONG low, LONG high, LONG unit) {
    // Splits each limit into whole part and fraction by the unit's scale: 1170 with unit 100 gives
    // 11 and 70, 2970 with unit 10 gives 297 and 0.
    const LANGARG args[] = {LangNumber(low / unit), LangNumber(low % unit), LangNumber(high / unit),
                            LangNumber(high % unit)};
    WCHAR text[kRangeChars];
    FormatLangText(text, kRangeChars, LoadLangText(c->ucLangModule, number | c->ucLangCode), args,
                   4);
    SetDlgItemTextW(hwnd, id, text);
}

// The limits and the value must be in the unit that the format shows. Format and range are set
// before the value, and the last call writes it formatted into the edit.
void FillDimension(HWND hwnd, int spinId, int editId, LONG format, LONG low, LONG high,
                   LONG value) {
    SendDlgItemMessageW(hwnd, spinId, ZCM_SETBUDDY, static_cast<WPARAM>(editId), format);
    SendDlgItemMessageW(hwnd, spinId, ZCM_SETRANGE, static_cast<WPARAM>(low),
                        static_cast<LPARAM>(high));
    SendDlgItemMessageW(hwnd, spinId, ZCM_SETVALUE, static_cast<WPARAM>(value), 0);
    TakeSpinValue(hwnd, spinId, editId, 0);
}

const PAGEDEF kUserSizeDialog = {USERSIZE_TEMPLATE,
                                 UserSizeDlgHandler,
                                 nullptr,
                                 268,
                                 0,
                                 PGF_PICTURES,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 UserSizeHelpTable};

}  // namespace

// Reads the limits in 0.01 inch but changes sizes held in 0.1 mm. Callers use it only for the inch
// display.
void ClampUserSize(PUICONTEXT c) {
    USERLIMITS l = UserSizeLimits(c);
    Ext(c)->uxUserPaperLength =
        ClampDimension(Ext(c)->uxUserPaperLength, l.minLengthIn, l.maxLengthIn);
    Ext(c)->uxUserPaperWidth = ClampDimension(Ext(c)->uxUserPaperWidth, l.minWidthIn, l.maxWidthIn);
}

void FillUserSizeDialog(HWND hwnd, PUICONTEXT c) {
    USERLIMITS l = UserSizeLimits(c);
    bool inches = UserSizeInInches(c);
    // The check uses the 0.1 mm limits even on the inch display, since that is the record's unit.
    // One dimension out of range resets the whole group.
    if (!InRange(Ext(c)->uxUserPaperLength, l.minLength, l.maxLength) ||
        !InRange(Ext(c)->uxUserPaperWidth, l.minWidth, l.maxWidth)) {
        ResetSettingsGroup(c, GROUP_USERSIZE);
        if (inches) ClampUserSize(c);
    }
    CheckDlgButton(hwnd, 253, inches ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(hwnd, 254, inches ? BST_CHECKED : BST_UNCHECKED);
    LPCWSTR unit = LoadLangText(c->ucLangModule, (inches ? 1611 : 1610) | c->ucLangCode);
    SetDlgItemTextW(hwnd, 259, unit);
    SetDlgItemTextW(hwnd, 264, unit);
    LONG format = SpinFormat(c, inches);
    LONG length = Shown(Ext(c)->uxUserPaperLength, inches);
    LONG width = Shown(Ext(c)->uxUserPaperWidth, inches);
    if (inches) {
        FillDimension(hwnd, 258, 257, format, l.minLengthIn, l.maxLengthIn, length);
        FillDimension(hwnd, 263, 262, format, l.minWidthIn, l.maxWidthIn, width);
        SetRangeText(hwnd, c, 260, 1322, l.minLengthIn, l.maxLengthIn, 100);
        SetRangeText(hwnd, c, 265, 1323, l.minWidthIn, l.maxWidthIn, 100);
    } else {
        FillDimension(hwnd, 258, 257, format, l.minLength, l.maxLength, length);
        FillDimension(hwnd, 263, 262, format, l.minWidth, l.maxWidth, width);
        SetRangeText(hwnd, c, 260, 1320, l.minLength, l.maxLength, 10);
        SetRangeText(hwnd, c, 265, 1321, l.minWidth, l.maxWidth, 10);
    }
}

INT_PTR UserSizeDlgHandler(PUICONTEXT c, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The extension record is required too, because the sizes being edited live there.
    if (!c->ucDevMode || !c->ucExtRec || !c->ucGlobals || !c->ucGlobals->pModelRec)
        return PageCommonCases(&kUserSizeDialog, c, hwnd, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG: return InitUserSize(c, hwnd);
    // Only the flag is set; returning 0 reports the message as not handled, as dialog procedures
    // do, so that normal painting can follow.
    case WM_PAINT: g_painted = true; return 0;
    case WM_COMMAND: return UserSizeCommand(c, hwnd, wParam, lParam);
    default: return PageCommonCases(&kUserSizeDialog, c, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK UsersizeDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ModalFrameProc(&kUserSizeDialog, hwnd, message, wParam, lParam);
}
