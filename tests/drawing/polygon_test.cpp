// Polygon fix-ups, the vertex tests and the sort routine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "polygon.h"
#include "support/drawing/alloc_failure.h"

static bool operator==(const POINTL& a, const POINTL& b) { return a.x == b.x && a.y == b.y; }

namespace {

using Poly = std::vector<POINTL>;

LONG RecordExtra(PVOID data, LONG n, POINTL* p) {
    static_cast<std::vector<Poly>*>(data)->emplace_back(p, p + n);
    return 0;
}

TEST(PolygonFix, FourVerticesGetTheCornerPolygon) {
    struct Case {
        Poly in;
        Poly extra;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{10, 0}, {10, 10}, {0, 10}, {0, 10}, {10, 10}, {10, 0}}},
        // Closed: the repeat is set aside.
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         {{10, 0}, {10, 10}, {0, 10}, {0, 10}, {10, 10}, {10, 0}}},
        // The other orientation: the corner is still (10, 10).
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}},
         {{0, 10}, {10, 10}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}},
    };
    for (const Case& c : cases) {
        Poly v = c.in;
        std::vector<Poly> extra;
        EXPECT_EQ(FixPolygonEdges(LONG(v.size()), v.data(), RecordExtra, &extra, TRUE), 0);
        EXPECT_EQ(v, c.in);
        EXPECT_EQ(extra, std::vector<Poly>{c.extra});
    }
}

TEST(PolygonFix, RightAndBottomVerticesMoveIn) {
    struct Case {
        Poly in, out;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}}, {{0, 0}, {9, 0}, {9, 9}, {5, 14}, {0, 9}}},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}, {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 5}}},
        // Closed: the last point follows the moved first one.
        {{{10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 0}, {10, 0}},
         {{9, 0}, {9, 9}, {0, 9}, {0, 5}, {0, 0}, {9, 0}}},
    };
    for (const Case& c : cases) {
        Poly v = c.in;
        std::vector<Poly> extra;
        EXPECT_EQ(FixPolygonEdges(LONG(v.size()), v.data(), RecordExtra, &extra, TRUE), 0);
        EXPECT_EQ(v, c.out);
        EXPECT_TRUE(extra.empty());
    }
}

TEST(PolygonFix, DisabledOrTinyPolygonsStayAsTheyAre) {
    Poly pent = {{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}};
    Poly v = pent;
    EXPECT_EQ(FixPolygonEdges(5, v.data(), RecordExtra, nullptr, FALSE), 0);
    EXPECT_EQ(v, pent);
    Poly one = {{3, 3}, {3, 3}};
    EXPECT_EQ(FixPolygonEdges(2, one.data(), RecordExtra, nullptr, TRUE), 0);
    EXPECT_EQ(FixPolygonEdges(0, nullptr, RecordExtra, nullptr, TRUE), 0);
}

// A touching polygon comes back exactly as it was, after either scan.
TEST(PolygonFix, TouchingPolygonIsLeftAlone) {
    Poly bow = {{0, 0}, {6, 0}, {3, 3}, {6, 6}, {6, 9}, {3, 3}, {0, 6}, {0, 3}};
    Poly v = bow;
    EXPECT_EQ(FixPolygonEdges(LONG(v.size()), v.data(), RecordExtra, nullptr, TRUE), -1);
    EXPECT_EQ(v, bow);
}

TEST(PolygonFix, NoWorkingTablesLeavesThePolygon) {
    Poly pent = {{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}};
    Poly v = pent;
    drawtest::DrvAllocFailure fail(1);
    EXPECT_EQ(FixPolygonEdges(5, v.data(), RecordExtra, nullptr, TRUE), -2);
    EXPECT_EQ(v, pent);
    EXPECT_EQ(fail.Leaked(), 0);
}

// Polygons past the old fixed 1,800-vertex tables: a sawtooth of 2,500
// teeth has its right and bottom vertices moved like a small one.
TEST(PolygonFix, LargePolygonsAreFixedToo) {
    Poly saw;
    const LONG teeth = 2500;
    for (LONG i = 0; i < teeth; i++) {
        saw.push_back({0, 2 * i});
        saw.push_back({5, 2 * i + 1});
    }
    saw.push_back({0, 2 * teeth});
    saw.push_back({-3, 2 * teeth});
    saw.push_back({-3, 0});
    Poly v = saw;
    ASSERT_EQ(FixPolygonEdges(LONG(v.size()), v.data(), RecordExtra, nullptr, TRUE), 0);
    for (LONG i = 1; i < teeth; i++) EXPECT_EQ(v[2 * i + 1].x, 4) << "tooth " << i;
    EXPECT_EQ(v[v.size() - 3].y, 2 * teeth - 1);
}

