// Text runs on a DC's target, shared by ExtTextOutW and DrawTextW.
#pragma once

#include "gdi32/draw/render.h"
#include "gdi32/text/font.h"

namespace winplat::gdi {

LONG RunWidth(const FontMetrics& m, const WCHAR* s, UINT n, const INT* dx);
// Draws n characters at (x, y) as ExtTextOutW does; with underlineTo past
// underlineFrom, also a line under those offsets of the run.
bool TextRun(Target& t, int x, int y, UINT options, const RECT* rc, const WCHAR* s, UINT n,
             const INT* dx, LONG underlineFrom, LONG underlineTo);

}  // namespace winplat::gdi
