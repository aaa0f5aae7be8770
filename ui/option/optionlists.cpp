// The option tables, the lists of options not installed and installed, the
// K30 media fields and the enabling of the tray controls.
#include <cstring>

#include "constraints.h"
#include "messages.h"
#include "option.h"
#include "utils.h"

// Matches the option bits of the working DEVMODE record against a table of options and turns the
// result into list boxes, media fields and enabled or disabled tray controls. FillOptionLists
// picks the table by model, lets the two Build functions sort its rows into ucOptionSel1 and
// ucOptionSel2, and shows them through FillOptionList. GetSelectedOption later walks the same
// arrays to turn a list position back into an option value, so array and list box must be refilled
// together. UpdateTrayControl also writes the tray bits of the record, so it changes settings as
// well as windows.
const OPTIONITEM StdOptionItems[STD_OPTION_ITEMS] = {
    {1, 1201, 0x1},        {0, 1202, 0x2},        {1, 1203, 0x4},        {1, 1204, 0x8},
    {1, 1205, 0x80000020}, {1, 1206, 0x80000080}, {1, 1207, 0x80000200},
};

const OPTIONITEM K30OptionItems[K30_OPTION_ITEMS] = {
    {1, 1201, 0x1},
    {1, 1209, 0x10},
    {1, 1208, 0x80000080},
};

const MEDIAITEM MediaItems[MEDIA_ITEMS] = {{1, 1075}, {257, 1080}, {263, 1081}};

namespace {

// Clears the whole array first, because it is later walked up to UC_OPTION_ENTRIES and used
// entries are told from unused ones by oeFlag alone.
int BuildOptions(PUICONTEXT context, UCOPTIONENTRY* list, const OPTIONITEM* table, int count,
                 BOOL installed) {
    std::memset(list, 0, sizeof(UCOPTIONENTRY) * UC_OPTION_ENTRIES);
    int n = 0;
    for (int i = 0; i < count && n < UC_OPTION_ENTRIES; ++i) {
        if (!table[i].oiPresent) continue;
        // Compares two BOOLs directly, so both must be exactly 0 or 1; IsOptionValueInstalled
        // meets this by returning the result of a comparison.
        if (IsOptionValueInstalled(context, table[i].oiValue) != installed) continue;
        list[n++] = UCOPTIONENTRY{1, table[i].oiStrId, table[i].oiValue};
    }
    return n;
}

BOOL HasSelection(HWND hwnd, UINT listId) {
    return SendDlgItemMessageW(hwnd, static_cast<int>(listId), LB_GETCURSEL, 0, 0) != LB_ERR;
}

void EnablePair(HWND hwnd, UINT label, UINT list, BOOL on) {
    EnableWindow(GetDlgItem(hwnd, static_cast<int>(label)), on);
    EnableWindow(GetDlgItem(hwnd, static_cast<int>(list)), on);
}

void SetTrayBit(WORD* word, WORD bit, BOOL on) {
    *word = static_cast<WORD>(on ? (*word | bit) : (*word & ~bit));
}

void EnableControl(HWND hwnd, UINT id, BOOL on) {
    EnableWindow(GetDlgItem(hwnd, static_cast<int>(id)), on);
}

// The state of a tray's pair of controls (1259/1265 to 1263/1269) and
// what K30 does with its media field.
BOOL TrayPairState(HWND owner, UINT label, PUICONTEXT context) {
    DWORD source = context->ucDevMode->pd.pdSourceOption;
    BOOL duplex = IsOptionInstalled(context, OPTION_INPUT);
    BOOL feeder = (source & 0xC) != 0;
    bool k30 = SheetModel(context) == MODEL_K30;
    switch (label) {
    case 1259:
        if (k30) EnableControl(owner, IDC_TRAY_MEDIA1, FALSE);
        return !duplex || feeder;
    case 1260:
        if (k30) EnableControl(owner, IDC_TRAY_MEDIA2, duplex);
        return feeder;
    case 1261: {
        // With OPTION_INPUT installed this pair needs bit 0x8 itself; without it either feeder bit
        // will do. A source of 0x4 therefore turns 1261 off in the first case and on in the
        // second.
        BOOL on = duplex ? (source & 0x8) != 0 : feeder;
        if (k30) EnableControl(owner, IDC_TRAY_MEDIA2 + 1, on);
        return on;
    }
    case 1262:
        if (k30) EnableControl(owner, IDC_TRAY_MEDIA4, !duplex);
        return !duplex && (source & 0x8) != 0;
    default:
        // Label 1263 lands here. Unlike the fields above, this one is disabled whatever the model
        // and whatever state the pair gets.
        EnableControl(owner, IDC_TRAY_MEDIA5, FALSE);
        return IsOptionInstalled(context, OPTION_K30UNIT);
    }
}

}  // namespace

