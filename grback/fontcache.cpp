/*
 * Ties a writer's font and glyph records to its font store: setup opens the store with an empty
 * cache, release closes it and forgets the records.
 */
#include "fontcache.h"

#include "store.h"
#include "writer.h"

void FontCacheReset(DLFONTCACHE* fc, DWORD dwBudget) {
    *fc = DLFONTCACHE{};
    fc->dwBudget = dwBudget;
    // Starts at 1 because a mark of 0 means not downloaded.
    fc->wGeneration = 1;
}

DLGLYPHREC* GlyphFind(const DLFONTREC* font, WORD wCode) {
    // Codes 1024 apart share a chain: 0x0140 and 0x8140 both give bucket 320.
    for (DLGLYPHREC* g = font->apGlyphs[wCode % DL_GLYPHBUCKETS]; g; g = g->pNext)
        if (g->wCode == wCode) return g;
    return nullptr;
}

void FontMarksClear(DLFONTCACHE* fc) {
    for (DLFONTREC* bucket : fc->apFonts) {
        for (DLFONTREC* f = bucket; f; f = f->pNext) {
            f->wGenMark = 0;
            for (DLGLYPHREC* chain : f->apGlyphs)
                for (DLGLYPHREC* g = chain; g; g = g->pNext) g->wGenMark = 0;
        }
    }
}

void FontCacheRelease(DL_WRITER* w) {
    if (!(w->fFlags & DLW_FONTSTORE)) return;
    StoreClose(&w->channel, DL_STORE_FONT);
    w->fFlags &= static_cast<BYTE>(~DLW_FONTSTORE);
    FontCacheReset(&w->fonts, w->adwLimits[0]);
}

LONG FontCacheSetup(DL_WRITER* w) {
    if (w->sStatus) return w->sStatus;
    FontCacheRelease(w);
    // On failure the flag stays clear, so a later release closes nothing.
    if (StoreOpen(&w->channel, DL_STORE_FONT) != 0) return KeepStatus(w, DLERR_NOMEMORY);
    w->fFlags |= DLW_FONTSTORE;
    FontCacheReset(&w->fonts, w->adwLimits[0]);
    return 0;
}
