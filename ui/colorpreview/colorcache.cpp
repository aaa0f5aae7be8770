// The colour cache of the preview: 1,999 direct-mapped entries in a locked
// global block, and its life in the sheet context.
#include <cstring>

#include "colorpreview.h"

PPREVIEWCACHEENTRY CreateColorCache(void) {
    // GHND zeroes the block, so every entry starts with used 0 and the cache is empty.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(PREVIEWCACHEENTRY) * COLOR_CACHE_ENTRIES);
    if (!block) return nullptr;
    auto* cache = static_cast<PPREVIEWCACHEENTRY>(GlobalLock(block));
    if (!cache) GlobalFree(block);
    return cache;
}

void FreeColorCache(PPREVIEWCACHEENTRY cache) {
    if (!cache) return;
    // The handle is recovered from the pointer, so only a pointer from CreateColorCache belongs
    // here.
    HGLOBAL block = GlobalHandle(cache);
    if (!block) return;
    GlobalUnlock(block);
    GlobalFree(block);
}

void ClearColorCache(PPREVIEWCACHEENTRY cache) {
    if (cache) std::memset(cache, 0, sizeof(PREVIEWCACHEENTRY) * COLOR_CACHE_ENTRIES);
}

int LookupColorCache(const PREVIEWCACHEENTRY* cache, DWORD colour, DWORD* value) {
    if (!cache) return 0;
    const PREVIEWCACHEENTRY& e = cache[colour % COLOR_CACHE_ENTRIES];
    // Colours 1 and 2000 share slot 1, so the key must match. The used test keeps a zeroed entry
    // from passing as a stored black, whose key is 0.
    if (e.used != 1 || e.key != colour) return 0;
    if (value) *value = e.value;
    return 1;
}

int StoreColorCache(PPREVIEWCACHEENTRY cache, DWORD colour, DWORD value) {
    if (!cache) return 0;
    // The former holder of the slot is overwritten; there is no search for another place.
    cache[colour % COLOR_CACHE_ENTRIES] = {1, colour, value};
    return 1;
}

BOOL OpenColorPreview(PUICONTEXT context) {
    if (!context) return FALSE;
    // A cache left from an earlier opening goes first.
    CloseColorPreview(context);
    context->ucColorPreview = CreateColorCache();
    return context->ucColorPreview != nullptr;
}

void CloseColorPreview(PUICONTEXT context) {
    if (!context) return;
    FreeColorCache(static_cast<PPREVIEWCACHEENTRY>(context->ucColorPreview));
    // The cleared field makes a second close harmless.
    context->ucColorPreview = nullptr;
}
