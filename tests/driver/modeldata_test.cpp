// The model data file: loading, the queries, and the file this build
// generates, judged against its own layout and reference formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "arena.h"
#include "capabilities.h"
#include "model_build.h"
#include "model_data.h"
#include "modeldata.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace {

// Checks the model data loader and its queries on two kinds of file: ones that FileBytes builds
// byte by byte with a chosen value or defect, and the ones the build's generator makes for the
// models. Load() writes the bytes under the temporary root, frees the file loaded before and keeps
// the new one in file_, which the queries then read. The arenas must exist before a load, and the
// file must be freed before they are released, so SetUp and TearDown enclose a test in that order.
// TearDown also looks for blocks that did not come back.
constexpr size_t kHeader = 12048;
// A block holds 256 patterns, one for each level, in slots of 128 bytes: 256 * 128 = 32768.
constexpr size_t kBlock = 32768;

// A file built byte by byte from the documented layout.
// Band size, path-point limit and matrix sizes start at values the loader
// accepts.
struct FileBytes {
    std::vector<BYTE> b = std::vector<BYTE>(kHeader, 0);
    FileBytes() {
        Put16(0x310, 256);
        Put16(0x30C, 100);
        // The table has 24 values: three classes of four planes, with a column and a row count
        // each. At 8 by 8 they all pass the size check, so a test that breaks one value knows
        // which one was refused.
        for (size_t at = 0x1E80; at < 0x1EE0; at += 4) Put32(at, 8);
    }
    void Put32(size_t at, DWORD v) {
        for (int i = 0; i < 4; i++) b[at + i] = static_cast<BYTE>(v >> (8 * i));
    }
    // Put32 writes four bytes, so the two bytes behind the word are read first and put back.
    // Without that, a word would wipe out its neighbour. It also means that the position plus 3
    // must still lie inside the file.
    void Put16(size_t at, WORD v) { Put32(at, v | (b[at + 2] | b[at + 3] << 8) << 16); }
    void PutName(size_t at, const std::u16string& s) {
        // No NUL is written. A shorter name ends because the rest of the field is zero, and a name
        // of 32 characters fills its field without an end mark.
        for (size_t i = 0; i < s.size(); i++) Put16(at + 2 * i, s[i]);
    }
    // The count in the header and the number of blocks really stored are separate, so that a file
    // can claim more than it holds. Block i is filled with i + 1, the same 1-based number by which
    // the matrix table names it, so one byte tells which block was loaded.
    void AddBlocks(DWORD count, DWORD stored) {
        Put32(0x1F10, count);
        for (DWORD i = 0; i < stored; i++) b.insert(b.end(), kBlock, static_cast<BYTE>(i + 1));
    }
};

class ModelDataTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        // Taken before ArenaInit, so what the arenas themselves allocate counts on top of this
        // base.
        heapBase_ = winplat::LiveHeapBlocks();
        ASSERT_EQ(ArenaInit(), 0);
    }
    void TearDown() override {
        // The file goes back first, since its blocks live in the arenas. Then the planned failures
        // are switched off, the free lists are read, and the release comes last because it takes
        // those lists away.
        FreeModelDataFile(file_);
        winplat::FailHeapAt(0);
        winplat::FailFileOpAt(winplat::FileOp::Read, 0);
        // Every block went back to its arena.
        for (int slot = 0; slot < ArenaCount(); slot++)
            EXPECT_EQ(ArenaFreeList(slot)[0].dwSize, static_cast<DWORD>(ARENA_SIZE)) << slot;
        ArenaRelease();
    }
    MODELDATA* Load(const FileBytes& f) {
        tqtest::WriteHostFile(root_.host("c/zntg40.dat"), std::string(f.b.begin(), f.b.end()));
        // Before the first load file_ is null, so FreeModelDataFile is called with null here.
        // Pointers into the old file end at this call, and a failed load leaves file_ null.
        FreeModelDataFile(file_);
        file_ = LoadModelDataFile(TEXT("C:\\zntg40.dat"));
        return file_;
    }
    MODELDATA* file_ = nullptr;
    size_t heapBase_ = 0;
};

