// Stretching: growing, shrinking and mirroring against a nearest-sample
// formula in floating point, with masks, clips and rectangles outside the
// bitmaps.
#include <cmath>

#include "engine_fixture.h"

using namespace enginetest;

namespace {

// Runs EngStretchBlt over a table of rectangle pairs and compares each destination pixel with a
// value worked out separately in floating point. Check refills the destination with a marker
// before each case, so a pixel that must be left alone is tested as strictly as one that must be
// drawn. Expected answers for one pixel, passing it through the destination rectangle, the clip,
// the source bounds and the mask in turn, and returns the marker as soon as one of them rules it
// out.
constexpr LONG kSrcW = 7, kSrcH = 5, kDstW = 20, kDstH = 14;
constexpr ULONG kUntouched = 0xEEEEEEEE;

// Gives each source pixel its own nonzero value, such as 304 for x 3, y 3, so a wrong sample tells
// which pixel it came from.
ULONG SourceValue(LONG x, LONG y) { return static_cast<ULONG>(y * 100 + x + 1); }

// The source pixel under the centre of destination pixel d, when
// destination edges d0, d1 map onto source edges s0, s1.
LONG Nearest(LONG d, LONG d0, LONG d1, LONG s0, LONG s1) {
    // The signed edge differences handle mirroring without a special case: for edges 10 to 0 onto
    // 0 to 7, pixel 9 gives -0.5 * 7 / -10 = 0.35, source column 0.
    double u = s0 + (d + 0.5 - d0) * (s1 - s0) / static_cast<double>(d1 - d0);
    // A plain cast rounds towards zero and would turn -0.625 into column 0, a real pixel; floor
    // gives -1, which Expected rejects as outside the source.
    return static_cast<LONG>(std::floor(u));
}

bool InRect(const RECTL& r, LONG x, LONG y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

struct Stretch {
    const char* name;
    RECTL dst, src;
};

const Stretch kStretches[] = {
    {"grow", {0, 0, 17, 11}, {0, 0, 7, 5}},
    {"shrink", {2, 3, 5, 5}, {0, 0, 7, 5}},
    {"same size", {4, 4, 11, 9}, {0, 0, 7, 5}},
    {"mirror x", {10, 0, 0, 5}, {0, 0, 7, 5}},
    {"mirror y", {0, 8, 7, 0}, {0, 0, 7, 5}},
    {"mirror both, grow", {19, 13, 1, 2}, {0, 0, 7, 5}},
    {"source part", {0, 0, 13, 7}, {1, 1, 6, 4}},
    {"source inverted", {0, 0, 9, 5}, {6, 0, 1, 5}},
    {"beyond the destination", {-3, -2, 25, 16}, {0, 0, 7, 5}},
    {"beyond the source", {0, 0, 12, 12}, {-2, -1, 9, 7}},
};

struct Fixture {
    Bitmap src{kSrcW, kSrcH, BMF_32BPP};
    Bitmap dst{kDstW, kDstH, BMF_32BPP};
    Bitmap mask{kSrcW + 2, kSrcH + 2, BMF_1BPP};
    POINTL maskOrg = {2, 1};

    Fixture() {
        for (LONG y = 0; y < kSrcH; ++y)
            for (LONG x = 0; x < kSrcW; ++x) src.Set(x, y, SourceValue(x, y));
        // One bit in four is clear, and the clear column moves right by one from row to row, so
        // reading the mask one row or one column off gives different results.
        for (LONG y = 0; y < kSrcH + 2; ++y)
            for (LONG x = 0; x < kSrcW + 2; ++x) mask.Set(x, y, (x * 3 + y) % 4 != 0);
    }

    // What a destination pixel should hold.
    ULONG Expected(const Stretch& s, LONG x, LONG y, bool masked, const CLIPOBJ* clip,
                   const std::vector<RECTL>& rects) {
        // Mirrored cases list their edges in reverse, and InRect needs them in ascending order.
        // The unsorted edges still go to Nearest, which takes the direction from them.
        RECTL d = {std::min(s.dst.left, s.dst.right), std::min(s.dst.top, s.dst.bottom),
                   std::max(s.dst.left, s.dst.right), std::max(s.dst.top, s.dst.bottom)};
        if (!InRect(d, x, y)) return kUntouched;
        if (clip) {
            bool in = false;
            for (const RECTL& r : rects) in |= InRect(r, x, y);
            if (!in) return kUntouched;
        }
        LONG sx = Nearest(x, s.dst.left, s.dst.right, s.src.left, s.src.right);
        LONG sy = Nearest(y, s.dst.top, s.dst.bottom, s.src.top, s.src.bottom);
        if (sx < 0 || sx >= kSrcW || sy < 0 || sy >= kSrcH) return kUntouched;
        if (masked) {
            // The mask origin belongs to the lower corner of the source rectangle, not to source
            // pixel 0, 0. In "source part" column 1 reads mask column 2 + 1 - 1 = 2.
            LONG mx = maskOrg.x + sx - std::min(s.src.left, s.src.right);
            LONG my = maskOrg.y + sy - std::min(s.src.top, s.src.bottom);
            // Samples that fall off the mask count as clear bits. In "beyond the source" column 5
            // maps to 2 + 5 + 2 = 9, one past the last mask column.
            if (mx < 0 || my < 0 || mx >= kSrcW + 2 || my >= kSrcH + 2) return kUntouched;
            if (!mask.Get(mx, my)) return kUntouched;
        }
        return SourceValue(sx, sy);
    }

    void Check(bool masked, const std::vector<RECTL>& rects) {
        Clip clip(rects);
        // An empty list means no clip object at all, not a clip that lets nothing through;
        // Expected reads the null the same way.
        CLIPOBJ* pco = rects.empty() ? nullptr : clip.get();
        for (const Stretch& s : kStretches) {
            SCOPED_TRACE(s.name);
            dst.Fill(kUntouched);
            RECTL d = s.dst, r = s.src;
            ASSERT_TRUE(EngStretchBlt(dst.so(), src.so(), masked ? mask.so() : nullptr, pco,
                                      nullptr, nullptr, nullptr, &d, &r, &maskOrg, COLORONCOLOR));
            for (LONG y = 0; y < kDstH; ++y)
                for (LONG x = 0; x < kDstW; ++x)
                    ASSERT_EQ(dst.Get(x, y), Expected(s, x, y, masked, pco, rects))
                        << "x " << x << " y " << y;
        }
    }
};

TEST(StretchTest, NearestSampleOfEveryDestinationPixel) { Fixture().Check(false, {}); }

TEST(StretchTest, MaskKeepsTheDestinationWhereItsBitIsClear) { Fixture().Check(true, {}); }

TEST(StretchTest, ClipRectanglesBoundWhatIsDrawn) {
    Fixture().Check(false, {{0, 0, 5, 3}, {6, 2, 15, 9}, {1, 10, 20, 14}});
    Fixture().Check(true, {{3, 1, 9, 12}});
}

TEST(StretchTest, EmptySourceRectangleFails) {
    Fixture f;
    f.dst.Fill(kUntouched);
    RECTL d = {0, 0, 5, 5}, r = {2, 2, 2, 4};
    // A marker error code, so that a code left by an earlier call cannot satisfy the check below.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(EngStretchBlt(f.dst.so(), f.src.so(), nullptr, nullptr, nullptr, nullptr, nullptr,
                               &d, &r, nullptr, COLORONCOLOR));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(f.dst.Get(0, 0), kUntouched);
}

}  // namespace
