// Owner-keyed pools: chunk sizes, first fit with the split rule, merging on
// free, block limits, a full table and release by owner.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "pool_fixture.h"

namespace {

// Exercises the owner-keyed pool and looks at its state from outside, through PoolSlotInfo and the
// header in front of each chunk. PoolInit comes first; Owner then registers a key and remembers
// it, and the tests allocate and free under that key. TearDown releases the remembered owners, so
// a test may leave chunks allocated. Block sizes are picked so that the chunks, each with its
// 8-byte header, fill a block exactly or leave a known rest.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override { PoolInit(); }
    void TearDown() override {
        for (DL_POOLOWNER o : owners_) PoolRelease(o);
    }
    // The key is only an address, taken from the entry at the number of owners so far, so owners
    // within a test differ; at most 64 fit. Later tests use the same addresses again, which is why
    // TearDown must release them. Zero for size or limit selects the pool's defaults.
    DL_POOLOWNER Owner(DWORD cbBlock = 0, SHORT limit = 0) {
        static int keys[64];
        DL_POOLOWNER o = reinterpret_cast<DL_POOLOWNER>(&keys[owners_.size()]);
        EXPECT_TRUE(PoolRegister(o, cbBlock, limit));
        owners_.push_back(o);
        return o;
    }
    static int SlotsOf(DL_POOLOWNER o) {
        int n = 0;
        DL_POOLSLOT s;
        for (int i = 0; i < DL_POOLSLOTS; i++)
            if (PoolSlotInfo(i, &s) && s.owner == o) n++;
        return n;
    }
    // A slot whose owner is 0 is free.
    static int EmptySlots() { return SlotsOf(0); }
    // The header lies directly in front of the returned pointer, so one step back in header units
    // reaches it. Valid only for pointers that came from PoolAlloc.
    static const DL_CHUNKHEAD* Head(const void* p) {
        return static_cast<const DL_CHUNKHEAD*>(p) - 1;
    }
    // The free chunks of the owner's only slot, in list order.
    static std::vector<DWORD> FreeSizes(DL_POOLOWNER o) {
        DL_POOLSLOT s;
        for (int i = 0; i < DL_POOLSLOTS; i++) {
            if (!PoolSlotInfo(i, &s) || s.owner != o) continue;
            std::vector<DWORD> sizes;
            // In a free chunk dwLink is the offset of the next free chunk from the start of the
            // block, and DL_POOLEND closes the list. A full block has a null pFree and gives an
            // empty result.
            for (const DL_CHUNKHEAD* c = s.pFree; c;
                 c = c->dwLink == DL_POOLEND
                         ? nullptr
                         : reinterpret_cast<const DL_CHUNKHEAD*>(s.pBlock + c->dwLink))
                sizes.push_back(c->cbChunk);
            // Returns at the first matching slot, so for an owner with several blocks only the
            // first one found is listed.
            return sizes;
        }
        return {};
    }
    std::vector<DL_POOLOWNER> owners_;
};

