// What the Basic page opens beyond its dialogs and what it does on Apply:
// the Basic sub-sheet, the settings-file open dialog and the page's Apply
// work.
#include <commctrl.h>
#include <commdlg.h>
#include <prsht.h>

#include "basic.h"
#include "context.h"
#include "entry.h"
#include "messages.h"
#include "pagekit.h"
#include "paper.h"
#include "settingsfile.h"
#include "sheets.h"
#include "utils.h"
#include "wmform.h"
#include "wmlist.h"

namespace {

constexpr DWORD kDuplexTemplate = 28;
constexpr UINT kSubSheetCaption = 1903;
constexpr WORD kSettingsFileTemplate = 23;
constexpr UINT kForeignExtension = 3071;
constexpr int kTextChars = 260;
constexpr BYTE kNoFeedEdge = 2;
constexpr BYTE kFoldFinishing = 6;

// The sub-sheet's pages in list order: their count.
int DescribeBasicPages(PUICONTEXT c, PAGETABLE* table, PROPSHEETPAGEW* pages) {
    bool noDuplex = NeedsDuplexUnit(SheetModel(c)) && !(c->ucDevMode->pd.pdSourceOption & 1);
    int kept = 0;
    for (int i = 0; i < table->ptBasicCount; ++i) {
        DWORD dlgId = table->ptBasic.plDlgIds[i];
        if (dlgId == kDuplexTemplate && noDuplex) continue;
        DescribePage(c, &table->ptBasic, i, PSP_USETITLE | PSP_HASHELP, dlgId, &pages[kept++]);
    }
    return kept;
}

void RunSubSheet(HWND hwnd, PUICONTEXT c, PAGETABLE* table, PROPSHEETPAGEW* pages) {
    int kept = DescribeBasicPages(c, table, pages);
    InitCommonControls();
    WCHAR caption[PAGE_TITLE_CHARS * 2];
    WStrNCpy(caption, LoadLangText(c->ucLangModule, kSubSheetCaption | c->ucLangCode),
             PAGE_TITLE_CHARS * 2 - 1);
    caption[PAGE_TITLE_CHARS * 2 - 1] = 0;
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
    header.hwndParent = hwnd;
    header.hInstance = c->ucGlobals->hCtlModule;
    header.pszCaption = caption;
    header.nPages = static_cast<UINT>(kept);
    header.nStartPage = table->ptBasicStart < kept ? table->ptBasicStart : 0;
    header.ppsp = pages;
    PropertySheetW(&header);
}

// --- The settings-file open dialog

// The four texts of the dialog, 260 characters each.
struct OPENTEXTS {
    WCHAR otFilter[kTextChars];
    WCHAR otFile[kTextChars];
    WCHAR otFolder[kTextChars];
    WCHAR otTitle[kTextChars];
};
static_assert(sizeof(OPENTEXTS) == 2080);

bool IsFolder(LPCWSTR folder) {
    WCHAR path[kTextChars];
    WStrCpy(path, folder);
    int n = WStrLen(path);
    // "C:\" stays; "C:\dir\" is asked without its last separator.
    if (n > 3 && path[n - 1] == '\\') path[n - 1] = 0;
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Step a: the initial folder and the file name from the path.
void SplitStartPath(LPCWSTR path, OPENTEXTS* t) {
    int n = 0, cut = -1;
    for (; n < kTextChars - 1 && path[n]; ++n)
        if (path[n] == '\\') cut = n;
    MemFill(t->otFolder, 0, sizeof t->otFolder);
    MemFill(t->otFile, 0, sizeof t->otFile);
    for (int i = 0; i <= cut; ++i) t->otFolder[i] = path[i];
    for (int i = cut + 1; i < n; ++i) t->otFile[i - cut - 1] = path[i];
    if (cut < 0 || !IsFolder(t->otFolder)) {
        MemFill(t->otFolder, 0, sizeof t->otFolder);
        if (GetWindowsDirectoryW(t->otFolder, kTextChars) >= static_cast<UINT>(kTextChars))
            t->otFolder[0] = 0;
    }
}

// Step b: the filter's pairs, their separator (the text's last character)
// turned into NULs; it always ends in two NULs. An empty text gives no
// filter.
LPCWSTR BuildFilter(PUICONTEXT c, OPENTEXTS* t) {
    bool alternate = c->ucGlobals->pModelRec->mrModelFlags & MRMF_ALTFILTER;
    LPCWSTR text = LoadLangText(c->ucLangModule, (alternate ? 1286 : 1285) | c->ucLangCode);
    int length = WStrLen(text);
    MemFill(t->otFilter, 0, sizeof t->otFilter);
    if (!length) return nullptr;
    WCHAR separator = text[length - 1];
    for (int i = 0; i < length && i < kTextChars - 2; ++i)
        t->otFilter[i] = text[i] == separator ? 0 : text[i];
    return t->otFilter[0] ? t->otFilter : nullptr;
}

// What the open dialog gave.
enum OPENRESULT { OPEN_CANCELLED, OPEN_CHOSEN, OPEN_AGAIN };

OPENRESULT ShowOpenDialog(HWND hwnd, PUICONTEXT c, OPENTEXTS* t) {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd;
    ofn.hInstance = c->ucGlobals->hCtlModule;
    ofn.lpstrFilter = BuildFilter(c, t);
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = t->otFile;
    ofn.nMaxFile = kTextChars;
    ofn.lpstrInitialDir = t->otFolder;
    ofn.Flags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST;
    ofn.lpstrDefExt = TEXT("vst");
    ofn.lCustData = reinterpret_cast<LPARAM>(c);
    ofn.lpfnHook = SettingsFileHookProc;
    ofn.lpTemplateName = MAKEINTRESOURCEW(kSettingsFileTemplate);
    if (!GetOpenFileNameW(&ofn)) return OPEN_CANCELLED;
    if (!(ofn.Flags & OFN_EXTENSIONDIFFERENT)) return OPEN_CHOSEN;
    LangMessageBox(c, hwnd, kForeignExtension, MB_OK);
    return OPEN_AGAIN;
}

int RunSettingsFileDialog(HWND hwnd, PUICONTEXT c, OPENTEXTS* t) {
    WCHAR path[kTextChars];
    WStrNCpy(path, c->ucSettingsFile, kTextChars - 1);
    path[kTextChars - 1] = 0;
    for (;;) {
        SplitStartPath(path, t);
        OPENRESULT shown = ShowOpenDialog(hwnd, c, t);
        if (shown == OPEN_CANCELLED) return 0;
        // The dialog opens again in the folder of the path it gave.
        WStrNCpy(path, t->otFile, kTextChars - 1);
        path[kTextChars - 1] = 0;
        if (shown == OPEN_CHOSEN && ApplySettingsFileChoice(hwnd, c, path, c->ucSettingsFileKind))
            return 1;
    }
}

// --- Apply

// Every language's watermark sections of the work folder's watermark INI
// replaced by the settings file's: FALSE when a write failed.
BOOL TakeSettingsFileWatermarks(PUICONTEXT c) {
    WCHAR ini[UC_PATH_CHARS];
    GetWorkFolder(nullptr, ini, UC_PATH_CHARS);
    const WCHAR* name = c->ucGlobals->pModelRec->mrWatermarkIni;
    if (!ini[0] || WStrLen(ini) + WStrLen(name) >= UC_PATH_CHARS) return FALSE;
    WStrCat(ini, name);
    for (DWORD language : SettingsFileLanguages) {
        WMSECTIONS sections;
        WmSectionNames(language, &sections);
        if (!WritePrivateProfileStringW(sections.wsNum, nullptr, nullptr, ini) ||
            !WritePrivateProfileStringW(sections.wsType, nullptr, nullptr, ini))
            return FALSE;
    }
    return MergeWatermarkIni(ini, c->ucSettingsFile) &&
           WriteWatermarkList(c, c->ucWatermarkList, c->ucWatermarkCountRef, ini);
}

}  // namespace

void ShowBasicSubSheet(HWND hwnd, PUICONTEXT c) {
    if (!c || !c->ucGlobals || !c->ucGlobals->pModelRec) return;
    // The process's table, whose title buffers outlive the sub-sheet.
    PAGETABLE* table = PageTable();
    if (!table || table->ptBasicCount == 0) return;
    auto* pages = static_cast<PROPSHEETPAGEW*>(
        GlobalAlloc(GPTR, sizeof(PROPSHEETPAGEW) * table->ptBasicCount));
    if (!pages) return;
    BOOL pushed = PushSnapshot(c);
    RunSubSheet(hwnd, c, table, pages);
    if (pushed) PopSnapshot(c);
    GlobalFree(pages);
}

int ImportSettingsButton(HWND hwnd, PUICONTEXT c) {
    if (!c || !c->ucGlobals || !c->ucGlobals->pModelRec) return 0;
    auto* texts = static_cast<OPENTEXTS*>(GlobalAlloc(GPTR, sizeof(OPENTEXTS)));
    if (!texts) return 0;
    int result = RunSettingsFileDialog(hwnd, c, texts);
    GlobalFree(texts);
    return result;
}

void BasicApplyWork(PUICONTEXT c, HWND) {
    DRVDEVMODE& r = *c->ucDevMode;
    // Only a settings file still in use replaces the lists: a deleted one
    // leaves the watermark INI as it is.
    if (IsSettingsFileInUse(c)) TakeSettingsFileWatermarks(c);
    if (r.pd.pdWatermarkOn == 1) RenderWatermarkForm(c);
    r.pd.pdFeedEdgeCache = kNoFeedEdge;
    if (r.pd.pdFinishKind == kFoldFinishing) {
        int paper = r.pd.pdPosterMode ? r.pd.pdPosterPaper : r.pd.pdOutputPaper;
        r.pd.pdFeedEdgeCache = static_cast<BYTE>(DmGetFeedCode(c->ucGlobals, &r, paper));
    }
}
