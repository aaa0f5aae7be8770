// Jobs printed through printer DCs of the prepared root with tqdraw.dll:
// the printer's output decodes to one job whose job and page strings follow
// the settings, ResetDC between pages carries the job or starts another,
// the print log leaves the job's bytes alone, and a printer write failing
// at any call reaches the application with nothing left behind.
#include <winddi.h>

#include <filesystem>

#include "device_fixture.h"
#include "kesl_decoder.h"
#include "support/attr_strings.h"

namespace {

using tqtest::DeviceTest;

// The helpers print the way an application does, through GDI calls on a printer DC, and return a
// plain bool so that a test can expect success or failure alike. The bytes gather in winplat's
// record across runs, so a test that decodes them has to clear the record first.
class JobPrintDcTest : public DeviceTest {
protected:
    // A document of two pages; false at the first call that fails.
    bool PrintTwoPages(DRVDEVMODE* d, int* horz = nullptr, int* vert = nullptr) {
        // Without a DC there is nothing to release, so this is the one early return; later
        // failures still pass through DeleteDC.
        HDC dc = CreateDCW(u"WINSPOOL", printerName_.c_str(), nullptr, &d->dm);
        if (!dc) return false;
        if (horz) *horz = GetDeviceCaps(dc, HORZRES);
        if (vert) *vert = GetDeviceCaps(dc, VERTRES);
        DOCINFOW doc{sizeof(DOCINFOW), u"Printer DC job", nullptr, nullptr, 0};
        bool ok = StartDocW(dc, &doc) > 0;
        // `ok` in the loop condition stops at the first failure: a failed StartPage skips its
        // EndPage and the page after it.
        for (int i = 0; ok && i < 2; i++) ok = StartPage(dc) > 0 && EndPage(dc) > 0;
        // A failure up to here, StartDocW's included, goes to AbortDoc. EndDoc can still turn the
        // result false, since a late printer error may first show there.
        if (ok)
            ok = EndDoc(dc) > 0;
        else
            AbortDoc(dc);
        DeleteDC(dc);
        return ok;
    }
    // Two pages with ResetDCW to `second` before page `resetBefore` (0 or 1);
    // false at the first call that fails.
    bool PrintWithReset(DRVDEVMODE* first, DRVDEVMODE* second, int resetBefore) {
        HDC dc = CreateDCW(u"WINSPOOL", printerName_.c_str(), nullptr, &first->dm);
        if (!dc) return false;
        DOCINFOW doc{sizeof(DOCINFOW), u"Reset job", nullptr, nullptr, 0};
        bool ok = StartDocW(dc, &doc) > 0;
        for (int i = 0; ok && i < 2; i++) {
            // ResetDCW returns the DC it was given on success and null on failure. With
            // resetBefore 0 it runs after StartDocW and before any page; with 1 it runs between
            // the two pages.
            if (i == resetBefore) ok = ResetDCW(dc, &second->dm) == dc;
            ok = ok && StartPage(dc) > 0 && EndPage(dc) > 0;
        }
        if (ok)
            ok = EndDoc(dc) > 0;
        else
            AbortDoc(dc);
        DeleteDC(dc);
        return ok;
    }
    // The ASSERT returns from this helper alone, so the calling test is marked failed but runs on.
    void SetLogging(DWORD on) {
        ASSERT_TRUE(winplat::SetPrinterValue(printerName_, u"Logging", REG_DWORD, &on, sizeof on));
    }
    // Counts since the last ClearOutsideCalls; each comparison adds 0 or 1.
    static size_t LogRecords() {
        size_t n = 0;
        for (const auto& c : winplat::OutsideCalls()) n += c.function == "VDrvLogWriteRecord";
        return n;
    }
    // Joined in write order, so the decoder sees one stream however the driver split it into
    // writes.
    static std::vector<BYTE> Output() {
        std::vector<BYTE> all;
        for (const auto& w : winplat::PrinterWrites()) all.insert(all.end(), w.begin(), w.end());
        return all;
    }
};

TEST_F(JobPrintDcTest, TheJobDecodesToTheStringsItsSettingsAskFor) {
    DRVDEVMODE d = Settings();
    d.pd.pdSaveToner = 1;
    winplat::ClearPrinterWrites();
    int horz = 0, vert = 0;
    ASSERT_TRUE(PrintTwoPages(&d, &horz, &vert));
    kesl::Stream s = kesl::Decode(Output());
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.jobs.size(), 1u);
    kesl::FramedJob job = kesl::Frame(s.jobs[0]);
    ASSERT_EQ(job.error, "");
    ASSERT_TRUE(job.hasHeader);
    // The 14 characters are the length of "Printer DC job"; whatever follows them in the field is
    // not compared.
    EXPECT_EQ(job.header.docName.compare(0, 14, "Printer DC job"), 0);
    tqtest::JobAttributes ja;
    std::string error;
    ASSERT_TRUE(tqtest::ParseJobAttributes(job.header.data, &ja, &error)) << error;
    EXPECT_FALSE(ja.reverse);
    // The user part may be absent; its time is checked only where there is one.
    if (ja.user) {
        EXPECT_EQ(ja.user->time.size(), 14u);
    }
    ASSERT_EQ(job.pages.size(), 2u);
    for (const kesl::Page& page : job.pages) {
        tqtest::PageAttributes pa;
        ASSERT_TRUE(tqtest::ParsePageAttributes(page.data, &pa, &error)) << error;
        EXPECT_EQ(pa.saveToner, 1);
        // The size must match HORZRES and VERTRES as read from the same DC before the document
        // started.
        EXPECT_EQ(pa.dimension1, horz);
        EXPECT_EQ(pa.dimension2, vert);
        EXPECT_FALSE(pa.blankBack);
        // One tracking number per job, in the job string and every page's.
        EXPECT_EQ(pa.mark.has_value(), ja.mark.has_value());
        if (ja.mark) {
            EXPECT_EQ(*pa.mark, *ja.mark);
        }
    }
}

