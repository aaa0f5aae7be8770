// Record player: clips, rectangles, fills, lines, polygons, curves, span runs
// and pixels.
#include "player_internal.h"

namespace {

// n points of 8 bytes each, all of them in the file.
BOOL PointBytesOk(DL_PLAYER* p, DWORD n, DWORD cb) {
    // The count is held to the bytes left before 8 * n is formed, so the product cannot wrap. With
    // n = 0x20000001 and cb = 8 a 32-bit product would also be 8, but n already exceeds the
    // largest possible PlayerLeft / 8.
    BOOL ok = n >= 1 && n <= PlayerLeft(p) / 8 && cb == 8 * n;
    if (!ok) PlayerBad(p);
    return ok;
}

// The points at the front of the data, as they lie in the file.
POINTL* PointsFrom(const PlayData& d) { return reinterpret_cast<POINTL*>(d.Bytes()); }

// Works in place, so it may run only once on a list; a second call would add the offset again.
void MovePoints(const DL_PLAYER* p, POINTL* pts, DWORD n) {
    for (DWORD i = 0; i < n; i++) pts[i] = POINTL{Shift(pts[i].x, p->dx), Shift(pts[i].y, p->dy)};
}

// The point-list rule: moves the points, skips a list outside the play
// clip, and gives a list that crosses its edge a clip of it when the record
// has none. FALSE: the record is skipped.
BOOL PlacePoints(DL_PLAYER* p, POINTL* pts, DWORD n, DWORD clipId, HDLCLIP* ph) {
    MovePoints(p, pts, n);
    // Seeding from pts[0] relies on n >= 1, which PointBytesOk has enforced before the data is
    // loaded. All four edges of the box are inclusive.
    RECTL box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (DWORD i = 0; i < n; i++) {
        if (pts[i].x < box.left) box.left = pts[i].x;
        if (pts[i].x > box.right) box.right = pts[i].x;
        if (pts[i].y < box.top) box.top = pts[i].y;
        if (pts[i].y > box.bottom) box.bottom = pts[i].y;
    }
    const RECTL& k = p->rcClip;
    // Both rectangles are inclusive, hence the strict comparisons: a box whose left equals k.right
    // still touches the play clip and is kept.
    if (box.right < k.left || box.left > k.right || box.bottom < k.top || box.top > k.bottom)
        return FALSE;
    if (!MapClip(p, clipId, ph)) return FALSE;
    BOOL inside =
        box.left >= k.left && box.right <= k.right && box.top >= k.top && box.bottom <= k.bottom;
    if (!inside && clipId == 0) *ph = RectClip(p, k);
    // A NULL clip is acceptable only for a list wholly inside the play clip. For one that crosses
    // the edge it means RectClip gave no handle, and drawing would spill past the clip, so the
    // record is skipped.
    return inside || *ph != nullptr;
}

}  // namespace

