// The gutter of the Booklet page: a spin box with its edit and range label,
// in millimetres or tenths of an inch.
#include "bookletpages.h"
#include "ctlproto.h"
#include "pagekit.h"
#include "output.h"
#include "utils.h"

namespace {

enum : int {
    kGutterEdit = 1771,
    kGutterSpin = 1772,
    kGutterRange = 1773,
};

constexpr UINT kMmRangeText = 47;
constexpr UINT kInchRangeText = 48;
constexpr int kSpinText = 32;
constexpr int kTypedChars = 7;
constexpr int kByteMax = 255;
// The model's gutter limits: two maxima, two minima; the first of each.
constexpr int kMaxIndex = 0, kMinIndex = 2;

LRESULT Spin(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageW(hwnd, kGutterSpin, message, wParam, lParam);
}

void WriteRangeLabel(HWND hwnd, PUICONTEXT context, bool inch, int minimum, int maximum) {
    SetRangeLabel(hwnd, kGutterRange, context, kMmRangeText, kInchRangeText, inch, minimum,
                  maximum);
}

int ClampToShort(int value) { return value < -32768 ? -32768 : value > 32767 ? 32767 : value; }

}  // namespace

bool GutterInTenths(PUICONTEXT context) {
    return (context->ucDevMode->pd.pdUnitFlags & DRVUNIT_GUTTERINCH) != 0;
}

int ShownGutter(PUICONTEXT context) {
    int mm = context->ucDevMode->pd.pdBookletGutter;
    return GutterInTenths(context) ? MarginMmToTenths(mm) : mm;
}

bool StoreShownGutter(PUICONTEXT context, int shown) {
    int mm = GutterInTenths(context) ? MarginTenthsToMm(shown) : shown;
    if (mm < 0 || mm > kByteMax) return false;
    context->ucDevMode->pd.pdBookletGutter = static_cast<BYTE>(mm);
    return true;
}

void FillGutter(HWND hwnd, PUICONTEXT context) {
    bool inch = GutterInTenths(context);
    const MODELREC& model = *context->ucGlobals->pModelRec;
    const BYTE(&limits)[4] = inch ? model.mrGutterIn : model.mrGutterMm;
    int minimum = limits[kMinIndex], maximum = limits[kMaxIndex];
    SendDlgItemMessageW(hwnd, kGutterEdit, EM_LIMITTEXT, inch ? 3 : 2, 0);
    Spin(hwnd, ZCM_SETBUDDY, kGutterEdit, inch ? ZSF_DEC1 : ZSF_INTEGER);
    Spin(hwnd, ZCM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
    Spin(hwnd, ZCM_SETVALUE, static_cast<WPARAM>(ShownGutter(context)), 0);
    WriteRangeLabel(hwnd, context, inch, minimum, maximum);
    WriteGutterEdit(hwnd);
}

int ParsedGutter(HWND hwnd) {
    WCHAR text[kSpinText] = {};
    return static_cast<int>(Spin(hwnd, ZCM_FORMATVALUE, 1, reinterpret_cast<LPARAM>(text)));
}

void WriteGutterEdit(HWND hwnd) {
    WCHAR text[kSpinText] = {};
    Spin(hwnd, ZCM_FORMATVALUE, 0, reinterpret_cast<LPARAM>(text));
    text[kSpinText - 1] = 0;
    SetDlgItemTextW(hwnd, kGutterEdit, text);
}

void ResetGutterSpin(HWND hwnd, PUICONTEXT context) {
    Spin(hwnd, ZCM_SETVALUE, static_cast<WPARAM>(ShownGutter(context)), 0);
    WriteGutterEdit(hwnd);
}

// The refresh writes the stored value shown, which reads back unchanged:
// only a different value is stored, so that a round trip through tenths of
// an inch does not move the stored millimetres.
bool OnGutterTyped(HWND hwnd, PUICONTEXT context) {
    WCHAR text[kTypedChars + 1] = {};
    GetDlgItemTextW(hwnd, kGutterEdit, text, kTypedChars + 1);
    int value = ClampToShort(GutterInTenths(context) ? WStrToTenths(text) : WStrToInt(text));
    Spin(hwnd, ZCM_SETVALUE, static_cast<WPARAM>(value), 0);
    if (value == ShownGutter(context)) return false;
    BYTE before = context->ucDevMode->pd.pdBookletGutter;
    return StoreShownGutter(context, value) && context->ucDevMode->pd.pdBookletGutter != before;
}
