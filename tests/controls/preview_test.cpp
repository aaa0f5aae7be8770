// The page-layout preview as a window over a sheet context: what it hands
// the watermark module and keeps of its answers, what it paints, and
// dragging the mark. A recording table stands in for the module.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "controls_fixture.h"
#include "uicontext.h"

namespace ctltest {
namespace {

// The recording watermark module.
struct WmCall {
    bool draw;
    bool withRecord;     // select: a record; draw: measurements asked
    LONG lX, lY;         // the selected record's offsets
    ULONG_PTR argument;  // select: the scale or DC
    RECT place;
    RECT clip;  // draw: the DC's clip box
};
struct FakeModule {
    std::vector<WmCall> calls;
    LONG lX = 0, lY = 0;  // of the selected record: the boxes move with them
    WORD scaleAnswer = 72;
    DWORD size = MAKELONG(40, 20);
    // The first pair is the drawing box's corner relative to the page box, the second the mark's
    // corner in window coordinates. With the page at (50, 29) both give (60, 49). The next four
    // land in the mark info as 1, 3, 2, 4, then follow the mark's anchor and two further values.
    LONG m[WM_MEASUREMENTS] = {10, 20, 60, 49, 1, 2, 3, 4, 5, 6, 7, 8};
};
FakeModule g_wm;

// A null record is the question for the scale, with the DC as argument; it leaves the remembered
// offsets alone. The scale goes back in the high word.
DWORD WINAPI FakeSelect(const WMDRAWREC* r, ULONG_PTR arg) {
    g_wm.calls.push_back({false, r != nullptr, r ? r->lX : 0, r ? r->lY : 0, arg, {}, {}});
    if (r) g_wm.lX = r->lX, g_wm.lY = r->lY;
    return MAKELONG(1, g_wm.scaleAnswer);
}
// Asking for measurements tells the single mark's drawing from that of a tile cell, which passes
// null. The offsets of the last selected record are added to both corners, so a moved mark is
// measured where it was moved to.
DWORD WINAPI FakeDraw(HDC dc, const RECT* place, LONG* m) {
    WmCall c{true, m != nullptr, 0, 0, 0, place ? *place : RECT{}, {}};
    // Taken during the call, because the clip shows which part of the window the preview had
    // invalidated.
    GetClipBox(dc, &c.clip);
    g_wm.calls.push_back(c);
    if (m) {
        std::copy(g_wm.m, g_wm.m + WM_MEASUREMENTS, m);
        m[0] += g_wm.lX, m[2] += g_wm.lX;
        m[1] += g_wm.lY, m[3] += g_wm.lY;
    }
    return g_wm.size;
}
const WMFUNCTIONS kFake = {FakeSelect, FakeDraw};

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kBind = RGB(0, 0, 204),
                   kTeal = RGB(0, 128, 128), kArrow = RGB(255, 0, 102), kGrey = RGB(128, 128, 128),
                   kLine = RGB(0, 153, 255);
constexpr int kPreviewId = 7;
// In a 200 x 200 client an A4 portrait page box is (50, 29, 150, 171):
// h 142, w 100, margins 5 and 4.
constexpr RECT kPage{50, 29, 150, 171};
// A single mark is placed in the page less its margins on the right and bottom: 150 - 5 = 145 and
// 171 - 4 = 167. Tiles leave the stored page box at its full size.
constexpr RECT kSinglePage{50, 29, 145, 167};

class PreviewTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The recorder is global because the module's functions get no context argument, so calls
        // from an earlier test have to be dropped before a window is created.
        g_wm = FakeModule{};
        uc_ = std::make_unique<UICONTEXT>();
        dm_ = std::make_unique<DRVDEVMODE>();
        dm_->dm.dmOrientation = DMORIENT_PORTRAIT;
        dm_->pd.pdOutputLength = 297;
        dm_->pd.pdOutputWidth = 210;
        globals_.pAuxTable = const_cast<WMFUNCTIONS*>(&kFake);
        wr_ = {};
        const std::u16string text = u"DRAFT";
        std::copy(text.begin(), text.end(), wr_.wrText);
        draw_ = {};
        draw_.bMode = 1;
        uc_->ucDevMode = dm_.get();
        uc_->ucGlobals = &globals_;
        uc_->ucEditWatermark = &wr_;
        uc_->ucWatermarkDraw = &draw_;
        winplat::RunUntilIdle();
    }
    void TearDown() override {
        // Confining the pointer affects the whole desktop, not just a window, so a test that stops
        // in mid-drag must not leave it in force.
        ClipCursor(nullptr);
        ControlsTest::TearDown();
    }

