// The model-description record: everything the rules know about the printer
// model of this build that is not a rule in code, filled from constants by
// DmInitModelRecord; and DRVGLOBALS, through which every rule function
// reaches it.
#pragma once

#include <windows.h>

#include <cstddef>

#include "devmode.h"

// Model index derived from the model name; 0 for any other name.
#define MODEL_NONE 0
#define MODEL_C10 1
#define MODEL_C20 2
#define MODEL_C20D 3
#define MODEL_B10 4
#define MODEL_B20 5
#define MODEL_A10 6
#define MODEL_A20 7
#define MODEL_A30 8
#define MODEL_K10 9
#define MODEL_K20 10
#define MODEL_P90 11
#define MODEL_K30 12
#define MODEL_COUNT 12

// Capacities of the record's lists and tables.
#define MR_NAMECHARS 64
#define MR_PAGELIST 28
#define MR_PAPERLIST 40
#define MR_GEOMETRY 40
#define MR_LANGUAGES 16
#define MR_HELPCHARS 32
#define MR_FILECHARS 64

// mrModelFlags.
#define MRMF_MULTILANG 0x01
#define MRMF_ALTFILTER 0x02

// mrOutputFlags and the legacy-background bit of the page flag words.
#define MROF_NOREVERSE 0x00000001
#define MROF_SORTSTACK 0x40000000
#define MR_LEGACY 0x80000000

// One choice of a list: a paper code, KB, dots per inch or enumeration value,
// and the number of its text in the language library.
typedef struct _MODELITEM {
    DWORD miValue;
    DWORD miStrId;
} MODELITEM, *PMODELITEM;
static_assert(sizeof(MODELITEM) == 8);

// One paper of a geometry table. Sizes in 0.1 mm, everything else in pixels
// at the table's resolution; the Alt set is used when bits 0-1 of
// pdPaperBits are 2.
typedef struct _PAPERGEOM {
    LONG mgPaper;  // compared as a 16-bit signed value
    LONG mgWidth;
    LONG mgLength;
    LONG mgPageW;
    LONG mgPageH;
    LONG mgPageWAlt;
    LONG mgPageHAlt;
    LONG mgPrnW;
    LONG mgPrnH;
    LONG mgPrnWL;
    LONG mgPrnHL;
    LONG mgPrnWAlt;
    LONG mgPrnHAlt;
    LONG mgPrnWLAlt;
    LONG mgPrnHLAlt;
    LONG mgOrgX;
    LONG mgOrgY;
    LONG mgOrgXL;
    LONG mgOrgYL;
    LONG mgOrgXAlt;
    LONG mgOrgYAlt;
    LONG mgOrgXLAlt;
    LONG mgOrgYLAlt;
} PAPERGEOM, *PPAPERGEOM;
static_assert(sizeof(PAPERGEOM) == 92);