TEST_F(ModelDataTest, HeaderOnly) {
    FileBytes f;
    // The block count is zero here, so the entry must give a null matrix and not an address
    // outside the loaded blocks.
    f.Put32(0x1EE0, 1);  // names a block the file does not have
    ASSERT_NE(Load(f), nullptr);
    for (BYTE* block : file_->apBlocks) EXPECT_EQ(block, nullptr);
    for (auto& plane : file_->apMatrix)
        for (BYTE* m : plane) EXPECT_EQ(m, nullptr);
}

TEST_F(ModelDataTest, BlocksAndMatrixAddresses) {
    FileBytes f;
    f.AddBlocks(3, 3);
    // Entries lie at 0x1EE0 + 0x10 * class + 4 * plane and hold a block number counted from 1,
    // with 0 for none. So the 3 stored below leads to apBlocks[2], and the 4 is one more than the
    // file has.
    f.Put32(0x1EE0, 1);             // class 0, plane 0
    f.Put32(0x1EE0 + 4 * 3, 3);     // class 0, plane 3
    f.Put32(0x1EE0 + 0x10, 2);      // class 1, plane 0
    f.Put32(0x1EE0 + 0x20 + 4, 4);  // beyond the block count
    f.Put32(0x1EE0 + 0x20 + 8, 0);
    ASSERT_NE(Load(f), nullptr);
    for (int i = 0; i < 3; i++) {
        ASSERT_NE(file_->apBlocks[i], nullptr);
        EXPECT_EQ(file_->apBlocks[i][0], i + 1);
        // Checking the last byte as well as the first shows that the whole block was read from its
        // place in the file.
        EXPECT_EQ(file_->apBlocks[i][kBlock - 1], i + 1);
    }
    EXPECT_EQ(file_->apBlocks[3], nullptr);
    EXPECT_EQ(file_->apMatrix[0][0], file_->apBlocks[0]);
    EXPECT_EQ(file_->apMatrix[0][3], file_->apBlocks[2]);
    EXPECT_EQ(file_->apMatrix[1][0], file_->apBlocks[1]);
    EXPECT_EQ(file_->apMatrix[2][1], nullptr);
    EXPECT_EQ(file_->apMatrix[2][2], nullptr);
}

TEST_F(ModelDataTest, BlockCountAboveTwelveReadsTwelve) {
    FileBytes f;
    // The header claims 20 blocks and the file stores 12. The load succeeds only if the count is
    // cut to 12 before reading; the limit also decides the matrix entries, so 12 finds the last
    // block and 13 finds none, although the header's count would allow it.
    f.AddBlocks(20, 12);
    f.Put32(0x1EE0, 12);
    f.Put32(0x1EE0 + 4, 13);
    ASSERT_NE(Load(f), nullptr);
    EXPECT_EQ(file_->apBlocks[11][0], 12);
    EXPECT_EQ(file_->apMatrix[0][0], file_->apBlocks[11]);
    EXPECT_EQ(file_->apMatrix[0][1], nullptr);
}

TEST_F(ModelDataTest, ShortOrMissingFiles) {
    FileBytes shortBlock;
    shortBlock.AddBlocks(3, 3);
    // One missing byte at the end of the third block refuses the whole file, the two complete
    // blocks included.
    shortBlock.b.pop_back();
    EXPECT_EQ(Load(shortBlock), nullptr);
    FileBytes shortHeader;
    shortHeader.b.resize(kHeader - 1);
    EXPECT_EQ(Load(shortHeader), nullptr);
    // The marker shows that the loader passes on the error of the failed open.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(LoadModelDataFile(TEXT("C:\\missing.dat")), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(winplat::OpenFileHandles(), 0u);
}

TEST_F(ModelDataTest, ReadFailuresLoadNothing) {
    FileBytes f;
    f.AddBlocks(2, 2);
    for (unsigned long nth : {1ul, 2ul, 3ul}) {  // header, then each block
        SCOPED_TRACE(nth);
        winplat::FailFileOpAt(winplat::FileOp::Read, nth);
        EXPECT_EQ(Load(f), nullptr);
        EXPECT_EQ(winplat::OpenFileHandles(), 0u);
    }
    winplat::FailFileOpAt(winplat::FileOp::Read, 0);
    // The same bytes load once reads work again, so the refusals above came from the failed reads
    // and not from the file.
    EXPECT_NE(Load(f), nullptr);
}

