// Colour adjustment: the per-device caches of adjusted colours.
#pragma once

#include <windows.h>

struct COLORCACHE;

// A new empty cache, or NULL.
COLORCACHE* CreateColorCache();
// Both accept NULL.
void ClearColorCache(COLORCACHE* cache);
void FreeColorCache(COLORCACHE* cache);

// Grey of a colour: (5 R + 9 G + 2 B) / 16, truncated.
BYTE GreyScale24To8(BYTE red, BYTE green, BYTE blue);
