// The ZANTO layout of the Option page: the optional-tray configuration, the
// printer memory, the A30 duplex unit and the picture of the printer.
#include <prsht.h>

#include <cstring>

#include "langformat.h"
#include "option.h"
#include "pagekit.h"
#include "textutil.h"
#include "utils.h"
#include "validator.h"

namespace {

constexpr UINT kTitle = 1900;
constexpr UINT kMemoryText = 1180;
constexpr UINT kMemoryAddedText = 1181;
constexpr UINT kMemoryP90Text = 1182;
// A language code is ORed onto a string number to form the id to load. The string constants above
// stay below 0x1000, so the two parts do not overlap.
constexpr DWORD kJapanese = 0xF000;
constexpr DWORD kHelpTopic = 1028;

// No length goes along with this table, so the closing {0, 0} pair has to stay last.
const HELPIDPAIR kZantoHelp[] = {
    {302, 1029}, {303, 1065}, {304, 1065}, {305, 1065}, {306, 1065}, {307, 1065}, {308, 1065},
    {310, 1065}, {311, 1065}, {312, 1065}, {314, 1065}, {315, 1066}, {316, 1066}, {317, 1286},
    {319, 1212}, {318, 1011}, {322, 1008}, {1, 1004},   {2, 1005},   {0, 0},
};

bool IsDomestic(PUICONTEXT context) { return !IsExportModel(context); }

// The models whose domestic help files keep the older topics.
bool UsesOwnTopics(PUICONTEXT context) {
    int model = SheetModel(context);
    return !IsOxbrinModel(model) && model != MODEL_B10 && model != MODEL_B20 &&
           model != MODEL_A30 && IsDomestic(context);
}

// Models without topics of their own share kHelpTopic; among the others A10 has a separate topic.
DWORD ZantoHelpTopic(PUICONTEXT context) {
    if (!UsesOwnTopics(context)) return kHelpTopic;
    return SheetModel(context) == MODEL_A10 ? 15 : 1146;
}

const HELPIDPAIR* ZantoHelpTable(PUICONTEXT context) { return MapHelpIds(context, kZantoHelp); }

HWND Item(HWND hwnd, UINT id) { return GetDlgItem(hwnd, static_cast<int>(id)); }

// Hiding alone is not enough, because a hidden control still answers its keyboard mnemonic until
// it is disabled.
void HideAndDisable(HWND hwnd, UINT id) {
    ShowWindow(Item(hwnd, id), SW_HIDE);
    EnableWindow(Item(hwnd, id), FALSE);
}

// The rectangle of a control in the page's client coordinates.
bool ControlBox(HWND hwnd, UINT id, RECT* box) {
    HWND control = Item(hwnd, id);
    // On false the caller must not read the box, since it may never have been filled.
    if (!control || !GetWindowRect(control, box)) return false;
    // A RECT is laid out as two POINTs, so a count of 2 converts both corners in one call.
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(box), 2);
    return true;
}

// The domestic compact arrangement of the small models: the lists, the
// buttons and the description line at the places of the spare controls.
void ArrangeCompact(HWND hwnd, PUICONTEXT context) {
    int model = SheetModel(context);
    bool compact = model == MODEL_C10 || model == MODEL_C20 || model == MODEL_C20D ||
                   model == MODEL_A10 || model == MODEL_A20;
    if (!compact || !IsDomestic(context)) return;
    // Each pair is the control to move, then the spare control whose place and size it takes.
    const UINT moves[][2] = {{IDC_OPT_TRAYS, 323}, {IDC_OPT_MEMORY, 324},  {IDC_OPT_FONTS, 325},
                             {IDC_OPT_ABOUT, 326}, {IDC_OPT_HELPPIC, 327}, {IDC_OPT_DESC, 328}};
    for (const auto& move : moves) {
        RECT box;
        // Without its spare in the template a control simply stays where it is.
        if (!ControlBox(hwnd, move[1], &box)) continue;
        MoveWindow(Item(hwnd, move[0]), box.left, box.top, box.right - box.left,
                   box.bottom - box.top, TRUE);
    }
}

// The real controls take over the spares' places first, then the whole spare range is hidden so
// that nothing shows through beneath them.
void ZantoInit(PUICONTEXT context, HWND hwnd) {
    SetPageTitle(hwnd, context, kTitle);
    ArrangeCompact(hwnd, context);
    for (UINT id = IDC_OPT_SPARE_FIRST; id <= IDC_OPT_SPARE_LAST; ++id) HideAndDisable(hwnd, id);
}

