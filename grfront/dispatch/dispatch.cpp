// Dispatch of the vector and text primitives and the glyph forwards: the
// span run closed, the image strip flushed, the clip record resolved.
#include "dispatch.h"

#include "clipcache.h"
#include "dispatch/clipwalk.h"
#include "imageout.h"
#include "pdev.h"
#include "primitives.h"
#include "spanrun.h"

// Sends vector, text and filled-rectangle primitives to the writers in drawing order. Each
// Dispatch function first writes out what the device still holds back, then lets ForEachClipHandle
// call the writer once, or once per piece under a region clip. Under a region the result is the
// first nonzero one, and the remaining pieces are still drawn. The Forward functions pass glyph
// requests on without flushing.
void FlushPendingDrawing(DRVMODULES* m, PDEV* dev) {
    CloseSpanRun(m, dev);
    FlushPendingStrip(m, dev);
}

// The flush comes before the clip is resolved, so older drawing is written first even if the
// region yields no piece at all.
LONG DispatchBltFill(DRVMODULES* m, PDEV* dev, RECTL* prcl, DL_BRUSH* brush, DL_ATTR* attr,
                     CLIPREC* rec) {
    FlushPendingDrawing(m, dev);
    return ForEachClipHandle(m, dev, rec,
                             [&](HDLCLIP h) { return EmitFillRect(m, dev, prcl, brush, attr, h); });
}

// Under a region the same points, types, pen and brush go to the writer again for each piece; only
// the clip handle changes.
LONG DispatchBezier(DRVMODULES* m, PDEV* dev, WORD cPoints, POINTL* pts, DL_PEN* pen,
                    DL_BRUSH* brush, DL_ATTR* attr, CLIPREC* rec, BYTE* types, WORD flags) {
    FlushPendingDrawing(m, dev);
    return ForEachClipHandle(m, dev, rec, [&](HDLCLIP h) {
        return EmitPolyBezier(m, dev, cPoints, pts, pen, brush, attr, h, types, flags);
    });
}

LONG DispatchPolyline(DRVMODULES* m, PDEV* dev, WORD cPoints, POINTL* pts, DL_PEN* pen,
                      DL_BRUSH* brush, DL_ATTR* attr, CLIPREC* rec) {
    FlushPendingDrawing(m, dev);
    return ForEachClipHandle(m, dev, rec, [&](HDLCLIP h) {
        return EmitPolyline(m, dev, cPoints, pts, pen, brush, attr, h);
    });
}

LONG DispatchPolygon(DRVMODULES* m, PDEV* dev, WORD cPoints, POINTL* pts, DL_PEN* pen,
                     DL_BRUSH* brush, DL_ATTR* attr, CLIPREC* rec, WORD fillMode) {
    FlushPendingDrawing(m, dev);
    return ForEachClipHandle(m, dev, rec, [&](HDLCLIP h) {
        return EmitPolygon(m, dev, cPoints, pts, pen, brush, attr, h, fillMode);
    });
}

// Text is not cut to the pieces here: position, box and codes stay whole, and the clip handle
// alone limits what shows.
LONG DispatchString(DRVMODULES* m, PDEV* dev, SHORT x, SHORT y, RECTL* box, CLIPREC* rec,
                    const WORD* codes, WORD cCodes, DL_FONTINFO* font, DL_ATTR* attr) {
    FlushPendingDrawing(m, dev);
    return ForEachClipHandle(m, dev, rec, [&](HDLCLIP h) {
        return EmitStringOut(m, dev, x, y, box, h, codes, cCodes, font, attr, 0, 0);
    });
}

// The font object is not needed, so this ends in the same writer call as ForwardDeviceQuery.
LONG ForwardDownloadQuery(DRVMODULES* m, PDEV* dev, FONTOBJ*, DL_GLYPHINFO* glyph) {
    return EmitFontQuery(m, dev, glyph);
}

// A pending run or strip stays open across this call; DispatchString does the flush when text is
// drawn.
LONG ForwardDownloadCache(DRVMODULES* m, PDEV* dev, FONTOBJ* pfo, STROBJ* pstro, GLYPHPOS* pgp,
                          DL_GLYPHINFO* glyph) {
    return EmitGlyphDownload(m, dev, pfo, pstro, pgp, glyph);
}

LONG ForwardDeviceQuery(DRVMODULES* m, PDEV* dev, DL_GLYPHINFO* glyph) {
    return EmitFontQuery(m, dev, glyph);
}

LONG ForwardDeviceCache(DRVMODULES* m, PDEV* dev, DL_GLYPHINFO* glyph) {
    return EmitFontCache(m, dev, glyph);
}