TEST_F(ModelDataTest, MemoryLimits) {
    FileBytes f;
    f.Put32(0, 2);
    const DWORD entries[2][6] = {{32768, 11, 12, 13, 14, 15}, {65536, 21, 22, 23, 24, 25}};
    // An entry takes 24 bytes, a key and five values, and the entries start behind the count at
    // offset 0. Value 2 of entry 1 is therefore at 4 + 24 + 8 = 36.
    for (int e = 0; e < 2; e++)
        for (int v = 0; v < 6; v++) f.Put32(4 + 24 * e + 4 * v, entries[e][v]);
    f.Put32(4 + 24 * 2, 98304);  // beyond the count: not searched
    ASSERT_NE(Load(f), nullptr);
    DRVDEVMODE dm{};
    // Without an output buffer the call still returns the number of values, 5.
    EXPECT_EQ(GetMemoryLimits(file_, &dm, 65536, nullptr), 5);
    const struct {
        DWORD key;
        DWORD want[5];
    } cases[] = {{65536, {22, 21, 23, 24, 25}},
                 {32768, {12, 11, 13, 14, 15}},
                 {49152, {12, 11, 13, 14, 15}},
                 {98304, {12, 11, 13, 14, 15}}};
    for (const auto& c : cases) {
        DWORD out[5] = {};
        EXPECT_EQ(GetMemoryLimits(file_, &dm, c.key, out), 5);
        EXPECT_EQ(std::vector<DWORD>(out, out + 5), std::vector<DWORD>(c.want, c.want + 5))
            << c.key;
    }
}

TEST_F(ModelDataTest, DeviceFeatures) {
    const DWORD own = 0x1 | 0x20 | 0x80 | 0x8000000 | 0x10000000;
    FileBytes f;
    f.Put32(0x308, own);
    f.Put16(0x30C, 2000);
    f.Put16(0x310, 512);
    ASSERT_NE(Load(f), nullptr);
    const struct {
        BYTE etcOption2, imageCorrect;
        DWORD functionFlags, want;
    } cases[] = {
        {0, 0, 0, own},
        {1, 0, 0, own & ~0x8000000u},
        {0, 0x80, 0, own & ~0xA0u},
        {0, 0, 0x04, own & ~0xA0u},
        {0, 0x7F, 0, own},
        {0, 0, 0x02, (own & ~0x10000000u) | 0x20000000},
    };
    for (const auto& c : cases) {
        DRVDEVMODE dm{};
        dm.pd.pdEtcOption2 = c.etcOption2;
        dm.pd.pdImageCorrect = c.imageCorrect;
        dm.pd.pdFunctionFlags = c.functionFlags;
        DEVFEATURES out{};
        GetDeviceFeatures(file_, &dm, &out);
        EXPECT_EQ(out.dwFeatures, c.want) << std::hex << c.functionFlags;
        EXPECT_EQ(out.sMaxPathPoints, 2000);
        EXPECT_EQ(out.sBandSize, 512);
    }
    // A file that has both edge bits keeps them as they are.
    f.Put32(0x308, 0x30000000);
    ASSERT_NE(Load(f), nullptr);
    DRVDEVMODE dm{};
    dm.pd.pdFunctionFlags = 0x02;
    DEVFEATURES out{};
    GetDeviceFeatures(file_, &dm, &out);
    EXPECT_EQ(out.dwFeatures, 0x30000000u);
}

TEST_F(ModelDataTest, DeviceFontsAndBold) {
    FileBytes f;
    f.Put32(0x314, 6);
    const DWORD bold[6] = {12, 24, 1, 2, 3, 1};  // at 0x1F18 ... 0x1F2C
    for (int i = 0; i < 6; i++) f.Put32(0x1F18 + 4 * i, bold[i]);
    ASSERT_NE(Load(f), nullptr);
    DRVDEVMODE dm{};
    // The file says 6 and the query limits it to 4. A nonzero pdReserved250 then gives 0 whatever
    // the file says.
    EXPECT_EQ(GetDeviceFontCount(file_, &dm), 4);
    dm.pd.pdReserved250 = 1;
    EXPECT_EQ(GetDeviceFontCount(file_, &dm), 0);
    LONG out[6];
    GetBoldValues(file_, out);
    // The last value in the file comes out first and the other five move up by one place: 12, 24,
    // 1, 2, 3, 1 becomes 1, 12, 24, 1, 2, 3.
    EXPECT_EQ(std::vector<LONG>(out, out + 6), (std::vector<LONG>{1, 12, 24, 1, 2, 3}));
}

