// The caches of adjusted colours: direct-mapped tables without chaining, so
// a lookup is one division and one comparison.
#include <cstring>

#include "arena.h"
#include "coloradjust.h"

namespace {

// Colours whose values differ by a multiple of COLORCACHE_ENTRIES share a slot.
DWORD SlotOf(COLORREF color) { return static_cast<DWORD>(color) % COLORCACHE_ENTRIES; }

}  // namespace

COLORCACHE* CreateColorCache() {
    auto* cache = static_cast<COLORCACHE*>(DrvAlloc(sizeof(COLORCACHE)));
    if (cache) std::memset(cache, 0, sizeof *cache);
    return cache;
}

void ClearColorCache(COLORCACHE* cache) {
    if (cache) std::memset(cache, 0, sizeof *cache);
}

void FreeColorCache(COLORCACHE* cache) { DrvFree(cache); }

int LookupColorCache(const COLORCACHE* cache, COLORREF color, COLORREF* out) {
    if (!cache) return 0;
    const COLORCACHEENTRY& e = cache->aEntries[SlotOf(color)];
    // A zeroed entry has key 0, which is also black; without fUsed, black would be found before it
    // was stored. On a miss out is left untouched.
    if (!e.fUsed || e.crKey != color) return 0;
    *out = e.crValue;
    return 1;
}

int StoreColorCache(COLORCACHE* cache, COLORREF color, COLORREF value) {
    if (!cache) return 0;
    // An earlier colour in the slot is replaced, which costs only a new computation when it is
    // next asked for.
    COLORCACHEENTRY& e = cache->aEntries[SlotOf(color)];
    e.fUsed = 1;
    e.crKey = color;
    e.crValue = value;
    return 1;
}
