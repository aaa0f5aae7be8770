// The state files as this module reaches them: fixed names, and the
// synchronisation file is never created.
#pragma once

#include <windows.h>

// Reads (write 0) or writes count bytes at the start of C:\_keslc\zntc40.syn
// (the system drive's work folder) or of the system directory's zntc40.env,
// as DmAccessSynFile and DmAccessEnvFile do, but with these fixed names and
// without creating the synchronisation file.
int SynFileIO(LPVOID buffer, DWORD count, int write);
int EnvFileIO(LPVOID buffer, DWORD count, int write);

// Byte 2 of zntc40.syn minus '0': not 0 when the user interface runs under
// Terminal Services. A missing byte counts as '0'.
int ReadSessionDigit(void);
