/*
 * Builds and tears down a page's display list and turns driver coordinates into printer
 * coordinates. PageListCreate comes first, since it opens the list store and sizes the band table.
 * A node then comes from NodeAlloc, is filled in by its caller and is linked by NodeInsert into
 * its bands, where ListEmit later walks it. Nodes carry a generation mark that is compared with
 * the list's counter, so raising the counter makes all earlier definitions stale at once.
 */
#include "pagelist.h"

#include <cstring>

#include "bandemit.h"
#include "framing.h"

namespace {

// Links are handed out to each band from groups of its own, so that a band's
// links lie together in memory for the band walk.
const WORD kLinkGroup = 64;

// A new group is taken only when cSpare is 0. A failed allocation leaves it at 0, so a later call
// tries again.
bool SpareLink(DL_PAGELIST* pl, DL_BANDENTRY* b) {
    if (b->cSpare) return true;
    b->pSpare =
        static_cast<DL_BANDLINK*>(PoolAlloc(ListNodeKey(pl), kLinkGroup * sizeof(DL_BANDLINK)));
    if (!b->pSpare) return false;
    b->cSpare = kLinkGroup;
    return true;
}

bool SameClip(DL_CHANNEL* ch, const DL_CLIPNODE* a, const DL_CLIPNODE* b, const BYTE* pData) {
    return a->sKind == b->sKind && a->cbData == b->cbData && a->sCount == b->sCount &&
           a->dwCost == b->dwCost && a->box.left == b->box.left && a->box.top == b->box.top &&
           a->box.right == b->box.right && a->box.bottom == b->box.bottom &&
           ListEquals(ch, a->pData, pData, b->cbData);
}

DL_CLIPNODE* ClipAlloc(DL_PAGELIST* pl) {
    auto* c = static_cast<DL_CLIPNODE*>(PoolAlloc(ListNodeKey(pl), sizeof(DL_CLIPNODE)));
    if (c) *c = DL_CLIPNODE{};
    return c;
}

// Stores the clip's data and puts it at the front of the clip list.
DL_CLIPNODE* ClipStore(DL_PAGELIST* pl, DL_CLIPNODE* c, const BYTE* pData) {
    // A clip without data keeps a null pData. On a failed append c is freed here, so the caller
    // must not touch it after a nullptr.
    if (c->cbData) {
        c->pData = StoreAppend(pl->pChannel, pData, c->cbData, nullptr, DL_STORE_LIST);
        if (!c->pData) {
            PoolFree(c);
            return nullptr;
        }
    }
    c->pNext = pl->pClips;
    pl->pClips = c;
    return c;
}

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and throw
// the point across the page.
SHORT Saturate(LONGLONG v) {
    if (v > 0x7FFF) return 0x7FFF;
    if (v < -0x8000) return -0x8000;
    return static_cast<SHORT>(v);
}

SHORT Inc(SHORT v) { return Saturate(LONGLONG{v} + 1); }

}  // namespace

WORD PageListCreate(DL_PAGELIST* pl, DL_CHANNEL* ch, const DL_PAGEPARAMS* pp) {
    *pl = DL_PAGELIST{};
    if (pp->cyBand == 0) return DLERR_PARAM;
    if (StoreOpen(ch, DL_STORE_LIST) != 0) return DLERR_NOMEMORY;
    pl->pChannel = ch;
    pl->wRotation = pp->wRotation;
    pl->cxPage = pp->cxPage;
    pl->cyPage = pp->cyPage;
    pl->cyPrinter = pp->cyPrinter;
    pl->cyBand = pp->cyBand;
    // Rounds up so that a short last band counts: 6600 lines in bands of 256 give (6600 + 255) /
    // 256 = 26. A page length of 0 gives no bands, and pBands stays null.
    pl->cBands = (pl->cyPrinter + pl->cyBand - 1) / pl->cyBand;
    // Generations start at 1 because fresh nodes, clips and patterns carry mark 0, which must not
    // match.
    pl->dwObjectGen = 1;
    pl->wPatternGen = 1;
    pl->dwObjectLimit = pp->dwObjectLimit;
    pl->dwPatternLimit = pp->dwPatternLimit;
    if (pl->cBands) {
        DWORD cb = static_cast<DWORD>(pl->cBands) * sizeof(DL_BANDENTRY);
        pl->pBands = static_cast<DL_BANDENTRY*>(PoolAlloc(ListNodeKey(pl), cb));
        if (!pl->pBands) {
            StoreClose(ch, DL_STORE_LIST);
            *pl = DL_PAGELIST{};
            return DLERR_NOMEMORY;
        }
        std::memset(pl->pBands, 0, cb);
    }
    return 0;
}

