/*
 * Checks FormatLangText, which writes a UTF-16 format with its typed arguments into a buffer of
 * given capacity and returns the length without the terminator. One test runs a table of formats
 * at full capacity; the others cover truncation and missing input. The truncation cases go through
 * Format, which adds guard units behind the capacity it passes on.
 */
#include <gtest/gtest.h>

#include <string>

#include "langformat.h"

namespace {

std::u16string Format(const std::u16string& format, std::initializer_list<LANGARG> args,
                      int chars = LANG_FORMAT_CHARS) {
    // The eight extra units stay '#', so a write at index chars shows up as a changed guard
    // instead of corrupting memory unnoticed.
    std::u16string out(static_cast<size_t>(chars) + 8, u'#');
    int n = FormatLangText(out.data(), chars, format.c_str(), args.begin(),
                           static_cast<int>(args.size()));
    EXPECT_EQ(out[static_cast<size_t>(n)], 0);
    EXPECT_EQ(out[static_cast<size_t>(chars)], u'#') << "wrote past the buffer";
    return out.substr(0, static_cast<size_t>(n));
}

struct FormatCase {
    const char16_t* format;
    std::vector<LANGARG> args;
    const char16_t* expected;
};

TEST(LangFormatTest, ConversionsTakeOnlyTheirArguments) {
    const FormatCase cases[] = {
        {u"%d.%d", {LangNumber(21), LangNumber(5)}, u"21.5"},
        {u"%i %u %x %X",
         {LangNumber(-3), LangNumber(-1), LangNumber(255), LangNumber(255)},
         u"-3 4294967295 ff FF"},
        {u"[%5d|%-4d|%03d]", {LangNumber(42), LangNumber(7), LangNumber(-5)}, u"[   42|7   |-05]"},
        {u"%ld %hd %c", {LangNumber(1), LangNumber(2), LangNumber('Z')}, u"1 2 Z"},
        {u"%s and %s", {LangText(u"tray"), LangText(nullptr)}, u"tray and "},
        {u"100%% %d", {LangNumber(9)}, u"100% 9"},
        // More conversions than arguments: the rest is written as it stands.
        {u"%d %d %d", {LangNumber(1)}, u"1 %d %d"},
        {u"%s", {}, u"%s"},
        // A text where a number was passed, and the other way round: neither
        // is read, and each still stands for its argument.
        {u"%s/%d", {LangNumber(5), LangNumber(6)}, u"%s/6"},
        {u"%d/%s", {LangText(u"x"), LangText(u"y")}, u"%d/y"},
        // Not a conversion, and a format that ends inside one.
        {u"%q %d", {LangNumber(3)}, u"%q 3"},
        {u"end %", {LangNumber(3)}, u"end %"},
        {u"%-0", {}, u"%-0"},
    };
    // The arguments sit in vectors, which Format's initializer_list cannot take, so the function
    // is called directly.
    for (const FormatCase& c : cases) {
        std::u16string out(LANG_FORMAT_CHARS, u'#');
        int n = FormatLangText(out.data(), LANG_FORMAT_CHARS, c.format, c.args.data(),
                               static_cast<int>(c.args.size()));
        EXPECT_EQ(out.substr(0, static_cast<size_t>(n)), c.expected)
            << std::string(c.format, c.format + std::char_traits<char16_t>::length(c.format))
                   .c_str();
    }
}

// The capacity includes the terminator: 1,100 characters come back as 1,023, which fixes
// LANG_FORMAT_CHARS at 1,024.
TEST(LangFormatTest, OutputIsCutToItsBuffer) {
    std::u16string longText(1100, u'a');
    EXPECT_EQ(Format(longText, {}), std::u16string(1023, u'a'));
    std::u16string arg(1100, u'b');
    EXPECT_EQ(Format(u"x%s", {LangText(arg.c_str())}), u"x" + std::u16string(1022, u'b'));
    // Five digits and the terminator fill the six units, so nothing of 678 appears.
    EXPECT_EQ(Format(u"%d%d", {LangNumber(12345), LangNumber(678)}, 6), u"12345");
    // Padding counts towards the capacity too: three spaces fit and the digit is never reached.
    EXPECT_EQ(Format(u"%500d", {LangNumber(1)}, 4), u"   ");
    EXPECT_EQ(Format(u"abc", {}, 1), u"");
    // Widths are bounded, however many digits the format gives.
    EXPECT_EQ(Format(u"%99999999999d", {LangNumber(1)}).size(), 1023u);
}

TEST(LangFormatTest, MissingBufferOrFormat) {
    EXPECT_EQ(FormatLangText(nullptr, 10, u"x", nullptr, 0), 0);
    char16_t out[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(FormatLangText(out, 0, u"x", nullptr, 0), 0);
    EXPECT_EQ(out[0], u'#');
    // With a usable buffer, a null format still yields an empty, terminated string; a capacity of
    // 0 above leaves even the first unit alone.
    EXPECT_EQ(FormatLangText(out, 4, nullptr, nullptr, 0), 0);
    EXPECT_EQ(out[0], 0);
}

}  // namespace
