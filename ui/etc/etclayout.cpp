// The Etc page's layout at initialisation: the model's moves, the hidden
// items and the closing of the gaps they leave.
#include "etclayout.h"

#include "messages.h"

namespace {

// The item list of the hide mask's bits 0 to 8; slot 6 (the bit of 935)
// holds no control.
constexpr UINT kItems[kEtcItemSlots] = {902, 903, 904, 905, 906, 907, 0, 908, 909};

void HideControl(HWND hwnd, UINT id) {
    HWND control = GetDlgItem(hwnd, static_cast<int>(id));
    if (!control) return;
    ShowWindow(control, SW_HIDE);
    EnableWindow(control, FALSE);
}

// Moves each control of from onto the corner of the control of to.
void MoveOnto(HWND hwnd, const UINT* from, const UINT* to, int count) {
    for (int i = 0; i < count; ++i) {
        POINT at;
        if (ControlCorner(hwnd, to[i], &at)) MoveControlTo(hwnd, from[i], at);
    }
}

void MoveK30(HWND hwnd) {
    static const UINT kFrom[] = {903, 904, 905, 906, 907, 908, 923, 924, 926, 925, 927, 935};
    static const UINT kTo[] = {911, 912, 913, 914, 915, 916, 928, 930, 932, 931, 933, 936};
    MoveOnto(hwnd, kFrom, kTo, static_cast<int>(std::size(kFrom)));
}

// The colour-plane group and 935 by the offset from 923's corner to 929's.
void MovePlanes(HWND hwnd) {
    POINT group, target;
    if (!ControlCorner(hwnd, 923, &group) || !ControlCorner(hwnd, 929, &target)) return;
    for (UINT id : {923u, 924u, 926u, 925u, 927u, 935u}) {
        POINT at;
        if (!ControlCorner(hwnd, id, &at)) continue;
        MoveControlTo(hwnd, id, POINT{at.x + target.x - group.x, at.y + target.y - group.y});
    }
}

void HidePlaceholders(HWND hwnd) {
    for (UINT id = 910; id <= 916; ++id) HideControl(hwnd, id);
    for (UINT id = 928; id <= 933; ++id) HideControl(hwnd, id);
    HideControl(hwnd, 936);
}

// Whether an item after slot stands at the corner of the item in slot.
bool LaterItemShares(HWND hwnd, int slot) {
    POINT corner;
    if (!kItems[slot] || !ControlCorner(hwnd, kItems[slot], &corner)) return false;
    for (int later = slot + 1; later < kEtcItemSlots; ++later) {
        POINT at;
        if (kItems[later] && ControlCorner(hwnd, kItems[later], &at) && at.x == corner.x &&
            at.y == corner.y)
            return true;
    }
    return false;
}

// Steps 3 and 4: hide the items of set bits; the visible ones move up into
// the places of the list's real items, from the last to the first.
void WalkHiddenItems(HWND hwnd, DWORD mask) {
    POINT places[kEtcItemSlots];
    int placeCount = 0;
    UINT visible[kEtcItemSlots];
    int visibleCount = 0;
    bool shared = false;
    for (int slot = 0; slot < kEtcItemSlots; ++slot) {
        if (kItems[slot] && ControlCorner(hwnd, kItems[slot], &places[placeCount])) ++placeCount;
        if (mask & (1u << slot)) {
            HideControl(hwnd, kItems[slot]);
            if (LaterItemShares(hwnd, slot)) shared = true;
        } else if (kItems[slot]) {
            visible[visibleCount++] = kItems[slot];
        }
    }
    if (shared) return;
    for (int k = visibleCount - 1; k >= 0; --k)
        if (k < placeCount) MoveControlTo(hwnd, visible[k], places[k]);
}

}  // namespace

bool ControlCorner(HWND hwnd, UINT id, POINT* corner) {
    HWND control = GetDlgItem(hwnd, static_cast<int>(id));
    RECT r;
    if (!control || !GetWindowRect(control, &r)) return false;
    corner->x = r.left;
    corner->y = r.top;
    return ScreenToClient(hwnd, corner) != FALSE;
}

void MoveControlTo(HWND hwnd, UINT id, POINT corner) {
    if (HWND control = GetDlgItem(hwnd, static_cast<int>(id)))
        SetWindowPos(control, nullptr, corner.x, corner.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void LayOutEtcPage(HWND hwnd, PUICONTEXT context) {
    const MODELREC* model = context->ucGlobals->pModelRec;
    int which = SheetModel(context);
    if (which == MODEL_K30)
        MoveK30(hwnd);
    else if ((which == MODEL_C20 || which == MODEL_C20D || which == MODEL_A20) &&
             !IsExportModel(context))
        MovePlanes(hwnd);
    HidePlaceholders(hwnd);
    WalkHiddenItems(hwnd, model->mrEtcHideMask);
    if (model->mrEtcHideMask & EHM_935) HideControl(hwnd, 935);
    if (which != MODEL_K30) HideControl(hwnd, 934);
}
