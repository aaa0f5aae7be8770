// Cosmetic lines: the pixels lit and their styles.
#include <gtest/gtest.h>

#include "gdi32/geometry/cosmetic.h"
#include "geometry_fixture.h"

using namespace geomtest;
using winplat::geometry::CosmeticLine;
using winplat::geometry::CosmeticStyle;
using winplat::geometry::PixelRun;
using winplat::geometry::StyleRuns;

namespace {

// Runs CosmeticLine on pixel coordinates turned to fixed point by Fx. The order of the result is
// kept, so comparisons also check the direction of drawing.
std::vector<std::pair<LONG, LONG>> Pixels(double x0, double y0, double x1, double y1) {
    std::vector<std::pair<LONG, LONG>> out;
    for (const POINTL& p : CosmeticLine(Fx(x0, y0), Fx(x1, y1))) out.push_back({p.x, p.y});
    return out;
}

typedef std::vector<std::pair<LONG, LONG>> Pix;

// want lists the pixels in drawing order from the start; the end point is left out.
struct LineCase {
    const char* name;
    double x0, y0, x1, y1;
    Pix want;
};

// Where the line passes halfway between two pixels, the larger coordinate wins. From (0,0) to
// (4,2), y is 0.5 at x = 1 and gives 1, and 1.5 at x = 3 and gives 2. Drawn backwards the ties
// fall the same way. A line from 0.4 to 3.6 lights 1, 2 and 3, and one from 0.1 to 0.4 passes no
// whole coordinate and lights nothing.
const LineCase kLines[] = {
    {"right", 0, 0, 5, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
    {"left", 5, 0, 0, 0, {{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}}},
    {"down", 2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}}},
    {"up", 2, 4, 2, 1, {{2, 4}, {2, 3}, {2, 2}}},
    {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
    {"diagonal up", 0, 0, 3, -3, {{0, 0}, {1, -1}, {2, -2}}},
    {"shallow, borders go down", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
    {"shallow reversed", 4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},
    {"steep", 0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}}},
    {"starts between centres", 0.4, 0.2, 3.6, 0.2, {{1, 0}, {2, 0}, {3, 0}}},
    {"inside one pixel", 0.1, 0, 0.4, 0, {}},
    {"no length", 3, 3, 3, 3, {}},
};

TEST(CosmeticLine, PixelsLit) {
    for (const LineCase& c : kLines) {
        EXPECT_EQ(Pixels(c.x0, c.y0, c.x1, c.y1), c.want) << c.name;
    }
}

struct Probe {
    double x0, y0, x1, y1;
};

// Flat and steep lines in several directions, with negative and fractional ends. The second row
// from 0,0 is one sixteenth short of a true diagonal, and {100, 3, 3, 100} is exactly diagonal.
const Probe kProbes[] = {
    {0.3, 0.9, 37.2, 11.4}, {-5.1, 7.7, 12.9, -30.2}, {100, 3, 3, 100}, {7.03, 2.5, 7.5, 40.06},
    {0, 0, 40, 39.9375},    {19.5, 19.5, -19.5, -3},  {1, 1, 2, 9},     {-8, 2.25, 30, 2.25},
};

TEST(CosmeticLine, OnePixelPerCentreConnectedAndNearTheLine) {
    for (const Probe& p : kProbes) {
        POINTFIX a = Fx(p.x0, p.y0), b = Fx(p.x1, p.y1);
        std::vector<POINTL> px = CosmeticLine(a, b);
        // Fixed-point units are sixteenths of a pixel, so dividing by 16 gives pixels. The ends
        // are taken from a and b rather than from p, since Fx may have rounded them.
        double dx = (b.x - a.x) / 16.0, dy = (b.y - a.y) / 16.0;
        // An exact diagonal counts as x-major.
        bool xMajor = std::fabs(dx) >= std::fabs(dy);
        double u0 = (xMajor ? a.x : a.y) / 16.0, u1 = (xMajor ? b.x : b.y) / 16.0;
        // Whole coordinates from the start (included) to the end (excluded).
        size_t centres = 0;
        for (LONG k = LONG(std::floor(std::min(u0, u1))) - 1; k <= LONG(std::max(u0, u1)) + 1;
             ++k) {
            // Half open in the direction of travel: from 0 to 40 the centres 0 to 39 count, and
            // from 40 down to 0 they would be 40 to 1.
            if (u1 > u0 ? (k >= u0 && k < u1) : (k <= u0 && k > u1)) ++centres;
        }
        ASSERT_EQ(px.size(), centres) << p.x0 << "," << p.y0;
        for (size_t i = 0; i < px.size(); ++i) {
            double u = xMajor ? px[i].x : px[i].y;
            double t = (u - u0) / (u1 - u0);
            double v = xMajor ? a.y / 16.0 + t * dy : a.x / 16.0 + t * dx;
            double minor = xMajor ? px[i].y : px[i].x;
            // v is the exact position of the line at this pixel's major coordinate. The bound
            // includes 0.5 because a tie may go to either neighbour here.
            EXPECT_LE(std::fabs(minor - v), 0.5) << i;
            if (i == 0) continue;
            // Along the major axis each step is exactly one pixel, and across it at most one, so
            // the line has no holes and no doubled pixels.
            EXPECT_EQ(std::abs((xMajor ? px[i].x - px[i - 1].x : px[i].y - px[i - 1].y)), 1);
            EXPECT_LE(std::abs((xMajor ? px[i].y - px[i - 1].y : px[i].x - px[i - 1].x)), 1);
        }
    }
}

