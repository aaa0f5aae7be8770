// The old-style open and save dialogs: the caller's template (or the
// built-in one) with the standard controls, filled from the root's
// folders and the caller's filter; the hook hears every message first.
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <map>

#include "comdlg32/folders.h"
#include "user32/template_writer.h"

namespace winplat::comdlg {
namespace {

// One of these lives on the frame of Run for each call. Its folder and patterns decide what the
// lists show, so after changing either, the lists must be filled again.
struct FileDialog {
    LPOPENFILENAMEW ofn = nullptr;
    bool save = false;
    std::u16string folder;    // the folder listed: "C:\" or "C:\a" without a trailing backslash
    std::u16string patterns;  // of the chosen filter
    std::vector<std::u16string> filters;      // description, patterns, description ...
    std::vector<std::u16string> folderPaths;  // the folder of each item of lst2
    DWORD error = 0;
};

// The outcome of the latest call, read by CommDlgExtendedError. Run overwrites it at the start, so
// an earlier error does not survive a later success.
DWORD g_error = 0;
// From window to record, entered at WM_INITDIALOG. Messages that come before find no record and
// are left to the default handling.
std::map<HWND, FileDialog*> g_dialogs;

FileDialog* DialogOf(HWND hwnd) {
    auto it = g_dialogs.find(hwnd);
    return it == g_dialogs.end() ? nullptr : it->second;
}

// The length returned is used, so a missing control or an empty field gives an empty string.
// Longer text is cut to MAX_PATH - 1 characters.
std::u16string ItemText(HWND dlg, int id) {
    WCHAR buf[MAX_PATH];
    UINT n = GetDlgItemTextW(dlg, id, buf, MAX_PATH);
    return std::u16string(buf, n);
}

// Folds the letters A to Z only; accented and other letters compare as they are.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool SameNoCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// "desc\0patterns\0...\0\0" into its strings.
std::vector<std::u16string> SplitFilter(LPCWSTR filter) {
    std::vector<std::u16string> out;
    // Ends at the empty string that closes the list, or after 512 strings. "Text\0*.txt\0\0" gives
    // "Text" and "*.txt".
    for (LPCWSTR p = filter; p && *p && out.size() < 512;) {
        std::u16string s(p);
        out.push_back(s);
        p += s.size() + 1;
    }
    // A last description without patterns is dropped, so for every description at 2 * i there are
    // patterns at 2 * i + 1.
    if (out.size() % 2) out.pop_back();
    return out;
}

void FillFolders(HWND dlg, FileDialog* fd) {
    HWND list = GetDlgItem(dlg, lst2);
    SetDlgItemTextW(dlg, stc1, fd->folder.c_str());
    // Cleared together with the list, because an item number of lst2 is used as an index into this
    // vector. Each item added below must have its path pushed in the same step.
    fd->folderPaths.clear();
    if (!list) return;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // The path down from the drive's root, then the folders below.
    std::u16string path;
    size_t start = 0;
    // "C:\a\b" adds the items "C:\", "a" and "b" with the paths "C:\", "C:\a" and "C:\a\b". For
    // "C:\" the piece after the backslash is empty and is skipped, which leaves the root alone.
    while (start <= fd->folder.size()) {
        size_t end = fd->folder.find(u'\\', start);
        if (end == std::u16string::npos) end = fd->folder.size();
        std::u16string part = fd->folder.substr(start, end - start);
        if (!part.empty()) {
            path += (path.empty() ? u"" : u"\\") + part;
            // A path of two characters is the bare drive; it gets its backslash back for the text
            // and the stored path, while path itself stays without one so that the next join does
            // not double it.
            std::u16string shown = path.size() == 2 ? path + u"\\" : part;
            fd->folderPaths.push_back(path.size() == 2 ? path + u"\\" : path);
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        }
        start = end + 1;
    }
    for (const std::u16string& sub : SubFolders(fd->folder)) {
        fd->folderPaths.push_back(Resolve(fd->folder, sub));
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sub.c_str()));
    }
}

// Shows the files of the current folder that fit the current patterns, so both must be set before
// the call.
void FillFiles(HWND dlg, FileDialog* fd) {
    HWND list = GetDlgItem(dlg, lst1);
    if (!list) return;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::u16string& f : Files(fd->folder, fd->patterns))
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
}

