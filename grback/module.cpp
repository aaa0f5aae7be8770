// The exports of tqemit.dll: the module functions, the table of writer
// functions and the dispatch of each call by the kind of its context.
#include "image.h"
#include "writer.h"

namespace {

HINSTANCE g_hInstance;

// Only process attach is handled, so thread attach and detach calls are switched off for this DLL.
// The result is TRUE for every reason, which means the entry point never makes a load fail.
BOOL WINAPI TqEmitEntry(HINSTANCE hinst, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(hinst);
        g_hInstance = hinst;
    }
    return TRUE;
}

// Kinds 1 and 2 are the recorders; every other kind is served as a direct writer.
bool IsRecorder(const DLCONTEXT* ctx) {
    return ctx->wKind == DL_KIND_OVERLAY || ctx->wKind == DL_KIND_PAGESTORE;
}

// Follows the context's own pWriter pointer instead of casting the context, so pWriter must be set
// before a context reaches any entry that calls this.
DL_WRITER* Writer(DLCONTEXT* ctx) { return ctx->pWriter; }

// Entries whose code for a kind is not part of this module yet.
const LONG kNotServed = DLERR_PARAM;

}  // namespace

DLL_ENTRY_POINT(TqEmitEntry);

extern "C" {

// The context handed out is the head member inside the DL_WRITER, not a separate object, so it
// lives exactly as long as the writer. The null test on w comes before the address is taken, so
// that a failed DirectCreate is reported as NULL.
DECLSPEC_EXPORT DLCONTEXT* DlInitialize(DL_INITINFO* pInit) {
    if (!pInit) return nullptr;
    // Only the bits under DLI_KIND_MASK choose the kind; other bits in wKind do not affect the
    // choice. Any masked value except the two recorder kinds creates a direct writer.
    switch (pInit->wKind & DLI_KIND_MASK) {
    case DLI_KIND_OVERLAY:
    case DLI_KIND_PAGESTORE: return nullptr;
    default: {
        DL_WRITER* w = DirectCreate(pInit);
        return w ? &w->head : nullptr;
    }
    }
}

// The null test has to come first, because IsRecorder reads ctx->wKind. The job, page and query
// entries below keep the same order: null, then recorder, then the direct writer.
DECLSPEC_EXPORT LONG DlTerminate(DLCONTEXT* ctx) {
    if (!ctx) return DLERR_PARAM;
    if (IsRecorder(ctx)) return kNotServed;
    return DirectTerminate(Writer(ctx));
}

DECLSPEC_EXPORT LONG DlJobStart(DLCONTEXT* ctx, DL_JOBINFO* pJob) {
    if (!ctx) return DLERR_PARAM;
    if (IsRecorder(ctx)) return kNotServed;
    LONG st = DirectJobStart(Writer(ctx), pJob);
    // The font cache is set up only once the job start has returned 0. A nonzero status goes back
    // unchanged with no setup done; otherwise the status of the setup becomes the result.
    return st == 0 ? FontCacheSetup(Writer(ctx)) : st;
}

DECLSPEC_EXPORT LONG DlJobEnd(DLCONTEXT* ctx, DL_ENDINFO*) {
    if (!ctx) return DLERR_PARAM;
    if (IsRecorder(ctx)) return kNotServed;
    // Undoes DlJobStart in reverse: the font cache is released while the writer's job is still
    // open, and only then is the job ended.
    FontCacheRelease(Writer(ctx));
    return DirectJobEnd(Writer(ctx));
}

DECLSPEC_EXPORT LONG DlPageStart(DLCONTEXT* ctx, DL_PAGEINFO* pPage) {
    if (!ctx) return DLERR_PARAM;
    if (IsRecorder(ctx)) return kNotServed;
    return DirectPageStart(Writer(ctx), pPage);
}

DECLSPEC_EXPORT LONG DlPageEnd(DLCONTEXT* ctx, DL_ENDINFO*) {
    if (!ctx) return DLERR_PARAM;
    if (IsRecorder(ctx)) return kNotServed;
    return DirectPageEnd(Writer(ctx));
}

DECLSPEC_EXPORT LONG DlAbort(DLCONTEXT* ctx) {
    if (!ctx) return DLERR_PARAM;
    if (IsRecorder(ctx)) return kNotServed;
    return DirectAbort(Writer(ctx));
}

// A null context and a recorder both give -1 here, not DLERR_PARAM as in the job and page entries,
// so callers have to test for a different value.
DECLSPEC_EXPORT LONG DlGetInfo(DLCONTEXT* ctx, WORD wQuery, LONG_PTR) {
    if (!ctx) return -1;
    if (IsRecorder(ctx)) return -1;
    return DirectGetInfo(Writer(ctx), wQuery);
}

DECLSPEC_EXPORT LONG DlControl(DLCONTEXT* ctx, DWORD dwCode, PVOID pData, LONG_PTR) {
    if (!ctx) return -1;
    if (IsRecorder(ctx)) return kNotServed;
    return DirectControl(Writer(ctx), dwCode, pData);
}

DECLSPEC_EXPORT LONG DlFontFlush(DLCONTEXT* ctx) {
    if (!ctx) return DLERR_PARAM;
    // A recorder keeps its context unchanged.
    if (ctx->wKind != DL_KIND_DIRECT) return 0;
    // The same pair that DlJobStart and DlJobEnd spread over a job runs here back to back. Release
    // must come first, since the other order would release what had just been set up.
    FontCacheRelease(Writer(ctx));
    FontCacheSetup(Writer(ctx));
    return 0;
}

// Until the font cache answers, no font is cached.
DECLSPEC_EXPORT LONG DlFontQuery(DLCONTEXT* ctx, DL_GLYPHINFO*) { return ctx ? 0 : DLERR_PARAM; }

DECLSPEC_EXPORT LONG DlFontCache(DLCONTEXT* ctx, DL_GLYPHINFO*) {
    return ctx ? kNotServed : DLERR_PARAM;
}

// The results differ from the drawing entries: 0 for a null context, and 1 for an overlay context
// with nothing played into it. Every other kind gets kNotServed.
DECLSPEC_EXPORT LONG DlPlayOverlay(DLCONTEXT* ctx, DL_PAGEINFO*, LPCWSTR, LONG, const LONG*,
                                   const RECTL*, LONG) {
    if (!ctx) return 0;
    if (ctx->wKind == DL_KIND_OVERLAY) return 1;
    return kNotServed;
}

DECLSPEC_EXPORT HDLCLIP DlClipPath(DLCONTEXT*, DWORD, LONG, const POINTL*, const BYTE*) {
    return nullptr;
}

// Like the drawing entries that follow, up to DlStringOut, this looks at nothing but whether the
// context is null. The kind is not tested, so a direct writer is refused as well.
DECLSPEC_EXPORT LONG DlRectangle(DLCONTEXT* ctx, const RECTL*, DL_PEN*, DL_BRUSH*, DL_ATTR*,
                                 HDLCLIP) {
    return ctx ? kNotServed : DLERR_PARAM;
}

DECLSPEC_EXPORT LONG DlFillRect(DLCONTEXT* ctx, const RECTL*, DL_BRUSH*, DL_ATTR*, HDLCLIP) {
    return ctx ? kNotServed : DLERR_PARAM;
}

DECLSPEC_EXPORT LONG DlPolyline(DLCONTEXT* ctx, LONG, const POINTL*, DL_PEN*, DL_ATTR*, HDLCLIP) {
    return ctx ? kNotServed : DLERR_PARAM;
}

DECLSPEC_EXPORT LONG DlPolygon(DLCONTEXT* ctx, LONG, const POINTL*, DL_PEN*, DL_BRUSH*, DL_ATTR*,
                               HDLCLIP, DWORD) {
    return ctx ? kNotServed : DLERR_PARAM;
}

DECLSPEC_EXPORT LONG DlPolyBezier(DLCONTEXT* ctx, LONG, const POINTL*, DL_PEN*, DL_BRUSH*,
                                  DL_ATTR*, HDLCLIP, const BYTE*, DWORD) {
    return ctx ? kNotServed : DLERR_PARAM;
}

DECLSPEC_EXPORT LONG DlBeginNscan(DLCONTEXT* ctx, DL_PEN*, DL_BRUSH*, DL_ATTR*, const RECTL*) {
    return ctx ? kNotServed : DLERR_PARAM;
}

DECLSPEC_EXPORT LONG DlScanline(DLCONTEXT* ctx, LONG, const DL_SPAN*, LONG_PTR) {
    return ctx ? kNotServed : DLERR_PARAM;
}

DECLSPEC_EXPORT LONG DlEndNscan(DLCONTEXT* ctx) { return ctx ? kNotServed : DLERR_PARAM; }

DECLSPEC_EXPORT LONG DlPixel(DLCONTEXT* ctx, LONG, LONG, DL_ATTR*) {
    return ctx ? kNotServed : DLERR_PARAM;
}

DECLSPEC_EXPORT LONG DlCharOut(DLCONTEXT* ctx, LONG, LONG, const RECTL*, HDLCLIP, WORD,
                               DL_FONTINFO*, DL_ATTR*) {
    return ctx ? kNotServed : DLERR_PARAM;
}

DECLSPEC_EXPORT LONG DlStringOut(DLCONTEXT* ctx, LONG, LONG, const RECTL*, HDLCLIP, const void*,
                                 LONG, DL_FONTINFO*, DL_ATTR*) {
    return ctx ? kNotServed : DLERR_PARAM;
}

// The image encoder's failures stay in the context's status.
DECLSPEC_EXPORT LONG DlStretchBlt(DLCONTEXT* ctx, DL_BLTINFO* pBlt, const BITMAPINFOHEADER* pbmi,
                                  const void* pBits, DL_BRUSH* pBrush, DL_ATTR* pAttr,
                                  HDLCLIP hClip) {
    if (!ctx) return DLERR_PARAM;
    // Only a direct writer reaches the image encoder. Other kinds also get 0, although nothing is
    // drawn for them.
    if (ctx->wKind == DL_KIND_DIRECT) ImageStretchBlt(Writer(ctx), pBlt, pbmi, pBits, pBrush, pAttr, hClip);
    return 0;
}

DECLSPEC_EXPORT LONG DlBitBltEx(DLCONTEXT* ctx, DL_BLTINFO* pBlt, DL_SURFACE* pSurface,
                                DL_BRUSH* pBrush, DL_ATTR* pAttr, HDLCLIP hClip) {
    if (!ctx) return DLERR_PARAM;
    if (ctx->wKind != DL_KIND_DIRECT) return kNotServed;
    // DlFillRect goes along as a callback. In this module it refuses every call, so a fill
    // requested through it draws nothing and returns DLERR_PARAM. Unlike DlStretchBlt, the status
    // of the image code is passed on.
    return ImageBitBltEx(Writer(ctx), pBlt, pSurface, pBrush, pAttr, hClip, DlFillRect);
}

// The three calls of this blit sequence return 0 without looking at the context, so even a null
// one is accepted.
DECLSPEC_EXPORT LONG DlStartBitBlt(DLCONTEXT*, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR,
                                   LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) {
    return 0;
}

DECLSPEC_EXPORT LONG DlBitBlt(DLCONTEXT*, LONG_PTR) { return 0; }

DECLSPEC_EXPORT LONG DlEndBitBlt(DLCONTEXT*) { return 0; }

}  // extern "C"

