// The system's colour management: MSCMS.DLL loaded by name, the printer's
// first associated profile found through a printer DC of its default
// settings, and one transform from the standard colour space to it.
#include "cms.h"

#include <cstring>
#include <winspool.h>

#include "arena.h"
#include "pdev.h"

namespace {

template <typename F>
bool Bind(HMODULE m, const char* name, F* fn) {
    *fn = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
    return *fn != nullptr;
}

// In the order they are asked for; the first missing one fails.
bool BindFunctions(CMSSTATE* c) {
    HMODULE m = c->hMscms;
    return Bind(m, "OpenColorProfileW", &c->pfnOpenColorProfileW) &&
           Bind(m, "IsColorProfileValid", &c->pfnIsColorProfileValid) &&
           Bind(m, "CloseColorProfile", &c->pfnCloseColorProfile) &&
           Bind(m, "GetColorDirectoryW", &c->pfnGetColorDirectoryW) &&
           Bind(m, "CreateColorTransformW", &c->pfnCreateColorTransformW) &&
           Bind(m, "DeleteColorTransform", &c->pfnDeleteColorTransform) &&
           Bind(m, "TranslateBitmapBits", &c->pfnTranslateBitmapBits);
}

void Release(CMSSTATE* c) {
    if (c->hTransform && c->pfnDeleteColorTransform) c->pfnDeleteColorTransform(c->hTransform);
    if (c->hProfile && c->pfnCloseColorProfile) c->pfnCloseColorProfile(c->hProfile);
    if (c->hMscms) FreeLibrary(c->hMscms);
    BYTE intent = c->bIntent;
    WCHAR device[CMS_DEVICE_CHARS];
    std::memcpy(device, c->szDevice, sizeof device);
    std::memset(c, 0, sizeof *c);
    c->bIntent = intent;
    std::memcpy(c->szDevice, device, sizeof device);
}

// The settings' device name, cut to fit with its NUL.
void CopyDeviceName(CMSSTATE* c, const WCHAR* name) {
    int n = 0;
    for (; n < CMS_DEVICE_CHARS - 1 && name[n]; n++) c->szDevice[n] = name[n];
    c->szDevice[n] = 0;
}

// A name that fills the field may have been cut: the whole one comes from
// the printer. Freed with DrvFree; NULL when it cannot be had.
WCHAR* WholePrinterName(HANDLE printer) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (!needed) return nullptr;
    auto* info = static_cast<PRINTER_INFO_2W*>(DrvAlloc(needed));
    if (!info) return nullptr;
    WCHAR* name = nullptr;
    if (GetPrinterW(printer, 2, reinterpret_cast<BYTE*>(info), needed, &needed) &&
        info->pPrinterName) {
        size_t n = 0;
        while (info->pPrinterName[n]) n++;
        name = static_cast<WCHAR*>(DrvAlloc((n + 1) * sizeof(WCHAR)));
        if (name) DrvWStrCopy(name, info->pPrinterName);
    }
    DrvFree(info);
    return name;
}

bool NameMayBeCut(const CMSSTATE* c) {
    int n = 0;
    while (c->szDevice[n]) n++;
    return n == CMS_DEVICE_CHARS - 1;
}

}  // namespace

CMSSTATE* AllocCmsState(void) {
    auto* c = static_cast<CMSSTATE*>(DrvAlloc(sizeof(CMSSTATE)));
    if (c) std::memset(c, 0, sizeof *c);
    return c;
}

void FreeCmsState(CMSSTATE* cms) {
    if (!cms) return;
    Release(cms);
    DrvFree(cms);
}

BOOL WINAPI ContinueProc(ULONG, ULONG, LPARAM) { return 1; }

int CALLBACK FirstProfileProc(LPWSTR profile, LPARAM name) {
    auto* out = reinterpret_cast<WCHAR*>(name);
    int n = 0;
    for (; profile && n < CMS_PROFILE_CHARS - 1 && profile[n]; n++) out[n] = profile[n];
    out[n] = 0;
    return 0;
}

// The printer's default settings are handed to CreateDCW only when they
// were read whole.
HDC CreatePrinterDC(LPCWSTR device) {
    auto* name = const_cast<LPWSTR>(device);
    LONG cb = DocumentPropertiesW(nullptr, nullptr, name, nullptr, nullptr, 0);
    if (cb <= 0) return nullptr;
    auto* settings = static_cast<DEVMODEW*>(DrvAlloc(static_cast<SIZE_T>(cb)));
    if (!settings) return nullptr;
    HDC dc = nullptr;
    if (DocumentPropertiesW(nullptr, nullptr, name, settings, nullptr, DM_OUT_BUFFER) == IDOK)
        dc = CreateDCW(TEXT("WINSPOOL"), device, nullptr, settings);
    DrvFree(settings);
    return dc;
}

