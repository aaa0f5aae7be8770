// The polygon reader the stream tests judge outlines with: filled pixels
// against a point-by-point reference (winding number, points on edges
// included), and the object store walk of a hand-written page.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "kesl_shapes.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

bool OnEdge(int x, int y, kesl::Point a, kesl::Point b) {
    long long cross = (long long)(b.x - a.x) * (y - a.y) - (long long)(b.y - a.y) * (x - a.x);
    return cross == 0 && x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) &&
           y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y);
}

// Winding number of the point; edges are taken upward and downward by
// whether they cross the point's row half-open.
int Winding(int x, int y, const std::vector<kesl::Point>& p) {
    int w = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        kesl::Point a = p[j], b = p[i];
        long long side = (long long)(b.x - a.x) * (y - a.y) - (long long)(b.y - a.y) * (x - a.x);
        if (a.y <= y && b.y > y && side > 0) w++;
        if (b.y <= y && a.y > y && side < 0) w--;
    }
    return w;
}

Pixels Reference(const kesl::Polygon& poly) {
    Pixels px;
    for (int y = -5; y < 60; y++)
        for (int x = -5; x < 60; x++) {
            bool on = false;
            for (size_t i = 0; i < poly.points.size() && !on; i++)
                on = OnEdge(x, y, poly.points[i], poly.points[(i + 1) % poly.points.size()]);
            int w = Winding(x, y, poly.points);
            if (on || (poly.Winding() ? w != 0 : w % 2 != 0)) px.insert({x, y});
        }
    return px;
}

TEST(KeslShapes, FilledPixelsMatchThePointRule) {
    const std::vector<kesl::Point> star = {{25, 0}, {40, 50}, {0, 18}, {50, 18}, {10, 50}};
    struct Case {
        const char* name;
        uint8_t mode;
        std::vector<kesl::Point> points;
    } cases[] = {
        {"rectangle", 1, {{2, 3}, {12, 3}, {12, 9}, {2, 9}}},
        {"one pixel", 1, {{4, 4}, {4, 4}, {4, 4}}},
        {"triangle", 1, {{0, 0}, {37, 11}, {5, 41}}},
        {"staircase", 2, {{0, 0}, {10, 0}, {10, 5}, {20, 5}, {20, 10}, {0, 10}}},
        {"star even-odd", 1, star},
        {"star winding", 2, star},
        {"ring as one outline",
         2,
         {{0, 0},
          {30, 0},
          {30, 30},
          {0, 30},
          {0, 0},
          {10, 10},
          {10, 20},
          {20, 20},
          {20, 10},
          {10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kesl::Polygon poly;
        poly.mode = c.mode;
        poly.closed = true;
        poly.points = c.points;
        Pixels got;
        for (const kesl::Span& s : kesl::PolygonSpans(poly, -100, 100))
            for (int x = s.x; x < s.x + s.length; x++) EXPECT_TRUE(got.insert({x, s.y}).second);
        EXPECT_EQ(got, Reference(poly));
    }
}

TEST(KeslShapes, StoredPolygonsAreCutToTheBandsThatDrawThem) {
    // A square of rows 2 to 9 stored as object 7 and drawn in bands 0 and 1
    // of 5 rows, a triangle sent in place, a clip that draws nothing.
    const std::vector<uint8_t> square = {0x25, 1, 1, 0, 3, 0, 1, 0, 2, 0, 4,
                                         0,    2, 0, 4, 0, 9, 0, 1, 0, 9};
    const std::vector<uint8_t> clip = {0x25, 5, 1, 0, 2, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 9};
    kesl::Page page;
    page.bands.resize(2);
    page.bands[0].index = 0;
    page.bands[0].commands = {{0x68, 0, {0x68, 0, 7}}, {0x25, 0, square}, {0x6A, 0, {0x6A, 0, 7}},
                              {0x68, 0, {0x68, 0, 8}}, {0x25, 0, clip},   {0x6A, 0, {0x6A, 0, 8}}};
    page.bands[1].index = 1;
    page.bands[1].commands = {{0x6A, 0, {0x6A, 0, 7}}};
    std::vector<kesl::Span> spans;
    std::string error;
    ASSERT_TRUE(kesl::PagePolygonSpans(page, 5, &spans, &error)) << error;
    kesl::Coverage cov(20, 20);
    cov.Draw(spans);
    EXPECT_TRUE(cov.IsRect(1, 2, 4, 9));

    page.bands[1].commands = {{0x6A, 0, {0x6A, 0, 9}}};
    spans.clear();
    EXPECT_FALSE(kesl::PagePolygonSpans(page, 5, &spans, &error));
}

}  // namespace
