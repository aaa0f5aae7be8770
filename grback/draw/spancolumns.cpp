// Span runs on pages turned by 90 or 270 degrees: each driver line is one
// printer column, so its spans are held as vertical runs and re-cut into
// rows once the column buffer is full or the run ends.
//
// Re-cutting walks the rows from the top; the spans of a row are the
// ranges of adjacent columns that have a run holding the row. They change
// only where a run starts or ends: the columns holding the row are kept as
// one bit each, updated at those rows, and the ranges read from the bits a
// word at a time.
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

void AddRun(DL_COLUMNBUF* b, DL_COLUMNREC* rec, DL_VRUN v) {
    b->aRuns[b->cRuns++] = v;
    rec->cRuns++;
    if (v.sFirst < rec->sTop) rec->sTop = v.sFirst;
    if (v.sLast > rec->sBottom) rec->sBottom = v.sLast;
    if (v.sFirst < b->sTop) b->sTop = v.sFirst;
    if (v.sLast > b->sBottom) b->sBottom = v.sLast;
}

void BitSet(ULONGLONG* bits, LONG i, bool on) {
    ULONGLONG m = ULONGLONG{1} << (i & 63);
    if (on)
        bits[i >> 6] |= m;
    else
        bits[i >> 6] &= ~m;
}

// Events in row order, starts before ends within a row, by two stable
// counting passes over a key of the row from the buffer's top and the end
// flag (a key below 2^17); the sorted events end up in aEvents again.
void EventsSort(DL_COLUMNBUF* b, LONG n) {
    auto key = [b](const DL_COLEVENT& e) {
        return static_cast<DWORD>((e.lRow - b->sTop) * 2 + (e.sDelta < 0 ? 1 : 0));
    };
    DL_COLEVENT* from = b->aEvents;
    DL_COLEVENT* to = b->aSorted;
    for (int shift : {0, 9}) {
        LONG count[513] = {};
        for (LONG i = 0; i < n; i++) count[((key(from[i]) >> shift) & 511) + 1]++;
        for (int d = 0; d < 512; d++) count[d + 1] += count[d];
        for (LONG i = 0; i < n; i++) to[count[(key(from[i]) >> shift) & 511]++] = from[i];
        std::swap(from, to);
    }
}

// Slots in increasing column order (records from the first for rotation 1,
// from the last for rotation 3) and the events of every run, by row.
LONG EventsBuild(DL_COLUMNBUF* b, bool r1) {
    LONG n = 0;
    b->cSlots = 0;
    std::memset(b->aActive, 0, sizeof b->aActive);
    std::memset(b->aBreak, 0, sizeof b->aBreak);
    for (LONG k = 0; k < b->cColumns; k++) {
        const DL_COLUMNREC& rec = b->aColumns[r1 ? k : b->cColumns - 1 - k];
        SHORT last = b->cSlots ? b->aSlotColumn[b->cSlots - 1] : 0;
        if (!b->cSlots || last != rec.sColumn) {
            if (!b->cSlots || LONG{rec.sColumn} - last != 1) BitSet(b->aBreak, b->cSlots, true);
            b->aSlotColumn[b->cSlots] = rec.sColumn;
            b->aSlotActive[b->cSlots] = 0;
            b->cSlots++;
        }
        SHORT slot = static_cast<SHORT>(b->cSlots - 1);
        for (LONG i = 0; i < rec.cRuns; i++) {
            const DL_VRUN& v = b->aRuns[rec.iFirstRun + i];
            b->aEvents[n++] = DL_COLEVENT{v.sFirst, slot, 1};
            b->aEvents[n++] = DL_COLEVENT{LONG{v.sLast} + 1, slot, -1};
        }
    }
    EventsSort(b, n);
    b->cSpans = 0;
    return n;
}

// A slot's column takes the row when its first run starts and gives it up
// when its last one ends.
void EventApply(DL_COLUMNBUF* b, const DL_COLEVENT& e) {
    SHORT& active = b->aSlotActive[e.iSlot];
    active = static_cast<SHORT>(active + e.sDelta);
    if (e.sDelta > 0 && active == 1) BitSet(b->aActive, e.iSlot, true);
    if (e.sDelta < 0 && active == 0) BitSet(b->aActive, e.iSlot, false);
}

