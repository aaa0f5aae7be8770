// What the load and the save of the device settings share: printer-data
// names from the language library, typed printer-data access, the printer's
// spooler name, keslc.ini and the per-model tray values.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Printer-data and keslc.ini names: string numbers of the language library.
#define DS_USERPAPERLENGTH 3627
#define DS_USERPAPERWIDTH 3628
#define DS_WRITEACCESSTEST 3631
#define DS_USERCODEFLAG 3645
#define DS_USERCODESTRING 3646
#define DS_TRAYINFO 3610
#define DS_SOURCEOPTION_A30 3935
#define DS_TOTALMEMORY 3611
#define DS_USERCODECOMMON 3647
#define DS_USERCODESET 3648
#define DS_USERCODE 3649
#define DS_INIUSERCODESTRING 3650
#define DS_LASTUSERCODE 3651
#define DS_PRINTERSKEYPATH 3652

#define DS_NAME_CHARS 64

// A name of the library by bare number, copied out of the shared buffer;
// false ("" in name) when the library has none.
bool DataName(PUICONTEXT context, UINT number, LPWSTR name);

// Reads exactly size bytes of a value: true when the value was read (a
// shorter value leaves zeros behind it); data is unchanged otherwise.
bool ReadData(PUICONTEXT context, LPCWSTR name, void* data, DWORD size);
bool ReadNumberedData(PUICONTEXT context, UINT number, void* data, DWORD size);
// Writes a value: the spooler's status (ERROR_RESOURCE_NAME_NOT_FOUND for a
// name the library lacks).
DWORD WriteData(PUICONTEXT context, LPCWSTR name, DWORD type, const void* data, DWORD size);
DWORD WriteNumberedData(PUICONTEXT context, UINT number, DWORD type, const void* data, DWORD size);

// The printer's name as the spooler reports it ("" when it cannot be read,
// or does not fit capacity) and whether its information names no server.
void ReadSpoolerName(HANDLE printer, LPWSTR name, DWORD capacity, BOOL* local);

// The path of keslc.ini in a MAX_PATH buffer; false when it does not fit.
bool UserCodeIniPath(PUICONTEXT context, LPWSTR path);

// The values of models K10, K20 and K30 kept in the settings record, in
// table order; "OutputOption" is the last.
typedef struct _TRAYVALUE {
    LPCWSTR tvName;
    DWORD tvType;
    DWORD tvOffset;  // in DRVDEVMODE
    DWORD tvSize;
} TRAYVALUE;
#define TRAYVALUE_COUNT 10
extern const TRAYVALUE kTrayValues[TRAYVALUE_COUNT];

// Models K10, K20 and K30: the tray values and the bidirectional exchange.
bool IsKModel(const DRVGLOBALS* core);
