// The module protocol, the kept selection and scale, and the marks that
// draw nothing.
#include <memory>

#include "wmark_fixture.h"

namespace wmtest {
namespace {

// Checks what the module promises around drawing: how its table is handed out, what it remembers
// between calls, and how a draw that cannot happen reports itself. Select hands over a record and
// a scale, and a later Draw works from what was kept, so each change to a record needs a new
// Select before it shows. A refused draw returns 0, zeroes the measurements and leaves the canvas
// without ink. Last-error checks start from a sentinel value, so a code found afterwards was set
// by the call under test.
TEST_F(WmarkTest, EnableModuleServesTheLevelOfTheLowWord) {
    for (DWORD version : {DWORD(EM_VERSION_UI), DWORD(EM_VERSION_DRAW), DWORD(0x101)}) {
        DWORD count = 0;
        PVOID table = nullptr;
        EXPECT_TRUE(enable_(version, &count, &table)) << version;
        EXPECT_EQ(count, 2u);
        EXPECT_EQ(table, fns_);
    }
    // A refused version must leave both outputs alone: 7 and the address of count are values that
    // the served case would have replaced.
    DWORD count = 7;
    PVOID table = &count;
    EXPECT_FALSE(enable_(0x03000100, &count, &table));
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(table, &count);
    EXPECT_NE(fns_->pfnWmSelect, nullptr);
    EXPECT_NE(fns_->pfnWmDraw, nullptr);
}

TEST_F(WmarkTest, DrawBeforeAnySelectionDrawsNothing) {
    Canvas c(64, 64);
    const RECT place{0, 0, 64, 64};
    LONG m[WM_MEASUREMENTS];
    // The 77s show that a refused draw clears all the measurements itself, so a caller cannot
    // mistake stale numbers for a placement.
    std::fill(m, m + WM_MEASUREMENTS, 77);
    SetLastError(screentest::kSentinel);
    EXPECT_EQ(Draw(c.dc, &place, m), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FUNCTION));
    for (LONG v : m) EXPECT_EQ(v, 0);
    EXPECT_TRUE(c.Inked().empty());
    // With no record, Select reports the kept scale in its high word. The DC travels in the scale
    // argument here and must not be taken for a scale, so the answer is still 1.
    EXPECT_EQ(HIWORD(Select(nullptr, reinterpret_cast<ULONG_PTR>(c.dc))), 1u);
}

TEST_F(WmarkTest, KeptScaleComesBackInTheHighWordAndIsNeverZero) {
    Canvas c(8, 8);
    // Only the low word of the given scale is kept, and 0 becomes 1: 0x12345 gives 0x2345, while
    // 0x10000 has a low word of 0 and so gives 1.
    const struct {
        ULONG_PTR given;
        WORD kept;
    } cases[] = {{9, 9}, {1, 1}, {0, 1}, {0x12345, 0x2345}, {0x10000, 1}, {0xFFFF, 0xFFFF}};
    WMDRAWREC r = TextRecord(u"A");
    for (const auto& k : cases) {
        DWORD selected = Select(&r, k.given);
        EXPECT_EQ(HIWORD(selected), k.kept) << k.given;
        EXPECT_EQ(LOWORD(selected), 1u);
        EXPECT_EQ(HIWORD(Select(nullptr, reinterpret_cast<ULONG_PTR>(c.dc))), k.kept) << k.given;
    }
}

// The caller frees its record right after the call: the module keeps a copy.
TEST_F(WmarkTest, SelectionSurvivesTheCallersRecord) {
    Canvas c(200, 80);
    const RECT place{0, 0, 200, 80};
    auto record = std::make_unique<WMDRAWREC>(TextRecord(u"COPY", 20));
    Select(record.get(), 72);
    DWORD first = Draw(c.dc, &place, nullptr);
    ASSERT_NE(first, 0u);
    // Overwriting before freeing makes a module that kept the pointer draw from garbage, where
    // stale memory might still have held the old text.
    std::memset(record.get(), 0xA5, sizeof(WMDRAWREC));
    record.reset();
    // Wiping the first mark means that the ink found below can only come from the second draw.
    c.Clear(0xFFFFFF);
    EXPECT_EQ(Draw(c.dc, &place, nullptr), first);
    EXPECT_FALSE(c.Inked().empty());
}

TEST_F(WmarkTest, MarksWithoutPixelsDrawNothing) {
    Canvas c(100, 100);
    const RECT place{0, 0, 100, 100};
    struct Case {
        const char* what;
        void (*change)(WMDRAWREC*);
    } cases[] = {
        {"mode 0", [](WMDRAWREC* r) { r->bMode = 0; }},
        {"empty text", [](WMDRAWREC* r) { r->szText[0] = 0; }},
        {"size 0", [](WMDRAWREC* r) { r->wSize = 0; }},
        {"cell past 32,767 pixels", [](WMDRAWREC* r) { r->wSize = 40000; }},
        {"empty path", [](WMDRAWREC* r) { *r = BitmapRecord(""); }},
        {"missing file", [](WMDRAWREC* r) { *r = BitmapRecord("C:\\none.bmp"); }},
    };
    for (const Case& k : cases) {
        WMDRAWREC r = TextRecord(u"MARK");
        // Changes start from a fresh valid text record, so each case differs from a drawable mark
        // only by its own change. The two bitmap cases replace the whole record.
        k.change(&r);
        Select(&r, 72);
        LONG m[WM_MEASUREMENTS];
        std::fill(m, m + WM_MEASUREMENTS, 5);
        EXPECT_EQ(Draw(c.dc, &place, m), 0u) << k.what;
        for (LONG v : m) EXPECT_EQ(v, 0) << k.what;
        EXPECT_TRUE(c.Inked().empty()) << k.what;
    }
    WMDRAWREC r = TextRecord(u"MARK");
    Select(&r, 72);
    // Each edge fits a LONG but the width does not: 0x7FFFFFFF + 0x7FFFFFFF is 0xFFFFFFFE. The
    // call must refuse it, as arithmetic on such a span would overflow.
    const RECT far{-0x7FFFFFFF, 0, 0x7FFFFFFF, 10};
    SetLastError(screentest::kSentinel);
    EXPECT_EQ(Draw(c.dc, &far, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Offsets far off the page stay within bounds and draw nothing visible.
    r.lX = 0x7FFFFFFF, r.lY = -0x7FFFFFFF;
    Select(&r, 1);
    LONG m[WM_MEASUREMENTS];
    EXPECT_NE(Draw(c.dc, &place, m), 0u);
    // Offsets are held to 1 << 24, or 16,777,216, on either side, which leaves room to add box and
    // rectangle sizes without overflow. The draw still returns a size, since the mark is valid and
    // merely out of view.
    EXPECT_EQ(m[10], 1 << 24);
    EXPECT_EQ(m[11], -(1 << 24));
    EXPECT_TRUE(c.Inked().empty());
}

// A text and a face name that fill their fields are read within them (the
// record sits at the end of its allocation, so a read past it is seen).
TEST_F(WmarkTest, FullTextAndFaceFieldsAreReadWithinThem) {
    Canvas c(1600, 40);
    const RECT place{0, 0, 1600, 40};
    auto r = std::make_unique<WMDRAWREC>(TextRecord(u"", 10));
    // Both fields are filled to the last character with no terminating zero, so the reader has to
    // stop at the field's length.
    std::fill(r->szText, r->szText + WR_TEXT_CHARS, u'I');
    std::fill(r->lfFont.lfFaceName, r->lfFont.lfFaceName + LF_FACESIZE, u'F');
    Select(r.get(), 72);
    r.reset();
    DWORD size = Draw(c.dc, &place, nullptr);
    // The cell is 10 high and (10 + 1) / 2 = 5 wide for each character. A width of exactly
    // WR_TEXT_CHARS cells shows that no character was lost or added.
    EXPECT_EQ(LOWORD(size), WR_TEXT_CHARS * ((10 + 1) / 2));
    EXPECT_EQ(HIWORD(size), 10u);
    // An anchor or frame past the table counts as the centre and none.
    WMDRAWREC far = TextRecord(u"X", 10);
    far.bPosition = 200, far.bOpt3 = 9, far.wStyle = 40;
    Select(&far, 72);
    LONG m[WM_MEASUREMENTS];
    EXPECT_EQ(Draw(c.dc, &place, m), DWORD(MAKELONG(5, 10)));
    // Centred means (1600 - 5) / 2 = 797 across, the odd pixel being dropped, and (40 - 10) / 2 =
    // 15 down.
    EXPECT_EQ(m[0], (1600 - 5) / 2);
    EXPECT_EQ(m[1], (40 - 10) / 2);
}

LRESULT CALLBACK WhiteWindow(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(h, msg, wp, lp);
}

// The module draws through GDI calls only: a window's DC shows what a
// memory DC holds.
TEST_F(WmarkTest, WindowAndMemoryContextsShowTheSameMark) {
    Register(u"WmWhite", WhiteWindow, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HWND w = CreateWindowExW(0, u"WmWhite", u"", WS_POPUP | WS_VISIBLE, 0, 0, 160, 90, nullptr,
                             nullptr, screentest::kInstance, nullptr);
    ASSERT_NE(w, nullptr);
    // Pending window work is done before the mark is drawn, so that a late background erase cannot
    // wipe it out.
    winplat::RunUntilIdle();
    const RECT place{0, 0, 160, 90};
    WMDRAWREC r = TextRecord(u"SAME", 20);
    // A turned mark with the double frame and the shadow puts text, lines and a second colour into
    // one comparison.
    r.wAngle = 90, r.bOpt3 = 2, r.wStyle = 2;
    Select(&r, 72);
    Canvas c(160, 90);
    DWORD size = Draw(c.dc, &place, nullptr);
    ASSERT_NE(size, 0u);
    HDC dc = GetDC(w);
    EXPECT_EQ(Draw(dc, &place, nullptr), size);
    ReleaseDC(w, dc);
    winplat::WindowPicture pic;
    ASSERT_TRUE(winplat::TakeWindowPicture(w, false, &pic));
    ASSERT_EQ(pic.cx, 160);
    ASSERT_EQ(pic.cy, 90);
    for (LONG y = 0; y < 90; ++y)
        for (LONG x = 0; x < 160; ++x) ASSERT_EQ(pic.At(x, y), c.At(x, y)) << x << "," << y;
    DestroyWindow(w);
}

// Each font, brush or region the drawing makes can fail: the call then
// fails with the error and gives back everything it made.
TEST_F(WmarkTest, FailedObjectCreationFailsTheDrawAndKeepsNothing) {
    Canvas c(200, 100);
    const RECT place{0, 0, 200, 100};
    WMDRAWREC r = TextRecord(u"FAIL", 20);
    r.bOpt3 = 2;
    Select(&r, 72);
    const DWORD whole = Draw(c.dc, &place, nullptr);
    // The baseline is taken after one complete draw, so only objects left behind by the failing
    // draws below can raise the count.
    size_t live = winplat::LiveGdiObjects(0);
    bool failedOnce = false;
    for (unsigned long nth = 1; nth < 20; ++nth) {
        winplat::FailGdiCreationAt(nth);
        SetLastError(screentest::kSentinel);
        LONG m[WM_MEASUREMENTS];
        DWORD size = Draw(c.dc, &place, m);
        // The failure is switched off at once: one that the draw did not reach would otherwise
        // strike a later creation.
        winplat::FailGdiCreationAt(0);
        EXPECT_EQ(winplat::LiveGdiObjects(0), live) << nth;
        // Once nth is past the number of objects a draw creates, nothing fails and the full size
        // comes back. The flag checked after the loop shows that at least one round did fail.
        if (size == whole) continue;
        failedOnce = true;
        EXPECT_EQ(size, 0u) << nth;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY)) << nth;
        for (LONG v : m) EXPECT_EQ(v, 0) << nth;
    }
    EXPECT_TRUE(failedOnce);
}

}  // namespace
}  // namespace wmtest
