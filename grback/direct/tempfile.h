// The writer's temporary files in the work folder: names, creation and
// deletion with their debugger traces, and thin file wrappers.
#pragma once

#include <windows.h>

// "dss", "dsf" or "dso" + five hexadecimal digits + NUL.
#define DL_TEMPNAME 9

// prefix (three letters) + the low 20 bits of the job id in upper-case hex.
void TempName(WCHAR out[DL_TEMPNAME], const char* prefix, DWORD dwJobId);
// folder + name + ".tmp"; FALSE when that would not fit MAX_PATH characters.
BOOL TempPath(WCHAR out[MAX_PATH], LPCWSTR folder, LPCWSTR name);
// Length of a NUL-terminated wide string.
DWORD WideLength(LPCWSTR s);

HANDLE TempOpen(LPCWSTR folder, LPCWSTR name);
int TempDelete(LPCWSTR folder, LPCWSTR name);

int FileSeek(HANDLE h, DWORD offset);
LONG FileWrite(HANDLE h, const void* p, DWORD cb);
LONG FileRead(HANDLE h, void* p, DWORD cb);
int FileClose(HANDLE h);
