// Band emission: the display list written band by band, each object
// defined in the printer's store where it is first needed and drawn by id
// wherever else it reaches.
#include "bandemit.h"
#include "commands.h"
#include "framing.h"
#include "writer.h"

namespace {

void FontHeaderSend(DL_CHANNEL* ch, const DLFONTREC* f, WORD wType) {
    if (wType == DLN_TEXT) {
        CmdFontHeader(ch, f->sAngle, f->wFontId);
        return;
    }
    CmdDeviceFont(ch, f->awKey[DLKEY_FONTCODE], f->sAngle, f->awKey[DLKEY_HEIGHT],
                  f->awKey[DLKEY_WIDTH], f->wFontId);
}

void GlyphSend(DL_CHANNEL* ch, const DLGLYPHREC* g, WORD wType) {
    if (wType != DLN_TEXT) {
        CmdDeviceGlyph(ch, g);
        return;
    }
    CmdGlyphHeader(ch, g);
    if (FontChunkListWrite(ch, g->pRun) < 0) ChannelFail(ch, DLERR_WRITE);
}

// The 0x62 header carries the run length in 16 bits.
bool Sendable(const DLGLYPHREC* g, WORD wType) { return wType != DLN_TEXT || g->cbRun <= 0xFFFF; }

// One pass over the node's codes; 1 when a glyph reset the font store (the
// caller then sends the font and the node's glyphs again). Once the store
// was reset for the node, nothing resets it again.
int GlyphPass(DL_CHANNEL* ch, DLFONTCACHE* fc, const DL_NODE* node, const BYTE* codes, BOOL fForce,
              BOOL* pReset) {
    DLFONTREC* f = node->pFont;
    if (f->wGenMark != fc->wGeneration) {
        if (FontStoreAdd(ch, fc, f->dwCost, fForce || *pReset)) *pReset = TRUE;
        FontHeaderSend(ch, f, node->wType);
        f->wGenMark = fc->wGeneration;
    }
    bool selected = false;
    for (LONG i = 0; i + 1 < node->cbData; i += 2) {
        DLGLYPHREC* g = GlyphFind(f, static_cast<WORD>(codes[i] << 8 | codes[i + 1]));
        if (!g || g->wGenMark == fc->wGeneration || !Sendable(g, node->wType)) continue;
        // Once the store was emptied for the node, a glyph that still does
        // not fit is left out rather than sent past the budget.
        if ((fForce || *pReset) && ULONGLONG{fc->dwUse} + g->dwCost >= fc->dwBudget) continue;
        if (FontStoreAdd(ch, fc, g->dwCost, fForce || *pReset)) {
            // The glyph is charged again in the new generation.
            fc->dwUse = 0;
            *pReset = TRUE;
            return 1;
        }
        if (!selected) CmdSelectFont(ch, f->wFontId, 0);
        selected = true;
        GlyphSend(ch, g, node->wType);
        g->wGenMark = fc->wGeneration;
    }
    return 0;
}

void SpanEmit(DL_PAGELIST* pl, const DL_NODE* node) {
    const DL_DRAWATTR* a = &node->u.draw;
    // 0x27 carries the length in 16 bits: a longer region cannot be sent
    // without breaking the stream.
    if (node->cbData > 0xFFFF || node->cbData < 0) return;
    FillAttrSend(pl, &a->fill);
    if (a->fill.fwFlags & DLA_PATTERN)
        PatternSelect(pl, node->pPattern, a->bPatternX, a->bPatternY);
    CmdSpans(pl->pChannel, static_cast<WORD>(node->cbData));
    SendData(pl->pChannel, node->pData);
}

// Clip and object; a store cleared by the object's definition makes one
// more round in which nothing may clear it again, so an object that does
// not fit even an empty store (with its clip) goes out once, over the limit.
void ObjectEmit(DL_PAGELIST* pl, DL_NODE* node) {
    for (BOOL force = FALSE;; force = TRUE) {
        if (node->pClip) {
            ClipEmit(pl, node->pClip, force);
        } else if (pl->sCurrentClip) {
            CmdClipOff(pl->pChannel);
            pl->sCurrentClip = 0;
        }
        if (node->wType == DLN_SPANS) return SpanEmit(pl, node);
        if (node->wType == DLN_IMAGE) return ImageEmit(pl, node);
        if (node->wType != DLN_VECTOR && node->wType != DLN_TEXT && node->wType != DLN_DEVTEXT)
            return;
        // A shape without a command would leave a definition without its
        // object; the code count of a text run goes out in 16 bits.
        if (node->wType == DLN_VECTOR && !ShapeOp(node->u.draw.wShape)) return;
        if (node->wType != DLN_VECTOR && node->cbData / 2 > 0xFFFF) return;
        if (node->dwGenMark != pl->dwObjectGen) {
            if (node->wType == DLN_VECTOR) LineAttrSend(pl, &node->u.draw);
            if (ObjectDefine(pl, node, force)) continue;
        }
        CmdDrawObject(pl->pChannel, node->wObjectId);
        return;
    }
}

void NodeEmit(DL_PAGELIST* pl, DLFONTCACHE* fc, DL_NODE* node) {
    bool text = node->wType == DLN_TEXT || node->wType == DLN_DEVTEXT;
    if (text && node->pFont && fc) {
        int got = GlyphDownload(pl->pChannel, fc, node);
        // Text whose glyphs could not be sent would print wrong: it is left
        // out and the page reports the failure.
        if (got < 0) {
            if (!pl->wEmitStatus) pl->wEmitStatus = static_cast<WORD>(-got);
            return;
        }
        if (got) ObjectStoreClear(pl);
    }
    if (node->pPattern && PatternDownload(pl, node->pPattern)) ObjectStoreClear(pl);
    if (pl->wNextObjectId > 0xFFFB) ObjectStoreClear(pl);
    ObjectEmit(pl, node);
}

}  // namespace

