// The N-up choices of the N-up page's list: the code each item stands for,
// its caption, the fields it sets, and the code of a record's fields.
#include "nupchoices.h"

const NUPCHOICE kNupChoices[NUP_ITEM_COUNT] = {
    {1, 1586, 4, 0, 1, 1},  // one page per sheet
    {2, 1584, 4, 0, 1, 2},  // two pages, portrait: one above the other
    {3, 1584, 3, 0, 1, 2}, {4, 1583, 4, 1, 2, 2}, {5, 1583, 3, 1, 2, 2}, {6, 1583, 1, 4, 2, 2},
    {7, 1583, 1, 3, 2, 2}, {2, 1584, 1, 0, 2, 1},  // two pages, landscape: side by side
};

const BYTE kPortraitItems[NUP_PORTRAIT_ITEMS] = {0, 1, 2, 3, 4, 5, 6};
const BYTE kLandscapeItems[NUP_LANDSCAPE_ITEMS] = {0, 7, 3, 4, 5, 6};

int NupPagesPerSheet(int code) { return code == 1 ? 1 : code <= 3 ? 2 : 4; }

const NUPCHOICE* NupChoiceOfCode(int code, int orientation) {
    if (code == 2) return &kNupChoices[orientation == 1 ? 1 : 7];
    for (const NUPCHOICE& choice : kNupChoices)
        if (choice.ncCode == code) return &choice;
    return nullptr;
}

void SetNupChoiceFields(PRIVDEVMODE* pd, const NUPCHOICE& choice) {
    if (choice.ncCode == 1) pd->pdNupOn = 0;
    pd->pdNupLayout = choice.ncLayout;
    if (choice.ncOrder) pd->pdNupOrder = choice.ncOrder;
    pd->pdNupColumns = choice.ncColumns;
    pd->pdNupRows = choice.ncRows;
}

namespace {

SHORT FourUpCode(BYTE layout, BYTE order) {
    if (layout == 4 && order == 1) return 4;
    if (layout == 3 && order == 1) return 5;
    if (layout != 1 && layout != 3 && layout != 4) return 1;
    return order == 4 ? 6 : order == 3 ? 7 : 1;
}

}  // namespace

SHORT NupChoiceCode(const DRVDEVMODE* record) {
    const PRIVDEVMODE& pd = record->pd;
    if (pd.pdNupOn == 0) return 1;
    int pages = pd.pdNupColumns * pd.pdNupRows;
    if (pages == 2) {
        if (pd.pdNupLayout == 1 || pd.pdNupLayout == 4) return 2;
        return pd.pdNupLayout == 3 ? 3 : 1;
    }
    return pages == 4 ? FourUpCode(pd.pdNupLayout, pd.pdNupOrder) : 1;
}
