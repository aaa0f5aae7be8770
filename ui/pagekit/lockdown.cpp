// The lockdown of the controls the user may not change. One set of lists
// serves every page and dialog; a control the window lacks is skipped.
#include "pagekit.h"
#include "statefiles.h"

namespace {

// Controls first to last, inclusive.
struct CTRLRANGE {
    WORD crFirst;
    WORD crLast;
};

// Printer-wide data: installable options and trays, user codes, font
// substitution and the function-level dialog.
const CTRLRANGE kPrinterWideControls[] = {
    {305, 305},   {314, 317}, {319, 319},   {1251, 1275}, {1277, 1277},
    {1283, 1283}, {402, 407}, {1201, 1212}, {1634, 1635}, {1602, 1633},
};

// The printer's default document settings, edited on Windows NT 4: the
// Quality, Basic, paper, Output, Duplex, Scaling, N-up, Overlay, Watermark
// and Etc controls (the Quality pictures and the Basic pictures apart).
const CTRLRANGE kDocumentControls[] = {
    {152, 152}, {157, 167}, {169, 170}, {173, 185}, {108, 108}, {110, 118}, {120, 120}, {122, 132},
    {134, 134}, {136, 136}, {138, 138}, {201, 212}, {607, 617}, {658, 660}, {665, 665}, {667, 678},
    {680, 687}, {703, 703}, {728, 744}, {746, 746}, {768, 780}, {782, 782}, {808, 818}, {820, 820},
    {858, 866}, {873, 873}, {902, 908}, {919, 919}, {923, 927}, {935, 935}, {939, 939},
};

// Under Terminal Services: the form overlay, the watermark and the two
// settings-file buttons.
const CTRLRANGE kSessionControls[] = {
    {808, 818}, {820, 820}, {858, 866}, {873, 873}, {134, 134}, {919, 919},
};

// The Quality page's mode pictures and their disabled bitmaps.
constexpr int kQualityPictureFirst = 153;
const WCHAR* const kQualityPicturesOff[] = {TEXT("qty_mode1_d"), TEXT("qty_mode2_d"),
                                            TEXT("qty_mode3_d"), TEXT("qty_mode4_d")};

// The Basic page's computer and printer pictures.
constexpr int kComputerPicture = 109;
constexpr int kPrinterPicture = 121;

template <size_t N>
void DisableRanges(HWND hwnd, const CTRLRANGE (&ranges)[N]) {
    for (const CTRLRANGE& r : ranges) EnableControlRange(hwnd, r.crFirst, r.crLast, FALSE);
}

// The first unnamed control (id -1, kept as 0xFFFF by 16-bit templates).
void DisableFirstUnnamed(HWND hwnd) {
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if ((GetDlgCtrlID(c) & 0xFFFF) != 0xFFFF) continue;
        EnableWindow(c, FALSE);
        return;
    }
}

// A picture control shows the bitmap its text names.
void ShowPicture(HWND hwnd, int id, LPCWSTR picture) {
    HWND control = GetDlgItem(hwnd, id);
    if (!control) return;
    SetWindowTextW(control, picture);
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
}

void LockDocumentControls(HWND hwnd) {
    if (GetDlgItem(hwnd, kQualityPictureFirst)) {
        for (int i = 0; i < 4; ++i) {
            EnableWindow(GetDlgItem(hwnd, kQualityPictureFirst + i), FALSE);
            ShowPicture(hwnd, kQualityPictureFirst + i, kQualityPicturesOff[i]);
        }
    }
    if (GetDlgItem(hwnd, kComputerPicture)) {
        ShowPicture(hwnd, kComputerPicture, TEXT("ComputerDis"));
        ShowPicture(hwnd, kPrinterPicture, TEXT("PrinterDis"));
    }
    DisableRanges(hwnd, kDocumentControls);
    DisableFirstUnnamed(hwnd);
}

// Windows NT 4 (major version below 5); another system when the version
// cannot be read.
bool IsWindowsNt4() {
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExW(&info) && info.dwMajorVersion < 5;
}

}  // namespace

int ApplyLockdown(HWND hwnd, PUICONTEXT context) {
    if (!context) return 0;
    if (!context->ucMayChange) {
        DisableRanges(hwnd, kPrinterWideControls);
        DisableFirstUnnamed(hwnd);
        if (IsWindowsNt4() && !(context->ucFlags & UCF_LOCKED)) LockDocumentControls(hwnd);
    }
    if (!DmIsTerminalServer()) return 0;
    DisableRanges(hwnd, kSessionControls);
    return DmApplySessionLimits(context->ucDevMode) ? 1 : 0;
}
