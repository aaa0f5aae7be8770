// Templates of the controls library's shape for the file dialogs (23 with
// the save, read and delete buttons 1501 to 1503; 35; 37), each with the
// standard controls of the old-style dialogs, and page template 100.
#include <dlgs.h>

#include <vector>

#include "windows.h"

namespace {

class Words {
public:
    Words(DWORD style, short cx, short cy, const char16_t* title) {
        Dword(style).Dword(0).Word(0).Word(0).Word(0).Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy)).Word(0).Word(0).Str(title);
        if (style & DS_SETFONT) Word(8).Str(u"MS Shell Dlg");
    }
    Words& Item(WORD cls, WORD id, DWORD style, short x, short y, short cx, short cy,
                const char16_t* title, bool visible = true) {
        if (w.size() % 2) Word(0);
        Dword(style | WS_CHILD | (visible ? WS_VISIBLE : 0)).Dword(0);
        for (short v : {x, y, cx, cy}) Word(static_cast<WORD>(v));
        Word(id).Word(0xFFFF).Word(cls).Str(title).Word(0);
        ++w[4];
        return *this;
    }
    std::vector<WORD> w;

private:
    Words& Word(WORD v) {
        w.push_back(v);
        return *this;
    }
    Words& Dword(DWORD v) { return Word(LOWORD(v)).Word(HIWORD(v)); }
    Words& Str(const char16_t* s) {
        for (; *s; ++s) Word(*s);
        return Word(0);
    }
};

constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kList = 0x83, kCombo = 0x85;
constexpr DWORD kTab = WS_TABSTOP;

// The standard controls; OK hidden and disabled when the template brings
// buttons of its own.
std::vector<WORD> FileTemplate(bool ownButtons) {
    Words t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 280, 142, u"");
    t.Item(kStatic, stc3, SS_LEFT, 6, 6, 90, 9, u"Name")
        .Item(kEdit, edt1, kTab | WS_BORDER | ES_AUTOHSCROLL, 6, 16, 90, 12, u"")
        .Item(kList, lst1, kTab | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, 6, 32, 90, 68,
              u"")
        .Item(kStatic, stc5, SS_LEFT, 110, 6, 92, 9, u"Folders")
        .Item(kStatic, stc1, SS_LEFT, 110, 18, 92, 9, u"")
        .Item(kList, lst2, kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 110, 32, 92, 68, u"")
        .Item(kStatic, stc2, SS_LEFT, 6, 104, 90, 9, u"Types")
        .Item(kCombo, cmb1, kTab | CBS_DROPDOWNLIST | WS_VSCROLL, 6, 114, 90, 60, u"")
        .Item(kStatic, stc4, SS_LEFT, 110, 104, 92, 9, u"Drives")
        .Item(kCombo, cmb2, kTab | CBS_DROPDOWNLIST | WS_VSCROLL, 110, 114, 92, 60, u"")
        .Item(kButton, IDCANCEL, kTab | BS_PUSHBUTTON, 220, 24, 50, 14, u"Cancel")
        .Item(kButton, 1037, kTab | BS_PUSHBUTTON, 220, 42, 50, 14, u"Help");
    if (!ownButtons) {
        t.Item(kButton, IDOK, kTab | BS_DEFPUSHBUTTON, 220, 6, 50, 14, u"OK");
        return t.w;
    }
    t.Item(kButton, IDOK, BS_PUSHBUTTON | WS_DISABLED, 220, 6, 50, 14, u"OK", false);
    t.Item(kButton, 1501, kTab | BS_DEFPUSHBUTTON, 220, 60, 50, 14, u"Save")
        .Item(kButton, 1502, kTab | BS_PUSHBUTTON, 220, 78, 50, 14, u"Read")
        .Item(kButton, 1503, kTab | BS_PUSHBUTTON, 220, 96, 50, 14, u"Delete");
    return t.w;
}

std::vector<WORD> PageTemplate() {
    Words t(WS_CHILD | WS_CAPTION | DS_SETFONT, 180, 90, u"Resource page");
    t.Item(kEdit, 100, kTab | WS_BORDER, 6, 6, 80, 12, u"");
    return t.w;
}

const std::vector<WORD> kSettings = FileTemplate(true);
const std::vector<WORD> kForms = FileTemplate(false);
const std::vector<WORD> kPicture = FileTemplate(false);
const std::vector<WORD> kPage = PageTemplate();

DWORD Bytes(const std::vector<WORD>& w) { return static_cast<DWORD>(w.size() * sizeof(WORD)); }

}  // namespace

extern "C" DECLSPEC_EXPORT const WINPLAT_RESOURCE WinplatResourceTable[] = {
    {RT_DIALOG, MAKEINTRESOURCEW(23), kSettings.data(), Bytes(kSettings)},
    {RT_DIALOG, MAKEINTRESOURCEW(35), kForms.data(), Bytes(kForms)},
    {RT_DIALOG, MAKEINTRESOURCEW(37), kPicture.data(), Bytes(kPicture)},
    {RT_DIALOG, MAKEINTRESOURCEW(100), kPage.data(), Bytes(kPage)},
    {nullptr, nullptr, nullptr, 0}};
