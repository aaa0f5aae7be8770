// What the path hooks share: the entry checks, colours and the point and
// type arrays of one call.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "dlapi.h"

struct DRVMODULES;
struct PDEV;

// The outcome of a step: go on, or the hook's result: give the path back,
// fail (no memory, a clip or writer failure) or no device or path.
enum class PathStep { Go, Back, Error, Invalid };

// The hooks' result of a step: TRUE, FALSE, or DDI_ERROR with
// ERROR_NOT_ENOUGH_MEMORY or ERROR_INVALID_PARAMETER.
BOOL PathResult(PathStep s);

// Entry checks 1 to 4: the device, the 16-bit bounds, for fills the point
// limit, for outlines a solid pen colour.
PathStep CheckPathEntry(SURFOBJ* pso, PATHOBJ* ppo, bool fill, bool stroke, BRUSHOBJ* pboPen,
                        PDEV** pdev);

// The colour through the colour adjustment unless the brush says it is CMYK.
DWORD PathColor(DRVMODULES* m, PDEV* dev, const BRUSHOBJ* pbo, DWORD color);
// The fill brush with its colours adjusted, or NULL (no fill).
DL_BRUSH* PathBrush(DRVMODULES* m, PDEV* dev, SURFOBJ* pso, BRUSHOBJ* pbo, POINTL* pptlOrg);

// The point and type arrays of L entries each, from the driver arenas.
struct PathArrays {
    POINTL* pts = nullptr;
    BYTE* types = nullptr;
    LONG cMax = 0;
    explicit PathArrays(LONG limit);
    ~PathArrays();
    PathArrays(const PathArrays&) = delete;
    PathArrays& operator=(const PathArrays&) = delete;
    bool ok() const { return pts && types; }
};

inline POINTL PixelOf(const POINTFIX& p) { return {p.x >> 4, p.y >> 4}; }
inline bool SamePoint(const POINTL& a, const POINTL& b) { return a.x == b.x && a.y == b.y; }
