// The clip state of a device: made with it, reset at page and job
// boundaries, freed with it.
#include <cstring>

#include "arena.h"
#include "clipcache.h"
#include "pdev.h"

namespace {

template <typename T>
T* Zeroed(SIZE_T cb = sizeof(T)) {
    auto* p = static_cast<T*>(DrvAlloc(cb));
    if (p) std::memset(p, 0, cb);
    return p;
}

}  // namespace

// Makes all five objects before testing them together, so one check covers a failure of any. The
// fields are overwritten without freeing what they held, so a second call needs DestroyClipState
// first.
int CreateClipState(PDEV* dev) {
    if (!dev) return -1;
    dev->dvRectClip = Zeroed<CLIPREC>();
    dev->dvComplexClip = Zeroed<CLIPREC>();
    dev->dvClipBatch = Zeroed<RECTL>(CLIP_BATCH_RECTS * sizeof(RECTL));
    dev->dvClipCache = Zeroed<CLIPCACHE>();
    dev->dvRgnRoot = CreateRegionBuilder();
    dev->dvClipRewind = 0;
    if (dev->dvRectClip && dev->dvComplexClip && dev->dvClipBatch && dev->dvClipCache &&
        dev->dvRgnRoot)
        return 0;
    DestroyClipState(dev);
    return -1;
}

int DestroyClipState(PDEV* dev) {
    if (!dev) return 0;
    DestroyRegionBuilder(dev->dvRgnRoot);
    DrvFree(dev->dvClipCache);
    DrvFree(dev->dvRectClip);
    DrvFree(dev->dvComplexClip);
    DrvFree(dev->dvClipBatch);
    // The fields are nulled because other code tests them: ResetClipCache skips a null cache and
    // EnumClipRegion refuses a device without a root.
    dev->dvRgnRoot = nullptr;
    dev->dvClipCache = nullptr;
    dev->dvRectClip = dev->dvComplexClip = nullptr;
    dev->dvClipBatch = nullptr;
    return 0;
}

// Clears the valid mark alone; the allocation stays until DestroyClipState.
void ResetClipCache(PDEV* dev) {
    if (dev && dev->dvClipCache) dev->dvClipCache->fValid = 0;
}
