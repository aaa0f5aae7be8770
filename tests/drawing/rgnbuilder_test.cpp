// The region builder: outlines and merged rectangles from right-down
// batches, judged by rasterising the shapes; kept pieces and their blocks;
// allocation failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "rgnbuilder.h"
#include "support/drawing/alloc_failure.h"

static bool operator==(const POINTL& a, const POINTL& b) { return a.x == b.x && a.y == b.y; }

namespace {

using Shape = std::vector<POINTL>;
using Batch = std::vector<RECTL>;

// The callback's side: every shape in order; handles count up from 1, or
// 0 for every zeroEvery-th shape.
struct Emits {
    std::vector<Shape> shapes;
    int zeroEvery = 0;
};

ULONG_PTR Record(PVOID user, LONG n, POINTL* p) {
    auto* e = static_cast<Emits*>(user);
    e->shapes.emplace_back(p, p + n);
    ULONG_PTR n1 = e->shapes.size();
    return e->zeroEvery && n1 % e->zeroEvery == 0 ? 0 : n1;
}

// Feeds the batch as a caller does: again while the pass end asks for it.
// A failing add makes the pass end fail too. The last pass-end result.
int Feed(RGNJOB* job, const Batch& batch, int* passes = nullptr) {
    int more, n = 0;
    do {
        bool failed = false;
        for (const RECTL& r : batch) failed |= AddRegionRect(job, &r) < 0;
        RECTL scratch;
        more = EndRegionPass(job, &scratch);
        if (failed) {
            EXPECT_EQ(more, -1);
        }
        n++;
    } while (more > 0);
    if (passes) *passes = n;
    return more;
}

Shape RectShape(LONG l, LONG t, LONG r, LONG b) { return {{l, t}, {r, b}}; }

struct Builder {
    RGNBUILDER* root = CreateRegionBuilder();
    Emits emits;
    ~Builder() { DestroyRegionBuilder(root); }
    RGNJOB* Job(DWORD mode, LONG limit = 300) {
        return CreateRegionJob(root, Record, &emits, mode, limit, nullptr);
    }
};

// A shape's pixels, counted into a grid: a rectangle by its corners, an
// outline by the even-odd rule at pixel centres. Every outline edge must be
// horizontal or vertical.
void Rasterise(const Shape& s, std::vector<int>& grid, int width) {
    if (s.size() == 2) {
        for (LONG y = s[0].y; y < s[1].y; y++)
            for (LONG x = s[0].x; x < s[1].x; x++) grid[y * width + x]++;
        return;
    }
    ASSERT_GE(s.size(), 4u);
    LONG top = s[0].y, bottom = s[0].y;
    for (const POINTL& p : s) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    for (LONG y = top; y < bottom; y++) {
        std::vector<LONG> xs;
        for (size_t i = 0; i < s.size(); i++) {
            const POINTL& a = s[i];
            const POINTL& b = s[(i + 1) % s.size()];
            ASSERT_TRUE(a.x == b.x || a.y == b.y) << "slanted edge";
            if (a.x == b.x && std::min(a.y, b.y) <= y && y < std::max(a.y, b.y)) xs.push_back(a.x);
        }
        std::sort(xs.begin(), xs.end());
        ASSERT_EQ(xs.size() % 2, 0u);
        for (size_t i = 0; i < xs.size(); i += 2)
            for (LONG x = xs[i]; x < xs[i + 1]; x++) grid[y * width + x]++;
    }
}

constexpr int kSide = 200;

// Rows of disjoint rectangles of one height each, top to bottom and left
// to right, as a region's clip enumeration gives them.
Batch RandomBands(std::mt19937& rng) {
    Batch batch;
    std::uniform_int_distribution<LONG> height(1, 6), gap(0, 3), count(0, 7), width(1, 30),
        xgap(0, 12);
    for (LONG y = 0;;) {
        LONG h = height(rng);
        if (y + h > kSide) break;
        for (LONG x = xgap(rng), n = count(rng); n > 0; n--) {
            LONG w = width(rng);
            if (x + w > kSide) break;
            batch.push_back({x, y, x + w, y + h});
            x += w + xgap(rng);
        }
        y += h + (rng() % 3 == 0 ? gap(rng) : 0);
    }
    return batch;
}

// Every input pixel is covered once by the shapes, and nothing else.
void ExpectExactCover(const Batch& batch, const std::vector<Shape>& shapes) {
    std::vector<int> want(kSide * kSide, 0), got(kSide * kSide, 0);
    for (const RECTL& r : batch)
        Rasterise(RectShape(r.left, r.top, r.right, r.bottom), want, kSide);
    for (const Shape& s : shapes) Rasterise(s, got, kSide);
    EXPECT_EQ(got, want);
}

TEST(RegionBuilder, ColumnMergesBeforeAnythingIsEmitted) {
    const Batch column = {{0, 0, 10, 5}, {0, 5, 10, 9}, {0, 9, 10, 12}};
    for (DWORD mode : {RGN_MERGE, RGN_OUTLINE}) {
        Builder b;
        RGNJOB* job = b.Job(mode);
        ASSERT_NE(job, nullptr);
        for (const RECTL& r : column) ASSERT_EQ(AddRegionRect(job, &r), 1);
        EXPECT_TRUE(b.emits.shapes.empty());
        EXPECT_EQ(EndRegionPass(job, nullptr), 0);
        Shape want =
            mode == RGN_MERGE ? RectShape(0, 0, 10, 12) : Shape{{0, 12}, {0, 0}, {10, 0}, {10, 12}};
        EXPECT_EQ(b.emits.shapes, std::vector<Shape>{want});
    }
}

// The two-column case, fed once (the later pass kept from the first feed)
// and, when that buffer cannot be had, fed once per pass.
TEST(RegionBuilder, TwoColumnsGiveOneOutlineEach) {
    const Batch batch = {{0, 0, 4, 2}, {6, 0, 9, 2}, {1, 2, 5, 4}, {6, 2, 8, 4}};
    const std::vector<Shape> want = {
        {{1, 4}, {1, 2}, {0, 2}, {0, 0}, {4, 0}, {4, 2}, {5, 2}, {5, 4}},
        {{6, 4}, {6, 2}, {6, 2}, {6, 0}, {9, 0}, {9, 2}, {8, 2}, {8, 4}},
    };
    for (bool refeed : {false, true}) {
        Builder b;
        RGNJOB* job = b.Job(RGN_OUTLINE);
        ASSERT_NE(job, nullptr);
        drawtest::DrvAllocFailure fail(refeed ? 1 : 0);
        int passes = 0;
        EXPECT_EQ(Feed(job, batch, &passes), 0);
        EXPECT_EQ(passes, refeed ? 2 : 1);
        EXPECT_EQ(b.emits.shapes, want) << "refeed " << refeed;
    }
}

// The caller's rectangles are read only: each pass sees the batch as it
// was enumerated and no piece is lost.
TEST(RegionBuilder, EveryPassSeesTheBatchAsGiven) {
    const Batch batch = {{0, 0, 4, 2}, {6, 0, 9, 2}, {20, 2, 25, 4}, {30, 2, 35, 4}};
    for (DWORD mode : {RGN_MERGE, RGN_OUTLINE, RGN_OUTLINE_KEPT, RGN_MERGE_KEPT}) {
        for (bool refeed : {false, true}) {
            Builder b;
            RGNJOB* job = b.Job(mode);
            ASSERT_NE(job, nullptr);
            Batch fed = batch;
            {
                // The first allocation is the later passes' buffer.
                drawtest::DrvAllocFailure fail(refeed ? 1 : 0);
                EXPECT_EQ(Feed(job, fed), 0);
            }
            EXPECT_EQ(b.emits.shapes.size(), 4u) << "mode " << mode << " refeed " << refeed;
            ExpectExactCover(batch, b.emits.shapes);
            for (size_t i = 0; i < batch.size(); i++)
                EXPECT_TRUE(fed[i].left == batch[i].left && fed[i].top == batch[i].top &&
                            fed[i].right == batch[i].right && fed[i].bottom == batch[i].bottom)
                    << "rectangle " << i << " changed";
        }
    }
}

TEST(RegionBuilder, StackWithoutOverlapStartsANewOutline) {
    Builder b;
    RGNJOB* job = b.Job(RGN_OUTLINE);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(Feed(job, {{0, 0, 4, 2}, {4, 2, 8, 4}, {5, 4, 9, 6}}), 0);
    const std::vector<Shape> want = {
        {{0, 2}, {0, 0}, {4, 0}, {4, 2}},
        {{5, 6}, {5, 4}, {4, 4}, {4, 2}, {8, 2}, {8, 4}, {9, 4}, {9, 6}},
    };
    EXPECT_EQ(b.emits.shapes, want);
}

// A staircase of n rectangles under a point limit: outlines of at most
// (min(L - 1, 256) / 4) rectangles, single ones for L of 1 or less.
TEST(RegionBuilder, PointLimitBoundsTheRectanglesPerOutline) {
    struct Case {
        LONG limit;
        size_t perOutline;
    } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {5, 1}, {8, 1}, {9, 2}, {13, 3}, {100, 24}, {300, 64}};
    for (const Case& c : cases) {
        Batch stairs;
        for (LONG i = 0; i < 130; i++) stairs.push_back({i, i, i + 3, i + 1});
        Builder b;
        RGNJOB* job = b.Job(RGN_OUTLINE, c.limit);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(Feed(job, stairs), 0);
        size_t full = 4 * c.perOutline;
        ASSERT_FALSE(b.emits.shapes.empty());
        EXPECT_EQ(b.emits.shapes[0].size(), full) << "limit " << c.limit;
        for (const Shape& s : b.emits.shapes) EXPECT_LE(s.size(), std::max<size_t>(full, 4));
        EXPECT_EQ(b.emits.shapes.size(), (130 + c.perOutline - 1) / c.perOutline);
    }
}

