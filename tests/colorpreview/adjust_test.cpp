// The preview's adjustment formulas on literal colours, its direct-mapped
// colour cache and the conversion of colour tables through both.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "colorpreview.h"
#include "levels.h"
#include "winplat_test.h"

namespace {

using cptest::Levels;

std::unique_ptr<DRVDEVMODE> Settings(const Levels& l) {
    auto dm = std::make_unique<DRVDEVMODE>();
    std::memset(dm.get(), 0, sizeof *dm);
    cptest::SetLevels(dm.get(), l);
    return dm;
}

// Colours as the formulas take them: red in the low byte.
constexpr DWORD Rgb(DWORD r, DWORD g, DWORD b) { return r | g << 8 | b << 16; }

TEST(AdjustColorTest, EdgeCasesOfEachSetting) {
    const struct {
        const char* what;
        Levels levels;
        DWORD in, out;
    } cases[] = {
        {"brightness 100", {.brightness = 100}, Rgb(128, 128, 128), Rgb(203, 203, 203)},
        {"brightness 0", {.brightness = 0}, Rgb(128, 128, 128), Rgb(53, 53, 53)},
        {"white at brightness 100", {.brightness = 100}, Rgb(255, 255, 255), Rgb(255, 255, 255)},
        {"white at brightness 0", {.brightness = 0}, Rgb(255, 255, 255), Rgb(255, 255, 255)},
        {"red at brightness 100", {.brightness = 100}, Rgb(255, 0, 0), Rgb(255, 43, 44)},
        {"contrast 100", {.contrast = 100}, Rgb(128, 128, 128), Rgb(128, 128, 128)},
        {"contrast 0", {.contrast = 0}, Rgb(255, 255, 255), Rgb(205, 205, 205)},
        {"saturation 0", {.saturation = 0}, Rgb(255, 0, 0), Rgb(210, 13, 45)},
        {"saturation 100", {.saturation = 100}, Rgb(255, 0, 0), Rgb(255, 0, 0)},
        {"red level 100", {.red = 100}, Rgb(0, 0, 0), Rgb(50, 0, 0)},
        {"blue level 0", {.blue = 0}, Rgb(255, 255, 255), Rgb(255, 255, 205)},
        {"green level 0 floors at 0", {.green = 0}, Rgb(10, 20, 30), Rgb(10, 0, 30)},
        {"levels before contrast", {.contrast = 0, .red = 100}, Rgb(0, 0, 0), Rgb(80, 50, 50)},
        {"bytes past 100",
         {.brightness = 255, .contrast = 255},
         Rgb(128, 128, 128),
         Rgb(255, 255, 255)},
        {"mono settings ignored",
         {.monoBrightness = 0, .monoContrast = 0},
         Rgb(1, 2, 3),
         Rgb(1, 2, 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdjustColor(Settings(c.levels).get(), c.in), c.out) << c.what;
}

TEST(AdjustColorTest, AllNeutralReturnsAnyInputUnchanged) {
    auto neutral = Settings({});
    for (DWORD c : {0u, 0xFFFFFFu, 0x123456u, 0xFF000080u, 0x01010101u, 0x00FF00u})
        EXPECT_EQ(AdjustColor(neutral.get(), c), c) << std::hex << c;
}

TEST(AdjustGreyTest, LuminanceThroughMonoBrightnessAndContrast) {
    const struct {
        const char* what;
        Levels levels;
        DWORD in, out;
    } cases[] = {
        {"pure red", {}, Rgb(255, 0, 0), 76},
        {"white", {}, Rgb(255, 255, 255), 255},
        {"pure green", {}, Rgb(0, 255, 0), 150},
        {"mono brightness 100", {.monoBrightness = 100}, Rgb(128, 128, 128), 203},
        {"mono brightness 0", {.monoBrightness = 0}, Rgb(128, 128, 128), 53},
        {"mono contrast 100", {.monoContrast = 100}, Rgb(128, 128, 128), 128},
        {"mono contrast 0", {.monoContrast = 0}, Rgb(255, 255, 255), 205},
        {"mono contrast 100 past white", {.monoContrast = 100}, Rgb(255, 255, 255), 255},
        {"colour settings ignored",
         {.brightness = 0, .contrast = 0, .red = 100},
         Rgb(128, 128, 128),
         128},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdjustGrey(Settings(c.levels).get(), c.in), c.out) << c.what;
}

class ColorCacheTest : public ::testing::Test {
protected:
    void SetUp() override { live_ = winplat::LiveHeapBlocks(); }
    void TearDown() override {
        winplat::FailHeapAt(0);
        EXPECT_EQ(winplat::LiveHeapBlocks(), live_) << "every block given back";
    }
    size_t live_ = 0;
};

TEST_F(ColorCacheTest, EntriesAreDirectMappedByColourModulo1999) {
    PPREVIEWCACHEENTRY cache = CreateColorCache();
    ASSERT_NE(cache, nullptr);
    for (int i = 0; i < COLOR_CACHE_ENTRIES; ++i) ASSERT_EQ(cache[i].used, 0) << i;
    DWORD v = 0xdeadbeef;
    EXPECT_EQ(LookupColorCache(cache, 5, &v), 0);
    EXPECT_EQ(v, 0xdeadbeefu) << "a miss writes nothing";
    EXPECT_EQ(StoreColorCache(cache, 5, 0x111111), 1);
    EXPECT_EQ(LookupColorCache(cache, 5, &v), 1);
    EXPECT_EQ(v, 0x111111u);
    EXPECT_EQ(cache[5].key, 5u);
    // 5 + 1999 takes the same entry and pushes 5 out.
    EXPECT_EQ(LookupColorCache(cache, 5 + 1999, &v), 0);
    EXPECT_EQ(StoreColorCache(cache, 5 + 1999, 0x222222), 1);
    EXPECT_EQ(LookupColorCache(cache, 5, &v), 0);
    EXPECT_EQ(LookupColorCache(cache, 5 + 1999, &v), 1);
    EXPECT_EQ(v, 0x222222u);
    // The last entry and an input whose remainder wraps.
    EXPECT_EQ(StoreColorCache(cache, 0xFFFFFF, 7), 1);
    EXPECT_EQ(cache[0xFFFFFF % 1999].key, 0xFFFFFFu);
    EXPECT_EQ(StoreColorCache(cache, 1998, 8), 1);
    EXPECT_EQ(cache[1998].value, 8u);
    ClearColorCache(cache);
    EXPECT_EQ(LookupColorCache(cache, 5 + 1999, &v), 0);
    EXPECT_EQ(cache[1998].used, 0);
    FreeColorCache(cache);
}

TEST_F(ColorCacheTest, NullCacheIsIgnored) {
    DWORD v = 0;
    EXPECT_EQ(LookupColorCache(nullptr, 1, &v), 0);
    EXPECT_EQ(StoreColorCache(nullptr, 1, 2), 0);
    ClearColorCache(nullptr);
    FreeColorCache(nullptr);
}

TEST_F(ColorCacheTest, HeapFailureGivesNoCache) {
    winplat::FailHeapAt(1);
    EXPECT_EQ(CreateColorCache(), nullptr);
    UICONTEXT context{};
    winplat::FailHeapAt(1);
    EXPECT_FALSE(OpenColorPreview(&context));
    EXPECT_EQ(context.ucColorPreview, nullptr);
}

TEST_F(ColorCacheTest, OpeningAgainReplacesTheCacheWithoutLeaking) {
    UICONTEXT context{};
    ASSERT_TRUE(OpenColorPreview(&context));
    ASSERT_NE(context.ucColorPreview, nullptr);
    StoreColorCache(static_cast<PPREVIEWCACHEENTRY>(context.ucColorPreview), 9, 9);
    ASSERT_TRUE(OpenColorPreview(&context));
    EXPECT_EQ(winplat::LiveHeapBlocks(), live_ + 1) << "the first cache freed";
    DWORD v;
    EXPECT_EQ(LookupColorCache(static_cast<PPREVIEWCACHEENTRY>(context.ucColorPreview), 9, &v), 0)
        << "a fresh cache";
    CloseColorPreview(&context);
    EXPECT_EQ(context.ucColorPreview, nullptr);
    CloseColorPreview(&context);
    CloseColorPreview(nullptr);
    EXPECT_FALSE(OpenColorPreview(nullptr));
}

RGBQUAD Quad(DWORD rgb) { return {BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb), 0x5A}; }

DWORD KeyOf(const RGBQUAD& q) { return Rgb(q.rgbRed, q.rgbGreen, q.rgbBlue); }

TEST_F(ColorCacheTest, PaletteConversionFillsAndUsesTheCache) {
    auto settings = Settings({.brightness = 100, .monoBrightness = 100});
    UICONTEXT context{};
    ASSERT_TRUE(OpenColorPreview(&context));
    auto* cache = static_cast<PPREVIEWCACHEENTRY>(context.ucColorPreview);
    // Two entries of one colour, two of one slot, and an entry whose cached
    // value stands in for its conversion.
    const DWORD in[4] = {Rgb(128, 128, 128), Rgb(10, 20, 30), Rgb(217, 27, 30), Rgb(1, 1, 1)};
    static_assert(Rgb(10, 20, 30) % 1999 == Rgb(217, 27, 30) % 1999);
    RGBQUAD table[4], out[4];
    for (int i = 0; i < 4; ++i) table[i] = Quad(in[i]);
    StoreColorCache(cache, Rgb(1, 1, 1), Rgb(7, 8, 9));
    ConvertPaletteColor(&context, settings.get(), 2, table, out);
    const DWORD want[4] = {Rgb(203, 203, 203), Rgb(20, 30, 40), Rgb(255, 76, 79), Rgb(7, 8, 9)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(KeyOf(out[i]), want[i]) << i;
        EXPECT_EQ(out[i].rgbReserved, 0) << i;
    }
    DWORD v;
    EXPECT_EQ(LookupColorCache(cache, Rgb(217, 27, 30), &v), 1) << "the later one kept";
    EXPECT_EQ(v, want[2]);
    EXPECT_EQ(LookupColorCache(cache, Rgb(128, 128, 128), &v), 1);
    EXPECT_EQ(v, want[0]);

    // Grey levels, without a cache converted directly.
    CloseColorPreview(&context);
    ConvertPaletteGrey(&context, settings.get(), 2, table, out);
    const BYTE grey[4] = {203, 28, 133, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(KeyOf(out[i]), Rgb(grey[i], grey[i], grey[i])) << i;
}

}  // namespace
