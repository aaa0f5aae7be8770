/*
 * Builds XLATEOBJ records that carry pixel values from one palette to another, and keeps them on a
 * locked, doubly linked list. CreateTranslation copies both palettes, so a translation outlives
 * their handles, and picks the route Translate takes later: unchanged for the same kind of
 * palette, a table for an indexed source, or a conversion through COLORREF.
 */
#include "gdi32/engine/xlate.h"

#include <mutex>

#include "gdi32/engine/alloc.h"
#include "windows.h"

namespace winplat::engine {
namespace {

struct Registry {
    std::mutex lock;
    Translation head{};
    size_t live = 0;
    ULONG uniq = 0;
};

// Allocated once and not deleted, so the registry stays usable during static destruction at exit.
Registry& TheRegistry() {
    static Registry* r = [] {
        auto* reg = new Registry;
        // The head is a sentinel linked to itself, so inserting and unlinking need no test for an
        // empty list.
        reg->head.next = reg->head.prev = &reg->head;
        return reg;
    }();
    return *r;
}

bool SameKind(const Palette& a, const Palette& b) {
    // Two indexed palettes are not compared entry by entry; they go through a table even when
    // equal.
    if (a.mode != b.mode || a.mode == PAL_INDEXED) return false;
    return a.mode != PAL_BITFIELDS ||
           (a.masks[0] == b.masks[0] && a.masks[1] == b.masks[1] && a.masks[2] == b.masks[2]);
}

bool FillTable(Translation* t) {
    if (t->src.mode != PAL_INDEXED) return true;
    ULONG* table = static_cast<ULONG*>(AllocArray(t->src.count, sizeof(ULONG)));
    if (!table) return false;
    for (ULONG i = 0; i < t->src.count; ++i)
        table[i] = PaletteValue(t->dst, PaletteColor(t->src, i));
    t->xlo.flXlate |= XO_TABLE;
    t->xlo.cEntries = t->src.count;
    t->xlo.pulXlate = table;
    return true;
}

void FreeTranslation(Translation* t) {
    Free(t->xlo.pulXlate);
    ReleasePalette(&t->src);
    ReleasePalette(&t->dst);
    Delete(t);
}

}  // namespace

XLATEOBJ* CreateTranslation(HPALETTE src, HPALETTE dst) {
    const Palette* s = FindPalette(src);
    const Palette* d = FindPalette(dst);
    if (!s || !d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto* t = New<Translation>();
    if (!t) return nullptr;
    if (!CopyPalette(*s, &t->src) || !CopyPalette(*d, &t->dst) || !FillTable(t)) {
        // Also frees a half-built record, whose table or entries may still be null.
        FreeTranslation(t);
        return nullptr;
    }
    t->xlo.iSrcType = static_cast<USHORT>(s->mode);
    t->xlo.iDstType = static_cast<USHORT>(d->mode);
    if (SameKind(*s, *d)) t->xlo.flXlate |= XO_TRIVIAL;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Skips 0 when the counter wraps, so a translation does not get 0 as its iUniq.
    t->xlo.iUniq = ++r.uniq ? r.uniq : ++r.uniq;
    t->next = r.head.next;
    t->prev = &r.head;
    r.head.next->prev = t;
    r.head.next = t;
    ++r.live;
    return &t->xlo;
}

const Translation* FindTranslation(const XLATEOBJ* pxlo) {
    if (!pxlo) return nullptr;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Compares addresses only and does not read through pxlo, so a pointer the engine did not make
    // is simply not found.
    for (Translation* t = r.head.next; t != &r.head; t = t->next)
        if (&t->xlo == pxlo) return t;
    return nullptr;
}

void DeleteTranslation(XLATEOBJ* pxlo) {
    auto* t = const_cast<Translation*>(FindTranslation(pxlo));
    if (!t) return;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> guard(r.lock);
        t->prev->next = t->next;
        t->next->prev = t->prev;
        --r.live;
    }
    FreeTranslation(t);
}

size_t LiveTranslations() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.live;
}

ULONG Translate(const XLATEOBJ* pxlo, ULONG value) {
    if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return value;
    if (pxlo->flXlate & XO_TABLE)
        return value < pxlo->cEntries && pxlo->pulXlate ? pxlo->pulXlate[value] : 0;
    auto* t = reinterpret_cast<const Translation*>(pxlo);
    return PaletteValue(t->dst, PaletteColor(t->src, value));
}

}  // namespace winplat::engine

ENGAPI ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
    using namespace winplat::engine;
    // Without either flag Translate would cast pxlo to a Translation, so an object that is not in
    // the registry gets its colour back unchanged.
    if (pxlo && !(pxlo->flXlate & (XO_TRIVIAL | XO_TABLE)) && !FindTranslation(pxlo)) return iColor;
    return Translate(pxlo, iColor);
}