TEST_F(ModelDataTest, DestinationProfileIndex) {
    const struct {
        DWORD media;
        int mode;
        SHORT dpi;
        BYTE bits;
        // The index is built from steps: 12 for a media group, 6 for mode 2, 3 for the higher
        // resolution and 0 to 2 for the colour bits. The first case gives 12 + 6 + 3 + 2 = 23.
        // Values beyond the table still land inside it: media 7 counts as the third group, 1200
        // dpi as the higher resolution and 0x14 by its bit 4, so 24 + 6 + 3 + 2 = 35.
        int want;
    } cases[] = {{2, 2, 600, 4, 23}, {1, 1, 300, 1, 0}, {1, 1, 300, 2, 1},  {1, 1, 300, 3, 0},
                 {1, 1, 600, 1, 3},  {1, 2, 300, 1, 6}, {2, 1, 300, 1, 12}, {7, 2, 1200, 0x14, 35}};
    for (const auto& c : cases) {
        DRVDEVMODE dm{};
        dm.pd.pdMediaType = c.media;
        dm.dm.dmPrintQuality = c.dpi;
        dm.pd.pdColorBits = c.bits;
        EXPECT_EQ(DestProfileIndex(&dm, c.mode), c.want) << c.media << " " << c.dpi;
    }
}

TEST_F(ModelDataTest, ColorProfiles) {
    FileBytes f;
    f.PutName(0x3C0, u"source.icm");
    // Names take 64 bytes, 32 characters, and are placed by the profile index: media 2, mode 2 and
    // 600 dpi with 4 colour bits give 23. Name 22 has no NUL, and name 23 starts right behind it,
    // so a reader that did not stop at 32 characters would run on into dest23.icm.
    f.PutName(0x880 + 64 * 23, u"dest23.icm");
    f.PutName(0x880 + 64 * 22, std::u16string(32, u'n'));  // fills its 32 characters
    ASSERT_NE(Load(f), nullptr);
    DRVDEVMODE dm{};
    dm.pd.pdColorMatchSystem = 1;
    dm.pd.pdMediaType = 2;
    dm.dm.dmPrintQuality = 600;
    dm.pd.pdColorBits = 4;
    std::u16string dir = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3";
    // copy() adds no NUL; the zeroed devmode supplies it.
    dir.copy(dm.pd.pdDriverDir, dir.size());
    WCHAR src[MAX_PATH], dst[MAX_PATH];
    ASSERT_EQ(GetColorProfiles(file_, &dm, 2, src, dst), 0);
    EXPECT_EQ(std::u16string(src), dir + u"\\source.icm");
    EXPECT_EQ(std::u16string(dst), dir + u"\\dest23.icm");
    dm.pd.pdColorBits = 2;
    ASSERT_EQ(GetColorProfiles(file_, &dm, 2, src, dst), 0);
    EXPECT_EQ(std::u16string(dst), dir + u"\\" + std::u16string(32, u'n'));
    // Refusals: no driver matching, a mode other than 1 or 2, an empty name,
    // a path that does not fit.
    EXPECT_EQ(GetColorProfiles(file_, &dm, 3, src, dst), -1);
    // Colour bits 1 lead to index 21, whose name was left empty. The bits are set back afterwards,
    // so that the refusals that follow have a cause of their own.
    dm.pd.pdColorBits = 1;
    EXPECT_EQ(GetColorProfiles(file_, &dm, 2, src, dst), -1);
    dm.pd.pdColorBits = 4;
    dm.pd.pdColorMatchSystem = 0;
    EXPECT_EQ(GetColorProfiles(file_, &dm, 2, src, dst), -1);
    dm.pd.pdColorMatchSystem = 1;
    // The directory field is filled to its end without a NUL, so its length has to be limited by
    // the field itself.
    for (WCHAR& c : dm.pd.pdDriverDir) c = u'd';
    EXPECT_EQ(GetColorProfiles(file_, &dm, 2, src, dst), -1);
    // A path of 259 characters and its NUL fit the buffer; one more does not.
    const std::u16string name = u"\\dest23.icm";
    // The name with its backslash has 11 characters, so the lengths are 248 and 249: 248 + 11 =
    // 259 fits with its NUL, 249 + 11 = 260 does not. The source name is equally long, so both
    // paths reach the limit together.
    for (size_t length : {MAX_PATH - 1 - name.size(), MAX_PATH - name.size()}) {
        SCOPED_TRACE(length);
        std::u16string longDir(length, u'd');
        // The field is still full of d from the step before, so the NUL has to be copied too;
        // without it the directory would not end at the wanted length.
        longDir.push_back(0);
        longDir.copy(dm.pd.pdDriverDir, longDir.size());
        bool fits = length + name.size() < MAX_PATH;
        EXPECT_EQ(GetColorProfiles(file_, &dm, 2, src, dst), fits ? 0 : -1);
        if (fits) {
            EXPECT_EQ(std::u16string(dst).size(), static_cast<size_t>(MAX_PATH - 1));
        }
    }
}

