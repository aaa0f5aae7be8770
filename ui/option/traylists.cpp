// The owner-drawn paper lists of the trays: filling them from the working
// record, storing a choice back and painting their items.
#include "messages.h"
#include "option.h"
#include "paper.h"
#include "textutil.h"
#include "tqctls.h"
#include "utils.h"

namespace {

// Keeps three things in step for six trays: the paper and feed-edge fields of the working record,
// the cached values in ucTrayValues, and the owner-drawn combo boxes. FillTrayPaperCombos turns
// paper and edge into the value of a table row, stores it and selects the item bearing it.
// SelectTrayPaper goes the other way when the user chooses. Items carry the row value as item
// data, with 0 for the empty item, and PaintItem looks the row up again to draw it.
constexpr int kTrays = 6;
constexpr int kBypass = 5;  // index of the bypass tray
// Indexed by tray like the other per-tray data here: the base tray at 0, the option trays at 1 to
// 4, the bypass at 5.
constexpr int kSources[kTrays] = {257, 273, 274, 275, 276, 289};
constexpr WORD kPaper667 = 667;
constexpr UINT kEmptyText = 938;
constexpr UINT kSeparator = 1604;
constexpr int kSizeSeparators = 5;
constexpr DWORD kEdgePictureFlags = 0xC0;  // key colour, no stretching
constexpr int kNameChars = 32;

// Copies src, cut to chars - 1 characters, always terminated.
void CopyCut(LPWSTR dest, LPCWSTR src, int chars) {
    // chars must be at least 1. With 32, up to 31 characters are copied and the last place is kept
    // for the terminator.
    WStrNCpy(dest, src, chars - 1);
    dest[chars - 1] = 0;
}

int TrayIndexOf(UINT listId) {
    int i = static_cast<int>(listId) - IDC_TRAY_PAPER1;
    return i >= 0 && i < kTrays ? i : -1;
}

// The feed-edge bit of a tray (index 0 to 5): its word and bit.
WORD& FeedWord(PRIVDEVMODE& pd, int tray) {
    if (tray == 0) return pd.pdTrayFeed[DRVTRAY_BASE];
    return pd.pdTrayFeed[tray == kBypass ? DRVTRAY_SPECIAL : DRVTRAY_OPTION];
}
WORD FeedBit(int tray) {
    // The base tray and the bypass have words of their own and use bit 1; the four option trays
    // share one word, so index 1 gives 1 and index 4 gives 8.
    return static_cast<WORD>(tray == 0 || tray == kBypass ? 1 : 1u << (tray - 1));
}

WORD& PaperField(PRIVDEVMODE& pd, int tray) {
    if (tray == 0) return pd.pdBaseTrayPaper[0];
    if (tray == kBypass) return pd.pdSpecialTrayPaper[0];
    return pd.pdOptionTrayPaper[tray - 1];
}

// The value of the first row of paper fed by the edge (1 short, 2 long),
// 0 when none is.
WORD ValueOfPaper(const TRAYPAPERITEM* table, int count, int paper, int edge) {
    for (int i = 0; i < count; ++i)
        if (table[i].tpPaper == paper && table[i].tpEdge == edge) return table[i].tpValue;
    return 0;
}

// The value of the tray's paper field with its feed edge.
WORD StoredTrayValue(PUICONTEXT context, int tray, const TRAYPAPERITEM* table, int count) {
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    int edge = (FeedWord(pd, tray) & FeedBit(tray)) ? 2 : 1;
    // GetTrayPaper numbers trays from 1, hence the added 1. When no row has this paper and edge
    // the result is 0, which selects the empty item.
    return ValueOfPaper(table, count, GetTrayPaper(context, tray + 1), edge);
}

int EffectivePaper(const DRVDEVMODE& r) {
    // The order settles which paper counts when several modes are on: scaling comes before N-up,
    // N-up before poster, and the document paper is the fallback.
    if (r.pd.pdScaleOn == 1) return r.pd.pdScalePaper;
    if (r.pd.pdNupOn == 1) return r.pd.pdNupPaper;
    if (r.pd.pdPosterMode) return r.pd.pdPosterPaper;
    return r.dm.dmPaperSize;
}

// With the finisher 0x20 installed, paper 257 gives way: in the bypass to
// A3 fed short edge first, in the document to A3 or (an export record with
// Letter) tabloid.
void ReplacePaper257(PUICONTEXT context, WORD* bypassValue) {
    DRVDEVMODE& r = *context->ucDevMode;
    if (*bypassValue == 1) {
        *bypassValue = 2;
        r.pd.pdSpecialTrayPaper[0] = 8;
        FeedWord(r.pd, kBypass) &= static_cast<WORD>(~FeedBit(kBypass));
    }
    SHORT substitute = IsExportModel(context) && (context->ucUnitFlags & 0x2) ? 3 : 8;
    const DRVGLOBALS* globals = context->ucGlobals;
    if (r.dm.dmPaperSize == 257) DmSetPaperSize(globals, &r, substitute);
    if (r.pd.pdScalePaper == 257) r.pd.pdScalePaper = substitute;
    if (r.pd.pdNupPaper == 257) r.pd.pdNupPaper = substitute;
    // Taken after the substitutions above, so that the output paper follows the replaced values
    // and not the old 257.
    int output = r.dm.dmPaperSize;
    if (r.pd.pdScaleOn == 1)
        output = r.pd.pdScalePaper;
    else if (r.pd.pdNupOn == 1)
        output = r.pd.pdNupPaper;
    DmSetOutputPaper(globals, &r, output);
}

void FillBypassCombo(const TRAYCOMBOARGS* args) {
    PUICONTEXT context = args->tcContext;
    const TRAYPAPERITEM* table;
    const DWORD* avail;
    int count = GetTrayPaperTable(context, &table, &avail, kSources[kBypass]);
    int model = SheetModel(context);
    WORD value = context->ucTrayValues[kBypass];
    if (model == MODEL_K10) value = StoredTrayValue(context, kBypass, table, count);
    // Has to run before the K20 and K30 lookup, which reads the papers this call may replace. On
    // those two models the lookup then overrides the bypass value changed here.
    if (context->ucDevMode->pd.pdOutputOption & 0x20) ReplacePaper257(context, &value);
    if (model == MODEL_K20 || model == MODEL_K30)
        value = ValueOfPaper(table, count, EffectivePaper(*context->ucDevMode), 1);
    context->ucTrayValues[kBypass] = value;
    FillTrayPaperCombo(args->tcWindow, context, IDC_TRAY_BYPASS, table, avail, count, value,
                       args->tcSetHeight);
}

bool RowOffered(PUICONTEXT context, UINT listId, const TRAYPAPERITEM* table, const DWORD* avail,
                int row) {
    if (!TrayRowOffered(context, avail, row)) return false;
    return !(listId == IDC_TRAY_BYPASS && SheetModel(context) == MODEL_K10 &&
             table[row].tpPaper == kPaper667);
}

void SetItemHeight(HWND list, WPARAM index, int height) {
    if (height > 0) SendMessageW(list, CB_SETITEMHEIGHT, index, height);
}

// Adds an owner-drawn item with its data; false when the list is full.
bool AddItem(HWND list, LONG_PTR data, int height) {
    // The empty text merely creates the row; the value that identifies it is stored as item data
    // right after, at the index the list returned.
    LRESULT index = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("")));
    if (index < 0) return false;
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
    SetItemHeight(list, static_cast<WPARAM>(index), height);
    return true;
}

