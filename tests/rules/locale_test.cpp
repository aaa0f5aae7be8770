/*
 * Checks how the user's locale becomes a language code and a unit setting, how a code becomes an
 * ini name, and which texts count as alphanumeric. The language comes from the locale identifier
 * and the units from the country number, so the two can vary separately.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/temp_root.h"
#include "utils.h"
#include "winplat_test.h"

namespace {

using LocaleTest = tqtest::RootTest;

TEST_F(LocaleTest, LanguageCodeAndUnitsFromTheUserLocale) {
    struct Case {
        LCID lcid;
        // Units are 3 for countries 1, 2, 52 and 55 and 0 for the rest, whatever the language:
        // English with 55 still gives 3.
        int country;
        DWORD code;
        DWORD units;
    } cases[] = {
        {0x0409, 1, 0, 3},   // English, United States
        {0x0809, 44, 0, 0},  // English, United Kingdom
        {0x0407, 49, 0x1000, 0},  {0x040c, 33, 0x2000, 0},
        {0x0c0c, 2, 0x2000, 3},  // French, Canada
        {0x0410, 39, 0x3000, 0},  {0x0413, 31, 0x4000, 0},
        {0x080a, 52, 0x5000, 3},  // Spanish, Mexico
        {0x041d, 46, 0x6000, 0},  {0x0414, 47, 0x7000, 0},
        {0x0406, 45, 0x8000, 0},  {0x040b, 358, 0x9000, 0},
        {0x0405, 42, 0xA000, 0},  {0x040e, 36, 0xB000, 0},
        {0x0415, 48, 0xC000, 0},  {0x0419, 7, 0xD000, 0},
        {0x0804, 86, 0xE000, 0},                       // Chinese, simplified
        {0x0404, 886, 0xE100, 0},                      // Chinese, traditional
        {0x0c04, 852, 0, 0},                           // Chinese, another sublanguage
        {0x0411, 81, 0xF000, 0},  {0x0409, 55, 0, 3},  // English, Brazil
        {0x0409, 20, 0, 0},                            // "20" is not "2"
    };
    for (const auto& c : cases) {
        winplat::SetLocale(c.lcid, c.country);
        // Neither value is a valid result, so an output that was not written shows up even where 0
        // is expected.
        DWORD code = 0xdeadbeef, units = 0xdeadbeef;
        EXPECT_TRUE(GetLocaleDefaults(&code, &units, nullptr));
        EXPECT_EQ(code, c.code) << std::hex << c.lcid;
        EXPECT_EQ(units, c.units) << std::hex << c.lcid;
    }
    // Puts back United States English so that country 20 from the last row does not stay set.
    winplat::SetLocale(0x0409, 1);
}

TEST(LanguageNameTest, IniNameOfEachCode) {
    struct Case {
        DWORD code;
        std::u16string name;
    } cases[] = {
        {0, u"LAN_EN"},       {0x1000, u"LAN_DE"},  {0x2000, u"LAN_FR"},  {0x3000, u"LAN_IT"},
        {0x4000, u"LAN_NL"},  {0x5000, u"LAN_ES"},  {0x6000, u"LAN_SVE"}, {0x7000, u"LAN_NO"},
        {0x8000, u"LAN_DAN"}, {0x9000, u"LAN_EN"},  {0xD000, u"LAN_EN"},  {0xE000, u"LAN_EN"},
        {0xE100, u"LAN_EN"},  {0xF000, u"LAN_JPN"}, {0x1234, u"LAN_EN"},
    };
    for (const auto& c : cases) {
        WCHAR buf[16];
        EXPECT_EQ(LanCodeToName(buf, c.code), buf);
        EXPECT_EQ(std::u16string(buf), c.name) << std::hex << c.code;
    }
}

TEST(AlnumTextTest, EveryCharacterBelow256AndAlphanumeric) {
    struct Case {
        const char16_t* text;
        int result;
    } cases[] = {
        {u"", 1},    {u"abc123", 1}, {u"Z9", 1},     {u"\u00e9t\u00e9", 1},
        {u"a b", 0}, {u"a-b", 0},    {u"\u0100", 0}, {u"ab\u3042", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IsAlnumText(c.text), c.result);
}

}  // namespace
