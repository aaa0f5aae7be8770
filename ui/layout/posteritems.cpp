// The poster modes of template 64 as an owner-drawn picture list: a
// caption from the language library and a POSTER bitmap of the controls
// library under it.
#include "layoutpage.h"
#include "paper.h"
#include "utils.h"

namespace {

// Item data 0 to 4: the mode and its caption (with the language code).
struct POSTERITEM {
    BYTE mode;
    UINT caption;
};
const POSTERITEM kPosterItems[] = {{0, 1600}, {2, 2}, {4, 3}, {8, 4}, {9, 5}};
constexpr int kItemCount = sizeof kPosterItems / sizeof kPosterItems[0];
constexpr ULONG_PTR kNineSheets = 4;
// Poster paper on which nine sheets are not offered.
constexpr SHORT kNoNineSheetPaper = 667;

// The bitmap names of the pictures: strings 1850 + item data, plus 1 for a
// disabled item (which names the next item's picture, there being no
// greyed ones) and plus 5 on an effectively landscape sheet. 1850 to 1854
// name the portrait pictures, 1855 to 1859 the landscape ones, and 1860
// the nine-sheet landscape picture again, for its disabled item.
constexpr UINT kFirstPicture = 1850;
constexpr UINT kDisabledStep = 1;
constexpr UINT kLandscapeStep = 5;

constexpr int kNameChars = 64;
constexpr int kCaptionGap = 6;
constexpr int kPictureDrop = 2;

LRESULT List(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageW(hwnd, LY_POSTERS, message, wParam, lParam);
}

// Once per page life: one column a quarter of the list wide, items as high
// as the list.
void SetListMetrics(HWND hwnd, PUICONTEXT c) {
    if (c->ucListInit1959) return;
    RECT client;
    HWND list = GetDlgItem(hwnd, LY_POSTERS);
    if (!list || !GetClientRect(list, &client)) return;
    List(hwnd, LB_SETCOLUMNWIDTH, static_cast<WPARAM>((client.right - client.left) / 4), 0);
    List(hwnd, LB_SETITEMHEIGHT, 0, client.bottom - client.top);
    c->ucListInit1959 = TRUE;
}

// A language string copied out of the shared buffer, terminated.
void CopyLangText(PUICONTEXT c, UINT number, LPWSTR out) {
    WStrNCpy(out, LoadLangText(c->ucLangModule, number | c->ucLangCode), kNameChars - 1);
    out[kNameChars - 1] = 0;
}

// Text colours of a disabled or selected item, given back at the end.
class ItemColours {
public:
    ItemColours(HDC dc, int text, int back) : dc_(dc) {
        text_ = SetTextColor(dc_, GetSysColor(text));
        back_ = SetBkColor(dc_, GetSysColor(back));
    }
    ~ItemColours() {
        SetTextColor(dc_, text_);
        SetBkColor(dc_, back_);
    }
    ItemColours(const ItemColours&) = delete;
    ItemColours& operator=(const ItemColours&) = delete;

private:
    HDC dc_;
    COLORREF text_, back_;
};

// The caption centred across the item, two text lines and a gap above its
// bottom; returns the text height.
int DrawCaption(const DRAWITEMSTRUCT* item, LPCWSTR text) {
    const RECT& r = item->rcItem;
    int length = WStrLen(text);
    SIZE extent{};
    if (!GetTextExtentPoint32W(item->hDC, text, length, &extent)) extent = {0, 0};
    int x = r.left + (r.right - r.left - extent.cx) / 2;
    int y = r.bottom - (2 * extent.cy + kCaptionGap);
    ExtTextOutW(item->hDC, x, y, ETO_CLIPPED, &r, text, static_cast<UINT>(length), nullptr);
    return extent.cy;
}

// The bitmap unscaled, centred across the item and in the room above the
// caption.
void DrawPicture(const DRAWITEMSTRUCT* item, HMODULE controls, LPCWSTR name, int textHeight) {
    HBITMAP bitmap = controls && name[0] ? LoadBitmapW(controls, name) : nullptr;
    if (!bitmap) return;
    BITMAP size{};
    HDC source = GetObjectW(bitmap, sizeof size, &size) ? CreateCompatibleDC(item->hDC) : nullptr;
    HGDIOBJ old = source ? SelectObject(source, bitmap) : nullptr;
    if (old) {
        const RECT& r = item->rcItem;
        int x = r.left + (r.right - r.left - size.bmWidth) / 2;
        int y = r.top + (r.bottom - r.top - 2 * textHeight - size.bmHeight - kCaptionGap) / 2 +
                kPictureDrop;
        int mode = SetMapMode(item->hDC, MM_TEXT);
        BitBlt(item->hDC, x, y, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
        if (mode) SetMapMode(item->hDC, mode);
        SelectObject(source, old);
    }
    if (source) DeleteDC(source);
    DeleteObject(bitmap);
}

void DrawItemBody(const DRAWITEMSTRUCT* item, PUICONTEXT c, bool disabled) {
    UINT data = static_cast<UINT>(item->itemData);
    WCHAR caption[kNameChars], picture[kNameChars];
    CopyLangText(c, kPosterItems[data].caption, caption);
    UINT number = kFirstPicture + data;
    if (disabled) number += kDisabledStep;
    if (DmTwoUpOrientation(c->ucDevMode) == DMORIENT_LANDSCAPE) number += kLandscapeStep;
    CopyLangText(c, number, picture);
    int textHeight = DrawCaption(item, caption);
    DrawPicture(item, c->ucGlobals ? c->ucGlobals->hCtlModule : nullptr, picture, textHeight);
}

}  // namespace

void FillPosterList(HWND hwnd, PUICONTEXT context) {
    SetListMetrics(hwnd, context);
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    bool noNine = pd.pdPosterPaper == kNoNineSheetPaper;
    if (noNine && pd.pdPosterMode == 9) pd.pdPosterMode = 8;
    List(hwnd, LB_RESETCONTENT, 0, 0);
    int selected = -1;
    for (int i = 0; i < kItemCount; ++i) {
        if (noNine && static_cast<ULONG_PTR>(i) == kNineSheets) continue;
        LRESULT at = List(hwnd, LB_ADDSTRING, 0, i);
        if (at >= 0 && kPosterItems[i].mode == pd.pdPosterMode) selected = static_cast<int>(at);
    }
    List(hwnd, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int SelectedPosterMode(HWND hwnd) {
    LRESULT at = List(hwnd, LB_GETCURSEL, 0, 0);
    if (at < 0) return -1;
    LRESULT data = List(hwnd, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    if (data < 0 || data >= kItemCount) return -1;
    return kPosterItems[data].mode;
}

BOOL DrawPosterItem(const DRAWITEMSTRUCT* item, PUICONTEXT context, WORD* selected) {
    if (!item || !context || !context->ucDevMode) return FALSE;
    if (item->itemAction == ODA_FOCUS) return DrawFocusRect(item->hDC, &item->rcItem);
    if (item->itemAction != ODA_DRAWENTIRE && item->itemAction != ODA_SELECT) return FALSE;
    // An empty list paints item -1: only its focus.
    if (item->itemID == static_cast<UINT>(-1) ||
        item->itemData >= static_cast<ULONG_PTR>(kItemCount)) {
        if (item->itemState & ODS_FOCUS) DrawFocusRect(item->hDC, &item->rcItem);
        return TRUE;
    }
    if (item->itemState & ODS_DISABLED) {
        ItemColours colours(item->hDC, COLOR_BTNSHADOW, COLOR_BTNFACE);
        DrawItemBody(item, context, true);
    } else if (item->itemState & ODS_SELECTED) {
        if (selected) *selected = kPosterItems[item->itemData].mode;
        ItemColours colours(item->hDC, COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT);
        DrawItemBody(item, context, false);
    } else {
        DrawItemBody(item, context, false);
    }
    return TRUE;
}
