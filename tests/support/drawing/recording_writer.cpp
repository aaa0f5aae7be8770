/*
 * Supplies a table of writer functions that record instead of drawing. A function finds the
 * RecordingWriter that owns its context, opens a DlCall with Begin, copies its arguments into it
 * and ends with Answer, which picks the result and stores it in the record. The copies let a test
 * look at arguments after the caller has released them. The lock covers only the list of live
 * writers, not a writer's calls, counts or scripts, so one writer must not be used from two
 * threads at once.
 */
#include "support/drawing/recording_writer.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace drawtest {
namespace {

std::mutex g_lock;
// Not owned, and kept in order of construction, which Latest relies on.
std::vector<RecordingWriter*> g_writers;

// A null pointer becomes an empty optional, so a test can tell it from a zeroed record. The copy
// is shallow: pointers inside the record still lead to the caller's memory.
template <typename T>
std::optional<T> Copy(const T* p) {
    return p ? std::optional<T>(*p) : std::nullopt;
}

// Null gives an empty vector whatever n is; otherwise all n bytes must be readable.
std::vector<BYTE> Bytes(const void* p, size_t n) {
    auto* b = static_cast<const BYTE*>(p);
    return b ? std::vector<BYTE>(b, b + n) : std::vector<BYTE>();
}

void TakeAttrs(DlCall& c, DL_PEN* pen, DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip) {
    c.pen = Copy(pen);
    c.brush = Copy(brush);
    c.attr = Copy(attr);
    c.clip = clip;
    if (brush && brush->pBits && (brush->wKind == DLBR_MONOPAT || brush->wKind == DLBR_COLORPAT)) {
        size_t cx = brush->cxPattern;
        // Patterns are square, cx by cx: 8 by 8 takes 192 bytes at 24 bits, and 8 bytes at one bit
        // per pixel for the other depths.
        c.pattern = Bytes(brush->pBits, brush->cBitsPixel == 24 ? cx * cx * 3 : cx * cx / 8);
    }
}

// The types array, when given, must hold one byte for each of the n points.
void TakePoints(DlCall& c, LONG n, const POINTL* p, const BYTE* types = nullptr) {
    if (n <= 0 || !p) return;
    c.points.assign(p, p + n);
    if (types) c.types.assign(types, types + n);
}

// The header with its colour table or masks, and the bits it describes.
void TakeBitmap(DlCall& c, const BITMAPINFOHEADER* bmi, const void* bits) {
    if (!bmi) return;
    DWORD colours = bmi->biClrUsed;
    if (!colours && bmi->biBitCount <= 8) colours = 1u << bmi->biBitCount;
    // BI_BITFIELDS puts three DWORD masks, 12 bytes, where the colour table would be.
    size_t tail = bmi->biCompression == BI_BITFIELDS ? 12 : colours * sizeof(RGBQUAD);
    // biSize may exceed the basic header, as in the V4 and V5 forms, and the table follows the
    // larger header.
    c.header = Bytes(bmi, std::max<size_t>(bmi->biSize, sizeof *bmi) + tail);
    size_t stride = ((size_t(std::abs(bmi->biWidth)) * bmi->biBitCount + 31) / 32) * 4;
    bool plain = bmi->biCompression == BI_RGB || bmi->biCompression == BI_BITFIELDS;
    // The size of uncompressed rows follows from the dimensions, with abs because a top-down
    // bitmap has a negative height. Compressed data has no such formula, so biSizeImage is used.
    c.bits = Bytes(bits, plain ? stride * size_t(std::abs(bmi->biHeight)) : bmi->biSizeImage);
}

// Records a call of fn on ctx; a context no writer owns is refused.
#define DL_BEGIN(fn)                               \
    RecordingWriter* w = RecordingWriter::Of(ctx); \
    if (!w) return DLERR_PARAM;                    \
    DlCall& c = w->Begin(DlFn::fn);                \
    c.ctx = ctx;

// There is no context to look up yet, so the newest writer takes the call and the record's ctx
// stays null. Scripting a result of 0 makes the driver see a null context.
DLCONTEXT* RecInitialize(DL_INITINFO*) {
    RecordingWriter* w = RecordingWriter::Latest();
    if (!w) return nullptr;
    DlCall& c = w->Begin(DlFn::Initialize);
    return reinterpret_cast<DLCONTEXT*>(w->Answer(c, reinterpret_cast<LONG_PTR>(w->Context())));
}

LONG RecTerminate(DLCONTEXT* ctx) {
    // DL_BEGIN declares w and c for the lines below it and may return from the function.
    DL_BEGIN(Terminate);
    return w->Answer(c, DLERR_OK);
}

LONG RecJobStart(DLCONTEXT* ctx, DL_JOBINFO* job) {
    DL_BEGIN(JobStart);
    c.job = Copy(job);
    if (job) c.bits = Bytes(job->pJobData, job->cbJobData);
    return w->Answer(c, DLERR_OK);
}

// Serves both end calls. The steps of DL_BEGIN are written out because the macro needs a literal
// function name, and here fn is a parameter.
LONG RecEnd(DLCONTEXT* ctx, DL_ENDINFO* end, DlFn fn) {
    RecordingWriter* w = RecordingWriter::Of(ctx);
    if (!w) return DLERR_PARAM;
    DlCall& c = w->Begin(fn);
    c.ctx = ctx;
    // The test comes before the cast, since a negative count turned into size_t would be huge.
    if (end && end->cbData > 0) c.bits = Bytes(end->pData, size_t(end->cbData));
    return w->Answer(c, DLERR_OK);
}

LONG RecJobEnd(DLCONTEXT* ctx, DL_ENDINFO* end) { return RecEnd(ctx, end, DlFn::JobEnd); }

LONG RecPageEnd(DLCONTEXT* ctx, DL_ENDINFO* end) { return RecEnd(ctx, end, DlFn::PageEnd); }

LONG RecPageStart(DLCONTEXT* ctx, DL_PAGEINFO* page) {
    DL_BEGIN(PageStart);
    c.page = Copy(page);
    if (page && page->cbPageData > 0) c.bits = Bytes(page->pPageData, size_t(page->cbPageData));
    return w->Answer(c, DLERR_OK);
}

LONG RecAbort(DLCONTEXT* ctx) {
    DL_BEGIN(Abort);
    return w->Answer(c, DLERR_OK);
}

LONG RecGetInfo(DLCONTEXT* ctx, WORD query, LONG_PTR) {
    DL_BEGIN(GetInfo);
    c.code = query;
    // The default is a plain 0, so a test that needs another answer to a query must script it.
    return w->Answer(c, 0);
}

LONG RecControl(DLCONTEXT* ctx, DWORD code, PVOID data, LONG_PTR) {
    DL_BEGIN(Control);
    c.code = code;
    // What data points to depends on the code, so it is read only for the four codes tested here;
    // for others just the code is kept.
    if (code == DLOP_PAGESETUP) c.page = Copy(static_cast<DL_PAGEINFO*>(data));
    if (code == DLOP_SETCOPIES || code == DLOP_SETROTATION) c.bits = Bytes(data, sizeof(SHORT));
    if (code == DLOP_SETCOLLATE) c.bits = Bytes(data, sizeof(DL_COLLATEINFO));
    return w->Answer(c, DLERR_OK);
}

LONG RecFontFlush(DLCONTEXT* ctx) {
    DL_BEGIN(FontFlush);
    return w->Answer(c, DLERR_OK);
}

LONG RecGlyph(DLCONTEXT* ctx, DL_GLYPHINFO* g, DlFn fn) {
    RecordingWriter* w = RecordingWriter::Of(ctx);
    if (!w) return DLERR_PARAM;
    DlCall& c = w->Begin(fn);
    c.ctx = ctx;
    c.glyph = Copy(g);
    // Glyph rows are one bit per pixel padded to whole bytes: 10 by 12 pixels take 2 * 12 = 24
    // bytes.
    if (g && g->pjBits && g->cxBitmap > 0 && g->cyBitmap > 0)
        c.bits = Bytes(g->pjBits, size_t((g->cxBitmap + 7) / 8) * size_t(g->cyBitmap));
    return w->Answer(c, DLERR_OK);
}

LONG RecFontQuery(DLCONTEXT* ctx, DL_GLYPHINFO* g) { return RecGlyph(ctx, g, DlFn::FontQuery); }

LONG RecFontCache(DLCONTEXT* ctx, DL_GLYPHINFO* g) { return RecGlyph(ctx, g, DlFn::FontCache); }

LONG RecPlayOverlay(DLCONTEXT* ctx, DL_PAGEINFO* page, LPCWSTR form, LONG nPage, const LONG* offset,
                    const RECTL* clip, LONG check) {
    DL_BEGIN(PlayOverlay);
    c.page = Copy(page);
    if (form) c.name = form;
    c.rect = Copy(clip);
    // The order is page number, check, then the two offsets. A null offset is recorded as 0, 0,
    // just like a real zero offset.
    c.args = {nPage, check, offset ? offset[0] : 0, offset ? offset[1] : 0};
    return w->Answer(c, DLERR_OK);
}

// Returns a handle, so an unknown context yields null here and not DLERR_PARAM, which is what
// DL_BEGIN would return.
HDLCLIP RecClipPath(DLCONTEXT* ctx, DWORD kind, LONG n, const POINTL* p, const BYTE* types) {
    RecordingWriter* w = RecordingWriter::Of(ctx);
    if (!w) return nullptr;
    DlCall& c = w->Begin(DlFn::ClipPath);
    c.ctx = ctx;
    c.code = kind;
    // The kind is in the low byte, and point types are copied only for Bezier paths.
    TakePoints(c, n, p, (kind & 0xFF) == DLPATH_BEZIER ? types : nullptr);
    // The -1 is a marker that asks Answer for a fresh handle; it is not itself the default result.
    return reinterpret_cast<HDLCLIP>(w->Answer(c, -1));
}

LONG RecRectangle(DLCONTEXT* ctx, const RECTL* r, DL_PEN* pen, DL_BRUSH* brush, DL_ATTR* attr,
                  HDLCLIP clip) {
    DL_BEGIN(Rectangle);
    c.rect = Copy(r);
    TakeAttrs(c, pen, brush, attr, clip);
    return w->Answer(c, DLERR_OK);
}

LONG RecFillRect(DLCONTEXT* ctx, const RECTL* r, DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip) {
    DL_BEGIN(FillRect);
    c.rect = Copy(r);
    TakeAttrs(c, nullptr, brush, attr, clip);
    return w->Answer(c, DLERR_OK);
}

LONG RecPolyline(DLCONTEXT* ctx, LONG n, const POINTL* p, DL_PEN* pen, DL_ATTR* attr,
                 HDLCLIP clip) {
    DL_BEGIN(Polyline);
    TakePoints(c, n, p);
    TakeAttrs(c, pen, nullptr, attr, clip);
    return w->Answer(c, DLERR_OK);
}

LONG RecPolygon(DLCONTEXT* ctx, LONG n, const POINTL* p, DL_PEN* pen, DL_BRUSH* brush,
                DL_ATTR* attr, HDLCLIP clip, DWORD fillMode) {
    DL_BEGIN(Polygon);
    TakePoints(c, n, p);
    TakeAttrs(c, pen, brush, attr, clip);
    c.code = fillMode;
    return w->Answer(c, DLERR_OK);
}

LONG RecPolyBezier(DLCONTEXT* ctx, LONG n, const POINTL* p, DL_PEN* pen, DL_BRUSH* brush,
                   DL_ATTR* attr, HDLCLIP clip, const BYTE* types, DWORD flags) {
    DL_BEGIN(PolyBezier);
    TakePoints(c, n, p, types);
    TakeAttrs(c, pen, brush, attr, clip);
    c.code = flags;
    return w->Answer(c, DLERR_OK);
}

LONG RecBeginNscan(DLCONTEXT* ctx, DL_PEN* pen, DL_BRUSH* brush, DL_ATTR* attr, const RECTL* clip) {
    DL_BEGIN(BeginNscan);
    // This call is clipped by a rectangle, not a handle, so clip stays null and the rectangle goes
    // into rect.
    TakeAttrs(c, pen, brush, attr, nullptr);
    c.rect = Copy(clip);
    return w->Answer(c, DLERR_OK);
}

LONG RecScanline(DLCONTEXT* ctx, LONG n, const DL_SPAN* spans, LONG_PTR) {
    DL_BEGIN(Scanline);
    // The spans are copied, so the caller may reuse its array for the next call.
    if (n > 0 && spans) c.spans.assign(spans, spans + n);
    return w->Answer(c, DLERR_OK);
}

LONG RecEndNscan(DLCONTEXT* ctx) {
    DL_BEGIN(EndNscan);
    return w->Answer(c, DLERR_OK);
}

LONG RecPixel(DLCONTEXT* ctx, LONG x, LONG y, DL_ATTR* attr) {
    DL_BEGIN(Pixel);
    c.x = x;
    c.y = y;
    c.attr = Copy(attr);
    return w->Answer(c, DLERR_OK);
}

LONG RecCharOut(DLCONTEXT* ctx, LONG x, LONG y, const RECTL* box, HDLCLIP clip, WORD code,
                DL_FONTINFO* font, DL_ATTR* attr) {
    DL_BEGIN(CharOut);
    c.x = x;
    c.y = y;
    c.rect = Copy(box);
    c.clip = clip;
    c.code = code;
    c.font = Copy(font);
    c.attr = Copy(attr);
    return w->Answer(c, DLERR_OK);
}

// Downloaded fonts take 16-bit glyph handles, the others bytes.
LONG RecStringOut(DLCONTEXT* ctx, LONG x, LONG y, const RECTL* box, HDLCLIP clip, const void* codes,
                  LONG n, DL_FONTINFO* font, DL_ATTR* attr) {
    DL_BEGIN(StringOut);
    c.x = x;
    c.y = y;
    c.rect = Copy(box);
    c.clip = clip;
    c.font = Copy(font);
    c.attr = Copy(attr);
    // n counts codes, not bytes: 5 glyph handles take 10 bytes. A null font is treated as using
    // single bytes.
    size_t unit = font && font->wKind == DLFONT_DOWNLOAD ? 2 : 1;
    if (n > 0) c.bits = Bytes(codes, unit * size_t(n));
    return w->Answer(c, DLERR_OK);
}

LONG RecStretchBlt(DLCONTEXT* ctx, DL_BLTINFO* blt, const BITMAPINFOHEADER* bmi, const void* bits,
                   DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip) {
    DL_BEGIN(StretchBlt);
    c.blt = Copy(blt);
    TakeBitmap(c, bmi, bits);
    TakeAttrs(c, nullptr, brush, attr, clip);
    return w->Answer(c, DLERR_OK);
}

LONG RecBitBltEx(DLCONTEXT* ctx, DL_BLTINFO* blt, DL_SURFACE* s, DL_BRUSH* brush, DL_ATTR* attr,
                 HDLCLIP clip) {
    DL_BEGIN(BitBltEx);
    c.blt = Copy(blt);
    c.surface = Copy(s);
    if (s && s->pvBits && s->cLines > 0) {
        size_t row = size_t(std::abs(s->lStride));
        auto* top = static_cast<const BYTE*>(s->pvBits);
        for (LONG i = 0; i < s->cLines; i++) {
            // pvBits is the first row and lStride may be negative: with -8, rows start at offsets
            // 0, -8 and -16. The index is widened with its sign kept, and rows are recorded in
            // that order at full stride, padding included.
            const BYTE* r = top + ptrdiff_t(i) * s->lStride;
            c.bits.insert(c.bits.end(), r, r + row);
        }
    }
    TakeAttrs(c, nullptr, brush, attr, clip);
    return w->Answer(c, DLERR_OK);
}

LONG RecStartBitBlt(DLCONTEXT* ctx, LONG_PTR a1, LONG_PTR a2, LONG_PTR a3, LONG_PTR a4, LONG_PTR a5,
                    LONG_PTR a6, LONG_PTR a7, LONG_PTR a8, LONG_PTR a9, LONG_PTR a10) {
    DL_BEGIN(StartBitBlt);
    // The ten values are kept raw; one that is a pointer is not followed.
    c.args = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10};
    return w->Answer(c, DLERR_OK);
}

