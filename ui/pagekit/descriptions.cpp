// The description line: the tables of control descriptions, the text of a
// description for the sheet's model and the line shown for the control
// under the pointer.
#include <windowsx.h>

#include "modelsets.h"
#include "pagekit.h"
#include "utils.h"

// Table order matters in two ways. LookUp takes the first row of a control, and
// ShowPointDescription takes the first row whose window holds the point, so where two controls
// overlap the earlier row wins. Several controls may share a number: 109 to 115 all lead to 3271.
// The closing row with control 0 ends both scans, so it must stay last, and 0 can't serve as a
// control id.
const DESCRIPTIONROW DescriptionTable[DESCRIPTION_ROWS + 1] = {
    {109, 3271},  {110, 3271},  {111, 3271},  {112, 3271},  {113, 3271},  {114, 3271},
    {115, 3271},  {116, 3272},  {117, 3272},  {118, 3272},  {209, 3272},  {210, 3272},
    {211, 3272},  {122, 3273},  {123, 3273},  {124, 3277},  {125, 3277},  {126, 3278},
    {127, 3278},  {128, 3278},  {129, 3279},  {130, 3279},  {201, 3280},  {202, 3280},
    {203, 3280},  {204, 3280},  {205, 3280},  {206, 3280},  {207, 3280},  {208, 3280},
    {256, 3281},  {257, 3281},  {258, 3281},  {260, 3281},  {261, 3281},  {262, 3281},
    {263, 3281},  {265, 3281},  {132, 3282},  {131, 3283},  {1283, 3283}, {303, 3284},
    {304, 3284},  {305, 3284},  {306, 3284},  {307, 3284},  {308, 3284},  {310, 3284},
    {311, 3284},  {312, 3284},  {314, 3284},  {315, 3285},  {316, 3285},  {1252, 3286},
    {1253, 3286}, {1256, 3286}, {1257, 3286}, {1258, 3287}, {1259, 3287}, {1260, 3287},
    {1261, 3287}, {1262, 3287}, {1263, 3287}, {1264, 3287}, {1265, 3287}, {1266, 3287},
    {1267, 3287}, {1268, 3287}, {1269, 3287}, {1270, 3287}, {607, 3288},  {609, 3288},
    {610, 3288},  {611, 3288},  {612, 3288},  {613, 3290},  {614, 3290},  {615, 3291},
    {660, 3292},  {673, 3293},  {674, 3293},  {675, 3293},  {676, 3293},  {680, 3293},
    {681, 3293},  {682, 3293},  {683, 3293},  {684, 3293},  {685, 3293},  {686, 3293},
    {687, 3293},  {730, 3294},  {731, 3294},  {733, 3296},  {734, 3296},  {735, 3296},
    {736, 3297},  {737, 3297},  {738, 3297},  {769, 3298},  {770, 3298},  {772, 3300},
    {773, 3300},  {774, 3300},  {775, 3301},  {776, 3301},  {777, 3301},  {810, 3302},
    {811, 3303},  {814, 3304},  {815, 3305},  {816, 3305},  {818, 3306},  {902, 3307},
    {136, 3308},  {906, 3308},  {907, 3309},  {923, 3310},  {924, 3310},  {925, 3310},
    {926, 3310},  {927, 3310},  {935, 3311},  {1001, 3312}, {1002, 3312}, {174, 3318},
    {178, 3318},  {165, 3319},  {176, 3319},  {179, 3319},  {164, 3320},  {175, 3320},
    {180, 3320},  {166, 3321},  {177, 3321},  {181, 3321},  {170, 3322},  {1063, 3325},
    {1064, 3325}, {1065, 3326}, {1066, 3326}, {1201, 3327}, {1202, 3327}, {1203, 3327},
    {1204, 3327}, {1205, 3327}, {1206, 3327}, {1207, 3327}, {1208, 3327}, {1209, 3327},
    {1210, 3327}, {1211, 3327}, {402, 3328},  {404, 3328},  {405, 3328},  {406, 3328},
    {407, 3328},  {616, 3332},  {135, 3333},  {1959, 3334}, {1960, 3334}, {1962, 3335},
    {1963, 3335}, {1964, 3335}, {1965, 3336}, {1966, 3336}, {1967, 3336}, {859, 3345},
    {860, 3345},  {865, 3349},  {1028, 3371}, {1029, 3371}, {1033, 3373}, {1034, 3373},
    {1039, 3376}, {1040, 3376}, {1041, 3377}, {1042, 3377}, {1043, 3378}, {1044, 3378},
    {1046, 3379}, {1047, 3379}, {1048, 3380}, {1049, 3381}, {184, 184},   {0, 0},
};

