// Global and local heaps: fixed and movable blocks, locks, resizing, faults.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "support/temp_root.h"
#include "windows.h"
#include "winplat_test.h"

namespace {

// Planted as the last error before a call, so a test can tell a code the call set from one it left
// alone.
constexpr DWORD kSentinel = 0xdeadbeef;

// Notes the live block and byte counts before each test and expects the same counts after it. A
// test must therefore free each block it gets, through the handle that is current after any
// resize.
class HeapTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        blocks_ = winplat::LiveHeapBlocks();
        bytes_ = winplat::LiveHeapBytes();
    }
    // The injected failure and the budget are reset first, so they can't carry over into the next
    // test even when this one stopped at a failed ASSERT.
    void TearDown() override {
        winplat::FailHeapAt(0);
        winplat::SetHeapBudget(0);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks_) << "blocks leaked";
        EXPECT_EQ(winplat::LiveHeapBytes(), bytes_);
    }
    size_t blocks_ = 0;
    size_t bytes_ = 0;
};

bool AllZero(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i]) return false;
    return true;
}

TEST_F(HeapTest, AllocFlagsGiveFixedOrMovableZeroFilledBlocks) {
    struct Case {
        UINT flags;
        bool movable;
        bool zeroed;
    } cases[] = {
        {GMEM_FIXED, false, false},
        {GPTR, false, true},
        {GMEM_MOVEABLE, true, false},
        {GHND, true, true},
    };
    for (const auto& c : cases) {
        HGLOBAL h = GlobalAlloc(c.flags, 100);
        ASSERT_NE(h, nullptr) << c.flags;
        EXPECT_EQ(GlobalSize(h), 100u);
        void* p = GlobalLock(h);
        ASSERT_NE(p, nullptr);
        // A fixed block's handle is its own address, so locking gives the handle back. A movable
        // block's handle differs from the locked address, and only the lock yields a usable
        // pointer.
        EXPECT_EQ(p != h, c.movable) << "movable handles are not pointers";
        // Contents are checked only where zeroing was asked for; the other blocks may hold
        // anything.
        EXPECT_TRUE(!c.zeroed || AllZero(p, 100)) << c.flags;
        std::memset(p, 0xAB, 100);
        EXPECT_EQ(GlobalHandle(p), h);
        GlobalUnlock(h);
        EXPECT_EQ(GlobalFree(h), nullptr);
    }
}

TEST_F(HeapTest, MovableBlocksCountLocks) {
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, nullptr);
    void* p1 = GlobalLock(h);
    void* p2 = GlobalLock(h);
    EXPECT_EQ(p1, p2);
    SetLastError(kSentinel);
    // Two locks were taken, so the count goes 2, 1, 0. TRUE means locks remain. FALSE is
    // ambiguous: the last error is NO_ERROR when this call released the last lock, and something
    // else when the block wasn't locked at all.
    EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_FALSE(GlobalUnlock(h)) << "last lock gone";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    SetLastError(kSentinel);
    EXPECT_FALSE(GlobalUnlock(h)) << "not locked";
    EXPECT_NE(GetLastError(), static_cast<DWORD>(NO_ERROR));
    GlobalFree(h);
}

TEST_F(HeapTest, ReAllocKeepsContentsAndZeroFillsGrowth) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(h), "abcd", 4);
    GlobalUnlock(h);
    // Growing from 4 to 64 bytes must keep the first 4 and zero the other 60. The lock was dropped
    // beforehand, because a locked block is not moved.
    HGLOBAL h2 = GlobalReAlloc(h, 64, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_EQ(h2, h) << "a movable block keeps its handle";
    EXPECT_EQ(GlobalSize(h2), 64u);
    auto* p = static_cast<char*>(GlobalLock(h2));
    EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
    EXPECT_TRUE(AllZero(p + 4, 60));
    GlobalUnlock(h2);
    // The new size replaces the old one in the count: 64 more than at the start, not 4 + 64.
    EXPECT_EQ(winplat::LiveHeapBytes(), bytes_ + 64);

    HGLOBAL locked = GlobalAlloc(GMEM_MOVEABLE, 8);
    void* at = GlobalLock(locked);
    EXPECT_EQ(GlobalReAlloc(locked, 4096, 0), nullptr) << "a locked block stays in place";
    // This lock only reads the address again to show the block stayed put. It raises the count to
    // 2, hence the two unlocks before the next resize, which may then move the block under the
    // same handle.
    EXPECT_EQ(GlobalLock(locked), at);
    GlobalUnlock(locked);
    GlobalUnlock(locked);
    EXPECT_EQ(GlobalReAlloc(locked, 4096, 0), locked);
    GlobalFree(locked);

    HGLOBAL f = GlobalAlloc(GMEM_FIXED, 8);
    SetLastError(kSentinel);
    // Moving a fixed block would change its address and so its handle. With flags 0 growth to 4096
    // is refused, while shrinking to 4 needs no move. GMEM_MOVEABLE permits the move, so from then
    // on only the returned handle may be used.
    EXPECT_EQ(GlobalReAlloc(f, 4096, 0), nullptr) << "a fixed block cannot move";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(GlobalReAlloc(f, 4, 0), f) << "but can shrink in place";
    HGLOBAL moved = GlobalReAlloc(f, 4096, GMEM_MOVEABLE);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(GlobalSize(moved), 4096u);
    GlobalFree(moved);
    GlobalFree(h2);
}

