// Chunk stores and chunk writers: in-memory chunks, spilling into the work
// folder when a store's memory is full or fails, reading back, and release.
#include <filesystem>

#include "pool_fixture.h"
#include "store.h"
#include "writer_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each test opens a store on the channel `ch_` of the base fixture, builds chunk lists in it,
// compares their bytes through Contents and closes it at the end, so the spill file of one test
// does not reach the next.
class StoreTest : public tqtest::WriterChannelTest {
protected:
    // The bytes of a list, read back from memory or the spill file.
    Bytes Contents(const DL_CHUNK* list, int kind) {
        Bytes all;
        for (const DL_CHUNK* c = list; c; c = c->pNext) {
            Bytes part(c->cb);
            // dwOffset locates a spilled chunk in the file and pData one held in memory, so
            // fInFile must be tested before either is used. pData is left alone for an empty
            // chunk.
            if (c->fInFile) {
                // This has to be EXPECT: gtest's ASSERT macros return without a value, which does
                // not compile in a function returning Bytes.
                EXPECT_EQ(StoreRead(&ch_, c->dwOffset, part.data(), c->cb, kind),
                          static_cast<LONG>(c->cb));
            } else if (c->cb) {
                std::copy(c->pData, c->pData + c->cb, part.begin());
            }
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }
    static Bytes Pattern(size_t n, int seed) {
        Bytes b(n);
        // The cast keeps the low eight bits. Seed 3 gives 3, 10, 17 and so on, so chunks made with
        // nearby seeds differ from their first byte and a wrong order shows.
        for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(i * 7 + seed);
        return b;
    }
};

TEST_F(StoreTest, ChunkWriterCutsAtItsCapacity) {
    ASSERT_EQ(StoreOpen(&ch_, DL_STORE_LIST), 0);
    DL_CHUNKWRITER* w = ChunkWriterCreate(&ch_, 0, DL_STORE_LIST);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cbCapacity, 1048512u);
    // Exactly two capacities, 2 * 1048512 = 2097024. The second fill ends on the boundary, where
    // an empty third chunk could slip in.
    Bytes data = Pattern(2097024, 3);
    EXPECT_EQ(ChunkWriterAppend(w, data.data(), static_cast<DWORD>(data.size())), 0);
    // The last full buffer has already moved to the list when the append returns, without waiting
    // for more data.
    EXPECT_EQ(w->cbFill, 0u);
    DWORD total = 0;
    DL_CHUNK* list = ChunkWriterFinish(w, &total);
    EXPECT_EQ(total, 2097024u);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->pNext, nullptr);
    EXPECT_EQ(list->pNext->pNext, nullptr) << "finishing adds no empty chunk";
    EXPECT_EQ(StoreListLength(list), 2097024u);
    EXPECT_EQ(Contents(list, DL_STORE_LIST), data);

    // Small pieces gather in the buffer until finished.
    for (int i = 0; i < 3; i++) EXPECT_EQ(ChunkWriterAppend(w, data.data() + i * 10, 10), 0);
    // The same writer serves again after a finish, and its total starts over: 30 here, not
    // 2097054.
    DL_CHUNK* small = ChunkWriterFinish(w, &total);
    EXPECT_EQ(total, 30u);
    EXPECT_EQ(Contents(small, DL_STORE_LIST), Bytes(data.begin(), data.begin() + 30));
    // Both lists go before the writer, and the store they live in is closed last.
    StoreFreeList(small);
    StoreFreeList(list);
    ChunkWriterDestroy(w);
    EXPECT_EQ(ChunkWriterCreate(&ch_, 0, DL_STORE_PATTERN), nullptr);
    EXPECT_EQ(ChunkWriterCreate(&ch_, 16, DL_STORE_LIST), nullptr);
    StoreClose(&ch_, DL_STORE_LIST);
}

TEST_F(StoreTest, FullStoreSpillsInOrderAndReadsBack) {
    ASSERT_EQ(StoreOpen(&ch_, DL_STORE_LIST), 0);
    const DWORD big = 1048000;  // one per block
    DL_CHUNK* list = nullptr;
    Bytes expect;
    for (int i = 0; i < DL_STOREBLOCKS + 2; i++) {
        // The two parts past the last block have different lengths, so the offset check below
        // cannot pass by using the wrong chunk's length.
        Bytes part = Pattern(i < DL_STOREBLOCKS ? big : 1000 + i, i);
        // The head of the list comes back from each append, so it replaces `list`; new chunks join
        // at the tail.
        list = StoreAppend(&ch_, part.data(), static_cast<DWORD>(part.size()), list, DL_STORE_LIST);
        ASSERT_NE(list, nullptr) << i;
        expect.insert(expect.end(), part.begin(), part.end());
    }
    const DL_CHUNK* c = list;
    for (int i = 0; i < DL_STOREBLOCKS; i++, c = c->pNext) EXPECT_EQ(c->fInFile, 0) << i;
    ASSERT_EQ(c->fInFile, 1);
    EXPECT_EQ(c->dwOffset, 0u);
    ASSERT_EQ(c->pNext->fInFile, 1);
    // Spilled chunks lie end to end in the file: the second starts where the first, at offset 0,
    // stops.
    EXPECT_EQ(c->pNext->dwOffset, c->cb);
    EXPECT_TRUE(std::filesystem::exists(WorkFile("dso0001F.tmp")));
    EXPECT_EQ(Contents(list, DL_STORE_LIST), expect);

    // StoreLoad hands back a pool block with the chunk's bytes, which the caller must return with
    // PoolFree.
    BYTE* loaded = StoreLoad(&ch_, ChannelKey(&ch_, DL_KEY_GENERAL), c->pNext);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Bytes(loaded, loaded + c->pNext->cb),
              Pattern(1000 + DL_STOREBLOCKS + 1, DL_STOREBLOCKS + 1));
    PoolFree(loaded);
    EXPECT_EQ(StoreLoad(&ch_, ChannelKey(&ch_, DL_KEY_GENERAL), list), nullptr) << "in memory";

    // Cleared here so that the trace read below holds just what closing the store wrote.
    winplat::ClearDebugOutput();
    StoreClose(&ch_, DL_STORE_LIST);
    EXPECT_FALSE(std::filesystem::exists(WorkFile("dso0001F.tmp")));
    std::vector<std::string> trace = winplat::DebugOutput();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "_unlink>>\n");
}

