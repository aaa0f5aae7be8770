// Span runs on pages turned by 90 or 270 degrees: each driver line is one
// printer column, so its spans are held as vertical runs and re-cut into
// rows once the column buffer is full or the run ends.
#include "spans.h"

namespace {

SHORT ToShort(LONG v) { return static_cast<SHORT>(v < -0x8000 ? -0x8000 : v > 0x7FFF ? 0x7FFF : v); }

// The row walk expects the records in column order.
bool InOrder(const DL_COLUMNBUF* b, SHORT col, bool r1) {
    if (!b->cColumns) return true;
    SHORT prev = b->aColumns[b->cColumns - 1].sColumn;
    return r1 ? col >= prev : col <= prev;
}

// The runs of a record are kept in order of their first row and rows are
// walked downwards, so a run once passed never contains a later row.
bool Contains(DL_COLUMNBUF* b, DL_COLUMNREC* r, SHORT row) {
    if (row < r->sTop || row > r->sBottom) return false;
    while (r->iNext < r->cRuns && b->aRuns[r->iFirstRun + r->iNext].sLast < row) r->iNext++;
    return r->iNext < r->cRuns && b->aRuns[r->iFirstRun + r->iNext].sFirst <= row;
}

void AddRun(DL_COLUMNBUF* b, DL_COLUMNREC* rec, DL_VRUN v) {
    LONG i = b->cRuns++;
    for (; i > rec->iFirstRun && b->aRuns[i - 1].sFirst > v.sFirst; i--) b->aRuns[i] = b->aRuns[i - 1];
    b->aRuns[i] = v;
    rec->cRuns++;
    if (v.sFirst < rec->sTop) rec->sTop = v.sFirst;
    if (v.sLast > rec->sBottom) rec->sBottom = v.sLast;
    if (v.sFirst < b->sTop) b->sTop = v.sFirst;
    if (v.sLast > b->sBottom) b->sBottom = v.sLast;
}

// The next span of the row, walking the records in increasing column order
// (step 1 from the first record, -1 from the last) from the cursor.
bool ColumnSpanNext(DL_COLUMNBUF* b, SHORT row, int step, SHORT* first, SHORT* last) {
    auto in = [b](LONG k) { return k >= 0 && k < b->cColumns; };
    LONG i = b->iCursor;
    while (in(i) && !Contains(b, &b->aColumns[i], row)) i += step;
    if (!in(i)) {
        b->iCursor = static_cast<SHORT>(i);
        return false;
    }
    *first = *last = b->aColumns[i].sColumn;
    for (i += step; in(i);) {
        SHORT col = b->aColumns[i].sColumn;
        if (col == *last) {
            i += step;
            continue;
        }
        if (LONG{col} != LONG{*last} + 1) break;
        LONG j = i;
        bool hit = false;
        for (; in(j) && b->aColumns[j].sColumn == col; j += step) hit = hit || Contains(b, &b->aColumns[j], row);
        if (!hit) break;
        *last = col;
        i = j;
    }
    b->iCursor = static_cast<SHORT>(i);
    return true;
}

}  // namespace

WORD ColumnLine(DL_SPANRUN* run, DL_PAGELIST* pl, LONG y, LONG count, const DL_SPAN* spans) {
    DL_COLUMNBUF* b = run->pColumns;
    bool r1 = pl->wRotation == 1;
    SHORT col = ToShort(r1 ? y : LONG{pl->cyPage} - 1 - y);
    LONG w1 = LONG{pl->cxPage} - 1, n = count - 1;
    if (!InOrder(b, col, r1) || (n <= DL_MAXCOLUMNRUNS && DL_MAXCOLUMNRUNS - b->cRuns < n) ||
        b->cColumns == DL_MAXCOLUMNS) {
        if (WORD st = ColumnConvert(run, pl)) return st;
    }
    DL_COLUMNREC* rec = nullptr;
    for (LONG i = 1; i < count; i++) {
        LONG start, last;
        if (!SpanClip(run, &spans[r1 ? count - i : i], &start, &last)) continue;
        DL_VRUN v = r1 ? DL_VRUN{ToShort(w1 - last), ToShort(w1 - start)} : DL_VRUN{ToShort(start), ToShort(last)};
        // A line with more spans than the buffer holds is cut into pieces.
        if (b->cRuns == DL_MAXCOLUMNRUNS || (!rec && b->cColumns == DL_MAXCOLUMNS)) {
            if (WORD st = ColumnConvert(run, pl)) return st;
            rec = nullptr;
        }
        if (!rec) {
            rec = &b->aColumns[b->cColumns++];
            *rec = DL_COLUMNREC{b->cRuns, 0, col, v.sFirst, v.sLast, 0};
        }
        AddRun(b, rec, v);
    }
    return 0;
}

WORD ColumnConvert(DL_SPANRUN* run, DL_PAGELIST* pl) {
    DL_COLUMNBUF* b = run->pColumns;
    if (!b->cColumns) return 0;
    int step = pl->wRotation == 1 ? 1 : -1;
    SpanRunStartNode(run, pl, b->sTop);
    WORD st = 0;
    for (LONG row = b->sTop; row <= b->sBottom && !st; row++) {
        SHORT r = static_cast<SHORT>(row);
        if (r > run->sBandBottom) {
            st = SpanRunFlushNode(run, pl);
            if (st) break;
            SpanRunStartNode(run, pl, r);
        }
        b->iCursor = static_cast<SHORT>(step > 0 ? 0 : b->cColumns - 1);
        SHORT first, last;
        while (!st && ColumnSpanNext(b, r, step, &first, &last)) st = SpanRunAdd(run, pl, r, first, last);
        if (run->cLines < 0x7FFF) run->cLines++;
    }
    if (!st) st = SpanRunFlushNode(run, pl);
    b->cColumns = b->cRuns = 0;
    b->sTop = 0x7FFF;
    b->sBottom = -0x8000;
    run->fNode = 0;
    return st;
}
