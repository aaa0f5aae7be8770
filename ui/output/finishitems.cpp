// The finishing choices of the Output page and the painter of their list
// items: a caption from the language library and an icon of the controls
// library named by a language-library string.
#include "messages.h"
#include "output.h"
#include "utils.h"

namespace {

// Kind in the high byte, position in the low byte; 0 is no finishing.
const WORD kFinishCodes[] = {0, 0x0102, 0x0202, 0x0101, 0x0201};
// The order is fixed by the icon strings, since an item's icon number is the table's base plus its
// index here. 0x0605 is kind 6 at position 5, which kCaptions turns into string 1504.
const WORD kFinishCodesK30[] = {0, 0x0502, 0x0501, 0x0605, 0x0603, 0x0604};

// The steps lay out four runs of five icon names: 1670 to 1674 normal, 1675 to 1679 disabled, 1680
// to 1684 landscape, 1685 to 1689 both. A new code needs a larger count and steps to match.
const FINISHTABLE kFinishTable = {kFinishCodes, 5, 1670, 5, 10};
const FINISHTABLE kFinishTableK30 = {kFinishCodesK30, 6, 1690, 6, 12};

constexpr UINT kNoFinishCaption = 1600;
constexpr int kPositions = 5;

// Caption numbers of kinds 1 to 6 at positions 1 to 5; 0 where the kind
// has no such position.
const UINT kCaptions[6][kPositions] = {
    {1515, 1514, 0, 0, 0}, {1513, 1512, 0, 0, 0}, {1517, 1516, 0, 0, 0},
    {1511, 1510, 0, 0, 0}, {1511, 1510, 0, 0, 0}, {0, 0, 1506, 1505, 1504},
};

constexpr int kIconSize = 32;
constexpr int kIconLift = 26;
constexpr int kCaptionDrop = 8;
constexpr int kNameChars = 64;

// The caption centred across the item, its top below the middle.
void DrawCaption(HDC dc, const RECT& r, LPCWSTR text) {
    int length = WStrLen(text);
    SIZE extent{};
    // An unmeasured caption counts as zero wide, so it starts at the item's middle instead of not
    // being drawn.
    if (!GetTextExtentPoint32W(dc, text, length, &extent)) extent.cx = 0;
    int x = r.left + (r.right - r.left - extent.cx) / 2;
    int y = r.top + (r.bottom - r.top) / 2 + kCaptionDrop;
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &r, text, static_cast<UINT>(length), nullptr);
}

void DrawFinishIcon(HDC dc, const RECT& r, HMODULE controls, LPCWSTR name) {
    HICON icon = controls && name[0] ? LoadIconW(controls, name) : nullptr;
    if (!icon) return;
    // The position and the 32-pixel icon size are meant as pixels, so the mapping mode is switched
    // for the draw. SetMapMode gives 0 on failure, and then there is nothing to restore.
    int mode = SetMapMode(dc, MM_TEXT);
    int height = r.bottom - r.top;
    // In an item 100 high the icon starts (50 - 26) / 2 = 12 below the top and ends at 44, clear
    // of the caption at 58.
    DrawIcon(dc, r.left + (r.right - r.left - kIconSize) / 2, r.top + (height / 2 - kIconLift) / 2,
             icon);
    if (mode) SetMapMode(dc, mode);
    DestroyIcon(icon);
}

void CopyText(LPWSTR out, LPCWSTR text) {
    WStrNCpy(out, text, kNameChars - 1);
    out[kNameChars - 1] = 0;
}

}  // namespace

// The list is filled and painted through this same choice, because an item's data is an index that
// means nothing without its table.
const FINISHTABLE* FinishTableOf(PUICONTEXT context) {
    return SheetModel(context) == MODEL_K30 ? &kFinishTableK30 : &kFinishTable;
}

// Code 0x0201 is kind 2 at position 1 and gives 1513. Kind 0, the code of no finishing, fails the
// range check and gets the caption 1600.
UINT FinishCaption(int kind, int position) {
    if (kind < 1 || kind > 6 || position < 1 || position > kPositions) return kNoFinishCaption;
    UINT number = kCaptions[kind - 1][position - 1];
    return number ? number : kNoFinishCaption;
}

bool FinishIconsLandscape(const DRVDEVMODE* record) {
    const PRIVDEVMODE& pd = record->pd;
    // Only a product of 2 counts, so a portrait sheet with 2 by 2 pages keeps the upright icons.
    bool twoUp = pd.pdNupOn && pd.pdNupColumns * pd.pdNupRows == 2;
    return (record->dm.dmOrientation == DMORIENT_PORTRAIT && twoUp) ||
           (record->dm.dmOrientation == DMORIENT_LANDSCAPE && !twoUp);
}

BOOL DrawFinishItem(const DRAWITEMSTRUCT* item, PUICONTEXT context, WORD* selected) {
    if (!item || !context || !context->ucDevMode) return FALSE;
    HDC dc = item->hDC;
    if (item->itemAction == ODA_FOCUS) {
        // DrawFocusRect inverts, so the same call draws the frame when focus comes and removes it
        // when focus goes.
        DrawFocusRect(dc, &item->rcItem);
        return TRUE;
    }
    if (item->itemAction != ODA_DRAWENTIRE && item->itemAction != ODA_SELECT) return FALSE;
    const FINISHTABLE* table = FinishTableOf(context);
    // An empty list paints item -1: only its focus.
    if (item->itemID == static_cast<UINT>(-1) ||
        item->itemData >= static_cast<ULONG_PTR>(table->ftCount)) {
        if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &item->rcItem);
        return TRUE;
    }
    UINT index = static_cast<UINT>(item->itemData);
    WORD code = table->ftCodes[index];
    bool disabled = (item->itemState & ODS_DISABLED) != 0;
    COLORREF oldText = 0, oldBack = 0;
    bool coloured = false;
    // Disabled is tested before selected, so a greyed item keeps its grey colours and does not
    // report its code.
    if (disabled) {
        oldText = SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        coloured = true;
    } else if (item->itemState & ODS_SELECTED) {
        if (selected) *selected = code;
        oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        coloured = true;
    }
    WCHAR caption[kNameChars], icon[kNameChars];
    UINT captionNumber = FinishCaption(code >> 8, code & 0xFF);
    CopyText(caption, LoadLangText(context->ucLangModule, captionNumber | context->ucLangCode));
    // The steps add up: item 2 of K30, disabled and landscape, is 1690 + 2 + 6 + 12 = 1710. Unlike
    // the caption, this number is not combined with the language code.
    UINT iconNumber = table->ftIconBase + index;
    if (disabled) iconNumber += table->ftDisabledStep;
    if (FinishIconsLandscape(context->ucDevMode)) iconNumber += table->ftLandscapeStep;
    CopyText(icon, LoadLangText(context->ucLangModule, iconNumber));
    DrawCaption(dc, item->rcItem, caption);
    HMODULE controls = context->ucGlobals ? context->ucGlobals->hCtlModule : nullptr;
    DrawFinishIcon(dc, item->rcItem, controls, icon);
    // The device context belongs to the list, so its colours are put back before the next item is
    // painted.
    if (coloured) {
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    }
    return TRUE;
}
