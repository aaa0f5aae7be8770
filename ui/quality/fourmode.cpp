// The four-mode Quality page (template 48): four quality modes with a
// second two-way choice, each the settings of one of the eight presets, and
// custom settings edited on the quality sub-sheet.
#include <prsht.h>

#include "helptables.h"
#include "messages.h"
#include "qualitypage.h"
#include "qualitypresets.h"
#include "records.h"
#include "summary.h"
#include "utils.h"

namespace {

// Controls of template 48.
constexpr int kModeGroup = 152, kFirstPicture = 153, kFirstRadio = 157, kLastRadio = 160;
// kChoiceSet and kChoiceClear have to be neighbours: CheckRadioButton treats them as the ends of
// one id range.
constexpr int kModeText = 162, kChoiceGroup = 163, kChoiceSet = 164, kChoiceClear = 165;
constexpr int kCustomBox = 166, kSubSheetButton = 167, kListButton = 168, kTonerBox = 170;
constexpr int kKeepPresetBox = 171, kStorePresetButton = 172, kDefaultsButton = 185;
constexpr int kPerUserBox = 1730;
// The description of mode m is string 2163 + m, so the four texts take 2163 to 2166 in mode order.
constexpr UINT kFirstModeText = 2163;
constexpr UINT kExportChoiceText = 4000;
// pdUserPreset bit 7: the slot holds settings the user stored from the page.
constexpr SHORT kUserStored = 0x80;
constexpr DWORD kNewHelpTopic = 1078, kOldHelpTopic = 10;

// Each picture shares the help id of its radio button, for example 153 and 157 both have 1207. The
// zero pair closes the table and counts towards the limit asserted below.
const HELPIDPAIR kQualityHelpIds[] = {{157, 1207}, {153, 1207}, {158, 1206}, {154, 1206},
                                      {159, 1209}, {155, 1209}, {160, 1208}, {156, 1208},
                                      {164, 1107}, {165, 1108}, {166, 1047}, {167, 1048},
                                      {168, 1210}, {170, 1051}, {185, 1020}, {0, 0}};
static_assert(std::size(kQualityHelpIds) <= HELP_LONGEST_TABLE);

PRIVDEVMODE& Pd(PUICONTEXT context) { return context->ucDevMode->pd; }

int Mode(PUICONTEXT context) { return Pd(context).pdQualityMode & QM_MODEMASK; }

// The preset slot of the current mode and second choice.
SHORT ModeSlot(PUICONTEXT context) {
    // Mode byte 0x13 gives 3 + 4 = 7. This must agree with SlotOfMode, by which ApplyQualityPreset
    // picks the slot.
    return static_cast<SHORT>(Mode(context) + ((Pd(context).pdQualityMode & QM_SECOND) ? 4 : 0));
}

int DisabledState(PUICONTEXT context) {
    // kUserStored and QM_CUSTOM are both 0x80, so one mask over the two joined fields finds
    // either. Nonzero means that the mode and choice controls are greyed.
    return (Pd(context).pdUserPreset | Pd(context).pdQualityMode) & 0x80;
}

bool Checked(HWND hwnd, int id) { return IsDlgButtonChecked(hwnd, id) == BST_CHECKED; }

void SetLangItemText(PUICONTEXT context, HWND hwnd, int id, UINT number) {
    SetDlgItemTextW(hwnd, id, LoadLangText(context->ucLangModule, number | context->ucLangCode));
}

void ShowAndEnable(HWND hwnd, int id, bool on) {
    HWND control = GetDlgItem(hwnd, id);
    if (!control) return;
    EnableWindow(control, on);
    ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}

void ApplyPreset(PUICONTEXT context) {
    // Without globals or presets this passes null, which ApplyQualityPreset turns away before it
    // reads the context; the mode byte may then change while the quality fields stay.
    ApplyQualityPreset(context, context->ucGlobals ? context->ucGlobals->pPresets : nullptr);
}

// Radio 157 + m: the mode's description and its preset.
void ChooseMode(PUICONTEXT context, HWND hwnd, int m) {
    SetLangItemText(context, hwnd, kModeText, kFirstModeText + static_cast<UINT>(m));
    BYTE& mode = Pd(context).pdQualityMode;
    // Only bits 0 and 1 are replaced, so the second choice and the custom bit survive: 0x11 with m
    // = 2 becomes 0x12. This has to happen before ApplyPreset, which finds the slot (6 here) from
    // this byte.
    mode = static_cast<BYTE>((mode & ~QM_MODEMASK) | m);
    ApplyPreset(context);
}

void ChooseSecond(PUICONTEXT context, HWND hwnd, bool set) {
    BYTE& mode = Pd(context).pdQualityMode;
    mode = static_cast<BYTE>(set ? mode | QM_SECOND : mode & ~QM_SECOND);
    ApplyPreset(context);
    // The pictures depend on the second choice, so their names are set anew here; ChooseMode needs
    // no such step, as the chosen mode does not enter into them.
    EnableQualityControls(hwnd, DisabledState(context), context);
}

void SetCustom(PUICONTEXT context, HWND hwnd) {
    BYTE& mode = Pd(context).pdQualityMode;
    if (Checked(hwnd, kCustomBox)) {
        mode |= QM_CUSTOM;
    } else {
        // Leaving custom loads the preset of the current slot over the edited values; ticking the
        // box keeps the present values as the starting point.
        mode = static_cast<BYTE>(mode & ~QM_CUSTOM);
        ApplyPreset(context);
    }
    EnableQualityControls(hwnd, mode & QM_CUSTOM, context);
}

void KeepUserPreset(PUICONTEXT context, HWND hwnd) {
    SHORT slot = ModeSlot(context);
    Pd(context).pdUserPreset = Checked(hwnd, kKeepPresetBox) ? slot | kUserStored : slot;
    EnableQualityControls(hwnd, Pd(context).pdUserPreset & kUserStored, context);
}

// Only a slot of the block is written: a merged record may hold any value.
void StoreUserPreset(PUICONTEXT context, HWND hwnd) {
    // 0x85 becomes slot 5. Only bit 7 is stripped, so other high bits remain and fail the range
    // test below.
    SHORT slot = static_cast<SHORT>(Pd(context).pdUserPreset & ~kUserStored);
    auto* presets =
        static_cast<PQUALITYPRESET>(context->ucGlobals ? context->ucGlobals->pPresets : nullptr);
    if (presets && slot >= 0 && slot < QUALITYPRESET_COUNT)
        StoreQualityPreset(context, &presets[slot]);
    Pd(context).pdUserPreset |= kUserStored;
    EnableQualityControls(hwnd, DisabledState(context), context);
}

void RestoreDefaults(PUICONTEXT context, HWND hwnd) {
    ResetSettingsGroup(context, GROUP_QUALITY);
    // Read after the reset, so that the slot matches the mode the reset leaves. The assignment
    // also clears kUserStored, which frees the custom box when the page is filled.
    Pd(context).pdUserPreset = ModeSlot(context);
    FillQualityPage(hwnd, context);
    SetFocus(GetDlgItem(hwnd, kDefaultsButton));
    ApplyPreset(context);
}

void SetPerUser(PUICONTEXT context, HWND hwnd) {
    DWORD& groups = Pd(context).pdPerUserGroups;
    groups = Checked(hwnd, kPerUserBox) ? groups | 1 : groups & ~1u;
}

INT_PTR QualityCommand(PUICONTEXT context, HWND hwnd, int id) {
    if (id >= kFirstPicture && id < kFirstPicture + 4) {
        // A click on a picture acts as one on its radio button: 154 becomes 157 + 154 - 153 = 158.
        // CheckRadioButton sends no WM_COMMAND, so id is rewritten and falls into the next branch,
        // which chooses mode 1.
        int radio = kFirstRadio + id - kFirstPicture;
        SetFocus(GetDlgItem(hwnd, radio));
        CheckRadioButton(hwnd, kFirstRadio, kLastRadio, radio);
        id = radio;
    }
    if (id >= kFirstRadio && id <= kLastRadio) {
        ChooseMode(context, hwnd, id - kFirstRadio);
        return TRUE;
    }
    switch (id) {
    case kChoiceSet: ChooseSecond(context, hwnd, true); return TRUE;
    case kChoiceClear: ChooseSecond(context, hwnd, false); return TRUE;
    case kCustomBox: SetCustom(context, hwnd); return TRUE;
    case kSubSheetButton: BuildQualitySummary(context, context->ucMessageText); return TRUE;
    case kListButton: ShowSettingsList(hwnd, context); return TRUE;
    case kTonerBox: Pd(context).pdSaveToner = Checked(hwnd, kTonerBox) ? 1 : 0; return TRUE;
    case kKeepPresetBox: KeepUserPreset(context, hwnd); return TRUE;
    case kStorePresetButton: StoreUserPreset(context, hwnd); return TRUE;
    case kDefaultsButton: RestoreDefaults(context, hwnd); return TRUE;
    case kPerUserBox: SetPerUser(context, hwnd); return TRUE;
    default: return FALSE;
    }
}

void InitQualityPage(PUICONTEXT context, HWND hwnd) {
    int model = SheetModel(context);
    if ((model == MODEL_C20 || model == MODEL_C20D) && IsExportModel(context))
        SetLangItemText(context, hwnd, kChoiceClear, kExportChoiceText);
}

void FillFrom(PUICONTEXT context, HWND hwnd) { FillQualityPage(hwnd, context); }

DWORD QualityHelpTopic(PUICONTEXT context) {
    // The listed models use the new topic in their domestic form as well; for the others only
    // export models do.
    switch (SheetModel(context)) {
    case MODEL_K10:
    case MODEL_K20:
    case MODEL_K30:
    case MODEL_B10:
    case MODEL_B20:
    case MODEL_A30: return kNewHelpTopic;
    default: return IsExportModel(context) ? kNewHelpTopic : kOldHelpTopic;
    }
}

const HELPIDPAIR* QualityHelpTable(PUICONTEXT context) {
    return MapHelpIds(context, kQualityHelpIds);
}

const PAGEDEF kQualityPage = {QUALITY_TEMPLATE,
                              QualityPageHandler,
                              nullptr,
                              187,
                              0,
                              0,
                              InitQualityPage,
                              FillFrom,
                              nullptr,
                              ApplyQualityPage,
                              QualityHelpTopic,
                              QualityHelpTable};

}  // namespace