LONG RecBitBlt(DLCONTEXT* ctx, LONG_PTR) {
    DL_BEGIN(BitBlt);
    return w->Answer(c, DLERR_OK);
}

LONG RecEndBitBlt(DLCONTEXT* ctx) {
    DL_BEGIN(EndBitBlt);
    return w->Answer(c, DLERR_OK);
}

// The order must match the slots of DLFUNCTIONS, since callers reach these functions by position.
DLFUNCTIONS g_table = {
    RecInitialize,  RecTerminate,  RecJobStart,  RecJobEnd,      RecPageStart, RecPageEnd,
    RecAbort,       RecGetInfo,    RecControl,   RecFontFlush,   RecFontQuery, RecFontCache,
    RecPlayOverlay, RecClipPath,   RecRectangle, RecFillRect,    RecPolyline,  RecPolygon,
    RecPolyBezier,  RecBeginNscan, RecScanline,  RecEndNscan,    RecPixel,     RecCharOut,
    RecStringOut,   RecStretchBlt, RecBitBltEx,  RecStartBitBlt, RecBitBlt,    RecEndBitBlt,
};

// Indexed by DlFn, so the order must follow the enum. A name left out would shift those after it
// and leave a null at the end.
const char* const kNames[kDlFunctions] = {
    "DlInitialize",  "DlTerminate",  "DlJobStart",  "DlJobEnd",      "DlPageStart", "DlPageEnd",
    "DlAbort",       "DlGetInfo",    "DlControl",   "DlFontFlush",   "DlFontQuery", "DlFontCache",
    "DlPlayOverlay", "DlClipPath",   "DlRectangle", "DlFillRect",    "DlPolyline",  "DlPolygon",
    "DlPolyBezier",  "DlBeginNscan", "DlScanline",  "DlEndNscan",    "DlPixel",     "DlCharOut",
    "DlStringOut",   "DlStretchBlt", "DlBitBltEx",  "DlStartBitBlt", "DlBitBlt",    "DlEndBitBlt",
};

}  // namespace

