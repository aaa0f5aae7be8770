// The transfer hooks against the recording writer: every source format
// under every clip kind and page angle, mirrored and flipped targets, the
// conversions, continued bands and fills. Each image the writer receives
// is read back as a DIB and its pixels compared with the source's.
#include <gtest/gtest.h>

#include "blit_device.h"
#include "blits.h"
#include "hooks.h"
#include "imageanalysis.h"

namespace drawtest {
namespace {

// Transfers are checked by the pixels they leave on the page. A test fills a source from a
// formula, calls a hook on a BlitDevice, and takes the images its writer recorded. Coverage turns
// those into one value per page pixel, the colour shown or -1 for none, which is compared with the
// colour the source gives for that place. The device remembers the last target in dvBltCache, and
// that can change how the next transfer is sent, so most tests build a new device for each case,
// and those that share one choose their targets with this in mind.
const std::vector<uint32_t> kTwo = {0x102030, 0xF0E0D0};

// The step is odd, so modulo 2^24 no two of up to 256 entries are equal, and a wrong index always
// shows as a wrong colour. Entry 0 is 0x204080 and entry 1 is 0x2B5DB7.
std::vector<uint32_t> Palette(int n) {
    std::vector<uint32_t> p;
    for (int i = 0; i < n; i++) p.push_back(uint32_t(i * 0x0B1D37 + 0x204080) & 0xFFFFFF);
    return p;
}

struct Format {
    const char* name;
    ULONG format;
    int entries;  // 0: direct colours
};
// Tests pick formats by position, such as kFormats[2] for 8 bits and kFormats[3] for 16, so a new
// format belongs at the end.
const Format kFormats[] = {{"1", BMF_1BPP, 2},     {"4", BMF_4BPP, 16},    {"8", BMF_8BPP, 256},
                           {"16", BMF_16BPP, 0},   {"24", BMF_24BPP, 0},   {"32", BMF_32BPP, 0},
                           {"rle4", BMF_4RLE, 16}, {"rle8", BMF_8RLE, 256}};

// The test image as a function of position. Indexed formats get a colour number below the table
// size; with 256 entries only the first 41 are used, so (10, 4) gives 50 % 41 = 9.
uint32_t Pick(const Format& f, LONG x, LONG y) {
    if (f.entries) return uint32_t(x * 3 + y * 5) % uint32_t(f.entries == 256 ? 41 : f.entries);
    if (f.format == BMF_16BPP) {
        // Three bits switch the channels fully on or off, which avoids values that five bits could
        // not hold exactly. At (3, 1) k is 5, binary 101, giving 0xFF00FF.
        const uint32_t k = uint32_t(x + 2 * y) % 8;
        return (k & 4 ? 0xFF0000 : 0) | (k & 2 ? 0xFF00 : 0) | (k & 1 ? 0xFF : 0);
    }
    // Red depends on x alone and green on y alone, and both factors are odd, so within 256 x 256
    // pixels no colour occurs twice and any shift of the image is noticed. (1, 2) gives 0x25160F.
    return uint32_t((x * 37 & 0xFF) << 16 | (y * 11 & 0xFF) << 8 | ((x + y) * 5 & 0xFF));
}

// The source belongs to the device, and the tests never release it. Direct formats are given an
// empty table.
BlitSource& MakeSource(BlitDevice& d, const Format& f, LONG cx, LONG cy, bool topDown) {
    return d.Source(
        f.format, cx, cy, topDown, [&](LONG x, LONG y) { return Pick(f, x, y); },
        f.entries ? Palette(f.entries == 2 ? 2 : f.entries) : std::vector<uint32_t>{});
}

struct ClipKind {
    const char* name;
    std::vector<RECTL> rects;  // none: no clip object
};

// Right and bottom edges lie outside, as in GDI rectangles. An empty list means no clip, so
// everything counts as inside.
bool Inside(const std::vector<RECTL>& rects, LONG x, LONG y) {
    if (rects.empty()) return true;
    for (const RECTL& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

// The pixels of T under the clip show the source from S on; no others.
void ExpectCopied(const std::vector<SentImage>& images, const BlitSource& s, const RECTL& t,
                  POINTL p, const std::vector<RECTL>& clip) {
    // Four pixels beyond the target on each side are examined too, so an image that spills over
    // its edge is caught.
    RECTL area = {t.left - 4, t.top - 4, t.right + 4, t.bottom + 4};
    std::vector<int64_t> seen = Coverage(images, area);
    const LONG w = area.right - area.left;
    for (LONG y = area.top; y < area.bottom; y++)
        for (LONG x = area.left; x < area.right; x++) {
            const bool in =
                x >= t.left && x < t.right && y >= t.top && y < t.bottom && Inside(clip, x, y);
            // The target's top left corner shows source pixel p. With t at (100, 200) and p = (3,
            // 2), page pixel (105, 201) must show source pixel (8, 3). The source is read only for
            // pixels that should be covered, so a target larger than the source is fine if the
            // clip excludes the rest.
            const int64_t want = in ? int64_t(s.At(p.x + x - t.left, p.y + y - t.top)) : -1;
            ASSERT_EQ(seen[size_t(y - area.top) * w + (x - area.left)], want) << x << "," << y;
        }
}

TEST(Blits, CopyBitsEveryFormatClipAndAngle) {
    // The second rectangle of the complex clip reaches past the target's right edge 137 and bottom
    // edge 223, so cutting the clip to the target is covered as well.
    const ClipKind clips[] = {
        {"none", {}},
        {"rect", {{110, 205, 130, 220}}},
        {"complex", {{100, 200, 120, 210}, {125, 212, 140, 225}, {103, 214, 109, 223}}}};
    const RECTL t = {100, 200, 137, 223};
    // Starting at column 3 puts the first pixel inside a byte for 1 and 4 bits. The 37 x 23 target
    // then uses source columns 3 to 39 and rows 2 to 24, which leaves unused pixels on all sides
    // of the 42 x 27 source.
    const POINTL p = {3, 2};
    for (const Format& f : kFormats)
        for (bool topDown : {false, true})
            for (const ClipKind& c : clips)
                for (SHORT angle : {0, 90, 180, 270}) {
                    // Run-length bitmaps exist only bottom-up, so this pairing has no valid
                    // source.
                    if (topDown && (f.format == BMF_4RLE || f.format == BMF_8RLE)) continue;
                    SCOPED_TRACE(testing::Message() << f.name << (topDown ? " top-down " : " ")
                                                    << c.name << " " << angle);
                    BlitDevice d;
                    ASSERT_TRUE(d.ok);
                    d.d()->dvAngle = angle;
                    BlitSource& s = MakeSource(d, f, 42, 27, topDown);
                    CLIPOBJ* pco = c.rects.empty() ? nullptr : winplat::MakeClip(c.rects);
                    // The hook takes pointers to non-const structures; it gets copies, so the
                    // checks below compare with the values asked for.
                    RECTL target = t;
                    POINTL at = p;
                    EXPECT_TRUE(DrvCopyBits(&d.m, d.target, s.so, pco, s.xlo, &target, &at));
                    ExpectCopied(d.Images(), s, t, p, c.rects);
                    // The cache holds the whole target, not the part the clip let through: with
                    // the rectangle clip ending at 220 the bottom is still 223. A following band
                    // is recognised by these three values.
                    EXPECT_EQ(d.d()->dvBltCache[0], t.left);
                    EXPECT_EQ(d.d()->dvBltCache[1], t.right);
                    EXPECT_EQ(d.d()->dvBltCache[2], t.bottom);
                    if (pco) winplat::DeleteClip(pco);
                }
}

// Inverted targets mirror and flip the source rectangle's pixels; the
// image lands at the smaller coordinates.
TEST(Blits, StretchToMirroredAndFlippedTargets) {
    const RECTL r = {2, 3, 22, 18};
    const struct {
        const char* name;
        RECTL t;
        bool mirror, flip;
    } cases[] = {{"plain", {50, 60, 70, 75}, false, false},
                 {"mirrored", {70, 60, 50, 75}, true, false},
                 {"flipped", {50, 75, 70, 60}, false, true},
                 {"both", {70, 75, 50, 60}, true, true}};
    // The 4, 8 and 24-bit entries: a packed index, a byte index and a direct colour.
    for (const Format& f : {kFormats[1], kFormats[2], kFormats[4]})
        for (bool topDown : {false, true})
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << f.name << " " << topDown << " " << c.name);
                BlitDevice d;
                BlitSource& s = MakeSource(d, f, 30, 25, topDown);
                RECTL t = c.t, src = r;
                ASSERT_TRUE(DrvStretchBlt(&d.m, d.target, s.so, nullptr, nullptr, s.xlo, nullptr,
                                          nullptr, &t, &src, nullptr, COLORONCOLOR));
                std::vector<SentImage> images = d.Images();
                ASSERT_EQ(images.size(), 1u);
                EXPECT_EQ(images[0].blt.xDst, 50);  // x = right when mirrored
                EXPECT_EQ(images[0].blt.yDst, 60);
                const RECTL area = {50, 60, 70, 75};
                std::vector<int64_t> seen = Coverage(images, area);
                for (LONG y = 0; y < 15; y++)
                    for (LONG x = 0; x < 20; x++) {
                        // The rectangle is 20 x 15 pixels, so a mirrored column x reads 19 - x:
                        // the leftmost page column shows source column 2 + 19 = 21, the last one
                        // in r. A flipped first row shows 3 + 14 = 17 in the same way.
                        const LONG sx = r.left + (c.mirror ? 19 - x : x);
                        const LONG sy = r.top + (c.flip ? 14 - y : y);
                        ASSERT_EQ(seen[size_t(y) * 20 + x], int64_t(s.At(sx, sy))) << x << "," << y;
                    }
            }
}

// Here the device's own surface is the source and a memory bitmap the target. The 8 x 5 target
// rectangle has to turn white, pixels outside it must not be white, and the writer must receive
// nothing.
TEST(Blits, DeviceSourceReadsBackWhite) {
    BlitDevice d;
    HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap({16, 8}, 0, BMF_24BPP, 0, nullptr));
    SURFOBJ* mem = EngLockSurface(h);
    ASSERT_NE(mem, nullptr);
    RECTL t = {2, 1, 10, 6};
    POINTL p = {0, 0};
    ASSERT_TRUE(DrvCopyBits(&d.m, mem, d.target, nullptr, nullptr, &t, &p));
    for (LONG y = 0; y < 8; y++)
        for (LONG x = 0; x < 16; x++) {
            // lDelta is negative in a bottom-up bitmap, so stepping from pvScan0 reaches row y
            // from the top in either row order.
            const BYTE* px = static_cast<BYTE*>(mem->pvScan0) + y * mem->lDelta + 3 * x;
            const bool in = x >= 2 && x < 10 && y >= 1 && y < 6;
            EXPECT_EQ(px[0] == 0xFF && px[1] == 0xFF && px[2] == 0xFF, in) << x << "," << y;
        }
    EXPECT_TRUE(d.writer.Calls().empty());
    EngUnlockSurface(mem);
    EngDeleteSurface(h);
}

// An ordinary bitmap source with a memory bitmap as target, where neither surface is the device's
// own, is turned down by both hooks with ERROR_INVALID_PARAMETER.
TEST(Blits, CopyToAnotherTargetIsRefused) {
    BlitDevice d;
    BlitSource& s = MakeSource(d, kFormats[2], 8, 8, false);
    HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap({8, 8}, 0, BMF_24BPP, 0, nullptr));
    SURFOBJ* mem = EngLockSurface(h);
    RECTL t = {0, 0, 8, 8}, r = t;
    POINTL p = {0, 0};
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DrvCopyBits(&d.m, mem, s.so, nullptr, s.xlo, &t, &p));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Set again because the first refusal has already left the expected code behind, and the
    // second hook could otherwise pass without setting any.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DrvStretchBlt(&d.m, mem, s.so, nullptr, nullptr, s.xlo, nullptr, nullptr, &t, &r,
                               nullptr, COLORONCOLOR));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EngUnlockSurface(mem);
    EngDeleteSurface(h);
}

