// The device's four caches of adjusted colours: text, paths and brushes,
// and the pair for images.
#include "arena.h"
#include "coloradjust.h"
#include "device.h"
#include "pdev.h"

void CreateColorCaches(PDEV* dev) {
    for (COLORCACHE*& cache : dev->dvColorCache) cache = CreateColorCache();
    dev->dvImageCaches = static_cast<IMAGECACHES*>(DrvAlloc(sizeof(IMAGECACHES)));
    if (!dev->dvImageCaches) return;
    dev->dvImageCaches->pcFlagged = CreateColorCache();
    dev->dvImageCaches->pcUnflagged = CreateColorCache();
}

void ResetColorCaches(PDEV* dev) {
    for (COLORCACHE* cache : dev->dvColorCache) ClearColorCache(cache);
    if (!dev->dvImageCaches) return;
    ClearColorCache(dev->dvImageCaches->pcFlagged);
    ClearColorCache(dev->dvImageCaches->pcUnflagged);
}

void FreeColorCaches(PDEV* dev) {
    for (COLORCACHE*& cache : dev->dvColorCache) {
        FreeColorCache(cache);
        cache = nullptr;
    }
    if (!dev->dvImageCaches) return;
    FreeColorCache(dev->dvImageCaches->pcFlagged);
    FreeColorCache(dev->dvImageCaches->pcUnflagged);
    DrvFree(dev->dvImageCaches);
    dev->dvImageCaches = nullptr;
}