const char* DlFnName(DlFn fn) { return kNames[static_cast<int>(fn)]; }

RecordingWriter::RecordingWriter() {
    std::lock_guard<std::mutex> guard(g_lock);
    g_writers.push_back(this);
}

// Once removed from the list, the writer's context is no longer found, and later calls that carry
// it are refused.
RecordingWriter::~RecordingWriter() {
    std::lock_guard<std::mutex> guard(g_lock);
    g_writers.erase(std::remove(g_writers.begin(), g_writers.end(), this), g_writers.end());
}

// All writers share one table, so a slot changed through this pointer changes for every writer.
void** RecordingWriter::Table() { return reinterpret_cast<void**>(&g_table); }

// The address serves only as an identity; the functions here compare it and never read through it
// as a DLCONTEXT.
DLCONTEXT* RecordingWriter::Context() { return reinterpret_cast<DLCONTEXT*>(this); }

// Scripts add up and are never removed, so a later one overrides an earlier one where both match.
void RecordingWriter::Script(DlFn fn, LONG_PTR result, int nth) {
    script_.push_back({fn, nth, result});
}

std::vector<DlCall> RecordingWriter::Calls(DlFn fn) const {
    std::vector<DlCall> out;
    for (const DlCall& c : calls_)
        if (c.fn == fn) out.push_back(c);
    return out;
}

