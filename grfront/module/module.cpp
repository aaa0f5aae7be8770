// The exports of tqdraw.dll: the driver entry, the driver-level queries and
// the table of 28 hooks handed to the graphics engine. Each hook is a thin
// entry that passes the process's module record to its implementation.
#include <winddi.h>

#include "drvmodules.h"
#include "hooks.h"

namespace {

// Set when the process attaches and read by the DrvEnablePDEV entry, which hands it to the
// implementation.
HMODULE g_hModule;

// The hooks as the engine calls them.
namespace entry {

// Written out by hand because it differs from the other hooks: it sets up the module record before
// using it and passes the driver handle and module handle along. The others just fetch the record
// with DriverModules(), so they depend on the engine enabling a device first, as the DDI has it.
DHPDEV WINAPI DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns,
                            ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                            LPWSTR pwszDeviceName, HANDLE hDriver) {
    // A null device handle is how the engine learns that enabling failed.
    if (!InitDriverModules(hDriver)) return nullptr;
    return ::DrvEnablePDEV(DriverModules(), pdm, pwszLogAddress, cPat, phsurfPatterns, cjCaps,
                           pdevcaps, cjDevInfo, pdi, hdev, pwszDeviceName, hDriver, g_hModule);
}

// Every other hook: the same call with the module record in front.
#define THIN_ENTRY(ret, name, params, args) \
    ret WINAPI name params { return ::name(DriverModules(), args); }
// P and A let a list with commas travel as one macro argument. P keeps the parentheses, which
// become the parameter list; A drops them, so the names can follow DriverModules() in the call.
#define P(...) (__VA_ARGS__)
#define A(...) __VA_ARGS__

// The leading :: in the macro picks the implementation at global scope rather than the entry of
// the same name. Parameters must match the engine's prototype in type and order, as HOOK casts the
// function and the compiler can't compare the two. The VOID hooks share the macro because C++
// allows returning a void expression.
THIN_ENTRY(BOOL, DrvResetPDEV, P(DHPDEV o, DHPDEV n), A(o, n))
THIN_ENTRY(VOID, DrvCompletePDEV, P(DHPDEV d, HDEV h), A(d, h))
THIN_ENTRY(VOID, DrvDisablePDEV, P(DHPDEV d), A(d))
THIN_ENTRY(HSURF, DrvEnableSurface, P(DHPDEV d), A(d))
THIN_ENTRY(VOID, DrvDisableSurface, P(DHPDEV d), A(d))
THIN_ENTRY(BOOL, DrvBitBlt,
           P(SURFOBJ* t, SURFOBJ* s, SURFOBJ* k, CLIPOBJ* c, XLATEOBJ* x, RECTL* r, POINTL* ps,
             POINTL* pk, BRUSHOBJ* b, POINTL* pb, ROP4 rop),
           A(t, s, k, c, x, r, ps, pk, b, pb, rop))
THIN_ENTRY(BOOL, DrvStretchBlt,
           P(SURFOBJ* t, SURFOBJ* s, SURFOBJ* k, CLIPOBJ* c, XLATEOBJ* x, COLORADJUSTMENT* ca,
             POINTL* ht, RECTL* rd, RECTL* rs, POINTL* pk, ULONG mode),
           A(t, s, k, c, x, ca, ht, rd, rs, pk, mode))
THIN_ENTRY(BOOL, DrvCopyBits,
           P(SURFOBJ* t, SURFOBJ* s, CLIPOBJ* c, XLATEOBJ* x, RECTL* r, POINTL* ps),
           A(t, s, c, x, r, ps))
THIN_ENTRY(BOOL, DrvTextOut,
           P(SURFOBJ* s, STROBJ* st, FONTOBJ* f, CLIPOBJ* c, RECTL* re, RECTL* ro, BRUSHOBJ* bf,
             BRUSHOBJ* bo, POINTL* po, MIX mix),
           A(s, st, f, c, re, ro, bf, bo, po, mix))
THIN_ENTRY(BOOL, DrvSendPage, P(SURFOBJ* s), A(s))
THIN_ENTRY(BOOL, DrvStrokePath,
           P(SURFOBJ* s, PATHOBJ* p, CLIPOBJ* c, XFORMOBJ* x, BRUSHOBJ* b, POINTL* pb,
             LINEATTRS* la, MIX mix),
           A(s, p, c, x, b, pb, la, mix))
THIN_ENTRY(BOOL, DrvFillPath,
           P(SURFOBJ* s, PATHOBJ* p, CLIPOBJ* c, BRUSHOBJ* b, POINTL* pb, MIX mix, FLONG fl),
           A(s, p, c, b, pb, mix, fl))
THIN_ENTRY(BOOL, DrvStrokeAndFillPath,
           P(SURFOBJ* s, PATHOBJ* p, CLIPOBJ* c, XFORMOBJ* x, BRUSHOBJ* bs, LINEATTRS* la,
             BRUSHOBJ* bf, POINTL* pb, MIX mix, FLONG fl),
           A(s, p, c, x, bs, la, bf, pb, mix, fl))
THIN_ENTRY(BOOL, DrvRealizeBrush,
           P(BRUSHOBJ* b, SURFOBJ* t, SURFOBJ* p, SURFOBJ* k, XLATEOBJ* x, ULONG hatch),
           A(b, t, p, k, x, hatch))
THIN_ENTRY(BOOL, DrvStartPage, P(SURFOBJ* s), A(s))
THIN_ENTRY(BOOL, DrvStartDoc, P(SURFOBJ* s, LPWSTR name, DWORD job), A(s, name, job))
THIN_ENTRY(ULONG, DrvEscape, P(SURFOBJ* s, ULONG esc, ULONG cjIn, PVOID in, ULONG cjOut, PVOID out),
           A(s, esc, cjIn, in, cjOut, out))
THIN_ENTRY(BOOL, DrvEndDoc, P(SURFOBJ* s, FLONG fl), A(s, fl))
THIN_ENTRY(ULONG, DrvGetGlyphMode, P(DHPDEV d, FONTOBJ* f), A(d, f))
THIN_ENTRY(BOOL, DrvStartBanding, P(SURFOBJ* s, POINTL* p), A(s, p))
THIN_ENTRY(BOOL, DrvNextBand, P(SURFOBJ* s, POINTL* p), A(s, p))
THIN_ENTRY(PIFIMETRICS, DrvQueryFont, P(DHPDEV d, ULONG_PTR file, ULONG face, ULONG_PTR* id),
           A(d, file, face, id))
THIN_ENTRY(LONG, DrvQueryFontData,
           P(DHPDEV d, FONTOBJ* f, ULONG mode, HGLYPH g, GLYPHDATA* gd, PVOID pv, ULONG cj),
           A(d, f, mode, g, gd, pv, cj))
THIN_ENTRY(PVOID, DrvQueryFontTree,
           P(DHPDEV d, ULONG_PTR file, ULONG face, ULONG mode, ULONG_PTR* id),
           A(d, file, face, mode, id))
THIN_ENTRY(HANDLE, DrvIcmCreateColorTransform,
           P(DHPDEV d, LOGCOLORSPACEW* cs, PVOID src, ULONG cjSrc, PVOID dst, ULONG cjDst,
             PVOID trg, ULONG cjTrg, DWORD reserved),
           A(d, cs, src, cjSrc, dst, cjDst, trg, cjTrg, reserved))
THIN_ENTRY(BOOL, DrvIcmDeleteColorTransform, P(DHPDEV d, HANDLE x), A(d, x))
THIN_ENTRY(BOOL, DrvIcmCheckBitmapBits, P(DHPDEV d, HANDLE x, SURFOBJ* s, PBYTE r), A(d, x, s, r))

#undef THIN_ENTRY
#undef P
#undef A

}  // namespace entry

