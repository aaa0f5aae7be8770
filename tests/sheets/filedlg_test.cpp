/*
 * Runs GetOpenFileNameW and GetSaveFileNameW against a small folder tree, with scripted steps in
 * place of a user. A test builds its record with Record(), queues the steps with ScriptTemplate()
 * and then makes the call, which plays them while the dialog is open; the script must therefore be
 * queued first. Results are read from the record, from the buffer file_ it points to and from
 * CommDlgExtendedError(). What the hook saw comes back through the global g_hook, which SetUp()
 * clears.
 */
#include <commdlg.h>
#include <dlgs.h>

#include <fstream>

#include "sheet_fixture.h"

namespace sheettest {
namespace {

using namespace winplat::step;

struct HookLog {
    // The caller's record itself and not a copy, so a check run while the dialog is open sees
    // changes the dialog makes to it.
    const OPENFILENAMEW* initRecord = nullptr;
    std::vector<UINT> messages;
    bool swallowTypes = false;
};
// Global because the hook is a plain callback with no fixture object to write to.
HookLog g_hook;

// As the driver's hooks do: custom buttons post IDOK so that the dialog
// ends with the typed path.
UINT_PTR CALLBACK Hook(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    g_hook.messages.push_back(msg);
    // For this kind of hook, lParam of WM_INITDIALOG points to the OPENFILENAMEW that was passed
    // to the call.
    if (msg == WM_INITDIALOG) g_hook.initRecord = reinterpret_cast<const OPENFILENAMEW*>(lp);
    if (msg == WM_COMMAND && LOWORD(wp) >= 1501 && LOWORD(wp) <= 1503) {
        // Posted rather than sent, so that IDOK is handled after this command has been answered.
        // Returning 1 keeps the dialog from handling the custom button itself.
        PostMessageW(dlg, WM_COMMAND, IDOK, 0);
        return 1;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == cmb1 && g_hook.swallowTypes) return 1;
    // Zero leaves the message to the dialog's own handling.
    return 0;
}

// Each test gets the same tree: three files and an empty subfolder. Two names match *.vst, one of
// them in capitals, so that the filter has to ignore case.
class FileDialogTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        // Clears what an earlier test's dialog left behind.
        g_hook = HookLog{};
        for (const char16_t* f :
             {u"C:\\_keslc\\one.vst", u"C:\\_keslc\\Two.VST", u"C:\\_keslc\\notes.txt"})
            std::ofstream(winplat::HostPath(f)) << "x";
        std::filesystem::create_directories(winplat::HostPath(u"C:\\_keslc\\sub"));
    }
    // The record can be returned by value, since its pointers lead to literals and to the
    // fixture's buffer. Records built in one test share that buffer, so a later call starts from
    // what an earlier one left in it.
    OPENFILENAMEW Record(WORD tpl, DWORD flags) {
        OPENFILENAMEW o{};
        o.lStructSize = sizeof o;
        o.hInstance = module_;
        // Pairs of description and pattern, each ended by a null. The literal's own terminator
        // supplies the second null that ends the list.
        o.lpstrFilter = u"Settings\0*.vst\0All files\0*.*\0";
        // Counted from 1, so this is the Settings pair.
        o.nFilterIndex = 1;
        o.lpstrFile = file_;
        o.nMaxFile = MAX_PATH;
        o.lpstrInitialDir = u"C:\\_keslc";
        o.lpstrTitle = u"Files";
        o.Flags = flags | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
        o.lpstrDefExt = u"vst";
        o.lCustData = 77;
        o.lpfnHook = Hook;
        o.lpTemplateName = MAKEINTRESOURCEW(tpl);
        return o;
    }
    // Ties the steps to the module and template number, which must match those in the record.
    void ScriptTemplate(WORD tpl, std::vector<ModalStep> steps) {
        winplat::ScriptModal({module_, tpl, u"", u"", std::move(steps)});
    }
    // Input and output: a name in it is the dialog's starting choice, and the chosen path is
    // written back to it.
    WCHAR file_[MAX_PATH] = {};
};

