/*
 * Checks the conversions between int and decimal text: IntToWStr writes it, and three parsers read
 * it as whole units, tenths or hundredths. The parsers share one grammar and differ only in scale.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "utils.h"

namespace {

TEST(DecimalTest, IntToWStrWritesSignAndDigits) {
    struct Case {
        int value;
        std::u16string text;
    } cases[] = {
        {0, u"0"},
        {7, u"7"},
        {-7, u"-7"},
        {1200, u"1200"},
        {-305, u"-305"},
        {INT_MAX, u"2147483647"},
        {INT_MIN, u"-2147483648"},
    };
    for (const auto& c : cases) {
        WCHAR buf[16];
        std::fill(std::begin(buf), std::end(buf), 0xAAAA);
        // The returned length leaves out the terminator, which the next check finds by reading the
        // buffer as a string.
        EXPECT_EQ(IntToWStr(c.value, buf), static_cast<int>(c.text.size())) << c.value;
        EXPECT_EQ(std::u16string(buf), c.text);
        EXPECT_EQ(buf[c.text.size() + 1], 0xAAAA) << c.value;
    }
}

// Parsing stops at the first character that does not fit, and surplus decimals are cut, not
// rounded: 1.255 gives 125 hundredths. The sign survives a zero integer part, so -0.05 gives -5.
TEST(DecimalTest, ParsersReadSignDigitsAndFraction) {
    struct Case {
        const char16_t* text;
        int integer, tenths, hundredths;
    } cases[] = {
        {u"", 0, 0, 0},           {u"-", 0, 0, 0},           {u"x1", 0, 0, 0},
        {u"42x7", 42, 420, 4200}, {u"12.5", 12, 125, 1250},  {u"12", 12, 120, 1200},
        {u"12.", 12, 120, 1200},  {u"12.55", 12, 125, 1255}, {u"-1.5", -1, -15, -150},
        {u"1a", 1, 10, 100},      {u"1.25", 1, 12, 125},     {u"1.255", 1, 12, 125},
        {u"1.5", 1, 15, 150},     {u"1", 1, 10, 100},        {u".5", 0, 5, 50},
        {u"-0.05", 0, 0, -5},     {u"007", 7, 70, 700},      {u" 5", 0, 0, 0},
    };
    for (const auto& c : cases) {
        std::string name(c.text, c.text + WStrLen(c.text));
        EXPECT_EQ(WStrToInt(c.text), c.integer) << name;
        EXPECT_EQ(WStrToTenths(c.text), c.tenths) << name;
        EXPECT_EQ(WStrToHundredths(c.text), c.hundredths) << name;
    }
}

// The limit applies after scaling: 30000000 fits an int, but its 3000000000 hundredths do not.
TEST(DecimalTest, ValuesPastTheIntRangeAreClamped) {
    EXPECT_EQ(WStrToInt(u"2147483647"), INT_MAX);
    EXPECT_EQ(WStrToInt(u"-2147483648"), INT_MIN);
    EXPECT_EQ(WStrToInt(u"2147483648"), INT_MAX);
    EXPECT_EQ(WStrToInt(u"99999999999999999999999"), INT_MAX);
    EXPECT_EQ(WStrToInt(u"-99999999999999999999999"), INT_MIN);
    EXPECT_EQ(WStrToTenths(u"214748364.7"), INT_MAX);
    EXPECT_EQ(WStrToHundredths(u"30000000"), INT_MAX);
    EXPECT_EQ(WStrToHundredths(u"-30000000"), INT_MIN);
}

}  // namespace
