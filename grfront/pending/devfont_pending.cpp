// Stand-in for the device-font table: no table, no device fonts.
#include "devfont.h"

DEVFONTTABLE* BuildDeviceFontTable(HMODULE, ULONG* count) {
    *count = 0;
    return nullptr;
}

void FreeDeviceFontTable(DEVFONTTABLE*) {}