// Although the writer is handed 24 bits per pixel, the operation stays a plain copy and the pixels
// still have to match the 16-bit source.
TEST(Blits, SixteenBitCopyGoesOutAsSwappedTwentyFourBits) {
    BlitDevice d;
    BlitSource& s = MakeSource(d, kFormats[3], 12, 6, false);
    RECTL t = {0, 0, 12, 6};
    POINTL p = {0, 0};
    ASSERT_TRUE(DrvCopyBits(&d.m, d.target, s.so, nullptr, s.xlo, &t, &p));
    std::vector<SentImage> images = d.Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].info.bits, 24);
    EXPECT_EQ(images[0].blt.dwRop, DWORD(SRCCOPY));
    EXPECT_EQ(images[0].attr.wRop2, R2_COPYPEN);
    ExpectCopied(images, s, t, p, {});
}

// A band whose top is the last band's bottom, left and right the same,
// is stretched by the engine to its target size and keeps its format.
TEST(Blits, ContinuedBandIsStretchedToTheTarget) {
    BlitDevice d;
    BlitSource& first = MakeSource(d, kFormats[2], 10, 4, false);
    BlitSource& band = MakeSource(d, kFormats[2], 10, 4, false);
    RECTL t1 = {20, 30, 30, 34};
    POINTL p = {0, 0};
    // This transfer leaves left 20, right 30 and bottom 34 in the cache, which is what makes t2 a
    // continuation.
    ASSERT_TRUE(DrvCopyBits(&d.m, d.target, first.so, nullptr, first.xlo, &t1, &p));
    RECTL t2 = {20, 34, 30, 42}, r = {0, 0, 10, 4};
    ASSERT_TRUE(DrvStretchBlt(&d.m, d.target, band.so, nullptr, nullptr, band.xlo, nullptr, nullptr,
                              &t2, &r, nullptr, COLORONCOLOR));
    EXPECT_EQ(d.d()->dvBltCache[2], 42);
    std::vector<SentImage> images = d.Images();
    ASSERT_EQ(images.size(), 2u);
    const SentImage& s = images[1];
    EXPECT_EQ(s.info.bits, 8);
    EXPECT_EQ(s.info.width, 10);
    EXPECT_EQ(s.info.height, 8);
    // Equal source and target extents mean that no scaling is left for the receiver; the four rows
    // have already become eight.
    EXPECT_EQ(s.blt.cxSrc, s.blt.cxDst);
    EXPECT_EQ(s.blt.cySrc, s.blt.cyDst);
    // Every row of the band twice.
    for (LONG y = 0; y < 8; y++)
        for (LONG x = 0; x < 10; x++) {
            uint32_t c;
            ASSERT_TRUE(s.ColourAt(20 + x, 34 + y, &c));
            // y / 2 maps page rows 0 and 1 to band row 0, and rows 6 and 7 to band row 3.
            EXPECT_EQ(c, band.At(x, y / 2)) << x << "," << y;
        }
    // Not continuing: the source as it is.
    RECTL t3 = {20, 50, 30, 58};
    ASSERT_TRUE(DrvStretchBlt(&d.m, d.target, band.so, nullptr, nullptr, band.xlo, nullptr, nullptr,
                              &t3, &r, nullptr, COLORONCOLOR));
    images = d.Images();
    EXPECT_EQ(images[2].blt.cySrc, 4);
    EXPECT_EQ(images[2].blt.cyDst, 8);
}

