/*
 * Keeps fonts and glyphs in hash chains and turns glyph bitmaps into span-coded runs in the font
 * store. DirectFontCache finds or creates the font, links a new glyph and has its runs built:
 * GlyphRunNext reads them from the bitmap at any rotation, the span coder packs them, and RunStore
 * appends each filled buffer. DirectFontQuery rewrites the key in the same way, so both reach the
 * same record. FontCacheSetup must open the store before glyphs can be cached, and a flush either
 * retires fonts that the live page draws with or starts the cache anew.
 */
#include "fontcache.h"

#include <array>
#include <cstring>

#include "bandemit.h"
#include "spans.h"
#include "store.h"
#include "text.h"
#include "writer.h"

namespace {

// A glyph above this cost cannot go into the printer's font store.
const DWORD kGlyphMaxCost = 0x8000;

constexpr std::array<WORD, 256> MakeRunTable(bool backward) {
    std::array<WORD, 256> t{};
    // A zero byte has no run. Its entry of 64 lies above every real one (at most 7 * 8 + 7 = 63),
    // so the test for entries below 7 in RowRunNext cannot take it for a run starting at bit 0.
    t[0] = 0x40;
    for (int b = 1; b < 256; b++) {
        // For 0x06 the forward order finds bits 5 to 6 and gives 46; the backward order finds bits
        // 1 to 2 and gives 10.
        auto set = [&](int i) { return ((b >> (backward ? i : 7 - i)) & 1) != 0; };
        int s = 0;
        while (!set(s)) s++;
        int e = s;
        while (e < 7 && set(e + 1)) e++;
        t[b] = static_cast<WORD>(s * 8 + e);
    }
    return t;
}

constexpr std::array<WORD, 256> kRunForward = MakeRunTable(false);
constexpr std::array<WORD, 256> kRunBackward = MakeRunTable(true);

DL_POOLOWNER FontNodes(DL_WRITER* w) { return ChannelKey(&w->channel, DL_KEY_FONTNODES); }

// A plain 16-bit sum that may wrap, so keys with the same words in another order share a bucket;
// FontFind therefore compares the whole key and face.
WORD FontBucket(const WORD* key, const CHAR* face) {
    WORD sum = 0;
    for (int i = 0; i < DL_FONTKEYWORDS; i++) sum = static_cast<WORD>(sum + key[i]);
    for (int i = 0; i <= DL_FACECHARS && face[i]; i++)
        sum = static_cast<WORD>(sum + static_cast<BYTE>(face[i]));
    return static_cast<WORD>(sum % DL_FONTBUCKETS);
}

// Key words 0 to 10 of the caller's record, in their field order.
void KeyOf(const DL_GLYPHINFO* gi, WORD key[DL_FONTKEYWORDS]) {
    // The positions matter: the DLKEY_ indexes and the awKey[9] read in GlyphCreate rely on this
    // order.
    const WORD words[DL_FONTKEYWORDS] = {gi->wKind,
                                         gi->wFontCode,
                                         static_cast<WORD>(gi->wItalic),
                                         static_cast<WORD>(gi->wWeight),
                                         gi->wCharSet,
                                         static_cast<WORD>(gi->wEscapement),
                                         static_cast<WORD>(gi->wBoldExtra),
                                         static_cast<WORD>(gi->wHeight),
                                         static_cast<WORD>(gi->wWidth),
                                         static_cast<WORD>(gi->wAvgWidth),
                                         gi->wRotation};
    std::memcpy(key, words, sizeof words);
}

// The face as the cache keeps it: at most 32 characters and a NUL.
void FaceOf(const CHAR* src, CHAR out[DL_FACECHARS + 1]) {
    int n = 0;
    for (; src && n < DL_FACECHARS && src[n]; n++) out[n] = src[n];
    // Clears the whole tail, 28 bytes for a five-letter name, because FontCreate copies the full
    // array. A null source gives an empty name.
    std::memset(out + n, 0, DL_FACECHARS + 1 - n);
}

// Changes the caller's record in place. A device font is told apart by its code and any other by
// its face, so the field that does not count is cleared and cannot split one font into two
// records.
void KeyRewrite(const DL_WRITER* w, DL_GLYPHINFO* gi) {
    gi->wRotation = w->wRotation;
    if (gi->wKind == DLFONT_DEVICE)
        std::memset(gi->szFace, 0, sizeof gi->szFace);
    else
        gi->wFontCode = 0;
}

// Escapement plus page rotation, in tenths of degrees.
SHORT FontAngle(SHORT escapement, WORD rotation) {
    // Only escapements that are multiples of 90 count. Rotation 3 with escapement 270 gives 540,
    // less 360 is 180, stored as 1800; one subtraction is enough for quarter turns up to 270.
    LONG a = rotation * 90;
    if (escapement % 90 == 0) a += escapement;
    if (a >= 360) a -= 360;
    return static_cast<SHORT>(a * 10);
}

DLFONTREC* FontCreate(DL_WRITER* w, const WORD* key, const CHAR* face, SHORT escapement) {
    auto* f = static_cast<DLFONTREC*>(PoolAlloc(FontNodes(w), sizeof(DLFONTREC)));
    if (!f) return nullptr;
    std::memset(static_cast<void*>(f), 0, sizeof(DLFONTREC));
    std::memcpy(f->awKey, key, sizeof f->awKey);
    std::memcpy(f->szFace, face, sizeof f->szFace);
    // The counter is raised first, so the first font after a reset gets id 1.
    f->wFontId = ++w->fonts.wLastFontId;
    f->dwCost = DL_FONTHEADERCOST;
    f->sAngle = FontAngle(escapement, key[DLKEY_ROTATION]);
    WORD bucket = FontBucket(key, face);
    f->pNext = w->fonts.apFonts[bucket];
    w->fonts.apFonts[bucket] = f;
    return f;
}

// Where the turned bitmap or cell starts relative to the reference point.
void PlacedOffsets(DLGLYPHREC* g, const DL_GLYPHINFO* gi, SHORT angle, BOOL device) {
    // The y of a bitmap is measured down from the ascent: ascent 20 and origin 15 give 5. The turn
    // then moves the start to the opposite edge where needed: at 900, an x origin of 2 and a width
    // of 10 give 2 + 9 = 11.
    LONG x = gi->xOrigin;
    LONG y = device ? gi->yOrigin : gi->wAscent - gi->yOrigin;
    LONG across = device ? gi->wAdvance - 1 : gi->cxBitmap - 1;
    LONG down = device ? gi->wCellHeight - 1 : gi->cyBitmap - 1;
    if (angle == 900 || angle == 1800) x += across;
    if (angle == 1800 || angle == 2700) y += down;
    g->xPlaced = static_cast<SHORT>(x);
    g->yPlaced = static_cast<SHORT>(y);
}

DLGLYPHREC* GlyphCreate(DL_WRITER* w, DLFONTREC* f, const DL_GLYPHINFO* gi) {
    auto* g = static_cast<DLGLYPHREC*>(PoolAlloc(FontNodes(w), sizeof(DLGLYPHREC)));
    if (!g) return nullptr;
    *g = DLGLYPHREC{};
    g->wCode = gi->wCode;
    g->sAscent = gi->wAscent;
    g->sAdvance = gi->wAdvance;
    g->sCellHeight = gi->wCellHeight;
    g->sAvgWidth = static_cast<SHORT>(f->awKey[9]);
    // No search for an existing glyph of this code is made. The new one goes to the head of the
    // chain, so GlyphFind meets it first and an older one stays linked behind it.
    DLGLYPHREC** head = &f->apGlyphs[gi->wCode % DL_GLYPHBUCKETS];
    g->pNext = *head;
    *head = g;
    return g;
}

// Valid only for the glyph created last in its chain, since it replaces the head without
// searching. The glyph's runs must be gone already.
void GlyphUnlink(DLFONTREC* f, DLGLYPHREC* g) {
    f->apGlyphs[g->wCode % DL_GLYPHBUCKETS] = g->pNext;
    PoolFree(g);
}

// An empty bitmap, such as that of a space, needs no bits; negative sizes are refused.
bool BitmapValid(const DL_GLYPHINFO* gi) {
    if (gi->cxBitmap < 0 || gi->cyBitmap < 0) return false;
    return gi->cxBitmap == 0 || gi->cyBitmap == 0 || gi->pjBits;
}

// Scans one padded row along the table's bit order from bit p; byte k of
// the row in that order is at(k).
template <typename At>
BOOL RowRunNext(At at, LONG cbRow, const WORD* table, bool backward, LONG p, LONG* pFirst,
                LONG* pLast) {
    LONG k = p / 8;
    if (p < 0 || k >= cbRow) return FALSE;
    int shift = static_cast<int>(p % 8);
    // Drops the positions before p in the first byte: for p = 11 that is byte 1 with shift 3, so
    // the forward mask is 0x1F and the backward one 0xF8.
    BYTE b = static_cast<BYTE>(at(k) & (backward ? 0xFF << shift : 0xFF >> shift));
    while (!b) {
        if (++k >= cbRow) return FALSE;
        b = at(k);
    }
    WORD e = table[b];
    *pFirst = 8 * k + (e >> 3);
    // A run that ends before bit 7 is complete. One that reaches bit 7 may go on in the following
    // bytes.
    if ((e & 7) < 7) {
        *pLast = 8 * k + (e & 7);
        return TRUE;
    }
    // Full bytes extend the run. For 0x0F 0xFF 0xC0 in forward order it starts at 4, passes byte 1
    // and ends in byte 2, whose entry is 1, at 8 * 2 + 1 = 17. An entry of 7 or more does not
    // start at bit 0, so the run ended with the byte before.
    while (++k < cbRow && at(k) == 0xFF) {}
    if (k == cbRow)
        *pLast = 8 * cbRow - 1;
    else if (table[at(k)] < 7)
        *pLast = 8 * k + table[at(k)];
    else
        *pLast = 8 * k - 1;
    return TRUE;
}

bool BitSet(const DL_GLYPHBITS* b, LONG col, LONG row) {
    return (b->pBits[row * b->cbRow + col / 8] >> (7 - col % 8)) & 1;
}

// Rotations 90 and 270: one bit a row down the line's column.
BOOL ColumnRunNext(const DL_GLYPHBITS* b, WORD wRotation, LONG line, LONG p, LONG* pFirst,
                   LONG* pLast) {
    LONG col = wRotation == 1 ? b->cx - 1 - line : line;
    auto row = [&](LONG q) { return wRotation == 1 ? q : b->cy - 1 - q; };
    while (p < b->cy && !BitSet(b, col, row(p))) p++;
    if (p >= b->cy) return FALSE;
    *pFirst = p;
    while (p + 1 < b->cy && BitSet(b, col, row(p + 1))) p++;
    *pLast = p;
    return TRUE;
}

// Run building: the coder's bytes go into the glyph's run data whenever its
// buffer fills.
struct RunBuild {
    DL_WRITER* w;
    DLGLYPHREC* g;
    DL_SPANCODER coder;
    BYTE* buffer;
};

// Does not rewind the coder: a caller that goes on coding must do so, or the same bytes would be
// stored twice. An empty coder counts as success.
bool RunStore(RunBuild* rb) {
    DWORD n = SpanCoderBytes(&rb->coder);
    if (!n) return true;
    rb->g->pRun = StoreAppend(&rb->w->channel, rb->buffer, n, rb->g->pRun, DL_STORE_FONT);
    if (!rb->g->pRun) return false;
    rb->g->cbRun += n;
    return true;
}

bool RunStoreCb(void* p) { return RunStore(static_cast<RunBuild*>(p)); }

bool RunAdd(RunBuild* rb, LONG line, LONG start, LONG length) {
    return SpanAddCut(&rb->coder, static_cast<SHORT>(line), start, length, RunStoreCb, rb);
}

// Codes n blank lines ending at lastLine, in pieces the format can hold. Were the limit 100, 250
// lines ending at 299 would go out as pieces ending at 149, 249 and 299.
bool RunSkip(RunBuild* rb, LONG lastLine, LONG n) {
    while (n > 0) {
        WORD part = static_cast<WORD>(n > DL_SPANMAXSKIP ? DL_SPANMAXSKIP : n);
        LONG last = lastLine - (n - part);
        if (!SpanCoderSkip(&rb->coder, static_cast<SHORT>(last), part)) {
            // The coder had no room, so n stays as it is and the same piece is tried again in the
            // emptied buffer.
            if (!RunStore(rb)) return false;
            SpanCoderRewind(&rb->coder);
            continue;
        }
        n -= part;
    }
    return true;
}

// Blank lines are only counted until a line with pixels follows, so a whole gap becomes one skip
// instead of one record a line.
bool RunLines(RunBuild* rb, const DL_GLYPHBITS* b, WORD rotation) {
    LONG lines = GlyphLines(b, rotation), blank = 0;
    for (LONG line = 0; line < lines; line++) {
        bool any = false;
        LONG first, last;
        for (LONG p = 0; GlyphRunNext(b, rotation, line, p, &first, &last); p = last + 1) {
            // The gap must be coded before the first run of this line, because a row header tells
            // only the direction of the row change and not its distance.
            if (!any && blank && !RunSkip(rb, line - 1, blank)) return false;
            if (!any) blank = 0;
            any = true;
            if (!RunAdd(rb, line, first, last - first + 1)) return false;
        }
        if (any)
            SpanCoderEndRow(&rb->coder);
        else
            blank++;
    }
    // Blank lines at the bottom are coded too, so that the runs cover every output line; the last
    // RunStore then keeps what is still in the buffer.
    return (!blank || RunSkip(rb, lines - 1, blank)) && RunStore(rb);
}

// The glyph's bitmap as run data turned by the rotation code; false when
// memory or the font store failed (the glyph's chunks are then dropped).
bool GlyphRunsBuild(DL_WRITER* w, const DL_GLYPHBITS* b, WORD rotation, DLGLYPHREC* g) {
    RunBuild rb = {w, g, {}, nullptr};
    rb.buffer =
        static_cast<BYTE*>(PoolAlloc(ChannelKey(&w->channel, DL_KEY_GENERAL), DL_SPANBUFFER));
    if (!rb.buffer) return false;
    SpanCoderInit(&rb.coder, rb.buffer, DL_SPANBUFFER);
    bool ok = RunLines(&rb, b, rotation);
    PoolFree(rb.buffer);
    // Clears the run fields together with the chunks, so the caller has only the glyph record left
    // to remove.
    if (!ok) {
        StoreFreeList(g->pRun);
        g->pRun = nullptr;
        g->cbRun = 0;
    }
    return ok;
}

}  // namespace

