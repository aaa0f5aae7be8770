/*
 * Turns a path into horizontal pixel spans with a sweep down the rows. Curves are flattened first,
 * each non-horizontal side that crosses a row's centre line becomes an edge, and the edges are
 * sorted by first row. For each row the sweep keeps a list of the edges crossing it, finds the
 * pixel where each crosses and passes these to the fill rule, which writes spans cut to the limit.
 * The work is exact in integers, so sides with the same end points give the same pixels.
 */
#include "gdi32/geometry/fill.h"

#include <algorithm>
#include <cstdint>

namespace winplat::geometry {

namespace {

typedef __int128 Wide;

int64_t CeilDiv(Wide n, Wide d) {  // d > 0
    // Integer division cuts toward zero, which already rounds a negative quotient up; only a
    // positive one with a remainder needs the 1 added: 17/16 gives 2, -17/16 gives -1.
    Wide q = n / d;
    if (n % d != 0 && n > 0) ++q;
    return static_cast<int64_t>(q);
}

// One non-horizontal edge, its top end first; dir is +1 when the figure
// runs down along it.
struct Edge {
    int64_t x0, y0, x1, y1;
    int dir;
    int64_t firstRow, lastRow;  // rows whose centre line it crosses
};

// Rows r with y0 <= 16r < y1.
void SetRows(Edge& e) {
    e.firstRow = CeilDiv(e.y0, kFixOne);
    // From y = 8 to 40 the rows are 1 and 2 (8/16 rounds up to 1, 40/16 to 3, less 1). An end
    // exactly on a centre line leaves that row to the edge going on down.
    e.lastRow = CeilDiv(e.y1, kFixOne) - 1;
}

void AddEdge(std::vector<Edge>& edges, POINTFIX a, POINTFIX b) {
    if (a.y == b.y) return;
    Edge e = a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 1, 0, 0} : Edge{b.x, b.y, a.x, a.y, -1, 0, 0};
    SetRows(e);
    if (e.firstRow <= e.lastRow) edges.push_back(e);
}

std::vector<Edge> CollectEdges(const Path& flat) {
    std::vector<Edge> edges;
    const std::vector<POINTFIX>& pts = flat.Points();
    for (const Figure& f : flat.Figures()) {
        for (size_t i = 0; i < f.count; ++i) {
            AddEdge(edges, pts[f.first + i], pts[f.first + (i + 1) % f.count]);
        }
    }
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.firstRow < b.firstRow; });
    return edges;
}

struct Crossing {
    int64_t x;  // the first pixel whose centre is at or right of the edge
    int dir;
};

// The first pixel of the row whose centre lies at or right of the edge:
// the least x with crossing <= 16x.
int64_t CrossingPixel(const Edge& e, int64_t row) {
    Wide dy = e.y1 - e.y0;
    Wide yc = Wide(row) * kFixOne;
    // The crossing's x as a fraction over dy; the products can outgrow 64 bits. From (0, 0) to
    // (32, 64), row 1 gives 512 / (64 * 16), rounded up to pixel 1.
    Wide n = Wide(e.x0) * dy + (yc - e.y0) * (e.x1 - e.x0);
    return CeilDiv(n, dy * kFixOne);
}

struct RowLimit {
    int64_t left, right;
};

void EmitSpan(std::vector<Span>& out, int64_t row, int64_t x0, int64_t x1, RowLimit lim) {
    x0 = std::max(x0, lim.left);
    x1 = std::min(x1, lim.right);
    if (x0 >= x1) return;
    if (!out.empty() && out.back().y == row && out.back().x1 == x0) {
        out.back().x1 = static_cast<LONG>(x1);
        return;
    }
    out.push_back({static_cast<LONG>(row), static_cast<LONG>(x0), static_cast<LONG>(x1)});
}

void FillRow(std::vector<Crossing>& xs, FillMode mode, int64_t row, RowLimit lim,
             std::vector<Span>& out) {
    std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int winding = 0;
    size_t count = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        winding += xs[i].dir;
        ++count;
        // Crossings at one pixel are all counted before the rule is asked, as no centre lies
        // between them.
        if (i + 1 == xs.size() || xs[i + 1].x == xs[i].x) continue;
        bool inside = mode == FillMode::Alternate ? (count & 1) != 0 : winding != 0;
        if (inside) EmitSpan(out, row, xs[i].x, xs[i + 1].x, lim);
    }
}

}  // namespace

std::vector<Span> FillSpans(const Path& path, FillMode mode, const RECTL* limit) {
    std::vector<Edge> edges = CollectEdges(path.HasBeziers() ? path.Flattened() : path);
    std::vector<Span> out;
    int64_t top = INT64_MIN, bottom = INT64_MAX;
    RowLimit lim{INT32_MIN, INT32_MAX};
    if (limit) {
        top = limit->top;
        bottom = int64_t(limit->bottom) - 1;
        lim = {limit->left, limit->right};
    }
    std::vector<const Edge*> active;
    std::vector<Crossing> xs;
    size_t next = 0;
    int64_t row = edges.empty() ? 0 : std::max(edges[0].firstRow, top);
    while (row <= bottom && (next < edges.size() || !active.empty())) {
        if (active.empty() && next < edges.size()) row = std::max(row, edges[next].firstRow);
        if (row > bottom) break;
        while (next < edges.size() && edges[next].firstRow <= row) active.push_back(&edges[next++]);
        // With a limit, edges that end above its top enter the list too and are dropped here
        // before they are used.
        std::erase_if(active, [row](const Edge* e) { return e->lastRow < row; });
        xs.clear();
        for (const Edge* e : active) xs.push_back({CrossingPixel(*e, row), e->dir});
        FillRow(xs, mode, row, lim, out);
        ++row;
    }
    return out;
}

}  // namespace winplat::geometry