// The row's spans: runs of active slots of adjacent columns, a word of
// slots at a time.
void SpansFromBits(DL_COLUMNBUF* b) {
    b->cSpans = 0;
    LONG words = (b->cSlots + 63) / 64;
    ULONGLONG carry = 0;  // the previous word's last slot is active
    SHORT first = 0;
    for (LONG i = 0; i < words; i++) {
        ULONGLONG a = b->aActive[i], brk = b->aBreak[i];
        ULONGLONG nextA = i + 1 < words ? b->aActive[i + 1] & 1 : 0;
        ULONGLONG nextB = i + 1 < words ? b->aBreak[i + 1] & 1 : 0;
        ULONGLONG starts = a & (~((a << 1) | carry) | brk);
        ULONGLONG ends = a & (~((a >> 1) | (nextA << 63)) | (brk >> 1) | (nextB << 63));
        carry = a >> 63;
        // A start comes before the end of its span (the same slot for a
        // span of one column).
        while (starts | ends) {
            int st = starts ? __builtin_ctzll(starts) : 64;
            int en = ends ? __builtin_ctzll(ends) : 64;
            if (st <= en) {
                first = static_cast<SHORT>(i * 64 + st);
                starts &= starts - 1;
            } else {
                b->aSpans[b->cSpans++] = DL_VRUN{first, static_cast<SHORT>(i * 64 + en)};
                ends &= ends - 1;
            }
        }
    }
}

// The spans of one row, in a node of the row's band.
WORD ColumnRow(DL_SPANRUN* run, DL_PAGELIST* pl, SHORT row) {
    if (!run->fNode) {
        SpanRunStartNode(run, pl, row);
    } else if (row > run->sBandBottom) {
        if (WORD st = SpanRunFlushNode(run, pl)) return st;
        SpanRunStartNode(run, pl, row);
    }
    if (run->cLines < 0x7FFF) run->cLines++;
    const DL_COLUMNBUF* b = run->pColumns;
    for (LONG i = 0; i < b->cSpans; i++) {
        const DL_VRUN& v = b->aSpans[i];
        if (WORD st = SpanRunAdd(run, pl, row, b->aSlotColumn[v.sFirst], b->aSlotColumn[v.sLast]))
            return st;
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
    DL_COLUMNREC* rec = nullptr;
    for (LONG i = 1; i < count; i++) {
        LONG start, last;
        if (!SpanClip(run, &spans[r1 ? count - i : i], &start, &last)) continue;
        DL_VRUN v = r1 ? DL_VRUN{SpanShort(w1 - last), SpanShort(w1 - start)}
                       : DL_VRUN{SpanShort(start), SpanShort(last)};
        // A line with more spans than the buffer holds is cut into pieces.
        if (b->cRuns == DL_MAXCOLUMNRUNS || (!rec && b->cColumns == DL_MAXCOLUMNS)) {
            if (WORD st = ColumnConvert(run, pl)) return st;
            rec = nullptr;
        }
        if (!rec) {
            rec = &b->aColumns[b->cColumns++];
            *rec = DL_COLUMNREC{b->cRuns, 0, col, v.sFirst, v.sLast};
        }
        AddRun(b, rec, v);
    }
    return 0;
}

WORD ColumnConvert(DL_SPANRUN* run, DL_PAGELIST* pl) {
    DL_COLUMNBUF* b = run->pColumns;
    if (!b->cColumns) return 0;
    LONG n = EventsBuild(b, run->wRotation == 1);
    run->fNode = 0;
    WORD st = 0;
    for (LONG e = 0; e < n && !st;) {
        LONG row = b->aEvents[e].lRow;
        while (e < n && b->aEvents[e].lRow == row) EventApply(b, b->aEvents[e++]);
        SpansFromBits(b);
        // Rows up to the next event have the same spans.
        LONG next = e < n ? b->aEvents[e].lRow : row;
        for (LONG r = row; r < next && b->cSpans && !st; r++)
            st = ColumnRow(run, pl, static_cast<SHORT>(r));
    }
    if (!st && run->fNode) st = SpanRunFlushNode(run, pl);
    b->cColumns = b->cRuns = b->cSpans = 0;
    b->sTop = 0x7FFF;
    b->sBottom = -0x8000;
    run->fNode = 0;
    return st;
}
