// The watermark of the page previews: the paper the page is shown on and
// the scale the drawing module draws it at.
#include "paper.h"
#include "textutil.h"
#include "wmform.h"

namespace {

// The output paper of the previews (N-up first, then scaling) set into the
// working record; whether the page lies across.
bool SetPreviewPaper(PUICONTEXT context) {
    DRVDEVMODE& r = *context->ucDevMode;
    bool landscape = r.dm.dmOrientation == DMORIENT_LANDSCAPE;
    int paper = r.dm.dmPaperSize;
    if (r.pd.pdNupOn == 1) {
        if (r.pd.pdNupColumns * r.pd.pdNupRows == 2) landscape = !landscape;
        paper = r.pd.pdNupPaper;
    } else if (r.pd.pdScaleOn == 1) {
        paper = r.pd.pdScalePaper;
    }
    DmSetOutputPaper(context->ucGlobals, &r, paper);
    return landscape;
}

// r / extent rounded half up, at least 1; a page without pixels gives 1.
int PreviewScale(LONGLONG r, LONG extent) {
    if (extent <= 0) return 1;
    LONGLONG scale = r / extent + (r % extent) * 2 / extent;
    return scale < 1 ? 1 : scale > 0xFFFF ? 0xFFFF : static_cast<int>(scale);
}

}  // namespace

LONG PreviewExtent(PUICONTEXT context, int landscape) {
    const PRIVDEVMODE& pd = context->ucDevMode->pd;
    bool output = pd.pdNupOn == 1 || pd.pdScaleOn == 1;
    if (landscape == 0) return output ? pd.pdOutputWidthPx : pd.pdPageWidthPx;
    if (landscape == 1) return output ? pd.pdOutputLengthPx : pd.pdPageLengthPx;
    return 1;
}

int RefreshWatermarkPreview(PUICONTEXT context, PWATERMARKREC entry, BYTE mode) {
    int landscape = SetPreviewPaper(context) ? 1 : 0;
    LONGLONG r = static_cast<LONGLONG>(context->ucDevMode->dm.dmPrintQuality) * 75;
    int scale = PreviewScale(r, PreviewExtent(context, landscape));
    if (entry) context->ucEditWatermark = entry;
    return BuildWatermarkDraw(context->ucGlobals, context, entry, scale, mode);
}

int MeasureWatermarkPreview(PUICONTEXT context, PWATERMARKREC entry, BYTE mode, HWND preview) {
    int landscape = SetPreviewPaper(context) ? 1 : 0;
    RECT client{};
    if (!GetClientRect(preview, &client)) return -1;
    const PRIVDEVMODE& pd = context->ucDevMode->pd;
    LONG height = client.bottom - client.top, width = client.right - client.left;
    FitPreviewBox(pd.pdOutputLength, pd.pdOutputWidth, 0, &height, &width);
    LONGLONG r = static_cast<LONGLONG>(context->ucDevMode->dm.dmPrintQuality) * width;
    int scale = PreviewScale(r, PreviewExtent(context, landscape));
    return BuildWatermarkDraw(context->ucGlobals, context, entry, scale, mode);
}
