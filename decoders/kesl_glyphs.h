// What the text of a KESL-C page shows: a model of the printer's font store
// (font headers, downloaded glyphs with their run data, resets), of text
// objects defined and drawn by id, and of span regions, drawing every glyph
// run and region into a coverage bitmap of the printer's page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kesl_decoder.h"
#include "kesl_raster.h"

namespace kesl {

// Whether two bitmaps cover the same pixels (however often), and rows of
// '#' and '.' of a rectangle for failure messages.
bool SameCoverage(const Coverage& a, const Coverage& b, int width, int height);
std::string CoverageText(const Coverage& c, int x0, int y0, int w, int h);

// Draws span data moved by (ox, oy); an error text, empty when well formed.
std::string DrawSpanData(const uint8_t* p, size_t n, long ox, long oy, Coverage* cov);

struct GlyphModel {
    int16_t placedX = 0, placedY = 0, ascent = 0, advance = 0, cellHeight = 0, width = 0, rows = 0;
    std::vector<uint8_t> runs;
};

struct FontModel {
    bool device = false;
    uint16_t angle = 0;  // tenths of degrees
    uint16_t deviceCode = 0;
    std::map<uint16_t, GlyphModel> glyphs;
};

struct TextPage {
    Coverage cov{0, 0};
    std::string error;  // the first rule broken, empty when none
    size_t glyphsDrawn = 0;
    size_t missingGlyphs = 0;  // codes drawn with a font that lacks them
    size_t fontResets = 0;
    size_t glyphDownloads = 0;
    size_t regions = 0;                 // 0x27 commands drawn
    std::vector<uint16_t> deviceCodes;  // codes of printer-resident text drawn
    std::vector<uint16_t> deviceFonts;  // the resident font of each of those codes
    bool ok() const { return error.empty(); }
};

// Runs the model over one page of a framed job, keeping the font store of
// the pages before it; the bitmap has the printer page's size.
class TextModel {
public:
    TextModel(int width, int height) : width_(width), height_(height) {}
    TextPage Draw(const Page& page);

private:
    void Command(const kesl::Command& c, TextPage* out);
    void DrawText(const kesl::Command& c, uint16_t fontId, TextPage* out);

    int width_, height_;
    std::map<uint16_t, FontModel> fonts_;
    uint16_t selected_ = 0;
    bool defining_ = false;
    uint16_t defineId_ = 0;
    struct Object {
        kesl::Command command;
        uint16_t font = 0;
    };
    std::map<uint16_t, Object> objects_;
};

}  // namespace kesl
