// DrvStartPage and DrvSendPage, with the physical page under them: the sheet
// state the page follows, odd and even pages skipped, the page record and
// its attribute string, the forms of the front and back sides, and the
// sheet's end.
#include <cstring>

#include "arena.h"
#include "attributes.h"
#include "clipcache.h"
#include "composition.h"
#include "device.h"
#include "hooks.h"
#include "imageout.h"
#include "jobroad.h"
#include "jobsteps.h"
#include "modeldata.h"
#include "nuplayout.h"
#include "printlog.h"
#include "dispatch.h"
#include "spanrun.h"

namespace {

// The sheet of an ordinary page.
void TakeNormalSheet(PDEV* dev) {
    // FollowSheetChanges compares later pages with what is stored here, so a field it tests must
    // also be taken here, or the page would count as new paper again and again.
    const DRVDEVMODE& d = dev->dvDevmode;
    dev->dvSheetAngle = d.pd.pdPageAngle;
    dev->dvSheetFeed = d.pd.pdFeedCode;
    dev->dvSheetOrient = d.dm.dmOrientation;
    dev->dvSheetPaper = d.dm.dmPaperSize;
    dev->dvSheetMedia = d.pd.pdMediaType;
    dev->dvSheetSource = d.dm.dmDefaultSource;
    dev->dvSheetBind = d.pd.pdBindEdge;
}

// Booklets keep their sheet in the sheet state; their page records read the
// poster fields, which hold the booklet sheet too.
void TakeBookletSheet(PDEV* dev) {
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    dev->dvSheetAngle = pd.pdBookletAngle;
    dev->dvSheetLengthPx = pd.pdBookletLengthPx;
    dev->dvSheetWidthPx = pd.pdBookletWidthPx;
    dev->dvSheetOrient = pd.pdBookletOrientation;
    dev->dvSheetPaper = pd.pdBookletPaper;
    dev->dvSheetLength = pd.pdBookletLength;
    dev->dvSheetWidth = pd.pdBookletWidth;
    dev->dvSheetFeed = pd.pdBookletFeedCode;
    dev->dvPosterPaper = pd.pdBookletPaper;
    dev->dvPosterLength = pd.pdBookletLength;
    dev->dvPosterWidth = pd.pdBookletWidth;
    dev->dvPosterLengthPx = pd.pdBookletLengthPx;
    dev->dvPosterWidthPx = pd.pdBookletWidthPx;
}

// The sheet's pixel size comes from the pdPosterSrc fields, while the dvPoster fields take the
// size that FillPaper later puts into the page record.
void TakePosterSheet(PDEV* dev) {
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    dev->dvSheetLengthPx = pd.pdPosterSrcLengthPx;
    dev->dvSheetWidthPx = pd.pdPosterSrcWidthPx;
    dev->dvPosterPaper = pd.pdPosterPaper;
    dev->dvPosterLength = pd.pdPosterLength;
    dev->dvPosterWidth = pd.pdPosterWidth;
    dev->dvPosterLengthPx = pd.pdPosterLengthPx;
    dev->dvPosterWidthPx = pd.pdPosterWidthPx;
    dev->dvSheetAngle = pd.pdPosterAngle;
    dev->dvSheetFeed = pd.pdPosterFeedCode;
    dev->dvSheetOrient = pd.pdPosterOrientation;
}

// Booklet flags win over a poster mode when both are set; PageOrientation asks in the same order.
void TakeFirstSheet(PDEV* dev) {
    if (dev->dvDevmode.pd.pdBookletFlags)
        TakeBookletSheet(dev);
    else if (dev->dvDevmode.pd.pdPosterMode)
        TakePosterSheet(dev);
    else
        TakeNormalSheet(dev);
}

// The rules answer for the orientation and edge held in the sheet state, not for those of the new
// settings, so the call has to come before TakeNormalSheet overwrites them. The flag is 1 for a
// new paper and 0 for a new feed edge or angle.
int DuplexBind(PDEV* dev, int flag) {
    return RuleEntry<PFN_UI_GETDUPLEXBIND>(dev, UIF_SLOT_GETDUPLEXBIND)(
        &dev->dvDevmode, dev->dvSheetOrient, dev->dvSheetBind, flag);
}

// Back sides turned by the rotate option: the page angle's opposite.
SHORT OppositeAngle(SHORT angle) {
    switch (angle) {
    case 0: return 180;
    case 90: return 270;
    case 180: return 0;
    case 270: return 90;
    default: return angle;
    }
}

// A later page of an ordinary job: a new paper takes a new sheet state; a
// new feed edge or angle marks the page. Returns the marks.
WORD FollowSheetChanges(PDEV* dev, DWORD features) {
    DRVDEVMODE& d = dev->dvDevmode;
    // A turned page alone counts as new paper only on models with MDY_ORIENT_IS_PAPER; paper size,
    // media and source count on each model.
    const bool paperChanged =
        (d.dm.dmOrientation != dev->dvSheetOrient && (features & MDY_ORIENT_IS_PAPER)) ||
        d.dm.dmPaperSize != dev->dvSheetPaper || d.pd.pdMediaType != dev->dvSheetMedia ||
        d.dm.dmDefaultSource != dev->dvSheetSource;
    const bool followBind = (features & MDY_DUPLEX_FOLLOWS_PAPER) != 0;
    if (paperChanged) {
        // This must precede TakeNormalSheet: it needs the old sheet state, and the edge it stores
        // in the settings is then copied into dvSheetBind.
        if (followBind && d.pd.pdDuplexFlags)
            d.pd.pdBindEdge = static_cast<BYTE>(DuplexBind(dev, 1));
        TakeNormalSheet(dev);
        // New paper gives no marks, even when the feed edge or angle changed along with it.
        return 0;
    }
    // Past this line the sheet state is left alone, so following pages with the same new feed
    // still differ from it and are marked too.
    if (d.pd.pdFeedCode == dev->dvSheetFeed && d.pd.pdPageAngle == dev->dvSheetAngle) return 0;
    if (followBind && DuplexOn(dev)) d.pd.pdBindEdge = static_cast<BYTE>(DuplexBind(dev, 0));
    // The result replaces the angle that FillPageInfo hands to PageAngle: a page angle of 90 gives
    // 270.
    if (d.pd.pdRotateOption2 & 1) dev->dvAngle = OppositeAngle(d.pd.pdPageAngle);
    return (features & MDY_FEED_MARKS_PAGE) ? DVM_FEED_CHANGED : 0;
}

// The marks are ORed into the orientation word of the page record. Edges 1 and 4 share one value,
// so StartDevicePage adds DVM_BIND_EDGE4 for edge 4 where the marks are valid.
WORD BindMarks(SHORT bind) {
    switch (bind) {
    case 3: return 0x400;
    case 2: return 0x800;
    case 1:
    case 4: return 0xC00;
    default: return 0;
    }
}

// Parity follows dvPageNo, which counts from 1 and includes skipped pages. With both skip flags
// set, no page is printed.
bool SkippedPage(const PDEV* dev) {
    const BYTE flags = dev->dvDevmode.pd.pdDuplexFlags;
    const bool even = dev->dvPageNo % 2 == 0;
    return ((flags & DRVDUP_SKIPEVEN) && even) || ((flags & DRVDUP_SKIPODD) && !even);
}

// A duplex job that mixes orientations or output papers.
void TrackMixedSheets(PDEV* dev) {
    // Page 1 sets the reference and clears the mark; a later page that differs sets it, and pages
    // that match again do not clear it. PadMixedDuplex acts on it at the end of the sheet.
    if (!(dev->dvDevmode.pd.pdDuplexFlags & DRVDUP_ROTATEBACK)) return;
    const WORD orient = static_cast<WORD>(dev->dvDevmode.dm.dmOrientation);
    const WORD paper = static_cast<WORD>(dev->dvOutputPaper);
    if (dev->dvPageNo == 1) {
        dev->dvFirstOrient = orient;
        dev->dvFirstPaper = paper;
        dev->dvMixedSheets = 0;
    } else if (orient != dev->dvFirstOrient || paper != dev->dvFirstPaper) {
        dev->dvMixedSheets = 1;
    }
}

WORD PageOrientation(const PDEV* dev) {
    const DRVDEVMODE& d = dev->dvDevmode;
    // A grid of unequal sides turns the sheet: two columns by one row on portrait pages gives
    // landscape, while 2 by 2 keeps the orientation. This is asked before booklets and posters.
    if (d.pd.pdNupOn && d.pd.pdNupColumns != d.pd.pdNupRows)
        return d.dm.dmOrientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (d.pd.pdBookletFlags) return static_cast<WORD>(d.pd.pdBookletOrientation);
    if (d.pd.pdPosterMode) return static_cast<WORD>(dev->dvSheetOrient);
    return static_cast<WORD>(d.dm.dmOrientation);
}

void FillPaper(PDEV* dev, DL_PAGEINFO& pi) {
    const DRVDEVMODE& d = dev->dvDevmode;
    if (!PosterOrBooklet(dev)) {
        pi.cxPage = static_cast<WORD>(dev->dvOutPrintWidthPx);
        pi.cyPage = static_cast<WORD>(dev->dvOutPrintLengthPx);
        pi.cxPaper = static_cast<WORD>(dev->dvOutWidthPx);
        pi.cyPaper = static_cast<WORD>(dev->dvOutLengthPx);
        pi.wPaper = static_cast<WORD>(dev->dvOutputPaper);
        return;
    }
    pi.wPaper = static_cast<WORD>(dev->dvPosterPaper);
    pi.cxPage = static_cast<WORD>(dev->dvPosterWidthPx);
    pi.cyPage = static_cast<WORD>(dev->dvPosterLengthPx);
    // For a user paper the page's pixel size stands for the paper as well; other papers are
    // computed from their measured size.
    if (dev->dvPosterPaper == DRVPAPER_USER) {
        pi.cxPaper = pi.cxPage;
        pi.cyPaper = pi.cyPage;
    } else {
        // Lengths are in tenths of a millimetre, 254 to the inch. Multiplying first keeps the
        // precision: 2100 at 600 dpi is 1260000 / 254 = 4960 pixels.
        pi.cxPaper = static_cast<WORD>(dev->dvPosterWidth * d.dm.dmPrintQuality / 254);
        pi.cyPaper = static_cast<WORD>(dev->dvPosterLength * d.dm.dmYResolution / 254);
    }
}

void FillPageInfo(PDEV* dev, const BYTE* data, SHORT cb) {
    DL_PAGEINFO& pi = dev->dvPageInfo;
    const bool sheetFields = PosterOrBooklet(dev);
    const DWORD tags = ModelDataDword(dev->dvModules->pDataFile, MDF_TAG_FLAGS);
    FillPaper(dev, pi);
    pi.cyBand = static_cast<WORD>(dev->dvBandSize);
    pi.wMedia = static_cast<WORD>(dev->dvMedia);
    pi.wDpi = static_cast<WORD>(dev->dvDpi);
    pi.wFeed = static_cast<WORD>(sheetFields ? dev->dvSheetFeed : dev->dvFeed);
    pi.wColor = static_cast<WORD>(dev->dvColor);
    pi.wBits = static_cast<WORD>(dev->dvBits);
    pi.wSource = static_cast<WORD>(dev->dvSource);
    pi.wSourceFlag = static_cast<WORD>((tags & MDT_PAGE_SOURCE_FLAG) ? dev->dvEtcOption1 : 0);
    pi.lFinisher = dev->dvFinisher;
    pi.wCollate = static_cast<WORD>(dev->dvCollate);
    pi.wSortStack = static_cast<WORD>(dev->dvSortStack);
    pi.fwOrient = PageOrientation(dev);
    // PageAngle takes the orientation just stored, so fwOrient has to be set before this line.
    pi.nAngle = PageAngle(dev, sheetFields ? dev->dvSheetAngle : dev->dvAngle, pi.fwOrient);
    pi.cbPageData = cb;
    // The record only borrows the string; StartDevicePage owns it and frees it through
    // DropPageData.
    pi.pPageData = data;
}

// The page string lives for the DlPageStart call only.
void DropPageData(PDEV* dev, BYTE* data) {
    // The record outlives the string and is passed to the writer again when a form is played, so
    // the pointer and length are cleared together with the memory.
    DrvFree(data);
    dev->dvPageInfo.pPageData = nullptr;
    dev->dvPageInfo.cbPageData = 0;
}

bool StoredPages(const PDEV* dev) {
    return dev->dvDevmode.pd.pdReverseOrder == 1 || PosterOrBooklet(dev);
}

}  // namespace

