// The open and save dialog of the form file: the old-style common dialog on
// the controls library's template, with its hook.
#include "messages.h"
#include "overlaypage.h"
#include "pagekit.h"
#include "utils.h"

namespace {

// Lets the user pick a form file in the Windows common file dialog and stores the accepted path in
// the working record, the recent combo and the recent list. BrowseOverlayFile splits the current
// path into a folder and a name, shows the dialog, and shows it again while the typed extension is
// not the default one. The OPENFILENAMEW carries the UI context in lCustData, from which the hook
// takes it for labels and help. pdOverlayFile is written only once a path has passed the extension
// check.
constexpr int kPart = UC_PATH_CHARS;
// One block of four parts: filter, file name, initial folder, title.
enum PART { PART_FILTER, PART_FILE, PART_FOLDER, PART_TITLE, PART_COUNT };
constexpr UINT kSaveTitle = 1925;
constexpr UINT kOpenTitle = 1926;
constexpr UINT kFilter = 1342;
constexpr UINT kAltFilter = 1343;
constexpr UINT kOtherExtension = 3045;
// OFN_EXPLORER is left out on purpose of the hook: without it the old-style dialog runs, whose
// WM_INITDIALOG passes the OPENFILENAMEW itself in lParam.
constexpr DWORD kSaveFlags =
    OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST;
static_assert(kSaveFlags == 0x864);
constexpr DWORD kOpenFlags = kSaveFlags | OFN_FILEMUSTEXIST;

const HELPIDPAIR kFileHelp[] = {
    {1090, 1118}, {1152, 1118}, {1120, 1118}, {1088, 1200}, {1121, 1200},
    {1089, 1119}, {1136, 1119}, {1091, 1201}, {1137, 1201}, {1, 1004},
    {2, 1005},    {1037, 1027}, {0, 0},
};

LPWSTR Part(LPWSTR block, PART part) { return block + part * kPart; }

// Copies at most chars characters of text into a part; the part was zeroed.
void PutText(LPWSTR part, LPCWSTR text, int chars) {
    // No NUL is written, so the callers pass at most kPart - 1 characters and the zeroed last one
    // ends the text.
    for (int i = 0; i < chars && text[i]; ++i) part[i] = text[i];
}

// The filter text, whose last character separates its pairs. Cut to leave
// the double NUL inside the part; an empty text gives no filter.
LPCWSTR PutFilter(PUICONTEXT c, LPWSTR part) {
    bool alt = (c->ucGlobals->pModelRec->mrModelFlags & MRMF_ALTFILTER) != 0;
    LPCWSTR text = LoadLangText(c->ucLangModule, (alt ? kAltFilter : kFilter) | c->ucLangCode);
    int length = WStrLen(text);
    if (length == 0) return nullptr;
    // A text such as "Forms|*.vof|" names '|' as its separator, and each '|' becomes the NUL that
    // the dialog expects between the strings.
    WCHAR separator = text[length - 1];
    int kept = length < kPart - 2 ? length : kPart - 2;
    for (int i = 0; i < kept; ++i) part[i] = text[i] == separator ? 0 : text[i];
    // A leading NUL would mean an empty list, so the dialog then gets no filter at all.
    return part[0] ? part : nullptr;
}

// Step 2: the folder up to its last backslash and the name behind it, or
// the Windows directory and no name.
void PutStart(LPWSTR block, LPCWSTR start) {
    if (!start[0]) {
        WCHAR folder[MAX_PATH];
        UINT n = GetWindowsDirectoryW(folder, MAX_PATH);
        if (n > 0 && n < kPart) PutText(Part(block, PART_FOLDER), folder, kPart - 1);
        return;
    }
    // Without a backslash this stays -1: the folder gets 0 characters and the whole text is the
    // file name.
    int slash = -1;
    for (int i = 0; start[i]; ++i)
        if (start[i] == '\\') slash = i;
    // For "C:\forms\a.vof" slash is 8, so 9 characters, "C:\forms\", go to the folder and "a.vof"
    // to the name.
    PutText(Part(block, PART_FOLDER), start, slash + 1 < kPart ? slash + 1 : kPart - 1);
    PutText(Part(block, PART_FILE), start + slash + 1, kPart - 1);
}

// Shows the dialog once: TRUE with the chosen path in the file part.
BOOL RunFileDialog(HWND hwnd, PUICONTEXT c, BOOL save, LPWSTR block, OPENFILENAMEW* ofn) {
    LPCWSTR filter = PutFilter(c, Part(block, PART_FILTER));
    PutText(Part(block, PART_TITLE),
            LoadLangText(c->ucLangModule, (save ? kSaveTitle : kOpenTitle) | c->ucLangCode),
            kPart - 1);
    *ofn = OPENFILENAMEW{};
    ofn->lStructSize = sizeof *ofn;
    ofn->hwndOwner = hwnd;
    ofn->hInstance = c->ucGlobals->hCtlModule;
    ofn->lpstrFilter = filter;
    ofn->nFilterIndex = 1;
    // This buffer works both ways: it holds the proposed name going in and the full chosen path
    // coming out.
    ofn->lpstrFile = Part(block, PART_FILE);
    ofn->nMaxFile = kPart;
    ofn->lpstrInitialDir = Part(block, PART_FOLDER);
    ofn->lpstrTitle = Part(block, PART_TITLE);
    ofn->Flags = save ? kSaveFlags : kOpenFlags;
    // The dialog appends this to a name typed without an extension, and compares with it to set
    // OFN_EXTENSIONDIFFERENT.
    ofn->lpstrDefExt = TEXT("vof");
    ofn->lCustData = reinterpret_cast<LPARAM>(c);
    ofn->lpfnHook = OverlayFileHookProc;
    ofn->lpTemplateName = MAKEINTRESOURCEW(OVERLAY_FILE_TEMPLATE);
    return save ? GetSaveFileNameW(ofn) : GetOpenFileNameW(ofn);
}

void CopyPath(LPWSTR dest, LPCWSTR src) {
    int i = 0;
    for (; i < UC_PATH_CHARS - 1 && src[i]; ++i) dest[i] = src[i];
    dest[i] = 0;
}

// The models whose export form names the dialog's labels itself.
void SetExportLabels(PUICONTEXT c, HWND hwnd) {
    int model = SheetModel(c);
    if (!IsExportModel(c) || (model != MODEL_C20 && model != MODEL_C20D && model != MODEL_A30))
        return;
    // The order pairs the controls with consecutive strings: 1090 gets 4010, 1092 gets 4011, 1089
    // gets 4012 and 1091 gets 4013.
    const UINT ids[] = {1090, 1092, 1089, 1091};
    for (UINT i = 0; i < 4; ++i)
        SetDlgItemTextW(hwnd, static_cast<int>(ids[i]),
                        LoadLangText(c->ucLangModule, (4010 + i) | c->ucLangCode));
}

PUICONTEXT HookContext(HWND hwnd) {
    // DWLP_USER is filled by the hook's WM_INITDIALOG; a help message that finds it null is left
    // unhandled.
    auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return ofn ? reinterpret_cast<PUICONTEXT>(ofn->lCustData) : nullptr;
}

}  // namespace

