// Regions: sets of pixels held as non-overlapping rectangles in y-x bands.
// Each band is a run of rows [top, bottom) with the same pixels covered in
// every row, as sorted spans [x0, x1) with gaps between them; bands are in
// order top to bottom, and two touching bands never hold the same spans.
// The form is canonical, so two regions over the same pixels compare equal.
//
// Allocation failures throw std::bad_alloc.
#pragma once

#include <vector>

#include "gdi32/geometry/fill.h"

namespace winplat::geometry {

class Region {
public:
    struct Band {
        LONG top;
        LONG bottom;
        std::vector<LONG> xs;  // x0, x1 pairs

        bool operator==(const Band&) const = default;
    };

    Region() = default;
    // The pixels of r; empty when r has no width or no height.
    explicit Region(const RECTL& r);
    // The union of rectangles, in any order, overlapping or not.
    static Region FromRects(const RECTL* rects, size_t count);
    // The spans of FillSpans (rows in order, each row's spans in order).
    static Region FromSpans(const std::vector<Span>& spans);
    // Exactly the pixels the fill of path in mode covers.
    static Region FromPath(const Path& path, FillMode mode, const RECTL* limit = nullptr);

    Region Intersect(const Region& other) const;
    Region Union(const Region& other) const;
    Region Subtract(const Region& other) const;
    // The region moved by (dx, dy); FALSE, leaving it unchanged, when a
    // coordinate would leave the range of LONG.
    bool Offset(LONG dx, LONG dy);

    bool Empty() const { return bands_.empty(); }
    bool Contains(LONG x, LONG y) const;
    // The smallest rectangle holding the region; all zero when empty.
    RECTL Bounds() const;
    // The rectangles, each band's left to right, bands top to bottom.
    std::vector<RECTL> Rects() const;
    size_t RectCount() const;
    const std::vector<Band>& Bands() const { return bands_; }

    bool operator==(const Region&) const = default;

private:
    enum class Op { Intersect, Union, Subtract };
    static Region Combine(const Region& a, const Region& b, Op op);
    void AppendBand(LONG top, LONG bottom, std::vector<LONG>&& xs);

    std::vector<Band> bands_;
};

}  // namespace winplat::geometry
