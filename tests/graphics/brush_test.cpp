// Brush objects and their realisation through the driver's DrvRealizeBrush.
#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"
#include "winddi.h"
#include "winplat_test.h"

namespace {

// What the driver's DrvRealizeBrush received, and how it answers.
struct Realizer {
    // RecordRealize adds one for each time the engine asks for a realisation, so a count of 1
    // after two requests shows that the first result was kept.
    int calls = 0;
    BRUSHOBJ* pbo = nullptr;
    SURFOBJ* target = nullptr;
    SURFOBJ* pattern = nullptr;
    // A hatch brush passes its HS_ style here, while both kinds of pattern brush pass HS_DDI_MAX.
    ULONG iHatch = 0;
    std::vector<ULONG> entries;  // of the translation, through XLATEOBJ_iXlate
    std::vector<BYTE> firstRow;  // of the pattern, from pvScan0
    BOOL answer = TRUE;
    // Size asked of BRUSHOBJ_pvAllocRbrush. 0 skips the allocation, so the hook can answer without
    // leaving a realisation.
    ULONG bytes = 64;
};
// The hook is a plain function with no argument for the test's own data, so it reports through
// this global. A test that realises more than once assigns a fresh Realizer before each brush, or
// counts from the brush before would carry over.
Realizer g_realizer;

// Stands in for the driver's DrvRealizeBrush. It records its arguments, then allocates, then
// answers, so a test can check what the engine passed even when the answer is a failure.
BOOL WINAPI RecordRealize(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ*,
                          XLATEOBJ* pxlo, ULONG iHatch) {
    Realizer& r = g_realizer;
    ++r.calls;
    r.pbo = pbo;
    r.target = target;
    r.pattern = pattern;
    r.iHatch = iHatch;
    r.entries.clear();
    // Indices 0 and 1 cover the two colours of a 1-bpp pattern or a hatch.
    for (ULONG i = 0; i < 2; ++i) r.entries.push_back(XLATEOBJ_iXlate(pxlo, i));
    // A hatch brush comes with no pattern surface, so the row is read only when there is one. Four
    // bytes are one whole row of the 8-pixel, 1-bpp pattern.
    if (pattern)
        r.firstRow.assign(static_cast<BYTE*>(pattern->pvScan0),
                          static_cast<BYTE*>(pattern->pvScan0) + 4);
    // The block is allocated before the answer is given. With answer FALSE this leaves the engine
    // holding a block that it has to drop again.
    if (r.bytes) {
        auto* p = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(pbo, r.bytes));
        if (!p) return FALSE;
        // A mark by which the test knows the pointer from BRUSHOBJ_pvGetRbrush as this block.
        p[0] = 0x5A;
    }
    return r.answer;
}

class BrushRealize : public ::testing::Test {
protected:
    void SetUp() override { g_realizer = Realizer{}; }
    // Runs after each test of the fixture: a brush left undeleted, or a realisation that outlived
    // its brush, fails the test that made it.
    void TearDown() override {
        EXPECT_EQ(winplat::LiveBrushes(), 0u);
        EXPECT_EQ(winplat::LiveRealizedBrushes(), 0u);
    }
    // Only its address matters: it is handed to SetBrushRealizeHook and must arrive unchanged as
    // the hook's target.
    SURFOBJ target_{};
};

// A 1-bpp 8 x 8 pattern, one byte of each row set.
winplat::BrushPattern Mono(bool topDown) {
    winplat::BrushPattern p;
    p.topDown = topDown;
    // Each row takes four bytes and starts with a different value, 0x0F for y = 0 up to 0x16 for y
    // = 7, so the first byte tells which row a pointer refers to.
    for (int y = 0; y < 8; ++y) p.rows.insert(p.rows.end(), {BYTE(0x0F + y), 0, 0, 0});
    p.table = {0x0000FF, 0xFFFFFF};  // text colour, background
    return p;
}

