// What the Image, Colour and Mono pages share: lists filled from the model
// record, rows of label and list hidden and closed up, sliders, previews
// and the per-model tests.
#include "colorpreview.h"
#include <prsht.h>

#include "ctlproto.h"
#include "imagepages.h"
#include "utils.h"

namespace {

// The top-left corner of a control in the client coordinates of hwnd.
bool ControlCorner(HWND hwnd, int id, POINT* corner) {
    HWND control = GetDlgItem(hwnd, id);
    RECT r;
    if (!control || !GetWindowRect(control, &r)) return false;
    corner->x = r.left;
    corner->y = r.top;
    // GetWindowRect gives screen coordinates, but SetWindowPos places a child in its parent's
    // client coordinates, so the saved corner is converted here.
    MapWindowPoints(nullptr, hwnd, corner, 1);
    return true;
}

// Only the position changes: SWP_NOSIZE makes the zero width and height ignored, and SWP_NOZORDER
// keeps the tab order.
void MoveControlTo(HWND hwnd, int id, POINT corner) {
    if (HWND control = GetDlgItem(hwnd, id))
        SetWindowPos(control, nullptr, corner.x, corner.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Compares the top-left corners only, so controls of different sizes can share a place. A missing
// control shares none.
bool SameScreenPlace(HWND hwnd, int a, int b) {
    HWND first = GetDlgItem(hwnd, a), second = GetDlgItem(hwnd, b);
    RECT ra, rb;
    if (!first || !second || !GetWindowRect(first, &ra) || !GetWindowRect(second, &rb))
        return false;
    return ra.left == rb.left && ra.top == rb.top;
}

// Step 1's guard: a later row's label where a hidden row's label stands
// means the template stacks its rows already.
bool RowsShareAPlace(HWND hwnd, const PAGEROW rows[PAGE_ROWS], DWORD mask) {
    for (int k = 0; k < PAGE_ROWS; ++k) {
        if (!(mask & (1u << k))) continue;
        // The later row counts whether or not the mask hides it too.
        for (int later = k + 1; later < PAGE_ROWS; ++later)
            if (SameScreenPlace(hwnd, rows[k].prLabel, rows[later].prLabel)) return true;
    }
    return false;
}

}  // namespace

int FillModelList(HWND hwnd, PUICONTEXT context, int ctrlId, const MODELITEM* items, int count,
                  const DWORD* value, LISTFILL* fill, ITEMFILTER filter, ITEMTEXT text) {
    HWND list = GetDlgItem(hwnd, ctrlId);
    // Without the control, fill keeps the index of the list before.
    if (!list) return -1;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    int match = -1;
    for (int i = 0; i < count; ++i) {
        const MODELITEM& item = items[i];
        if (filter && !filter(context, &item)) continue;
        DWORD number = text ? text(context, &item) : item.miStrId;
        LPCWSTR label = LoadLangText(context->ucLangModule, number | context->ucLangCode);
        LRESULT index = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
        // CB_ERR and CB_ERRSPACE are both negative; a string that was not added has no index to
        // attach a value to.
        if (index < 0) continue;
        SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), item.miValue);
        // The index is the one the list returned, not i: if the filter drops item 0, item 1 stands
        // at index 0. Of several items with the same value the first one added wins.
        if (match < 0 && value && item.miValue == *value) match = static_cast<int>(index);
    }
    // Without a match the index of the list before is tried. If that was 4 and this list has three
    // items, CB_SETCURSEL clears the selection and the function returns -1, while fill still holds
    // 4.
    if (match >= 0) fill->lfIndex = match;
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(fill->lfIndex), 0);
    return static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
}