void SelectValue(HWND list, int value) {
    LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    // Row 0, the empty item, stays selected when no item has the value; of several matches the
    // last wins.
    WPARAM selected = 0;
    for (LRESULT i = 0; i < count; ++i)
        if (SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == value)
            selected = static_cast<WPARAM>(i);
    SendMessageW(list, CB_SETCURSEL, selected, 0);
}

// The row an item of a tray's list stands for: offered by the tray's table
// with that value; NULL when there is none.
const TRAYPAPERITEM* OfferedRow(PUICONTEXT context, UINT listId, LONG_PTR value) {
    int tray = TrayIndexOf(listId);
    if (tray < 0) return nullptr;
    const TRAYPAPERITEM* table;
    const DWORD* avail;
    int count = GetTrayPaperTable(context, &table, &avail, kSources[tray]);
    // A value match is not enough: the row must also pass RowOffered, the test that filled the
    // list, so an item whose row has since been withdrawn is not painted.
    for (int i = 0; i < count; ++i)
        if (table[i].tpValue == value && RowOffered(context, listId, table, avail, i))
            return &table[i];
    return nullptr;
}

LPCWSTR EdgePictureName(PUICONTEXT context, const TRAYPAPERITEM& row, bool enabled, LPWSTR buffer) {
    bool longEdge = row.tpEdge == 2;
    int model = SheetModel(context);
    if (model == MODEL_K20 || (model == MODEL_K10 && IsExportModel(context))) {
        UINT number = longEdge ? (enabled ? 3709 : 3711) : (enabled ? 3710 : 3712);
        // These models take the picture name from the language module, by a number without the
        // language code, and buffer must outlive the returned pointer. The other cases return a
        // literal and leave buffer untouched.
        CopyCut(buffer, LoadLangText(context->ucLangModule, number), kNameChars);
        return buffer;
    }
    if (longEdge) return enabled ? TEXT("LstELngEdg") : TEXT("LstDLngEdg");
    return enabled ? TEXT("LstEShtEdg") : TEXT("LstDShtEdg");
}

