/*
 * Pins down how the memory, wide-string and preview-box helpers behave at their edges, such as
 * overlap, empty strings, full buffers, negative counts and zero sizes. The helpers work on
 * buffers or variables of the caller, so the tests look at the contents as well as the return
 * value. Marker values around or behind the expected output reveal a write that goes too far.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "textutil.h"

namespace {

// No test string contains this unit, so a place that still holds it was not written.
constexpr WCHAR kGuard = 0xAAAA;

TEST(MemoryTest, FillUsesLowByteAndCopyRunsUpwards) {
    std::array<BYTE, 8> buf{};
    buf.fill(0x11);
    // 0x1FE is cut to 0xFE, and the 0x11 left on both sides shows that exactly 6 bytes were
    // filled.
    EXPECT_EQ(MemFill(buf.data() + 1, 0x1FE, 6), buf.data() + 1);
    EXPECT_EQ(buf, (std::array<BYTE, 8>{0x11, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0x11}));

    // Destination below the source: the overlapping move is exact.
    std::array<BYTE, 6> down{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(MemCopy(down.data(), down.data() + 2, 4), down.data());
    EXPECT_EQ(down, (std::array<BYTE, 6>{3, 4, 5, 6, 5, 6}));
    // Destination above: the first byte repeats, as a forward copy does.
    std::array<BYTE, 5> up{7, 8, 9, 0, 0};
    MemCopy(up.data() + 1, up.data(), 4);
    EXPECT_EQ(up, (std::array<BYTE, 5>{7, 7, 7, 7, 7}));
    EXPECT_EQ(MemFill(buf.data(), 0, 0), buf.data());
}

TEST(WideStringTest, LengthCopyAppend) {
    WCHAR buf[16];
    std::fill(std::begin(buf), std::end(buf), kGuard);
    EXPECT_EQ(WStrCpy(buf, TEXT("")), buf);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], kGuard);
    EXPECT_EQ(WStrLen(buf), 0);
    EXPECT_EQ(WStrCat(buf, TEXT("abc")), buf);
    EXPECT_EQ(WStrCat(buf, TEXT("")), buf);
    EXPECT_EQ(WStrCat(buf, TEXT("de")), buf);
    EXPECT_EQ(std::u16string(buf), u"abcde");
    EXPECT_EQ(WStrLen(buf), 5);
    // Five characters put the terminator at index 5, so index 6 must be untouched.
    EXPECT_EQ(buf[6], kGuard);
}

TEST(WideStringTest, BoundedCopyPadsAndLeavesFullFieldsUnterminated) {
    struct Case {
        const char16_t* src;
        int n;
        std::u16string expect;  // the n characters written
    } cases[] = {
        {u"", 4, std::u16string(4, u'\0')},
        {u"ab", 4, std::u16string(u"ab\0\0", 4)},
        {u"abcd", 4, u"abcd"},   // exact fit: no terminator
        {u"abcde", 4, u"abcd"},  // one over: cut, no terminator
        {u"abc", 0, u""},
        {u"abc", -1, u""},
    };
    for (const auto& c : cases) {
        WCHAR buf[8];
        std::fill(std::begin(buf), std::end(buf), kGuard);
        EXPECT_EQ(WStrNCpy(buf, c.src, c.n), buf);
        // A zero or negative count writes nothing, not even a terminator, so the guard is then
        // expected at index 0.
        int n = c.n > 0 ? c.n : 0;
        EXPECT_EQ(std::u16string(buf, n), c.expect) << "n " << c.n;
        EXPECT_EQ(buf[n], kGuard) << "n " << c.n;
    }
}

TEST(WideStringTest, CompareIsUnsignedCodeUnitOrder) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    } cases[] = {
        {u"", u"", 0},
        {u"abc", u"abc", 0},
        {u"", u"a", -1},
        {u"ab", u"a", 1},
        {u"abc", u"abd", -1},
        {u"B", u"a", -1},           // case-sensitive
        {u"\u00e9", u"z", 1},       // above 0x7F
        {u"\uffff", u"\u0001", 1},  // unsigned 16-bit
        {u"1.10", u"1.9", -1},
    };
    for (const auto& c : cases) {
        int r = WStrCmp(c.a, c.b);
        // The size of the result is left open; its sign alone is checked. "1.10" sorts before
        // "1.9" because '1' is below '9', so this order is no use for version numbers.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << std::string(c.a, c.a + WStrLen(c.a));
    }
}

TEST(WideStringTest, ReverseInPlace) {
    for (std::u16string text : {u"", u"a", u"ab", u"abc", u"abcd"}) {
        std::u16string buf = text;
        // Reverses within the string's own storage and finds the end by the terminator that data()
        // provides.
        EXPECT_EQ(WStrReverse(buf.data()), 0);
        EXPECT_EQ(buf, std::u16string(text.rbegin(), text.rend()));
    }
}

TEST(FitPreviewBoxTest, LongerSideTakesFiveSeventhsOfTheSmallerSpace) {
    struct Case {
        LONG a, b, x, y;
        LONG fitX, fitY;
    } cases[] = {
        {4, 3, 70, 140, 50, 37},  // m = 50, y = 50 * 3 / 4
        {3, 4, 70, 140, 37, 50},
        {5, 5, 140, 70, 50, 50},
        {297, 210, 7, 7, 5, 3},
        {4, 3, 0, 140, 0, 0},
        {0, 3, 70, 70, 0, 50},  // zero side keeps the ratio
        {3, 0, 70, 70, 50, 0},
        {0, 0, 70, 70, 0, 0},  // no proportions: no division by zero
        {-2, 0, 70, 70, 0, 0},
        {4, 3, -1, 70, 50, 37},  // sides compared unsigned: 70 is smaller
        {2, 1, 0x7FFFFFFF, 0x7FFFFFFF, 1533916890, 766958445},
    };
    for (const auto& c : cases) {
        // Both go in as the available space and come out as the fitted size. For 297:210 in 7 x 7,
        // m is 7 x 5 / 7 = 5, the long side takes 5 and the short one 5 x 210 / 297 = 3.5, cut to
        // 3. In the last case five times the space exceeds 32 bits and must not wrap.
        LONG x = c.x, y = c.y;
        FitPreviewBox(c.a, c.b, 12345, &x, &y);
        EXPECT_EQ(x, c.fitX) << c.a << ":" << c.b << " in " << c.x << "x" << c.y;
        EXPECT_EQ(y, c.fitY) << c.a << ":" << c.b << " in " << c.x << "x" << c.y;
    }
}

}  // namespace