void PageListFree(DL_PAGELIST* pl) {
    // Nodes, clips and links are not freed one by one; that is left to closing the list store.
    if (pl->pChannel) StoreClose(pl->pChannel, DL_STORE_LIST);
    *pl = DL_PAGELIST{};
}

DL_PAGEPARAMS PageListParams(const DL_PAGELIST* pl) {
    return DL_PAGEPARAMS{pl->wRotation, pl->cxPage,        pl->cyPage,        pl->cyBand,
                         pl->cyPrinter, pl->dwObjectLimit, pl->dwPatternLimit};
}

DL_POOLOWNER ListNodeKey(const DL_PAGELIST* pl) {
    return ChannelKey(pl->pChannel, DL_KEY_LISTNODES);
}

DL_NODE* NodeAlloc(DL_PAGELIST* pl, WORD wType) {
    if (wType != DLN_VECTOR && wType != DLN_TEXT && wType != DLN_DEVTEXT && wType != DLN_SPANS &&
        wType != DLN_IMAGE)
        return nullptr;
    auto* n = static_cast<DL_NODE*>(PoolAlloc(ListNodeKey(pl), sizeof(DL_NODE)));
    if (!n) return nullptr;
    std::memset(static_cast<void*>(n), 0, sizeof(DL_NODE));
    n->wType = wType;
    n->pTypePart = &n->u;
    return n;
}

// For a node that NodeInsert has not taken: nothing here unlinks it from pNodes or the bands. Its
// clip and pattern stay, as other nodes may share them.
void NodeFree(DL_NODE* node) {
    if (!node) return;
    StoreFreeList(node->pData);
    StoreFreeList(node->pData2);
    PoolFree(node);
}

// Every band of the node's extent gets a spare link before any link is
// attached, so that a failure leaves the list as it was and the caller may
// free the node.
WORD NodeInsert(DL_PAGELIST* pl, DL_NODE* node, SHORT top, SHORT bottom) {
    // With bands of 256 lines, an extent of 200 to 600 covers bands 0 to 2.
    LONG first = top < 0 ? 0 : top / pl->cyBand;
    LONG last = bottom / pl->cyBand;
    if (last > pl->cBands - 1) last = pl->cBands - 1;
    // Division truncates toward zero, so a bottom of -5 would come out as band 0. An extent wholly
    // above the page must reach no band, though its node still joins pNodes.
    if (bottom < 0) last = first - 1;
    for (LONG i = first; i <= last; i++)
        if (!SpareLink(pl, &pl->pBands[i])) return DLERR_NOMEMORY;
    pl->cObjects++;
    node->pNext = pl->pNodes;
    pl->pNodes = node;
    for (LONG i = first; i <= last; i++) {
        DL_BANDENTRY* b = &pl->pBands[i];
        DL_BANDLINK* l = b->pSpare++;
        b->cSpare--;
        *l = DL_BANDLINK{node, nullptr};
        // Appending at the tail keeps each band in insertion order, the order in which ListEmit
        // draws and which so decides what lies on top.
        if (b->pLast)
            b->pLast->pNext = l;
        else
            b->pFirst = l;
        b->pLast = l;
        b->cNodes++;
    }
    return 0;
}

