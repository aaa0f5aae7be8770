// The file dialog's buttons on the Basic page, and a save that fails at
// any write or allocation.
#include "setfile_fixture.h"

namespace setfiletest {
namespace {

namespace step = winplat::step;
using tqtest::SheetView;

constexpr WORD kTemplate = 23;
constexpr int kSettingsButton = 134;

class ButtonsTest : public SetFileTest {
protected:
    // The Basic page with its settings-file button pressed, then Cancel.
    void PressSettingsButton() {
        sheet_->Click(kSettingsButton).Cancel();
        EXPECT_EQ(sheet_->ShowPages({0}), CPSUI_CANCEL);
        for (const std::string& f : sheet_->failures()) ADD_FAILURE() << f;
    }
    std::vector<std::u16string> SheetMessages() {
        std::vector<std::u16string> texts;
        for (const winplat::MessageBoxCall& m : sheet_->messageBoxes()) texts.push_back(m.text);
        return texts;
    }
};

// The hook's texts, then save over an existing file: 3061, and Cancel
// opens the dialog again with the file as it was.
TEST_F(ButtonsTest, SavingOverAFileAsksAndCancelReopens) {
    ASSERT_EQ(Save(), 1);
    std::string before = Bytes(kFile);
    Release();
    sheet_->ScriptDialog(kTemplate, {sheet_->CheckStep([](const SheetView& v) {
                                         EXPECT_EQ(v.Text(1501), u"2240");
                                         EXPECT_EQ(v.Text(1502), u"2241");
                                         EXPECT_EQ(v.Text(1503), u"2242");
                                         WCHAR title[64];
                                         GetWindowTextW(v.window(), title, 64);
                                         EXPECT_EQ(std::u16string(title), u"1932");
                                     }),
                                     step::PathThenClick(kFile, 1501)});
    sheet_->AnswerMessageBox(IDCANCEL);
    sheet_->ScriptDialog(kTemplate, {step::Click(IDCANCEL)});
    sheet_->Click(kSettingsButton).Check([](const SheetView& v) {
        EXPECT_EQ(v.Context()->ucSettingsFileKind, 1501);
    });
    sheet_->Cancel();
    EXPECT_EQ(sheet_->ShowPages({0}), CPSUI_CANCEL);
    for (const std::string& f : sheet_->failures()) ADD_FAILURE() << f;
    EXPECT_EQ(SheetMessages(), (std::vector<std::u16string>{u"3061"}));
    EXPECT_EQ(Bytes(kFile), before);
}

TEST_F(ButtonsTest, SavingOverAFileWithOkReplacesIt) {
    Working().dm.dmCopies = 5;
    ASSERT_EQ(Save(), 1);
    Release();
    sheet_->ScriptDialog(kTemplate, {step::PathThenClick(kFile, 1501)});
    sheet_->AnswerMessageBox(IDOK);
    PressSettingsButton();
    EXPECT_EQ(SheetMessages(), (std::vector<std::u16string>{u"3061"}));
    auto ini = ReadBack();
    ASSERT_TRUE(ini);
    EXPECT_EQ(Written(*ini, 3425), u"1") << "the sheet's copies";
    EXPECT_FALSE(Exists(std::u16string(kFile) + u"~old"));
}

// Reading or deleting a file that is not there: 3062 and the dialog again.
TEST_F(ButtonsTest, MissingFilesAreReported) {
    for (int button : {1502, 1503}) {
        SCOPED_TRACE(button);
        sheet_->ScriptDialog(kTemplate, {step::PathThenClick(u"C:\\sets\\none.vst", button)});
        sheet_->AnswerMessageBox(IDOK);
        sheet_->ScriptDialog(kTemplate, {step::Click(IDCANCEL)});
        PressSettingsButton();
        EXPECT_EQ(SheetMessages(), (std::vector<std::u16string>{u"3062"}));
    }
}

TEST_F(ButtonsTest, ReadingTakesTheFile) {
    Working().dm.dmCopies = 6;
    ASSERT_EQ(Save(), 1);
    Release();
    sheet_->ScriptDialog(kTemplate, {step::PathThenClick(kFile, 1502)});
    sheet_->AnswerMessageBox(IDOK);
    EXPECT_EQ(sheet_->Click(kSettingsButton).Ok().ShowPages({0}), CPSUI_OK);
    for (const std::string& f : sheet_->failures()) ADD_FAILURE() << f;
    EXPECT_EQ(sheet_->output().dm.dmCopies, 6);
}

// What each choice leaves in the context: the path of a save or a read;
// after a delete of that file the "(none)" marker, which is no settings
// file in use, so that the Basic page's Apply keeps the work folder's
// watermarks of every language.
TEST_F(ButtonsTest, ChoicesAndTheFileInUse) {
    PUICONTEXT c = Context();
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(std::u16string(c->ucSettingsFile), kFile);
    EXPECT_EQ(std::u16string(c->ucExtRec->uxSettingsFile), kFile);
    const std::u16string kept = u"1,Kept,Kept,Kept,0,0,0,255,100,999,0,0,0,0";
    WriteList(kFile, 0x2000, {u"1,Gone,Gone,Gone,0,0,0,255,100,999,0,0,0,0"});
    WriteList(WorkWatermarkIni(), 0x2000, {kept});
    EXPECT_TRUE(IsSettingsFileInUse(c));

    EXPECT_EQ(ApplySettingsFileChoice(nullptr, c, u"C:\\sets\\other.vst", 0), 1);
    EXPECT_EQ(std::u16string(c->ucSettingsFile), u"C:\\sets\\other.vst");
    ASSERT_EQ(Read(), 1);
    EXPECT_EQ(std::u16string(c->ucSettingsFile), kFile);

    winplat::ScriptMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(ApplySettingsFileChoice(nullptr, c, kFile, 1503), 0);
    EXPECT_TRUE(Exists(kFile));
    winplat::ScriptMessageBoxAnswer(IDOK);
    EXPECT_EQ(ApplySettingsFileChoice(nullptr, c, kFile, 1503), 1);
    EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"3070", u"3070"}));
    EXPECT_FALSE(Exists(kFile));
    EXPECT_EQ(std::u16string(c->ucSettingsFile), u"(none)");
    EXPECT_EQ(std::u16string(c->ucExtRec->uxSettingsFile), u"(none)");
    EXPECT_FALSE(IsSettingsFileInUse(c));

    std::u16string marker = c->ucSettingsFile;
    sheet_->Check(
        [marker](const SheetView& v) { WStrCpy(v.Context()->ucSettingsFile, marker.c_str()); });
    sheet_->AnswerMessageBox(IDOK);
    EXPECT_EQ(sheet_->Ok().ShowPages({0}), CPSUI_OK);
    for (const std::string& f : sheet_->failures()) ADD_FAILURE() << f;
    EXPECT_EQ(ReadEntry(WorkWatermarkIni(), 0x2000), kept);
}

