// The fixture of the printer DC tests: the test driver installed in a
// fresh root with a printer on it, its control block, and the recorded DDI
// call sequences the tests compare.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_root.h"
#include "testdrv.h"
#include "winplat_test.h"
#include "winspool.h"

namespace tqtest {

inline const std::u16string kDriverPath =
    u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\tqtestdrv.dll";
inline constexpr char16_t kPrinter[] = u"Test Printer";

inline std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const winplat::DdiCall& c : winplat::DdiCalls()) names.push_back(c.name);
    return names;
}

inline std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline const std::vector<std::string> kOpen = {"DrvQueryDriverInfo", "DrvEnableDriver",
                                               "DrvEnablePDEV", "DrvCompletePDEV"};
inline const std::vector<std::string> kDevice = {"DrvEnablePDEV", "DrvCompletePDEV"};
inline const std::vector<std::string> kDocStart = {"DrvEnableSurface", "DrvStartDoc"};
inline const std::vector<std::string> kPage = {"DrvStartPage", "DrvSendPage"};
inline const std::vector<std::string> kClose = {"DrvDisableSurface", "DrvDisablePDEV"};

class PrinterDcTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        std::string host = winplat::HostPath(kDriverPath);
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        std::filesystem::copy_file(TQ_TEST_DRIVER, host,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(winplat::AddPrinterDriver({u"Test Driver", u"tqtestdrv.dll"}));
        ASSERT_TRUE(winplat::AddPrinter({kPrinter, u"Test Driver"}));
        // Held for the whole test, so that the control block outlives each
        // DC's load and unload.
        module_ = LoadLibraryW(kDriverPath.c_str());
        ASSERT_NE(module_, nullptr);
        auto control = reinterpret_cast<PFN_TestDriverControl>(
            reinterpret_cast<void*>(GetProcAddress(module_, "TestDriverControl")));
        ASSERT_NE(control, nullptr);
        state_ = control();
        heapBlocks_ = winplat::LiveHeapBlocks();
        surfaces_ = winplat::LiveSurfaces();
        palettes_ = winplat::LivePalettes();
        engineBlocks_ = winplat::LiveEngineBlocks();
        winplat::ClearDdiCalls();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    HDC Create() { return CreateDCW(u"WINSPOOL", kPrinter, nullptr, nullptr); }
    // What the driver received in calls whose line starts with prefix.
    std::vector<std::string> Received(const std::string& prefix) {
        std::vector<std::string> lines;
        std::lock_guard<std::mutex> guard(state_->lock);
        for (const std::string& line : state_->received)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
    // A page, its start and end both succeeding.
    void PrintPage(HDC dc) {
        EXPECT_EQ(StartPage(dc), 1);
        EXPECT_EQ(EndPage(dc), 1);
    }
    // Nothing of a printer DC left in the engine, the heap or the driver.
    void ExpectNothingLeft() {
        EXPECT_EQ(winplat::LiveHeapBlocks(), heapBlocks_);
        EXPECT_EQ(winplat::LiveSurfaces(), surfaces_);
        EXPECT_EQ(winplat::LivePalettes(), palettes_);
        EXPECT_EQ(winplat::LiveEngineBlocks(), engineBlocks_);
        EXPECT_EQ(winplat::LiveHandles("engine device"), 0u);
        EXPECT_EQ(winplat::LiveHandles("dc"), 0u);
        EXPECT_EQ(state_->devices, 0);
        EXPECT_EQ(state_->surfaces, 0);
    }
    DOCINFOW doc_{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
    HMODULE module_ = nullptr;
    TestDriverState* state_ = nullptr;
    size_t heapBlocks_ = 0, surfaces_ = 0, palettes_ = 0, engineBlocks_ = 0;
};

}  // namespace tqtest
