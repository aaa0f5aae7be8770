// The settings-file dialog of the Basic page: the hook of the open dialog
// with template 23 and the actions of its save, read and delete buttons.
#include <commdlg.h>

#include "messages.h"
#include "pagekit.h"
#include "settingsfile.h"
#include "utils.h"

namespace {

// Handles one visit to the settings-file dialog in two stages. While the dialog is open, the hook
// finds the context through the OPENFILENAMEW kept in the window's user slot, and a press on one
// of the three buttons is noted in ucSettingsFileKind before the dialog is closed as if by OK.
// ApplySettingsFileChoice then carries the choice out on the chosen path. The path is remembered
// in both the context and its extension record, so the two must change together.
constexpr DWORD kTemplate = 23;
constexpr UINT kTitle = 1932;
constexpr UINT kSave = 1501;
constexpr UINT kRead = 1502;
constexpr UINT kDelete = 1503;
constexpr UINT kFileList = 1120;
constexpr UINT kFileTypes = 1136;
constexpr UINT kHelpButton = 1037;

constexpr UINT kMsgExists = 3061;
constexpr UINT kMsgMissing = 3062;
constexpr UINT kMsgWriteFailed = 3066;
constexpr UINT kMsgReadFailed = 3067;
constexpr UINT kMsgDelete = 3070;
// Cancel is the default button, so a stray Enter neither replaces nor deletes a file.
constexpr UINT kQuestion = MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2;

const HELPIDPAIR kFileHelpIds[] = {
    {1090, 1022}, {1152, 1022}, {1120, 1022}, {1088, 1025}, {1121, 1025},
    {1089, 1023}, {1136, 1023}, {1091, 1024}, {1137, 1024}, {1501, 1026},
    {1502, 1026}, {1503, 1026}, {2, 1005},    {1037, 1027}, {0, 0},
};

PUICONTEXT HookContext(HWND hwnd) {
    // The slot is zero until WM_INITDIALOG fills it, and messages such as WM_SETFONT come earlier,
    // so callers must expect null.
    auto* o = reinterpret_cast<OPENFILENAMEW*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return o ? reinterpret_cast<PUICONTEXT>(o->lCustData) : nullptr;
}

BOOL IsFile(LPCWSTR path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Remember(PUICONTEXT c, LPCWSTR path) {
    // One character is held back for the terminator, which is set by hand in case a long path is
    // cut.
    WStrNCpy(c->ucSettingsFile, path, UC_PATH_CHARS - 1);
    c->ucSettingsFile[UC_PATH_CHARS - 1] = 0;
    WStrCpy(c->ucExtRec->uxSettingsFile, c->ucSettingsFile);
}

// Folds only A to Z: "C:\A.vst" equals "c:\a.VST", but accented letters must match exactly.
bool SamePath(LPCWSTR a, LPCWSTR b) {
    for (; *a && *b; ++a, ++b) {
        WCHAR x = *a >= u'A' && *a <= u'Z' ? *a + 32 : *a;
        WCHAR y = *b >= u'A' && *b <= u'Z' ? *b + 32 : *b;
        if (x != y) return false;
    }
    // One text has ended here; they are equal only if both have, so "ab" differs from "abc".
    return *a == *b;
}

// An existing file is replaced only after the user agreed and the new one
// is whole.
int SaveChoice(HWND owner, PUICONTEXT c, LPCWSTR path) {
    if (IsFile(path) && LangMessageBox(c, owner, kMsgExists, kQuestion) != IDOK) return 0;
    if (WriteSettingsFile(owner, c, path))
        Remember(c, path);
    else
        LangMessageBox(c, owner, kMsgWriteFailed, MB_OK | MB_ICONEXCLAMATION);
    return 1;
}

int ReadChoice(HWND owner, PUICONTEXT c, LPCWSTR path) {
    if (!IsFile(path)) {
        LangMessageBox(c, owner, kMsgMissing, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (!ReadSettingsFile(owner, c, path)) {
        LangMessageBox(c, owner, kMsgReadFailed, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // Reached only after a full read, so a failed one keeps the earlier name.
    Remember(c, path);
    return 1;
}

int DeleteChoice(HWND owner, PUICONTEXT c, LPCWSTR path) {
    if (!IsFile(path)) {
        LangMessageBox(c, owner, kMsgMissing, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (LangMessageBox(c, owner, kMsgDelete, kQuestion) != IDOK) return 0;
    if (!DeleteFileW(path)) {
        LangMessageBox(c, owner, kMsgWriteFailed, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // The marker text 3700 replaces the name only if the remembered file itself was deleted;
    // IsSettingsFileInUse compares against the same text.
    if (SamePath(path, c->ucSettingsFile))
        WStrNCpy(c->ucSettingsFile, LoadLangText(c->ucLangModule, 3700), UC_PATH_CHARS - 1);
    WStrCpy(c->ucExtRec->uxSettingsFile, c->ucSettingsFile);
    return 1;
}

}  // namespace

UINT_PTR CALLBACK SettingsFileHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        if (PUICONTEXT c = HookContext(hwnd)) {
            SetWindowTextW(hwnd, LoadLangText(c->ucLangModule, kTitle | c->ucLangCode));
            SetControlTexts(c, hwnd, kTemplate);
        }
        return TRUE;
    }
    PUICONTEXT c = HookContext(hwnd);
    if (!c) return FALSE;
    switch (message) {
    case WM_HELP:
    case WM_CONTEXTMENU:
        return static_cast<UINT_PTR>(
            ShowContextHelp(c, hwnd, message, wParam, lParam, MapHelpIds(c, kFileHelpIds)));
    case WM_COMMAND: break;
    default: return FALSE;
    }
    UINT id = LOWORD(wParam);
    // The range test needs the three button numbers to stay consecutive.
    if (id >= kSave && id <= kDelete) {
        c->ucSettingsFileKind = static_cast<WORD>(id);
        // Posted rather than sent, so the dialog handles OK after this call has returned, with the
        // choice already stored.
        PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    // A double click takes the file as the save button does; the dialog
    // itself then ends with it.
    if (id == kFileList && HIWORD(wParam) == LBN_DBLCLK) c->ucSettingsFileKind = kSave;
    if (id == kFileTypes) return TRUE;
    if (id == kHelpButton) {
        SetFocus(GetDlgItem(hwnd, kHelpButton));
        return TRUE;
    }
    return FALSE;
}

int ApplySettingsFileChoice(HWND owner, PUICONTEXT context, LPCWSTR path, UINT choice) {
    if (!context || !path || !context->ucExtRec) return 0;
    switch (choice) {
    case kSave: return SaveChoice(owner, context, path);
    case kRead: return ReadChoice(owner, context, path);
    case kDelete: return DeleteChoice(owner, context, path);
    default: Remember(context, path); return 1;
    }
}