// Runs of equal edges: from the third member on the last point moves.
TEST(RegionBuilder, EqualEdgeRunsMoveTheLastPoint) {
    Builder b;
    RGNJOB* job = b.Job(RGN_OUTLINE);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(Feed(job, {{0, 0, 5, 1}, {0, 1, 6, 2}, {0, 2, 7, 3}, {0, 3, 8, 4}}), 0);
    const Shape want = {{0, 4}, {0, 3}, {0, 3}, {0, 0}, {5, 0}, {5, 1},
                        {6, 1}, {6, 2}, {7, 2}, {7, 3}, {8, 3}, {8, 4}};
    EXPECT_EQ(b.emits.shapes, std::vector<Shape>{want});
}

TEST(RegionBuilder, ZeroHeightRectangleChangesNothing) {
    for (DWORD mode : {RGN_MERGE, RGN_OUTLINE}) {
        Builder b;
        RGNJOB* job = b.Job(mode);
        ASSERT_NE(job, nullptr);
        int passes = 0;
        drawtest::DrvAllocFailure fail(1);  // one feed per pass, to count them
        EXPECT_EQ(Feed(job, {{0, 0, 4, 2}, {5, 0, 6, 0}, {7, 0, 9, 2}}, &passes), 0);
        EXPECT_EQ(passes, 2);
        EXPECT_EQ(b.emits.shapes.size(), 2u);
    }
}

