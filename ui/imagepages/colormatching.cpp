// The colour-matching dialog (template 54): the colour-matching method for
// text, graphics and images, on a snapshot level of its own.
#include "colormatching.h"

#include <iterator>

#include "colormatchingchoices.h"
#include "helptables.h"
#include "messages.h"
#include "pageprocs.h"

namespace {

// Runs a modal dialog of three lists that edit three fields of the working device record.
// ColorMatchingDlgProc hands messages to ModalFrameProc with the dialog's definition, which names
// ColorMatchingHandler. Opening takes a snapshot before the lists are filled; each selection is
// then written to the record at once and the lists are refilled from it. OK and Cancel both end in
// EndSettingsDialog with that snapshot, so the two calls must stay paired.
constexpr UINT kCaption = 1942;
constexpr int kHelpButton = 1148;
constexpr UINT kDescription = 1147;
constexpr DWORD kHelpTopic = 1080;
constexpr DWORD kOldHelpTopic = 11;

// All three lists share these choices, so an entry added here appears for text, images and
// graphics alike.
const COLORCHOICE kMatchChoices[] = {{0, 1120}, {1, 1121}, {2, 1123}};

// A list of the dialog and the field it shows, in the order of filling.
struct MATCHLIST {
    int mlCtrlId;
    // A pointer to member lets the same code read and write whichever field belongs to the list.
    DWORD PRIVDEVMODE::*mlField;
};
// The order is not that of the control ids and it matters: filling passes the index of one list on
// to the next, so the image list inherits from text and the graphic list from image.
const MATCHLIST kMatchLists[] = {
    {1141, &PRIVDEVMODE::pdColorMatchText},
    {1145, &PRIVDEVMODE::pdColorMatchImage},
    {1143, &PRIVDEVMODE::pdColorMatchGraphic},
};

// The snapshot of the open dialog; one at a time.
DIALOGSNAPSHOT g_snapshot;

const PAGEDEF kColorMatchingDialog = {
    COLORMATCH_TEMPLATE,
    ColorMatchingHandler,
    nullptr,
    kDescription,
    0,
    PGF_PICTURES,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    ColorPageHelpTable,
};

const MATCHLIST* ListOf(int id) {
    for (const MATCHLIST& list : kMatchLists)
        if (list.mlCtrlId == id) return &list;
    return nullptr;
}

void Focus(HWND hwnd, int id) {
    if (HWND control = GetDlgItem(hwnd, id)) SetFocus(control);
}

void TakeChoice(HWND hwnd, PUICONTEXT context, const MATCHLIST& list) {
    DWORD value = 0;
    // Without a chosen item the record stays as it is, and the refill puts the list back to the
    // stored value.
    if (ChosenChoice(hwnd, list.mlCtrlId, &value)) context->ucDevMode->pd.*list.mlField = value;
    FillColorMatchingDlg(hwnd, context);
}

void ShowHelp(HWND hwnd, PUICONTEXT context) {
    // Models with the older help files get topic 11, the others 1080.
    ShowTopicHelp(context, hwnd, UsesOldHelpTopics(context) ? kOldHelpTopic : kHelpTopic);
    Focus(hwnd, kHelpButton);
}

INT_PTR MatchCommand(PUICONTEXT context, HWND hwnd, WPARAM wParam) {
    int id = LOWORD(wParam);
    switch (id) {
    case IDOK:
    case IDCANCEL: EndSettingsDialog(context, &g_snapshot, hwnd, id == IDOK); return 1;
    case kHelpButton: ShowHelp(hwnd, context); return 1;
    default: break;
    }
    const MATCHLIST* list = ListOf(id);
    if (!list) return 0;
    // Other notifications of the three lists, such as gaining focus, count as handled but change
    // nothing; an id of no list returns 0.
    if (HIWORD(wParam) == CBN_SELCHANGE) TakeChoice(hwnd, context, *list);
    return 1;
}

void InitColorMatching(PUICONTEXT context, HWND hwnd) {
    // Comes first so that the snapshot is taken before the dialog can change the record.
    OpenDialogSnapshot(context, &g_snapshot);
    SetDialogCaption(hwnd, context, kCaption);
    SetControlTexts(context, hwnd, COLORMATCH_TEMPLATE);
    FillColorMatchingDlg(hwnd, context);
    // Cleared last, so the dialog starts unchanged whatever the filling above did to the flag.
    context->ucFlags &= ~UCF_CHANGED;
}

}  // namespace

const HELPIDPAIR* ColorPageHelpTable(PUICONTEXT context) {
    return MapHelpIds(context, ColorPageHelpIds);
}
// Stops the build when the table, 18 entries with its closing pair of zeros, outgrows
// HELP_LONGEST_TABLE.
static_assert(std::size(ColorPageHelpIds) <= HELP_LONGEST_TABLE);

void FillColorMatchingDlg(HWND hwnd, PUICONTEXT context) {
    // A value no item has keeps the index of the list filled before.
    int index = -1;
    // The first list starts from -1, as there is no earlier index to keep.
    for (const MATCHLIST& list : kMatchLists)
        index = FillChoiceList(hwnd, context, list.mlCtrlId, kMatchChoices,
                               static_cast<int>(std::size(kMatchChoices)),
                               context->ucDevMode->pd.*list.mlField, index);
}

INT_PTR ColorMatchingHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                             LPARAM lParam) {
    // The filling and selection code reads through ucDevMode unchecked, so without a record every
    // message is left unhandled, WM_INITDIALOG included.
    if (!context->ucDevMode) return 0;
    switch (message) {
    case WM_INITDIALOG: InitColorMatching(context, hwnd); return 1;
    case WM_COMMAND: return MatchCommand(context, hwnd, wParam);
    case WM_HELP:
    case WM_CONTEXTMENU:
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_ACTIVATE:
        return PageCommonCases(&kColorMatchingDialog, context, hwnd, message, wParam, lParam);
    default: return PageCtlColor(context, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK ColorMatchingDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ModalFrameProc(&kColorMatchingDialog, hwnd, message, wParam, lParam);
}
