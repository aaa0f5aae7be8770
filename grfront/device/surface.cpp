// The device's drawing surface: one 24-bit device surface for the page, or
// the banding bitmap, one vertical strip of the page.
#include "hooks.h"
#include "pdev.h"

namespace {

// Every drawing hook but text, and text too when the device draws it.
constexpr FLONG kSurfaceHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_STROKEPATH | HOOK_FILLPATH |
                                HOOK_STROKEANDFILLPATH | HOOK_COPYBITS;
// Pins the combined value, so a change to the hook list or to a HOOK_ constant stops the build.
static_assert(kSurfaceHooks == 0x4E3);

// The error is saved around the delete so that the caller sees why the set-up failed, not what the
// clean-up left behind.
HSURF Discard(HSURF hsurf) {
    DWORD error = GetLastError();
    EngDeleteSurface(hsurf);
    SetLastError(error);
    return nullptr;
}

HSURF CreateBandingBitmap(PDEV* dev) {
    SIZEL size = {dev->dvBandSize, dev->dvPrintLengthPx};
    // Three bytes a pixel, rounded up to a multiple of four: a width of 10 needs 30 bytes and gets
    // a stride of 32.
    LONG stride = (size.cx * 3 + 3) / 4 * 4;
    HSURF hsurf =
        reinterpret_cast<HSURF>(EngCreateBitmap(size, stride, BMF_24BPP, BMF_USERMEM, nullptr));
    if (!hsurf) return nullptr;
    // No hooks are passed, so GDI draws into the bitmap itself instead of calling the drawing
    // hooks.
    if (!EngAssociateSurface(hsurf, dev->dvHdev, 0) || !EngMarkBandingSurface(hsurf))
        return Discard(hsurf);
    dev->dvBandBitmap = hsurf;
    return hsurf;
}

HSURF CreatePageSurface(PDEV* dev) {
    SIZEL size = {dev->dvPrintWidthPx, dev->dvPrintLengthPx};
    // The PDEV serves as the surface handle, which ties the surface to this device.
    HSURF hsurf = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(dev), size, BMF_24BPP);
    if (!hsurf) return nullptr;
    FLONG hooks = kSurfaceHooks;
    if (dev->dvHookText && dev->dvFontMode != 4) hooks |= HOOK_TEXTOUT;
    if (!EngAssociateSurface(hsurf, dev->dvHdev, hooks)) return Discard(hsurf);
    return hsurf;
}

}  // namespace

HSURF DrvEnableSurface(DRVMODULES*, DHPDEV dhpdev) {
    PDEV* dev = DeviceOf(dhpdev);
    if (!dev) return nullptr;
    // A second enable returns the existing surface. After a failure dvSurface is still null, so a
    // later call tries again.
    if (!dev->dvSurface)
        dev->dvSurface = dev->dvBanding ? CreateBandingBitmap(dev) : CreatePageSurface(dev);
    return dev->dvSurface;
}

VOID DrvDisableSurface(DRVMODULES*, DHPDEV dhpdev) {
    PDEV* dev = DeviceOf(dhpdev);
    if (!dev) return;
    if (dev->dvSurface) EngDeleteSurface(dev->dvSurface);
    dev->dvSurface = nullptr;
    // In banding mode this is the same handle as dvSurface, so it is cleared but not deleted a
    // second time.
    dev->dvBandBitmap = nullptr;
}
