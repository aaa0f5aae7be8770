// STROBJ and its enumeration.
#include "gdi32/objects/string.h"

#include <algorithm>
#include <new>

#include "gdi32/objects/font.h"
#include "gdi32/objects/live.h"

namespace winplat::objects {
namespace {

bool Invalid() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

// The first box replaces the bounds. Merging it with their initial zeros would stretch the
// background to the origin.
void Extend(RECTL* bounds, const RECTL& r, bool first) {
    if (first) {
        *bounds = r;
        return;
    }
    *bounds = {std::min(bounds->left, r.left), std::min(bounds->top, r.top),
               std::max(bounds->right, r.right), std::max(bounds->bottom, r.bottom)};
}

// Positions from the font's advances (or ulCharInc), summed in 28.4 and
// rounded to whole pixels; rclBkGround the union of the glyphs' boxes.
bool Place(FontRecord* font, const StringParams& p, StringRecord* s) {
    const bool placed = p.positions.empty();
    // Explicit positions match the glyphs one to one.
    if (!placed && p.positions.size() != s->glyphs.size()) return Invalid();
    // Without positions, the advance has to come from the font or from ulCharInc.
    if (placed && !font && !p.ulCharInc) return Invalid();
    LONG fx = p.origin.x * 16, fy = p.origin.y * 16;
    for (size_t i = 0; i < s->glyphs.size(); ++i) {
        GLYPHPOS& g = s->glyphs[i];
        // Rounding the running sum keeps errors from piling up. With advances of 118 (7.375
        // pixels) the glyphs land at 0, 7 and 15; rounding each advance first would put the third
        // at 14.
        g.ptl = placed ? POINTL{(fx + 8) >> 4, (fy + 8) >> 4} : p.positions[i];
        // Without a font each glyph counts as ulCharInc wide and has a box of no height.
        POINTL advance{static_cast<LONG>(p.ulCharInc) * 16, 0};
        RECTL box{0, 0, static_cast<LONG>(p.ulCharInc), 0};
        if (font) {
            POINTL fontAdvance;
            // Measured even when the positions are given, because the background needs the glyph's
            // box.
            if (!MeasureGlyph(*font, g.hg, &fontAdvance, &box)) return Invalid();
            // A fixed pitch overrides the font's own advance, but the box stays the font's.
            if (!p.ulCharInc) advance = fontAdvance;
        }
        fx += advance.x, fy += advance.y;
        Extend(&s->so.rclBkGround,
               {g.ptl.x + box.left, g.ptl.y + box.top, g.ptl.x + box.right, g.ptl.y + box.bottom},
               i == 0);
    }
    if (placed) s->so.flAccel |= SO_FLAG_DEFAULT_PLACEMENT;
    return true;
}

}  // namespace

STROBJ* CreateString(FONTOBJ* pfo, const StringParams& p) {
    FontRecord* font = FindFont(pfo);
    // A null font is allowed, but one that is not live is refused, as is an empty text.
    if ((pfo && !font) || p.text.empty()) {
        Invalid();
        return nullptr;
    }
    try {
        auto* s = new StringRecord{};
        s->text = p.text;
        s->batch = p.batch;
        s->so.flAccel = p.flAccel;
        s->so.ulCharInc = p.ulCharInc;
        const bool indexes = p.flAccel & SO_GLYPHINDEX_TEXTOUT;
        s->glyphs.resize(p.text.size());
        // Characters are mapped to glyphs only when there is a font and the text does not already
        // hold handles.
        for (size_t i = 0; i < p.text.size(); ++i)
            s->glyphs[i].hg = font && !indexes ? GlyphOfChar(*font, p.text[i]) : p.text[i];
        // Place has set the last error, and the record is not registered yet, so a plain delete is
        // enough.
        if (!Place(font, p, s)) {
            delete s;
            return nullptr;
        }
        s->so.cGlyphs = static_cast<ULONG>(s->glyphs.size());
        // These pointers lead into the record's own storage, so glyphs and text must not be
        // resized from here on.
        s->so.pgp = p.withPgp ? s->glyphs.data() : nullptr;
        s->so.pwszOrg = p.withText ? s->text.data() : nullptr;
        try {
            Live<StringRecord>().Add(s);
        } catch (...) {
            delete s;
            throw;
        }
        return &s->so;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

void DeleteString(STROBJ* pstro) {
    auto* s = reinterpret_cast<StringRecord*>(pstro);
    // A null pointer or a string already deleted is ignored.
    if (pstro && Live<StringRecord>().Remove(s)) delete s;
}

size_t LiveStrings() { return Live<StringRecord>().Count(); }

}  // namespace winplat::objects

using winplat::objects::Live;
using winplat::objects::StringRecord;

namespace {

StringRecord* FindString(STROBJ* pstro) {
    return pstro ? Live<StringRecord>().Find(reinterpret_cast<StringRecord*>(pstro)) : nullptr;
}

}  // namespace

ENGAPI VOID WINAPI STROBJ_vEnumStart(STROBJ* pstro) {
    if (StringRecord* s = FindString(pstro)) s->next = 0;
}

ENGAPI BOOL WINAPI STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos) {
    StringRecord* s = FindString(pstro);
    if (!s || !pc || !ppgpos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // DDI_ERROR is nonzero as a BOOL, so a caller that only tests for TRUE takes the failure
        // for more glyphs to come.
        return static_cast<BOOL>(DDI_ERROR);
    }
    ULONG total = static_cast<ULONG>(s->glyphs.size());
    // Ten glyphs in batches of 4 come as 4, 4 and 2, with TRUE, TRUE and FALSE. A further call
    // gives 0 glyphs and FALSE until the enumeration is restarted.
    ULONG n = std::min(total - s->next, s->batch ? s->batch : total);
    *pc = n;
    *ppgpos = s->glyphs.data() + s->next;
    s->next += n;
    return s->next < total;
}
