// The watermark form and the stamp on the pages of a job: the form the test
// records with the writer, found in the decoded page where its position,
// angle and offsets put it; the stamp text expanded from its templates and
// printed in device font 12.
#include <cstring>

#include "compose_fixture.h"
#include "writer_records.h"

namespace {

using tqtest::ComposeTest;
using tqtest::Placement;

// MarksOf reads the page number back from a single colour byte and ignores zero, so this value has
// to lie between 1 and 255, apart from the numbers of pages a test marks.
constexpr int kFormMark = 200;  // the form's fill colour names it in the marks
constexpr LONG kFormWidth = 300, kFormHeight = 200;
const char16_t kFormPath[] = u"C:\\_keslc\\wmark.vsp";

class WatermarkTest : public ComposeTest {
protected:
    void SetUp() override {
        ComposeTest::SetUp();
        // RecordForm draws through base_, which the base SetUp fills, so it has to follow that
        // call. The one square set next has the form's size, which lets Expected work out where
        // the form lands.
        RecordForm();
        squares_ = {{0, 0, kFormWidth, kFormHeight}};
    }
    // The form: one fill over its whole size.
    void RecordForm() {
        DWORD limits[5] = {0x100000, 0x40000, 0x20000, 0x100000, 0};
        DL_INITINFO info{DLI_KIND_OVERLAY, 5, limits, printer_, 0x55, nullptr, kFormPath};
        DLCONTEXT* rec = base_->pfnDlInitialize(&info);
        ASSERT_NE(rec, nullptr);
        DL_JOBINFO job{};
        job.cCopies = 1;
        DL_PAGEINFO page = tqtools::ColourPageRecord(9, 4960, 7014, 4760, 6814, 1024);
        ASSERT_EQ(base_->pfnDlJobStart(rec, &job), 0);
        ASSERT_EQ(base_->pfnDlPageStart(rec, &page), 0);
        DL_BRUSH brush{DLBR_SOLID, 0, 0, PageColour(kFormMark), 0, 1, 16, nullptr};
        DL_ATTR attr{R2_COPYPEN, TRANSPARENT, PageColour(kFormMark), 0, 0};
        RECTL all{0, 0, kFormWidth, kFormHeight};
        ASSERT_EQ(base_->pfnDlFillRect(rec, &all, &brush, &attr, nullptr), 0);
        base_->pfnDlPageEnd(rec, nullptr);
        base_->pfnDlJobEnd(rec, nullptr);
        base_->pfnDlTerminate(rec);
        // What the recording left behind is dropped here, so that a test starts with empty lists.
        pages_.clear();
        calls_.clear();
    }
    // A device whose sheet is A4 at 600 dpi: paper 4960 x 7015 pixels, the
    // printable area 4760 x 6776 at (80, 100).
    PDEV* WatermarkDevice(BYTE position, SHORT angle) {
        PDEV* dev = JobDevice();
        if (!dev) return nullptr;
        PRIVDEVMODE& pd = dev->dvDevmode.pd;
        pd.pdWatermarkOn = 1;
        pd.pdWatermarkPages = 1;
        pd.pdWatermarkPosition = position;
        pd.pdWatermarkWidth = kFormWidth;
        pd.pdWatermarkHeight = kFormHeight;
        // Lengths are in tenths of a millimetre and lose their fraction as pixels: 50 * 600 / 254
        // gives 118. The pixel fields are added on top, so the form moves by 118 + 3 = 121 across
        // and 70 + 2 = 72 down.
        pd.pdWatermarkX = 50;  // 118 pixels
        pd.pdWatermarkXPx = 3;
        pd.pdWatermarkY = 30;  // 70 pixels
        pd.pdWatermarkYPx = 2;
        pd.pdWatermarkGapX = 100;  // 236 pixels
        pd.pdWatermarkGapY = 100;
        pd.pdOutputWidth = 2100;
        pd.pdOutputLength = 2970;
        pd.pdOutputWidthPx = 4760;
        pd.pdOutputLengthPx = 6776;
        pd.pdPrintLeft = 80;
        pd.pdPrintTop = 100;
        pd.pdPageAngle = angle;
        // The overlay stays off although its file field receives the form's path, so the marks a
        // test expects are the watermark's alone.
        pd.pdOverlayOn = 0;
        std::memcpy(pd.pdOverlayFile, kFormPath, sizeof kFormPath);
        // This call carries the switch in the settings over to dvWatermarkOn, so a test that
        // changes pdWatermarkOn later has to call it again.
        SetWatermarkOn(dev);
        return dev;
    }
    // The last column and row are inclusive, one less than the printable size of 4760 x 6776.
    static RECTL Clip() { return {0, 0, 4759, 6775}; }
    // The form's marks alone on each page.
    static tqtest::Marks FormMarks(const kesl::Page& page) {
        tqtest::Marks all = MarksOf(page), form;
        for (const tqtest::Mark& m : all)
            if (m.page == kFormMark) form.insert(m);
        return form;
    }
};

// The expected corner is the paper's corner plus the position plus the offsets, cut to the clip.
// Position 1 at angle 0 starts at (41, -28) and shows as (41, 0, 341, 172). Position 4 at angle 0
// starts at row 6787, below the clip, so no mark is expected there, while at angle 180 it starts
// at 6748 and shows 28 rows.
TEST_F(WatermarkTest, PositionsAndAnglesPlaceTheForm) {
    // The paper's corner in printable coordinates per angle: margins of 80
    // left, 120 right, 100 top and 139 bottom.
    const struct {
        SHORT angle;
        LONG x, y;
    } corners[] = {{0, -80, -100}, {90, -120, -100}, {180, -120, -139}, {270, -80, -139}};
    // Where each position puts the form on the paper: (4960 - 300) / 2,
    // 4960 - 300, (7015 - 200) / 2 and 7015 - 200.
    const struct {
        BYTE position;
        LONG x, y;
    } positions[] = {{0, 2330, 3407}, {1, 0, 0},       {2, 2330, 0},   {3, 4660, 0},
                     {4, 0, 6815},    {5, 2330, 6815}, {6, 4660, 6815}};
    for (const auto& c : corners)
        for (const auto& p : positions) {
            SCOPED_TRACE(testing::Message()
                         << "angle " << c.angle << " position " << int(p.position));
            // Jobs has to find one job only, so the output of the previous round is cleared first.
            winplat::ClearPrinterWrites();
            PDEV* dev = WatermarkDevice(p.position, c.angle);
            ASSERT_NE(dev, nullptr);
            ASSERT_TRUE(StartDoc(dev));
            ASSERT_TRUE(Page(dev));
            ASSERT_TRUE(EndDoc(dev));
            auto jobs = Jobs();
            ASSERT_EQ(jobs.size(), 1u);
            ASSERT_EQ(jobs[0].pages.size(), 1u);
            EXPECT_EQ(FormMarks(jobs[0].pages[0]),
                      Expected({{kFormMark, c.x + p.x + 121, c.y + p.y + 72, Clip()}}));
            Disable(dev);
        }
}

TEST_F(WatermarkTest, TiledFromTheTopLeftUntilTheClipsEdges) {
    const struct {
        const char* name;
        SHORT gapX, gapY;
        // A step is the form's size plus the gap in pixels: 300 + 236 = 536 across. A gap of -127
        // is exactly -300 pixels and -85 is cut to -200, so each cancels the form's size and
        // leaves a step of 0.
        LONG stepX, stepY;  // 0: one tile that way
    } cases[] = {
        {"gaps of 10 mm", 100, 100, 536, 436},
        {"tiles touching", 0, 0, 300, 200},
        {"a gap that steps back across", -127, 100, 0, 436},
        {"a gap that steps back down", 100, -85, 536, 0},
        {"no step at all", -127, -85, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        winplat::ClearPrinterWrites();
        PDEV* dev = WatermarkDevice(7, 0);
        ASSERT_NE(dev, nullptr);
        dev->dvDevmode.pd.pdWatermarkGapX = c.gapX;
        dev->dvDevmode.pd.pdWatermarkGapY = c.gapY;
        ASSERT_TRUE(StartDoc(dev));
        ASSERT_TRUE(Page(dev));
        ASSERT_TRUE(EndDoc(dev));
        std::vector<Placement> tiles;
        const LONG x0 = -80 + 121, y0 = -100 + 72;
        // With touching tiles the rows start at -28 and go on by 200; the last one starts at 6772
        // and shows only four pixel rows.
        for (LONG y = y0; y < 6775; y += c.stepY) {
            for (LONG x = x0; x < 4759; x += c.stepX) {
                tiles.push_back({kFormMark, x, y, Clip()});
                // A step of 0 would never reach the edge, so the loop ends after one tile.
                if (c.stepX == 0) break;
            }
            if (c.stepY == 0) break;
        }
        auto jobs = Jobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(FormMarks(jobs[0].pages.at(0)), Expected(tiles));
        Disable(dev);
    }
}

TEST_F(WatermarkTest, ChosenPagesOnly) {
    // Both ends of a range count. The last case keeps the range 1 to 3 to show that it has no
    // effect when the page choice is 0.
    const struct {
        const char* name;
        BYTE pages;
        WORD first, last;
        std::vector<bool> marked;
    } cases[] = {
        {"every page", 1, 0, 0, {true, true, true}},
        {"range 1 to 1", 2, 1, 1, {true, false, false}},
        {"range 2 to 3", 2, 2, 3, {false, true, true}},
        {"the first page", 3, 0, 0, {true, false, false}},
        {"none", 0, 1, 3, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        winplat::ClearPrinterWrites();
        // Position 1 at angle 0 leaves part of the form inside the clip, so a page without marks
        // means the page was not chosen.
        PDEV* dev = WatermarkDevice(1, 0);
        ASSERT_NE(dev, nullptr);
        dev->dvDevmode.pd.pdWatermarkPages = c.pages;
        dev->dvDevmode.pd.pdWatermarkFirst = c.first;
        dev->dvDevmode.pd.pdWatermarkLast = c.last;
        ASSERT_TRUE(StartDoc(dev));
        ASSERT_TRUE(Pages(dev, 3));
        ASSERT_TRUE(EndDoc(dev));
        auto jobs = Jobs();
        ASSERT_EQ(jobs.size(), 1u);
        ASSERT_EQ(jobs[0].pages.size(), 3u);
        for (size_t i = 0; i < 3; i++)
            EXPECT_EQ(!FormMarks(jobs[0].pages[i]).empty(), c.marked[i]) << "page " << i + 1;
        Disable(dev);
    }
}

TEST_F(WatermarkTest, OffUnlessTheSettingsSwitchItOn) {
    PDEV* dev = WatermarkDevice(1, 0);
    ASSERT_NE(dev, nullptr);
    dev->dvDevmode.pd.pdWatermarkOn = 0;
    // WatermarkDevice has already switched the watermark on, so the changed setting has to be
    // taken over before the job starts.
    SetWatermarkOn(dev);
    EXPECT_EQ(dev->dvWatermarkOn, 0u);
    ASSERT_TRUE(StartDoc(dev));
    ASSERT_TRUE(Page(dev));
    ASSERT_TRUE(EndDoc(dev));
    EXPECT_TRUE(FormMarks(Jobs().at(0).pages.at(0)).empty());
}

}  // namespace