// Bit 0 stands for the first optional tray and bit 1 for the second, which counts only together
// with the first: 1 gives 1, 3 gives 2, but 2 gives 0. The result stays within 0 to 2, and
// TrayPictureName relies on that to index its tables.
int OptionalTrays(const PRIVDEVMODE& pd) {
    WORD trays = pd.pdTrayField[DRVTRAY_OPTION];
    if (!(trays & 1)) return 0;
    return (trays & 2) ? 2 : 1;
}

void FillTrayConfigs(HWND hwnd, PUICONTEXT context, int trays) {
    HWND list = Item(hwnd, IDC_OPT_TRAYS);
    if (!list) return;
    const MODELREC* model = context->ucGlobals->pModelRec;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    // At most three entries are listed, matching the three results of OptionalTrays.
    int count = model->mrTrayConfigCount < 3 ? model->mrTrayConfigCount : 3;
    for (int i = 0; i < count; ++i) {
        const MODELITEM& item = model->mrTrayConfigs[i];
        LPCWSTR text = LoadLangText(context->ucLangModule, item.miStrId | context->ucLangCode);
        LRESULT index = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // CB_ERR and CB_ERRSPACE are both negative, so a failed insertion ends the filling and
        // keeps the entries added so far.
        if (index < 0) break;
        // The value travels with the entry, so ChooseTrays can read it back without knowing the
        // position.
        SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), item.miValue);
    }
    // The tray count serves directly as the list index, so the model's configurations must be
    // ordered none, one, two. Setting the selection by message raises no CBN_SELCHANGE, which is
    // why refilling from ChooseTrays does not call it again.
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(trays), 0);
}

// The picture of the printer with its optional trays; NULL leaves it.
LPCWSTR TrayPictureName(PUICONTEXT context, int trays) {
    static const LPCWSTR kCap[] = {TEXT("capop1"), TEXT("capop12"), TEXT("capop123")};
    static const LPCWSTR kCaln[] = {TEXT("calnop1"), TEXT("calnop12"), TEXT("calnop123")};
    static const LPCWSTR kBu[] = {TEXT("buop1"), TEXT("buop12"), TEXT("buop123")};
    switch (SheetModel(context)) {
    case MODEL_C10:
    case MODEL_C20: return kCap[trays];
    case MODEL_C20D: return kCaln[trays];
    case MODEL_A10:
    // There are two pictures for these models; a count of 0 and a count of 2 both give ampop1.
    case MODEL_A20: return trays == 1 ? TEXT("ampop12") : TEXT("ampop1");
    case MODEL_B10:
    case MODEL_B20: return kBu[trays];
    case MODEL_A30:
        // The duplex unit changes the picture only when exactly one optional tray is fitted.
        if (trays != 1) return TEXT("am3op1");
        return (context->ucDevMode->pd.pdSourceOption & 1) ? TEXT("am3op12d") : TEXT("am3op12");
    default: return nullptr;
    }
}

// The text of a memory choice of value KB: in Japanese the entry's own
// format with the total (and for string 1181 the added memory), else the
// total alone.
void MemoryText(PUICONTEXT context, const MODELITEM& item, DWORD first, LPWSTR text, int chars) {
    // Shifting by 10 turns KB into MB. With a first size of 16384 and a value of 65536 the
    // arguments are 64 in total and 48 added.
    LANGARG args[2] = {LangNumber(static_cast<LONG>(item.miValue >> 10)),
                       LangNumber(static_cast<LONG>((item.miValue - first) >> 10))};
    int count = 1;
    UINT number = kMemoryText | context->ucLangCode;
    if (context->ucLangCode == kJapanese) {
        number = item.miStrId | kJapanese;
        if (item.miStrId == kMemoryAddedText) count = 2;
        // This comes after the test for string 1181 so that P90 ends with its own format and a
        // single argument, whatever the entry's string is.
        if (SheetModel(context) == MODEL_P90) {
            number = kMemoryP90Text | kJapanese;
            count = 1;
        }
    }
    WCHAR format[LANG_TEXT_CHARS];
    WStrNCpy(format, LoadLangText(context->ucLangModule, number), LANG_TEXT_CHARS - 1);
    // The copy is limited to one character less than the buffer, and this line guarantees the end
    // even for a text that fills it.
    format[LANG_TEXT_CHARS - 1] = 0;
    FormatLangText(text, chars, format, args, count);
}

