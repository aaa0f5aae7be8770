// A fresh root with one printer whose document is started, the writer module
// loaded once per process as the graphics driver loads it, and the records of
// a sample job; and an output channel on that root.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "channel.h"
#include "dlapi.h"
#include "kesl_decoder.h"
#include "support/temp_root.h"
#include "winplat_test.h"
#include "winspool.h"
#include "writer_records.h"

namespace tqtest {

inline constexpr char16_t kWriterPrinter[] = u"Writer Printer";
inline constexpr char16_t kWriterModulePath[] =
    u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\tqemit.dll";

// Installs the built tqemit.dll into the current root's driver folder (a
// copy already there is kept: it may be loaded) and loads it with
// LoadLibraryW, so that its entry point runs. NULL on failure.
inline HMODULE LoadWriterModule() {
    std::error_code ec;
    std::filesystem::copy_file(TQ_MODULE_DIR "/tqemit.dll", winplat::HostPath(kWriterModulePath),
                               std::filesystem::copy_options::skip_existing, ec);
    return ec ? nullptr : LoadLibraryW(kWriterModulePath);
}

// The writer module every test of the process drives: loaded by the first
// test that asks, from its root, and kept until the process ends.
struct WriterModule {
    HMODULE module = nullptr;
    const DLFUNCTIONS* table = nullptr;
};
inline const WriterModule& ProcessWriter() {
    static const WriterModule loaded = [] {
        WriterModule m;
        m.module = LoadWriterModule();
        if (m.module) m.table = tqtools::EnableWriter(m.module);
        return m;
    }();
    return loaded;
}

// A4 at 600 dpi, portrait, in colour, with bands of the given height.
inline DL_PAGEINFO A4Page(WORD cyBand) {
    return tqtools::ColourPageRecord(9, 4960, 7014, 4760, 6814, cyBand);
}

class WriterTest : public RootTest {
protected:
    void SetUp() override {
        ResetFaults();
        ASSERT_TRUE(
            winplat::AddPrinter({kWriterPrinter, u"Writer Driver", u"LPT1:", PRINTER_ALL_ACCESS}));
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kWriterPrinter), &printer_, nullptr));
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"writer job"), nullptr, const_cast<LPWSTR>(u"RAW")};
        ASSERT_NE(StartDocPrinterW(printer_, 1, reinterpret_cast<BYTE*>(&doc)), 0u);
        module_ = ProcessWriter().module;
        dl_ = ProcessWriter().table;
        ASSERT_NE(dl_, nullptr) << "tqemit.dll does not load or enable";
        winplat::ClearPrinterWrites();
        winplat::ClearDebugOutput();
    }
    void TearDown() override {
        ResetFaults();
        if (printer_) {
            EndDocPrinter(printer_);
            ClosePrinter(printer_);
        }
    }
    static void ResetFaults() {
        winplat::FailHeapAt(0);
        winplat::FailWritePrinterAt(0);
        winplat::ShortWritePrinterAt(0, 0);
        for (auto op : {winplat::FileOp::Open, winplat::FileOp::Read, winplat::FileOp::Write,
                        winplat::FileOp::Seek, winplat::FileOp::Delete})
            winplat::FailFileOpAt(op, 0);
    }

    DLCONTEXT* Init(DWORD jobId = 0x1F, LPCWSTR workDir = nullptr, WORD kind = DLI_KIND_DIRECT) {
        info_ = DL_INITINFO{kind, 5, limits_, printer_, jobId, workDir, nullptr};
        return dl_->pfnDlInitialize(&info_);
    }
    static DL_JOBINFO Job(SHORT copies = 1, SHORT collate = 0, WORD sort = 0) {
        DL_JOBINFO j{};
        j.wModelHi = 0x4B31;
        j.wModelLo = 0x3030;
        j.wJobValue = 0x1207;
        j.wCollate = collate;
        j.wPrinterSort = sort;
        j.cCopies = copies;
        j.pszDocName = "report";
        return j;
    }
    // A4 at 600 dpi, portrait, bands of 1,024 lines.
    static DL_PAGEINFO A4() { return A4Page(1024); }
    // Runs a whole job of the given pages; returns DlJobEnd's result.
    LONG RunJob(DLCONTEXT* ctx, DL_JOBINFO job, const std::vector<DL_PAGEINFO>& pages) {
        LONG st = dl_->pfnDlJobStart(ctx, &job);
        for (const DL_PAGEINFO& p : pages) {
            DL_PAGEINFO copy = p;
            if (st == 0) st = dl_->pfnDlPageStart(ctx, &copy);
            if (st == 0) st = dl_->pfnDlPageEnd(ctx, nullptr);
        }
        LONG end = dl_->pfnDlJobEnd(ctx, nullptr);
        return st ? st : end;
    }
    static std::vector<uint8_t> Printed() {
        std::vector<uint8_t> all;
        for (const auto& w : winplat::PrinterWrites()) all.insert(all.end(), w.begin(), w.end());
        return all;
    }
    static std::vector<size_t> WriteSizes() {
        std::vector<size_t> sizes;
        for (const auto& w : winplat::PrinterWrites()) sizes.push_back(w.size());
        return sizes;
    }
    // The printed jobs, decoded and framed; fails the test on a decoding error.
    static std::vector<kesl::FramedJob> PrintedJobs() {
        kesl::Stream s = kesl::Decode(Printed());
        EXPECT_TRUE(s.ok()) << s.error;
        std::vector<kesl::FramedJob> jobs;
        for (const kesl::Job& j : s.jobs) {
            EXPECT_TRUE(j.escape);
            EXPECT_TRUE(j.ended);
            jobs.push_back(kesl::Frame(j));
            EXPECT_EQ(jobs.back().error, "");
        }
        return jobs;
    }
    // Host path of a file in the default work folder.
    std::string WorkFile(const std::string& name) const { return root_.host("c/_keslc/" + name); }

    DWORD limits_[5] = {0x100000, 0x40000, 0x20000, 0x100000, 0};
    DL_INITINFO info_{};
    HANDLE printer_ = nullptr;
    HMODULE module_ = nullptr;
    const DLFUNCTIONS* dl_ = nullptr;
};

// An output channel of job 0x1F working in the default work folder.
class WriterChannelTest : public WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        PoolInit();
        ASSERT_EQ(ChannelInit(&ch_, 0x1F, u"C:\\_keslc\\"), 0);
    }
    void TearDown() override {
        ChannelRelease(&ch_);
        WriterTest::TearDown();
    }
    DL_CHANNEL ch_{};
};

}  // namespace tqtest