    // Without the context the window exists but has nothing to draw from; a test uses this to look
    // at that state.
    HWND Preview(LPCWSTR code, DWORD style = ZSS_CLICK, bool context = true) {
        HWND h = Control(ZML_CLASS_EXTBMP, kPreviewId, style, code, {0, 0, 200, 200});
        EXPECT_NE(h, nullptr);
        if (context) SendMessageW(h, ZCM_SETCONTEXT, 0, reinterpret_cast<LPARAM>(uc_.get()));
        return h;
    }
    // UpdateWindow paints before it returns, so the recorded calls and the context's boxes are up
    // to date for the next line.
    void Repaint(HWND h) {
        InvalidateRect(h, nullptr, TRUE);
        UpdateWindow(h);
    }
    // With true it picks the measured drawings of a single mark, with false the cells of a tiling.
    std::vector<WmCall> Draws(bool withRecord) const {
        std::vector<WmCall> out;
        for (const auto& c : g_wm.calls)
            if (c.draw && c.withRecord == withRecord) out.push_back(c);
        return out;
    }
    // The area is clamped to the picture, so the oversized default means the whole of it.
    static size_t Count(const winplat::WindowPicture& p, COLORREF c, RECT in = {0, 0, 9999, 9999}) {
        size_t n = 0;
        for (LONG y = std::max(0L, (long)in.top); y < std::min<LONG>(p.cy, in.bottom); ++y)
            for (LONG x = std::max(0L, (long)in.left); x < std::min<LONG>(p.cx, in.right); ++x)
                n += p.At(x, y) == c;
        return n;
    }
    // Counts a notice only if it was posted rather than sent and carries the preview's id.
    static size_t Moved() {
        size_t n = 0;
        for (const auto& m : winplat::RecordedMessages())
            if (m.message == ZCN_WATERMARKMOVED && m.posted && m.wParam == kPreviewId) ++n;
        return n;
    }
    // The cursor's image drawn on white, to tell the library's cursors apart.
    static std::vector<COLORREF> Look(HCURSOR c) {
        std::vector<COLORREF> px;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bm = CreateBitmap(32, 32, 1, 24, nullptr);
        HGDIOBJ old = SelectObject(dc, bm);
        PatBlt(dc, 0, 0, 32, 32, WHITENESS);
        if (c) DrawIcon(dc, 0, 0, c);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) px.push_back(GetPixel(dc, x, y));
        // A bitmap cannot be deleted while it is selected into a DC, so the old one is put back
        // first.
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
        return px;
    }
    bool Showing(LPCWSTR name) const {
        HCURSOR own = LoadCursorW(module_, name);
        bool same = GetCursor() && Look(GetCursor()) == Look(own);
        DestroyCursor(own);
        return same;
    }
    static winplat::WindowPicture Shot(HWND h) {
        InvalidateRect(h, nullptr, TRUE);
        return Picture(h);
    }
    static RECT ClipNow() {
        RECT r;
        GetClipCursor(&r);
        return r;
    }
    // What GetClipCursor reports while the pointer is free, and so the value the tests compare
    // with to see that no drag confines it.
    static RECT Screen() {
        return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    // Points are given in client coordinates and turned into screen coordinates. The queue is then
    // run empty so that the preview has handled the input before anything is checked.
    static void Press(HWND h, int x, int y) {
        winplat::InjectMousePress(winplat::MouseButton::Left, winplat::ScreenPoint(h, x, y));
        winplat::RunUntilIdle();
    }
    static void Release(HWND h, int x, int y) {
        winplat::InjectMouseRelease(winplat::MouseButton::Left, winplat::ScreenPoint(h, x, y));
        winplat::RunUntilIdle();
    }
    static void MoveTo(HWND h, int x, int y) {
        winplat::InjectMouseMove(winplat::ScreenPoint(h, x, y));
        winplat::RunUntilIdle();
    }

    std::unique_ptr<UICONTEXT> uc_;
    std::unique_ptr<DRVDEVMODE> dm_;
    DRVGLOBALS globals_{};
    WATERMARKREC wr_{};
    WMDRAWREC draw_{};
};

