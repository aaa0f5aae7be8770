// The path hooks (DrvStrokePath, DrvFillPath, DrvStrokeAndFillPath in
// hooks.h) and the tests that give a path back to the engine. A hook
// decides every hand-back before it sends anything, so that the engine
// never draws a figure twice.
#pragma once

#include <windows.h>
#include <winddi.h>

struct PDEV;

// 1 when the path's bounds in pixels lie within signed 16 bits.
int IsPathWithin16Bits(PATHOBJ* ppo);
// 1 for a polygon of more vertices than its width and height, smaller than
// a band each way (or of no points).
int IsDenseTinyPolygon(PDEV* dev, LONG n, const POINTL* pts);