// Pastes the name into both the DDI index and the entry, so a slot can't pair one hook's index
// with another's function. The casts discard the signature, since PFN is one generic function
// type.
#define HOOK(name) \
    { INDEX_##name, reinterpret_cast<PFN>(reinterpret_cast<void*>(entry::name)) }

// The hooks in the order the engine receives them.
const DRVFN kHooks[] = {
    HOOK(DrvEnablePDEV),
    HOOK(DrvResetPDEV),
    HOOK(DrvCompletePDEV),
    HOOK(DrvDisablePDEV),
    HOOK(DrvEnableSurface),
    HOOK(DrvDisableSurface),
    HOOK(DrvBitBlt),
    HOOK(DrvStretchBlt),
    HOOK(DrvCopyBits),
    HOOK(DrvTextOut),
    HOOK(DrvSendPage),
    HOOK(DrvStrokePath),
    HOOK(DrvFillPath),
    HOOK(DrvStrokeAndFillPath),
    HOOK(DrvRealizeBrush),
    HOOK(DrvStartPage),
    HOOK(DrvStartDoc),
    HOOK(DrvEscape),
    HOOK(DrvEndDoc),
    HOOK(DrvGetGlyphMode),
    HOOK(DrvStartBanding),
    HOOK(DrvNextBand),
    HOOK(DrvQueryFont),
    HOOK(DrvQueryFontData),
    HOOK(DrvQueryFontTree),
    HOOK(DrvIcmCreateColorTransform),
    HOOK(DrvIcmDeleteColorTransform),
    HOOK(DrvIcmCheckBitmapBits),
};
// Stops the build when a hook is added or dropped without changing the expected count.
// DrvEnableDriver takes its count from the same array, so the two can't drift apart.
static_assert(sizeof kHooks / sizeof kHooks[0] == 28);

#undef HOOK

// Does no more than keep the module handle; the module record is set up later, in DrvEnablePDEV.
// Every reason returns TRUE, so attaching never fails here.
BOOL WINAPI DllEntryPoint(HINSTANCE hModule, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_hModule = hModule;
    return TRUE;
}

}  // namespace

