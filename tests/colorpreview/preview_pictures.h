// The test pictures of tqcpres.dll: kCx x kCy pixels whose top row shows the
// colour-table entries 0, 1, ... in order and whose bottom row shows them
// backwards; the table holds kColours and black after them.
#pragma once

#include "windows.h"

namespace cptest {

struct Colour {
    BYTE r, g, b;
};

// Grey, white, pure red, black, two colours whose keys share a cache slot
// (0x1E140A and 0x1E1BD9 differ by 1,999) and grey again.
constexpr Colour kColours[] = {{128, 128, 128}, {255, 255, 255}, {255, 0, 0},    {0, 0, 0},
                               {10, 20, 30},    {217, 27, 30},   {128, 128, 128}};
constexpr LONG kCx = sizeof kColours / sizeof kColours[0];
constexpr LONG kCy = 2;

// The table entry the picture shows at (x, y), rows from the top.
constexpr int EntryAt(LONG x, LONG y) { return static_cast<int>(y == 0 ? x : kCx - 1 - x); }

// Resource ids.
enum : WORD {
    kPicture8 = 95,       // 8 bits
    kPictureMono = 96,    // the same picture for the grey preview
    kPicture4 = 97,       // 4 bits
    kHeaderCut = 201,     // ends inside the header
    kTableCut = 202,      // ends inside the colour table
    kRowsCut = 203,       // one byte of the rows missing
    kSixteenBits = 204,   // 16 bits per pixel, complete
    kHeaderTooBig = 205,  // biSize past the resource
    kMissing = 299,
};

}  // namespace cptest
