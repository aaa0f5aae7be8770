// The colour adjustment on device records without a root: the arithmetic
// against the worked values of its formulas, the caches, the image
// callbacks and the grey copies.
#include <gtest/gtest.h>

#include <vector>

#include "adjust_fixture.h"
#include "winddi.h"

namespace {

using tqtest::AdjustTest;

// One row of arguments for AdjustColor in its own order: brightness, contrast, saturation, then
// the red, green and blue levels, with 50 neutral for each. The last two fields are the colour
// given and the colour expected.
struct AdjustCase {
    const char* what;
    int b, k, s, rl, gl, bl;
    COLORREF in, out;
};

// Worked by hand from the formulas: luminance Y = (30 R + 59 G + 11 B) / 100,
// t = 3 (x - 50) / 2, divisions truncating toward zero.
const AdjustCase kAdjustCases[] = {
    {"neutral", 50, 50, 50, 50, 50, 50, RGB(200, 100, 50), RGB(200, 100, 50)},
    {"brightness 100, Y 200", 100, 50, 50, 50, 50, 50, RGB(200, 200, 200), RGB(232, 232, 232)},
    {"brightness 100, Y 100", 100, 50, 50, 50, 50, 50, RGB(100, 100, 100), RGB(158, 158, 158)},
    {"brightness 0, Y 200", 0, 50, 50, 50, 50, 50, RGB(200, 200, 200), RGB(167, 167, 167)},
    {"contrast 0", 50, 0, 50, 50, 50, 50, RGB(1, 128, 255), RGB(50, 128, 205)},
    {"contrast 100", 50, 100, 50, 50, 50, 50, RGB(0, 64, 254), RGB(0, 39, 255)},
    {"red level 60", 50, 50, 50, 60, 50, 50, RGB(100, 100, 100), RGB(110, 100, 100)},
    {"red level 60 clamps", 50, 50, 50, 60, 50, 50, RGB(250, 100, 100), RGB(255, 100, 100)},
    {"levels 0", 50, 50, 50, 0, 0, 0, RGB(30, 60, 90), RGB(0, 10, 40)},
    // Y 124, cr 76 -> 120, cb -74 -> -117.
    {"saturation 100", 50, 50, 100, 50, 50, 50, RGB(200, 100, 50), RGB(244, 84, 7)},
    // cr 76 -> 31, cb -74 -> -30.
    {"saturation 0", 50, 50, 0, 50, 50, 50, RGB(200, 100, 50), RGB(155, 114, 94)},
    {"black unchanged", 100, 0, 100, 100, 0, 100, RGB(0, 0, 0), RGB(0, 0, 0)},
    {"white unchanged", 0, 100, 0, 0, 100, 0, RGB(255, 255, 255), RGB(255, 255, 255)},
};

// A level adds its distance from 50 and clamps: at red level 60, 100 becomes 110 and 250 becomes
// 255, while at level 0, 30 becomes 0 and 60 becomes 10. For saturation 100, Y = (6000 + 5900 +
// 550) / 100 = 124, so red is 124 + 120 = 244 and blue is 124 - 117 = 7.
TEST(AdjustColorTest, WorkedValues) {
    for (const AdjustCase& c : kAdjustCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AdjustColor(c.b, c.k, c.s, c.rl, c.gl, c.bl, c.in), c.out);
    }
    EXPECT_EQ(AdjustMonoColor(100, 50, RGB(200, 200, 200)), RGB(232, 232, 232));
    // Monochrome adjustment ignores saturation and levels.
    EXPECT_EQ(AdjustMonoColor(50, 50, RGB(200, 100, 50)), RGB(200, 100, 50));
}

