// Vector objects: what is drawn, the XOR forms, the turned and packed
// coordinates, the cost and the insertion into the bands; pattern-brush
// rectangles with the mask and merge operations go out as span regions.
#include "vector.h"

#include "bandemit.h"
#include "framing.h"
#include "spans.h"
#include "writer.h"

namespace {

struct Shape {
    WORD wShape;
    SHORT sCount;
    BYTE bClosed;
    const BYTE* pData;
    DWORD cbData;
    DL_RECT16 box;
    DWORD dwCost;
};

const SHORT kXorPen = 7;     // R2_XORPEN
const SHORT kMaskPen = 9;    // R2_MASKPEN
const SHORT kMergePen = 15;  // R2_MERGEPEN
const BYTE kXorRop = 0x99;

DL_POOLOWNER General(DL_WRITER* w) { return ChannelKey(&w->channel, DL_KEY_GENERAL); }

LONG NoMemory(DL_WRITER* w) { return KeepStatus(w, DLERR_NOMEMORY); }

// The checks before any drawing: false with the result to return.
bool Ready(DL_WRITER* w, const void* geometry, const DL_ATTR* attr, LONG* result) {
    *result = w->sStatus;
    if (w->sStatus) return false;
    if (geometry && attr && (w->fFlags & DLW_LISTLIVE)) return true;
    *result = DLERR_PARAM;
    return false;
}

bool ReadyPoints(DL_WRITER* w, LONG n, const POINTL* pts, const DL_ATTR* attr, LONG* result) {
    if (!Ready(w, pts, attr, result)) return false;
    if (n >= 1 && n <= DL_MAXPOINTS) return true;
    *result = DLERR_PARAM;
    return false;
}

// An outline drawn with R2_XORPEN: complemented colours and ROP 0x99.
void XorForm(DL_DRAWATTR* a) {
    a->fill.crColorA ^= 0x00FFFFFFu;
    a->fill.crColorB ^= 0x00FFFFFFu;
    a->fill.bRop = kXorRop;
}

// A wide pen reaches half its width above and below the shape; pens of
// kinds 1 and 2 are not widened.
void PenWiden(const DL_PEN* pen, DL_RECT16* box) {
    if (!pen || pen->wKind == DLPEN_NULL || pen->wKind == 2 || !pen->wWidth) return;
    LONG half = pen->wWidth / 2;
    LONG top = LONG{box->top} - half, bottom = LONG{box->bottom} + half;
    box->top = static_cast<SHORT>(top < 0 ? 0 : top);
    box->bottom = static_cast<SHORT>(bottom > 0x7FFF ? 0x7FFF : bottom);
}

// The node, and for an outline in another colour than the fill a second
// outline node over the same data right behind it. Both are allocated
// before either goes into the page, so a failure leaves the page as it was,
// except that a fill node already linked stays with the page.
LONG ShapeInsert(DL_WRITER* w, const Shape& s, int op, const DL_PEN* pen, const DL_BRUSH* brush,
                 const DL_ATTR* attr, HDLCLIP clip, bool xorForms) {
    DL_PAGELIST* pl = &w->list;
    bool apart = op == DLDRAW_BOTHAPART;
    bool fXor = xorForms && attr->wRop2 == kXorPen && op != DLDRAW_FILL;
    DL_NODE* node = NodeAlloc(pl, DLN_VECTOR);
    DL_NODE* outline = apart ? NodeAlloc(pl, DLN_VECTOR) : nullptr;
    if (node) node->pData = StoreAppend(pl->pChannel, s.pData, s.cbData, nullptr, DL_STORE_LIST);
    if (!node || !node->pData || (apart && !outline)) {
        NodeFree(node);
        NodeFree(outline);
        return NoMemory(w);
    }
    int first = apart ? DLDRAW_FILL : op;
    AttrFromCall(&node->u.draw, attr, pen, brush, s.wShape, s.sCount, first, s.bClosed);
    if (fXor) XorForm(&node->u.draw);
    node->pClip = clip;
    node->pPattern = first != DLDRAW_OUTLINE ? PatternFromBrush(pl, brush) : nullptr;
    node->dwCost = s.dwCost;
    node->cbData = static_cast<LONG>(s.cbData);
    if (outline) {
        *outline = *node;
        outline->pTypePart = &outline->u;
        outline->pPattern = nullptr;
        AttrFromCall(&outline->u.draw, attr, pen, nullptr, s.wShape, s.sCount, DLDRAW_OUTLINE,
                     s.bClosed);
        if (fXor) XorForm(&outline->u.draw);
    }
    if (NodeInsert(pl, node, s.box.top, s.box.bottom) != 0) {
        if (outline) PoolFree(outline);
        NodeFree(node);
        return NoMemory(w);
    }
    if (outline && NodeInsert(pl, outline, s.box.top, s.box.bottom) != 0) {
        PoolFree(outline);
        return NoMemory(w);
    }
    return w->sStatus;
}

// Point lists are built in channel memory and copied into the node's data.
LONG PointShape(DL_WRITER* w, LONG n, const POINTL* pts, const BYTE* types, Shape s, bool edge,
                int op, const DL_PEN* pen, const DL_BRUSH* brush, const DL_ATTR* attr, HDLCLIP clip,
                bool xorForms) {
    DWORD cbTurned = 4 * static_cast<DWORD>(n);
    DWORD cbList = types ? BezierListBound(n) : cbTurned;
    auto* work = static_cast<BYTE*>(PoolAlloc(General(w), cbTurned + cbList));
    if (!work) return NoMemory(w);
    auto* turned = reinterpret_cast<POINTS*>(work);
    BYTE* list = work + cbTurned;
    PointsTurn(&w->list, pts, n, edge, turned, &s.box);
    if (types) {
        s.cbData = BezierListBuild(turned, n, types, list);
    } else {
        PointsPack(turned, n, list);
        s.cbData = cbTurned;
    }
    s.pData = list;
    s.dwCost = ObjectCost(DLCOST_SHAPE, static_cast<DWORD>(n), s.wShape);
    LONG st = DLERR_PARAM;
    if (s.cbData) {
        PenWiden(pen, &s.box);
        st = ShapeInsert(w, s, op, pen, brush, attr, clip, xorForms);
    }
    PoolFree(work);
    return st;
}

LONG RectShape(DL_WRITER* w, const RECTL* rc, WORD wShape, int op, const DL_PEN* pen,
               const DL_BRUSH* brush, const DL_ATTR* attr, HDLCLIP clip, bool xorForms) {
    BYTE data[8];
    Shape s = {wShape, 2, 1, data, sizeof data, {}, ObjectCost(DLCOST_SHAPE, 2, wShape)};
    RectBuild(&w->list, *rc, w->fInclusive, data, &s.box);
    PenWiden(pen, &s.box);
    return ShapeInsert(w, s, op, pen, brush, attr, clip, xorForms);
}

// A clip's box (printer page, inclusive) turned back into the driver's
// page, right and bottom exclusive.
RECTL BoxToDriver(const DL_PAGELIST* pl, const DL_RECT16& b) {
    LONG w1 = LONG{pl->cxPage} - 1, h1 = LONG{pl->cyPage} - 1;
    RECTL r;
    switch (pl->wRotation) {
    case 1: r = RECTL{w1 - b.bottom, b.left, w1 - b.top, b.right}; break;
    case 2: r = RECTL{w1 - b.right, h1 - b.bottom, w1 - b.left, h1 - b.top}; break;
    case 3: r = RECTL{b.top, h1 - b.right, b.bottom, h1 - b.left}; break;
    default: r = RECTL{b.left, b.top, b.right, b.bottom}; break;
    }
    r.right++;
    r.bottom++;
    return r;
}

// Brushes with the mask and merge operations and no outline go out as span
// regions of one line per rectangle row; not while the caller has a run open.
bool SpansFit(const DL_WRITER* w, const DL_PEN* pen, const DL_BRUSH* brush, const DL_ATTR* attr) {
    return brush && (!pen || pen->wKind == DLPEN_NULL) && !w->pSpanRun &&
           (attr->wRop2 == kMaskPen || attr->wRop2 == kMergePen);
}

LONG PatternRectAsSpans(DL_WRITER* w, RECTL r, const DL_BRUSH* brush, const DL_ATTR* attr,
                        HDLCLIP clip) {
    if (w->fInclusive) r.right++, r.bottom++;
    RECTL box;
    if (clip) box = BoxToDriver(&w->list, clip->box);
    if (DirectBeginNscan(w, nullptr, brush, attr, clip ? &box : nullptr) != 0) return w->sStatus;
    // Rows off the page show nothing.
    LONG top = r.top < 0 ? 0 : r.top,
         bottom = r.bottom > w->list.cyPage ? w->list.cyPage : r.bottom;
    for (LONG y = top; y < bottom; y++) {
        const DL_SPAN line[2] = {{0, y}, {r.left, r.right}};
        if (DirectScanline(w, 2, line) != 0) break;
    }
    DirectEndNscan(w);
    return w->sStatus;
}

}  // namespace

