// Bidirectional auto-configuration: the printer-information helpers that
// decide whether the Option page offers the printer query, the channel to
// the printer through vxbidint.dll, and the reading of its answers into the
// installed-option and tray fields of the working settings record.
#pragma once

#include <windows.h>
#include <winddiui.h>

#include "uicontext.h"
#include "vxbidint.h"

#define BIDI_INFO_VALUE TEXT("BidiInfoExist")
#define BIDI_WAIT_TEMPLATE 20
#define BIDI_WAIT_LABEL 391
// The expected model name: [Pagor] PrnName32 of the display INI file.
#define BIDI_MODEL_SECTION TEXT("Pagor")
#define BIDI_MODEL_KEY TEXT("PrnName32")
#define BIDI_MODEL_CHARS 32

// ---------------------------------------------------------------------------
// Printer information (printerinfo.cpp)

// The PRINTER_INFO record of the level in a zero-filled block of the global
// heap that the caller frees; NULL when it cannot be read or allocated.
PVOID GetPrinterInfo(HANDLE printer, DWORD level);
// 1 when the printer's attributes have PRINTER_ATTRIBUTE_ENABLE_BIDI, else
// 0 (also for a NULL handle or unreadable information).
int IsBidiEnabled(HANDLE printer);
// 1 when the port is bidirectional and the printer data BidiInfoExist is
// non-zero (a missing value is 0).
int HasBidiInfo(PUICONTEXT context);
typedef struct _BIDIINFOARG {
    PUICONTEXT biContext;
    DWORD biValue;
} BIDIINFOARG;
// Stores BidiInfoExist (REG_DWORD): 1, or 0 when the store failed.
int SetBidiInfoExist(const BIDIINFOARG* arg);
// The printer's name into text of chars characters: 1, or 0 for a missing
// argument, unreadable information or a name that does not fit.
int GetPrinterName(HANDLE printer, LPWSTR text, DWORD chars);
// Whether the printer is ready for the job of a DevQueryPrintEx query:
// always 1.
BOOL QueryPrinterReady(PDRVGLOBALS core, PDEVQUERYPRINT_INFO query);

// ---------------------------------------------------------------------------
// The channel (channel.cpp). Each returns 1 on success, 0 on failure; a
// failure leaves no channel open and the library unloaded.

// Loads the library from the system directory, fills the process's table
// and opens a channel to ucPrinter.
int OpenBidiChannel(PUICONTEXT context);
// Opens the channel, checks the device's name against the expected model
// name and sends the configuration request.
int ConnectBidiPrinter(PUICONTEXT context);
// The configuration request on the open channel; ERROR_SEM_IS_SET counts
// as success.
int SendBidiRequest(PUICONTEXT context);
// Closes the channel and frees the library when one is loaded. Always 1.
int CloseBidiChannel(PUICONTEXT context);

// ---------------------------------------------------------------------------
// The configuration (configuration.cpp)

// An option code and the pdSourceOption bit or pdOutputOption value it
// stands for; a table ends with (0, BIDI_NO_CODE).
typedef struct _BIDICODE {
    DWORD bcCode;
    DWORD bcValue;
} BIDICODE;
#define BIDI_NO_CODE 0xFFFFFFFF
#define BIDI_OPTION_CODES 5
extern const BIDICODE BidiSourceCodes[BIDI_OPTION_CODES];
extern const BIDICODE BidiOutputCodes[BIDI_OPTION_CODES];

// A tray's paper code, the paper and its feed edge (1 short, 2 long); the
// table ends with code BIDI_END_CODE.
typedef struct _BIDIPAPERCODE {
    WORD bpCode;
    WORD bpPaper;
    WORD bpEdge;
} BIDIPAPERCODE;
#define BIDI_END_CODE 0xFFFF
#define BIDI_PAPER_CODES 29
extern const BIDIPAPERCODE BidiPaperCodes[BIDI_PAPER_CODES];

// A tray's media code and the media type value; ends with BIDI_END_CODE.
typedef struct _BIDIMEDIACODE {
    WORD bmCode;
    DWORD bmMedia;
} BIDIMEDIACODE;
#define BIDI_MEDIA_CODES 4
extern const BIDIMEDIACODE BidiMediaCodes[BIDI_MEDIA_CODES];

// The value of the first of count pairs whose code is code; BIDI_NO_CODE
// when none is.
DWORD LookupCode(DWORD code, const BIDICODE* table, int count);
// Reads the printer's answers into the working record's options and trays
// (the oxbrin models; any other model is left as it is): 1, or 0 with the
// record unchanged.
int ReadPrinterConfiguration(PUICONTEXT context);

// ---------------------------------------------------------------------------
// The query (autoconfig.cpp)

// The whole query, with the window disabled and the wait dialog shown
// meanwhile: 1 when the record was configured from the printer.
int AutoConfigureOptions(HWND window, PUICONTEXT context);
INT_PTR CALLBACK BidiWaitDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