bool SpanAddCut(DL_SPANCODER* c, SHORT line, LONG start, LONG length, bool (*store)(void*),
                void* ctx) {
    // Start and length move on only after a piece was accepted; a refused piece is tried again
    // once its predecessors are stored. With a limit of 1000, a span of 2500 from 10 would become
    // pieces at 10, 1010 and 2010.
    while (length > 0) {
        WORD part = static_cast<WORD>(length > DL_SPANMAXLEN ? DL_SPANMAXLEN : length);
        if (!SpanCoderAdd(c, line, static_cast<SHORT>(start), part)) {
            if (!store(ctx)) return false;
            SpanCoderRewind(c);
            continue;
        }
        start += part;
        length -= part;
    }
    return true;
}

const WORD* RunTable(BOOL fBackward) {
    return fBackward ? kRunBackward.data() : kRunForward.data();
}

LONG GlyphLines(const DL_GLYPHBITS* b, WORD wRotation) { return (wRotation & 1) ? b->cx : b->cy; }

// Positions count from the glyph's true width, not from the padded row, so
// that a width that is not a multiple of 8 turns without a shift; padding
// bits are masked off whatever the caller left in them.
BOOL GlyphRunNext(const DL_GLYPHBITS* b, WORD wRotation, LONG line, LONG p, LONG* pFirst,
                  LONG* pLast) {
    if (line < 0 || line >= GlyphLines(b, wRotation)) return FALSE;
    if (wRotation & 1) return ColumnRunNext(b, wRotation, line, p, pFirst, pLast);
    LONG r = wRotation == 2 ? b->cy - 1 - line : line;
    const BYTE* row = b->pBits + r * b->cbRow;
    // A width of 13 takes 2 bytes a row, which leaves 3 padding bits and a last-byte mask of 0xF8.
    LONG pad = 8 * b->cbRow - b->cx;
    BYTE lastMask = static_cast<BYTE>(0xFF << pad);
    LONG n = b->cbRow;
    if (wRotation == 0) {
        auto at = [&](LONG k) {
            return static_cast<BYTE>(k == n - 1 ? row[k] & lastMask : row[k]);
        };
        if (!RowRunNext(at, n, RunTable(FALSE), false, p, pFirst, pLast)) return FALSE;
    } else {
        // Rotation 2 reads the row from its last byte with the least significant bit first, so the
        // padding comes up before the pixels. Positions are shifted by pad on the way in and back
        // out: with 3 padding bits, position 0 is scanned as bit 3.
        auto at = [&](LONG k) {
            return static_cast<BYTE>(k == 0 ? row[n - 1] & lastMask : row[n - 1 - k]);
        };
        if (!RowRunNext(at, n, RunTable(TRUE), true, p + pad, pFirst, pLast)) return FALSE;
        *pFirst -= pad;
        *pLast -= pad;
    }
    if (*pLast >= b->cx) *pLast = b->cx - 1;
    return TRUE;
}

