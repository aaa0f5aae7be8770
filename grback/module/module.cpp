// The exports of tqemit.dll: the module functions, the table of writer
// functions and the dispatch of each call by the kind of its context.
#include "clip.h"
#include "formrec.h"
#include "image.h"
#include "pagestore.h"
#include "player.h"
#include "records.h"
#include "spans.h"
#include "text.h"
#include "vector.h"
#include "writer.h"

namespace {

// Thread notifications are switched off at process attach, the one reason that is handled. TRUE is
// returned for the others too.
BOOL WINAPI TqEmitEntry(HINSTANCE hinst, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(hinst);
    return TRUE;
}

// Kinds 1 and 2 are the recorders; every other kind is served as a direct writer.
bool IsRecorder(const DLCONTEXT* ctx) {
    return ctx->wKind == DL_KIND_OVERLAY || ctx->wKind == DL_KIND_PAGESTORE;
}

bool IsPageStore(const DLCONTEXT* ctx) { return ctx->wKind == DL_KIND_PAGESTORE; }

// Declared ahead of its definition near the end of the file because DlControl and DlPlayOverlay
// pass the table's address on. Without extern this line would itself be a definition, and a const
// object would then need its initialiser here.
extern const DLFUNCTIONS kFunctions;

DL_WRITER* Writer(DLCONTEXT* ctx) { return ctx->pWriter; }

bool IsForm(const DLCONTEXT* ctx) { return ctx->wKind == DL_KIND_OVERLAY; }
// The reverse of &f->rc.head in DlInitialize. The cast is right only while rc is the first member
// of DL_FORMREC and head the first member of rc, and only for an overlay context, so callers test
// IsForm first.
DL_FORMREC* Form(DLCONTEXT* ctx) { return reinterpret_cast<DL_FORMREC*>(ctx); }

}  // namespace

DLL_ENTRY_POINT(TqEmitEntry);

