// The driver's text utilities.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "arena.h"
#include "winplat_test.h"

namespace {

TEST(DriverText, CopyAndAppend) {
    WCHAR buf[32];
    DrvWStrCopy(buf, TEXT("C:\\"));
    DrvWStrAppend(buf, TEXT("_keslc"));
    // The returned pointer marks the new terminator: 3 characters of the root, 6 of the name and 1
    // backslash put it at buf + 10.
    LPWSTR end = DrvWStrAppendEnd(buf, TEXT("\\"));
    EXPECT_EQ(std::u16string(buf), u"C:\\_keslc\\");
    EXPECT_EQ(end, buf + 10);
    EXPECT_EQ(*end, 0);
    DrvWStrCopy(buf, TEXT(""));
    EXPECT_EQ(DrvWStrAppendEnd(buf, TEXT("")), buf);
}

class DriverConversion : public ::testing::Test {
protected:
    void SetUp() override { winplat::SetCodePage(1252); }
};

TEST_F(DriverConversion, WideToAnsi) {
    char buf[16];
    // The count takes in the NUL: four one-byte characters under code page 1252 and the terminator
    // make 5.
    EXPECT_EQ(DrvWideToAnsi(buf, sizeof buf, u"Caf\u00e9"), 5);
    EXPECT_STREQ(buf, "Caf\xe9");
    // Cut to the size, the last byte the NUL.
    std::memset(buf, 'x', sizeof buf);
    DrvWideToAnsi(buf, 4, u"Document");
    EXPECT_STREQ(buf, "Doc");
    // No size: the source's length and its NUL.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(DrvWideToAnsi(buf, 0, u"abc"), 4);
    EXPECT_STREQ(buf, "abc");
    // The x filled in beforehand shows that nothing was written past the four counted bytes.
    EXPECT_EQ(buf[4], 'x');
}

TEST_F(DriverConversion, AnsiToWide) {
    WCHAR buf[16];
    EXPECT_EQ(DrvAnsiToWide(buf, 16, "Caf\xe9"), 5);
    EXPECT_EQ(std::u16string(buf), u"Caf\u00e9");
    DrvAnsiToWide(buf, 3, "Document");
    EXPECT_EQ(std::u16string(buf), u"Do");
    for (WCHAR& c : buf) c = u'x';
    EXPECT_EQ(DrvAnsiToWide(buf, -1, "ab"), 3);
    // The explicit length 3 keeps the NUL in the comparison; without it both strings would end
    // after the b.
    EXPECT_EQ(std::u16string(buf, 3), std::u16string(u"ab\0", 3));
    EXPECT_EQ(buf[3], u'x');
}

TEST(DriverDivide, Quotients) {
    EXPECT_DOUBLE_EQ(DrvDivide(7, 2), 3.5);
    EXPECT_DOUBLE_EQ(DrvDivide(-1, 4), -0.25);
    // A zero divisor yields 0.0, not the infinity of plain floating-point division.
    EXPECT_DOUBLE_EQ(DrvDivide(5, 0), 0.0);
}

}  // namespace
