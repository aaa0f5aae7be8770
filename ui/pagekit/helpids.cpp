// Context help: the renumbering of help-id tables and the help calls.
#include "helptables.h"
#include "messages.h"

namespace {

// The tables' pairs and their ending pair.
static_assert(std::size(BasicPageHelpIds) == 35);
static_assert(std::size(BasicPageP90HelpIds) == 9);
static_assert(std::size(PaperDialogHelpIds) == 16);
static_assert(std::size(UserSizeHelpIds) == 16);
static_assert(std::size(EtcPageHelpIds) == 19);
static_assert(std::size(UnitsLanguageHelpIds) == 10);
static_assert(std::size(PaperOrientHelpIds) == 11);
static_assert(HELP_LONGEST_TABLE >= std::size(BasicPageHelpIds));

// The renumbered copy of the last table MapHelpIds was given.
HELPIDPAIR gMappedIds[HELP_LONGEST_TABLE];

// The Basic pages' sub-sheet button, which lies over the page's picture.
constexpr int kBasicSheetButton = 103;

bool OlderNumberingModel(int model) {
    switch (model) {
    case MODEL_A10:
    case MODEL_A20:
    case MODEL_C10:
    case MODEL_C20:
    case MODEL_C20D:
    case MODEL_P90: return true;
    default: return false;
    }
}

// Whether the table's help file is one of the older families: A10, A20,
// C10 and P90, and C20 and C20D without the export bit.
bool NeedsMapping(PUICONTEXT context) {
    int model = SheetModel(context);
    if (!OlderNumberingModel(model)) return false;
    bool twin = model == MODEL_C20 || model == MODEL_C20D;
    return !(twin && IsExportModel(context));
}

DWORD OldTopic(DWORD topic) {
    for (const HELPRENUMBER& row : HelpRenumberTable)
        if (row.hrTopic == topic) return row.hrOldTopic;
    return topic;
}

// Pairs before the ending pair, or -1 when the table does not fit the buffer.
int TablePairs(const HELPIDPAIR* table) {
    for (size_t n = 0; n < HELP_LONGEST_TABLE; ++n)
        if (table[n][0] == 0 && table[n][1] == 0) return static_cast<int>(n);
    return -1;
}

// The window the help is given for: the item under the pointer, or the
// sub-sheet button of a Basic page when the point lies on it (edges
// included) and the model has the sub-sheet.
HWND HelpItemWindow(PUICONTEXT context, HWND hwnd, const HELPINFO* info) {
    HWND item = static_cast<HWND>(info->hItemHandle);
    HWND button = GetDlgItem(hwnd, kBasicSheetButton);
    const MODELREC* model = context->ucGlobals ? context->ucGlobals->pModelRec : nullptr;
    if (!button || !model || model->mrBasicPageCount == 0) return item;
    RECT r;
    if (!GetWindowRect(button, &r)) return item;
    POINT p = info->MousePos;
    bool inside = p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
    return inside ? button : item;
}

}  // namespace

const HELPIDPAIR* MapHelpIds(PUICONTEXT context, const HELPIDPAIR* table) {
    if (!context || !table || !NeedsMapping(context)) return table;
    // A table longer than every listed one is passed as it stands rather
    // than cut short.
    int pairs = TablePairs(table);
    if (pairs < 0) return table;
    bool exportModel = IsExportModel(context);
    for (int i = 0; i < pairs; ++i) {
        DWORD topic = table[i][1];
        gMappedIds[i][0] = table[i][0];
        if (exportModel)
            gMappedIds[i][1] = topic == 1111 ? 1014 : topic;
        else
            gMappedIds[i][1] = OldTopic(topic);
    }
    gMappedIds[pairs][0] = gMappedIds[pairs][1] = 0;
    return gMappedIds;
}

INT_PTR ShowContextHelp(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                        const HELPIDPAIR* table) {
    if (!context || !table) return 1;
    auto data = reinterpret_cast<ULONG_PTR>(table);
    if (message == WM_HELP) {
        const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
        if (info)
            WinHelpW(HelpItemWindow(context, hwnd, info), context->ucHelpFile, HELP_WM_HELP, data);
    } else if (message == WM_CONTEXTMENU) {
        WinHelpW(reinterpret_cast<HWND>(wParam), context->ucHelpFile, HELP_CONTEXTMENU, data);
    }
    return 1;
}

void ShowTopicHelp(PUICONTEXT context, HWND hwnd, DWORD topic) {
    if (!context) return;
    WinHelpW(hwnd, context->ucHelpFile, HELP_CONTEXT, topic);
}

BOOL UsesOldHelpTopics(PUICONTEXT context) {
    return context && OlderNumberingModel(SheetModel(context)) && !IsExportModel(context);
}
