// The watermark edit dialogs: a working copy of one entry edited with a live
// preview, stored into the list only by OK after every check.
#include "ctlproto.h"
#include "messages.h"
#include "pageprocs.h"
#include "records.h"
#include "utils.h"
#include "validator.h"
#include "waterpage.h"
#include "wmbitmap.h"
#include "wmlist.h"

namespace {

constexpr int kPreview = 1023;
constexpr int kAnchorTitle = 1046;
constexpr int kName = 1027;
constexpr int kText = 1029;
constexpr int kBrowse = 1030;
constexpr int kFont = 1032;
constexpr int kStyle = 1034;
constexpr int kFrame = 1036;
constexpr int kColour = 1038;
constexpr int kDensity = 1040;
constexpr int kSize = 1042;
constexpr int kAngle = 1044;
constexpr int kAnchor = 1047;
constexpr int kTile = 1048;
constexpr int kExtra = 1049;
constexpr int kFirstPage = 1050;
constexpr int kDefaults = 1068;
constexpr int kHelp = 1071;

// The offsets and gaps that are not in use while tiling is switched: one
// edit dialog at a time per process.
LONG g_savedPosX, g_savedPosY, g_savedGapX, g_savedGapY;
// The working entry of the open dialog.
PWATERMARKREC g_work;

// The record names the text template, but OpenEditDialog picks the one that is shown, so the
// bitmap and alternate forms run on this record too.
const PAGEDEF kEditDialog = {
    WMEDIT_TEXT_TEMPLATE,
    WatermarkEditProc,
    NULL,
    1069,
    0,
    PGF_KEEPGLOBALS,
    NULL,
    NULL,
    NULL,
    NULL,
    NULL,
    WatermarkHelpTable,
};

bool TextMark(PUICONTEXT c) { return (c->ucWatermarkMode & WMMODE_TEXT) != 0; }
int EditGroup(PUICONTEXT c) { return TextMark(c) ? GROUP_WMEDIT_TEXT : GROUP_WMEDIT_BITMAP; }
int Resolution(PUICONTEXT c) { return c->ucDevMode->dm.dmPrintQuality; }
// Called after a change of anchor, style, frame, size, angle or text. Density and colour do not
// touch the rectangle.
void ClearOrigin(PUICONTEXT c) { c->ucPvOriginRect = RECT{}; }

void SetLangText(PUICONTEXT c, HWND hwnd, int id, UINT number) {
    SetDlgItemTextW(hwnd, id, LoadLangText(c->ucLangModule, number | c->ucLangCode));
}

// The entry the page chose, or the list's first entry when none is chosen.
PWATERMARKREC ChosenEntry(PUICONTEXT c) {
    // The result points into the list itself and not to a copy. It is null when nothing is chosen
    // and there is no list.
    PWATERMARKREC chosen = SelectedWatermark(c);
    return chosen ? chosen : c->ucWatermarkList;
}

// Frees the working entry and ends the dialog with 1 (OK) or 0.
void EndEdit(PUICONTEXT c, HWND hwnd, int result) {
    // The pointer is cleared together with the free, so the WM_DESTROY that follows does not free
    // the block again. ucEditWatermark is turned back to the list for the same reason: it must not
    // keep pointing to freed memory.
    if (g_work) GlobalFree(g_work);
    g_work = nullptr;
    c->ucEditWatermark = ChosenEntry(c);
    EndDialog(hwnd, result);
}

void InitEditDialog(PUICONTEXT c, HWND hwnd) {
    // GPTR fills the block with zeros, so texts and numbers that are not set later start empty.
    auto* work = static_cast<PWATERMARKREC>(GlobalAlloc(GPTR, sizeof(WATERMARKREC)));
    // Without memory g_work stays null, and WatermarkEditProc hands the remaining messages to the
    // common cases.
    if (!work) {
        EndDialog(hwnd, 0);
        return;
    }
    g_work = work;
    bool text = TextMark(c);
    SetControlTexts(c, hwnd, text ? WMEDIT_TEXT_TEMPLATE : WMEDIT_BITMAP_TEMPLATE);
    UINT title;
    if (c->ucWatermarkMode & WMMODE_NEW) {
        // ResetSettingsGroup receives the context and no entry, so the working entry must be in
        // place before the call.
        c->ucEditWatermark = work;
        ResetSettingsGroup(c, EditGroup(c));
        title = text ? 1919 : 1920;
    } else {
        // The entry is copied by value, which is why Cancel needs no undo: the list still holds
        // the old one.
        if (const WATERMARKREC* chosen = SelectedWatermark(c)) *work = *chosen;
        c->ucEditWatermark = work;
        title = text ? 1921 : 1922;
    }
    SetWindowTextW(hwnd, LoadLangText(c->ucLangModule, title | c->ucLangCode));
    // A tiled entry has no position of its own, as OnTile sets it to zero. The default offsets of
    // its anchor are kept instead, ready for the moment when tiling is switched off.
    if (work->wrTile) {
        DefaultAnchorOffsets(c, work, &g_savedPosX, &g_savedPosY);
    } else {
        g_savedPosX = work->wrPosX;
        g_savedPosY = work->wrPosY;
    }
    g_savedGapX = work->wrTileGapX;
    g_savedGapY = work->wrTileGapY;
    // The preview needs its context before FillWatermarkDialog, the last step here, measures the
    // mark for it.
    SendDlgItemMessageW(hwnd, kPreview, ZCM_SETCONTEXT, 0, reinterpret_cast<LPARAM>(c));
    int model = SheetModel(c);
    if (model == MODEL_K30) SetLangText(c, hwnd, kAnchorTitle, 2772);
    if ((model == MODEL_C20 || model == MODEL_C20D) && !IsExportModel(c))
        SetLangText(c, hwnd, kBrowse, 2793);
    FillWatermarkDialog(c, hwnd);
}

// An empty name from the path or the text, an empty text from the name.
void CompleteTexts(PWATERMARKREC e) {
    // The validator runs before this, and its TextsFit refuses a text mark with both fields empty
    // and a bitmap mark without a path. So at least one field has content to copy from.
    if (!e->wrName[0]) {
        // The text may fill its field without a terminating null, so the copy has room for one
        // more.
        WCHAR source[WR_TEXT_CHARS + 1] = {};
        WStrNCpy(source, e->wrText, WR_TEXT_CHARS);
        if (e->wrType == WR_TYPE_BITMAP) {
            BitmapDisplayName(e->wrName, source, WR_NAME_CHARS);
        } else {
            WStrNCpy(e->wrName, source, WR_NAME_CHARS - 1);
            e->wrName[WR_NAME_CHARS - 1] = 0;
        }
    }
    // A bitmap mark is left out because its text is the path of the file. For a text mark named
    // "Draft" with no text, the text becomes "Draft".
    if (e->wrType != WR_TYPE_BITMAP && !e->wrText[0]) {
        WStrNCpy(e->wrText, e->wrName, WR_NAME_CHARS - 1);
        e->wrText[WR_NAME_CHARS - 1] = 0;
    }
}

// The bitmap's check at OK: true when its file gives a size range.
bool BitmapAccepted(PUICONTEXT c, HWND hwnd, const WATERMARKREC* e) {
    if (e->wrType != WR_TYPE_BITMAP) return true;
    WMDRAWREC record;
    FillMeasureRecord(e, &record);
    // Both results are dropped, since only the return code matters here. The size bounds of the
    // entry stay as RenewSizeBounds left them.
    int largest = 0, smallest = 0;
    int check = CheckWatermarkBitmap(&record, Resolution(c), WM_SIZE_LARGEST, WM_SIZE_SMALLEST,
                                     &largest, &smallest);
    if (check == WMBMP_OK) return true;
    LangMessageBox(c, hwnd, check == WMBMP_NO_RANGE ? 3053 : 3062, MB_ICONWARNING);
    return false;
}

// Puts the working entry into the list: a new one behind the last, an
// edited one in its place. False when the list has no room for it.
bool StoreEntry(PUICONTEXT c) {
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    WORD* count = c->ucWatermarkCountRef;
    if (!c->ucWatermarkList || !count) return false;
    if (c->ucWatermarkMode & WMMODE_NEW) {
        // A full list refuses the new entry before anything is written, so the settings keep their
        // former choice.
        if (*count >= WMLIST_ENTRIES) return false;
        c->ucWatermarkList[*count] = *c->ucEditWatermark;
        // The index is taken before the count grows: with 3 entries the new one goes to index 3
        // and the count becomes 4.
        pd.pdWatermarkIndex = static_cast<BYTE>(*count);
        ++*count;
    } else {
        if (pd.pdWatermarkIndex >= *count) return false;
        c->ucWatermarkList[pd.pdWatermarkIndex] = *c->ucEditWatermark;
    }
    pd.pdWatermarkOn = 1;
    return true;
}

void OnOk(PUICONTEXT c, HWND hwnd) {
    PWATERMARKREC e = c->ucEditWatermark;
    // The text group is passed for both kinds of mark. The validator tells them apart by
    // ucWatermarkMode and receives the address of the entry as the value.
    if (!ValidateSettingChange(hwnd, c, GROUP_WMEDIT_TEXT, IDOK, reinterpret_cast<LONG_PTR>(e), 0))
        return;
    // A refused file gives the mark no name.
    if (!BitmapAccepted(c, hwnd, e)) return;
    // Missing texts are filled in only now, so a refused OK leaves the entry as the user typed it.
    CompleteTexts(e);
    // StoreEntry is an argument and therefore runs before the body of EndEdit, which frees the
    // entry it copies from. The entry must not be used after this line.
    EndEdit(c, hwnd, StoreEntry(c) ? 1 : 0);
}

void OnBrowse(PUICONTEXT c, HWND hwnd) {
    WCHAR path[WR_TEXT_CHARS + 1] = {};
    WStrNCpy(path, c->ucEditWatermark->wrText, WR_TEXT_CHARS);
    if (!BrowseWatermarkBitmap(hwnd, path, nullptr, c->ucLangCode, c->ucDevMode, c->ucEditWatermark,
                               Resolution(c), c))
        return;
    // Setting the text of a single-line edit control sends EN_CHANGE, and OnTextChanged then
    // stores the path in the entry. This is why the path is not written to the entry here.
    SetDlgItemTextW(hwnd, kText, path);
    // A name is proposed only while the field is empty, so one typed by the user survives the
    // choice of another file.
    if (GetWindowTextLengthW(GetDlgItem(hwnd, kName)) == 0) {
        WCHAR name[WR_NAME_CHARS] = {};
        if (BitmapDisplayName(name, path, WR_NAME_CHARS)) SetDlgItemTextW(hwnd, kName, name);
        SetFocus(GetDlgItem(hwnd, kName));
    }
    RefreshEditPreview(c, hwnd);
}

LONG_PTR ChosenData(HWND hwnd, int id) {
    LRESULT row = SendDlgItemMessageW(hwnd, id, CB_GETCURSEL, 0, 0);
    // No selection gives -1. The callers test for a negative value before they narrow the result
    // to a byte.
    if (row < 0) return -1;
    return SendDlgItemMessageW(hwnd, id, CB_GETITEMDATA, row, 0);
}

void OnFontChosen(PUICONTEXT c, HWND hwnd) {
    LRESULT row = SendDlgItemMessageW(hwnd, kFont, CB_GETCURSEL, 0, 0);
    WCHAR face[WR_FONT_CHARS] = {};
    // CB_GETLBTEXT copies without a limit, so the length is checked first. A length equal to
    // WR_FONT_CHARS is refused too, as the terminating null would not fit.
    if (row < 0 || SendDlgItemMessageW(hwnd, kFont, CB_GETLBTEXTLEN, row, 0) >= WR_FONT_CHARS ||
        SendDlgItemMessageW(hwnd, kFont, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(face)) < 0)
        return;
    WStrNCpy(c->ucEditWatermark->wrFontName, face, WR_FONT_CHARS);
    RefreshEditPreview(c, hwnd);
    FillWatermarkDialog(c, hwnd);
}

void OnAnchorChosen(PUICONTEXT c, HWND hwnd) {
    LONG_PTR anchor = ChosenData(hwnd, kAnchor);
    if (anchor < 0 || anchor >= WM_ANCHOR_COUNT) return;
    PWATERMARKREC e = c->ucEditWatermark;
    // The anchor is stored first because DefaultAnchorOffsets reads it from the entry to choose
    // the signs of the offsets.
    e->wrAnchor = static_cast<BYTE>(anchor);
    DefaultAnchorOffsets(c, e, &e->wrPosX, &e->wrPosY);
    e->wrTileGapX = e->wrTileGapY = 0;
    ClearOrigin(c);
    FillWatermarkDialog(c, hwnd);
}

void OnTile(PUICONTEXT c, HWND hwnd) {
    PWATERMARKREC e = c->ucEditWatermark;
    e->wrTile = IsDlgButtonChecked(hwnd, kTile) == BST_CHECKED ? 1 : 0;
    // The pair that is not in use is kept in the globals and is zero in the entry. With position
    // 20, 30 and saved gaps 5, 5, ticking the box gives position 0, 0 and gaps 5, 5. Clearing it
    // brings back 20, 30 and sets the gaps to 0.
    if (e->wrTile) {
        g_savedPosX = e->wrPosX;
        g_savedPosY = e->wrPosY;
        e->wrPosX = e->wrPosY = 0;
        e->wrTileGapX = g_savedGapX;
        e->wrTileGapY = g_savedGapY;
    } else {
        g_savedGapX = e->wrTileGapX;
        g_savedGapY = e->wrTileGapY;
        e->wrPosX = g_savedPosX;
        e->wrPosY = g_savedPosY;
        e->wrTileGapX = e->wrTileGapY = 0;
    }
    FillWatermarkDialog(c, hwnd);
}

// A combo box choice stored as its item data.
void StoreChoice(PUICONTEXT c, HWND hwnd, int id, BYTE* field) {
    LONG_PTR data = ChosenData(hwnd, id);
    if (data < 0) return;
    *field = static_cast<BYTE>(data);
    ClearOrigin(c);
    RefreshEditPreview(c, hwnd);
}

void OnSlider(PUICONTEXT c, HWND hwnd, int id, LONG v) {
    PWATERMARKREC e = c->ucEditWatermark;
    switch (id) {
    // The slider shows percent and the entry holds 0 to 255. Adding 50 rounds to the nearest: 50
    // gives 12800 / 100 = 128, and 100 gives 255.
    case kDensity: e->wrDensity = static_cast<BYTE>((v * 255 + 50) / 100); break;
    case kSize:
        e->wrSize = static_cast<WORD>(v);
        ClearOrigin(c);
        break;
    case kAngle:
        e->wrAngle = static_cast<WORD>(v);
        ClearOrigin(c);
        // On these models the anchor list needs an unrotated and untiled mark, so it follows the
        // slider at once. On the K30 the angle has no influence on it.
        if (SheetModel(c) != MODEL_K30)
            EnableWindow(GetDlgItem(hwnd, kAnchor), e->wrAngle == 0 && !e->wrTile);
        break;
    default: return;
    }
    RefreshEditPreview(c, hwnd);
}

void OnTextChanged(PUICONTEXT c, HWND hwnd) {
    PWATERMARKREC e = c->ucEditWatermark;
    // The limit counts the terminating null, so at most WR_TEXT_CHARS - 1 characters arrive.
    GetDlgItemTextW(hwnd, kText, e->wrText, WR_TEXT_CHARS);
    ClearOrigin(c);
    RefreshEditPreview(c, hwnd);
    RenewSizeBounds(c, hwnd);
}

bool Checked(HWND hwnd, int id) { return IsDlgButtonChecked(hwnd, id) == BST_CHECKED; }

// The commands of the dialog; FALSE for those it leaves to the frame.
BOOL EditCommand(PUICONTEXT c, HWND hwnd, WORD id, WORD code, LPARAM lParam, INT_PTR* result) {
    PWATERMARKREC e = c->ucEditWatermark;
    bool selChange = code == CBN_SELCHANGE;
    switch (id) {
    case IDOK: OnOk(c, hwnd); return TRUE;
    case IDCANCEL: EndEdit(c, hwnd, 0); return TRUE;
    case kName:
        if (code == EN_CHANGE) GetDlgItemTextW(hwnd, kName, e->wrName, WR_NAME_CHARS);
        return TRUE;
    case kText:
        if (code == EN_CHANGE) OnTextChanged(c, hwnd);
        return TRUE;
    case kBrowse: OnBrowse(c, hwnd); return TRUE;
    case kFont:
        if (selChange) OnFontChosen(c, hwnd);
        return TRUE;
    case kStyle:
        if (selChange) StoreChoice(c, hwnd, kStyle, &e->wrStyle);
        return TRUE;
    case kFrame:
        if (selChange) StoreChoice(c, hwnd, kFrame, &e->wrFrame);
        return TRUE;
    case kColour:
        if (selChange) {
            // The row itself is stored, unlike in StoreChoice. FillChoices adds the colours in the
            // order of their values, so in an unsorted combo box row and value agree.
            LRESULT row = SendDlgItemMessageW(hwnd, kColour, CB_GETCURSEL, 0, 0);
            if (row >= 0) e->wrColor = static_cast<BYTE>(row);
            RefreshEditPreview(c, hwnd);
        }
        return TRUE;
    case kAnchor:
        if (selChange) OnAnchorChosen(c, hwnd);
        return TRUE;
    case kTile: OnTile(c, hwnd); return TRUE;
    case kExtra:
    // The pages field becomes 3 when the box is ticked and 1 when it is not. FillWatermarkDialog
    // ticks the box again for 3 alone.
    case kFirstPage:
        if (id == kExtra)
            e->wrExtra = Checked(hwnd, kExtra) ? 1 : 0;
        else
            e->wrPages = Checked(hwnd, kFirstPage) ? 3 : 1;
        RefreshEditPreview(c, hwnd);
        return TRUE;
    case kDefaults:
        ResetSettingsGroup(c, EditGroup(c));
        FillWatermarkDialog(c, hwnd);
        return TRUE;
    case kHelp:
        ShowTopicHelp(c, hwnd, WatermarkHelpContext(c));
        SetFocus(GetDlgItem(hwnd, kHelp));
        return TRUE;
    default:
        // The unit buttons and spin boxes belong to the alternate forms, so on the normal ones an
        // unknown id is left unhandled.
        if (AlternateTemplates(c)) return UnitsCommand(c, hwnd, id, code, lParam, result);
        return FALSE;
    }
}

}  // namespace