TEST(PolygonTests, SelfTouching) {
    struct Case {
        Poly v;
        int touching;
    } cases[] = {
        // The third and sixth vertices coincide.
        {{{0, 0}, {6, 0}, {3, 3}, {6, 6}, {6, 9}, {3, 3}, {0, 6}, {0, 3}}, 1},
        // The last repeats an earlier vertex, no neighbour shared.
        {{{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}}, 0},
        // ... and with a shared neighbour.
        {{{0, 0}, {10, 0}, {5, 5}, {0, 10}, {5, 5}}, 1},
        // Two equal consecutive vertices, the second the last.
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10}}, 0},
        // Equal consecutive vertices elsewhere.
        {{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, 1},
        // A closed square: the repeat is no touch.
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 0},
        {{{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSelfTouching(LONG(c.v.size()), c.v.data()), c.touching);
}

TEST(PolygonTests, Rectilinear) {
    struct Case {
        Poly v;
        int rectilinear;
    } cases[] = {
        {{{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 1},         {{{0, 0}, {4, 0}, {5, 3}, {0, 3}}, 0},
        {{{0, 0}, {4, 0}, {4, 3}, {1, 3}}, 0},  // the closing edge slants
        {{{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}}, 1}, {{{2, 2}}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRectilinear(LONG(c.v.size()), c.v.data()), c.rectilinear);
    EXPECT_EQ(IsRectilinear(0, nullptr), 0);
}

// What the engine fills: pixels whose centres lie inside.
bool CentreInside(const Poly& p, LONG x, LONG y) {
    double px = x + 0.5, py = y + 0.5;
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const POINTL &a = p[i], &b = p[j];
        if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / double(b.y - a.y))
            in = !in;
    }
    return in;
}

// What the printer fills: pixels whose point lies inside or on the outline.
bool PointInsideOrOn(const Poly& p, LONG x, LONG y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const POINTL &a = p[i], &b = p[j];
        LONGLONG cross = LONGLONG(b.x - a.x) * (y - a.y) - LONGLONG(b.y - a.y) * (x - a.x);
        if (cross == 0 && std::min(a.x, b.x) <= x && x <= std::max(a.x, b.x) &&
            std::min(a.y, b.y) <= y && y <= std::max(a.y, b.y))
            return true;
        if ((a.y > y) != (b.y > y) && x < a.x + double(y - a.y) * (b.x - a.x) / double(b.y - a.y))
            in = !in;
    }
    return in;
}

Poly Reversed(Poly p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// Rectilinear polygons filled with their boundary after the fix-up cover
// what the engine covers before it, in either orientation.
TEST(PolygonFix, RectilinearFillsMatchTheEngine) {
    const std::vector<Poly> shapes = {
        {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}},                // L
        {{0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}, {0, 10}},                // L turned
        {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {5, 5}},                // L turned again
        {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 5}, {0, 5}},                // L upside down
        {{0, 0}, {3, 0}, {3, 3}, {6, 3}, {6, 6}, {9, 6}, {9, 9}, {0, 9}},    // staircase down
        {{6, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 6}, {3, 6}, {3, 3}, {6, 3}},    // staircase up
        {{0, 0}, {12, 0}, {12, 4}, {8, 4}, {8, 8}, {4, 8}, {4, 4}, {0, 4}},  // T upside down
        {{0, 0}, {4, 0}, {4, 4}, {8, 4}, {8, 0}, {12, 0}, {12, 8}, {0, 8}},  // U upside down
        {{2, 0}, {6, 0}, {6, 2}, {8, 2}, {8, 6}, {0, 6}, {0, 2}, {2, 2}},    // step both sides
    };
    for (const Poly& base : shapes) {
        for (const Poly& shape : {base, Reversed(base)}) {
            Poly fixed = shape;
            ASSERT_EQ(FixPolygonEdges(LONG(fixed.size()), fixed.data(), RecordExtra, nullptr, TRUE),
                      0);
            std::string diff;
            for (LONG y = -1; y <= 13; y++)
                for (LONG x = -1; x <= 13; x++)
                    if (CentreInside(shape, x, y) != PointInsideOrOn(fixed, x, y))
                        diff += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
            EXPECT_EQ(diff, "") << "shape starting at (" << shape[0].x << "," << shape[0].y
                                << ") with " << shape.size() << " vertices";
        }
    }
}

// The sort against a reference, elements compared as byte strings: sizes 1
// to 12, unaligned bases, counts to 1,800, ordered, equal and random input.
size_t g_size;

int CompareBytes(const void* a, const void* b) { return std::memcmp(a, b, g_size); }

TEST(SortElements, MatchesAReferenceSort) {
    std::mt19937 rng(7);
    const size_t counts[] = {0, 1, 2, 3, 6, 7, 8, 9, 39, 40, 41, 42, 100, 777, 1800};
    for (size_t size = 1; size <= 12; size++) {
        for (size_t offset : {0, 1, 3}) {
            for (size_t n : counts) {
                for (int input = 0; input < 5; input++) {
                    std::vector<std::string> elems(n, std::string(size, '\0'));
                    for (size_t i = 0; i < n; i++)
                        for (size_t k = 0; k < size; k++) {
                            size_t shift = 8 * (size - 1 - k);
                            BYTE digit = shift < 32 ? BYTE(i >> shift) : 0;  // i big-endian
                            BYTE v = input == 0   ? digit                    // ascending
                                     : input == 1 ? BYTE(~digit)             // descending
                                     : input == 2 ? BYTE(5)                  // all equal
                                     : input == 3 ? BYTE(rng() % 3)          // few keys
                                                  : BYTE(rng());
                            elems[i][k] = char(v);
                        }
                    std::vector<BYTE> buf(offset + n * size + 1);
                    for (size_t i = 0; i < n; i++)
                        std::memcpy(buf.data() + offset + i * size, elems[i].data(), size);
                    g_size = size;
                    SortElements(buf.data() + offset, n, size, CompareBytes);
                    std::sort(elems.begin(), elems.end());
                    std::string got(reinterpret_cast<char*>(buf.data() + offset), n * size), want;
                    for (const std::string& e : elems) want += e;
                    ASSERT_EQ(got, want) << "size " << size << " offset " << offset << " count "
                                         << n << " input " << input;
                }
            }
        }
    }
}

}  // namespace
