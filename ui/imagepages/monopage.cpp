// The Mono page: monochrome halftone, brightness and contrast, with a grey
// preview.
#include <prsht.h>

#include "colorpreview.h"
#include "ctlproto.h"
#include "helptables.h"
#include "imagepages.h"
#include "outputpapers.h"
#include "records.h"
#include "summarytext.h"

namespace {

// Shows the monochrome dither, brightness and contrast of the DEVMODE's private part and writes
// the user's changes back to it. FillMonoPage copies from the settings to the controls, the
// command and slider handlers copy the other way. MonoPageHandler takes commands, slider changes
// and preview painting itself and passes the rest to PageCommonCases. The preview has no state
// here: it is redrawn after a slider change, on a posted command and on WM_DRAWITEM.
enum : int {
    kHalftone = 1154,
    kBrightness = 1157,
    kContrast = 1160,
    kDefaults = 1162,
    kDescription = 1164,
};

// The 0, 0 pair closes the table and counts towards the limit asserted below, so these seven
// mappings take eight entries.
constexpr HELPIDPAIR kMonoHelpIds[] = {{1153, 1054}, {1154, 1054}, {1156, 1056}, {1157, 1056},
                                       {1159, 1057}, {1160, 1057}, {1162, 1020}, {0, 0}};
static_assert(std::size(kMonoHelpIds) <= HELP_LONGEST_TABLE);

PRIVDEVMODE& Pd(PUICONTEXT c) { return c->ucDevMode->pd; }
// MonoPageHandler tests this before it calls the handlers above, which is why they reach through
// Pd without a test of their own.
bool Usable(PUICONTEXT c) { return c && c->ucDevMode && c->ucGlobals && c->ucGlobals->pModelRec; }

void RedrawMonoPreview(HWND hwnd, PUICONTEXT c) {
    RedrawPreview(hwnd, c, IDC_MONO_PREVIEW, IDB_MONO_PREVIEW);
}

BOOL OnMonoCommand(HWND hwnd, PUICONTEXT c, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case kHalftone: {
        DWORD v;
        // Other notifications of the list, and a list without a selection, leave the stored dither
        // as it was but still count as handled.
        if (HIWORD(wParam) == CBN_SELCHANGE && SelectedItemValue(hwnd, kHalftone, &v))
            Pd(c).pdMonoDither = v;
        return TRUE;
    }
    case kDefaults:
        ResetSettingsGroup(c, GROUP_MONO);
        FillMonoPage(hwnd, c);
        if (HWND button = GetDlgItem(hwnd, kDefaults)) SetFocus(button);
        return TRUE;
    // This command is the one ActivatePreviewPage posts when the page becomes active.
    case IDC_MONO_PREVIEW: RedrawMonoPreview(hwnd, c); return TRUE;
    default: return FALSE;
    }
}

BOOL OnSliderChanged(HWND hwnd, PUICONTEXT c, WPARAM id) {
    if (id == kBrightness)
        Pd(c).pdMonoBrightness = SliderSetting(hwnd, kBrightness, 0);
    else if (id == kContrast)
        Pd(c).pdMonoContrast = SliderSetting(hwnd, kContrast, 0);
    else
        return FALSE;
    RedrawMonoPreview(hwnd, c);
    return TRUE;
}

void FillMono(PUICONTEXT c, HWND hwnd) { FillMonoPage(hwnd, c); }

DWORD MonoHelpTopic(PUICONTEXT c) { return UsesCurrentPageTopics(c) ? 1081 : 12; }

const HELPIDPAIR* MonoHelpTable(PUICONTEXT c) { return MapHelpIds(c, kMonoHelpIds); }

}  // namespace

const PAGEDEF MonoPage = {
    MONO_TEMPLATE, MonoPageHandler, nullptr,       kDescription, 0, 0, nullptr, FillMono,
    nullptr,       nullptr,         MonoHelpTopic, MonoHelpTable};

void FillMonoPage(HWND hwnd, PUICONTEXT context) {
    if (!Usable(context)) return;
    const MODELREC& m = *context->ucGlobals->pModelRec;
    const PRIVDEVMODE& pd = Pd(context);
    DWORD dither = pd.pdMonoDither;
    // With -1 here, a stored dither that matches no item leaves the list without a selection.
    LISTFILL fill = {-1};
    FillModelList(hwnd, context, kHalftone, MODEL_LIST(m, mrDitherTypes, mrDitherTypeCount),
                  &dither, &fill, nullptr, nullptr);
    SetSliderSetting(hwnd, kBrightness, 0, pd.pdMonoBrightness);
    SetSliderSetting(hwnd, kContrast, 0, pd.pdMonoContrast);
    ResetPreviewList(hwnd, IDC_MONO_PREVIEW);
}

INT_PTR MonoPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Usable(context)) return PageCommonCases(&MonoPage, context, hwnd, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        // The common cases run first, so a change mark set while they open the page is cleared by
        // the next line and does not count as the user's.
        PageCommonCases(&MonoPage, context, hwnd, message, wParam, lParam);
        context->ucFlags &= ~static_cast<DWORD>(UCF_CHANGED);
        return TRUE;
    case WM_COMMAND: return OnMonoCommand(hwnd, context, wParam);
    case ZCN_VALUECHANGED: return OnSliderChanged(hwnd, context, wParam);
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam) &&
            reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE)
            return ActivatePreviewPage(hwnd, IDC_MONO_PREVIEW);
        return PageCommonCases(&MonoPage, context, hwnd, message, wParam, lParam);
    case WM_DRAWITEM:
        return DrawPreviewItem(hwnd, context, wParam, IDC_MONO_PREVIEW, IDB_MONO_PREVIEW);
    default: return PageCommonCases(&MonoPage, context, hwnd, message, wParam, lParam);
    }
}
