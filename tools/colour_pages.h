// Colour pages: a device of the graphics driver enabled with colour
// settings (brightness, contrast, saturation, levels) and a colour-matching
// road, one page drawn through the writer with the driver's colour
// adjustment (solid fills, a pattern brush, a palette image, a 24-bit
// image of the same colours and a line of text), and what the printer's stream carries back.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct DRVMODULES;

namespace tqtools {

enum class Matching { None, Driver, System };

struct ColourSettings {
    const char* name = "";
    BYTE brightness = 50, contrast = 50, saturation = 50;
    BYTE red = 50, green = 50, blue = 50;
    Matching matching = Matching::None;
};

// The colours every page draws, in order.
const std::vector<COLORREF>& ColourPageColours();

struct ColourPageReport {
    // The colour in force (colour A of the last colour command) at each
    // rectangle and at each text command, in order.
    std::vector<COLORREF> fills;
    std::vector<COLORREF> text;
    std::vector<COLORREF> palette;  // of the palette image
    std::vector<COLORREF> pixels;   // of the 24-bit image's first line
    // With the driver's own matching: the profiles its transforms were made
    // from (Windows paths), graphics and images.
    std::u16string source, graphics, images;
    bool matched = false;  // the chosen road's transforms were made
    std::string error;
};

// Prints one job of one colour page to the printer through the driver's
// module record (loaded) and the device it enables from the settings.
bool PrintColourPage(DRVMODULES* m, const std::u16string& printer, const ColourSettings& s,
                     ColourPageReport* report);

}  // namespace tqtools
