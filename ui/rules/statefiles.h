// The two state files shared between the user interface, the graphics
// driver's jobs and the option-rules module, the Terminal Services test and
// the limits applied to settings under Terminal Services.
//
// zntc40.syn (work folder): three ASCII digits. Byte 0 the form counter
// ('2' while the next job records a watermark form, counted down after jobs
// that used a form), byte 1 '1' after a job that used a form (one-time
// overlays go off), byte 2 '1' under Terminal Services.
// zntc40.env (system directory): the function-level flag word, a
// little-endian DWORD; the rules never create it.
#pragma once

#include <windows.h>

#include "devmode.h"
#include "modelrec.h"

#define SYN_BYTES 3
#define SYN_FORMCOUNTER 0
#define SYN_FORMUSED 1
#define SYN_SESSION 2
#define ENV_BYTES 4

// Reads (write 0) or writes the first count bytes of zntc40.syn, creating
// the file empty when the work folder exists and the file does not. Writing
// leaves the bytes behind count as they are. Reading a file that holds no
// bytes gives '0' for each; a file shorter than count gives its bytes, '0'
// for the rest and the result 0. 1 on success; 0 when the file cannot be
// opened (buffer unchanged), a read fails (buffer unchanged), or fewer than
// count bytes are written.
int DmAccessSynFile(const DRVGLOBALS* globals, LPVOID buffer, DWORD count, int write);
// The same for zntc40.env, which is never created; a short read leaves the
// buffer unchanged and gives 0.
int DmAccessEnvFile(const DRVGLOBALS* globals, LPVOID buffer, DWORD count, int write);
// The same accesses by file name: name behind the work folder, created when
// missing only with create; name behind the system directory.
int DmAccessSynFileAt(LPCWSTR name, BOOL create, LPVOID buffer, DWORD count, int write);
int DmAccessEnvFileAt(LPCWSTR name, LPVOID buffer, DWORD count, int write);

// 1 when the system runs Terminal Services, else 0.
int DmIsTerminalServer(void);
// Stores '0' or '1' (DmIsTerminalServer) as byte 2 of zntc40.syn, keeping
// bytes 0 and 1 (missing ones are written as '0'); the result of the write.
int DmStoreSessionFlag(const DRVGLOBALS* globals);
// Under Terminal Services resets the form overlay and watermark options to
// their defaults and returns the record; otherwise NULL, record unchanged.
DRVDEVMODE* DmApplySessionLimits(DRVDEVMODE* record);
