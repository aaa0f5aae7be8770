// The Scaling page: scaling off, fit to an output paper, or a zoom
// percentage in a spin box.
#include <prsht.h>

#include "ctlproto.h"
#include "helptables.h"
#include "langformat.h"
#include "messages.h"
#include "outputpapers.h"
#include "pagekit.h"
#include "pageprocs.h"
#include "paper.h"
#include "records.h"
#include "scalingpages.h"
#include "summary.h"
#include "utils.h"
#include "validator.h"

namespace {

// Runs a property sheet page on which output is left unscaled, fitted to an output paper or zoomed
// by a percentage. Messages enter through ScalingDlgProc and go to the shared page code together
// with kScalingPage, which names the handler and callbacks defined here. User actions change
// pdScaleOn, pdScaleMode, pdScalePaper and pdScalePercent in the working settings, and the button
// and paper actions then redraw the page from them with FillScalingPage. The zoom edit also feeds
// the settings: its text is read when it loses the focus, when zoom mode is chosen, and in zoom
// mode when the page is left or applied.
enum : int {
    kBackground = 723,
    kPreview = 724,
    kLegacyLabel = 725,
    kSummary = 726,
    kTitle = 728,
    kOff = 729,
    kFit = 730,
    kZoom = 731,
    kBlockFirst = 732,
    kComputer = 733,
    kPagePaper = 735,
    kPrinter = 736,
    kOutputPaper = 738,
    kZoomCaption = 741,
    kZoomEdit = 742,
    kZoomSpin = 743,
    kZoomRange = 744,
    kBlockLast = 745,
    kDefaults = 746,
    kDescription = 748,
};

constexpr UINT kZoomRangeText = 1330;
constexpr int kZoomEditChars = 5;
constexpr int kZoomReadChars = 14;
constexpr BYTE kFitMode = 1, kZoomMode = 2;

// Pairs of control id and help id, closed by a pair of zeros. A new control in the dialog needs
// its own row here.
constexpr HELPIDPAIR kScalingHelpIds[] = {
    {723, 1010}, {724, 1010}, {726, 1010}, {725, 1010}, {729, 1040}, {730, 1040}, {731, 1040},
    {732, 1067}, {733, 1067}, {734, 1067}, {735, 1067}, {736, 1067}, {737, 1067}, {738, 1067},
    {739, 1067}, {740, 1067}, {741, 1068}, {742, 1068}, {746, 1020}, {0, 0}};
static_assert(std::size(kScalingHelpIds) <= HELP_LONGEST_TABLE);

// Pd and Model follow their pointers without a test, so a caller must have passed Usable first, as
// ScalingPageHandler does before it handles a command.
PRIVDEVMODE& Pd(PUICONTEXT c) { return c->ucDevMode->pd; }
const MODELREC& Model(PUICONTEXT c) { return *c->ucGlobals->pModelRec; }
bool Usable(PUICONTEXT c) { return c && c->ucDevMode && c->ucGlobals && c->ucGlobals->pModelRec; }

// The id tells the validator what is about to change: a control of this page, or PSN_KILLACTIVE
// when the page is left. The value is the new paper or percentage where there is one, otherwise 0.
BOOL Validate(HWND hwnd, PUICONTEXT c, int id, LONG_PTR value) {
    return ValidateSettingChange(hwnd, c, GROUP_SCALING, id, value, 0);
}

LRESULT Spin(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageW(hwnd, kZoomSpin, message, wParam, lParam);
}

// The spin box's parse of the zoom edit.
int ParsedZoom(HWND hwnd) {
    // The parse comes back as the return value; the buffer only accompanies the message and is not
    // read afterwards.
    WCHAR text[32] = {};
    return static_cast<int>(Spin(hwnd, ZCM_FORMATVALUE, 1, reinterpret_cast<LPARAM>(text)));
}

// The spin box's value, formatted, into the zoom edit.
void WriteZoomText(HWND hwnd) {
    WCHAR text[32] = {};
    Spin(hwnd, ZCM_FORMATVALUE, 0, reinterpret_cast<LPARAM>(text));
    SetDlgItemTextW(hwnd, kZoomEdit, text);
}

// A decimal integer at the start of text (spaces and a sign allowed);
// false when there are no digits. Large values stop growing past 10^9.
bool ReadDecimal(LPCWSTR text, LONG* value) {
    int i = 0;
    while (text[i] == u' ') ++i;
    bool negative = text[i] == u'-';
    if (negative || text[i] == u'+') ++i;
    // A lone sign or an empty text ends here with *value untouched.
    if (text[i] < u'0' || text[i] > u'9') return false;
    LONG v = 0;
    for (; text[i] >= u'0' && text[i] <= u'9'; ++i)
        if (v < 1000000000) v = v * 10 + (text[i] - u'0');
    *value = negative ? -v : v;
    // Whatever follows the digits is ignored, so "85%" reads as 85: the loop takes 8, then 85, and
    // stops at the percent sign.
    return true;
}

void ShowZoomRange(HWND hwnd, PUICONTEXT c) {
    const MODELREC& m = Model(c);
    // The 2 given to FormatLangText below is the length of this array, so both must change
    // together.
    const LANGARG args[] = {LangNumber(m.mrMinZoom), LangNumber(m.mrMaxZoom)};
    WCHAR text[LANG_FORMAT_CHARS];
    LPCWSTR format = LoadLangText(c->ucLangModule, kZoomRangeText | c->ucLangCode);
    FormatLangText(text, LANG_FORMAT_CHARS, format, args, 2);
    SetDlgItemTextW(hwnd, kZoomRange, text);
}

// Step 4 of the refresh: range, value and text of the spin box.
void FillZoom(HWND hwnd, PUICONTEXT c) {
    const MODELREC& m = Model(c);
    PRIVDEVMODE& pd = Pd(c);
    Spin(hwnd, ZCM_SETBUDDY, kZoomEdit, ZSF_PERCENT);
    // The range goes in before the value, so that the spin box already has this model's limits
    // when the value arrives.
    Spin(hwnd, ZCM_SETRANGE, m.mrMinZoom, m.mrMaxZoom);
    int value;
    if (pd.pdScaleMode == kFitMode) {
        // In fit mode the computed scale is only shown; pdScalePercent is not changed here.
        value = DmComputeScale(c->ucGlobals, c->ucDevMode, pd.pdScalePaper);
    } else {
        // Lowered to the maximum; a value below the minimum is left for the
        // leave check to refuse.
        if (pd.pdScalePercent > static_cast<SHORT>(m.mrMaxZoom))
            pd.pdScalePercent = static_cast<SHORT>(m.mrMaxZoom);
        value = pd.pdScalePercent;
    }
    Spin(hwnd, ZCM_SETVALUE, static_cast<WPARAM>(value), 0);
    // The text comes after ZCM_SETVALUE because it is formatted from the value the spin box holds
    // at that moment.
    WriteZoomText(hwnd);
}

void ShowRangeLabel(HWND hwnd, bool show) {
    if (HWND label = GetDlgItem(hwnd, kZoomRange)) ShowWindow(label, show ? SW_SHOW : SW_HIDE);
}

// Step 6: the block and the zoom controls by the switch and the mode; on
// K30 the range label is shown in zoom mode only.
void EnableByMode(HWND hwnd, PUICONTEXT c) {
    const PRIVDEVMODE& pd = Pd(c);
    bool k30 = SheetModel(c) == MODEL_K30;
    if (pd.pdScaleOn != 1) {
        EnableScalingBlock(c->ucLangModule, hwnd, FALSE);
        if (k30) ShowRangeLabel(hwnd, false);
        return;
    }
    EnableScalingBlock(c->ucLangModule, hwnd, TRUE);
    bool zoom = pd.pdScaleMode != kFitMode;
    if (k30) ShowRangeLabel(hwnd, zoom);
    // The line above has enabled the whole block, zoom controls included, so fit mode has to
    // switch these off again afterwards. In the opposite order they would stay enabled.
    EnableControlRange(hwnd, kZoomCaption, kZoomRange, zoom ? TRUE : FALSE);
}

void OnScalingOff(HWND hwnd, PUICONTEXT c) {
    if (Validate(hwnd, c, kOff, 0)) Pd(c).pdScaleOn = 0;
    // The page is refilled after a refusal too, which moves the radio button back to the stored
    // mode.
    FillScalingPage(hwnd, c);
}

void OnScalingOn(HWND hwnd, PUICONTEXT c, int id) {
    // The caller does not look at the notification code, so this test drops a command that arrives
    // while the button is not the checked one.
    if (IsDlgButtonChecked(hwnd, id) != BST_CHECKED) return;
    PRIVDEVMODE& pd = Pd(c);
    // Scaling is switched on before the validator is asked, so that it judges the settings with
    // scaling on. The refusal branch takes the switch back.
    pd.pdScaleOn = 1;
    DmSetOutputPaper(c->ucGlobals, c->ucDevMode, pd.pdScalePaper);
    if (!Validate(hwnd, c, id, 0)) {
        // A refusal ends with scaling off, even if the other scaling mode was active before.
        CheckRadioButton(hwnd, kOff, kZoom, kOff);
        pd.pdScaleOn = 0;
        SetFocus(GetDlgItem(hwnd, kOff));
    }
    // After a refusal pdScaleOn is 0 here, so the mode and the percentage keep their earlier
    // values.
    if (pd.pdScaleOn == 1) {
        pd.pdScaleMode = id == kFit ? kFitMode : kZoomMode;
        // Zoom starts from what the edit shows. If fit mode had computed and displayed 71, the
        // stored percentage becomes 71.
        if (id == kZoom) pd.pdScalePercent = static_cast<SHORT>(ParsedZoom(hwnd));
    }
    FillScalingPage(hwnd, c);
}

void OnOutputPaper(HWND hwnd, PUICONTEXT c) {
    LONG_PTR paper = SelectedPaper(hwnd, kOutputPaper);
    // With nothing selected SelectedPaper gives -1, and both the settings and the page stay as
    // they are.
    if (paper < 0) return;
    PRIVDEVMODE& pd = Pd(c);
    if (Validate(hwnd, c, kOutputPaper, paper)) {
        pd.pdScalePaper = static_cast<SHORT>(paper);
        DmSetOutputPaper(c->ucGlobals, c->ucDevMode, pd.pdScalePaper);
        if (pd.pdScaleMode == kFitMode)
            Spin(hwnd, ZCM_SETVALUE,
                 static_cast<WPARAM>(DmComputeScale(c->ucGlobals, c->ucDevMode, pd.pdScalePaper)),
                 0);
    }
    // After a refusal pdScalePaper is unchanged, so the refill selects the earlier paper in the
    // list again.
    FillScalingPage(hwnd, c);
}

// The typed zoom when the edit loses the focus: taken within the model's
// range, ignored outside it.
void OnZoomTyped(HWND hwnd, PUICONTEXT c) {
    WCHAR text[kZoomReadChars + 1] = {};
    GetDlgItemTextW(hwnd, kZoomEdit, text, kZoomReadChars + 1);
    LONG value = 0;
    const MODELREC& m = Model(c);
    // An entry outside the range changes neither the spin box value nor the setting, and the edit
    // keeps its text. With a range of 50 to 200, a typed 30 stays visible until LeaveScaling hands
    // the parsed number to the validator.
    if (!ReadDecimal(text, &value) || !InRange(value, m.mrMinZoom, m.mrMaxZoom)) return;
    Spin(hwnd, ZCM_SETVALUE, static_cast<WPARAM>(value), 0);
    Pd(c).pdScalePercent = static_cast<SHORT>(value);
}

void OnZoomStepped(HWND hwnd, PUICONTEXT c) {
    WriteZoomText(hwnd);
    Pd(c).pdScalePercent = static_cast<SHORT>(Spin(hwnd, ZCM_GETVALUE, 0, 0));
    // A step changes neither the mode nor the paper, so the summary is refreshed without refilling
    // the page.
    ShowSettingsSummary(hwnd, c, kSummary, 1);
}

void OnDefaults(HWND hwnd, PUICONTEXT c) {
    if (Validate(hwnd, c, kDefaults, 0)) {
        ResetSettingsGroup(c, GROUP_SCALING);
        // Cleared after the group reset, so scaling ends up off whatever default the group brings.
        Pd(c).pdScaleOn = 0;
    }
    FillScalingPage(hwnd, c);
    SetFocus(GetDlgItem(hwnd, kDefaults));
}

BOOL OnScalingCommand(HWND hwnd, PUICONTEXT c, WPARAM wParam, LPARAM lParam) {
    UINT code = HIWORD(wParam);
    switch (LOWORD(wParam)) {
    case kOff: OnScalingOff(hwnd, c); return TRUE;
    case kFit:
    case kZoom: OnScalingOn(hwnd, c, LOWORD(wParam)); return TRUE;
    case kOutputPaper:
        if (code == CBN_SELCHANGE) OnOutputPaper(hwnd, c);
        return TRUE;
    case kZoomEdit:
        if (HIWORD(lParam) == ZCN_VALUECHANGED)
            OnZoomStepped(hwnd, c);
        else if (code == EN_KILLFOCUS)
            OnZoomTyped(hwnd, c);
        return TRUE;
    case kDefaults: OnDefaults(hwnd, c); return TRUE;
    default: return FALSE;
    }
}

void InitScaling(PUICONTEXT c, HWND hwnd) {
    SubclassSpinEdit(c, hwnd, kZoomEdit);
    // The background depends on a flag in the model record, so it needs usable settings; the
    // subclassing above is done in either case.
    if (Usable(c)) SetUpBackground(hwnd, Model(c).mrScalingFlags, kBackground, kLegacyLabel);
}

void FillScaling(PUICONTEXT c, HWND hwnd) { FillScalingPage(hwnd, c); }

// Leaving the page: the percentage of the mode goes to the validator; a
// refusal puts the spin box back at the stored percentage.
BOOL LeaveScaling(PUICONTEXT c, HWND hwnd) {
    if (!Usable(c)) return TRUE;
    PRIVDEVMODE& pd = Pd(c);
    // In fit mode the edit shows the computed scale, which must not replace the user's percentage,
    // so the stored one is checked. In zoom mode the edit is parsed afresh, which also catches an
    // entry that OnZoomTyped ignored.
    int percent = pd.pdScaleMode == kFitMode ? pd.pdScalePercent : ParsedZoom(hwnd);
    if (!Validate(hwnd, c, PSN_KILLACTIVE, percent)) {
        Spin(hwnd, ZCM_SETVALUE, static_cast<WPARAM>(pd.pdScalePercent), 0);
        // FALSE reports the refusal to the caller, and pdScalePercent keeps its earlier value.
        return FALSE;
    }
    pd.pdScalePercent = static_cast<SHORT>(percent);
    return TRUE;
}

// Apply: the output paper of the fit-to paper, and the zoom typed last
// (within the range; the leave check refuses any other).
void ApplyScaling(PUICONTEXT c, HWND hwnd) {
    if (!Usable(c)) return;
    PRIVDEVMODE& pd = Pd(c);
    // With scaling off this page leaves the output paper alone.
    if (pd.pdScaleOn == 1) DmSetOutputPaper(c->ucGlobals, c->ucDevMode, pd.pdScalePaper);
    if (pd.pdScaleMode == kFitMode) return;
    int zoom = ParsedZoom(hwnd);
    const MODELREC& m = Model(c);
    if (InRange(zoom, m.mrMinZoom, m.mrMaxZoom)) pd.pdScalePercent = static_cast<SHORT>(zoom);
}

DWORD ScalingHelpTopic(PUICONTEXT c) { return UsesCurrentPageTopics(c) ? 1075 : 2; }

const HELPIDPAIR* ScalingHelpTable(PUICONTEXT c) { return MapHelpIds(c, kScalingHelpIds); }

// Pairs of control id and notification code, closed by zeros; code 0 is a button click. Steps of
// the zoom spin box are not listed because ScalingDlgProc reports them itself.
const CHANGEMARK kScalingChangeMarks[] = {
    {kOff, 0}, {kFit, 0}, {kZoom, 0}, {kDefaults, 0}, {kOutputPaper, CBN_SELCHANGE}, {0, 0}};

// The initialisers are positional, so their order must follow the fields of PAGEDEF.
const PAGEDEF kScalingPage = {GROUP_SCALING, ScalingPageHandler, kScalingChangeMarks,
                              kDescription,  kPreview,           PGF_PICTURES,
                              InitScaling,   FillScaling,        LeaveScaling,
                              ApplyScaling,  ScalingHelpTopic,   ScalingHelpTable};

}  // namespace

