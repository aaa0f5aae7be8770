// Image strips: their height, their attributes, the palette record, the
// line encoders and the walk that links one image node per strip.
#include <cstring>

#include "bandemit.h"
#include "blockcodec.h"
#include "image.h"
#include "rowpack.h"

namespace {

// Cuts the sent lines into strips that end at a band border or sooner, codes each into a store
// list and links it to the page list as one image node. StripsOpen resets the state around a
// filled reader, StripsPrepare picks the encoder and allocates, StripsPalette and StripsPattern
// add what the nodes share, StripsRun makes the strips and StripsClose frees the work buffers.
// StripsRun gets a strip's data from StripData, or from pfnData when that is set, and StripLink
// takes the list over. The palette passes to the nodes once cStrips is above 0.
DL_POOLOWNER General(const IMG_STRIPS* st) { return ChannelKey(&st->w->channel, DL_KEY_GENERAL); }

void PutBE32(BYTE* p, DWORD v) {
    p[0] = static_cast<BYTE>(v >> 24);
    p[1] = static_cast<BYTE>(v >> 16);
    p[2] = static_cast<BYTE>(v >> 8);
    p[3] = static_cast<BYTE>(v);
}

LONGLONG FloorDiv(LONGLONG a, LONGLONG b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
LONGLONG CeilDiv(LONGLONG a, LONGLONG b) { return (a + b - 1) / b; }

SHORT Line16(LONG v) { return static_cast<SHORT>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

BYTE DepthCode(WORD wOutDepth) {
    switch (wOutDepth) {
    case 1: return 0;
    case 4: return 1;
    case 8: return 2;
    default: return 3;
    }
}

// One line read into buf, then smoothed and handed to the callback when
// the source asks for it.
void LineIn(IMG_STRIPS* st, LONG Y, BYTE* buf) {
    DWORD used = (static_cast<DWORD>(st->rd.cPixels) * st->rd.wOutDepth + 7) / 8;
    // A line outside the tile refills it from Y on, so lines read in rising order cost one fill
    // for up to cTileLines of them. If nothing is held after that, the line is read alone.
    if (st->pTile && (Y < st->yTile || Y >= st->yTile + st->cTileHeld)) {
        st->yTile = Y;
        st->cTileHeld = ReadImageTile(&st->rd, Y, st->cTileLines, st->pTile, used);
    }
    if (st->pTile && st->cTileHeld)
        std::memcpy(buf, st->pTile + static_cast<size_t>(used) * static_cast<size_t>(Y - st->yTile),
                    used);
    else
        ReadImageLine(&st->rd, Y, buf);
    if (st->rd.wOutDepth != 24) return;
    if ((st->fLineHooks & IMG_HOOK_SMOOTH) && st->blt->wSmoothing)
        SmoothRgbRow(buf, st->cbLine, static_cast<DWORD>(st->rd.cPixels), st->blt->wSmoothing);
    if ((st->fLineHooks & IMG_HOOK_CALLBACK) && st->blt->pfnColor)
        st->blt->pfnColor(st->blt->pvUser, reinterpret_cast<LONG_PTR>(buf), st->rd.cPixels, 24,
                          st->attr->fsImage);
}

// Byte runs: each line as its 32-bit length and its packed bytes.
bool RunLines(IMG_STRIPS* st, LONG e, LONG q) {
    WORD n = static_cast<WORD>(st->rd.cPixels);
    for (LONG Y = e; Y < q; Y++) {
        LineIn(st, Y, st->pLines);
        LONG cb = st->wFamily == IMG_FAMILY_PLANAR
                      ? PackPlanarRuns(st->pLines, n, st->pOut + 4, st->cbOut - 4, st->pPlanes)
                      : PackRowRuns(st->pLines, static_cast<WORD>(st->cbLine), st->pOut + 4,
                                    st->cbOut - 4);
        if (cb < 0) return false;
        // The length goes into the 4 bytes left free before the packed data, high byte first: 300
        // becomes 00 00 01 2C. It counts the packed bytes without itself.
        PutBE32(st->pOut, static_cast<DWORD>(cb));
        if (ChunkWriterAppend(st->pWriter, st->pOut, static_cast<DWORD>(cb) + 4)) return false;
    }
    return true;
}

// Block codec: the method byte, then pairs of lines and a last single one.
bool BlockLines(IMG_STRIPS* st, LONG e, LONG q) {
    WORD n = static_cast<WORD>(st->rd.cPixels), dist = static_cast<WORD>(st->cbLine);
    WORD cap = static_cast<WORD>(st->cbOut);
    if (ChunkWriterAppend(st->pWriter, &st->bMethod, 1)) return false;
    // Five lines make two pairs and a single; the second line of a pair lies cbLine further on,
    // which is why StripsPrepare doubles the buffer.
    for (LONG Y = e; Y < q; Y += 2) {
        WORD cb;
        LineIn(st, Y, st->pLines);
        if (Y + 1 < q) {
            LineIn(st, Y + 1, st->pLines + st->cbLine);
            cb = EncodeBlockRows(st->bMethod, st->pLines, dist, st->pOut, cap, n);
        } else {
            cb = EncodeBlockLastRow(st->bMethod, st->pLines, dist, st->pOut, cap, n);
        }
        if (!cb || ChunkWriterAppend(st->pWriter, st->pOut, cb)) return false;
    }
    return true;
}

// The data list of sent lines e to q - 1; NULL when it cannot be built.
DL_CHUNK* StripData(IMG_STRIPS* st, LONG e, LONG q, DWORD* pcb) {
    // Lines fill just their pixel bytes, while PackRowRuns is given all of cbLine, so the padding
    // is cleared first and does not carry pool leftovers into the data.
    std::memset(st->pLines, 0, st->wFamily == IMG_FAMILY_BLOCK ? 2 * st->cbLine : st->cbLine);
    bool ok = st->wFamily == IMG_FAMILY_BLOCK ? BlockLines(st, e, q) : RunLines(st, e, q);
    DL_CHUNK* list = ChunkWriterFinish(st->pWriter, pcb);
    if (ok && list) return list;
    StoreFreeList(list);
    return nullptr;
}

// Encoder family, line size and output size for the reader's output.
WORD ChooseEncoder(IMG_STRIPS* st, BOOL fSurface, LONG cBufPixels) {
    WORD depth = st->rd.wOutDepth;
    WORD family = st->attr->fsImage & DLIMG_KINDMASK;
    st->wFamily = IMG_FAMILY_RUNS;
    // Block coding is used for 24-bit lines only. Other depths fall back to byte runs, and the
    // kind bits are cleared in attr itself, so a palette callback gets fsImage without them.
    if (family == DLIMG_BLOCK && depth != 24)
        st->attr->fsImage &= static_cast<WORD>(~DLIMG_KINDMASK);
    else if (family == DLIMG_BLOCK)
        st->wFamily = IMG_FAMILY_BLOCK;
    else if (family == DLIMG_PLANAR && depth == 24)
        st->wFamily = IMG_FAMILY_PLANAR;
    LONGLONG bytes = (LONGLONG{cBufPixels} * depth + 7) / 8;
    // Surface lines are padded to 2 bytes and bitmap lines to 4: 10 pixels of 24 bits make 30
    // bytes for a surface and 32 for a bitmap.
    bytes = fSurface ? (bytes + 1) & ~1LL : (bytes + 3) & ~3LL;
    // The row format and the codec keep line lengths in 16 bits.
    if (bytes > ROWPACK_MAXROW) return DLERR_PARAM;
    st->cbLine = static_cast<DWORD>(bytes);
    DWORD n = static_cast<DWORD>(st->rd.cPixels);
    switch (st->wFamily) {
    case IMG_FAMILY_PLANAR:
        if (n > ROWPACK_MAXPIXELS) return DLERR_PARAM;
        st->cbOut = 4 + PackPlanarRunsBound(n);
        break;
    case IMG_FAMILY_BLOCK: {
        st->bMethod = BlockFitMethod(BlockMethodFromMode(st->attr->fsImage), n);
        if (!st->bMethod) return DLERR_PARAM;
        DWORD rows = BlockRowsBound(st->bMethod, n), last = BlockLastRowBound(st->bMethod, n);
        st->cbOut = rows > last ? rows : last;
        break;
    }
    default: st->cbOut = 4 + PackRowRunsBound(st->cbLine); break;
    }
    return 0;
}

// Room for up to 32 lines read ahead when the lines run down the source
// columns; reading without it is slower, not wrong, so memory failing here
// is no error.
void TileOpen(IMG_STRIPS* st) {
    if (!ReadsByTile(&st->rd)) return;
    DWORD used = (static_cast<DWORD>(st->rd.cPixels) * st->rd.wOutDepth + 7) / 8;
    // The tile holds at most 0xC0000 bytes: lines of 30000 bytes give 26, and those of up to 24576
    // bytes reach the cap of 32.
    LONG lines = used ? static_cast<LONG>(0xC0000 / used) : 0;
    if (lines > 32) lines = 32;
    if (lines < 2) return;
    st->pTile = static_cast<BYTE*>(PoolAlloc(General(st), used * static_cast<DWORD>(lines)));
    st->cTileLines = st->pTile ? lines : 0;
    st->cTileHeld = 0;
}

}  // namespace

// The result is -1 when no height fits, 0 when a whole band does, and otherwise a number of lines.
// With w 1000, cyBand 100 and a limit of 100000 the cost is 400032, n is 5 and the strips are 20
// lines high.
LONG ImageStripHeight(DWORD dwLimit, LONG w, WORD cyBand) {
    ULONGLONG cost = ULONGLONG(w > 0 ? w : 0) * cyBand * 4 + 32;
    if (!dwLimit) return -1;
    if (cost <= dwLimit) return 0;
    ULONGLONG n = cost / dwLimit + 1;
    LONG h = static_cast<LONG>(cyBand / n);
    return h ? h : -1;
}

// First and last lines are inclusive. With bands of 100 lines, s 130 and a strip height of 20 the
// end is 149, not the band's 199, and a last of 140 brings it to 140.
LONG ImageStripEnd(LONG s, LONG lStripHeight, WORD cyBand, LONG last) {
    LONGLONG end = LONGLONG{cyBand} * (FloorDiv(s, cyBand) + 1) - 1;
    if (lStripHeight > 0 && s + LONGLONG{lStripHeight} - 1 < end)
        end = s + LONGLONG{lStripHeight} - 1;
    if (last < end) end = last;
    return static_cast<LONG>(end);
}

BYTE ImageFlags(WORD fsImage, BYTE bDepthCode) {
    BYTE f = bDepthCode & IA_DEPTHMASK;
    if (fsImage & DLIMG_GRAYMAP) f |= IA_GRAY;
    if (fsImage & DLIMG_PLAIN) f |= IA_PLAIN;
    if (fsImage & DLIMG_FLAG80) f |= IA_FLAG80;
    return f;
}

void StripsOpen(IMG_STRIPS* st, DL_WRITER* w, const DL_BLTINFO* blt, DL_BRUSH* brush, DL_ATTR* attr,
                HDLCLIP hClip, const IMG_RECT* dst, WORD wBitsPixel) {
    IMG_READER rd = st->rd;
    BYTE hooks = st->fLineHooks;
    *st = IMG_STRIPS{};
    st->rd = rd;
    st->fLineHooks = hooks;
    st->w = w;
    st->pl = &w->list;
    st->blt = blt;
    st->attr = attr;
    st->brush = brush;
    st->hClip = hClip;
    st->dst = *dst;
    st->lClipTop = hClip ? hClip->box.top : dst->y;
    st->lClipBottom = hClip ? hClip->box.bottom : dst->y + dst->cy - 1;
    // One pixel is enough here, because StripImageAttr writes the source and destination of each
    // strip over it.
    RECTL whole = {blt->xDst, blt->yDst, blt->xDst + 1, blt->yDst + 1};
    ImageAttrBuild(st->pl, st->w->wRotation, &st->base, attr, brush, blt->dwRop, wBitsPixel, 0, 0,
                   &whole);
    st->rd.wRotation = st->w->wRotation;
    st->rd.fTurn = (attr->fsImage & DLIMG_TURN90) ? 1 : 0;
}

WORD StripsPrepare(IMG_STRIPS* st, BOOL fSurface, LONG cBufPixels) {
    WORD status = ChooseEncoder(st, fSurface, cBufPixels);
    if (status) return status;
    BYTE flags = ImageFlags(st->attr->fsImage, DepthCode(st->rd.wOutDepth));
    if (st->wFamily == IMG_FAMILY_PLANAR) flags |= IA_PLANAR;
    if (st->wFamily == IMG_FAMILY_BLOCK) flags |= IA_METHODSTREAM;
    st->base.bFlags = flags;
    DWORD lines = st->wFamily == IMG_FAMILY_BLOCK ? 2 * st->cbLine : st->cbLine;
    st->pLines = static_cast<BYTE*>(PoolAlloc(General(st), lines));
    st->pOut = static_cast<BYTE*>(PoolAlloc(General(st), st->cbOut));
    if (st->wFamily == IMG_FAMILY_PLANAR)
        st->pPlanes = static_cast<BYTE*>(
            PoolAlloc(General(st), PlanarRowBytes(static_cast<DWORD>(st->rd.cPixels))));
    st->pWriter = ChunkWriterCreate(&st->w->channel, 0, DL_STORE_IMAGE);
    if (!st->pLines || !st->pOut || !st->pWriter ||
        (st->wFamily == IMG_FAMILY_PLANAR && !st->pPlanes))
        return DLERR_NOMEMORY;
    TileOpen(st);
    return 0;
}

void StripsPattern(IMG_STRIPS* st) {
    if (st->base.wBrushFlag == 2 && st->brush) st->pPattern = PatternFromBrush(st->pl, st->brush);
}

LONG ImageResult(DL_WRITER* w, WORD wStatus) {
    // A parameter error is handed back without being kept, so it does not block later calls; other
    // results go through KeepStatus.
    if (wStatus == DLERR_PARAM) return DLERR_PARAM;
    return KeepStatus(w, wStatus);
}

void StripsClose(IMG_STRIPS* st) {
    PoolFree(st->pLines);
    PoolFree(st->pOut);
    PoolFree(st->pPlanes);
    PoolFree(st->pTile);
    st->pTile = nullptr;
    if (st->pWriter) ChunkWriterDestroy(st->pWriter);
    // After the first linked strip the nodes hold the palette, and freeing it here would leave
    // them with a dead list.
    if (!st->cStrips) StoreFreeList(st->pPalette);
    st->pLines = st->pOut = st->pPlanes = nullptr;
    st->pWriter = nullptr;
    st->pPalette = nullptr;
}

WORD BuildImagePalette(IMG_STRIPS* st, const RGBQUAD* pTable, DWORD cTable, DWORD cEntries,
                       BYTE* pRecord) {
    std::memset(pRecord, 0, 3 * cEntries);
    if (!pTable) {
        // Without a table the record gets two entries, so cEntries must be at least 2; a colour of
        // 0x00FF8000 is stored as FF 80 00.
        const DWORD cr[2] = {st->attr->crColorA, st->attr->crColorB};
        for (int i = 0; i < 2; i++) {
            pRecord[3 * i] = static_cast<BYTE>(cr[i] >> 16);
            pRecord[3 * i + 1] = static_cast<BYTE>(cr[i] >> 8);
            pRecord[3 * i + 2] = static_cast<BYTE>(cr[i]);
        }
    } else if (st->blt->pfnColor) {
        // The arguments differ from the line callback in LineIn: count, table and record here,
        // pixels, width and depth there.
        st->blt->pfnColor(st->blt->pvUser, static_cast<LONG_PTR>(cTable),
                          reinterpret_cast<LONG_PTR>(pTable), reinterpret_cast<LONG_PTR>(pRecord),
                          st->attr->fsImage);
    } else {
        for (DWORD i = 0; i < cTable; i++) {
            pRecord[3 * i] = pTable[i].rgbBlue;
            pRecord[3 * i + 1] = pTable[i].rgbGreen;
            pRecord[3 * i + 2] = pTable[i].rgbRed;
        }
    }
    return 0;
}

WORD StripsPalette(IMG_STRIPS* st, const BYTE* pRecord, DWORD cb) {
    st->pPalette = StoreAppend(&st->w->channel, pRecord, cb, nullptr, DL_STORE_IMAGE);
    return st->pPalette ? 0 : DLERR_NOMEMORY;
}

void StripImageAttr(const IMG_STRIPS* st, IMAGEATTR* ia, const IMG_RECT* src, const IMG_RECT* dst) {
    *ia = st->base;
    ia->wSrcX = static_cast<WORD>(src->x);
    ia->wSrcY = static_cast<WORD>(src->y);
    ia->wSrcCx = static_cast<WORD>(src->cx);
    ia->wSrcCy = static_cast<WORD>(src->cy);
    ia->wDstX = static_cast<WORD>(dst->x);
    ia->wDstY = static_cast<WORD>(dst->y);
    ia->wDstCx = static_cast<WORD>(dst->cx);
    ia->wDstCy = static_cast<WORD>(dst->cy);
}

// Takes over data: it is freed when no node can be had, and otherwise belongs to the node.
WORD StripLink(IMG_STRIPS* st, const IMG_RECT* src, const IMG_RECT* dst, DL_CHUNK* data, DWORD cb,
               LONG end) {
    DL_NODE* node = NodeAlloc(st->pl, DLN_IMAGE);
    if (!node) {
        StoreFreeList(data);
        return DLERR_NOMEMORY;
    }
    StripImageAttr(st, &node->u.image, src, dst);
    node->pData = st->pPalette;
    node->pData2 = data;
    node->cbData = static_cast<LONG>(cb);
    node->dwCost =
        ObjectCost(DLCOST_STRIP, static_cast<DWORD>(src->cx), static_cast<DWORD>(src->cy));
    node->pClip = st->hClip;
    node->pPattern = st->pPattern;
    if (NodeInsert(st->pl, node, Line16(end), Line16(end)) != 0) {
        node->pData = nullptr;  // the palette stays with the image
        NodeFree(node);
        return DLERR_NOMEMORY;
    }
    st->cStrips++;
    return 0;
}

WORD StripsRun(IMG_STRIPS* st, LONG c, BOOL fHeightFails) {
    const LONGLONG a = st->dst.cy, y0 = st->dst.y;
    const WORD band = st->pl->cyBand;
    LONG sh = ImageStripHeight(st->w->adwLimits[3], st->rd.cPixels, band);
    // fHeightFails decides if an image without a workable strip height is an error or is dropped
    // with status 0.
    if (sh < 0) return fHeightFails ? DLERR_NOMEMORY : 0;
    for (LONGLONG p = 0; p < a;) {
        LONGLONG e = CeilDiv((p + 1) * c, a) - 1;
        LONGLONG start = a * e / c;
        LONGLONG endAbs =
            ImageStripEnd(static_cast<LONG>(y0 + p), sh, band, static_cast<LONG>(y0 + a - 1));
        LONGLONG end = endAbs - y0;
        LONGLONG q = CeilDiv(c * (end + 1), a);
        // Moved on before the clip test, or the continue below would loop for good.
        p = end + 1;
        if (endAbs < st->lClipTop) continue;
        // Later strips lie no higher, so the walk can end.
        if (y0 + start > st->lClipBottom) break;
        DWORD cb = 0;
        DL_CHUNK* data = (st->pfnData ? st->pfnData : StripData)(st, static_cast<LONG>(e),
                                                                 static_cast<LONG>(q), &cb);
        if (!data) return DLERR_NOMEMORY;
        IMG_RECT src = {st->xSrcStrip, static_cast<LONG>(st->ySrcBase + e), st->rd.cPixels,
                        static_cast<LONG>(q - e)};
        if (st->fZeroOrigin) src.x = src.y = 0;
        LONGLONG stop = a * q / c;
        IMG_RECT dst = {st->dst.x, static_cast<LONG>(y0 + start), st->dst.cx,
                        static_cast<LONG>(stop - start)};
        WORD status = StripLink(st, &src, &dst, data, cb, static_cast<LONG>(endAbs));
        if (status) return status;
    }
    return 0;
}
