// The boundary scan that finds a polygon's right and bottom boundary
// vertices, the fix-up built on it, and the vertex tests.
#include <cstring>
#include <initializer_list>

#include "arena.h"
#include "polygon.h"

namespace {

// One active edge: its x at the current row, its upper and lower ends, and
// the index of its first vertex (the edge runs from vertex key to key + 1).
struct POLYEDGE {
    LONG x;
    const POINTL* pTop;
    const POINTL* pBottom;
    LONG iKey;
};

// The working state of one call, sized for its polygon.
struct POLYWORK {
    const POINTL** ppSorted;
    POLYEDGE* pEdges;
    BYTE* pbFlags;
    LONG cEdges;
    LONG cVertices;
    POINTL* pVertices;
};

bool Same(const POINTL& a, const POINTL& b) { return a.x == b.x && a.y == b.y; }

int CompareYX(const void* a, const void* b) {
    const POINTL* p = *static_cast<const POINTL* const*>(a);
    const POINTL* q = *static_cast<const POINTL* const*>(b);
    if (p->y != q->y) return p->y < q->y ? -1 : 1;
    if (p->x != q->x) return p->x < q->x ? -1 : 1;
    return 0;
}

int CompareEdgeX(const void* a, const void* b) {
    LONG p = static_cast<const POLYEDGE*>(a)->x, q = static_cast<const POLYEDGE*>(b)->x;
    return p < q ? -1 : p > q ? 1 : 0;
}

bool AllocWork(POLYWORK* w, LONG n, POINTL* v) {
    SIZE_T cb = SIZE_T(n) * (sizeof(POINTL*) + sizeof(POLYEDGE) + 1);
    BYTE* block = static_cast<BYTE*>(DrvAlloc(cb));
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    w->ppSorted = reinterpret_cast<const POINTL**>(block);
    w->pEdges = reinterpret_cast<POLYEDGE*>(block + SIZE_T(n) * sizeof(POINTL*));
    w->pbFlags = block + SIZE_T(n) * (sizeof(POINTL*) + sizeof(POLYEDGE));
    std::memset(w->pbFlags, 0, SIZE_T(n));
    w->cEdges = 0;
    w->cVertices = n;
    w->pVertices = v;
    return true;
}

void FreeWork(POLYWORK* w) { DrvFree(w->ppSorted); }

LONG Index(const POLYWORK* w, const POINTL* p) { return static_cast<LONG>(p - w->pVertices); }

LONG Prev(const POLYWORK* w, LONG i) { return i == 0 ? w->cVertices - 1 : i - 1; }

LONG Next(const POLYWORK* w, LONG i) { return i + 1 == w->cVertices ? 0 : i + 1; }

void SortVertices(POLYWORK* w) {
    for (LONG i = 0; i < w->cVertices; i++) w->ppSorted[i] = &w->pVertices[i];
    SortElements(w->ppSorted, SIZE_T(w->cVertices), sizeof(POINTL*), CompareYX);
}

// Neighbouring equal points of the sorted list decide.
bool TouchingSorted(const POLYWORK* w) {
    const POINTL* v = w->pVertices;
    LONG last = w->cVertices - 1;
    for (LONG j = 0; j + 1 < w->cVertices; j++) {
        LONG r = Index(w, w->ppSorted[j]), s = Index(w, w->ppSorted[j + 1]);
        if (!Same(v[r], v[s])) continue;
        if (s != last) return true;
        if (r == s - 1) continue;
        const POINTL& beforeS = v[s - 1];
        const POINTL& afterS = v[0];
        const POINTL& afterR = v[r + 1];
        if (Same(beforeS, afterR) || Same(afterS, afterR)) return true;
        if (r != 0 && (Same(beforeS, v[r - 1]) || Same(afterS, v[r - 1]))) return true;
    }
    return false;
}

void AddEdge(POLYWORK* w, const POINTL* top, const POINTL* bottom, LONG key) {
    w->pEdges[w->cEdges++] = {top->x, top, bottom, key};
}

void RemoveEdge(POLYWORK* w, LONG key) {
    for (LONG i = 0; i < w->cEdges; i++) {
        if (w->pEdges[i].iKey != key) continue;
        w->pEdges[i] = w->pEdges[--w->cEdges];
        return;
    }
}

// Step 1 of a row: the edges of vertex sorted[j] join or leave the table.
void EnterVertex(POLYWORK* w, const POINTL* pv, LONG e) {
    LONG i = Index(w, pv), p = Prev(w, i), q = Next(w, i);
    const POINTL* pp = &w->pVertices[p];
    const POINTL* pq = &w->pVertices[q];
    if (pp->y < e) RemoveEdge(w, p);
    if (pp->y > e) AddEdge(w, pv, pp, p);
    if (pq->y < e) RemoveEdge(w, i);
    if (pq->y > e) AddEdge(w, pv, pq, i);
}

// Marks the end of an edge that lies at (x, e): vertex key, else key + 1.
void MarkAt(POLYWORK* w, LONG key, LONG x, LONG e, BYTE mark) {
    for (LONG i : {key, Next(w, key)}) {
        const POINTL& p = w->pVertices[i];
        if (p.x == x && p.y == e) {
            w->pbFlags[i] |= mark;
            return;
        }
    }
}

// Step 2 of a row: the spans inside the polygon at row e, from the active
// edges' crossings (computed in 64 bits), mark their ends.
void MarkRow(POLYWORK* w, LONG e, bool last, BYTE markA, BYTE markB) {
    for (LONG i = 0; i < w->cEdges; i++) {
        POLYEDGE& edge = w->pEdges[i];
        LONGLONG dy = LONGLONG(edge.pBottom->y) - edge.pTop->y;
        LONGLONG dx = LONGLONG(edge.pBottom->x) - edge.pTop->x;
        edge.x = static_cast<LONG>(edge.pTop->x + (LONGLONG(e) - edge.pTop->y) * dx / dy);
    }
    SortElements(w->pEdges, SIZE_T(w->cEdges), sizeof(POLYEDGE), CompareEdgeX);
    for (LONG i = 0; i + 1 < w->cEdges; i += 2) {
        const POLYEDGE& left = w->pEdges[i];
        const POLYEDGE& right = w->pEdges[i + 1];
        if (LONGLONG(right.x) - left.x > 1) {
            MarkAt(w, right.iKey, right.x, e, markA);
            if (last) MarkAt(w, right.iKey, right.x, e, markB);
        }
        if (last) MarkAt(w, left.iKey, left.x, e, markB);
    }
}

// true when the polygon touches itself (nothing is marked then).
bool BoundaryScan(POLYWORK* w, BYTE markA, BYTE markB) {
    SortVertices(w);
    if (TouchingSorted(w)) return true;
    LONG n = w->cVertices;
    LONG e = w->ppSorted[0]->y, yBottom = w->ppSorted[n - 1]->y;
    w->cEdges = 0;
    for (LONG j = 0;;) {
        bool handled = false;
        for (; e < yBottom && j < n && w->ppSorted[j]->y <= e; j++, handled = true)
            EnterVertex(w, w->ppSorted[j], e);
        if (handled || e == yBottom) MarkRow(w, e, e == yBottom, markA, markB);
        if (e == yBottom || j >= n) return false;
        e = w->ppSorted[j]->y;
    }
}

void SwapXY(POINTL* v, LONG n) {
    for (LONG i = 0; i < n; i++) v[i] = {v[i].y, v[i].x};
}

// Four vertices: the degenerate six-point polygon over the two edges that
// meet at the lower-right corner.
void SendCornerPolygon(const POINTL* v, PFN_POLYEXTRA pfnExtra, PVOID pvData) {
    auto lower = [v](int a, int b) {
        const POINTL &p = v[a], &q = v[b];
        return p.y > q.y || (p.y == q.y && p.x > q.x) ? a : b;
    };
    int even = lower(0, 2), odd = lower(1, 3);
    int k = v[even].x > v[odd].x ? even : odd;
    POINTL six[6] = {v[(k + 3) % 4], v[k], v[(k + 1) % 4], v[(k + 1) % 4], v[k], v[(k + 3) % 4]};
    if (pfnExtra) pfnExtra(pvData, 6, six);
}

// Both scans, then the moves; the polygon is left as it came when either
// scan finds it touching itself.
int MoveBoundary(POINTL* v, LONG n) {
    POLYWORK w;
    if (!AllocWork(&w, n, v)) return -2;
    int result = -1;
    if (!BoundaryScan(&w, POLY_RIGHT, POLY_BOTTOM)) {
        SwapXY(v, n);
        bool touching = BoundaryScan(&w, POLY_BOTTOM, POLY_RIGHT);
        SwapXY(v, n);
        if (!touching) {
            for (LONG i = 0; i < n; i++) {
                if (w.pbFlags[i] & POLY_RIGHT) v[i].x--;
                if (w.pbFlags[i] & POLY_BOTTOM) v[i].y--;
            }
            result = 0;
        }
    }
    FreeWork(&w);
    return result;
}

}  // namespace