// k runs from 1 to 4. With k = 3, the second choice set, IconID 1 in slot 6 and disabled set, the
// name is qty_c_mode3_d: 13 characters and a terminator, which the buffer has to hold. Without
// presets the plain names are used.
void QualityPictureName(PUICONTEXT context, int k, BOOL disabled, LPWSTR name) {
    int slot = k - 1 + ((Pd(context).pdQualityMode & QM_SECOND) ? 4 : 0);
    const auto* presets = static_cast<const QUALITYPRESET*>(
        context->ucGlobals ? context->ucGlobals->pPresets : nullptr);
    bool changed = presets && presets[slot].IconID != 0;
    wsprintfW(name, changed ? TEXT("qty_c_mode%ld%s") : TEXT("qty_mode%ld%s"), static_cast<LONG>(k),
              disabled ? TEXT("_d") : TEXT(""));
}

void EnableQualityControls(HWND hwnd, int disabled, PUICONTEXT context) {
    BOOL on = disabled ? FALSE : TRUE;
    EnableControlRange(hwnd, kFirstPicture, kLastRadio, on);
    for (int id : {kModeText, kChoiceSet, kChoiceClear, kModeGroup, kChoiceGroup})
        EnableWindow(GetDlgItem(hwnd, id), on);
    // The rules below go by the record's two flags and not by disabled. They keep custom settings
    // and a stored user preset from being chosen together: each flag disables the box of the
    // other.
    const PRIVDEVMODE& pd = Pd(context);
    EnableWindow(GetDlgItem(hwnd, kSubSheetButton), (pd.pdQualityMode & QM_CUSTOM) != 0);
    EnableWindow(GetDlgItem(hwnd, kKeepPresetBox), !(pd.pdQualityMode & QM_CUSTOM));
    EnableWindow(GetDlgItem(hwnd, kStorePresetButton), (pd.pdUserPreset & kUserStored) != 0);
    EnableWindow(GetDlgItem(hwnd, kCustomBox), !(pd.pdUserPreset & kUserStored));
    for (int k = 1; k <= 4; ++k) {
        WCHAR name[16];
        QualityPictureName(context, k, disabled != 0, name);
        HWND picture = GetDlgItem(hwnd, kFirstPicture + k - 1);
        if (!picture) continue;
        SetWindowTextW(picture, name);
        InvalidateRect(picture, nullptr, TRUE);
        UpdateWindow(picture);
    }
    for (int id : {kKeepPresetBox, kStorePresetButton, kPerUserBox}) ShowAndEnable(hwnd, id, false);
    // Comes last, so that the enabling above cannot undo what it sets.
    ApplyLockdown(hwnd, context);
}

