// The list of the quality settings: one line per setting the model shows,
// heading and value text.
#include "messages.h"
#include "summary.h"
#include "summarytext.h"

namespace {

// The resolution item of dmPrintQuality and dmYResolution; at 600 dpi with
// two bits per colour the item before it.
UINT ResolutionText(PUICONTEXT c, const MODELREC& m) {
    const DRVDEVMODE& r = *c->ucDevMode;
    bool at600 = r.dm.dmPrintQuality == 600 && r.dm.dmYResolution == 600;
    int model = SheetModel(c);
    // These two models take fixed items on export models and never reach the model's own
    // resolution list.
    if (at600 && IsExportModel(c) && (model == MODEL_C20 || model == MODEL_C20D))
        return r.pd.pdColorBits == 2 ? 1102 : 1098;
    int count = ListCount(m.mrResolutions, m.mrResolutionCount);
    for (int i = 0; i < count; ++i) {
        // Both axes must equal the entry's value, so a record with 600 by 1200 matches no entry
        // and ends at the 0 below.
        if (static_cast<LONG>(m.mrResolutions[i].miValue) != r.dm.dmPrintQuality ||
            static_cast<LONG>(m.mrResolutions[i].miValue) != r.dm.dmYResolution)
            continue;
        // Relies on the list holding the two-bit item directly before the plain 600 dpi one. The
        // test of i keeps a match on the first entry from reading before the list. Changing the
        // loop index does no harm, as the next line returns.
        if (at600 && r.pd.pdColorBits == 2 && i > 0) --i;
        return m.mrResolutions[i].miStrId;
    }
    return 0;
}

// Headings that the export models of the two families name differently.
UINT Heading(PUICONTEXT c, UINT plain, UINT c20Family, UINT oxbrin) {
    if (IsExportC20Family(c)) return c20Family;
    // An oxbrin of 0 means that family has no heading of its own, so the plain one is used.
    return oxbrin && IsExportOxbrin(c) ? oxbrin : plain;
}

void ImageLines(SummaryText& t, PUICONTEXT c, const MODELREC& m) {
    const PRIVDEVMODE& pd = c->ucDevMode->pd;
    // A set bit hides its line, so a mask of 0 shows all of the lines it governs.
    DWORD hide = m.mrImageHideMask;
    if (!(hide & 0x02))
        t.Strings({1479, ItemString(MODEL_LIST(m, mrSmoothing, mrSmoothingCount), pd.pdSmoothing),
                   SUM_BREAK});
    if (!(hide & 0x04))
        t.Strings({1480, ItemString(MODEL_LIST(m, mrSaveToner, mrSaveTonerCount), pd.pdSaveToner),
                   SUM_BREAK});
    if (!(hide & 0x08)) {
        UINT item =
            ItemString(MODEL_LIST(m, mrImageQuality, mrImageQualityCount), pd.pdImageQuality);
        t.Strings({Heading(c, 1485, 4015, 0), ExportString(c, item, 1152, 4002), SUM_BREAK});
    }
    if (!IsExportModel(c)) {
        static const UINT kTrueType[] = {1593, 1594, 1595, 1596};
        // The mode counts from 1 and the table from 0, so mode 3 gives 1595. The range test comes
        // before the lookup, and a mode outside 1 to 4 gives 0.
        UINT mode =
            pd.pdTrueTypeMode >= 1 && pd.pdTrueTypeMode <= 4 ? kTrueType[pd.pdTrueTypeMode - 1] : 0;
        t.Strings({1488, mode, SUM_BREAK});
    }
}

void ColorLines(SummaryText& t, PUICONTEXT c, const MODELREC& m) {
    const DRVDEVMODE& r = *c->ucDevMode;
    bool color = r.dm.dmColor == 2;
    DWORD hide = m.mrColorHideMask;
    if (!(hide & 0x01) && color) {
        UINT item =
            ItemString(MODEL_LIST(m, mrColorMatching, mrColorMatchingCount), r.pd.pdColorMatchMode);
        t.Strings({Heading(c, 1481, 4016, 1482), ExportString(c, item, 1121, 4007), SUM_BREAK});
    }
    // The one line here that monochrome records get too; the dither value is then read from
    // pdMonoDither instead of pdColorDither.
    if (!(hide & 0x02))
        t.Strings({1483,
                   ItemString(MODEL_LIST(m, mrDitherTypes, mrDitherTypeCount),
                              color ? r.pd.pdColorDither : r.pd.pdMonoDither, true),
                   SUM_BREAK});
    if (!(hide & 0x04) && color)
        t.Strings({1484,
                   ItemString(MODEL_LIST(m, mrBitsPerColor, mrBitsPerColorCount), r.pd.pdColorBits),
                   SUM_BREAK});
    // Ends without SUM_BREAK because it is the last line of the list; a line added after it would
    // have to bring its own break.
    if (!(hide & 0x08) && color)
        t.Strings({Heading(c, 1486, 4017, 1487),
                   ItemString(MODEL_LIST(m, mrTrueGray, mrTrueGrayCount), r.pd.pdTrueGray, true)});
}

}  // namespace

int BuildQualitySummary(PUICONTEXT context, LPWSTR buffer) {
    // The buffer is left untouched when something is missing. The result is 0 here as well as at
    // the end, so it does not tell the caller whether text was written.
    if (!context || !buffer || !context->ucDevMode || !context->ucGlobals ||
        !context->ucGlobals->pModelRec)
        return 0;
    const MODELREC& m = *context->ucGlobals->pModelRec;
    SummaryText text(context, buffer);
    text.Strings({1478, ResolutionText(context, m), SUM_BREAK});
    ImageLines(text, context, m);
    ColorLines(text, context, m);
    return 0;
}
