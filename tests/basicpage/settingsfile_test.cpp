// The Basic page's settings-file button and the watermark lists its Apply
// takes from a settings file in use.
#include <gtest/gtest.h>

#include <string>

#include "basic_fixture.h"
#include "support/watermark_entry.h"
#include "settingsfile.h"
#include "utils.h"

namespace {

using tqtest::SheetView;
namespace step = winplat::step;

class SettingsFileTest : public BasicFixture {
protected:
    std::u16string WatermarkIni() { return tqtest::WorkWatermarkIni(*sheet_->model()); }
    static std::u16string Section(DWORD language, const char16_t* kind) {
        return tqtest::WatermarkSection(language, kind);
    }
    // One entry of a language's list in an INI file.
    static void WriteList(const std::u16string& ini, DWORD language, const std::u16string& entry) {
        ASSERT_TRUE(WritePrivateProfileStringW(Section(language, u"Num").c_str(), u"Num", u"1",
                                               ini.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringW(Section(language, u"Type").c_str(), u"0",
                                               entry.c_str(), ini.c_str()));
    }
    static std::u16string ReadEntry(const std::u16string& ini, DWORD language) {
        WCHAR value[260] = {};
        GetPrivateProfileStringW(Section(language, u"Type").c_str(), u"0", u"", value, 260,
                                 ini.c_str());
        return value;
    }
    // OK on the Basic page with the context's settings file named.
    void ApplyWithSettingsFile(const std::u16string& name) {
        sheet_->Check(
            [name](const SheetView& v) { WStrCpy(v.Context()->ucSettingsFile, name.c_str()); });
        ASSERT_EQ(OkAnsweringTrays(), CPSUI_OK);
        ExpectNoFailures();
    }
};

const std::u16string kOld = u"1,Old,Old,Old,0,0,0,255,100,999,0,0,0,0";
const std::u16string kNew = u"1,New,New,New,0,0,0,255,100,999,0,0,0,0";
constexpr DWORD kOtherLanguage = 0x2000;

// A file that is gone, the deleted-file name and a file without a list
// leave the watermark INI as it is.
TEST_F(SettingsFileTest, ApplyKeepsTheListsWithoutASettingsFileInUse) {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\sets", nullptr));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Settings", u"Copies", u"2", u"C:\\sets\\plain.vst"));
    for (const std::u16string& name :
         {std::u16string(u"C:\\sets\\gone.vst"), std::u16string(u"(none)"),
          std::u16string(u"C:\\sets\\plain.vst")}) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        WriteList(WatermarkIni(), kOtherLanguage, kOld);
        ApplyWithSettingsFile(name);
        EXPECT_EQ(ReadEntry(WatermarkIni(), kOtherLanguage), kOld);
    }
}

TEST_F(SettingsFileTest, ApplyTakesTheListsOfTheSettingsFileInUse) {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\sets", nullptr));
    WriteList(u"C:\\sets\\marks.vst", kOtherLanguage, kNew);
    WriteList(WatermarkIni(), kOtherLanguage, kOld);
    ApplyWithSettingsFile(u"C:\\sets\\marks.vst");
    EXPECT_EQ(ReadEntry(WatermarkIni(), kOtherLanguage), kNew);
    EXPECT_EQ(GetPrivateProfileIntW(Section(kOtherLanguage, u"Num").c_str(), u"Num", 0,
                                    WatermarkIni().c_str()),
              1u);
}

// A name with another extension than .vst is refused with 3071 and the
// dialog opens again in the folder of that name.
TEST_F(SettingsFileTest, ForeignExtensionAsksAgainInTheSameFolder) {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\sets", nullptr));
    sheet_->ScriptDialog(23, {step::PathThenClick(u"C:\\sets\\notes.txt", IDOK)});
    sheet_->AnswerMessageBox(IDOK);
    sheet_->ScriptDialog(23, {sheet_->CheckStep([](const SheetView& v) {
                                  std::u16string folder = v.Text(1088);
                                  EXPECT_EQ(folder.substr(folder.size() - 4), u"sets");
                              }),
                              step::Click(IDCANCEL)});
    sheet_->Click(134).Check(
        [](const SheetView& v) { EXPECT_EQ(v.ChangedPages(), (std::vector<int>{0})); });
    sheet_->Cancel();
    EXPECT_EQ(sheet_->ShowPages({0}), CPSUI_CANCEL);
    ExpectNoFailures();
    ASSERT_EQ(sheet_->messageBoxes().size(), 1u);
    EXPECT_EQ(sheet_->messageBoxes()[0].text, u"3071");
}

}  // namespace