TEST_F(StoreTest, SpillWhenHeapFailsGivesTheSameBytes) {
    for (int kind : {DL_STORE_FONT, DL_STORE_LIST, DL_STORE_IMAGE, DL_STORE_PATTERN}) {
        SCOPED_TRACE(kind);
        // Font data have a store and spill file of their own; list, image and pattern chunks share
        // the list store, so that is the one to open for them.
        int store = kind == DL_STORE_FONT ? DL_STORE_FONT : DL_STORE_LIST;
        ASSERT_EQ(StoreOpen(&ch_, store), 0);
        winplat::ClearDebugOutput();
        DL_CHUNK* list = nullptr;
        Bytes expect;
        for (int i = 0; i < 6; i++) {
            // Each chunk's data needs a block of its own; every second one gets none.
            Bytes part = Pattern(600000 + i, i);
            // The next heap allocation fails, and the 0 after the append turns failing off again.
            // Parts 1, 3 and 5 therefore spill, which gives the count of 3 below.
            if (i % 2) winplat::FailHeapAt(1);
            list = StoreAppend(&ch_, part.data(), static_cast<DWORD>(part.size()), list, kind);
            winplat::FailHeapAt(0);
            ASSERT_NE(list, nullptr) << i;
            expect.insert(expect.end(), part.begin(), part.end());
        }
        int spilled = 0;
        for (const DL_CHUNK* c = list; c; c = c->pNext) spilled += c->fInFile;
        EXPECT_EQ(spilled, 3);
        EXPECT_EQ(Contents(list, kind), expect);
        const char* file = kind == DL_STORE_FONT ? "dsf0001F.tmp" : "dso0001F.tmp";
        std::vector<std::string> trace = winplat::DebugOutput();
        ASSERT_GE(trace.size(), 2u);
        // The trace was cleared after StoreOpen, so this open belongs to the first spill.
        EXPECT_EQ(trace[0], "_open>>\n");
        EXPECT_EQ(trace[1], std::string("  * file : C:\\_keslc\\") + file + "\n");
        StoreClose(&ch_, store);
        EXPECT_FALSE(std::filesystem::exists(WorkFile(file)));
    }
}

TEST_F(StoreTest, FailuresFreeTheList) {
    ASSERT_EQ(StoreOpen(&ch_, DL_STORE_LIST), 0);
    Bytes part = Pattern(100, 1);
    DL_CHUNK* list = StoreAppend(&ch_, part.data(), 100, nullptr, DL_STORE_LIST);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(StoreAppend(&ch_, part.data(), 100, list, 9), nullptr) << "unknown kind";

    // Too big for a block and no spill file: the list is gone and the channel fails.
    winplat::FailFileOpAt(winplat::FileOp::Open, 1);
    // 2,000,000 bytes exceed what a block holds, so the spill file is the way left, and its
    // opening is made to fail.
    Bytes huge = Pattern(2000000, 2);
    EXPECT_EQ(StoreAppend(&ch_, huge.data(), static_cast<DWORD>(huge.size()), list, DL_STORE_LIST),
              nullptr);
    // The error stays on the channel. The list was consumed by the failed append, so it is not
    // freed again here.
    EXPECT_EQ(ch_.wStatus, DLERR_WRITE);
    StoreClose(&ch_, DL_STORE_LIST);
}

TEST_F(StoreTest, OpenRefusesWhenThePoolTableIsFull) {
    // Leave exactly two slots: kind 2 needs three.
    tqtest::PoolFillers fillers;
    fillers.Release(2);
    // The list store takes its slots one by one and runs out at the third. It must release the
    // first two, or the font store could not open next.
    EXPECT_EQ(StoreOpen(&ch_, DL_STORE_LIST), 1);
    EXPECT_EQ(StoreOpen(&ch_, DL_STORE_FONT), 0) << "the two slots were given back";
    StoreClose(&ch_, DL_STORE_FONT);
}

}  // namespace