void SetDefaultOptions(PUICONTEXT context) {
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    if (SheetModel(context) == MODEL_K30) {
        // Neither 0x40 nor 0x8 has a row in the K30 table, so after a reset the installed list is
        // empty and the available list holds all three K30 options.
        pd.pdSourceOption = 0x48;
        pd.pdTrayField[DRVTRAY_BASE] = 1;
        pd.pdTrayField[DRVTRAY_OPTION] = 7;
        pd.pdTrayField[DRVTRAY_SPECIAL] = 1;
    } else {
        pd.pdSourceOption = 0x40;
    }
    pd.pdOutputOption = 0;
}

BOOL IsOptionValueInstalled(PUICONTEXT context, DWORD value) {
    const PRIVDEVMODE& pd = context->ucDevMode->pd;
    if (value & OPTION_OUTPUT_MARK)
        return (value & ~OPTION_OUTPUT_MARK & pd.pdOutputOption & ~OPTION_OUTPUT_MARK) != 0;
    return (value & pd.pdSourceOption) != 0;
}

int BuildAvailableOptions(PUICONTEXT context, UCOPTIONENTRY* list, const OPTIONITEM* table,
                          int count) {
    return BuildOptions(context, list, table, count, FALSE);
}

int BuildInstalledOptions(PUICONTEXT context, UCOPTIONENTRY* list, const OPTIONITEM* table,
                          int count) {
    return BuildOptions(context, list, table, count, TRUE);
}