INT_PTR WatermarkEditProc(PUICONTEXT c, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        InitEditDialog(c, hwnd);
        return TRUE;
    }
    // The handlers below use the entry without a test of their own. Messages that arrive before
    // WM_INITDIALOG or after EndEdit, when there is no working entry, must therefore be turned
    // away here.
    if (!g_work || c->ucEditWatermark != g_work || !c->ucDevMode)
        return PageCommonCases(&kEditDialog, c, hwnd, message, wParam, lParam);
    INT_PTR result = 0;
    switch (message) {
    case WM_COMMAND:
        if (EditCommand(c, hwnd, LOWORD(wParam), HIWORD(wParam), lParam, &result)) return result;
        return 0;
    case ZCN_VALUECHANGED:
        OnSlider(c, hwnd, static_cast<int>(wParam), static_cast<LONG>(lParam));
        return 0;
    case ZCN_WATERMARKMOVED: ShowDraggedMark(c, hwnd); return 0;
    case WM_DESTROY:
        // A dialog closed without OK or Cancel leaves no working entry behind.
        if (g_work) GlobalFree(g_work);
        g_work = nullptr;
        c->ucEditWatermark = ChosenEntry(c);
        return PageCommonCases(&kEditDialog, c, hwnd, message, wParam, lParam);
    default: return PageCommonCases(&kEditDialog, c, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK WMSetDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ModalFrameProc(&kEditDialog, hwnd, message, wParam, lParam);
}
