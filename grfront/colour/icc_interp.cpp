// Prism interpolation in the colour engine's 17-node grid: edges along the
// second input first, then one of the two prisms that the first and third
// inputs' fractions choose. Six nodes are read per output, no division.
#include "icc.h"

namespace {

// Increments for every difference two grid bytes can have, in sixteenths.
constexpr int kMaxDiff = 255;
struct IncrementTable {
    SHORT v[2 * kMaxDiff + 1][16];
    constexpr IncrementTable() : v() {
        for (int d = -kMaxDiff; d <= kMaxDiff; d++)
            for (int f = 0; f < 16; f++) v[d + kMaxDiff][f] = static_cast<SHORT>((d * f + 8) / 16);
    }
};
constexpr IncrementTable kIncrement;

// Lower node and fraction of one input: 255 lands on node 16 exactly.
struct Coord {
    int lo, hi, f;
};

Coord Split(BYTE v) {
    if (v == 255) return {16, 16, 0};
    return {v >> 4, (v >> 4) + 1, v & 15};
}

SHORT Edge(const BYTE* p, const Coord& x, const Coord& y, const Coord& z, bool upperX,
           bool upperZ) {
    int a = upperX ? x.hi : x.lo;
    int c = upperZ ? z.hi : z.lo;
    SHORT v0 = p[ICC_NODE(a, y.lo, c)];
    return static_cast<SHORT>(v0 + IccIncrement(p[ICC_NODE(a, y.hi, c)] - v0, y.f));
}

BYTE Clamp(int r) { return static_cast<BYTE>(r < 0 ? 0 : r > 255 ? 255 : r); }

}  // namespace

SHORT IccIncrement(int d, int f) { return kIncrement.v[d + kMaxDiff][f]; }

void InterpolateIcc(const ICCTABLE* table, const BYTE in[3], BYTE out[3]) {
    const Coord x = Split(in[0]), y = Split(in[1]), z = Split(in[2]);
    for (int c = 0; c < 3; c++) {
        const BYTE* p = table->abPlane[c];
        SHORT e00 = Edge(p, x, y, z, false, false);
        SHORT e11 = Edge(p, x, y, z, true, true);
        int r;
        if (x.f >= z.f) {
            SHORT e10 = Edge(p, x, y, z, true, false);
            r = e00 + IccIncrement(e10 - e00, x.f) + IccIncrement(e11 - e10, z.f);
        } else {
            SHORT e01 = Edge(p, x, y, z, false, true);
            r = e00 + IccIncrement(e01 - e00, z.f) + IccIncrement(e11 - e01, x.f);
        }
        out[c] = Clamp(r);
    }
}
