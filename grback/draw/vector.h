// The direct writer's vector encoders: rectangles, polylines, polygons and
// Bezier figures become type 1 nodes whose data are big-endian coordinates
// of the printer's page, in the form the shape commands carry.
#pragma once

#include "pagelist.h"

struct DL_WRITER;

// Shape codes of the node attributes.
#define DLSHAPE_RECT 1
#define DLSHAPE_POLYLINE 2
#define DLSHAPE_POLYGON 3
#define DLSHAPE_POLYWINDING 4
#define DLSHAPE_FIGURE 5
#define DLSHAPE_FIGUREWINDING 6
#define DLSHAPE_FILLRECT 17

// Most points one call takes: the count goes out as points minus one in 16 bits.
#define DL_MAXPOINTS 0x8000

LONG DirectRectangle(DL_WRITER* w, const RECTL* rc, const DL_PEN* pen, const DL_BRUSH* brush,
                     const DL_ATTR* attr, HDLCLIP clip);
LONG DirectFillRect(DL_WRITER* w, const RECTL* rc, const DL_BRUSH* brush, const DL_ATTR* attr,
                    HDLCLIP clip);
LONG DirectPolyline(DL_WRITER* w, LONG n, const POINTL* pts, const DL_PEN* pen, const DL_ATTR* attr,
                    HDLCLIP clip);
LONG DirectPolygon(DL_WRITER* w, LONG n, const POINTL* pts, const DL_PEN* pen,
                   const DL_BRUSH* brush, const DL_ATTR* attr, HDLCLIP clip, DWORD dwFillMode);
LONG DirectPolyBezier(DL_WRITER* w, LONG n, const POINTL* pts, const DL_PEN* pen,
                      const DL_BRUSH* brush, const DL_ATTR* attr, HDLCLIP clip, const BYTE* types,
                      DWORD dwFlags);

// Shape building shared with the clip encoder.
// A rectangle turned as two corners (edge form when inclusive), packed
// left, top, right, bottom; the box is the turned corners.
void RectBuild(const DL_PAGELIST* pl, RECTL rc, BOOL fInclusive, BYTE out[8], DL_RECT16* box);
// Points turned (edge form when asked) with their box.
void PointsTurn(const DL_PAGELIST* pl, const POINTL* pts, LONG n, BOOL fEdge, POINTS* out,
                DL_RECT16* box);
// 4 bytes per point: x, y.
void PointsPack(const POINTS* pts, LONG n, BYTE* out);
// The point list of 0x26: flag count, the first point, then per segment a
// flag (1 a cubic through the next three points, 0 a line to the next
// point) and its points, each x, 0, y, 0. Its length, or 0 when a curve
// starts with fewer than three points left.
inline DWORD BezierListBound(LONG n) { return 7 * static_cast<DWORD>(n) + 2; }
DWORD BezierListBuild(const POINTS* pts, LONG n, const BYTE* types, BYTE* out);