TEST(RegionBuilder, RandomBatchesAreCoveredExactlyOnce) {
    std::mt19937 rng(20240518);
    for (int round = 0; round < 20; round++) {
        Batch batch = RandomBands(rng);
        for (DWORD mode : {RGN_MERGE, RGN_OUTLINE, RGN_OUTLINE_KEPT, RGN_MERGE_KEPT}) {
            for (LONG limit : {1, 5, 9, 100, 300}) {
                if ((mode == RGN_MERGE || mode == RGN_MERGE_KEPT) && limit != 300) continue;
                for (bool refeed : {false, true}) {
                    Builder b;
                    RGNJOB* job = b.Job(mode, limit);
                    ASSERT_NE(job, nullptr);
                    // Plain jobs allocate nothing but the later passes' buffer.
                    drawtest::DrvAllocFailure fail(refeed && mode <= RGN_OUTLINE ? 1 : 0);
                    ASSERT_EQ(Feed(job, batch), 0);
                    ExpectExactCover(batch, b.emits.shapes);
                    if (HasFailure()) return;
                }
            }
        }
    }
}

// Kept pieces: one per non-zero handle, in order, bounds holding the shape,
// across the boundary of the 1,023-piece blocks.
TEST(RegionBuilder, KeptPiecesWalkAcrossBlocks) {
    for (DWORD mode : {RGN_OUTLINE_KEPT, RGN_MERGE_KEPT}) {
        Builder b;
        b.emits.zeroEvery = 7;
        RGNJOB* job = b.Job(mode);
        ASSERT_NE(job, nullptr);
        Batch rows;
        for (LONG i = 0; i < 2400; i++) rows.push_back({i % 50, 2 * i, i % 50 + 3, 2 * i + 1});
        ASSERT_EQ(Feed(job, rows), 0);
        ASSERT_EQ(b.emits.shapes.size(), rows.size());
        RECTL rc;
        ULONG_PTR h = 0;
        size_t kept = 0;
        for (BOOL restart = TRUE; NextRegionPiece(job, restart, &rc, &h); restart = FALSE) {
            ASSERT_NE(h, 0u);
            if (h % 7 == 0) ADD_FAILURE() << "piece " << h << " declared nothing";
            for (const POINTL& p : b.emits.shapes[h - 1]) {
                EXPECT_TRUE(p.x >= rc.left && p.x <= rc.right && p.y >= rc.top && p.y <= rc.bottom);
            }
            kept++;
        }
        EXPECT_EQ(kept, rows.size() - rows.size() / 7);
        EXPECT_EQ(NextRegionPiece(job, FALSE, &rc, &h), 0);
        ASSERT_EQ(NextRegionPiece(job, TRUE, &rc, &h), 1);
        EXPECT_EQ(h, 1u);
        ASSERT_NE(job->pFirst, nullptr);
        EXPECT_EQ(job->pFirst->cPieces, DWORD(RGN_BLOCK_PIECES));
    }
}

