// The printer's object store and graphics state: definitions by id, clips,
// and the attribute caches that send each attribute only when it changes.
#include "bandemit.h"
#include "commands.h"

#include <cstring>

// Counts the cost and clears the store once the limit is reached: with a limit of 1000, 900 in use
// and a cost of 100, it clears, because the sum must stay below the limit. It then returns 1 with
// the usage at 0, so the new cost is no longer counted. fForce counts the cost but skips the limit
// test.
int ObjectStoreAdd(DL_PAGELIST* pl, DWORD cost, BOOL fForce) {
    pl->dwObjectUse += cost;
    if (fForce || pl->dwObjectUse < pl->dwObjectLimit) return 0;
    ObjectStoreClear(pl);
    return 1;
}

// The printer's objects and the ids kept here must go together. Ids restart at 1, and
// ObjectGenNext makes the marks of earlier definitions stop matching, so no node draws an id that
// now means something else. The line cache is invalidated, so the next outline sends all its
// attributes.
void ObjectStoreClear(DL_PAGELIST* pl) {
    CmdClearObjects(pl->pChannel);
    pl->dwObjectUse = 0;
    pl->wNextObjectId = 1;
    ObjectGenNext(pl);
    pl->lineCache.fValid = FALSE;
}

// The cache mirrors what the printer was last told, so these commands must not be sent elsewhere
// without updating it. Both colours share one command, and a change in either sends both.
void FillAttrSend(DL_PAGELIST* pl, const DL_FILLATTR* a) {
    DL_FILLCACHE* c = &pl->fillCache;
    DL_CHANNEL* ch = pl->pChannel;
    if (!c->fValid || c->bBkMode != a->bBkMode) CmdBackground(ch, a->bBkMode);
    if (!c->fValid || c->bRop != a->bRop) CmdRop(ch, a->bRop);
    if (!c->fValid || c->crColorA != a->crColorA || c->crColorB != a->crColorB)
        CmdColors(ch, a->crColorA, a->crColorB);
    *c = DL_FILLCACHE{TRUE, a->bBkMode, a->bRop, a->crColorA, a->crColorB};
}

void LineAttrSend(DL_PAGELIST* pl, const DL_DRAWATTR* a) {
    // Without an outline the cache must stay untouched too, since nothing was sent.
    if (!(a->fill.fwFlags & DLA_OUTLINE)) return;
    DL_LINECACHE* c = &pl->lineCache;
    DL_CHANNEL* ch = pl->pChannel;
    bool all = !c->fValid;
    if (all || c->wPenWidth != a->wPenWidth || c->dwDashMask != a->dwDashMask)
        CmdLineStyle(ch, a->wPenWidth, a->dwDashMask);
    if (all || c->bPenExtra != a->bPenExtra) CmdPenExtra(ch, a->bPenExtra);
    if (all || c->bEndCap != a->bEndCap) CmdEndCap(ch, a->bEndCap);
    // A new miter limit matters only for miter joins. With another join it is cached unsent, which
    // does no harm: a later switch to DLJOIN_MITER changes bJoin and sends the limit along.
    if (all || c->bJoin != a->bJoin ||
        (a->bJoin == DLJOIN_MITER && c->dwMiterLimit != a->dwMiterLimit))
        CmdJoin(ch, a->bJoin, a->dwMiterLimit);
    *c = DL_LINECACHE{TRUE,       a->wPenWidth, a->dwDashMask,  a->bPenExtra,
                      a->bEndCap, a->bJoin,     a->dwMiterLimit};
}