void FillDrives(HWND dlg, FileDialog* fd) {
    HWND combo = GetDlgItem(dlg, cmb2);
    if (!combo) return;
    std::vector<std::u16string> drives = Drives();
    for (size_t i = 0; i < drives.size(); ++i) {
        std::u16string shown{Lower(drives[i][0]), u':'};
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        if (SameNoCase(drives[i], fd->folder.substr(0, 2))) SendMessageW(combo, CB_SETCURSEL, i, 0);
    }
}

void ChangeFolder(HWND dlg, FileDialog* fd, const std::u16string& folder) {
    // The copy must come first: a double click in lst2 passes a reference into folderPaths, and
    // FillFolders clears that vector.
    fd->folder = folder;
    FillFolders(dlg, fd);
    FillFiles(dlg, fd);
}

// Tries the folder named in lpstrFile, then lpstrInitialDir, then the root of C:. A folder that
// does not exist is passed over without a message, and relative names are taken from C:\.
std::u16string StartFolder(LPOPENFILENAMEW ofn) {
    std::u16string file = ofn->lpstrFile ? ofn->lpstrFile : u"";
    std::u16string fromFile = Resolve(u"C:\\", FolderOf(file));
    // A bare file name says nothing about a folder, so only a name with a backslash is considered
    // here.
    if (file.find(u'\\') != std::u16string::npos && IsFolder(fromFile)) return fromFile;
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) {
        std::u16string dir = Resolve(u"C:\\", ofn->lpstrInitialDir);
        if (IsFolder(dir)) return dir;
    }
    return u"C:\\";
}

void Init(HWND dlg, FileDialog* fd) {
    LPOPENFILENAMEW ofn = fd->ofn;
    fd->filters = SplitFilter(ofn->lpstrFilter);
    // The caller counts filters from one, and zero means the first here. With two filters,
    // nFilterIndex 2 gives index 1 and the patterns at 3; nFilterIndex 3 gives index 2, fails the
    // test 4 >= 4 and falls back to 0.
    DWORD index = ofn->nFilterIndex ? ofn->nFilterIndex - 1 : 0;
    if (index * 2 >= fd->filters.size()) index = 0;
    fd->patterns = fd->filters.empty() ? u"*.*" : fd->filters[index * 2 + 1];
    if (HWND types = GetDlgItem(dlg, cmb1)) {
        for (size_t i = 0; i < fd->filters.size(); i += 2)
            SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fd->filters[i].c_str()));
        SendMessageW(types, CB_SETCURSEL, index, 0);
    }
    SetWindowTextW(dlg, ofn->lpstrTitle ? ofn->lpstrTitle : fd->save ? u"Save As" : u"Open");
    std::u16string name = NameOf(ofn->lpstrFile ? ofn->lpstrFile : u"");
    // With no file name given, the field shows the patterns, so pressing OK at once only filters
    // the list again.
    SetDlgItemTextW(dlg, edt1, name.empty() ? fd->patterns.c_str() : name.c_str());
    FillDrives(dlg, fd);
    // Comes after the patterns are set, because it fills the file list with them.
    ChangeFolder(dlg, fd, StartFolder(ofn));
}

// Only shows the message, titled like the dialog. The callers return right after it, so the dialog
// stays open for another try.
void Refuse(HWND dlg, const std::u16string& path, const char16_t* why) {
    std::u16string text = path + u"\n" + why;
    WCHAR title[128];
    GetWindowTextW(dlg, title, 128);
    MessageBoxW(dlg, text.c_str(), title, MB_OK | MB_ICONEXCLAMATION);
}

// The typed name with the default extension when it has none.
std::u16string WithDefaultExtension(const FileDialog* fd, std::u16string path) {
    // Only the name is searched, so a dot in a folder does not count. With the default "txt",
    // "readme" becomes "readme.txt", while "a.b" and "readme." stay as they are.
    std::u16string name = NameOf(path);
    if (name.find(u'.') == std::u16string::npos && fd->ofn->lpstrDefExt && *fd->ofn->lpstrDefExt)
        path += u"." + std::u16string(fd->ofn->lpstrDefExt);
    return path;
}

