// The driver's memory arenas: block sizes, first fit, coalescing frees,
// large blocks, exhaustion and heap failures, judged by the free lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "arena.h"
#include "winplat_test.h"

namespace {

using Piece = std::pair<uintptr_t, DWORD>;

std::vector<Piece> Pieces(int slot) {
    std::vector<Piece> out;
    const ARENA_FREE* list = ArenaFreeList(slot);
    for (int i = 0; list && i < ARENA_FREE_ENTRIES && list[i].dwSize; i++)
        out.emplace_back(reinterpret_cast<uintptr_t>(list[i].pbStart), list[i].dwSize);
    return out;
}

const ARENA_HEADER* Header(const void* p) { return static_cast<const ARENA_HEADER*>(p) - 1; }
uintptr_t Start(const void* p) { return reinterpret_cast<uintptr_t>(Header(p)); }

class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ArenaInit(), 0); }
    void TearDown() override {
        winplat::FailHeapAt(0);
        EXPECT_EQ(ArenaRelease(), 0);
        EXPECT_EQ(ArenaCount(), 0);
    }
    uintptr_t ArenaBase() const { return Pieces(0).at(0).first; }
};

TEST_F(ArenaTest, FreshArenaIsOnePiece) {
    EXPECT_EQ(ArenaCount(), 1);
    ASSERT_EQ(Pieces(0).size(), 1u);
    EXPECT_EQ(Pieces(0)[0].second, static_cast<DWORD>(ARENA_SIZE));
}

// Bytes taken: the request and the header, rounded to 16.
TEST_F(ArenaTest, BlockSizes) {
    const struct {
        SIZE_T request;
        DWORD taken;
    } cases[] = {{0, 16}, {1, 32}, {13, 32}, {16, 32}, {17, 48}, {1000, 1024}, {61439, 61456}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        uintptr_t before = Pieces(0)[0].first;
        void* p = DrvAlloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Start(p), before);
        EXPECT_EQ(Header(p)->dwTag, static_cast<DWORD>(ARENA_TAG_ARENA));
        EXPECT_EQ(Header(p)->dwSize, c.taken);
        EXPECT_EQ(Header(p)->lArena, 0);
        EXPECT_EQ(Pieces(0)[0].first, before + c.taken);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        DrvFree(p);
        EXPECT_EQ(Pieces(0), (std::vector<Piece>{{before, ARENA_SIZE}}));
    }
}

TEST_F(ArenaTest, LargeBlocksComeFromTheHeap) {
    size_t blocks = winplat::LiveHeapBlocks();
    void* p = DrvAlloc(ARENA_LARGE_BLOCK);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Header(p)->dwTag, static_cast<DWORD>(ARENA_TAG_LARGE));
    EXPECT_EQ(Header(p)->dwSize, static_cast<DWORD>(ARENA_LARGE_BLOCK));
    EXPECT_EQ(Header(p)->lArena, 0);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks + 1);
    EXPECT_EQ(Pieces(0)[0].second, static_cast<DWORD>(ARENA_SIZE));
    std::memset(p, 0xA5, ARENA_LARGE_BLOCK);
    DrvFree(p);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
}

// The largest arena request fits a fresh arena, not one already in use.
TEST_F(ArenaTest, LargestArenaRequestTakesANewArenaWhenNeeded) {
    void* small = DrvAlloc(5000);
    void* big = DrvAlloc(ARENA_LARGE_BLOCK - 1);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(Header(big)->lArena, 1);
    EXPECT_EQ(ArenaCount(), 2);
    DrvFree(small);
    void* again = DrvAlloc(ARENA_LARGE_BLOCK - 1);
    EXPECT_EQ(Header(again)->lArena, 0);
    DrvFree(big);
    DrvFree(again);
}

