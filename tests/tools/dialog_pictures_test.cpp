// The pictures of the dialog templates: one PNG file per template of the
// installed controls library, each as large as its dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "dialog_pictures.h"
#include "prepare_root.h"
#include "support/temp_root.h"
#include "windows.h"
#include "winplat_test.h"

namespace {

namespace fs = std::filesystem;

// Installs just the controls library, the one file these tests copy into the driver folder.
class DialogPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        winplat::SetRoot(root_.path());
        ASSERT_TRUE(winplat::MakeRootFolders());
        std::u16string dll = std::u16string(tqtools::kDriverFolder) + u"\\tqctls.dll";
        fs::copy_file(std::string(TQ_MODULE_DIR) + "/tqctls.dll", winplat::HostPath(dll));
    }
    // Runs before root_ is destroyed, so the window system is reset while its folder still exists.
    void TearDown() override {
        winplat::ResetWindowSystem();
        winplat::SetRoot("");
    }
    tqtest::TempRoot root_;
};

// Width and height from a PNG file's signature and IHDR chunk; 0 when the
// file is none.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // Twenty-four bytes reach just past the height: signature 0 to 7, chunk length 8 to 11, "IHDR"
    // 12 to 15, width 16 to 19 and height 20 to 23. A shorter file fails the read.
    unsigned char head[24] = {};
    if (!f.read(reinterpret_cast<char*>(head), sizeof head)) return {0, 0};
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature, signature + 8, head) || std::string(head + 12, head + 16) != "IHDR")
        return {0, 0};
    // PNG numbers are big-endian: the bytes 00 00 01 2C give 1 * 256 + 44 = 300.
    auto be = [&](int at) {
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 |
               uint32_t(head[at + 2]) << 8 | head[at + 3];
    };
    return {be(16), be(20)};
}

TEST_F(DialogPicturesTest, LeavesOnePicturePerTemplate) {
    std::string folder = root_.host("pictures");
    std::vector<std::string> files;
    std::string error;
    ASSERT_TRUE(tqtools::DrawTemplatePictures(folder, &files, &error)) << error;
    EXPECT_EQ(files.size(), 57u);
    // Counting distinct names in the folder as well shows that no two templates were written to
    // the same file.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    EXPECT_EQ(names.size(), 57u);
    for (const char* name : {"template_16.png", "template_132.png", "template_IDD_STATUS_DLG.png"})
        EXPECT_EQ(names.count(name), 1u) << name;
    // Template 20 is 180 x 40 dialog units: wider than high.
    auto [cx, cy] = PngSize(folder + "/template_20.png");
    EXPECT_GT(cx, cy);
    // A width of 0 is what PngSize returns for anything but a PNG, so this also checks the format.
    for (const std::string& f : files) EXPECT_GT(PngSize(f).first, 0u) << f;
    EXPECT_EQ(winplat::LiveWindows(), 0u) << "every dialog destroyed";
}

TEST_F(DialogPicturesTest, FailsClearlyWithoutTheLibrary) {
    std::u16string dll = std::u16string(tqtools::kDriverFolder) + u"\\tqctls.dll";
    // SetUp installed the library, so it is removed again to provoke the failure.
    ASSERT_TRUE(DeleteFileW(dll.c_str()));
    std::vector<std::string> files;
    std::string error;
    EXPECT_FALSE(tqtools::DrawTemplatePictures(root_.host("pictures"), &files, &error));
    // The message must name the library that could not be found.
    EXPECT_NE(error.find("tqctls.dll"), std::string::npos) << error;
    EXPECT_TRUE(files.empty());
}

}  // namespace
