// Span runs on pages turned by 90 or 270 degrees: each driver line is one
// printer column, so its spans are held as vertical runs and re-cut into
// rows once the column buffer is full or the run ends.
//
// Re-cutting walks the rows from the top; the spans of a row are the
// ranges of adjacent columns that have a run holding the row. They change
// only where a run starts or ends: the columns holding the row are kept as
// one bit each, updated at those rows, and the ranges read again from the
// words of bits that changed. The rows up to the next change are coded as
// repeats of the first.
#include <algorithm>
#include <cstring>

#include "spans.h"

namespace {

// The re-cut expects the records in column order.
bool InOrder(const DL_COLUMNBUF* b, SHORT col, bool r1) {
    if (!b->cColumns) return true;
    SHORT prev = b->aColumns[b->cColumns - 1].sColumn;
    return r1 ? col >= prev : col <= prev;
}

// A record for the runs just placed behind the buffer's runs.
void AddColumn(DL_COLUMNBUF* b, const DL_COLUMNREC& rec) {
    b->aColumns[b->cColumns++] = rec;
    b->cRuns = static_cast<SHORT>(b->cRuns + rec.cRuns);
    b->sTop = std::min(b->sTop, rec.sTop);
    b->sBottom = std::max(b->sBottom, rec.sBottom);
}

void BitSet(ULONGLONG* bits, LONG i, bool on) {
    ULONGLONG m = ULONGLONG{1} << (i & 63);
    if (on)
        bits[i >> 6] |= m;
    else
        bits[i >> 6] &= ~m;
}

// The packed event's key: the row from the buffer's top and the end flag.
DWORD EventKey(DL_COLEVENT e) { return e >> DL_EVENTSLOTBITS; }
LONG EventRow(const DL_COLUMNBUF* b, DL_COLEVENT e) { return b->sTop + LONG(EventKey(e) >> 1); }

// Events are ordered by their row with stable counting passes: one over
// the rows' offsets where the buffer's rows are few beside its events, else
// two over halves of the offset's bits.
struct EventOrder {
    int passes;
    int width;
    DWORD mask;
    LONG* count[2];
};

void OrderInit(DL_COLUMNBUF* b, EventOrder* o, LONG events) {
    LONG rows = LONG{b->sBottom} + 2 - b->sTop;
    int bits = 1;
    while ((rows - 1) >> bits) bits++;
    bool one = bits <= DL_ONEPASSBITS && rows <= 2 * events + (1 << 10);
    o->passes = one || bits <= DL_TWOPASSBITS ? 1 : 2;
    o->width = o->passes == 1 ? bits : (bits + 1) / 2;
    o->mask = (DWORD{1} << o->width) - 1;
    o->count[0] = b->aCount;
    o->count[1] = b->aCount + (1 << DL_ONEPASSBITS) + 1;
    for (int p = 0; p < o->passes; p++) std::memset(o->count[p], 0, sizeof(LONG) * (o->mask + 2));
}

void OrderCount(const EventOrder& o, DL_COLEVENT e) {
    DWORD row = EventKey(e) >> 1;
    o.count[0][(row & o.mask) + 1]++;
    if (o.passes > 1) o.count[1][(row >> o.width) + 1]++;
}

// The events in row order (in aEvents or aSorted).
const DL_COLEVENT* OrderEvents(DL_COLUMNBUF* b, const EventOrder& o, LONG n) {
    DL_COLEVENT* from = b->aEvents;
    DL_COLEVENT* to = b->aSorted;
    for (int p = 0; p < o.passes; p++) {
        LONG* count = o.count[p];
        DWORD mask = o.mask;
        for (DWORD d = 0; d <= mask; d++) count[d + 1] += count[d];
        int shift = DL_EVENTSLOTBITS + 1 + p * o.width;
        for (LONG i = 0; i < n; i++) to[count[(from[i] >> shift) & mask]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

// Slots in increasing column order (records from the first for rotation 1,
// from the last for rotation 3) and the events of every run, by row.
const DL_COLEVENT* EventsBuild(DL_COLUMNBUF* b, bool r1, LONG* pn) {
    LONG n = 0;
    b->cSlots = 0;
    std::memset(b->aActive, 0, sizeof b->aActive);
    std::memset(b->aBreak, 0, sizeof b->aBreak);
    std::memset(b->aStarts, 0, sizeof b->aStarts);
    std::memset(b->aEnds, 0, sizeof b->aEnds);
    b->qwDirty = b->qwMarked = 0;
    EventOrder o;
    OrderInit(b, &o, 2 * LONG{b->cRuns});
    for (LONG k = 0; k < b->cColumns; k++) {
        const DL_COLUMNREC& rec = b->aColumns[r1 ? k : b->cColumns - 1 - k];
        SHORT last = b->cSlots ? b->aSlotColumn[b->cSlots - 1] : 0;
        if (!b->cSlots || last != rec.sColumn) {
            if (!b->cSlots || LONG{rec.sColumn} - last != 1) BitSet(b->aBreak, b->cSlots, true);
            b->aSlotColumn[b->cSlots] = rec.sColumn;
            b->aSlotActive[b->cSlots] = 0;
            b->cSlots++;
        }
        DWORD slot = DWORD(b->cSlots - 1);
        for (LONG i = 0; i < rec.cRuns; i++) {
            const DL_VRUN& v = b->aRuns[rec.iFirstRun + i];
            DWORD first = DWORD(v.sFirst - b->sTop) * 2,
                  behind = DWORD(v.sLast + 1 - b->sTop) * 2 + 1;
            b->aEvents[n] = first << DL_EVENTSLOTBITS | slot;
            b->aEvents[n + 1] = behind << DL_EVENTSLOTBITS | slot;
            OrderCount(o, b->aEvents[n]);
            OrderCount(o, b->aEvents[n + 1]);
            n += 2;
        }
    }
    b->cSpans = 0;
    *pn = n;
    return OrderEvents(b, o, n);
}

// A slot's column takes the row when its first run starts and gives it up
// when its last one ends; the boundaries of its word and of the words beside
// it are then read again.
void EventApply(DL_COLUMNBUF* b, DL_COLEVENT e) {
    LONG slot = LONG(e & ((1u << DL_EVENTSLOTBITS) - 1)), w = slot >> 6;
    SHORT& active = b->aSlotActive[slot];
    active = static_cast<SHORT>(active + 1 - 2 * LONG(EventKey(e) & 1));
    ULONGLONG m = ULONGLONG{1} << (slot & 63);
    b->aActive[w] = (b->aActive[w] & ~m) | (active > 0 ? m : 0);
    b->qwDirty |= ((ULONGLONG{7} << w) >> 1) & ((ULONGLONG{1} << DL_COLUMNWORDS) - 1);
}

// The first and last slots of the spans in word i: active slots whose
// neighbour is inactive or not in the next column.
void WordBounds(DL_COLUMNBUF* b, LONG i) {
    ULONGLONG a = b->aActive[i], brk = b->aBreak[i];
    ULONGLONG prevA = i > 0 ? b->aActive[i - 1] >> 63 : 0;
    ULONGLONG nextA = i + 1 < DL_COLUMNWORDS ? b->aActive[i + 1] & 1 : 0;
    ULONGLONG nextB = i + 1 < DL_COLUMNWORDS ? b->aBreak[i + 1] & 1 : 0;
    b->aStarts[i] = a & (~((a << 1) | prevA) | brk);
    b->aEnds[i] = a & (~((a >> 1) | (nextA << 63)) | (brk >> 1) | (nextB << 63));
    ULONGLONG bit = ULONGLONG{1} << i;
    b->qwMarked = (b->qwMarked & ~bit) | (b->aStarts[i] | b->aEnds[i] ? bit : 0);
}

// The row's spans as ranges of columns: the k-th start pairs with the k-th
// end. Only the words whose slots changed are read again, only the words
// holding a start or an end are walked.
void SpansFromBits(DL_COLUMNBUF* b) {
    for (ULONGLONG d = b->qwDirty; d; d &= d - 1) WordBounds(b, __builtin_ctzll(d));
    b->qwDirty = 0;
    LONG starts = 0, ends = 0;
    for (ULONGLONG m = b->qwMarked; m; m &= m - 1) {
        LONG i = __builtin_ctzll(m);
        for (ULONGLONG s = b->aStarts[i]; s; s &= s - 1)
            b->aSpans[starts++].sFirst = b->aSlotColumn[i * 64 + __builtin_ctzll(s)];
        for (ULONGLONG e = b->aEnds[i]; e; e &= e - 1)
            b->aSpans[ends++].sLast = b->aSlotColumn[i * 64 + __builtin_ctzll(e)];
    }
    b->cSpans = static_cast<SHORT>(ends);
}

// The node of a row's band, started or changed to.
WORD ColumnNode(DL_SPANRUN* run, DL_PAGELIST* pl, SHORT row) {
    if (!run->fNode) {
        SpanRunStartNode(run, pl, row);
    } else if (row > run->sBandBottom) {
        if (WORD st = SpanRunFlushNode(run, pl)) return st;
        SpanRunStartNode(run, pl, row);
    }
    return 0;
}

void CountLines(DL_SPANRUN* run, LONG n) {
    LONG lines = run->cLines + n;
    run->cLines = static_cast<SHORT>(lines < 0x7FFF ? lines : 0x7FFF);
}

// Rows first to behind - 1, which all have the current spans: the first in
// full, the others as repeats where the coder can repeat it, each in a node
// of its band.
WORD ColumnRows(DL_SPANRUN* run, DL_PAGELIST* pl, LONG first, LONG behind) {
    const DL_COLUMNBUF* b = run->pColumns;
    // A row in full: a header and four bytes a piece of a span at most.
    LONG cbRow = 3;
    for (LONG i = 0; i < b->cSpans; i++)
        cbRow += 4 * ((LONG{b->aSpans[i].sLast} - b->aSpans[i].sFirst) / DL_SPANMAXLEN + 1);
    for (LONG r = first; r < behind;) {
        SHORT row = static_cast<SHORT>(r);
        if (WORD st = ColumnNode(run, pl, row)) return st;
        LONG inBand = (run->sBandBottom < behind - 1 ? run->sBandBottom + 1 : behind) - r;
        LONG n = r > first ? SpanRunRepeatRows(run, row, inBand, cbRow) : 0;
        if (n) {
            CountLines(run, n);
            r += n;
            continue;
        }
        CountLines(run, 1);
        if (WORD st = SpanRunAddRow(run, pl, row, b->aSpans, b->cSpans)) return st;
        r++;
    }
    return 0;
}

}  // namespace

WORD ColumnLine(DL_SPANRUN* run, DL_PAGELIST* pl, LONG y, LONG count, const DL_SPAN* spans) {
    DL_COLUMNBUF* b = run->pColumns;
    bool r1 = run->wRotation == 1;
    SHORT col = SpanShort(r1 ? y : LONG{pl->cyPage} - 1 - y);
    LONG w1 = LONG{pl->cxPage} - 1, n = count - 1;
    if (!InOrder(b, col, r1) || (n <= DL_MAXCOLUMNRUNS && DL_MAXCOLUMNRUNS - b->cRuns < n) ||
        b->cColumns == DL_MAXCOLUMNS) {
        if (WORD st = ColumnConvert(run, pl)) return st;
    }
    // A line with more spans than the buffer holds is cut into pieces: the
    // buffer is converted when a visible span finds no room.
    const LONG left = run->sClipLeft, right = run->sClipRight;
    for (LONG i = 1; i < count;) {
        LONG room = b->cColumns == DL_MAXCOLUMNS ? 0 : DL_MAXCOLUMNRUNS - b->cRuns, got = 0;
        DL_VRUN* out = b->aRuns + b->cRuns;
        SHORT top = 0x7FFF, bottom = -0x8000;
        for (; i < count; i++) {
            LONG start, last;
            if (!SpanClip(left, right, &spans[r1 ? count - i : i], &start, &last)) continue;
            if (got == room) break;
            DL_VRUN v = r1 ? DL_VRUN{SpanShort(w1 - last), SpanShort(w1 - start)}
                           : DL_VRUN{SpanShort(start), SpanShort(last)};
            out[got++] = v;
            top = std::min(top, v.sFirst);
            bottom = std::max(bottom, v.sLast);
        }
        if (got) AddColumn(b, DL_COLUMNREC{b->cRuns, static_cast<SHORT>(got), col, top, bottom});
        if (i < count) {
            if (WORD st = ColumnConvert(run, pl)) return st;
        }
    }
    return 0;
}

WORD ColumnConvert(DL_SPANRUN* run, DL_PAGELIST* pl) {
    DL_COLUMNBUF* b = run->pColumns;
    if (!b->cColumns) return 0;
    LONG n = 0;
    const DL_COLEVENT* events = EventsBuild(b, run->wRotation == 1, &n);
    run->fNode = 0;
    WORD st = 0;
    for (LONG e = 0; e < n && !st;) {
        DWORD key = EventKey(events[e]) >> 1;
        LONG row = EventRow(b, events[e]);
        while (e < n && EventKey(events[e]) >> 1 == key) EventApply(b, events[e++]);
        SpansFromBits(b);
        // Rows up to the next event have the same spans.
        LONG next = e < n ? EventRow(b, events[e]) : row;
        if (b->cSpans) st = ColumnRows(run, pl, row, next);
    }
    if (!st && run->fNode) st = SpanRunFlushNode(run, pl);
    b->cColumns = b->cRuns = b->cSpans = 0;
    b->sTop = 0x7FFF;
    b->sBottom = -0x8000;
    run->fNode = 0;
    return st;
}
