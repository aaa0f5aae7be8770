// Record player: clips, rectangles, fills, lines, polygons, curves, span runs
// and pixels.
#include "player_internal.h"

namespace {

// n points of 8 bytes each, all of them in the file.
BOOL PointBytesOk(DL_PLAYER* p, DWORD n, DWORD cb) {
    // The order of the tests matters: n is bounded by the bytes left before 8 * n is formed.
    // Without that bound, n = 0x20000001 would wrap the 32-bit product to 8 and pass with cb = 8.
    BOOL ok = n >= 1 && n <= PlayerLeft(p) / 8 && cb == 8 * n;
    if (!ok) PlayerBad(p);
    return ok;
}

// Turns the little-endian points at the front of the data into POINTL.
POINTL* PointsFrom(const PlayData& d, DWORD n) {
    // The conversion is done in place, so the result points into d's own bytes and is usable only
    // as long as they are. Whatever follows the first 8 * n bytes stays as loaded.
    auto* pts = reinterpret_cast<POINTL*>(const_cast<BYTE*>(d.Bytes()));
    for (DWORD i = 0; i < n; i++) {
        const BYTE* b = d.Bytes() + 8 * i;
        LONG x = LeI32(b), y = LeI32(b + 4);
        pts[i].x = x;
        pts[i].y = y;
    }
    return pts;
}

// The point-list rule: moves the points, skips a list outside the play
// clip, and gives a list that crosses its edge a clip of it when the record
// has none. FALSE: the record is skipped.
BOOL PlacePoints(DL_PLAYER* p, POINTL* pts, DWORD n, DWORD clipId, HDLCLIP* ph) {
    // The box starts at the first point after its move, so n must be at least 1; the callers get
    // that from PointBytesOk.
    RECTL box{pts[0].x + p->dx, pts[0].y + p->dy, pts[0].x + p->dx, pts[0].y + p->dy};
    for (DWORD i = 0; i < n; i++) {
        pts[i].x += p->dx;
        pts[i].y += p->dy;
        if (pts[i].x < box.left) box.left = pts[i].x;
        if (pts[i].x > box.right) box.right = pts[i].x;
        if (pts[i].y < box.top) box.top = pts[i].y;
        if (pts[i].y > box.bottom) box.bottom = pts[i].y;
    }
    const RECTL& k = p->rcClip;
    // Right and bottom edges count as inside, so a list that only touches an edge is kept: with
    // k.right = 99, a box starting at 99 stays and one starting at 100 is dropped.
    if (box.right < k.left || box.left > k.right || box.bottom < k.top || box.top > k.bottom)
        return FALSE;
    if (!MapClip(p, clipId, ph)) return FALSE;
    BOOL inside = box.left >= k.left && box.right <= k.right && box.top >= k.top && box.bottom <= k.bottom;
    if (!inside && clipId == 0) *ph = RectClip(p, k);
    // A list wholly inside is drawn even with a null clip. A crossing list without a clip handle
    // is skipped, since nothing would hold it to the play clip.
    return inside || *ph != nullptr;
}

}  // namespace