TEST_F(JobPrintDcTest, ResetDCBetweenPagesCarriesTheJobOrStartsAnother) {
    // A copy count changed before the first page stays in one job, which then carries 3 copies.
    // Reverse order changed between the pages closes the first job and opens a second, with one
    // page in each.
    const struct {
        const char* name;
        int resetBefore;
        void (*change)(DRVDEVMODE*);
        size_t jobs;
        short copies;  // of the last job
    } cases[] = {
        {"copy count", 0, [](DRVDEVMODE* d) { d->dm.dmCopies = 3; }, 1, 3},
        {"reverse order", 1, [](DRVDEVMODE* d) { d->pd.pdReverseOrder = 1; }, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Uncollated, so that the printer makes the copies from one job.
        DRVDEVMODE first = Settings();
        first.dm.dmCopies = 1;
        first.dm.dmCollate = DMCOLLATE_FALSE;
        first.pd.pdReverseOrder = 0;
        // Copied after the fields above are set, so the change made next is the sole difference
        // the reset sees.
        DRVDEVMODE second = first;
        c.change(&second);
        winplat::ClearPrinterWrites();
        ASSERT_TRUE(PrintWithReset(&first, &second, c.resetBefore));
        kesl::Stream s = kesl::Decode(Output());
        ASSERT_TRUE(s.ok()) << s.error;
        ASSERT_EQ(s.jobs.size(), c.jobs);
        // The sum over all jobs shows that no page was lost or repeated at the split.
        size_t pages = 0;
        for (const auto& j : s.jobs) {
            kesl::FramedJob job = kesl::Frame(j);
            ASSERT_EQ(job.error, "");
            pages += job.pages.size();
        }
        EXPECT_EQ(pages, 2u);
        kesl::FramedJob last = kesl::Frame(s.jobs.back());
        EXPECT_EQ(last.header.copies, c.copies);
        tqtest::JobAttributes ja;
        std::string error;
        ASSERT_TRUE(tqtest::ParseJobAttributes(last.header.data, &ja, &error)) << error;
        // Two jobs are expected in the reverse order case alone, so the last job, started with the
        // second settings, must be the reversed one.
        EXPECT_EQ(ja.reverse, c.jobs == 2);
        EXPECT_EQ(winplat::LiveHandles("dc"), 0u);
    }
}

TEST_F(JobPrintDcTest, ThePrintLogLeavesTheJobsBytesAlone) {
    // The clock and the tracking number fixed, so that two runs of one job
    // write the same bytes.
    SYSTEMTIME t{2026, 12, 6, 19, 10, 30, 0, 0};
    winplat::SetLocalTime(t);
    DRVDEVMODE d = Settings();
    auto print = [&](const char* what) {
        SCOPED_TRACE(what);
        winplat::ClearPrinterWrites();
        winplat::ClearOutsideCalls();
        std::error_code ec;
        // With the counter gone, each run takes the same tracking number. A file that does not
        // exist yet is no error here.
        std::filesystem::remove(winplat::HostPath(u"C:\\WINDOWS\\system32\\jobmark.cnt"), ec);
        // EXPECT rather than ASSERT, because the lambda returns a value and ASSERT needs a void
        // function.
        EXPECT_TRUE(PrintTwoPages(&d));
        return Output();
    };
    SetLogging(0);
    const std::vector<BYTE> off = print("logging off");
    EXPECT_EQ(LogRecords(), 0u);
    SetLogging(1);
    EXPECT_EQ(print("logging on"), off);
    EXPECT_EQ(LogRecords(), 1u);
    // Logging stays on while one export at a time is hidden. Missing any of the three must cost
    // the log record, not the job.
    for (const char* name :
         {"VDrvLogInitializeInfo", "VDrvLogFormatRecord", "VDrvLogWriteRecord"}) {
        winplat::HideExport(u"vdrvlog.dll", name);
        EXPECT_EQ(print(name), off);
        winplat::ShowAllExports();
        EXPECT_EQ(LogRecords(), 0u);
    }
    winplat::SetLocalTime(SYSTEMTIME{});
}

TEST_F(JobPrintDcTest, APrinterWriteFailingAtAnyCallReachesTheApplication) {
    DRVDEVMODE d = Settings();
    winplat::ClearPrinterWrites();
    ASSERT_TRUE(PrintTwoPages(&d));
    // The clean run gives the loop its bound, so the failure is placed on each write in turn, from
    // the first to the last.
    const size_t writes = winplat::PrinterWrites().size();
    ASSERT_GT(writes, 0u);
    // Taken after a complete job, so that blocks allocated once and kept are already in the
    // baseline.
    const size_t blocks = winplat::LiveHeapBlocks(), surfaces = winplat::LiveSurfaces();
    const size_t engine = winplat::LiveEngineBlocks();
    for (unsigned long n = 1; n <= writes; n++) {
        SCOPED_TRACE(testing::Message() << "write " << n << " of " << writes);
        winplat::FailWritePrinterAt(n);
        EXPECT_FALSE(PrintTwoPages(&d));
        // Zero disarms the failure, so it cannot reach the next round.
        winplat::FailWritePrinterAt(0);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        EXPECT_EQ(winplat::LiveSurfaces(), surfaces);
        EXPECT_EQ(winplat::LiveEngineBlocks(), engine);
        EXPECT_EQ(winplat::LiveHandles("dc"), 0u);
    }
}

}  // namespace
