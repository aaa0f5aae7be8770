// A text watermark entry as the tests' lists hold it: the text in 72-point
// Arial, colour 3, full density, at 45 degrees.
#pragma once

#include <algorithm>
#include <string>

#include "watermark.h"

namespace tqtest {

inline WATERMARKREC TextWatermark(const std::u16string& text) {
    WATERMARKREC e{};
    e.wrType = WR_TYPE_TEXT;
    std::copy(text.begin(), text.end(), e.wrText);
    const std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), e.wrFontName);
    e.wrColor = 3;
    e.wrDensity = 255;
    e.wrSize = 72;
    e.wrAngle = 45;
    return e;
}

}  // namespace tqtest
