// The values record between the sheet and a settings file, and the table of
// the file's keys: which string names each key, where its value sits and
// what a restore does with it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <type_traits>

#include "uicontext.h"

// Characters of the text keys, terminator included.
#define SV_MODEL_CHARS 32
#define SV_VERSION_CHARS 20
#define SV_TECH_CHARS 24
#define SV_OVERLAY_CHARS 260
#define SV_OSNAME_CHARS 32
#define SV_OSVERSION_CHARS 40
#define SV_SERVICEPACK_CHARS 128

// The section strings, the first and last key strings and the marker a
// missing key reads as.
#define SF_SECTION_SETTINGS 3400
#define SF_SECTION_ENVIRONMENT 3403
#define SF_KEY_OSNAME 3410
#define SF_KEY_OSVERSION 3411
#define SF_KEY_SERVICEPACK 3412
#define SF_FIRST_KEY 3413
#define SF_LAST_KEY 3554
#define SF_MISSING_KEY 3700
#define SF_KEY_SLOTS (SF_LAST_KEY - SF_FIRST_KEY + 1)

// The technology every file names.
#define SF_TECHNOLOGY TEXT("KESL-C")

typedef struct _SETTINGSVALUES {
    WCHAR svModelName[SV_MODEL_CHARS];
    WCHAR svTechnology[SV_TECH_CHARS];
    WCHAR svDriverVersion[SV_VERSION_CHARS];
    WCHAR svOverlayFile[SV_OVERLAY_CHARS];
    WCHAR svOsName[SV_OSNAME_CHARS];
    WCHAR svOsVersion[SV_OSVERSION_CHARS];
    WCHAR svServicePack[SV_SERVICEPACK_CHARS];
    // A non-zero slot (string number - SF_FIRST_KEY) is written empty.
    BYTE svBlank[SF_KEY_SLOTS];
    LONG svSpooled;
    LONG svPrintWhileSpooling;
    LONG svRawOnly;
    SHORT svPaperSize;
    SHORT svOrientation;
    SHORT svCopies;
    BYTE svUnitFlags;
    LONG svUserLength;
    LONG svUserWidth;
    SHORT svSource;
    DWORD svMediaType;
    SHORT svColor;
    BYTE svBanding;
    WORD svSurfaceFormat;
    DWORD svFinisherWord;
    BYTE svSortStack;
    BYTE svOutputUnitOff;
    SHORT svResolution;
    BYTE svQualityMode;
    BYTE svImageQuality;
    BYTE svTrueTypeMode;
    BYTE svSaveToner;
    BYTE svSmoothing;
    DWORD svColorMatchSystem;
    DWORD svColorMatchMode;
    DWORD svColorDither;
    BYTE svColorBits;
    BYTE svTrueGray;
    BYTE svBrightness;
    BYTE svContrast;
    BYTE svSaturation;
    BYTE svRedLevel;
    BYTE svGreenLevel;
    BYTE svBlueLevel;
    DWORD svMonoDither;
    BYTE svMonoBits;
    BYTE svMonoBrightness;
    BYTE svMonoContrast;
    BYTE svCollate;
    BYTE svFinishOn;
    BYTE svFinishKind;
    BYTE svFinishPosition;
    BYTE svFinishExtra;
    BYTE svFinish287;
    BYTE svFinish288;
    BYTE svFinish289;
    BYTE svFinish290;
    BYTE svScaleOn;
    BYTE svScaleMode;
    SHORT svScalePaper;
    SHORT svScalePercent;
    BYTE svNupOn;
    BYTE svNupBorder0;
    BYTE svNupBorder1;
    BYTE svNupBorder2;
    BYTE svNupStyle;
    BYTE svNupFlag1;
    BYTE svNupFlag2;
    BYTE svNupColumns;
    BYTE svNupRows;
    BYTE svNupLayout;
    BYTE svNupOrder;
    SHORT svNupPaper;
    BYTE svDuplexFlags;
    BYTE svBindEdge;
    BYTE svDuplexOption;
    BYTE svBindMargin1;
    BYTE svBindMargin2;
    BYTE svOverlayOn;
    BYTE svOverlayMode;
    BYTE svOverlaySide;
    BYTE svOverlay319;
    BYTE svOverlayPages;
    SHORT svOverlayFirst;
    SHORT svOverlayLast;
    BYTE svOverlayOnce;
    BYTE svWatermarkOn;
    BYTE svWatermarkIndex;
    BYTE svWatermarkReserved;
    BYTE svWatermarkPages;
    WORD svWatermarkFirst;
    WORD svWatermarkLast;
    SHORT svWatermarkAngle;
    WORD svWatermarkFont;
    WORD svWatermarkStyle;
    WORD svWatermarkSize;
    DWORD svWatermarkRgb;
    BYTE svWatermarkColor;
    BYTE svWatermarkDensity;
    BYTE svWatermarkTile;
    BYTE svWatermarkFrame;
    BYTE svWatermarkPosition;
    BYTE svColorPlanes;
    BYTE svPaperVariant;
    BYTE svEtcOption1;
    SHORT svUserPreset;
    DWORD svOptions;
    DWORD svOutputOptions;
    WORD svTray1Paper;
    WORD svTray2Paper;
    WORD svTray3Paper;
    WORD svTray4Paper;
    WORD svBypassPaper;
    WORD svTray1Feed;
    WORD svOptionTrayFeed;
    WORD svBypassFeed;
    DWORD svTotalMemory;
    BYTE svDitherAlt;
    BYTE svRotateOption1;
    BYTE svEtcOption3;
    BYTE svRotate180;
    BYTE svEtcOption2;
    BYTE svReverseOrder;
    BYTE svPaperOption;
    DWORD svColorMatchText;
    DWORD svColorMatchGraphic;
    DWORD svColorMatchImage;
    BYTE svDuplexExtra;
    BYTE svPosterMode;
    SHORT svPosterPaper;
    BYTE svRotateOption2;
    WORD svTray5Paper;
    DWORD svTray2Media;
    DWORD svTray3Media;
    DWORD svTray4Media;
    SHORT svWatermarkX;
    SHORT svWatermarkY;
    SHORT svWatermarkXPx;
    SHORT svWatermarkYPx;
    SHORT svWatermarkGapX;
    SHORT svWatermarkGapY;
    SHORT svWatermarkWidth;
    SHORT svWatermarkHeight;
} SETTINGSVALUES, *PSETTINGSVALUES;