// The click style decides whether the window is enabled. Painting without a context must neither
// call the module nor touch the stored page box.
TEST_F(PreviewTest, ClickStyleEnablesAndNothingIsPaintedWithoutAContext) {
    HWND still = Preview(u"A00C00", 0, false);
    EXPECT_FALSE(IsWindowEnabled(still));
    HWND live = Control(ZML_CLASS_EXTBMP, 8, ZSS_CLICK, u"A00C00", {200, 0, 400, 200});
    EXPECT_TRUE(IsWindowEnabled(live));
    Picture(still);
    EXPECT_TRUE(g_wm.calls.empty());
    EXPECT_TRUE(Same(uc_->ucPvPageRect, {}));
}

// Checks the order of the calls, scale first, then the record with that scale, then one measured
// drawing, and where each measurement is kept.
TEST_F(PreviewTest, SingleMarkMeasurementsAreStoredAsGiven) {
    draw_.lX = 5;
    draw_.lY = -3;
    HWND h = Preview(u"A00C00");
    winplat::RunUntilIdle();
    ASSERT_GE(g_wm.calls.size(), 3u);
    EXPECT_FALSE(g_wm.calls[0].draw);
    EXPECT_FALSE(g_wm.calls[0].withRecord) << "the scale asked first with the DC";
    EXPECT_TRUE(g_wm.calls[1].withRecord);
    EXPECT_EQ(g_wm.calls[1].argument, ULONG_PTR(72));
    auto measured = Draws(true);
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_TRUE(Same(measured[0].place, kSinglePage));
    EXPECT_TRUE(Same(uc_->ucPvPageRect, kSinglePage));
    // The recording module moves its boxes by the offset (5, -3).
    EXPECT_TRUE(Same(uc_->ucPvDrawRect, {65, 46, 105, 66}));
    // The mark's box is its corner, (60, 49) moved by (5, -3), with the size 40 x 20 from the
    // drawing's answer.
    EXPECT_TRUE(Same(uc_->ucPvMarkRect, {65, 46, 105, 66}));
    const INT info[] = {1, 3, 2, 4};
    EXPECT_TRUE(std::equal(info, info + 4, uc_->ucPvMarkInfo));
    EXPECT_EQ(uc_->ucPvMarkAnchor.x, 5);
    EXPECT_EQ(uc_->ucPvMarkAnchor.y, 6);
    EXPECT_EQ(uc_->ucPvMarkInfo2[0], 7);
    EXPECT_EQ(uc_->ucPvMarkInfo2[1], 8);
    // The origin is the box the mark would have without an offset: 65 - 5 = 60 and 46 + 3 = 49. A
    // drag starts from it.
    EXPECT_TRUE(Same(uc_->ucPvOriginRect, {60, 49, 100, 69})) << "moved back by the offset";

    // Kept until cleared; then the next paint takes the new drawing box.
    g_wm.m[0] = 30;
    Repaint(h);
    // The module already answers with the new corner, yet the stored origin has to stay.
    EXPECT_TRUE(Same(uc_->ucPvOriginRect, {60, 49, 100, 69}));
    uc_->ucPvOriginRect = {};
    Repaint(h);
    // The new left is the page's 50 plus 30; the offset of 5 is added by the module and taken off
    // again.
    EXPECT_TRUE(Same(uc_->ucPvOriginRect, {80, 49, 120, 69}));
}