BOOL PageData(PDEV* dev, BYTE** data, SHORT* cb) {
    const MODELDATA* file = dev->dvModules->pDataFile;
    *data = nullptr;
    *cb = 0;
    // The first pass, without a buffer, only gives the size; the second writes the string. The
    // settings must not change between the two, or the buffer would no longer fit.
    DWORD n = BuildAttributeString(file, dev, nullptr, ATTR_KIND_PAGE, nullptr, dev->dvJobMark);
    if (n == 0) return TRUE;
    if (n > DL_MAXPAGEDATA) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    *data = static_cast<BYTE*>(DrvAlloc(n));
    // On failure the caller receives no buffer, so it has nothing to free.
    if (!*data) return NoMemory();
    BuildAttributeString(file, dev, *data, ATTR_KIND_PAGE, nullptr, dev->dvJobMark);
    *cb = static_cast<SHORT>(n);
    return TRUE;
}

// Starts one physical page: rules first, then the sheet state and marks, then the page record and
// the writer's page. Logical pages that share a sheet do not come here again.
BOOL StartDevicePage(PDEV* dev) {
    // The event precedes the reading of the settings below, so changes made by the rules take
    // effect on this same page.
    RuleEvent(dev, UIF_PAGESTART);
    const DWORD features = PageFeatures(dev);
    PRIVDEVMODE& pd = dev->dvDevmode.pd;
    WORD marks = (features & (MDY_FEED_MARKS_PAGE | MDY_DUPLEX_FOLLOWS_PAPER)) ? DVM_VALID : 0;
    // Posters and booklets keep the sheet taken on page 1 for the later pages; only ordinary pages
    // follow changed settings.
    if (dev->dvPageNo == 1)
        TakeFirstSheet(dev);
    else if (!PosterOrBooklet(dev))
        marks |= FollowSheetChanges(dev, features);
    if ((features & MDY_DUPLEX_FOLLOWS_PAPER) && pd.pdDuplexFlags)
        marks |= BindMarks(dev->dvSheetBind);
    // The skip is decided after the sheet state has followed the settings, so a skipped page still
    // updates it. EndDevicePage relies on the stored answer, as the page number has moved on by
    // the time it asks.
    dev->dvSkipPage = SkippedPage(dev);
    if (dev->dvSkipPage) return TRUE;
    BYTE* data = nullptr;
    SHORT cb = 0;
    if (!PageData(dev, &data, &cb)) return FALSE;
    TrackMixedSheets(dev);
    FillPageInfo(dev, data, cb);
    if (!PadBackSide(dev, &dev->dvPageInfo)) {
        // The error is read before the memory is freed, because freeing may overwrite it.
        DWORD error = GetLastError();
        DropPageData(dev, data);
        SetLastError(error);
        return FALSE;
    }
    if ((marks & DVM_VALID) && pd.pdBindEdge == 4) marks |= DVM_BIND_EDGE4;
    // The marks are in the record for this one call. Orientation 1 with edge 3 carries 0x400 and
    // goes back to plain 1 afterwards, so a form played later sees the orientation alone.
    dev->dvPageInfo.fwOrient |= marks;
    LONG st = Dl(dev)->pfnDlPageStart(dev->dvWriter, &dev->dvPageInfo);
    dev->dvPageInfo.fwOrient &= static_cast<WORD>(~marks);
    DropPageData(dev, data);
    // The front form is played before the page's own drawing begins, and only on a page the writer
    // accepted.
    if (st == DLERR_OK && FormOnPage(dev, DRVOVL_FRONT, dev->dvPageNo)) PlayForm(dev);
    return WriterResult(st);
}