extern "C" {

// Each kind has its own creator, but the caller always gets a DLCONTEXT pointer: the one embedded
// at rc.head for a form recorder, the one at head for a direct writer, and whatever
// PageStoreCreate returns for a page store. Failed form and direct creations are tested before the
// member address is taken, so they come back as NULL.
DECLSPEC_EXPORT DLCONTEXT* DlInitialize(DL_INITINFO* pInit) {
    if (!pInit) return nullptr;
    switch (pInit->wKind & DLI_KIND_MASK) {
    case DLI_KIND_OVERLAY: {
        DL_FORMREC* f = FormCreate(pInit);
        return f ? &f->rc.head : nullptr;
    }
    case DLI_KIND_PAGESTORE: return PageStoreCreate(pInit);
    default: {
        DL_WRITER* w = DirectCreate(pInit);
        return w ? &w->head : nullptr;
    }
    }
}

// The two recorder kinds are picked out first and whatever is left goes to the direct writer. The
// job, page, abort and control entries dispatch in this way too, after the null test that makes
// reading wKind possible.
DECLSPEC_EXPORT LONG DlTerminate(DLCONTEXT* ctx) {
    if (!ctx) return DLERR_PARAM;
    if (IsPageStore(ctx)) return PageStoreTerminate(PageStore(ctx));
    if (IsForm(ctx)) return FormTerminate(Form(ctx));
    return DirectTerminate(Writer(ctx));
}

DECLSPEC_EXPORT LONG DlJobStart(DLCONTEXT* ctx, DL_JOBINFO* pJob) {
    if (!ctx) return DLERR_PARAM;
    if (IsPageStore(ctx)) return PageStoreJobStart(PageStore(ctx), pJob);
    if (IsForm(ctx)) return FormJobStart(Form(ctx), pJob);
    // Recorders have returned by now, so this entry sets up a font cache for a direct writer only.
    // The setup runs only if the job start gave 0; any other status is returned as it is.
    LONG st = DirectJobStart(Writer(ctx), pJob);
    return st == 0 ? FontCacheSetup(Writer(ctx)) : st;
}

DECLSPEC_EXPORT LONG DlJobEnd(DLCONTEXT* ctx, DL_ENDINFO*) {
    if (!ctx) return DLERR_PARAM;
    if (IsPageStore(ctx)) return PageStoreJobEnd(PageStore(ctx));
    if (IsForm(ctx)) return FormJobEnd(Form(ctx));
    // The span run goes first, then the font cache, and the job itself is ended last, so both are
    // dealt with while the writer's job is still open.
    SpanRunDrop(Writer(ctx));
    FontCacheRelease(Writer(ctx));
    return DirectJobEnd(Writer(ctx));
}

DECLSPEC_EXPORT LONG DlPageStart(DLCONTEXT* ctx, DL_PAGEINFO* pPage) {
    if (!ctx) return DLERR_PARAM;
    if (IsPageStore(ctx)) return PageStorePageStart(PageStore(ctx), pPage);
    if (IsForm(ctx)) return FormPageStart(Form(ctx), pPage);
    // Called ahead of the page start, so that a run left from before is not carried into the new
    // page.
    SpanRunDrop(Writer(ctx));
    return DirectPageStart(Writer(ctx), pPage);
}

DECLSPEC_EXPORT LONG DlPageEnd(DLCONTEXT* ctx, DL_ENDINFO*) {
    if (!ctx) return DLERR_PARAM;
    if (IsPageStore(ctx)) return PageStorePageEnd(PageStore(ctx));
    if (IsForm(ctx)) return FormPageEnd(Form(ctx));
    // The page end is the one entry here that calls SpanRunFinish; page start, job end, abort and
    // page setup call SpanRunDrop. It has to come before DirectPageEnd, while the page is still
    // open.
    SpanRunFinish(Writer(ctx));
    return DirectPageEnd(Writer(ctx));
}

DECLSPEC_EXPORT LONG DlAbort(DLCONTEXT* ctx) {
    if (!ctx) return DLERR_PARAM;
    if (IsPageStore(ctx)) return PageStoreAbort(PageStore(ctx));
    if (IsForm(ctx)) return FormAbort(Form(ctx));
    SpanRunDrop(Writer(ctx));
    return DirectAbort(Writer(ctx));
}

// Null gives -1 here and in DlControl, not DLERR_PARAM. Both recorder kinds share one query
// routine, so IsRecorder is enough and no form or page store test is needed.
DECLSPEC_EXPORT LONG DlGetInfo(DLCONTEXT* ctx, WORD wQuery, LONG_PTR) {
    if (!ctx) return -1;
    if (IsRecorder(ctx)) return RecorderGetInfo(ctx, wQuery);
    return DirectGetInfo(Writer(ctx), wQuery);
}

DECLSPEC_EXPORT LONG DlControl(DLCONTEXT* ctx, DWORD dwCode, PVOID pData, LONG_PTR) {
    if (!ctx) return -1;
    // The page store is also given the function table, so its control code can call back into
    // these entries. The form recorder's control gets no table.
    if (IsPageStore(ctx)) return PageStoreControl(&kFunctions, PageStore(ctx), dwCode, pData);
    if (IsForm(ctx)) return FormControl(Form(ctx), dwCode, pData);
    // Page setup is the only control code that touches the span run, and it does so before
    // DirectControl sees the code. Every other code leaves the run as it is.
    if (dwCode == DLOP_PAGESETUP) SpanRunDrop(Writer(ctx));
    return DirectControl(Writer(ctx), dwCode, pData);
}

DECLSPEC_EXPORT LONG DlFontFlush(DLCONTEXT* ctx) {
    if (!ctx) return DLERR_PARAM;
    // A recorder keeps its context unchanged.
    if (ctx->wKind != DL_KIND_DIRECT) return 0;
    return DirectFontFlush(Writer(ctx));
}

DECLSPEC_EXPORT LONG DlFontQuery(DLCONTEXT* ctx, DL_GLYPHINFO* pGlyph) {
    if (!ctx) return DLERR_PARAM;
    // A recorder answers from its inner writer's cache.
    return DirectFontQuery(Writer(ctx), pGlyph);
}

// A form recorder records the glyph, then declares it to its inner writer;
// a page store declares it to its inner writer at once.
DECLSPEC_EXPORT LONG DlFontCache(DLCONTEXT* ctx, DL_GLYPHINFO* pGlyph) {
    if (!ctx) return DLERR_PARAM;
    // Both calls are made even if the first one fails, and the recorder's error wins. If FormGlyph
    // gives 0 and DirectFontCache gives 5, the result is 5; if they give 3 and 5, it is 3. For a
    // page store or a direct writer, recorded stays 0 and the writer's status is returned.
    LONG recorded = IsForm(ctx) ? FormGlyph(Form(ctx), pGlyph) : 0;
    LONG declared = DirectFontCache(Writer(ctx), pGlyph);
    return recorded ? recorded : declared;
}

// The order of the tests decides what is played. An overlay context returns 1 with nothing played,
// so a form is never played into another form through here. A form name then takes precedence:
// with pwszForm set, nPage is ignored even on a page store. Without a name only a page store can
// play, by nPage, and pPage and fCheck go unused.
DECLSPEC_EXPORT LONG DlPlayOverlay(DLCONTEXT* ctx, DL_PAGEINFO* pPage, LPCWSTR pwszForm, LONG nPage,
                                   const LONG* pOffset, const RECTL* pClip, LONG fCheck) {
    if (!ctx) return 0;
    if (ctx->wKind == DL_KIND_OVERLAY) return 1;
    if (pwszForm) return PlayForm(&kFunctions, ctx, pPage, pwszForm, pOffset, pClip, fCheck);
    if (IsPageStore(ctx))
        return PageStorePlayPage(&kFunctions, PageStore(ctx), nPage, pOffset, pClip);
    return DLERR_PARAM;
}

// From here on the drawing entries send every kind but DL_KIND_DIRECT to the recorder, while the
// job and page entries send every kind but the two recorders to the direct writer. The two rules
// agree only while wKind holds one of the three known kinds.
DECLSPEC_EXPORT HDLCLIP DlClipPath(DLCONTEXT* ctx, DWORD dwKind, LONG cPoints,
                                   const POINTL* pPoints, const BYTE* pTypes) {
    if (!ctx) return nullptr;
    if (ctx->wKind != DL_KIND_DIRECT)
        return RecClipPath(RecorderOf(ctx), dwKind, cPoints, pPoints, pTypes);
    return DirectClipPath(Writer(ctx), dwKind, cPoints, pPoints, pTypes);
}

// RecorderOf takes the context of either recorder kind, so forms and page stores share one set of
// Rec routines for drawing and differ only in the job, page and control entries.
DECLSPEC_EXPORT LONG DlRectangle(DLCONTEXT* ctx, const RECTL* pRect, DL_PEN* pPen, DL_BRUSH* pBrush,
                                 DL_ATTR* pAttr, HDLCLIP hClip) {
    if (!ctx) return DLERR_PARAM;
    if (ctx->wKind != DL_KIND_DIRECT)
        return RecRectangle(RecorderOf(ctx), pRect, pPen, pBrush, pAttr, hClip);
    return DirectRectangle(Writer(ctx), pRect, pPen, pBrush, pAttr, hClip);
}

DECLSPEC_EXPORT LONG DlFillRect(DLCONTEXT* ctx, const RECTL* pRect, DL_BRUSH* pBrush,
                                DL_ATTR* pAttr, HDLCLIP hClip) {
    if (!ctx) return DLERR_PARAM;
    if (ctx->wKind != DL_KIND_DIRECT)
        return RecFillRect(RecorderOf(ctx), pRect, pBrush, pAttr, hClip);
    return DirectFillRect(Writer(ctx), pRect, pBrush, pAttr, hClip);
}

DECLSPEC_EXPORT LONG DlPolyline(DLCONTEXT* ctx, LONG cPoints, const POINTL* pPoints, DL_PEN* pPen,
                                DL_ATTR* pAttr, HDLCLIP hClip) {
    if (!ctx) return DLERR_PARAM;
    if (ctx->wKind != DL_KIND_DIRECT)
        return RecPolyline(RecorderOf(ctx), cPoints, pPoints, pPen, pAttr, hClip);
    return DirectPolyline(Writer(ctx), cPoints, pPoints, pPen, pAttr, hClip);
}

DECLSPEC_EXPORT LONG DlPolygon(DLCONTEXT* ctx, LONG cPoints, const POINTL* pPoints, DL_PEN* pPen,
                               DL_BRUSH* pBrush, DL_ATTR* pAttr, HDLCLIP hClip, DWORD dwFillMode) {
    if (!ctx) return DLERR_PARAM;
    if (ctx->wKind != DL_KIND_DIRECT)
        return RecPolygon(RecorderOf(ctx), cPoints, pPoints, pPen, pBrush, pAttr, hClip,
                          dwFillMode);
    return DirectPolygon(Writer(ctx), cPoints, pPoints, pPen, pBrush, pAttr, hClip, dwFillMode);
}

DECLSPEC_EXPORT LONG DlPolyBezier(DLCONTEXT* ctx, LONG cPoints, const POINTL* pPoints, DL_PEN* pPen,
                                  DL_BRUSH* pBrush, DL_ATTR* pAttr, HDLCLIP hClip,
                                  const BYTE* pTypes, DWORD dwFlags) {
    if (!ctx) return DLERR_PARAM;
    if (ctx->wKind != DL_KIND_DIRECT)
        return RecPolyBezier(RecorderOf(ctx), cPoints, pPoints, pPen, pBrush, pAttr, hClip, pTypes,
                             dwFlags);
    return DirectPolyBezier(Writer(ctx), cPoints, pPoints, pPen, pBrush, pAttr, hClip, pTypes,
                            dwFlags);
}

// Pen, brush, attributes and clip are passed only here; DlScanline brings nothing but spans. A
// scan therefore has to be opened by this call before its spans are sent, and closed by
// DlEndNscan.
DECLSPEC_EXPORT LONG DlBeginNscan(DLCONTEXT* ctx, DL_PEN* pPen, DL_BRUSH* pBrush, DL_ATTR* pAttr,
                                  const RECTL* pClip) {
    if (!ctx) return DLERR_PARAM;
    if (ctx->wKind != DL_KIND_DIRECT)
        return RecBeginNscan(RecorderOf(ctx), pPen, pBrush, pAttr, pClip);
    return DirectBeginNscan(Writer(ctx), pPen, pBrush, pAttr, pClip);
}

DECLSPEC_EXPORT LONG DlScanline(DLCONTEXT* ctx, LONG cSpans, const DL_SPAN* pSpans, LONG_PTR) {
    if (!ctx) return DLERR_PARAM;
    if (ctx->wKind != DL_KIND_DIRECT) return RecScanline(RecorderOf(ctx), cSpans, pSpans);
    return DirectScanline(Writer(ctx), cSpans, pSpans);
}

DECLSPEC_EXPORT LONG DlEndNscan(DLCONTEXT* ctx) {
    if (!ctx) return DLERR_PARAM;
    if (ctx->wKind != DL_KIND_DIRECT) return RecEndNscan(RecorderOf(ctx));
    return DirectEndNscan(Writer(ctx));
}

DECLSPEC_EXPORT LONG DlPixel(DLCONTEXT* ctx, LONG x, LONG y, DL_ATTR* pAttr) {
    if (!ctx) return DLERR_PARAM;
    if (ctx->wKind != DL_KIND_DIRECT) return RecPixel(RecorderOf(ctx), x, y, pAttr);
    return DirectPixel(Writer(ctx), x, y, pAttr);
}

DECLSPEC_EXPORT LONG DlCharOut(DLCONTEXT* ctx, LONG x, LONG y, const RECTL* pBox, HDLCLIP hClip,
                               WORD wCode, DL_FONTINFO* pFont, DL_ATTR* pAttr) {
    if (!ctx) return DLERR_PARAM;
    if (ctx->wKind != DL_KIND_DIRECT)
        return RecCharOut(RecorderOf(ctx), x, y, pBox, hClip, wCode, pFont, pAttr);
    return DirectCharOut(Writer(ctx), x, y, pBox, hClip, wCode, pFont, pAttr);
}

DECLSPEC_EXPORT LONG DlStringOut(DLCONTEXT* ctx, LONG x, LONG y, const RECTL* pBox, HDLCLIP hClip,
                                 const void* pCodes, LONG cCodes, DL_FONTINFO* pFont,
                                 DL_ATTR* pAttr) {
    if (!ctx) return DLERR_PARAM;
    if (ctx->wKind != DL_KIND_DIRECT)
        return RecStringOut(RecorderOf(ctx), x, y, pBox, hClip, pCodes, cCodes, pFont, pAttr);
    return DirectStringOut(Writer(ctx), x, y, pBox, hClip, pCodes, cCodes, pFont, pAttr);
}

// The image encoder's failures stay in the context's status.
DECLSPEC_EXPORT LONG DlStretchBlt(DLCONTEXT* ctx, DL_BLTINFO* pBlt, const BITMAPINFOHEADER* pbmi,
                                  const void* pBits, DL_BRUSH* pBrush, DL_ATTR* pAttr,
                                  HDLCLIP hClip) {
    if (!ctx) return DLERR_PARAM;
    // The results of both branches are discarded, so a return of 0 says only that the context was
    // not null.
    if (ctx->wKind != DL_KIND_DIRECT)
        RecStretchBlt(RecorderOf(ctx), pBlt, pbmi, pBits, pBrush, pAttr, hClip);
    else
        ImageStretchBlt(Writer(ctx), pBlt, pbmi, pBits, pBrush, pAttr, hClip);
    return 0;
}

// A recorder records nothing of a surface blit.
DECLSPEC_EXPORT LONG DlBitBltEx(DLCONTEXT* ctx, DL_BLTINFO* pBlt, DL_SURFACE* pSurface,
                                DL_BRUSH* pBrush, DL_ATTR* pAttr, HDLCLIP hClip) {
    if (!ctx) return DLERR_PARAM;
    // 0 rather than an error, so a caller drawing into a recorder carries on as if the blit had
    // been done.
    if (ctx->wKind != DL_KIND_DIRECT) return 0;
    // The callback is the exported DlFillRect, not DirectFillRect, so a fill made through it
    // passes the null and kind tests again before it reaches the writer.
    return ImageBitBltEx(Writer(ctx), pBlt, pSurface, pBrush, pAttr, hClip, DlFillRect);
}

// This and the next two entries accept the banded blit calls and do nothing, whatever the context.
DECLSPEC_EXPORT LONG DlStartBitBlt(DLCONTEXT*, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR,
                                   LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) {
    return 0;
}

DECLSPEC_EXPORT LONG DlBitBlt(DLCONTEXT*, LONG_PTR) { return 0; }

DECLSPEC_EXPORT LONG DlEndBitBlt(DLCONTEXT*) { return 0; }

}  // extern "C"