// Each slot holds a single colour and its result, so storing a second colour in the slot drops the
// first instead of chaining to it.
TEST_F(AdjustTest, CachesKeepTheLastOfTwoColoursSharingASlot) {
    COLORCACHE* cache = CreateColorCache();
    ASSERT_NE(cache, nullptr);
    COLORREF v = 0;
    EXPECT_EQ(LookupColorCache(cache, 0, &v), 0);  // a zero-filled slot is unused
    // Colours one table length apart fall in the same slot, here 1234 and 1234 + 6007 = 7241.
    const COLORREF a = 1234, b = 1234 + COLORCACHE_ENTRIES;
    EXPECT_EQ(StoreColorCache(cache, a, 11), 1);
    EXPECT_EQ(LookupColorCache(cache, a, &v), 1);
    EXPECT_EQ(v, 11u);
    // The slot is occupied by a at this point, so the miss shows that a lookup compares the whole
    // colour and not just the slot.
    EXPECT_EQ(LookupColorCache(cache, b, &v), 0);
    EXPECT_EQ(StoreColorCache(cache, b, 22), 1);
    EXPECT_EQ(LookupColorCache(cache, a, &v), 0);
    EXPECT_EQ(LookupColorCache(cache, b, &v), 1);
    EXPECT_EQ(v, 22u);
    // Clearing empties the slots but keeps the allocation, which still has to be freed.
    ClearColorCache(cache);
    EXPECT_EQ(LookupColorCache(cache, b, &v), 0);
    FreeColorCache(cache);
    // A null cache acts as one that never holds anything: lookup and store report 0, and clearing
    // or freeing it does nothing. Code working without caches can therefore make the same calls.
    EXPECT_EQ(LookupColorCache(nullptr, a, &v), 0);
    EXPECT_EQ(StoreColorCache(nullptr, a, 1), 0);
    ClearColorCache(nullptr);
    FreeColorCache(nullptr);
}

// Within a document a colour is adjusted once: new settings show only after
// the caches are emptied. Colours 6,007 apart share a slot, so the first is
// worked out again after the second.
TEST_F(AdjustTest, SolidColoursAreAdjustedOncePerCache) {
    dev_->dvBrightness = 100;
    const COLORREF grey = RGB(100, 100, 100);
    EXPECT_EQ(AdjustSolidColor(&modules_, dev_, grey, COLOROBJ_PATH), RGB(158, 158, 158));
    dev_->dvBrightness = 50;
    // Paths and brushes share a cache, so the brush request is served the path's 158 although the
    // brightness is neutral by now.
    EXPECT_EQ(AdjustSolidColor(&modules_, dev_, grey, COLOROBJ_BRUSH), RGB(158, 158, 158));
    // The text cache is apart.
    dev_->dvContrast = 0;
    EXPECT_EQ(AdjustSolidColor(&modules_, dev_, grey, COLOROBJ_TEXT), AdjustMonoColor(50, 0, grey));
    const COLORREF partner = grey + COLORCACHE_ENTRIES;
    // The partner is 0x646464 + 0x1777 = 0x647BDB, which is red 219, green 123, blue 100. It is
    // not a grey, so the full formula applies rather than the monochrome one.
    EXPECT_EQ(AdjustSolidColor(&modules_, dev_, partner, COLOROBJ_PATH),
              AdjustColor(50, 0, 50, 50, 50, 50, partner));
    // The partner took over the slot, so the grey is worked out afresh under contrast 0 and no
    // longer comes back as 158.
    EXPECT_EQ(AdjustSolidColor(&modules_, dev_, grey, COLOROBJ_PATH), AdjustMonoColor(50, 0, grey));
    dev_->dvContrast = 50;
    dev_->dvBrightness = 100;
    ResetColorCaches(dev_);
    EXPECT_EQ(AdjustSolidColor(&modules_, dev_, grey, COLOROBJ_TEXT), RGB(158, 158, 158));
    // With adjustment switched off the colour passes through, even though the brightness is still
    // 100.
    dev_->dvColorAdjust = 0;
    EXPECT_EQ(AdjustSolidColor(&modules_, dev_, RGB(1, 2, 3), COLOROBJ_TEXT), RGB(1, 2, 3));
}

