// Stand-in for the colour caches: none is made.
#include "coloradjust.h"

COLORCACHE* CreateColorCache() { return nullptr; }

void ClearColorCache(COLORCACHE*) {}

void FreeColorCache(COLORCACHE*) {}