BOOL FindPrinterProfile(LPCWSTR device, WCHAR* name) {
    name[0] = 0;
    HDC dc = CreatePrinterDC(device);
    if (!dc) return FALSE;
    EnumICMProfilesW(dc, FirstProfileProc, reinterpret_cast<LPARAM>(name));
    DeleteDC(dc);
    return name[0] != 0;
}

HPROFILE OpenPrinterProfile(CMSSTATE* cms, LPCWSTR device) {
    if (!cms->pfnOpenColorProfileW || !cms->pfnIsColorProfileValid || !cms->pfnCloseColorProfile)
        return nullptr;
    WCHAR name[CMS_PROFILE_CHARS];
    if (!FindPrinterProfile(device, name)) return nullptr;
    DWORD length = 0;
    while (name[length]) length++;
    PROFILE p{PROFILE_FILENAME, name, 2 * (length + 1)};
    HPROFILE h = cms->pfnOpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!h) return nullptr;
    BOOL valid = FALSE;
    if (!cms->pfnIsColorProfileValid(h, &valid) || !valid) {
        cms->pfnCloseColorProfile(h);
        return nullptr;
    }
    return h;
}

int InitSystemCms(PDEV* dev) {
    CMSSTATE* cms = dev ? dev->dvCmsState : nullptr;
    if (!cms) return 0;
    Release(cms);
    cms->bIntent = static_cast<BYTE>(dev->dvDevmode.pd.pdIcmIntent & 0xFF);
    CopyDeviceName(cms, dev->dvDevmode.dm.dmDeviceName);
    cms->hMscms = LoadLibraryW(TEXT("MSCMS.DLL"));
    if (!cms->hMscms || !BindFunctions(cms)) return 0;
    // A name that may be cut, or none (settings built from the model's
    // defaults carry no name), comes from the printer.
    const bool ask = cms->szDevice[0] == 0 || NameMayBeCut(cms);
    WCHAR* whole = ask ? WholePrinterName(dev->dvPrinter) : nullptr;
    if (ask && !whole) return 0;
    cms->hProfile = OpenPrinterProfile(cms, whole ? whole : cms->szDevice);
    DrvFree(whole);
    if (!cms->hProfile) return 0;
    LOGCOLORSPACEW cs;
    std::memset(&cs, 0, sizeof cs);
    cs.lcsSignature = LCS_SIGNATURE;
    cs.lcsVersion = 0x400;
    cs.lcsSize = sizeof cs;
    cs.lcsCSType = LCS_WINDOWS_COLOR_SPACE;
    cs.lcsIntent = cms->bIntent;
    cms->hTransform = cms->pfnCreateColorTransformW(&cs, cms->hProfile, nullptr, BEST_MODE);
    return 1;
}

int ReleaseSystemCms(PDEV* dev) {
    if (dev && dev->dvCmsState) Release(dev->dvCmsState);
    return 1;
}

// The formats name channels from the most significant byte, so both put
// blue first in memory: the COLORREF's bytes are turned round and back.
BOOL TranslateCmsColor(CMSSTATE* cms, PVOID in, PVOID out, int flag) {
    if (!cms || !cms->hTransform || !cms->pfnTranslateBitmapBits || !in || !out) return 0;
    const BYTE* rgb = static_cast<const BYTE*>(in);
    BYTE src[4] = {rgb[2], rgb[1], rgb[0], static_cast<BYTE>(flag ? rgb[3] : 0)};
    BYTE dst[4] = {0, 0, 0, src[3]};
    BMFORMAT format = flag ? BM_xRGBQUADS : BM_RGBTRIPLETS;
    BOOL ok = cms->pfnTranslateBitmapBits(cms->hTransform, src, format, 1, 1, 0, dst, format, 0,
                                          ContinueProc, 0);
    if (ok) {
        BYTE* res = static_cast<BYTE*>(out);
        res[0] = dst[2];
        res[1] = dst[1];
        res[2] = dst[0];
        if (flag) res[3] = dst[3];
    }
    return ok;
}
