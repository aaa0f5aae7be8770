/*
 * Builds, combines and queries pixel regions kept as bands of rows with sorted x boundaries. The
 * builders and Combine cut the y axis at every top and bottom that occurs, work out the boundaries
 * for each strip between two cuts, and pass the strips from top to bottom to AppendBand, which
 * drops empty ones and joins equal neighbours. That one step keeps the form canonical, and the
 * queries rely on it: they search the bands by halving and take each band's list to be non-empty
 * and even in length.
 */
#include "gdi32/geometry/region.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace winplat::geometry {

namespace {

// op carries the values of Region::Op in their declared order: 0 intersect, 1 union, anything else
// subtract. A change to the enum's order must be made here too.
bool Keep(bool a, bool b, int op) {
    switch (op) {
    case 0: return a && b;
    case 1: return a || b;
    default: return a && !b;
    }
}

// Boundaries of the spans in a and b combined by op.
std::vector<LONG> CombineSpans(const std::vector<LONG>& a, const std::vector<LONG>& b, int op) {
    std::vector<LONG> out;
    size_t i = 0, j = 0;
    bool inA = false, inB = false, in = false;
    while (i < a.size() || j < b.size()) {
        LONG x = i == a.size() ? b[j] : j == b.size() ? a[i] : std::min(a[i], b[j]);
        // Both lists are moved past x before the result is judged, so touching spans fuse: the
        // union of [0, 4) and [4, 8) stays inside at 4 and gives {0, 8}.
        if (i < a.size() && a[i] == x) inA = !inA, ++i;
        if (j < b.size() && b[j] == x) inB = !inB, ++j;
        // A boundary is written only where the result changes. Past the last x both inputs are
        // outside, where each op gives false, so the output has an even length.
        if (Keep(inA, inB, op) != in) {
            in = !in;
            out.push_back(x);
        }
    }
    return out;
}

// The spans of the band of bands covering row y, advancing at past bands.
const std::vector<LONG>* SpansAt(const std::vector<Region::Band>& bands, size_t& at, LONG y) {
    while (at < bands.size() && bands[at].bottom <= y) ++at;
    // A null result means that y lies in a gap between bands or past the last one. Since at never
    // moves back, calls must come with rising y.
    if (at < bands.size() && bands[at].top <= y) return &bands[at].xs;
    return nullptr;
}

std::vector<LONG> SortedUnique(std::vector<LONG> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

}  // namespace

Region::Region(const RECTL& r) {
    if (r.left < r.right && r.top < r.bottom)
        bands_.push_back({r.top, r.bottom, {r.left, r.right}});
}

// Bands must arrive from top to bottom, as only the last one is looked at for joining. Rows [0, 2)
// and then [2, 5) with equal xs become one band [0, 5).
void Region::AppendBand(LONG top, LONG bottom, std::vector<LONG>&& xs) {
    if (xs.empty() || top >= bottom) return;
    if (!bands_.empty() && bands_.back().bottom == top && bands_.back().xs == xs) {
        bands_.back().bottom = bottom;
        return;
    }
    bands_.push_back({top, bottom, std::move(xs)});
}

Region Region::FromRects(const RECTL* rects, size_t count) {
    std::vector<LONG> ys;
    for (size_t i = 0; i < count; ++i) {
        // Empty rectangles add no cuts; they would only split strips that AppendBand has to join
        // again.
        if (rects[i].left >= rects[i].right || rects[i].top >= rects[i].bottom) continue;
        ys.push_back(rects[i].top);
        ys.push_back(rects[i].bottom);
    }
    ys = SortedUnique(std::move(ys));
    Region out;
    std::vector<std::pair<LONG, LONG>> row;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        row.clear();
        for (size_t i = 0; i < count; ++i) {
            const RECTL& r = rects[i];
            // Testing the strip's top row is enough, because no rectangle starts or ends inside a
            // strip. An upside-down rectangle cannot pass both y tests, so only the width is
            // checked.
            if (r.left < r.right && r.top <= ys[k] && r.bottom > ys[k]) {
                row.push_back({r.left, r.right});
            }
        }
        std::sort(row.begin(), row.end());
        std::vector<LONG> xs;
        for (const auto& [x0, x1] : row) {
            // Sorted by left edge, a rectangle that overlaps or touches the last span extends it.
            // The max keeps the longer end: [0, 9) followed by [2, 5) stays [0, 9).
            if (!xs.empty() && x0 <= xs.back()) {
                xs.back() = std::max(xs.back(), x1);
            } else {
                xs.push_back(x0);
                xs.push_back(x1);
            }
        }
        out.AppendBand(ys[k], ys[k + 1], std::move(xs));
    }
    return out;
}