void FontCacheReset(DLFONTCACHE* fc, DWORD dwBudget) {
    *fc = DLFONTCACHE{};
    fc->dwBudget = dwBudget;
    // Starts at 1 because a mark of 0 means not downloaded.
    fc->wGeneration = 1;
}

DLGLYPHREC* GlyphFind(const DLFONTREC* font, WORD wCode) {
    for (DLGLYPHREC* g = font->apGlyphs[wCode % DL_GLYPHBUCKETS]; g; g = g->pNext)
        if (g->wCode == wCode) return g;
    return nullptr;
}

DLFONTREC* FontFind(const DLFONTCACHE* fc, const WORD awKey[DL_FONTKEYWORDS], const CHAR* pszFace) {
    CHAR face[DL_FACECHARS + 1];
    // Cuts the name just as the stored one was cut, so longer names still match on their first 32
    // characters.
    FaceOf(pszFace, face);
    for (DLFONTREC* f = fc->apFonts[FontBucket(awKey, face)]; f; f = f->pNext)
        if (std::memcmp(f->awKey, awKey, sizeof f->awKey) == 0 && std::strcmp(f->szFace, face) == 0)
            return f;
    return nullptr;
}

void FontMarksClear(DLFONTCACHE* fc) {
    auto clear = [](DLFONTREC* chain) {
        for (DLFONTREC* f = chain; f; f = f->pNext) {
            f->wGenMark = 0;
            for (DLGLYPHREC* glyphs : f->apGlyphs)
                for (DLGLYPHREC* g = glyphs; g; g = g->pNext) g->wGenMark = 0;
        }
    };
    for (DLFONTREC* bucket : fc->apFonts) clear(bucket);
    // Retired fonts are still drawn by the page's text, so their download marks must be cleared
    // along with those of the cached fonts.
    clear(fc->pRetired);
}