void PatternSelect(DL_PAGELIST* pl, const DL_PATTERN* pat, BYTE x, BYTE y) {
    DL_PATCACHE* c = &pl->patCache;
    DL_CHANNEL* ch = pl->pChannel;
    if (!pat) {
        if (!c->fValid || c->wId != 0) CmdSelectPattern(ch, 0, 0);
        *c = DL_PATCACHE{TRUE, 0, 0, 0};
        return;
    }
    // Pattern and origin are compared separately, so the same pattern at a new origin costs only
    // the origin command.
    if (!c->fValid || c->wId != pat->wId) CmdSelectPattern(ch, static_cast<BYTE>(pat->wId), 0);
    if (!c->fValid || c->x != x || c->y != y) CmdPatternOrigin(ch, x, y);
    *c = DL_PATCACHE{TRUE, pat->wId, x, y};
}

// Images do not use the colours: an invalid cache comes back with colours
// that make the next 0x46 go out.
void ImageAttrSend(DL_PAGELIST* pl, const IMAGEATTR* ia) {
    DL_FILLCACHE* c = &pl->fillCache;
    DL_CHANNEL* ch = pl->pChannel;
    if (!c->fValid || c->bBkMode != ia->bBkMode) CmdBackground(ch, ia->bBkMode);
    if (!c->fValid || c->bRop != ia->bRop3) CmdRop(ch, ia->bRop3);
    if (!c->fValid) c->crColorA = 0, c->crColorB = 0xFFFFFFFFu;
    c->fValid = TRUE;
    c->bBkMode = ia->bBkMode;
    c->bRop = ia->bRop3;
}

void SendData(DL_CHANNEL* ch, const DL_CHUNK* list) {
    // An unreadable spill becomes a channel failure here, so callers without a result of their own
    // need not check.
    if (ChunkListWrite(ch, list) < 0) ChannelFail(ch, DLERR_WRITE);
}

void ClipEmit(DL_PAGELIST* pl, DL_CLIPNODE* clip, BOOL fForce) {
    DL_CHANNEL* ch = pl->pChannel;
    // The clip is already defined in this generation. It only has to be drawn, and not even that
    // when it is the current clip.
    if (clip->dwGenMark == pl->dwObjectGen) {
        if (pl->sCurrentClip != static_cast<SHORT>(clip->wObjectId)) {
            CmdDrawObject(ch, clip->wObjectId);
            pl->sCurrentClip = static_cast<SHORT>(clip->wObjectId);
        }
        return;
    }
    // A clear has reset the usage to 0, but this clip is still defined below, so its cost becomes
    // the whole usage. The generation and the next id are read only afterwards, because the clear
    // changes both.
    if (ObjectStoreAdd(pl, clip->dwCost, fForce)) pl->dwObjectUse = clip->dwCost;
    clip->dwGenMark = pl->dwObjectGen;
    clip->wObjectId = pl->wNextObjectId++;
    pl->sCurrentClip = static_cast<SHORT>(clip->wObjectId);
    CmdDefineObject(ch, clip->wObjectId);
    BYTE winding = (clip->sKind & DLCLIP_WINDING) ? 6 : 5;
    switch (clip->sKind & 0xFF) {
    case DLCLIP_RECT: CmdRect(ch, 3); break;
    case DLCLIP_POLYGON: CmdPoly(ch, winding, 1, static_cast<WORD>(clip->sCount)); break;
    default: CmdFigure(ch, winding, 1); break;
    }
    SendData(ch, clip->pData);
    CmdDrawObject(ch, clip->wObjectId);
}

int ObjectDefine(DL_PAGELIST* pl, DL_NODE* node, BOOL fForce) {
    // 1 means the store was cleared and this node was not defined; its cost is not counted either.
    // ClipEmit, in contrast, carries on after a clear.
    if (ObjectStoreAdd(pl, node->dwCost, fForce)) return 1;
    DL_CHANNEL* ch = pl->pChannel;
    if (node->wType == DLN_VECTOR) {
        // The attributes go out before the define command, so they are not part of the object's
        // definition.
        const DL_DRAWATTR* a = &node->u.draw;
        FillAttrSend(pl, &a->fill);
        if (a->fill.fwFlags & DLA_PATTERN)
            PatternSelect(pl, node->pPattern, a->bPatternX, a->bPatternY);
    } else {
        FillAttrSend(pl, &node->u.text.fill);
        // Without a font, id 0 is selected with flag 0; flag 1 would reset the font store.
        CmdSelectFont(ch, node->pFont ? node->pFont->wFontId : 0, 0);
    }
    node->dwGenMark = pl->dwObjectGen;
    node->wObjectId = pl->wNextObjectId++;
    CmdDefineObject(ch, node->wObjectId);
    if (node->wType == DLN_VECTOR)
        ShapeCommand(pl, node);
    else
        TextCommand(pl, node);
    return 0;
}

