// The model data file: loading, the queries, and the file this build
// generates, judged against its own layout and reference formulas.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arena.h"
#include "model_build.h"
#include "model_data.h"
#include "modeldata.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace {

constexpr size_t kHeader = 12048;
constexpr size_t kBlock = 32768;

// A file built byte by byte from the documented layout.
struct FileBytes {
    std::vector<BYTE> b = std::vector<BYTE>(kHeader, 0);
    void Put32(size_t at, DWORD v) {
        for (int i = 0; i < 4; i++) b[at + i] = static_cast<BYTE>(v >> (8 * i));
    }
    void Put16(size_t at, WORD v) { Put32(at, v | (b[at + 2] | b[at + 3] << 8) << 16); }
    void PutName(size_t at, const std::u16string& s) {
        for (size_t i = 0; i < s.size(); i++) Put16(at + 2 * i, s[i]);
    }
    void AddBlocks(DWORD count, DWORD stored) {
        Put32(0x1F10, count);
        for (DWORD i = 0; i < stored; i++) b.insert(b.end(), kBlock, static_cast<BYTE>(i + 1));
    }
};

class ModelDataTest : public tqtest::RootTest {
protected:
    void SetUp() override { ASSERT_EQ(ArenaInit(), 0); }
    void TearDown() override {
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
        FreeModelDataFile(file_);
        file_ = LoadModelDataFile(TEXT("C:\\zntg40.dat"));
        return file_;
    }
    MODELDATA* file_ = nullptr;
};

TEST_F(ModelDataTest, HeaderOnly) {
    FileBytes f;
    f.Put32(0x1EE0, 1);  // names a block the file does not have
    ASSERT_NE(Load(f), nullptr);
    for (BYTE* block : file_->apBlocks) EXPECT_EQ(block, nullptr);
    for (auto& plane : file_->apMatrix)
        for (BYTE* m : plane) EXPECT_EQ(m, nullptr);
}