void FontRetiredRelease(DLFONTCACHE* fc) {
    while (DLFONTREC* f = fc->pRetired) {
        fc->pRetired = f->pNext;
        for (DLGLYPHREC* chain : f->apGlyphs) {
            while (DLGLYPHREC* g = chain) {
                chain = g->pNext;
                // Chunk data held in memory is freed first, while the links to walk the list still
                // exist; StoreFreeList then takes the list.
                for (DL_CHUNK* c = g->pRun; c; c = c->pNext)
                    if (!c->fInFile) PoolFree(c->pData);
                StoreFreeList(g->pRun);
                PoolFree(g);
            }
        }
        PoolFree(f);
    }
}

void FontCacheRelease(DL_WRITER* w) {
    // Without an open store there is nothing to close, which lets FontCacheSetup call this each
    // time.
    if (!(w->fFlags & DLW_FONTSTORE)) return;
    StoreClose(&w->channel, DL_STORE_FONT);
    w->fFlags &= static_cast<BYTE>(~DLW_FONTSTORE);
    FontCacheReset(&w->fonts, w->adwLimits[0]);
}

LONG FontCacheSetup(DL_WRITER* w) {
    if (w->sStatus) return w->sStatus;
    FontCacheRelease(w);
    if (StoreOpen(&w->channel, DL_STORE_FONT) != 0) return KeepStatus(w, DLERR_NOMEMORY);
    w->fFlags |= DLW_FONTSTORE;
    FontCacheReset(&w->fonts, w->adwLimits[0]);
    return 0;
}