TEST_F(PreviewTest, AnchorMarksShowTheMarkOnlyWithAText) {
    // The mark's own anchor away from the page's centre (97, 98).
    g_wm.m[8] = 70;
    g_wm.m[9] = 60;
    HWND h = Preview(u"A00C00");
    winplat::WindowPicture marked = Shot(h);
    EXPECT_EQ(marked.At(97, 98), kRed);
    // Two pixels beside the mark's own anchor (70, 60), so within its dot.
    EXPECT_EQ(marked.At(68, 60), kRed);

    // Without a text only the anchor's dot: the picture of an empty mark.
    wr_.wrText[0] = 0;
    winplat::WindowPicture dot = Shot(h);
    EXPECT_EQ(dot.At(97, 98), kRed);
    EXPECT_NE(dot.At(68, 60), kRed);
    // A mark of size 0 must look the same as a mark without text, pixel for pixel.
    g_wm.size = 0;
    winplat::WindowPicture empty = Shot(h);
    EXPECT_EQ(dot.pixels, empty.pixels);
    // The dotted box and line are blue.
    EXPECT_GT(Count(marked, kBlue, {60, 49, 100, 50}), Count(dot, kBlue, {60, 49, 100, 50}));
    // This area lies between the two anchors and leaves out both dots, so the extra blue can come
    // from the connecting line.
    EXPECT_GT(Count(marked, kBlue, {72, 62, 95, 96}), Count(dot, kBlue, {72, 62, 95, 96}));

    // Anchors past 6 are the centre.
    wr_.wrAnchor = 9;
    EXPECT_EQ(Shot(h).At(97, 98), kRed);
    wr_.wrAnchor = 6;
    winplat::WindowPicture corner = Shot(h);
    // Anchor 6 is the bottom right corner (145, 167) of the page less its margins; the pixel
    // checked is just inside it.
    EXPECT_EQ(corner.At(144, 166), kRed);
    EXPECT_NE(corner.At(97, 98), kRed);
}

// Follows a whole drag. The mark's box is (60, 49, 100, 69) at first, so (20, 20) is outside and
// (65, 55) inside it.
TEST_F(PreviewTest, DraggingMovesTheMarkAndTellsTheParent) {
    HWND h = Preview(u"A00C00");
    winplat::RunUntilIdle();
    winplat::RecordMessages(Parent());
    MoveTo(h, 20, 20);
    EXPECT_FALSE(Showing(u"WM_DROP"));
    MoveTo(h, 65, 55);
    EXPECT_TRUE(Showing(u"WM_DROP")) << "over the mark";
    Press(h, 70, 55);
    EXPECT_TRUE(Showing(u"WM_DRAG"));
    RECT page = kSinglePage;
    // Client coordinates have to become screen coordinates, since the clip rectangle is kept in
    // those.
    MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&page), 2);
    EXPECT_TRUE(Same(ClipNow(), page)) << "confined to the page box";

    g_wm.calls.clear();
    MoveTo(h, 80, 55);
    EXPECT_EQ(draw_.lX, 10);
    EXPECT_EQ(draw_.lY, 0);
    // 10 pixels at scale 72 are 2611 / 72 = 36, then 3 in the record's unit.
    EXPECT_EQ(wr_.wrPosX, (10 * 254 + 71) / 72 / 10);
    EXPECT_EQ(wr_.wrPosY, 0);
    EXPECT_EQ(Moved(), 1u);
    EXPECT_TRUE(Showing(u"WM_DRAG"));
    // The new box (70, 49, 110, 69), the old mark (60, 49, 100, 69) and the
    // anchor (97, 98), 3 pixels around.
    auto measured = Draws(true);
    ASSERT_EQ(measured.size(), 1u);
    // Top and left are the old mark's less 3, right is the new box's 110 plus 3. The bottom is the
    // anchor's row: 98, one for the pixel itself, and 3.
    EXPECT_TRUE(Same(measured[0].clip, {57, 46, 113, 102}));
    EXPECT_EQ(g_wm.calls[1].lX, 10) << "the next paint selects the moved mark";

    MoveTo(h, 80, 55);
    EXPECT_EQ(Moved(), 2u) << "one notice per move, also without a change";
    // The offset counts from the point of the press, not from the last move: x is back at 70 and
    // gives 0, y is 45 - 55 = -10.
    MoveTo(h, 70, 45);
    EXPECT_EQ(draw_.lX, 0);
    EXPECT_EQ(draw_.lY, -10);
    EXPECT_EQ(wr_.wrPosY, (-10 * 254 + 71) / 72 / 10);
    EXPECT_EQ(Moved(), 3u);

    Release(h, 70, 45);
    EXPECT_TRUE(Same(ClipNow(), Screen()));
    EXPECT_TRUE(Showing(u"WM_DROP"));
    MoveTo(h, 90, 60);
    EXPECT_EQ(Moved(), 3u) << "no drag after the release";
}

