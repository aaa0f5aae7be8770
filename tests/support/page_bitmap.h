// A surface the engine made for the caller (a printer page rendered by the
// engine alone), locked for reading and deleted with the holder.
#pragma once

#include <winddi.h>

struct PageBitmap {
    HSURF h = nullptr;
    SURFOBJ* so = nullptr;
    explicit PageBitmap(HSURF surface) : h(surface) { so = h ? EngLockSurface(h) : nullptr; }
    ~PageBitmap() {
        if (so) EngUnlockSurface(so);
        if (h) EngDeleteSurface(h);
    }
    PageBitmap(const PageBitmap&) = delete;
    PageBitmap& operator=(const PageBitmap&) = delete;
};
