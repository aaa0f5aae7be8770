/*
 * Checks how two folder lookups treat a buffer that is too small: GetDriverDirectory counts bytes
 * and leaves it untouched, while GetWorkFolder counts characters and empties it.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/temp_root.h"
#include "utils.h"
#include "winplat_test.h"

namespace {

using FoldersTest = tqtest::RootTest;

const std::u16string kDriverDir = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86";

TEST_F(FoldersTest, LocalDriverDirectoryFitsOrLeavesTheBufferAlone) {
    struct Case {
        // Includes the terminator: the path has 40 characters, so 82 bytes fit and 80 do not.
        DWORD capacityBytes;
        bool written;
    } cases[] = {
        {520, true},
        {DWORD(2 * (kDriverDir.size() + 1)), true},  // exact fit
        {DWORD(2 * kDriverDir.size()), false},       // one short
        {0, false},
    };
    for (const auto& c : cases) {
        WCHAR buf[260];
        WStrCpy(buf, TEXT("unchanged"));
        EXPECT_EQ(GetDriverDirectory(nullptr, buf, c.capacityBytes), buf);
        EXPECT_EQ(std::u16string(buf), c.written ? kDriverDir : u"unchanged") << c.capacityBytes;
    }
}

TEST_F(FoldersTest, WorkFolderIsTheSystemDrivePlusKeslc) {
    struct Case {
        // The result has 9 characters and needs 10 with its terminator.
        DWORD capacity;
        std::u16string result;
    } cases[] = {
        {260, u"C:\\_keslc"},
        {10, u"C:\\_keslc"},  // exact fit, though the system directory is longer
        {9, u""},
        {1, u""},
    };
    for (const auto& c : cases) {
        WCHAR buf[261];
        // The filler marks the element just past the stated capacity; the array has 261 elements
        // so that index 260 exists.
        std::fill(std::begin(buf), std::end(buf), 0xAAAA);
        GetWorkFolder(nullptr, buf, c.capacity);
        EXPECT_EQ(std::u16string(buf), c.result) << c.capacity;
        EXPECT_EQ(buf[c.capacity], 0xAAAA) << c.capacity;
    }
}

}  // namespace