// Read only through AlternateOf, and only for controls whose number in DescriptionTable lies
// within kAltFirst to kAltLast. A row for a control with a number outside that range would have no
// effect.
const DESCRIPTIONROW AltDescriptionTable[ALT_DESCRIPTION_ROWS + 1] = {
    {1041, 3386}, {1042, 3386}, {1046, 3387}, {1047, 3387}, {1048, 3388}, {1049, 3389}, {0, 0},
};

namespace {

constexpr UINT kAltFirst = 3370;
constexpr UINT kAltLast = 3390;
constexpr UINT kCopiesCtrl = 116;
constexpr UINT kCopiesNumber = 3272;
constexpr UINT kCopiesPlain = 3271;
constexpr UINT kQuotaCtrl = 131;

// One bit per model, so that a rule can name a set of models in a single mask.
constexpr DWORD M(int model) { return ModelBit(model); }
constexpr DWORD kC10A10 = M(MODEL_C10) | M(MODEL_A10);
constexpr DWORD kC20s = M(MODEL_C20) | M(MODEL_C20D);
constexpr DWORD kOxbrin = M(MODEL_K10) | M(MODEL_K20) | M(MODEL_K30);
constexpr DWORD kK30 = M(MODEL_K30);
constexpr DWORD kC10A10A20K10 = kC10A10 | M(MODEL_A20) | M(MODEL_K10);
constexpr DWORD kC20A30B10K20K30 = kC20s | M(MODEL_A30) | M(MODEL_B10) | M(MODEL_K20) | kK30;
// Built from the models it includes, so a model added later stays outside until it is listed here.
// A complement such as ~kC10A10 in the rules works the other way and takes in a new bit at once.
constexpr DWORD kAllButB10B20K10P90 =
    kC10A10 | kC20s | M(MODEL_A20) | M(MODEL_A30) | M(MODEL_K20) | kK30;

// Text of a rule: a string number, none, or the copies range.
constexpr UINT kEmpty = 0;
// Not a string number: GetDescriptionText has to test for it before it calls CopyLangText, which
// would merge it with the language code and load a meaningless id.
constexpr UINT kCopiesRange = 0xFFFFFFFF;

// One rule of the model table: for description number, the first rule whose
// origin and model set hold the sheet's model gives the text. A number
// without a matching rule shows its own string.
struct DESCRULE {
    UINT number;
    ModelOrigin origin;
    DWORD models;
    // Final text: it is not looked up in the rules again. Number 3303 on MODEL_K10 gives 3302, and
    // the rule for 3302 plays no part.
    UINT text;
};

// Order decides, so within a number the narrow rules stand before the kAnyModel one. For 3273,
// MODEL_C10 gets 3274, MODEL_C20 gets 3275, and MODEL_A10 falls through to kEmpty. A rule that
// returns its own number, such as 3273 for MODEL_A30, is not redundant: it keeps that model from
// reaching the blank rule below. Numbers with no kAnyModel rule, such as 3279, keep their own
// string on the models not named.
const DESCRULE kDescRules[] = {
    {3272, ORIGIN_DOMESTIC, kAnyModel, kCopiesRange},
    {3272, ORIGIN_ANY, ~kC10A10, kCopiesRange},
    {3272, ORIGIN_ANY, kAnyModel, kCopiesPlain},
    {3273, ORIGIN_ANY, M(MODEL_C10), 3274},
    {3273, ORIGIN_ANY, kC20s, 3275},
    {3273, ORIGIN_ANY, kOxbrin, 3276},
    {3273, ORIGIN_ANY, M(MODEL_A30), 3273},
    {3273, ORIGIN_ANY, kAnyModel, kEmpty},
    {3277, ORIGIN_ANY, kC20s | kOxbrin, 3277},
    {3277, ORIGIN_ANY, M(MODEL_A30), 3273},
    {3277, ORIGIN_ANY, kAnyModel, kEmpty},
    {3278, ORIGIN_ANY, kC20s | M(MODEL_B10) | M(MODEL_A30) | M(MODEL_K20), 3278},
    {3278, ORIGIN_ANY, kAnyModel, kEmpty},
    {3279, ORIGIN_ANY, kK30, 3343},
    {3283, ORIGIN_ANY, kK30, 3344},
    {3291, ORIGIN_ANY, kK30, 3342},
    {3302, ORIGIN_ANY, kK30, 3340},
    {3345, ORIGIN_ANY, kK30, 3339},
    {3280, ORIGIN_EXPORT, kAnyModel, 3280},
    {3280, ORIGIN_ANY, kAnyModel, kCopiesPlain},
    {3282, ORIGIN_ANY, M(MODEL_K10), 3282},
    {3282, ORIGIN_ANY, M(MODEL_K20) | kK30, 3331},
    {3282, ORIGIN_ANY, kAnyModel, kEmpty},
    {3288, ORIGIN_ANY, M(MODEL_K10) | M(MODEL_K20), 3289},
    {3288, ORIGIN_ANY, kK30, 3341},
    {3292, ORIGIN_ANY, kOxbrin, 3292},
    {3292, ORIGIN_ANY, kAnyModel, kEmpty},
    {3293, ORIGIN_ANY, kOxbrin | M(MODEL_C20D) | M(MODEL_A30), 3293},
    {3293, ORIGIN_ANY, kAnyModel, kEmpty},
    {3326, ORIGIN_ANY, kOxbrin | M(MODEL_C20D) | M(MODEL_A30), 3326},
    {3326, ORIGIN_ANY, kAnyModel, kEmpty},
    {3294, ORIGIN_ANY, kK30, 3337},
    {3294, ORIGIN_EXPORT, kAnyModel, 3295},
    {3297, ORIGIN_ANY, kAllButB10B20K10P90, 3297},
    {3297, ORIGIN_ANY, kAnyModel, kEmpty},
    {3301, ORIGIN_ANY, kAllButB10B20K10P90, 3301},
    {3301, ORIGIN_ANY, kAnyModel, kEmpty},
    {3298, ORIGIN_ANY, kK30, 3338},
    {3298, ORIGIN_EXPORT, kAnyModel, 3299},
    {3303, ORIGIN_ANY, kC10A10A20K10, 3302},
    {3311, ORIGIN_ANY, kC10A10A20K10, kEmpty},
    {3312, ORIGIN_EXPORT, kC10A10 | kC20s, kEmpty},
    {3321, ORIGIN_DOMESTIC, M(MODEL_A30), kEmpty},
    {3321, ORIGIN_DOMESTIC, kAnyModel, 3321},
    {3321, ORIGIN_EXPORT, kC10A10, 3321},
    {3321, ORIGIN_EXPORT, kAnyModel, kEmpty},
    {3322, ORIGIN_ANY, kC10A10A20K10, kEmpty},
    {3322, ORIGIN_ANY, kC20s, 3323},
    {3325, ORIGIN_ANY, kC20s, 3325},
    {3325, ORIGIN_ANY, kAnyModel, kEmpty},
    {3332, ORIGIN_ANY, kK30, kEmpty},
    {3373, ORIGIN_EXPORT, kAnyModel, kEmpty},
    {3373, ORIGIN_ANY, kC20A30B10K20K30, 3373},
    {3373, ORIGIN_ANY, kAnyModel, kEmpty},
    {3381, ORIGIN_DOMESTIC, ~kC20A30B10K20K30, kEmpty},
    {3389, ORIGIN_DOMESTIC, ~kC20A30B10K20K30, kEmpty},
};

// The rule's text for the number on the model; the number itself when no
// rule holds.
UINT DescTextOf(UINT number, int model, bool exportModel) {
    for (const DESCRULE& r : kDescRules)
        if (r.number == number && ModelRuleHolds(r.models, r.origin, model, exportModel))
            return r.text;
    return number;
}

// The language string, cut to the line's size.
void CopyLangText(PUICONTEXT context, UINT number, LPWSTR text) {
    // The language code is merged by OR, which keeps both parts intact only while its bits are
    // ones the string numbers don't use.
    LPCWSTR s = LoadLangText(context->ucLangModule, number | context->ucLangCode);
    int i = 0;
    // A null string gives an empty line. The limit leaves room for the terminator, so the caller's
    // buffer must hold DESC_TEXT_CHARS characters.
    for (; s && s[i] && i < DESC_TEXT_CHARS - 1; ++i) text[i] = s[i];
    text[i] = 0;
}

// String 3272 as a format of the model's copies range.
void FormatCopiesRange(PUICONTEXT context, LPWSTR text) {
    const MODELREC* model = context->ucGlobals ? context->ucGlobals->pModelRec : nullptr;
    // Without a model record both limits are 0, so the format still gets its two arguments.
    LANGARG args[2] = {LangNumber(model ? model->mrMinCopies : 0),
                       LangNumber(model ? model->mrMaxCopies : 0)};
    LPCWSTR format = LoadLangText(context->ucLangModule, kCopiesNumber | context->ucLangCode);
    FormatLangText(text, DESC_TEXT_CHARS, format, args, 2);
}

UINT LookUp(const DESCRIPTIONROW* table, UINT ctrlId) {
    // Stops at the row with control 0 and gives DESC_NONE for a control that isn't listed.
    for (const DESCRIPTIONROW* r = table; r->drCtrlId; ++r)
        if (r->drCtrlId == ctrlId) return r->drNumber;
    return DESC_NONE;
}

// The alternate number of the bitmap-mark edit dialog where one applies.
UINT AlternateOf(PUICONTEXT context, UINT ctrlId, UINT number) {
    // Bit 0x2 of ucWatermarkMode turns the alternates on. Control 1041 then changes from 3377 to
    // 3386, while 1043, whose 3378 is in the range but which has no alternate row, becomes
    // DESC_NONE.
    if (number < kAltFirst || number > kAltLast || !(context->ucWatermarkMode & 0x2)) return number;
    return LookUp(AltDescriptionTable, ctrlId);
}

// Writes the line unless it already shows the number.
void ShowNumber(HWND hwnd, PUICONTEXT context, UINT ctrlId, UINT number, UINT descCtrlId) {
    // Compares numbers, not controls, so moving from control 109 to 110, both 3271, leaves the
    // text alone and avoids a repaint on each mouse move.
    if (number == context->ucDescCtrl) return;
    WCHAR text[DESC_TEXT_CHARS];
    GetDescriptionText(context, ctrlId, number, text);
    SetDlgItemTextW(hwnd, descCtrlId, text);
}

// Whether the pointer at a screen point is over the control's window
// rectangle, edges included.
bool Holds(HWND control, POINT pt) {
    RECT r;
    if (!GetWindowRect(control, &r)) return false;
    // Counting the right and bottom edges means touching controls share a line of pixels; there
    // the order of DescriptionTable decides.
    return pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
}

}  // namespace

