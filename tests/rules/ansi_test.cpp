/*
 * Checks the conversions between UTF-16 text and the active ANSI code page, both the terminated
 * string forms and the counted buffer forms. The tests select code page 1252 or 932, fill a local
 * buffer with a marker value, convert into it and then compare the text written and a marker
 * element beyond it. The code page is state shared through winplat, so it must be set before the
 * conversion, and the fixture puts 1252 back after a test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/temp_root.h"
#include "utils.h"
#include "winplat_test.h"

namespace {

// This byte occurs in none of the expected outputs, so finding it proves that the position was not
// written.
constexpr char kGuard = '\x5A';

class AnsiTest : public tqtest::RootTest {
protected:
    void TearDown() override { winplat::SetCodePage(1252); }
};

TEST_F(AnsiTest, WStrToAStrNeverWritesPastItsOutput) {
    struct Case {
        UINT codePage;
        const char16_t* src;
        int size;            // as passed
        size_t bytes;        // bytes the output may use
        std::string expect;  // those bytes
    } cases[] = {
        {1252, u"", 0, 1, std::string(1, '\0')},
        {1252, u"abc", 0, 4, std::string("abc\0", 4)},
        {1252, u"abc", 4, 4, std::string("abc\0", 4)},   // exact fit
        {1252, u"abcd", 4, 4, std::string("abc\0", 4)},  // one over: cut
        {1252, u"\u00e9t\u00e9", 0, 4, std::string("\xe9t\xe9\0", 4)},
        {932, u"\u3042\u3044", 0, 3, std::string("\x82\xa0\0", 3)},  // length + 1 bytes
        {932, u"\u3042\u3044", 5, 5, std::string("\x82\xa0\x82\xa2\0", 5)},
        {932, u"\u3042\u3044", 4, 4, std::string("\x82\xa0\0\0", 4)},  // no half character
        {932, u"a\u3042", 0, 3, std::string("a\0\0", 3)},
        {932, u"\uff71b", 0, 3,
         std::string("\xb1"
                     "b\0",
                     3)},  // single-byte kana
    };
    // With size 0 the limit is the source length in UTF-16 units plus 1, not the converted length.
    // Two kana need 4 bytes and a terminator, but the limit is 2 + 1 = 3, so one kana and the
    // terminator remain.
    for (const auto& c : cases) {
        winplat::SetCodePage(c.codePage);
        char buf[16];
        std::fill(std::begin(buf), std::end(buf), kGuard);
        EXPECT_EQ(WStrToAStr(buf, c.src, c.size), buf);
        // The explicit length keeps the zeros in the comparison, so the spare byte after a dropped
        // double-byte character must be zero too.
        EXPECT_EQ(std::string(buf, c.bytes), c.expect) << c.codePage << " size " << c.size;
        EXPECT_EQ(buf[c.bytes], kGuard) << c.codePage << " size " << c.size;
    }
}

TEST_F(AnsiTest, AStrToWStrStopsAtItsSize) {
    struct Case {
        UINT codePage;
        const char* src;
        int size;
        std::u16string expect;  // the first characters written
    } cases[] = {
        {1252, "", 0, std::u16string(1, u'\0')},
        {1252, "ab\xe9", 0, std::u16string(u"ab\u00e9\0", 4)},
        {1252, "abc", 4, std::u16string(u"abc\0", 4)},
        {1252, "abcd", 4, std::u16string(u"abc\0", 4)},
        {932, "\x82\xa0\x82\xa2", 0, std::u16string(u"\u3042\u3044\0", 3)},
        {932, "\x82\xa0\x82\xa2", 2, std::u16string(u"\u3042\0", 2)},
    };
    for (const auto& c : cases) {
        winplat::SetCodePage(c.codePage);
        WCHAR buf[16];
        std::fill(std::begin(buf), std::end(buf), 0xAAAA);
        EXPECT_EQ(AStrToWStr(buf, c.src, c.size), buf);
        std::u16string got(buf, c.expect.size());
        EXPECT_EQ(got, c.expect) << c.src;
        // For size 0 the limit counts source bytes: two kana are 4 bytes, so 5 elements may be
        // used although only 3 are needed.
        size_t size = c.size > 0 ? c.size : std::strlen(c.src) + 1;
        EXPECT_EQ(buf[size], 0xAAAA) << c.src;
    }
}

TEST_F(AnsiTest, BufferConversionsCountWholeCharacters) {
    winplat::SetCodePage(932);
    const char16_t wide[] = u"\u3042\u3044\u3046";
    char bytes[8];
    std::fill(std::begin(bytes), std::end(bytes), kGuard);
    int count = -1;
    // Both sizes and the result are in bytes, on the wide side too: 6 bytes are three UTF-16
    // units, which become three double-byte characters.
    EXPECT_EQ(WideToAnsiBuf(bytes, 8, &count, wide, 6), 6);
    EXPECT_EQ(count, 6);
    // The seventh byte still holds the guard, because the buffer forms add no terminator.
    EXPECT_EQ(std::string(bytes, 7), std::string("\x82\xa0\x82\xa2\x82\xa4", 6) + kGuard);
    std::fill(std::begin(bytes), std::end(bytes), kGuard);
    EXPECT_EQ(WideToAnsiBuf(bytes, 5, nullptr, wide, 6), 4);  // one over: the third is left out
    EXPECT_EQ(bytes[4], kGuard);
    EXPECT_EQ(WideToAnsiBuf(bytes, 8, &count, wide, 1), 0);  // half a character
    EXPECT_EQ(count, 0);

    WCHAR back[4];
    std::fill(std::begin(back), std::end(back), 0xAAAA);
    // The literal is split because a hex escape would take the following letter a as another
    // digit. Five bytes give three characters, thus 6 bytes of output.
    EXPECT_EQ(AnsiToWideBuf(back, 8, &count,
                            "\x82\xa0"
                            "a\x82\xa2",
                            5),
              6);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(std::u16string(back, 4), std::u16string(u"\u3042a\u3044") + u'\xAAAA');
    std::fill(std::begin(back), std::end(back), 0xAAAA);
    // Four bytes hold two wide characters, so the c is left out.
    EXPECT_EQ(AnsiToWideBuf(back, 4, nullptr, "abc", 3), 4);
    EXPECT_EQ(back[2], 0xAAAA);
}

}  // namespace
