/*
 * Draws each dialog template of tqctls.dll to a PNG file. DrawTemplatePictures walks the library's
 * exported resource table and gives each dialog entry to DrawOne, which creates the dialog with
 * ShowIdsProc as its procedure, paints it, saves it and destroys it. The first failure ends the
 * walk, and files already written stay listed.
 */
#include "dialog_pictures.h"

#include <filesystem>

#include "prepare_root.h"
#include "windows.h"
#include "winplat_test.h"

namespace tqtools {
namespace {

// Buttons, edits, labels and statics but the icon ones.
bool IsLabel(HWND c) {
    WCHAR cls[32] = {};
    GetClassNameW(c, cls, 32);
    std::u16string name = cls;
    if (name == u"Static") return (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON;
    return name == u"Button" || name == u"Edit" || name == u"ctlx50JPString";
}

// The ids stand in for the texts the pages set from the language library.
INT_PTR CALLBACK ShowIdsProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // A control whose template already gives it text keeps that text; only empty ones get
        // their id.
        if (!IsLabel(c) || GetWindowTextLengthW(c) > 0) continue;
        std::string id = std::to_string(GetDlgCtrlID(c));
        // The id is all ASCII characters, so widening it one by one is enough.
        SetWindowTextW(c, std::u16string(id.begin(), id.end()).c_str());
    }
    return TRUE;
}

std::string NameOf(LPCWSTR name) {
    // An integer resource name is a number stored in the pointer itself and must not be read as a
    // string: 41 gives "template_41.png".
    if (IS_INTRESOURCE(name)) return std::to_string(reinterpret_cast<uintptr_t>(name));
    return winplat::ToUtf8(name);
}

bool DrawOne(HMODULE module, LPCWSTR name, const std::string& path, std::string* error) {
    // The dialog is modeless, so control returns here and the picture can be taken without a
    // script to close it.
    HWND dialog = CreateDialogParamW(module, name, nullptr, ShowIdsProc, 0);
    if (!dialog) {
        *error = "template " + NameOf(name) + " cannot be created (error " +
                 std::to_string(GetLastError()) + ")";
        return false;
    }
    ShowWindow(dialog, SW_SHOW);
    winplat::RunUntilIdle();
    // Repaints the dialog and its children at once, before the window is saved.
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    bool written = winplat::WriteWindowPng(dialog, true, path);
    DestroyWindow(dialog);
    if (!written) *error = "cannot write " + path;
    return written;
}

}  // namespace

bool DrawTemplatePictures(const std::string& folder, std::vector<std::string>* files,
                          std::string* error) {
    std::u16string path = std::u16string(kDriverFolder) + u"\\tqctls.dll";
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) {
        *error = "cannot load tqctls.dll (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    auto* table = reinterpret_cast<const WINPLAT_RESOURCE*>(
        reinterpret_cast<void*>(GetProcAddress(module, "WinplatResourceTable")));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool ok = table && !ec;
    if (!ok) *error = table ? "cannot make " + folder : "tqctls.dll has no resources";
    // The table ends at an entry whose pvData is null. Testing ok first keeps a missing table from
    // being read.
    for (const WINPLAT_RESOURCE* r = table; ok && r->pvData; ++r) {
        if (r->lpType != RT_DIALOG) continue;
        std::string file = folder + "/template_" + NameOf(r->lpName) + ".png";
        ok = DrawOne(module, r->lpName, file, error);
        if (ok) files->push_back(file);
    }
    // The table and the templates belong to the module, so it is freed only after the last
    // picture.
    FreeLibrary(module);
    return ok;
}

}  // namespace tqtools