// The text buffer must hold DESC_TEXT_CHARS characters; it is left untouched when context is null.
// Besides filling it, the call updates ucDescCtrl, which ShowNumber relies on to skip repeated
// writes.
void GetDescriptionText(PUICONTEXT context, UINT ctrlId, UINT number, LPWSTR text) {
    if (!context || !text) return;
    int model = SheetModel(context);
    bool exportModel = IsExportModel(context);
    // Has to come before the rules, which would give these non-export models the copies range for
    // 3272. Only control 116 is affected: 209 shares the number 3272 and still shows the range.
    if (ctrlId == kCopiesCtrl && !exportModel &&
        (model == MODEL_C10 || model == MODEL_A10 || model == MODEL_K10)) {
        CopyLangText(context, kCopiesPlain, text);
        // Records the plain string rather than 3272, so that moving on to control 209 counts as a
        // change and its range text gets written.
        context->ucDescCtrl = kCopiesPlain;
        return;
    }
    UINT shown = DescTextOf(number, model, exportModel);
    if (shown == kCopiesRange)
        FormatCopiesRange(context, text);
    else if (shown == kEmpty)
        text[0] = 0;
    else
        CopyLangText(context, shown, text);
    // Stores the number asked for, not the string shown. On MODEL_K30, 3283 shows string 3344, yet
    // the next ShowNumber call compares against 3283 and finds it current. The cast keeps 16 bits,
    // so a larger number would never match.
    context->ucDescCtrl = static_cast<WORD>(number);
}

