// The user interface's sheet context: the state of one open property sheet
// (or of one call without a window), with the extension record kept beside
// each settings record. The settings-model library reads only ucDevMode,
// ucLangModule, ucLangCode and ucMessageText.
#pragma once

#include "devmode.h"
#include "modelrec.h"
#include "watermark.h"
#include "windows.h"

struct _BIDIAPI;
struct _PROPSHEETUI_INFO;

#define UC_MESSAGE_CHARS 1024
#define UC_PRINTER_CHARS 32
#define UC_PATH_CHARS 260
#define UC_USERCODE_CHARS 16
#define UC_SNAPSHOT_LEVELS 8
#define UC_RECENT_OVERLAYS 5
#define UC_OPTION_ENTRIES 7
#define UC_TRAY_VALUES 6

// ucFlags.
#define UCF_CREATED 0x00000001
#define UCF_USABLE 0x00000010
#define UCF_CHANGED 0x00000020
#define UCF_BASICSTATE 0x00000100
#define UCF_DEVICECHANGED 0x00000200
#define UCF_LOCKED 0x00010000

// uxUserCodeState.
#define UXUC_SEND 0x01
#define UXUC_SET 0x02
#define UXUC_SERVER 0x04

// The extension record: the named fields the user interface uses.
typedef struct _UIEXTREC {
    LONG uxUserPaperLength;  // 0.1 mm
    LONG uxUserPaperWidth;
    WCHAR uxRecentOverlays[UC_RECENT_OVERLAYS][UC_PATH_CHARS];
    WCHAR uxSettingsFile[UC_PATH_CHARS];
    DWORD uxTotalMemory;   // KB
    BYTE uxUserCodeState;  // UXUC_*
} UIEXTREC, *PUIEXTREC;

// One entry of the Option page's packed lists.
typedef struct _UCOPTIONENTRY {
    WORD oeFlag;
    WORD oeStrId;
    DWORD oeValue;
} UCOPTIONENTRY;
static_assert(sizeof(UCOPTIONENTRY) == 8);

typedef struct _UICONTEXT {
    // Working settings record, top of the snapshot stack; its leading
    // DEVMODEW's dmDeviceName captions the sheet's message boxes.
    PDRVDEVMODE ucDevMode;
    DRVDEVMODE ucCommittedDevMode;
    PUIEXTREC ucExtRec;
    UIEXTREC ucCommittedExt;
    PDRVDEVMODE ucDevModeStack[UC_SNAPSHOT_LEVELS];
    PUIEXTREC ucExtStack[UC_SNAPSHOT_LEVELS];
    SHORT ucStackTop;
    DWORD ucFlags;  // UCF_*
    WCHAR ucPrinterName[UC_PRINTER_CHARS];
    PDRVGLOBALS ucGlobals;
    HMODULE ucLangModule;  // the sheet's language library
    BOOL ucMayChange;
    HANDLE ucPrinter;
    DWORD ucLangCode;  // language code (a multiple of 0x1000)
    DWORD ucUnitFlags;
    DWORD ucDlgLangCode;
    DWORD ucNewLangCode;
    DWORD ucDlgUnitFlags;
    DWORD ucNewUnitFlags;
    WCHAR ucHelpFile[UC_PATH_CHARS];
    WORD ucSettingsFileKind;
    DWORD ucMode;  // DM_UPDATE, DM_COPY, DM_PROMPT
    PDRVDEVMODE ucOutDevMode;
    // Bytes the caller's output record holds; 0 when the caller gave no
    // size (a whole settings record is copied then).
    DWORD ucOutSize;
    HBRUSH ucStaticBrush;
    WORD* ucWatermarkCountRef;
    PWATERMARKREC ucWatermarkList;
    PVOID ucWatermarkBlock;
    WORD ucWatermarkCount;
    PWATERMARKREC ucEditWatermark;
    BYTE ucWatermarkMode;
    PWMDRAWREC ucWatermarkDraw;
    WCHAR ucMessageText[UC_MESSAGE_CHARS];  // message buffer of LangMessageBox
    INT ucOverlayIndex;
    WCHAR ucSettingsFile[UC_PATH_CHARS];
    BOOL ucListInit614;
    BOOL ucListInit769;
    BOOL ucListInit1959;
    SHORT ucNupState;
    SHORT ucNupPrevState;
    BOOL ucOverlayFileOk;
    BOOL ucListInit816;
    INT ucOverlayMatch;
    BOOL ucListInit1203;
    PVOID ucColorPreview;
    HMODULE ucBidiModule;
    HANDLE ucBidiHandle;
    DWORD ucBidiSession;
    struct _BIDIAPI* ucBidiApi;
    DWORD ucBidiStatus;
    INT ucPageRefs;
    WORD ucDescCtrl;
    PVOID ucFontSubst;
    PVOID ucFontSubstAux;
    INT ucFontSubstCount;
    BOOL ucLocalPrinter;
    BOOL ucUserCodeSet;
    BOOL ucUserCodeFlag;
    WCHAR ucLastUserCode[UC_USERCODE_CHARS];
    RECT ucPvPageRect;
    RECT ucPvMarkRect;
    RECT ucPvOriginRect;
    RECT ucPvDrawRect;
    INT ucPvMarkInfo[4];
    POINT ucPvMarkAnchor;
    INT ucPvMarkInfo2[2];
    UCOPTIONENTRY ucOptionSel1[UC_OPTION_ENTRIES];
    UCOPTIONENTRY ucOptionSel2[UC_OPTION_ENTRIES];
    WORD ucTrayValues[UC_TRAY_VALUES];
    BYTE ucOverlayHeader[512];
    BYTE ucOverlayPageInfo[40];
    // The document sheet whose UserData holds this context; the start page's
    // release clears that UserData when it closes the context.
    struct _PROPSHEETUI_INFO* ucSheetInfo;
} UICONTEXT, *PUICONTEXT;
