// The device's working copies of its settings, its features from the model
// data file and its colour profile paths.
#include "arena.h"
#include "device.h"
#include "devsteps.h"
#include "drvmodules.h"
#include "pdev.h"

namespace {

// Fills a PDEV from its own dvDevmode and from the model data file. CopySettings checks the
// resolution first, then copies geometry and job fields and takes the paper snapshot, so dvDevmode
// must be filled before it runs. ReadDeviceFeatures turns feature bits into GCAPS flags and into
// fields such as dvHookText and dvBandSize, which the surface code reads, so it must run before
// the surface is made. ChooseProfiles gives the device path buffers that it owns until
// FreeProfiles.
void CopyGeometry(PDEV* dev) {
    const DRVDEVMODE& d = dev->dvDevmode;
    const LONG xDpi = d.dm.dmPrintQuality;
    // A zero dmYResolution means the vertical resolution equals the horizontal one. CopySettings
    // has already refused values that would make either divisor zero or negative.
    const LONG yDpi = d.dm.dmYResolution ? d.dm.dmYResolution : xDpi;
    dev->dvPageWidth = d.pd.pdPageWidth;
    dev->dvPageLength = d.pd.pdPageLength;
    dev->dvPaperWidthPx = d.pd.pdPaperWidthPx;
    dev->dvPaperLengthPx = d.pd.pdPaperLengthPx;
    dev->dvPrintWidthPx = d.pd.pdPageWidthPx;
    dev->dvPrintLengthPx = d.pd.pdPageLengthPx;
    dev->dvOutWidth = d.pd.pdOutputWidth;
    dev->dvOutLength = d.pd.pdOutputLength;
    dev->dvOutPrintWidthPx = d.pd.pdOutputWidthPx;
    dev->dvOutPrintLengthPx = d.pd.pdOutputLengthPx;
    dev->dvPrintLeft = d.pd.pdPrintLeft;
    dev->dvPrintTop = d.pd.pdPrintTop;
    // A user-defined sheet takes its sizes straight from the devmode, which avoids the rounding of
    // the conversions below.
    if (d.dm.dmPaperSize == DRVPAPER_USER) {
        dev->dvPrintWidth = dev->dvPageWidth;
        dev->dvPrintLength = dev->dvPageLength;
        dev->dvOutWidthPx = dev->dvOutPrintWidthPx;
        dev->dvOutLengthPx = dev->dvOutPrintLengthPx;
        return;
    }
    // Pixels to tenths of a millimetre, 254 to the inch, rounded down: 4960 pixels at 600 dpi give
    // 2099.
    dev->dvPrintWidth = static_cast<SHORT>(dev->dvPrintWidthPx * 254 / xDpi);
    dev->dvPrintLength = static_cast<SHORT>(dev->dvPrintLengthPx * 254 / yDpi);
    // The reverse conversion, also rounded down: a width of 2100 at 600 dpi gives 4960 pixels.
    dev->dvOutWidthPx = static_cast<SHORT>(dev->dvOutWidth * xDpi / 254);
    dev->dvOutLengthPx = static_cast<SHORT>(dev->dvOutLength * d.dm.dmYResolution / 254);
}

void CopyJobFields(PDEV* dev) {
    const DRVDEVMODE& d = dev->dvDevmode;
    const bool colour = d.dm.dmColor == 2;
    dev->dvDuplex = d.dm.dmDuplex;
    dev->dvCopies = d.dm.dmCopies;
    dev->dvCollate = d.dm.dmCollate;
    dev->dvSortStack = d.pd.pdSortStack;
    dev->dvOutputPaper = d.pd.pdOutputPaper;
    dev->dvMedia = static_cast<SHORT>(d.pd.pdMediaType & 0xFFFF);
    dev->dvFeed = d.pd.pdFeedCode;
    dev->dvAngle = d.pd.pdPageAngle;
    dev->dvColor = d.dm.dmColor;
    // Bits, dither, brightness and contrast each have a colour and a mono setting, and the colour
    // mode picks one. Saturation and the red, green and blue levels are copied in either mode.
    dev->dvBits = colour ? d.pd.pdColorBits : d.pd.pdMonoBits;
    dev->dvSource = d.dm.dmDefaultSource;
    dev->dvFinisher = static_cast<SHORT>(d.pd.pdFinisherWord & 0xFFFF);
    dev->dvSaveToner = d.pd.pdSaveToner;
    dev->dvSmoothing = d.pd.pdSmoothing;
    dev->dvTrueGray = d.pd.pdTrueGray;
    dev->dvPaperBits = d.pd.pdPaperBits;
    dev->dvEtcOption1 = d.pd.pdEtcOption1;
    dev->dvBanding = d.pd.pdBanding;
    dev->dvImageQuality = d.pd.pdImageQuality;
    dev->dvLandscape = d.dm.dmOrientation == DMORIENT_LANDSCAPE;
    dev->dvDpi = d.dm.dmPrintQuality;
    // Bit 0x80 marks colour on top of the depth, so a depth of 8 becomes 0x88 in colour and stays
    // 8 in mono.
    dev->dvBitsFlags = static_cast<SHORT>(dev->dvBits | (colour ? 0x80 : 0));
    dev->dvDither = static_cast<SHORT>(colour ? d.pd.pdColorDither : d.pd.pdMonoDither);
    dev->dvBrightness = colour ? d.pd.pdBrightness : d.pd.pdMonoBrightness;
    dev->dvContrast = colour ? d.pd.pdContrast : d.pd.pdMonoContrast;
    dev->dvSaturation = d.pd.pdSaturation;
    dev->dvRedLevel = d.pd.pdRedLevel;
    dev->dvGreenLevel = d.pd.pdGreenLevel;
    dev->dvBlueLevel = d.pd.pdBlueLevel;
    dev->dvMemoryKB = d.pd.pdTotalMemory;
    dev->dvFontMode = d.pd.pdTrueTypeMode;
}

WCHAR* NewPath() { return static_cast<WCHAR*>(DrvAlloc(MAX_PATH * sizeof(WCHAR))); }

}  // namespace

