// One page printed through a real writer context of tqemit.dll by a
// drawing-test device, and the page read back with the decoders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dispatch.h"
#include "draw_device.h"
#include "kesl_decoder.h"
#include "support/temp_root.h"
#include "winplat_test.h"
#include "winspool.h"
#include "writer_records.h"

namespace drawtest {

// The writer module, loaded once for the process from the first root.
inline const DLFUNCTIONS* WriterModule() {
    static const DLFUNCTIONS* table = [] {
        constexpr char16_t kModule[] =
            u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\tqemit.dll";
        std::error_code ec;
        std::filesystem::create_directories(
            std::filesystem::path(winplat::HostPath(kModule)).parent_path(), ec);
        std::filesystem::copy_file(TQ_MODULE_DIR "/tqemit.dll", winplat::HostPath(kModule),
                                   std::filesystem::copy_options::skip_existing, ec);
        HMODULE module = ec ? nullptr : LoadLibraryW(kModule);
        return module ? tqtools::EnableWriter(module) : nullptr;
    }();
    return table;
}

// Pages of kSize pixels square in bands of kBand lines on one printer.
class WriterPageTest : public tqtest::RootTest {
protected:
    static constexpr LONG kSize = 1000;
    static constexpr LONG kBand = 64;

    void SetUp() override {
        ASSERT_TRUE(
            winplat::AddPrinter({u"Image Printer", u"Image Driver", u"LPT1:", PRINTER_ALL_ACCESS}));
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Image Printer"), &printer_, nullptr));
        dl_ = WriterModule();
        ASSERT_NE(dl_, nullptr) << "tqemit.dll does not load";
    }
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
    }
    // Starts a job and an upright page; the device draws into it.
    void Start(DrawDevice& d) {
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"images"), nullptr, const_cast<LPWSTR>(u"RAW")};
        EXPECT_NE(StartDocPrinterW(printer_, 1, reinterpret_cast<BYTE*>(&doc)), 0u);
        info_ = DL_INITINFO{DLI_KIND_DIRECT, 5, limits_, printer_, 0x1F, nullptr, nullptr};
        ctx_ = dl_->pfnDlInitialize(&info_);
        ASSERT_NE(ctx_, nullptr);
        DL_JOBINFO job{};
        job.wModelHi = 0x4B31;
        job.wModelLo = 0x3030;
        job.cCopies = 1;
        job.pszDocName = "images";
        EXPECT_EQ(dl_->pfnDlJobStart(ctx_, &job), 0);
        DL_PAGEINFO page = tqtools::PageRecord(9, kSize, kSize, kSize, kSize, kBand, 0);
        EXPECT_EQ(dl_->pfnDlPageStart(ctx_, &page), 0);
        d.m.pDlTable = reinterpret_cast<void**>(const_cast<DLFUNCTIONS*>(dl_));
        d.d()->dvWriter = ctx_;
        d.d()->dvBandSize = kBand;
    }
    // Ends page and job; the page of the printer's last job.
    kesl::Page Finish(DrawDevice& d) {
        FlushPendingDrawing(&d.m, d.d());
        EXPECT_EQ(dl_->pfnDlPageEnd(ctx_, nullptr), 0);
        EXPECT_EQ(dl_->pfnDlJobEnd(ctx_, nullptr), 0);
        dl_->pfnDlTerminate(ctx_);
        EndDocPrinter(printer_);
        d.d()->dvWriter = nullptr;
        std::string file = tqtest::ReadHostFile(root_.host("c/spool/Image Printer.prn"));
        kesl::Stream s = kesl::Decode(std::vector<uint8_t>(file.begin(), file.end()));
        EXPECT_TRUE(s.ok()) << s.error;
        if (!s.ok() || s.jobs.empty()) return {};
        kesl::FramedJob f = kesl::Frame(s.jobs.back());
        EXPECT_EQ(f.pages.size(), 1u);
        return f.pages.empty() ? kesl::Page{} : f.pages[0];
    }

    HANDLE printer_ = nullptr;
    const DLFUNCTIONS* dl_ = nullptr;
    DLCONTEXT* ctx_ = nullptr;
    DWORD limits_[5] = {0x100000, 0x40000, 0x20000, 0x100000, 0};
    DL_INITINFO info_ = {};
};

// Commands of one kind on the page.
inline size_t CountCommands(const kesl::Page& page, uint8_t op) {
    size_t n = 0;
    for (const kesl::Band& b : page.bands)
        for (const kesl::Command& c : b.commands) n += c.op == op;
    return n;
}

}  // namespace drawtest