int RecordingWriter::Count(DlFn fn) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [fn](const DlCall& c) { return c.fn == fn; }));
}

// The numbering of calls starts again at 1 while scripts stay, so a script for the first call
// applies once more. Clip handles go on from where they were.
void RecordingWriter::Clear() {
    calls_.clear();
    std::fill(std::begin(counts_), std::end(counts_), 0);
}

// Counting here gives Answer the 1-based number of this call. The reference lasts only until the
// next Begin or Clear, because the vector may move its elements.
DlCall& RecordingWriter::Begin(DlFn fn) {
    counts_[static_cast<int>(fn)]++;
    calls_.push_back(DlCall{fn});
    return calls_.back();
}

// The last matching script wins; a clip path's default is a fresh handle.
LONG_PTR RecordingWriter::Answer(DlCall& call, LONG_PTR byDefault) {
    int n = counts_[static_cast<int>(call.fn)];
    LONG_PTR result = byDefault;
    // Handles run 0x10000, 0x10010 and so on, so paths can be told apart. One is used up even when
    // a script replaces the result.
    if (call.fn == DlFn::ClipPath && byDefault == -1) {
        result = static_cast<LONG_PTR>(nextClip_);
        nextClip_ += 0x10;
    }
    // There is no early exit, so order decides: a script for all calls followed by one for call 2
    // changes only call 2, while the reverse order hides the one for call 2.
    for (const Scripted& s : script_)
        if (s.fn == call.fn && (s.nth == 0 || s.nth == n)) result = s.result;
    call.result = result;
    return result;
}

// Compares addresses without reading through ctx, so the context of a destroyed writer gives null.
RecordingWriter* RecordingWriter::Of(DLCONTEXT* ctx) {
    std::lock_guard<std::mutex> guard(g_lock);
    for (RecordingWriter* w : g_writers)
        if (w->Context() == ctx) return w;
    return nullptr;
}

RecordingWriter* RecordingWriter::Latest() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_writers.empty() ? nullptr : g_writers.back();
}

}  // namespace drawtest
