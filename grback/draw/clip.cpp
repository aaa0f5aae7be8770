/*
 * Turns a clip request into a clip node of the page's list. DirectClipPath chooses by kind: a
 * rectangle goes through RectBuild, while polygons and Bezier figures go through PointClip, which
 * turns the points, packs them in a work block and frees that block on success and failure alike.
 * The node always gets the box computed along with the turned points.
 */
#include "clip.h"

#include "framing.h"
#include "vector.h"
#include "writer.h"

namespace {

BYTE* PutFigurePoint(BYTE* p, POINTS pt) {
    PutBE16(p, static_cast<WORD>(pt.x));
    p[2] = 0;
    PutBE16(p + 3, static_cast<WORD>(pt.y));
    p[5] = 0;
    return p + 6;
}

// Kinds 2 and 3: the points turned, packed as a polygon or a Bezier list.
HDLCLIP PointClip(DL_WRITER* w, SHORT kind, LONG n, const POINTL* pts, const BYTE* types) {
    bool figure = (kind & 0xFF) == DLPATH_BEZIER;
    if (n < 1 || n > DL_MAXPOINTS || (figure && !types)) return nullptr;
    DWORD cbTurned = 4 * static_cast<DWORD>(n);
    DWORD cbList = figure ? BezierListBound(n) : cbTurned;
    auto* work =
        static_cast<BYTE*>(PoolAlloc(ChannelKey(&w->channel, DL_KEY_GENERAL), cbTurned + cbList));
    if (!work) return nullptr;
    auto* turned = reinterpret_cast<POINTS*>(work);
    BYTE* list = work + cbTurned;
    DL_RECT16 box;
    PointsTurn(&w->list, pts, n, !figure && w->fInclusive, turned, &box);
    DWORD cb = cbTurned;
    if (figure)
        cb = BezierListBuild(turned, n, types, list);
    else
        PointsPack(turned, n, list);
    // A list size of 0 means BezierListBuild refused the figure; no node is made, but the work
    // block must still be freed.
    HDLCLIP clip = cb ? ClipNodeCreate(&w->list, kind, list, cb, n, &box) : nullptr;
    PoolFree(work);
    return clip;
}

}  // namespace

// Five points, a line then a curve, take 2 + 6 + 7 + 19 = 34 bytes and store a segment count of 2;
// types[0] is never read.
DWORD BezierListBuild(const POINTS* pts, LONG n, const BYTE* types, BYTE* out) {
    BYTE* p = PutFigurePoint(out + 2, pts[0]);
    WORD flags = 0;
    for (LONG i = 1; i < n; flags++) {
        LONG take = types[i] ? 3 : 1;
        if (i + take > n) return 0;
        *p++ = types[i] ? 1 : 0;
        for (LONG k = 0; k < take; k++) p = PutFigurePoint(p, pts[i + k]);
        i += take;
    }
    PutBE16(out, flags);
    return static_cast<DWORD>(p - out);
}

HDLCLIP DirectClipPath(DL_WRITER* w, DWORD dwKind, LONG n, const POINTL* pts, const BYTE* types) {
    if (w->sStatus || !pts || !(w->fFlags & DLW_LISTLIVE)) return nullptr;
    // The winding bit is masked only for this choice; PointClip still receives it within the kind.
    switch (dwKind & ~DWORD{DLPATH_WINDING}) {
    case DLPATH_RECT: {
        BYTE data[8];
        DL_RECT16 box;
        // The points argument holds one rectangle: two corners.
        RectBuild(&w->list, RECTL{pts[0].x, pts[0].y, pts[1].x, pts[1].y}, w->fInclusive, data,
                  &box);
        return ClipNodeCreate(&w->list, DLCLIP_RECT, data, sizeof data, 2, &box);
    }
    case DLPATH_POLYGON:
    case DLPATH_BEZIER: return PointClip(w, static_cast<SHORT>(dwKind), n, pts, types);
    default: return nullptr;
    }
}