Region Region::FromSpans(const std::vector<Span>& spans) {
    Region out;
    size_t i = 0;
    while (i < spans.size()) {
        LONG y = spans[i].y;
        std::vector<LONG> xs;
        for (; i < spans.size() && spans[i].y == y; ++i) {
            if (spans[i].x0 >= spans[i].x1) continue;
            if (!xs.empty() && spans[i].x0 <= xs.back()) {
                xs.back() = std::max(xs.back(), spans[i].x1);
            } else {
                xs.push_back(spans[i].x0);
                xs.push_back(spans[i].x1);
            }
        }
        // Each row goes in as a band one row high; AppendBand grows the previous band when the
        // spans are the same.
        out.AppendBand(y, y + 1, std::move(xs));
    }
    return out;
}

Region Region::FromPath(const Path& path, FillMode mode, const RECTL* limit) {
    return FromSpans(FillSpans(path, mode, limit));
}

Region Region::Combine(const Region& a, const Region& b, Op op) {
    std::vector<LONG> ys;
    for (const Region* r : {&a, &b}) {
        for (const Band& band : r->bands_) {
            ys.push_back(band.top);
            ys.push_back(band.bottom);
        }
    }
    ys = SortedUnique(std::move(ys));
    // Stands in for the spans of a region that has no band at this strip.
    static const std::vector<LONG> kNone;
    Region out;
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const std::vector<LONG>* sa = SpansAt(a.bands_, ia, ys[k]);
        const std::vector<LONG>* sb = SpansAt(b.bands_, ib, ys[k]);
        if (!sa && !sb) continue;
        out.AppendBand(ys[k], ys[k + 1],
                       CombineSpans(sa ? *sa : kNone, sb ? *sb : kNone, static_cast<int>(op)));
    }
    return out;
}

Region Region::Intersect(const Region& other) const { return Combine(*this, other, Op::Intersect); }
Region Region::Union(const Region& other) const { return Combine(*this, other, Op::Union); }
Region Region::Subtract(const Region& other) const { return Combine(*this, other, Op::Subtract); }

bool Region::Offset(LONG dx, LONG dy) {
    if (Empty()) return true;
    RECTL b = Bounds();
    auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    // All coordinates lie within the bounds, so testing these four sums covers every band before
    // any is changed.
    if (!fits(int64_t(b.left) + dx) || !fits(int64_t(b.right) + dx) || !fits(int64_t(b.top) + dy) ||
        !fits(int64_t(b.bottom) + dy)) {
        return false;
    }
    for (Band& band : bands_) {
        band.top += dy;
        band.bottom += dy;
        for (LONG& x : band.xs) x += dx;
    }
    return true;
}

bool Region::Contains(LONG x, LONG y) const {
    // Finds the first band that ends below y; y may still lie in the gap above it, which the test
    // on top catches.
    auto band = std::upper_bound(bands_.begin(), bands_.end(), y,
                                 [](LONG v, const Band& b) { return v < b.bottom; });
    if (band == bands_.end() || band->top > y) return false;
    // Counts the boundaries at or left of x; an odd count is inside a span. With {0, 4, 8, 10}, x
    // = 4 counts 2 and is outside, x = 8 counts 3 and is inside.
    size_t k = std::upper_bound(band->xs.begin(), band->xs.end(), x) - band->xs.begin();
    return (k & 1) != 0;
}

RECTL Region::Bounds() const {
    if (Empty()) return RECTL{0, 0, 0, 0};
    // Bands are in order, so top and bottom come from the first and last; left and right need a
    // look at each band.
    RECTL r{INT32_MAX, bands_.front().top, INT32_MIN, bands_.back().bottom};
    for (const Band& band : bands_) {
        r.left = std::min(r.left, band.xs.front());
        r.right = std::max(r.right, band.xs.back());
    }
    return r;
}

std::vector<RECTL> Region::Rects() const {
    std::vector<RECTL> out;
    out.reserve(RectCount());
    for (const Band& band : bands_) {
        for (size_t i = 0; i < band.xs.size(); i += 2) {
            out.push_back({band.xs[i], band.top, band.xs[i + 1], band.bottom});
        }
    }
    return out;
}

size_t Region::RectCount() const {
    size_t n = 0;
    for (const Band& band : bands_) n += band.xs.size() / 2;
    return n;
}

}  // namespace winplat::geometry
