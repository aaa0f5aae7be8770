// The device's colour caches: text, paths and brushes, and the three for
// images.
#include "arena.h"
#include "coloradjust.h"
#include "device.h"
#include "pdev.h"

namespace {

// Creates, clears and frees the colour caches held by a device record: an array inside the record
// and a separately allocated block of three. The block's caches are reached by index, so one loop
// shape serves all three operations. The block can be null after a failed allocation, so each
// operation checks it before touching a slot.
COLORCACHE** ImageCacheSlots(IMAGECACHES* pair, int i) {
    COLORCACHE** slots[] = {&pair->pcFlagged, &pair->pcUnflagged, &pair->pcPlain};
    return slots[i];
}

// Has to match the number of slots in ImageCacheSlots, which does not check its index.
constexpr int kImageCaches = 3;

}  // namespace

void CreateColorCaches(PDEV* dev) {
    for (COLORCACHE*& cache : dev->dvColorCache) cache = CreateColorCache();
    dev->dvImageCaches = static_cast<IMAGECACHES*>(DrvAlloc(sizeof(IMAGECACHES)));
    if (!dev->dvImageCaches) return;
    for (int i = 0; i < kImageCaches; i++)
        *ImageCacheSlots(dev->dvImageCaches, i) = CreateColorCache();
}

void ResetColorCaches(PDEV* dev) {
    for (COLORCACHE* cache : dev->dvColorCache) ClearColorCache(cache);
    if (!dev->dvImageCaches) return;
    for (int i = 0; i < kImageCaches; i++) ClearColorCache(*ImageCacheSlots(dev->dvImageCaches, i));
}

void FreeColorCaches(PDEV* dev) {
    for (COLORCACHE*& cache : dev->dvColorCache) {
        FreeColorCache(cache);
        cache = nullptr;
    }
    if (!dev->dvImageCaches) return;
    for (int i = 0; i < kImageCaches; i++) {
        COLORCACHE** slot = ImageCacheSlots(dev->dvImageCaches, i);
        FreeColorCache(*slot);
        *slot = nullptr;
    }
    // The block goes last because the slots emptied above lie inside it.
    DrvFree(dev->dvImageCaches);
    dev->dvImageCaches = nullptr;
}
