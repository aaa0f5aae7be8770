// Libraries: loading by path from a root, reference counts, entry-point
// calls, exports, module file names and string tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_root.h"
#include "windows.h"
#include "winplat_test.h"

namespace {

// Put into the last error before a call, so a check can tell an error that was left alone from one
// that was set.
constexpr DWORD kSentinel = 0xdeadbeef;
constexpr const char16_t* kModule = u"C:\\WINDOWS\\system32\\tqtestmod.dll";

using Lines = std::vector<std::string>;

// Copies two real libraries from the host folder TQ_MODULE_DIR into the root's system32, so the
// tests can load them by Windows path or by bare name.
class ModulesTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        for (const char* name : {"tqtestmod.dll", "tqrefuse.dll"})
            std::filesystem::copy_file(std::string(TQ_MODULE_DIR) + "/" + name,
                                       root_.host(std::string("c/WINDOWS/system32/") + name));
        // The libraries' entry points write "entry 1" on attach and "entry 0" on detach. The tests
        // compare the whole output, so lines from an earlier test have to go first.
        winplat::ClearDebugOutput();
    }
};

TEST_F(ModulesTest, LoadCountsReferencesAndCallsTheEntryPoint) {
    // Three loads of one file under different spellings give one handle with three references, so
    // it takes three FreeLibrary calls to detach it.
    HMODULE a = LoadLibraryW(kModule);
    ASSERT_NE(a, nullptr);
    HMODULE b = LoadLibraryW(u"c:\\windows\\SYSTEM32\\TQTESTMOD.DLL");
    HMODULE c = LoadLibraryW(u"tqtestmod");  // bare name, no extension
    EXPECT_EQ(b, a);
    EXPECT_EQ(c, a);
    EXPECT_EQ(winplat::DebugOutput(), Lines{"entry 1"}) << "attached once";
    auto instance = reinterpret_cast<HINSTANCE (*)()>(
        reinterpret_cast<void*>(GetProcAddress(a, "TestModInstance")));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance(), a) << "the entry point gets the HMODULE";
    EXPECT_TRUE(DisableThreadLibraryCalls(a));
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_TRUE(FreeLibrary(a));
    // Two of the three references are gone, and the output still shows no detach.
    EXPECT_EQ(winplat::DebugOutput(), Lines{"entry 1"});
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(winplat::DebugOutput(), (Lines{"entry 1", "entry 0"})) << "detached on the last free";
    SetLastError(kSentinel);
    // The last reference took the handle with it, so a fourth free is refused as an invalid
    // handle.
    EXPECT_FALSE(FreeLibrary(a));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ModulesTest, LoadFailuresGiveTheirErrors) {
    // The file exists but is no library, which separates ERROR_BAD_EXE_FORMAT from
    // ERROR_MOD_NOT_FOUND.
    tqtest::WriteHostFile(root_.host("c/_keslc/junk.dll"), "not a library");
    struct Case {
        const char16_t* path;
        DWORD error;
    } cases[] = {
        {u"C:\\_keslc\\missing.dll", ERROR_MOD_NOT_FOUND},
        {u"nosuch.dll", ERROR_MOD_NOT_FOUND},
        {u"C:\\_keslc\\junk.dll", ERROR_BAD_EXE_FORMAT},
        {u"C:\\WINDOWS\\system32\\tqrefuse.dll", ERROR_DLL_INIT_FAILED},
    };
    for (const auto& c : cases) {
        SetLastError(kSentinel);
        EXPECT_EQ(LoadLibraryW(c.path), nullptr) << winplat::HostPath(c.path);
        EXPECT_EQ(GetLastError(), c.error) << winplat::HostPath(c.path);
    }
    // The first three cases fail before an entry point runs, so both lines come from tqrefuse.dll.
    EXPECT_EQ(winplat::DebugOutput(), (Lines{"entry 1", "entry 0"}))
        << "a refused attach is followed by a detach";
}

