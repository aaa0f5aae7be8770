// The shipped library's dialog templates: each loads by its number (the
// status dialog by name) and creates as a dialog whose controls are the
// ones the pages expect, class by class, with their ids, initial texts and
// styles, inside the template's box.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "controls_fixture.h"
#include "template_table.h"

namespace ctltest {
namespace {

// Answering TRUE only to WM_INITDIALOG lets the dialog manager set the default focus, and FALSE to
// the rest leaves every other message to default handling, so nothing but the template shapes the
// dialog.
INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Widens char by char without decoding, so it holds for ASCII input only; a multi-byte UTF-8
// sequence would come out as several wrong units.
std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The template's resource name: its number, or the one name.
LPCWSTR TemplateName(const TemplateRow& row, std::u16string* keep) {
    // The first character decides: "117" becomes integer resource 117, while "IDD_STATUS_DLG" goes
    // as a string.
    if (row.name[0] >= '0' && row.name[0] <= '9')
        return MAKEINTRESOURCEW(static_cast<WORD>(std::atoi(row.name)));
    *keep = Ascii(row.name);
    // This pointer leads into *keep, so the caller's string must outlive every use of the result.
    // In the numeric case keep stays untouched and the result is no readable string at all.
    return keep->c_str();
}

// What a test needs to know of one created control, copied out so that it stays usable after the
// dialog is destroyed.
struct Child {
    std::string cls;
    unsigned id;
    std::u16string text;
    DWORD style;
    RECT box;  // in the dialog's client coordinates
};

// Walks the direct children in Z order from the first one. Texts longer than 255 units would be
// cut by the buffer.
std::vector<Child> Children(HWND dialog) {
    std::vector<Child> out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR cls[64] = {}, text[256] = {};
        GetClassNameW(c, cls, 64);
        GetWindowTextW(c, text, 256);
        RECT r;
        GetWindowRect(c, &r);
        // Treats the RECT as two points and maps them from the screen (null) to the dialog's
        // client area, where the template's box is measured too.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        out.push_back({winplat::ToUtf8(cls), static_cast<unsigned>(GetDlgCtrlID(c)), text,
                       static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE)), r});
    }
    return out;
}

// rfind with position 0 can match at the start only, so this is a prefix test that does not search
// the rest of the string.
bool IsCustom(const std::string& cls) { return cls.rfind("ctlx50JP", 0) == 0; }

// The literal texts of standard controls; every other one is empty.
const struct {
    const char* dialog;
    unsigned id;
    const char16_t* text;
} kLiterals[] = {{"IDD_STATUS_DLG", 1, u"閉じる(&C)"},
                 {"IDD_STATUS_DLG", 390, u"ﾍﾙﾌﾟ(&H)"},
                 {"22", 1, u"閉じる(&C)"},
                 {"48", 1730, u"DEMO"},
                 {"65", 1730, u"DEMO"},
                 {"66", 1730, u"DEMO"},
                 {"67", 1730, u"DEMO"},
                 {"68", 1730, u"DEMO"}};

// A control without an entry yields the empty string, so comparing with this result also fails on
// any text that is not listed.
std::u16string LiteralOf(const std::string& dialog, unsigned id) {
    for (const auto& l : kLiterals)
        if (dialog == l.dialog && id == l.id) return l.text;
    return u"";
}

class TemplatesTest : public ControlsTest {
protected:
    void SetUp() override { Load("tqctls.dll"); }

    // The string behind the name lives until CreateDialogParamW returns, which is as long as the
    // call needs it. The dialog has no owner, and the caller must destroy it.
    HWND Create(const TemplateRow& row) {
        std::u16string keep;
        return CreateDialogParamW(module_, TemplateName(row, &keep), nullptr, QuietProc, 0);
    }
};

