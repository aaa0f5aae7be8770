/*
 * Keeps the records behind surface and device handles, and lays out bitmap pixels. A surface is
 * built, passed to Register for its handle, and later locked to hand out the SURFOBJ inside it.
 * Deleting a locked surface gives up the handle but parks the record on g_pending, and the last
 * EngUnlockSurface frees it. g_lock guards the lock counts and that list, so both the delete and
 * the unlock path decide under it who frees the record.
 */
#include "gdi32/engine/surface.h"

#include <atomic>
#include <mutex>

#include "gdi32/engine/alloc.h"
#include "gdi32/raster/pixels.h"
#include "kernel32/handles.h"
#include "windows.h"

namespace winplat::engine {
namespace {

// The SURFOBJ has to stay the first member, because EngUnlockSurface casts a SURFOBJ pointer
// straight back to the record. Creation fills in only some fields and relies on New to give the
// others as zero.
struct Surface {
    SURFOBJ so;
    // Set only when the engine allocated the pixels; bits supplied by the caller stay the caller's
    // and are not freed here.
    void* ownBits;
    FLONG hooks;
    HPALETTE palette;
    bool banding;
    unsigned locks;
    bool deleted;  // freed at its last unlock
    Surface* nextPending;
};

struct Device {
    DHPDEV dhpdev;
    HPALETTE palette;
};

std::atomic<size_t> g_live{0};
std::atomic<ULONG> g_uniq{0};
std::mutex g_lock;             // guards locks, deleted and the pending list
Surface* g_pending = nullptr;  // deleted while locked

// The caller must hold g_lock. Walking the links rather than the nodes lets the head be unlinked
// like any other record.
bool TakePending(Surface* s) {
    for (Surface** p = &g_pending; *p; p = &(*p)->nextPending)
        if (*p == s) {
            *p = s->nextPending;
            return true;
        }
    return false;
}

void FreeSurface(Surface* s) {
    Free(s->ownBits);
    Delete(s);
    --g_live;
}

BOOL CloseSurface(void* object) {
    auto* s = static_cast<Surface*>(object);
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (s->locks) {
            // The caller still sees success, but the record lives on and stays in the g_live count
            // until its last unlock.
            s->deleted = true;
            s->nextPending = g_pending;
            g_pending = s;
            return TRUE;
        }
    }
    FreeSurface(s);
    return TRUE;
}

BOOL CloseDevice(void* object) {
    Delete(static_cast<Device*>(object));
    return TRUE;
}

const HandleKind kSurfaceKind = {"surface", CloseSurface};
const HandleKind kDeviceKind = {"engine device", CloseDevice};

Surface* Find(HSURF h) { return static_cast<Surface*>(HandleObject(h, &kSurfaceKind)); }

HSURF Register(Surface* s) {
    HANDLE h = AddHandle(&kSurfaceKind, s);
    if (!h) {
        // Not FreeSurface, which would lower g_live for a surface that was never counted.
        Free(s->ownBits);
        Delete(s);
        return nullptr;
    }
    s->so.hsurf = static_cast<HSURF>(h);
    s->so.iUniq = ++g_uniq;
    ++g_live;
    return s->so.hsurf;
}

// Lays out the bits of a new bitmap: 0, or the error.
DWORD PlaceBits(Surface* s, LONG lWidth, FLONG fl, PVOID pvBits) {
    SURFOBJ& so = s->so;
    bool rle = so.iBitmapFormat == BMF_4RLE || so.iBitmapFormat == BMF_8RLE;
    if (rle) {
        // Run-length data has no fixed stride, so lWidth is taken as its size in bytes and the
        // caller must supply the data; lDelta is left as it was.
        if (!pvBits || lWidth <= 0) return ERROR_INVALID_PARAMETER;
        so.pvBits = so.pvScan0 = pvBits;
        so.cjBits = static_cast<ULONG>(lWidth);
        return 0;
    }
    LONG minStride = raster::MinStride(so.iBitmapFormat, so.sizlBitmap.cx);
    // A zero width asks for the default stride, the minimum rounded up to a multiple of four: 30
    // bytes become 32.
    LONG stride = lWidth ? lWidth : (minStride + 3) & ~3;
    if (minStride <= 0 || stride < minStride) return ERROR_INVALID_PARAMETER;
    // Multiplied in 64 bits so that a huge height cannot wrap and slip under the limit below.
    uint64_t bytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(so.sizlBitmap.cy);
    if (bytes > 0x7FFFFFFF) return ERROR_INVALID_PARAMETER;
    if (!pvBits) {
        pvBits = s->ownBits = Alloc(static_cast<size_t>(bytes));
        if (!pvBits) return ERROR_NOT_ENOUGH_MEMORY;
    }
    BYTE* bits = static_cast<BYTE*>(pvBits);
    so.pvBits = bits;
    so.cjBits = static_cast<ULONG>(bytes);
    bool topDown = fl & BMF_TOPDOWN;
    so.lDelta = topDown ? stride : -stride;
    // pvScan0 is the top row. In a bottom-up bitmap that row is last in memory: with a stride of
    // 32 and 10 rows it lies at bits + 288, and lDelta is -32.
    so.pvScan0 = topDown ? bits : bits + static_cast<size_t>(stride) * (so.sizlBitmap.cy - 1);
    so.fjBitmap = static_cast<USHORT>(fl & (BMF_TOPDOWN | BMF_NOZEROINIT | BMF_DONTCACHE |
                                            BMF_USERMEM | BMF_KMSECTION | BMF_NOTSYSMEM));
    return 0;
}

}  // namespace