TEST_F(BrushRealize, OnceForEachPatternAndHatchBrush) {
    struct Case {
        const char* name;
        BRUSHOBJ* pbo;
        ULONG iHatch;
        // What indices 0 and 1 translate to. For the hatch that is the last colour argument, then
        // the one before it; for the bitmap pattern it is the table; for the device pattern each
        // index comes back as itself.
        std::vector<ULONG> entries;
        bool pattern;
    } cases[] = {
        {"hatch",
         winplat::MakeHatchBrush(HS_CROSS, 0x112233, 0xAABBCC),
         HS_CROSS,
         {0xAABBCC, 0x112233},
         false},
        {"mono pattern",
         winplat::MakeBitmapPatternBrush(Mono(true)),
         HS_DDI_MAX,
         {0x0000FF, 0xFFFFFF},
         true},
        {"device pattern",
         winplat::MakePatternBrush(2, 1, {0x010203, 0x040506}),
         HS_DDI_MAX,
         {0, 1},
         true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_realizer = Realizer{};
        ASSERT_NE(c.pbo, nullptr);
        // All bits set marks a brush that has no single colour, which is what sends a driver to
        // BRUSHOBJ_pvGetRbrush.
        EXPECT_EQ(c.pbo->iSolidColor, 0xFFFFFFFFu);
        ASSERT_TRUE(winplat::SetBrushRealizeHook(c.pbo, RecordRealize, &target_));
        // The first request runs the hook. The pointer is also stored in pvRbrush, and the second
        // request below returns it without another call.
        auto* first = static_cast<BYTE*>(BRUSHOBJ_pvGetRbrush(c.pbo));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first[0], 0x5A);
        EXPECT_EQ(c.pbo->pvRbrush, first);
        EXPECT_EQ(BRUSHOBJ_pvGetRbrush(c.pbo), first);
        EXPECT_EQ(g_realizer.calls, 1);
        EXPECT_EQ(g_realizer.pbo, c.pbo);
        EXPECT_EQ(g_realizer.target, &target_);
        EXPECT_EQ(g_realizer.iHatch, c.iHatch);
        EXPECT_EQ(g_realizer.pattern != nullptr, c.pattern);
        EXPECT_EQ(g_realizer.entries, c.entries);
        EXPECT_EQ(winplat::LiveRealizedBrushes(), 1u);
        winplat::DeleteBrush(c.pbo);
        // Deleting the brush releases its realisation too; the driver has no separate call to
        // make.
        EXPECT_EQ(winplat::LiveRealizedBrushes(), 0u);
    }
}

// A solid brush is described fully by iSolidColor and flColorType. Even with a hook set, asking
// for its realisation gives null and leaves the hook uncalled.
TEST_F(BrushRealize, NeverForASolidBrush) {
    BRUSHOBJ* pbo = winplat::MakeSolidBrush(0x123456, BR_CMYKCOLOR);
    ASSERT_NE(pbo, nullptr);
    EXPECT_EQ(pbo->iSolidColor, 0x123456u);
    EXPECT_EQ(pbo->flColorType, ULONG(BR_CMYKCOLOR));
    ASSERT_TRUE(winplat::SetBrushRealizeHook(pbo, RecordRealize, &target_));
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), nullptr);
    EXPECT_EQ(g_realizer.calls, 0);
    winplat::DeleteBrush(pbo);
}

TEST_F(BrushRealize, AFailedRealisationLeavesNothing) {
    // 0 refuses before any allocation, 16 refuses after one. Both must end with no live
    // realisation.
    for (ULONG bytes : {0u, 16u}) {
        g_realizer = Realizer{};
        g_realizer.answer = FALSE;
        g_realizer.bytes = bytes;
        BRUSHOBJ* pbo = winplat::MakeHatchBrush(HS_VERTICAL, 0, 0xFFFFFF);
        ASSERT_TRUE(winplat::SetBrushRealizeHook(pbo, RecordRealize, &target_));
        EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), nullptr);
        EXPECT_EQ(winplat::LiveRealizedBrushes(), 0u);
        // The failure is remembered for the brush: the second request gives null while the call
        // count stays at 1.
        EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), nullptr) << "not asked again";
        EXPECT_EQ(g_realizer.calls, 1);
        winplat::DeleteBrush(pbo);
    }
    // TRUE without a realisation gives none either.
    g_realizer = Realizer{};
    // The hook now answers TRUE but allocates nothing, and the result is still null, because the
    // pointer comes from the allocation and not from the answer.
    g_realizer.bytes = 0;
    BRUSHOBJ* pbo = winplat::MakeHatchBrush(HS_VERTICAL, 0, 0xFFFFFF);
    ASSERT_TRUE(winplat::SetBrushRealizeHook(pbo, RecordRealize, &target_));
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), nullptr);
    winplat::DeleteBrush(pbo);
}