// Values the driver would misuse are refused; their neighbours load. A
// matrix counts only where its entry names a block the file holds.
TEST_F(ModelDataTest, RefusedValues) {
    struct Case {
        const char* what;
        size_t at;
        DWORD value;
        bool word, loads;
    };
    // A size entry lies at 0x1E80 + 0x20 * class + 8 * plane, with the columns first and the rows
    // four bytes later. The third position is class 2, plane 1.
    const size_t size00 = 0x1E80, rows00 = 0x1E84, size21 = 0x1E80 + 0x40 + 8;
    const Case cases[] = {
        {"memory count 32", 0, 32, false, true},
        {"memory count 33", 0, 33, false, false},
        {"band 1", 0x310, 1, true, true},
        {"band 0", 0x310, 0, true, false},
        {"band 0x8000", 0x310, 0x8000, true, false},
        {"path points 5", 0x30C, 5, true, true},
        {"path points 4", 0x30C, 4, true, false},
        {"path points 0xFFFF", 0x30C, 0xFFFF, true, false},
        {"columns 32", size00, 32, false, true},
        {"columns 64", size00, 64, false, false},
        {"columns 12", size00, 12, false, false},
        {"columns 0", size00, 0, false, false},
        {"columns 0x10008 (low word 8)", size00, 0x10008, false, true},
        {"rows 128 of 8 columns", rows00, 128, false, true},
        {"rows 0", rows00, 0, false, false},
        {"rows 3", rows00, 3, false, false},
        {"rows 256 of 8 columns", rows00, 256, false, false},
        {"matrix of no block", size21, 7, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileBytes f;
        f.AddBlocks(2, 2);
        for (int cls = 0; cls < 3; cls++)
            for (int p = 0; p < 4; p++)
                f.Put32(0x1EE0 + 0x10 * cls + 4 * p, cls == 2 ? 3 : cls + 1);
        if (c.word)
            f.Put16(c.at, static_cast<WORD>(c.value));
        else
            f.Put32(c.at, c.value);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(Load(f) != nullptr, c.loads);
        if (!c.loads) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
        }
        EXPECT_EQ(winplat::OpenFileHandles(), 0u);
    }
    // Wider matrices of 32 columns take four bytes a row.
    const struct {
        DWORD columns, rows;
        // Bytes in a row times rows must stay within 128: 32 by 32 takes 4 * 32 = 128, 16 by 64
        // takes 2 * 64 = 128, and doubling the rows of either goes beyond. A single column still
        // takes a whole byte.
        bool loads;
    } sizes[] = {{32, 32, true}, {32, 64, false}, {16, 64, true}, {16, 128, false}, {1, 1, true}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
        FileBytes f;
        f.AddBlocks(1, 1);
        f.Put32(0x1EE0 + 0x10 + 4, 1);
        f.Put32(0x1E80 + 0x20 + 8, c.columns);
        f.Put32(0x1E84 + 0x20 + 8, c.rows);
        EXPECT_EQ(Load(f) != nullptr, c.loads);
    }
}

