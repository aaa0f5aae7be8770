// The engine's record behind PATHOBJ: a path of the geometry, handed out in
// PATHDATA records of at most recordSize points.
#pragma once

#include <vector>

#include "gdi32/geometry/path.h"
#include "windows.h"
#include "winddi.h"

namespace winplat::objects {

struct PathRecord {
    PATHOBJ po;
    geometry::Path path;
    // Most points per record (0: no limit); a Bezier record is cut after
    // whole segments.
    size_t recordSize = 0;
    // A figure that opens with Beziers: the start point leads the first
    // Bezier record (1 + 3k points) rather than a record of its own.
    bool startWithBeziers = true;
    // Enumeration: the figure and the index in it of the next point.
    size_t figure = 0;
    size_t next = 0;
    // Made by CLIPOBJ_ppoGetPath, for its caller to delete.
    bool fromClip = false;
    // Record lengths in points, taken in order before the recordSize rule;
    // a record also ends where its figure or its run of one point type does.
    std::vector<size_t> splits;
    size_t splitNext = 0;
};

// A PATHOBJ over the path (fl and cCurves set; PO_ELLIPSE when ellipse);
// nullptr with ERROR_NOT_ENOUGH_MEMORY.
PATHOBJ* CreatePath(geometry::Path path, size_t recordSize, bool startWithBeziers, bool ellipse);
PathRecord* FindPath(PATHOBJ* ppo);
// A new path like the model, with its record rules; nullptr without memory.
PATHOBJ* CopyPath(PATHOBJ* model);
void DeletePath(PATHOBJ* ppo);
size_t LivePaths();
// Marks a path as the clip's path given to a caller, counted until deleted.
void MarkClipPath(PATHOBJ* ppo);
size_t LiveClipPaths();

}  // namespace winplat::objects
