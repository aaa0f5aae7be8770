// The option-rules module hears of every job and page event of a job
// printed through a printer DC: a recording stand-in installed as the
// printer's tqrules.dll passes each call on to the real module and keeps it.
#include <winddi.h>

#include <filesystem>
#include <vector>

#include "prepare_root.h"
#include "rulesmod.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace {

class JobRulesTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        tqtools::RootReport report;
        ASSERT_TRUE(tqtools::PrepareRoot(root_.path(), TQ_MODULE_DIR, &report)) << report.error;
        printer_ = report.printer;
        namespace fs = std::filesystem;
        const fs::path dir = root_.host("c/WINDOWS/system32/spool/drivers/w32x86/3");
        std::error_code ec;
        fs::rename(dir / "tqrules.dll", dir / "tqrules_real.dll", ec);
        ASSERT_FALSE(ec) << ec.message();
        fs::copy_file(fs::path(TQ_FAKE_MODULE_DIR) / "tqrulesrec.dll", dir / "tqrules.dll", ec);
        ASSERT_FALSE(ec) << ec.message();
        // Held here, so that the record outlives the driver's use of it.
        recorder_ = LoadLibraryW(u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\tqrules.dll");
        ASSERT_NE(recorder_, nullptr);
        recorded_ = reinterpret_cast<int(WINAPI*)(int*, int)>(
            reinterpret_cast<void*>(GetProcAddress(recorder_, "RecordedRuleCalls")));
        ASSERT_NE(recorded_, nullptr);
    }
    void TearDown() override {
        if (recorder_) FreeLibrary(recorder_);
    }
    std::vector<int> Calls() const {
        std::vector<int> calls(256);
        calls.resize(static_cast<size_t>(recorded_(calls.data(), 256)));
        return calls;
    }
    // One document of the given number of pages on a DC of the printer.
    void PrintPages(HDC dc, int pages) {
        DOCINFOW doc{sizeof(DOCINFOW), u"Rules", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(dc, &doc), 0);
        for (int i = 0; i < pages; i++) {
            ASSERT_GT(StartPage(dc), 0);
            ASSERT_GT(EndPage(dc), 0);
        }
        ASSERT_GT(EndDoc(dc), 0);
    }

    std::u16string printer_;
    HMODULE recorder_ = nullptr;
    int(WINAPI* recorded_)(int*, int) = nullptr;
};

TEST_F(JobRulesTest, EveryJobAndPageEventReachesTheRules) {
    HDC dc = CreateDCW(u"WINSPOOL", printer_.c_str(), nullptr, nullptr);
    ASSERT_NE(dc, nullptr) << GetLastError();
    for (int pages : {1, 3}) {
        SCOPED_TRACE(testing::Message() << pages << " pages");
        const size_t before = Calls().size();
        PrintPages(dc, pages);
        std::vector<int> expected{UIF_JOBSTART};
        for (int i = 0; i < pages; i++)
            expected.insert(expected.end(), {UIF_PAGESTART, UIF_PAGEEND});
        expected.push_back(UIF_JOBEND);
        std::vector<int> calls = Calls();
        ASSERT_GE(calls.size(), before);
        EXPECT_EQ(std::vector<int>(calls.begin() + static_cast<long>(before), calls.end()),
                  expected);
    }
    EXPECT_TRUE(DeleteDC(dc));
}

}  // namespace