// Each line leaves out its end, which the next line lights as its start. The closed shape
// therefore has every corner once, (20,6) among them.
TEST(CosmeticLine, JoinedLinesLightEachPixelOnce) {
    std::vector<std::pair<double, double>> pts = {{1, 1}, {20, 6}, {14, 30}, {2, 12}, {1, 1}};
    std::vector<std::pair<LONG, LONG>> all;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Pix p = Pixels(pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second);
        all.insert(all.end(), p.begin(), p.end());
    }
    // Sorting brings equal pixels together, which adjacent_find needs, and is also required by
    // binary_search.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_TRUE(std::binary_search(all.begin(), all.end(), std::pair<LONG, LONG>{20, 6}));
}

TEST(CosmeticLine, ReverseLightsTheSamePixelsButAtTheEnds) {
    for (const Probe& p : kProbes) {
        POINTFIX a = Fx(p.x0, p.y0), b = Fx(p.x1, p.y1);
        bool xMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
        // Without the pixel at each line's own start, both hold the centres
        // strictly between the ends.
        auto inner = [&](POINTFIX from, POINTFIX to) {
            Pix px = Pixels(from.x / 16.0, from.y / 16.0, to.x / 16.0, to.y / 16.0);
            FIX start = xMajor ? from.x : from.y;
            // A start that lies exactly on a centre is lit in one direction only. From 0 to 40
            // forward gives 0 to 39 and backward 40 to 1; with each first pixel removed, both hold
            // 1 to 39.
            if (!px.empty() && (xMajor ? px[0].first : px[0].second) * 16 == start) {
                px.erase(px.begin());
            }
            std::sort(px.begin(), px.end());
            return px;
        };
        EXPECT_EQ(inner(a, b), inner(b, a)) << p.x0 << "," << p.y0;
    }
}

// start is the style position before the first pixel; runs holds the expected pairs of first pixel
// and count, measured from the start of the line.
struct StyleCase {
    const char* name;
    CosmeticStyle style;
    ULONGLONG start;
    size_t pixels;
    std::vector<std::pair<size_t, size_t>> runs;
};

// With {3, 2} started at 4, pixel 0 is the last of the gap, so the dash begins at 1. An odd list
// swaps dashes and gaps on its second pass: {2, 1, 3} lights 0-1 and 3-5, then leaves 6-7 dark and
// lights 8.
const StyleCase kStyles[] = {
    {"solid", {}, 5, 7, {{0, 7}}},
    {"dash gap", {{3, 2}}, 0, 12, {{0, 3}, {5, 3}, {10, 2}}},
    {"start with a gap", {{3, 2}, true}, 0, 12, {{3, 2}, {8, 2}}},
    {"started in", {{3, 2}}, 4, 8, {{1, 3}, {6, 2}}},
    {"odd count swaps", {{2, 1, 3}}, 0, 12, {{0, 2}, {3, 3}, {8, 1}}},
    {"zero gap joins dashes", {{3, 0, 2, 2}}, 0, 10, {{0, 5}, {7, 3}}},
    {"alternate", {{}, false, true}, 1, 6, {{1, 1}, {3, 1}, {5, 1}}},
    {"nothing to light", {{3, 2}}, 0, 0, {}},
};

TEST(CosmeticStyle, Runs) {
    for (const StyleCase& c : kStyles) {
        ULONGLONG pos = c.start;
        std::vector<PixelRun> runs;
        ASSERT_TRUE(StyleRuns(c.pixels, c.style, pos, runs)) << c.name;
        std::vector<std::pair<size_t, size_t>> got;
        for (const PixelRun& r : runs) got.push_back({r.first, r.count});
        EXPECT_EQ(got, c.runs) << c.name;
        // The position moves on by every pixel, lit or not, which is what lets the next line
        // continue the style.
        EXPECT_EQ(pos, c.start + c.pixels) << c.name;
    }
}

TEST(CosmeticStyle, ContinuesAcrossLines) {
    // The lengths add up to 11, so the lines of 5, 1, 13 and 21 pixels break the style at
    // different places in its period.
    CosmeticStyle style{{4, 3, 1, 3}};
    std::vector<bool> whole(40), parts(40);
    ULONGLONG pos = 0;
    std::vector<PixelRun> runs;
    ASSERT_TRUE(StyleRuns(40, style, pos, runs));
    for (const PixelRun& r : runs) {
        for (size_t i = 0; i < r.count; ++i) whole[r.first + i] = true;
    }
    pos = 0;
    size_t at = 0;
    for (size_t len : {5, 1, 13, 21}) {
        // pos carries over from the line before. runs still holds the earlier result, so StyleRuns
        // has to replace it rather than add to it.
        ASSERT_TRUE(StyleRuns(len, style, pos, runs));
        for (const PixelRun& r : runs) {
            for (size_t i = 0; i < r.count; ++i) parts[at + r.first + i] = true;
        }
        at += len;
    }
    EXPECT_EQ(parts, whole);
}

TEST(CosmeticStyle, EmptyPeriodIsRefused) {
    ULONGLONG pos = 0;
    std::vector<PixelRun> runs;
    // A style whose lengths add up to zero would not advance along the line. It is refused and the
    // position is left alone.
    EXPECT_FALSE(StyleRuns(5, CosmeticStyle{{0, 0}}, pos, runs));
    EXPECT_EQ(pos, 0u);
}

}  // namespace
