// Printer DCs on several threads: two DCs print at the same time, one DC's
// calls from two threads run one at a time, and a DC made and deleted
// inside another DC's DrvStartDoc.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "printdc_fixture.h"

namespace {

using namespace tqtest;

// Waits, yielding, until n threads have arrived; false when they do not
// within a bounded number of turns (the engine then ran them one by one).
bool Meet(std::atomic<int>* arrived, int n) {
    ++*arrived;
    for (long turn = 0; turn < 20000000 && *arrived < n; ++turn) std::this_thread::yield();
    return *arrived >= n;
}

TEST_F(PrinterDcTest, TwoDcsPrintOnTwoThreadsAtOnce) {
    std::atomic<int> arrived{0};
    std::atomic<int> met{0};
    // Each DC's first DrvStartDoc waits for the other's: both are inside
    // the driver at the same time.
    state_->onStartDoc = [&] {
        thread_local bool first = true;
        if (first && Meet(&arrived, 2)) ++met;
        first = false;
    };
    const int kDocs = 3, kPages = 4;
    auto print = [&](HDC dc, int* failures) {
        for (int d = 0; d < kDocs; ++d) {
            if (StartDocW(dc, &doc_) <= 0) ++*failures;
            for (int p = 0; p < kPages; ++p)
                if (StartPage(dc) != 1 || EndPage(dc) != 1) ++*failures;
            if (EndDoc(dc) != 1) ++*failures;
        }
    };
    HDC a = Create(), b = Create();
    ASSERT_TRUE(a && b);
    int failuresA = 0, failuresB = 0;
    std::thread ta(print, a, &failuresA), tb(print, b, &failuresB);
    ta.join();
    tb.join();
    state_->onStartDoc = nullptr;
    EXPECT_EQ(failuresA, 0);
    EXPECT_EQ(failuresB, 0);
    EXPECT_EQ(met, 2);
    EXPECT_EQ(state_->overlaps, 0);
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_TRUE(DeleteDC(b));
    std::vector<std::string> names = Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "DrvStartDoc"), 2 * kDocs);
    EXPECT_EQ(std::count(names.begin(), names.end(), "DrvSendPage"), 2 * kDocs * kPages);
    EXPECT_EQ(std::count(names.begin(), names.end(), "DrvEndDoc"), 2 * kDocs);
    // Each job's pages went to its own device.
    EXPECT_EQ(Received("DrvStartPage device=1").size(), size_t(kDocs * kPages));
    EXPECT_EQ(Received("DrvStartPage device=2").size(), size_t(kDocs * kPages));
    ExpectNothingLeft();
}

// Two threads on one DC: the driver never sees two of its calls at once.
TEST_F(PrinterDcTest, OneDcsCallsRunOneAtATime) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    auto escapes = [&](int* failures) {
        char in[4] = {1, 2, 3, 4}, out[4];
        for (int i = 0; i < 200; ++i) {
            if (ExtEscape(dc, 0x1001, 4, in, 4, out) != 1) ++*failures;
            if (GetDeviceCaps(dc, HORZRES) != 64) ++*failures;
        }
    };
    int f1 = 0, f2 = 0;
    std::thread t1(escapes, &f1), t2(escapes, &f2);
    t1.join();
    t2.join();
    EXPECT_EQ(f1 + f2, 0);
    EXPECT_EQ(state_->overlaps, 0);
    EXPECT_TRUE(DeleteDC(dc));
    ExpectNothingLeft();
}

// As the system colour management does at job start: a DC of the same
// printer made and deleted inside DrvStartDoc, while another thread prints
// on a DC of its own.
TEST_F(PrinterDcTest, DcMadeInsideAHookOfAnother) {
    std::atomic<int> nested{0};
    state_->onStartDoc = [&] {
        HDC inner = CreateDCW(u"WINSPOOL", kPrinter, nullptr, nullptr);
        if (inner && GetDeviceCaps(inner, HORZRES) == 64 && DeleteDC(inner)) ++nested;
    };
    HDC outer = Create();
    ASSERT_NE(outer, nullptr);
    winplat::ClearDdiCalls();
    int job = StartDocW(outer, &doc_);
    EXPECT_GT(job, 0);
    EXPECT_EQ(Names(), Concat({kDocStart, kDevice, {"DrvDisablePDEV"}}));

    HDC other = Create();
    ASSERT_NE(other, nullptr);
    std::thread t([&] {
        if (StartDocW(other, &doc_) > 0) EndDoc(other);
    });
    PrintPage(outer);
    EXPECT_EQ(EndDoc(outer), 1);
    t.join();
    state_->onStartDoc = nullptr;
    EXPECT_EQ(nested, 2);
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteDC(outer));
    ExpectNothingLeft();
}

}  // namespace