namespace {

// Repeats extern to match the declaration near the top. Entries are matched to DLFUNCTIONS by
// position alone: DlTerminate, DlAbort and DlEndNscan have the same signature, so exchanging them
// would still compile.
extern const DLFUNCTIONS kFunctions = {
    DlInitialize,  DlTerminate,  DlJobStart,  DlJobEnd,      DlPageStart, DlPageEnd,
    DlAbort,       DlGetInfo,    DlControl,   DlFontFlush,   DlFontQuery, DlFontCache,
    DlPlayOverlay, DlClipPath,   DlRectangle, DlFillRect,    DlPolyline,  DlPolygon,
    DlPolyBezier,  DlBeginNscan, DlScanline,  DlEndNscan,    DlPixel,     DlCharOut,
    DlStringOut,   DlStretchBlt, DlBitBltEx,  DlStartBitBlt, DlBitBlt,    DlEndBitBlt,
};

}  // namespace

// The whole version value goes to ModuleLevelAccepted, and on refusal neither output is touched.
// Either pointer may be null. The table is constant and shared by all callers, so it must be
// treated as read-only even though the cast removes const.
BOOL WINAPI EnableModule(DWORD version, LPDWORD count, PVOID* table) {
    if (!ModuleLevelAccepted(version)) return FALSE;
    if (count) *count = DL_FUNCTION_COUNT;
    if (table) *table = const_cast<DLFUNCTIONS*>(&kFunctions);
    return TRUE;
}

void WINAPI DisableModule(void) {}
