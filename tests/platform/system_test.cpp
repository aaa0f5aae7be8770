// System information: folders, computer name, version checks, locale,
// character classes, clocks and identity.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include "windows.h"
#include "winplat_test.h"

namespace {

// Put into the last error before a call, so that a success can be shown to leave it unchanged.
constexpr DWORD kSentinel = 0xdeadbeef;

// The version, locale, name and clock set through winplat outlast a single test, so this fixture
// puts them back after each one. Tests can then rely on XP values without setting them first.
class SystemTest : public ::testing::Test {
protected:
    // Also runs when a test stops at a failed ASSERT. The service pack is not restored by name
    // here, so the test that changes it sets it back itself. An all-zero time ends the fixed
    // clock.
    void TearDown() override {
        winplat::SetVersion(5, 1, 2600, VER_SUITE_SINGLEUSERTS, VER_NT_WORKSTATION);
        winplat::SetTerminalServices(false);
        winplat::SetLocale(0x0409, 1);
        winplat::SetComputerName(u"TQHOST");
        winplat::SetLocalTime(SYSTEMTIME{});
    }
};

// On success these calls return the length without the terminator, otherwise the size needed with
// it. For "C:\WINDOWS" that is 10 and 11.
TEST_F(SystemTest, FoldersFitOrGiveTheSizeNeeded) {
    struct Case {
        const char* name;
        std::u16string path;
        // Gives the three calls one shape, since GetTempPathW takes the size before the buffer and
        // the others after it.
        std::function<UINT(LPWSTR, UINT)> call;
    } cases[] = {
        {"system", u"C:\\WINDOWS\\system32",
         [](LPWSTR b, UINT n) { return GetSystemDirectoryW(b, n); }},
        {"windows", u"C:\\WINDOWS", [](LPWSTR b, UINT n) { return GetWindowsDirectoryW(b, n); }},
        {"temp", u"C:\\WINDOWS\\temp\\", [](LPWSTR b, UINT n) { return GetTempPathW(n, b); }},
    };
    for (const auto& c : cases) {
        UINT len = static_cast<UINT>(c.path.size());
        char16_t buf[MAX_PATH];
        EXPECT_EQ(c.call(buf, MAX_PATH), len) << c.name;
        EXPECT_EQ(std::u16string(buf), c.path) << c.name;
        std::fill(std::begin(buf), std::end(buf), u'#');
        // A size equal to the length is one short, and the first character must stay as filled.
        // One more, tried last, is just enough.
        EXPECT_EQ(c.call(buf, len), len + 1) << c.name << ": no room for the terminator";
        EXPECT_EQ(buf[0], u'#') << c.name;
        EXPECT_EQ(c.call(nullptr, 0), len + 1) << c.name;
        EXPECT_EQ(c.call(buf, len + 1), len) << c.name;
    }
}

// The size argument goes in as the room and comes back with two meanings: for the nine letters of
// "PRINTHOST", 10 on failure, counting the terminator, and 9 on success, without it.
TEST_F(SystemTest, ComputerName) {
    winplat::SetComputerName(u"PRINTHOST");
    char16_t buf[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = 4;
    SetLastError(kSentinel);
    EXPECT_FALSE(GetComputerNameW(buf, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(size, 10u) << "the size needed, terminator included";
    size = MAX_COMPUTERNAME_LENGTH + 1;
    EXPECT_TRUE(GetComputerNameW(buf, &size));
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(std::u16string(buf), u"PRINTHOST");
}

// The size field tells the call which of the two record layouts it has been given, so it must be
// set before each first use.
TEST_F(SystemTest, GetVersionExBySize) {
    OSVERSIONINFOEXW ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
    EXPECT_EQ(ex.dwMajorVersion, 5u);
    EXPECT_EQ(ex.dwMinorVersion, 1u);
    EXPECT_EQ(ex.dwBuildNumber, 2600u);
    EXPECT_EQ(ex.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(std::u16string(ex.szCSDVersion), u"Service Pack 2");
    EXPECT_EQ(ex.wServicePackMajor, 2);
    EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);

    // A long record announced as a short one: the marker in a field past the short layout would be
    // overwritten if the call ignored the stated size.
    OSVERSIONINFOEXW plain{};
    plain.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    plain.wServicePackMajor = 0x7777;
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&plain)));
    EXPECT_EQ(plain.dwMajorVersion, 5u);
    EXPECT_EQ(plain.wServicePackMajor, 0x7777) << "nothing past the short record";

    OSVERSIONINFOW bad{};
    // 12 matches neither layout, so the call must refuse it.
    bad.dwOSVersionInfoSize = 12;
    SetLastError(kSentinel);
    EXPECT_FALSE(GetVersionExW(&bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    // Reuses 'ex' with its size field still set, to show that a new version replaces the values
    // read earlier.
    winplat::SetVersion(6, 0, 6000, 0, VER_NT_SERVER);
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
    EXPECT_EQ(ex.dwMajorVersion, 6u);
    EXPECT_EQ(ex.wProductType, VER_NT_SERVER);
}

// The service-pack text is kept as set, cut to the record's 127 characters.
TEST_F(SystemTest, GetVersionExGivesTheServicePackSet) {
    OSVERSIONINFOW plain{};
    plain.dwOSVersionInfoSize = sizeof plain;
    // The record is reused between rounds, so the empty text must really clear the one before. The
    // 200 characters come back as 127, leaving room for the terminator in a field of 128.
    for (const std::u16string& text :
         {std::u16string(u"Service Pack 1a"), std::u16string(), std::u16string(200, u'x')}) {
        winplat::SetServicePack(text, 1);
        ASSERT_TRUE(GetVersionExW(&plain));
        EXPECT_EQ(std::u16string(plain.szCSDVersion), text.substr(0, 127));
    }
    OSVERSIONINFOEXW ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
    EXPECT_EQ(ex.wServicePackMajor, 1);
    // Needed because TearDown does not set the service pack, and the version tests expect Service
    // Pack 2.
    winplat::SetServicePack(u"Service Pack 2", 2);
}

// The fields are compared as one version number, from major down to service pack, and a lower
// field counts only when those above are equal. For ">= 5.1 SP3" major and minor tie, so 2 against
// 3 decides and the answer is no.
TEST_F(SystemTest, VerifyVersionInfoAgainstXpServicePack2) {
    struct Case {
        const char* name;
        DWORD major, minor;
        WORD spMajor;
        BYTE condition;
        BOOL met;
    } cases[] = {
        {">= 5.0", 5, 0, 0, VER_GREATER_EQUAL, TRUE},
        {">= 5.1 SP2", 5, 1, 2, VER_GREATER_EQUAL, TRUE},
        {">= 5.1 SP3", 5, 1, 3, VER_GREATER_EQUAL, FALSE},
        {">= 4.9 SP3", 4, 9, 3, VER_GREATER_EQUAL, TRUE},  // major decides first
        {">= 6.0", 6, 0, 0, VER_GREATER_EQUAL, FALSE},
        {"== 5.1 SP2", 5, 1, 2, VER_EQUAL, TRUE},
        {"< 5.1 SP2", 5, 1, 2, VER_LESS, FALSE},
        {"< 6.0", 6, 0, 0, VER_LESS, TRUE},
    };
    for (const auto& c : cases) {
        OSVERSIONINFOEXW v{};
        v.dwOSVersionInfoSize = sizeof v;
        v.dwMajorVersion = c.major;
        v.dwMinorVersion = c.minor;
        v.wServicePackMajor = c.spMajor;
        DWORDLONG mask = 0;
        // Each field to be compared needs its own condition in the mask. All three get the same
        // one, so the row reads as a single comparison.
        VER_SET_CONDITION(mask, VER_MAJORVERSION, c.condition);
        VER_SET_CONDITION(mask, VER_MINORVERSION, c.condition);
        VER_SET_CONDITION(mask, VER_SERVICEPACKMAJOR, c.condition);
        SetLastError(kSentinel);
        EXPECT_EQ(VerifyVersionInfoW(&v, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                                     mask),
                  c.met)
            << c.name;
        EXPECT_EQ(GetLastError(), c.met ? kSentinel : static_cast<DWORD>(ERROR_OLD_WIN_VERSION))
            << c.name;
    }
}

// VER_AND asks for every listed suite and VER_OR for at least one. With terminal services on but
// no enterprise suite, the same pair therefore fails the first and passes the second.
TEST_F(SystemTest, VerifySuiteMaskWithTerminalServices) {
    struct Case {
        bool terminalServices;
        WORD suites;
        BYTE condition;
        BOOL met;
    } cases[] = {
        {false, VER_SUITE_TERMINAL, VER_AND, FALSE},
        {true, VER_SUITE_TERMINAL, VER_AND, TRUE},
        {true, VER_SUITE_TERMINAL | VER_SUITE_ENTERPRISE, VER_AND, FALSE},
        {true, VER_SUITE_TERMINAL | VER_SUITE_ENTERPRISE, VER_OR, TRUE},
        {false, VER_SUITE_TERMINAL | VER_SUITE_ENTERPRISE, VER_OR, FALSE},
        {false, VER_SUITE_SINGLEUSERTS, VER_AND, TRUE},
    };
    for (const auto& c : cases) {
        winplat::SetTerminalServices(c.terminalServices);
        OSVERSIONINFOEXW v{};
        v.dwOSVersionInfoSize = sizeof v;
        v.wSuiteMask = c.suites;
        DWORDLONG mask = VerSetConditionMask(0, VER_SUITENAME, c.condition);
        SetLastError(kSentinel);
        EXPECT_EQ(VerifyVersionInfoW(&v, VER_SUITENAME, mask), c.met)
            << c.suites << " " << int{c.condition};
        EXPECT_EQ(GetLastError(), c.met ? kSentinel : static_cast<DWORD>(ERROR_OLD_WIN_VERSION));
    }
    // Each field has three bits in the mask, placed by its type bit. The minor version is at shift
    // 0, so "equal" gives 1; the major version is at shift 3, so "greater or equal", which is 3,
    // gives 24.
    EXPECT_EQ(VerSetConditionMask(0, VER_MINORVERSION, VER_EQUAL), 1u);
    EXPECT_EQ(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL), 3u << 3);
}

// Numbers come back as text: the language as four lower-case hex digits, country and code page in
// decimal. The default locales follow what was set, while an LCID asked for by value gives its own
// answer, such as 49 for 0x0407 under a US setting.
TEST_F(SystemTest, LocaleInfoAsDocumentedText) {
    struct Case {
        LCID setLcid;
        int setCountry;
        LCID asked;
        LCTYPE type;
        std::u16string expected;
    } cases[] = {
        {0x0409, 1, LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, u"1"},
        {0x0409, 1, LOCALE_USER_DEFAULT, LOCALE_ILANGUAGE, u"0409"},
        {0x0409, 1, LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, u"1252"},
        {0x0411, 81, LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, u"81"},
        {0x0411, 81, LOCALE_USER_DEFAULT, LOCALE_ILANGUAGE, u"0411"},
        {0x0411, 81, LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, u"932"},
        {0x0409, 1, 0x0407, LOCALE_ICOUNTRY, u"49"},
        {0x0409, 1, 0x040C, LOCALE_ILANGUAGE | LOCALE_NOUSEROVERRIDE, u"040c"},
    };
    for (const auto& c : cases) {
        winplat::SetLocale(c.setLcid, c.setCountry);
        char16_t buf[16];
        // Counted in characters with the terminator, for the size query and the real call alike:
        // "0409" gives 5.
        int needed = static_cast<int>(c.expected.size()) + 1;
        EXPECT_EQ(GetLocaleInfoW(c.asked, c.type, nullptr, 0), needed);
        EXPECT_EQ(GetLocaleInfoW(c.asked, c.type, buf, 16), needed);
        EXPECT_EQ(std::u16string(buf), c.expected) << c.asked << " " << c.type;
    }
    winplat::SetLocale(0x0411, 81);
    EXPECT_EQ(GetUserDefaultLCID(), 0x0411u);
    EXPECT_EQ(GetUserDefaultLangID(), 0x0411);
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0411u);
    // Too small for "0411", which needs five characters. The unknown type below gets the same
    // buffer yet must report bad flags, not a lack of room.
    char16_t buf[2];
    SetLastError(kSentinel);
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ILANGUAGE, buf, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x7777, buf, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

// The table goes beyond ASCII: accented, Cyrillic, Japanese ideograph and half-width katakana
// letters count as letters, a full-width digit only as alphanumeric. The multiplication sign
// 0x00D7 sits among Latin letters but is neither.
TEST_F(SystemTest, CharacterClasses) {
    struct Case {
        WCHAR c;
        bool alpha, alnum;
    } cases[] = {
        {u'a', true, true},   {u'Z', true, true},   {u'5', false, true},    {u' ', false, false},
        {u'-', false, false}, {0x00E9, true, true}, {0x00D7, false, false}, {0x0416, true, true},
        {0x65E5, true, true}, {0xFF71, true, true}, {0xFF15, false, true},  {0x3001, false, false},
    };
    for (const auto& c : cases) {
        // The cast makes a failure print the character's code in hex.
        EXPECT_EQ(IsCharAlphaW(c.c), c.alpha) << std::hex << static_cast<int>(c.c);
        EXPECT_EQ(IsCharAlphaNumericW(c.c), c.alnum) << std::hex << static_cast<int>(c.c);
    }
}

TEST_F(SystemTest, ClocksAndIdentity) {
    // The third value is the day of the week, so 17 is the day of the month.
    SYSTEMTIME fixed = {2005, 3, 4, 17, 10, 20, 30, 400};
    winplat::SetLocalTime(fixed);
    SYSTEMTIME t{};
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, 2005);
    EXPECT_EQ(t.wDay, 17);
    EXPECT_EQ(t.wMilliseconds, 400);
    winplat::SetLocalTime(SYSTEMTIME{});
    GetSystemTime(&t);
    EXPECT_GE(t.wYear, 2024) << "the real clock again";
    EXPECT_GE(t.wMonth, 1);
    EXPECT_LE(t.wMonth, 12);

    DWORD before = GetTickCount();
    EXPECT_EQ(GetTickCount(), before) << "only the test control moves the tick count";
    winplat::AdvanceClock(20);
    // Unsigned subtraction gives 20 even if the counter wraps in between.
    EXPECT_EQ(GetTickCount() - before, 20u);

    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(::getpid()));
    DWORD other = 0;
    std::thread th([&] { other = GetCurrentThreadId(); });
    // The join must come before 'other' is read, because the thread writes it through a reference.
    th.join();
    EXPECT_NE(other, GetCurrentThreadId());
}

}  // namespace
