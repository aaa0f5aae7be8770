// The Image page: resolution, smoothing, toner saving, image quality and
// TrueType handling. Its creation makes the sub-sheet's colour cache.
#include <prsht.h>

#include "colorpreview.h"
#include "helptables.h"
#include "imagepages.h"
#include "messages.h"
#include "paper.h"
#include "qualitypresets.h"
#include "outputpapers.h"
#include "records.h"
#include "summarytext.h"

namespace {

// Keeps the controls and the settings record in step: a command writes the choice to the record,
// and a new resolution or a reset loads the page again through FillImagePage. The resolution is
// held in two parts, dots per inch and bits per colour, which OnResolution writes and
// FillResolutionList turns back into a list item. Creating the page opens the colour preview, and
// the apply and reset notices close it. Messages not handled here go to PageCommonCases with the
// ImagePage table.
enum : int {
    kPicture = 1062,
    kResolution = 1064,
    kSmoothing = 1066,
    kSaveToner = 1068,
    kQualityLabel = 1069,
    kImageQuality = 1070,
    kTrueTypeGroup = 1071,
    kMode1 = 1072,
    kMode2 = 1073,
    kMode4 = 1074,
    kMode3 = 1075,
    kFontSubst = 1076,
    kStandard = 1077,
    kDefaults = 1078,
    kDescription = 1080,
};

const PAGEROW kImageRows[PAGE_ROWS] = {
    {1063, kResolution}, {1065, kSmoothing}, {1067, kSaveToner}, {kQualityLabel, kImageQuality}};

// The TrueType controls export models do not have.
constexpr int kTrueTypeControls[] = {kTrueTypeGroup, kMode1, kMode2, kMode3, kFontSubst};

// 1200 is a value of the list only: OnResolution stores it as 600 dpi with 2 bits per colour.
constexpr DWORD kRes1200 = 1200, kRes600 = 600, kRes300 = 300;
constexpr DWORD kHideResolutionRow = 0x1;
// This bit shares mrImageHideMask with the hidden rows, but it chooses the old picture names in
// ShowResolutionPicture.
constexpr DWORD kOldPictures = 0x80000000u;
// Strings of the export models' resolution and image-quality items.
constexpr DWORD kRes1200Text = 1102, kRes600Text = 1098;
constexpr DWORD kQualityText = 1152, kOxbrinQualityText = 1153, kExportQualityText = 4002;
constexpr UINT kExportQualityLabel = 4001;

constexpr HELPIDPAIR kImageHelpIds[] = {{1063, 1050}, {1064, 1050}, {1065, 1071}, {1066, 1071},
                                        {1067, 1051}, {1068, 1051}, {1069, 1052}, {1070, 1052},
                                        {1071, 1211}, {1072, 1211}, {1073, 1211}, {1075, 1211},
                                        {1074, 1211}, {1076, 1212}, {1078, 1020}, {0, 0}};
// The same pairs without the controls 1071 to 1075; ImageHelpTable takes this table for MODEL_P90.
constexpr HELPIDPAIR kImageP90HelpIds[] = {{1063, 1050}, {1064, 1050}, {1065, 1071}, {1066, 1071},
                                           {1067, 1051}, {1068, 1051}, {1069, 1052}, {1070, 1052},
                                           {1076, 1212}, {1078, 1020}, {0, 0}};
// Testing the longer table covers both: it has 16 entries, the P90 one 11.
static_assert(std::size(kImageHelpIds) <= HELP_LONGEST_TABLE);

PRIVDEVMODE& Pd(PUICONTEXT c) { return c->ucDevMode->pd; }
MODELREC& Model(PUICONTEXT c) { return *c->ucGlobals->pModelRec; }
bool Usable(PUICONTEXT c) {
    // ucExtRec is required too, because OnResolution writes the paper's length and width into it.
    return c && c->ucDevMode && c->ucExtRec && c->ucGlobals && c->ucGlobals->pModelRec;
}

bool ResolutionShown(PUICONTEXT c, const MODELITEM* item) {
    int model = SheetModel(c);
    if ((model != MODEL_C20 && model != MODEL_C20D) || !IsExportModel(c)) return true;
    // Items are recognised by their text number, not their value, so giving these two other texts
    // would hide them on the export C20 and C20D.
    return item->miStrId == kRes1200Text || item->miStrId == kRes600Text;
}

DWORD ImageQualityText(PUICONTEXT c, const MODELITEM* item) {
    return IsExportC20Family(c) && item->miStrId == kQualityText ? kExportQualityText
                                                                 : item->miStrId;
}

// Step 2: the resolution of both fields; 2 bits per colour picks the first
// item (on C10 and the K models only at 600 dpi).
void FillResolutionList(HWND hwnd, PUICONTEXT c, LISTFILL* fill) {
    const DRVDEVMODE& r = *c->ucDevMode;
    const MODELREC& m = Model(c);
    DWORD resolution = static_cast<DWORD>(r.dm.dmYResolution);
    // Only when both fields agree is there one resolution to select; otherwise the list is filled
    // with no value given.
    bool same = r.dm.dmPrintQuality == r.dm.dmYResolution;
    FillModelList(hwnd, c, kResolution, MODEL_LIST(m, mrResolutions, mrResolutionCount),
                  same ? &resolution : nullptr, fill, ResolutionShown, nullptr);
    if (r.pd.pdColorBits != 2) return;
    int model = SheetModel(c);
    bool atAnyResolution =
        model != MODEL_C10 && model != MODEL_K10 && model != MODEL_K20 && model != MODEL_K30;
    // OnResolution stores 1200 as 600 dpi with 2 bits, so on K20 that pair selects item 0, while
    // 300 dpi with 2 bits keeps the selection made above. For 1200 to show, its item must be the
    // first in the model's list.
    if (!atAnyResolution && r.dm.dmPrintQuality != static_cast<SHORT>(kRes600)) return;
    SendDlgItemMessageW(hwnd, kResolution, CB_SETCURSEL, 0, 0);
    fill->lfIndex = 0;
}

// Step 3: the picture of the resolution.
void ShowResolutionPicture(HWND hwnd, PUICONTEXT c) {
    const DRVDEVMODE& r = *c->ucDevMode;
    bool old = (Model(c).mrImageHideMask & kOldPictures) != 0;
    LPCWSTR name = TEXT("Image1200");
    // At 600 dpi without the old pictures, 1 bit per colour gives Image600 and any other count
    // gives Image1200. A resolution that is neither 600 nor 300 keeps Image1200, even where the
    // old pictures are chosen.
    if (r.dm.dmYResolution == static_cast<SHORT>(kRes600))
        name = old                     ? TEXT("oldImage600")
               : r.pd.pdColorBits == 1 ? TEXT("Image600")
                                       : TEXT("Image1200");
    else if (r.dm.dmYResolution == static_cast<SHORT>(kRes300))
        name = old ? TEXT("oldImage300") : TEXT("Image300");
    SetDlgItemTextW(hwnd, kPicture, name);
    if (HWND picture = GetDlgItem(hwnd, kPicture)) InvalidateRect(picture, nullptr, TRUE);
}

int TrueTypeRadio(BYTE mode) {
    switch (mode) {
    case 2: return kMode2;
    case 3: return kMode3;
    case 4: return kMode4;
    // A mode outside 2 to 4, such as 0, shows as kMode1; the stored value stays until a radio
    // button is pressed.
    default: return kMode1;
    }
}

void ShowTrueTypeMode(HWND hwnd, int radio) {
    // kMode3 has the highest id of the four, 1075 against 1074 for kMode4, so the range from
    // kMode1 to kMode3 takes in all the radio buttons and clears the others.
    CheckRadioButton(hwnd, kMode1, kMode3, radio);
    EnablePageControl(hwnd, kFontSubst, radio == kMode3);
}

// The fit-to percentage of the paper the page prints on, after a
// resolution change; nothing while scaling is on in zoom mode.
void ComputeFitScale(PUICONTEXT c) {
    DRVDEVMODE* r = c->ucDevMode;
    const PRIVDEVMODE& pd = r->pd;
    int paper = r->dm.dmPaperSize;
    // Scaling goes before n-up: with both on and fit mode set, the paper is pdScalePaper and
    // pdNupPaper is not looked at. With both off it stays dmPaperSize.
    if (pd.pdScaleOn == 1) {
        if (pd.pdScaleMode != DRVSCALE_FIT) return;
        paper = pd.pdScalePaper;
    } else if (pd.pdNupOn == 1) {
        paper = pd.pdNupPaper;
    }
    DmComputeScale(c->ucGlobals, r, paper);
}

void OnResolution(HWND hwnd, PUICONTEXT c) {
    DWORD v;
    if (!SelectedItemValue(hwnd, kResolution, &v)) return;
    DRVDEVMODE* r = c->ucDevMode;
    bool fine = v == kRes1200;
    // Both fields get the same number, which FillResolutionList needs to find the item. A choice
    // of 1200 stores 600 and 2 bits, 600 stores 600 and 1 bit, and 300 stores 300 and 1 bit.
    r->dm.dmPrintQuality = r->dm.dmYResolution = static_cast<SHORT>(fine ? kRes600 : v);
    r->pd.pdColorBits = r->pd.pdMonoBits = fine ? 2 : 1;
    // The length and width are copied after this call, so that ucExtRec gets the values it leaves
    // in the record. The fit scale comes last because it works from the finished record.
    DmSetPaperSize(c->ucGlobals, r, r->dm.dmPaperSize);
    c->ucExtRec->uxUserPaperLength = r->dm.dmPaperLength;
    c->ucExtRec->uxUserPaperWidth = r->dm.dmPaperWidth;
    ComputeFitScale(c);
    FillImagePage(hwnd, c);
}

void OnListChoice(HWND hwnd, int id, BYTE* setting) {
    DWORD v;
    if (SelectedItemValue(hwnd, id, &v)) *setting = static_cast<BYTE>(v);
}

void OnTrueTypeMode(HWND hwnd, PUICONTEXT c, int id) {
    // The reverse of TrueTypeRadio. The ids do not follow the mode numbers, so the mode cannot be
    // worked out by subtracting kMode1.
    Pd(c).pdTrueTypeMode = id == kMode1 ? 1 : id == kMode2 ? 2 : id == kMode3 ? 3 : 4;
    ShowTrueTypeMode(hwnd, id);
}

void FocusControl(HWND hwnd, int id) {
    if (HWND control = GetDlgItem(hwnd, id)) SetFocus(control);
}

BOOL OnImageCommand(HWND hwnd, PUICONTEXT c, WPARAM wParam) {
    int id = LOWORD(wParam);
    bool selected = HIWORD(wParam) == CBN_SELCHANGE;
    switch (id) {
    case kResolution:
        if (selected) OnResolution(hwnd, c);
        return TRUE;
    case kSmoothing:
    case kSaveToner:
    case kImageQuality:
        if (selected)
            OnListChoice(hwnd, id,
                         id == kSmoothing   ? &Pd(c).pdSmoothing
                         : id == kSaveToner ? &Pd(c).pdSaveToner
                                            : &Pd(c).pdImageQuality);
        return TRUE;
    case kMode1:
    case kMode2:
    case kMode3:
    case kMode4: OnTrueTypeMode(hwnd, c, id); return TRUE;
    case kFontSubst: FocusControl(hwnd, kFontSubst); return TRUE;
    case kStandard:
    case kDefaults:
        if (id == kStandard)
            SetStandardQuality(c);
        else
            ResetSettingsGroup(c, GROUP_IMAGE);
        // Both buttons change the record only, so the page is loaded from it again, and the focus
        // is then put on the button pressed.
        FillImagePage(hwnd, c);
        FocusControl(hwnd, id);
        return TRUE;
    default: return FALSE;
    }
}

// The process-wide record's resolution row on the K models follows
// pdFunctionFlags bit 24; set the same way each time.
void FollowResolutionSwitch(PUICONTEXT c) {
    // Other models keep their mask as it is. On the K models only bit 0x1 changes, so the other
    // hidden rows and kOldPictures are left alone.
    if (!IsOxbrinModel(SheetModel(c))) return;
    DWORD& mask = Model(c).mrImageHideMask;
    if (Pd(c).pdFunctionFlags & DRVFUNC_ALLOW300DPI)
        mask &= ~kHideResolutionRow;
    else
        mask |= kHideResolutionRow;
}

void InitImage(PUICONTEXT c, HWND hwnd) {
    if (!Usable(c)) return;
    if (IsExportC20Family(c)) SetLangControlText(c, hwnd, kQualityLabel, kExportQualityLabel);
    ShowControl(hwnd, kStandard, (Pd(c).pdUserPreset & PRESET_STANDARD_BUTTON) != 0);
}

void FillImage(PUICONTEXT c, HWND hwnd) { FillImagePage(hwnd, c); }

DWORD ImageHelpTopic(PUICONTEXT c) { return UsesCurrentPageTopics(c) ? 1079 : 14; }

const HELPIDPAIR* ImageHelpTable(PUICONTEXT c) {
    return MapHelpIds(c, SheetModel(c) == MODEL_P90 ? kImageP90HelpIds : kImageHelpIds);
}

}  // namespace

