// The open dialog that chooses a watermark's bitmap file (template 37 of the
// controls library) and its hook.
#include <commdlg.h>

#include <iterator>

#include "messages.h"
#include "pagekit.h"
#include "utils.h"
#include "wmbitmap.h"

namespace {

// The dialog's block: filter, file name, initial folder and title, one part
// each.
constexpr int kPartChars = 260;
constexpr int kBlockChars = 1040;
static_assert(kBlockChars == 4 * kPartChars);
constexpr WORD kTemplate = 37;
// Without OFN_EXPLORER the hook and template belong to the old-style dialog, whose hook receives
// the dialog's own messages and gets the OPENFILENAMEW with WM_INITDIALOG.
constexpr DWORD kFlags =
    OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST;
static_assert(kFlags == 0x874);

constexpr UINT kTitleText = 1918;
constexpr UINT kFilterText = 1284;
constexpr UINT kOtherExtension = 3052;
constexpr UINT kNoRange = 3053;

// Controls of the template: file list, file types.
constexpr int kFileList = 1120;
constexpr int kFileTypes = 1136;

constexpr HELPIDPAIR kBitmapFileHelpIds[] = {{1090, 1279}, {1152, 1279}, {1120, 1279}, {1088, 1282},
                                             {1121, 1282}, {1089, 1280}, {1136, 1280}, {1091, 1281},
                                             {1137, 1281}, {1, 1004},    {2, 1005},    {1037, 1027},
                                             {0, 0}};

// The language code is ORed into the text number, so the two must not share bits.
LPCWSTR Text(PUICONTEXT c, UINT number, DWORD langCode) {
    return LoadLangText(c->ucLangModule, number | langCode);
}

// A language text cut to one part of the block.
void CopyPart(LPWSTR part, LPCWSTR text) {
    int n = 0;
    for (; n < kPartChars - 1 && text[n]; ++n) part[n] = text[n];
    part[n] = 0;
}

// The filter's last character separates its strings.
void SplitFilter(LPWSTR filter) {
    // The filter text has to end in its separator, whatever character that is. "A|*.a|" becomes
    // "A", "*.a" and an empty string: the last separator turns into a zero just before the
    // terminator, which gives the double zero that ends a filter list.
    int n = WStrLen(filter);
    if (n == 0) return;
    WCHAR separator = filter[n - 1];
    for (int i = 0; i < n; ++i)
        if (filter[i] == separator) filter[i] = 0;
}

// Only a is folded to lower case, and only A to Z, so b must be passed in lower case.
bool SameNoCase(LPCWSTR a, LPCWSTR b) {
    for (; *a && *b; ++a, ++b) {
        WCHAR x = *a >= 'A' && *a <= 'Z' ? static_cast<WCHAR>(*a + 32) : *a;
        if (x != *b) return false;
    }
    return *a == *b;
}

// Whether the file name's extension is "bmp", in any case.
bool IsBmpName(LPCWSTR path) {
    int dot = -1;
    for (int i = 0; path[i]; ++i) {
        if (path[i] == '.') dot = i;
        // A dot in a folder name does not count: "C:\a.bmp\x" has no extension. Of several dots in
        // the file name the last one decides.
        if (path[i] == '\\') dot = -1;
    }
    return dot >= 0 && SameNoCase(path + dot + 1, TEXT("bmp"));
}

// The next showing opens in the refused file's folder with its name.
void ReopenAt(LPWSTR folder, LPWSTR file) {
    // "C:\pics\a.txt" has its last backslash at 7, so folder becomes "C:\pics\" and file "a.txt".
    // A name without a backslash leaves both parts as they are.
    int slash = -1;
    for (int i = 0; file[i]; ++i)
        if (file[i] == '\\') slash = i;
    if (slash < 0) return;
    WStrNCpy(folder, file, slash + 1);
    folder[slash + 1] = 0;
    // The name moves to the front of the buffer it already lies in, so it goes through a copy to
    // avoid an overlapping one.
    WCHAR name[kPartChars];
    WStrCpy(name, file + slash + 1);
    WStrCpy(file, name);
}

void Warn(PUICONTEXT c, HWND owner, const DRVDEVMODE* settings, DWORD langCode, UINT number) {
    WCHAR caption[CCHDEVICENAME + 1];
    LangCaption(settings, caption);
    MessageBoxW(owner, Text(c, number, langCode), caption, MB_ICONWARNING);
}

// The check's answer for the chosen file; -1 when no memory is left for it.
int CheckChosen(LPCWSTR file, const WATERMARKREC* entry, int resolution) {
    // GPTR clears the record, so the fields not set here are zero. CheckWatermarkBitmap reads only
    // szTextA from it, and the two limits it returns are dropped, since only its result matters
    // here.
    auto* record = static_cast<PWMDRAWREC>(GlobalAlloc(GPTR, sizeof(WMDRAWREC)));
    if (!record) return -1;
    record->bMode = 1;
    record->bType = WR_TYPE_BITMAP | WM_TYPE_ANSI;
    record->wSize = entry ? entry->wrSize : 0;
    WStrToAStr(record->szTextA, file, WM_TEXT_BYTES);
    int largest = 0, smallest = 0;
    int result = CheckWatermarkBitmap(record, resolution, WM_SIZE_LARGEST, WM_SIZE_SMALLEST,
                                      &largest, &smallest);
    GlobalFree(record);
    return result;
}

// Filled afresh for each showing, because the dialog writes its results into the structure. The
// filter, file, folder and title pointers lead into the block, which must therefore outlive the
// call. The file part is both input and output: what ReopenAt leaves there is offered as the name
// next time.
void DescribeDialog(OPENFILENAMEW* o, HWND owner, LPWSTR block, PUICONTEXT c) {
    *o = OPENFILENAMEW{};
    o->lStructSize = sizeof *o;
    o->hwndOwner = owner;
    o->hInstance = c->ucGlobals ? c->ucGlobals->hCtlModule : nullptr;
    o->lpstrFilter = block;
    o->lpstrFile = block + kPartChars;
    o->nMaxFile = kPartChars;
    o->lpstrInitialDir = block + 2 * kPartChars;
    o->lpstrTitle = block + 3 * kPartChars;
    o->lpstrDefExt = TEXT("bmp");
    o->Flags = kFlags;
    // This is how the hook gets its context: HookContext reads it back from the structure.
    o->lCustData = reinterpret_cast<LPARAM>(c);
    o->lpfnHook = BitmapFileHookProc;
    o->lpTemplateName = MAKEINTRESOURCEW(kTemplate);
}

// Shows the dialog until a file is accepted: 1 (path set unless no memory
// was left for the check) or 0.
int ChooseUntilAccepted(HWND owner, LPWSTR path, LPWSTR block, DWORD langCode,
                        const DRVDEVMODE* settings, const WATERMARKREC* entry, int resolution,
                        PUICONTEXT c) {
    LPWSTR file = block + kPartChars;
    LPWSTR folder = block + 2 * kPartChars;
    for (;;) {
        OPENFILENAMEW o;
        DescribeDialog(&o, owner, block, c);
        // Zero stands for a failed dialog as well as for a cancelled one.
        if (!GetOpenFileNameW(&o)) return 0;
        if (!IsBmpName(file)) {
            Warn(c, owner, settings, langCode, kOtherExtension);
            ReopenAt(folder, file);
            continue;
        }
        int check = CheckChosen(file, entry, resolution);
        // A negative answer means that nothing was checked, so path keeps its old content although
        // the result is 1.
        if (check < 0) return 1;
        if (check == WMBMP_NO_RANGE) {
            Warn(c, owner, settings, langCode, kNoRange);
            ReopenAt(folder, file);
            continue;
        }
        // The caller's buffer must hold kPartChars characters, as the last of them is written even
        // for a short path.
        WStrNCpy(path, file, kPartChars - 1);
        path[kPartChars - 1] = 0;
        return 1;
    }
}

// Texts of the hook's dialog: title and controls by model.
constexpr int kRenamed[] = {1090, 1092, 1089, 1091, IDOK};
// Both text tables run parallel to kRenamed by index, so a control added there needs a number in
// each.
constexpr UINT kCompactTexts[] = {4010, 4011, 4012, 4013, 4014};
constexpr UINT kCommonTexts[] = {2047, 2048, 2049, 2050, 2043};

bool CompactModel(int model) {
    return model == MODEL_C20 || model == MODEL_C20D || model == MODEL_A30;
}

UINT TitleNumber(PUICONTEXT c) {
    int model = SheetModel(c);
    bool family = IsOxbrinModel(model) || CompactModel(model);
    // Within the family, an export model gets this title only with bit 0x4 of ucWatermarkMode set;
    // the other models of the family get it regardless.
    if (family && (!IsExportModel(c) || (c->ucWatermarkMode & 0x4))) return 4009;
    return 1923;
}

void SetHookTexts(HWND hwnd, PUICONTEXT c) {
    SetWindowTextW(hwnd, Text(c, TitleNumber(c), c->ucLangCode));
    // Narrower than the title's test: the compact texts need a compact model that is also an
    // export model, and the mode bit plays no part.
    bool compact = CompactModel(SheetModel(c)) && IsExportModel(c);
    for (size_t i = 0; i < std::size(kRenamed); ++i) {
        UINT number = compact ? kCompactTexts[i] : kCommonTexts[i];
        SetDlgItemTextW(hwnd, kRenamed[i], Text(c, number, c->ucLangCode));
    }
    SetDlgItemTextW(hwnd, IDCANCEL, Text(c, 2044, c->ucLangCode));
    SetDlgItemTextW(hwnd, 1037, Text(c, 2051, c->ucLangCode));
}

// Null until WM_INITDIALOG has stored the structure, so the hook passes on messages that arrive
// earlier.
PUICONTEXT HookContext(HWND hwnd) {
    auto* o = reinterpret_cast<OPENFILENAMEW*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return o ? reinterpret_cast<PUICONTEXT>(o->lCustData) : nullptr;
}

}  // namespace