// List boxes and combo boxes use different messages for the same two questions, hence the flag.
// The items come back in the order shown.
std::vector<std::u16string> Items(HWND list, bool combo = false) {
    std::vector<std::u16string> out;
    int n = static_cast<int>(SendMessageW(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        WCHAR buf[MAX_PATH];
        SendMessageW(list, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
        out.push_back(buf);
    }
    return out;
}

void CheckLists(HWND dlg, void*) {
    using V = std::vector<std::u16string>;
    EXPECT_EQ(Items(GetDlgItem(dlg, lst1)), (V{u"one.vst", u"Two.VST"})) << "the first filter";
    // The folder list shows the path from the root down to the current folder, followed by the
    // folders inside it.
    EXPECT_EQ(Items(GetDlgItem(dlg, lst2)), (V{u"C:\\", u"_keslc", u"sub"}));
    // Shows the descriptions of the filter pairs and not their patterns.
    EXPECT_EQ(Items(GetDlgItem(dlg, cmb1), true), (V{u"Settings", u"All files"}));
    EXPECT_EQ(Items(GetDlgItem(dlg, cmb2), true), (V{u"c:"}));
    WCHAR text[MAX_PATH];
    GetDlgItemTextW(dlg, stc1, text, MAX_PATH);
    EXPECT_EQ(std::u16string(text), u"C:\\_keslc");
    GetWindowTextW(dlg, text, MAX_PATH);
    EXPECT_EQ(std::u16string(text), u"Files");
}

TEST_F(FileDialogTest, TheHookSeesTheRecordAndACustomButtonEndsWithTheTypedPath) {
    OPENFILENAMEW o = Record(23, OFN_PATHMUSTEXIST);
    // The check comes first, while the lists still show the initial folder and filter; the click
    // then ends the dialog.
    ScriptTemplate(23, {Call(CheckLists, nullptr), PathThenClick(u"one.vst", 1501)});
    ASSERT_TRUE(GetOpenFileNameW(&o));
    EXPECT_EQ(g_hook.initRecord, &o) << "WM_INITDIALOG carries the caller's record";
    EXPECT_EQ(g_hook.initRecord->lCustData, 77);
    EXPECT_EQ(std::u16string(file_), u"C:\\_keslc\\one.vst");
    EXPECT_EQ(o.nFileOffset, 10);
    EXPECT_EQ(o.nFileExtension, 14);
    EXPECT_FALSE(o.Flags & OFN_EXTENSIONDIFFERENT);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogTest, ChosenPathsTheirExtensionAndTheDefaultExtension) {
    struct Case {
        WORD tpl;
        int button;
        const char16_t* typed;
        const char16_t* want;
        bool different;
    } cases[] = {
        {23, 1502, u"notes.txt", u"C:\\_keslc\\notes.txt", true},
        {23, 1503, u"C:\\_keslc\\sub\\..\\fresh", u"C:\\_keslc\\fresh.vst", false},
        {35, IDOK, u"\\_keslc\\Two.VST", u"C:\\_keslc\\Two.VST", false},
        {37, IDOK, u"sub\\picture.bmp", u"C:\\_keslc\\sub\\picture.bmp", true},
    };
    for (const Case& c : cases) {
        // Empties the shared buffer, which would otherwise offer the previous row's path as the
        // starting name.
        file_[0] = 0;
        OPENFILENAMEW o = Record(c.tpl, OFN_PATHMUSTEXIST);
        ScriptTemplate(c.tpl, {PathThenClick(c.typed, c.button)});
        ASSERT_TRUE(GetSaveFileNameW(&o)) << winplat::ToUtf8(c.typed);
        EXPECT_EQ(std::u16string(file_), c.want);
        EXPECT_EQ((o.Flags & OFN_EXTENSIONDIFFERENT) != 0, c.different) << winplat::ToUtf8(c.typed);
        // The offset points at the first character of the name, so a backslash must stand just
        // before it.
        EXPECT_EQ(file_[o.nFileOffset - 1], u'\\');
    }
}

TEST_F(FileDialogTest, MustExistRefusalsKeepTheDialogOpen) {
    OPENFILENAMEW o = Record(35, OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
    // Two answers are queued ahead because two of the three typed paths are refused, each with a
    // message box that would need a reply.
    winplat::ScriptMessageBoxAnswer(IDOK);
    winplat::ScriptMessageBoxAnswer(IDOK);
    ScriptTemplate(35, {PathThenClick(u"missing.vst", IDOK), PathThenClick(u"nowhere\\a.vst", IDOK),
                        PathThenClick(u"one.vst", IDOK)});
    ASSERT_TRUE(GetOpenFileNameW(&o));
    EXPECT_EQ(std::u16string(file_), u"C:\\_keslc\\one.vst");
    std::vector<winplat::MessageBoxCall> boxes = winplat::MessageBoxCalls();
    // The first path lacks the file and the second lacks its folder; the third is accepted without
    // a box.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find(u"C:\\_keslc\\missing.vst"), std::u16string::npos);
    EXPECT_NE(boxes[1].text.find(u"C:\\_keslc\\nowhere\\a.vst"), std::u16string::npos);
    EXPECT_EQ(boxes[0].caption, u"Files");
}

TEST_F(FileDialogTest, FoldersPatternsAndTheTypeListChangeWhatIsListed) {
    OPENFILENAMEW o = Record(35, 0);
    // The plus sign turns the lambda into the plain function pointer that Call() is given. Such a
    // lambda cannot capture, so the last check below reaches the record through g_hook.
    auto inSub = +[](HWND dlg, void*) {
        EXPECT_TRUE(Items(GetDlgItem(dlg, lst1)).empty()) << "sub holds no files";
        WCHAR text[MAX_PATH];
        GetDlgItemTextW(dlg, stc1, text, MAX_PATH);
        EXPECT_EQ(std::u16string(text), u"C:\\_keslc\\sub");
    };
    auto txt = +[](HWND dlg, void*) {
        EXPECT_EQ(Items(GetDlgItem(dlg, lst1)), std::vector<std::u16string>{u"notes.txt"});
    };
    auto all = +[](HWND dlg, void*) {
        EXPECT_EQ(Items(GetDlgItem(dlg, lst1)).size(), 3u);
        // Choosing the entry at index 1 stores 2 in the caller's record, which counts from 1, and
        // does so while the dialog is still open.
        EXPECT_EQ(g_hook.initRecord->nFilterIndex, 2u);
    };
    // Typing a folder name enters it instead of ending the dialog. A typed pattern with a path
    // goes to that folder and replaces the filter until a type is chosen from the list.
    ScriptTemplate(
        35, {PathThenClick(u"sub", IDOK), Call(inSub, nullptr), PathThenClick(u"..\\*.txt", IDOK),
             Call(txt, nullptr), Choose(cmb1, 1), Call(all, nullptr), Click(IDCANCEL)});
    SetLastError(wintest::kSentinel);
    EXPECT_FALSE(GetOpenFileNameW(&o));
    // Both a cancel and a failure return FALSE; the extended error of 0 is what tells them apart.
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no failure";
}

TEST_F(FileDialogTest, FailuresAreReportedThroughTheExtendedError) {
    OPENFILENAMEW o = Record(35, 0);
    o.nMaxFile = 8;
    ScriptTemplate(35, {PathThenClick(u"one.vst", IDOK)});
    EXPECT_FALSE(GetOpenFileNameW(&o));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    // C:\_keslc\one.vst has 17 characters and its terminator makes 18. The number is stored in the
    // first WORD of the buffer in place of a path.
    EXPECT_EQ(*reinterpret_cast<WORD*>(file_), 18) << "the size the path needs";
    struct Case {
        DWORD size;
        WORD tpl;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {sizeof(OPENFILENAMEW) - 4, 35, 0, CDERR_STRUCTSIZE},
        {sizeof(OPENFILENAMEW), 36, 0, CDERR_FINDRESFAILURE},
    };
    // No steps are queued for these calls, because each must fail before a dialog opens.
    for (const Case& c : cases) {
        OPENFILENAMEW bad = Record(c.tpl, c.flags);
        bad.lStructSize = c.size;
        EXPECT_FALSE(GetOpenFileNameW(&bad));
        EXPECT_EQ(CommDlgExtendedError(), c.error);
    }
    OPENFILENAMEW noHook = Record(35, 0);
    // Record() sets OFN_ENABLEHOOK, so a null hook contradicts the flags.
    noHook.lpfnHook = nullptr;
    EXPECT_FALSE(GetOpenFileNameW(&noHook));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_NOHOOK));
}

TEST_F(FileDialogTest, TheBuiltInTemplateServesCallersWithoutOne) {
    OPENFILENAMEW o = Record(0, 0);
    // Replaces the flags that Record() set, which switches off both the hook and the template.
    o.Flags = OFN_FILEMUSTEXIST;
    o.lpstrTitle = nullptr;
    std::u16string start = u"C:\\_keslc\\notes.txt";
    // Copies no terminator; the buffer is zeroed by the fixture, so the name still ends properly.
    std::copy(start.begin(), start.end(), file_);
    // With no template to match by, the script names the caption. It is Open because the record
    // has no title of its own.
    winplat::ScriptModal({nullptr, 0, u"", u"Open", {Click(IDOK)}});
    ASSERT_TRUE(GetOpenFileNameW(&o)) << "the given name is chosen as it stands";
    EXPECT_EQ(std::u16string(file_), start);
    EXPECT_TRUE(o.Flags & OFN_EXTENSIONDIFFERENT);
}

}  // namespace
}  // namespace sheettest
