// A job's print log over a device record built in memory: a printer with
// its printer data in a fresh root, the print-log library in the driver
// directory, a model data header with the switch, the log-version word and
// the model name, and the device's settings. The record is read back from
// the library's record of calls.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "arena.h"
#include "drvmodules.h"
#include "modeldata.h"
#include "pdev.h"
#include "printlog.h"
#include "support/temp_root.h"
#include "winplat_test.h"
#include "winspool.h"

namespace tqtest {

inline const std::u16string kLogPrinter = u"Accounts Printer";
inline const std::u16string kLogDriver = u"Accounts Driver";
inline const char kLogModel[] = "Model K10";
inline const char16_t kDriverDir[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3";

// One step of a job at its paper: a logical page started and ended, a
// blank back side (a page end without a logical page) or a sheet send.
struct PageEnd {
    enum Kind { Page, Blank, Send };
    SHORT paper = DMPAPER_A4;
    Kind kind = Page;
};

class LogTest : public RootTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(winplat::MakeRootFolders());
        ASSERT_EQ(ArenaInit(), 0);
        InstallLibrary();
        ASSERT_TRUE(winplat::AddPrinter({kLogPrinter, kLogDriver, u"LPT1:"}));
        SetLogging(1);
        PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kLogPrinter.c_str()), &printer_, &access));
        PutDword(MDF_TAG_FLAGS, MDT_PRINT_LOG);
        std::memcpy(file_->abHeader + MDF_MODEL_NAME, kLogModel, sizeof kLogModel);
        modules_.pDataFile = file_.get();
        dev_->dvModules = &modules_;
        DRVDEVMODE& s = Settings();
        s.dm.dmCopies = 1;
        s.dm.dmColor = DMCOLOR_MONOCHROME;
        s.dm.dmDefaultSource = DRVSRC_AUTO;
        s.pd.pdMediaType = DRVMEDIA_PLAIN;
        s.pd.pdOutputPaper = DMPAPER_A4;
        winplat::SetComputerName(u"LOGHOST");
        winplat::SetUserName(u"clerk");
        winplat::ClearOutsideCalls();
        baseBlocks_ = DrvAllocLiveBlocks();
    }
    void TearDown() override {
        ClosePrintLog(&modules_, dev_.get());
        EXPECT_EQ(DrvAllocLiveBlocks(), baseBlocks_);
        SetDrvAllocFailure(0);
        winplat::ShowAllExports();
        winplat::ClearRegistryFaults();
        winplat::SetCodePage(1252);
        winplat::SetComputerName(u"TQHOST");
        winplat::SetUserName(u"user");
        if (printer_) ClosePrinter(printer_);
        ArenaRelease();
    }

    void InstallLibrary() {
        std::error_code ec;
        std::filesystem::copy_file(std::string(TQ_MODULE_DIR) + "/vdrvlog.dll", LibraryFile(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    std::string LibraryFile() const {
        return winplat::HostPath(std::u16string(kDriverDir) + u"\\vdrvlog.dll");
    }
    void SetLogging(DWORD value, DWORD type = REG_DWORD, DWORD size = 4) {
        ASSERT_TRUE(winplat::SetPrinterValue(kLogPrinter, u"Logging", type, &value, size));
    }
    void PutDword(DWORD at, DWORD v) {
        for (int i = 0; i < 4; i++) file_->abHeader[at + i] = static_cast<BYTE>(v >> (8 * i));
    }
    void SetVersionWord(DWORD v) { PutDword(MDF_LOG_VERSION, v); }
    DRVDEVMODE& Settings() { return dev_->dvDevmode; }

    // The job road's calls: job start, each page start and end (a blank
    // back side or sheet send is a page end of its own), job end.
    void RunJob(const std::vector<PageEnd>& ends, LPCWSTR document = u"Quarterly report") {
        OpenPrintLog(&modules_, dev_.get(), printer_, u"LPT1:");
        SetLogDocument(&modules_, dev_.get(), document);
        for (const PageEnd& e : ends) {
            if (e.kind == PageEnd::Page) CountLogicalPage(&modules_, dev_.get());
            SHORT paper = Settings().pd.pdOutputPaper;
            Settings().pd.pdOutputPaper = e.paper;
            CountPageEnd(&modules_, dev_.get(), e.kind == PageEnd::Send ? 0 : PLOG_PAGE_ENDED);
            if (e.kind == PageEnd::Blank) Settings().pd.pdOutputPaper = paper;
        }
        WritePrintLog(&modules_, dev_.get());
        ClosePrintLog(&modules_, dev_.get());
    }
    static std::vector<PageEnd> Pages(int n, SHORT paper = DMPAPER_A4) {
        return std::vector<PageEnd>(static_cast<size_t>(n), PageEnd{paper, PageEnd::Page});
    }

    // The calls the library recorded of one function.
    static std::vector<winplat::OutsideCall> CallsOf(const std::string& function) {
        std::vector<winplat::OutsideCall> out;
        for (const auto& c : winplat::OutsideCalls())
            if (c.function == function) out.push_back(c);
        return out;
    }
    // Whether the library is loaded now.
    static bool LibraryLoaded() {
        for (const auto& m : winplat::LoadedModules())
            if (m.refs > 0 && m.path.find(u"vdrvlog.dll") != std::u16string::npos) return true;
        return false;
    }

    MODELDATA* File() { return file_.get(); }

    std::unique_ptr<MODELDATA> file_ = std::make_unique<MODELDATA>();
    std::unique_ptr<PDEV> dev_ = std::make_unique<PDEV>();
    DRVMODULES modules_{};
    HANDLE printer_ = nullptr;
    LONG baseBlocks_ = 0;
};

// The record the library was given to format, and the texts its pointers
// named.
template <class Record>
struct SeenRecord {
    Record r{};
    std::vector<std::pair<ULONG_PTR, std::string>> strings;
    bool found = false;
    // The text a pointer field named; "<null>" for NULL, "<unknown>" for an
    // address the library did not see.
    std::string Text(const void* p) const {
        if (!p) return "<null>";
        for (const auto& [address, text] : strings)
            if (address == reinterpret_cast<ULONG_PTR>(p)) return text;
        return "<unknown>";
    }
};

template <class Record>
SeenRecord<Record> FormattedRecord() {
    SeenRecord<Record> seen;
    for (const auto& c : winplat::OutsideCalls()) {
        if (c.function != "VDrvLogFormatRecord" || c.record.size() != sizeof(Record)) continue;
        std::memcpy(&seen.r, c.record.data(), sizeof(Record));
        seen.strings = c.strings;
        seen.found = true;
    }
    return seen;
}

}  // namespace tqtest
