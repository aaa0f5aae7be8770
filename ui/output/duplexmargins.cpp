// The binding margins of the Duplex page: two spin boxes with their edits
// and range labels, in millimetres or tenths of an inch.
#include "ctlproto.h"
#include "duplexpage.h"
#include "pagekit.h"
#include "messages.h"
#include "output.h"
#include "utils.h"

namespace {

// The format message carries no buffer length, so the buffers given to the spin boxes share this
// size.
constexpr int kSpinText = 32;

// One margin's controls and its place in the model's four-byte sets
// (maximum of margin 1, of margin 2, minimum of margin 1, of margin 2).
struct MARGINCTLS {
    UINT edit;
    UINT spin;
    UINT label;
    // These are positions in the model's set, the same for the millimetre and the inch set.
    int maxIndex;
    int minIndex;
    UINT mmLabel;
    UINT inchLabel;
};

const MARGINCTLS kMargins[2] = {
    {680, 681, 685, 0, 2, 2732, 2733},
    {682, 683, 687, 1, 3, 2735, 2736},
};

// Margins are kept in whole millimetres whatever unit is shown. Returning a reference lets one
// function serve both reading and writing; an index other than 0 means the second margin.
BYTE& StoredMargin(PUICONTEXT context, int i) {
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    return i == 0 ? pd.pdBindMargin1 : pd.pdBindMargin2;
}

// The domestic layout of C20D and K10 shows whole millimetres with " mm".
bool DomesticLayout(PUICONTEXT context) {
    int model = SheetModel(context);
    return !IsExportModel(context) && (model == MODEL_C20D || model == MODEL_K10);
}

void WriteRangeLabel(HWND hwnd, PUICONTEXT context, const MARGINCTLS& m, bool inch, int minimum,
                     int maximum) {
    SetRangeLabel(hwnd, m.label, context, m.mmLabel, m.inchLabel, inch, minimum, maximum);
}

// The spin box's value written into its edit, as the spin formats it.
void WriteEditFromSpin(HWND hwnd, const MARGINCTLS& m) {
    // Starting from zeros means the edit is emptied if the spin box writes nothing.
    WCHAR text[kSpinText] = {};
    SendDlgItemMessageW(hwnd, static_cast<int>(m.spin), ZCM_FORMATVALUE, 0,
                        reinterpret_cast<LPARAM>(text));
    text[kSpinText - 1] = 0;
    SetDlgItemTextW(hwnd, static_cast<int>(m.edit), text);
}

// The stored field is one byte, so -3 becomes 0 and 300 becomes 255 instead of wrapping round.
BYTE MarginByte(int mm) { return static_cast<BYTE>(mm < 0 ? 0 : mm > 255 ? 255 : mm); }

}  // namespace

// A tenth of an inch is 2.54 mm, and the division rounds up: 10 mm gives 1253 / 254 = 4 tenths.
int MarginMmToTenths(int mm) { return mm <= 0 ? 0 : (mm * 100 + 253) / 254; }

// Rounding down here pairs with rounding up above, so tenths survive the trip through millimetres:
// 4 gives 10 mm, which gives 4 again. The other way can drift: 3 mm shows as 2 tenths, which
// stores as 5 mm.
int MarginTenthsToMm(int tenths) { return tenths * 254 / 100; }

bool MarginsInTenths(PUICONTEXT context) {
    return (context->ucDevMode->pd.pdUnitFlags & DRVUNIT_DUPLEXINCH) != 0;
}

int ShownMargin(PUICONTEXT context, int i) {
    int mm = StoredMargin(context, i);
    return MarginsInTenths(context) ? MarginMmToTenths(mm) : mm;
}

// The unit flag decides the conversion, so a caller that switches units has to store first and
// change the flag afterwards.
void StoreShownMargin(PUICONTEXT context, int i, int shown) {
    StoredMargin(context, i) =
        MarginByte(MarginsInTenths(context) ? MarginTenthsToMm(shown) : shown);
}

void FillMargins(HWND hwnd, PUICONTEXT context) {
    bool inch = MarginsInTenths(context);
    const MODELREC& model = *context->ucGlobals->pModelRec;
    // The limits come in the unit shown, the same unit ShownMargin uses for the value.
    const BYTE(&set)[4] = inch ? model.mrBindMarginIn : model.mrBindMarginMm;
    DWORD format = inch ? ZSF_DEC1 : ZSF_INTEGER;
    WPARAM limit = inch ? 3 : 2;
    if (DomesticLayout(context)) {
        format = ZSF_MM;
        // Five characters leave room for two digits and " mm".
        limit = 5;
    }
    for (int i = 0; i < 2; ++i) {
        const MARGINCTLS& m = kMargins[i];
        int minimum = set[m.minIndex], maximum = set[m.maxIndex];
        HWND spin = GetDlgItem(hwnd, static_cast<int>(m.spin));
        SendDlgItemMessageW(hwnd, static_cast<int>(m.edit), EM_LIMITTEXT, limit, 0);
        // The format is set before WriteEditFromSpin asks for the text, which depends on it.
        SendMessageW(spin, ZCM_SETBUDDY, m.edit, static_cast<LPARAM>(format));
        SendMessageW(spin, ZCM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
        SendMessageW(spin, ZCM_SETVALUE, static_cast<WPARAM>(ShownMargin(context, i)), 0);
        WriteEditFromSpin(hwnd, m);
        WriteRangeLabel(hwnd, context, m, inch, minimum, maximum);
    }
}

// Passing 1 asks for the number, and the text is not used. The results are in the unit shown and
// nothing is stored, so callers can validate them before calling StoreShownMargin.
void ParseMargins(HWND hwnd, int margins[2]) {
    for (int i = 0; i < 2; ++i) {
        WCHAR text[kSpinText] = {};
        margins[i] = static_cast<int>(SendDlgItemMessageW(hwnd, static_cast<int>(kMargins[i].spin),
                                                          ZCM_FORMATVALUE, 1,
                                                          reinterpret_cast<LPARAM>(text)));
    }
}

void RewriteMarginEdits(HWND hwnd) {
    for (const MARGINCTLS& m : kMargins) WriteEditFromSpin(hwnd, m);
}

// Unlike RewriteMarginEdits, this first puts the stored margins back into the spin boxes and then
// rewrites the edits.
void ResetMarginSpins(HWND hwnd, PUICONTEXT context) {
    for (int i = 0; i < 2; ++i) {
        SendDlgItemMessageW(hwnd, static_cast<int>(kMargins[i].spin), ZCM_SETVALUE,
                            static_cast<WPARAM>(ShownMargin(context, i)), 0);
        WriteEditFromSpin(hwnd, kMargins[i]);
    }
}

void OnMarginStep(HWND hwnd, PUICONTEXT context, UINT edit) {
    // Any edit but the first counts as the second margin; DuplexCommand passes just these two.
    int i = edit == kMargins[0].edit ? 0 : 1;
    WCHAR text[kSpinText] = {};
    int value =
        static_cast<int>(SendDlgItemMessageW(hwnd, static_cast<int>(kMargins[i].spin),
                                             ZCM_FORMATVALUE, 0, reinterpret_cast<LPARAM>(text)));
    text[kSpinText - 1] = 0;
    SetDlgItemTextW(hwnd, static_cast<int>(edit), text);
    // A step is stored without validation; the pair is checked when the unit changes or the page
    // is left.
    StoreShownMargin(context, i, value);
}