TEST_F(PoolTest, DefaultsAndChunkHeader) {
    DL_POOLOWNER o = Owner();
    void* p = PoolAlloc(o, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
    EXPECT_EQ(Head(p)->cbChunk, 16u);  // one byte, kept 8-aligned, plus the header
    // While a chunk is allocated, dwLink holds its slot index instead of a free-list offset.
    int slot = static_cast<int>(Head(p)->dwLink);
    DL_POOLSLOT s;
    ASSERT_TRUE(PoolSlotInfo(slot, &s));
    EXPECT_EQ(s.owner, o);
    EXPECT_EQ(s.cbBlock, static_cast<DWORD>(DL_POOLBLOCK));
    EXPECT_EQ(s.cBlockLimit, DL_POOLSLOTS);
    EXPECT_EQ(s.cLive, 1);
    // A new block is zero-filled.
    EXPECT_EQ(*static_cast<BYTE*>(p), 0);
    PoolFree(p);
    ASSERT_TRUE(PoolSlotInfo(slot, &s));
    EXPECT_EQ(s.cLive, 0);
}

TEST_F(PoolTest, NothingForZeroBytesOrUnknownOwner) {
    DL_POOLOWNER o = Owner();
    EXPECT_EQ(PoolAlloc(o, 0), nullptr);
    static int stranger;
    EXPECT_EQ(PoolAlloc(reinterpret_cast<DL_POOLOWNER>(&stranger), 8), nullptr);
    EXPECT_EQ(SlotsOf(reinterpret_cast<DL_POOLOWNER>(&stranger)), 0);
}

TEST_F(PoolTest, SplitsOnlyWhenThirtyTwoBytesStayFree) {
    struct Case {
        DWORD rest;
        bool split;
    };
    const Case cases[] = {{40, true}, {32, true}, {24, false}, {8, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        const DWORD request = 96;  // chunk of 104 bytes
        // The block holds the 104-byte chunk plus the rest under test. With a rest of 32 the chunk
        // stays 104 and 32 remain free; with 24 the caller gets the whole 128 and the free list is
        // empty.
        DL_POOLOWNER o = Owner(104 + c.rest);
        void* p = PoolAlloc(o, request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Head(p)->cbChunk, c.split ? 104u : 104u + c.rest);
        EXPECT_EQ(FreeSizes(o), c.split ? std::vector<DWORD>{c.rest} : std::vector<DWORD>{});
    }
}

TEST_F(PoolTest, FirstFitTakesTheLowestChunkThatFits) {
    DL_POOLOWNER o = Owner(1024);
    void* a = PoolAlloc(o, 24);
    void* b = PoolAlloc(o, 200);
    void* c = PoolAlloc(o, 24);
    ASSERT_TRUE(a && b && c);
    PoolFree(a);
    PoolFree(c);
    // 32-byte hole at a, a 32-byte hole at c merged with the tail.
    void* d = PoolAlloc(o, 100);
    // The chunks of 32, 208 and 32 bytes start at 0, 32 and 240. A request of 100 needs 112, which
    // the hole at 0 cannot hold, so the merged space at 240 is used.
    EXPECT_EQ(d, c);
    // 20 bytes plus the header round up to 32, an exact fit for the lowest hole.
    void* e = PoolAlloc(o, 20);
    EXPECT_EQ(e, a);
}

TEST_F(PoolTest, AdjacentChunksMergeInEitherOrder) {
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward);
        // Four chunks of 64 fill the 256 bytes, so the free sizes come from the frees alone,
        // without a tail.
        DL_POOLOWNER o = Owner(256);
        void* a = PoolAlloc(o, 56);  // 64-byte chunks
        void* b = PoolAlloc(o, 56);
        void* c = PoolAlloc(o, 56);
        void* d = PoolAlloc(o, 56);
        ASSERT_TRUE(a && b && c && d);
        EXPECT_TRUE(FreeSizes(o).empty());
        PoolFree(forward ? a : b);
        PoolFree(forward ? b : a);
        EXPECT_EQ(FreeSizes(o), std::vector<DWORD>{128});
        // c between the free run and d: merges with the run below only.
        PoolFree(c);
        EXPECT_EQ(FreeSizes(o), std::vector<DWORD>{192});
        PoolFree(d);
        EXPECT_EQ(FreeSizes(o), std::vector<DWORD>{256});
    }
}

TEST_F(PoolTest, FreeBetweenTwoFreeChunksMergesAllThree) {
    DL_POOLOWNER o = Owner(192);
    void* a = PoolAlloc(o, 56);
    void* b = PoolAlloc(o, 56);
    void* c = PoolAlloc(o, 56);
    ASSERT_TRUE(a && b && c);
    PoolFree(a);
    PoolFree(c);
    // b still separates the two holes, so they stay apart until it is freed.
    EXPECT_EQ(FreeSizes(o), (std::vector<DWORD>{64, 64}));
    PoolFree(b);
    EXPECT_EQ(FreeSizes(o), std::vector<DWORD>{192});
}

