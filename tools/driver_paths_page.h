// The paths page: lines, polygons, Bezier figures, rectangles and ellipses
// with cosmetic, dashed and wide pens and solid, hatch and pattern brushes,
// printed through a printer DC of the printer's graphics driver, and what
// the job added to the printer's output file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

namespace tqtools {

// The page's pattern brush: an 8 x 8 image of four colours, as RGB values.
uint32_t PathsPatternRgb(int x, int y);
// The page's hatch brush: HS_CROSS in red.
constexpr int kPathsHatch = HS_CROSS;
constexpr COLORREF kPathsHatchColour = RGB(255, 0, 0);

// Draws the page on the DC; false when a brush or pen cannot be made.
bool DrawPathsPage(HDC dc);

struct PathsPageReport {
    std::map<std::string, int> hooks;                   // driver calls of the page, by name
    size_t rectangles = 0, polylines = 0, figures = 0;  // 0x24, 0x25, 0x26 commands
    size_t patterns = 0;                                // 0x66 pattern definitions
    size_t dashedStyles = 0, wideStyles = 0;            // 0x41 line styles
    std::string storeError;                             // the store model's first complaint
    std::string error;
};

// Prints the page on the printer; false with the reason.
bool PrintPathsPage(const std::u16string& printer, PathsPageReport* out);
// The same, with its summary on standard output.
bool ShowPathsPage(const std::u16string& printer);

}  // namespace tqtools
