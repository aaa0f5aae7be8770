// Number texts of the spin box and the sliders: parsing in each format's
// smallest unit, held within the range of int, and formatting.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ctlproto.h"
#include "glyph/glyph.h"
#include "winplat_test.h"

namespace ctltest {
namespace {

// Drives the number parser and the integer formatter through tables of inputs and expected
// results, then joins them by parsing back what was formatted. The parser returns a value in the
// format's smallest unit, so the same text gives different numbers under different formats. Its
// result for text without a number is -1, which is also what a genuine "-1" gives, so a caller
// cannot tell the two apart from the result alone.
struct ParseCase {
    DWORD format;
    const char16_t* text;
    int value;
};

// With one decimal "12.34" gives 12 x 10 + 3 = 123, the further digit being cut and not rounded;
// with two, "12.3" gives 1230. A minus sign needs a digit straight after it: ".5" is 5, but "-.5"
// counts as no number.
const ParseCase kParseCases[] = {
    // Integer formats: every one but 2, 4, 32 and 64.
    {ZSF_INTEGER, u"123", 123},
    {ZSF_INTEGER, u"007", 7},
    {ZSF_INTEGER, u"-45", -45},
    {ZSF_INTEGER, u"12abc", 12},
    {ZSF_INTEGER, u"1.5", 1},
    {ZSF_PERCENT, u"50 %", 50},
    {ZSF_MM, u"12 mm", 12},
    {0, u"9", 9},
    {3, u"10", 10},
    {ZSF_INTEGER, u"abc", -1},
    {ZSF_INTEGER, u"", -1},
    {ZSF_INTEGER, u"-x", -1},
    {ZSF_INTEGER, u"-", -1},
    {ZSF_INTEGER, u" 5", -1},
    {ZSF_INTEGER, u".", -1},
    // Saturated at the range of int.
    {ZSF_INTEGER, u"2147483647", INT_MAX},
    {ZSF_INTEGER, u"2147483648", INT_MAX},
    {ZSF_INTEGER, u"99999999999999999999999", INT_MAX},
    {ZSF_INTEGER, u"-2147483648", INT_MIN},
    {ZSF_INTEGER, u"-2147483649", INT_MIN},
    {ZSF_INTEGER, u"-99999999999999999999999", INT_MIN},
    // One decimal.
    {ZSF_MM1, u"12.3", 123},
    {ZSF_MM1, u"12", 120},
    {ZSF_MM1, u"12.34", 123},
    {ZSF_MM1, u".5", 5},
    {ZSF_MM1, u"-0.5", -5},
    {ZSF_MM1, u"5 mm", 50},
    {ZSF_MM1, u"5.", 50},
    {ZSF_MM1, u"1.2.3", 12},
    {ZSF_MM1, u"1..2", 10},
    {ZSF_DEC1, u"3.25", 32},
    {ZSF_MM1, u".", -1},
    {ZSF_MM1, u"..", -1},
    {ZSF_MM1, u"abc", -1},
    {ZSF_MM1, u"", -1},
    {ZSF_MM1, u"-x", -1},
    {ZSF_MM1, u"-.5", -1},
    {ZSF_MM1, u"214748364.7", INT_MAX},
    {ZSF_MM1, u"214748364.8", INT_MAX},
    {ZSF_MM1, u"214748365", INT_MAX},
    {ZSF_MM1, u"99999999999999999999", INT_MAX},
    {ZSF_MM1, u"-214748364.8", INT_MIN},
    {ZSF_DEC1, u"-999999999999.9", INT_MIN},
    // Two decimals.
    {ZSF_INCH2, u"0.05", 5},
    {ZSF_INCH2, u"12.34", 1234},
    {ZSF_INCH2, u"12.3", 1230},
    {ZSF_INCH2, u"1", 100},
    {ZSF_INCH2, u"1.234", 123},
    {ZSF_DEC2, u"-1.5", -150},
    {ZSF_INCH2, u".", -1},
    {ZSF_DEC2, u"abc", -1},
    {ZSF_INCH2, u"21474836.47", INT_MAX},
    {ZSF_INCH2, u"21474837", INT_MAX},
    {ZSF_DEC2, u"-21474837", INT_MIN},
};

TEST(NumberText, ParsesEachFormatInItsSmallestUnit) {
    for (const ParseCase& c : kParseCases)
        EXPECT_EQ(ZmlParseNumber(c.text, c.format), c.value)
            << "format " << c.format << " text \"" << winplat::ToUtf8(c.text) << "\"";
    for (DWORD format : {ZSF_INTEGER, ZSF_MM1, ZSF_INCH2})
        EXPECT_EQ(ZmlParseNumber(nullptr, format), -1);
}

TEST(NumberText, FormatsEveryIntegerWithItsSign) {
    const struct {
        int value;
        const char16_t* text;
    } cases[] = {
        {0, u"0"},
        {7, u"7"},
        {-45, u"-45"},
        {1234, u"1234"},
        {-1, u"-1"},
        {1000000, u"1000000"},
        {INT_MAX, u"2147483647"},
        {INT_MIN, u"-2147483648"},
    };
    for (const auto& c : cases) {
        // The longest text, "-2147483648", takes 11 units and a terminator, so the check at index
        // 12 stays inside the array.
        WCHAR out[16];
        // The filler makes a write beyond the terminator visible.
        for (WCHAR& ch : out) ch = u'#';
        std::u16string want = c.text;
        // The returned length leaves out the terminator: 3 for -45.
        EXPECT_EQ(ZmlFormatInt(c.value, out), static_cast<int>(want.size())) << c.value;
        EXPECT_EQ(std::u16string(out), want);
        EXPECT_EQ(out[want.size() + 1], u'#') << "nothing past the terminator";
    }
    EXPECT_EQ(ZmlFormatInt(5, nullptr), 0);
}

TEST(NumberText, FormattedTextParsesBack) {
    // INT_MIN + 1 lies one inside the limit, so a parser that clamps too early would return
    // INT_MIN and fail. INT_MIN itself has no positive counterpart in int.
    for (int v : {0, 1, -1, 99, -12345, INT_MAX, INT_MIN + 1, INT_MIN}) {
        WCHAR out[16];
        ZmlFormatInt(v, out);
        EXPECT_EQ(ZmlParseNumber(out, ZSF_INTEGER), v) << v;
    }
}

}  // namespace
}  // namespace ctltest
