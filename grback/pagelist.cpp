/*
 * Sets up and tears down the display list of a page in a channel's list store. Creation opens the
 * store before it allocates the band table, and on failure closes it again and leaves the list
 * zeroed, so a later free does nothing.
 */
#include "pagelist.h"

#include <cstring>

#include "store.h"

WORD PageListCreate(DL_PAGELIST* pl, DL_CHANNEL* ch, const DL_PAGEPARAMS* pp) {
    *pl = DL_PAGELIST{};
    if (StoreOpen(ch, DL_STORE_LIST) != 0) return DLERR_NOMEMORY;
    pl->pChannel = ch;
    pl->wRotation = pp->wRotation;
    pl->cxPage = pp->cxPage;
    pl->cyPage = pp->cyPage;
    pl->cyPrinter = pp->cyPrinter;
    // Without a band height the whole page is one band.
    pl->cyBand = pp->cyBand ? pp->cyBand : (pp->cyPrinter ? pp->cyPrinter : 1);
    // Rounded up so that a short last band counts: 1000 lines in bands of 300 give 4. A page
    // length of 0 gives no bands and no table.
    pl->cBands = (pl->cyPrinter + pl->cyBand - 1) / pl->cyBand;
    pl->dwObjectGen = 1;
    pl->wPatternGen = 1;
    pl->dwObjectLimit = pp->dwObjectLimit;
    pl->dwPatternLimit = pp->dwPatternLimit;
    if (pl->cBands) {
        DWORD cb = static_cast<DWORD>(pl->cBands) * sizeof(DL_BANDENTRY);
        pl->pBands = static_cast<DL_BANDENTRY*>(PoolAlloc(ChannelKey(ch, DL_KEY_LISTNODES), cb));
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
    if (pl->pChannel) StoreClose(pl->pChannel, DL_STORE_LIST);
    *pl = DL_PAGELIST{};
}

DL_PAGEPARAMS PageListParams(const DL_PAGELIST* pl) {
    return DL_PAGEPARAMS{pl->wRotation, pl->cxPage,        pl->cyPage,        pl->cyBand,
                         pl->cyPrinter, pl->dwObjectLimit, pl->dwPatternLimit};
}