TEST_F(BrushRealize, RefusesWhatIsNotABrushOfTheEngine) {
    // Its fields look like those of an unrealised pattern brush, so the engine has to tell its own
    // brushes by something other than their contents.
    BRUSHOBJ foreign{0xFFFFFFFF, nullptr, 0};
    // A value the engine does not set, so the check that follows proves that the call itself
    // stored ERROR_INVALID_PARAMETER.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(&foreign), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(BRUSHOBJ_pvAllocRbrush(&foreign, 16), nullptr);
    EXPECT_FALSE(winplat::SetBrushRealizeHook(&foreign, RecordRealize, &target_));
    // A pattern brush with no realiser set gives nothing.
    BRUSHOBJ* pbo = winplat::MakeBitmapPatternBrush(Mono(true));
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), nullptr);
    EXPECT_EQ(BRUSHOBJ_pvAllocRbrush(pbo, 0), nullptr);
    winplat::DeleteBrush(pbo);
}

TEST_F(BrushRealize, PatternSurfaceKeepsItsFormatAndOrientation) {
    for (bool topDown : {true, false}) {
        g_realizer = Realizer{};
        BRUSHOBJ* pbo = winplat::MakeBitmapPatternBrush(Mono(topDown));
        ASSERT_NE(pbo, nullptr);
        ASSERT_TRUE(winplat::SetBrushRealizeHook(pbo, RecordRealize, &target_));
        ASSERT_NE(BRUSHOBJ_pvGetRbrush(pbo), nullptr);
        // The surface is read here after the hook has returned, so it has to stay valid until
        // DeleteBrush.
        SURFOBJ* so = g_realizer.pattern;
        ASSERT_NE(so, nullptr);
        EXPECT_EQ(so->iBitmapFormat, ULONG(BMF_1BPP));
        EXPECT_EQ(so->sizlBitmap.cx, 8);
        EXPECT_EQ((so->fjBitmap & BMF_TOPDOWN) != 0, topDown);
        // pvScan0 points at the top row in both orientations; only the place of that row in memory
        // differs.
        EXPECT_EQ(g_realizer.firstRow[0], 0x0F) << "the top row at pvScan0";
        // pvBits is the start of memory: the top row when top-down, the
        // bottom row otherwise.
        EXPECT_EQ(static_cast<BYTE*>(so->pvBits)[0], topDown ? 0x0F : 0x0F + 7);
        winplat::DeleteBrush(pbo);
    }
}

// The engine draws a pattern brush in the device values its table gives.
TEST_F(BrushRealize, EngineDrawsPatternsThroughTheirTable) {
    winplat::BrushPattern p;
    p.format = BMF_4BPP;
    p.cx = 2;
    p.cy = 1;
    // One row of two 4-bpp pixels, padded to four bytes. The high half of 0x31 is the left pixel,
    // so the indices are 3 and then 1.
    p.rows = {0x31, 0, 0, 0};
    p.table.assign(16, 0);
    p.table[3] = 0x300;
    p.table[1] = 0x100;
    BRUSHOBJ* pbo = winplat::MakeBitmapPatternBrush(p);
    ASSERT_NE(pbo, nullptr);
    enginetest::Bitmap dst(4, 1, BMF_32BPP);
    RECTL r{0, 0, 4, 1};
    POINTL origin{0, 0};
    // 0xF0F0 copies the pattern alone, so no source or mask is needed. With the origin at 0 and a
    // width of 2, x = 0 and x = 2 both take index 3 and become 0x300, and x = 1 takes index 1 and
    // becomes 0x100.
    ASSERT_TRUE(EngBitBlt(dst.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo,
                          &origin, 0xF0F0));
    EXPECT_EQ(enginetest::GetPixel(dst.so(), 0, 0), 0x300u);
    EXPECT_EQ(enginetest::GetPixel(dst.so(), 1, 0), 0x100u);
    EXPECT_EQ(enginetest::GetPixel(dst.so(), 2, 0), 0x300u);
    winplat::DeleteBrush(pbo);
    // A table too short for the format, or rows of the wrong size.
    p.table.resize(4);
    // A 4-bpp pixel can hold 16 indices, so a table of 4 would leave some without a colour.
    EXPECT_EQ(winplat::MakeBitmapPatternBrush(p), nullptr);
    // The table is made long enough again, so that the missing row byte is the only reason left
    // for the refusal.
    p.table.resize(16);
    p.rows.pop_back();
    EXPECT_EQ(winplat::MakeBitmapPatternBrush(p), nullptr);
}

}  // namespace
