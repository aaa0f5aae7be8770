// The device record behind the engine's DHPDEV: a whole settings record,
// then the driver's state of the device, in the order of its fields.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "devmode.h"
#include "dlapi.h"

struct DRVMODULES;
struct ICCXFORM;
struct CMSSTATE;
struct COLORCACHE;
struct DEVFONTTABLE;
struct NUPLAYOUT;
struct CLIPREC;
struct CLIPCACHE;
struct RGNBUILDER;
struct IMAGEOPTIMIZER;
struct PRINTLOG;
struct ICMXFORM;
struct SPANRUN;
struct PENDINGSTRIP;

// Object classes of the colour matching: text, graphics, images.
#define DV_CLASS_TEXT 0
#define DV_CLASS_GRAPHICS 1
#define DV_CLASS_IMAGE 2
#define DV_CLASSES 3

// dvJobFlags.
#define DVJ_JOBSTARTED 0x4
#define DVJ_PAGEOPEN 0x8000
#define DVJ_CONTINUED 0x100000

#define DV_PORT_CHARS 256
#define DV_WORKDIR_CHARS 256
#define DV_DOCNAME_CHARS 33
#define DV_STAMP_CHARS 129
#define DV_BOLD_VALUES 6
#define DV_SUBST_ENTRY_SIZE 66  // 32 UTF-16 face characters, a 16-bit device-font code

// Image colour caches: flagged images, the others, and plain conversions,
// whose formula differs from both.
struct IMAGECACHES {
    COLORCACHE* pcFlagged;
    COLORCACHE* pcUnflagged;
    COLORCACHE* pcPlain;
};

// Paper of the current sheet.
struct DVSHEETPAPER {
    SHORT dmPaperSize;
    SHORT dmPaperLength;
    SHORT dmPaperWidth;
    SHORT pdPageLengthPx;
    SHORT pdPageWidthPx;
    SHORT pdOutputPaper;
    SHORT pdOutputLength;
    SHORT pdOutputWidth;
    SHORT pdOutputLengthPx;
    SHORT pdOutputWidthPx;
    SHORT pdPageAngle;
    SHORT dmOrientation;
    BYTE pdFeedCode;
};

// The settings a reset compares.
struct DVSNAPSHOT {
    WCHAR pdBasicText[16];
    SHORT pdReverseOrder;
    SHORT pdPosterMode;
    SHORT pdPosterPaper;
    SHORT pdEtcOption3;
    SHORT pdColorPlanes;
    SHORT pdRotateOption2;
    SHORT pdOverlayOn;
    SHORT pdOverlayMode;
    SHORT pdDuplexOption;
    SHORT pdBindMargin1;
    SHORT pdBindMargin2;
    SHORT pdDuplexExtra;
    BYTE pdStampDateOn;
    BYTE pdStampUserOn;
    BYTE pdStampPosition;
    WCHAR pdStampDateText[32];
    WCHAR pdStampUserText[32];
};

// Drawing state of one device: the pending span run with the row and the
// right end of its last segment, the merge state of mapped fills, and the
// pending image strip.
struct DVDRAWSTATE {
    SPANRUN* pPendingRun;  // NULL when none
    int yRunLast;
    int xRunLastRight;
    BOOL fFillPrev;  // a previous mapped fill is remembered
    int ySrcPrevLast;
    int yDevPrevLast;
    int xDevPrevLeft;
    int xDevPrevRight;
    BOOL fNscanOpen;              // a scan run opened by FillRectMapped is open
    PENDINGSTRIP* pPendingStrip;  // NULL when none
};