int FontStoreAdd(DL_CHANNEL* ch, DLFONTCACHE* fc, DWORD cost, BOOL fForce) {
    fc->dwUse += cost;
    if (fForce || fc->dwUse < fc->dwBudget) return 0;
    CmdSelectFont(ch, 0, 1);
    fc->dwUse = cost;
    if (fc->wGeneration == 0xFFFF) {
        fc->wGeneration = 1;
        FontMarksClear(fc);
    } else {
        fc->wGeneration++;
    }
    return 1;
}

// A node resets the font store at most once: when its font and glyphs do not
// fit even an empty store (the text encoder draws such strings as regions),
// the second pass sends what fits and leaves the rest out.
int GlyphDownload(DL_CHANNEL* ch, DLFONTCACHE* fc, const DL_NODE* node) {
    BYTE* owned;
    WORD fail = 0;
    const BYTE* codes = ListBytes(ch, node->pData, &owned, &fail);
    if (!codes) return fail ? -fail : 0;
    BOOL reset = FALSE;
    if (GlyphPass(ch, fc, node, codes, FALSE, &reset)) GlyphPass(ch, fc, node, codes, TRUE, &reset);
    PoolFree(owned);
    return reset ? 1 : 0;
}

void ImageEmit(DL_PAGELIST* pl, const DL_NODE* node) {
    const IMAGEATTR* ia = &node->u.image;
    if (ia->wBrushFlag == 2) {
        DL_FILLATTR fill = {DLA_PATTERN, ia->bBkMode, ia->bRop3, ia->crColorA, ia->crColorB};
        FillAttrSend(pl, &fill);
        PatternSelect(pl, node->pPattern, ia->bBrushX, ia->bBrushY);
    } else {
        ImageAttrSend(pl, ia);
    }
    if (CmdImage(pl->pChannel, ia, node->pData, static_cast<DWORD>(node->cbData), node->pData2) < 0)
        ChannelFail(pl->pChannel, DLERR_WRITE);
}

WORD ListEmit(DL_PAGELIST* pl, DLFONTCACHE* fc) {
    DL_CHANNEL* ch = pl->pChannel;
    pl->fillCache.fValid = pl->lineCache.fValid = pl->patCache.fValid = FALSE;
    pl->wNextObjectId = 1;
    pl->wNextPatternId = 1;
    pl->wEmitStatus = 0;
    for (LONG band = 0; band < pl->cBands; band++) {
        pl->sCurrentClip = 0;
        for (DL_BANDLINK* l = pl->pBands[band].pFirst; l; l = l->pNext) NodeEmit(pl, fc, l->pNode);
        if (WORD st = CmdBandIndex(ch, static_cast<WORD>(band))) return st;
    }
    if (WORD st = CmdPatternReset(ch)) return st;
    return pl->wEmitStatus;
}

WORD PageEmit(DL_WRITER* w) {
    if (!(w->fFlags & DLW_LISTLIVE)) return CmdPatternReset(&w->channel);
    return ListEmit(&w->list, (w->fFlags & DLW_FONTSTORE) ? &w->fonts : nullptr);
}