void FillOptionList(HWND hwnd, PUICONTEXT context, UINT listId, const UCOPTIONENTRY* list,
                    int count, int select) {
    HWND box = GetDlgItem(hwnd, static_cast<int>(listId));
    if (!box) return;
    SendMessageW(box, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) {
        if (!list[i].oeFlag) continue;
        LPCWSTR text = LoadLangText(context->ucLangModule, list[i].oeStrId | context->ucLangCode);
        LRESULT index = SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (index < 0) break;  // the list is full: the entries so far stay
        // The item data is 1 for each row and does not identify the option; GetSelectedOption
        // depends on row order instead, so the list box must keep the order of insertion.
        SendMessageW(box, LB_SETITEMDATA, static_cast<WPARAM>(index), 1);
    }
    if (select >= 0) SendMessageW(box, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
}

DWORD GetSelectedOption(HWND hwnd, UINT listId, const UCOPTIONENTRY* list, int count) {
    LRESULT selected = SendDlgItemMessageW(hwnd, static_cast<int>(listId), LB_GETCURSEL, 0, 0);
    if (selected < 0) return OPTION_NONE;
    int index = 0;
    for (int i = 0; i < count; ++i) {
        if (!list[i].oeFlag) continue;
        // index counts flagged entries alone, in step with FillOptionList, which skips the same
        // ones. Position 1 thus means the second flagged entry, wherever it stands in the array.
        if (index++ == selected) return list[i].oeValue;
    }
    return OPTION_NONE;
}

int FillOptionLists(HWND owner, PUICONTEXT context, BOOL keepPicture) {
    bool k30 = SheetModel(context) == MODEL_K30;
    const OPTIONITEM* table = k30 ? K30OptionItems : StdOptionItems;
    int count = k30 ? K30_OPTION_ITEMS : STD_OPTION_ITEMS;
    // Read before the lists are refilled, since LB_RESETCONTENT drops the selection. A list that
    // had one gets its first row selected afterwards, not the row chosen before.
    int select1 = HasSelection(owner, IDC_TRAY_AVAILABLE) ? 0 : -1;
    int select2 = HasSelection(owner, IDC_TRAY_INSTALLED) ? 0 : -1;
    BuildAvailableOptions(context, context->ucOptionSel1, table, count);
    FillOptionList(owner, context, IDC_TRAY_AVAILABLE, context->ucOptionSel1, UC_OPTION_ENTRIES,
                   select1);
    BuildInstalledOptions(context, context->ucOptionSel2, table, count);
    FillOptionList(owner, context, IDC_TRAY_INSTALLED, context->ucOptionSel2, UC_OPTION_ENTRIES,
                   select2);
    if (!keepPicture) DrawOptionPicture(owner, context, IDC_TRAY_PICTURE);
    return 0;
}

int FillTrayMediaLists(HWND owner, PUICONTEXT context, int) {
    LPCWSTR first =
        LoadLangText(context->ucLangModule, MediaItems[0].miStrId | context->ucLangCode);
    SetDlgItemTextW(owner, IDC_TRAY_MEDIA1, first);
    SetDlgItemTextW(owner, IDC_TRAY_MEDIA5, first);
    bool k30 = SheetModel(context) == MODEL_K30;
    const PRIVDEVMODE& pd = context->ucDevMode->pd;
    for (int tray = 0; tray < 3; ++tray) {
        HWND combo = GetDlgItem(owner, IDC_TRAY_MEDIA2 + tray);
        if (!combo) continue;
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
        // Tested after the reset, so the third list ends up empty here instead of keeping rows
        // from an earlier fill.
        if (k30 && tray == 2 && IsOptionInstalled(context, OPTION_INPUT)) continue;
        LRESULT selected = 0;
        for (const MEDIAITEM& m : MediaItems) {
            LPCWSTR text = LoadLangText(context->ucLangModule, m.miStrId | context->ucLangCode);
            LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            if (index < 0) break;
            SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), m.miMedia);
            if (m.miMedia == pd.pdOptionTrayMedia[tray]) selected = index;
        }
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    }
    return 1;
}

int UpdateTrayControl(HWND owner, UINT ctrlId, PUICONTEXT context) {
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    switch (ctrlId) {
    case IDC_TRAY_AVAILABLE:
    case IDC_TRAY_INSTALLED: {
        HWND list = GetDlgItem(owner, static_cast<int>(ctrlId));
        BOOL on = list && SendMessageW(list, LB_GETCOUNT, 0, 0) > 0;
        EnableWindow(list, on);
        return on;
    }
    case 1259:
    case 1260:
    case 1261:
    case 1262:
    case 1263: {
        BOOL on = TrayPairState(owner, ctrlId, context);
        if (ctrlId == 1259)
            SetTrayBit(&pd.pdTrayField[DRVTRAY_BASE], DRVTRAY_TRAY1, on);
        else
            SetTrayBit(&pd.pdTrayField[DRVTRAY_OPTION],
                       static_cast<WORD>(DRVTRAY_OPTTRAY(ctrlId - 1259)), on);
        // The list of a pair has the number of its label plus 6, as 1259 with 1265. The option
        // tray bit comes from the label's distance to 1259, so 1260 gives tray 1 and 1263 tray 4.
        EnablePair(owner, ctrlId, ctrlId + 6, on);
        return on;
    }
    case 1264:
        pd.pdTrayField[DRVTRAY_SPECIAL] = 1;
        EnablePair(owner, 1264, IDC_TRAY_BYPASS, FALSE);
        return 0;
    default: return 0;
    }
}
