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