// The scale is a divisor when pixels are turned into a position. Counted as 1, a move of 10 pixels
// gives 2540 / 10 = 254.
TEST_F(PreviewTest, AScaleOfZeroCountsAsOne) {
    g_wm.scaleAnswer = 0;
    HWND h = Preview(u"A00C00");
    winplat::RunUntilIdle();
    Press(h, 70, 55);
    MoveTo(h, 80, 55);
    EXPECT_EQ(draw_.lX, 10);
    EXPECT_EQ(wr_.wrPosX, 254);
    Release(h, 80, 55);
}

// Runs the same gestures twice, once with an empty text and once with a text but tiled. The
// cursor, the confinement and the notices must all stay as they were.
TEST_F(PreviewTest, NoDragWithoutTextOrForTiles) {
    for (int kind = 0; kind < 2; ++kind) {
        if (kind == 0) wr_.wrText[0] = 0;
        if (kind == 1) wr_.wrText[0] = u'D', draw_.bTile = 1;
        HWND h = Preview(u"A00C00");
        winplat::RunUntilIdle();
        winplat::RecordMessages(Parent());
        // Read after the first paint has filled it, so the press goes where a draggable mark would
        // be.
        const RECT mark = uc_->ucPvMarkRect;
        MoveTo(h, mark.left + 5, mark.top + 5);
        EXPECT_FALSE(Showing(u"WM_DROP")) << kind;
        Press(h, mark.left + 5, mark.top + 5);
        EXPECT_TRUE(Same(ClipNow(), Screen())) << kind;
        MoveTo(h, mark.left + 15, mark.top + 5);
        EXPECT_EQ(Moved(), 0u) << kind;
        Release(h, mark.left + 15, mark.top + 5);
        DestroyWindow(h);
        // Ends the recording of this round, since the next one has a new preview and begins
        // recording again.
        winplat::StopRecordingMessages();
    }
}

// Destroying the window ends the drag with no button release, and the state of that drag must not
// reach the next window.
TEST_F(PreviewTest, ClosingDuringADragFreesThePointer) {
    HWND h = Preview(u"A00C00");
    winplat::RunUntilIdle();
    Press(h, 70, 55);
    ASSERT_FALSE(Same(ClipNow(), Screen()));
    DestroyWindow(h);
    EXPECT_TRUE(Same(ClipNow(), Screen()));
    // A new preview starts without a drag.
    HWND again = Preview(u"A00C00");
    winplat::RunUntilIdle();
    winplat::RecordMessages(Parent());
    MoveTo(again, 80, 60);
    EXPECT_EQ(Moved(), 0u);
}

