// The procedures of the Option page and of the option view dialog that the
// Basic page opens.
#include <prsht.h>

#include <cstring>

#include "messages.h"
#include "option.h"
#include "pageprocs.h"
#include "pagekit.h"

namespace {

// Routes the messages of two dialogs to their handlers. The Option page goes through PageFrameProc
// with kOptionFrame, after OpenOptionDialog has looked at its commands; the view dialog goes
// through ModalFrameProc with kViewFrame and reaches OptionViewHandler. The view borrows the
// texts, filling and painting of the tray page, but disables the tray controls once they are
// filled.
constexpr DWORD kViewHelpTopic = 1028;

// Ends with the {0, 0} row, since the table is handed over without a count; new rows belong before
// it. The buttons carry 0, which is BN_CLICKED.
const CHANGEMARK kOptionMarks[] = {
    {IDC_OPT_TRAYS, CBN_SELCHANGE},
    {IDC_OPT_MEMORY, CBN_SELCHANGE},
    {1265, CBN_SELCHANGE},
    {1266, CBN_SELCHANGE},
    {1267, CBN_SELCHANGE},
    {1268, CBN_SELCHANGE},
    {1269, CBN_SELCHANGE},
    {1270, CBN_SELCHANGE},
    {1271, CBN_SELCHANGE},
    {1272, CBN_SELCHANGE},
    {1273, CBN_SELCHANGE},
    {1274, CBN_SELCHANGE},
    {1275, CBN_SELCHANGE},
    {IDC_OPT_DUPLEX, 0},
    {IDC_TRAY_ADD, 0},
    {IDC_TRAY_REMOVE, 0},
    {IDC_TRAY_DEFAULT, 0},
    {IDC_TRAY_QUERY, 0},
    {0, 0},
};

const PAGEDEF kOptionFrame = {OPTION_TEMPLATE_ZANTO, OptionPageHandler, kOptionMarks};
const PAGEDEF kViewFrame = {OPTION_TEMPLATE_VIEW, OptionViewHandler};

// Buttons 318 (About) and 319 (font substitution) open their dialogs on
// the context; the font substitution marks the page changed.
void OpenOptionDialog(HWND hwnd, WPARAM wParam) {
    UINT id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED || (id != IDC_OPT_ABOUT && id != IDC_OPT_FONTS)) return;
    PUICONTEXT context = PageContext(hwnd);
    if (!context || !context->ucGlobals) return;
    bool p90 = SheetModel(context) == MODEL_P90;
    LPARAM value = reinterpret_cast<LPARAM>(context);
    HINSTANCE controls = context->ucGlobals->hCtlModule;
    if (id == IDC_OPT_ABOUT) {
        WORD about = p90 ? OPTION_TEMPLATE_ABOUT_P90 : OPTION_TEMPLATE_ABOUT;
        DialogBoxParamW(controls, MAKEINTRESOURCEW(about), hwnd, AboutDlgProc, value);
        return;
    }
    WORD fonts = p90 ? OPTION_TEMPLATE_FONTS_P90 : OPTION_TEMPLATE_FONTS;
    DialogBoxParamW(controls, MAKEINTRESOURCEW(fonts), hwnd, FontDlgProc, value);
    // Sent once the modal font dialog has closed, whatever it returned; the About branch has
    // already left without marking anything.
    SendMessageW(GetParent(hwnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
}

// The refresh enables controls according to the installed options, so the blanket disabling has to
// come last.
void ViewInit(HWND hwnd, PUICONTEXT context) {
    SetTrayPageTexts(hwnd, context);
    RefreshTrayOptionPage(hwnd, context);
    EnableAllTrayControls(hwnd, FALSE, context);
}

// OK commits the working records, though nothing here changes them.
void ViewCommand(HWND hwnd, PUICONTEXT context, UINT id) {
    switch (id) {
    case IDOK:
        std::memcpy(&context->ucCommittedDevMode, context->ucDevMode, sizeof(DRVDEVMODE));
        std::memcpy(&context->ucCommittedExt, context->ucExtRec, sizeof(UIEXTREC));
        EndDialog(hwnd, 1);
        break;
    case IDCANCEL: EndDialog(hwnd, 0); break;
    case IDC_TRAY_VIEWHELP: ShowTopicHelp(context, hwnd, kViewHelpTopic); break;
    default: break;
    }
}

}  // namespace

INT_PTR CALLBACK OptionDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The dialog runs modally inside this call, and the frame gets the same WM_COMMAND after it
    // closes.
    if (message == WM_COMMAND) OpenOptionDialog(hwnd, wParam);
    return PageFrameProc(&kOptionFrame, hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK OptionViewDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ModalFrameProc(&kViewFrame, hwnd, message, wParam, lParam);
}

INT_PTR OptionViewHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    // For other models each message is reported as handled and nothing is filled or painted here.
    if (!IsOxbrinModel(SheetModel(context))) return 1;
    switch (message) {
    case WM_INITDIALOG: ViewInit(hwnd, context); return 1;
    case WM_COMMAND: ViewCommand(hwnd, context, LOWORD(wParam)); return 1;
    case WM_NOTIFY: return 0;
    // Painting and the owner-drawn paper lists are handled as on the tray page.
    default: return TrayCommonCases(context, hwnd, message, wParam, lParam);
    }
}
