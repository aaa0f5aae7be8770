// A page of images through the graphics driver's transfer hooks: a printer
// DC of the demo printer draws images of every depth, a mirrored one, one
// under a complex clip, one of two colours and a fill, and the job's
// stream is read back image by image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tqtools {

struct BlitsPageImage {
    int depth = 0;       // bits per sent pixel
    std::string family;  // "rows", "planar" or "block"
    uint16_t x = 0, y = 0, cx = 0, cy = 0;
};

struct BlitsPageReport {
    std::vector<std::string> drawn;  // what the page drew, in order
    std::vector<BlitsPageImage> images;
    size_t fills = 0;
    std::string error;
};

bool PrintBlitsPage(const std::u16string& printer, BlitsPageReport* report);
// Prints the page and its summary on standard output; false when it failed.
bool ShowBlitsPage(const std::u16string& printer);

}  // namespace tqtools
