#include <algorithm>

#include "user32/control_paint.h"
#include "user32/dialog.h"

namespace winplat::user {

// The template's face at its point size on a 96-dpi screen; the dialog
// deletes it when it goes.
HFONT DialogFont(const std::u16string& face, WORD points) {
    LOGFONTW lf{};
    lf.lfHeight = -static_cast<LONG>((points * 96 + 36) / 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.begin(), n, lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// A font's base units: the average character width and the height.
SIZE FontUnits(HFONT font) { return MeasureFont(font); }

// The system font's, measured once.
SIZE SystemUnits() {
    static SIZE units{};
    if (!units.cx) units = MeasureFont(nullptr);
    return units;
}

}  // namespace winplat::user