// The candidate is built on the stack, so a repeat of the newest clip takes no pool memory. The
// low byte of sKind picks the cost; the winding bit stays in sKind and keeps otherwise equal clips
// apart.
DL_CLIPNODE* ClipNodeCreate(DL_PAGELIST* pl, SHORT sKind, const BYTE* pData, DWORD cbData,
                            LONG cPoints, const DL_RECT16* box) {
    DL_CLIPNODE c = {};
    switch (sKind & 0xFF) {
    case DLCLIP_RECT: c.dwCost = ObjectCost(DLCOST_RECTCLIP, 2, 0), c.sCount = 2; break;
    case DLCLIP_POLYGON:
        c.dwCost = ObjectCost(DLCOST_POLYCLIP, static_cast<DWORD>(cPoints), 0);
        break;
    case DLCLIP_FIGURE:
        c.dwCost = ObjectCost(DLCOST_FIGURECLIP, static_cast<DWORD>(cPoints), 0);
        break;
    default: return nullptr;
    }
    // The data length is kept in 16 bits and the point count goes out in 16.
    if (cbData > 0xFFFF || (cbData && !pData) || cPoints < 1 || cPoints > 0x8000) return nullptr;
    if ((sKind & 0xFF) != DLCLIP_RECT) c.sCount = static_cast<SHORT>(cPoints - 1);
    c.sKind = sKind;
    c.cbData = static_cast<WORD>(cbData);
    c.box = *box;
    if (pl->pClips && SameClip(pl->pChannel, pl->pClips, &c, pData)) return pl->pClips;
    DL_CLIPNODE* node = ClipAlloc(pl);
    if (!node) return nullptr;
    *node = c;
    return ClipStore(pl, node, pData);
}

DL_CLIPNODE* ClipRectNode(DL_PAGELIST* pl, const RECTL* rc) {
    if (!rc || (rc->left == 0 && rc->top == 0 && rc->right == 0 && rc->bottom == 0)) return nullptr;
    RECTL r = *rc;
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > pl->cxPage) r.right = pl->cxPage;
    if (r.bottom > pl->cyPage) r.bottom = pl->cyPage;
    // Exclusive edges become inclusive before the turn: on a 1000-wide page, 10 to 110 becomes 10
    // to 109, which rotation 1 turns into top 890 and bottom 989.
    r.right -= 1;
    r.bottom -= 1;
    DL_CLIPNODE* c = ClipAlloc(pl);
    if (!c) return nullptr;
    c->dwCost = ObjectCost(DLCOST_RECTCLIP, 2, 0);
    c->sKind = DLCLIP_RECT;
    c->sCount = 2;
    c->cbData = 8;
    c->box = RotateRect(pl, &r);
    BYTE data[8];
    PutBE16(data, static_cast<WORD>(c->box.left));
    PutBE16(data + 2, static_cast<WORD>(c->box.top));
    PutBE16(data + 4, static_cast<WORD>(c->box.right));
    PutBE16(data + 6, static_cast<WORD>(c->box.bottom));
    return ClipStore(pl, c, data);
}

void ObjectGenNext(DL_PAGELIST* pl) {
    if (pl->dwObjectGen != 0xFFFFFFFFu) {
        pl->dwObjectGen++;
        return;
    }
    // After the wrap the counter repeats old values, so marks from the first time round could
    // match again; 0 is a value it never takes.
    pl->dwObjectGen = 1;
    for (DL_NODE* n = pl->pNodes; n; n = n->pNext) n->dwGenMark = 0;
    for (DL_CLIPNODE* c = pl->pClips; c; c = c->pNext) c->dwGenMark = 0;
}

void PatternGenNext(DL_PAGELIST* pl) {
    if (pl->wPatternGen != 0xFFFF) {
        pl->wPatternGen++;
        return;
    }
    pl->wPatternGen = 1;
    for (DL_PATTERN* p = pl->pPatterns; p; p = p->pNext) p->wGenMark = 0;
}