// Returns 1 when a path was chosen and stored; 0 after a cancel, a dialog error, a failed
// allocation or an incomplete context.
int BrowseOverlayFile(HWND hwnd, PUICONTEXT context, BOOL save) {
    if (!context || !context->ucGlobals || !context->ucDevMode) return 0;
    auto* block = static_cast<LPWSTR>(GlobalAlloc(GPTR, PART_COUNT * kPart * sizeof(WCHAR)));
    if (!block) return 0;
    WCHAR start[UC_PATH_CHARS];
    CopyPath(start, context->ucDevMode->pd.pdOverlayFile);
    int chosen = 0;
    for (;;) {
        // Each round starts from zeros, because PutText adds no terminator and a longer text of
        // the last round would show through.
        MemFill(block, 0, PART_COUNT * kPart * sizeof(WCHAR));
        PutStart(block, start);
        OPENFILENAMEW ofn;
        if (!RunFileDialog(hwnd, context, save, block, &ofn)) break;
        // Kept outside the block, the path survives the clearing, so a repeated dialog opens on
        // the folder and name just entered.
        CopyPath(start, Part(block, PART_FILE));
        if (ofn.Flags & OFN_EXTENSIONDIFFERENT) {
            LangMessageBox(context, hwnd, kOtherExtension | context->ucLangCode, MB_OK);
            continue;
        }
        CopyPath(context->ucDevMode->pd.pdOverlayFile, start);
        SetDlgItemTextW(hwnd, IDC_OVL_RECENT, start);
        // Set before the call: SelectRecentOverlay changes the index only if the path is already
        // listed, and otherwise pushes it to entry 0.
        context->ucOverlayIndex = 0;
        SelectRecentOverlay(context, 0, start);
        chosen = 1;
        break;
    }
    GlobalFree(block);
    return chosen;
}

UINT_PTR CALLBACK OverlayFileHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
        auto* c = ofn ? reinterpret_cast<PUICONTEXT>(ofn->lCustData) : nullptr;
        if (c) {
            SetControlTexts(c, hwnd, OVERLAY_FILE_TEMPLATE);
            SetExportLabels(c, hwnd);
        }
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        return 1;
    }
    case WM_COMMAND:
        // A double click on an entry of list 1120 acts as a press of OK.
        if (LOWORD(wParam) == 1120 && HIWORD(wParam) == LBN_DBLCLK) {
            SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
            return 1;
        }
        // A nonzero result keeps the dialog's own procedure from handling the commands of 1136.
        return LOWORD(wParam) == 1136 ? 1 : 0;
    case WM_HELP:
    case WM_CONTEXTMENU: {
        PUICONTEXT c = HookContext(hwnd);
        if (!c) return 0;
        return static_cast<UINT_PTR>(
            ShowContextHelp(c, hwnd, message, wParam, lParam, MapHelpIds(c, kFileHelp)));
    }
    default: return 0;
    }
}