bool SelectedItemValue(HWND hwnd, int ctrlId, DWORD* value) {
    LRESULT index = SendDlgItemMessageW(hwnd, ctrlId, CB_GETCURSEL, 0, 0);
    if (index < 0) return false;
    LRESULT data = SendDlgItemMessageW(hwnd, ctrlId, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    if (data == CB_ERR) return false;
    *value = static_cast<DWORD>(data);
    return true;
}

// Row k keeps its number, but the j-th visible row takes the j-th template place. With mask 2, row
// 1 is hidden, visible becomes 0, 2, 3, and rows 2 and 3 move to places 1 and 2.
void HidePageRows(HWND hwnd, const PAGEROW rows[PAGE_ROWS], DWORD mask) {
    mask &= (1u << PAGE_ROWS) - 1;
    if (!mask) return;
    // The template's places, read before anything moves.
    POINT labels[PAGE_ROWS] = {}, lists[PAGE_ROWS] = {};
    for (int k = 0; k < PAGE_ROWS; ++k) {
        ControlCorner(hwnd, rows[k].prLabel, &labels[k]);
        ControlCorner(hwnd, rows[k].prList, &lists[k]);
    }
    // Tested before any move, since moving creates shared places itself. For the same reason a
    // second call with the same mask only hides again: after mask 2, row 2 already stands on
    // hidden row 1, and the rows do not move up twice.
    bool stacked = RowsShareAPlace(hwnd, rows, mask);
    int visible[PAGE_ROWS], shown = 0;
    for (int k = 0; k < PAGE_ROWS; ++k) {
        bool hidden = (mask & (1u << k)) != 0;
        if (hidden) {
            ShowControl(hwnd, rows[k].prLabel, false);
            ShowControl(hwnd, rows[k].prList, false);
        } else {
            visible[shown++] = k;
        }
    }
    if (stacked) return;
    for (int j = shown - 1; j >= 0; --j) {
        MoveControlTo(hwnd, rows[visible[j]].prLabel, labels[j]);
        MoveControlTo(hwnd, rows[visible[j]].prList, lists[j]);
    }
}

void ShowControl(HWND hwnd, int id, bool show) {
    HWND control = GetDlgItem(hwnd, id);
    if (!control) return;
    ShowWindow(control, show ? SW_SHOW : SW_HIDE);
    // Hiding alone would leave the control's keyboard mnemonic working, so it is disabled as well.
    EnableWindow(control, show ? TRUE : FALSE);
}

void EnablePageControl(HWND hwnd, int id, bool enable) {
    if (HWND control = GetDlgItem(hwnd, id)) EnableWindow(control, enable ? TRUE : FALSE);
}

void SetLangControlText(PUICONTEXT context, HWND hwnd, int id, UINT number) {
    SetDlgItemTextW(hwnd, id, LoadLangText(context->ucLangModule, number | context->ucLangCode));
}

void RenameModelItems(MODELITEM* items, int count, const DWORD* from, const DWORD* to, int pairs) {
    for (int i = 0; i < count; ++i)
        for (int p = 0; p < pairs; ++p)
            if (items[i].miStrId == from[p]) {
                items[i].miStrId = to[p];
                // One rename per item: with the pairs 1 to 2 and 2 to 3, going on would turn
                // string 1 into 3.
                break;
            }
}

BYTE SliderSetting(HWND hwnd, int id, WPARAM channel) {
    auto value = static_cast<int>(SendDlgItemMessageW(hwnd, id, ZCM_GETVALUE, channel, 0));
    // Moves -50 to 50 onto 0 to 100, which fits the BYTE: -50 is stored as 0, 20 as 70.
    return static_cast<BYTE>(value + 50);
}

void SetSliderSetting(HWND hwnd, int id, WPARAM channel, BYTE setting) {
    const int value = setting - 50;
    SendDlgItemMessageW(hwnd, id, ZCM_SETRANGE, 50, static_cast<LPARAM>(-50));
    // For a channel, wParam carries the channel number and the value goes into lParam; a single
    // slider takes the value in wParam.
    if (channel)
        SendDlgItemMessageW(hwnd, id, ZCM_SETVALUE, channel, static_cast<LPARAM>(value));
    else
        SendDlgItemMessageW(hwnd, id, ZCM_SETVALUE, static_cast<WPARAM>(value), 0);
}

void ResetPreviewList(HWND hwnd, int id) {
    SendDlgItemMessageW(hwnd, id, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessageW(hwnd, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("")));
}

void RedrawPreview(HWND hwnd, PUICONTEXT context, int ctrlId, int resourceId) {
    // Colours cached under the earlier settings must not be used for the new picture.
    ClearColorCache(static_cast<PPREVIEWCACHEENTRY>(context->ucColorPreview));
    DrawColorPreview(hwnd, context, ctrlId, resourceId);
}

INT_PTR ActivatePreviewPage(HWND hwnd, int ctrlId) {
    // Posted rather than sent, so the redraw runs after this notification has been answered.
    PostMessageW(hwnd, WM_COMMAND, static_cast<WPARAM>(ctrlId), 0);
    InvalidateRect(hwnd, nullptr, TRUE);
    // For PSN_SETACTIVE a result of 0 accepts the activation; the TRUE returned tells the dialog
    // manager to use that result.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
    return TRUE;
}

INT_PTR DrawPreviewItem(HWND hwnd, PUICONTEXT context, WPARAM item, int ctrlId, int resourceId) {
    if (item != static_cast<WPARAM>(ctrlId)) return FALSE;
    // Makes the list box do its pending painting now; done later, it would cover the preview drawn
    // next.
    if (HWND list = GetDlgItem(hwnd, ctrlId)) UpdateWindow(list);
    RedrawPreview(hwnd, context, ctrlId, resourceId);
    return TRUE;
}
