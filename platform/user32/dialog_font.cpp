#include <map>

#include "kernel32/handles.h"
#include "user32/dialog.h"

namespace winplat::user {
namespace {

// Until the screen's fonts exist, a dialog font is a handle of its own, one
// per point size and kept for the process, carrying the metrics of a cell
// font of that size at 96 dpi.
struct DialogFontRecord {
    HFONT handle = nullptr;
    SIZE units{};
};

BOOL CloseFont(void*) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

const HandleKind kFontKind{"dialog font", CloseFont, false};

std::map<WORD, DialogFontRecord>& Fonts() {
    static std::map<WORD, DialogFontRecord> fonts;
    return fonts;
}

}  // namespace

HFONT DialogFont(const std::u16string&, WORD points) {
    if (!points) points = 9;
    DialogFontRecord& r = Fonts()[points];
    if (!r.handle) {
        int pixels = (points * 96 + 36) / 72;
        r.units = {(pixels + 1) / 2, pixels + pixels / 4};
        r.handle = static_cast<HFONT>(AddHandle(&kFontKind, &r));
    }
    return r.handle;
}

SIZE FontUnits(HFONT font) {
    for (const auto& [points, r] : Fonts())
        if (r.handle && r.handle == font) return r.units;
    return SystemUnits();
}

// The system font's average width and height.
SIZE SystemUnits() { return {8, 16}; }

}  // namespace winplat::user
