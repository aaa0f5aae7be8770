// The direct writer's span run: lines of spans clipped, turned into the
// printer's page and coded into one type 4 node per band; and single pixels.
#include <cstring>

#include "bandemit.h"
#include "spans.h"
#include "writer.h"

namespace {

bool Across(WORD wRotation) { return wRotation == 1 || wRotation == 3; }

// Room for two row skips and one span.
const DWORD kRoomForSpan = DL_SPANROOM + 8;

DL_POOLOWNER General(DL_WRITER* w) { return ChannelKey(&w->channel, DL_KEY_GENERAL); }

void RunFree(DL_WRITER* w) {
    DL_SPANRUN* run = w->pSpanRun;
    if (!run) return;
    StoreFreeList(run->pData);
    PoolFree(run);
    w->pSpanRun = nullptr;
}

LONG RunFail(DL_WRITER* w, WORD st) {
    RunFree(w);
    return KeepStatus(w, st);
}

// The run's clip: the rectangle made inclusive (all zero: none), within the page.
void RunClip(DL_SPANRUN* run, DL_PAGELIST* pl, const RECTL* clip) {
    LONGLONG l = 0, t = 0, r = LONGLONG{pl->cxPage} - 1, b = LONGLONG{pl->cyPage} - 1;
    if (clip && (clip->left || clip->top || clip->right || clip->bottom)) {
        if (clip->left > l) l = clip->left;
        if (clip->top > t) t = clip->top;
        if (clip->right - 1LL < r) r = clip->right - 1LL;
        if (clip->bottom - 1LL < b) b = clip->bottom - 1LL;
        run->pClip = ClipRectNode(pl, clip);
    }
    run->sClipLeft = SpanShort(l);
    run->sClipTop = SpanShort(t);
    run->sClipRight = SpanShort(r);
    run->sClipBottom = SpanShort(b);
}

// Stores the coder's bytes behind the node's data and rewinds the coder.
WORD StorePiece(DL_SPANRUN* run, DL_PAGELIST* pl) {
    DWORD cb = SpanCoderBytes(&run->coder);
    if (!cb) return 0;
    run->pData = StoreAppend(pl->pChannel, run->coder.pBase, cb, run->pData, DL_STORE_LIST);
    if (!run->pData) return DLERR_NOMEMORY;
    run->cbData += cb;
    SpanCoderRewind(&run->coder);
    return 0;
}

// A full buffer goes into the node; a node that one more buffer could take
// past the 16-bit length of 0x27 is emitted instead and a new one started
// at the row.
WORD MakeRoom(DL_SPANRUN* run, DL_PAGELIST* pl, SHORT row) {
    if (static_cast<DWORD>(run->coder.pEnd - run->coder.pWrite) >= kRoomForSpan) return 0;
    if (run->cbData + SpanCoderBytes(&run->coder) <= DL_SPANNODECUT) return StorePiece(run, pl);
    if (WORD st = SpanRunFlushNode(run, pl)) return st;
    SpanRunStartNode(run, pl, row);
    run->cLines = 1;
    return 0;
}

// Skips the empty rows between the coder's row (already ended) and the new
// one. Before the node's first span nothing is skipped: that span carries
// its row.
void RowSkip(DL_SPANCODER* c, SHORT row) {
    while (c->fStarted) {
        LONG d = LONG{row} - c->sRow;
        LONG n = (d < 0 ? -d : d) - 1;
        if (n <= 0) return;
        if (n > DL_SPANMAXSKIP) n = DL_SPANMAXSKIP;
        SpanCoderSkip(c, static_cast<SHORT>(c->sRow + (d < 0 ? -n : n)), static_cast<WORD>(n));
    }
}

// One line of an unturned or 180-degree page.
WORD RowLine(DL_SPANRUN* run, DL_PAGELIST* pl, LONG y, LONG count, const DL_SPAN* spans) {
    bool mirror = run->wRotation == 2;
    SHORT b = SpanShort(mirror ? LONG{pl->cyPage} - 1 - y : y);
    if (!run->fNode) {
        SpanRunStartNode(run, pl, b);
    } else if (b < run->sBandTop || b > run->sBandBottom) {
        if (WORD st = SpanRunFlushNode(run, pl)) return st;
        SpanRunStartNode(run, pl, b);
    }
    if (run->cLines < 0x7FFF) run->cLines++;
    LONG w1 = LONG{pl->cxPage} - 1;
    for (LONG i = 1; i < count; i++) {
        LONG start, last;
        if (!SpanClip(run->sClipLeft, run->sClipRight, &spans[mirror ? count - i : i], &start,
                      &last))
            continue;
        if (mirror) {
            LONG t = start;
            start = w1 - last;
            last = w1 - t;
        }
        if (WORD st = SpanRunAdd(run, pl, b, start, last)) return st;
    }
    return 0;
}

}  // namespace