// The columns are (95 + 19) / 20 = 5 and the rows (138 + 9) / 10 = 14. An offset of -60 makes 174
// / 20 = 8 columns, of which the three left of the page are skipped, so 5 remain. Negative gaps
// count as 0.
TEST_F(PreviewTest, TilesCoverThePageInMarkSizedCells) {
    // The mark at the page's top-left corner, 20 x 10: page 100 x 142 less
    // margins 5 and 4.
    const struct {
        LONG gapX, gapY;  // mm
        LONG lX, lY;
        DWORD size;
        size_t cells;
        LONG down = 0;  // the mark below the page's top
    } cases[] = {
        {0, 0, 0, 0, MAKELONG(20, 10), 5 * 14},   // 114 / 20, 147 / 10
        {10, 10, 0, 0, MAKELONG(20, 10), 2 * 4},  // gaps of 21 pixels: 114 / 41, 147 / 31
        {-10, -3, 0, 0, MAKELONG(20, 10), 5 * 14},
        {0, 0, 200, 0, MAKELONG(20, 10), 0},  // no room right of the offset
        {0, 0, 0, 300, MAKELONG(20, 10), 0},
        {0, 0, -60, 0, MAKELONG(20, 10), 5 * 14},  // cells left of the page passed over
        {0, 0, -100000, 0, MAKELONG(20, 10), 0},   // 16 bits of cells stop short of it
        {0, 0, 0, 0, MAKELONG(1, 10), 0},          // a mark under 2 x 2
    };
    // The drawing corner is relative to the page and the mark's corner is not, so the page's top
    // left is (0, 0) for the first and kPage's corner for the second.
    g_wm.m[0] = g_wm.m[1] = 0;
    g_wm.m[2] = kPage.left;
    g_wm.m[3] = kPage.top;
    draw_.bTile = 1;
    HWND h = Preview(u"A00C00");
    winplat::RunUntilIdle();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gapX << " " << c.lX << " " << c.lY);
        wr_.wrTileGapX = c.gapX;
        wr_.wrTileGapY = c.gapY;
        draw_.lX = c.lX;
        draw_.lY = c.lY;
        g_wm.size = c.size;
        g_wm.m[3] = kPage.top + c.down;
        g_wm.calls.clear();
        Repaint(h);
        auto cells = Draws(false);
        EXPECT_EQ(cells.size(), c.cells);
        for (const auto& cell : cells) {
            EXPECT_GE(cell.place.left, kPage.left);
            EXPECT_GE(cell.place.top, kPage.top);
            // The last column would run from 130 to 150 and is cut at 145, so a cell stays within
            // the margins even where it does not fit whole.
            EXPECT_LE(cell.place.right, kPage.right - 5);
            EXPECT_LE(cell.place.bottom, kPage.bottom - 4);
        }
        ASSERT_FALSE(g_wm.calls.empty());
        // Drawing the cells may select shifted records, so the module must end up with the
        // original offsets, and the caller's record must be unchanged.
        EXPECT_FALSE(g_wm.calls.back().draw) << "selected again at the end";
        EXPECT_EQ(g_wm.calls.back().lX, c.lX);
        EXPECT_EQ(draw_.lX, c.lX);
        EXPECT_EQ(draw_.lY, c.lY);
        EXPECT_TRUE(Same(uc_->ucPvPageRect, kPage)) << "no margins taken off";
    }
}

// Creations fail one at a time until the memory DC of the tiles is the one:
// the watermark module was asked, nothing was measured, nothing drawn after.
TEST_F(PreviewTest, TilesNeedAMemoryContext) {
    draw_.bTile = 1;
    // The code asks for an arrow and a binding mark, so that their absence below means something.
    HWND h = Preview(u"A01C0A");
    winplat::RunUntilIdle();
    bool seen = false;
    // The number of creations before the memory DC is not fixed here, so the failing one is moved
    // along step by step, at most 30 times.
    for (unsigned long n = 1; n <= 30 && !seen; ++n) {
        g_wm.calls.clear();
        winplat::FailGdiCreationAt(n);
        winplat::WindowPicture p = Shot(h);
        winplat::FailGdiCreationAt(0);
        // No call at all means the failure came before the watermark; a measured drawing means it
        // came later or not at all. Both move on to the next number.
        if (g_wm.calls.empty() || !Draws(true).empty()) continue;
        seen = true;
        EXPECT_EQ(Count(p, kArrow), 0u) << "nothing after the watermark";
        EXPECT_EQ(Count(p, kBind), 0u);
    }
    EXPECT_TRUE(seen);
}

class PreviewPixelsTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        // With no module table there is no watermark, so the tests below see just the preview's
        // own drawing.
        globals_.pAuxTable = nullptr;  // the page box keeps its margins
    }
};

// The page box holds the picture as the library draws it, pixel for pixel,
// and no mark lies outside it.
TEST_F(PreviewPixelsTest, LayoutCodesShowTheirPictureAndNothingElse) {
    // The codes carry no lines, arrows or binding marks, so the box should hold the picture alone.
    const struct {
        const char16_t* code;
        const char16_t* picture;
    } cases[] = {{u"A00C00", u"NormalCP"}, {u"B00M00", u"NormalML"}, {u"E00C00", u"FourupCP"}};
    auto draw = Fn<PFN_DRAWBITMAP>("DrawBitmap");
    const LONG w = kPage.right - kPage.left, h = kPage.bottom - kPage.top;
    for (const auto& c : cases) {
        HWND pv = Preview(c.code, 0);
        winplat::WindowPicture a = Picture(pv);
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bm = CreateBitmap(w, h, 1, 24, nullptr);
        HGDIOBJ old = SelectObject(dc, bm);
        RECT box{0, 0, w, h};
        // The reference is drawn by the library's own function into a bitmap of the box's size, so
        // scaling is the same on both sides.
        draw(dc, 0, c.picture, &box);
        size_t differ = 0;
        // The last row and column of the box are left out of the comparison, which covers 99 x 141
        // pixels.
        for (LONG y = 0; y < h - 1; ++y)
            for (LONG x = 0; x < w - 1; ++x)
                differ += a.At(kPage.left + x, kPage.top + y) != GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
        EXPECT_EQ(differ, 0u) << std::string(c.code, c.code + 6);
        RECT outside[] = {
            {0, 0, 200, kPage.top}, {0, 0, kPage.left, 200}, {kPage.right, 0, 200, 200}};
        for (const RECT& r : outside) EXPECT_EQ(Count(a, kBind, r), 0u);
        DestroyWindow(pv);
    }
}

// With 'B' as the second character the layout decides: 'A' is divided both ways, 'C' by a vertical
// line and 'D' by a horizontal one.
TEST_F(PreviewPixelsTest, DividingLinesByLayout) {
    const struct {
        const char16_t* code;
        bool across, down;
    } cases[] = {{u"AB0C00", true, true},
                 {u"CB0C00", false, true},
                 {u"DB0C00", true, false},
                 {u"A00C00", false, false}};
    for (const auto& c : cases) {
        HWND pv = Preview(c.code, 0);
        winplat::WindowPicture p = Picture(pv);
        const LONG y = kPage.top + 142 / 2, x = kPage.left + 100 / 2;
        // Where only one line is drawn it still crosses the other row or column with a few pixels,
        // so more than 10 are needed to count as a line.
        EXPECT_EQ(Count(p, kLine, {kPage.left, y, kPage.right, y + 1}) > 10, c.across);
        EXPECT_EQ(Count(p, kLine, {x, kPage.top, x + 1, kPage.bottom}) > 10, c.down);
        DestroyWindow(pv);
    }
}

// The third character picks the arrow. Two-cell and four-cell figures are both covered, on two
// layouts.
TEST_F(PreviewPixelsTest, PageOrderArrowsHaveAShadow) {
    for (const char16_t* code : {u"A01C00", u"A03C00", u"A05C00", u"A07C00", u"C02C00"}) {
        HWND pv = Preview(code, 0);
        winplat::WindowPicture p = Picture(pv);
        EXPECT_GT(Count(p, kArrow, kPage), 20u) << std::string(code, code + 6);
        EXPECT_GT(Count(p, kGrey, kPage), 0u);
        DestroyWindow(pv);
    }
}