HDEV CreateDevice(DHPDEV dhpdev, HPALETTE palette) {
    auto* d = New<Device>(Device{dhpdev, palette});
    if (!d) return nullptr;
    HANDLE h = AddHandle(&kDeviceKind, d);
    if (!h) Delete(d);
    return static_cast<HDEV>(h);
}

BOOL DeleteDevice(HDEV hdev) {
    void* d = TakeHandle(hdev, &kDeviceKind);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseDevice(d);
}

bool GetSurfaceInfo(HSURF hsurf, SurfaceInfo* info) {
    Surface* s = Find(hsurf);
    if (!s) return false;
    *info = SurfaceInfo{s->hooks, s->banding, s->palette};
    return true;
}

void SetSurfacePalette(HSURF hsurf, HPALETTE palette) {
    if (Surface* s = Find(hsurf)) s->palette = palette;
}

size_t LiveSurfaces() { return g_live; }

}  // namespace winplat::engine

using namespace winplat;
using engine::Surface;

ENGAPI HSURF WINAPI EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
    // Run-length formats lie above BMF_32BPP and are refused here, though EngCreateBitmap takes
    // them.
    if (sizl.cx <= 0 || sizl.cy <= 0 || iFormatCompat < BMF_1BPP || iFormatCompat > BMF_32BPP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* s = engine::New<Surface>();
    if (!s) return nullptr;
    s->so.dhsurf = dhsurf;
    s->so.sizlBitmap = sizl;
    s->so.iBitmapFormat = iFormatCompat;
    s->so.iType = STYPE_DEVICE;
    return engine::Register(s);
}

ENGAPI HBITMAP WINAPI EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl,
                                      PVOID pvBits) {
    if (engine::CallFails("EngCreateBitmap")) return nullptr;
    if (sizl.cx <= 0 || sizl.cy <= 0 || lWidth < 0 || iFormat < BMF_1BPP || iFormat > BMF_8RLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* s = engine::New<Surface>();
    if (!s) return nullptr;
    s->so.sizlBitmap = sizl;
    s->so.iBitmapFormat = iFormat;
    s->so.iType = STYPE_BITMAP;
    if (DWORD error = engine::PlaceBits(s, lWidth, fl, pvBits)) {
        // PlaceBits leaves cleanup to its caller; ownBits is still null unless it allocated the
        // pixels.
        engine::Free(s->ownBits);
        engine::Delete(s);
        SetLastError(error);
        return nullptr;
    }
    return reinterpret_cast<HBITMAP>(engine::Register(s));
}

ENGAPI BOOL WINAPI EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
    if (engine::CallFails("EngAssociateSurface")) return FALSE;
    Surface* s = engine::Find(hsurf);
    auto* d = static_cast<engine::Device*>(HandleObject(hdev, &engine::kDeviceKind));
    if (!s || !d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    s->so.hdev = hdev;
    s->so.dhpdev = d->dhpdev;
    // The device's values are copied, so this replaces a palette set earlier by SetSurfacePalette,
    // and the surface does not look at the device record again for them.
    s->palette = d->palette;
    s->hooks = flHooks & HOOK_FLAGS;
    return TRUE;
}

ENGAPI BOOL WINAPI EngDeleteSurface(HSURF hsurf) {
    void* s = TakeHandle(hsurf, &engine::kSurfaceKind);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return engine::CloseSurface(s);
}

ENGAPI SURFOBJ* WINAPI EngLockSurface(HSURF hsurf) {
    if (engine::CallFails("EngLockSurface")) return nullptr;
    Surface* s = engine::Find(hsurf);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(engine::g_lock);
    // Each successful lock needs its own EngUnlockSurface, or a deleted surface stays on the
    // pending list.
    ++s->locks;
    return &s->so;
}

ENGAPI VOID WINAPI EngUnlockSurface(SURFOBJ* pso) {
    if (!pso) return;
    auto* s = reinterpret_cast<Surface*>(pso);
    {
        std::lock_guard<std::mutex> guard(engine::g_lock);
        bool pending = false;
        // A deleted surface can no longer be found by its handle, so the pending list is searched
        // first; a pointer that is on neither side is ignored.
        for (Surface* p = engine::g_pending; p; p = p->nextPending) pending |= p == s;
        if (!pending && engine::Find(pso->hsurf) != s) return;
        // Goes on only when this unlock takes the count to zero on a deleted surface. Locked twice
        // and then deleted, the first unlock goes from 2 to 1 and returns, and the second reaches
        // 0 and frees.
        if (!s->locks || --s->locks || !pending) return;
        // Unlinked under the lock before the memory goes, so the list does not keep a freed
        // record.
        engine::TakePending(s);
    }
    engine::FreeSurface(s);
}

ENGAPI BOOL WINAPI EngMarkBandingSurface(HSURF hsurf) {
    Surface* s = engine::Find(hsurf);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    s->banding = true;
    return TRUE;
}
