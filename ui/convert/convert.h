// Settings conversion between the record's forms and the spooler's print
// queries: DrvConvertDevMode, DevQueryPrint, DevQueryPrintEx and
// DrvDocumentEvent, each with the core as first argument.
#pragma once

#include <windows.h>
#include <winddiui.h>

#include "modelrec.h"

// The older form of the record: public part and driver version.
#define OLDDM_PUBLICSIZE 188
#define OLDDM_SPECVERSION 0x0320
#define OLDDM_DRIVERVERSION 0x0350
// A public part of 212 bytes.
#define MIDDM_PUBLICSIZE 212
#define MIDDM_SPECVERSION 0x0400

// Results of ConvertDevModeCore.
#define CONVERT_FAILED 0
#define CONVERT_DONE 1
#define CONVERT_DEFAULT 2  // the driver's default record is wanted, or another mode

// The public version the record's dmSize implies (its own dmSpecVersion for
// a size of no known form); 0 for NULL.
WORD DevModeSpecVersion(const DEVMODEW* record);
// Copies the common public bytes and the common private bytes of source
// into destination, which keeps its own sizes, driver version and the
// version its size implies. Bytes copied, or -1 when either record is NULL
// or has no version.
LONG ConvertDevModeInto(const DEVMODEW* source, DEVMODEW* destination);
// The conversion of one mode: CONVERT_FAILED with the last error,
// CONVERT_DONE, or CONVERT_DEFAULT.
int ConvertDevModeCore(LPCWSTR printerName, const DEVMODEW* input, DEVMODEW* output, PLONG size,
                       DWORD mode);

BOOL HandleConvertDevMode(PDRVGLOBALS core, LPWSTR printerName, PDEVMODEW input, PDEVMODEW output,
                          PLONG size, DWORD mode);
BOOL HandleDevQueryPrint(PDRVGLOBALS core, HANDLE printer, PDEVMODEW record, LPDWORD messageId);
BOOL HandleDevQueryPrintEx(PDRVGLOBALS core, PDEVQUERYPRINT_INFO query);
INT HandleDocumentEvent(PDRVGLOBALS core, HANDLE printer, HDC dc, INT event, ULONG inSize,
                        PVOID input, ULONG outSize, PVOID output);

// String numbers DevQueryPrint reports.
#define DQP_BADSIZE 1763
#define DQP_BADORIENTATION 1761
#define DQP_ZEROUSERSIZE 1765
#define DQP_BADCOPIES 1759
#define DQP_BADCOLOR 1757
#define DQP_BADEXTRA 1755
#define DQP_PRINTABLE 1758
