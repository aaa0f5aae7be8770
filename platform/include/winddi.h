// The graphics device-driver interface: the records the engine and a
// graphics driver exchange, their constants, and the engine's services.
#pragma once

#include "windef.h"
#include "wingdi.h"

#define ENGAPI WINBASEAPI

typedef struct _ENG_TIME_FIELDS {
    USHORT usYear;
    USHORT usMonth;
    USHORT usDay;
    USHORT usHour;
    USHORT usMinute;
    USHORT usSecond;
    USHORT usMilliseconds;
    USHORT usWeekday;
} ENG_TIME_FIELDS, *PENG_TIME_FIELDS;

typedef USHORT* PUSHORT;

// Text and time. Conversions use the ANSI code page; a character it lacks
// becomes '?', and a character whose bytes do not all fit is left out.
ENGAPI VOID WINAPI EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage);
ENGAPI VOID WINAPI EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                                          PULONG BytesInMultiByteString, PWSTR UnicodeString,
                                          ULONG BytesInUnicodeString);
ENGAPI VOID WINAPI EngQueryLocalTime(PENG_TIME_FIELDS ptf);
// The resource of type iType and number iName in the table of module h
// (see WinplatResourceTable), with its size; NULL with the last error of
// the lookup.
ENGAPI PVOID WINAPI EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize);