// The strokes lie 21 to 28 pixels either side of the top edge's middle, so 25 falls inside both
// and the middle itself stays free.
TEST_F(PreviewPixelsTest, PunchesOfALandscapePageStraddleTheTopMiddle) {
    dm_->dm.dmOrientation = DMORIENT_LANDSCAPE;
    dm_->pd.pdFinishOn = 1;
    dm_->pd.pdFinishKind = 6;
    dm_->pd.pdFinishPosition = 3;
    HWND pv = Preview(u"A00C00", 0);
    winplat::WindowPicture p = Picture(pv);
    const LONG cx = 100, y = kPage.top + 3;
    EXPECT_EQ(p.At(cx - 25, y), kTeal);
    EXPECT_EQ(p.At(cx + 25, y), kTeal);
    EXPECT_NE(p.At(cx, y), kTeal);
    // Not while a form is being recorded.
    dm_->pd.pdOverlayOn = 1;
    dm_->pd.pdOverlayMode = 2;
    // The settings are read again at each paint, so changing them and repainting the same window
    // is enough.
    EXPECT_EQ(Count(Shot(pv), kTeal), 0u);
}

// The last character picks the edge and whether there is a label. 'K' and 'L' layouts drop the
// mark even though their code names one.
TEST_F(PreviewPixelsTest, BindingMarkBesideItsEdgeButNotOnForms) {
    const struct {
        const char16_t* code;
        RECT where;  // outside the page box; empty: no mark at all
    } cases[] = {
        {u"A00C0A", {0, 0, kPage.left, 200}},
        {u"A00C0D", {kPage.right, 0, 200, 200}},
        {u"A00C0E", {0, 0, 200, kPage.top}},
        {u"A00C0H", {0, 0, kPage.left, 200}},
        {u"A00C0J", {kPage.right, 0, 200, 200}},
        {u"A00C0L", {0, 0, 200, kPage.top}},
        {u"A00C0M", {}},
        {u"K00C0A", {}},
        {u"L00C0E", {}},
    };
    for (const auto& c : cases) {
        HWND pv = Preview(c.code, 0);
        winplat::WindowPicture p = Picture(pv);
        size_t all = Count(p, kBind);
        if (IsRectEmpty(&c.where)) {
            EXPECT_EQ(all, 0u) << std::string(c.code, c.code + 6);
        } else {
            EXPECT_GT(all, 20u) << std::string(c.code, c.code + 6);
            // Equal counts show that the mark lies wholly in its strip, with no pixel on the page
            // or at another edge.
            EXPECT_EQ(Count(p, kBind, c.where), all) << std::string(c.code, c.code + 6);
        }
        DestroyWindow(pv);
    }
    // The label makes the lettered mark larger than the arrow alone.
    auto ink = [&](const char16_t* code) {
        HWND pv = Preview(code, 0);
        size_t n = Count(Picture(pv), kBind);
        DestroyWindow(pv);
        return n;
    };
    // Both codes bind at the left edge and differ in the label, so the extra ink is the label's.
    EXPECT_GT(ink(u"A00C0A"), ink(u"A00C0G"));
}

TEST_F(PreviewPixelsTest, RepaintsTheFirstWindowOfItsList) {
    HWND pv = Preview(u"A00C00", 0);
    HWND first = Control(ZML_CLASS_STRING, 10, 0, u"", {210, 0, 250, 20});
    HWND second = Control(ZML_CLASS_STRING, 11, 0, u"", {210, 30, 250, 50});
    // Lets the two new windows do their first paint; otherwise an update region would be pending
    // from the start.
    winplat::RunUntilIdle();
    HWND list[] = {first, second};
    EXPECT_EQ(SendMessageW(pv, ZCM_SETREPAINTLIST, 2, reinterpret_cast<LPARAM>(list)), 0);
    InvalidateRect(pv, nullptr, FALSE);
    UpdateWindow(pv);
    RECT r;
    // Checked before the queue runs again, because painting the first window would empty its
    // update region.
    EXPECT_TRUE(GetUpdateRect(first, &r, FALSE));
    EXPECT_FALSE(GetUpdateRect(second, &r, FALSE));
}

}  // namespace
}  // namespace ctltest
