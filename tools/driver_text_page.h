// The text page of the demo: TrueType and printer-resident text printed
// through a printer DC of the demo printer, and what its job sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace tqtools {

struct TextPageReport {
    size_t pages = 0;
    size_t glyphDownloads = 0;  // glyph downloads and resident-font declarations
    size_t glyphsDrawn = 0;     // downloaded glyphs drawn, once per band they touch
    size_t missing = 0;         // codes drawn with a font that lacks them
    size_t residentCodes = 0;   // resident-font codes drawn
    std::set<uint16_t> residentFonts;
    std::string error;
};

// The downloads and declarations the page needs: each glyph once.
size_t ExpectedTextGlyphs();

// Prints the page (writing the printer's substitution table first) and
// decodes what the job added to the printer's output file.
bool PrintTextPage(const std::u16string& printer, TextPageReport* report);
// The same, with its counts printed on the standard output and a failure
// on the standard error.
bool PrintTextPage(const std::u16string& printer);

}  // namespace tqtools
