/*
 * Checks how Windows paths become host paths below a root folder, and what the API calls return
 * when there is no root. The root is process-wide, with the WINPLAT_ROOT variable as fallback, so
 * the tests without a root take both away and put them back afterwards. Two short tests at the end
 * cover UTF-8 conversion and the last error of each thread.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "support/temp_root.h"
#include "windows.h"
#include "winspool.h"
#include "winplat_test.h"

namespace {

using PathsTest = tqtest::RootTest;

// The drive letter becomes a lower-case folder, and a path without a drive lands under c. Parts
// that exist take their spelling on disk, so "windows\SYSTEM32" becomes "WINDOWS/system32", while
// new.txt, which does not exist, keeps its own. The parts "." and ".." are resolved away.
TEST_F(PathsTest, DrivesMapBelowRootAndExistingSpellingWins) {
    struct Case {
        const char16_t* windows;
        std::string relative;
    } cases[] = {
        {u"C:\\WINDOWS\\system32", "c/WINDOWS/system32"},
        {u"c:\\windows\\SYSTEM32\\new.txt", "c/WINDOWS/system32/new.txt"},
        {u"D:/data/x.bin", "d/data/x.bin"},
        {u"C:\\WINDOWS\\..\\_keslc\\.\\a", "c/_keslc/a"},
        {u"relative.txt", "c/relative.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(winplat::HostPath(c.windows), root_.host(c.relative)) << c.relative;
    }
}

// Takes the root away ($WINPLAT_ROOT too) and gives it back afterwards.
class NoRootTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        const char* env = std::getenv("WINPLAT_ROOT");
        // The text is copied because the pointer from getenv may not be used once the variable is
        // unset.
        if (env) saved_ = env;
        ::unsetenv("WINPLAT_ROOT");
        // Clearing the set root is not enough by itself: Root() would then take the one from the
        // environment.
        winplat::SetRoot("");
    }
    void TearDown() override {
        if (saved_) ::setenv("WINPLAT_ROOT", saved_->c_str(), 1);
        winplat::SetRoot(root_.path());
    }
    // Empty when the variable was not set at all, which differs from being set to an empty string.
    std::optional<std::string> saved_;
};

// Capturing starts before the first call, since whichever call first needs the root prints the
// message.
TEST_F(NoRootTest, EveryCallThatNeedsARootFailsAndSaysSoOnce) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(winplat::Root(), "");
    EXPECT_EQ(winplat::HostPath(u"C:\\WINDOWS"), "");
    EXPECT_FALSE(winplat::MakeRootFolders());
    HKEY key = nullptr;
    HANDLE printer = nullptr;
    struct Case {
        const char* call;
        // Runs the call and returns true if it failed in its own way: a null or invalid handle,
        // FALSE, or a status code.
        std::function<bool()> failed;
        DWORD error;  // the last error it leaves (0: not checked)
    } cases[] = {
        {"CreateFileW",
         [] {
             return CreateFileW(u"C:\\_keslc\\a.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                nullptr) == INVALID_HANDLE_VALUE;
         },
         ERROR_PATH_NOT_FOUND},
        {"CreateDirectoryW", [] { return !CreateDirectoryW(u"C:\\new", nullptr); },
         ERROR_PATH_NOT_FOUND},
        {"WritePrivateProfileStringW",
         [] { return !WritePrivateProfileStringW(u"s", u"k", u"v", u"test.ini"); }, 0},
        {"LoadLibraryW", [] { return LoadLibraryW(u"tqtestmod.dll") == nullptr; }, 0},
        {"RegCreateKeyExW",
         [&] {
             return RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\X", 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_PATH_NOT_FOUND;
         },
         0},
        {"RegOpenKeyExW",
         [&] {
             return RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &key) ==
                    ERROR_PATH_NOT_FOUND;
         },
         0},
        {"OpenPrinterW",
         [&] { return !OpenPrinterW(const_cast<LPWSTR>(u"Any Printer"), &printer, nullptr); }, 0},
    };
    for (const auto& c : cases) {
        SetLastError(0xdeadbeef);
        EXPECT_TRUE(c.failed()) << c.call;
        if (c.error) {
            EXPECT_EQ(GetLastError(), c.error) << c.call;
        }
    }
    std::string told = ::testing::internal::GetCapturedStderr();
    size_t at = told.find("WINPLAT_ROOT is not set");
    EXPECT_NE(at, std::string::npos) << told;
    // Searching from at + 1 cannot match the same message again, so finding nothing shows that all
    // the failing calls together printed it once.
    EXPECT_EQ(told.find("WINPLAT_ROOT is not set", at + 1), std::string::npos) << "said once";
}

TEST_F(NoRootTest, TheEnvironmentNamesTheRootWhenNoneIsSet) {
    ::setenv("WINPLAT_ROOT", (root_.path() + "//").c_str(), 1);
    // The variable was set with two slashes at the end; the root comes back without them, so
    // joined paths hold no doubled slashes.
    EXPECT_EQ(winplat::Root(), root_.path());
    EXPECT_EQ(winplat::HostPath(u"C:\\x"), root_.host("c/x"));
}

// The cases cover sequences of one to four bytes. U+1F600 is the pair D83D DE00 in UTF-16 and must
// give one four-byte sequence, not two of three bytes. U+10000 is the lowest character that needs
// a pair.
TEST(Utf8Test, EachCharacterIsOneSequence) {
    struct Case {
        std::u16string text;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"LPT1:", "LPT1:"},
        {u"\u00e9", "\xC3\xA9"},
        {u"\u20ac", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},  // a surrogate pair
        {u"a\U00010000z", "a\xF0\x90\x80\x80z"},
    };
    for (const auto& c : cases) EXPECT_EQ(winplat::ToUtf8(c.text), c.utf8) << c.utf8;
}

TEST(LastErrorTest, KeptPerThread) {
    SetLastError(0xdeadbeef);
    DWORD other = 0;
    std::thread t([&] {
        SetLastError(ERROR_MORE_DATA);
        other = GetLastError();
    });
    // The join makes it safe to read other. If the threads shared one last error, this thread
    // would now find ERROR_MORE_DATA in place of its own value.
    t.join();
    EXPECT_EQ(other, static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
}

}  // namespace
