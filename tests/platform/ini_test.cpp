// INI files: lookups, defaults, truncation, name lists, integer parsing,
// writes, deletes and the file's text encoding.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_root.h"
#include "windows.h"
#include "winplat_test.h"

namespace {

constexpr DWORD kSentinel = 0xdeadbeef;
// Must name the same file as IniTest::Host(), which reaches it through the host's file system.
constexpr const char16_t* kIni = u"C:\\_keslc\\t.ini";

// Holds the awkward cases on purpose: blanks around values, both kinds of quotes, an empty value,
// a comment and a bare line with no key, one line ending in a lone \n, a second section whose name
// differs only in case, and a last line without an ending.
const char kSeed[] =
    "[Options]\r\n"
    "Name = Value 1  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Empty=\r\n"
    "Number=  42abc\r\n"
    "Neg=-17\r\n"
    "Plus=+5\r\n"
    "NoDigits=abc\r\n"
    "; Comment=not a key\r\n"
    "bare line without equals\r\n"
    "[second]\r\n"
    "key=v2\n"
    "[OPTIONS]\r\n"
    "Name=duplicate\r\n"
    "raw text at the end";

// Writes the seed file anew before each test, so tests may change or delete it freely. The code
// page outlives a test, so it is put back to 1252 afterwards.
class IniTest : public tqtest::RootTest {
protected:
    void SetUp() override { tqtest::WriteHostFile(Host(), kSeed); }
    void TearDown() override { winplat::SetCodePage(1252); }
    std::string Host() const { return root_.host("c/_keslc/t.ini"); }
    std::string Contents() const { return tqtest::ReadHostFile(Host()); }
};

TEST_F(IniTest, GetStringFindsValuesOrGivesTheDefault) {
    // Blanks around a value are trimmed, but those inside quotes stay. The size counts the final
    // NUL: with size 4, "Value 1" becomes "Val" and the result is 3. Defaults are cut the same way
    // and lose trailing blanks, and a null default reads as empty. An existing key with an empty
    // value gives the empty text, not the default.
    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* def;
        DWORD size;
        const char16_t* file;
        std::u16string expected;
    } cases[] = {
        {u"options", u"NAME", u"d", 64, kIni, u"Value 1"},
        {u"Options", u"Quoted", u"d", 64, kIni, u"  spaced  "},
        {u"Options", u"Single", u"d", 64, kIni, u"x"},
        {u"Options", u"Empty", u"d", 64, kIni, u""},
        {u"Second", u"KEY", u"d", 64, kIni, u"v2"},
        {u"Options", u"Missing", u"def  ", 64, kIni, u"def"},
        {u"Options", u"; Comment", u"d", 64, kIni, u"d"},
        {u"Options", u"bare line without equals", u"d", 64, kIni, u"d"},
        {u"Nowhere", u"Name", u"d", 64, kIni, u"d"},
        {u"Options", u"Name", nullptr, 64, u"C:\\_keslc\\none.ini", u""},
        {u"Options", u"Name", u"d", 4, kIni, u"Val"},
        {u"Options", u"Name", u"default", 4, u"C:\\_keslc\\none.ini", u"def"},
        {u"Options", u"Name", u"d", 1, kIni, u""},
    };
    for (const auto& c : cases) {
        char16_t buf[65];
        // The buffer has one character more than the largest size used, so buf[c.size] exists in
        // each case and must still hold the marker after the call.
        std::fill(std::begin(buf), std::end(buf), u'#');
        DWORD n = GetPrivateProfileStringW(c.section, c.key, c.def, buf, c.size, c.file);
        std::string what = winplat::HostPath(c.key) + " size " + std::to_string(c.size);
        EXPECT_EQ(n, c.expected.size()) << what;
        EXPECT_EQ(std::u16string(buf), c.expected) << what;
        EXPECT_EQ(buf[c.size], u'#') << what << ": wrote past the size";
    }
    char16_t one = u'#';
    EXPECT_EQ(GetPrivateProfileStringW(u"Options", u"Name", u"d", &one, 0, kIni), 0u);
    EXPECT_EQ(one, u'#') << "size 0 writes nothing";
}

