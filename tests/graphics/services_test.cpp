// The engine's text, time and resource services.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <string>

#include "support/temp_root.h"
#include "winddi.h"
#include "windows.h"
#include "winplat_test.h"

namespace {

// Checks text conversion, code page queries, local time and resource lookup. The code page and the
// clock are settings shared by the process, so tests that change them set them again afterwards.
// The resource tests load a module from a temporary root before each test and release it after.
// This value is put in the last error beforehand, to show whether a call changed it.
constexpr DWORD kSentinel = 0xdeadbeef;

// Restores code page 1252 from a destructor, so it happens however the test body ends.
struct CodePageReset {
    ~CodePageReset() { winplat::SetCodePage(1252); }
};

// Converts into a buffer filled with 0x55 and checks that nothing past the reported count was
// touched. room must not exceed the 16 bytes of the buffer. Leaving out unicodeBytes passes the
// whole text.
std::string Convert(std::u16string text, ULONG room, ULONG unicodeBytes = ~0u) {
    char out[16];
    std::memset(out, 0x55, sizeof out);
    ULONG written = 99;
    if (unicodeBytes == ~0u) unicodeBytes = static_cast<ULONG>(text.size() * sizeof(char16_t));
    EngUnicodeToMultiByteN(out, room, &written, text.data(), unicodeBytes);
    EXPECT_LE(written, room);
    for (ULONG i = written; i < sizeof out; ++i)
        EXPECT_EQ(out[i], 0x55) << "byte " << i << " written past the count";
    return std::string(out, written);
}

TEST(EngText, UnicodeToMultiByteInTheAnsiCodePage) {
    CodePageReset reset;
    struct Case {
        UINT acp;
        std::u16string text;
        ULONG room;
        std::string bytes;
    } cases[] = {
        {1252, u"Ab\u00e9\u20ac", 16, "Ab\xe9\x80"},
        {1252, u"a\u3042b", 16, "a?b"},  // unmappable
        {1252, u"abc", 2, "ab"},         // short buffer
        {1252, u"abc", 0, ""},
        {932, u"a\u3042", 16, "a\x82\xa0"},  // double-byte character
        {932, u"a\u3042", 2, "a"},           // never half a character
        {932, u"a\u3042b", 3, "a\x82\xa0"},
        {932, u"\uff71\u0100", 16, "\xb1?"},  // half-width katakana; unmappable
        {932, u"\u3042\u3044", 1, ""},
    };
    for (const Case& c : cases) {
        winplat::SetCodePage(c.acp);
        // A character goes in whole or not at all: with room for 2 bytes, "a" takes one and the
        // double-byte character after it needs two, so only "a" is written.
        EXPECT_EQ(Convert(c.text, c.room), c.bytes) << c.acp << " room " << c.room;
    }
}

TEST(EngText, OddByteCountAndMissingBuffers) {
    // Five bytes hold two whole characters and half of the third, which must be dropped.
    EXPECT_EQ(Convert(u"xyz", 16, 5), "xy") << "a half character is not read";
    ULONG written = 7;
    char16_t text[] = u"ab";
    EngUnicodeToMultiByteN(nullptr, 4, &written, text, 4);
    // With no destination the count is still written, and it is zero despite the room of 4.
    EXPECT_EQ(written, 0u);
    EngUnicodeToMultiByteN(nullptr, 4, nullptr, text, 4);  // nothing to report, no crash
}

TEST(EngText, CurrentCodePages) {
    CodePageReset reset;
    struct Case {
        UINT acp;
        USHORT oem;
    } cases[] = {{1252, 437}, {932, 932}};
    for (const Case& c : cases) {
        winplat::SetCodePage(c.acp);
        USHORT oem = 0, ansi = 0;
        EngGetCurrentCodePage(&oem, &ansi);
        EXPECT_EQ(ansi, c.acp);
        EXPECT_EQ(oem, c.oem);
    }
}

TEST(EngTime, LocalTimeFollowsTheSettableClock) {
    // The third field is the day of the week, ahead of the day: this is Sunday, 29 February 2004.
    // The leap day and the last minute of the day test that fields are passed through unaltered.
    SYSTEMTIME t = {2004, 2, 0, 29, 23, 59, 58, 123};
    winplat::SetLocalTime(t);
    ENG_TIME_FIELDS f;
    EngQueryLocalTime(&f);
    winplat::SetLocalTime(SYSTEMTIME{});
    EXPECT_EQ(f.usYear, 2004);
    EXPECT_EQ(f.usMonth, 2);
    EXPECT_EQ(f.usDay, 29);
    EXPECT_EQ(f.usHour, 23);
    EXPECT_EQ(f.usMinute, 59);
    EXPECT_EQ(f.usSecond, 58);
    EXPECT_EQ(f.usMilliseconds, 123);
    EXPECT_EQ(f.usWeekday, 0);
}

// Copies the test module into the system folder of the temporary root first, so that the bare file
// name given to LoadLibraryW can be found there.
class EngResource : public tqtest::RootTest {
protected:
    void SetUp() override {
        std::filesystem::copy_file(std::string(TQ_MODULE_DIR) + "/tqtestmod.dll",
                                   root_.host("c/WINDOWS/system32/tqtestmod.dll"));
        module_ = LoadLibraryW(u"tqtestmod.dll");
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override { FreeLibrary(module_); }
    HMODULE module_ = nullptr;
};

TEST_F(EngResource, FindsByTypeAndNumber) {
    struct Case {
        int id, type;
        ULONG size;
        BYTE first;
        DWORD error;
    } cases[] = {
        {7, 258, 5, 1, kSentinel},
        {2, 260, 3, 9, kSentinel},
        {8, 258, 0, 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {7, 259, 0, 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {7, 0, 0, 0, ERROR_INVALID_PARAMETER},
        {0x10007, 258, 0, 0, ERROR_INVALID_PARAMETER},
    };
    // Success must leave the last error alone, and failure must overwrite the size of 99 with 0.
    // The id 0x10007 has 7 in its low 16 bits, so cutting it short would wrongly find resource 7.
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        ULONG size = 99;
        auto* p = static_cast<const BYTE*>(EngFindResource(module_, c.id, c.type, &size));
        EXPECT_EQ(GetLastError(), c.error) << c.id << "/" << c.type;
        EXPECT_EQ(size, c.size);
        if (c.size) {
            // Stops the test here on a null result, before the first byte is read.
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p[0], c.first);
        } else {
            EXPECT_EQ(p, nullptr);
        }
    }
}

TEST_F(EngResource, UnknownModuleFails) {
    // The address of a local variable serves as a handle that belongs to no loaded module.
    int local = 0;
    SetLastError(kSentinel);
    ULONG size = 99;
    EXPECT_EQ(EngFindResource(&local, 7, 258, &size), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(size, 0u);
}

}  // namespace