BOOL EndDevicePage(PDEV* dev) {
    DRVMODULES* m = dev->dvModules;
    // Drawing still held back has to reach the writer before the page ends, or it would be lost or
    // land on the next page.
    FlushPendingDrawing(m, dev);
    // DV_STORED_RESIZED shares the field with the count; once MarkResizedBooklet has set it,
    // counting stops.
    if (StoredPages(dev) && !(dev->dvStoredPages & DV_STORED_RESIZED)) dev->dvStoredPages++;
    // The number moves on here, also for skipped pages, which is why the back form below asks for
    // dvPageNo - 1.
    dev->dvPageNo++;
    if (DuplexOn(dev) && dev->dvTrayMismatch == 0) dev->dvRunPages++;
    // The writer never saw the start of a skipped page, so it gets no form, watermark or end; only
    // the rules' end event is sent, to match the start event.
    if (dev->dvSkipPage) {
        RuleEvent(dev, UIF_PAGEEND);
        return TRUE;
    }
    if (FormOnPage(dev, DRVOVL_BACK, dev->dvPageNo - 1)) {
        dev->dvPageInfo.cbPageData = 0;
        PlayForm(dev);
    }
    PlaceWatermark(dev);
    DL_ENDINFO end{};
    LONG st = Dl(dev)->pfnDlPageEnd(dev->dvWriter, &end);
    CountPageEnd(m, dev, PLOG_PAGE_ENDED);
    RuleEvent(dev, UIF_PAGEEND);
    return WriterResult(st);
}