// The controls of a made dialog against the table's row: the listed
// controls exactly, and the rest unnamed (65535) statics or group boxes.
void ExpectListedControls(const TemplateRow& row, const std::vector<Child>& made) {
    // Multisets, because one row may list the same class, id and text more than once and each copy
    // has to be found.
    std::multiset<ListedControl> want, got;
    for (const ListedControl& c : ListedControls(row)) want.insert(c);
    size_t unnamed = 0;
    for (const Child& c : made) {
        // Only custom controls bring their text into the comparison. For standard ones it is
        // blanked here and checked against kLiterals by the calling test.
        std::string text = IsCustom(c.cls) ? winplat::ToUtf8(c.text) : "";
        ListedControl l{c.cls, c.id, text};
        // True once the row has no unmatched entry left for this control. With one listed entry
        // equal to l, the first such control gives 1 < 1 + 0, false, and goes into got; the second
        // gives 1 < 1 + 1, true, and counts as unnamed.
        if (c.id == 65535 && want.count(l) < 1 + got.count(l)) {
            // The button kind is a number in the low bits, not a flag, so it must be masked out
            // and compared as a whole.
            bool groupBox = c.cls == "Button" && (c.style & BS_TYPEMASK) == BS_GROUPBOX;
            EXPECT_TRUE(c.cls == "Static" || groupBox) << c.cls;
            ++unnamed;
            continue;
        }
        got.insert(l);
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(made.size(), static_cast<size_t>(row.count));
    // Ties the skipped controls to the row's total, so an extra unnamed static cannot slip by.
    EXPECT_EQ(unnamed + want.size(), static_cast<size_t>(row.count));
}

TEST_F(TemplatesTest, EveryTemplateCreatesWithTheListedControls) {
    // Pins the size of the table, so that a lost row fails here instead of silently shortening the
    // loop.
    ASSERT_EQ(kTemplateRowCount, 57u);
    for (size_t i = 0; i < kTemplateRowCount; ++i) {
        const TemplateRow& row = kTemplateRows[i];
        SCOPED_TRACE(row.name);
        HWND dialog = Create(row);
        ASSERT_NE(dialog, nullptr) << GetLastError();
        std::vector<Child> made = Children(dialog);
        ExpectListedControls(row, made);
        RECT client{0, 0, row.cx, row.cy};
        // The row's size is in dialog units; this turns it into pixels with the dialog's own font,
        // the unit of the children's boxes.
        MapDialogRect(dialog, &client);
        for (const Child& c : made) {
            SCOPED_TRACE(c.id);
            EXPECT_TRUE(c.box.left >= 0 && c.box.top >= 0 && c.box.right <= client.right &&
                        c.box.bottom <= client.bottom)
                << "inside the template's box";
            // Tests the style bit rather than IsWindowVisible, which would be false for every
            // child while its dialog is hidden.
            EXPECT_TRUE(c.style & WS_VISIBLE);
            // Static 1531 is left out here because AboutDialogsShowIcon91 checks it by its icon.
            if (!IsCustom(c.cls) && c.id != 1531) {
                EXPECT_EQ(c.text, LiteralOf(row.name, c.id));
            }
        }
        WCHAR caption[64] = {};
        GetWindowTextW(dialog, caption, 64);
        // Only template 22 has a caption. The doubled backslash in the literal is an escape, so
        // the expected caption holds one real backslash.
        EXPECT_EQ(std::u16string(caption),
                  std::string(row.name) == "22" ? u"ﾌﾟﾘﾝﾀｰの状態表\\示" : u"");
        DestroyWindow(dialog);
    }
}

// The header of each template as stored: the window style with its three
// exceptions, no extended style, menu or class, the font, the language.
TEST_F(TemplatesTest, TemplateHeadersCarryTheStyleAndFont) {
    const DWORD common = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    // An entry replaces the whole expected style. None of the three has DS_CONTEXTHELP, which the
    // comparison below adds for every other row.
    const std::map<std::string, DWORD> exceptions = {
        {"20", common | WS_VISIBLE}, {"22", common | DS_3DLOOK}, {"66", common}};
    const std::u16string face = u"ＭＳ Ｐゴシック";
    for (size_t i = 0; i < kTemplateRowCount; ++i) {
        const TemplateRow& row = kTemplateRows[i];
        SCOPED_TRACE(row.name);
        std::u16string keep;
        HRSRC found = FindResourceW(module_, TemplateName(row, &keep), RT_DIALOG);
        ASSERT_NE(found, nullptr);
        // Language 1033 is 0x0409, US English, even though the texts are Japanese. The cast relies
        // on this platform layer's HRSRC pointing to a WINPLAT_RESOURCE.
        EXPECT_EQ(reinterpret_cast<const WINPLAT_RESOURCE*>(found)->wLanguage, 1033);
        const auto* w = static_cast<const WORD*>(LockResource(LoadResource(module_, found)));
        size_t words = SizeofResource(module_, found) / 2;
        // Guards the fixed reads below: 11 words of header, at least the caption's terminator and
        // the point size make 13, followed by the face name and its own terminator.
        ASSERT_GT(words, 13u + face.size());
        auto it = exceptions.find(row.name);
        // The style is stored low word first. The cast comes before the shift because WS_POPUP
        // sets the top bit, which would not fit a signed int.
        DWORD style = w[0] | static_cast<DWORD>(w[1]) << 16;
        EXPECT_EQ(style, it == exceptions.end() ? common | DS_CONTEXTHELP : it->second);
        EXPECT_EQ(w[2] | w[3], 0) << "no extended style";
        EXPECT_EQ(w[4], row.count);
        EXPECT_EQ(w[7], row.cx);
        EXPECT_EQ(w[8], row.cy);
        EXPECT_EQ(w[9], 0) << "no menu";
        EXPECT_EQ(w[10], 0) << "no class";
        // The caption starts at word 11 only because menu and class were each a single zero word;
        // a name in either place would push it further.
        size_t at = 11;
        while (at < words && w[at]) ++at;  // the caption
        ++at;
        // Checked again because a caption moves the font. With an empty caption, at is 12 and the
        // face takes the words from 13 on.
        ASSERT_LT(at + face.size(), words);
        EXPECT_EQ(w[at], 9) << "points";
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(w + at + 1), face.size()), face);
    }
}