// Each heap allocation of a load failing in turn: the record, the blocks,
// and the free list and arena that the blocks need. Nothing is held after.
TEST_F(ModelDataTest, EachHeapFailureLoadsNothing) {
    FileBytes f;
    f.AddBlocks(4, 4);
    // The first round in which the load succeeds ends the loop: its failure was planned for an
    // allocation the load did not reach. The bound of 40 keeps a load that fails for some other
    // reason from looping for ever.
    for (unsigned long nth = 1;; nth++) {
        SCOPED_TRACE(nth);
        ASSERT_LT(nth, 40u);
        // The arenas start afresh in each round, so that a load has to make the same allocations
        // again. This is allowed because file_ is null here: a round that loaded a file has left
        // the loop.
        ArenaRelease();
        ASSERT_EQ(ArenaInit(), 0);
        winplat::FailHeapAt(nth);
        MODELDATA* got = Load(f);
        winplat::FailHeapAt(0);
        if (got) break;
        EXPECT_EQ(winplat::OpenFileHandles(), 0u);
        // The arenas made by ArenaInit account for two heap blocks each. A record left behind by
        // the failed load would show as one more.
        EXPECT_EQ(winplat::LiveHeapBlocks(), heapBase_ + 2 * ArenaCount());
        for (int slot = 0; slot < ArenaCount(); slot++)
            EXPECT_EQ(ArenaFreeList(slot)[0].dwSize, static_cast<DWORD>(ARENA_SIZE)) << slot;
    }
}

// The generated file of every model of the family.
class GeneratedModelData : public ModelDataTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        // The arenas have to be there before Load. The generator's bytes then replace the whole
        // buffer, so none of the values that FileBytes starts with can hide a gap in the generated
        // file.
        ModelDataTest::SetUp();
        row_ = tqtools::ModelDataRowOf(GetParam());
        ASSERT_NE(row_, nullptr);
        FileBytes f;
        f.b = tqtools::ModelDataBytes(*row_);
        ASSERT_NE(Load(f), nullptr);
    }
    DWORD Dword(size_t at) const { return ModelDataDword(file_, static_cast<DWORD>(at)); }
    std::vector<DWORD> Keys() const {
        std::vector<DWORD> keys;
        // A key is the first value of its 24-byte entry, so the keys are 24 bytes apart from
        // offset 4.
        for (DWORD i = 0; i < Dword(0); i++) keys.push_back(Dword(4 + 24 * i));
        return keys;
    }
    const tqtools::ModelDataRow* row_ = nullptr;
};

// Range leaves out its end, hence the + 1: the models run from 1 to MODEL_COUNT.
INSTANTIATE_TEST_SUITE_P(EveryModel, GeneratedModelData, testing::Range(1, MODEL_COUNT + 1));

TEST_P(GeneratedModelData, MemoryKeysServeTheModelsSizes) {
    const MODELCAPS& caps = DmModelCaps(GetParam());
    std::vector<DWORD> keys = Keys();
    ASSERT_FALSE(keys.empty());
    // A size without an entry would cause no error, since GetMemoryLimits falls back to the first
    // one. The printer would then be driven with the limits of another memory size, so the keys
    // are compared directly.
    auto has = [&](DWORD kb) { return std::find(keys.begin(), keys.end(), kb) != keys.end(); };
    // A minimum of zero is skipped, as there is no size to look for.
    if (caps.capMemoryMinimum) {
        EXPECT_TRUE(has(caps.capMemoryMinimum));
    }
    EXPECT_TRUE(has(caps.capDefaultMemory));
    for (int i = 0; i < caps.capMemoryChoices.count; i++)
        EXPECT_TRUE(has(caps.capMemoryChoices.items[i]));
    // The build's own list of memory sizes belongs to one model, so it is compared for that model
    // alone.
    if (std::u16string(caps.capName) == kBuildModel.mrModelName) {
        for (int i = 0; i < kBuildModel.mrMemorySizeCount; i++)
            EXPECT_TRUE(has(kBuildModel.mrMemorySizes[i].miValue));
    }
}

