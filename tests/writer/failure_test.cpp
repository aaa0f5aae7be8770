// Failures of the direct writer: the kept status, heap failures at every
// allocation, WritePrinter failing or writing short at every call, and
// spool file failures. Nothing leaks and the temporary files are gone.
#include <filesystem>

#include "writer_fixture.h"

namespace {

using tqtest::WriterTest;

class FailureTest : public WriterTest {
protected:
    // Two pages whose attribute strings make the stream span several flushes.
    std::vector<DL_PAGEINFO> Pages() {
        DL_PAGEINFO p = A4();
        p.cbPageData = DL_MAXPAGEDATA;
        // Both pages point at the one buffer in the fixture, so the returned copies stay valid for
        // the whole test.
        p.pPageData = data_.data();
        return {p, p};
    }
    // The caller takes the block count before it calls Init and ends the context before it calls
    // this; a context still alive would count as a leak.
    void ExpectNothingLeft(size_t blocks) {
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        EXPECT_FALSE(std::filesystem::exists(WorkFile("dss0001F.tmp")));
        EXPECT_EQ(winplat::OpenFileHandles(), handles_);
    }
    void SetUp() override {
        WriterTest::SetUp();
        // Taken after the base set-up, so that handles opened there are not counted as left over.
        handles_ = winplat::OpenFileHandles();
    }
    std::vector<BYTE> data_ = std::vector<BYTE>(DL_MAXPAGEDATA, 0x04);
    size_t handles_ = 0;
};

TEST_F(FailureTest, KeptStatusMakesEveryLaterCallReturnIt) {
    struct Case {
        LONG status;
        bool noPrinter;
        void (*fault)();
    };
    const Case cases[] = {
        {DLERR_NOMEMORY, false, [] { winplat::FailHeapAt(1); }},  // the page data's first block
        {DLERR_OPEN, true, [] {}},
        {DLERR_WRITE, false, [] { winplat::FailWritePrinterAt(1); }},  // the job escape
    };
    size_t blocks = winplat::LiveHeapBlocks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        winplat::ClearPrinterWrites();
        HANDLE printer = printer_;
        // The context is created while printer_ is null, and the handle is put back at once for
        // the later cases.
        if (c.noPrinter) printer_ = nullptr;
        DLCONTEXT* ctx = Init();
        printer_ = printer;
        ASSERT_NE(ctx, nullptr);
        DL_JOBINFO job = Job();
        DL_PAGEINFO page = Pages()[0];
        ASSERT_EQ(dl_->pfnDlJobStart(ctx, &job), 0);
        c.fault();
        // The fault may show at the start of the page or not before its end, so the end is tried
        // only if the start succeeded.
        LONG first = dl_->pfnDlPageStart(ctx, &page);
        if (first == 0) first = dl_->pfnDlPageEnd(ctx, nullptr);
        EXPECT_EQ(first, c.status);
        // With the faults switched off, an error from the calls below can only be the status the
        // context has kept.
        ResetFaults();
        size_t writes = winplat::PrinterWrites().size();
        SHORT copies = 2;
        // The calls run while the table is being filled. A braced list is evaluated from left to
        // right, so they happen in the order written, and DlTerminate has to stay last because ctx
        // is gone after it.
        const struct {
            const char* name;
            LONG result;
        } later[] = {
            {"DlPageStart", dl_->pfnDlPageStart(ctx, &page)},
            {"DlPageEnd", dl_->pfnDlPageEnd(ctx, nullptr)},
            {"DlControl", dl_->pfnDlControl(ctx, DLOP_SETCOPIES, &copies, 0)},
            {"DlControl setup", dl_->pfnDlControl(ctx, DLOP_PAGESETUP, &page, 0)},
            {"DlJobStart", dl_->pfnDlJobStart(ctx, &job)},
            {"DlGetInfo", dl_->pfnDlGetInfo(ctx, DLGI_STATUS, 0)},
            {"DlJobEnd", dl_->pfnDlJobEnd(ctx, nullptr)},
            {"DlGetInfo after end", dl_->pfnDlGetInfo(ctx, DLGI_STATUS, 0)},
            {"DlTerminate", dl_->pfnDlTerminate(ctx)},
        };
        for (const auto& l : later) EXPECT_EQ(l.result, c.status) << l.name;
        EXPECT_EQ(winplat::PrinterWrites().size(), writes) << "nothing more is written";
        ExpectNothingLeft(blocks);
    }
}