POINTS RotatePoint(const DL_PAGELIST* pl, LONG x, LONG y) {
    return RotatePointAs(pl, pl->wRotation, x, y);
}

// Inclusive pixels mirror against the size minus one: with cxPage 1000, rotation 1 sends (0, 5) to
// (5, 999). The 64-bit arithmetic keeps extreme LONG input from overflowing before Saturate clamps
// it.
POINTS RotatePointAs(const DL_PAGELIST* pl, WORD wRotation, LONG x, LONG y) {
    LONGLONG w1 = LONGLONG{pl->cxPage} - 1, h1 = LONGLONG{pl->cyPage} - 1;
    switch (wRotation) {
    case 1: return POINTS{Saturate(y), Saturate(w1 - x)};
    case 2: return POINTS{Saturate(w1 - x), Saturate(h1 - y)};
    case 3: return POINTS{Saturate(h1 - y), Saturate(x)};
    default: return POINTS{Saturate(x), Saturate(y)};
    }
}

void RotatePoints(const DL_PAGELIST* pl, const POINTL* in, LONG n, POINTS* out) {
    for (LONG i = 0; i < n; i++) out[i] = RotatePoint(pl, in[i].x, in[i].y);
}

DL_RECT16 RotateRect(const DL_PAGELIST* pl, const RECTL* rc) {
    return RotateRectAs(pl, pl->wRotation, rc);
}

// Mirroring reverses the order of two edges, so they are exchanged: under rotation 1 the right
// edge gives top and the left edge gives bottom. An ordered rectangle therefore stays ordered.
DL_RECT16 RotateRectAs(const DL_PAGELIST* pl, WORD wRotation, const RECTL* rc) {
    LONGLONG w1 = LONGLONG{pl->cxPage} - 1, h1 = LONGLONG{pl->cyPage} - 1;
    LONGLONG l = rc->left, t = rc->top, r = rc->right, b = rc->bottom;
    switch (wRotation) {
    case 1: return DL_RECT16{Saturate(t), Saturate(w1 - r), Saturate(b), Saturate(w1 - l)};
    case 2:
        return DL_RECT16{Saturate(w1 - r), Saturate(h1 - b), Saturate(w1 - l), Saturate(h1 - t)};
    case 3: return DL_RECT16{Saturate(h1 - b), Saturate(l), Saturate(h1 - t), Saturate(r)};
    default: return DL_RECT16{Saturate(l), Saturate(t), Saturate(r), Saturate(b)};
    }
}

DL_RECT16 RotateRect(const DL_PAGELIST* pl, const DL_RECT16* rc) {
    RECTL r = {rc->left, rc->top, rc->right, rc->bottom};
    return RotateRect(pl, &r);
}

DL_RECT16 RotateCorners(const DL_PAGELIST* pl, POINTL a, POINTL b) {
    RECTL r = {a.x, a.y, b.x, b.y};
    return RotateRect(pl, &r);
}

// Makes turned pixel positions usable as edges: with cxPage 1000 under rotation 1, x 0 becomes y
// 999 and here 1000, the mirror of edge 0. Only the axes that the rotation mirrors are moved.
void EdgeAdjust(WORD wRotation, DL_RECT16* rc) {
    if (wRotation == 1 || wRotation == 2) rc->top = Inc(rc->top), rc->bottom = Inc(rc->bottom);
    if (wRotation == 2 || wRotation == 3) rc->left = Inc(rc->left), rc->right = Inc(rc->right);
}

void EdgeAdjust(WORD wRotation, POINTS* pts, LONG n) {
    for (LONG i = 0; i < n; i++) {
        if (wRotation == 1 || wRotation == 2) pts[i].y = Inc(pts[i].y);
        if (wRotation == 2 || wRotation == 3) pts[i].x = Inc(pts[i].x);
    }
}