TEST_F(ModulesTest, GetProcAddressFindsOnlyTheModulesOwnExports) {
    HMODULE m = LoadLibraryW(kModule);
    ASSERT_NE(m, nullptr);
    // CreateFileW is linked into the test program, so a lookup that went on from the module to the
    // whole process would find it and fail its case.
    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"TestModInstance", true},
        {"WinplatStringTable", true},
        {"NoSuchExport", false},
        {"CreateFileW", false},                     // the platform's, not the module's
        {reinterpret_cast<const char*>(1), false},  // ordinals are not exported
    };
    for (const auto& c : cases) {
        SetLastError(kSentinel);
        FARPROC p = GetProcAddress(m, c.name);
        EXPECT_EQ(p != nullptr, c.found);
        // A successful lookup leaves the last error as it was; a failed one sets it.
        EXPECT_EQ(GetLastError(), c.found ? kSentinel : static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    }
    FreeLibrary(m);
    // This was the module's one reference, so the handle is dead, and a name that was found a
    // moment ago now fails for the handle, not for the name.
    SetLastError(kSentinel);
    EXPECT_EQ(GetProcAddress(m, "TestModInstance"), nullptr) << "freed";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ModulesTest, ModuleFileNameIsTheWindowsPath) {
    HMODULE m = LoadLibraryW(u"tqtestmod.dll");
    ASSERT_NE(m, nullptr);
    std::u16string expected = kModule;
    // The full path has 33 characters. With room for exactly 33 the terminator takes the last
    // place, so 32 characters are copied and the result equals the buffer size. With room for 4,
    // "C:\" and the terminator fit and the result is 4.
    struct Case {
        DWORD size;
        DWORD result;
        std::u16string text;
        DWORD error;
    } cases[] = {
        {MAX_PATH, static_cast<DWORD>(expected.size()), expected, kSentinel},
        {static_cast<DWORD>(expected.size()), static_cast<DWORD>(expected.size()),
         expected.substr(0, expected.size() - 1), ERROR_INSUFFICIENT_BUFFER},
        {4, 4, u"C:\\", ERROR_INSUFFICIENT_BUFFER},
    };
    for (const auto& c : cases) {
        char16_t buf[MAX_PATH + 1];
        // The buffer has one element more than the largest size passed, so buf[c.size] is always
        // inside it and shows whether the call wrote past its limit.
        std::fill(std::begin(buf), std::end(buf), u'#');
        SetLastError(kSentinel);
        EXPECT_EQ(GetModuleFileNameW(m, buf, c.size), c.result) << c.size;
        EXPECT_EQ(std::u16string(buf), c.text) << c.size;
        EXPECT_EQ(GetLastError(), c.error) << c.size;
        EXPECT_EQ(buf[c.size], u'#') << c.size;
    }
    FreeLibrary(m);
}

TEST_F(ModulesTest, LoadStringCopiesCutsOrPointsIntoTheTable) {
    HMODULE m = LoadLibraryW(kModule);
    ASSERT_NE(m, nullptr);
    // The size counts the terminator but the result does not: string 2 with room for 5 gives "A
    // lo" and 4, and room for 1 leaves just the terminator and 0. An unknown ID such as 9 also
    // gives an empty string and 0.
    struct Case {
        UINT id;
        int size;
        int result;
        std::u16string text;
    } cases[] = {
        {1, 32, 5, u"Short"}, {2, 32, 15, u"A longer string"}, {2, 5, 4, u"A lo"}, {1, 1, 0, u""},
        {9, 32, 0, u""},
    };
    for (const auto& c : cases) {
        char16_t buf[33];
        std::fill(std::begin(buf), std::end(buf), u'#');
        EXPECT_EQ(LoadStringW(m, c.id, buf, c.size), c.result) << c.id << "/" << c.size;
        EXPECT_EQ(std::u16string(buf), c.text) << c.id << "/" << c.size;
        EXPECT_EQ(buf[c.size], u'#');
    }
    LPCWSTR direct = nullptr;
    // With size 0 the buffer argument is taken as the address of a pointer, which is set to the
    // string inside the module's table. The result is the full length, 15.
    EXPECT_EQ(LoadStringW(m, 2, reinterpret_cast<LPWSTR>(&direct), 0), 15);
    ASSERT_NE(direct, nullptr);
    // The length is passed explicitly, so the check does not rely on a terminator in the table. It
    // has to come before FreeLibrary, because the text lies in the module.
    EXPECT_EQ(std::u16string(direct, 15), u"A longer string");
    FreeLibrary(m);
}

}  // namespace
