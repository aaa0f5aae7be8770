// Filled polygons read back for tests: the 0x25 commands a page's bands
// draw, sent in place or stored under an object id and drawn by 0x6A, and
// the pixels the printer fills for them (every pixel whose point lies
// inside the polygon or on its boundary), as spans for the coverage
// bitmap. Clips are not applied: a test that reads shapes back draws
// without one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kesl_decoder.h"
#include "kesl_raster.h"

namespace kesl {

struct Point {
    int x = 0;
    int y = 0;
};

struct Polygon {
    uint8_t mode = 0;  // 1 even-odd fill, 2 winding fill, 3 and 4 the same with outline
    bool closed = false;
    std::vector<Point> points;
    bool Winding() const { return mode == 2 || mode == 4 || mode == 6; }
};

// A polygon drawn in a band.
struct DrawnPolygon {
    uint16_t band = 0;
    Polygon polygon;
};

// Every filled polygon the page's bands draw, in order; false, with the
// reason, on a 0x6A of an object never defined or a definition without
// its shape. Clip definitions (modes 5 and 6) and outlines are left out.
bool PagePolygons(const Page& page, std::vector<DrawnPolygon>* out, std::string* error);

// The pixels the printer fills for the polygon on rows first to last.
std::vector<Span> PolygonSpans(const Polygon& p, int first, int last);

// The same for every polygon of the page, each cut to its band's rows.
bool PagePolygonSpans(const Page& page, int bandHeight, std::vector<Span>* out, std::string* error);

}  // namespace kesl