// A failed padding page fails the sheet too: the job would otherwise start
// its next page on a back side.
BOOL EndSheet(PDEV* dev) {
    // The flag is cleared before the page ends, so after a failure too the next DrvStartPage opens
    // a new page.
    dev->dvJobFlags &= ~DVJ_PAGEOPEN;
    return EndDevicePage(dev) && PadMixedDuplex(dev);
}

BOOL PadMixedDuplex(PDEV* dev) {
    if (!(dev->dvDevmode.pd.pdDuplexFlags & DRVDUP_ROTATEBACK) || dev->dvMixedSheets != 1)
        return TRUE;
    // An empty page is started and ended directly, not through EndSheet, which would call back
    // into this function.
    return StartDevicePage(dev) && EndDevicePage(dev);
}

BOOL DrvStartPage(DRVMODULES* m, SURFOBJ* pso) {
    PDEV* dev = SurfaceDevice(pso);
    if (!dev) return FALSE;
    if (!m) m = dev->dvModules;
    if (!dev->dvWriter) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // dvSheetSlots counts the logical pages already on an unfinished sheet. After two pages of a 2
    // by 2 layout it is 2, and the last finished cell is 1.
    if (dev->dvSheetSlots != 0) {
        const PRIVDEVMODE& pd = dev->dvDevmode.pd;
        // The order and the SHORT type must match dvNupSnapshot, as the two are compared byte by
        // byte.
        const SHORT nup[7] = {pd.pdNupOn,   pd.pdNupStyle,  pd.pdNupPaper, pd.pdNupColumns,
                              pd.pdNupRows, pd.pdNupLayout, pd.pdNupOrder};
        const bool changed = std::memcmp(nup, dev->dvNupSnapshot, sizeof nup) != 0;
        // EndLayoutPage stands first so that it runs even when the settings changed: it also
        // flushes what is pending for the last cell.
        if (EndLayoutPage(m, dev, 0, dev->dvSheetSlots - 1, FALSE) || changed) {
            dev->dvSheetSlots = 0;
            if (!EndSheet(dev)) return FALSE;
            SetLayoutPageRect(m, dev);
        }
    }
    if (dev->dvSheetSlots == 0) TakeSheetPaperState(dev);
    dev->dvJobFlags &= ~DVJ_CONTINUED;
    ResetClipCache(dev);
    CountLogicalPage(m, dev);
    // The sheet is still open, so this logical page joins it in the next cell and no physical page
    // is started.
    if (dev->dvJobFlags & DVJ_PAGEOPEN) return TRUE;
    dev->dvJobFlags |= DVJ_PAGEOPEN;
    dev->dvSheetsStarted++;
    if (!StartDevicePage(dev)) return FALSE;
    DrawStamp(dev);
    SetLayoutPageRect(m, dev);
    return TRUE;
}

// Outside a job, with no page started (the bands of a surface drawn
// without a document), there is nothing to send.
BOOL DrvSendPage(DRVMODULES* m, SURFOBJ* pso) {
    PDEV* dev = SurfaceDevice(pso);
    if (!dev) return FALSE;
    if (!m) m = dev->dvModules;
    if (!dev->dvWriter && !(dev->dvJobFlags & DVJ_PAGEOPEN)) return TRUE;
    if (!dev->dvWriter) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CountPageEnd(m, dev, 0);
    // The current page is not counted yet, so dvSheetSlots is its own cell index. The 1 asks for
    // separators and is also the answer when there is no layout, so each page then completes its
    // sheet.
    const int complete = EndLayoutPage(m, dev, 1, dev->dvSheetSlots, FALSE);
    DrawStamp(dev);
    if (!complete) {
        dev->dvSheetSlots++;
        return TRUE;
    }
    BOOL ok = EndSheet(dev);
    // The tidying below runs after a failure as well; the error is kept over it and set again.
    DWORD error = GetLastError();
    dev->dvSheetSlots = 0;
    SetLayoutPageRect(m, dev);
    ResetClipCache(dev);
    if (!ok) SetLastError(error);
    return ok;
}