UINT ShowControlDescription(HWND hwnd, PUICONTEXT context, UINT ctrlId, UINT descCtrlId) {
    if (!context) return DESC_NONE;
    // The pointer over the page itself (or a disabled control) is the
    // rectangle test's of WM_MOUSEMOVE; answering 3270 here as well would
    // rewrite the line twice on every move.
    if (!GetDlgItem(hwnd, static_cast<int>(ctrlId))) return context->ucDescCtrl;
    // An existing control without a row yields DESC_NONE, which still goes through ShowNumber and
    // so replaces the previous control's description.
    UINT number = AlternateOf(context, ctrlId, LookUp(DescriptionTable, ctrlId));
    ShowNumber(hwnd, context, ctrlId, number, descCtrlId);
    return number;
}

UINT ShowPointDescription(HWND hwnd, PUICONTEXT context, LPARAM point, UINT descCtrlId) {
    if (!context) return DESC_NONE;
    // The macros keep the sign, so a coordinate left of or above the client area stays negative.
    // The conversion to screen coordinates below is needed because Holds compares with
    // GetWindowRect.
    POINT pt{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    ClientToScreen(hwnd, &pt);
    UINT ctrlId = 0;
    UINT number = DESC_NONE;
    for (const DESCRIPTIONROW* r = DescriptionTable; r->drCtrlId; ++r) {
        HWND control = GetDlgItem(hwnd, static_cast<int>(r->drCtrlId));
        if (!control || !Holds(control, pt)) continue;
        ctrlId = r->drCtrlId;
        // A hidden control still ends the search: it gives DESC_NONE, and a later row at the same
        // point is not considered.
        number = IsWindowVisible(control) ? AlternateOf(context, ctrlId, r->drNumber) : DESC_NONE;
        break;
    }
    // Over control 131 the line stays as it is unless the model is an Oxbrin one and
    // UCF_BASICSTATE is set. With no control under the point, ctrlId is still 0, so this test is
    // passed and DESC_NONE is shown.
    if (ctrlId == kQuotaCtrl &&
        !(IsOxbrinModel(SheetModel(context)) && (context->ucFlags & UCF_BASICSTATE)))
        return context->ucDescCtrl;
    ShowNumber(hwnd, context, ctrlId, number, descCtrlId);
    return number;
}
