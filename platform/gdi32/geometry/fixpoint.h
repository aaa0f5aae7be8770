// Device coordinates in 28.4 fixed point: 16 units to the pixel. Pixel (x, y)
// covers [16x, 16x + 16) x [16y, 16y + 16) in these units, so a point maps
// to its pixel by an arithmetic shift right by 4; the pixel's centre is
// (16x + 8, 16y + 8).
#pragma once

#include "windows.h"

typedef LONG FIX;
typedef struct _POINTFIX {
    FIX x;
    FIX y;
} POINTFIX, *PPOINTFIX;
typedef struct _RECTFX {
    FIX xLeft;
    FIX yTop;
    FIX xRight;
    FIX yBottom;
} RECTFX, *PRECTFX;

namespace winplat::geometry {

constexpr LONG kFixOne = 16;
constexpr LONG kFixHalf = 8;

// The pixel holding a fixed-point coordinate.
inline LONG PixelOf(FIX v) { return v >> 4; }
// A whole device coordinate in fixed point (the pixel's top-left corner).
inline FIX FixOf(LONG v) { return static_cast<FIX>(static_cast<ULONG>(v) << 4); }

inline bool SamePoint(const POINTFIX& a, const POINTFIX& b) { return a.x == b.x && a.y == b.y; }

}  // namespace winplat::geometry
