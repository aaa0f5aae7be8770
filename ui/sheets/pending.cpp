// The sheet builders of the module table, until the sheets are built: no
// page is added.
#include "frame.h"

LONG WINAPI DisplayDocumentPropSheets(PVOID, PVOID) { return 0; }

LONG WINAPI DisplayDevicePropSheets(PVOID, PVOID) { return 0; }
