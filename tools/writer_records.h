// What the demo job and the tests build alike to drive the writer: pages at
// 600 dpi, the glyph record of a font's code, the module's table.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dlapi.h"

namespace tqtools {

// A page at 600 dpi from the first feed: paper code (9 = A4), paper and
// printable size in pixels, band height and rotation; everything else 0.
inline DL_PAGEINFO PageRecord(WORD paper, WORD cxPaper, WORD cyPaper, WORD cxPage, WORD cyPage,
                              WORD cyBand, SHORT angle = 0) {
    DL_PAGEINFO p{};
    p.cxPaper = cxPaper;
    p.cyPaper = cyPaper;
    p.cxPage = cxPage;
    p.cyPage = cyPage;
    p.cyBand = cyBand;
    p.nAngle = angle;
    p.wPaper = paper;
    p.wDpi = 600;
    p.wFeed = 1;
    return p;
}

// The same page portrait, on plain paper from source 7, in 8-bit colour.
inline DL_PAGEINFO ColourPageRecord(WORD paper, WORD cxPaper, WORD cyPaper, WORD cxPage,
                                    WORD cyPage, WORD cyBand, SHORT angle = 0) {
    DL_PAGEINFO p = PageRecord(paper, cxPaper, cyPaper, cxPage, cyPage, cyBand, angle);
    p.fwOrient = 1;
    p.wMedia = 1;
    p.wColor = 2;
    p.wBits = 8;
    p.wSource = 7;
    return p;
}

// The glyph record of a code under the font's key (a printer-resident font's
// height less its leading); metrics, origin and bitmap are left 0.
inline DL_GLYPHINFO GlyphRecord(const DL_FONTINFO& f, WORD code) {
    DL_GLYPHINFO g{};
    g.wKind = f.wKind;
    g.wFontCode = f.wFontCode;
    g.wItalic = static_cast<SHORT>(f.wItalic);
    g.wWeight = static_cast<SHORT>(f.wWeight);
    g.wCharSet = f.bCharSet;
    g.wEscapement = f.wEscapement;
    g.wBoldExtra = f.wBoldExtra;
    g.wHeight = static_cast<SHORT>(f.wKind == DLFONT_DEVICE ? f.wHeight - f.wLeading : f.wHeight);
    g.wWidth = static_cast<SHORT>(f.wWidth ? f.wWidth : g.wHeight);
    g.wAvgWidth = static_cast<SHORT>(f.wAvgWidth);
    std::memcpy(g.szFace, f.szFace, sizeof g.szFace);
    g.wCode = code;
    return g;
}

// The table that the writer module's EnableModule hands the graphics driver;
// NULL when the module lacks it, refuses or offers another count.
inline const DLFUNCTIONS* EnableWriter(HMODULE module) {
    auto enable = reinterpret_cast<PFN_ENABLEMODULE>(
        reinterpret_cast<void*>(GetProcAddress(module, "EnableModule")));
    DWORD count = 0;
    PVOID table = nullptr;
    if (!enable || !enable(EM_VERSION_DRAW, &count, &table) || count != DL_FUNCTION_COUNT)
        return nullptr;
    return static_cast<const DLFUNCTIONS*>(table);
}

// The bytes of a host file from an offset on (what a job added to the
// printer's output file).
inline std::vector<uint8_t> ReadFileFrom(const std::string& path, uintmax_t offset) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

}  // namespace tqtools
