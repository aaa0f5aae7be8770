// Drawing helpers of the preview: a pen (and brush) selected for one
// figure, moved point lists, and the binding-edge mark.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>

#include "preview/figures.h"

namespace ctls {

// A pen of a style, width and colour, and with fill a solid brush of the
// same colour, selected into the DC until the end of the scope; false when
// one could not be made (nothing is then selected).
class DrawTools {
public:
    DrawTools(HDC dc, int penStyle, int width, COLORREF colour, bool fill);
    ~DrawTools();
    DrawTools(const DrawTools&) = delete;
    DrawTools& operator=(const DrawTools&) = delete;
    explicit operator bool() const { return ok_; }

private:
    HDC dc_;
    HPEN pen_ = nullptr;
    HBRUSH brush_ = nullptr;
    HGDIOBJ oldPen_ = nullptr;
    HGDIOBJ oldBrush_ = nullptr;
    bool ok_ = false;
};

template <std::size_t N>
std::array<POINT, N> Shifted(const POINT (&points)[N], POINT by) {
    std::array<POINT, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = {points[i].x + by.x, points[i].y + by.y};
    return out;
}

// The arrow, with its label when the mark has one.
void PaintBindingMark(HDC dc, const BindMark& mark);

}  // namespace ctls