TEST_F(HeapTest, ModifyTurnsFixedBlockMovable) {
    HGLOBAL f = GlobalAlloc(GMEM_FIXED, 8);
    // GMEM_MODIFY changes the block's kind, not its size, so the 0 doesn't shrink it. The new
    // handle still locks to the old address f, which means there is one block and only h is freed.
    HGLOBAL h = GlobalReAlloc(f, 0, GMEM_MODIFY | GMEM_MOVEABLE);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h, f);
    EXPECT_EQ(GlobalSize(h), 8u) << "size ignored with GMEM_MODIFY";
    EXPECT_EQ(GlobalLock(h), f);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(HeapTest, InvalidHandlesFail) {
    int local = 0;
    // A stack address is not null but was never handed out by the heap.
    void* bogus = &local;
    SetLastError(kSentinel);
    EXPECT_EQ(GlobalFree(bogus), bogus);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The calls run while this table is being built, after the last error of GlobalFree has been
    // read. GlobalFree and LocalFree report failure by returning the handle they were given, and
    // success by returning null.
    struct Case {
        const char* name;
        bool failed;
    } cases[] = {
        {"GlobalLock", GlobalLock(bogus) == nullptr},
        {"GlobalSize", GlobalSize(bogus) == 0},
        {"GlobalHandle", GlobalHandle(bogus) == nullptr},
        {"GlobalReAlloc", GlobalReAlloc(bogus, 8, GMEM_MOVEABLE) == nullptr},
        {"LocalFree", LocalFree(bogus) == bogus},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.failed) << c.name;
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST_F(HeapTest, LocalHeapSharesBehaviour) {
    HLOCAL l = LocalAlloc(LPTR, 32);
    ASSERT_NE(l, nullptr);
    // LPTR gives a fixed block, so the handle can be read as a pointer without a lock.
    EXPECT_TRUE(AllZero(l, 32));
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks_ + 1);
    EXPECT_EQ(LocalFree(l), nullptr);
}

TEST_F(HeapTest, FailAtNthAllocationAndBudget) {
    // Counting starts here: a is the first allocation, b the second and refused, c the third and
    // granted again.
    winplat::FailHeapAt(2);
    HGLOBAL a = GlobalAlloc(GPTR, 8);
    SetLastError(kSentinel);
    HGLOBAL b = GlobalAlloc(GPTR, 8);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    HGLOBAL c = GlobalAlloc(GPTR, 8);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_NE(c, nullptr) << "only the nth fails";
    GlobalFree(a);
    GlobalFree(c);

    // The budget leaves room for 100 bytes. The first 60 fit, another 60 would make 120, and a
    // resize to 200 is too much. A resize to exactly 100 passes, so the limit is inclusive and the
    // old 60 bytes aren't counted beside the new 100.
    winplat::SetHeapBudget(bytes_ + 100);
    HGLOBAL d = GlobalAlloc(GHND, 60);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GlobalAlloc(GHND, 60), nullptr) << "past the budget";
    EXPECT_EQ(GlobalReAlloc(d, 200, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(d), 60u) << "a failed resize keeps the block";
    EXPECT_NE(GlobalReAlloc(d, 100, GMEM_MOVEABLE), nullptr);
    GlobalFree(d);
}

// Threads that allocate, fill, grow and free blocks at once: every block
// keeps what its thread wrote, and the fixture sees every block given back.
TEST_F(HeapTest, ThreadsShareOneHeap) {
    constexpr int kThreads = 4;
    // Worker threads only add to these counters; the main thread judges them after the joins.
    std::atomic<int> lost{0}, failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<HGLOBAL> held;
            for (int i = 0; i < 200; ++i) {
                HGLOBAL h = GlobalAlloc(i % 2 ? GHND : GPTR, 16 + i);
                void* p = h ? GlobalLock(h) : nullptr;
                if (!p) {
                    ++failed;
                    break;
                }
                // The fill byte names its writer: the thread in the upper four bits, i % 16 in the
                // lower. Thread 3 at i = 18 writes 3 * 16 + 2 = 50, and the largest value is 63,
                // so it fits a byte.
                std::memset(p, t * 16 + i % 16, 16 + i);
                GlobalUnlock(h);
                if (i % 4 == 0) {  // grow: the contents follow the block
                    // Multiples of 4 are even, so these blocks came from GPTR and are fixed. They
                    // need GMEM_MOVEABLE to grow and may come back under another handle. If growth
                    // fails, the old handle is kept and still freed below.
                    HGLOBAL grown = GlobalReAlloc(h, 64 + i, GMEM_MOVEABLE);
                    if (grown) h = grown;
                    failed += !grown;
                }
                held.push_back(h);
            }
            for (size_t i = 0; i < held.size(); ++i) {
                const auto* p = static_cast<const unsigned char*>(GlobalLock(held[i]));
                // Position in held equals the loop index used at allocation, so size and fill byte
                // can be recomputed. Only the 16 + i bytes written are compared: block 4 has 20 of
                // them, though it grew to 68.
                for (size_t k = 0; p && k < 16 + i; ++k) lost += p[k] != t * 16 + i % 16;
                GlobalUnlock(held[i]);
                failed += GlobalFree(held[i]) != nullptr;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(lost.load(), 0) << "a block lost bytes to another thread";
}

}  // namespace