// A save that fails at any file write or allocation keeps the old file
// whole, reports 3066 and remembers nothing.
TEST_F(ButtonsTest, FailedSavesKeepTheOldFile) {
    ASSERT_EQ(Save(), 1);
    std::string before = Bytes(kFile);
    PUICONTEXT c = Context();
    c->ucDevMode->dm.dmCopies = 9;
    const std::u16string earlier = u"C:\\sets\\earlier.vst";
    WStrCpy(c->ucSettingsFile, earlier.c_str());
    Messages();
    // A fault that the save outlives (the attribute word not read) writes
    // the new file; any other keeps the old one.
    auto expectKept = [&](const std::vector<std::u16string>& shown) {
        if (shown.empty()) {
            EXPECT_EQ(std::u16string(c->ucSettingsFile), kFile);
            before = Bytes(kFile);
            WStrCpy(c->ucSettingsFile, earlier.c_str());
            return;
        }
        EXPECT_EQ(shown, (std::vector<std::u16string>{u"3066"}));
        EXPECT_TRUE(Bytes(kFile) == before);
        EXPECT_EQ(std::u16string(c->ucSettingsFile), earlier);
        EXPECT_FALSE(Exists(std::u16string(kFile) + u"~new"));
    };
    for (unsigned long nth = 1; nth < 60; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        winplat::FailHeapAt(nth);
        EXPECT_EQ(Save(), 1);
        bool fired = !winplat::HeapFailPending();
        winplat::FailHeapAt(0);
        expectKept(Messages());
        if (!fired) break;
    }
    // Writes: the first, inside each kind of section, the tail and the last.
    for (unsigned long nth : {1ul, 2ul, 100ul, 138ul, 139ul, 141ul, 142ul, 150ul, 300ul, 400ul}) {
        SCOPED_TRACE("write " + std::to_string(nth));
        winplat::FailFileOpAt(winplat::FileOp::Write, nth);
        EXPECT_EQ(Save(), 1);
        std::vector<std::u16string> shown = Messages();
        winplat::FailFileOpAt(winplat::FileOp::Write, 0);
        if (shown.empty()) break;
        expectKept(shown);
    }
    Messages();
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(std::u16string(c->ucSettingsFile), kFile);
}

}  // namespace
}  // namespace setfiletest