// The chosen path into the caller's record; false for a short buffer.
bool Deliver(FileDialog* fd, const std::u16string& path) {
    LPOPENFILENAMEW ofn = fd->ofn;
    // The terminator needs a place too: a path of 259 characters needs nMaxFile of at least 260.
    if (path.size() + 1 > ofn->nMaxFile) {
        // A caller with a short buffer finds the size it needs, terminator included, in the first
        // WORD of that buffer; a path of 20 characters reports 21.
        if (ofn->nMaxFile >= 2)
            *reinterpret_cast<WORD*>(ofn->lpstrFile) = static_cast<WORD>(path.size() + 1);
        fd->error = FNERR_BUFFERTOOSMALL;
        return false;
    }
    std::copy(path.begin(), path.end(), ofn->lpstrFile);
    ofn->lpstrFile[path.size()] = 0;
    // For "C:\a\b.txt" the name starts at 5, the dot is at 6 and the extension starts at 7.
    // Without any backslash, rfind gives npos and adding one wraps to 0, the start of the path.
    size_t nameAt = path.rfind(u'\\') + 1;
    size_t dot = path.rfind(u'.');
    // A dot before the name belongs to a folder: "C:\a.b\c" has no extension, and nFileExtension
    // is then 0.
    bool hasExt = dot != std::u16string::npos && dot >= nameAt;
    ofn->nFileOffset = static_cast<WORD>(nameAt);
    ofn->nFileExtension = hasExt ? static_cast<WORD>(dot + 1) : 0;
    std::u16string ext = hasExt ? path.substr(dot + 1) : u"";
    // Cleared first because the flag may still be set from an earlier call with the same record.
    // It is set again only when there is a default extension and the chosen one differs in more
    // than case.
    ofn->Flags &= ~static_cast<DWORD>(OFN_EXTENSIONDIFFERENT);
    if (ofn->lpstrDefExt && !SameNoCase(ext, ofn->lpstrDefExt))
        ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
        std::u16string name = path.substr(nameAt);
        // A short title buffer is no error: the name is cut to fit with its terminator.
        size_t n = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
        std::copy_n(name.begin(), n, ofn->lpstrFileTitle);
        ofn->lpstrFileTitle[n] = 0;
    }
    return true;
}

// OK: a pattern filters the list, a folder is opened, a file name is
// checked and ends the dialog.
void Ok(HWND dlg, FileDialog* fd) {
    std::u16string typed = ItemText(dlg, edt1);
    if (typed.empty()) return;
    if (HasWildcards(typed)) {
        // A pattern, after the folder it may name.
        size_t slash = typed.rfind(u'\\');
        // "sub\*.txt" opens sub and filters by "*.txt". The backslash stays on the folder part, so
        // that "C:\*.txt" names the root and not the bare drive.
        std::u16string folder = slash == std::u16string::npos
                                    ? fd->folder
                                    : Resolve(fd->folder, typed.substr(0, slash + 1));
        // Tested before patterns or folder change, so a refused pattern leaves the lists as they
        // were.
        if (!IsFolder(folder)) return Refuse(dlg, typed, u"The folder does not exist.");
        fd->patterns = typed.substr(slash == std::u16string::npos ? 0 : slash + 1);
        ChangeFolder(dlg, fd, folder);
        SetDlgItemTextW(dlg, edt1, fd->patterns.c_str());
        return;
    }
    std::u16string path = Resolve(fd->folder, typed);
    if (path.empty()) return Refuse(dlg, typed, u"The path is not valid.");
    // Must come before the default extension is added; otherwise typing the folder "docs" would
    // look for a file such as "docs.txt".
    if (IsFolder(path)) {
        ChangeFolder(dlg, fd, path);
        SetDlgItemTextW(dlg, edt1, fd->patterns.c_str());
        return;
    }
    path = WithDefaultExtension(fd, path);
    DWORD flags = fd->ofn->Flags;
    // OFN_FILEMUSTEXIST includes this test as well, so a missing folder gets its own message
    // before the file is looked for.
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(FolderOf(path)))
        return Refuse(dlg, path, u"The folder does not exist.");
    if ((flags & OFN_FILEMUSTEXIST) && !IsFile(path))
        return Refuse(dlg, path, u"The file does not exist.");
    // Asked about the full name with its extension, which is the file that would be replaced. Any
    // answer but Yes keeps the dialog open.
    if (fd->save && (flags & OFN_OVERWRITEPROMPT) && IsFile(path)) {
        std::u16string text = path + u"\nThe file already exists. Replace it?";
        if (MessageBoxW(dlg, text.c_str(), u"Save As", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
    }
    // A path that does not fit ends the dialog as well, with IDABORT, and Run then reports the
    // error that Deliver stored.
    EndDialog(dlg, Deliver(fd, path) ? IDOK : IDABORT);
}

void Command(HWND dlg, FileDialog* fd, WORD id, WORD code) {
    switch (id) {
    case IDOK: Ok(dlg, fd); break;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); break;
    case lst1:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            int sel = static_cast<int>(SendDlgItemMessageW(dlg, lst1, LB_GETCURSEL, 0, 0));
            WCHAR buf[MAX_PATH];
            // The length is checked first so that the text and its terminator fit the buffer. An
            // item longer than that leaves the field as it is.
            if (sel >= 0 && SendDlgItemMessageW(dlg, lst1, LB_GETTEXTLEN, sel, 0) < MAX_PATH &&
                SendDlgItemMessageW(dlg, lst1, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(buf)) >= 0)
                SetDlgItemTextW(dlg, edt1, buf);
            // By now the name is in edt1, so a double click runs the same checks as typing the
            // name and pressing OK.
            if (code == LBN_DBLCLK) Ok(dlg, fd);
        }
        break;
    case lst2:
        if (code == LBN_DBLCLK) {
            // With nothing selected the list answers -1, which becomes the largest size_t and
            // fails the range test.
            auto sel = static_cast<size_t>(SendDlgItemMessageW(dlg, lst2, LB_GETCURSEL, 0, 0));
            if (sel < fd->folderPaths.size()) ChangeFolder(dlg, fd, fd->folderPaths[sel]);
        }
        break;
    case cmb1:
        if (code == CBN_SELCHANGE) {
            auto sel = static_cast<size_t>(SendDlgItemMessageW(dlg, cmb1, CB_GETCURSEL, 0, 0));
            // A selection of -1 also wraps to a huge number in sel * 2 + 1 and is refused.
            if (sel * 2 + 1 < fd->filters.size()) {
                fd->patterns = fd->filters[sel * 2 + 1];
                // Goes to the caller's record at once, counted from one as the caller counts.
                fd->ofn->nFilterIndex = static_cast<DWORD>(sel + 1);
                SetDlgItemTextW(dlg, edt1, fd->patterns.c_str());
                FillFiles(dlg, fd);
            }
        }
        break;
    case cmb2:
        if (code == CBN_SELCHANGE) {
            auto sel = static_cast<size_t>(SendDlgItemMessageW(dlg, cmb2, CB_GETCURSEL, 0, 0));
            // The combo box was filled in the order of this list, so the item number is used as
            // the index. The backslash makes the root out of the bare drive.
            std::vector<std::u16string> drives = Drives();
            if (sel < drives.size()) ChangeFolder(dlg, fd, drives[sel] + u"\\");
        }
        break;
    default: break;
    }
}