// The largest arena request takes 61,456 bytes: a piece of exactly that
// size serves it, one 16 bytes short does not.
TEST_F(ArenaTest, LargestArenaRequestAtThePieceBoundary) {
    const struct {
        SIZE_T first;
        DWORD rest;
        LONG arena;
    } cases[] = {{4048, 61456, 0}, {4064, 61440, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        void* first = DrvAlloc(c.first);
        ASSERT_EQ(Pieces(0).back().second, c.rest);
        void* big = DrvAlloc(ARENA_LARGE_BLOCK - 1);
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(Header(big)->lArena, c.arena);
        EXPECT_EQ(Header(big)->dwSize, 61456u);
        DrvFree(big);
        DrvFree(first);
    }
}

TEST_F(ArenaTest, FreesCoalesce) {
    uintptr_t base = ArenaBase();
    void* p = DrvAlloc(100);
    void* q = DrvAlloc(200);
    void* r = DrvAlloc(300);
    DWORD np = Header(p)->dwSize, nq = Header(q)->dwSize, nr = Header(r)->dwSize;
    DWORD rest = ARENA_SIZE - np - nq - nr;
    DrvFree(q);
    EXPECT_EQ(Pieces(0), (std::vector<Piece>{{base + np, nq}, {base + np + nq + nr, rest}}));
    DrvFree(p);
    EXPECT_EQ(Pieces(0), (std::vector<Piece>{{base, np + nq}, {base + np + nq + nr, rest}}));
    DrvFree(r);
    EXPECT_EQ(Pieces(0), (std::vector<Piece>{{base, ARENA_SIZE}}));
}

TEST_F(ArenaTest, FreeJoinsTheFollowingPieceOnly) {
    uintptr_t base = ArenaBase();
    void* p = DrvAlloc(100);
    void* q = DrvAlloc(100);
    DWORD n = Header(p)->dwSize;
    DrvFree(q);  // joins the arena's remainder
    EXPECT_EQ(Pieces(0), (std::vector<Piece>{{base + n, ARENA_SIZE - n}}));
    DrvFree(p);
    EXPECT_EQ(Pieces(0), (std::vector<Piece>{{base, ARENA_SIZE}}));
}

TEST_F(ArenaTest, RefusedFreesChangeNothing) {
    void* p = DrvAlloc(64);
    void* q = DrvAlloc(64);
    DrvFree(p);
    std::vector<Piece> after = Pieces(0);
    DrvFree(p);  // freed before: its slot is -1
    EXPECT_EQ(Pieces(0), after);
    // A stale header that still names its arena lies inside a free piece.
    const_cast<ARENA_HEADER*>(Header(p))->lArena = 0;
    DrvFree(p);
    EXPECT_EQ(Pieces(0), after);
    // Headers of no known kind.
    alignas(16) BYTE fake[64] = {};
    reinterpret_cast<ARENA_HEADER*>(fake)->dwTag = 7;
    DrvFree(fake + ARENA_HEADER_SIZE);
    DrvFree(nullptr);
    EXPECT_EQ(Pieces(0), after);
    DrvFree(q);
}

// A simple model of the arenas: the blocks handed out, by arena. At every
// check each arena is tiled exactly by its used blocks and its free pieces,
// in address order, and no two free pieces touch.
struct ArenaModel {
    std::vector<std::map<uintptr_t, DWORD>> used =
        std::vector<std::map<uintptr_t, DWORD>>(ARENA_COUNT);

    void Take(const void* p) { used[Header(p)->lArena][Start(p)] = Header(p)->dwSize; }
    void Give(const void* p) { used[Header(p)->lArena].erase(Start(p)); }
    void Check() const {
        for (int slot = 0; slot < ArenaCount(); slot++) {
            SCOPED_TRACE(slot);
            std::vector<std::pair<Piece, bool>> tiles;  // piece, free
            for (const Piece& f : Pieces(slot)) tiles.push_back({f, true});
            for (const auto& u : used[slot]) tiles.push_back({u, false});
            std::sort(tiles.begin(), tiles.end());
            ASSERT_FALSE(tiles.empty());
            uintptr_t at = tiles[0].first.first;
            for (size_t i = 0; i < tiles.size(); i++) {
                ASSERT_EQ(tiles[i].first.first, at) << "gap or overlap at " << i;
                at += tiles[i].first.second;
                ASSERT_FALSE(i && tiles[i].second && tiles[i - 1].second) << "pieces not joined";
            }
            ASSERT_EQ(at - tiles[0].first.first, static_cast<uintptr_t>(ARENA_SIZE));
        }
    }
};

// A long random run of allocations and frees, judged against the model;
// the contents of each block survive until it is freed, and every arena is
// whole again at the end.
TEST_F(ArenaTest, RandomTrafficMatchesTheModel) {
    std::mt19937 rng(12345);
    ArenaModel model;
    std::vector<std::pair<BYTE*, SIZE_T>> live;
    for (int step = 0; step < 30000; step++) {
        if (live.empty() || rng() % 3 != 0) {
            SIZE_T size = rng() % 8 == 0 ? rng() % 20000 : rng() % 300;
            auto* p = static_cast<BYTE*>(DrvAlloc(size));
            ASSERT_NE(p, nullptr);
            std::memset(p, static_cast<int>(step & 0xFF), size);
            model.Take(p);
            live.emplace_back(p, size);
        } else {
            size_t i = rng() % live.size();
            auto [p, size] = live[i];
            for (SIZE_T k = 0; k < size; k++) ASSERT_EQ(p[k], p[0]) << "block overwritten";
            model.Give(p);
            DrvFree(p);
            live[i] = live.back();
            live.pop_back();
        }
        if (step % 1000 == 0) {
            ASSERT_NO_FATAL_FAILURE(model.Check());
        }
    }
    EXPECT_GT(ArenaCount(), 1);
    for (auto [p, size] : live) {
        model.Give(p);
        DrvFree(p);
    }
    ASSERT_NO_FATAL_FAILURE(model.Check());
    for (int slot = 0; slot < ArenaCount(); slot++) {
        ASSERT_EQ(Pieces(slot).size(), 1u) << slot;
        EXPECT_EQ(Pieces(slot)[0].second, static_cast<DWORD>(ARENA_SIZE));
    }
}

// Small blocks take heap memory only as arenas: a free list and an arena
// each.
TEST_F(ArenaTest, SmallBlocksReachTheHeapOnlyForArenas) {
    EXPECT_EQ(ArenaRelease(), 0);
    size_t base = winplat::LiveHeapBlocks();
    ASSERT_EQ(ArenaInit(), 0);
    std::vector<void*> blocks;
    for (int i = 0; i < 5000; i++) {
        blocks.push_back(DrvAlloc(static_cast<SIZE_T>(i % 200)));
        ASSERT_NE(blocks.back(), nullptr);
        ASSERT_EQ(winplat::LiveHeapBlocks(), base + 2 * ArenaCount()) << i;
    }
    EXPECT_GT(ArenaCount(), 2);
    for (void* b : blocks) DrvFree(b);
    EXPECT_EQ(winplat::LiveHeapBlocks(), base + 2 * ArenaCount());
}

// Sizes whose header would not fit the size field or would wrap are refused
// without asking the heap.
TEST_F(ArenaTest, SizesThatWouldWrapAreRefused) {
    size_t blocks = winplat::LiveHeapBlocks();
    for (SIZE_T size : {~SIZE_T(0), ~SIZE_T(0) - ARENA_HEADER_SIZE + 1, SIZE_T(0xFFFFFFFF),
                        SIZE_T(0xFFFFFFFF) - ARENA_HEADER_SIZE + 1, SIZE_T(1) << 40}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(DrvAlloc(size), nullptr);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    }
}

TEST_F(ArenaTest, AllArenasFull) {
    std::vector<void*> blocks;
    const SIZE_T first = 60000;
    const SIZE_T second = ARENA_SIZE - 60016 - ARENA_HEADER_SIZE;  // the rest of the arena
    for (int i = 0; i < ARENA_COUNT; i++) {
        blocks.push_back(DrvAlloc(first));
        blocks.push_back(DrvAlloc(second));
        ASSERT_NE(blocks.back(), nullptr);
        ASSERT_EQ(Header(blocks.back())->lArena, i);
    }
    EXPECT_EQ(ArenaCount(), ARENA_COUNT);
    EXPECT_EQ(DrvAlloc(0), nullptr);
    EXPECT_NE(blocks.back(), nullptr);
    DrvFree(blocks.back());
    blocks.pop_back();
    void* last = DrvAlloc(0);
    EXPECT_EQ(Header(last)->lArena, ARENA_COUNT - 1);
    DrvFree(last);
    for (void* b : blocks) DrvFree(b);
}

TEST_F(ArenaTest, HeapFailures) {
    EXPECT_EQ(ArenaRelease(), 0);
    size_t blocks = winplat::LiveHeapBlocks();
    for (unsigned long nth : {1ul, 2ul}) {  // the free list, then the arena
        SCOPED_TRACE(nth);
        winplat::FailHeapAt(nth);
        EXPECT_EQ(ArenaInit(), -1);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    }
    ASSERT_EQ(ArenaInit(), 0);
    void* fill = DrvAlloc(ARENA_LARGE_BLOCK - 1);
    blocks = winplat::LiveHeapBlocks();
    for (unsigned long nth : {1ul, 2ul}) {  // the second arena's free list, then the arena
        SCOPED_TRACE(nth);
        winplat::FailHeapAt(nth);
        EXPECT_EQ(DrvAlloc(ARENA_LARGE_BLOCK - 1), nullptr);
        EXPECT_EQ(ArenaCount(), 1);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    }
    winplat::FailHeapAt(1);  // a large block
    EXPECT_EQ(DrvAlloc(ARENA_LARGE_BLOCK), nullptr);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    winplat::FailHeapAt(0);
    // The arena that could not be had is created at the next request.
    void* next = DrvAlloc(ARENA_LARGE_BLOCK - 1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Header(next)->lArena, 1);
    DrvFree(next);
    DrvFree(fill);
}

}  // namespace