// The colours are overwritten in place in the records. Both colours of the attribute and of the
// two-colour pattern brush are adjusted, along with the pen's one.
TEST_F(AdjustTest, RecordColoursAreAdjustedAsBrushColours) {
    dev_->dvBrightness = 100;
    const COLORREF grey = RGB(100, 100, 100), adjusted = RGB(158, 158, 158);
    DL_ATTR attr{13, 1, grey, RGB(200, 200, 200), 0};
    DL_BRUSH brush{DLBR_MONOPAT, 0, 0, grey, 0xFFFFFF, 1, 16, nullptr};
    DL_PEN pen{0, 0, 0, 1, 0, 0, 0, grey};
    AdjustRecordColors(&modules_, dev_, &attr, &brush, &pen);
    EXPECT_EQ(attr.crColorA, adjusted);
    EXPECT_EQ(attr.crColorB, RGB(232, 232, 232));
    EXPECT_EQ(brush.crColorA, adjusted);
    // White stays white at any setting, so the pattern's second colour is unchanged even at
    // brightness 100.
    EXPECT_EQ(brush.crColorB, 0xFFFFFFu);
    EXPECT_EQ(pen.crColor, adjusted);
    // Any of the three records may be null; here all are, and the call must simply return.
    AdjustRecordColors(&modules_, dev_, nullptr, nullptr, nullptr);
    dev_->dvColorAdjust = 0;
    DL_PEN untouched{0, 0, 0, 1, 0, 0, 0, grey};
    AdjustRecordColors(&modules_, dev_, nullptr, nullptr, &untouched);
    EXPECT_EQ(untouched.crColor, grey);
}

