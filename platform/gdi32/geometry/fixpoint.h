// Device coordinates in 28.4 fixed point: 16 units to the pixel. Whole
// device coordinates are pixel centres: pixel (x, y) has its centre at
// (16x, 16y) and covers [16x - 8, 16x + 8) x [16y - 8, 16y + 8).
#pragma once

#include "windows.h"
#include "winddi.h"

namespace winplat::geometry {

constexpr LONG kFixOne = 16;

// The pixel holding a fixed-point coordinate (a point on the border of two
// goes to the right or lower one).
inline LONG PixelOf(FIX v) { return static_cast<LONG>((int64_t(v) + 8) >> 4); }
// A whole device coordinate (a pixel's centre) in fixed point.
inline FIX FixOf(LONG v) { return static_cast<FIX>(static_cast<ULONG>(v) << 4); }

inline bool SamePoint(const POINTFIX& a, const POINTFIX& b) { return a.x == b.x && a.y == b.y; }

}  // namespace winplat::geometry
