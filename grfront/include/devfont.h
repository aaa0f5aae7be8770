// Device fonts: the per-device table of the printer's resident faces.
#pragma once

#include <windows.h>

struct DEVFONTTABLE;

// The device's font table, with the number of faces it offers in *count;
// NULL when it cannot be built.
DEVFONTTABLE* BuildDeviceFontTable(HMODULE hModule, ULONG* count);
// NULL is allowed.
void FreeDeviceFontTable(DEVFONTTABLE* table);
