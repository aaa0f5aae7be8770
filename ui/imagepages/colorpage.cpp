// The Colour page: colour matching, halftone, bits per colour and grey
// handling, the adjustment sliders with their live preview, the hidden
// colour-slider value and the switch to the system's colour management.
#include <prsht.h>

#include <iterator>

#include "colormatching.h"
#include "colorpreview.h"
#include "conflicts.h"
#include "ctlproto.h"
#include "imagepages.h"
#include "messages.h"
#include "outputpapers.h"
#include "records.h"
#include "summarytext.h"
#include "utils.h"
#include "validator.h"

namespace {

// Shows the colour settings held in the record and writes the user's changes back to it.
// FillColorPage loads the controls and runs again after the colour-management box or the defaults
// button, whose changes reach beyond one control. Lists and buttons answer through WM_COMMAND, the
// sliders through ZCN_VALUECHANGED, which also redraws the preview. ColorPageHandler asks Usable
// first, because the functions behind it use the record and the model without checking them.
// Messages not handled here go to PageCommonCases with the ColorPage table.
enum : int {
    kMatchingLabel = 1103,
    kMatching = 1104,
    kHalftone = 1106,
    kBits = 1108,
    kGreyLabel = 1109,
    kGrey = 1110,
    kBrightness = 1113,
    kContrast = 1116,
    kSaturation = 1119,
    kLevels = 1130,
    kSliderSpin = 1131,
    kSliderLabel = 1132,
    kSliderEdit = 1133,
    kIcmBox = 1135,
    kIcmButton = 1136,
    kDefaults = 1137,
    kDescription = 1139,
};

const PAGEROW kColorRows[PAGE_ROWS] = {
    {kMatchingLabel, kMatching}, {1105, kHalftone}, {1107, kBits}, {kGreyLabel, kGrey}};

// Three digits are enough for 255. The limit holds for typing only, not for text set by the
// program, so reading uses the larger buffer below.
constexpr int kSliderEditChars = 3;
constexpr int kSliderReadChars = 15;
constexpr int kSliderMax = 255;
constexpr DWORD kIcmOffSelect = 3;

// Strings of the export models' items and labels.
constexpr DWORD kMatchingText = 1121, kOxbrinMatchingText = 1122, kExportMatchingText = 4007;
// The two arrays are paired by position: 1140 becomes 1141, 1142 becomes 1143 and 1145 becomes
// 1146. The rename passes only the size of the first, so both must keep the same length.
constexpr DWORD kBitsTexts[] = {1140, 1142, 1145}, kOxbrinBitsTexts[] = {1141, 1143, 1146};
constexpr UINT kExportMatchingLabel = 4005, kExportGreyLabel = 4006;

// Pd and Model follow their pointers unchecked, so they may be used only once Usable has returned
// true.
PRIVDEVMODE& Pd(PUICONTEXT c) { return c->ucDevMode->pd; }
MODELREC& Model(PUICONTEXT c) { return *c->ucGlobals->pModelRec; }
bool Usable(PUICONTEXT c) { return c && c->ucDevMode && c->ucGlobals && c->ucGlobals->pModelRec; }
bool HasColorManagement(PUICONTEXT c) { return (Pd(c).pdFunctionFlags & DRVFUNC_COLORMGMT) != 0; }

LRESULT Spin(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageW(hwnd, kSliderSpin, message, wParam, lParam);
}

// Swaps the text only while the list is being filled: on the export C20 family item text 1121
// shows as 4007, and the item itself keeps its number.
DWORD MatchingText(PUICONTEXT c, const MODELITEM* item) {
    return IsExportC20Family(c) && item->miStrId == kMatchingText ? kExportMatchingText
                                                                  : item->miStrId;
}

void RenameForExportOxbrin(PUICONTEXT c) {
    if (!IsExportOxbrin(c)) return;
    MODELREC& m = Model(c);
    RenameModelItems(MODEL_LIST(m, mrColorMatching, mrColorMatchingCount), &kMatchingText,
                     &kOxbrinMatchingText, 1);
    RenameModelItems(MODEL_LIST(m, mrBitsPerColor, mrBitsPerColorCount), kBitsTexts,
                     kOxbrinBitsTexts, static_cast<int>(std::size(kBitsTexts)));
}

void FillColorLists(HWND hwnd, PUICONTEXT c) {
    const MODELREC& m = Model(c);
    const PRIVDEVMODE& pd = Pd(c);
    // FillModelList takes the value to select through a DWORD pointer, so the settings are copied
    // first; pdTrueGray, for one, is written as a byte elsewhere on this page.
    DWORD matching = pd.pdColorMatchMode, dither = pd.pdColorDither, bits = pd.pdColorBits,
          grey = pd.pdTrueGray;
    LISTFILL fill = {-1};
    FillModelList(hwnd, c, kMatching, MODEL_LIST(m, mrColorMatching, mrColorMatchingCount),
                  &matching, &fill, nullptr, MatchingText);
    FillModelList(hwnd, c, kHalftone, MODEL_LIST(m, mrDitherTypes, mrDitherTypeCount), &dither,
                  &fill, nullptr, nullptr);
    FillModelList(hwnd, c, kBits, MODEL_LIST(m, mrBitsPerColor, mrBitsPerColorCount), &bits, &fill,
                  nullptr, nullptr);
    FillModelList(hwnd, c, kGrey, MODEL_LIST(m, mrTrueGray, mrTrueGrayCount), &grey, &fill, nullptr,
                  nullptr);
}

// The spin box's value, formatted, into the edit.
void WriteSliderText(HWND hwnd) {
    WCHAR text[32] = {};
    Spin(hwnd, ZCM_FORMATVALUE, 0, reinterpret_cast<LPARAM>(text));
    SetDlgItemTextW(hwnd, kSliderEdit, text);
}

// The value must be sent before the text is written, since WriteSliderText formats what the spin
// box holds and does not look at the record.
void FillSliderSpin(HWND hwnd, PUICONTEXT c) {
    SendDlgItemMessageW(hwnd, kSliderEdit, EM_LIMITTEXT, kSliderEditChars, 0);
    Spin(hwnd, ZCM_SETBUDDY, kSliderEdit, ZSF_INTEGER);
    Spin(hwnd, ZCM_SETRANGE, 0, kSliderMax);
    Spin(hwnd, ZCM_SETVALUE, Pd(c).pdColorSlider, 0);
    WriteSliderText(hwnd);
}

void FillSliders(HWND hwnd, PUICONTEXT c) {
    const PRIVDEVMODE& pd = Pd(c);
    SetSliderSetting(hwnd, kBrightness, 0, pd.pdBrightness);
    SetSliderSetting(hwnd, kContrast, 0, pd.pdContrast);
    SetSliderSetting(hwnd, kSaturation, 0, pd.pdSaturation);
    // One control carries the three colour levels under the indexes 1 to 3, while the single
    // sliders use index 0. OnSliderChanged reads them back with the same indexes.
    SetSliderSetting(hwnd, kLevels, 1, pd.pdRedLevel);
    SetSliderSetting(hwnd, kLevels, 2, pd.pdGreenLevel);
    SetSliderSetting(hwnd, kLevels, 3, pd.pdBlueLevel);
}

// Step 7: with the system's colour management the driver's matching list
// is closed and its dialog's button open, and the other way round.
void ShowColorManagement(HWND hwnd, PUICONTEXT c) {
    if (!HasColorManagement(c)) return;
    // Only the value 1 counts as on. The list and the button get opposite states, so one of the
    // two ways of matching is open at a time.
    bool on = Pd(c).pdIcmOn == 1;
    CheckDlgButton(hwnd, kIcmBox, on ? BST_CHECKED : BST_UNCHECKED);
    EnablePageControl(hwnd, kMatching, !on);
    EnablePageControl(hwnd, kIcmButton, on);
}

// Finds the item by its data, because a mode's number need not be its position in the list. The
// first match wins, and without a match the selection stays as it was.
void SelectMatchingMode(HWND hwnd, DWORD mode) {
    LRESULT count = SendDlgItemMessageW(hwnd, kMatching, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (static_cast<DWORD>(SendDlgItemMessageW(hwnd, kMatching, CB_GETITEMDATA,
                                                   static_cast<WPARAM>(i), 0)) == mode) {
            SendDlgItemMessageW(hwnd, kMatching, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
}

// The custom mode opens the colour-matching dialog (on K30 only with
// pdFunctionFlags bit 27); the list then shows the mode the dialog left.
void OnMatching(HWND hwnd, PUICONTEXT c) {
    DWORD v;
    if (!SelectedItemValue(hwnd, kMatching, &v)) return;
    bool opens = SheetModel(c) != MODEL_K30 || (Pd(c).pdFunctionFlags & DRVFUNC_K30MATCHING);
    if (v == COLOR_MATCH_CUSTOM && opens) {
        SendMessageW(hwnd, WM_COMMAND, IDC_OPEN_COLOR_MATCHING, 0);
        SelectMatchingMode(hwnd, Pd(c).pdColorMatchMode);
    }
    Pd(c).pdColorMatchMode = v;
}

// Stores the selected value only if AcceptColorChange agrees; with no selection or a refusal the
// setting keeps its old value. T is taken from the field, so the cast fits the width of whichever
// setting is passed.
template <typename T>
void OnAcceptedChoice(HWND hwnd, PUICONTEXT c, int id, T* setting) {
    DWORD v;
    if (SelectedItemValue(hwnd, id, &v) && AcceptColorChange(hwnd, c, static_cast<int>(v)))
        *setting = static_cast<T>(v);
}

// A decimal number of the edit's text, spaces before it allowed; false
// when there are no digits or more than fit.
bool ReadSliderNumber(LPCWSTR text, LONG* value) {
    int i = 0;
    while (text[i] == u' ') ++i;
    if (text[i] < u'0' || text[i] > u'9') return false;
    LONG v = 0;
    for (; text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // The limit is tested after each digit, so v never grows past 2559 and cannot overflow
        // however long the text is. For example, "256" runs through 2 and 25 and is refused at
        // 256, while " 42x" gives 42, as reading stops at the first character that is no digit.
        v = v * 10 + (text[i] - u'0');
        if (v > kSliderMax) return false;
    }
    *value = v;
    return true;
}

void OnSliderTyped(HWND hwnd, PUICONTEXT c) {
    WCHAR text[kSliderReadChars + 1] = {};
    GetDlgItemTextW(hwnd, kSliderEdit, text, kSliderReadChars + 1);
    LONG value;
    // Text that is no number from 0 to 255 changes neither the spin box nor the setting.
    if (!ReadSliderNumber(text, &value)) return;
    Spin(hwnd, ZCM_SETVALUE, static_cast<WPARAM>(value), 0);
    Pd(c).pdColorSlider = static_cast<BYTE>(value);
}

void OnSliderStepped(HWND hwnd, PUICONTEXT c) {
    WriteSliderText(hwnd);
    // The range of 0 to 255 set in FillSliderSpin is what lets the value fit a byte.
    Pd(c).pdColorSlider = static_cast<BYTE>(Spin(hwnd, ZCM_GETVALUE, 0, 0));
}

// Keeps three fields in step with the box. With pdIcmMethod 2, checking it gives pdIcmOn 1,
// pdColorMatchSystem 0 and pdIcmSelect 2; clearing it gives 0, 1 and 3. The refill then opens or
// closes the matching list and the dialog's button to suit.
void OnIcmBox(HWND hwnd, PUICONTEXT c) {
    PRIVDEVMODE& pd = Pd(c);
    bool on = IsDlgButtonChecked(hwnd, kIcmBox) == BST_CHECKED;
    pd.pdIcmOn = on ? 1 : 0;
    pd.pdColorMatchSystem = on ? 0 : 1;
    pd.pdIcmSelect = on ? pd.pdIcmMethod : kIcmOffSelect;
    FillColorPage(hwnd, c);
}

void RedrawColorPreview(HWND hwnd, PUICONTEXT c) {
    RedrawPreview(hwnd, c, IDC_COLOR_PREVIEW, IDB_COLOR_PREVIEW);
}

BOOL OnColorCommand(HWND hwnd, PUICONTEXT c, WPARAM wParam, LPARAM lParam) {
    bool selected = HIWORD(wParam) == CBN_SELCHANGE;
    PRIVDEVMODE& pd = Pd(c);
    switch (LOWORD(wParam)) {
    case kMatching:
        if (selected) OnMatching(hwnd, c);
        return TRUE;
    case kHalftone:
        if (selected) OnAcceptedChoice(hwnd, c, kHalftone, &pd.pdColorDither);
        return TRUE;
    case kBits:
        if (selected) OnAcceptedChoice(hwnd, c, kBits, &pd.pdColorBits);
        return TRUE;
    case kGrey: {
        DWORD v;
        if (selected && SelectedItemValue(hwnd, kGrey, &v)) pd.pdTrueGray = static_cast<BYTE>(v);
        return TRUE;
    }
    // Typed text is taken when the edit loses the focus, not at each key, so a half-typed number
    // is not stored.
    case kSliderEdit:
        if (HIWORD(lParam) == ZCN_VALUECHANGED)
            OnSliderStepped(hwnd, c);
        else if (HIWORD(wParam) == EN_KILLFOCUS)
            OnSliderTyped(hwnd, c);
        return TRUE;
    case kIcmBox: OnIcmBox(hwnd, c); return TRUE;
    case kDefaults:
        // The reset works on the record, so the page has to be loaded from it again before the new
        // values show.
        ResetSettingsGroup(c, GROUP_COLOUR);
        FillColorPage(hwnd, c);
        if (HWND button = GetDlgItem(hwnd, kDefaults)) SetFocus(button);
        return TRUE;
    case IDC_COLOR_PREVIEW: RedrawColorPreview(hwnd, c); return TRUE;
    default: return FALSE;
    }
}

BOOL OnSliderChanged(HWND hwnd, PUICONTEXT c, WPARAM id) {
    PRIVDEVMODE& pd = Pd(c);
    switch (id) {
    case kBrightness: pd.pdBrightness = SliderSetting(hwnd, kBrightness, 0); break;
    case kContrast: pd.pdContrast = SliderSetting(hwnd, kContrast, 0); break;
    case kSaturation: pd.pdSaturation = SliderSetting(hwnd, kSaturation, 0); break;
    case kLevels:
        // The message names only the control, not which of its three levels moved, so all three
        // are read.
        pd.pdRedLevel = SliderSetting(hwnd, kLevels, 1);
        pd.pdGreenLevel = SliderSetting(hwnd, kLevels, 2);
        pd.pdBlueLevel = SliderSetting(hwnd, kLevels, 3);
        break;
    default: return FALSE;
    }
    RedrawColorPreview(hwnd, c);
    return TRUE;
}

void InitColor(PUICONTEXT c, HWND hwnd) {
    if (!Usable(c)) return;
    bool managed = HasColorManagement(c);
    for (int id : {kIcmBox, kIcmButton})
        if (HWND control = GetDlgItem(hwnd, id)) ShowWindow(control, managed ? SW_SHOW : SW_HIDE);
    EnablePageControl(hwnd, kIcmBox, managed);
    // The button starts closed; ShowColorManagement opens it when the page is filled, if pdIcmOn
    // is 1.
    EnablePageControl(hwnd, kIcmButton, false);
    if (!IsExportC20Family(c)) return;
    SetLangControlText(c, hwnd, kMatchingLabel, kExportMatchingLabel);
    SetLangControlText(c, hwnd, kGreyLabel, kExportGreyLabel);
}

void FillColor(PUICONTEXT c, HWND hwnd) { FillColorPage(hwnd, c); }

// Leaving the page: the typed colour-slider value goes to the validator; a
// refusal puts the spin box back at the stored value and keeps the page.
BOOL LeaveColor(PUICONTEXT c, HWND hwnd) {
    if (!Usable(c)) return TRUE;
    WCHAR text[32] = {};
    auto value = static_cast<int>(Spin(hwnd, ZCM_FORMATVALUE, 1, reinterpret_cast<LPARAM>(text)));
    if (!ValidateSettingChange(hwnd, c, GROUP_COLOUR, PSN_KILLACTIVE, LOWORD(value), kSliderEdit)) {
        // The setting is written only after the validator has agreed, so the record still holds
        // the old value to go back to.
        Spin(hwnd, ZCM_SETVALUE, Pd(c).pdColorSlider, 0);
        return FALSE;
    }
    Pd(c).pdColorSlider = static_cast<BYTE>(value);
    return TRUE;
}

DWORD ColorHelpTopic(PUICONTEXT c) { return UsesCurrentPageTopics(c) ? 1080 : 11; }

}  // namespace

// InitColor, FillColor and LeaveColor are not called directly on this page; they are reached
// through this table, which is handed to PageCommonCases.
const PAGEDEF ColorPage = {COLOR_TEMPLATE, ColorPageHandler,  nullptr,   kDescription, 0,
                           PGF_PICTURES,   InitColor,         FillColor, LeaveColor,   nullptr,
                           ColorHelpTopic, ColorPageHelpTable};

namespace {

INT_PTR OnColorInit(PUICONTEXT c, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    HidePageRows(hwnd, kColorRows, Model(c).mrColorHideMask);
    PageCommonCases(&ColorPage, c, hwnd, WM_INITDIALOG, wParam, lParam);
    // Cleared last, so that a change flag raised while the page was being set up does not remain.
    c->ucFlags &= ~static_cast<DWORD>(UCF_CHANGED);
    return TRUE;
}

INT_PTR OnColorNotify(PUICONTEXT c, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == PSN_SETACTIVE)
        return ActivatePreviewPage(hwnd, IDC_COLOR_PREVIEW);
    return PageCommonCases(&ColorPage, c, hwnd, WM_NOTIFY, wParam, lParam);
}

INT_PTR OnColorPaint(PUICONTEXT c, HWND hwnd) {
    PAINTSTRUCT ps;
    // BeginPaint marks the window's area as painted; without it Windows would go on sending
    // WM_PAINT. Each successful call needs its EndPaint, and after a failed one nothing is drawn.
    if (!BeginPaint(hwnd, &ps)) return FALSE;
    DrawColorPreview(hwnd, c, IDC_COLOR_PREVIEW, IDB_COLOR_PREVIEW);
    EndPaint(hwnd, &ps);
    return TRUE;
}

}  // namespace

void FillColorPage(HWND hwnd, PUICONTEXT context) {
    if (!Usable(context)) return;
    // The rename comes before the lists are filled, because they take their texts from the same
    // model record.
    RenameForExportOxbrin(context);
    FillColorLists(hwnd, context);
    // The spin box is loaded although it is hidden below: LeaveColor reads its value back into
    // pdColorSlider, so skipping this would replace the setting with whatever the control held.
    FillSliderSpin(hwnd, context);
    FillSliders(hwnd, context);
    ResetPreviewList(hwnd, IDC_COLOR_PREVIEW);
    for (int id : {kSliderLabel, kSliderEdit, kSliderSpin}) ShowControl(hwnd, id, false);
    // This comes after the lists are filled, so that the state it gives the matching list is the
    // one that stays.
    ShowColorManagement(hwnd, context);
}

INT_PTR ColorPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                         LPARAM lParam) {
    // Without a record or model the page's own handlers are passed over, and the shared handling
    // gets the message, even with a null context.
    if (!Usable(context))
        return PageCommonCases(&ColorPage, context, hwnd, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG: return OnColorInit(context, hwnd, wParam, lParam);
    case WM_COMMAND: return OnColorCommand(hwnd, context, wParam, lParam);
    case ZCN_VALUECHANGED: return OnSliderChanged(hwnd, context, wParam);
    case WM_NOTIFY: return OnColorNotify(context, hwnd, wParam, lParam);
    case WM_DRAWITEM:
        return DrawPreviewItem(hwnd, context, wParam, IDC_COLOR_PREVIEW, IDB_COLOR_PREVIEW);
    case WM_PAINT: return OnColorPaint(context, hwnd);
    default: return PageCommonCases(&ColorPage, context, hwnd, message, wParam, lParam);
    }
}
