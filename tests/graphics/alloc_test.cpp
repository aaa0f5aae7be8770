// Every engine allocation failing in turn: the call that meets it fails
// with ERROR_NOT_ENOUGH_MEMORY and nothing is left behind.
#include "engine_fixture.h"

using namespace enginetest;

namespace {

// Creates and draws with one object of each kind; false at the first
// failure, after releasing what it made.
bool Scenario() {
    // Each creation below is tried even when an earlier one returned null, so the error code of
    // the failed allocation has to outlast the later successes and the releases at the end.
    std::vector<ULONG> colors = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00};
    HPALETTE indexed = EngCreatePalette(PAL_INDEXED, 4, colors.data(), 0, 0, 0);
    HPALETTE rgb = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    HPALETTE fields = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xF800, 0x07E0, 0x1F);
    XLATEOBJ* fromIndexed = indexed && rgb ? winplat::MakeTranslation(indexed, rgb) : nullptr;
    XLATEOBJ* fromFields = fields && rgb ? winplat::MakeTranslation(fields, rgb) : nullptr;
    HBITMAP target = EngCreateBitmap(SIZEL{16, 8}, 0, BMF_24BPP, 0, nullptr);
    HBITMAP mask = EngCreateBitmap(SIZEL{16, 8}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
    HBITMAP wide = EngCreateBitmap(SIZEL{4, 4}, 0, BMF_16BPP, 0, nullptr);
    // A run of 16 pixels of index 2 and an end of line, then three literal pixels 1, 2, 3 with a
    // pad byte to keep the stream at even length, then end of bitmap.
    BYTE rle[] = {0x10, 0x02, 0x00, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x01};
    HBITMAP runs = EngCreateBitmap(SIZEL{16, 8}, sizeof(rle), BMF_8RLE, 0, rle);
    CLIPOBJ* clip = winplat::MakeClip({{0, 0, 8, 8}, {8, 2, 16, 6}});
    BRUSHOBJ* brush = winplat::MakePatternBrush(2, 1, {0x0000FF, 0xFF0000});
    BRUSHOBJ* hatch = winplat::MakeHatchBrush(HS_CROSS, 0, 0xFFFFFF);

    bool ok = fromIndexed && fromFields && target && mask && wide && runs && clip && brush && hatch;
    SURFOBJ* t = ok ? EngLockSurface(reinterpret_cast<HSURF>(target)) : nullptr;
    SURFOBJ* m = ok ? EngLockSurface(reinterpret_cast<HSURF>(mask)) : nullptr;
    SURFOBJ* w = ok ? EngLockSurface(reinterpret_cast<HSURF>(wide)) : nullptr;
    SURFOBJ* r = ok ? EngLockSurface(reinterpret_cast<HSURF>(runs)) : nullptr;
    RECTL all = {0, 0, 16, 8}, part = {2, 1, 14, 7}, small = {0, 0, 4, 4};
    POINTL zero = {0, 0}, shift = {1, 1};
    // The chain stops at the first call that fails. The last copy has the target as its own
    // source, moving pixels from (1, 1) to (2, 1), so the two areas overlap.
    ok = ok && EngEraseSurface(t, &all, 0xFFFFFF) &&
         EngBitBlt(t, r, m, clip, fromIndexed, &all, &zero, &zero, brush, &zero, 0xCCF0) &&
         EngBitBlt(t, nullptr, nullptr, nullptr, nullptr, &part, nullptr, nullptr, hatch, &zero,
                   0x5A5A) &&
         EngStretchBlt(t, w, nullptr, clip, fromFields, nullptr, nullptr, &all, &small, nullptr,
                       COLORONCOLOR) &&
         EngCopyBits(t, t, nullptr, nullptr, &part, &shift);

    for (SURFOBJ* so : {t, m, w, r})
        if (so) EngUnlockSurface(so);
    for (HBITMAP h : {target, mask, wide, runs})
        if (h) EngDeleteSurface(reinterpret_cast<HSURF>(h));
    // Clips, brushes and translations come here unchecked, null included, while surfaces and
    // palettes are tested first. Translations go before the palettes they were made from.
    winplat::DeleteClip(clip);
    winplat::DeleteBrush(brush);
    winplat::DeleteBrush(hatch);
    winplat::DeleteTranslation(fromIndexed);
    winplat::DeleteTranslation(fromFields);
    for (HPALETTE h : {indexed, rgb, fields})
        if (h) EngDeletePalette(h);
    return ok;
}

TEST(AllocTest, EachEngineAllocationFailingLeavesNothingBehind) {
    LiveCounts before;
    bool succeeded = false;
    unsigned long n = 1;
    // If the scenario makes 30 allocations, rounds 1 to 30 fail, round 31 succeeds and n leaves
    // the loop as 32.
    for (; n < 500 && !succeeded; ++n) {
        SCOPED_TRACE(n);
        winplat::FailEngineAllocAt(n);
        SetLastError(0xdeadbeef);
        succeeded = Scenario();
        // Zero disarms the failure, so that the checks below run with a working allocator.
        winplat::FailEngineAllocAt(0);
        if (!succeeded) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
        }
        before.ExpectSame();
    }
    EXPECT_TRUE(succeeded);
    EXPECT_GT(n, 20u) << "the scenario meets many allocations";
}

}  // namespace
