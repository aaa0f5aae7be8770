// The encoder's private heap: first fit in address order, merging on free,
// system blocks for large sizes, and failure once the arenas are used up.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "jpeg_heap.h"

namespace {

class JpegHeapTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(JpegHeapSetUp()); }
    void TearDown() override { JpegHeapTearDown(); }
};

TEST_F(JpegHeapTest, FreedPiecesAreReusedFirstFitAndMerged) {
    auto* a = static_cast<char*>(JpegHeapAlloc(100));
    auto* b = static_cast<char*>(JpegHeapAlloc(100));
    auto* c = static_cast<char*>(JpegHeapAlloc(100));
    ASSERT_TRUE(a && b && c);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);

    JpegHeapFree(b);
    EXPECT_EQ(JpegHeapAlloc(100), b);  // exact fit takes the hole again
    JpegHeapFree(a);
    JpegHeapFree(b);  // merges with a's piece
    void* joined = JpegHeapAlloc(200);
    EXPECT_EQ(joined, a);
    JpegHeapFree(joined);
    JpegHeapFree(c);  // everything merges back into one piece
    EXPECT_EQ(JpegHeapAlloc(60000), a);
}

TEST_F(JpegHeapTest, SmallAndLargeBlocksHoldTheirBytes) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{61439}, size_t{61440}, size_t{300000}}) {
        auto* block = static_cast<unsigned char*>(JpegHeapAlloc(size));
        ASSERT_NE(block, nullptr) << size;
        std::memset(block, 0x5A, size);
        JpegHeapFree(block);
    }
}

TEST_F(JpegHeapTest, ResizeKeepsTheSmallerContent) {
    auto* block = static_cast<unsigned char*>(JpegHeapAlloc(1000));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 1000; ++i) block[i] = static_cast<unsigned char>(i);
    block = static_cast<unsigned char*>(JpegHeapResize(block, 100000));  // to a system block
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(block[i], static_cast<unsigned char>(i));
    block = static_cast<unsigned char*>(JpegHeapResize(block, 10));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(block[i], i);
    JpegHeapFree(block);
}

TEST_F(JpegHeapTest, RunningOutOfArenasFailsAndFreeingRecovers) {
    // Each block fills an arena of its own: 1,024 fit, the next one fails.
    std::vector<void*> blocks;
    for (int i = 0; i < 1024; ++i) {
        void* block = JpegHeapAlloc(61000);
        ASSERT_NE(block, nullptr) << i;
        blocks.push_back(block);
    }
    EXPECT_EQ(JpegHeapAlloc(61000), nullptr);
    EXPECT_NE(JpegHeapAlloc(100), nullptr);  // the arenas' tails still serve small blocks
    JpegHeapFree(blocks[500]);
    EXPECT_EQ(JpegHeapAlloc(61000), blocks[500]);
    // Tear-down releases whatever is still held (checked by the leak checker).
    EXPECT_NE(JpegHeapAlloc(1 << 20), nullptr);
}

TEST_F(JpegHeapTest, ManyScatteredFreesLoseNoPiece) {
    // Every other block freed: the most free pieces one arena can have.
    std::vector<void*> blocks;
    for (int i = 0; i < 4000; ++i) blocks.push_back(JpegHeapAlloc(1));
    for (size_t i = 0; i < blocks.size(); i += 2) JpegHeapFree(blocks[i]);
    for (size_t i = 0; i < blocks.size(); i += 2) EXPECT_EQ(JpegHeapAlloc(1), blocks[i]) << i;
}

}  // namespace