// Appends the text of number, cut to what the buffer holds.
void AppendText(PUICONTEXT context, LPWSTR text, int chars, UINT number) {
    int used = WStrLen(text);
    // text is terminated within chars, so at least one place remains for CopyCut; a full buffer
    // just gains nothing.
    CopyCut(text + used, LoadLangText(context->ucLangModule, number | context->ucLangCode),
            chars - used);
}

void PaintItem(const DRAWITEMSTRUCT* item, PUICONTEXT context, UINT listId) {
    const TRAYPAPERITEM* row = nullptr;
    if (item->itemData != 0) {
        row = OfferedRow(context, listId, static_cast<LONG_PTR>(item->itemData));
        if (!row) return;  // a value no row of the tray offers: nothing to show
    }
    HDC dc = item->hDC;
    COLORREF oldText = GetTextColor(dc), oldBack = GetBkColor(dc);
    // Disabled is tested first, so an item that is both disabled and selected is drawn in the
    // disabled colours.
    if (item->itemState & ODS_DISABLED) {
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    } else if (item->itemState & ODS_SELECTED) {
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    }
    constexpr int kChars = 2 * LANG_TEXT_CHARS;
    WCHAR text[kChars] = {};
    SIZE measured = {0, 0};
    if (!row) {
        AppendText(context, text, kChars, kEmptyText);
    } else {
        AppendText(context, text, kChars, row->tpName);
        AppendText(context, text, kChars, kSeparator);
        // Measured after the name and one separator: this width is where the edge picture goes, in
        // the gap the five further separators leave before the size.
        GetTextExtentPoint32W(dc, text, WStrLen(text), &measured);
        for (int i = 0; i < kSizeSeparators; ++i) AppendText(context, text, kChars, kSeparator);
        AppendText(context, text, kChars, row->tpSize);
    }
    RECT box = item->rcItem;
    // ETO_OPAQUE fills the whole item with the background colour, so no earlier highlight remains;
    // the picture must follow it or be painted over.
    ExtTextOutW(dc, box.left, box.top, ETO_OPAQUE, &box, text, static_cast<UINT>(WStrLen(text)),
                nullptr);
    const auto* controls = static_cast<const CTLFUNCTIONS*>(context->ucGlobals->pCtlTable);
    if (row && controls && controls->pfnDrawBitmap) {
        WCHAR name[kNameChars];
        OffsetRect(&box, measured.cx, 0);
        int oldMode = SetMapMode(dc, MM_TEXT);
        controls->pfnDrawBitmap(
            dc, kEdgePictureFlags,
            EdgePictureName(context, *row, !(item->itemState & ODS_DISABLED), name), &box);
        if (oldMode) SetMapMode(dc, oldMode);
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

}  // namespace

int GetTrayPaper(PUICONTEXT context, int tray) {
    if (tray < 1 || tray > kTrays) return 0;
    return PaperField(context->ucDevMode->pd, tray - 1);
}

int FillTrayPaperCombos(const TRAYCOMBOARGS* args) {
    PUICONTEXT context = args->tcContext;
    for (int tray = 0; tray < kBypass; ++tray) {
        const TRAYPAPERITEM* table;
        const DWORD* avail;
        int count = GetTrayPaperTable(context, &table, &avail, kSources[tray]);
        WORD value = StoredTrayValue(context, tray, table, count);
        context->ucTrayValues[tray] = value;
        FillTrayPaperCombo(args->tcWindow, context, IDC_TRAY_PAPER1 + tray, table, avail, count,
                           value, args->tcSetHeight);
    }
    FillBypassCombo(args);
    return 1;
}

int FillTrayPaperCombo(HWND hwnd, PUICONTEXT context, UINT listId, const TRAYPAPERITEM* table,
                       const DWORD* avail, int count, int select, BOOL setHeight) {
    HWND list = GetDlgItem(hwnd, static_cast<int>(listId));
    if (!table || !avail || !list) return 0;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    int height = 0;
    RECT client;
    // Seven tenths of the client height, with the division first: 25 gives 2 * 7 = 14. A height of
    // 0 leaves the item heights unchanged.
    if (setHeight && GetClientRect(list, &client)) height = (client.bottom - client.top) / 10 * 7;
    int added = 0;
    // The empty item goes in first and is not counted in the result, which is the number of paper
    // rows.
    if (AddItem(list, 0, height)) {
        for (int row = 0; row < count; ++row) {
            if (!RowOffered(context, listId, table, avail, row)) continue;
            if (!AddItem(list, table[row].tpValue, height)) break;
            ++added;
        }
    }
    // Index -1 addresses the selection field of the combo box, not an item.
    SetItemHeight(list, static_cast<WPARAM>(-1), height);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    SelectValue(list, select);
    return added;
}

void SelectTrayPaper(HWND hwnd, PUICONTEXT context, UINT listId) {
    int tray = TrayIndexOf(listId);
    HWND list = GetDlgItem(hwnd, static_cast<int>(listId));
    if (tray < 0 || !list) return;
    LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (selected < 0) return;  // no selection: nothing to store
    LRESULT value = SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
    if (value == CB_ERR) return;
    context->ucTrayValues[tray] = static_cast<WORD>(value);
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    // Searches TrayPaperItems and not the tray's own table, and takes the first row with the
    // value. The item got its value from the tray's table, so the values must agree between the
    // two.
    for (const TRAYPAPERITEM& row : TrayPaperItems) {
        if (row.tpValue != value) continue;
        PaperField(pd, tray) = row.tpPaper;
        if (row.tpEdge == 2)
            FeedWord(pd, tray) |= FeedBit(tray);
        else
            FeedWord(pd, tray) &= static_cast<WORD>(~FeedBit(tray));
        return;
    }
    PaperField(pd, tray) = 0;  // the empty item: the edge bit stays
}

void DrawTrayPaperItem(const DRAWITEMSTRUCT* item, PUICONTEXT context, UINT listId) {
    if (!item || !context) return;
    if (item->itemAction == ODA_FOCUS) {
        // DrawFocusRect works by XOR, so the same call both draws the rectangle and removes it.
        DrawFocusRect(item->hDC, &item->rcItem);
        return;
    }
    if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
    if (SheetModel(context) == MODEL_K30 && listId == IDC_TRAY_PAPER1 + 3 &&
        (context->ucDevMode->pd.pdSourceOption & 0x1))
        return;
    PaintItem(item, context, listId);
}