// The writer cuts image strips by its fourth limit: a band of rows of
// 14,000 pixels at 4 bytes needs room for one row; every store grows with
// the memory.
TEST_P(GeneratedModelData, LimitsTheWriterAccepts) {
    DRVDEVMODE dm{};
    std::vector<DWORD> keys = Keys();
    std::vector<DWORD> previous;
    for (size_t i = 0; i < keys.size(); i++) {
        SCOPED_TRACE(keys[i]);
        if (i) {
            // Keys rise strictly, which rules out duplicates and makes the fallback entry the one
            // for the smallest memory.
            EXPECT_GT(keys[i], keys[i - 1]);
        }
        std::vector<DWORD> limits(5);
        GetMemoryLimits(file_, &dm, keys[i], limits.data());
        // 14,000 pixels at 4 bytes are 56,000, so with the 32 added the limit has to be above
        // 56,032, even for the smallest memory.
        EXPECT_GT(limits[3], 14000u * 4 + 32);
        // The fifth value is left out; it is not required to grow or to be nonzero.
        for (int v = 0; v < 4; v++) {
            EXPECT_NE(limits[v], 0u) << v;
            if (!previous.empty()) {
                EXPECT_GT(limits[v], previous[v]) << v;
            }
        }
        previous = limits;
    }
}

TEST_P(GeneratedModelData, HeaderValues) {
    // The model name is stored in single bytes and ends with a NUL, while the capability table has
    // it in 16-bit characters; hence the conversion before the comparison.
    const char* name = reinterpret_cast<const char*>(file_->abHeader + 0x1180);
    std::u16string model = DmModelCaps(GetParam()).capName;
    EXPECT_EQ(std::string(name), std::string(model.begin(), model.end()));
    DRVDEVMODE dm{};
    DEVFEATURES features{};
    GetDeviceFeatures(file_, &dm, &features);
    EXPECT_EQ(features.sBandSize, row_->bandSize);
    EXPECT_EQ(features.sMaxPathPoints, row_->maxPathPoints);
    EXPECT_EQ(GetDeviceFontCount(file_, &dm), std::min<int>(row_->deviceFonts, 4));
    EXPECT_EQ(Dword(0x304), row_->tagFlags);
    EXPECT_EQ(Dword(0x1F34), row_->features2);
    EXPECT_EQ(ModelDataWord(file_, 0x318), row_->jobWord);
    EXPECT_EQ(ModelDataWord(file_, 0x31C), row_->modelWord);
    LONG bold[6];
    GetBoldValues(file_, bold);
    // GetBoldValues moves the file's last value to the front, so the row's order is the one after
    // reading, and the generator has to store the values shifted the other way.
    for (int i = 0; i < 6; i++) EXPECT_EQ(bold[i], static_cast<LONG>(row_->bold[i])) << i;
}

// Every destination profile has a name of its own that fits its field.
TEST_P(GeneratedModelData, ProfileNames) {
    DRVDEVMODE dm{};
    dm.pd.pdColorMatchSystem = 1;
    std::u16string dir = u"C:\\d";
    dir.copy(dm.pd.pdDriverDir, dir.size());
    std::vector<std::u16string> seen;
    // Three media, two modes, two resolutions and three colour depths make 36 combinations, one
    // for each index from 0 to 35.
    for (DWORD media : {1u, 2u, 3u})
        for (int mode : {1, 2})
            for (SHORT dpi : {300, 600})
                for (BYTE bits : {1, 2, 4}) {
                    dm.pd.pdMediaType = media;
                    dm.dm.dmPrintQuality = dpi;
                    dm.pd.pdColorBits = bits;
                    WCHAR src[MAX_PATH], dst[MAX_PATH];
                    ASSERT_EQ(GetColorProfiles(file_, &dm, mode, src, dst), 0);
                    EXPECT_EQ(std::u16string(src), dir + u"\\" + row_->sourceProfile);
                    // The + 1 skips the backslash between the directory and the name.
                    std::u16string name = std::u16string(dst).substr(dir.size() + 1);
                    // Staying below 32 characters leaves room for a NUL in the field, although the
                    // query could also read a name that fills it.
                    EXPECT_LT(name.size(), 32u);
                    EXPECT_EQ(std::count(seen.begin(), seen.end(), name), 0);
                    seen.push_back(name);
                }
}