TEST_F(TemplatesTest, StatusTemplateGoesByNameInAnyCase) {
    // Resource names compare without regard to case, so the lower-case spelling has to find the
    // same template.
    EXPECT_NE(FindResourceW(module_, u"idd_status_dlg", RT_DIALOG), nullptr);
    // The sentinel shows that the error code read below was set by the failing call and is not
    // left over from an earlier one.
    SetLastError(kSentinel);
    EXPECT_EQ(CreateDialogParamW(module_, MAKEINTRESOURCEW(21), nullptr, QuietProc, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND))
        << "no template 21";
}

const char* const kTenClasses[] = {
    "ctlx50JPButton", "ctlx50JPBitmap", "ctlx50JPScroll", "ctlx50JPScrollEx", "ctlx50JPScrollRGB",
    "ctlx50JPSpin",   "ctlx50JPTabBtn", "ctlx50JPString", "ctlx50JPBmpBtn",   "ctlx50JPExtBmp"};

// Pictures name bitmaps of the library, but for the names the pages swap
// for an orientation's picture before the first paint; their styles are
// key colour with frame, click or no stretching.
TEST_F(TemplatesTest, CustomControlsAreOfTheTenClassesAndNameLibraryBitmaps) {
    // These names must be absent from the library. The check below works both ways: a missing
    // bitmap that is not listed fails, and so does a listed one that exists.
    const std::set<std::string> runTime = {"OpenLeft", "OpenRight", "OpenUp", "DOpenLeft"};
    const std::set<DWORD> pictureStyles = {0x40, 0x50, 0x60, 0xC0, 0xE0};
    for (size_t i = 0; i < kTemplateRowCount; ++i) {
        const TemplateRow& row = kTemplateRows[i];
        SCOPED_TRACE(row.name);
        HWND dialog = Create(row);
        ASSERT_NE(dialog, nullptr);
        for (const Child& c : Children(dialog)) {
            if (!IsCustom(c.cls)) continue;
            SCOPED_TRACE(c.id);
            EXPECT_NE(std::find_if(std::begin(kTenClasses), std::end(kTenClasses),
                                   [&](const char* k) { return c.cls == k; }),
                      std::end(kTenClasses));
            // The class is one of the ten, so the check above would accept it; this one keeps it
            // out of the templates.
            EXPECT_NE(c.cls, "ctlx50JPTabBtn") << "no template holds the tab strip";
            bool picture = c.cls == "ctlx50JPBitmap" || c.cls == "ctlx50JPBmpBtn";
            if (picture) {
                // The mask keeps bits 4 to 8. No listed value has bit 8, so a picture with that
                // bit set fails as well.
                EXPECT_EQ(pictureStyles.count(c.style & 0x1F0), 1u) << c.style;
            }
            // Other classes use their text for something else than a bitmap name, and an empty
            // text names none.
            if (!(picture || c.cls == "ctlx50JPScrollEx") || c.text.empty()) continue;
            std::string name = winplat::ToUtf8(c.text);
            bool found = FindResourceW(module_, c.text.c_str(), RT_BITMAP) != nullptr;
            EXPECT_EQ(found, !runTime.count(name)) << name;
        }
        DestroyWindow(dialog);
    }
}

