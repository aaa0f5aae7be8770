/*
 * Finds the filled polygons a page draws and works out their pixels in whole numbers, without
 * rounding. PagePolygons follows definitions and draws through the bands; PolygonSpans then takes
 * a polygon row by row, joining the intervals between edge crossings (Inside) with the whole
 * points on the edges (Boundary), and AddRow merges them into spans. PagePolygonSpans runs both
 * and cuts each polygon to the rows of the band that drew it.
 */
#include "kesl_shapes.h"

#include <algorithm>
#include <map>
#include <utility>

namespace kesl {

namespace {

bool IsFill(uint8_t mode) { return mode >= 1 && mode <= 4; }

Polygon ReadPolygon(const Command& c) {
    Polygon p;
    p.mode = c.U8(1);
    p.closed = c.U8(2) != 0;
    // The count is sent less one: a field of 2 means 3 points.
    size_t n = size_t(c.U16(3)) + 1;
    for (size_t i = 0; i < n; i++)
        p.points.push_back({int(int16_t(c.U16(5 + 4 * i))), int(int16_t(c.U16(7 + 4 * i)))});
    return p;
}

// x = num / den on a row, den > 0.
struct Crossing {
    long long num, den;
    int dir;
};

// Division in C++ rounds towards zero, which is wrong for negative x: -7 / 2 gives -3, and the
// correction makes it -4.
long long FloorDiv(long long a, long long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

using Intervals = std::vector<std::pair<long long, long long>>;  // inclusive

// Edges crossing row y, each counted over [low y, high y) so that a vertex
// between two edges counts once.
std::vector<Crossing> Crossings(const std::vector<Point>& p, int y) {
    std::vector<Crossing> out;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const Point &a = p[j], &b = p[i];
        if (a.y == b.y || y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
        // The edge from (0, 0) to (3, 2) on row 1 gives num 3 and den 2, so x is 1.5. Walked the
        // other way it gives -3 and -2, which the sign change below turns into the same fraction
        // with dir -1.
        long long den = b.y - a.y, num = (long long)a.x * den + (long long)(y - a.y) * (b.x - a.x);
        int dir = den > 0 ? 1 : -1;
        if (den < 0) num = -num, den = -den;
        out.push_back({num, den, dir});
    }
    // Cross multiplying compares the fractions exactly, and keeps the order only because each den
    // is positive.
    std::sort(out.begin(), out.end(),
              [](const Crossing& l, const Crossing& r) { return l.num * r.den < r.num * l.den; });
    return out;
}

// The inside of the row by the fill rule, between crossings, ends included.
void Inside(const Polygon& poly, int y, Intervals* out) {
    std::vector<Crossing> c = Crossings(poly.points, y);
    int wind = 0;
    for (size_t i = 0; i + 1 < c.size(); i++) {
        // Winding adds up edge directions; even-odd just switches between 1 and 0 at each
        // crossing.
        wind = poly.Winding() ? wind + c[i].dir : (wind + 1) % 2;
        if (wind == 0) continue;
        // Only whole x count: crossings at 1.5 and 4.5 give 2 to 4, while 1.2 and 1.8 give l 2 and
        // r 1, so nothing.
        long long l = CeilDiv(c[i].num, c[i].den), r = FloorDiv(c[i + 1].num, c[i + 1].den);
        if (l <= r) out->push_back({l, r});
    }
}

// The whole points of the boundary on row y.
void Boundary(const std::vector<Point>& p, int y, Intervals* out) {
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const Point &a = p[j], &b = p[i];
        // Both end rows count here, unlike in Crossings, which yields nothing on the polygon's
        // lowest row; horizontal edges are also covered only here.
        if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) continue;
        if (a.y == b.y) {
            out->push_back({std::min(a.x, b.x), std::max(a.x, b.x)});
            continue;
        }
        long long num = (long long)a.x * (b.y - a.y) + (long long)(y - a.y) * (b.x - a.x);
        long long den = b.y - a.y;
        if (num % den == 0) out->push_back({num / den, num / den});
    }
}

void AddRow(Intervals iv, int y, std::vector<Span>* out) {
    std::sort(iv.begin(), iv.end());
    for (size_t i = 0; i < iv.size();) {
        long long l = iv[i].first, r = iv[i].second;
        // Joins intervals that overlap or touch, so a polygon covers a pixel once: 2-4, 5-5 and
        // 8-9 become spans of 4 pixels at 2 and 2 pixels at 8.
        for (i++; i < iv.size() && iv[i].first <= r + 1; i++) r = std::max(r, iv[i].second);
        out->push_back(Span{int(l), y, int(r - l + 1)});
    }
}

}  // namespace

bool PagePolygons(const Page& page, std::vector<DrawnPolygon>* out, std::string* error) {
    // Kept for the whole page, so a later band can draw what an earlier one defined.
    std::map<uint16_t, Command> stored;
    for (const Band& b : page.bands) {
        for (size_t i = 0; i < b.commands.size(); i++) {
            const Command& c = b.commands[i];
            const Command* shape = nullptr;
            if (c.op == 0x68) {
                if (i + 1 >= b.commands.size())
                    return *error = "object definition without its shape", false;
                // Stepping over the shape keeps it from being drawn where it is defined; only a
                // 0x6A draws it.
                stored[c.U16(1)] = b.commands[++i];
                continue;
            }
            if (c.op == 0x6A) {
                auto it = stored.find(c.U16(1));
                if (it == stored.end()) return *error = "draw of an undefined object", false;
                shape = &it->second;
            } else if (c.op == 0x25) {
                shape = &c;
            }
            if (shape && shape->op == 0x25 && IsFill(shape->U8(1)))
                out->push_back({b.index, ReadPolygon(*shape)});
        }
    }
    return true;
}

std::vector<Span> PolygonSpans(const Polygon& p, int first, int last) {
    std::vector<Span> out;
    if (p.points.empty()) return out;
    int top = p.points[0].y, bottom = top;
    for (const Point& q : p.points) top = std::min(top, q.y), bottom = std::max(bottom, q.y);
    for (int y = std::max(top, first); y <= std::min(bottom, last); y++) {
        Intervals iv;
        Inside(p, y, &iv);
        Boundary(p.points, y, &iv);
        AddRow(std::move(iv), y, &out);
    }
    return out;
}

bool PagePolygonSpans(const Page& page, int bandHeight, std::vector<Span>* out,
                      std::string* error) {
    std::vector<DrawnPolygon> drawn;
    if (bandHeight <= 0) return *error = "no band height", false;
    if (!PagePolygons(page, &drawn, error)) return false;
    for (const DrawnPolygon& d : drawn) {
        // Band 2 of height 128 covers rows 256 to 383. A polygon drawn again in each band it
        // touches thus adds each row once.
        int first = int(d.band) * bandHeight;
        std::vector<Span> s = PolygonSpans(d.polygon, first, first + bandHeight - 1);
        out->insert(out->end(), s.begin(), s.end());
    }
    return true;
}

}  // namespace kesl
