// A settings file's checked values into the working settings, and at
// installation its options and trays into the settings and the printer
// data.
#include <winspool.h>

#include "messages.h"
#include "paper.h"
#include "qualitypresets.h"
#include "setvalues.h"
#include "utils.h"

namespace {

// Takes the values of a settings file into the working settings and, at installation, into the
// data stored with the printer. ApplySettingsValues checks model and technology, then works in a
// fixed order, because the later steps derive the poster, duplex, quality and output paper fields
// from what the record holds by then. RestoreZantoOptions and RestoreTrayConfiguration set memory,
// option and tray fields and store them through SetData; they do not make the compatibility check
// themselves. Results are 1 for success and 0 for failure, and a failed write does not undo fields
// already changed.
constexpr UINT kSourceOptionName = 3935;

bool IsCompatible(PUICONTEXT c, const SETTINGSVALUES* v) {
    return WStrCmp(v->svModelName, SettingsModelName(c)) == 0 &&
           WStrCmp(v->svTechnology, SF_TECHNOLOGY) == 0;
}

// Each call copies the table rows of one rule only, so the custom and smoothing rows can wait
// until the standard quality has been set.
void CopyRows(const SETTINGSVALUES* v, DRVDEVMODE* r, SETTINGSRESTORE rule) {
    for (const SETTINGSKEY& key : SettingsKeyTable)
        if (key.skRestore == rule) CopyValuesToField(v, r, key);
}

void ApplyPaper(PUICONTEXT c, const SETTINGSVALUES* v) {
    DRVDEVMODE& r = *c->ucDevMode;
    DmSetPaperSize(c->ucGlobals, &r, v->svPaperSize);
    // The dimensions present after DmSetPaperSize are saved before the file's own length and width
    // replace them two lines below. In the opposite order they would be lost.
    c->ucExtRec->uxUserPaperLength = r.dm.dmPaperLength;
    c->ucExtRec->uxUserPaperWidth = r.dm.dmPaperWidth;
    r.dm.dmPaperLength = static_cast<SHORT>(v->svUserLength);
    r.dm.dmPaperWidth = static_cast<SHORT>(v->svUserWidth);
}

void ApplyOwnFields(const SETTINGSVALUES* v, DRVDEVMODE& r) {
    r.dm.dmCollate = v->svCollate;
    // Three values are packed one byte apart: 1, 2 and 3 give 1 + 512 + 196608 = 197121, which is
    // 0x030201.
    r.pd.pdNupBorder = v->svNupBorder0 + v->svNupBorder1 * 256u + v->svNupBorder2 * 65536u;
    // Only bit 0x20 of the paper option is taken: variant 0x03 with option 0x31 gives 0x23.
    r.pd.pdPaperBits = static_cast<BYTE>(v->svPaperVariant | (v->svPaperOption & 0x20));
    r.pd.pdUserPreset = 0;
}

void ApplyPoster(PUICONTEXT c) {
    DRVDEVMODE& r = *c->ucDevMode;
    PRIVDEVMODE& pd = r.pd;
    pd.pdPosterSrcPaper = r.dm.dmPaperSize;
    bool across = pd.pdPosterMode == 2 || pd.pdPosterMode == 8;
    SHORT orientation = r.dm.dmOrientation;
    // Poster modes 2 and 8 swap portrait (1) and landscape (2). The sizes below are asked for with
    // the swapped value, so they agree with pdPosterOrientation.
    if (across) orientation = orientation == 2 ? 1 : 2;
    pd.pdPosterOrientation = orientation;
    PAPERPAIR size = DmGetPaperSize(c->ucGlobals, &r, r.dm.dmPaperSize, orientation);
    PAPERPAIR px = DmGetPrintablePixels(c->ucGlobals, &r, r.dm.dmPaperSize, orientation);
    pd.pdPosterSrcLength = static_cast<SHORT>(size.y);
    pd.pdPosterSrcWidth = static_cast<SHORT>(size.x);
    pd.pdPosterSrcLengthPx = static_cast<SHORT>(px.y);
    pd.pdPosterSrcWidthPx = static_cast<SHORT>(px.x);
}

void ApplyOverlay(PUICONTEXT c, const SETTINGSVALUES* v) {
    c->ucOverlayIndex = 0;
    // With the overlay off, the stored file name and the recent list stay as they were; only the
    // index has been reset.
    if (!v->svOverlayOn) return;
    WStrCpy(c->ucDevMode->pd.pdOverlayFile, v->svOverlayFile);
    WStrCpy(c->ucExtRec->uxRecentOverlays[0], v->svOverlayFile);
}

void ApplyDuplex(DRVDEVMODE& r) {
    if (r.pd.pdDuplexFlags != 1) {
        r.dm.dmDuplex = 1;
        return;
    }
    // Landscape and a two-page N-up layout each swap the binding edge, and together they cancel
    // out. Portrait with 2 by 1 pages gives one turn, so pdBindEdge 1 means the long edge;
    // landscape with the same layout gives two, and 1 means the short edge again.
    int turns =
        (r.dm.dmOrientation == 2) + (r.pd.pdNupOn && r.pd.pdNupColumns * r.pd.pdNupRows == 2);
    bool longEdge = turns % 2 ? r.pd.pdBindEdge == 1 : r.pd.pdBindEdge != 1;
    // In DEVMODE terms 2 is DMDUP_VERTICAL, the long edge, and 3 is DMDUP_HORIZONTAL, the short
    // edge.
    r.dm.dmDuplex = longEdge ? 2 : 3;
}

void ApplyQuality(PUICONTEXT c, const SETTINGSVALUES* v) {
    DRVDEVMODE& r = *c->ucDevMode;
    // The standard quality comes first, so that the custom and smoothing values from the file are
    // laid over it and not overwritten by it.
    SetStandardQuality(c);
    if (r.pd.pdQualityMode & QM_CUSTOM) {
        CopyRows(v, &r, SR_CUSTOM);
        // Follows the custom rows, so that it picks up a vertical resolution they may have
        // brought.
        r.dm.dmPrintQuality = r.dm.dmYResolution;
    }
    CopyRows(v, &r, SR_SMOOTH);
}

BOOL SetData(PUICONTEXT c, LPCWSTR name, DWORD type, const void* data, DWORD size) {
    return SetPrinterDataW(c->ucPrinter, const_cast<LPWSTR>(name), type,
                           static_cast<LPBYTE>(const_cast<void*>(data)), size) == ERROR_SUCCESS;
}

void RestoreTrayFields(PUICONTEXT c, const SETTINGSVALUES* v) {
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    const WORD feeds[3] = {v->svTray1Feed, v->svOptionTrayFeed, v->svBypassFeed};
    MemCopy(pd.pdTrayFeed, feeds, sizeof feeds);
    // The arrays are cleared first, so that entries for which no value is assigned below hold 0
    // and nothing from the previous configuration.
    MemFill(pd.pdBaseTrayPaper, 0, sizeof pd.pdBaseTrayPaper);
    MemFill(pd.pdOptionTrayPaper, 0, sizeof pd.pdOptionTrayPaper);
    MemFill(pd.pdSpecialTrayPaper, 0, sizeof pd.pdSpecialTrayPaper);
    MemFill(pd.pdBaseTrayMedia, 0, sizeof pd.pdBaseTrayMedia);
    MemFill(pd.pdOptionTrayMedia, 0, sizeof pd.pdOptionTrayMedia);
    MemFill(pd.pdSpecialTrayMedia, 0, sizeof pd.pdSpecialTrayMedia);
    pd.pdBaseTrayPaper[0] = v->svTray1Paper;
    pd.pdOptionTrayPaper[0] = v->svTray2Paper;
    pd.pdOptionTrayPaper[1] = v->svTray3Paper;
    pd.pdOptionTrayPaper[2] = v->svTray4Paper;
    pd.pdOptionTrayPaper[3] = v->svTray5Paper;
    pd.pdSpecialTrayPaper[0] = v->svBypassPaper;
    pd.pdOptionTrayMedia[0] = v->svTray2Media;
    pd.pdOptionTrayMedia[1] = v->svTray3Media;
    pd.pdOptionTrayMedia[2] = v->svTray4Media;
    pd.pdSourceOption = v->svOptions;
    // Bit 31 is set whatever the file holds: 0x20 becomes 0x80000020.
    pd.pdOutputOption = v->svOutputOptions | 0x80000000u;
}

void SetTrayWords(PRIVDEVMODE& pd, WORD word0, WORD word1, WORD word2) {
    pd.pdTrayField[0] = word0;
    pd.pdTrayField[1] = word1;
    pd.pdTrayField[2] = word2;
}

void RestoreK10Trays(PRIVDEVMODE& pd) {
    pd.pdSourceOption |= 0x40;
    bool duplex = pd.pdSourceOption & 0x1;
    // Bit 0x4 wins over 0x8 when both are set. Worked through, source options 0x8 give the words
    // 1, 7, 1; 0x9 gives 1, 3, 1; 0x5 gives 1, 1, 1; and 0x1 alone gives 0, 0, 1.
    DWORD feed = pd.pdSourceOption & 0xC;
    if (!duplex)
        SetTrayWords(pd, 1, (pd.pdSourceOption & 0x4) ? 3 : feed ? 7 : 0, 1);
    else if (feed)
        SetTrayWords(pd, 1, (pd.pdSourceOption & 0x4) ? 1 : 3, 1);
    else
        SetTrayWords(pd, 0, 0, 1);
}

DWORD KeptMedium(DWORD medium) {
    return IsOneOf(static_cast<LONG>(medium), {1, 257, 263}) ? medium : 1;
}

void RestoreK30Trays(PRIVDEVMODE& pd) {
    pd.pdSourceOption |= 0x48;
    bool duplex = pd.pdSourceOption & 0x1;
    SetTrayWords(pd, 1, duplex ? 3 : 7, 1);
    for (DWORD& medium : pd.pdBaseTrayMedia) medium = 1;
    for (DWORD& medium : pd.pdSpecialTrayMedia) medium = 1;
    DWORD* option = pd.pdOptionTrayMedia;
    int kept = duplex ? 0 : 1;
    // Two neighbouring entries keep their medium, if KeptMedium accepts it, and the rest become 1.
    // With bit 0x1 set these are entries 0 and 1, otherwise 1 and 2, which hold svTray3Media and
    // svTray4Media.
    for (int i = 0; i < 16; ++i) option[i] = i >= kept && i < kept + 2 ? KeptMedium(option[i]) : 1;
}

BOOL WriteTrayData(PUICONTEXT c) {
    const PRIVDEVMODE& pd = c->ucDevMode->pd;
    // The first failed write ends the chain; values written before it remain stored. Arrays are
    // written whole, so their declared sizes fix the size of the stored data.
    return SetData(c, TEXT("TrayField"), REG_BINARY, pd.pdTrayField, sizeof pd.pdTrayField) &&
           SetData(c, TEXT("TrayFeed"), REG_BINARY, pd.pdTrayFeed, sizeof pd.pdTrayFeed) &&
           SetData(c, TEXT("BaseTrayPaper"), REG_BINARY, pd.pdBaseTrayPaper,
                   sizeof pd.pdBaseTrayPaper) &&
           SetData(c, TEXT("OptionTrayPaper"), REG_BINARY, pd.pdOptionTrayPaper,
                   sizeof pd.pdOptionTrayPaper) &&
           SetData(c, TEXT("SpecialTrayPaper"), REG_BINARY, pd.pdSpecialTrayPaper,
                   sizeof pd.pdSpecialTrayPaper) &&
           SetData(c, TEXT("BaseTrayMediaType"), REG_BINARY, pd.pdBaseTrayMedia,
                   sizeof pd.pdBaseTrayMedia) &&
           SetData(c, TEXT("OptionTrayMediaType"), REG_BINARY, pd.pdOptionTrayMedia,
                   sizeof pd.pdOptionTrayMedia) &&
           SetData(c, TEXT("SpecialTrayMediaType"), REG_BINARY, pd.pdSpecialTrayMedia,
                   sizeof pd.pdSpecialTrayMedia) &&
           SetData(c, TEXT("SourceOption"), REG_DWORD, &pd.pdSourceOption, sizeof(DWORD)) &&
           SetData(c, TEXT("OutputOption"), REG_DWORD, &pd.pdOutputOption, sizeof(DWORD));
}

}  // namespace