typedef struct _MODELREC {
    WCHAR mrModelName[MR_NAMECHARS];  // also the model's INI section name

    WORD mrDocPageCount;
    WORD mrQualityPageCount;
    WORD mrBasicPageCount;  // 0 hides the basic sub-sheet button
    WORD mrDevicePageCount;
    WORD mrDocStartPage;
    WORD mrQualityStartPage;
    WORD mrBasicStartPage;
    WORD mrDeviceStartPage;
    WORD mrDocPages[MR_PAGELIST];  // indexes into the user interface's page table
    WORD mrQualityPages[MR_PAGELIST];
    WORD mrBasicPages[MR_PAGELIST];
    WORD mrDevicePages[MR_PAGELIST];

    // The eighteen flag words.
    DWORD mrBasicFlags;
    DWORD mrQualityFlags;
    DWORD mrOutputFlags;
    DWORD mrDuplexFlags;
    DWORD mrScalingFlags;
    DWORD mrNupFlags;
    DWORD mrWatermarkFlags;
    DWORD mrOverlayFlags;
    DWORD mrLayoutFlags;
    DWORD mrReservedFlags[3];
    DWORD mrEtcHideMask;
    DWORD mrImageHideMask;
    DWORD mrColorHideMask;
    DWORD mrReservedMask;
    DWORD mrOptionFlags;
    DWORD mrReservedOption;

    WORD mrPaperCount;  // entries of mrPapers and mrFeedEdge
    WORD mrOutputPaperCount;
    WORD mrPaperSizeTextCount;
    WORD mrMemorySizeCount;
    WORD mrMediaTypeCount;
    WORD mrResolutionCount;
    WORD mrTrayConfigCount;
    WORD mrSmoothingCount;
    WORD mrSaveTonerCount;
    WORD mrImageQualityCount;
    WORD mrColorMatchingCount;
    WORD mrDitherTypeCount;
    WORD mrBitsPerColorCount;
    WORD mrTrueGrayCount;

    MODELITEM mrPapers[MR_PAPERLIST];
    MODELITEM mrOutputPapers[MR_PAPERLIST];    // fit-to, N-up and layout papers
    MODELITEM mrPaperSizeTexts[MR_PAPERLIST];  // codes with their dimension texts
    WORD mrFeedEdge[MR_PAPERLIST];             // 1 long edge first, 0 short edge first
    MODELITEM mrMemorySizes[7];                // KB
    MODELITEM mrMediaTypes[7];
    MODELITEM mrResolutions[8];
    MODELITEM mrTrayConfigs[3];
    MODELITEM mrSmoothing[2];
    MODELITEM mrSaveToner[2];
    MODELITEM mrImageQuality[3];
    MODELITEM mrColorMatching[6];
    MODELITEM mrDitherTypes[6];
    MODELITEM mrBitsPerColor[4];
    MODELITEM mrTrueGray[4];

    PAPERGEOM mrGeom300[MR_GEOMETRY];  // every resolution other than 600 dpi
    PAPERGEOM mrGeom600[MR_GEOMETRY];

    DWORD mrCollate;
    DWORD mrColorDevice;
    BYTE mrPersonality[72];  // never filled
    DWORD mrPrintRate;
    DWORD mrPrintRatePpm;
    DWORD mrPrintRateUnit;  // 1 pages per minute
    SHORT mrMaxUserLength;  // 0.1 mm
    SHORT mrMinUserLength;
    SHORT mrMaxUserWidth;
    SHORT mrMinUserWidth;
    SHORT mrMaxUserLengthIn;  // 0.01 inch
    SHORT mrMinUserLengthIn;
    SHORT mrMaxUserWidthIn;
    SHORT mrMinUserWidthIn;
    SHORT mrMaxCopies;
    SHORT mrMinCopies;
    WORD mrMaxZoom;  // percent
    WORD mrMinZoom;
    // Limits as two maxima then two minima.
    BYTE mrBindMarginMm[4];
    BYTE mrBindMarginIn[4];  // 0.1 inch
    BYTE mrLayoutMarginMm[4];
    BYTE mrLayoutMarginIn[4];
    LONG mrWmTextPosMm[4];
    LONG mrWmTextPosIn[4];
    SHORT mrWmBmpPosMm[4];
    SHORT mrWmBmpPosIn[4];
    DWORD mrWmEdgeOffset[4];
    BYTE mrGutterMm[4];
    BYTE mrGutterIn[4];

    // Help file and help window joined by ">", per language index.
    WCHAR mrHelpFiles[MR_LANGUAGES][MR_HELPCHARS];
    WCHAR mrHelpFileJpn[MR_FILECHARS];
    // Path tails behind the system directory, or names behind the work folder.
    WCHAR mrCoreIni[MR_FILECHARS];
    WCHAR mrDisplayIni[MR_FILECHARS];
    WCHAR mrUiIni[MR_FILECHARS];
    WCHAR mrWatermarkIni[MR_FILECHARS];
    WCHAR mrFormFileFixed[MR_FILECHARS];
    WCHAR mrFormFileFormat[MR_FILECHARS];  // takes a three-digit number
    WCHAR mrOverlayIni[MR_FILECHARS];
    WCHAR mrSynFile[MR_FILECHARS];
    WCHAR mrEnvFile[MR_FILECHARS];
    WCHAR mrLangIni[MR_FILECHARS];
    WCHAR mrPresetIni[MR_FILECHARS];
    WCHAR mrSettingsTail[MR_FILECHARS];
    WCHAR mrUserCodeIni[MR_FILECHARS];
    WCHAR mrInitFile[MR_FILECHARS];
    WCHAR mrLogFileName[MR_FILECHARS];

    BYTE mrModelFlags;  // MRMF_*
    BYTE mrReservedByte;
    BYTE mrUnitFlags;  // DRVUNIT_INCH, _LETTER, _DUPLEXINCH, _USERSIZEINCH
    BYTE mrLangCode;   // default language code shifted right by 8
} MODELREC, *PMODELREC;