// Whether text of the live page points at cached fonts.
bool PageDrawsWithFonts(const DL_WRITER* w) {
    if (!(w->fFlags & DLW_LISTLIVE)) return false;
    for (const DL_NODE* n = w->list.pNodes; n; n = n->pNext)
        if ((n->wType == DLN_TEXT || n->wType == DLN_DEVTEXT) && n->pFont) return true;
    return false;
}

// While the page's text draws with the cached fonts they only leave the
// lookups, keeping their ids and download marks, and go with the page.
void FontsRetire(DLFONTCACHE* fc) {
    // The bucket is taken by reference, so moving its fonts also empties the lookup. The id
    // counter is left alone, so later fonts get ids that follow those of the retired ones.
    for (DLFONTREC*& bucket : fc->apFonts) {
        while (DLFONTREC* f = bucket) {
            bucket = f->pNext;
            f->pNext = fc->pRetired;
            fc->pRetired = f;
        }
    }
}

// The printer still holds what was downloaded, under ids that the new fonts
// take again: the first download after the flush resets the printer's store.
LONG DirectFontFlush(DL_WRITER* w) {
    if ((w->fFlags & DLW_FONTSTORE) && PageDrawsWithFonts(w)) {
        FontsRetire(&w->fonts);
        return 0;
    }
    // Must be read before the release, which resets the use count to 0.
    bool used = (w->fFlags & DLW_FONTSTORE) && w->fonts.dwUse;
    FontCacheRelease(w);
    FontCacheSetup(w);
    if (used && (w->fFlags & DLW_FONTSTORE)) w->fonts.dwUse = w->fonts.dwBudget;
    return 0;
}