TEST_F(IniTest, NullSectionOrKeyListsNames) {
    using namespace std::string_literals;
    // The result counts each name with its NUL but not the extra NUL that ends the list: 8 + 7 + 8
    // = 23 for the three sections. A list that doesn't fit returns size - 2, so size 8 gives 6
    // characters and two NULs. Keys come from the first matching section only, without comments
    // and bare lines. The s suffix keeps the NULs inside the literals.
    struct Case {
        const char16_t* section;
        DWORD size;
        std::u16string expected;  // including the final NUL
        DWORD result;
    } cases[] = {
        {nullptr, 64, u"Options\0second\0OPTIONS\0\0"s, 23},
        {u"options", 128, u"Name\0Quoted\0Single\0Empty\0Number\0Neg\0Plus\0NoDigits\0\0"s, 50},
        {u"second", 64, u"key\0\0"s, 4},
        {u"nowhere", 64, u"\0\0"s, 0},
        {nullptr, 8, u"Option\0\0"s, 6},  // cut, ended with two NULs
        {nullptr, 9, u"Options\0\0"s, 7},
    };
    for (const auto& c : cases) {
        char16_t buf[129];
        std::fill(std::begin(buf), std::end(buf), u'#');
        DWORD n = GetPrivateProfileStringW(c.section, nullptr, u"d", buf, c.size, kIni);
        EXPECT_EQ(n, c.result) << c.size;
        EXPECT_EQ(std::u16string(buf, c.expected.size()), c.expected) << c.size;
        EXPECT_EQ(buf[c.size], u'#') << "wrote past the size";
    }
}

TEST_F(IniTest, GetIntParsesLeadingDigitsAndSign) {
    // Parsing skips leading blanks and stops at the first character that isn't a digit, so "
    // 42abc" is 42. A negative value wraps into UINT. Text without digits gives 0, whereas an
    // empty or missing value gives the default 7.
    struct Case {
        const char16_t* key;
        UINT expected;
    } cases[] = {
        {u"Number", 42}, {u"Neg", static_cast<UINT>(-17)},
        {u"Plus", 5},    {u"NoDigits", 0},
        {u"Empty", 7},   {u"Missing", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileIntW(u"OPTIONS", c.key, 7, kIni), c.expected)
            << winplat::HostPath(c.key);
    EXPECT_EQ(GetPrivateProfileIntW(u"Options", u"Number", 7, u"C:\\_keslc\\none.ini"), 7u);
}

TEST_F(IniTest, WritesReplaceAddAndDelete) {
    EXPECT_TRUE(WritePrivateProfileStringW(u"OPTIONS", u"name", u"New", kIni));
    EXPECT_TRUE(WritePrivateProfileStringW(u"second", u"added", u"a", kIni));
    // A null value deletes the key, and a null key deletes the whole section. Deleting what isn't
    // there still succeeds.
    EXPECT_TRUE(WritePrivateProfileStringW(u"Options", u"Neg", nullptr, kIni));
    EXPECT_TRUE(WritePrivateProfileStringW(u"Options", u"NotThere", nullptr, kIni));
    EXPECT_TRUE(WritePrivateProfileStringW(u"Gone", nullptr, nullptr, kIni));
    EXPECT_TRUE(WritePrivateProfileStringW(u"Third", u"k", u"3", kIni));
    // Comes last because it removes the section the earlier writes changed. Only the first match
    // goes, so the later [OPTIONS] survives.
    EXPECT_TRUE(WritePrivateProfileStringW(u"options", nullptr, nullptr, kIni))
        << "first [Options] goes";
    // The added key lands at the end of its own section, not of the file. The lone \n has become
    // \r\n, and the unfinished last line got an ending before [Third] was appended.
    EXPECT_EQ(Contents(),
              "[second]\r\n"
              "key=v2\r\n"
              "added=a\r\n"
              "[OPTIONS]\r\n"
              "Name=duplicate\r\n"
              "raw text at the end\r\n"
              "[Third]\r\n"
              "k=3\r\n");
}

TEST_F(IniTest, NewFilesAndSectionsAreCreatedBareNamesInWindowsFolder) {
    EXPECT_TRUE(WritePrivateProfileStringW(u"Sec", u"key", u"val", u"fresh.ini"));
    // A name without a folder is placed in the Windows folder, and the read below finds it there
    // in another case.
    EXPECT_EQ(tqtest::ReadHostFile(root_.host("c/WINDOWS/fresh.ini")), "[Sec]\r\nkey=val\r\n");
    char16_t buf[16];
    EXPECT_EQ(GetPrivateProfileStringW(u"sec", u"KEY", u"", buf, 16, u"FRESH.INI"), 3u);
    EXPECT_EQ(std::u16string(buf), u"val");

    SetLastError(kSentinel);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\none\\x.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // With the file read-only, the write must fail and leave the seed unchanged byte for byte.
    ASSERT_TRUE(SetFileAttributesW(kIni, FILE_ATTRIBUTE_READONLY));
    SetLastError(kSentinel);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", kIni));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Contents(), kSeed);
    // A key without a section is refused, while three nulls only ask for a flush and succeed even
    // on the read-only file.
    EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"k", u"v", kIni));
    EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, kIni)) << "flush";
}