BYTE ShapeOp(WORD wShape) {
    switch (wShape) {
    case 1:
    case 17: return 0x24;
    case 2:
    case 3:
    case 4: return 0x25;
    case 5:
    case 6:
    case 21:
    case 37:
    case 53:
    case 69: return 0x26;
    default: return 0;
    }
}

void ShapeCommand(DL_PAGELIST* pl, const DL_NODE* node) {
    const DL_DRAWATTR* a = &node->u.draw;
    DL_CHANNEL* ch = pl->pChannel;
    switch (ShapeOp(a->wShape)) {
    case 0x24: CmdRect(ch, a->bMode); break;
    case 0x25: CmdPoly(ch, a->bMode, a->bClosed, static_cast<WORD>(a->sCount)); break;
    case 0x26: CmdFigure(ch, a->bMode, a->bClosed); break;
    // For an unknown shape the data must be left out as well, as no header would announce them.
    default: return;
    }
    SendData(ch, node->pData);
}

void TextCommand(DL_PAGELIST* pl, const DL_NODE* node) {
    const DL_TEXTATTR* a = &node->u.text;
    // Codes take two bytes each: 10 bytes of data give a count of 5, and 2 bytes select the short
    // form without a count.
    CmdText(pl->pChannel, node->wType, static_cast<WORD>(node->cbData / 2), a->x, a->y);
    SendData(pl->pChannel, node->pData);
}

// Gives the list as one contiguous block. A single chunk in memory is lent out directly and
// *ppOwned stays NULL; otherwise the block is a pool copy that the caller releases through
// *ppOwned. NULL comes back for an empty list as well as for a failure, and *pwFail is written
// only on failure, so the caller must preset it to tell them apart.
const BYTE* ListBytes(DL_CHANNEL* ch, const DL_CHUNK* list, BYTE** ppOwned, WORD* pwFail) {
    *ppOwned = nullptr;
    if (!list) return nullptr;
    if (!list->pNext && !list->fInFile) return list->pData;
    DWORD cb = StoreListLength(list);
    if (!cb) return nullptr;
    auto* p = static_cast<BYTE*>(PoolAlloc(ChannelKey(ch, DL_KEY_GENERAL), cb));
    if (!p) {
        if (pwFail) *pwFail = DLERR_NOMEMORY;
        return nullptr;
    }
    DWORD at = 0;
    for (const DL_CHUNK* c = list; c; at += c->cb, c = c->pNext) {
        if (!c->fInFile) {
            // Spilled chunks are read from the list store, so font lists must not be passed in.
            std::memcpy(p + at, c->pData, c->cb);
        } else if (StoreRead(ch, c->dwOffset, p + at, c->cb, DL_STORE_LIST) < 0) {
            PoolFree(p);
            if (pwFail) *pwFail = DLERR_WRITE;
            return nullptr;
        }
    }
    *ppOwned = p;
    return p;
}

bool ListEquals(DL_CHANNEL* ch, const DL_CHUNK* list, const BYTE* p, DWORD cb) {
    // Comparing lengths first avoids reading spilled data that cannot match. When the bytes cannot
    // be fetched, the lists count as different.
    if (StoreListLength(list) != cb) return false;
    if (cb == 0) return true;
    BYTE* owned;
    const BYTE* have = ListBytes(ch, list, &owned);
    bool same = have && std::memcmp(have, p, cb) == 0;
    PoolFree(owned);
    return same;
}
