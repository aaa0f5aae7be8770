// The image page of the demo: one job printed through a printer DC of the
// printer (the graphics driver loaded by the engine), holding a tiled
// one-bit image, a picture drawn in strips and a large photo drawn small,
// printed in monochrome at image quality 1 (the settings the driver
// halftones pictures under), and what the job added to the printer's
// output file.
#pragma once

#include <cstddef>
#include <string>

namespace tqtools {

struct ImagePageReport {
    size_t images = 0;        // image commands of the page
    size_t halftoned = 0;     // of them, pictures halftoned by the driver
    size_t photoPixels = 0;   // pixels of the photo's halftoned images
    size_t patterns = 0;      // brush patterns defined
    size_t patternFills = 0;  // rectangles and span regions drawn with a pattern
    size_t bands = 0;
    std::string error;
};

bool PrintImagePage(const std::u16string& printer, ImagePageReport* report);
// Prints the page and one line of its counts; false with a message when
// it fails.
bool ShowImagePage(const std::u16string& printer);

}  // namespace tqtools
