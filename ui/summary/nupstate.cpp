// The N-up choices: two-up (codes 2 and 3 by layout) and four-up (codes 4 to
// 7 by layout and page order).
#include "nupstate.h"

namespace {

SHORT TwoUp(PDRVDEVMODE record) {
    PRIVDEVMODE& pd = record->pd;
    // Portrait prints two pages one above the other, landscape side by side.
    if (record->dm.dmOrientation == 1 && pd.pdNupColumns == 2) {
        pd.pdNupLayout = 4;
        pd.pdNupColumns = 1;
        pd.pdNupRows = 2;
    } else if (record->dm.dmOrientation == 2 && pd.pdNupColumns == 1) {
        pd.pdNupLayout = 1;
        pd.pdNupColumns = 2;
        pd.pdNupRows = 1;
    }
    if (pd.pdNupLayout == 1 || pd.pdNupLayout == 4) return 2;
    if (pd.pdNupLayout == 3) return 3;
    return 0;
}

SHORT FourUp(const PRIVDEVMODE& pd) {
    const struct {
        BYTE layout, order;
        SHORT state;
    } kChoices[] = {{4, 1, 4}, {3, 1, 5}, {1, 4, 6}, {1, 3, 7}};
    for (const auto& c : kChoices)
        if (c.layout == pd.pdNupLayout && c.order == pd.pdNupOrder) return c.state;
    return 0;
}

}  // namespace

SHORT NormaliseNup(PDRVDEVMODE record) {
    PRIVDEVMODE& pd = record->pd;
    if (!pd.pdNupOn) return 1;
    int pages = pd.pdNupColumns * pd.pdNupRows;
    SHORT state = pages == 2 ? TwoUp(record) : pages == 4 ? FourUp(pd) : 0;
    if (state) return state;
    pd.pdNupOn = 0;
    return 1;
}