int ApplySettingsValues(PUICONTEXT c, const SETTINGSVALUES* v) {
    // A file for another model or technology is turned away before any setting has been touched.
    if (!IsCompatible(c, v)) return 0;
    DRVDEVMODE& r = *c->ucDevMode;
    ApplyPaper(c, v);
    CopyRows(v, &r, SR_PLAIN);
    ApplyOwnFields(v, r);
    ApplyPoster(c);
    ApplyOverlay(c, v);
    ApplyDuplex(r);
    ApplyQuality(c, v);
    // Scaling takes precedence over N-up, and without either the output paper is the page's own.
    SHORT output = r.pd.pdScaleOn == 1 ? r.pd.pdScalePaper
                   : r.pd.pdNupOn == 1 ? r.pd.pdNupPaper
                                       : r.dm.dmPaperSize;
    DmSetOutputPaper(c->ucGlobals, &r, output);
    return 1;
}

int RestoreZantoOptions(PUICONTEXT c, const SETTINGSVALUES* v) {
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    pd.pdTrayField[1] = LOWORD(v->svOptions);
    pd.pdTotalMemory = v->svTotalMemory;
    // Other models are finished here, without anything written to the printer data.
    if (SheetModel(c) != MODEL_A30) return 1;
    pd.pdSourceOption = HIWORD(v->svOptions);
    // Only two combinations are accepted: 0x10001 leaves 1 in both fields, while 0x20001 clears
    // both.
    if (v->svOptions != 1 && v->svOptions != 0x10001) {
        pd.pdTrayField[1] = 0;
        pd.pdSourceOption = 0;
    }
    WCHAR name[64];
    if (!LoadSettingsName(c->ucLangModule, kSourceOptionName, name, 64)) return 0;
    return SetData(c, name, REG_DWORD, &pd.pdSourceOption, sizeof(DWORD)) ? 1 : 0;
}

int RestoreTrayConfiguration(PUICONTEXT c, const SETTINGSVALUES* v) {
    // Must come first: it sets pdSourceOption and the tray media, which the model's rules below
    // read and adjust. The write comes last, so that the adjusted values are the ones stored.
    RestoreTrayFields(c, v);
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    if (SheetModel(c) == MODEL_K30)
        RestoreK30Trays(pd);
    else
        RestoreK10Trays(pd);
    return WriteTrayData(c) ? 1 : 0;
}
