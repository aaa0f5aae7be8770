// Polygon fix-ups: the engine fills polygons without their right and bottom
// boundary pixels, the printer with them, so a polygon drawn with an XOR
// mix is corrected before it is sent. Also the vertex tests the path and
// clip code uses and the one sort routine behind the vertex and edge sorts.
#pragma once

#include <windows.h>

// Vertex marks of the boundary scan.
#define POLY_RIGHT 0xF0   // on the right boundary: x is reduced by 1
#define POLY_BOTTOM 0x0F  // on the bottom boundary: y is reduced by 1

// Sends the extra polygon (count 6) with the caller's pen, brush,
// attributes, clip and fill mode 1.
typedef LONG (*PFN_POLYEXTRA)(PVOID pvData, LONG cPoints, POINTL* pPoints);

// Corrects a polygon of any size in place (its working tables are sized
// per call). A polygon that repeats its first point as its last is handled
// without the repeat, which is restored. 0; -1 when it touches itself, -2
// when the working tables cannot be allocated (ERROR_NOT_ENOUGH_MEMORY):
// in both cases the vertices are exactly as they came.
int FixPolygonEdges(LONG cVertices, POINTL* pVertices, PFN_POLYEXTRA pfnExtra, PVOID pvData,
                    BOOL fEnable);
// 1 when two vertices coincide so that the polygon touches itself, else 0;
// 1 too when the working table cannot be allocated (the caller then takes
// the way that does not need a simple polygon).
int IsSelfTouching(LONG cVertices, const POINTL* pVertices);
// 1 when every edge, the closing one included, is horizontal or vertical.
int IsRectilinear(LONG cVertices, const POINTL* pVertices);

typedef int (*PFN_SORTCMP)(const void* a, const void* b);
// Quicksort with three-way partitioning, in place; the order it leaves
// equal elements in is part of the self-touching answer.
void SortElements(void* base, SIZE_T cElements, SIZE_T cbElement, PFN_SORTCMP pfnCompare);
