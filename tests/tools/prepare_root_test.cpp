/*
 * Runs PrepareRoot on a small imitation build and checks the files, registry keys and printer it
 * leaves. The fixture keeps two folders: build_ holds made-up modules and data, root_ receives the
 * installation. Tests read results back as host files, through the spooler calls and from the
 * report, and one runs the demo program as a separate process. The imitation modules are short
 * texts, so nothing here loads them; their differing contents show which source ended up where.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "prepare_root.h"
#include "support/temp_root.h"
#include "windows.h"
#include "winplat_test.h"
#include "winspool.h"

namespace {

namespace fs = std::filesystem;
// This build's model.
constexpr char16_t kModelName[] = u"VORDA oxbrin Color K10";

// Expected in the report although build_ supplies no such file.
constexpr char16_t kProfilePath[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\color\\keslc_rgb.icm";

// The last part must equal kModelName, since the driver is registered under the model's name.
constexpr char16_t kDriverKey[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows NT x86\\Drivers\\Version-3\\"
    u"VORDA oxbrin Color K10";

// A root to prepare, and module and data folders standing for a build.
class PrepareRootTest : public ::testing::Test {
protected:
    PrepareRootTest() {
        tqtest::WriteHostFile(build_.host("modules/tqdraw.dll"), "draw v1");
        tqtest::WriteHostFile(build_.host("modules/tqemit.dll"), "emit");
        tqtest::WriteHostFile(build_.host("modules/mscms.dll"), "colour");
        tqtest::WriteHostFile(build_.host("modules/jobmark.dll"), "tracking");
        tqtest::WriteHostFile(build_.host("modules/compstui.dll"), "sheets");
        tqtest::WriteHostFile(build_.host("modules/vxbidint.dll"), "bidi");
        tqtest::WriteHostFile(build_.host("modules/libwinplat.so"), "not a module");
        tqtest::WriteHostFile(build_.host("data/zntg40.dat"), "model data");
        tqtest::WriteHostFile(build_.host("data/lang/zntu40.ini"), "[Status]\n");
        // Both TempRoot members make themselves the current root when built; this states which one
        // the spooler and registry calls must use.
        winplat::SetRoot(root_.path());
    }
    bool Prepare(tqtools::RootReport* report) {
        return tqtools::PrepareRoot(root_.path(), build_.host("modules"), report,
                                    build_.host("data"));
    }
    // Reads from the driver folder. A missing file gives an empty string, which fails a comparison
    // with any of the texts written above.
    std::string Installed(const std::string& name) const {
        return tqtest::ReadHostFile(
            root_.host("c/WINDOWS/system32/spool/drivers/w32x86/3/" + name));
    }
    // Distinct markers for a missing key and a missing value make a failed comparison say which
    // one it was. The size is passed in bytes, as the registry expects, not in characters.
    std::u16string RegString(const char16_t* key, const char16_t* name) {
        HKEY k = nullptr;
        char16_t text[MAX_PATH] = {};
        DWORD cb = sizeof text;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
            return u"<no key>";
        LSTATUS st =
            RegQueryValueExW(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &cb);
        RegCloseKey(k);
        return st == ERROR_SUCCESS ? std::u16string(text) : u"<no value>";
    }

    tqtest::TempRoot build_;
    tqtest::TempRoot root_;
};

TEST_F(PrepareRootTest, InstallsModulesDataAndTheModelsPrinter) {
    tqtools::RootReport report;
    ASSERT_TRUE(Prepare(&report)) << report.error;
    EXPECT_EQ(report.printer, kModelName);
    EXPECT_EQ(Installed("tqdraw.dll"), "draw v1");
    EXPECT_EQ(Installed("tqemit.dll"), "emit");
    EXPECT_EQ(Installed("zntg40.dat"), "model data");
    EXPECT_EQ(Installed("lang/zntu40.ini"), "[Status]\n");
    // The shared object lies among the modules but is no DLL, so it must not be installed.
    EXPECT_FALSE(fs::exists(root_.host("c/WINDOWS/system32/spool/drivers/w32x86/3/libwinplat.so")));
    EXPECT_EQ(tqtest::ReadHostFile(root_.host("c/WINDOWS/system32/mscms.dll")), "colour");
    // System modules belong in the system folder only; a second copy beside the driver would be a
    // mistake.
    EXPECT_FALSE(fs::exists(root_.host("c/WINDOWS/system32/spool/drivers/w32x86/3/mscms.dll")));
    // The source is jobmark.dll, but it is installed with this capitalisation, which matters on a
    // case-sensitive host file system.
    EXPECT_EQ(tqtest::ReadHostFile(root_.host("c/WINDOWS/system32/JobMark.DLL")), "tracking");
    EXPECT_EQ(tqtest::ReadHostFile(root_.host("c/WINDOWS/system32/compstui.dll")), "sheets");
    EXPECT_EQ(tqtest::ReadHostFile(root_.host("c/WINDOWS/system32/vxbidint.dll")), "bidi");
    const std::u16string dir = tqtools::kDriverFolder;
    // The order is part of the check: six modules by source name, then two data files, then the
    // profile, nine in all. The modules sort without regard to folder, so vxbidint.dll follows
    // tqemit.dll although it goes to the system folder.
    EXPECT_EQ(report.files,
              (std::vector<std::u16string>{
                  u"C:\\WINDOWS\\system32\\compstui.dll", u"C:\\WINDOWS\\system32\\JobMark.DLL",
                  u"C:\\WINDOWS\\system32\\mscms.dll", dir + u"\\tqdraw.dll", dir + u"\\tqemit.dll",
                  u"C:\\WINDOWS\\system32\\vxbidint.dll", dir + u"\\lang\\zntu40.ini",
                  dir + u"\\zntg40.dat", kProfilePath}));
    EXPECT_TRUE(fs::is_directory(root_.host("c/_keslc")));
    EXPECT_NE(
        std::find(report.fonts.begin(), report.fonts.end(), u"C:\\WINDOWS\\Fonts\\DejaVuSans.ttf"),
        report.fonts.end());
    EXPECT_TRUE(fs::is_regular_file(winplat::HostPath(u"C:\\WINDOWS\\Fonts\\DejaVuSans.ttf")));

    EXPECT_EQ(RegString(kDriverKey, u"Driver"), u"tqdraw.dll");
    // Registered by name even though this build has no such module.
    EXPECT_EQ(RegString(kDriverKey, u"Configuration File"), u"tqconf.dll");
    EXPECT_EQ(RegString(kDriverKey, u"Data File"), u"zntg40.dat");

    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kModelName), &h, nullptr));
    // The structures returned hold pointers into this buffer. The driver query below reuses it, so
    // the printer's names must be compared before that call.
    std::vector<BYTE> buf(4096);
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), static_cast<DWORD>(buf.size()), &needed));
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    EXPECT_EQ(std::u16string(info->pDriverName), kModelName);
    EXPECT_EQ(std::u16string(info->pPortName), u"LPT1:");
    ASSERT_TRUE(
        GetPrinterDriverW(h, nullptr, 3, buf.data(), static_cast<DWORD>(buf.size()), &needed));
    const auto* driver = reinterpret_cast<const DRIVER_INFO_3W*>(buf.data());
    // The registry holds bare file names, while the spooler returns them as full paths in the
    // driver folder.
    EXPECT_EQ(std::u16string(driver->pDriverPath), dir + u"\\tqdraw.dll");
    EXPECT_EQ(std::u16string(driver->pConfigFile), dir + u"\\tqconf.dll");
    EXPECT_EQ(std::u16string(driver->pDataFile), dir + u"\\zntg40.dat");
    ClosePrinter(h);
}

TEST_F(PrepareRootTest, PreparingAgainRefreshesFilesAndKeepsPrinterData) {
    tqtools::RootReport report;
    ASSERT_TRUE(Prepare(&report)) << report.error;
    // Uses EXPECT because the ASSERT macros return without a value, which a lambda returning a
    // DWORD does not allow. The starting value of got is neither 0 nor 1, so a failed read cannot
    // pass for a setting.
    auto logging = [] {
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kModelName), &h, nullptr));
        DWORD got = 0xdeadbeef, type = 0, needed = 0;
        EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"Logging"), &type,
                                  reinterpret_cast<BYTE*>(&got), 4, &needed),
                  static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        ClosePrinter(h);
        return got;
    };
    EXPECT_EQ(logging(), 1u);  // the printer logs its jobs
    // Changes one thing on each side, the stored setting to 0 and the module to "draw v2". The
    // second run must take over the new file without putting the setting back to 1.
    DWORD off = 0;
    ASSERT_TRUE(winplat::SetPrinterValue(kModelName, u"Logging", REG_DWORD, &off, 4));
    tqtest::WriteHostFile(build_.host("modules/tqdraw.dll"), "draw v2");
    ASSERT_TRUE(Prepare(&report)) << report.error;
    EXPECT_EQ(Installed("tqdraw.dll"), "draw v2");
    EXPECT_EQ(logging(), 0u);
}

// A missing module or font folder is an error, while a missing data folder is accepted and merely
// leaves the two data files out of the report.
TEST_F(PrepareRootTest, MissingFolders) {
    tqtools::RootReport report;
    EXPECT_FALSE(tqtools::PrepareRoot(root_.path(), build_.host("no-modules"), &report,
                                      build_.host("data")));
    EXPECT_NE(report.error, "");
    EXPECT_TRUE(
        tqtools::PrepareRoot(root_.path(), build_.host("modules"), &report, build_.host("no-data")))
        << report.error;
    EXPECT_EQ(report.files.size(), 7u);  // six modules and the colour profile
    EXPECT_FALSE(tqtools::PrepareRoot(root_.path(), build_.host("modules"), &report,
                                      build_.host("data"), build_.host("no-fonts")));
    EXPECT_NE(report.error.find("font folder"), std::string::npos) << report.error;
}

TEST_F(PrepareRootTest, DemoListsWhatItInstalled) {
    // The command goes through the shell, so each path is quoted in case it holds spaces. Joining
    // stderr to stdout puts the demo's error messages into the text shown on failure.
    std::string command = std::string("'") + TQDEMO_PATH + "' '" + root_.path() + "' '" +
                          build_.host("modules") + "' 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char chunk[512];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, out)) text.append(chunk, n);
    int status = ::pclose(out);
    // pclose returns a wait status and not an exit code, so it is first checked for a normal exit
    // and then unpacked.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    for (const char* expected :
         {"C:\\_keslc", "w32x86\\3\\tqemit.dll", "Printer: VORDA oxbrin Color K10 on port LPT1:",
          "driver path  C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\tqdraw.dll",
          "/c/spool/VORDA oxbrin Color K10.prn"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

}  // namespace