// Template 117's background picture has no text: it paints its frame
// alone, where template 16's shows its picture inside the frame.
TEST_F(TemplatesTest, CompactBasicBackgroundShowsOnlyItsFrame) {
    // Uses EXPECT, since ASSERT cannot return from a lambda that yields a value. The name must be
    // in the table, as the row is dereferenced unchecked.
    auto inside = [&](const char* name) {
        HWND dialog = Create(*FindTemplateRow(name));
        EXPECT_NE(dialog, nullptr);
        HWND back = GetDlgItem(dialog, 104);
        EXPECT_TRUE(GetWindowLongW(back, GWL_STYLE) & ZSS_FRAME);
        ShowWindow(dialog, SW_SHOW);
        // RDW_UPDATENOW with RDW_ALLCHILDREN paints dialog and children before the call returns,
        // so the picture below shows finished drawing.
        RedrawWindow(dialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        winplat::WindowPicture p = Picture(back);
        std::set<COLORREF> colours;
        // Leaves out three pixels on each side so that the frame's colours do not count: of ten
        // rows, 3 to 6 are read.
        for (LONG y = 3; y + 3 < p.cy; ++y)
            for (LONG x = 3; x + 3 < p.cx; ++x) colours.insert(p.At(x, y));
        COLORREF edge = p.At(0, 0);
        DestroyWindow(dialog);
        return std::make_pair(colours, edge);
    };
    auto [compact, compactEdge] = inside("117");
    auto [full, fullEdge] = inside("16");
    EXPECT_EQ(compact.size(), 1u) << "nothing drawn inside the frame";
    EXPECT_GT(full.size(), 1u);
    EXPECT_EQ(compactEdge, kShadow);
    EXPECT_EQ(fullEdge, kShadow);
}

// Button kinds that the pages rely on.
TEST_F(TemplatesTest, ButtonsHaveTheKindsThePagesUse) {
    const struct {
        const char* dialog;
        unsigned id;
        DWORD kind;
    } cases[] = {{"16", 114, BS_AUTORADIOBUTTON},
                 {"16", 108, BS_GROUPBOX},
                 {"16", 138, BS_PUSHBUTTON},
                 {"48", 1730, BS_AUTOCHECKBOX},
                 {"48", 157, BS_AUTORADIOBUTTON},
                 {"48", 152, BS_GROUPBOX},
                 {"27", 608, BS_AUTOCHECKBOX},
                 {"28", 674, BS_AUTOCHECKBOX},
                 {"65", 1751, BS_AUTORADIOBUTTON},
                 {"113", 1602, BS_AUTOCHECKBOX},
                 {"17", 1, BS_DEFPUSHBUTTON},
                 {"17", 2, BS_PUSHBUTTON},
                 {"IDD_STATUS_DLG", 1, BS_DEFPUSHBUTTON}};
    for (const auto& c : cases) {
        HWND dialog = Create(*FindTemplateRow(c.dialog));
        ASSERT_NE(dialog, nullptr);
        HWND button = GetDlgItem(dialog, static_cast<int>(c.id));
        ASSERT_NE(button, nullptr) << c.dialog << " " << c.id;
        // BS_PUSHBUTTON is 0, so only comparing the whole masked kind can tell a plain button from
        // the others.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)) & BS_TYPEMASK, c.kind)
            << c.dialog << " " << c.id;
        DestroyWindow(dialog);
    }
}

// The About dialogs show icon 91 in their static 1531.
TEST_F(TemplatesTest, AboutDialogsShowIcon91) {
    for (const char* name : {"112", "132"}) {
        HWND dialog = Create(*FindTemplateRow(name));
        ASSERT_NE(dialog, nullptr);
        HWND icon = GetDlgItem(dialog, 1531);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(icon, GWL_STYLE)) & SS_TYPEMASK,
                  static_cast<DWORD>(SS_ICON));
        // Nothing sends the static an icon, so a nonzero handle shows that creating the dialog
        // gave it one.
        EXPECT_NE(SendMessageW(icon, STM_GETICON, 0, 0), 0) << name;
        DestroyWindow(dialog);
    }
}

// Alternative forms of one page or dialog: each form holds the ids its own
// row lists, and an id only one row lists is missing from the other form.
TEST_F(TemplatesTest, AlternativeFormsHoldTheirOwnControls) {
    const std::pair<const char*, const char*> pairs[] = {{"16", "129"}, {"19", "130"}, {"61", "81"},
                                                         {"64", "68"},  {"38", "69"},  {"39", "70"},
                                                         {"52", "131"}, {"112", "132"}};
    auto ids = [](const TemplateRow& row) {
        std::set<unsigned> s;
        for (const ListedControl& c : ListedControls(row)) s.insert(c.id);
        return s;
    };
    for (const auto& [a, b] : pairs) {
        const TemplateRow *ra = FindTemplateRow(a), *rb = FindTemplateRow(b);
        ASSERT_TRUE(ra && rb);
        // Takes each pair in both orders, so that either form is checked for its own ids and for
        // the lack of the other's.
        for (const auto& [row, other] : {std::make_pair(ra, rb), std::make_pair(rb, ra)}) {
            HWND dialog = Create(*row);
            ASSERT_NE(dialog, nullptr) << row->name;
            std::set<unsigned> wanted = ids(*row), others = ids(*other);
            for (unsigned id : wanted)
                EXPECT_NE(GetDlgItem(dialog, static_cast<int>(id)), nullptr)
                    << row->name << " " << id;
            // Ids common to both rows are skipped. With rows {1, 2} and {2, 3}, the first form
            // must hold 1 and 2 and must lack only 3.
            for (unsigned id : others) {
                if (wanted.count(id)) continue;
                EXPECT_EQ(GetDlgItem(dialog, static_cast<int>(id)), nullptr)
                    << row->name << " lacks " << id;
            }
            DestroyWindow(dialog);
        }
    }
}

}  // namespace
}  // namespace ctltest
