// The simple Quality page (template 118): three fixed modes and a custom
// mode, with the quality settings listed on the page itself.
#include <prsht.h>

#include "context.h"
#include "helptables.h"
#include "messages.h"
#include "qualitypage.h"
#include "records.h"
#include "summary.h"

namespace {

// Controls of template 118.
constexpr int kSubSheetButton = 167, kFirstRadio = 174, kSecondRadio = 175, kThirdRadio = 176;
constexpr int kCustomRadio = 177, kListEdit = 183, kDitherBox = 184, kDefaultsButton = 185;
constexpr DWORD kHelpTopic = 1078;
// mrQualityFlags bit 0 hides the dither check box.
constexpr DWORD kNoDitherBox = 0x1;

// The pictures and the radio each one chooses.
const struct {
    int picture;
    int radio;
} kPictureRadios[] = {{178, 174}, {180, 175}, {179, 176}, {181, 177}};

// The fixed settings of modes 174 to 176 that differ between them.
struct SIMPLEMODE {
    // Doubles as the value kept in pdQualityMode, so the stored byte is matched against it without
    // any mapping.
    int smRadio;
    BYTE smImageQuality;
    BYTE smTrueGray;
    BYTE smColorBits;  // model A10 takes 1 throughout
};
// Custom (177) has no row here, and that is how it keeps whatever settings the record already
// holds.
const SIMPLEMODE kSimpleModes[] = {
    {kFirstRadio, 1, 64, 2},
    {kSecondRadio, 2, 64, 1},
    {kThirdRadio, 3, 66, 2},
};

constexpr SHORT kResolution = 600;
constexpr BYTE kLevel = 50;
constexpr DWORD kDither = 259;

const HELPIDPAIR kSimpleHelpIds[] = {
    {174, 1044}, {178, 1044}, {176, 1108}, {179, 1108}, {175, 1107}, {180, 1107}, {177, 1047},
    {181, 1047}, {167, 1048}, {182, 1049}, {183, 1049}, {184, 1070}, {185, 1020}, {0, 0}};
static_assert(std::size(kSimpleHelpIds) <= HELP_LONGEST_TABLE);

// Overwrites the record's quality settings with the mode's; nothing of the earlier values is kept.
// Only three fields come from the row, the rest are the same for each mode. On model A10, radio
// 176 gives image quality 3, true gray 66 and colour bits 1, where other models get colour bits 2.
void PutSimpleMode(PUICONTEXT context, const SIMPLEMODE& mode) {
    DRVDEVMODE* r = context->ucDevMode;
    PRIVDEVMODE& pd = r->pd;
    r->dm.dmPrintQuality = r->dm.dmYResolution = kResolution;
    pd.pdSmoothing = 2;
    pd.pdSaveToner = 0;
    pd.pdTrueTypeMode = IsExportModel(context) ? 2 : 1;
    pd.pdColorMatchMode = pd.pdColorMatchText = pd.pdColorMatchGraphic = pd.pdColorMatchImage = 1;
    pd.pdColorDither = pd.pdMonoDither = kDither;
    pd.pdBrightness = pd.pdContrast = pd.pdSaturation = kLevel;
    pd.pdRedLevel = pd.pdGreenLevel = pd.pdBlueLevel = kLevel;
    pd.pdMonoBrightness = pd.pdMonoContrast = kLevel;
    pd.pdImageQuality = mode.smImageQuality;
    pd.pdTrueGray = mode.smTrueGray;
    pd.pdColorBits = SheetModel(context) == MODEL_A10 ? 1 : mode.smColorBits;
}

// The list is plain text built from the context, so it goes stale when a setting changes and has
// to be built again after each change. ucMessageText is the work buffer and loses its earlier
// contents.
void ShowSettingsListIn(PUICONTEXT context, HWND hwnd) {
    BuildQualitySummary(context, context->ucMessageText);
    SetDlgItemTextW(hwnd, kListEdit, context->ucMessageText);
}

// The group reset leaves 0 or 2 in pdQualityMode, and neither is a radio id, so the first mode is
// stored explicitly after it. The fill is still needed because SetSimpleQualityMode does not touch
// the dither check box.
void RestoreDefaults(PUICONTEXT context, HWND hwnd) {
    ResetSettingsGroup(context, GROUP_QUALITY);
    SetSimpleQualityMode(hwnd, kFirstRadio, context);
    FillSimpleQualityPage(hwnd, context);
    SetFocus(GetDlgItem(hwnd, kDefaultsButton));
}

// A click on a picture counts as a click on its radio: 180 becomes 175 and selects the second
// mode. No radio id is also a picture id, so the loop cannot map an id twice.
INT_PTR SimpleCommand(PUICONTEXT context, HWND hwnd, int id) {
    for (const auto& p : kPictureRadios)
        if (p.picture == id) id = p.radio;
    if (id >= kFirstRadio && id <= kCustomRadio) {
        SetSimpleQualityMode(hwnd, static_cast<UINT>(id), context);
        return TRUE;
    }
    switch (id) {
    // QualityFrameHandler has already run the sub-sheet by the time it dispatches the command
    // here, so only the list has to catch up.
    case kSubSheetButton: ShowSettingsListIn(context, hwnd); return TRUE;
    case kDitherBox:
        // The comparison stores exactly 1 or 0, which matters because FillSimpleQualityPage checks
        // the box only for 1.
        context->ucDevMode->pd.pdDitherAlt = IsDlgButtonChecked(hwnd, kDitherBox) == BST_CHECKED;
        return TRUE;
    case kDefaultsButton: RestoreDefaults(context, hwnd); return TRUE;
    default: return FALSE;
    }
}

// Swaps the arguments into the order the page definition calls for.
void FillFrom(PUICONTEXT context, HWND hwnd) { FillSimpleQualityPage(hwnd, context); }

DWORD SimpleHelpTopic(PUICONTEXT) { return kHelpTopic; }

const HELPIDPAIR* SimpleHelpTable(PUICONTEXT context) {
    return MapHelpIds(context, kSimpleHelpIds);
}

const PAGEDEF kSimplePage = {SIMPLE_QUALITY_TEMPLATE,
                             SimpleQualityPageHandler,
                             nullptr,
                             187,
                             0,
                             0,
                             nullptr,
                             FillFrom,
                             nullptr,
                             ApplyQualityPage,
                             SimpleHelpTopic,
                             SimpleHelpTable};

// The Apply road without its whole-sheet check; the guard stays as it was
// for the pages after this one.
INT_PTR ApplySimplePage(PUICONTEXT context, HWND hwnd) {
    BOOL checkDone = ApplyCheckDone;
    ApplyCheckDone = TRUE;
    INT_PTR result = RunApplyRoad(&kSimplePage, context, hwnd);
    ApplyCheckDone = checkDone;
    return result;
}

}  // namespace