TEST_F(ModelDataTest, BlocksAndMatrixAddresses) {
    FileBytes f;
    f.AddBlocks(3, 3);
    f.Put32(0x1EE0, 1);             // class 0, plane 0
    f.Put32(0x1EE0 + 4 * 3, 3);     // class 0, plane 3
    f.Put32(0x1EE0 + 0x10, 2);      // class 1, plane 0
    f.Put32(0x1EE0 + 0x20 + 4, 4);  // beyond the block count
    f.Put32(0x1EE0 + 0x20 + 8, 0);
    ASSERT_NE(Load(f), nullptr);
    for (int i = 0; i < 3; i++) {
        ASSERT_NE(file_->apBlocks[i], nullptr);
        EXPECT_EQ(file_->apBlocks[i][0], i + 1);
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
    shortBlock.b.pop_back();
    EXPECT_EQ(Load(shortBlock), nullptr);
    FileBytes shortHeader;
    shortHeader.b.resize(kHeader - 1);
    EXPECT_EQ(Load(shortHeader), nullptr);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(LoadModelDataFile(TEXT("C:\\missing.dat")), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(winplat::OpenFileHandles(), 0u);
}

TEST_F(ModelDataTest, ReadAndHeapFailuresLoadNothing) {
    FileBytes f;
    f.AddBlocks(2, 2);
    for (unsigned long nth : {1ul, 2ul, 3ul}) {  // header, then each block
        SCOPED_TRACE(nth);
        winplat::FailFileOpAt(winplat::FileOp::Read, nth);
        EXPECT_EQ(Load(f), nullptr);
        EXPECT_EQ(winplat::OpenFileHandles(), 0u);
    }
    winplat::FailFileOpAt(winplat::FileOp::Read, 0);
    // From fresh arenas the record and the first block share the first
    // arena; the second block needs a second one, which the heap refuses.
    ArenaRelease();
    ASSERT_EQ(ArenaInit(), 0);
    winplat::FailHeapAt(1);
    EXPECT_EQ(Load(f), nullptr);
    winplat::FailHeapAt(0);
    EXPECT_NE(Load(f), nullptr);
}

TEST_F(ModelDataTest, MemoryLimits) {
    FileBytes f;
    f.Put32(0, 2);
    const DWORD entries[2][6] = {{32768, 11, 12, 13, 14, 15}, {65536, 21, 22, 23, 24, 25}};
    for (int e = 0; e < 2; e++)
        for (int v = 0; v < 6; v++) f.Put32(4 + 24 * e + 4 * v, entries[e][v]);
    f.Put32(4 + 24 * 2, 98304);  // beyond the count: not searched
    ASSERT_NE(Load(f), nullptr);
    DRVDEVMODE dm{};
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
    EXPECT_EQ(GetDeviceFontCount(file_, &dm), 4);
    dm.pd.pdReserved250 = 1;
    EXPECT_EQ(GetDeviceFontCount(file_, &dm), 0);
    LONG out[6];
    GetBoldValues(file_, out);
    EXPECT_EQ(std::vector<LONG>(out, out + 6), (std::vector<LONG>{1, 12, 24, 1, 2, 3}));
}

TEST_F(ModelDataTest, DestinationProfileIndex) {
    const struct {
        DWORD media;
        int mode;
        SHORT dpi;
        BYTE bits;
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
    f.PutName(0x880 + 64 * 23, u"dest23.icm");
    f.PutName(0x880 + 64 * 22, std::u16string(32, u'n'));  // fills its 32 characters
    ASSERT_NE(Load(f), nullptr);
    DRVDEVMODE dm{};
    dm.pd.pdColorMatchSystem = 1;
    dm.pd.pdMediaType = 2;
    dm.dm.dmPrintQuality = 600;
    dm.pd.pdColorBits = 4;
    std::u16string dir = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3";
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
    dm.pd.pdColorBits = 1;
    EXPECT_EQ(GetColorProfiles(file_, &dm, 2, src, dst), -1);
    dm.pd.pdColorBits = 4;
    dm.pd.pdColorMatchSystem = 0;
    EXPECT_EQ(GetColorProfiles(file_, &dm, 2, src, dst), -1);
    dm.pd.pdColorMatchSystem = 1;
    for (WCHAR& c : dm.pd.pdDriverDir) c = u'd';
    EXPECT_EQ(GetColorProfiles(file_, &dm, 2, src, dst), -1);
}

// The file of this build's model, as the generator writes it.
class GeneratedModelData : public ModelDataTest {
protected:
    void SetUp() override {
        ModelDataTest::SetUp();
        std::vector<BYTE> bytes = tqtools::ModelDataBytes(tqtools::BuildModelData());
        FileBytes f;
        f.b = bytes;
        ASSERT_NE(Load(f), nullptr);
    }
};

TEST_F(GeneratedModelData, MemoryTableServesTheModelsMemorySizes) {
    ASSERT_EQ(ModelDataDword(file_, 0), kBuildModel.mrMemorySizeCount);
    DRVDEVMODE dm{};
    for (int i = 0; i < kBuildModel.mrMemorySizeCount; i++) {
        DWORD kb = kBuildModel.mrMemorySizes[i].miValue;
        EXPECT_EQ(ModelDataDword(file_, 4 + 24 * i), kb);
        DWORD limits[5];
        GetMemoryLimits(file_, &dm, kb, limits);
        // The writer needs image-strip memory; the stores grow with memory.
        EXPECT_NE(limits[3], 0u) << kb;
        if (i > 0) {
            DWORD previous[5];
            GetMemoryLimits(file_, &dm, kBuildModel.mrMemorySizes[i - 1].miValue, previous);
            for (int v = 0; v < 4; v++) EXPECT_GE(limits[v], previous[v]) << kb;
        }
    }
}

// Pattern L of an n-by-n matrix lights ceil(L * n * n / 256) cells, and every
// cell lit at one level stays lit at the next.
TEST_F(GeneratedModelData, DitherPatternsLightTheirShareOfCells) {
    for (int c = 0; c < 3; c++) {
        for (int p = 0; p < 4; p++) {
            SCOPED_TRACE(testing::Message() << "class " << c << " plane " << p);
            DWORD width = ModelDataDword(file_, 0x1E80 + 0x20 * c + 8 * p) & 0xFFFF;
            DWORD height = ModelDataDword(file_, 0x1E80 + 0x20 * c + 8 * p + 4) & 0xFFFF;
            const BYTE* block = file_->apMatrix[c][p];
            ASSERT_NE(block, nullptr);
            ASSERT_TRUE(width && !(width & (width - 1)) && width <= 32);
            ASSERT_TRUE(height && !(height & (height - 1)));
            DWORD rowBytes = (width + 7) / 8;
            ASSERT_LE(rowBytes * height, 128u);
            for (int level = 0; level < 256; level++) {
                const BYTE* pat = block + 128 * level;
                DWORD lit = 0;
                for (DWORD y = 0; y < height; y++)
                    for (DWORD x = 0; x < width; x++) {
                        bool on = pat[rowBytes * y + x / 8] & (0x80 >> (x % 8));
                        lit += on;
                        if (on && level < 255) {
                            ASSERT_TRUE(pat[128 + rowBytes * y + x / 8] & (0x80 >> (x % 8)));
                        }
                    }
                EXPECT_EQ(lit, (level * width * height + 255) / 256) << level;
            }
            const BYTE* tone = file_->abHeader + 0x1280 + 0x300 * p + 0x100 * c;
            for (int v = 0; v < 256; v++) ASSERT_EQ(tone[v], v);
        }
    }
}

TEST_F(GeneratedModelData, NamesTheModel) {
    const char* name = reinterpret_cast<const char*>(file_->abHeader + 0x1180);
    std::u16string model = kBuildModel.mrModelName;
    EXPECT_EQ(std::string(name), std::string(model.begin(), model.end()));
    DRVDEVMODE dm{};
    DEVFEATURES features{};
    GetDeviceFeatures(file_, &dm, &features);
    EXPECT_GT(features.sBandSize, 0);
    EXPECT_GT(features.sMaxPathPoints, 0);
}

}  // namespace
