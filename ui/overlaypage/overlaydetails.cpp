// The details dialog of the Overlay page: which pages get the form and on
// which side.
#include "overlaypage.h"
#include "pagekit.h"
#include "pageprocs.h"
#include "utils.h"

namespace {

// Runs the modal dialog that edits pdOverlayPages and pdOverlaySide. Opening it copies both values
// into two pending bytes, the buttons change only those bytes, and OK writes them back to the
// working record, so Cancel has nothing to undo. ExOverlayDlgProc passes its messages to the
// shared modal frame with kDetailsPage, which names ExOverlayPageProc as the page's handler; what
// that does not treat itself goes on to PageCommonCases.
constexpr UINT kTitle = 1924;
constexpr UINT kFrontPicture = 3713;
constexpr UINT kBackPicture = 3714;

// The choices while the dialog is open; process-wide, as one dialog of a
// process is open at a time.
BYTE g_pendingPages = 1;
BYTE g_pendingSide = 1;

const HELPIDPAIR kDetailsHelp[] = {
    {951, 1116}, {952, 1116}, {953, 1116}, {954, 1117}, {955, 1117}, {956, 1117},
    {957, 1117}, {958, 1020}, {961, 1008}, {1, 1004},   {2, 1005},   {0, 0},
};

const HELPIDPAIR* DetailsHelpTable(PUICONTEXT context) { return MapHelpIds(context, kDetailsHelp); }

const PAGEDEF kDetailsPage = {
    OVERLAY_DETAILS_TEMPLATE,
    ExOverlayPageProc,
    nullptr,
    960,
    0,
    PGF_PICTURES,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    DetailsHelpTable,
};

void ShowSidePicture(PUICONTEXT c, HWND hwnd, BYTE side) {
    UINT name = side == 1 ? kFrontPicture : kBackPicture;
    // The text of control 957 is the name of its picture, so changing the text and repainting
    // swaps the picture.
    SetDlgItemTextW(hwnd, 957, LoadLangText(c->ucLangModule, name));
    InvalidateRect(GetDlgItem(hwnd, 957), nullptr, TRUE);
}

void InitDetails(PUICONTEXT c, HWND hwnd) {
    SetWindowTextW(hwnd, LoadLangText(c->ucLangModule, kTitle | c->ucLangCode));
    SetControlTexts(c, hwnd, OVERLAY_DETAILS_TEMPLATE);
    const PRIVDEVMODE& pd = c->ucDevMode->pd;
    // The raw values are kept, while the buttons show any value but 1 as the second choice. A
    // stored pages value of 2 checks 953 and is still 2 after OK if no button is clicked.
    g_pendingPages = pd.pdOverlayPages;
    g_pendingSide = pd.pdOverlaySide;
    CheckRadioButton(hwnd, 952, 953, pd.pdOverlayPages == 1 ? 952 : 953);
    CheckRadioButton(hwnd, 955, 956, pd.pdOverlaySide == 1 ? 955 : 956);
    ShowSidePicture(c, hwnd, pd.pdOverlaySide == 1 ? 1 : 2);
}

// Models whose help files number the dialog's topic 1214.
bool NewHelpTopics(PUICONTEXT c) {
    int model = SheetModel(c);
    return IsOxbrinModel(model) || model == MODEL_B10 || model == MODEL_B20 || model == MODEL_A30 ||
           IsExportModel(c);
}

INT_PTR DetailsCommand(PUICONTEXT c, HWND hwnd, UINT id) {
    switch (id) {
    case 952: g_pendingPages = 1; break;
    // The second pages choice is stored as 3, not 2.
    case 953: g_pendingPages = 3; break;
    case 955:
        g_pendingSide = 1;
        ShowSidePicture(c, hwnd, 1);
        break;
    case 956:
        g_pendingSide = 2;
        ShowSidePicture(c, hwnd, 2);
        break;
    // The defaults reach only the pending bytes and the buttons; the record still waits for OK.
    case 958:
        g_pendingPages = 1;
        g_pendingSide = 1;
        CheckRadioButton(hwnd, 952, 953, 952);
        CheckRadioButton(hwnd, 955, 956, 955);
        ShowSidePicture(c, hwnd, 1);
        SetFocus(GetDlgItem(hwnd, 958));
        break;
    case 961:
        ShowTopicHelp(c, hwnd, NewHelpTopics(c) ? 1214 : 5);
        SetFocus(GetDlgItem(hwnd, 961));
        break;
    case IDOK:
        c->ucDevMode->pd.pdOverlayPages = g_pendingPages;
        c->ucDevMode->pd.pdOverlaySide = g_pendingSide;
        // The result 1 equals IDOK, which RunPageDialogs tests to report a change to the sheet.
        EndDialog(hwnd, 1);
        break;
    case IDCANCEL: EndDialog(hwnd, 0); break;
    default: return 0;
    }
    return 1;
}

}  // namespace

INT_PTR ExOverlayPageProc(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: InitDetails(context, hwnd); return 1;
    case WM_COMMAND: return DetailsCommand(context, hwnd, LOWORD(wParam));
    // Answered here so that the message does not reach PageCommonCases.
    case WM_DESTROY: return 0;
    default: return PageCommonCases(&kDetailsPage, context, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK ExOverlayDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ModalFrameProc(&kDetailsPage, hwnd, message, wParam, lParam);
}
