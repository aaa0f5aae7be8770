// Colour adjustment: the per-device caches of adjusted colours.
#pragma once

struct COLORCACHE;

// A new empty cache, or NULL.
COLORCACHE* CreateColorCache();
// Both accept NULL.
void ClearColorCache(COLORCACHE* cache);
void FreeColorCache(COLORCACHE* cache);
