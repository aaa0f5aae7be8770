// mscms.dll: the colour management functions under their own names, each
// passed to libwinplat, which keeps the profiles and transforms.
#include "mscms/entries.h"

namespace {

// The exports below have the same names as the functions in libwinplat, so a plain call to
// CloseColorProfile inside CloseColorProfile would call itself without end. The table's pointers
// lead to the other one.
const winplat::cms::Entries& E() { return winplat::cms::ColorEntries(); }

// Nothing to set up: the state lives in libwinplat.
BOOL WINAPI ColourEntry(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // namespace

DLL_ENTRY_POINT(ColourEntry);

extern "C" {

DECLSPEC_EXPORT HPROFILE WINAPI OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess,
                                                  DWORD dwShareMode, DWORD dwCreationMode) {
    // Nothing here touches the last error after the call, so a code set in libwinplat is still
    // there for the caller; the other exports keep to this too.
    return E().openColorProfileW(pProfile, dwDesiredAccess, dwShareMode, dwCreationMode);
}

DECLSPEC_EXPORT BOOL WINAPI CloseColorProfile(HPROFILE hProfile) {
    return E().closeColorProfile(hProfile);
}

DECLSPEC_EXPORT BOOL WINAPI IsColorProfileValid(HPROFILE hProfile, PBOOL pbValid) {
    return E().isColorProfileValid(hProfile, pbValid);
}

DECLSPEC_EXPORT BOOL WINAPI GetColorDirectoryW(PCWSTR pMachineName, PWSTR pBuffer, PDWORD pdwSize) {
    return E().getColorDirectoryW(pMachineName, pBuffer, pdwSize);
}

DECLSPEC_EXPORT HTRANSFORM WINAPI CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace,
                                                        HPROFILE hDestProfile,
                                                        HPROFILE hTargetProfile, DWORD dwFlags) {
    // A null hTargetProfile goes through as it is and means no proofing: the chain then has two
    // profiles instead of four.
    return E().createColorTransformW(pLogColorSpace, hDestProfile, hTargetProfile, dwFlags);
}

DECLSPEC_EXPORT BOOL WINAPI DeleteColorTransform(HTRANSFORM hxform) {
    return E().deleteColorTransform(hxform);
}

DECLSPEC_EXPORT BOOL WINAPI TranslateBitmapBits(HTRANSFORM hColorTransform, PVOID pSrcBits,
                                                BMFORMAT bmInput, DWORD dwWidth, DWORD dwHeight,
                                                DWORD dwInputStride, PVOID pDestBits,
                                                BMFORMAT bmOutput, DWORD dwOutputStride,
                                                PBMCALLBACKFN pfnCallBack, LPARAM ulCallbackData) {
    // The callback runs inside this call, after each translated row: for a height of 3 it gets (3,
    // 1), (3, 2) and (3, 3) with ulCallbackData. A zero return ends the call with ERROR_CANCELLED.
    return E().translateBitmapBits(hColorTransform, pSrcBits, bmInput, dwWidth, dwHeight,
                                   dwInputStride, pDestBits, bmOutput, dwOutputStride, pfnCallBack,
                                   ulCallbackData);
}

}  // extern "C"