const PAGEDEF ImagePage = {IMAGE_TEMPLATE, ImagePageHandler, nullptr,   kDescription, 0,
                           PGF_PICTURES,   InitImage,        FillImage, nullptr,      nullptr,
                           ImageHelpTopic, ImageHelpTable};

namespace {

INT_PTR OnImageInit(PUICONTEXT c, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // This must run before HidePageRows, which is given the mask it sets.
    FollowResolutionSwitch(c);
    HidePageRows(hwnd, kImageRows, Model(c).mrImageHideMask);
    PageCommonCases(&ImagePage, c, hwnd, WM_INITDIALOG, wParam, lParam);
    // A cache left from before is released first, so that none is lost.
    OpenColorPreview(c);
    // Cleared at the end, so that a change flag raised during the set-up does not remain.
    c->ucFlags &= ~static_cast<DWORD>(UCF_CHANGED);
    return TRUE;
}

INT_PTR OnImageNotify(PUICONTEXT c, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A null header counts as code 0, which matches no case and goes to the shared handling.
    switch (header ? header->code : 0) {
    case PSN_SETACTIVE:
        InvalidateRect(hwnd, nullptr, TRUE);
        // A result of 0 accepts the activation, and returning TRUE tells the dialog manager that
        // the result has been set.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        return TRUE;
    case PSN_APPLY: {
        // The shared apply handling runs while the preview is still open, and its result is kept
        // to be returned after the close.
        INT_PTR result = PageCommonCases(&ImagePage, c, hwnd, WM_NOTIFY, wParam, lParam);
        CloseColorPreview(c);
        return result;
    }
    case PSN_RESET: CloseColorPreview(c); return TRUE;
    default: return PageCommonCases(&ImagePage, c, hwnd, WM_NOTIFY, wParam, lParam);
    }
}

}  // namespace

