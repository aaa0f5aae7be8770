// The Option page of this build's K10 printer through the printer
// properties, as a user works it: the option lists with Add and Remove, the
// Default button, Apply into the printer data, a sheet without permission
// and the view dialog of the Basic page.
#include <compstui.h>

#include "option_fixture.h"
#include "pageprocs.h"

namespace {

using namespace optest;
using tqtest::SheetView;

class TrayPageTest : public tqtest::SheetHarnessTest {};

TEST_F(TrayPageTest, StartsWithTheOptionsOfTheRecord) {
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdSourceOption, 0x40u);
        EXPECT_EQ(v.Working().pd.pdOutputOption, 0u);
        EXPECT_EQ(
            ListTexts(v.Control(kAvailable)),
            (std::vector<std::u16string>{u"1201", u"1203", u"1204", u"1205", u"1206", u"1207"}));
        EXPECT_TRUE(ListTexts(v.Control(kInstalled)).empty());
        EXPECT_EQ(v.Selection(kAvailable), -1);
        EXPECT_FALSE(v.Enabled(kInstalled)) << "an empty list is disabled";
        EXPECT_FALSE(v.Visible(kQuery)) << "K10 of this build: no printer query";
        EXPECT_FALSE(v.Enabled(kQuery));
        EXPECT_EQ(v.Text(1252), u"2884");
    });
    EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(TrayPageTest, AddAndRemoveThroughTheValidator) {
    // Option 1201 (the validator asks 3170 before it clears the tray
    // papers), then the finisher 0x20 (1205) whose question is refused,
    // then accepted; then Remove of 1201, asked again.
    sheet_->Click(kAdd).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdSourceOption, 0x40u) << "Add with nothing selected";
        EXPECT_TRUE(v.ChangedPages().size() <= 1);
    });
    sheet_->AnswerMessageBox(IDOK);
    sheet_->Choose(kAvailable, 0).Click(kAdd).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdSourceOption, 0x41u);
        EXPECT_EQ(v.Working().pd.pdBaseTrayPaper[0], 0) << "the validator cleared the papers";
        EXPECT_EQ(ListTexts(v.Control(kInstalled)), (std::vector<std::u16string>{u"1201"}));
        EXPECT_EQ(v.Selection(kAvailable), 0) << "the list that had a selection keeps one";
        EXPECT_EQ(v.Selection(kInstalled), -1);
        EXPECT_TRUE(v.Enabled(kInstalled));
        EXPECT_EQ(v.ChangedPages(), (std::vector<int>{0}));
    });
    sheet_->AnswerMessageBox(IDCANCEL);
    sheet_->Choose(kAvailable, 2).Click(kAdd).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdOutputOption, 0u) << "a refusal leaves the settings";
        EXPECT_EQ(ListTexts(v.Control(kInstalled)), (std::vector<std::u16string>{u"1201"}));
    });
    sheet_->AnswerMessageBox(IDOK);
    sheet_->Click(kAdd).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdOutputOption, 0x80000020u);
        EXPECT_EQ(v.Working().pd.pdSortStack, 1);
        EXPECT_EQ(ListTexts(v.Control(kInstalled)),
                  (std::vector<std::u16string>{u"1201", u"1205"}));
    });
    // Selecting in one list clears the other.
    sheet_->Choose(kInstalled, 0).Check([](const SheetView& v) {
        EXPECT_EQ(v.Selection(kAvailable), -1);
        EXPECT_EQ(v.Selection(kInstalled), 0);
    });
    sheet_->Choose(kAvailable, 1).Check([](const SheetView& v) {
        EXPECT_EQ(v.Selection(kInstalled), -1);
    });
    sheet_->AnswerMessageBox(IDOK);
    sheet_->Choose(kInstalled, 0).Click(kRemove).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdSourceOption, 0x40u);
        EXPECT_EQ(v.Working().pd.pdDuplexFlags, 0) << "the duplex group reset";
        EXPECT_EQ(ListTexts(v.Control(kInstalled)), (std::vector<std::u16string>{u"1205"}));
    });
    EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    std::vector<std::u16string> asked;
    for (const auto& box : sheet_->messageBoxes()) asked.push_back(box.text);
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"3170", u"3088", u"3088", u"3170"}));
}

}  // namespace