// Palette entries come in as blue, green, red, reserved and go out in three
// or four bytes; the count word's high bit says which.
TEST_F(AdjustTest, PaletteEntriesInThreeAndFourBytes) {
    // Saturation 100 turns RGB(200, 100, 50) into RGB(244, 84, 7), as in the worked cases, so the
    // bytes 50, 100, 200 come out as 7, 84, 244.
    dev_->dvSaturation = 100;
    const BYTE in[8] = {50, 100, 200, 9, 255, 255, 255, 9};
    // Filling the four-byte output with ones shows that the reserved byte is really written as 0.
    // It is not copied from the source either, where it is 9.
    BYTE out3[6] = {}, out4[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(ConvertPaletteColors(dev_, 2, LONG_PTR(in), LONG_PTR(out3), 0), 2);
    // The flag shares the count word but is left out of the result, which is the plain number of
    // entries, 2.
    EXPECT_EQ(ConvertPaletteColors(dev_, 2 | COLORCB_QUAD_OUTPUT, LONG_PTR(in), LONG_PTR(out4), 0),
              2);
    const BYTE want3[6] = {7, 84, 244, 255, 255, 255};
    const BYTE want4[8] = {7, 84, 244, 0, 255, 255, 255, 0};
    EXPECT_EQ(std::vector<BYTE>(out3, out3 + 6), std::vector<BYTE>(want3, want3 + 6));
    EXPECT_EQ(std::vector<BYTE>(out4, out4 + 8), std::vector<BYTE>(want4, want4 + 8));
    // Without adjustment the entries are copied.
    dev_->dvColorAdjust = 0;
    EXPECT_EQ(ConvertPaletteColors(dev_, 2, LONG_PTR(in), LONG_PTR(out3), 0), 2);
    EXPECT_EQ(out3[0], 50);
    // A null source converts nothing and reports 0 entries.
    EXPECT_EQ(ConvertPaletteColors(dev_, 2, 0, LONG_PTR(out3), 0), 0);
}

// The line is converted in place, and the third argument counts pixels, not bytes. Other depths
// are left untouched, as the 8-bit call shows.
TEST_F(AdjustTest, ScanlinesOf24BitsOnly) {
    dev_->dvSaturation = 100;
    BYTE line[9] = {50, 100, 200, 50, 100, 200, 0, 0, 0};
    ConvertRgbScanline(dev_, LONG_PTR(line), 3, 24, 0);
    const BYTE want[9] = {7, 84, 244, 7, 84, 244, 0, 0, 0};
    EXPECT_EQ(std::vector<BYTE>(line, line + 9), std::vector<BYTE>(want, want + 9));
    BYTE eight[3] = {50, 100, 200};
    ConvertRgbScanline(dev_, LONG_PTR(eight), 1, 8, 0);
    EXPECT_EQ(eight[0], 50);
    dev_->dvColorAdjust = 0;
    BYTE kept[3] = {50, 100, 200};
    ConvertRgbScanline(dev_, LONG_PTR(kept), 1, 24, 0);
    EXPECT_EQ(kept[2], 200);
}

// A plain image's colour and a flagged image's colour of the same value
// follow different formulas; neither is served the other's result.
TEST_F(AdjustTest, PlainAndFlaggedImageColoursKeepApart) {
    // The red level is moved because the monochrome formula ignores it; with brightness alone the
    // two formulas could agree.
    dev_->dvBrightness = 60;
    dev_->dvRedLevel = 70;
    const COLORREF c = RGB(200, 100, 50);
    const COLORREF plain = AdjustMonoColor(60, 50, c),
                   full = AdjustColor(60, 50, 50, 70, 50, 50, c);
    // If both formulas gave the same colour, the checks below would pass even with the results
    // mixed up.
    ASSERT_NE(plain, full);
    // Both orders are tried because whichever image comes first fills the caches, and a mix-up
    // might show only in one direction.
    const WORD orders[2][2] = {{DLIMG_PLAIN, 1}, {1, DLIMG_PLAIN}};
    for (const auto& order : orders) {
        ResetColorCaches(dev_);
        for (WORD fs : order) {
            BYTE px[3] = {50, 100, 200};
            ConvertRgbScanline(dev_, LONG_PTR(px), 1, 24, fs);
            EXPECT_EQ(RGB(px[2], px[1], px[0]), fs == DLIMG_PLAIN ? plain : full) << fs;
            const BYTE entry[4] = {50, 100, 200, 0};
            BYTE out[3];
            // The same colour and flag go through the palette callback too, with the caches still
            // holding what the scanline left.
            ConvertPaletteColors(dev_, 1, LONG_PTR(entry), LONG_PTR(out), fs);
            EXPECT_EQ(RGB(out[2], out[1], out[0]), fs == DLIMG_PLAIN ? plain : full) << fs;
        }
    }
    // Monochrome pages take the plain formula for every image.
    dev_->dvBitsFlags = 8;
    // The caches are deliberately not emptied: the full result for this colour was worked out just
    // before, yet the monochrome page must get the plain one despite the flag.
    BYTE px[3] = {50, 100, 200};
    ConvertRgbScanline(dev_, LONG_PTR(px), 1, 24, 1);
    EXPECT_EQ(RGB(px[2], px[1], px[0]), plain);
}

// Caches that cannot be made leave every colour as the cached road gives it.
TEST_F(AdjustTest, UncachedDeviceGivesTheSameColours) {
    // Makes the next heap allocation fail, so that creating a cache returns null. It is switched
    // off again before the devices below are made.
    winplat::FailHeapAt(1);
    EXPECT_EQ(CreateColorCache(), nullptr);
    winplat::FailHeapAt(0);
    PDEV* bare = NewDevice();
    // One device loses all its caches. The other loses only its first solid colour cache and the
    // plain image cache, so missing and present caches are also tried side by side on one device.
    FreeColorCaches(bare);
    ASSERT_EQ(bare->dvImageCaches, nullptr);
    PDEV* partly = NewDevice();
    ASSERT_NE(partly, nullptr);
    FreeColorCache(partly->dvColorCache[0]);
    // The pointer is cleared after freeing so that the device sees a missing cache rather than a
    // freed one.
    partly->dvColorCache[0] = nullptr;
    FreeColorCache(partly->dvImageCaches->pcPlain);
    partly->dvImageCaches->pcPlain = nullptr;
    // All three devices get the same settings, none of them neutral, so the comparison covers real
    // arithmetic and not colours passed through.
    for (PDEV* d : {dev_, bare, partly}) {
        d->dvBrightness = 70;
        d->dvContrast = 40;
        d->dvSaturation = 80;
        d->dvBlueLevel = 45;
    }
    const COLORREF colours[] = {RGB(200, 100, 50), RGB(128, 128, 128), RGB(0, 0, 0),
                                RGB(9, 250, 3)};
    // The first pass fills the caches of the fully cached device and the second reads them back,
    // so both fresh and cached results are held against the uncached ones.
    for (int pass = 0; pass < 2; pass++)
        for (COLORREF c : colours)
            for (int type : {COLOROBJ_TEXT, COLOROBJ_PATH, COLOROBJ_BRUSH}) {
                const COLORREF want = AdjustSolidColor(&modules_, dev_, c, type);
                EXPECT_EQ(AdjustSolidColor(&modules_, bare, c, type), want);
                EXPECT_EQ(AdjustSolidColor(&modules_, partly, c, type), want);
                for (WORD fs : {WORD(0), WORD(1), WORD(DLIMG_PLAIN)}) {
                    // One row per device: the fully cached one, the one without caches and the one
                    // with some missing. Each needs its own copy because the conversion overwrites
                    // its input.
                    BYTE px[3][3] = {{GetBValue(c), GetGValue(c), GetRValue(c)}};
                    px[1][0] = px[2][0] = px[0][0];
                    px[1][1] = px[2][1] = px[0][1];
                    px[1][2] = px[2][2] = px[0][2];
                    ConvertRgbScanline(dev_, LONG_PTR(px[0]), 1, 24, fs);
                    ConvertRgbScanline(bare, LONG_PTR(px[1]), 1, 24, fs);
                    ConvertRgbScanline(partly, LONG_PTR(px[2]), 1, 24, fs);
                    EXPECT_EQ(std::vector<BYTE>(px[1], px[1] + 3),
                              std::vector<BYTE>(px[0], px[0] + 3));
                    EXPECT_EQ(std::vector<BYTE>(px[2], px[2] + 3),
                              std::vector<BYTE>(px[0], px[0] + 3));
                }
            }
}

// Grey copies: the formula's greys of the primaries, the header and the
// grey palette, and the surfaces refused.
class GreyCopyTest : public AdjustTest {
protected:
    // Returns the surface locked, or null when the bitmap cannot be made. Only the bitmap is
    // remembered for deletion; the caller has to add the surface to locked_ for it to be unlocked.
    SURFOBJ* Bitmap(LONG cx, LONG cy, ULONG format) {
        HBITMAP h = EngCreateBitmap(SIZEL{cx, cy}, 0, format, BMF_TOPDOWN, nullptr);
        if (!h) return nullptr;
        bitmaps_.push_back(h);
        return EngLockSurface(reinterpret_cast<HSURF>(h));
    }
    // Surfaces are unlocked before their bitmaps are deleted, and both before the base class tears
    // down.
    void TearDown() override {
        for (SURFOBJ* so : locked_) EngUnlockSurface(so);
        for (HBITMAP h : bitmaps_) EngDeleteSurface(reinterpret_cast<HSURF>(h));
        AdjustTest::TearDown();
    }
    std::vector<HBITMAP> bitmaps_;
    // Filled by each test itself, since Bitmap does not record the locks it takes.
    std::vector<SURFOBJ*> locked_;
};

TEST_F(GreyCopyTest, PrimariesBecomeTheirGreys) {
    SURFOBJ* src = Bitmap(3, 2, BMF_24BPP);
    // Wider than the source on purpose: the copy accepts this, and the header below must describe
    // the destination's width.
    SURFOBJ* dst = Bitmap(5, 2, BMF_8BPP);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    locked_ = {src, dst};
    auto* s = static_cast<BYTE*>(src->pvBits);
    const BYTE row[9] = {0, 0, 255, 0, 255, 0, 255, 0, 0};  // red, green, blue
    std::memcpy(s, row, 9);
    // Rows are padded to four bytes, so three pixels of three bytes, 9 in all, put the second row
    // at 12. The five-byte rows of the destination are likewise 8 apart.
    std::memcpy(s + 12, row, 9);
    // Room for the header and all 256 palette entries, which the caller must supply. The 0xCC
    // filling makes any checked field that was not written stand out.
    std::vector<BYTE> room(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0xCC);
    auto* info = reinterpret_cast<BITMAPINFO*>(room.data());
    ASSERT_EQ(ConvertToGrey8(&modules_, dev_, dst, src, info), 0);
    const auto* d = static_cast<const BYTE*>(dst->pvBits);
    for (int y = 0; y < 2; y++) {
        // The copy does not use the luminance weights of the colour adjustment: (30 R + 59 G + 11
        // B) / 100 would give 76, 150 and 28 for the three primaries instead of 79, 143 and 31.
        EXPECT_EQ(d[8 * y + 0], 79);
        EXPECT_EQ(d[8 * y + 1], 143);
        EXPECT_EQ(d[8 * y + 2], 31);
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 5);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 8);
    // Width times height, 5 * 2 = 10, without the row padding. The pixels themselves span two rows
    // of 8 bytes, so this is not the size of the buffer.
    EXPECT_EQ(h.biSizeImage, 10u);
    EXPECT_EQ(h.biClrUsed, 256u);
    const RGBQUAD* pal = info->bmiColors;
    // Samples both ends and the middle of the palette, where each index must map to the grey of
    // the same value.
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(pal[i].rgbRed, i);
        EXPECT_EQ(pal[i].rgbGreen, i);
        EXPECT_EQ(pal[i].rgbBlue, i);
        EXPECT_EQ(pal[i].rgbReserved, 0);
    }
}

