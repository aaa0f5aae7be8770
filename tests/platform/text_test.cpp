// Text formatting with the Windows meaning of its conversions, and the
// debugging output that DbgPrint and OutputDebugStringW record.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "windows.h"
#include "winplat_test.h"

namespace {

// Compares formatted text with expected strings in the wide and ANSI forms of wsprintf, then in
// the debug record. Each case wraps its call in a lambda, because the variadic arguments differ in
// number and type. The return value is checked as well as the text. The debug record is shared
// state, so its test clears it before and after use.
TEST(TextTest, WsprintfWConversions) {
    struct Case {
        std::u16string expected;
        std::function<int(LPWSTR)> call;
    } cases[] = {
        {u"wide|narrow|wide",
         [](LPWSTR o) { return wsprintfW(o, u"%s|%hs|%ls", u"wide", "narrow", u"wide"); }},
        {u"Z!", [](LPWSTR o) { return wsprintfW(o, u"%c%hc", u'Z', '!'); }},
        {u"-5 4000000000 ff FF",
         [](LPWSTR o) { return wsprintfW(o, u"%d %u %x %X", -5, 4000000000u, 255, 255); }},
        {u"-7 7 abcd",
         [](LPWSTR o) { return wsprintfW(o, u"%ld %lu %lx", LONG{-7}, ULONG{7}, ULONG{0xABCD}); }},
        {u"05 007", [](LPWSTR o) { return wsprintfW(o, u"%02ld %03d", LONG{5}, 7); }},
        {u"123 1234", [](LPWSTR o) { return wsprintfW(o, u"%02d %03d", 123, 1234); }},
        {u"ab        |   42|42   |",
         [](LPWSTR o) { return wsprintfW(o, u"%-10s|%5d|%-5d|", u"ab", 42, 42); }},
        {u"-0042 0xff abc",
         [](LPWSTR o) { return wsprintfW(o, u"%05d %#x %.3s", -42, 255, u"abcdef"); }},
        {u"100%", [](LPWSTR o) { return wsprintfW(o, u"%d%%", 100); }},
        {u"caf\u00e9", [](LPWSTR o) { return wsprintfW(o, u"%hs", "caf\xe9"); }},
    };
    for (const auto& c : cases) {
        // Larger than the 1024 characters at which wsprintfW cuts its output.
        char16_t buf[1100];
        int n = c.call(buf);
        EXPECT_EQ(std::u16string(buf), c.expected);
        EXPECT_EQ(n, static_cast<int>(c.expected.size()));
    }
}

// The limit of 1024 includes the terminator: 1023 characters fill indexes 0 to 1022, the
// terminator sits at 1023, and the '#' left at 1024 shows that nothing was written beyond it.
TEST(TextTest, WsprintfCutsAt1024CharactersWithTheTerminator) {
    std::u16string longText(2000, u'a');
    std::vector<char16_t> buf(1100, u'#');
    EXPECT_EQ(wsprintfW(buf.data(), u"%s", longText.c_str()), 1023);
    EXPECT_EQ(buf[1022], u'a');
    EXPECT_EQ(buf[1023], u'\0');
    EXPECT_EQ(buf[1024], u'#');
    std::string narrow(2000, 'b');
    std::vector<char> abuf(1100, '#');
    EXPECT_EQ(wsprintfA(abuf.data(), "%s", narrow.c_str()), 1023);
    EXPECT_EQ(abuf[1024], '#');
}

TEST(TextTest, WsprintfANarrowAndWideText) {
    char buf[64];
    // Four characters of "key=", four of the wide word and two of " 3" make 10, since the accented
    // letter takes one byte here.
    EXPECT_EQ(wsprintfA(buf, "%s=%ls %d", "key", u"caf\u00e9", 3), 10);
    EXPECT_EQ(std::string(buf), "key=caf\xe9 3") << "wide text in the ANSI code page";
    EXPECT_EQ(lstrlenA(buf), 10);
    EXPECT_EQ(lstrlenW(u"four"), 4);
    EXPECT_EQ(lstrlenW(nullptr), 0);
}

// Each call becomes one entry, with or without a newline. Wide text is recorded as UTF-8, so
// U+00E9 takes two bytes here, unlike the single byte wsprintfA gives.
TEST(TextTest, DbgPrintIsRecordedInOrder) {
    winplat::ClearDebugOutput();
    DbgPrint("plain %s and %ls\n", "narrow", u"wide \u00e9");
    DbgPrint("%d %u %x %5d|%-3u|", -1, 2u, 0xbeefu, 7, 8u);
    // Pointers come out as 16 upper-case digits, padded with zeros and without a 0x prefix.
    DbgPrint("%p", reinterpret_cast<void*>(0xABC));
    OutputDebugStringW(u"out");
    std::vector<std::string> expected = {
        "plain narrow and wide \xc3\xa9\n",
        "-1 2 beef     7|8  |",
        "0000000000000ABC",
        "out",
    };
    EXPECT_EQ(winplat::DebugOutput(), expected);
    winplat::ClearDebugOutput();
    EXPECT_TRUE(winplat::DebugOutput().empty());
}

}  // namespace