void RectBuild(const DL_PAGELIST* pl, RECTL rc, BOOL fInclusive, BYTE out[8], DL_RECT16* box) {
    if (fInclusive) rc.right++, rc.bottom++;
    *box = RotateRect(pl, &rc);
    if (fInclusive) EdgeAdjust(pl->wRotation, box);
    PutBE16(out, static_cast<WORD>(box->left));
    PutBE16(out + 2, static_cast<WORD>(box->top));
    PutBE16(out + 4, static_cast<WORD>(box->right));
    PutBE16(out + 6, static_cast<WORD>(box->bottom));
}

void PointsTurn(const DL_PAGELIST* pl, const POINTL* pts, LONG n, BOOL fEdge, POINTS* out,
                DL_RECT16* box) {
    RotatePoints(pl, pts, n, out);
    if (fEdge) EdgeAdjust(pl->wRotation, out, n);
    *box = DL_RECT16{out[0].x, out[0].y, out[0].x, out[0].y};
    for (LONG i = 1; i < n; i++) {
        if (out[i].x < box->left) box->left = out[i].x;
        if (out[i].x > box->right) box->right = out[i].x;
        if (out[i].y < box->top) box->top = out[i].y;
        if (out[i].y > box->bottom) box->bottom = out[i].y;
    }
}