void FillImagePage(HWND hwnd, PUICONTEXT context) {
    if (!Usable(context)) return;
    PUICONTEXT c = context;
    MODELREC& m = Model(c);
    bool exportModel = IsExportModel(c);
    if (exportModel)
        for (int id : kTrueTypeControls) ShowControl(hwnd, id, false);
    // The rename must come before the quality list is filled, since that list takes its texts from
    // the same record.
    if (IsExportOxbrin(c))
        RenameModelItems(MODEL_LIST(m, mrImageQuality, mrImageQualityCount), &kQualityText,
                         &kOxbrinQualityText, 1);
    LISTFILL fill = {-1};
    FillResolutionList(hwnd, c, &fill);
    ShowResolutionPicture(hwnd, c);
    const PRIVDEVMODE& pd = Pd(c);
    // The settings are bytes, while FillModelList takes a DWORD pointer for the value to select,
    // hence the copies.
    DWORD smoothing = pd.pdSmoothing, toner = pd.pdSaveToner, quality = pd.pdImageQuality;
    FillModelList(hwnd, c, kSmoothing, MODEL_LIST(m, mrSmoothing, mrSmoothingCount), &smoothing,
                  &fill, nullptr, nullptr);
    FillModelList(hwnd, c, kSaveToner, MODEL_LIST(m, mrSaveToner, mrSaveTonerCount), &toner, &fill,
                  nullptr, nullptr);
    FillModelList(hwnd, c, kImageQuality, MODEL_LIST(m, mrImageQuality, mrImageQualityCount),
                  &quality, &fill, nullptr, ImageQualityText);
    // Export models skip this step, so their stored TrueType mode is neither shown nor changed by
    // a refill.
    if (!exportModel) ShowTrueTypeMode(hwnd, TrueTypeRadio(pd.pdTrueTypeMode));
}

INT_PTR ImagePageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                         LPARAM lParam) {
    if (!Usable(context))
        return PageCommonCases(&ImagePage, context, hwnd, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG: return OnImageInit(context, hwnd, wParam, lParam);
    case WM_COMMAND: return OnImageCommand(hwnd, context, wParam);
    case WM_NOTIFY: return OnImageNotify(context, hwnd, wParam, lParam);
    default: return PageCommonCases(&ImagePage, context, hwnd, message, wParam, lParam);
    }
}