TEST_F(IniTest, TextIsInTheAnsiCodePageOrUtf16WithMark) {
    // Bytes depend on the code page in force: in 932 each of the two characters takes two bytes. A
    // character that 1252 lacks is stored as '?'.
    struct Case {
        UINT acp;
        const char16_t* value;
        std::string bytes;
    } cases[] = {
        {1252, u"caf\u00e9", "[S]\r\nk=caf\xe9\r\n"},
        {932, u"\u65e5\u672c", "[S]\r\nk=\x93\xfa\x96\x7b\r\n"},
        {1252, u"\u65e5", "[S]\r\nk=?\r\n"},
    };
    for (const auto& c : cases) {
        winplat::SetCodePage(c.acp);
        // Each case starts without a file, so it also checks the encoding chosen for a new one.
        DeleteFileW(kIni);
        EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"k", c.value, kIni));
        EXPECT_EQ(Contents(), c.bytes) << c.acp;
        char16_t buf[16];
        GetPrivateProfileStringW(u"S", u"k", u"", buf, 16, kIni);
        // A '?' can't be turned back into the character it replaced, so the round trip is only
        // required where none was written.
        EXPECT_TRUE(c.bytes.find('?') != std::string::npos || std::u16string(buf) == c.value);
    }
    winplat::SetCodePage(1252);
    std::string utf16("\xFF\xFE", 2);
    // Each character below 256 becomes its byte followed by a zero byte, which is UTF-16 in
    // little-endian order, as the FF FE mark says.
    for (char ch : std::string("[W]\r\nk=v\r\n")) utf16 += std::string{ch, '\0'};
    tqtest::WriteHostFile(Host(), utf16);
    char16_t buf[16];
    EXPECT_EQ(GetPrivateProfileStringW(u"w", u"K", u"", buf, 16, kIni), 1u);
    EXPECT_EQ(std::u16string(buf), u"v");
    EXPECT_TRUE(WritePrivateProfileStringW(u"W", u"k", u"\u00e9", kIni));
    std::string expected("\xFF\xFE", 2);
    // The byte E9 followed by zero is the UTF-16 form of the value just written. In the code page
    // it would have been a single byte without the zero.
    for (char ch : std::string("[W]\r\nk=\xe9\r\n")) expected += std::string{ch, '\0'};
    EXPECT_EQ(Contents(), expected) << "a UTF-16 file stays UTF-16";
}

}  // namespace