int BrowseWatermarkBitmap(HWND owner, LPWSTR path, PVOID, DWORD langCode,
                          const DRVDEVMODE* settings, const WATERMARKREC* entry, int resolution,
                          PUICONTEXT context) {
    if (!path || !context) return 0;
    // GPTR clears the block, so the dialog first opens with an empty file name.
    auto* block = static_cast<LPWSTR>(GlobalAlloc(GPTR, kBlockChars * sizeof(WCHAR)));
    if (!block) return 0;
    CopyPart(block, Text(context, kFilterText, langCode));
    SplitFilter(block);
    UINT folder = GetWindowsDirectoryW(block + 2 * kPartChars, kPartChars);
    // A result this large is the length needed, not a copied path, so the folder part is emptied.
    // The Windows folder serves only the first showing; after a refusal ReopenAt puts the file's
    // folder in its place.
    if (folder >= static_cast<UINT>(kPartChars)) block[2 * kPartChars] = 0;
    CopyPart(block + 3 * kPartChars, Text(context, kTitleText, langCode));
    int result =
        ChooseUntilAccepted(owner, path, block, langCode, settings, entry, resolution, context);
    GlobalFree(block);
    return result;
}

UINT_PTR CALLBACK BitmapFileHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // lParam is the OPENFILENAMEW from DescribeDialog. It lives on the stack of
        // ChooseUntilAccepted, which stays in GetOpenFileNameW as long as the dialog is open.
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        if (PUICONTEXT c = HookContext(hwnd)) SetHookTexts(hwnd, c);
        return TRUE;
    }
    PUICONTEXT c = HookContext(hwnd);
    if (!c) return FALSE;
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == kFileList && HIWORD(wParam) == LBN_DBLCLK) {
            // A double click counts as OK. It is posted, not sent, so that the list box finishes
            // its notification before the dialog acts on it.
            PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
            return TRUE;
        }
        // TRUE keeps the dialog's own procedure from handling the message; FALSE passes it on.
        return LOWORD(wParam) == kFileTypes ? TRUE : FALSE;
    case WM_HELP:
    case WM_CONTEXTMENU:
        return static_cast<UINT_PTR>(
            ShowContextHelp(c, hwnd, message, wParam, lParam, MapHelpIds(c, kBitmapFileHelpIds)));
    default: return FALSE;
    }
}
