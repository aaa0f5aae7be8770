// The writer's process-wide state driven from several threads at once: the
// pool table and the one JPEG encoder. Every write must be found again and
// every block given back.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "jpeg_fixture.h"
#include "pool.h"
#include "winplat_test.h"

namespace {

int EmptyPoolSlots() {
    int n = 0;
    DL_POOLSLOT s;
    for (int i = 0; i < DL_POOLSLOTS; i++) n += PoolSlotInfo(i, &s) && !s.owner;
    return n;
}

// Fills a chunk with a pattern of its owner and round; true when it still
// holds it.
void Fill(void* p, DWORD cb, int owner, int round) {
    auto* b = static_cast<BYTE*>(p);
    for (DWORD i = 0; i < cb; ++i) b[i] = static_cast<BYTE>(owner * 31 + round + i);
}
bool Holds(const void* p, DWORD cb, int owner, int round) {
    const auto* b = static_cast<const BYTE*>(p);
    for (DWORD i = 0; i < cb; ++i)
        if (b[i] != static_cast<BYTE>(owner * 31 + round + i)) return false;
    return true;
}

// Each thread registers its own owner, fills chunks, checks them, frees some
// on the way and releases the owner, round after round.
TEST(PoolThreadsTest, OwnersComeAndGoWhileOthersAllocate) {
    PoolInit();
    const int empty = EmptyPoolSlots();
    const size_t blocks = winplat::LiveHeapBlocks();
    constexpr int kThreads = 6;
    static int keys[kThreads];
    std::atomic<int> lost{0}, refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto owner = reinterpret_cast<DL_POOLOWNER>(&keys[t]);
            for (int round = 0; round < 20; ++round) {
                if (!PoolRegister(owner, 8192, 4)) {
                    ++refused;
                    return;
                }
                struct Chunk {
                    void* p;
                    DWORD cb;
                };
                std::vector<Chunk> held;
                for (int i = 0; i < 100; ++i) {
                    DWORD cb = 8 + (i * 37 + t) % 300;
                    void* p = PoolAlloc(owner, cb);
                    if (!p) {
                        ++refused;
                        break;
                    }
                    Fill(p, cb, t, round);
                    held.push_back({p, cb});
                    if (i % 3 == 2) {  // free one on the way, oldest first
                        lost += !Holds(held.front().p, held.front().cb, t, round);
                        PoolFree(held.front().p);
                        held.erase(held.begin());
                    }
                }
                for (const Chunk& c : held) lost += !Holds(c.p, c.cb, t, round);
                PoolRelease(owner);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(lost.load(), 0) << "a chunk lost its bytes to another thread";
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(EmptyPoolSlots(), empty) << "every slot given back";
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks) << "every block given back";
}

// Threads that each encode their own images take turns at the one encoder:
// each image comes out as it does when encoded alone, and libjpeg reads it.
TEST(JpegThreadsTest, EncodersOnSeveralThreadsTakeTurns) {
    constexpr int kThreads = 4;
    std::vector<jpegtest::Source> sources;
    std::vector<std::vector<uint8_t>> alone;
    for (int t = 0; t < kThreads; ++t) {
        sources.push_back(
            jpegtest::MakeSource(40 + 8 * t, 24 + 8 * t, jpegtest::Content::Photo, t));
        alone.push_back(jpegtest::Encode(sources[t], 90 * t));
        ASSERT_FALSE(alone.back().empty());
    }
    const size_t blocks = winplat::LiveHeapBlocks();
    std::atomic<int> differ{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round)
                differ += jpegtest::Encode(sources[t], 90 * t) != alone[t];
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(differ.load(), 0) << "an encoder saw another's state";
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    for (int t = 0; t < kThreads; ++t) {
        jpegtest::Decoded d = jpegtest::DecodePixels(alone[t]);
        EXPECT_EQ(d.error, "") << t;
        bool sideways = t % 2 == 1;
        EXPECT_EQ(d.image.width, sideways ? sources[t].height : sources[t].width) << t;
    }
}

}  // namespace