void PointsPack(const POINTS* pts, LONG n, BYTE* out) {
    for (LONG i = 0; i < n; i++, out += 4) {
        PutBE16(out, static_cast<WORD>(pts[i].x));
        PutBE16(out + 2, static_cast<WORD>(pts[i].y));
    }
}

LONG DirectRectangle(DL_WRITER* w, const RECTL* rc, const DL_PEN* pen, const DL_BRUSH* brush,
                     const DL_ATTR* attr, HDLCLIP clip) {
    LONG st;
    if (!Ready(w, rc, attr, &st)) return st;
    // A hollow brush fills nothing, not even as spans.
    if (brush && brush->wKind != DLBR_NULL && SpansFit(w, pen, brush, attr))
        return PatternRectAsSpans(w, *rc, brush, attr, clip);
    int op = DrawDecision(brush, pen, attr);
    if (op == DLDRAW_NOTHING) return w->sStatus;
    return RectShape(w, rc, DLSHAPE_RECT, op, pen, brush, attr, clip, true);
}

LONG DirectFillRect(DL_WRITER* w, const RECTL* rc, const DL_BRUSH* brush, const DL_ATTR* attr,
                    HDLCLIP clip) {
    LONG st;
    if (!Ready(w, rc, attr, &st)) return st;
    if (SpansFit(w, nullptr, brush, attr)) return PatternRectAsSpans(w, *rc, brush, attr, clip);
    return RectShape(w, rc, DLSHAPE_FILLRECT, DLDRAW_FILL, nullptr, brush, attr, clip, false);
}

LONG DirectPolyline(DL_WRITER* w, LONG n, const POINTL* pts, const DL_PEN* pen, const DL_ATTR* attr,
                    HDLCLIP clip) {
    LONG st;
    if (!ReadyPoints(w, n, pts, attr, &st)) return st;
    Shape s = {DLSHAPE_POLYLINE, static_cast<SHORT>(n - 1), 0, nullptr, 0, {}, 0};
    return PointShape(w, n, pts, nullptr, s, false, DLDRAW_OUTLINE, pen, nullptr, attr, clip,
                      false);
}

LONG DirectPolygon(DL_WRITER* w, LONG n, const POINTL* pts, const DL_PEN* pen,
                   const DL_BRUSH* brush, const DL_ATTR* attr, HDLCLIP clip, DWORD dwFillMode) {
    LONG st;
    if (!ReadyPoints(w, n, pts, attr, &st)) return st;
    int op = DrawDecision(brush, pen, attr);
    if (op == DLDRAW_NOTHING) return w->sStatus;
    WORD shape = dwFillMode ? DLSHAPE_POLYWINDING : DLSHAPE_POLYGON;
    Shape s = {shape, static_cast<SHORT>(n - 1), 1, nullptr, 0, {}, 0};
    return PointShape(w, n, pts, nullptr, s, w->fInclusive != 0, op, pen, brush, attr, clip, true);
}

LONG DirectPolyBezier(DL_WRITER* w, LONG n, const POINTL* pts, const DL_PEN* pen,
                      const DL_BRUSH* brush, const DL_ATTR* attr, HDLCLIP clip, const BYTE* types,
                      DWORD dwFlags) {
    LONG st;
    if (!ReadyPoints(w, n, pts, attr, &st)) return st;
    if (!types) return DLERR_PARAM;
    int op = DrawDecision(brush, pen, attr);
    if (op == DLDRAW_NOTHING) return w->sStatus;
    WORD shape = LOBYTE(dwFlags) ? DLSHAPE_FIGUREWINDING : DLSHAPE_FIGURE;
    Shape s = {
        shape, static_cast<SHORT>(n), static_cast<BYTE>(dwFlags > 255 ? 1 : 0), nullptr, 0, {}, 0};
    return PointShape(w, n, pts, types, s, false, op, pen, brush, attr, clip, true);
}