void EnableScalingBlock(HMODULE langModule, HWND hwnd, BOOL enable) {
    EnablePaperBlock(langModule, hwnd, kBlockFirst, kBlockLast, kComputer, kPrinter, enable);
}

void FillScalingPage(HWND hwnd, PUICONTEXT context) {
    if (!Usable(context)) return;
    PRIVDEVMODE& pd = Pd(context);
    // A mode other than kFitMode counts as zoom once scaling is on. CheckRadioButton clears the
    // ids from kOff to kZoom, so the three radio buttons must keep consecutive ids.
    int radio = pd.pdScaleOn == 0 ? kOff : pd.pdScaleMode == kFitMode ? kFit : kZoom;
    CheckRadioButton(hwnd, kOff, kZoom, radio);
    ShowPagePaper(hwnd, context, kPagePaper);
    // This must run before FillZoom: it may replace pdScalePaper, and FillZoom computes the fit
    // scale from that field.
    FillOutputPaperList(hwnd, context, kOutputPaper, &pd.pdScalePaper);
    FillZoom(hwnd, context);
    ShowZoomRange(hwnd, context);
    EnableByMode(hwnd, context);
    FinishPageRefresh(hwnd, context, kSummary);
}

INT_PTR ScalingPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                           LPARAM lParam) {
    // The cases below follow the settings and model pointers without further tests, so a context
    // lacking them gets the common handling only.
    if (!Usable(context))
        return PageCommonCases(&kScalingPage, context, hwnd, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        PageCommonCases(&kScalingPage, context, hwnd, message, wParam, lParam);
        // Cleared after the common initialisation, so that a change flagged while the page is
        // being set up does not count as one by the user.
        context->ucFlags &= ~static_cast<DWORD>(UCF_CHANGED);
        // EM_LIMITTEXT restrains typing only; text put in by WriteZoomText is not cut.
        SendDlgItemMessageW(hwnd, kZoomEdit, EM_LIMITTEXT, kZoomEditChars, 0);
        return TRUE;
    case WM_COMMAND: return OnScalingCommand(hwnd, context, wParam, lParam);
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam) &&
            reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE)
            SetFocus(GetDlgItem(hwnd, kTitle));
        return PageCommonCases(&kScalingPage, context, hwnd, message, wParam, lParam);
    default: return PageCommonCases(&kScalingPage, context, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK ScalingDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The spin box reports a step as a command of its buddy with the
    // notification in lParam's high word, which the change marks do not see.
    if (message == WM_COMMAND && LOWORD(wParam) == kZoomEdit &&
        HIWORD(lParam) == ZCN_VALUECHANGED && PageContext(hwnd))
        SendMessageW(GetParent(hwnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
    // The step is still passed on after the sheet has been told of the change, because
    // OnZoomStepped has to store the new percentage.
    return PageFrameProc(&kScalingPage, hwnd, message, wParam, lParam);
}
