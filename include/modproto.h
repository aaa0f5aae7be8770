// The module protocol shared by the driver's modules: EnableModule accepts
// when the low word of the version is EM_LEVEL and hands out the module's
// table of functions; the user-interface side passes EM_VERSION_UI, the
// graphics side EM_VERSION_DRAW. DisableModule does nothing.
#pragma once

#include <windows.h>

#define EM_LEVEL 0x0101
#define EM_VERSION_UI 0x03000101
#define EM_VERSION_DRAW 0x05000101

typedef BOOL(WINAPI* PFN_ENABLEMODULE)(DWORD version, LPDWORD count, PVOID* table);
typedef void(WINAPI* PFN_DISABLEMODULE)(void);

// Every module exports both. EnableModule stores the number of entries in
// *count and the table's address in *table and returns TRUE; a version of
// another level gets FALSE, and nothing is written.
extern "C" {
DECLSPEC_EXPORT BOOL WINAPI EnableModule(DWORD version, LPDWORD count, PVOID* table);
DECLSPEC_EXPORT void WINAPI DisableModule(void);
}

// Whether a module at this level serves the version.
inline bool ModuleLevelAccepted(DWORD version) { return LOWORD(version) == EM_LEVEL; }