// Fills entry id - 1 of the clip map for later records that name the clip by id. Ids start at 1
// because the drawing records use 0 for no clip.
LONG PlayClip(DL_PLAYER* p) {
    const BYTE* b = p->abBody;
    DWORD id = Le32(b), kind = Le32(b + 4), n = Le32(b + 8), cbPoints = Le32(b + 12),
          cbTypes = Le32(b + 16);
    DWORD shape = kind & 0xFF;
    if (id == 0 || id > p->cClipMap || shape < DLPATH_RECT || shape > DLPATH_BEZIER ||
        (cbPoints == 0 && cbTypes != 0) || (cbPoints && !PointBytesOk(p, n, cbPoints)) ||
        (cbTypes != 0 && cbTypes != n) || (shape == DLPATH_RECT && cbPoints && n < 2)) {
        PlayerBad(p);
        return DLPLAY_FAILED;
    }
    // The entry is cleared before the load, so a failed load, a record without points or a
    // rectangle outside the play clip leaves null there and not an older clip.
    HDLCLIP* slot = &p->pClipMap[id - 1];
    *slot = nullptr;
    LONG result = 0;
    PlayData d;
    if (!LoadOrFail(p, &d, cbPoints + cbTypes, &result) || cbPoints == 0) return result;
    POINTL* pts = PointsFrom(d, n);
    const BYTE* types = cbTypes ? d.Bytes() + cbPoints : nullptr;
    if (shape == DLPATH_RECT) {
        RECTL r{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
        RECTL cut;
        if (!RectCut(p, RectMoved(p, r), &cut)) return 0;
        *slot = RectClip(p, cut);
        return 0;
    }
    // Paths of the other shapes are only moved; the cut to the play clip is made for rectangles
    // alone.
    for (DWORD i = 0; i < n; i++) {
        pts[i].x += p->dx;
        pts[i].y += p->dy;
    }
    *slot = p->pDl->pfnDlClipPath(p->pTarget, kind, static_cast<LONG>(n), pts, types);
    return 0;
}

LONG PlayRectangle(DL_PLAYER* p) {
    const BYTE* b = p->abBody;
    DWORD penLen = Le32(b + 16), brushLen = Le32(b + 20), id = Le32(b + 44);
    if (!PaintLengthsOk(p, penLen, brushLen)) return DLPLAY_FAILED;
    LONG result = 0;
    PlayData d;
    Paint paint;
    if (!LoadOrFail(p, &d, penLen + brushLen, &result)) return result;
    if (!PaintFrom(p, d.Bytes(), penLen, brushLen, &paint)) return DLPLAY_FAILED;
    RECTL r;
    RectFrom(b, &r);
    HDLCLIP clip;
    if (RectIsZero(r) || !MapClip(p, id, &clip)) return 0;
    DL_ATTR attr;
    AttrFromForm(b + 24, &attr);
    RECTL drawn = RectMoved(p, r);
    // An outlined rectangle keeps its full size and is limited by a clip, because cutting it would
    // put the outline on the edge of the play clip. Without a pen there is no outline to misplace,
    // so the rectangle itself is cut.
    if (paint.pPen) {
        if (id == 0 && !(clip = RectClip(p, p->rcClip))) return 0;
    } else if (!RectCut(p, RectMoved(p, r), &drawn)) {
        return 0;
    }
    return p->pDl->pfnDlRectangle(p->pTarget, &drawn, paint.pPen, paint.pBrush, &attr, clip);
}

LONG PlayFillRect(DL_PLAYER* p) {
    const BYTE* b = p->abBody;
    DWORD id = Le32(b + 36), brushLen = Le32(b + 40);
    if (!PaintLengthsOk(p, 0, brushLen)) return DLPLAY_FAILED;
    LONG result = 0;
    PlayData d;
    Paint paint;
    if (!LoadOrFail(p, &d, brushLen, &result)) return result;
    if (!PaintFrom(p, d.Bytes(), 0, brushLen, &paint)) return DLPLAY_FAILED;
    RECTL r, cut;
    RectFrom(b, &r);
    HDLCLIP clip;
    // A fill has no outline, so it is cut to the play clip whatever its id; the record's own clip
    // then applies to what is left.
    if (RectIsZero(r) || !RectCut(p, RectMoved(p, r), &cut) || !MapClip(p, id, &clip)) return 0;
    DL_ATTR attr;
    AttrFromForm(b + 16, &attr);
    return p->pDl->pfnDlFillRect(p->pTarget, &cut, paint.pBrush, &attr, clip);
}

LONG PlayPolyline(DL_PLAYER* p) {
    const BYTE* b = p->abBody;
    DWORD n = Le32(b), cbPoints = Le32(b + 4), penLen = Le32(b + 8), id = Le32(b + 32);
    // An empty record returns before PointBytesOk would call PlayerBad for it: cbPoints = 0 never
    // equals 8 * n once n is at least 1.
    if (cbPoints == 0 && penLen == 0) return DLPLAY_FAILED;
    if (!PointBytesOk(p, n, cbPoints) || !PaintLengthsOk(p, penLen, 0)) return DLPLAY_FAILED;
    LONG result = 0;
    PlayData d;
    Paint paint;
    if (!LoadOrFail(p, &d, cbPoints + penLen, &result)) return result;
    PaintFrom(p, d.Bytes() + cbPoints, penLen, 0, &paint);
    POINTL* pts = PointsFrom(d, n);
    HDLCLIP clip;
    if (!PlacePoints(p, pts, n, id, &clip)) return 0;
    DL_ATTR attr;
    AttrFromForm(b + 12, &attr);
    return p->pDl->pfnDlPolyline(p->pTarget, static_cast<LONG>(n), pts, paint.pPen, &attr, clip);
}

LONG PlayPolygon(DL_PLAYER* p) {
    const BYTE* b = p->abBody;
    DWORD n = Le32(b), cbPoints = Le32(b + 4), penLen = Le32(b + 8), brushLen = Le32(b + 12),
          id = Le32(b + 36), mode = Le32(b + 40);
    if (cbPoints == 0 && penLen == 0 && brushLen == 0) return DLPLAY_FAILED;
    if (!PointBytesOk(p, n, cbPoints) || !PaintLengthsOk(p, penLen, brushLen)) return DLPLAY_FAILED;
    LONG result = 0;
    PlayData d;
    Paint paint;
    if (!LoadOrFail(p, &d, cbPoints + penLen + brushLen, &result)) return result;
    if (!PaintFrom(p, d.Bytes() + cbPoints, penLen, brushLen, &paint)) return DLPLAY_FAILED;
    POINTL* pts = PointsFrom(d, n);
    HDLCLIP clip;
    if (!PlacePoints(p, pts, n, id, &clip)) return 0;
    DL_ATTR attr;
    AttrFromForm(b + 16, &attr);
    return p->pDl->pfnDlPolygon(p->pTarget, static_cast<LONG>(n), pts, paint.pPen, paint.pBrush,
                                &attr, clip, mode);
}

LONG PlayBezier(DL_PLAYER* p) {
    const BYTE* b = p->abBody;
    DWORD n = Le32(b), cbPoints = Le32(b + 4), penLen = Le32(b + 8), brushLen = Le32(b + 12),
          id = Le32(b + 36), cbTypes = Le32(b + 40), flags = Le32(b + 44);
    if (cbPoints == 0 && penLen == 0 && brushLen == 0 && cbTypes == 0) return DLPLAY_FAILED;
    if (!PointBytesOk(p, n, cbPoints) || !PaintLengthsOk(p, penLen, brushLen) ||
        (cbTypes != 0 && cbTypes != n)) {
        PlayerBad(p);
        return DLPLAY_FAILED;
    }
    LONG result = 0;
    PlayData d;
    Paint paint;
    if (!LoadOrFail(p, &d, cbPoints + penLen + brushLen + cbTypes, &result)) return result;
    if (!PaintFrom(p, d.Bytes() + cbPoints, penLen, brushLen, &paint)) return DLPLAY_FAILED;
    // The data holds points, pen, brush and types in that order, with one type byte per point, so
    // the types start after all three lengths.
    const BYTE* types = cbTypes ? d.Bytes() + cbPoints + penLen + brushLen : nullptr;
    POINTL* pts = PointsFrom(d, n);
    HDLCLIP clip;
    if (!PlacePoints(p, pts, n, id, &clip)) return 0;
    DL_ATTR attr;
    AttrFromForm(b + 16, &attr);
    return p->pDl->pfnDlPolyBezier(p->pTarget, static_cast<LONG>(n), pts, paint.pPen, paint.pBrush,
                                   &attr, clip, types, flags);
}

LONG PlayBeginScan(DL_PLAYER* p) {
    const BYTE* b = p->abBody;
    DWORD penLen = Le32(b), brushLen = Le32(b + 4);
    if (!PaintLengthsOk(p, penLen, brushLen)) return DLPLAY_FAILED;
    LONG result = 0;
    PlayData d;
    Paint paint;
    if (!LoadOrFail(p, &d, penLen + brushLen, &result)) return result;
    if (!PaintFrom(p, d.Bytes(), penLen, brushLen, &paint)) return DLPLAY_FAILED;
    RECTL r, cut;
    RectFrom(b + 28, &r);
    BOOL clipped = !RectIsZero(r);
    // An all-zero rectangle means the run has no bounds: it is not skipped, and nullptr is passed
    // below because cut was never filled. PlayScanline and PlayEndScan follow the flag set here
    // until the run ends.
    p->fSkipRun = clipped && !RectCut(p, RectMoved(p, r), &cut);
    if (p->fSkipRun) return 0;
    DL_ATTR attr;
    AttrFromForm(b + 8, &attr);
    return p->pDl->pfnDlBeginNscan(p->pTarget, paint.pPen, paint.pBrush, &attr,
                                   clipped ? &cut : nullptr);
}

LONG PlayScanline(DL_PLAYER* p) {
    DWORD n = Le32(p->abBody);
    if (n == 0 || n > PlayerLeft(p) / 8) {
        PlayerBad(p);
        return DLPLAY_FAILED;
    }
    LONG result = 0;
    PlayData d;
    // The elements are loaded before fSkipRun is looked at, so the data of a skipped run still
    // goes through LoadOrFail.
    if (!LoadOrFail(p, &d, 8 * n, &result)) return result;
    if (p->fSkipRun) return 0;
    // Element 0 is the line: its second value is y. The spans follow in
    // increasing order, ends exclusive.
    LONG* v = reinterpret_cast<LONG*>(const_cast<BYTE*>(d.Bytes()));
    const RECTL& k = p->rcClip;
    LONG y = LeI32(d.Bytes() + 4) + p->dy;
    if (y < k.top || y > k.bottom) return 0;
    v[0] = LeI32(d.Bytes());
    v[1] = y;
    DWORD kept = 1;
    // Kept spans are packed towards the front of the same buffer. kept never exceeds i, and both
    // ends are read before either is written, so no unread span is overwritten.
    for (DWORD i = 1; i < n; i++) {
        LONG x0 = LeI32(d.Bytes() + 8 * i) + p->dx, x1 = LeI32(d.Bytes() + 8 * i + 4) + p->dx;
        // Spans come in increasing order, so once one starts right of the clip, no later one can
        // reach it.
        if (x0 > k.right) break;
        if (x1 <= k.left) continue;
        v[2 * kept] = x0 < k.left ? k.left : x0;
        // k.right is inclusive and a span's end is not, hence the + 1. With k from 10 to 99, the
        // span 5 to 120 becomes 10 to 100, and 2 to 10 was already dropped because its last column
        // is 9.
        v[2 * kept + 1] = x1 > k.right + 1 ? k.right + 1 : x1;
        kept++;
    }
    // Just the line element is left, so there is nothing to draw.
    if (kept == 1) return 0;
    return p->pDl->pfnDlScanline(p->pTarget, static_cast<LONG>(kept),
                                 reinterpret_cast<const DL_SPAN*>(v), 0);
}

LONG PlayEndScan(DL_PLAYER* p) {
    // A skipped run never reached pfnDlBeginNscan, so pfnDlEndNscan must not be called for it
    // either. Clearing the flag keeps the skip from outliving its run.
    BOOL skipped = p->fSkipRun;
    p->fSkipRun = FALSE;
    return skipped ? 0 : p->pDl->pfnDlEndNscan(p->pTarget);
}

LONG PlayPixel(DL_PLAYER* p) {
    const BYTE* b = p->abBody;
    LONG x = LeI32(b) + p->dx, y = LeI32(b + 4) + p->dy;
    const RECTL& k = p->rcClip;
    // The pixel call takes no clip handle, so this test is what holds the pixel to the play clip.
    if (x < k.left || x > k.right || y < k.top || y > k.bottom) return 0;
    DL_ATTR attr;
    AttrFromForm(b + 8, &attr);
    return p->pDl->pfnDlPixel(p->pTarget, x, y, &attr);
}
