// The two workers of the region builder: the outliner, which stacks
// overlapping rectangles into one outline polygon, and the merger, which
// joins rectangles of the same horizontal extent.
#pragma once

#include "rgnbuilder.h"

// A shape a worker handed to the callback.
struct RGNSHAPE {
    ULONG_PTR hPiece;
    RECTL rclBounds;
};

void ResetRegionRows(RGNROWS* rows);
// Follows the rows of a batch; true when the rectangle belongs to the
// current pass. A rectangle without height changes nothing.
bool TrackRegionRow(RGNROWS* rows, const RECTL& rcl);

// Place a rectangle of the current pass: true when a shape was emitted
// whose handle is non-zero (then in *shape).
bool OutlinerPlace(RGNOUTLINER* w, const RECTL& rcl, RGNSHAPE* shape);
bool MergerPlace(RGNMERGER* w, const RECTL& rcl, RGNSHAPE* shape);

// End a pass: emit what is pending (*emitted tells whether a shape with a
// non-zero handle came out); 1 when another pass follows, 0 when the batch
// is done and every counter is back at 0.
int OutlinerEndPass(RGNOUTLINER* w, RGNSHAPE* shape, bool* emitted);
int MergerEndPass(RGNMERGER* w, RGNSHAPE* shape, bool* emitted);