// Pattern L of an A-by-B matrix lights ceil(L * A * B / 255) cells, and every
// cell lit at one level stays lit at the next; the sizes fit the data model
// and the grey plane's 32 by 32 holds the 24-cell reading; tone tables rise
// from 0 to 255.
TEST_P(GeneratedModelData, HalftoneTables) {
    for (int c = 0; c < 3; c++) {
        for (int p = 0; p < 4; p++) {
            SCOPED_TRACE(testing::Message() << "class " << c << " plane " << p);
            DWORD width = Dword(0x1E80 + 0x20 * c + 8 * p) & 0xFFFF;
            DWORD height = Dword(0x1E80 + 0x20 * c + 8 * p + 4) & 0xFFFF;
            const BYTE* block = file_->apMatrix[c][p];
            ASSERT_NE(block, nullptr);
            // Rows start on a byte, so the width is rounded up: 8 columns take one byte, 32 take
            // four.
            DWORD rowBytes = (width + 7) / 8;
            // A power of two has a single bit set, so clearing the lowest one with width & (width
            // - 1) leaves zero. Zero would pass that test as well and is therefore excluded first.
            EXPECT_TRUE(width && !(width & (width - 1)) && width <= 32);
            EXPECT_TRUE(height && !(height & (height - 1)) && rowBytes * height <= 128);
            if (p == 3) {
                EXPECT_EQ(width, 32u);
                EXPECT_EQ(height, 32u);
            }
            for (int level = 0; level < 256; level++) {
                const BYTE* pat = block + 128 * level;
                DWORD lit = 0;
                for (DWORD y = 0; y < height; y++)
                    for (DWORD x = 0; x < width; x++) {
                        // The leftmost pixel is the highest bit: x = 9 is in the second byte under
                        // the mask 0x40.
                        bool on = pat[rowBytes * y + x / 8] & (0x80 >> (x % 8));
                        lit += on;
                        if (on && level < 255) {
                            // The next level's pattern lies 128 bytes further on. Level 255 has no
                            // successor in the block, so it is left out.
                            ASSERT_TRUE(pat[128 + rowBytes * y + x / 8] & (0x80 >> (x % 8)));
                        }
                    }
                // Adding 254 before the division rounds up. In an 8 by 8 matrix level 0 lights 254
                // / 255 = 0 cells, level 1 lights 318 / 255 = 1, and level 255 lights all 64.
                EXPECT_EQ(lit, (level * width * height + 254) / 255) << level;
            }
            // The tone tables are ordered by plane first and class second, the other way round
            // from the size table. Four planes of 0x300 bytes end at 0x1E80, where the sizes
            // begin.
            const BYTE* tone = file_->abHeader + 0x1280 + 0x300 * p + 0x100 * c;
            EXPECT_EQ(tone[0], 0);
            EXPECT_EQ(tone[255], 255);
            for (int v = 1; v < 256; v++) ASSERT_GE(tone[v], tone[v - 1]) << v;
        }
    }
}

// The models differ where the table says they do.
TEST(GeneratedModelDataRows, ModelsDiffer) {
    std::vector<DWORD> tags, features;
    for (int m = 1; m <= MODEL_COUNT; m++) {
        const tqtools::ModelDataRow* row = tqtools::ModelDataRowOf(m);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->model, m);
        tags.push_back(row->tagFlags);
        features.push_back(row->features);
    }
    // Model numbers start at 1, so 0 and the number after the last one have no row.
    EXPECT_EQ(tqtools::ModelDataRowOf(0), nullptr);
    EXPECT_EQ(tqtools::ModelDataRowOf(MODEL_COUNT + 1), nullptr);
    // unique() drops only neighbouring duplicates, so the values are sorted first. What remains
    // has to be at least four different tag values and three different feature values.
    std::sort(tags.begin(), tags.end());
    std::sort(features.begin(), features.end());
    EXPECT_GT(std::unique(tags.begin(), tags.end()) - tags.begin(), 3);
    EXPECT_GT(std::unique(features.begin(), features.end()) - features.begin(), 2);
    // The row chosen for this build has to belong to the model whose name the build carries.
    EXPECT_EQ(std::u16string(DmModelCaps(tqtools::BuildModelDataRow().model).capName),
              kBuildModel.mrModelName);
}

}  // namespace
