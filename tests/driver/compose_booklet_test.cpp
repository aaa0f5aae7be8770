// Booklets composed at the job end: the page numbers of every sheet judged
// by how a folded set reads, and the decoded stream's sides showing each
// stored page in its half, for 1 to 17 pages over every type and binding.
#include <cstring>

#include "compose_fixture.h"

static bool operator==(const BOOKLETSHEET& a, const BOOKLETSHEET& b) {
    return a.front.first == b.front.first && a.front.second == b.front.second &&
           a.back.first == b.back.first && a.back.second == b.back.second;
}

namespace {

using tqtest::ComposeTest;
using tqtest::Placement;

constexpr LONG kSheetWidthPx = 6800, kSheetLengthPx = 4800;

std::vector<BOOKLETSHEET> Sheets(BYTE type, BYTE binding, BOOL early, DWORD pages) {
    std::vector<BOOKLETSHEET> sheets;
    ForEachBookletSheet(
        type, binding, early, pages,
        [](void* c, const BOOKLETSHEET& s) {
            static_cast<std::vector<BOOKLETSHEET>*>(c)->push_back(s);
            return TRUE;
        },
        &sheets);
    return sheets;
}

// A folded set of s sheets holding pages from + 1 to from + 4s reads in
// order: sheet j (the outermost first) carries the pages 2j + 1 and 2j + 2
// from the front of the set and as many from its back. Bound on the left
// (bindings 1 and 3) the front shows the back page left of the front page
// and the back the next front page left of the next back page; bound on the
// right (binding 2) each side is mirrored.
BOOKLETSHEET FoldedSheet(DWORD from, DWORD s, DWORD j, BYTE binding) {
    const DWORD front1 = from + 2 * j + 1, front2 = front1 + 1;
    const DWORD back1 = from + 4 * s - 2 * j, back2 = back1 - 1;
    if (binding == 2) return {{front1, back1}, {back2, front2}};
    return {{back1, front1}, {front2, back2}};
}

std::vector<BOOKLETSHEET> Reference(BYTE type, BYTE binding, bool early, DWORD pages) {
    const DWORD perSet = type == 0 ? (pages + 3) / 4 : type;
    if (perSet == 0 || (type != 0 && type != 1 && type != 4)) return {};
    std::vector<BOOKLETSHEET> sheets;
    for (DWORD from = 0; from < pages; from += 4 * perSet)
        for (DWORD j = 0; j < perSet; j++) {
            BOOKLETSHEET s = FoldedSheet(from, perSet, j, binding);
            const bool blank =
                std::min({s.front.first, s.front.second, s.back.first, s.back.second}) > pages;
            if (type != 0 && early && blank) break;
            sheets.push_back(s);
        }
    return sheets;
}

TEST(BookletSheetsTest, EdgeCases) {
    const struct {
        const char* name;
        BYTE type, binding;
        BOOL early;
        DWORD pages;
        std::vector<BOOKLETSHEET> sheets;
    } cases[] = {
        {"one set of 5 pages, bound left", 0, 1, FALSE, 5, {{{8, 1}, {2, 7}}, {{6, 3}, {4, 5}}}},
        {"one set of 5 pages, bound right", 0, 2, FALSE, 5, {{{1, 8}, {7, 2}}, {{3, 6}, {5, 4}}}},
        {"sets of one sheet, 6 pages", 1, 1, FALSE, 6, {{{4, 1}, {2, 3}}, {{8, 5}, {6, 7}}}},
        {"sets of four sheets, 5 pages, early stop",
         4,
         1,
         TRUE,
         5,
         {{{16, 1}, {2, 15}}, {{14, 3}, {4, 13}}, {{12, 5}, {6, 11}}}},
        {"sets of four sheets, 5 pages",
         4,
         3,
         FALSE,
         5,
         {{{16, 1}, {2, 15}}, {{14, 3}, {4, 13}}, {{12, 5}, {6, 11}}, {{10, 7}, {8, 9}}}},
        {"no pages", 0, 1, FALSE, 0, {}},
        {"type 2 composes nothing", 2, 1, FALSE, 8, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BOOKLETSHEET> got = Sheets(c.type, c.binding, c.early, c.pages);
        EXPECT_TRUE(got == c.sheets);
    }
}

TEST(BookletSheetsTest, EverySheetReadsAsAFoldedSet) {
    for (BYTE type : {0, 1, 4})
        for (BYTE binding : {1, 2, 3})
            for (BOOL early : {FALSE, TRUE})
                for (DWORD pages = 1; pages <= 40; pages++) {
                    SCOPED_TRACE(testing::Message()
                                 << "type " << int(type) << " binding " << int(binding) << " early "
                                 << early << " pages " << pages);
                    std::vector<BOOKLETSHEET> got = Sheets(type, binding, early, pages);
                    EXPECT_TRUE(got == Reference(type, binding, early, pages));
                    std::vector<int> seen(pages + 1);
                    for (const BOOKLETSHEET& s : got)
                        for (DWORD p : {s.front.first, s.front.second, s.back.first, s.back.second})
                            if (p <= pages) seen[p]++;
                    for (DWORD p = 1; p <= pages; p++) EXPECT_EQ(seen[p], 1) << "page " << p;
                }
    // A stopping callback stops the walk.
    int calls = 0;
    EXPECT_FALSE(ForEachBookletSheet(
        0, 1, FALSE, 17,
        [](void* c, const BOOKLETSHEET&) -> BOOL { return ++*static_cast<int*>(c) < 2; }, &calls));
    EXPECT_EQ(calls, 2);
}

class BookletTest : public ComposeTest {
protected:
    PDEV* BookletDevice(BYTE type, BYTE binding, BYTE early) {
        PDEV* dev = JobDevice();
        if (!dev) return nullptr;
        PRIVDEVMODE& pd = dev->dvDevmode.pd;
        pd.pdBookletFlags = DRVBOOK_ON;
        pd.pdBookletType = type;
        pd.pdBookletBinding = binding;
        pd.pdBookletEarlyStop = early;
        pd.pdBookletPaper = DMPAPER_A4;
        pd.pdBookletWidth = 2970;
        pd.pdBookletLength = 2100;
        pd.pdBookletWidthPx = kSheetWidthPx;
        pd.pdBookletLengthPx = kSheetLengthPx;
        pd.pdBookletAngle = 0;
        pd.pdBookletOrientation = DMORIENT_LANDSCAPE;
        pd.pdBookletFeedCode = 1;
        pd.pdDuplexFlags = 0;
        const bool across = binding != 3;
        hw_ = across ? kSheetWidthPx / 2 : kSheetWidthPx;
        hh_ = across ? kSheetLengthPx : kSheetLengthPx / 2;
        dx_ = across ? hw_ : 0;
        dy_ = across ? 0 : hh_;
        squares_ = MarkSquares(hw_, hh_);
        return dev;
    }
    // The placements of one side: each half that shows a stored page.
    std::vector<Placement> Side(const BOOKLETSIDE& side, DWORD pages) const {
        std::vector<Placement> shown;
        if (side.first <= pages) shown.push_back({int(side.first), 0, 0, {0, 0, hw_ - 1, hh_ - 1}});
        if (side.second <= pages)
            shown.push_back({int(side.second), dx_, dy_, {dx_, dy_, dx_ + hw_ - 1, dy_ + hh_ - 1}});
        return shown;
    }
    LONG hw_ = 0, hh_ = 0, dx_ = 0, dy_ = 0;
};

TEST_F(BookletTest, EachStoredPageIsInItsHalf) {
    for (BYTE type : {0, 1, 4})
        for (BYTE binding : {1, 2, 3}) {
            PDEV* dev = BookletDevice(type, binding, 0);
            ASSERT_NE(dev, nullptr);
            for (int pages = 1; pages <= 17; pages++) {
                const bool early = type != 0 && pages % 2 == 1;
                SCOPED_TRACE(testing::Message()
                             << "type " << int(type) << " binding " << int(binding) << " pages "
                             << pages << (early ? " early stop" : ""));
                dev->dvDevmode.pd.pdBookletEarlyStop = early;
                winplat::ClearPrinterWrites();
                PrintMarked(dev, pages);
                std::vector<std::vector<Placement>> sides;
                for (const BOOKLETSHEET& s : Reference(type, binding, early, DWORD(pages))) {
                    sides.push_back(Side(s.front, DWORD(pages)));
                    sides.push_back(Side(s.back, DWORD(pages)));
                }
                ExpectPages(sides);
                if (HasFailure()) return;
            }
            Disable(dev);
        }
}

// The settings, the page number among them, are what they were once the
// composition has run.
TEST_F(BookletTest, SettingsComeBackAfterTheComposition) {
    PDEV* dev = BookletDevice(0, 1, 0);
    ASSERT_NE(dev, nullptr);
    pages_.clear();
    const DRVDEVMODE before = dev->dvDevmode;
    PrintMarked(dev, 3);
    EXPECT_EQ(std::memcmp(&before, &dev->dvDevmode, sizeof before), 0);
    EXPECT_EQ(dev->dvPageNo, 4u);
    auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].pages.size(), 2u);
}

}  // namespace
