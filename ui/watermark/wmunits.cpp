// The alternate edit dialogs (templates 69 and 70): the offsets, or the tile
// gaps while tiled, in spin boxes in millimetres or tenths of an inch, the
// unit switch and the preview's drag shown in them.
#include "ctlproto.h"
#include "langformat.h"
#include "utils.h"
#include "validator.h"
#include "waterpage.h"

namespace {

constexpr int kMmButton = 1052;
constexpr int kInchButton = 1053;
constexpr int kSize = 1042;
constexpr int kAngle = 1044;
constexpr int kValueChars = 8;  // 7 characters are read
constexpr UINT kMmRange = 2794;
constexpr UINT kInchRange = 2795;

// One value of the dialog: its edit, spin box and range text, the limit
// entries (upper, lower) and the entry's fields it carries.
struct UNITAXIS {
    int uaEdit;
    int uaSpin;
    int uaRange;
    int uaHigh;
    int uaLow;
    LONG WATERMARKREC::*uaPos;
    LONG WATERMARKREC::*uaGap;
};
constexpr UNITAXIS kVertical = {
    1059, 1060, 1061, 0, 2, &WATERMARKREC::wrPosY, &WATERMARKREC::wrTileGapY};
constexpr UNITAXIS kHorizontal = {
    1055, 1056, 1057, 1, 3, &WATERMARKREC::wrPosX, &WATERMARKREC::wrTileGapX};
constexpr const UNITAXIS* kAxes[] = {&kVertical, &kHorizontal};

bool InchMode(PUICONTEXT c) { return (c->ucDevMode->pd.pdUnitFlags & WM_UNIT_INCH) != 0; }
const MODELREC& Model(PUICONTEXT c) { return *c->ucGlobals->pModelRec; }

// The axis's limits in the unit and for the tiling given.
void AxisLimits(PUICONTEXT c, const UNITAXIS& a, bool tiled, bool inch, LONG* low, LONG* high) {
    const MODELREC& m = Model(c);
    if (tiled) {
        const SHORT* set = inch ? m.mrWmBmpPosIn : m.mrWmBmpPosMm;
        *low = set[a.uaLow];
        *high = set[a.uaHigh];
    } else {
        const LONG* set = inch ? m.mrWmTextPosIn : m.mrWmTextPosMm;
        *low = set[a.uaLow];
        *high = set[a.uaHigh];
    }
}

LONG& Carried(PWATERMARKREC e, const UNITAXIS& a) { return e->wrTile ? e->*a.uaGap : e->*a.uaPos; }

// A shown value in mm: inches x 254 / 100; a tile gap entered as the inch
// maximum is kept within the mm maximum.
LONG ToMm(PUICONTEXT c, const UNITAXIS& a, LONG value, bool inch) {
    if (!inch) return value;
    LONG mm = static_cast<LONG>(static_cast<long long>(value) * 254 / 100);
    const MODELREC& m = Model(c);
    if (c->ucEditWatermark->wrTile && value >= m.mrWmBmpPosIn[a.uaHigh] &&
        mm > m.mrWmBmpPosMm[a.uaHigh])
        mm = m.mrWmBmpPosMm[a.uaHigh];
    return mm;
}

// The spin box's text into its edit.
void ShowSpinText(HWND hwnd, const UNITAXIS& a) {
    WCHAR text[32] = {};
    SendDlgItemMessageW(hwnd, a.uaSpin, ZCM_FORMATVALUE, 0, reinterpret_cast<LPARAM>(text));
    SetDlgItemTextW(hwnd, a.uaEdit, text);
}

void ShowRangeText(PUICONTEXT c, HWND hwnd, const UNITAXIS& a, LONG low, LONG high, bool inch) {
    LPCWSTR format = LoadLangText(c->ucLangModule, (inch ? kInchRange : kMmRange) | c->ucLangCode);
    WCHAR text[LANG_FORMAT_CHARS];
    if (inch) {
        const LANGARG args[] = {
            LangNumber(low / 10), LangNumber(low % 10 < 0 ? -(low % 10) : low % 10),
            LangNumber(high / 10), LangNumber(high % 10 < 0 ? -(high % 10) : high % 10)};
        FormatLangText(text, LANG_FORMAT_CHARS, format, args, 4);
    } else {
        const LANGARG args[] = {LangNumber(low), LangNumber(high)};
        FormatLangText(text, LANG_FORMAT_CHARS, format, args, 2);
    }
    SetDlgItemTextW(hwnd, a.uaRange, text);
}

void FillAxis(PUICONTEXT c, HWND hwnd, const UNITAXIS& a) {
    PWATERMARKREC e = c->ucEditWatermark;
    bool inch = InchMode(c), tiled = e->wrTile != 0;
    LONG low = 0, high = 0;
    AxisLimits(c, a, tiled, inch, &low, &high);
    SendDlgItemMessageW(hwnd, a.uaEdit, EM_LIMITTEXT, tiled ? 3 : inch ? 5 : 4, 0);
    SendDlgItemMessageW(hwnd, a.uaSpin, ZCM_SETBUDDY, a.uaEdit, inch ? ZSF_DEC1 : ZSF_INTEGER);
    SendDlgItemMessageW(hwnd, a.uaSpin, ZCM_SETRANGE, static_cast<WPARAM>(low), high);
    SendDlgItemMessageW(hwnd, a.uaSpin, ZCM_SETVALUE,
                        static_cast<WPARAM>(ShownOffset(c, Carried(e, a))), 0);
    ShowSpinText(hwnd, a);
    ShowRangeText(c, hwnd, a, low, high, inch);
}

// The unit buttons: a switch the validator accepts stores the values shown
// in mm and shows them in the other unit; a refusal keeps the unit.
INT_PTR SwitchUnit(PUICONTEXT c, HWND hwnd, WORD id) {
    bool inch = InchMode(c);
    if ((id == kInchButton) == inch) return 0;
    PWATERMARKREC e = c->ucEditWatermark;
    LONG y = static_cast<LONG>(SendDlgItemMessageW(hwnd, kVertical.uaSpin, ZCM_GETVALUE, 0, 0));
    LONG x = static_cast<LONG>(SendDlgItemMessageW(hwnd, kHorizontal.uaSpin, ZCM_GETVALUE, 0, 0));
    if (!ValidateSettingChange(hwnd, c, e->wrTile, id, x, y)) {
        CheckRadioButton(hwnd, kMmButton, kInchButton, inch ? kInchButton : kMmButton);
        SetFocus(GetDlgItem(hwnd, id));
        return 1;
    }
    Carried(e, kVertical) = ToMm(c, kVertical, y, inch);
    Carried(e, kHorizontal) = ToMm(c, kHorizontal, x, inch);
    BYTE& flags = c->ucDevMode->pd.pdUnitFlags;
    flags = static_cast<BYTE>(id == kInchButton ? flags | WM_UNIT_INCH : flags & ~WM_UNIT_INCH);
    FillWatermarkDialog(c, hwnd);
    return 0;
}

// A spin box step: its text into the edit and its value stored.
void OnSpinStep(PUICONTEXT c, HWND hwnd, const UNITAXIS& a) {
    WCHAR text[32] = {};
    LONG v = static_cast<LONG>(
        SendDlgItemMessageW(hwnd, a.uaSpin, ZCM_FORMATVALUE, 0, reinterpret_cast<LPARAM>(text)));
    SetDlgItemTextW(hwnd, a.uaEdit, text);
    Carried(c->ucEditWatermark, a) = ToMm(c, a, v, InchMode(c));
    RefreshEditPreview(c, hwnd);
}

// A typed value: stored when it differs from the spin box's.
void OnEditChange(PUICONTEXT c, HWND hwnd, const UNITAXIS& a) {
    WCHAR text[kValueChars] = {};
    GetDlgItemTextW(hwnd, a.uaEdit, text, kValueChars);
    bool inch = InchMode(c);
    LONG v = inch ? WStrToTenths(text) : WStrToInt(text);
    if (v == static_cast<LONG>(SendDlgItemMessageW(hwnd, a.uaSpin, ZCM_GETVALUE, 0, 0))) return;
    SendDlgItemMessageW(hwnd, a.uaSpin, ZCM_SETVALUE, static_cast<WPARAM>(v), 0);
    Carried(c->ucEditWatermark, a) = ToMm(c, a, v, inch);
    RefreshEditPreview(c, hwnd);
}

}  // namespace