TEST(Blits, SourceRectangleIsCutToTheSource) {
    BlitDevice d;
    BlitSource& s = MakeSource(d, kFormats[2], 50, 80, false);
    const struct {
        RECTL r, sent;
    } cases[] = {{{-5, -5, 100, 100}, {0, 0, 50, 80}}, {{10, 20, 30, 40}, {10, 20, 30, 40}}};
    for (const auto& c : cases) {
        d.writer.Clear();
        // The device is shared by the turns. The target's top of 0 does not meet the bottom of 200
        // left by the turn before, so no case is taken for a continued band.
        RECTL t = {0, 0, 200, 200}, r = c.r;
        ASSERT_TRUE(DrvStretchBlt(&d.m, d.target, s.so, nullptr, nullptr, s.xlo, nullptr, nullptr,
                                  &t, &r, nullptr, COLORONCOLOR));
        std::vector<SentImage> images = d.Images();
        ASSERT_EQ(images.size(), 1u);
        const DL_BLTINFO& b = images[0].blt;
        // Offsets are the rectangle's own left and top. For {10, 20, 30, 40} ySrc is 20, not the
        // 40 that counting up from the bottom of 80 rows would give.
        EXPECT_EQ(b.xSrc, c.sent.left);
        EXPECT_EQ(b.ySrc, c.sent.top);
        EXPECT_EQ(b.xSrc + b.cxSrc, c.sent.right);
        EXPECT_EQ(b.ySrc + b.cySrc, c.sent.bottom);
    }
    // Columns 60 to 70 lie wholly beyond a source 50 wide. Nothing remains to send, which counts
    // as success, and the writer still holds just the one image of the last turn.
    RECTL t = {0, 0, 200, 200}, empty = {60, 0, 70, 10};
    EXPECT_TRUE(DrvStretchBlt(&d.m, d.target, s.so, nullptr, nullptr, s.xlo, nullptr, nullptr, &t,
                              &empty, nullptr, COLORONCOLOR));
    EXPECT_EQ(d.writer.Count(DlFn::StretchBlt), 1);
}