struct PDEV {
    // The print-time settings. The record's pdCmsState word is 32 bits and
    // cannot hold an address here: the block is dvCmsState.
    DRVDEVMODE dvDevmode;
    CMSSTATE* dvCmsState;
    DL_PAGEINFO dvPageInfo;
    HANDLE dvPrinter;
    char* dvDocNameA;
    HDEV dvHdev;
    HSURF dvSurface;
    HPALETTE dvPalette;
    DWORD dvJobFlags;
    SHORT dvPageWidth, dvPageLength;              // logical page, 0.1 mm
    SHORT dvPaperWidthPx, dvPaperLengthPx;        // whole paper, px
    SHORT dvPrintWidthPx, dvPrintLengthPx;        // printable area, px
    SHORT dvPrintWidth, dvPrintLength;            // printable area, 0.1 mm
    SHORT dvOutWidth, dvOutLength;                // output paper, 0.1 mm
    SHORT dvOutPrintWidthPx, dvOutPrintLengthPx;  // output printable area, px
    SHORT dvOutWidthPx, dvOutLengthPx;            // output paper, px
    SHORT dvPrintLeft, dvPrintTop;                // printable-area origin, px
    DWORD dvSheetsStarted;
    DWORD dvDeviceFonts;
    HMODULE dvModule;                 // the driver module (device-font resources)
    WCHAR* dvSrcProfile;              // source colour profile path, or NULL
    WCHAR* dvDstProfile[DV_CLASSES];  // destination profile path per class, or NULL
    LONG dvBltCache[3];
    SHORT dvBandSize;
    SHORT dvDuplex;
    SHORT dvCopies;
    SHORT dvCollate;
    SHORT dvSortStack;
    SHORT dvOutputPaper;
    SHORT dvMedia;
    SHORT dvFeed;
    SHORT dvAngle;
    SHORT dvColor;
    SHORT dvBits;
    SHORT dvSource;
    SHORT dvFinisher;
    SHORT dvSaveToner;
    SHORT dvSmoothing;
    SHORT dvTrueGray;
    SHORT dvPaperBits;
    SHORT dvEtcOption1;
    SHORT dvBanding;
    SHORT dvImageQuality;
    SHORT dvLandscape;
    SHORT dvDpi;
    SHORT dvBitsFlags;
    SHORT dvColorAdjust;
    SHORT dvDither;
    SHORT dvBrightness, dvContrast;
    SHORT dvSaturation, dvRedLevel, dvGreenLevel, dvBlueLevel;
    DWORD dvMemoryKB;
    DWORD dvGraphicsCaps;
    SHORT dvMaxPathPoints;
    SHORT dvHookText;
    SHORT dvFeatureBit28, dvFeatureBit5, dvFeatureBit7;
    SHORT dvExclusiveEdges;
    SHORT dvNoJournal;
    COLORCACHE* dvColorCache[2];  // text colours; path and brush colours
    IMAGECACHES* dvImageCaches;
    ICCXFORM* dvXform[DV_CLASSES];  // the driver's own transforms per class, or NULL
    DEVFONTTABLE* dvFontTable;
    // N-up state.
    NUPLAYOUT* dvLayout;  // NULL when neither N-up nor scaling is on
    DWORD dvNupKey;
    WORD dvSheetSlots;   // the current cell: logical pages already on the sheet
    SHORT dvNupStyle;    // separator switch (pdNupStyle)
    SHORT dvScaleOn;     // scaling switch (pdScaleOn)
    RECTL dvLayoutPage;  // rectangle of the current logical page
    // Clip state.
    CLIPREC* dvRectClip;
    CLIPREC* dvComplexClip;
    CLIPCACHE* dvClipCache;
    RGNBUILDER* dvRgnRoot;
    RECTL* dvClipBatch;
    SHORT dvClipRewind;
    // The cell clip declared for the current sheet: its cell and handle.
    int dvCellClipIndex;
    HDLCLIP dvCellClip;
    DLCONTEXT* dvWriter;
    DVDRAWSTATE dvDraw;
    IMAGEOPTIMIZER* dvOptimizer;
    SHORT dvFontMode;
    DWORD dvSubstCount;
    BYTE* dvSubstTable;  // dvSubstCount entries of DV_SUBST_ENTRY_SIZE bytes, or NULL
    DWORD dvBand;        // band being drawn, from 1
    DWORD dvBandCount;
    DWORD dvLastBandWidth;
    HSURF dvBandBitmap;
    DWORD dvAnsiCodePage;
    DRVMODULES* dvColorModules;
    HDLCLIP dvClipHandle;
    DRVMODULES* dvModules;  // the module record, for callbacks given only the device
    DRVDEVMODE* dvPrintCopy;
    WCHAR* dvWorkDir;
    DWORD dvWatermarkOn;
    WORD dvFirstOrient, dvFirstPaper;
    DWORD dvMixedSheets;
    DWORD dvTrayMismatch;
    DWORD dvBlankBackOk;
    DWORD dvRunPages;
    DWORD dvPageNo;
    DWORD dvSkipPage;
    PRINTLOG* dvPrintLog;
    WCHAR* dvPort;
    char dvJobMark[32];
    LONG dvBold[DV_BOLD_VALUES];
    DL_PAGEINFO* dvBlankPage;
    DVSHEETPAPER dvSheetPaperState;
    SHORT dvRestart;
    WCHAR dvDocName[DV_DOCNAME_CHARS];
    DWORD dvJobId;
    DVSNAPSHOT dvSnapshot;
    SHORT dvNupSnapshot[7];
    BYTE dvSummarySnapshot[3];
    DWORD dvStoredPages;
    SHORT dvSheetAngle, dvSheetOrient, dvSheetPaper, dvSheetLength, dvSheetWidth, dvSheetLengthPx,
        dvSheetWidthPx;
    SHORT dvPosterPaper, dvPosterLength, dvPosterWidth, dvPosterLengthPx, dvPosterWidthPx;
    SHORT dvSheetBind;
    DWORD dvSheetMedia;
    SHORT dvSheetSource;
    BYTE dvSheetFeed;
    // Transforms the engine had made through the colour-management hook,
    // each with the profile it was made from.
    ICMXFORM* dvIcmXform;
    BYTE dvDriverMatching;  // the settings chose the driver's own colour matching
    WCHAR dvStampText[DV_STAMP_CHARS];
    DL_BRUSH dvBrush;  // the brush of the current drawing call
};

// The device of a hook's surface or handle; NULL, with
// ERROR_INVALID_PARAMETER, when there is none.
PDEV* DeviceOf(DHPDEV dhpdev);
PDEV* SurfaceDevice(const SURFOBJ* pso);
