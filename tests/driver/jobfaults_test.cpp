// Failures on the job road: an allocation failing at each step of the job
// and page start, and the printer refusing each write. Every failure reaches
// the caller with its last error, and nothing is left behind.
#include "arena.h"
#include "job_fixture.h"

namespace {

using tqtest::JobTest;

class JobFaultsTest : public JobTest {
protected:
    // One job of two pages, stopping at the first hook that fails; the
    // document is ended in every case, as an application would.
    bool RunJob(PDEV* dev, DWORD* error) {
        bool ok = StartDoc(dev) && Pages(dev, 2);
        if (!ok) *error = GetLastError();
        BOOL ended = EndDoc(dev);
        if (ok && !ended) *error = GetLastError();
        return ok && ended;
    }
};

TEST_F(JobFaultsTest, AllocationFailureAtEachStepOfJobAndPageStart) {
    // The arenas count their calls, so their loop ends with the first run
    // that no failure reached; the heap's failures some callers survive, so
    // its loop runs past the allocations a job and page start make.
    enum Kind { kDriverArena, kGlobalHeap };
    for (Kind kind : {kDriverArena, kGlobalHeap}) {
        bool reachedEnd = false;
        const unsigned long last = kind == kDriverArena ? 200 : 60;
        int failures = 0;
        for (unsigned long n = 1; n <= last && !reachedEnd; n++) {
            SCOPED_TRACE(testing::Message()
                         << (kind == kDriverArena ? "arena" : "heap") << " allocation " << n);
            PDEV* dev = JobDevice();
            ASSERT_NE(dev, nullptr);
            const LONG arenaBlocks = DrvAllocLiveBlocks();
            const size_t heapBlocks = winplat::LiveHeapBlocks();
            DOC_INFO_1W info{const_cast<LPWSTR>(u"faults"), nullptr, nullptr};
            jobId_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info));
            ASSERT_NE(jobId_, 0u);
            if (kind == kDriverArena)
                SetDrvAllocFailure(static_cast<LONG>(n));
            else
                winplat::FailHeapAt(n);
            SetLastError(0);
            bool ok = DrvStartDoc(m_, Surface(dev), const_cast<LPWSTR>(u"faults"), jobId_) &&
                      DrvStartPage(m_, SurfaceOf(dev));
            DWORD error = GetLastError();
            const bool hit = kind == kDriverArena ? DrvAllocCalls() >= static_cast<LONG>(n) : !ok;
            SetDrvAllocFailure(0);
            winplat::FailHeapAt(0);
            if (!ok) {
                EXPECT_NE(error, 0u);
                failures++;
            }
            if (ok) DrvSendPage(m_, SurfaceOf(dev));
            DrvEndDoc(m_, SurfaceOf(dev), 0);
            EndDocPrinter(printer_);
            EXPECT_EQ(dev->dvWriter, nullptr);
            EXPECT_EQ(dev->dvDocNameA, nullptr);
            EXPECT_EQ(dev->dvBlankPage, nullptr);
            EXPECT_EQ(DrvAllocLiveBlocks(), arenaBlocks);
            EXPECT_EQ(winplat::LiveHeapBlocks(), heapBlocks);
            Disable(dev);
            reachedEnd = kind == kDriverArena && ok && !hit;
        }
        EXPECT_TRUE(kind == kGlobalHeap || reachedEnd);
        EXPECT_GT(failures, 0);
    }
}

TEST_F(JobFaultsTest, AFailedJobStartLeavesNothingForTheJobEnd) {
    PDEV* dev = JobDevice();
    ASSERT_NE(dev, nullptr);
    DOC_INFO_1W info{const_cast<LPWSTR>(u"faults"), nullptr, nullptr};
    jobId_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info));
    // The job start's own allocations: the writer limits, the ANSI name and
    // the job string.
    for (LONG n = 1; n <= 3; n++) {
        SCOPED_TRACE(n);
        events_.clear();
        SetDrvAllocFailure(n);
        SetLastError(0xdeadbeef);
        BOOL started = DrvStartDoc(m_, SurfaceOf(dev), const_cast<LPWSTR>(u"faults"), jobId_);
        SetDrvAllocFailure(0);
        if (started) {
            EXPECT_TRUE(DrvEndDoc(m_, SurfaceOf(dev), 0));
            continue;
        }
        EXPECT_NE(GetLastError(), 0xdeadbeefu);
        EXPECT_EQ(dev->dvWriter, nullptr);
        EXPECT_EQ(dev->dvDocNameA, nullptr);
        for (auto* x : dev->dvXform) EXPECT_EQ(x, nullptr);
        EXPECT_FALSE(DrvStartPage(m_, SurfaceOf(dev)));
        EXPECT_TRUE(DrvEndDoc(m_, SurfaceOf(dev), 0));
        EXPECT_EQ(events_, (std::vector<int>{UIF_JOBSTART, UIF_JOBEND}));
    }
    EndDocPrinter(printer_);
}

TEST_F(JobFaultsTest, APrinterWriteFailingAtEachCallReachesTheCaller) {
    PDEV* probe = JobDevice();
    ASSERT_NE(probe, nullptr);
    DWORD error = 0;
    ASSERT_TRUE(RunJob(probe, &error));
    const size_t writes = winplat::PrinterWrites().size();
    ASSERT_GT(writes, 0u);
    Disable(probe);
    for (unsigned long n = 1; n <= writes; n++) {
        SCOPED_TRACE(testing::Message() << "write " << n << " of " << writes);
        PDEV* dev = JobDevice();
        ASSERT_NE(dev, nullptr);
        const LONG arenaBlocks = DrvAllocLiveBlocks();
        const size_t heapBlocks = winplat::LiveHeapBlocks();
        winplat::FailWritePrinterAt(n);
        error = 0;
        EXPECT_FALSE(RunJob(dev, &error));
        winplat::FailWritePrinterAt(0);
        EXPECT_NE(error, 0u);
        EXPECT_EQ(dev->dvWriter, nullptr);
        EXPECT_EQ(DrvAllocLiveBlocks(), arenaBlocks);
        EXPECT_EQ(winplat::LiveHeapBlocks(), heapBlocks);
        Disable(dev);
    }
}

}  // namespace
