// Printer DCs on several threads: two DCs print and draw at the same time,
// one DC's calls from two threads run one at a time, a DC deleted while
// another thread draws on it or by a hook of its own, and a DC made and
// deleted inside another DC's DrvStartDoc.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <set>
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

// Runs print on a and on b at once, one thread each; neither counts a
// failure.
void PrintOnTwoThreads(HDC a, HDC b, const std::function<void(HDC, int*)>& print) {
    int failuresA = 0, failuresB = 0;
    std::thread ta(print, a, &failuresA), tb(print, b, &failuresB);
    ta.join();
    tb.join();
    EXPECT_EQ(failuresA, 0);
    EXPECT_EQ(failuresB, 0);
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
    PrintOnTwoThreads(a, b, print);
    state_->onStartDoc = nullptr;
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

const POINT kStar[] = {{4, 4}, {30, 20}, {4, 36}, {20, 4}, {30, 36}};
const POINT kArc[] = {{2, 40}, {20, 2}, {40, 46}, {60, 20}};

// One page of every kind of drawing call on a printer DC, blits from src
// among them; the number of calls that failed.
int DrawPage(HDC dc, HDC src) {
    int failures = 0;
    auto check = [&](bool ok) { failures += ok ? 0 : 1; };
    check(StartPage(dc) == 1);
    check(Rectangle(dc, 2, 2, 30, 20));
    check(Ellipse(dc, 10, 10, 50, 40));
    check(Polygon(dc, kStar, 5));
    check(PolyBezier(dc, kArc, 4));
    check(MoveToEx(dc, 1, 1, nullptr) && LineTo(dc, 60, 44));
    check(BeginPath(dc) && Rectangle(dc, 20, 20, 40, 40) && EndPath(dc) && StrokeAndFillPath(dc));
    check(TextOutW(dc, 2, 2, u"Wave", 4));
    SIZE size{};
    TEXTMETRICW tm{};
    check(GetTextExtentPoint32W(dc, u"Wave", 4, &size) && size.cx > 0);
    check(GetTextMetricsW(dc, &tm) && tm.tmHeight > 0);
    check(BitBlt(dc, 40, 4, 8, 8, src, 0, 0, SRCCOPY));
    check(StretchBlt(dc, 40, 20, 16, 16, src, 0, 0, 8, 8, SRCCOPY));
    check(PatBlt(dc, 0, 44, 64, 4, PATCOPY));
    check(EndPage(dc) == 1);
    return failures;
}

// A memory DC over an 8 x 8 picture of the driver's format.
struct Picture {
    HBITMAP bitmap = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = nullptr;
    Picture() {
        BITMAPINFO bmi{};
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -8, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bits) std::memset(bits, 0x80, 8 * 8 * 3);
        old = SelectObject(dc, bitmap);
    }
    ~Picture() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

const std::set<std::string> kDrawingHooks = {"DrvBitBlt", "DrvStretchBlt", "DrvFillPath",
                                             "DrvStrokePath", "DrvTextOut"};
const FLONG kDrawHooks =
    HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_FILLPATH | HOOK_STROKEPATH | HOOK_TEXTOUT;
const FLONG kDrawCaps = GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL | GCAPS_BEZIERS;

// Each DC's first drawing hook waits for the other's: both are inside the
// driver at once, which the GDI lock held across a hook would forbid. On
// banding surfaces the hooks run as each page's bands are played.
TEST_F(PrinterDcTest, TwoDcsDrawOnTwoThreadsAtOnce) {
    for (SIZEL band : {SIZEL{0, 0}, SIZEL{32, 16}}) {
        SCOPED_TRACE(band.cx ? "banded" : "plain");
        state_->band = band;
        state_->received.clear();
        state_->serial = 0;
        state_->hooks = kDrawHooks;
        state_->gcaps = kDrawCaps;
        std::atomic<int> arrived{0}, met{0};
        state_->onDraw = [&] {
            thread_local bool first = true;
            if (first && Meet(&arrived, 2)) ++met;
            first = false;
        };
        const int kPages = 5;
        auto print = [&](HDC dc, int* failures) {
            Picture picture;
            if (StartDocW(dc, &doc_) <= 0) ++*failures;
            for (int p = 0; p < kPages; ++p) *failures += DrawPage(dc, picture.dc);
            if (EndDoc(dc) != 1) ++*failures;
        };
        HDC a = Create(), b = Create();
        ASSERT_TRUE(a && b);
        PrintOnTwoThreads(a, b, print);
        state_->onDraw = nullptr;
        EXPECT_EQ(met, 2);
        EXPECT_EQ(state_->overlaps, 0);
        EXPECT_TRUE(DeleteDC(a));
        EXPECT_TRUE(DeleteDC(b));
        // The same drawing reached each device.
        std::map<std::string, size_t> drawnOn;
        for (const std::string& line : state_->received) {
            std::string name = line.substr(0, line.find(' '));
            if (kDrawingHooks.count(name)) ++drawnOn[line.substr(line.rfind(" device="))];
        }
        ASSERT_EQ(drawnOn.size(), 2u);
        EXPECT_GT(drawnOn.begin()->second, size_t(kPages));
        EXPECT_EQ(drawnOn.begin()->second, drawnOn.rbegin()->second);
        ExpectNothingLeft();
    }
}

// DeleteDC from another thread waits for the drawing call that runs: the
// call ends well, the DC goes after it.
TEST_F(PrinterDcTest, DeleteDcWaitsForARunningDrawingCall) {
    state_->hooks = kDrawHooks;
    state_->gcaps = kDrawCaps;
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDocW(dc, &doc_), 0);
    ASSERT_EQ(StartPage(dc), 1);
    std::atomic<int> inside{0}, arrived{0};
    // The first hook meets the deleting thread, then gives it turns to
    // reach DeleteDC before the call goes on.
    state_->onDraw = [&] {
        if (inside++ > 0 || !Meet(&arrived, 2)) return;
        for (int turn = 0; turn < 20000; ++turn) std::this_thread::yield();
    };
    BOOL drawn = FALSE;
    std::thread t([&] { drawn = Ellipse(dc, 4, 4, 40, 40); });
    ASSERT_TRUE(Meet(&arrived, 2));
    EXPECT_TRUE(DeleteDC(dc));
    t.join();
    state_->onDraw = nullptr;
    EXPECT_TRUE(drawn);
    EXPECT_EQ(inside, 2) << "fill and stroke both reached the driver";
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Ellipse(dc, 4, 4, 40, 40));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(Received("DrvEndDoc"), std::vector<std::string>{"DrvEndDoc fl=1"});
    ExpectNothingLeft();
}

// A hook cannot delete the DC whose call it runs in; the DC draws on.
TEST_F(PrinterDcTest, HookCannotDeleteItsOwnDc) {
    state_->hooks = kDrawHooks;
    state_->gcaps = kDrawCaps;
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDocW(dc, &doc_), 0);
    ASSERT_EQ(StartPage(dc), 1);
    DWORD error = 0;
    BOOL deleted = TRUE;
    state_->onDraw = [&] {
        SetLastError(0xdeadbeef);
        deleted = DeleteDC(dc);
        error = GetLastError();
    };
    EXPECT_TRUE(Rectangle(dc, 2, 2, 30, 20));
    state_->onDraw = nullptr;
    EXPECT_FALSE(deleted);
    EXPECT_EQ(error, DWORD(ERROR_BUSY));
    EXPECT_TRUE(Rectangle(dc, 2, 2, 30, 20));
    EXPECT_EQ(EndPage(dc), 1);
    EXPECT_EQ(EndDoc(dc), 1);
    EXPECT_TRUE(DeleteDC(dc));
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
