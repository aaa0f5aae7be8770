/*
 * Divides the tabs of a strip into rows and finds the row of a tab. An estimate from the total
 * width picks one unstretched row or a greedy fill. Both write the same table, which TabRows
 * reads: the row count, each row's first tab, then the tab count as the end of the last row.
 */
#include "tabs/tabs.h"

namespace ctls {
namespace {

LONG Natural(const WORD* textWidths, int tab) {
    return static_cast<LONG>(textWidths[tab]) + kTabPadding;
}

void OneRow(const WORD* textWidths, int count, WORD* tabWidths, WORD* rowTable) {
    for (int i = 0; i < count; ++i) tabWidths[i] = static_cast<WORD>(Natural(textWidths, i));
    rowTable[0] = 1;
    rowTable[1] = 0;
    rowTable[2] = static_cast<WORD>(count);
}

// Rows filled greedily, each with at least one tab; the space a row leaves
// is shared equally among its tabs.
void FillRows(const WORD* textWidths, int count, LONG avail, WORD* tabWidths, WORD* rowTable) {
    int rows = 0;
    for (int i = 0; i < count;) {
        const int start = i;
        LONG used = 0;
        // The first tab is taken even when too wide, so the loop advances and the division below
        // has no zero divisor. Its share is then negative: 150 pixels in 100 shrink to 100.
        while (i < count && (used + Natural(textWidths, i) <= avail || i == start))
            used += Natural(textWidths, i++);
        const LONG share = (avail - used) / (i - start);
        for (int k = start; k < i; ++k)
            tabWidths[k] = static_cast<WORD>(Natural(textWidths, k) + share);
        rowTable[++rows] = static_cast<WORD>(start);
    }
    rowTable[0] = static_cast<WORD>(rows);
    rowTable[rows + 1] = static_cast<WORD>(count);
}

}  // namespace

int LayoutTabRows(const WORD* textWidths, int count, LONG clientWidth, WORD* tabWidths,
                  WORD* rowTable) {
    const SHORT avail = static_cast<SHORT>(clientWidth - 4);
    LONG sum = 2;
    for (int i = 0; i < count; ++i) sum += Natural(textWidths, i);
    const WORD total = static_cast<WORD>(sum);
    // Only an estimate, so the real row count is rowTable[0]: with 200 available, tabs of 198 in
    // all give 200 / 200 = 1 and a result of 2, yet fill one row.
    const int estimate = avail < 1 ? 0 : total / avail;
    if (estimate == 0 || count == 0)
        OneRow(textWidths, count, tabWidths, rowTable);
    else
        FillRows(textWidths, count, avail, tabWidths, rowTable);
    return estimate + 1;
}

int TabRows::RowOf(int tab) const {
    for (int r = 0; r < rows; ++r)
        if (tab >= First(r) && tab < End(r)) return r;
    return -1;
}

}  // namespace ctls
