// The colour-management hooks: transforms the engine has made from a
// destination profile in memory. Each transform is kept with the profile it
// was made from, until the engine deletes it or the device goes.
#include <icm.h>

#include "arena.h"
#include "device.h"
#include "devsteps.h"
#include "hooks.h"
#include "pdev.h"

struct ICMXFORM {
    HTRANSFORM hXform;
    HPROFILE hProfile;
    ICMXFORM* pNext;
};

namespace {

void DeleteIcmTransform(ICMXFORM* x) {
    DeleteColorTransform(x->hXform);
    CloseColorProfile(x->hProfile);
    DrvFree(x);
}

// A profile that cannot be used is closed, its error kept.
HANDLE Refuse(HPROFILE profile, ICMXFORM* entry, DWORD error) {
    CloseColorProfile(profile);
    DrvFree(entry);
    SetLastError(error);
    return nullptr;
}

}  // namespace

HANDLE DrvIcmCreateColorTransform(DRVMODULES*, DHPDEV dhpdev, LOGCOLORSPACEW* pLogColorSpace, PVOID,
                                  ULONG, PVOID pvDestProfile, ULONG cjDestProfile, PVOID, ULONG,
                                  DWORD) {
    PDEV* dev = DeviceOf(dhpdev);
    if (!dev) return nullptr;
    PROFILE dest = {PROFILE_MEMBUFFER, pvDestProfile, cjDestProfile};
    HPROFILE profile = OpenColorProfileW(&dest, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!profile) return nullptr;
    auto* entry = static_cast<ICMXFORM*>(DrvAlloc(sizeof(ICMXFORM)));
    if (!entry) return Refuse(profile, nullptr, ERROR_NOT_ENOUGH_MEMORY);
    HTRANSFORM xform = CreateColorTransformW(pLogColorSpace, profile, nullptr, BEST_MODE);
    if (!xform) return Refuse(profile, entry, GetLastError());
    *entry = {xform, profile, dev->dvIcmXform};
    dev->dvIcmXform = entry;
    return xform;
}

// Deletes the transform the engine names; a handle the device did not make
// is refused.
BOOL DrvIcmDeleteColorTransform(DRVMODULES*, DHPDEV dhpdev, HANDLE hcmXform) {
    PDEV* dev = DeviceOf(dhpdev);
    if (!dev) return FALSE;
    for (ICMXFORM** p = &dev->dvIcmXform; *p; p = &(*p)->pNext) {
        if ((*p)->hXform != hcmXform) continue;
        ICMXFORM* found = *p;
        *p = found->pNext;
        DeleteIcmTransform(found);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

// The driver checks no bitmap colours.
BOOL DrvIcmCheckBitmapBits(DRVMODULES*, DHPDEV dhpdev, HANDLE, SURFOBJ*, PBYTE) {
    if (DeviceOf(dhpdev)) SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

void ReleaseIcmTransforms(PDEV* dev) {
    while (ICMXFORM* x = dev->dvIcmXform) {
        dev->dvIcmXform = x->pNext;
        DeleteIcmTransform(x);
    }
}

void MoveIcmTransforms(PDEV* from, PDEV* to) {
    if (!from->dvIcmXform) return;
    ICMXFORM* last = from->dvIcmXform;
    while (last->pNext) last = last->pNext;
    last->pNext = to->dvIcmXform;
    to->dvIcmXform = from->dvIcmXform;
    from->dvIcmXform = nullptr;
}
