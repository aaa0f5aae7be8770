// Finishing and binding marks, watermark tiles and the drag conversion.
#include <algorithm>

#include "preview/figures.h"
#include "watermark.h"

namespace ctls {
namespace {

// Takes at most three strokes, the size of the array, and a pen above 0, since a pen of 0 means no
// mark.
FinishMark Strokes(int pen, std::initializer_list<Stroke> strokes) {
    FinishMark m;
    m.pen = pen;
    for (const Stroke& s : strokes) m.strokes[m.count++] = s;
    return m;
}

Stroke Across(LONG y, LONG x0, LONG x1) { return {{x0, y}, {x1, y}}; }
Stroke Down(LONG x, LONG y0, LONG y1) { return {{x, y0}, {x, y1}}; }

// Kind 6: two punch strokes along the left (5), right (4) or top (3) edge.
FinishMark Punches(const RECT& P, int position, bool portrait) {
    const LONG L = P.left, T = P.top, R = P.right, B = P.bottom;
    const LONG cx = L + (R - L) / 2, cy = T + (B - T) / 2;
    // On a portrait page the strokes keep their distance from the corners, so they move apart as
    // the page grows; otherwise they stay 21 to 28 pixels either side of the centre.
    if (position == 3) {
        LONG y = T + 3;
        if (portrait) return Strokes(3, {Across(y, L + 11, L + 18), Across(y, R - 19, R - 12)});
        return Strokes(3, {Across(y, cx - 28, cx - 21), Across(y, cx + 21, cx + 28)});
    }
    // The empty mark has pen 0, so an unknown position draws nothing.
    if (position != 4 && position != 5) return {};
    LONG x = portrait ? (position == 5 ? L + 3 : R - 4) : (position == 5 ? L + 4 : R - 6);
    if (portrait) return Strokes(3, {Down(x, T + 21, T + 28), Down(x, B - 28, B - 21)});
    return Strokes(3, {Down(x, cy - 17, cy - 10), Down(x, cy + 10, cy + 17)});
}

// Kinds 1 to 5 at the left (2) or right (1) corner of the top edge.
FinishMark Staples(const RECT& P, int kind, bool left) {
    // R is exclusive, so the column 3 pixels in from the right is R - 4, the mirror of L + 3.
    const LONG L = P.left, T = P.top, R = P.right;
    switch (kind) {
    case 1: return Strokes(3, {Down(left ? L + 3 : R - 4, T + 3, T + 10)});
    case 2: return Strokes(3, {left ? Across(T + 3, L + 3, L + 10) : Across(T + 3, R - 11, R - 4)});
    case 3:
        return Strokes(3, {left ? Stroke{{L + 8, T + 3}, {L + 3, T + 8}}
                                : Stroke{{R - 9, T + 3}, {R - 4, T + 8}}});
    // Kinds 4 and 5 both arrive here, as MakeFinishMark lets only 1 to 5 through. The thinner pen
    // keeps the three crossing strokes apart.
    default: {
        // A star; at the right corner the offsets count from R.
        auto x = [&](LONG d) { return left ? L + d : R - d; };
        return Strokes(2, {{{x(8), T + 4}, {x(4), T + 8}},
                           {{x(4), T + 4}, {x(8), T + 8}},
                           Down(x(6), T + 3, T + 10)});
    }
    }
}

BindEdge EdgeOf(WCHAR code) {
    switch (code) {
    case 'A':
    case 'B':
    case 'G':
    case 'H': return BindEdge::Left;
    case 'C':
    case 'D':
    case 'I':
    case 'J': return BindEdge::Right;
    case 'E':
    case 'F':
    case 'K':
    case 'L': return BindEdge::Top;
    default: return BindEdge::None;
    }
}

// Without a gap a part cell counts as a whole one: 100 pixels hold 4 cells of 30, from 129 / 30.
// With a gap of 10 the step is 40 and 3 remain. The test for a size below 1 also keeps the divisor
// above 0.
LONG CellsOver(LONG remainder, LONG size, LONG gap) {
    if (remainder < 0 || size < 1) return 0;
    long long step = static_cast<long long>(std::max<LONG>(gap, 0)) + size;
    return static_cast<LONG>((static_cast<long long>(remainder) + size - 1) / step);
}

}  // namespace

// Punches accept positions 3 to 5 and staples 1 and 2; any other pairing gives a mark with pen 0.
// Only the punches depend on the orientation.
FinishMark MakeFinishMark(const RECT& P, int kind, int position, bool portrait) {
    if (kind == 6) return Punches(P, position, portrait);
    if (kind < 1 || kind > 5 || (position != 1 && position != 2)) return {};
    return Staples(P, kind, position == 2);
}

// The arrow's tip 2 pixels outside the edge, its base 6 (with the label)
// or 7 pixels further out, twice as long as that.
BindMark MakeBindMark(const RECT& P, WCHAR code) {
    BindMark m;
    m.edge = EdgeOf(code);
    // 'A' to 'F' and 'G' to 'L' name the same edges in the same order, the first six with a label.
    m.label = code >= 'A' && code <= 'F';
    const LONG d = m.label ? 6 : 7;
    const LONG cx = P.left + (P.right - P.left) / 2, cy = P.top + (P.bottom - P.top) / 2;
    switch (m.edge) {
    case BindEdge::Left:
        // The tip comes first. With the page's left at 50 and a label, the tip is at 48 and the
        // base at 42, reaching 6 pixels above and below the middle.
        m.arrow[0] = {P.left - 2, cy}, m.arrow[1] = {P.left - 2 - d, cy - d};
        m.arrow[2] = {P.left - 2 - d, cy + d};
        break;
    case BindEdge::Right:
        m.arrow[0] = {P.right + 2, cy}, m.arrow[1] = {P.right + 2 + d, cy - d};
        m.arrow[2] = {P.right + 2 + d, cy + d};
        break;
    case BindEdge::Top:
        m.arrow[0] = {cx, P.top - 2}, m.arrow[1] = {cx - d, P.top - 2 - d};
        m.arrow[2] = {cx + d, P.top - 2 - d};
        break;
    case BindEdge::None: break;
    }
    return m;
}

TileCounts CountTiles(LONG remainderX, LONG remainderY, LONG width, LONG height, LONG gx, LONG gy) {
    return {CellsOver(remainderX, width, gx), CellsOver(remainderY, height, gy)};
}

LONG TileRemainder(LONG size, LONG offset, LONG own, LONG margin) {
    // Worked in 64 bits, so that the subtractions cannot overflow. A size of 300 less 20, 5 and 12
    // leaves 263.
    long long r = static_cast<long long>(size) - offset - own - margin;
    return static_cast<LONG>(r < 0 ? -1 : std::min<long long>(r, 0xFFFF));
}

// Gaps past 100 m are held there, so that the conversion stays in range.
LONG TileGap(LONG gapMm, WORD scale) {
    return gapMm <= 0 ? 0 : WmPositionFromMm(std::min<LONG>(gapMm, 100000), scale);
}

// The first division rounds a positive offset up and the second drops the fraction: 10 at scale 96
// gives 2635 / 96 = 27, then 2. Negative offsets round towards zero in both, so -10 gives -2. The
// 64-bit product keeps large offsets in range.
LONG DraggedPosition(LONG offset, WORD scale) {
    long long s = std::max<WORD>(scale, 1);
    return static_cast<LONG>((static_cast<long long>(offset) * 254 + s - 1) / s / 10);
}

}  // namespace ctls