LONG ShownOffset(PUICONTEXT context, LONG mm) {
    if (!InchMode(context)) return mm;
    long long magnitude = mm < 0 ? -static_cast<long long>(mm) : mm;
    LONG tenths = static_cast<LONG>((magnitude * 100 + 253) / 254);
    return mm <= 0 ? -tenths : tenths;
}

void FillUnitControls(PUICONTEXT context, HWND hwnd) {
    CheckRadioButton(hwnd, kMmButton, kInchButton, InchMode(context) ? kInchButton : kMmButton);
    for (const UNITAXIS* a : kAxes) FillAxis(context, hwnd, *a);
}

BOOL UnitsCommand(PUICONTEXT context, HWND hwnd, WORD id, WORD code, LPARAM lParam,
                  INT_PTR* result) {
    if (id == kMmButton || id == kInchButton) {
        if (code == BN_CLICKED) *result = SwitchUnit(context, hwnd, id);
        return TRUE;
    }
    for (const UNITAXIS* a : kAxes) {
        if (id != a->uaEdit) continue;
        if (code == 0 && HIWORD(lParam) == ZCN_VALUECHANGED)
            OnSpinStep(context, hwnd, *a);
        else if (code == EN_CHANGE)
            OnEditChange(context, hwnd, *a);
        return TRUE;
    }
    return FALSE;
}

void ShowDraggedMark(PUICONTEXT context, HWND hwnd) {
    PWATERMARKREC e = context->ucEditWatermark;
    if (AlternateTemplates(context)) {
        for (const UNITAXIS* a : kAxes) {
            SendDlgItemMessageW(hwnd, a->uaSpin, ZCM_SETVALUE,
                                static_cast<WPARAM>(ShownOffset(context, e->*a->uaPos)), 0);
            ShowSpinText(hwnd, *a);
        }
    }
    SendDlgItemMessageW(hwnd, kSize, ZCM_SETVALUE, e->wrSize, 0);
    SendDlgItemMessageW(hwnd, kAngle, ZCM_SETVALUE, e->wrAngle, 0);
}
