// Templates of the controls library's shape for the file dialogs (23 with
// the save, read and delete buttons 1501 to 1503; 35; 37), each with the
// standard controls of the old-style dialogs, and page template 100.
#include <dlgs.h>

#include <vector>

#include "support/dialog_template.h"
#include "windows.h"

namespace {

using testsupport::Tpl;

// Turns a position and size into the edges of a RECT: Box(6, 16, 90, 12) gives {6, 16, 96, 28}.
RECT Box(short x, short y, short cx, short cy) { return {x, y, x + cx, y + cy}; }

// The predefined class numbers that a dialog template may hold in place of a class name.
constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kList = 0x83, kCombo = 0x85;
constexpr DWORD kTab = WS_TABSTOP;

// The standard controls; OK hidden and disabled when the template brings
// buttons of its own.
std::vector<WORD> FileTemplate(bool ownButtons) {
    // Builds the layout shared by the three file dialogs. Code looks the controls up by the dlgs.h
    // identifiers, so those matter more than the positions.
    Tpl t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 280, 142, u"",
          u"MS Shell Dlg", 8);
    t.At(0, 0);
    t.Item(kStatic, stc3, SS_LEFT | WS_VISIBLE, Box(6, 6, 90, 9), u"Name")
        .Item(kEdit, edt1, kTab | WS_BORDER | ES_AUTOHSCROLL | WS_VISIBLE, Box(6, 16, 90, 12), u"")
        .Item(kList, lst1, kTab | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY | WS_VISIBLE,
              Box(6, 32, 90, 68), u"")
        .Item(kStatic, stc5, SS_LEFT | WS_VISIBLE, Box(110, 6, 92, 9), u"Folders")
        .Item(kStatic, stc1, SS_LEFT | WS_VISIBLE, Box(110, 18, 92, 9), u"")
        .Item(kList, lst2, kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_VISIBLE,
              Box(110, 32, 92, 68), u"")
        .Item(kStatic, stc2, SS_LEFT | WS_VISIBLE, Box(6, 104, 90, 9), u"Types")
        .Item(kCombo, cmb1, kTab | CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE, Box(6, 114, 90, 60),
              u"")
        .Item(kStatic, stc4, SS_LEFT | WS_VISIBLE, Box(110, 104, 92, 9), u"Drives")
        .Item(kCombo, cmb2, kTab | CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE,
              Box(110, 114, 92, 60), u"")
        .Item(kButton, IDCANCEL, kTab | BS_PUSHBUTTON | WS_VISIBLE, Box(220, 24, 50, 14), u"Cancel")
        .Item(kButton, 1037, kTab | BS_PUSHBUTTON | WS_VISIBLE, Box(220, 42, 50, 14), u"Help");
    // The two branches differ in which button is the default: OK here, 1501 below. A dialog should
    // have just one, so OK is added after the choice.
    if (!ownButtons) {
        t.Item(kButton, IDOK, kTab | BS_DEFPUSHBUTTON | WS_VISIBLE, Box(220, 6, 50, 14), u"OK");
        return t.words();
    }
    // Without WS_VISIBLE and kTab the button is neither seen nor reached by Tab, yet the control
    // with identifier IDOK still exists for code that looks it up.
    t.Item(kButton, IDOK, BS_PUSHBUTTON | WS_DISABLED, Box(220, 6, 50, 14), u"OK");
    t.Item(kButton, 1501, kTab | BS_DEFPUSHBUTTON | WS_VISIBLE, Box(220, 60, 50, 14), u"Save")
        .Item(kButton, 1502, kTab | BS_PUSHBUTTON | WS_VISIBLE, Box(220, 78, 50, 14), u"Read")
        .Item(kButton, 1503, kTab | BS_PUSHBUTTON | WS_VISIBLE, Box(220, 96, 50, 14), u"Delete");
    return t.words();
}

// The caption is what a sheet shows on the tab when the page description has no title. Edit 100
// has the same number as the one in the tests' memory template.
std::vector<WORD> PageTemplate() {
    Tpl t(WS_CHILD | WS_CAPTION | DS_SETFONT, 180, 90, u"Resource page", u"MS Shell Dlg", 8);
    t.At(0, 0);
    t.Item(kEdit, 100, kTab | WS_BORDER | WS_VISIBLE, Box(6, 6, 80, 12), u"");
    return t.words();
}

// These four must stay above the resource table. Objects in one file are initialised in order of
// definition, and the table takes data() and sizes from them; placed first, it would read vectors
// not yet built. Being const, they never reallocate, so the pointers stay good.
const std::vector<WORD> kSettings = FileTemplate(true);
const std::vector<WORD> kForms = FileTemplate(false);
const std::vector<WORD> kPicture = FileTemplate(false);
const std::vector<WORD> kPage = PageTemplate();

// Resource sizes are in bytes, not words: 100 words give 200.
DWORD Bytes(const std::vector<WORD>& w) { return static_cast<DWORD>(w.size() * sizeof(WORD)); }

}  // namespace

// Exported under a plain C name so that it can be found by that name. The row of nulls marks the
// end, so new templates go before it.
extern "C" DECLSPEC_EXPORT const WINPLAT_RESOURCE WinplatResourceTable[] = {
    {RT_DIALOG, MAKEINTRESOURCEW(23), kSettings.data(), Bytes(kSettings)},
    {RT_DIALOG, MAKEINTRESOURCEW(35), kForms.data(), Bytes(kForms)},
    {RT_DIALOG, MAKEINTRESOURCEW(37), kPicture.data(), Bytes(kPicture)},
    {RT_DIALOG, MAKEINTRESOURCEW(100), kPage.data(), Bytes(kPage)},
    {nullptr, nullptr, nullptr, 0}};