DLL_ENTRY_POINT(DllEntryPoint);

extern "C" {

// Answers the one question of whether this is a user-mode driver. A caller may pass no buffer to
// learn the size: it gets 4 in pcbNeeded, FALSE and ERROR_INSUFFICIENT_BUFFER, then calls again
// with room for a DWORD.
DECLSPEC_EXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf,
                                               PDWORD pcbNeeded) {
    if (dwMode != DRVQUERY_USERMODE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Must come before the buffer test, so that the size is reported on the failing call too.
    if (pcbNeeded) *pcbNeeded = sizeof(DWORD);
    if (!pBuffer || cbBuf < sizeof(DWORD)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    *static_cast<DWORD*>(pBuffer) = 1;  // a user-mode driver
    return TRUE;
}

// The record holds a pointer, so its size is the native one.
DECLSPEC_EXPORT BOOL WINAPI DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
    // Newer engines pass; only those older than NT 4 are refused.
    if (iEngineVersion < DDI_DRIVER_VERSION_NT4) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return FALSE;
    }
    if (cj < sizeof(DRVENABLEDATA) || !pded) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Comes after the checks, so a refused call isn't noted.
    NoteDriverEnabled(iEngineVersion, cj);
    // The version reported is fixed and doesn't follow iEngineVersion, so a newer engine also sees
    // an NT 4 level driver.
    pded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
    pded->c = sizeof kHooks / sizeof kHooks[0];
    // The engine gets a pointer to the table, not a copy, so the table must have static storage.
    // The cast only satisfies the field's type; nothing here writes through it.
    pded->pdrvfn = const_cast<DRVFN*>(kHooks);
    return TRUE;
}

// Ends the driver as a whole; a single device is ended through the DrvDisablePDEV hook.
DECLSPEC_EXPORT VOID WINAPI DrvDisableDriver() { DisableDriverModules(); }

}  // extern "C"
