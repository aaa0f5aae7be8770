// The grey of a colour as the driver computes it everywhere: (5 R + 9 G +
// 2 B) / 16, truncated. Inline, for the loops that take it once a pixel.
#pragma once

#include <windows.h>

inline BYTE GreyScale24To8(BYTE red, BYTE green, BYTE blue) {
    return static_cast<BYTE>((5 * red + 9 * green + 2 * blue) / 16);
}
