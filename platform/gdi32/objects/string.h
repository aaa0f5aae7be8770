// The engine's record behind STROBJ: glyph handles and positions of one
// string, handed out in batches of a chosen size.
#pragma once

#include <string>
#include <vector>

#include "windows.h"
#include "winddi.h"

namespace winplat::objects {

struct StringParams {
    std::u16string text;            // characters, or glyph handles with SO_GLYPHINDEX_TEXTOUT
    std::vector<POINTL> positions;  // glyph origins; none: placed by the font's advances
    POINTL origin = {0, 0};         // the first glyph's origin when placed by the font
    bool withPgp = true;            // pgp set, else positions only through STROBJ_bEnum
    bool withText = true;           // pwszOrg set
    ULONG batch = 0;                // glyphs per STROBJ_bEnum batch; 0: all at once
    FLONG flAccel = 0;
    ULONG ulCharInc = 0;  // fixed pitch: the advance in pixels along x
};

struct StringRecord {
    STROBJ so;
    std::vector<GLYPHPOS> glyphs;
    std::u16string text;
    ULONG batch = 0;
    ULONG next = 0;
};

// A string in the font (NULL: handles are the characters, and positions
// or ulCharInc are needed); nullptr with the last error.
STROBJ* CreateString(FONTOBJ* pfo, const StringParams& params);
void DeleteString(STROBJ* pstro);
size_t LiveStrings();

}  // namespace winplat::objects