// What a user restore does with a key.
enum SETTINGSRESTORE : BYTE {
    SR_CHECKED,  // compared with the driver, not stored
    SR_UNUSED,   // written only
    SR_PLAIN,    // into its settings field
    SR_CUSTOM,   // into its settings field with a custom quality only
    SR_SMOOTH,   // into its settings field after the standard quality
    SR_OWN,      // by a step of its own (paper, borders, overlay file ...)
    SR_INSTALL,  // at installation only
};

// One key of section SfSettings. A number's value is svWidth bytes at
// svOffset of the values record; a text's svWidth is its characters. A
// settings offset of SK_NOFIELD: the value is made by a step of its own.
#define SK_NOFIELD 0xFFFF
typedef struct _SETTINGSKEY {
    WORD skString;
    BYTE skText;
    WORD skWidth;
    BYTE skSigned;
    WORD skOffset;
    WORD skField;  // offset in DRVDEVMODE
    SETTINGSRESTORE skRestore;
} SETTINGSKEY;

#define SETTINGSKEY_ROWS 137
extern const SETTINGSKEY SettingsKeyTable[SETTINGSKEY_ROWS];

// A number key's value as a signed number, and stored cut to its width.
LONG GetSettingsNumber(const SETTINGSVALUES* values, const SETTINGSKEY& key);
void SetSettingsNumber(SETTINGSVALUES* values, const SETTINGSKEY& key, LONG number);
// The key's settings field (skField) of a record, skWidth bytes.
void CopyFieldToValues(const DRVDEVMODE* record, SETTINGSVALUES* values, const SETTINGSKEY& key);
void CopyValuesToField(const SETTINGSVALUES* values, DRVDEVMODE* record, const SETTINGSKEY& key);

// The steps of the writer and the reader.
DWORD ReadPrinterKeyValues(HMODULE langModule, PUICONTEXT context);
void BuildSettingsValues(HMODULE langModule, PUICONTEXT context, PSETTINGSVALUES values);
int WriteSettingsSections(const SETTINGSVALUES* values, PUICONTEXT context, HMODULE langModule,
                          LPCWSTR path);
int ReadSettingsSections(PSETTINGSVALUES values, PUICONTEXT context, HMODULE langModule,
                         LPCWSTR path);
// 1 when nothing but the silent range corrections changed, else 0.
int CheckSettingsValues(PUICONTEXT context, PSETTINGSVALUES values);
int CheckSettingsConsistency(PSETTINGSVALUES values, PUICONTEXT context);
int ApplySettingsValues(PUICONTEXT context, const SETTINGSVALUES* values);
int RestoreZantoOptions(PUICONTEXT context, const SETTINGSVALUES* values);
int RestoreTrayConfiguration(PUICONTEXT context, const SETTINGSVALUES* values);

// The model name a settings file carries: C20D writes the C20 name.
LPCWSTR SettingsModelName(PUICONTEXT context);
// A language name loaded by its bare number into chars characters; FALSE
// when the library has no text for it.
BOOL LoadSettingsName(HMODULE langModule, UINT number, LPWSTR name, int chars);
// The work folder's watermark INI; FALSE when it does not fit.
BOOL WorkWatermarkIni(PUICONTEXT context, LPWSTR path);