// Works from the stored mode, so pdQualityMode must be set first. A value without a row, such as
// 177 or 0, changes no quality setting, but the paper fields are recomputed all the same.
void ApplySimpleQualityMode(PUICONTEXT context) {
    BYTE stored = context->ucDevMode->pd.pdQualityMode;
    for (const SIMPLEMODE& mode : kSimpleModes)
        if (mode.smRadio == stored) PutSimpleMode(context, mode);
    RecomputePaperFields(context);
}

void SetSimpleQualityMode(HWND hwnd, UINT ctrlId, PUICONTEXT context) {
    // Any id other than the second, third or custom radio falls back to the first, so a stored 0
    // or 2 from a group reset becomes 174. The result always lies in 174 to 177 and fits the BYTE
    // field.
    bool kept = ctrlId == kSecondRadio || ctrlId == kThirdRadio || ctrlId == kCustomRadio;
    BYTE mode = static_cast<BYTE>(kept ? ctrlId : kFirstRadio);
    // Must come before ApplySimpleQualityMode, which reads the mode back from the record.
    context->ucDevMode->pd.pdQualityMode = mode;
    // The sub-sheet is offered only in custom mode: in a fixed mode the next fill would overwrite
    // what was set there.
    EnableWindow(GetDlgItem(hwnd, kSubSheetButton), mode == kCustomRadio);
    ApplySimpleQualityMode(context);
    CheckRadioButton(hwnd, kFirstRadio, kCustomRadio, mode);
    ShowSettingsListIn(context, hwnd);
}

// Filling also writes to the record: it normalises the stored mode and puts a fixed mode's
// settings back. Calling it again without other changes gives the same mode and settings.
void FillSimpleQualityPage(HWND hwnd, PUICONTEXT context) {
    const MODELREC* model = context->ucGlobals ? context->ucGlobals->pModelRec : nullptr;
    // Without a model record the check box stays as the template made it.
    if (model && (model->mrQualityFlags & kNoDitherBox)) {
        HWND box = GetDlgItem(hwnd, kDitherBox);
        ShowWindow(box, SW_HIDE);
        EnableWindow(box, FALSE);
    }
    SetSimpleQualityMode(hwnd, context->ucDevMode->pd.pdQualityMode, context);
    CheckDlgButton(hwnd, kDitherBox,
                   context->ucDevMode->pd.pdDitherAlt == 1 ? BST_CHECKED : BST_UNCHECKED);
    // Comes last, so that none of the enabling and checking above happens after it.
    ApplyLockdown(hwnd, context);
}

// Commands end in SimpleCommand, and those it does not know return FALSE without reaching
// PageCommonCases. Of the notifications, only activation and Apply are handled here; the rest take
// the common road.
INT_PTR SimpleQualityPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                                 LPARAM lParam) {
    if (message == WM_COMMAND) return SimpleCommand(context, hwnd, LOWORD(wParam));
    if (message != WM_NOTIFY)
        return PageCommonCases(&kSimplePage, context, hwnd, message, wParam, lParam);
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A null header yields code 0, which matches neither case below and falls through to
    // PageCommonCases.
    UINT code = header ? header->code : 0;
    if (code == PSN_SETACTIVE) {
        // Filled on every activation, so the page shows the record as it is now and not as it was
        // when the dialog was created.
        FillSimpleQualityPage(hwnd, context);
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
        // For PSN_SETACTIVE a result of 0 accepts the activation; the property sheet reads it from
        // here, not from the return value.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    if (code == PSN_APPLY) return ApplySimplePage(context, hwnd);
    return PageCommonCases(&kSimplePage, context, hwnd, message, wParam, lParam);
}
