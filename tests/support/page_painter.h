// A painter of decoded KESL-C pages for tests: it draws a page's image
// strips (with their palettes or grey maps, enlarged by nearest neighbour
// when their destination is larger) and its rectangle fills and span
// regions (solid or with a one-bit or 24-bit pattern on the page grid)
// into a bitmap of the page, under rectangle clips, so that two streams
// that should look the same can be compared pixel by pixel.
//
// Raster operations that take a pattern operand and the shapes the
// painter does not draw (polygons, figures, text) are refused with a
// reason rather than painted wrongly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kesl_decoder.h"

namespace tqtest {

// The page as painted: 0x00RRGGBB per pixel, white before anything is drawn.
struct PagePicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    PagePicture(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0xFFFFFF) {}
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // Pixels that differ from the other picture's.
    size_t Differences(const PagePicture& other) const;
};

struct PaintReport {
    std::string error;  // empty when everything on the page was understood
    bool ok() const { return error.empty(); }
    size_t images = 0;     // 0x29 commands painted
    size_t fills = 0;      // rectangles and span regions painted
    size_t pixelsOff = 0;  // pixels drawn outside the picture
};

// Paints every band of the page into the picture, in stream order.
PaintReport PaintPage(const kesl::Page& page, PagePicture* picture);

}  // namespace tqtest
