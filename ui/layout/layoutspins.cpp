// The spin boxes of the Layout page: target length and width, and the
// overlap of the poster sheets, each with its edit, in millimetres or in
// inches, and the overlap ranges' labels.
#include "ctlproto.h"
#include "pagekit.h"
#include "layoutpage.h"
#include "utils.h"

namespace {

constexpr int kSpinText = 32;
constexpr int kTypedChars = 7;

// The stored field a spin box shows.
enum SPINFIELD { SF_LENGTH, SF_WIDTH, SF_OVERLAPY, SF_OVERLAPX };

// The format, range and edit length of a spin box in one unit; the range
// of an overlap is taken from mrLayoutMarginMm or mrLayoutMarginIn.
struct SPINUNIT {
    DWORD format;
    int decimals;  // of the typed text
    int maximum;   // target sizes; an overlap's comes from the margins
    WPARAM chars;
};

struct SPINROW {
    int edit;
    int spin;
    SPINFIELD field;
    SPINUNIT mm;
    SPINUNIT inch;
    int rangeLabel;  // 0: none
    UINT mmText;
    UINT inchText;
};

const SPINROW kSpins[] = {
    {LY_LENGTH, LY_LENGTHSPIN, SF_LENGTH, {ZSF_DEC1, 1, 11880, 6}, {ZSF_DEC2, 2, 4678, 6}, 0, 0, 0},
    {LY_WIDTH, LY_WIDTHSPIN, SF_WIDTH, {ZSF_DEC1, 1, 8400, 6}, {ZSF_DEC2, 2, 3308, 6}, 0, 0, 0},
    {LY_OVERLAP,
     LY_OVERLAPSPIN,
     SF_OVERLAPY,
     {ZSF_INTEGER, 0, 0, 2},
     {ZSF_DEC1, 1, 0, 3},
     LY_OVERLAPRANGE,
     19,
     20},
    {LY_OVERLAPX,
     LY_OVERLAPXSPIN,
     SF_OVERLAPX,
     {ZSF_INTEGER, 0, 0, 2},
     {ZSF_DEC1, 1, 0, 3},
     LY_OVERLAPXRANGE,
     22,
     23},
};
// The spin boxes of the three values, in LV_ order.
const SPINROW* const kValueSpins[LV_COUNT] = {&kSpins[0], &kSpins[1], &kSpins[2]};

SHORT& Stored(PUICONTEXT c, SPINFIELD field) {
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    switch (field) {
    case SF_LENGTH: return pd.pdPosterSrcLength;
    case SF_WIDTH: return pd.pdPosterSrcWidth;
    case SF_OVERLAPY: return pd.pdPosterOverlapY;
    default: return pd.pdPosterOverlapX;
    }
}

// The overlap edit sets both overlap fields.
void Store(PUICONTEXT c, SPINFIELD field, int shown) {
    SHORT v = PosterField16(PosterStoredValue(c, shown));
    Stored(c, field) = v;
    if (field == SF_OVERLAPY) Stored(c, SF_OVERLAPX) = v;
}

bool ShowsAs(PUICONTEXT c, SPINFIELD field, int shown) {
    return PosterShownValue(c, Stored(c, field)) == shown;
}

const SPINUNIT& UnitOf(PUICONTEXT c, const SPINROW& row) {
    return PosterInInches(c) ? row.inch : row.mm;
}

// (minimum, maximum) in the unit shown.
void RangeOf(PUICONTEXT c, const SPINROW& row, int* minimum, int* maximum) {
    const MODELREC& m = *c->ucGlobals->pModelRec;
    bool inch = PosterInInches(c);
    const BYTE* margins = inch ? m.mrLayoutMarginIn : m.mrLayoutMarginMm;
    switch (row.field) {
    case SF_LENGTH: *minimum = inch ? m.mrMinUserLengthIn : m.mrMinUserLength; break;
    case SF_WIDTH: *minimum = inch ? m.mrMinUserWidthIn : m.mrMinUserWidth; break;
    case SF_OVERLAPY: *minimum = margins[2]; break;
    default: *minimum = margins[3]; break;
    }
    switch (row.field) {
    case SF_OVERLAPY: *maximum = margins[0]; break;
    case SF_OVERLAPX: *maximum = margins[1]; break;
    default: *maximum = UnitOf(c, row).maximum; break;
    }
}

LRESULT SpinMessage(HWND hwnd, const SPINROW& row, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageW(hwnd, row.spin, message, wParam, lParam);
}

void WriteEditFromSpin(HWND hwnd, const SPINROW& row) {
    WCHAR text[kSpinText] = {};
    SpinMessage(hwnd, row, ZCM_FORMATVALUE, 0, reinterpret_cast<LPARAM>(text));
    text[kSpinText - 1] = 0;
    SetDlgItemTextW(hwnd, row.edit, text);
}

void SetSpinValue(HWND hwnd, PUICONTEXT c, const SPINROW& row) {
    int shown = PosterShownValue(c, Stored(c, row.field));
    SpinMessage(hwnd, row, ZCM_SETVALUE, static_cast<WPARAM>(shown), 0);
    WriteEditFromSpin(hwnd, row);
}

void WriteRangeLabel(HWND hwnd, PUICONTEXT c, const SPINROW& row, int minimum, int maximum) {
    SetRangeLabel(hwnd, row.rangeLabel, c, row.mmText, row.inchText, PosterInInches(c), minimum,
                  maximum);
}

void FillSpin(HWND hwnd, PUICONTEXT c, const SPINROW& row) {
    const SPINUNIT& unit = UnitOf(c, row);
    int minimum, maximum;
    RangeOf(c, row, &minimum, &maximum);
    SendDlgItemMessageW(hwnd, row.edit, EM_LIMITTEXT, unit.chars, 0);
    SpinMessage(hwnd, row, ZCM_SETBUDDY, static_cast<WPARAM>(row.edit),
                static_cast<LPARAM>(unit.format));
    SpinMessage(hwnd, row, ZCM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
    SetSpinValue(hwnd, c, row);
    if (row.rangeLabel) WriteRangeLabel(hwnd, c, row, minimum, maximum);
}

const SPINROW* RowOfEdit(int editId) {
    for (const SPINROW& row : kSpins)
        if (row.edit == editId) return &row;
    return nullptr;
}

}  // namespace

void FillLayoutSpins(HWND hwnd, PUICONTEXT context) {
    for (const SPINROW& row : kSpins) FillSpin(hwnd, context, row);
}

void ParseLayoutValues(HWND hwnd, SHORT values[LV_COUNT]) {
    for (int i = 0; i < LV_COUNT; ++i) {
        WCHAR text[kSpinText] = {};
        values[i] = PosterField16(
            SpinMessage(hwnd, *kValueSpins[i], ZCM_FORMATVALUE, 1, reinterpret_cast<LPARAM>(text)));
    }
}

void StoreLayoutValues(PUICONTEXT context, const SHORT values[LV_COUNT]) {
    for (int i = 0; i < LV_COUNT; ++i) Store(context, kValueSpins[i]->field, values[i]);
}

void ResetLayoutSpins(HWND hwnd, PUICONTEXT context) {
    for (const SPINROW& row : kSpins) SetSpinValue(hwnd, context, row);
}

void RewriteLayoutEdits(HWND hwnd) {
    for (const SPINROW& row : kSpins) WriteEditFromSpin(hwnd, row);
}

void OnLayoutSpinStep(HWND hwnd, PUICONTEXT context, int editId) {
    const SPINROW* row = RowOfEdit(editId);
    if (!row) return;
    WCHAR text[kSpinText] = {};
    int shown = static_cast<int>(
        SpinMessage(hwnd, *row, ZCM_FORMATVALUE, 0, reinterpret_cast<LPARAM>(text)));
    text[kSpinText - 1] = 0;
    SetDlgItemTextW(hwnd, row->edit, text);
    Store(context, row->field, shown);
}

void OnLayoutEditChange(HWND hwnd, PUICONTEXT context, int editId) {
    const SPINROW* row = RowOfEdit(editId);
    if (!row) return;
    WCHAR text[kTypedChars + 1] = {};
    GetDlgItemTextW(hwnd, row->edit, text, kTypedChars + 1);
    int decimals = UnitOf(context, *row).decimals;
    int parsed = decimals == 2   ? WStrToHundredths(text)
                 : decimals == 1 ? WStrToTenths(text)
                                 : WStrToInt(text);
    SHORT shown = PosterField16(parsed);
    SpinMessage(hwnd, *row, ZCM_SETVALUE, static_cast<WPARAM>(static_cast<int>(shown)), 0);
    // The text the page writes itself reads back as the stored value shows:
    // storing it again would move an inch value by the rounding each time.
    if (ShowsAs(context, row->field, shown) &&
        (row->field != SF_OVERLAPY || ShowsAs(context, SF_OVERLAPX, shown)))
        return;
    Store(context, row->field, shown);
}
