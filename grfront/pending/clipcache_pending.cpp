// Stand-in for the clip state: none is kept.
#include "clipcache.h"

int CreateClipState(PDEV*) { return 0; }

int DestroyClipState(PDEV*) { return 0; }
