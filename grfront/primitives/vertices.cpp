// Vertex operations on point lists before they are encoded, and the
// thin-strip test of the image writers.
#include "drvmodules.h"
#include "modeldata.h"
#include "pdev.h"
#include "primitives.h"

namespace {

int Sign(LONG v) { return (v > 0) - (v < 0); }

bool Same(const POINTL& a, const POINTL& b) { return a.x == b.x && a.y == b.y; }

// b lies on a straight horizontal or vertical run from a to c.
bool Collinear(const POINTL& a, const POINTL& b, const POINTL& c) {
    LONG dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = c.x - b.x, dy2 = c.y - b.y;
    if (dy1 == 0 && dy2 == 0) return Sign(dx1) != 0 && Sign(dx1) == Sign(dx2);
    if (dx1 == 0 && dx2 == 0) return Sign(dy1) != 0 && Sign(dy1) == Sign(dy2);
    return false;
}

// Consecutive duplicates out, the first point kept.
LONG Compact(LONG n, POINTL* p) {
    if (n < 1) return n;
    LONG k = 0;
    for (LONG i = 1; i < n; i++)
        if (!Same(p[i], p[k])) p[++k] = p[i];
    return k + 1;
}

}  // namespace

// Each middle point is judged with its neighbours of the input list, which
// are read before the kept points overwrite them.
LONG RemoveCollinearPoints(LONG n, POINTL* p) {
    if (n < 3) return n;
    POINTL prev = p[0], mid = p[1];
    LONG k = 0;
    for (LONG i = 1; i <= n - 2; i++) {
        POINTL next = p[i + 1];
        if (!Collinear(prev, mid, next)) p[++k] = mid;
        prev = mid;
        mid = next;
    }
    p[++k] = mid;
    return k + 1;
}

LONG SimplifyPolyline(LONG n, POINTL* p) { return RemoveCollinearPoints(Compact(n, p), p); }

LONG RemoveDuplicatePoints(LONG n, POINTL* p) { return Compact(n, p); }

LONG PullInMaxEdges(LONG n, POINTL* p) {
    if (n < 1) return n;
    LONG maxX = p[0].x, maxY = p[0].y;
    for (LONG i = 1; i < n; i++) {
        if (p[i].x > maxX) maxX = p[i].x;
        if (p[i].y > maxY) maxY = p[i].y;
    }
    for (LONG i = 0; i < n; i++) {
        if (p[i].x == maxX) p[i].x--;
        if (p[i].y == maxY) p[i].y--;
    }
    return n;
}

// The outline's leftward edges and the points after its first downward
// step move in by one, so that a fill including its boundary covers what
// the rectangles did.
LONG TrimPolygonEdges(LONG n, POINTL* p) {
    if (n < 1) return n;
    bool h = false, v = false;
    for (LONG i = 1; i < n; i++) {
        LONG dy = p[i].y - p[i - 1].y, dx = p[i].x - p[i - 1].x;
        if (dy == 0 && dx < 0) {
            p[i - 1].y--;
            h = true;
        } else if (h) {
            p[i - 1].y--;
            h = false;
        }
        if (v || dy > 0) {
            p[i - 1].x--;
            v = true;
        }
    }
    p[0].y--;
    p[n - 1].y--;
    p[n - 1].x--;
    return Compact(n, p);
}

LONG SeparateThinVertices(LONG n, const POINTL* src, POINTL* dst) {
    if (n < 2) return 0;
    bool closed = Same(src[n - 1], src[0]);
    LONG m = closed ? n - 1 : n;
    for (LONG i = 0; i < m; i++) {
        LONG j = i + 1 < m ? i + 1 : 0;
        if (!Same(dst[i], dst[j]) || Same(src[i], src[j])) continue;
        if (src[j].x > src[i].x) dst[j].x++;
        if (src[j].x < src[i].x) dst[i].x++;
        if (src[j].y > src[i].y) dst[j].y++;
        if (src[j].y < src[i].y) dst[i].y++;
    }
    if (closed) dst[n - 1] = dst[0];
    return 0;
}

int GetThinStripTurn(DRVMODULES* m, PDEV* dev, LONG w, LONG h) {
    if (!m || !m->pDataFile || !dev ||
        !(ModelDataDword(m->pDataFile, MDF_TAG_FLAGS) & MDT_TURN_THIN_STRIPS))
        return 0;
    switch (dev->dvAngle) {
    case 0:
    case 180: return w <= 1 && h > 1 ? 1 : 0;
    case 90:
    case 270: return h <= 1 && w > 1 ? 2 : 0;
    default: return 0;
    }
}
