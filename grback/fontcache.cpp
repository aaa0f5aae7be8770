#include "store.h"
#include "writer.h"

void FontCacheRelease(DL_WRITER* w) {
    if (!(w->fFlags & DLW_FONTSTORE)) return;
    StoreClose(&w->channel, DL_STORE_FONT);
    w->fFlags &= static_cast<BYTE>(~DLW_FONTSTORE);
}

LONG FontCacheSetup(DL_WRITER* w) {
    if (w->sStatus) return w->sStatus;
    FontCacheRelease(w);
    if (StoreOpen(&w->channel, DL_STORE_FONT) != 0) return KeepStatus(w, DLERR_NOMEMORY);
    w->fFlags |= DLW_FONTSTORE;
    return 0;
}