TEST_F(FailureTest, HeapFailureAtEachAllocation) {
    size_t blocks = winplat::LiveHeapBlocks();
    int failed = 0;
    // Each round fails one allocation later than the round before, until a job gets through
    // without meeting the fault. The limit of 200 only keeps the loop from running on.
    for (unsigned long n = 1; n < 200; n++) {
        SCOPED_TRACE(n);
        winplat::FailHeapAt(n);
        DLCONTEXT* ctx = Init();
        // A context that could not be created must have cleaned up after itself, since there is
        // nothing to pass to DlTerminate.
        if (!ctx) {
            winplat::FailHeapAt(0);
            ExpectNothingLeft(blocks);
            failed++;
            continue;
        }
        LONG st = RunJob(ctx, Job(3, 1), Pages());
        LONG kept = dl_->pfnDlGetInfo(ctx, DLGI_STATUS, 0);
        LONG end = dl_->pfnDlTerminate(ctx);
        winplat::FailHeapAt(0);
        EXPECT_EQ(end, kept);
        ExpectNothingLeft(blocks);
        if (st == 0) break;
        EXPECT_EQ(st, DLERR_NOMEMORY);
        failed++;
    }
    // Makes sure the loop has met real failures and did not succeed in its first rounds.
    EXPECT_GT(failed, 2);
}

TEST_F(FailureTest, PrinterWriteFailingOrShortAtEachCall) {
    for (SHORT copies : {1, 3}) {
        winplat::ClearPrinterWrites();
        // A run without faults counts the printer calls, and the loops below then hit each of them
        // in turn. The record has to be cleared before it, or writes of the previous copy count
        // would be included.
        DLCONTEXT* probe = Init();
        ASSERT_NE(probe, nullptr);
        ASSERT_EQ(RunJob(probe, Job(copies, 1), Pages()), 0);
        dl_->pfnDlTerminate(probe);
        size_t calls = winplat::PrinterWrites().size();
        ASSERT_GT(calls, 3u);
        for (bool shortWrite : {false, true}) {
            for (size_t n = 1; n <= calls; n++) {
                SCOPED_TRACE(testing::Message()
                             << copies << (shortWrite ? " short " : " fail ") << n);
                DLCONTEXT* ctx = Init();
                ASSERT_NE(ctx, nullptr);
                // A write that succeeds but takes too few bytes must end in the same status as one
                // that fails outright.
                if (shortWrite)
                    winplat::ShortWritePrinterAt(n, 0);
                else
                    winplat::FailWritePrinterAt(n);
                EXPECT_EQ(RunJob(ctx, Job(copies, 1), Pages()), DLERR_WRITE);
                EXPECT_EQ(dl_->pfnDlGetInfo(ctx, DLGI_STATUS, 0), DLERR_WRITE);
                EXPECT_EQ(dl_->pfnDlTerminate(ctx), DLERR_WRITE);
                winplat::FailWritePrinterAt(0);
                winplat::ShortWritePrinterAt(0, 0);
                EXPECT_FALSE(std::filesystem::exists(WorkFile("dss0001F.tmp")));
            }
        }
    }
}

TEST_F(FailureTest, SpoolFileFailures) {
    struct Case {
        winplat::FileOp op;
        LONG result;
    };
    // Open: the spool file is not created; Write: it cannot hold the job; Read:
    // the replay cannot read it back.
    const Case cases[] = {{winplat::FileOp::Open, DLERR_OPEN},
                          {winplat::FileOp::Write, DLERR_WRITE},
                          {winplat::FileOp::Read, DLERR_WRITE},
                          {winplat::FileOp::Seek, DLERR_WRITE}};
    size_t blocks = winplat::LiveHeapBlocks();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        // Without this, PrintedJobs would also return jobs from the earlier cases.
        winplat::ClearPrinterWrites();
        DLCONTEXT* ctx = Init();
        ASSERT_NE(ctx, nullptr);
        // Armed after Init, so that the first matching file operation of the job itself fails. The
        // job asks for two copies, which brings the spool file into use.
        winplat::FailFileOpAt(c.op, 1);
        EXPECT_EQ(RunJob(ctx, Job(2, 1), Pages()), c.result);
        EXPECT_EQ(dl_->pfnDlTerminate(ctx), c.result);
        winplat::FailFileOpAt(c.op, 0);
        ExpectNothingLeft(blocks);
        // Whatever reached the printer is whole jobs only.
        for (const kesl::FramedJob& j : PrintedJobs()) EXPECT_EQ(j.pages.size(), 2u);
    }
}

}  // namespace
