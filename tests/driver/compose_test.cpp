// The end-of-job composition judged in the decoded printer stream: which
// stored page each output page, poster tile and booklet half shows, moved
// and cut where the sheet puts it; the settings a composition changes are
// put back; failures end the job and leave nothing behind.
#include <cstring>

#include "arena.h"
#include "compose_fixture.h"

namespace {

using tqtest::ComposeTest;
using tqtest::Placement;

// A4 sheets at 600 dpi: the poster sheet and its printable size.
constexpr LONG kSheetWidthPx = 4760, kSheetLengthPx = 6816;
constexpr LONG kOverlapPx = 350;  // 15 mm

class PosterTest : public ComposeTest {
protected:
    PDEV* PosterDevice(BYTE mode, SHORT orientation, LONG srcWidth, LONG srcLength) {
        PDEV* dev = JobDevice();
        if (!dev) return nullptr;
        PRIVDEVMODE& pd = dev->dvDevmode.pd;
        pd.pdPosterMode = mode;
        pd.pdPosterPaper = DMPAPER_A4;
        pd.pdPosterWidth = 2100;
        pd.pdPosterLength = 2970;
        pd.pdPosterWidthPx = kSheetWidthPx;
        pd.pdPosterLengthPx = kSheetLengthPx;
        pd.pdPosterSrcWidthPx = static_cast<SHORT>(srcWidth);
        pd.pdPosterSrcLengthPx = static_cast<SHORT>(srcLength);
        pd.pdPosterAngle = 0;
        pd.pdPosterFeedCode = 1;
        pd.pdPosterOrientation = orientation;
        pd.pdPosterOverlapX = 15;
        pd.pdPosterOverlapY = 10;
        pd.pdDuplexFlags = 0;
        squares_ = MarkSquares(srcWidth, srcLength);
        return dev;
    }
    static RECTL SheetClip() { return {0, 0, kSheetWidthPx - 1, kSheetLengthPx - 1}; }
};

TEST_F(PosterTest, ReverseOrderSendsOneReplayAndPrintsNewestFirst) {
    PDEV* dev = JobDevice();
    ASSERT_NE(dev, nullptr);
    dev->dvDevmode.pd.pdReverseOrder = 1;
    squares_ = MarkSquares(2000, 2000);
    PrintMarked(dev, 5);
    EXPECT_EQ(controls_, (std::vector<DWORD>{DLOP_PLAYREVERSE}));
    const RECTL paper = {0, 0, 0x7FFF, 0x7FFF};
    std::vector<std::vector<Placement>> sheets;
    for (int page = 5; page >= 1; page--) sheets.push_back({{page, 0, 0, paper}});
    ExpectPages(sheets);
}

// The grid modes: tiles row by row, each moved by the overlap less the
// sheet, cut to the sheet.
TEST_F(PosterTest, GridModesTileEachPageRowByRow) {
    const struct {
        BYTE mode;
        SHORT orientation;
        int columns, rows;
    } cases[] = {
        {2, DMORIENT_PORTRAIT, 2, 1},  {2, DMORIENT_LANDSCAPE, 1, 2}, {4, DMORIENT_PORTRAIT, 2, 2},
        {8, DMORIENT_PORTRAIT, 4, 2},  {8, DMORIENT_LANDSCAPE, 2, 4}, {9, DMORIENT_PORTRAIT, 3, 3},
        {16, DMORIENT_PORTRAIT, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << int(c.mode) << " orientation " << c.orientation);
        winplat::ClearPrinterWrites();
        controls_.clear();
        const LONG srcWidth = std::min<LONG>(c.columns * (kSheetWidthPx - kOverlapPx), 0x7F00);
        const LONG srcLength = std::min<LONG>(c.rows * (kSheetLengthPx - kOverlapPx), 0x7F00);
        PDEV* dev = PosterDevice(c.mode, c.orientation, srcWidth, srcLength);
        ASSERT_NE(dev, nullptr);
        PrintMarked(dev, 2);
        std::vector<std::vector<Placement>> sheets;
        for (int page = 1; page <= 2; page++)
            for (int row = 0; row < c.rows; row++)
                for (int col = 0; col < c.columns; col++)
                    sheets.push_back({{page, col * (kOverlapPx - kSheetWidthPx),
                                       row * (kOverlapPx - kSheetLengthPx), SheetClip()}});
        ExpectPages(sheets);
        EXPECT_EQ(controls_.front(), DWORD(DLOP_OUTJOBSTART));
        EXPECT_EQ(controls_.back(), DWORD(DLOP_OUTJOBEND));
        Disable(dev);
    }
}

// The size modes: as many tiles as the stored page needs, each moved by
// the sheet less the overlap, under the stored page's own clip; an overlap
// that leaves no step places one tile in that direction.
TEST_F(PosterTest, SizeModesCoverThePageSize) {
    const LONG stepX = kSheetWidthPx - 350, stepY = kSheetLengthPx - 230;  // 15 and 10 mm
    const struct {
        const char* name;
        BYTE mode;
        LONG srcWidth, srcLength;
        SHORT overlapX, overlapY;
        int columns, rows;
    } cases[] = {
        {"exactly two by two", 64, 2 * stepX, 2 * stepY, 15, 10, 2, 2},
        {"a little more across", 128, 2 * stepX + 1, stepY, 15, 10, 3, 1},
        {"smaller than a sheet", 64, 1000, 1000, 15, 10, 1, 1},
        {"overlap as wide as the sheet", 64, 3 * stepX, stepY + 5, 206, 10, 1, 2},
        {"overlap past the sheet's length", 128, stepX + 5, 3 * stepY, 15, 400, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        winplat::ClearPrinterWrites();
        PDEV* dev = PosterDevice(c.mode, DMORIENT_PORTRAIT, c.srcWidth, c.srcLength);
        ASSERT_NE(dev, nullptr);
        dev->dvDevmode.pd.pdPosterOverlapX = c.overlapX;
        dev->dvDevmode.pd.pdPosterOverlapY = c.overlapY;
        PrintMarked(dev, 1);
        // The stored page's own paper, from its page set-up.
        const RECTL paper = {0, 0, 2100 * 600 / 254 - 1, 2970 * 600 / 254 - 1};
        std::vector<std::vector<Placement>> sheets;
        for (int row = 0; row < c.rows; row++)
            for (int col = 0; col < c.columns; col++)
                sheets.push_back({{1, -col * stepX, -row * stepY, paper}});
        ExpectPages(sheets);
        Disable(dev);
    }
}

TEST_F(PosterTest, SettingsAreWhatTheyWereAfterTheComposition) {
    PDEV* dev = PosterDevice(4, DMORIENT_PORTRAIT, 9000, 13000);
    ASSERT_NE(dev, nullptr);
    PRIVDEVMODE& pd = dev->dvDevmode.pd;
    pd.pdOutputWidthPx = 1234;
    pd.pdOutputLengthPx = 2345;
    pd.pdPageAngle = 90;
    const DRVDEVMODE before = dev->dvDevmode;
    PrintMarked(dev, 3);
    EXPECT_EQ(std::memcmp(&before, &dev->dvDevmode, sizeof before), 0);
    EXPECT_EQ(Jobs().at(0).pages.size(), 12u);
}

}  // namespace