// The record holds no pointers; its layout follows from the field order.
static_assert(sizeof(MODELREC) == 12564);
static_assert(offsetof(MODELREC, mrDocPageCount) == 128);
static_assert(offsetof(MODELREC, mrDocPages) == 144);
static_assert(offsetof(MODELREC, mrBasicFlags) == 368);
static_assert(offsetof(MODELREC, mrEtcHideMask) == 416);
static_assert(offsetof(MODELREC, mrPaperCount) == 440);
static_assert(offsetof(MODELREC, mrPapers) == 468);
static_assert(offsetof(MODELREC, mrOutputPapers) == 788);
static_assert(offsetof(MODELREC, mrPaperSizeTexts) == 1108);
static_assert(offsetof(MODELREC, mrFeedEdge) == 1428);
static_assert(offsetof(MODELREC, mrMemorySizes) == 1508);
static_assert(offsetof(MODELREC, mrTrueGray) == 1892);
static_assert(offsetof(MODELREC, mrGeom300) == 1924);
static_assert(offsetof(MODELREC, mrGeom600) == 5604);
static_assert(offsetof(MODELREC, mrCollate) == 9284);
static_assert(offsetof(MODELREC, mrPersonality) == 9292);
static_assert(offsetof(MODELREC, mrPrintRate) == 9364);
static_assert(offsetof(MODELREC, mrMaxUserLength) == 9376);
static_assert(offsetof(MODELREC, mrMaxZoom) == 9396);
static_assert(offsetof(MODELREC, mrBindMarginMm) == 9400);
static_assert(offsetof(MODELREC, mrWmTextPosMm) == 9416);
static_assert(offsetof(MODELREC, mrWmBmpPosMm) == 9448);
static_assert(offsetof(MODELREC, mrWmEdgeOffset) == 9464);
static_assert(offsetof(MODELREC, mrGutterMm) == 9480);
static_assert(offsetof(MODELREC, mrHelpFiles) == 9488);
static_assert(offsetof(MODELREC, mrHelpFileJpn) == 10512);
static_assert(offsetof(MODELREC, mrCoreIni) == 10640);
static_assert(offsetof(MODELREC, mrLogFileName) == 12432);
static_assert(offsetof(MODELREC, mrModelFlags) == 12560);
static_assert(offsetof(MODELREC, mrUnitFlags) == 12562);
static_assert(offsetof(MODELREC, mrLangCode) == 12563);

// The per-process record of loaded modules and shared objects. The user
// interface fills every field; the option-rules module sets only pModelRec;
// the rules read only pModelRec. The tables are typed by their modules.
typedef struct _DRVGLOBALS {
    HMODULE hAuxModule;   // watermark drawing module
    PVOID pAuxTable;      // its table: slot 0 WmSelect, slot 1 WmDraw
    HMODULE hCtlModule;   // controls library, instance of every template
    PVOID pCtlTable;      // its table
    HMODULE hLangModule;  // default language library, or NULL
    PVOID pLangTable;     // its table, never read
    HPALETTE hPalette;    // palette of the user interface
    PMODELREC pModelRec;
    PVOID pPresets;  // the block of eight quality presets
} DRVGLOBALS, *PDRVGLOBALS;

// Fills a cleared record with the constants of this build. Writes every field
// but mrPersonality and the list entries behind the counts.
void DmInitModelRecord(MODELREC* model);

// Model index 1 to 12 of a model name (read up to MR_NAMECHARS characters),
// 0 for any other name and for NULL.
int DmModelIndexFromName(const WCHAR* name);

// Model index of the record that globals reaches; 0 without one.
int DmGetModelIndex(const DRVGLOBALS* globals);

// The name of a model index, NULL outside 1 to 12.
const WCHAR* DmModelName(int index);

// The four-character code a settings record of the model carries; 0 outside
// 1 to 12.
DWORD DmModelCode(int index);

// The default language code of the record: mrLangCode in the high byte.
WORD DmModelLangCode(const MODELREC* model);
