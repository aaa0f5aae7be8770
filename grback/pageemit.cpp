/*
 * Writes a page as one band index command per band, then a pattern reset, stopping at the first
 * error.
 */
#include "writer.h"

WORD PageEmit(DL_WRITER* w) {
    DL_CHANNEL* ch = &w->channel;
    DL_PAGELIST* pl = &w->list;
    pl->wNextObjectId = 1;
    pl->wNextPatternId = 1;
    for (LONG band = 0; band < pl->cBands; band++) {
        pl->sCurrentClip = 0;
        if (WORD st = CmdBandIndex(ch, static_cast<WORD>(band))) return st;
    }
    return CmdPatternReset(ch);
}
