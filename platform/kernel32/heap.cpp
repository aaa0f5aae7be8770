// Global and local heaps. A fixed block's handle is its address; a movable
// block's handle is the address of its record, distinct from the data, and
// GlobalLock counts locks on it. Both heaps share one table.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "kernel32/control.h"
#include "windows.h"

namespace {

struct Block {
    void* data;
    size_t size;
    bool movable;
    unsigned locks;
};

struct Heap {
    std::mutex lock;
    std::unordered_map<const void*, Block*> byHandle;
    std::unordered_map<const void*, Block*> byData;
    size_t liveBytes = 0;
    unsigned long failAt = 0;
    size_t budget = 0;
};

Heap& TheHeap() {
    static Heap* heap = new Heap;  // outlives every module's static destructors
    return *heap;
}

// Whether one more allocation of 'grow' bytes may proceed (fault injection).
bool Allowed(Heap& h, size_t grow) {
    if (h.failAt && --h.failAt == 0) return false;
    return !h.budget || h.liveBytes + grow <= h.budget;
}

Block* Find(Heap& h, const void* handle) {
    auto it = h.byHandle.find(handle);
    return it == h.byHandle.end() ? nullptr : it->second;
}

const void* HandleOf(const Block* b) { return b->movable ? static_cast<const void*>(b) : b->data; }

HGLOBAL Allocate(UINT flags, SIZE_T bytes) {
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    if (!Allowed(h, bytes)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* b = new (std::nothrow)
        Block{std::malloc(bytes ? bytes : 1), bytes, (flags & GMEM_MOVEABLE) != 0, 0};
    if (!b || !b->data) {
        if (b) delete b;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT) std::memset(b->data, 0, bytes);
    h.byHandle[HandleOf(b)] = b;
    h.byData[b->data] = b;
    h.liveBytes += bytes;
    return const_cast<void*>(HandleOf(b));
}

HGLOBAL Release(HGLOBAL mem) {
    if (!mem) return nullptr;
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    Block* b = Find(h, mem);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return mem;
    }
    h.byHandle.erase(HandleOf(b));
    h.byData.erase(b->data);
    h.liveBytes -= b->size;
    std::free(b->data);
    delete b;
    return nullptr;
}

// GMEM_MODIFY: only a fixed block turned movable changes; it gets a handle.
HGLOBAL Modify(Heap& h, Block* b, UINT flags) {
    if ((flags & GMEM_MOVEABLE) && !b->movable) {
        h.byHandle.erase(HandleOf(b));
        b->movable = true;
        h.byHandle[HandleOf(b)] = b;
    }
    return const_cast<void*>(HandleOf(b));
}

// A fixed block keeps its address unless GMEM_MOVEABLE allows a move; it
// can shrink in place but not grow.
HGLOBAL Resize(Heap& h, Block* b, SIZE_T bytes, UINT flags) {
    bool mayMove = b->movable || (flags & GMEM_MOVEABLE);
    size_t grow = bytes > b->size ? bytes - b->size : 0;
    if ((!mayMove && grow) || (b->movable && b->locks && grow && !(flags & GMEM_MOVEABLE)) ||
        !Allowed(h, grow)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* data = b->data;
    if (grow) {
        data = std::realloc(b->data, bytes);
        if (!data) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        if (flags & GMEM_ZEROINIT) std::memset(static_cast<char*>(data) + b->size, 0, grow);
    }
    h.byHandle.erase(HandleOf(b));
    h.byData.erase(b->data);
    h.liveBytes = h.liveBytes - b->size + bytes;
    b->data = data;
    b->size = bytes;
    h.byHandle[HandleOf(b)] = b;
    h.byData[b->data] = b;
    return const_cast<void*>(HandleOf(b));
}

// Runs f on the block of a handle under the heap's lock; an unknown handle
// gives 'failed' and ERROR_INVALID_HANDLE.
template <typename R, typename F>
R OnBlock(HGLOBAL mem, R failed, F f) {
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    Block* b = Find(h, mem);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return failed;
    }
    return f(h, b);
}

}  // namespace

WINBASEAPI HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    return Allocate(uFlags, dwBytes);
}

WINBASEAPI HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) { return Release(hMem); }

WINBASEAPI HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
    return OnBlock(hMem, static_cast<HGLOBAL>(nullptr), [&](Heap& h, Block* b) {
        return (uFlags & GMEM_MODIFY) ? Modify(h, b, uFlags) : Resize(h, b, dwBytes, uFlags);
    });
}

WINBASEAPI LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
    return OnBlock(hMem, static_cast<LPVOID>(nullptr), [](Heap&, Block* b) -> LPVOID {
        if (b->movable) ++b->locks;
        return b->data;
    });
}

// Nonzero while the block stays locked; zero with NO_ERROR when the last lock
// goes. Fixed blocks are always locked.
WINBASEAPI BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
    return OnBlock(hMem, FALSE, [](Heap&, Block* b) -> BOOL {
        if (!b->movable) return TRUE;
        if (b->locks == 0) {
            SetLastError(ERROR_NOT_LOCKED);
            return FALSE;
        }
        if (--b->locks) return TRUE;
        SetLastError(NO_ERROR);
        return FALSE;
    });
}

WINBASEAPI SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
    return OnBlock(hMem, SIZE_T{0}, [](Heap&, Block* b) { return b->size; });
}

WINBASEAPI HGLOBAL WINAPI GlobalHandle(LPCVOID pMem) {
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    auto it = h.byData.find(pMem);
    if (it == h.byData.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<void*>(HandleOf(it->second));
}

WINBASEAPI HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) { return Allocate(uFlags, uBytes); }

WINBASEAPI HLOCAL WINAPI LocalFree(HLOCAL hMem) { return Release(hMem); }

namespace winplat::k32 {

void HeapFailAt(unsigned long nth) {
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    h.failAt = nth;
}

bool HeapFailPending() {
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    return h.failAt != 0;
}

void HeapBudget(size_t liveBytes) {
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    h.budget = liveBytes;
}

size_t HeapLiveBlocks() {
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    return h.byHandle.size();
}

size_t HeapLiveBytes() {
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    return h.liveBytes;
}

}  // namespace winplat::k32