// Fills one slot of the clip map, which later records name through their dwClip. A slot left NULL
// is no error here; MapClip then has the records that use it skipped.
LONG PlayClip(DL_PLAYER* p) {
    auto b = Body<DLR_CLIPPATH>(p);
    // Only the low byte of dwKind selects the shape; the whole value is still handed to
    // pfnDlClipPath below.
    DWORD n = b.cPoints, shape = b.dwKind & 0xFF;
    // Ids run from 1 to cClipMap, since 0 means "no clip" in the drawing records. A record with
    // neither points nor types is accepted and just empties its slot; types, when given, are one
    // byte per point, and a rectangle needs its two corners.
    if (b.dwClip == 0 || b.dwClip > p->cClipMap || shape < DLPATH_RECT || shape > DLPATH_BEZIER ||
        (b.cbPoints == 0 && b.cbTypes != 0) || (b.cbPoints && !PointBytesOk(p, n, b.cbPoints)) ||
        (b.cbTypes != 0 && b.cbTypes != n) || (shape == DLPATH_RECT && b.cbPoints && n < 2)) {
        PlayerBad(p);
        return DLPLAY_FAILED;
    }
    // The slot is cleared before anything is loaded, so a definition that fails or is empty cannot
    // leave an earlier clip in force under this id.
    HDLCLIP* slot = &p->pClipMap[b.dwClip - 1];
    *slot = nullptr;
    LONG result = 0;
    PlayData d;
    // Widening the first operand makes the whole sum 64-bit, as LoadOrFail expects.
    if (!LoadOrFail(p, &d, ULONGLONG(b.cbPoints) + b.cbTypes, &result) || b.cbPoints == 0)
        return result;
    POINTL* pts = PointsFrom(d);
    const BYTE* types = b.cbTypes ? d.Bytes() + b.cbPoints : nullptr;
    // A rectangle takes its corners from the first two points and ignores the rest. RectMoved
    // applies the offset here, so MovePoints must not run first. A rectangle outside the play clip
    // leaves the slot NULL.
    if (shape == DLPATH_RECT) {
        RECTL r{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
        RECTL cut;
        if (RectCut(p, RectMoved(p, r), &cut)) *slot = RectClip(p, cut);
        return 0;
    }
    MovePoints(p, pts, n);
    *slot = p->pDl->pfnDlClipPath(p->pTarget, b.dwKind, static_cast<LONG>(n), pts, types);
    return 0;
}

// The pen form lies first in the data and the brush form behind it. Both are read before the tests
// that skip the record, so that the read position has passed the data when 0 is returned.
LONG PlayRectangle(DL_PLAYER* p) {
    auto b = Body<DLR_RECTANGLE>(p);
    if (!PaintLengthsOk(p, b.cbPen, b.cbBrush)) return DLPLAY_FAILED;
    LONG result = 0;
    PlayData d;
    Paint paint;
    if (!LoadOrFail(p, &d, ULONGLONG(b.cbPen) + b.cbBrush, &result)) return result;
    if (!PaintFrom(p, d.Bytes(), b.cbPen, b.cbBrush, &paint)) return DLPLAY_FAILED;
    RECTL r = RectOf(b.rc);
    HDLCLIP clip;
    if (RectIsZero(r) || !MapClip(p, b.dwClip, &clip)) return 0;
    RECTL drawn = RectMoved(p, r);
    // With a pen the outline is drawn whole, under a clip of the play clip.
    if (paint.pPen) {
        // Cutting the rectangle itself would draw outline edges along the play clip where the
        // record has none, so the limit is applied as a clip instead.
        if (b.dwClip == 0 && !(clip = RectClip(p, p->rcClip))) return 0;
    } else if (!RectCut(p, RectMoved(p, r), &drawn)) {
        return 0;
    }
    DL_ATTR attr;
    AttrFromForm(&b.attr, &attr);
    return p->pDl->pfnDlRectangle(p->pTarget, &drawn, paint.pPen, paint.pBrush, &attr, clip);
}

LONG PlayFillRect(DL_PLAYER* p) {
    auto b = Body<DLR_FILLRECT>(p);
    if (!PaintLengthsOk(p, 0, b.cbBrush)) return DLPLAY_FAILED;
    LONG result = 0;
    PlayData d;
    Paint paint;
    if (!LoadOrFail(p, &d, b.cbBrush, &result)) return result;
    if (!PaintFrom(p, d.Bytes(), 0, b.cbBrush, &paint)) return DLPLAY_FAILED;
    RECTL r = RectOf(b.rc), cut;
    HDLCLIP clip;
    // The cut comes before the clip lookup, so a rectangle outside the play clip is skipped
    // without its clip id being looked at. With id 0 the cut rectangle alone bounds the fill.
    if (RectIsZero(r) || !RectCut(p, RectMoved(p, r), &cut) || !MapClip(p, b.dwClip, &clip))
        return 0;
    DL_ATTR attr;
    AttrFromForm(&b.attr, &attr);
    return p->pDl->pfnDlFillRect(p->pTarget, &cut, paint.pBrush, &attr, clip);
}

LONG PlayPolyline(DL_PLAYER* p) {
    auto b = Body<DLR_POLYLINE>(p);
    // A record with no data at all fails here without marking the player bad; one with a pen but
    // no points goes on to PointBytesOk, which does mark it.
    if (b.cbPoints == 0 && b.cbPen == 0) return DLPLAY_FAILED;
    if (!PointBytesOk(p, b.cPoints, b.cbPoints) || !PaintLengthsOk(p, b.cbPen, 0))
        return DLPLAY_FAILED;
    LONG result = 0;
    PlayData d;
    Paint paint;
    if (!LoadOrFail(p, &d, ULONGLONG(b.cbPoints) + b.cbPen, &result)) return result;
    // The result is not tested because PaintFrom refuses only a brush's pattern count, and no
    // brush is passed.
    PaintFrom(p, d.Bytes() + b.cbPoints, b.cbPen, 0, &paint);
    POINTL* pts = PointsFrom(d);
    HDLCLIP clip;
    if (!PlacePoints(p, pts, b.cPoints, b.dwClip, &clip)) return 0;
    DL_ATTR attr;
    AttrFromForm(&b.attr, &attr);
    return p->pDl->pfnDlPolyline(p->pTarget, static_cast<LONG>(b.cPoints), pts, paint.pPen, &attr,
                                 clip);
}

LONG PlayPolygon(DL_PLAYER* p) {
    auto b = Body<DLR_POLYGON>(p);
    if (b.cbPoints == 0 && b.cbPen == 0 && b.cbBrush == 0) return DLPLAY_FAILED;
    if (!PointBytesOk(p, b.cPoints, b.cbPoints) || !PaintLengthsOk(p, b.cbPen, b.cbBrush))
        return DLPLAY_FAILED;
    LONG result = 0;
    PlayData d;
    Paint paint;
    if (!LoadOrFail(p, &d, ULONGLONG(b.cbPoints) + b.cbPen + b.cbBrush, &result)) return result;
    // The data lies as points, pen, brush, so the paint forms start cbPoints bytes in.
    if (!PaintFrom(p, d.Bytes() + b.cbPoints, b.cbPen, b.cbBrush, &paint)) return DLPLAY_FAILED;
    POINTL* pts = PointsFrom(d);
    HDLCLIP clip;
    if (!PlacePoints(p, pts, b.cPoints, b.dwClip, &clip)) return 0;
    DL_ATTR attr;
    AttrFromForm(&b.attr, &attr);
    return p->pDl->pfnDlPolygon(p->pTarget, static_cast<LONG>(b.cPoints), pts, paint.pPen,
                                paint.pBrush, &attr, clip, b.dwFillMode);
}

LONG PlayBezier(DL_PLAYER* p) {
    auto b = Body<DLR_POLYBEZIER>(p);
    if (b.cbPoints == 0 && b.cbPen == 0 && b.cbBrush == 0 && b.cbTypes == 0) return DLPLAY_FAILED;
    if (!PointBytesOk(p, b.cPoints, b.cbPoints) || !PaintLengthsOk(p, b.cbPen, b.cbBrush) ||
        (b.cbTypes != 0 && b.cbTypes != b.cPoints)) {
        PlayerBad(p);
        return DLPLAY_FAILED;
    }
    LONG result = 0;
    PlayData d;
    Paint paint;
    if (!LoadOrFail(p, &d, ULONGLONG(b.cbPoints) + b.cbPen + b.cbBrush + b.cbTypes, &result))
        return result;
    if (!PaintFrom(p, d.Bytes() + b.cbPoints, b.cbPen, b.cbBrush, &paint)) return DLPLAY_FAILED;
    // The type bytes come last, behind points, pen and brush, one for each point.
    const BYTE* types = b.cbTypes ? d.Bytes() + b.cbPoints + b.cbPen + b.cbBrush : nullptr;
    POINTL* pts = PointsFrom(d);
    HDLCLIP clip;
    if (!PlacePoints(p, pts, b.cPoints, b.dwClip, &clip)) return 0;
    DL_ATTR attr;
    AttrFromForm(&b.attr, &attr);
    return p->pDl->pfnDlPolyBezier(p->pTarget, static_cast<LONG>(b.cPoints), pts, paint.pPen,
                                   paint.pBrush, &attr, clip, types, b.dwFlags);
}

LONG PlayBeginScan(DL_PLAYER* p) {
    auto b = Body<DLR_BEGINNSCAN>(p);
    if (!PaintLengthsOk(p, b.cbPen, b.cbBrush)) return DLPLAY_FAILED;
    LONG result = 0;
    PlayData d;
    Paint paint;
    if (!LoadOrFail(p, &d, b.cbPen + b.cbBrush, &result)) return result;
    if (!PaintFrom(p, d.Bytes(), b.cbPen, b.cbBrush, &paint)) return DLPLAY_FAILED;
    RECTL r = RectOf(b.rcClip), cut;
    BOOL clipped = !RectIsZero(r);
    // The flag covers the whole run: PlayScanline still reads its spans but draws nothing, and
    // PlayEndScan leaves out the end call, so that begin and end stay paired. An all-zero rcClip
    // means the run has no clip, and nullptr is passed for it.
    p->fSkipRun = clipped && !RectCut(p, RectMoved(p, r), &cut);
    if (p->fSkipRun) return 0;
    DL_ATTR attr;
    AttrFromForm(&b.attr, &attr);
    return p->pDl->pfnDlBeginNscan(p->pTarget, paint.pPen, paint.pBrush, &attr,
                                   clipped ? &cut : nullptr);
}

LONG PlayScanline(DL_PLAYER* p) {
    // cSpans counts the leading line element too, so a record holds at least one element.
    DWORD n = Body<DLR_SCANLINE>(p).cSpans;
    if (n == 0 || n > PlayerLeft(p) / sizeof(DL_SPAN)) {
        PlayerBad(p);
        return DLPLAY_FAILED;
    }
    LONG result = 0;
    PlayData d;
    // The spans of a skipped run are loaded all the same, to move the read position past them.
    if (!LoadOrFail(p, &d, ULONGLONG(n) * sizeof(DL_SPAN), &result) || p->fSkipRun) return result;
    // Element 0 is the line: its x1 is y. The spans follow in increasing
    // order, ends exclusive; the kept ones move to the front.
    auto* s = reinterpret_cast<DL_SPAN*>(d.Bytes());
    const RECTL& k = p->rcClip;
    s[0].x1 = Shift(s[0].x1, p->dy);
    if (s[0].x1 < k.top || s[0].x1 > k.bottom) return 0;
    // Span ends are exclusive while k.right is inclusive. For a clip of 10 to 99 end is 100: a
    // span 90..120 becomes 90..100, 0..11 becomes 10..11, and 0..10 is dropped.
    LONG end = Shift(k.right, 1);
    DWORD kept = 1;
    // The break depends on the spans being in increasing order. Since kept never exceeds i,
    // compacting in place overwrites no span that is still to be read.
    for (DWORD i = 1; i < n; i++) {
        LONG x0 = Shift(s[i].x0, p->dx), x1 = Shift(s[i].x1, p->dx);
        if (x0 > k.right) break;
        if (x1 <= k.left) continue;
        s[kept].x0 = x0 < k.left ? k.left : x0;
        s[kept].x1 = x1 > end ? end : x1;
        kept++;
    }
    // Only the line element is left, so there is nothing to draw.
    if (kept == 1) return 0;
    return p->pDl->pfnDlScanline(p->pTarget, static_cast<LONG>(kept), s, 0);
}

LONG PlayEndScan(DL_PLAYER* p) {
    // The flag is copied and then cleared, so that a skipped run does not silence the scanlines
    // that follow it.
    BOOL skipped = p->fSkipRun;
    p->fSkipRun = FALSE;
    return skipped ? 0 : p->pDl->pfnDlEndNscan(p->pTarget);
}

LONG PlayPixel(DL_PLAYER* p) {
    auto b = Body<DLR_PIXEL>(p);
    LONG x = Shift(b.x, p->dx), y = Shift(b.y, p->dy);
    const RECTL& k = p->rcClip;
    // The play clip includes its right and bottom edges, so a pixel lying on them is drawn.
    if (x < k.left || x > k.right || y < k.top || y > k.bottom) return 0;
    DL_ATTR attr;
    AttrFromForm(&b.attr, &attr);
    return p->pDl->pfnDlPixel(p->pTarget, x, y, &attr);
}