TEST(Blits, FillsBlacknessPatcopyAndRopImages) {
    BRUSHOBJ* solid = winplat::MakeSolidBrush(0x123456);
    // Blackness and whiteness are given no brush, so their colours must come from the operation
    // itself; the other two take the solid brush's colour.
    const struct {
        const char* name;
        ROP4 rop;
        bool brush;
        SHORT rop2;
        DWORD colourA;
    } fills[] = {{"blackness", 0x0000, false, R2_BLACK, 0},
                 {"whiteness", 0xFFFF, false, R2_WHITE, 0xFFFFFF},
                 {"patcopy", 0xF0F0, true, R2_COPYPEN, 0x123456},
                 {"patinvert", 0x5A5A, true, R2_XORPEN, 0x123456}};
    for (const auto& f : fills)
        for (bool complex : {false, true}) {
            SCOPED_TRACE(testing::Message() << f.name << " " << complex);
            BlitDevice d;
            CLIPOBJ* pco =
                complex ? winplat::MakeClip({{0, 0, 10, 10}, {20, 20, 30, 30}}) : nullptr;
            RECTL t = {0, 0, 40, 40};
            ASSERT_TRUE(DrvBitBlt(&d.m, d.target, nullptr, nullptr, pco, nullptr, &t, nullptr,
                                  nullptr, f.brush ? solid : nullptr, nullptr, f.rop));
            std::vector<DlCall> calls = d.writer.Calls(complex ? DlFn::Rectangle : DlFn::FillRect);
            // Without a clip one FillRect covers the target; under the complex clip there is one
            // Rectangle call for each of its two rectangles.
            ASSERT_EQ(calls.size(), complex ? 2u : 1u);
            for (const DlCall& c : calls) {
                ASSERT_TRUE(c.brush && c.attr);
                EXPECT_EQ(c.attr->wRop2, f.rop2);
                EXPECT_EQ(c.brush->wKind, DLBR_SOLID);
                EXPECT_EQ(c.brush->crColorA, f.colourA);
                EXPECT_EQ(c.attr->crColorA, f.colourA);
            }
            if (pco) winplat::DeleteClip(pco);
        }
    // ROP4 0x6666 with a source: an image with raster operation 0x660000.
    BlitDevice d;
    BlitSource& s = MakeSource(d, kFormats[2], 8, 8, false);
    RECTL t = {0, 0, 8, 8};
    POINTL p = {0, 0};
    ASSERT_TRUE(DrvBitBlt(&d.m, d.target, s.so, nullptr, nullptr, s.xlo, &t, &p, nullptr, nullptr,
                          nullptr, 0x6666));
    std::vector<SentImage> images = d.Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].blt.dwRop, 0x660000u);
    // The operation travels in dwRop, and wRop2 is R2_NOP, unlike a plain copy, which carries
    // R2_COPYPEN.
    EXPECT_EQ(images[0].attr.wRop2, R2_NOP);
    ExpectCopied(images, s, t, p, {});
    winplat::DeleteBrush(solid);
}

