// Jobs printed through printer DCs of the prepared root with tqdraw.dll:
// the printer's output decodes to one job whose job and page strings follow
// the settings, and a printer write failing at any call reaches the
// application with nothing left behind.
#include <winddi.h>

#include "device_fixture.h"
#include "kesl_decoder.h"
#include "support/attr_strings.h"

namespace {

using tqtest::DeviceTest;

class JobPrintDcTest : public DeviceTest {
protected:
    // A document of two pages; false at the first call that fails.
    bool PrintTwoPages(DRVDEVMODE* d, int* horz = nullptr, int* vert = nullptr) {
        HDC dc = CreateDCW(u"WINSPOOL", printerName_.c_str(), nullptr, &d->dm);
        if (!dc) return false;
        if (horz) *horz = GetDeviceCaps(dc, HORZRES);
        if (vert) *vert = GetDeviceCaps(dc, VERTRES);
        DOCINFOW doc{sizeof(DOCINFOW), u"Printer DC job", nullptr, nullptr, 0};
        bool ok = StartDocW(dc, &doc) > 0;
        for (int i = 0; ok && i < 2; i++) ok = StartPage(dc) > 0 && EndPage(dc) > 0;
        if (ok)
            ok = EndDoc(dc) > 0;
        else
            AbortDoc(dc);
        DeleteDC(dc);
        return ok;
    }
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
    EXPECT_EQ(job.header.docName.compare(0, 14, "Printer DC job"), 0);
    tqtest::JobAttributes ja;
    std::string error;
    ASSERT_TRUE(tqtest::ParseJobAttributes(job.header.data, &ja, &error)) << error;
    EXPECT_FALSE(ja.reverse);
    if (ja.user) {
        EXPECT_EQ(ja.user->time.size(), 14u);
    }
    ASSERT_EQ(job.pages.size(), 2u);
    for (const kesl::Page& page : job.pages) {
        tqtest::PageAttributes pa;
        ASSERT_TRUE(tqtest::ParsePageAttributes(page.data, &pa, &error)) << error;
        EXPECT_EQ(pa.saveToner, 1);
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

TEST_F(JobPrintDcTest, APrinterWriteFailingAtAnyCallReachesTheApplication) {
    DRVDEVMODE d = Settings();
    winplat::ClearPrinterWrites();
    ASSERT_TRUE(PrintTwoPages(&d));
    const size_t writes = winplat::PrinterWrites().size();
    ASSERT_GT(writes, 0u);
    const size_t blocks = winplat::LiveHeapBlocks(), surfaces = winplat::LiveSurfaces();
    const size_t engine = winplat::LiveEngineBlocks();
    for (unsigned long n = 1; n <= writes; n++) {
        SCOPED_TRACE(testing::Message() << "write " << n << " of " << writes);
        winplat::FailWritePrinterAt(n);
        EXPECT_FALSE(PrintTwoPages(&d));
        winplat::FailWritePrinterAt(0);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        EXPECT_EQ(winplat::LiveSurfaces(), surfaces);
        EXPECT_EQ(winplat::LiveEngineBlocks(), engine);
        EXPECT_EQ(winplat::LiveHandles("dc"), 0u);
    }
}

}  // namespace