INT_PTR CALLBACK FileDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        auto* fd = reinterpret_cast<FileDialog*>(lp);
        // Entered before Init, so that notifications the controls send while they are being filled
        // already find the record.
        g_dialogs[dlg] = fd;
        Init(dlg, fd);
        LPOPENFILENAMEW ofn = fd->ofn;
        // The hook sees WM_INITDIALOG after the controls are filled, so it can change them. Its
        // lParam is the caller's own record and not the FileDialog, and its answer decides whether
        // the default focus is set.
        if ((ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook)
            return static_cast<INT_PTR>(ofn->lpfnHook(dlg, msg, wp, reinterpret_cast<LPARAM>(ofn)));
        return TRUE;
    }
    FileDialog* fd = DialogOf(dlg);
    if (!fd) return FALSE;
    // A non-zero answer from the hook ends the message here, and the standard handling does not
    // run.
    if ((fd->ofn->Flags & OFN_ENABLEHOOK) && fd->ofn->lpfnHook &&
        fd->ofn->lpfnHook(dlg, msg, wp, lp))
        return TRUE;
    if (msg == WM_COMMAND) {
        Command(dlg, fd, LOWORD(wp), HIWORD(wp));
        return TRUE;
    }
    if (msg == WM_NCDESTROY) g_dialogs.erase(dlg);
    return FALSE;
}

