// The device-font table: the four font resources copied at device enabling,
// their glyph-set slots, and the glyph sets loaded at their first query.
#include <cstring>

#include "arena.h"
#include "devfont.h"
#include "fontbytes.h"

namespace {

// Font resource ids of face indexes 1 to 4.
constexpr int kFontIds[DEVFONT_COUNT] = {7, 8, 15, 16};

constexpr GLYPHSETSLOT kTemplates[GLYPHSET_SLOTS] = {
    {"ROMA;J83;KATA", 128, nullptr}, {"ROMA;J83V;KATA", 128, nullptr}, {"IBML;IBM850", 0, nullptr},
    {"SYML;SYMR", 2, nullptr},       {"DNGL;DNGR", 2, nullptr},        {"", 0, nullptr},
};

// Slots the glyph-set resources serve; the vertical set shares slot 0's.
constexpr ULONG kNamedSlots = 4;
constexpr ULONG kSharedSlot = 1;

// A copy in global memory of font resource id, or NULL when it is missing,
// too short for its metrics or memory runs out.
BYTE* CopyFontRes(HMODULE hModule, int id, ULONG* pcb) {
    ULONG& cb = *pcb;
    const auto* src = static_cast<const BYTE*>(EngFindResource(hModule, id, DEVFONT_RES_TYPE, &cb));
    if (!src || cb < DEVFONTRES_IFI + sizeof(IFIMETRICS) ||
        ResU32(src + DEVFONTRES_IFI_OFFSET) != DEVFONTRES_IFI) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    auto* copy = static_cast<BYTE*>(GlobalAllocFixed(cb));
    if (!copy) return nullptr;
    std::memcpy(copy, src, cb);
    return copy;
}

}  // namespace

DEVFONTTABLE* BuildDeviceFontTable(HMODULE hModule, ULONG* count) {
    if (count) *count = DEVFONT_COUNT;
    auto* t = static_cast<DEVFONTTABLE*>(DrvAlloc(sizeof(DEVFONTTABLE)));
    if (!t) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memset(t, 0, sizeof *t);
    t->cFonts = DEVFONT_COUNT;
    t->hModule = hModule;
    std::memcpy(t->aSlots, kTemplates, sizeof kTemplates);
    for (ULONG i = 0; i < DEVFONT_COUNT; i++) {
        ULONG cb = 0;
        BYTE* res = CopyFontRes(hModule, kFontIds[i], &cb);
        if (!res) {
            FreeDeviceFontTable(t);
            return nullptr;
        }
        t->aFonts[i].pjRes = res;
        t->aFonts[i].ulSlot = FindGlyphSetSlot(res, cb);
    }
    return t;
}

void FreeDeviceFontTable(DEVFONTTABLE* table) {
    if (!table) return;
    for (ULONG s = 0; s < GLYPHSET_SLOTS; s++) {
        FD_GLYPHSET* gs = table->aSlots[s].pgs;
        if (!gs) continue;
        for (ULONG later = s; later < GLYPHSET_SLOTS; later++)
            if (table->aSlots[later].pgs == gs) table->aSlots[later].pgs = nullptr;
        DrvFree(gs);
    }
    for (DEVFONTENTRY& f : table->aFonts) GlobalFreeFixed(f.pjRes);
    DrvFree(table);
}

BYTE* GetDeviceFontRes(const DEVFONTTABLE* table, ULONG iFace) {
    if (!table || iFace < 1 || iFace > table->cFonts || iFace > DEVFONT_COUNT) return nullptr;
    return table->aFonts[iFace - 1].pjRes;
}

IFIMETRICS* DeviceFontMetrics(BYTE* res) {
    return reinterpret_cast<IFIMETRICS*>(res + DEVFONTRES_IFI);
}

// The glyph-set name must lie, NUL-terminated, inside the resource.
ULONG FindGlyphSetSlot(const BYTE* res, ULONG cbRes) {
    ULONG at = ResU32(res + DEVFONTRES_STRINGS);
    if (at >= cbRes || !std::memchr(res + at, 0, cbRes - at)) return 2;
    const char* name = reinterpret_cast<const char*>(res + at);
    for (ULONG s = 0; s < kNamedSlots; s++)
        if (std::strcmp(name, kTemplates[s].pszName) == 0) return s;
    return 2;
}

FD_GLYPHSET* GetFaceGlyphSet(DEVFONTTABLE* table, ULONG iFace) {
    if (!GetDeviceFontRes(table, iFace)) return nullptr;
    ULONG s = table->aFonts[iFace - 1].ulSlot;
    if (s >= kNamedSlots) return nullptr;
    ULONG owner = s == kSharedSlot ? 0 : s;
    GLYPHSETSLOT& slot = table->aSlots[owner];
    if (!slot.pgs)
        slot.pgs =
            LoadGlyphSetRes(table->hModule, owner < 2 ? GLYPHSET_RES_JAPANESE : GLYPHSET_RES_LATIN);
    if (s == kSharedSlot) table->aSlots[kSharedSlot].pgs = slot.pgs;
    return slot.pgs;
}
