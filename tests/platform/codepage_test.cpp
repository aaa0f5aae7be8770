// Code-page conversion for 1252, 932 and UTF-8: results, size queries,
// short buffers, default characters and lead bytes.
#include <gtest/gtest.h>

#include <string>

#include "windows.h"
#include "winplat_test.h"

namespace {

// Put in as the last error before a call: if it is still there afterwards, the call did not touch
// the error.
constexpr DWORD kSentinel = 0xdeadbeef;

class CodePageTest : public ::testing::Test {
protected:
    // The last test switches the process to 932, and the code page is shared state, so each test
    // puts 1252 back.
    void TearDown() override { winplat::SetCodePage(1252); }
};

TEST_F(CodePageTest, MultiByteToWideCharByCodePage) {
    // Where a string holds a NUL its length is given, or the literal would end there. In the first
    // 932 row six bytes give four characters: two pairs, plus a and the single byte B1. In the
    // last UTF-8 row the cut sequence E6 97 gives one U+FFFD, the x survives, and the stray 80
    // gives another.
    struct Case {
        UINT cp;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {1252, "A\x80\x9f\xe9\x81", u"A\u20ac\u0178\u00e9\u0081"},
        {932, "a\x93\xfa\x96\x7b\xb1", u"a\u65e5\u672c\uff71"},
        {932, "x\x93", u"x\u30fb"},                // a lead byte without its trail
        {932, {"x\x93\0", 3}, {u"x\u30fb\0", 3}},  // a NUL is never a trail byte
        {CP_UTF8, "caf\xc3\xa9", u"caf\u00e9"},
        {CP_UTF8, {"a\xc3\0", 3}, {u"a\ufffd\0", 3}},  // a cut sequence keeps the NUL
        {CP_UTF8, "\xe6\x97x\x80", u"\ufffdx\ufffd"},
    };
    for (const auto& c : cases) {
        int len = static_cast<int>(c.bytes.size());
        SetLastError(kSentinel);
        // With no buffer and size 0 the call returns the length needed, which must equal what the
        // real conversion then writes.
        EXPECT_EQ(MultiByteToWideChar(c.cp, 0, c.bytes.data(), len, nullptr, 0),
                  static_cast<int>(c.text.size()))
            << "size query, code page " << c.cp;
        char16_t buf[16];
        int n = MultiByteToWideChar(c.cp, 0, c.bytes.data(), len, buf, 16);
        EXPECT_EQ(std::u16string(buf, n > 0 ? n : 0), c.text) << c.cp;
        // The sentinel was set before the size query, so this covers both calls.
        EXPECT_EQ(GetLastError(), kSentinel);
    }
}

TEST_F(CodePageTest, WideCharToMultiByteByCodePage) {
    // A character that the code page lacks becomes a question mark and sets the flag. The expected
    // bytes of the 932 row are split into two literals because the a is a hex digit and would
    // otherwise be read as part of the escape before it.
    struct Case {
        UINT cp;
        std::u16string text;
        std::string bytes;
        BOOL usedDefault;
    } cases[] = {
        {1252, u"A\u20ac\u00e9", "A\x80\xe9", FALSE},
        {1252, u"\u65e5x", "?x", TRUE},
        {932, u"\u65e5\u672c\uff71a",
         "\x93\xfa\x96\x7b\xb1"
         "a",
         FALSE},
        {932, u"\u00e9", "?", TRUE},
    };
    for (const auto& c : cases) {
        int len = static_cast<int>(c.text.size());
        char buf[16];
        // 7 is neither TRUE nor FALSE, so the check also proves that the flag is written when no
        // default character was needed.
        BOOL used = 7;
        int n = WideCharToMultiByte(c.cp, 0, c.text.data(), len, buf, 16, nullptr, &used);
        EXPECT_EQ(std::string(buf, n > 0 ? n : 0), c.bytes) << c.cp;
        EXPECT_EQ(used, c.usedDefault) << c.cp;
        EXPECT_EQ(WideCharToMultiByte(c.cp, 0, c.text.data(), len, nullptr, 0, nullptr, nullptr),
                  static_cast<int>(c.bytes.size()));
    }
    char buf[4];
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u65e5", 1, buf, 4, "*", nullptr), 1);
    EXPECT_EQ(buf[0], '*') << "the caller's default character";
}

TEST_F(CodePageTest, TerminatorsAndShortBuffers) {
    char16_t wbuf[8];
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 4) << "-1 counts the terminator";
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, wbuf, 8), 4);
    EXPECT_EQ(wbuf[3], u'\0');
    // Two bytes for the one character and one for the terminator.
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65e5", -1, nullptr, 0, nullptr, nullptr), 3);

    // The # marks show whether anything is written past the size passed, which is smaller than the
    // real array.
    std::fill(std::begin(wbuf), std::end(wbuf), u'#');
    SetLastError(kSentinel);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abcdef", 6, wbuf, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(wbuf[3], u'#') << "nothing past the buffer";
    char buf[8];
    std::fill(std::begin(buf), std::end(buf), '#');
    SetLastError(kSentinel);
    // Two characters need four bytes and three are offered, so the second would be cut in half;
    // the call has to fail with 0 instead of returning a partial count.
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65e5\u672c", 2, buf, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(buf[3], '#');
}

TEST_F(CodePageTest, InvalidArgumentsFail) {
    char16_t wbuf[4];
    char buf[4];
    BOOL used;
    // The conversions run while the array is being built, and the loop below only compares their
    // results. A conversion that succeeds returns at least 1 here, so 0 means failure.
    struct Case {
        const char* name;
        int result;
    } cases[] = {
        {"zero length", MultiByteToWideChar(1252, 0, "a", 0, wbuf, 4)},
        {"unknown code page", MultiByteToWideChar(12345, 0, "a", 1, wbuf, 4)},
        {"null source", MultiByteToWideChar(1252, 0, nullptr, 1, wbuf, 4)},
        {"UTF-8 with default flag",
         WideCharToMultiByte(CP_UTF8, 0, u"a", 1, buf, 4, nullptr, &used)},
        {"negative size", WideCharToMultiByte(1252, 0, u"a", 1, buf, -1, nullptr, nullptr)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, 0) << c.name;
    // The calls in the table are checked by result alone, so one is repeated with a known last
    // error to see which code it sets.
    SetLastError(kSentinel);
    MultiByteToWideChar(1252, 0, "a", 0, wbuf, 4);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(CodePageTest, AnsiCodePageAndLeadBytesFollowTheSetting) {
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetOEMCP(), 437u);
    // The lead bytes of 932 are 81 to 9F and E0 to FC; the rows take both ends of each range and
    // the bytes just outside them.
    struct Case {
        BYTE b;
        bool lead932;
    } cases[] = {{0x41, false}, {0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
                 {0xDF, false}, {0xE0, true},  {0xFC, true}, {0xFD, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsDBCSLeadByteEx(932, c.b), c.lead932) << int{c.b};
        EXPECT_FALSE(IsDBCSLeadByteEx(1252, c.b)) << int{c.b};
        // This form takes no code page and follows the current one, still 1252 at this point,
        // which has no lead bytes.
        EXPECT_FALSE(IsDBCSLeadByte(c.b));
    }
    // From here the calls that name no code page, and CP_ACP, must follow 932: byte 93 becomes a
    // lead byte, and two bytes convert to one character.
    winplat::SetCodePage(932);
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_TRUE(IsDBCSLeadByte(0x93));
    char16_t w[4];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x93\xfa", 2, w, 4), 1);
    EXPECT_EQ(w[0], u'\u65e5');
}

}  // namespace