TEST_F(PoolTest, OwnerGrowsByBlocksUpToItsLimit) {
    DL_POOLOWNER o = Owner(64, 16);
    // Counted after registration, which already took the first slot. Sixteen blocks therefore use
    // up only 15 more.
    int before = EmptySlots();
    // 56 bytes plus the header fill a 64-byte block, so each allocation after the first needs a
    // new one.
    for (int i = 0; i < 16; i++) ASSERT_NE(PoolAlloc(o, 56), nullptr) << i;
    EXPECT_EQ(SlotsOf(o), 16);
    EXPECT_EQ(PoolAlloc(o, 56), nullptr);
    EXPECT_EQ(SlotsOf(o), 16);
    EXPECT_EQ(EmptySlots(), before - 15);
}

TEST_F(PoolTest, RequestLargerThanABlockTakesNoSlot) {
    DL_POOLOWNER o = Owner(128);
    ASSERT_NE(PoolAlloc(o, 8), nullptr);
    int before = EmptySlots();
    EXPECT_EQ(PoolAlloc(o, 200), nullptr);
    // Adding the header and rounding up would wrap in 32 bits and turn this into a tiny request,
    // so the size has to be refused before that sum is used.
    EXPECT_EQ(PoolAlloc(o, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(EmptySlots(), before);
    EXPECT_EQ(SlotsOf(o), 1);
}

TEST_F(PoolTest, FullTableRefusesRegistrationAndNewBlocks) {
    DL_POOLOWNER o = Owner(64);
    ASSERT_NE(PoolAlloc(o, 56), nullptr);
    tqtest::PoolFillers fillers;
    EXPECT_EQ(EmptySlots(), 0);
    EXPECT_FALSE(PoolRegister(fillers.Spare(), 0, 0));
    EXPECT_EQ(PoolAlloc(o, 56), nullptr);  // its block is full and no slot is left
    // Asks for at least as many as were taken; Release stops when none remain.
    fillers.Release(DL_POOLSLOTS);
    EXPECT_NE(PoolAlloc(o, 56), nullptr);
}

TEST_F(PoolTest, ReleaseEmptiesEverySlotOfTheOwner) {
    DL_POOLOWNER o = Owner(64);
    DL_POOLOWNER other = Owner(64);
    for (int i = 0; i < 5; i++) ASSERT_NE(PoolAlloc(o, 56), nullptr);
    void* kept = PoolAlloc(other, 8);
    ASSERT_EQ(SlotsOf(o), 5);
    PoolRelease(o);
    EXPECT_EQ(SlotsOf(o), 0);
    // Release also ends the registration, so the key is now as unknown as a stranger's.
    EXPECT_EQ(PoolAlloc(o, 8), nullptr);
    EXPECT_EQ(SlotsOf(other), 1);
    PoolFree(kept);
}

TEST_F(PoolTest, OwnersOnSeveralThreads) {
    std::vector<DL_POOLOWNER> os;
    for (int t = 0; t < 4; t++) os.push_back(Owner(4096));
    std::vector<std::thread> threads;
    for (DL_POOLOWNER o : os) {
        threads.emplace_back([o] {
            std::vector<void*> held;
            for (int round = 0; round < 2000; round++) {
                void* p = PoolAlloc(o, 8 + round % 200);
                if (p) held.push_back(p);
                // Frees in batches once 21 chunks are held, or at once when an allocation fails.
                // Requests run from 8 to 207 bytes, so a batch can reach 4536 bytes with headers
                // and outgrow one 4096-byte block.
                if (held.size() > 20 || !p) {
                    for (void* q : held) PoolFree(q);
                    held.clear();
                }
            }
            for (void* q : held) PoolFree(q);
        });
    }
    // The slots are inspected only after the join, when no thread is changing them.
    for (std::thread& t : threads) t.join();
    for (DL_POOLOWNER o : os) {
        DL_POOLSLOT s;
        for (int i = 0; i < DL_POOLSLOTS; i++)
            if (PoolSlotInfo(i, &s) && s.owner == o) {
                EXPECT_EQ(s.cLive, 0);
            }
        EXPECT_EQ(FreeSizes(o).front(), 4096u);  // the first block is whole again
    }
}

}  // namespace