void SpanRunStartNode(DL_SPANRUN* run, const DL_PAGELIST* pl, SHORT row) {
    LONG top = LONG{pl->cyBand} * (row / pl->cyBand);
    run->fNode = 1;
    run->cLines = 0;
    run->sFirstRow = row;
    run->sRow = row;
    run->sBandTop = SpanShort(top);
    run->sBandBottom = SpanShort(top + pl->cyBand - 1);
    run->pData = nullptr;
    run->cbData = 0;
    SpanCoderInit(&run->coder, run->abBuffer, sizeof run->abBuffer);
}

WORD SpanRunFlushNode(DL_SPANRUN* run, DL_PAGELIST* pl) {
    run->fNode = 0;
    SpanCoderEndRow(&run->coder);
    if (WORD st = StorePiece(run, pl)) return st;
    DL_CHUNK* data = run->pData;
    run->pData = nullptr;
    if (!run->cbData) return 0;
    DL_NODE* node = NodeAlloc(pl, DLN_SPANS);
    if (!node) {
        StoreFreeList(data);
        return DLERR_NOMEMORY;
    }
    node->u.draw = run->attr;
    node->cbData = static_cast<LONG>(run->cbData);
    node->pData = data;
    node->pPattern = run->pPattern;
    node->pClip = run->pClip;
    if (NodeInsert(pl, node, run->sFirstRow, run->sFirstRow) != 0) {
        NodeFree(node);
        return DLERR_NOMEMORY;
    }
    return 0;
}

// Spans longer than a length can say go out as adjacent pieces.
WORD SpanRunAdd(DL_SPANRUN* run, DL_PAGELIST* pl, SHORT row, LONG start, LONG last) {
    for (LONG x = start; x <= last;) {
        LONG len = last - x + 1;
        if (len > DL_SPANMAXLEN) len = DL_SPANMAXLEN;
        // The row ends while its bytes are in the buffer, to be flagged and compared.
        if (run->coder.fStarted && run->coder.sRow != row) SpanCoderEndRow(&run->coder);
        if (WORD st = MakeRoom(run, pl, row)) return st;
        RowSkip(&run->coder, row);
        SpanCoderAdd(&run->coder, row, static_cast<SHORT>(x), static_cast<WORD>(len));
        run->sRow = row;
        x += len;
    }
    return 0;
}

WORD SpanRunAddRow(DL_SPANRUN* run, DL_PAGELIST* pl, SHORT row, const DL_VRUN* spans, LONG n) {
    for (LONG i = 0; i < n;) {
        if (WORD st = SpanRunAdd(run, pl, row, spans[i].sFirst, spans[i].sLast)) return st;
        i++;
        // What follows in the row goes in at once while no span of it could
        // fill the buffer.
        DL_SPANCODER* c = &run->coder;
        if (c->pEnd - c->pWrite >= static_cast<LONG>(kRoomForSpan + 4 * (n - i)))
            i += SpanCoderAddRow(c, spans + i, n - i);
    }
    return 0;
}

LONG SpanRunRepeatRows(DL_SPANRUN* run, SHORT row, LONG n, LONG cbRow) {
    DL_SPANCODER* c = &run->coder;
    if (!c->fStarted || LONG{c->sRow} + 1 != row) return 0;
    SpanCoderEndRow(c);
    // The repeat needs a reference equal to the row above: none after the
    // node's first row, a skip or a rewind. Written in full each row would
    // be compared and cut back to its header, unless the buffer filled on
    // the way.
    LONG fit = static_cast<LONG>(c->pEnd - c->pWrite) - static_cast<LONG>(kRoomForSpan) - cbRow;
    if (!c->pRefHeader || fit <= 0) return 0;
    if (n > fit) n = fit;
    std::memset(c->pWrite, 0x40, static_cast<size_t>(n));
    c->pWrite += n;
    c->sRow = static_cast<SHORT>(row + n - 1);
    run->sRow = c->sRow;
    return n;
}

