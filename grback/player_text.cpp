// Record player: characters, strings and glyph declarations.
#include "player_internal.h"
#include "writer.h"

namespace {

// The moved text box cut to the play clip, and the clip it is drawn with:
// the record's, or a clip of the cut box. FALSE: the record is skipped.
BOOL PlaceText(DL_PLAYER* p, RECTL* box, HDLCLIP* ph) {
    const BYTE* b = p->abBody;
    RECTL r;
    RectFrom(b + 8, &r);
    DWORD id = Le32(b + 24);
    if (RectIsZero(r) || !RectCut(p, RectMoved(p, r), box) || !MapClip(p, id, ph)) return FALSE;
    if (id == 0) *ph = RectClip(p, *box);
    return *ph != nullptr;
}

// The writer's rotation code of an angle in degrees.
WORD CodeOfDegrees(DWORD deg) {
    switch (deg) {
    case 90: return 1;
    case 180: return 2;
    case 270: return 3;
    default: return 0;
    }
}

// Bitmap bytes of a glyph: none for a device font, else whole bytes per row.
DWORD GlyphBytes(WORD kind, SHORT cx, SHORT cy) {
    if (kind == DLFONT_DEVICE || cx <= 0 || cy <= 0) return 0;
    return static_cast<DWORD>((cx + 7) / 8) * static_cast<DWORD>(cy);
}

void GlyphFromRecord(const BYTE* b, DL_GLYPHINFO* g) {
    std::memset(g, 0, sizeof *g);
    g->wKind = static_cast<WORD>(Le32(b));
    g->wFontCode = static_cast<WORD>(Le32(b + 4));
    g->wItalic = static_cast<SHORT>(Le32(b + 8));
    g->wWeight = static_cast<SHORT>(Le32(b + 12));
    g->wCharSet = static_cast<WORD>(Le32(b + 16));
    g->wEscapement = static_cast<SHORT>(Le32(b + 20));
    g->wBoldExtra = static_cast<SHORT>(Le32(b + 24));
    g->wHeight = static_cast<SHORT>(Le32(b + 28));
    g->wWidth = static_cast<SHORT>(Le32(b + 32));
    g->wAvgWidth = static_cast<SHORT>(Le32(b + 36));
    g->wRotation = CodeOfDegrees(Le32(b + 40));
    std::memcpy(g->szFace, b + 44, 32);
    g->wCode = static_cast<WORD>(Le32(b + 80));
    g->wAscent = static_cast<SHORT>(Le32(b + 84));
    g->xOrigin = static_cast<SHORT>(Le32(b + 88));
    g->yOrigin = static_cast<SHORT>(Le32(b + 92));
    g->wAdvance = static_cast<SHORT>(Le32(b + 96));
    g->wCellHeight = static_cast<SHORT>(Le32(b + 100));
    g->cxBitmap = static_cast<SHORT>(Le32(b + 104));
    g->cyBitmap = static_cast<SHORT>(Le32(b + 108));
}

}  // namespace

LONG PlayCharOut(DL_PLAYER* p) {
    const BYTE* b = p->abBody;
    RECTL box;
    HDLCLIP clip;
    if (!PlaceText(p, &box, &clip)) return 0;
    DL_FONTINFO font;
    DL_ATTR attr;
    FontFromForm(b + 36, &font);
    AttrFromForm(b + 152, &attr);
    return p->pDl->pfnDlCharOut(p->pTarget, LeI32(b) + p->dx, LeI32(b + 4) + p->dy, &box, clip,
                                static_cast<WORD>(Le32(b + 28)), &font, &attr);
}

LONG PlayStringOut(DL_PLAYER* p) {
    const BYTE* b = p->abBody;
    DWORD cbCodes = Le32(b + 28), count = Le32(b + 32);
    DL_FONTINFO font;
    FontFromForm(b + 36, &font);
    DWORD unit = font.wKind == DLFONT_DOWNLOAD ? 2 : 1;
    if (count > 0x7FFFFFFF / unit || cbCodes != count * unit) {
        PlayerBad(p);
        return DLPLAY_FAILED;
    }
    LONG result = 0;
    PlayData d;
    if (!LoadOrFail(p, &d, cbCodes, &result)) return result;
    RECTL box;
    HDLCLIP clip;
    if (!PlaceText(p, &box, &clip)) return 0;
    DL_ATTR attr;
    AttrFromForm(b + 152, &attr);
    return p->pDl->pfnDlStringOut(p->pTarget, LeI32(b) + p->dx, LeI32(b + 4) + p->dy, &box, clip,
                                  d.Bytes(), static_cast<LONG>(count), &font, &attr);
}

LONG PlayGlyph(DL_PLAYER* p) {
    const BYTE* b = p->abBody;
    DL_GLYPHINFO g;
    GlyphFromRecord(b, &g);
    DWORD cbBits = Le32(b + 112);
    if (cbBits != GlyphBytes(g.wKind, g.cxBitmap, g.cyBitmap)) {
        PlayerBad(p);
        return DLPLAY_FAILED;
    }
    // The glyph goes to the font cache of the direct writer behind the target.
    DLCONTEXT* cache = &p->pTarget->pWriter->head;
    if (p->pDl->pfnDlFontQuery(cache, &g) == 1) return PlayerSkip(p, cbBits) ? 0 : DLPLAY_FAILED;
    LONG result = 0;
    PlayData d;
    if (!LoadOrFail(p, &d, cbBits, &result)) return result;
    g.pjBits = d.Bytes();
    return p->pDl->pfnDlFontCache(cache, &g);
}
