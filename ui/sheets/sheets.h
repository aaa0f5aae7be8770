// The property sheets of the user interface: the spooler's sheet entry
// points, the two sheet builders of the module table, the path that fills a
// settings record without a window and the delivery of the result record.
#pragma once

#include <windows.h>
#include <winddiui.h>

#include "devmode.h"
#include "pagetable.h"
#include "uicontext.h"

// What the entry points work with: the process's core and page table, and
// the document sheet function the owner-window path shows.
typedef struct _SHEETHOST {
    PDRVGLOBALS shCore;
    PAGETABLE* shPages;
    PFNPROPSHEETUI shDocumentSheets;
} SHEETHOST;

// What the entry points hand to the two sheet builders.
typedef struct _SHEETREQUEST {
    PDRVGLOBALS srCore;
    HWND srOwner;  // only on the path of the older entry points
    PPROPSHEETUI_INFO srInfo;
    DOCUMENTPROPERTYHEADER srDocHeader;
    DEVICEPROPERTYHEADER srDevHeader;
    LPFNPSPCALLBACKW srCallback;
    PAGETABLE* srPages;
    PFNPROPSHEETUI srDocumentSheets;
} SHEETREQUEST;

// The size of the settings record, which callers allocate for the output.
#define SHEET_RECORD_SIZE DRVDM_SIZE
// DrvAdvancedDocumentProperties shows the sheets with this mode.
#define SHEET_ADVANCED_MODE (DM_COPY | DM_PROMPT | DM_ADVANCED)
// Page titles keep this many characters.
#define SHEET_TITLE_CHARS (PAGE_TITLE_CHARS - 1)
#define SHEET_WATERMARK_ENTRIES 32

LONG HandleDocumentPropertySheets(const SHEETHOST* host, PPROPSHEETUI_INFO info, LPARAM lParam);
LONG HandleDevicePropertySheets(const SHEETHOST* host, PPROPSHEETUI_INFO info, LPARAM lParam);
LONG HandleDocumentProperties(const SHEETHOST* host, HWND owner, HANDLE printer, LPWSTR deviceName,
                              PDEVMODEW output, PDEVMODEW input, DWORD mode);
LONG HandleAdvancedDocumentProperties(const SHEETHOST* host, HWND owner, HANDLE printer,
                                      LPWSTR deviceName, PDEVMODEW output, PDEVMODEW input);

// The document sheets of header shown through "CommonPropertySheetUIW" of
// "compstui.dll" loaded by name: the Result the sheet stored last, the
// host's failure when it failed, or -1 with the last error when the library
// or its function cannot be found.
LONG ShowDocumentSheets(HWND owner, PFNPROPSHEETUI sheets, PDOCUMENTPROPERTYHEADER header);

// Fills the caller's output record without a window: 2816 (the size to
// allocate) for mode 0 or no output record, 1 when done, -1 when the context
// cannot be created.
LONG FillDocumentNoUi(PDRVGLOBALS core, PDOCUMENTPROPERTYHEADER header);
// The source record into the output with the sizes of the smaller of source
// and input (the whole source without an input): 1 when anything was copied,
// else 0. An outSize other than 0 is the output buffer's size, never written
// past (0 and nothing written when the record would not fit).
int CopyDevModeOut(const DRVDEVMODE* source, const DEVMODEW* input, DEVMODEW* output,
                   DWORD outSize);

// The information header of both sheets: no Apply button, the title (the
// printer's name) with the word for properties, the host's printer icon.
LONG FillSheetInfoHeader(LPWSTR title, LPARAM lParam);

// Closes the document sheet's context on the start page's release.
UINT CALLBACK StartPageCallback(HWND hwnd, UINT message, PROPSHEETPAGEW* page);
// Closes the device sheet's context when its last page lets go.
UINT CALLBACK DevicePageCallback(HWND hwnd, UINT message, PROPSHEETPAGEW* page);

// The models whose Duplex page is left out without the duplex unit
// (pdSourceOption bit 0).
bool NeedsDuplexUnit(int model);

// Page i of a list described for the context's sheet with flags and
// template dlgId, its title filled in the sheet's language.
void DescribePage(PUICONTEXT context, PAGELIST* list, int i, DWORD flags, DWORD dlgId,
                  PROPSHEETPAGEW* page);

// Loads the sheet's watermark list once per context and points the edited
// entry at the record's choice.
void LoadSheetWatermarks(PUICONTEXT context);
// The entry the record's watermark index names: that entry when the list
// holds it, else the list's first entry, NULL without a list.
PWATERMARKREC ChosenWatermark(PUICONTEXT context);
