/*
 * Turns GDI objects into handles and back, counts the live ones and deletes them. AddObject takes
 * ownership of an object and files it under the kind of its type; FindObject tries the kinds to
 * get it back, and DeleteObject closes the handle, which frees the object through CloseObject. The
 * stock flag and the selection count decide whether DeleteObject goes that far. FindObject, Retain
 * and Release take no lock, so callers must hold the GDI lock while they use an object.
 */
#include <atomic>
#include <cstdlib>

#include "gdi32/gdiobj/gdiobj.h"
#include "kernel32/handles.h"

namespace winplat::gdi {
namespace {

BOOL CloseObject(void* object) {
    // The pointer was stored as an Object*, so it must be cast back to that; the virtual
    // destructor then frees the real type.
    delete static_cast<Object*>(object);
    return TRUE;
}

const HandleKind kPenKind = {"pen", CloseObject, false};
const HandleKind kBrushKind = {"brush", CloseObject, false};
const HandleKind kFontKind = {"font", CloseObject, false};
const HandleKind kPaletteKind = {"palette", CloseObject, false};
const HandleKind kBitmapKind = {"bitmap", CloseObject, false};
const HandleKind kRegionKind = {"region", CloseObject, false};

// FindObject searches this list, so a new kind must be added both here and in KindOf.
const HandleKind* const kKinds[] = {&kPenKind,     &kBrushKind,  &kFontKind,
                                    &kPaletteKind, &kBitmapKind, &kRegionKind};

const HandleKind* KindOf(DWORD type) {
    switch (type) {
    case OBJ_PEN: return &kPenKind;
    case OBJ_BRUSH: return &kBrushKind;
    case OBJ_FONT: return &kFontKind;
    case OBJ_PAL: return &kPaletteKind;
    case OBJ_BITMAP: return &kBitmapKind;
    case OBJ_REGION: return &kRegionKind;
    default: return nullptr;
    }
}

std::atomic<unsigned long> g_failAt{0};
std::atomic<size_t> g_live[OBJ_MEMDC + 1];

}  // namespace

thread_local unsigned GdiLock::depth_ = 0;

GdiLock& Lock() {
    // Never deleted, so it can still be taken while static destructors run at exit.
    static GdiLock* lock = new GdiLock;
    return *lock;
}

Bitmap::~Bitmap() { std::free(bits); }

raster::View Bitmap::View() const {
    raster::View v;
    v.cx = cx;
    v.cy = cy;
    v.format = FormatOf(bpp);
    v.delta = bottomUp ? -stride : stride;
    // Bottom-up bitmaps start at the last row in memory and step back: with 3 rows of 8 bytes,
    // scan0 is bits + 16 and delta is -8.
    v.scan0 = bottomUp ? bits + static_cast<ptrdiff_t>(cy - 1) * stride : bits;
    return v;
}

LONG DibStride(LONG cx, WORD bpp) {
    if (cx <= 0 || cx > 0x100000) return -1;
    // Ten pixels at 24 bpp are 240 bits, which round up to 8 DWORDs, or 32 bytes.
    return static_cast<LONG>((static_cast<int64_t>(cx) * bpp + 31) / 32 * 4);
}

ULONG FormatOf(WORD bpp) {
    switch (bpp) {
    case 1: return BMF_1BPP;
    case 4: return BMF_4BPP;
    case 8: return BMF_8BPP;
    case 16: return BMF_16BPP;
    case 24: return BMF_24BPP;
    case 32: return BMF_32BPP;
    default: return 0;
    }
}

bool CreationFails() {
    unsigned long n = g_failAt.load();
    if (n == 0) return false;
    // Counts down to one failure and then switches off: after FailCreationAt(3), two creations
    // pass and the third fails.
    if (--n == 0) {
        g_failAt = 0;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return true;
    }
    g_failAt = n;
    return false;
}

void FailCreationAt(unsigned long nth) { g_failAt = nth; }

HGDIOBJ AddObject(Object* o) {
    if (!o) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HANDLE h = AddHandle(KindOf(o->type), o);
    if (!h) {
        // The object is gone on failure, so callers must not touch or delete it after AddObject.
        delete o;
        return nullptr;
    }
    if (!o->stock) ++g_live[o->type];
    return h;
}

Object* FindObject(HGDIOBJ h) {
    if (!h) return nullptr;
    for (const HandleKind* k : kKinds)
        if (void* o = HandleObject(h, k)) return static_cast<Object*>(o);
    return nullptr;
}

size_t LiveObjects(DWORD type) {
    if (type) return type <= OBJ_MEMDC ? g_live[type].load() : 0;
    size_t n = 0;
    for (auto& c : g_live) n += c.load();
    return n;
}

void CountLive(DWORD type, int delta) { g_live[type] += delta; }

void MakePermanent(HGDIOBJ h) {
    Guard guard(Lock());
    Object* o = FindObject(h);
    if (!o || o->stock) return;
    o->stock = true;
    // AddObject counted it as an application's object; as stock it no longer belongs in the count.
    --g_live[o->type];
}

void Retain(HGDIOBJ h) {
    if (Object* o = FindObject(h)) ++o->selected;
}

void Release(HGDIOBJ h) {
    // The test for zero keeps the unsigned count from wrapping.
    if (Object* o = FindObject(h); o && o->selected) --o->selected;
}

}  // namespace winplat::gdi

using namespace winplat;
using namespace winplat::gdi;

WINBASEAPI BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    Guard guard(Lock());
    Object* o = FindObject(ho);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Stock objects stay alive, yet the call reports success.
    if (o->stock) return TRUE;
    if (o->selected) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    // Read first, because closing the handle frees the object.
    DWORD type = o->type;
    if (!CloseHandleOf(ho, KindOf(type))) return FALSE;
    --g_live[type];
    return TRUE;
}