void FillMemoryList(HWND hwnd, PUICONTEXT context) {
    HWND list = Item(hwnd, IDC_OPT_MEMORY);
    const MODELREC* model = context->ucGlobals->pModelRec;
    // The limit of 7 is repeated in ChooseMemory, so the two have to be changed together.
    int count = model->mrMemorySizeCount < 7 ? model->mrMemorySizeCount : 7;
    if (!list || count == 0) return;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    // If no size equals the stored total, the first entry is shown, but the stored value is left
    // alone until the user chooses.
    WPARAM selected = 0;
    for (int i = 0; i < count; ++i) {
        WCHAR text[LANG_FORMAT_CHARS];
        // The first size is the base from which the added memory is counted.
        MemoryText(context, model->mrMemorySizes[i], model->mrMemorySizes[0].miValue, text,
                   LANG_FORMAT_CHARS);
        if (SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)) < 0) break;
        // The table index doubles as the list position here and again in ChooseMemory, so the list
        // has to keep the order of insertion.
        if (model->mrMemorySizes[i].miValue == context->ucDevMode->pd.pdTotalMemory)
            selected = static_cast<WPARAM>(i);
    }
    SendMessageW(list, CB_SETCURSEL, selected, 0);
}

void RepaintPicture(HWND hwnd) {
    HWND picture = Item(hwnd, IDC_OPT_PICTURE);
    if (!picture) return;
    InvalidateRect(picture, nullptr, TRUE);
    // This paints at once instead of waiting for the next WM_PAINT to come through the queue.
    UpdateWindow(picture);
}

void ChooseTrays(HWND hwnd, PUICONTEXT context) {
    HWND list = Item(hwnd, IDC_OPT_TRAYS);
    LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative result when nothing is selected, and the settings then stay as
    // they are.
    if (selected < 0) return;
    LRESULT data = SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
    if (data == CB_ERR) return;
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    // This is the reverse of OptionalTrays: 0 stays 0, 1 stays 1 and anything else becomes 3,
    // because the second tray needs the first one's bit too. The whole word is replaced, not just
    // those two bits.
    pd.pdTrayField[DRVTRAY_OPTION] = static_cast<WORD>(data == 0 ? 0 : data == 1 ? 1 : 3);
    // On A30 the duplex unit depends on an optional tray, so removing the trays removes the unit
    // as well. ToggleDuplexUnit keeps the same rule from the other side.
    if (data == 0 && SheetModel(context) == MODEL_A30) {
        CheckDlgButton(hwnd, IDC_OPT_DUPLEX, BST_UNCHECKED);
        pd.pdSourceOption &= ~1u;
    }
    // The refill gives the picture control its new name, so it has to come before the repaint.
    FillOptionPage(hwnd, context);
    RepaintPicture(hwnd);
}

void ChooseMemory(HWND hwnd, PUICONTEXT context) {
    LRESULT selected = SendDlgItemMessageW(hwnd, IDC_OPT_MEMORY, CB_GETCURSEL, 0, 0);
    const MODELREC* model = context->ucGlobals->pModelRec;
    // The selection is used as an index into the model's sizes, so it is held to the same bounds
    // that FillMemoryList used.
    if (selected < 0 || selected >= model->mrMemorySizeCount || selected >= 7) return;
    context->ucDevMode->pd.pdTotalMemory = model->mrMemorySizes[selected].miValue;
}

void ToggleDuplexUnit(HWND hwnd, PUICONTEXT context) {
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    if (IsDlgButtonChecked(hwnd, IDC_OPT_DUPLEX) == BST_CHECKED) {
        pd.pdSourceOption |= 1;
        // Fitting the unit brings the first tray with it; OR leaves a second tray's bit untouched.
        pd.pdTrayField[DRVTRAY_OPTION] |= 1;
    } else {
        pd.pdSourceOption &= ~1u;
        // Without the unit the duplex settings have no meaning, so their group is reset. The tray
        // bits stay.
        ResetSettingsGroup(context, GROUP_DUPLEX);
    }
    FillOptionPage(hwnd, context);
    RepaintPicture(hwnd);
}