// The built-in template, with the standard controls.
void BuiltInTemplate(user::TemplateWriter* t) {
    t->Header(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 264, 134, u"", u"",
              0);
    const DWORD tab = WS_VISIBLE | WS_TABSTOP, label = WS_VISIBLE | SS_LEFT;
    t->Item(u"Static", stc3, label, 6, 6, 90, 9, u"File &name:");
    t->Item(u"Edit", edt1, tab | WS_BORDER | ES_AUTOHSCROLL, 6, 16, 90, 12, u"");
    // The list may sort itself, since the chosen file is read back as text and not by its number.
    // LBS_NOTIFY is what makes it report clicks and double clicks.
    t->Item(u"ListBox", lst1, tab | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, 6, 32, 90, 68,
            u"");
    t->Item(u"Static", stc5, label, 110, 6, 92, 9, u"&Folders:");
    t->Item(u"Static", stc1, label, 110, 18, 92, 9, u"");
    // Must not have LBS_SORT: the items have to stay in the order of folderPaths.
    t->Item(u"ListBox", lst2, tab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 110, 32, 92, 68, u"");
    t->Item(u"Static", stc2, label, 6, 104, 90, 9, u"List files of &type:");
    // The height of 60 includes the dropped list; the closed box is only one line high.
    t->Item(u"ComboBox", cmb1, tab | CBS_DROPDOWNLIST | WS_VSCROLL, 6, 114, 90, 60, u"");
    t->Item(u"Static", stc4, label, 110, 104, 92, 9, u"Dri&ves:");
    t->Item(u"ComboBox", cmb2, tab | CBS_DROPDOWNLIST | WS_VSCROLL, 110, 114, 92, 60, u"");
    t->Item(u"Button", IDOK, tab | BS_DEFPUSHBUTTON, 208, 6, 50, 14, u"OK");
    t->Item(u"Button", IDCANCEL, tab | BS_PUSHBUTTON, 208, 24, 50, 14, u"Cancel");
}

// The size is tested first, because the other fields can be read only when the record is known to
// be long enough. The shorter size is accepted since the fields used here all lie within it.
DWORD CheckRecord(LPOPENFILENAMEW ofn) {
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEW) &&
                 ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400W))
        return CDERR_STRUCTSIZE;
    // Deliver writes the path, or the size needed, into this buffer, so the dialog is not even
    // shown without one.
    if (!ofn->lpstrFile || !ofn->nMaxFile) return CDERR_INITIALIZATION;
    if ((ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) return CDERR_NOHOOK;
    if ((ofn->Flags & OFN_ENABLETEMPLATE) && !ofn->lpTemplateName) return CDERR_NOTEMPLATE;
    // This field holds the module of a named template or the template itself, so both flags need
    // it.
    if ((ofn->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) && !ofn->hInstance)
        return CDERR_NOHINSTANCE;
    return 0;
}

INT_PTR Show(FileDialog* fd) {
    LPOPENFILENAMEW ofn = fd->ofn;
    auto param = reinterpret_cast<LPARAM>(fd);
    // With this flag hInstance is no module but the template in memory. It wins when both template
    // flags are set.
    if (ofn->Flags & OFN_ENABLETEMPLATEHANDLE)
        return DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(ofn->hInstance),
                                       ofn->hwndOwner, FileDlgProc, param);
    if (ofn->Flags & OFN_ENABLETEMPLATE) {
        // Looked up beforehand so that a missing template is reported as CDERR_FINDRESFAILURE and
        // not as a general failure of the dialog.
        if (!FindResourceW(ofn->hInstance, ofn->lpTemplateName, RT_DIALOG)) {
            fd->error = CDERR_FINDRESFAILURE;
            return -1;
        }
        return DialogBoxParamW(ofn->hInstance, ofn->lpTemplateName, ofn->hwndOwner, FileDlgProc,
                               param);
    }
    user::TemplateWriter t;
    BuiltInTemplate(&t);
    // The call returns only when the dialog is over, so both the template and the record outlive
    // their use.
    return DialogBoxIndirectParamW(nullptr, t.get(), ofn->hwndOwner, FileDlgProc, param);
}

BOOL Run(LPOPENFILENAMEW ofn, bool save) {
    g_error = CheckRecord(ofn);
    if (g_error) return FALSE;
    FileDialog fd;
    fd.ofn = ofn;
    fd.save = save;
    INT_PTR r = Show(&fd);
    if (r == IDOK) return TRUE;
    // A stored error comes first. Otherwise -1 and 0, the failures of the dialog call, give
    // CDERR_DIALOGFAILURE, and anything else, such as IDCANCEL, gives 0. That zero is how a caller
    // tells Cancel from an error, since both return FALSE.
    g_error = fd.error ? fd.error : (r == -1 || r == 0 ? CDERR_DIALOGFAILURE : 0);
    return FALSE;
}

}  // namespace
}  // namespace winplat::comdlg

WINBASEAPI BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW lpofn) {
    return winplat::comdlg::Run(lpofn, false);
}

WINBASEAPI BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW lpofn) {
    return winplat::comdlg::Run(lpofn, true);
}

WINBASEAPI DWORD WINAPI CommDlgExtendedError(void) { return winplat::comdlg::g_error; }
