// A text watermark entry as the tests' lists hold it, and where the lists
// live in the INI files.
#pragma once

#include <algorithm>
#include <string>

#include "modelrec.h"
#include "utils.h"
#include "watermark.h"

namespace tqtest {

// The text in 72-point Arial, colour 3, full density, at 45 degrees.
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

// The model's watermark INI in the work folder.
inline std::u16string WorkWatermarkIni(const MODELREC& model) {
    WCHAR path[UC_PATH_CHARS];
    GetWorkFolder(nullptr, path, UC_PATH_CHARS);
    return std::u16string(path) + model.mrWatermarkIni;
}

// Section "Watermark <kind> <language name>" of a language's list.
inline std::u16string WatermarkSection(DWORD language, const char16_t* kind) {
    WCHAR name[16];
    LanCodeToName(name, language);
    return std::u16string(u"Watermark ") + kind + u" " + name;
}

}  // namespace tqtest
