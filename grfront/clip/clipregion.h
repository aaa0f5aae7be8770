// The region form of a complex clip, shared by the record builder.
#pragma once

#include "clipcache.h"

// Builds rec as a region of the clip's rectangles: rec, or CLIPREC_FAILED
// when the job cannot be made or a piece cannot be kept.
CLIPREC* BuildClipRegion(DRVMODULES* m, PDEV* dev, CLIPOBJ* pco, CLIPREC* rec);
