// The direct writer's clip encoder: rectangles, polygons and Bezier figures
// become clip nodes of the page, shared with an identical previous clip.
#pragma once

#include "dlapi.h"

struct DL_WRITER;

// The new clip node, or the page's newest one when it is the same clip;
// NULL for a stored status, a missing argument, another kind, a curve
// without its three points or when memory fails.
HDLCLIP DirectClipPath(DL_WRITER* w, DWORD dwKind, LONG n, const POINTL* pts, const BYTE* types);
