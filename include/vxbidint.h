// The bidirectional-communication library vxbidint.dll: the table of
// functions its VordaInitializeBidiApiW fills, the request the driver sends
// and the query items whose answers are arrays of 32-bit codes. The table
// keeps its slots in order with native pointers; slots 0, 1, 5 and 7 are
// not used by the driver.
#pragma once

#include <windows.h>

#include <cstddef>

#define VXBIDI_LIBRARY TEXT("vxbidint.dll")
#define VXBIDI_INIT_EXPORT "VordaInitializeBidiApiW"

// The one request: the printer's configuration into the session.
#define VXBIDI_REQUEST_CONFIG 0x2001C
// Open statuses of a usable channel.
#define VXBIDI_STATUS_READY 1
#define VXBIDI_STATUS_READY_BUSY 3
// Characters of the device-name buffer.
#define VXBIDI_NAME_CHARS 256

// Query items.
#define VXBIDI_ITEM_TRAYS 1    // tray identifiers (VXBIDI_TRAY_*)
#define VXBIDI_ITEM_OPTIONS 2  // installed-option codes
#define VXBIDI_ITEM_PAPERS 20  // paper code of each tray, in the order of item 1
#define VXBIDI_ITEM_MEDIA 21   // media code of each tray, the same way

// Tray identifiers of item 1.
#define VXBIDI_TRAY_BYPASS 1
#define VXBIDI_TRAY_1 3
#define VXBIDI_TRAY_2 4
#define VXBIDI_TRAY_5 7

typedef BOOL(WINAPI* PFN_BIDIOPEN)(LPCWSTR printer, HANDLE* channel, DWORD* status);
typedef BOOL(WINAPI* PFN_BIDICLOSE)(HANDLE channel);
typedef BOOL(WINAPI* PFN_BIDIREQUEST)(HANDLE channel, DWORD* session, DWORD request, DWORD* reply);
typedef BOOL(WINAPI* PFN_BIDIGETDEVICENAME)(HANDLE channel, DWORD reserved, LPWSTR name,
                                            DWORD chars);
// Entries written, or -1 with the last error set; *needed the bytes the
// whole answer takes.
typedef int(WINAPI* PFN_BIDIQUERY)(DWORD session, DWORD item, PVOID buffer, DWORD bytes,
                                   DWORD* needed);

typedef struct _BIDIAPI {
    PVOID pfnReserved0;
    PVOID pfnReserved1;
    PFN_BIDIOPEN pfnBidiOpen;
    PFN_BIDICLOSE pfnBidiClose;
    PFN_BIDIREQUEST pfnBidiRequest;
    PVOID pfnReserved5;
    PFN_BIDIGETDEVICENAME pfnBidiGetDeviceName;
    PVOID pfnReserved7;
    PFN_BIDIQUERY pfnBidiQuery;
} BIDIAPI, *PBIDIAPI;

static_assert(offsetof(BIDIAPI, pfnBidiOpen) == 2 * sizeof(PVOID));
static_assert(offsetof(BIDIAPI, pfnBidiClose) == 3 * sizeof(PVOID));
static_assert(offsetof(BIDIAPI, pfnBidiRequest) == 4 * sizeof(PVOID));
static_assert(offsetof(BIDIAPI, pfnBidiGetDeviceName) == 6 * sizeof(PVOID));
static_assert(offsetof(BIDIAPI, pfnBidiQuery) == 8 * sizeof(PVOID));

typedef BOOL(WINAPI* PFN_VORDAINITIALIZEBIDIAPIW)(PBIDIAPI api);
