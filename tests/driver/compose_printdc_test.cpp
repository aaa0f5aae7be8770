// Composed jobs printed through printer DCs of the prepared root: reverse
// order plays each page with its own paper, newest first; a 4-sheet poster
// and a booklet come out as their sheets, each stored page's stamp where
// its tile or half puts it.
#include <algorithm>
#include <cstring>
#include <set>

#include "device_fixture.h"
#include "kesl_decoder.h"

namespace {

using tqtest::DeviceTest;

class ComposePrintDcTest : public DeviceTest {
protected:
    // A document of one page per settings record, ResetDCW before each
    // later page; false at the first call that fails.
    bool Print(std::vector<DRVDEVMODE>& pages) {
        winplat::ClearPrinterWrites();
        HDC dc = CreateDCW(u"WINSPOOL", printerName_.c_str(), nullptr, &pages[0].dm);
        if (!dc) return false;
        DOCINFOW doc{sizeof(DOCINFOW), u"Composed job", nullptr, nullptr, 0};
        bool ok = StartDocW(dc, &doc) > 0;
        for (size_t i = 0; ok && i < pages.size(); i++) {
            if (i > 0) ok = ResetDCW(dc, &pages[i].dm) == dc;
            ok = ok && StartPage(dc) > 0 && EndPage(dc) > 0;
        }
        if (ok)
            ok = EndDoc(dc) > 0;
        else
            AbortDoc(dc);
        DeleteDC(dc);
        return ok;
    }
    static kesl::FramedJob OnlyJob() {
        std::vector<BYTE> all;
        for (const auto& w : winplat::PrinterWrites()) all.insert(all.end(), w.begin(), w.end());
        kesl::Stream s = kesl::Decode(all);
        EXPECT_TRUE(s.ok()) << s.error;
        EXPECT_EQ(s.jobs.size(), 1u);
        if (s.jobs.empty()) return {};
        kesl::FramedJob job = kesl::Frame(s.jobs[0]);
        EXPECT_EQ(job.error, "");
        return job;
    }
    // The x of every device string a page draws.
    static std::vector<int> StampsAcross(const kesl::Page& page) {
        std::vector<int> xs;
        for (const kesl::Band& b : page.bands)
            for (const kesl::Command& c : b.commands)
                if (c.op == 0x22 || c.op == 0x23)
                    xs.push_back(int16_t(c.U16(c.op == 0x23 ? 3 : 1)));
        return xs;
    }
    DRVDEVMODE Stamped() {
        DRVDEVMODE d = Settings();
        d.pd.pdStampUserOn = 1;
        d.pd.pdStampDateOn = 0;
        d.pd.pdStampPosition = 1;
        const char16_t text[] = u"%user";
        std::memcpy(d.pd.pdStampUserText, text, sizeof text);
        return d;
    }
};

TEST_F(ComposePrintDcTest, ReverseOrderPrintsNewestFirstOnEachPagesPaper) {
    const SHORT papers[] = {DMPAPER_A4, DMPAPER_A5, DMPAPER_LETTER};
    std::vector<DRVDEVMODE> pages;
    for (SHORT paper : papers) {
        DRVDEVMODE d = Settings();
        d.dm.dmPaperSize = paper;
        d.pd.pdReverseOrder = 0;
        pages.push_back(d);
    }
    ASSERT_TRUE(Print(pages));
    std::vector<uint8_t> forward;
    for (const kesl::Page& p : OnlyJob().pages) forward.push_back(p.paper);
    ASSERT_EQ(forward.size(), 3u);
    for (DRVDEVMODE& d : pages) d.pd.pdReverseOrder = 1;
    ASSERT_TRUE(Print(pages));
    std::vector<uint8_t> reversed;
    for (const kesl::Page& p : OnlyJob().pages) reversed.push_back(p.paper);
    EXPECT_EQ(reversed, std::vector<uint8_t>(forward.rbegin(), forward.rend()));
}

TEST_F(ComposePrintDcTest, FourSheetPosterShowsEachPagesStampOnItsFirstTile) {
    DRVDEVMODE d = Stamped();
    d.pd.pdPosterMode = 4;
    std::vector<DRVDEVMODE> pages(2, d);
    ASSERT_TRUE(Print(pages));
    kesl::FramedJob job = OnlyJob();
    ASSERT_EQ(job.pages.size(), 8u);
    for (size_t i = 0; i < job.pages.size(); i++) {
        SCOPED_TRACE(testing::Message() << "tile " << i + 1);
        EXPECT_EQ(StampsAcross(job.pages[i]).empty(), i % 4 != 0);
    }
}

// Five pages bound on the left: sheet 0 shows pages (8, 1) and (2, 7),
// sheet 1 (6, 3) and (4, 5); pages past 5 are blank halves.
TEST_F(ComposePrintDcTest, BookletPutsEachPageInItsHalf) {
    DRVDEVMODE d = Stamped();
    d.pd.pdBookletFlags = DRVBOOK_ON;
    d.pd.pdBookletType = 0;
    d.pd.pdBookletBinding = 1;
    std::vector<DRVDEVMODE> pages(5, d);
    ASSERT_TRUE(Print(pages));
    kesl::FramedJob job = OnlyJob();
    ASSERT_EQ(job.pages.size(), 4u);
    // The stamp of a page in the first half is at the left of the sheet,
    // the same stamp in the second half one half sheet further right.
    std::vector<std::set<int>> across;
    int left = 0x7FFF, right = -1;
    for (const kesl::Page& page : job.pages) {
        std::vector<int> xs = StampsAcross(page);
        across.emplace_back(xs.begin(), xs.end());
        for (int x : xs) left = std::min(left, x), right = std::max(right, x);
    }
    ASSERT_LT(left, right);
    const std::vector<std::set<int>> expected = {{right}, {left}, {right}, {left, right}};
    EXPECT_EQ(across, expected);
}

}  // namespace
