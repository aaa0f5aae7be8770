// FONTOBJ and its services over glyph sources and the driver's device
// fonts. A glyph result lives in a block of its own; when the next one is
// made the earlier block is filled with kGlyphPoison and kept a while, so
// that a caller still reading it reads nonsense, and freed later.
#include "gdi32/objects/font.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "gdi32/engine/alloc.h"
#include "gdi32/objects/live.h"
#include "gdi32/objects/xform.h"

namespace winplat::objects {
namespace {

constexpr BYTE kGlyphPoison = 0xA5;
constexpr size_t kPoisonedKept = 8;

std::atomic<unsigned long> g_fetches{0};
std::atomic<unsigned long> g_failFetchAt{0};  // absolute call number, 0 none

// Counts a FONTOBJ_cGetGlyphs call; true when it is the one to fail.
bool FetchFails() {
    unsigned long n = ++g_fetches;
    unsigned long at = g_failFetchAt.load();
    return at != 0 && n == at;
}

// A result block: its payload size, then the payload.
struct ResultHead {
    size_t bytes;
    alignas(8) BYTE payload[1];
};

ULONG NextFontUniq() {
    static std::atomic<ULONG> next{0};
    ULONG v;
    while ((v = ++next) == 0) {}
    return v;
}

ResultHead* HeadOf(void* payload) {
    return reinterpret_cast<ResultHead*>(static_cast<BYTE*>(payload) -
                                         offsetof(ResultHead, payload));
}

void FreeResults(FontRecord* r) {
    for (void* p : r->results) engine::Free(HeadOf(p));
    r->results.clear();
}

void FreeFont(FontRecord* r) {
    FreeResults(r);
    DeleteXform(r->xform);
    delete r;
}

// A new result block of bytes; the earlier ones are poisoned, the oldest
// freed. nullptr without memory.
void* NewResult(FontRecord& r, size_t bytes) {
    auto* head = static_cast<ResultHead*>(engine::Alloc(offsetof(ResultHead, payload) + bytes));
    if (!head) return nullptr;
    head->bytes = bytes;
    try {
        r.results.push_back(head->payload);
    } catch (const std::bad_alloc&) {
        engine::Free(head);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (r.results.size() > 1) {
        void* last = r.results[r.results.size() - 2];
        std::memset(last, kGlyphPoison, HeadOf(last)->bytes);
    }
    if (r.results.size() > kPoisonedKept + 1) {
        engine::Free(HeadOf(r.results.front()));
        r.results.pop_front();
    }
    return head->payload;
}

constexpr size_t kBitsAt = (sizeof(GLYPHDATA) + 7) & ~size_t(7);

GLYPHBITS* BitsIn(void* block) {
    return reinterpret_cast<GLYPHBITS*>(static_cast<BYTE*>(block) + kBitsAt);
}

size_t BlockSize(size_t rowBytes) {
    return kBitsAt + offsetof(GLYPHBITS, aj) + std::max<size_t>(rowBytes, 1);
}

double Dot(double x, double y, double ux, double uy) { return x * ux + y * uy; }

// The measures of a rendered glyph along the baseline (u) and the ascent
// (v) of the font transform, in 28.4.
void FillGlyphData(const fonts::GlyphImage& g, HGLYPH hg, const fonts::Transform& t,
                   GLYPHDATA* gd) {
    double ux = t.m11, uy = t.m12, vx = -t.m21, vy = -t.m22;
    double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    ux /= lu, uy /= lu, vx /= lv, vy /= lv;
    double aMin = 1e300, aMax = -1e300, iMin = 1e300, iMax = -1e300;
    for (LONG x : {g.originX, g.originX + g.cx})
        for (LONG y : {g.originY, g.originY + g.cy}) {
            aMin = std::min(aMin, Dot(x, y, ux, uy)), aMax = std::max(aMax, Dot(x, y, ux, uy));
            iMin = std::min(iMin, Dot(x, y, vx, vy)), iMax = std::max(iMax, Dot(x, y, vx, vy));
        }
    gd->hg = hg;
    gd->fxD = static_cast<FIX>(std::lround(std::hypot(g.advanceX, g.advanceY)));
    gd->fxA = static_cast<FIX>(std::lround(aMin * 16));
    gd->fxAB = static_cast<FIX>(std::lround(aMax * 16));
    gd->fxInkTop = static_cast<FIX>(std::lround(iMax * 16));
    gd->fxInkBottom = static_cast<FIX>(std::lround(iMin * 16));
    gd->rclInk = {g.originX, g.originY, g.originX + g.cx, g.originY + g.cy};
    gd->ptqD.x.HighPart = g.advanceX;
    gd->ptqD.y.HighPart = g.advanceY;
}

// A glyph without ink is one clear pixel at its origin.
void FillBits(const fonts::GlyphImage& g, GLYPHBITS* gb) {
    gb->ptlOrigin = {g.originX, g.originY};
    gb->sizlBitmap = {std::max<LONG>(g.cx, 1), std::max<LONG>(g.cy, 1)};
    if (g.cx > 0 && g.cy > 0) std::memcpy(gb->aj, g.rows.data(), g.rows.size());
}

// Glyphs are rendered once per font, as the engine's glyph cache keeps
// them; a glyph the source cannot render is not kept.
bool RenderFromSource(FontRecord& r, HGLYPH hg, fonts::GlyphImage* g) {
    auto kept = r.rendered.find(hg);
    if (kept != r.rendered.end()) {
        *g = kept->second;
        return true;
    }
    ULONG sims = r.fo.flFontType & (FO_SIM_BOLD | FO_SIM_ITALIC);
    if (!r.source->Render(hg, r.transform, sims, g)) return false;
    r.rendered.emplace(hg, *g);
    return true;
}

// One glyph of a glyph source as GLYPHDATA and GLYPHBITS.
GLYPHDATA* SourceGlyph(FontRecord& r, HGLYPH hg) {
    fonts::GlyphImage g;
    if (!RenderFromSource(r, hg, &g)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* block = NewResult(r, BlockSize(g.rows.size()));
    if (!block) return nullptr;
    auto* gd = static_cast<GLYPHDATA*>(block);
    FillGlyphData(g, hg, r.transform, gd);
    gd->gdf.pgb = BitsIn(block);
    FillBits(g, gd->gdf.pgb);
    return gd;
}

// One glyph of a device font: the driver's GLYPHDATA and, when it gives
// one, its GLYPHBITS.
GLYPHDATA* DeviceGlyph(FontRecord& r, HGLYPH hg) {
    GLYPHDATA probe{};
    LONG size =
        r.device.queryData(r.device.dhpdev, &r.fo, QFD_GLYPHANDBITMAP, hg, &probe, nullptr, 0);
    if (size < 0) return nullptr;
    void* block = NewResult(r, kBitsAt + std::max<size_t>(size, sizeof(GLYPHBITS)));
    if (!block) return nullptr;
    auto* gd = static_cast<GLYPHDATA*>(block);
    GLYPHBITS* gb = BitsIn(block);
    if (size > 0 && r.device.queryData(r.device.dhpdev, &r.fo, QFD_GLYPHANDBITMAP, hg, gd, gb,
                                       static_cast<ULONG>(size)) < 0)
        return nullptr;
    if (size == 0) {
        *gd = probe;
        gb->sizlBitmap = {1, 1};
    }
    gd->gdf.pgb = gb;
    return gd;
}

FontRecord* NewFont(const FontParams& p) {
    auto* r = new FontRecord{};
    const fonts::Transform& t = p.transform;
    r->transform = t;
    r->noXform = p.noXform;
    r->xform = CreateXform(t.m11, t.m12, t.m21, t.m22, 0, 0);
    if (!r->xform) {
        delete r;
        throw std::bad_alloc();
    }
    r->fo.iUniq = NextFontUniq();
    r->fo.iFace = p.iFace;
    r->fo.sizLogResPpi = p.resolution;
    r->fo.flFontType = p.flags | (p.simulations & (FO_SIM_BOLD | FO_SIM_ITALIC));
    return r;
}

FONTOBJ* AddFont(FontRecord* r) {
    try {
        Live<FontRecord>().Add(r);
    } catch (const std::bad_alloc&) {
        FreeFont(r);
        throw;
    }
    return &r->fo;
}

// cxMax and ulStyleSize from the em and the widest advance.
void SetSizes(FontRecord* r, double unitsPerEm, double maxInc) {
    const fonts::Transform& t = r->transform;
    double scale = std::sqrt(std::fabs(t.m11 * t.m22 - t.m12 * t.m21));
    r->fo.cxMax = static_cast<ULONG>(std::ceil(std::hypot(t.m11, t.m12) * maxInc));
    LONG dpi = r->fo.sizLogResPpi.cy > 0 ? r->fo.sizLogResPpi.cy : 72;
    r->fo.ulStyleSize = static_cast<ULONG>(std::lround(scale * unitsPerEm * 72 / dpi));
}

}  // namespace

FONTOBJ* CreateFont(std::unique_ptr<fonts::GlyphSource> source, const FontParams& params) {
    if (!source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try {
        FontRecord* r = NewFont(params);
        const fonts::FaceMetrics& m = source->Metrics();
        r->fo.flFontType |= m.truetype ? FO_TYPE_TRUETYPE : FO_TYPE_RASTER;
        r->fo.iFile = reinterpret_cast<ULONG_PTR>(source.get());
        r->fo.iTTUniq = m.truetype ? r->fo.iUniq : 0;
        r->source = std::move(source);
        r->ifi = BuildIfiMetrics(m);
        r->pifi = reinterpret_cast<IFIMETRICS*>(r->ifi.data());
        SetSizes(r, m.unitsPerEm, m.maxCharInc);
        return AddFont(r);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

FONTOBJ* CreateDeviceFont(const DeviceFontHooks& hooks, ULONG_PTR iFile, const FontParams& params) {
    if (!hooks.queryFont || !hooks.queryTree || !hooks.queryData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try {
        FontRecord* r = NewFont(params);
        r->fo.flFontType |= FO_TYPE_DEVICE;
        r->fo.iFile = iFile;
        r->device = hooks;
        ULONG_PTR id = 0;
        r->pifi = hooks.queryFont(hooks.dhpdev, iFile, params.iFace, &id);
        r->glyphSet = static_cast<const FD_GLYPHSET*>(
            hooks.queryTree(hooks.dhpdev, iFile, params.iFace, QFT_GLYPHSET, &id));
        if (!r->pifi || !r->glyphSet) {
            FreeFont(r);
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        SetSizes(r, r->pifi->fwdUnitsPerEm, r->pifi->fwdMaxCharInc);
        return AddFont(r);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

FontRecord* FindFont(FONTOBJ* pfo) {
    return pfo ? Live<FontRecord>().Find(reinterpret_cast<FontRecord*>(pfo)) : nullptr;
}

void DeleteFont(FONTOBJ* pfo) {
    auto* r = reinterpret_cast<FontRecord*>(pfo);
    if (pfo && Live<FontRecord>().Remove(r)) FreeFont(r);
}

size_t LiveFonts() { return Live<FontRecord>().Count(); }

unsigned long GlyphFetches() { return g_fetches.load(); }

void FailGlyphFetchAt(unsigned long nth) { g_failFetchAt = nth ? g_fetches.load() + nth : 0; }

GLYPHDATA* GlyphResult(FontRecord& font, HGLYPH hg) {
    try {
        return font.source ? SourceGlyph(font, hg) : DeviceGlyph(font, hg);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

// Device fonts map through the driver's glyph set (a run without handles
// maps a character to itself); a character outside it takes the default
// character's glyph.
HGLYPH GlyphOfChar(const FontRecord& font, WCHAR c) {
    if (font.source) return font.source->GlyphOf(c);
    for (int pass = 0; pass < 2; ++pass, c = font.pifi->wcDefaultChar) {
        const FD_GLYPHSET* set = font.glyphSet;
        for (ULONG i = 0; i < set->cRuns; ++i) {
            const WCRUN& run = set->awcrun[i];
            if (c >= run.wcLow && c - run.wcLow < run.cGlyphs)
                return run.phg ? run.phg[c - run.wcLow] : c;
        }
    }
    return 0;
}

bool MeasureGlyph(FontRecord& font, HGLYPH hg, POINTL* advance, RECTL* box) {
    if (font.source) {
        fonts::GlyphImage g;
        if (!RenderFromSource(font, hg, &g)) return false;
        *advance = {g.advanceX, g.advanceY};
        *box = {g.originX, g.originY, g.originX + g.cx, g.originY + g.cy};
        return true;
    }
    GLYPHDATA gd{};
    if (font.device.queryData(font.device.dhpdev, &font.fo, QFD_GLYPHANDBITMAP, hg, &gd, nullptr,
                              0) < 0)
        return false;
    *advance = {gd.ptqD.x.HighPart, gd.ptqD.y.HighPart};
    *box = {0, -((gd.fxInkTop + 8) >> 4), (gd.fxD + 8) >> 4, -((gd.fxInkBottom + 8) >> 4)};
    return true;
}

}  // namespace winplat::objects

using winplat::objects::FindFont;
using winplat::objects::FontRecord;

ENGAPI IFIMETRICS* WINAPI FONTOBJ_pifi(FONTOBJ* pfo) {
    FontRecord* r = FindFont(pfo);
    if (!r) SetLastError(ERROR_INVALID_PARAMETER);
    return r ? r->pifi : nullptr;
}

ENGAPI XFORMOBJ* WINAPI FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
    FontRecord* r = FindFont(pfo);
    if (!r) SetLastError(ERROR_INVALID_PARAMETER);
    return r && !r->noXform ? r->xform : nullptr;
}

// One glyph at a time, as bitmaps; the result stays valid until the next
// call on this font.
ENGAPI ULONG WINAPI FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg,
                                       PVOID* ppvGlyph) {
    FontRecord* r = FindFont(pfo);
    if (winplat::objects::FetchFails()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (!r || iMode != FO_GLYPHBITS || cGlyph != 1 || !phg || !ppvGlyph) {
        SetLastError(r && iMode != FO_GLYPHBITS ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return 0;
    }
    GLYPHDATA* gd = winplat::objects::GlyphResult(*r, *phg);
    if (!gd) return 0;
    *ppvGlyph = gd;
    return 1;
}