// Returns 1 and fills in only the advance when the glyph is cached, else 0. The caller's key
// fields are rewritten even on a miss.
LONG DirectFontQuery(DL_WRITER* w, DL_GLYPHINFO* gi) {
    if (w->sStatus || !gi) return 0;
    KeyRewrite(w, gi);
    WORD key[DL_FONTKEYWORDS];
    KeyOf(gi, key);
    DLFONTREC* f = FontFind(&w->fonts, key, gi->szFace);
    DLGLYPHREC* g = f ? GlyphFind(f, gi->wCode) : nullptr;
    if (!g) return 0;
    gi->wAdvance = g->sAdvance;
    return 1;
}

LONG DirectFontCache(DL_WRITER* w, DL_GLYPHINFO* gi) {
    if (w->sStatus) return w->sStatus;
    if (!gi || gi->wKind > DLFONT_DOWNLOAD) return DLERR_PARAM;
    if (gi->wKind != DLFONT_DEVICE && !BitmapValid(gi)) return DLERR_PARAM;
    // Outside a job there is no font store to keep the glyph in.
    if (!(w->fFlags & DLW_FONTSTORE)) return DLERR_PARAM;
    KeyRewrite(w, gi);
    WORD key[DL_FONTKEYWORDS];
    KeyOf(gi, key);
    CHAR face[DL_FACECHARS + 1];
    FaceOf(gi->szFace, face);
    DLFONTREC* f = FontFind(&w->fonts, key, face);
    if (!f) f = FontCreate(w, key, face, gi->wEscapement);
    if (!f) return KeepStatus(w, DLERR_NOMEMORY);
    DLGLYPHREC* g = GlyphCreate(w, f, gi);
    if (!g) return KeepStatus(w, DLERR_NOMEMORY);
    bool device = gi->wKind == DLFONT_DEVICE;
    // Must come before the swap of width and height below, since the offsets need the sizes as the
    // caller gave them.
    PlacedOffsets(g, gi, f->sAngle, device);
    // Device glyphs carry no bitmap, so they have a fixed cost and skip the runs and the region
    // test.
    if (device) {
        g->dwCost = ObjectCost(DLCOST_GLYPH, 0, 0);
        return 0;
    }
    g->cx = gi->cxBitmap;
    g->cy = gi->cyBitmap;
    // For these escapements the bits are read with width and height exchanged, while the glyph
    // record keeps the unswapped sizes.
    if (gi->wEscapement == 90 || gi->wEscapement == 270) {
        SHORT t = gi->cxBitmap;
        gi->cxBitmap = gi->cyBitmap;
        gi->cyBitmap = t;
    }
    DL_GLYPHBITS bits = {gi->pjBits, gi->cxBitmap, gi->cyBitmap, (gi->cxBitmap + 7) / 8};
    if (bits.cbRow != 0 && bits.cy != 0 && !GlyphRunsBuild(w, &bits, key[DLKEY_ROTATION], g)) {
        GlyphUnlink(f, g);
        return KeepStatus(w, DLERR_NOMEMORY);
    }
    g->dwCost = ObjectCost(DLCOST_GLYPH, g->cbRun, 0);
    // A glyph that cannot go into the store beside its font header would
    // make every download of it pass the budget: it is drawn as regions too.
    DWORD budget = w->fonts.dwBudget;
    // One such glyph marks the whole font. With a budget of 6000, a cost of 1900 passes the limit
    // of a third, 2000, but 1900 + 4116 = 6016 does not fit beside the header. The sum is taken in
    // 64 bits so that it cannot wrap.
    if (g->dwCost > kGlyphMaxCost || g->dwCost > budget / 3 ||
        ULONGLONG{g->dwCost} + DL_FONTHEADERCOST >= budget)
        f->fRegion = 1;
    return 0;
}
