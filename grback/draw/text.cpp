#include "text.h"

#include <algorithm>
#include <cstring>

#include "bandemit.h"
#include "spans.h"
#include "store.h"
#include "writer.h"

namespace {

DL_POOLOWNER General(DL_WRITER* w) { return ChannelKey(&w->channel, DL_KEY_GENERAL); }

bool Joins(const DL_FONTINFO* fi) { return fi->bCharSet == DL_CHARSET_SHIFTJIS; }

bool LeadByte(const DL_FONTINFO* fi, BYTE b) { return Joins(fi) && IsDBCSLeadByteEx(932, b); }

// The next code of a byte string; a lead byte without its trail byte
// inside the count is dropped. FALSE at the end.
bool NextByteCode(const DL_FONTINFO* fi, const BYTE* p, LONG n, LONG* pi, WORD* pCode) {
    while (*pi < n) {
        BYTE b = p[(*pi)++];
        if (!LeadByte(fi, b)) {
            *pCode = b;
            return true;
        }
        if (*pi >= n) return false;
        *pCode = static_cast<WORD>(b << 8 | p[(*pi)++]);
        return true;
    }
    return false;
}

// Codes of a string: glyph handles for kind 2, else character bytes.
struct CodeWalk {
    const DL_FONTINFO* fi;
    const BYTE* bytes;
    const WORD* handles;
    LONG count;
    LONG at;
};

bool CodeNext(CodeWalk* cw, WORD* pCode) {
    if (cw->handles) {
        if (cw->at >= cw->count) return false;
        *pCode = cw->handles[cw->at++];
        return true;
    }
    return NextByteCode(cw->fi, cw->bytes, cw->count, &cw->at, pCode);
}

// ---- Ordinary road: one text node ----

void BoxWiden(const DL_FONTINFO* fi, RECTL* box) {
    if (fi->wWeight <= 400 && fi->wItalic == 0) return;
    LONG d = fi->wAvgWidth;
    switch (fi->wEscapement) {
    case 0: box->right += d; break;
    case 90: box->top -= d; break;
    case 180: box->left -= d; break;
    case 270: box->bottom += d; break;
    default: break;
    }
}

LONG TextNodeAdd(DL_WRITER* w, LONG x, LONG y, const RECTL* pBox, HDLCLIP hClip, CodeWalk* cw,
                 DLFONTREC* font, const DL_ATTR* attr) {
    DL_PAGELIST* pl = &w->list;
    // Two bytes a code; no more codes than the string has bytes or handles.
    DWORD cb = 2 * static_cast<DWORD>(cw->count);
    auto* codes = cw->count < 0x40000000 ? static_cast<BYTE*>(PoolAlloc(General(w), cb)) : nullptr;
    if (!codes) return KeepStatus(w, DLERR_NOMEMORY);
    DWORD n = 0;
    for (WORD c; CodeNext(cw, &c); n++) codes[2 * n] = HIBYTE(c), codes[2 * n + 1] = LOBYTE(c);
    DL_NODE* node =
        n ? NodeAlloc(pl, cw->fi->wKind == DLFONT_DEVICE ? DLN_DEVTEXT : DLN_TEXT) : nullptr;
    if (node) node->pData = StoreAppend(pl->pChannel, codes, 2 * n, nullptr, DL_STORE_LIST);
    PoolFree(codes);
    if (!n) return w->sStatus;
    if (!node || !node->pData) {
        NodeFree(node);
        return KeepStatus(w, DLERR_NOMEMORY);
    }
    node->cbData = static_cast<LONG>(2 * n);
    node->dwCost = ObjectCost(DLCOST_TEXT, n, 0);
    TextAttrFromCall(pl, w->wRotation, &node->u.text, attr, x, y);
    node->pClip = hClip;
    node->pFont = font;
    RECTL box = *pBox;
    BoxWiden(cw->fi, &box);
    DL_RECT16 r = RotateRectAs(pl, w->wRotation, &box);
    if (NodeInsert(pl, node, r.top, r.bottom) != 0) {
        NodeFree(node);
        return KeepStatus(w, DLERR_NOMEMORY);
    }
    return w->sStatus;
}

// ---- Region road: glyph run data drawn as span regions ----

// Reads a glyph's run data, one chunk at a time; a spilled chunk is read
// back from the font store's file.
struct RunReader {
    DL_CHANNEL* ch;
    DL_POOLOWNER owner;
    const DL_CHUNK* next;
    BYTE* loaded;
    const BYTE* data;
    DWORD len;
    DWORD pos;
    LONG line;
    LONG lineX;
    bool started;
    LONG cSpans;
    LONG capSpans;
    LONG* starts;  // capSpans entries each, end exclusive
    LONG* ends;
};

bool ReadByte(RunReader* r, BYTE* b) {
    while (r->pos >= r->len) {
        PoolFree(r->loaded);
        r->loaded = nullptr;
        const DL_CHUNK* c = r->next;
        if (!c) return false;
        r->next = c->pNext;
        r->pos = 0;
        r->len = c->cb;
        r->data = c->pData;
        if (c->fInFile && c->cb) {
            r->loaded = static_cast<BYTE*>(PoolAlloc(r->owner, c->cb));
            if (!r->loaded || StoreRead(r->ch, c->dwOffset, r->loaded, c->cb, DL_STORE_FONT) < 0) {
                r->len = 0;
                r->next = nullptr;
                continue;
            }
            r->data = r->loaded;
        }
    }
    *b = r->data[r->pos++];
    return true;
}

// Signed values (offsets and gaps): 0vvvvvvv, or 1 and 15 bits, two's
// complement. Lengths and counts: 0F and 6 bits, or 1F and 14 bits, with
// the flag F returned in *first.
bool ReadNumber(RunReader* r, bool isSigned, LONG* v, BYTE* first) {
    BYTE b, lo;
    if (!ReadByte(r, &b)) return false;
    if (first) *first = b;
    if (!(b & 0x80)) {
        *v = !isSigned ? (b & 0x3F) : (b & 0x40) ? b - 0x80 : b;
        return true;
    }
    if (!ReadByte(r, &lo)) return false;
    LONG raw = (b & (isSigned ? 0x7F : 0x3F)) * 256 + lo;
    *v = isSigned && (raw & 0x4000) ? raw - 0x8000 : raw;
    return true;
}

enum RunResult { kRunLine, kRunGap, kRunEnd };

RunResult ReadSpans(RunReader* r) {
    r->cSpans = 0;
    LONG start = r->lineX;
    for (;;) {
        LONG length;
        BYTE flags;
        if (!ReadNumber(r, false, &length, &flags)) return kRunEnd;
        if (length == 0) return kRunGap;
        if (r->cSpans < r->capSpans) {
            r->starts[r->cSpans] = start;
            r->ends[r->cSpans] = start + length;
            r->cSpans++;
        }
        if (flags & 0x40) return kRunLine;
        LONG gap;
        if (!ReadNumber(r, true, &gap, nullptr)) return kRunEnd;
        start = start + length + gap - 1;
    }
}

RunResult ReadHeaderLine(RunReader* r) {
    BYTE h;
    if (!ReadByte(r, &h)) return kRunEnd;
    if ((h & 0x3F) == 0x20) {
        LONG n;
        if (!ReadNumber(r, false, &n, nullptr)) return kRunEnd;
        r->line += n + 1;
        return kRunGap;
    }
    LONG dx = h & 0x1F;
    if (dx == 0x1F) {
        BYTE hi, lo;
        if (!ReadByte(r, &hi) || !ReadByte(r, &lo)) return kRunEnd;
        dx = hi << 8 | lo;
    }
    if (h & 0x20) dx = -dx;
    r->lineX += dx;
    r->line++;
    if (!(h & 0x40)) return ReadSpans(r);
    for (LONG i = 0; i < r->cSpans; i++) r->starts[i] += dx, r->ends[i] += dx;
    return kRunLine;
}

RunResult ReadLine(RunReader* r) {
    if (r->started) return ReadHeaderLine(r);
    r->started = true;
    LONG dx, dy;
    if (!ReadNumber(r, true, &dx, nullptr) || !ReadNumber(r, true, &dy, nullptr)) return kRunEnd;
    r->lineX += dx;
    r->line += dy;
    return ReadSpans(r);
}

// The open span region of one glyph.
struct RegionBuilder {
    DL_WRITER* w;
    HDLCLIP clip;
    bool open;
    SHORT firstLine;
    LONG bandEnd;
    DL_CHUNK* data;
    DWORD cbData;
    DL_DRAWATTR attr;
    DL_SPANCODER coder;
    BYTE* buffer;
};

bool RegionStore(RegionBuilder* rb) {
    DWORD n = SpanCoderBytes(&rb->coder);
    if (!n) return true;
    rb->data = StoreAppend(&rb->w->channel, rb->buffer, n, rb->data, DL_STORE_LIST);
    rb->cbData += n;
    return rb->data != nullptr;
}

void RegionReset(RegionBuilder* rb) {
    StoreFreeList(rb->data);
    rb->data = nullptr;
    rb->cbData = 0;
    rb->open = false;
    SpanCoderInit(&rb->coder, rb->buffer, DL_SPANBUFFER);
}

// A region node that cannot be made is dropped.
void RegionClose(RegionBuilder* rb) {
    if (!rb->open) return;
    DL_PAGELIST* pl = &rb->w->list;
    DL_NODE* node = RegionStore(rb) && rb->data ? NodeAlloc(pl, DLN_SPANS) : nullptr;
    if (node) {
        node->cbData = static_cast<LONG>(rb->cbData);
        node->pData = rb->data;
        node->u.draw = rb->attr;
        node->pClip = rb->clip;
        rb->data = nullptr;
        if (NodeInsert(pl, node, rb->firstLine, rb->firstLine) != 0) NodeFree(node);
    }
    RegionReset(rb);
}

void RegionOpen(RegionBuilder* rb, LONG line) {
    LONG band = rb->w->list.cyBand;
    rb->open = true;
    rb->firstLine = static_cast<SHORT>(line);
    rb->bandEnd = band * (line / band + 1) - 1;
}

bool RegionStoreCb(void* p) { return RegionStore(static_cast<RegionBuilder*>(p)); }

bool CoderAdd(RegionBuilder* rb, SHORT line, LONG start, LONG length) {
    return SpanAddCut(&rb->coder, line, start, length, RegionStoreCb, rb);
}

bool CoderSkipRow(RegionBuilder* rb, SHORT line) {
    while (!SpanCoderSkip(&rb->coder, line, 1)) {
        if (!RegionStore(rb)) return false;
        SpanCoderRewind(&rb->coder);
    }
    return true;
}

// The line's spans cut to the clip box; false when the page's storage
// failed.
bool RegionLine(RegionBuilder* rb, const RunReader* r, const DL_RECT16* clip) {
    SHORT line = static_cast<SHORT>(r->line);
    bool added = false;
    for (LONG i = 0; i < r->cSpans; i++) {
        LONG first = r->starts[i], last = r->ends[i] - 1;
        if (last < clip->left || first > clip->right) continue;
        if (first < clip->left) first = clip->left;
        if (last > clip->right) last = clip->right;
        if (!CoderAdd(rb, line, first, last - first + 1)) return false;
        added = true;
    }
    if (added)
        SpanCoderEndRow(&rb->coder);
    else if (!CoderSkipRow(rb, line))
        return false;
    return true;
}

void GlyphRegions(RegionBuilder* rb, RunReader* r, const DL_RECT16* clip) {
    for (;;) {
        RunResult res = ReadLine(r);
        if (res == kRunEnd) break;
        if (res == kRunGap) {
            RegionClose(rb);
            continue;
        }
        if (r->line < clip->top || r->line < 0) continue;
        if (r->line > clip->bottom) break;
        // A region's data must fit the 16-bit length of its command.
        bool full = rb->cbData + SpanCoderBytes(&rb->coder) > DL_SPANNODECUT;
        if (rb->open && (r->line > rb->bandEnd || full)) RegionClose(rb);
        if (!rb->open) RegionOpen(rb, r->line);
        if (!RegionLine(rb, r, clip)) {
            RegionReset(rb);
            return;
        }
    }
    RegionClose(rb);
}

struct Pen {
    LONG x;
    LONG y;
};

// Run origin of the glyph at the pen, and the pen moved past it along the
// glyph's own x axis: up the page at 900, down at 2700, as the placed
// offsets turn.
Pen GlyphPlace(Pen* pen, SHORT angle, const DLGLYPHREC* g) {
    Pen o;
    LONG dx = g->xPlaced, dy = g->yPlaced, a = g->sAdvance;
    switch (angle) {
    case 900: o = {pen->x + dy, pen->y - dx}, pen->y -= a; break;
    case 1800: o = {pen->x - dx, pen->y - dy}, pen->x -= a; break;
    case 2700: o = {pen->x - dy, pen->y + dx}, pen->y += a; break;
    default: o = {pen->x + dx, pen->y + dy}, pen->x += a; break;
    }
    return o;
}

DL_RECT16 RegionClip(DL_WRITER* w, HDLCLIP hClip) {
    if (hClip) return hClip->box;
    RECTL page = {0, 0, LONG{w->list.cxPage} - 1, LONG{w->list.cyPage} - 1};
    return RotateRectAs(&w->list, w->wRotation, &page);
}

// One character; false when memory for its working records ran out.
bool RegionChar(DL_WRITER* w, const DLGLYPHREC* g, Pen origin, const DL_RECT16* clip,
                const DL_ATTR* attr, HDLCLIP hClip) {
    LONG cap = (g->cx > g->cy ? g->cx : g->cy) / 2 + 4;
    DWORD cb = static_cast<DWORD>(2 * cap * sizeof(LONG)) + DL_SPANBUFFER;
    auto* mem = static_cast<BYTE*>(PoolAlloc(General(w), cb));
    if (!mem) return false;
    RunReader r = {&w->channel,
                   General(w),
                   g->pRun,
                   nullptr,
                   nullptr,
                   0,
                   0,
                   origin.y,
                   origin.x,
                   false,
                   0,
                   cap,
                   reinterpret_cast<LONG*>(mem),
                   reinterpret_cast<LONG*>(mem) + cap};
    RegionBuilder rb = {};
    rb.w = w;
    rb.clip = hClip;
    rb.buffer = mem + 2 * cap * sizeof(LONG);
    AttrFromCall(&rb.attr, attr, nullptr, nullptr, 0, 0, DLDRAW_SPANS, 0);
    RegionReset(&rb);
    GlyphRegions(&rb, &r, clip);
    PoolFree(r.loaded);
    PoolFree(mem);
    return true;
}

LONG RegionString(DL_WRITER* w, LONG x, LONG y, HDLCLIP hClip, CodeWalk* cw, const DLFONTREC* f,
                  const DL_ATTR* attr) {
    DL_RECT16 clip = RegionClip(w, hClip);
    POINTS p = RotatePointAs(&w->list, w->wRotation, x, y);
    Pen pen = {p.x, p.y};
    for (WORD code; CodeNext(cw, &code);) {
        const DLGLYPHREC* g = GlyphFind(f, code);
        if (!g) continue;
        Pen origin = GlyphPlace(&pen, f->sAngle, g);
        if (g->pRun && !RegionChar(w, g, origin, &clip, attr, hClip)) break;
    }
    return w->sStatus;
}

// ---- Font budget ----

// Whether the font header and the distinct glyphs of the codes fit an empty
// printer font store together (1) or not (0), -1 when memory ran out. A
// string that does not fit is drawn as regions, so that its download never
// passes the budget.
int FitsFontStore(DL_WRITER* w, const DLFONTREC* f, CodeWalk cw) {
    DWORD budget = w->fonts.dwBudget;
    CodeWalk all = cw;
    ULONGLONG sum = f->dwCost;
    LONG n = 0;
    for (WORD code; CodeNext(&all, &code); n++)
        if (const DLGLYPHREC* g = GlyphFind(f, code)) sum += g->dwCost;
    if (sum < budget) return 1;
    // Repeated codes are downloaded once: count each glyph once.
    auto* seen = static_cast<const DLGLYPHREC**>(
        PoolAlloc(General(w), static_cast<DWORD>(n) * sizeof(DLGLYPHREC*) + 1));
    if (!seen) return -1;
    LONG k = 0;
    for (WORD code; CodeNext(&cw, &code);)
        if (const DLGLYPHREC* g = GlyphFind(f, code)) seen[k++] = g;
    std::sort(seen, seen + k);
    sum = f->dwCost;
    for (LONG i = 0; i < k; i++)
        if (i == 0 || seen[i] != seen[i - 1]) sum += seen[i]->dwCost;
    PoolFree(seen);
    return sum < budget ? 1 : 0;
}

// ---- Entry ----

// ordinary: the codes a text node stores; region: the codes the region
// road walks (the same but for DlCharOut, which stores its one code).
LONG TextOut(DL_WRITER* w, LONG x, LONG y, const RECTL* pBox, HDLCLIP hClip, CodeWalk* ordinary,
             CodeWalk* region, const DL_ATTR* attr) {
    if (w->sStatus) return w->sStatus;
    const DL_FONTINFO* fi = region->fi;
    if (!fi || !attr || !pBox || region->count < 0 ||
        (region->count && !region->bytes && !region->handles))
        return DLERR_PARAM;
    if (!(w->fFlags & DLW_LISTLIVE) || !(w->fFlags & DLW_FONTSTORE)) return w->sStatus;
    if (fi->wKind > DLFONT_DOWNLOAD || region->count == 0) return w->sStatus;
    WORD key[DL_FONTKEYWORDS];
    CHAR face[DL_FACECHARS + 1];
    TextFontKey(fi, w->wRotation, key, face);
    DLFONTREC* f = FontFind(&w->fonts, key, face);
    if (!f) return w->sStatus;
    // A font with a glyph too large for the printer's font store is drawn
    // as regions whatever its kind, so that no glyph goes out over the budget.
    if (fi->wKind != DLFONT_DEVICE) {
        int fits = f->fRegion ? 0 : FitsFontStore(w, f, *ordinary);
        if (fits < 0) return KeepStatus(w, DLERR_NOMEMORY);
        if (!fits) return RegionString(w, x, y, hClip, region, f, attr);
    }
    return TextNodeAdd(w, x, y, pBox, hClip, ordinary, f, attr);
}

}  // namespace