int FixPolygonEdges(LONG cVertices, POINTL* pVertices, PFN_POLYEXTRA pfnExtra, PVOID pvData,
                    BOOL fEnable) {
    if (!pVertices || cVertices <= 0) return 0;
    LONG n = cVertices;
    bool closed = n >= 2 && Same(pVertices[0], pVertices[n - 1]);
    if (closed) n--;
    if (n <= 1 || !fEnable) return 0;
    if (n == 4) {
        SendCornerPolygon(pVertices, pfnExtra, pvData);
        return 0;
    }
    int result = MoveBoundary(pVertices, n);
    if (result == 0 && closed) pVertices[n] = pVertices[0];
    return result;
}

int IsSelfTouching(LONG cVertices, const POINTL* pVertices) {
    if (!pVertices || cVertices <= 0) return 0;
    LONG n = cVertices;
    if (n >= 2 && Same(pVertices[0], pVertices[n - 1])) n--;
    if (n < 2) return 0;
    POLYWORK w;
    if (!AllocWork(&w, n, const_cast<POINTL*>(pVertices))) return 1;
    SortVertices(&w);
    bool touching = TouchingSorted(&w);
    FreeWork(&w);
    return touching ? 1 : 0;
}

int IsRectilinear(LONG cVertices, const POINTL* pVertices) {
    if (!pVertices || cVertices <= 0) return 0;
    for (LONG i = 0; i + 1 < cVertices; i++) {
        const POINTL &a = pVertices[i], &b = pVertices[i + 1];
        if (a.x != b.x && a.y != b.y) return 0;
    }
    const POINTL &a = pVertices[cVertices - 1], &b = pVertices[0];
    return a.x == b.x || a.y == b.y ? 1 : 0;
}