void ZantoCommand(PUICONTEXT context, HWND hwnd, UINT id, UINT code) {
    switch (id) {
    case IDC_OPT_TRAYS:
        // Other notifications of the list, such as opening or focus, are ignored.
        if (code == CBN_SELCHANGE) ChooseTrays(hwnd, context);
        break;
    case IDC_OPT_MEMORY:
        if (code == CBN_SELCHANGE) ChooseMemory(hwnd, context);
        break;
    case IDC_OPT_DUPLEX:
        if (code == BN_CLICKED) ToggleDuplexUnit(hwnd, context);
        break;
    case IDC_OPT_ABOUT:
    case IDC_OPT_FONTS: SetFocus(Item(hwnd, id)); break;
    case IDC_OPT_HELP:
        ShowTopicHelp(context, hwnd, UsesOwnTopics(context) ? 15 : kHelpTopic);
        SetFocus(Item(hwnd, id));
        break;
    default: break;
    }
}

// Apply commits; the device settings are saved when the sheet closes.
void ZantoApply(PUICONTEXT context, HWND hwnd) {
    if (SheetModel(context) == MODEL_A30)
        ValidateSettingChange(hwnd, context, OPTION_TEMPLATE_ZANTO, IDC_OPT_DUPLEX, 0, 0);
    // The working copies become the committed ones. This follows the A30 validation, so whatever
    // that call leaves in the settings is what gets committed.
    std::memcpy(&context->ucCommittedDevMode, context->ucDevMode, sizeof(DRVDEVMODE));
    std::memcpy(&context->ucCommittedExt, context->ucExtRec, sizeof(UIEXTREC));
    context->ucFlags |= UCF_DEVICECHANGED;
    // The property sheet reads the answer to PSN_APPLY from this slot, provided the handler
    // returns nonzero, as OptionPageHandler does.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
}

// The page table wants the context first, while FillOptionPage takes the window first.
void ZantoFill(PUICONTEXT context, HWND hwnd) { FillOptionPage(hwnd, context); }

const PAGEDEF kZantoPage = {
    OPTION_TEMPLATE_ZANTO, OptionPageHandler, nullptr,   IDC_OPT_DESC, 0,
    PGF_PICTURES,          ZantoInit,         ZantoFill, nullptr,      nullptr,
    ZantoHelpTopic,        ZantoHelpTable,
};

}  // namespace

void FillOptionPage(HWND hwnd, PUICONTEXT context) {
    const MODELREC* model = context->ucGlobals->pModelRec;
    // The fonts button needs both a domestic model and the top option bit. It is only ever hidden
    // here, not shown again, which suffices because the model's data decides it.
    if (!IsDomestic(context) || !(model->mrOptionFlags & 0x80000000))
        HideAndDisable(hwnd, IDC_OPT_FONTS);
    const PRIVDEVMODE& pd = context->ucDevMode->pd;
    int trays = OptionalTrays(pd);
    FillTrayConfigs(hwnd, context, trays);
    LPCWSTR picture = TrayPictureName(context, trays);
    // A model without pictures gets a null name and keeps the control's text.
    if (picture) SetDlgItemTextW(hwnd, IDC_OPT_PICTURE, picture);
    FillMemoryList(hwnd, context);
    if (SheetModel(context) == MODEL_A30) {
        ShowWindow(Item(hwnd, IDC_OPT_DUPLEX), SW_SHOW);
        CheckDlgButton(hwnd, IDC_OPT_DUPLEX, (pd.pdSourceOption & 1) ? BST_CHECKED : BST_UNCHECKED);
    } else {
        ShowWindow(Item(hwnd, IDC_OPT_DUPLEX), SW_HIDE);
    }
    // The lock comes after the filling: the lists still show the current settings but cannot be
    // changed.
    if (context->ucFlags & UCF_LOCKED) {
        EnableWindow(Item(hwnd, IDC_OPT_TRAYS), FALSE);
        EnableWindow(Item(hwnd, IDC_OPT_MEMORY), FALSE);
        EnableWindow(Item(hwnd, IDC_OPT_DUPLEX), FALSE);
    }
    ApplyLockdown(hwnd, context);
}

INT_PTR OptionPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    // Oxbrin models use another page layout, so each message goes to that handler and nothing
    // below applies to them.
    if (IsOxbrinModel(SheetModel(context)))
        return TrayOptionPageHandler(context, hwnd, message, wParam, lParam);
    if (message == WM_COMMAND) {
        ZantoCommand(context, hwnd, LOWORD(wParam), HIWORD(wParam));
        return 0;
    }
    // For most messages lParam is no pointer. The cast is harmless by itself, and the tests below
    // read through it only once the message is known to be WM_NOTIFY.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && header && header->code == PSN_APPLY) {
        ZantoApply(context, hwnd);
        return 1;
    }
    return PageCommonCases(&kZantoPage, context, hwnd, message, wParam, lParam);
}
