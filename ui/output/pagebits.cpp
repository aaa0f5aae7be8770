// Small control helpers the Output and Duplex pages share.
#include "output.h"
#include "utils.h"

namespace {

// Counts the terminator, so a joined name holds at most 31 characters.
constexpr int kPictureNameChars = 32;

}  // namespace

void SetPageBackground(HWND hwnd, UINT backId, UINT labelId, bool legacy) {
    SetDlgItemTextW(hwnd, static_cast<int>(backId),
                    legacy ? TEXT("oldBasicBack") : TEXT("BasicBack"));
    HWND label = GetDlgItem(hwnd, static_cast<int>(labelId));
    // A template without the label is accepted; only the background name is set then.
    if (!label) return;
    ShowWindow(label, legacy ? SW_SHOW : SW_HIDE);
    EnableWindow(label, legacy ? TRUE : FALSE);
}

void SetPictureName(HWND hwnd, UINT id, LPCWSTR stem, LPCWSTR suffix1, LPCWSTR suffix2) {
    WCHAR name[kPictureNameChars];
    WStrNCpy(name, stem, kPictureNameChars - 1);
    name[kPictureNameChars - 1] = 0;
    for (LPCWSTR suffix : {suffix1, suffix2}) {
        int length = WStrLen(name);
        // A null suffix is skipped, and the copy is limited to the room left: HardDSort has 9
        // characters, which leaves 22. A longer name is cut, not overrun.
        if (suffix) WStrNCpy(name + length, suffix, kPictureNameChars - 1 - length);
        name[kPictureNameChars - 1] = 0;
    }
    SetDlgItemTextW(hwnd, static_cast<int>(id), name);
}

void CheckControl(HWND hwnd, UINT id, bool on) {
    CheckDlgButton(hwnd, static_cast<int>(id), on ? BST_CHECKED : BST_UNCHECKED);
}

bool IsControlChecked(HWND hwnd, UINT id) {
    // The third, indeterminate state counts as not checked.
    return IsDlgButtonChecked(hwnd, static_cast<int>(id)) == BST_CHECKED;
}

void EnableControl(HWND hwnd, UINT id, bool enable) {
    // Controls missing from a template are passed over, so callers can enable whole ranges of
    // numbers.
    if (HWND control = GetDlgItem(hwnd, static_cast<int>(id)))
        EnableWindow(control, enable ? TRUE : FALSE);
}

void RepaintPageControl(HWND hwnd, UINT id) {
    // Only marks the control for repainting, background included.
    if (HWND control = GetDlgItem(hwnd, static_cast<int>(id)))
        InvalidateRect(control, nullptr, TRUE);
}