namespace {

// The initialiser is positional, so the order must match the members of DLFUNCTIONS. Entries with
// the same signature, such as DlJobEnd and DlPageEnd, could be swapped without the compiler
// noticing.
const DLFUNCTIONS kFunctions = {
    DlInitialize,  DlTerminate, DlJobStart,   DlJobEnd,     DlPageStart,   DlPageEnd,
    DlAbort,       DlGetInfo,   DlControl,    DlFontFlush,  DlFontQuery,   DlFontCache,
    DlPlayOverlay, DlClipPath,  DlRectangle,  DlFillRect,   DlPolyline,    DlPolygon,
    DlPolyBezier,  DlBeginNscan, DlScanline,  DlEndNscan,   DlPixel,       DlCharOut,
    DlStringOut,   DlStretchBlt, DlBitBltEx,  DlStartBitBlt, DlBitBlt,     DlEndBitBlt,
};

}  // namespace

// Only the low word of dwVersion is compared, and on a mismatch neither output is written. Each
// output pointer may be null. The caller receives the address of the constant table itself, not a
// copy, so it must not write through it despite the cast.
extern "C" DECLSPEC_EXPORT BOOL EnableModule(DWORD dwVersion, DWORD* pcEntries, PVOID* ppTable) {
    if (LOWORD(dwVersion) != EM_LEVEL) return FALSE;
    if (pcEntries) *pcEntries = DL_FUNCTION_COUNT;
    if (ppTable) *ppTable = const_cast<DLFUNCTIONS*>(&kFunctions);
    return TRUE;
}

extern "C" DECLSPEC_EXPORT void DisableModule(void) {}