TEST(RegionBuilder, PieceCountsOfBlocks) {
    for (int pieces : {1023, 1024, 2046, 2047}) {
        Builder b;
        RGNJOB* job = b.Job(RGN_MERGE_KEPT);
        ASSERT_NE(job, nullptr);
        Batch rows;
        for (LONG i = 0; i < pieces; i++) rows.push_back({0, 2 * i, 1, 2 * i + 1});
        ASSERT_EQ(Feed(job, rows), 0);
        std::vector<DWORD> counts;
        for (RGNBLOCK* blk = job->pFirst; blk; blk = blk->pNext) counts.push_back(blk->cPieces);
        std::vector<DWORD> want(pieces / RGN_BLOCK_PIECES, RGN_BLOCK_PIECES);
        if (pieces % RGN_BLOCK_PIECES) want.push_back(pieces % RGN_BLOCK_PIECES);
        EXPECT_EQ(counts, want) << pieces;
    }
}

// A block that cannot be had: -1 from the add or pass end that needed it,
// and everything is freed with the root.
TEST(RegionBuilder, FailedBlockGivesMinusOneAndLeaksNothing) {
    Batch rows;
    for (LONG i = 0; i < 1100; i++) rows.push_back({0, 2 * i, 1, 2 * i + 1});
    drawtest::DrvAllocFailure watch(0);
    {
        Builder b;
        RGNJOB* job = b.Job(RGN_MERGE_KEPT);
        ASSERT_NE(job, nullptr);
        SetDrvAllocFailure(2);  // the second block
        EXPECT_EQ(Feed(job, rows), -1);
        EXPECT_EQ(b.emits.shapes.size(), 1024u);
        // The job is ready for another batch.
        SetDrvAllocFailure(0);
        EXPECT_EQ(Feed(job, {{0, 0, 2, 2}}), 0);
    }
    EXPECT_EQ(watch.Leaked(), 0);
    // Failing each allocation in turn of a two-column batch of a kept job.
    Batch cols;
    for (LONG i = 0; i < 1500; i++) {
        cols.push_back({0, 2 * i, 1, 2 * i + 1});
        cols.push_back({5, 2 * i, 6, 2 * i + 1});
    }
    for (LONG n = 1; n <= 8; n++) {
        Builder b;
        RGNJOB* job = b.Job(RGN_MERGE_KEPT);
        ASSERT_NE(job, nullptr);
        drawtest::DrvAllocFailure fail(n);
        int result = Feed(job, cols);
        EXPECT_TRUE(result == 0 || result == -1);
        if (result == 0) {
            EXPECT_EQ(b.emits.shapes.size(), cols.size());
        }
    }
    EXPECT_EQ(watch.Leaked(), 0);
}

TEST(RegionBuilder, BadArguments) {
    Builder b;
    EXPECT_EQ(CreateRegionJob(b.root, Record, &b.emits, 4, 100, nullptr), nullptr);
    EXPECT_EQ(CreateRegionJob(nullptr, Record, &b.emits, 0, 100, nullptr), nullptr);
    EXPECT_EQ(CreateRegionJob(b.root, nullptr, &b.emits, 0, 100, nullptr), nullptr);
    RECTL r = {0, 0, 1, 1};
    EXPECT_EQ(AddRegionRect(nullptr, &r), -1);
    RGNJOB* plain = b.Job(RGN_MERGE);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(AddRegionRect(plain, nullptr), -1);
    EXPECT_EQ(EndRegionPass(nullptr, nullptr), -1);
    EXPECT_EQ(Feed(plain, {r}), 0);
    ULONG_PTR h;
    EXPECT_EQ(NextRegionPiece(plain, TRUE, &r, &h), 0);
    RGNJOB* kept = b.Job(RGN_OUTLINE_KEPT);
    EXPECT_EQ(NextRegionPiece(kept, TRUE, &r, &h), 0);
    // A new job in a slot replaces the old one; the other slot stays.
    drawtest::DrvAllocFailure watch(0);
    EXPECT_NE(b.Job(RGN_OUTLINE), nullptr);
    EXPECT_EQ(b.root->pKeptJob, kept);
    EXPECT_EQ(watch.Leaked(), 0);
    // Out of memory at creation: NULL, the slot's old job already gone.
    SetDrvAllocFailure(2);
    EXPECT_EQ(b.Job(RGN_MERGE_KEPT), nullptr);
    EXPECT_EQ(b.root->pKeptJob, nullptr);
}

}  // namespace
