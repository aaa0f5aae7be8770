// The system's colour management for the driver: MSCMS.DLL bound at run
// time, the printer's first associated profile, one transform from the
// standard colour space to it, and single colours translated through it.
#pragma once

#include <windows.h>
#include <icm.h>

struct PDEV;

#define CMS_DEVICE_CHARS 32    // the settings record's device name
#define CMS_PROFILE_CHARS 260  // a profile name with its NUL

// One per device, zeroed until the first initialisation. The function
// pointers lead into hMscms and are cleared when it is freed.
struct CMSSTATE {
    BYTE bIntent;  // the low byte of pdIcmIntent
    HPROFILE hProfile;
    HTRANSFORM hTransform;
    HMODULE hMscms;
    decltype(&OpenColorProfileW) pfnOpenColorProfileW;
    decltype(&CloseColorProfile) pfnCloseColorProfile;
    decltype(&IsColorProfileValid) pfnIsColorProfileValid;
    decltype(&GetColorDirectoryW) pfnGetColorDirectoryW;  // required, not called
    decltype(&CreateColorTransformW) pfnCreateColorTransformW;
    decltype(&DeleteColorTransform) pfnDeleteColorTransform;
    decltype(&TranslateBitmapBits) pfnTranslateBitmapBits;
    WCHAR szDevice[CMS_DEVICE_CHARS];  // always terminated
};

// A zeroed block from the driver arenas, or NULL.
CMSSTATE* AllocCmsState(void);
// Releases what the block holds, then frees it; NULL is allowed.
void FreeCmsState(CMSSTATE* cms);

// 1 when the library, its seven functions and the printer's profile are
// there (the transform may still be NULL), else 0. What a block held from
// before is released first; what a failed call loaded stays for the release.
int InitSystemCms(PDEV* dev);
// Deletes the transform, closes the profile, frees the library and clears
// them: 1, and a second call does nothing.
int ReleaseSystemCms(PDEV* dev);
// One pixel: in and out hold a COLORREF's bytes (red first); flag non-zero
// takes four bytes (BM_xRGBQUADS), 0 three (BM_RGBTRIPLETS). The result of
// TranslateBitmapBits, or 0 without a transform or a buffer.
BOOL TranslateCmsColor(CMSSTATE* cms, PVOID in, PVOID out, int flag);
// The progress callback of the translation: always go on.
BOOL WINAPI ContinueProc(ULONG ulMax, ULONG ulCurrent, LPARAM lParam);

// Helpers. The profile name goes into the caller's buffer of
// CMS_PROFILE_CHARS characters, one per initialisation.
HPROFILE OpenPrinterProfile(CMSSTATE* cms, LPCWSTR device);
BOOL FindPrinterProfile(LPCWSTR device, WCHAR* name);
HDC CreatePrinterDC(LPCWSTR device);
int CALLBACK FirstProfileProc(LPWSTR profile, LPARAM name);
