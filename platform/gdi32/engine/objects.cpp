/*
 * Creates, finds and destroys the clip and brush records whose first member is the public CLIPOBJ
 * or BRUSHOBJ. A create function checks its input, builds the record, and enters it in a registry
 * as the last step, so lookups only find complete records. Find and delete functions cast the
 * public pointer to a record and read it only if its address is registered. The registries lock
 * each operation on their own, so nothing keeps a found record alive if another thread deletes it.
 */
#include "gdi32/engine/objects.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

#include "gdi32/engine/alloc.h"
#include "gdi32/raster/pixels.h"
#include "windows.h"

namespace winplat::engine {

// Rows are picked by HS_ value, so their order must follow those constants.
const BYTE kHatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

namespace {

// Live records of one kind, by address.
template <class T>
struct Registry {
    std::mutex lock;
    std::set<const T*> live;

    bool Add(const T* r) {
        std::lock_guard<std::mutex> guard(lock);
        // Turns the exception into a last error, since the create functions report failure by
        // returning null.
        try {
            live.insert(r);
        } catch (const std::bad_alloc&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        return true;
    }
    // True for just one caller per record, so a repeated or concurrent delete frees it once.
    bool Remove(const T* r) {
        std::lock_guard<std::mutex> guard(lock);
        return live.erase(r) != 0;
    }
    bool Has(const T* r) {
        std::lock_guard<std::mutex> guard(lock);
        return live.count(r) != 0;
    }
    size_t Count() {
        std::lock_guard<std::mutex> guard(lock);
        return live.size();
    }
};

Registry<ClipRecord>& Clips() {
    // Never deleted, so the registry stays usable while other statics are being destroyed.
    static auto* r = new Registry<ClipRecord>;
    return *r;
}

Registry<BrushRecord>& Brushes() {
    static auto* r = new Registry<BrushRecord>;
    return *r;
}

// Clip contents are never changed after creation, so each clip is its own
// cache key; 0 is left for clips that must not be cached.
ULONG NextClipUniq() {
    static std::atomic<ULONG> next{0};
    ULONG v;
    // Skips 0 when the counter wraps.
    while ((v = ++next) == 0) {}
    return v;
}

bool Empty(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }

// Right and bottom are exclusive, so rectangles sharing an edge do not overlap: 0 to 10 and 10 to
// 20 pass.
bool Overlap(const RECTL& a, const RECTL& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void FreeClip(ClipRecord* c) {
    Free(c->rects);
    Delete(c);
}

std::atomic<size_t> g_realized{0};

// Also cleans up half-built brushes: New's zeroed fields mark what was not yet made. The surface
// is unlocked before it is deleted, and the record goes last because it holds the other pointers.
void FreeBrush(BrushRecord* b) {
    if (b->rbrush) CountRealization(-1);
    Free(b->rbrush);
    Free(b->table);
    Free(b->pixels);
    if (b->pattern) EngUnlockSurface(b->pattern);
    if (b->patternSurface) EngDeleteSurface(b->patternSurface);
    Delete(b);
}

// Takes over the record: if it cannot be registered it is freed here, and the caller must not
// touch it again.
BRUSHOBJ* AddBrush(BrushRecord* b) {
    if (!Brushes().Add(b)) {
        FreeBrush(b);
        return nullptr;
    }
    return &b->bo;
}

// The translation DrvRealizeBrush is given: a table of count entries, or
// trivial without one.
bool SetTable(BrushRecord* b, const ULONG* table, ULONG count) {
    b->xlo.iUniq = 0;
    b->xlo.iSrcType = static_cast<USHORT>(count ? PAL_INDEXED : PAL_RGB);
    b->xlo.iDstType = PAL_RGB;
    if (!count) {
        b->xlo.flXlate = XO_TRIVIAL;
        return true;
    }
    // The table is copied, so the caller's need not outlive the call. On failure the caller frees
    // the brush.
    b->table = static_cast<ULONG*>(AllocArray(count, sizeof(ULONG)));
    if (!b->table) return false;
    std::memcpy(b->table, table, count * sizeof(ULONG));
    b->xlo.flXlate = XO_TABLE;
    b->xlo.cEntries = count;
    b->xlo.pulXlate = b->table;
    return true;
}

// The pattern surface with the rows copied in, and the device values the
// engine draws with.
bool SetPattern(BrushRecord* b, const PatternBits& p) {
    // Keeps the pattern in two forms: the surface in its own format, and b->pixels with one ULONG
    // per pixel already translated. Anything made before a failure stays in the record for
    // FreeBrush.
    FLONG fl = p.topDown ? BMF_TOPDOWN : 0;
    b->patternSurface =
        reinterpret_cast<HSURF>(EngCreateBitmap({p.cx, p.cy}, 0, p.format, fl, nullptr));
    if (!b->patternSurface) return false;
    b->pattern = EngLockSurface(b->patternSurface);
    raster::View v;
    if (!b->pattern || !raster::ViewOf(b->pattern, &v)) return false;
    const size_t stride = static_cast<size_t>(v.delta < 0 ? -v.delta : v.delta);
    // The input rows are always top to bottom; stepping the target by the signed delta puts them
    // in the right place in a bottom-up surface too.
    for (LONG y = 0; y < p.cy; ++y)
        std::memcpy(v.scan0 + static_cast<ptrdiff_t>(y) * v.delta, p.rows + y * stride, stride);
    size_t n = static_cast<size_t>(p.cx) * static_cast<size_t>(p.cy);
    b->pixels = static_cast<ULONG*>(AllocArray(n, sizeof(ULONG)));
    if (!b->pixels) return false;
    for (LONG y = 0; y < p.cy; ++y) {
        ULONG* row = b->pixels + static_cast<size_t>(y) * p.cx;
        raster::ReadRow(v, 0, y, p.cx, row);
        // Indexed values are looked up once here: with a two-entry table, a 1 becomes table[1]. An
        // index past the table becomes 0, and direct formats, with count 0, keep their values.
        if (p.count)
            for (LONG x = 0; x < p.cx; ++x) row[x] = row[x] < p.count ? p.table[row[x]] : 0;
    }
    return true;
}

}  // namespace

CLIPOBJ* CreateClip(const RECTL* rects, ULONG count, bool trivial) {
    // Compares each pair before anything is allocated, so a refusal has nothing to undo. The cost
    // grows with the square of count.
    for (ULONG i = 0; i < count; ++i)
        for (ULONG j = i + 1; j < count; ++j)
            if (Overlap(rects[i], rects[j])) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
    auto* c = New<ClipRecord>();
    if (!c) return nullptr;
    c->rects = static_cast<RECTL*>(AllocArray(count ? count : 1, sizeof(RECTL)));
    if (!c->rects) {
        FreeClip(c);
        return nullptr;
    }
    RECTL bounds = {0, 0, 0, 0};
    for (ULONG i = 0; i < count; ++i) {
        if (Empty(rects[i])) continue;
        const RECTL& r = rects[i];
        // The first kept rectangle replaces the zero bounds, which would otherwise stretch them to
        // the origin: a lone 10 to 20 must not become 0 to 20.
        if (!c->count) bounds = r;
        bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                  std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
        c->rects[c->count++] = r;
    }
    c->co.rclBounds = bounds;
    // Judged by the rectangles kept, not those passed in: three with two empty give DC_RECT. When
    // none is left it is DC_RECT with empty bounds, which clips everything away.
    c->co.iDComplexity = trivial ? DC_TRIVIAL : c->count > 1 ? DC_COMPLEX : DC_RECT;
    c->co.iFComplexity = c->count > 1 ? FC_COMPLEX : FC_RECT;
    c->co.iMode = TC_RECTANGLES;
    c->co.iUniq = NextClipUniq();
    if (!Clips().Add(c)) {
        FreeClip(c);
        return nullptr;
    }
    return &c->co;
}

// The cast works because co is the record's first member. A null, foreign or already deleted
// pointer is ignored.
void DeleteClip(CLIPOBJ* pco) {
    auto* c = reinterpret_cast<ClipRecord*>(pco);
    if (pco && Clips().Remove(c)) FreeClip(c);
}

const ClipRecord* FindClip(const CLIPOBJ* pco) {
    auto* c = reinterpret_cast<const ClipRecord*>(pco);
    return pco && Clips().Has(c) ? c : nullptr;
}

size_t LiveClips() { return Clips().Count(); }

BRUSHOBJ* CreateSolidBrush(ULONG color) {
    // This value marks brushes that are not solid, so as a colour it would send SetBrush looking
    // for a pattern.
    if (color == 0xFFFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* b = New<BrushRecord>();
    if (!b) return nullptr;
    b->kind = BrushKind::Solid;
    b->bo.iSolidColor = color;
    return AddBrush(b);
}

BRUSHOBJ* CreatePatternBrush(LONG cx, LONG cy, const ULONG* pixels) {
    if (cx <= 0 || cy <= 0 || cx > 0x10000 || cy > 0x10000 || !pixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Device values as a top-down 32-bpp pattern.
    return CreateBitmapPatternBrush(
        {BMF_32BPP, cx, cy, true, reinterpret_cast<const BYTE*>(pixels), nullptr, 0});
}

BRUSHOBJ* CreateBitmapPatternBrush(const PatternBits& p) {
    const bool indexed = p.format <= BMF_8BPP;
    // An indexed format needs a table entry for each value a pixel can hold: 2 at 1 bpp, 16 at 4
    // bpp, 256 at 8 bpp.
    const ULONG entries = indexed ? 1u << raster::BitsPerPixel(p.format) : 0;
    if (p.format < BMF_1BPP || p.format > BMF_32BPP || p.cx <= 0 || p.cy <= 0 || p.cx > 0x10000 ||
        p.cy > 0x10000 || !p.rows || (indexed && (!p.table || p.count < entries)) ||
        (!indexed && p.count)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* b = New<BrushRecord>();
    if (!b) return nullptr;
    b->kind = BrushKind::Pattern;
    b->cx = p.cx;
    b->cy = p.cy;
    // Tells users of the brush to go to the record for its pixels.
    b->bo.iSolidColor = 0xFFFFFFFF;
    if (!SetTable(b, p.table, indexed ? entries : 0) || !SetPattern(b, p)) {
        FreeBrush(b);
        return nullptr;
    }
    return AddBrush(b);
}

BRUSHOBJ* CreateHatchBrush(ULONG iHatch, ULONG lineColor, ULONG gapColor) {
    // Keeps iHatch within the six rows of kHatchRows.
    if (iHatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* b = New<BrushRecord>();
    if (!b) return nullptr;
    b->kind = BrushKind::Hatch;
    b->iHatch = iHatch;
    b->colors[0] = gapColor;
    b->colors[1] = lineColor;
    b->bo.iSolidColor = 0xFFFFFFFF;
    // The two colours double as a translation table, so value 0 maps to the gaps and 1 to the
    // lines.
    if (!SetTable(b, b->colors, 2)) {
        FreeBrush(b);
        return nullptr;
    }
    return AddBrush(b);
}

void DeleteBrush(BRUSHOBJ* pbo) {
    auto* b = reinterpret_cast<BrushRecord*>(pbo);
    if (pbo && Brushes().Remove(b)) FreeBrush(b);
}

const BrushRecord* FindBrush(const BRUSHOBJ* pbo) {
    auto* b = reinterpret_cast<const BrushRecord*>(pbo);
    return pbo && Brushes().Has(b) ? b : nullptr;
}

BrushRecord* FindBrushRecord(BRUSHOBJ* pbo) { return const_cast<BrushRecord*>(FindBrush(pbo)); }

size_t LiveBrushes() { return Brushes().Count(); }

// Only records the callback and its target; nothing is realised here, and both pointers are
// borrowed.
bool SetBrushRealizer(BRUSHOBJ* pbo, PFN_DrvRealizeBrush realize, SURFOBJ* target) {
    BrushRecord* b = FindBrushRecord(pbo);
    if (!b) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    b->realize = realize;
    b->target = target;
    return true;
}

size_t LiveRealizedBrushes() { return g_realized.load(); }

// A delta of -1 becomes the largest size_t, and the unsigned addition wraps round: 3 plus that
// value gives 2.
void CountRealization(int delta) { g_realized += static_cast<size_t>(delta); }

}  // namespace winplat::engine
