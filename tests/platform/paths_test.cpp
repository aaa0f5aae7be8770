#include <gtest/gtest.h>

#include <thread>

#include "support/temp_root.h"
#include "windows.h"
#include "winplat_test.h"

namespace {

using PathsTest = tqtest::RootTest;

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
    t.join();
    EXPECT_EQ(other, static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
}

}  // namespace
