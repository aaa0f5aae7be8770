// A root with the user-interface driver (its probe build), the modules it
// loads and the shipped data files in the driver directory; every test gives
// back the heap blocks and modules it took and leaves no endless wait.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame.h"
#include "pagetable.h"
#include "support/temp_root.h"
#include "windows.h"
#include "winplat_test.h"

namespace conftest {

constexpr DWORD kSentinel = 0xdeadbeef;
constexpr char16_t kDriverDir[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\";
constexpr char16_t kSystemDir[] = u"C:\\WINDOWS\\system32";
constexpr char16_t kLangIni[] = u"C:\\_keslc\\kesllang.ini";
constexpr char16_t kModel[] = u"VORDA oxbrin Color K10";
constexpr const char* kProbe = "tqconffx.dll";

inline std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
inline std::u16string DriverPath(const std::string& file) { return kDriverDir + Wide(file); }

// The procedure of the catalogue's page with that template.
inline DLGPROC CatalogueProc(DWORD dialog) {
    for (const PAGECATALOGROW& row : PAGECATALOG)
        if (row.pcDlgId == dialog) return row.pcProc;
    return nullptr;
}

// The modules the driver loads, under their own names.
constexpr const char* kModules[] = {
    "tqconffx.dll", "tqwmark.dll", "tqctls.dll",  "tqlang0.dll", "tqlang1.dll",
    "tqlang2.dll",  "tqlang3.dll", "tqlang4.dll", "tqlang5.dll", "tqlang6.dll",
    "tqlang7.dll",  "tqlang8.dll", "tqlangf.dll",
};
constexpr const char* kDataFiles[] = {"zntg40.ini", "zntu40.ini", "tqcore05.ini"};

class ConfTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        winplat::ClearProcesses();
        for (const char* m : kModules) Install(m);
        for (const char* f : kDataFiles)
            std::filesystem::copy_file(std::string(TQ_SOURCE_DIR) + "/data/" + f,
                                       winplat::HostPath(DriverPath(f)));
        blocks_ = winplat::LiveHeapBlocks();
        modules_ = winplat::LoadedModules().size();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
        winplat::FailHeapAt(0);
        winplat::ShowAllExports();
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks_) << "every heap block given back";
        EXPECT_EQ(winplat::LoadedModules().size(), modules_) << "every module freed";
        EXPECT_TRUE(winplat::ProcessFailures().empty());
        winplat::ClearProcesses();
    }

    // Copies a built module into the driver directory, under another name
    // when given.
    static void Install(const std::string& file, const std::string& as = "") {
        std::filesystem::copy_file(std::string(TQ_MODULE_DIR) + "/" + file,
                                   winplat::HostPath(DriverPath(as.empty() ? file : as)),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    static void Remove(const std::string& file) {
        std::filesystem::remove(winplat::HostPath(DriverPath(file)));
    }
    static void WriteIni(const std::u16string& path, const std::u16string& section,
                         const std::u16string& key, const std::u16string& value) {
        ASSERT_TRUE(
            WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str()));
    }

    HMODULE Load() {
        module_ = LoadLibraryW(DriverPath(kProbe).c_str());
        return module_;
    }
    void Unload() {
        if (module_) {
            EXPECT_TRUE(FreeLibrary(module_));
        }
        module_ = nullptr;
    }
    template <typename F>
    F Fn(const char* name) const {
        auto f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    const DRVGLOBALS* Core() const { return Fn<const DRVGLOBALS* (*)()>("ConfProbeCore")(); }
    const PAGETABLE* Pages() const { return Fn<const PAGETABLE* (*)()>("ConfProbePageTable")(); }

    // The handle of a module of the driver directory that is loaded, or
    // NULL; the probe's load does not stay.
    static HMODULE LoadedHandle(const std::string& file) {
        for (const auto& m : winplat::LoadedModules()) {
            if (m.path == DriverPath(file)) {
                HMODULE h = LoadLibraryW(m.path.c_str());
                FreeLibrary(h);
                return h;
            }
        }
        return nullptr;
    }

    HMODULE module_ = nullptr;
    size_t blocks_ = 0;
    size_t modules_ = 0;
};

}  // namespace conftest