void TextFontKey(const DL_FONTINFO* fi, WORD wRotation, WORD awKey[DL_FONTKEYWORDS],
                 CHAR szFace[DL_FACECHARS + 1]) {
    bool device = fi->wKind == DLFONT_DEVICE;
    WORD height = device ? static_cast<WORD>(fi->wHeight - fi->wLeading) : fi->wHeight;
    const WORD words[DL_FONTKEYWORDS] = {fi->wKind,
                                         device ? fi->wFontCode : WORD{0},
                                         fi->wItalic,
                                         fi->wWeight,
                                         fi->bCharSet,
                                         static_cast<WORD>(fi->wEscapement),
                                         static_cast<WORD>(fi->wBoldExtra),
                                         height,
                                         fi->wWidth ? fi->wWidth : height,
                                         fi->wAvgWidth,
                                         wRotation};
    std::memcpy(awKey, words, sizeof words);
    std::memset(szFace, 0, DL_FACECHARS + 1);
    for (int i = 0; !device && i < DL_FACECHARS && fi->szFace[i]; i++) szFace[i] = fi->szFace[i];
}

LONG DirectStringOut(DL_WRITER* w, LONG x, LONG y, const RECTL* pBox, HDLCLIP hClip,
                     const void* pCodes, LONG cCodes, const DL_FONTINFO* pFont,
                     const DL_ATTR* pAttr) {
    bool handles = pFont && pFont->wKind == DLFONT_DOWNLOAD;
    CodeWalk cw = {pFont, handles ? nullptr : static_cast<const BYTE*>(pCodes),
                   handles ? static_cast<const WORD*>(pCodes) : nullptr, cCodes, 0};
    CodeWalk again = cw;
    return TextOut(w, x, y, pBox, hClip, &cw, &again, pAttr);
}

// Kinds 0 and 1: a non-zero high byte is the first of two character bytes.
LONG DirectCharOut(DL_WRITER* w, LONG x, LONG y, const RECTL* pBox, HDLCLIP hClip, WORD wCode,
                   const DL_FONTINFO* pFont, const DL_ATTR* pAttr) {
    CodeWalk one = {pFont, nullptr, &wCode, 1, 0};
    if (pFont && pFont->wKind == DLFONT_DOWNLOAD) {
        CodeWalk again = one;
        return TextOut(w, x, y, pBox, hClip, &one, &again, pAttr);
    }
    const BYTE bytes[2] = {HIBYTE(wCode), LOBYTE(wCode)};
    bool two = HIBYTE(wCode) != 0;
    CodeWalk chars = {pFont, two ? bytes : bytes + 1, nullptr, two ? 2 : 1, 0};
    return TextOut(w, x, y, pBox, hClip, &one, &chars, pAttr);
}
