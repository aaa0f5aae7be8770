// What the printer can do, as applications and the spooler ask it
// (DrvDeviceCapabilities), and the bins the installed trays make available.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Entry widths of the name lists, in characters.
#define CAP_BINNAME_CHARS 24
#define CAP_PAPERNAME_CHARS 64
// The answer to a capability that is not answered, and to a failed query.
#define CAP_UNANSWERED 0xFFFFFFFFu

// One available bin: its code (dmDefaultSource) and the number of its name
// in the language library.
typedef struct _BINENTRY {
    WORD beBin;
    WORD beStrId;
} BINENTRY;
// The key GetAvailableBins asks for, and the most entries it gives.
#define BINS_KEY 123
#define BINS_MAX 7

// The handler of DrvDeviceCapabilities: the caller's record when it is this
// driver's current record for the device name, else the printer's defaults.
DWORD HandleDeviceCapabilities(PDRVGLOBALS core, HANDLE printer, LPWSTR deviceName, WORD capability,
                               PVOID output, PDEVMODEW record);
// One capability answered on a record of this driver, through a temporary
// context; CAP_UNANSWERED when the context cannot be allocated.
DWORD QueryCapability(PDRVGLOBALS core, HANDLE printer, LPCWSTR deviceName, WORD capability,
                      PVOID output, const DRVDEVMODE* record);
// Language, units and language library of a temporary context, from its
// printer's section of kesllang.ini.
void LoadContextLanguage(PDRVGLOBALS core, const MODELREC* model, PUICONTEXT context);
// The answer of a capability on a context whose device settings are
// loaded; nothing is written without an output.
DWORD AnswerCapability(PUICONTEXT context, WORD capability, PVOID output);
// The bins of the record's installed trays into output (BINS_MAX entries,
// or NULL): the number of entries; 0 for another key. With no option tray
// on models K10 and K20 with a duplex unit only the bypass is offered, and
// the record's dmDefaultSource becomes the bypass.
int GetAvailableBins(PDRVGLOBALS core, PDRVDEVMODE record, int key, BINENTRY* output);
