// Text on printer DCs: the font realised for the DC's logical font, the
// run laid out by its advances, and drawn by the driver or the engine.
#pragma once

#include <string>
#include <vector>

#include "gdi32/draw/render.h"

namespace winplat::gdi {

struct FontHolder {
    FONTOBJ* fo = nullptr;
    LOGFONTW log{};
    ~FontHolder() { Reset(); }
    void Reset();
};

// The font of the DC's logical font (see draw_text.cpp); false with the
// last error.
bool RealizeFont(const Target& t, FontHolder* out);

// The glyphs of text at positions (surface pixels), cut to drawable:
// DrvTextOut, else a glyph bitmap blitted with the text colour.
bool DdiTextOut(Target& t, FONTOBJ* pfo, const std::u16string& text, bool indexes,
                const std::vector<POINTL>& positions, const geometry::Region& drawable);

// ExtTextOutW's work on a printer DC.
bool DdiTextRun(Target& t, int x, int y, UINT options, const RECT* rc, const WCHAR* s, UINT n,
                const INT* dx);
// The sum of the glyphs' advances and the font's cell height.
bool DdiTextExtent(Dc& dc, const WCHAR* s, UINT n, SIZE* out);
bool DdiTextMetrics(Dc& dc, TEXTMETRICW* out);

}  // namespace winplat::gdi
