// The demo's pictures of the printer's sheets, taken in a prepared root:
// every picture written, and a printer that cannot be reached reported
// as a failure with no picture left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "basic_dialogs.h"
#include "etc_dialogs.h"
#include "prepare_root.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace {

class SheetPicturesTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(tqtools::PrepareRoot(root_.path(), TQ_MODULE_DIR, &root)) << root.error;
    }
    void TearDown() override {
        winplat::ResetWindowSystem();
        winplat::SetRoot("");
    }
    std::string Picture(const char* name) const { return winplat::Root() + "/pictures/" + name; }
    tqtools::RootReport root;
};

TEST_F(SheetPicturesTest, EveryPictureOfThePagesAndTheirDialogsIsWritten) {
    ASSERT_TRUE(tqtools::ShowBasicDialogs(root.printer));
    ASSERT_TRUE(tqtools::ShowEtcDialogs(root.printer));
    for (const char* name :
         {"basic_page.png", "basic_paper_dialog.png", "basic_usersize_dialog.png",
          "basic_orientation_dialog.png", "etc_page.png", "about_dialog.png", "usercode_page.png"})
        EXPECT_GT(std::filesystem::file_size(Picture(name)), 0u) << name;
    EXPECT_TRUE(winplat::ModalFailures().empty());
}

TEST_F(SheetPicturesTest, AnUnknownPrinterFailsAndLeavesNoOldPicture) {
    ASSERT_TRUE(tqtools::ShowEtcDialogs(root.printer));
    EXPECT_FALSE(tqtools::ShowEtcDialogs(u"No such printer"));
    EXPECT_FALSE(tqtools::ShowBasicDialogs(u"No such printer"));
    for (const char* name : {"etc_page.png", "about_dialog.png", "usercode_page.png"})
        EXPECT_FALSE(std::filesystem::exists(Picture(name))) << name;
}

}  // namespace
