// Span runs on pages turned by 90 or 270 degrees: each driver line is one
// printer column, so its spans are held as vertical runs and re-cut into
// rows once the column buffer is full or the run ends.
//
// Re-cutting walks the rows from the top; the spans of a row are the
// ranges of adjacent columns that have a run holding the row. They change
// only where a run starts or ends, so the ranges are kept up to date at
// those rows instead of searching every column for every row.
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

// Slots in increasing column order (records from the first for rotation 1,
// from the last for rotation 3) and the events of every run, by row.
LONG EventsBuild(DL_COLUMNBUF* b, bool r1) {
    LONG n = 0;
    b->cSlots = 0;
    for (LONG k = 0; k < b->cColumns; k++) {
        const DL_COLUMNREC& rec = b->aColumns[r1 ? k : b->cColumns - 1 - k];
        if (!b->cSlots || b->aSlotColumn[b->cSlots - 1] != rec.sColumn) {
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
    std::sort(b->aEvents, b->aEvents + n, [](const DL_COLEVENT& x, const DL_COLEVENT& y) {
        return x.lRow != y.lRow ? x.lRow < y.lRow : x.sDelta > y.sDelta;
    });
    b->cSpans = 0;
    return n;
}

// The last span range starting at or before the slot, or -1.
LONG SpanFind(const DL_COLUMNBUF* b, SHORT slot) {
    LONG lo = 0, hi = b->cSpans;
    while (lo < hi) {
        LONG mid = (lo + hi) / 2;
        if (b->aSpans[mid].sFirst <= slot)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo - 1;
}

void SpanInsert(DL_COLUMNBUF* b, LONG at, DL_VRUN v) {
    std::memmove(&b->aSpans[at + 1], &b->aSpans[at],
                 sizeof(DL_VRUN) * static_cast<size_t>(b->cSpans - at));
    b->aSpans[at] = v;
    b->cSpans++;
}

void SpanRemove(DL_COLUMNBUF* b, LONG at) {
    std::memmove(&b->aSpans[at], &b->aSpans[at + 1],
                 sizeof(DL_VRUN) * static_cast<size_t>(b->cSpans - at - 1));
    b->cSpans--;
}

bool Adjacent(const DL_COLUMNBUF* b, LONG s, LONG t) {
    return t >= 0 && t < b->cSlots && b->aSlotActive[t] &&
           LONG{b->aSlotColumn[t]} - b->aSlotColumn[s] == t - s;
}

// A slot whose column now holds the row joins its neighbours' ranges.
void SlotOn(DL_COLUMNBUF* b, SHORT s) {
    bool left = Adjacent(b, s, s - 1), right = Adjacent(b, s, s + 1);
    LONG i = SpanFind(b, s);
    if (left && right) {
        b->aSpans[i].sLast = b->aSpans[i + 1].sLast;
        SpanRemove(b, i + 1);
    } else if (left) {
        b->aSpans[i].sLast = s;
    } else if (right) {
        b->aSpans[i + 1].sFirst = s;
    } else {
        SpanInsert(b, i + 1, DL_VRUN{s, s});
    }
}

// A slot that no longer holds the row leaves or splits its range.
void SlotOff(DL_COLUMNBUF* b, SHORT s) {
    LONG i = SpanFind(b, s);
    DL_VRUN& v = b->aSpans[i];
    if (v.sFirst == s && v.sLast == s) {
        SpanRemove(b, i);
    } else if (v.sFirst == s) {
        v.sFirst++;
    } else if (v.sLast == s) {
        v.sLast--;
    } else {
        DL_VRUN rest = {static_cast<SHORT>(s + 1), v.sLast};
        v.sLast = static_cast<SHORT>(s - 1);
        SpanInsert(b, i + 1, rest);
    }
}

void EventApply(DL_COLUMNBUF* b, const DL_COLEVENT& e) {
    SHORT& active = b->aSlotActive[e.iSlot];
    active = static_cast<SHORT>(active + e.sDelta);
    if (e.sDelta > 0 && active == 1) SlotOn(b, e.iSlot);
    if (e.sDelta < 0 && active == 0) SlotOff(b, e.iSlot);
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
