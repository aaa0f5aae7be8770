#include "gdi32/geometry/cosmetic.h"

#include <cstdint>
#include <cstdlib>

namespace winplat::geometry {

namespace {

typedef __int128 Wide;

Wide FloorDiv(Wide n, Wide d) {  // d > 0
    Wide q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

Wide CeilDiv(Wide n, Wide d) { return -FloorDiv(-n, d); }

// A line with its major axis as u and minor axis as v.
struct Axes {
    int64_t u0, v0, u1, v1;
};

// Pixels along u whose centres c satisfy u0 <= c < u1 (or u1 < c <= u0),
// each with the pixel of v holding the line's point at c.
template <typename Emit>
void Walk(const Axes& l, Emit emit) {
    Wide du = l.u1 - l.u0, dv = l.v1 - l.v0;
    int step = du > 0 ? 1 : -1;
    // Centres 16k from the start (included) to the end (excluded).
    Wide first = step > 0 ? CeilDiv(l.u0, kFixOne) : FloorDiv(l.u0, kFixOne);
    Wide end = step > 0 ? CeilDiv(l.u1, kFixOne) : FloorDiv(l.u1, kFixOne);
    Wide sdu = du * step;
    for (Wide k = first; k != end; k += step) {
        Wide c = k * kFixOne;
        // v at c, as a fraction over |du|, then the pixel holding it.
        Wide v = Wide(l.v0) * sdu + (c - l.u0) * dv * step;
        emit(static_cast<LONG>(k),
             static_cast<LONG>(FloorDiv(v + kFixOne / 2 * sdu, sdu * kFixOne)));
    }
}

}  // namespace

std::vector<POINTL> CosmeticLine(POINTFIX a, POINTFIX b) {
    std::vector<POINTL> out;
    int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    if (dx == 0 && dy == 0) return out;
    if (std::llabs(dx) >= std::llabs(dy)) {
        out.reserve(size_t(std::llabs(dx) / kFixOne + 1));
        Walk(Axes{a.x, a.y, b.x, b.y}, [&](LONG u, LONG v) { out.push_back({u, v}); });
    } else {
        out.reserve(size_t(std::llabs(dy) / kFixOne + 1));
        Walk(Axes{a.y, a.x, b.y, b.x}, [&](LONG u, LONG v) { out.push_back({v, u}); });
    }
    return out;
}

bool StyleRuns(size_t pixels, const CosmeticStyle& style, ULONGLONG& position,
               std::vector<PixelRun>& runs) {
    runs.clear();
    if (!style.alternate && style.dashes.empty()) {
        if (pixels) runs.push_back({0, pixels});
        position += pixels;
        return true;
    }
    ULONGLONG period = 0;
    for (ULONG d : style.dashes) period += d;
    if (style.alternate) period = 2;
    if (period == 0) return false;
    if (!style.alternate && style.dashes.size() % 2) period *= 2;
    // Where in the style the line starts: entry, on or off, pixels left.
    ULONGLONG at = position % period;
    size_t entry = 0;
    bool on = !style.startGap;
    auto length = [&](size_t e) -> ULONGLONG {
        return style.alternate ? 1 : style.dashes[e % style.dashes.size()];
    };
    while (at >= length(entry)) at -= length(entry), ++entry, on = !on;
    ULONGLONG left = length(entry) - at;
    size_t i = 0;
    while (i < pixels) {
        size_t take = size_t(std::min<ULONGLONG>(left, pixels - i));
        if (on && take && !runs.empty() && runs.back().first + runs.back().count == i) {
            runs.back().count += take;
        } else if (on && take) {
            runs.push_back({i, take});
        }
        i += take;
        left -= take;
        if (left == 0) left = length(++entry), on = !on;
    }
    position += pixels;
    return true;
}

}  // namespace winplat::geometry
