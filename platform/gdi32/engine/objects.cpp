#include "gdi32/engine/objects.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

#include "gdi32/engine/alloc.h"
#include "windows.h"

namespace winplat::engine {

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
        try {
            live.insert(r);
        } catch (const std::bad_alloc&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        return true;
    }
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
    while ((v = ++next) == 0) {}
    return v;
}

bool Empty(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }

bool Overlap(const RECTL& a, const RECTL& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void FreeClip(ClipRecord* c) {
    Free(c->rects);
    Delete(c);
}

void FreeBrush(BrushRecord* b) {
    Free(b->pixels);
    Delete(b);
}

BRUSHOBJ* AddBrush(BrushRecord* b) {
    if (!Brushes().Add(b)) {
        FreeBrush(b);
        return nullptr;
    }
    return &b->bo;
}

}  // namespace

CLIPOBJ* CreateClip(const RECTL* rects, ULONG count, bool trivial) {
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
        if (!c->count) bounds = r;
        bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                  std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
        c->rects[c->count++] = r;
    }
    c->co.rclBounds = bounds;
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
    auto* b = New<BrushRecord>();
    if (!b) return nullptr;
    size_t n = static_cast<size_t>(cx) * static_cast<size_t>(cy);
    b->pixels = static_cast<ULONG*>(AllocArray(n, sizeof(ULONG)));
    if (!b->pixels) {
        FreeBrush(b);
        return nullptr;
    }
    std::memcpy(b->pixels, pixels, n * sizeof(ULONG));
    b->kind = BrushKind::Pattern;
    b->cx = cx;
    b->cy = cy;
    b->bo.iSolidColor = 0xFFFFFFFF;
    return AddBrush(b);
}

BRUSHOBJ* CreateHatchBrush(ULONG iHatch, ULONG lineColor, ULONG gapColor) {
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

size_t LiveBrushes() { return Brushes().Count(); }

}  // namespace winplat::engine