// Each surface departs from a usable 4 by 3 pair in one respect: one column short, one row short,
// or the wrong depth. A refusal therefore points to that one condition.
TEST_F(GreyCopyTest, RefusesSurfacesItCannotFill) {
    SURFOBJ* src = Bitmap(4, 3, BMF_24BPP);
    SURFOBJ* narrow = Bitmap(3, 3, BMF_8BPP);
    SURFOBJ* shallow = Bitmap(4, 2, BMF_8BPP);
    SURFOBJ* deep = Bitmap(4, 3, BMF_24BPP);
    SURFOBJ* eight = Bitmap(4, 3, BMF_8BPP);
    locked_ = {src, narrow, shallow, deep, eight};
    for (SURFOBJ* so : locked_) ASSERT_NE(so, nullptr);
    std::vector<BYTE> room(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(room.data());
    struct Case {
        const char* what;
        SURFOBJ *dst, *src;
    } cases[] = {{"no destination", nullptr, src}, {"no source", eight, nullptr},
                 {"8-bit source", eight, eight},   {"24-bit destination", deep, src},
                 {"narrower", narrow, src},        {"shorter", shallow, src}};
    for (const Case& c : cases)
        EXPECT_EQ(ConvertToGrey8(&modules_, dev_, c.dst, c.src, info), -1) << c.what;
    // The same source and info succeed with a fitting destination, so the refusals above come from
    // the surfaces passed and not from the setup.
    EXPECT_EQ(ConvertToGrey8(&modules_, dev_, eight, src, info), 0);
}

}  // namespace