void FillQualityPage(HWND hwnd, PUICONTEXT context) {
    if (SheetModel(context) == MODEL_P90) ShowAndEnable(hwnd, kTonerBox, false);
    const PRIVDEVMODE& pd = Pd(context);
    int m = Mode(context);
    SetLangItemText(context, hwnd, kModeText, kFirstModeText + static_cast<UINT>(m));
    // Setting checks from code sends no WM_COMMAND, so filling the page does not run
    // QualityCommand or change the settings.
    CheckRadioButton(hwnd, kFirstRadio, kLastRadio, kFirstRadio + m);
    CheckRadioButton(hwnd, kChoiceSet, kChoiceClear,
                     (pd.pdQualityMode & QM_SECOND) ? kChoiceSet : kChoiceClear);
    CheckDlgButton(hwnd, kCustomBox, (pd.pdQualityMode & QM_CUSTOM) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd, kKeepPresetBox,
                   (pd.pdUserPreset & kUserStored) ? BST_CHECKED : BST_UNCHECKED);
    EnableQualityControls(hwnd, DisabledState(context), context);
    CheckDlgButton(hwnd, kTonerBox, pd.pdSaveToner == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd, kPerUserBox, (pd.pdPerUserGroups & 1) ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR QualityPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                           LPARAM lParam) {
    // The notification code in the high word is not passed on. The handlers read the state of
    // their box rather than toggling a flag, so a repeated notification gives the same result.
    if (message == WM_COMMAND) return QualityCommand(context, hwnd, LOWORD(wParam));
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == PSN_SETACTIVE) {
            // Filled anew at each activation, because the settings belong to the shared context
            // and may have changed since the page was last shown.
            FillQualityPage(hwnd, context);
            InvalidateRect(hwnd, nullptr, TRUE);
            UpdateWindow(hwnd);
            // A result of 0 lets the page become active; returning TRUE tells the dialog manager
            // that DWLP_MSGRESULT holds the answer.
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
            return TRUE;
        }
    }
    return PageCommonCases(&kQualityPage, context, hwnd, message, wParam, lParam);
}
