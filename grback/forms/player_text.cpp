// Record player: characters, strings and glyph declarations.
#include "player_internal.h"

namespace {

// The moved text box cut to the play clip, and the clip it is drawn with:
// the record's, or a clip of the cut box. FALSE: the record is skipped.
BOOL PlaceText(DL_PLAYER* p, const DLR_TEXT& b, RECTL* box, HDLCLIP* ph) {
    RECTL r = RectOf(b.rcBox);
    if (RectIsZero(r) || !RectCut(p, RectMoved(p, r), box) || !MapClip(p, b.dwClip, ph))
        return FALSE;
    if (b.dwClip == 0) *ph = RectClip(p, *box);
    return *ph != nullptr;
}

}  // namespace

LONG PlayCharOut(DL_PLAYER* p) {
    auto b = Body<DLR_TEXT>(p);
    RECTL box;
    HDLCLIP clip;
    if (!PlaceText(p, b, &box, &clip)) return 0;
    DL_FONTINFO font;
    DL_ATTR attr;
    FontFromForm(&b.font, &font);
    AttrFromForm(&b.attr, &attr);
    return p->pDl->pfnDlCharOut(p->pTarget, Shift(b.x, p->dx), Shift(b.y, p->dy), &box, clip,
                                static_cast<WORD>(b.dwCode), &font, &attr);
}

LONG PlayStringOut(DL_PLAYER* p) {
    auto b = Body<DLR_TEXT>(p);
    DL_FONTINFO font;
    FontFromForm(&b.font, &font);
    // Downloaded fonts carry 16-bit glyph handles, the others bytes.
    DWORD unit = font.wKind == DLFONT_DOWNLOAD ? 2 : 1;
    if (b.cCodes > 0x7FFFFFFF / unit || b.dwCode != b.cCodes * unit) {
        PlayerBad(p);
        return DLPLAY_FAILED;
    }
    LONG result = 0;
    PlayData d;
    if (!LoadOrFail(p, &d, b.dwCode, &result)) return result;
    RECTL box;
    HDLCLIP clip;
    if (!PlaceText(p, b, &box, &clip)) return 0;
    DL_ATTR attr;
    AttrFromForm(&b.attr, &attr);
    return p->pDl->pfnDlStringOut(p->pTarget, Shift(b.x, p->dx), Shift(b.y, p->dy), &box, clip,
                                  d.Bytes(), static_cast<LONG>(b.cCodes), &font, &attr);
}

LONG PlayGlyph(DL_PLAYER* p) {
    auto b = Body<DLR_GLYPH>(p);
    DL_GLYPHINFO g;
    GlyphFromRecord(&b, &g);
    if (b.cbBitmap != GlyphBitmapBytes(&g)) {
        PlayerBad(p);
        return DLPLAY_FAILED;
    }
    // The glyph goes to the font cache of the direct writer behind the target.
    DLCONTEXT* cache = &p->pTarget->pWriter->head;
    if (p->pDl->pfnDlFontQuery(cache, &g) == 1)
        return PlayerRead(p, nullptr, b.cbBitmap) ? 0 : DLPLAY_FAILED;
    LONG result = 0;
    PlayData d;
    if (!LoadOrFail(p, &d, b.cbBitmap, &result)) return result;
    g.pjBits = d.Bytes();
    return p->pDl->pfnDlFontCache(cache, &g);
}