// A 24-bit source with a raster operation goes through a copy the engine
// draws, sent with the operation and the background mode of the ROP4.
TEST(Blits, DirectSourceWithRopIsRenderedFirst) {
    BlitDevice d;
    BlitSource& s = d.Gradient(16, 4);
    RECTL t = {10, 10, 26, 14};
    POINTL p = {0, 0};
    ASSERT_TRUE(DrvBitBlt(&d.m, d.target, s.so, nullptr, nullptr, s.xlo, &t, &p, nullptr, nullptr,
                          nullptr, 0xAA88));
    std::vector<SentImage> images = d.Images();
    ASSERT_EQ(images.size(), 1u);
    // In 0xAA88 the high byte is the background operation, and 0xAA leaves the destination as it
    // is, hence TRANSPARENT. The low byte 0x88 becomes the raster operation 0x880000.
    EXPECT_EQ(images[0].attr.wBkMode, TRANSPARENT);
    EXPECT_EQ(images[0].blt.dwRop, 0x880000u);
    ExpectCopied(images, s, t, p, {});
}

// A clip rectangle reaching past the target and the source sends only
// what lies within both.
TEST(Blits, ClipRectangleIsCutToTargetAndSource) {
    BlitDevice d;
    BlitSource& s = MakeSource(d, kFormats[0], 20, 10, false);
    DL_ATTR attr = {R2_COPYPEN, OPAQUE, 0xFFFFFF, 0xFFFFFF, DLIMG_FLAG80};
    RECTL t = {100, 100, 130, 120};
    // From (5, 3) a 20 x 10 source has 15 x 7 pixels left, so the 30 x 20 target can be filled
    // only from 100 to 115 across and 100 to 107 down. The second clip rectangle keeps a 2 x 2
    // corner of that, and the third misses the target.
    POINTL p = {5, 3};
    const struct {
        RECTL k, sent;
    } cases[] = {{{90, 90, 140, 140}, {100, 100, 115, 107}},
                 {{113, 105, 125, 118}, {113, 105, 115, 107}},
                 {{0, 0, 50, 50}, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        d.writer.Clear();
        const int r = SendClipRectImage(&d.m, d.d(), d.target, s.so, s.xlo, &t, &p, &c.k, nullptr,
                                        &attr, SRCCOPY, TRUE, nullptr);
        std::vector<SentImage> images = d.Images();
        // An all-zero rectangle in the table means nothing may be sent, and the function has to
        // report that differently from a sent image.
        if (c.sent.right == 0) {
            EXPECT_EQ(r, SENDIMAGE_NOT_SENT);
            EXPECT_TRUE(images.empty());
            continue;
        }
        EXPECT_EQ(r, SENDIMAGE_SENT);
        ASSERT_EQ(images.size(), 1u);
        // The expected rectangle serves as the clip here, since the target itself extends past the
        // source.
        ExpectCopied(images, s, t, p, {c.sent});
    }
}

}  // namespace
}  // namespace drawtest
