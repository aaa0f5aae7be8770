// Minimal global and local heaps: fixed blocks only. To be replaced by the
// full heap with movable blocks, sizes and fault injection.
#include <cstdlib>
#include <cstring>

#include "windows.h"

namespace {
struct Header {
    size_t size;
    size_t pad;
};
}  // namespace

WINBASEAPI HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + (dwBytes ? dwBytes : 1)));
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    h->size = dwBytes;
    if (uFlags & GMEM_ZEROINIT) std::memset(h + 1, 0, dwBytes);
    return h + 1;
}

WINBASEAPI HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
    if (hMem) std::free(static_cast<Header*>(hMem) - 1);
    return nullptr;
}

WINBASEAPI LPVOID WINAPI GlobalLock(HGLOBAL hMem) { return hMem; }
WINBASEAPI BOOL WINAPI GlobalUnlock(HGLOBAL hMem) { return TRUE; }
WINBASEAPI SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
    return hMem ? (static_cast<Header*>(hMem) - 1)->size : 0;
}
WINBASEAPI HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) { return GlobalAlloc(uFlags, uBytes); }
WINBASEAPI HLOCAL WINAPI LocalFree(HLOCAL hMem) { return GlobalFree(hMem); }