// Reads dvDevmode rather than the copied fields, so it can be called again after the devmode
// changes without redoing CopySettings.
void TakeSheetPaperState(PDEV* dev) {
    const DRVDEVMODE& d = dev->dvDevmode;
    // The values are matched to the members by position, so this order must follow the declaration
    // of the state structure.
    dev->dvSheetPaperState = {d.dm.dmPaperSize,     d.dm.dmPaperLength, d.dm.dmPaperWidth,
                              d.pd.pdPageLengthPx,  d.pd.pdPageWidthPx, d.pd.pdOutputPaper,
                              d.pd.pdOutputLength,  d.pd.pdOutputWidth, d.pd.pdOutputLengthPx,
                              d.pd.pdOutputWidthPx, d.pd.pdPageAngle,   d.dm.dmOrientation,
                              d.pd.pdFeedCode};
    const SHORT nup[7] = {d.pd.pdNupOn,   d.pd.pdNupStyle,  d.pd.pdNupPaper, d.pd.pdNupColumns,
                          d.pd.pdNupRows, d.pd.pdNupLayout, d.pd.pdNupOrder};
    for (int i = 0; i < 7; i++) dev->dvNupSnapshot[i] = nup[i];
}

BOOL CopySettings(PDEV* dev) {
    // Checked before anything is written, so a refused devmode leaves the device as it was. A zero
    // dmYResolution passes because CopyGeometry has a fallback for it.
    if (dev->dvDevmode.dm.dmPrintQuality <= 0 || dev->dvDevmode.dm.dmYResolution < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dev->dvJobFlags = 0;
    dev->dvSheetsStarted = 0;
    CopyGeometry(dev);
    CopyJobFields(dev);
    TakeSheetPaperState(dev);
    USHORT ansi = 0;
    EngGetCurrentCodePage(nullptr, &ansi);
    dev->dvAnsiCodePage = ansi;
    // Every cache entry starts at -1 so that nothing from an earlier set of settings carries over.
    for (LONG& v : dev->dvBltCache) v = -1;
    return TRUE;
}

// The capability flags are rebuilt from zero, so a repeated call drops flags that no longer apply.
// dvDevmode and dvDriverMatching must be set beforehand.
void ReadDeviceFeatures(const DRVMODULES* m, PDEV* dev) {
    DEVFEATURES f;
    GetDeviceFeatures(m->pDataFile, &dev->dvDevmode, &f);
    const DWORD w = f.dwFeatures;
    DWORD caps = 0;
    if (w & MDX_BEZIERS) caps |= GCAPS_BEZIERS;
    if (w & MDX_WIDE_LINES) caps |= GCAPS_GEOMETRICWIDE;
    // One feature bit covers both fill rules; they are announced together or not at all.
    if (w & MDX_FILL_MODES) caps |= GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL;
    // GCAPS_ICM is announced only when the driver is the chosen ICM method and dvDriverMatching is
    // off. ChooseProfiles works in the opposite case, so the two never apply together.
    if (!dev->dvDriverMatching && dev->dvDevmode.dm.dmICMMethod == DMICMMETHOD_DRIVER)
        caps |= GCAPS_ICM;
    dev->dvGraphicsCaps = caps;
    dev->dvHookText = (w & MDX_HOOK_TEXT) != 0;
    dev->dvFeatureBit28 = (w & MDX_BIT28) != 0;
    dev->dvExclusiveEdges = (w & MDX_EXCLUSIVE_EDGES) != 0;
    dev->dvFeatureBit5 = (w & MDX_BIT5) != 0;
    dev->dvFeatureBit7 = (w & MDX_BIT7) != 0;
    dev->dvNoJournal = (w & MDX_NO_JOURNAL) != 0;
    dev->dvMaxPathPoints = f.sMaxPathPoints;
    dev->dvBandSize = f.sBandSize;
    GetBoldValues(m->pDataFile, dev->dvBold);
    dev->dvDeviceFonts = static_cast<DWORD>(GetDeviceFontCount(m->pDataFile, &dev->dvDevmode));
}

// A class whose profile cannot be chosen keeps NULL; the source path is
// kept when any class has its destination.
void ChooseProfiles(const DRVMODULES* m, PDEV* dev) {
    // Without driver matching the profile pointers stay untouched.
    if (!dev->dvDriverMatching) return;
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    const DWORD modes[DV_CLASSES] = {pd.pdColorMatchText, pd.pdColorMatchGraphic,
                                     pd.pdColorMatchImage};
    // One source buffer is passed to the calls for all classes, while each class gets a
    // destination buffer of its own.
    WCHAR* src = NewPath();
    if (!src) return;
    bool any = false;
    for (int cls = 0; cls < DV_CLASSES; cls++) {
        WCHAR* dst = NewPath();
        // A failed allocation costs only this class its profile; the others are still tried.
        if (!dst) continue;
        if (GetColorProfiles(m->pDataFile, &dev->dvDevmode, static_cast<int>(modes[cls]), src,
                             dst) == 0) {
            dev->dvDstProfile[cls] = dst;
            any = true;
        } else {
            DrvFree(dst);
        }
    }
    if (any)
        dev->dvSrcProfile = src;
    else
        DrvFree(src);
}

// Clearing each pointer after the free keeps stale paths from being used or freed twice, and lets
// ChooseProfiles fill them again.
void FreeProfiles(PDEV* dev) {
    DrvFree(dev->dvSrcProfile);
    dev->dvSrcProfile = nullptr;
    for (WCHAR*& dst : dev->dvDstProfile) {
        DrvFree(dst);
        dst = nullptr;
    }
}