LONG DirectBeginNscan(DL_WRITER* w, const DL_PEN* pen, const DL_BRUSH* brush, const DL_ATTR* attr,
                      const RECTL* clip) {
    if (w->sStatus || w->pSpanRun) return w->sStatus;
    if (!attr || !(w->fFlags & DLW_LISTLIVE)) return DLERR_PARAM;
    DL_PAGELIST* pl = &w->list;
    // Spans turn by the writer's code, which DLOP_SETROTATION may have set.
    DWORD cb = sizeof(DL_SPANRUN) + (Across(w->wRotation) ? sizeof(DL_COLUMNBUF) : 0);
    auto* run = static_cast<DL_SPANRUN*>(PoolAlloc(General(w), cb));
    if (!run) return KeepStatus(w, DLERR_NOMEMORY);
    std::memset(static_cast<void*>(run), 0, cb);
    run->wRotation = w->wRotation;
    if (Across(run->wRotation)) {
        run->pColumns = reinterpret_cast<DL_COLUMNBUF*>(run + 1);
        run->pColumns->sTop = 0x7FFF;
        run->pColumns->sBottom = -0x8000;
    }
    RunClip(run, pl, clip);
    run->pPattern = PatternFromBrush(pl, brush);
    AttrFromCall(&run->attr, attr, pen, brush, 0, 0, DLDRAW_SPANS, 0);
    w->pSpanRun = run;
    return 0;
}

LONG DirectScanline(DL_WRITER* w, LONG count, const DL_SPAN* spans) {
    DL_SPANRUN* run = w->pSpanRun;
    if (w->sStatus || !run || count < 1 || !spans) return w->sStatus;
    LONG y = spans[0].x1;
    if (y < run->sClipTop || y > run->sClipBottom) return w->sStatus;
    DL_PAGELIST* pl = &w->list;
    WORD st =
        run->pColumns ? ColumnLine(run, pl, y, count, spans) : RowLine(run, pl, y, count, spans);
    return st ? RunFail(w, st) : 0;
}

LONG DirectEndNscan(DL_WRITER* w) {
    DL_SPANRUN* run = w->pSpanRun;
    if (w->sStatus || !run) return w->sStatus;
    WORD st = 0;
    if (run->pColumns)
        st = ColumnConvert(run, &w->list);
    else if (run->fNode)
        st = SpanRunFlushNode(run, &w->list);
    if (st) return RunFail(w, st);
    RunFree(w);
    return w->sStatus;
}

void SpanRunFinish(DL_WRITER* w) {
    DirectEndNscan(w);
    RunFree(w);
}

void SpanRunDrop(DL_WRITER* w) { RunFree(w); }

LONG DirectPixel(DL_WRITER* w, LONG x, LONG y, const DL_ATTR* attr) {
    if (w->sStatus) return w->sStatus;
    if (!attr || !(w->fFlags & DLW_LISTLIVE)) return DLERR_PARAM;
    DL_PAGELIST* pl = &w->list;
    // Nothing outside the page can be seen, and its coordinates may not fit the format.
    if (x < 0 || y < 0 || x >= pl->cxPage || y >= pl->cyPage) return 0;
    DL_NODE* node = NodeAlloc(pl, DLN_SPANS);
    if (!node) return KeepStatus(w, DLERR_NOMEMORY);
    AttrFromCall(&node->u.draw, attr, nullptr, nullptr, 0, 0, DLDRAW_SPANS, 0);
    POINTS p = RotatePointAs(pl, w->wRotation, x, y);
    BYTE buf[DL_SPANROOM];
    DL_SPANCODER coder;
    SpanCoderInit(&coder, buf, sizeof buf);
    SpanCoderAdd(&coder, p.y, p.x, 1);
    SpanCoderEndRow(&coder);
    node->cbData = static_cast<LONG>(SpanCoderBytes(&coder));
    node->pData = StoreAppend(pl->pChannel, buf, SpanCoderBytes(&coder), nullptr, DL_STORE_LIST);
    if (!node->pData || NodeInsert(pl, node, p.y, p.y) != 0) {
        NodeFree(node);
        return KeepStatus(w, DLERR_NOMEMORY);
    }
    return 0;
}
