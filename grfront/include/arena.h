// The driver's memory: a process-wide set of fixed-size arenas for small
// blocks, the global heap for large ones, one free operation for both; and
// the driver's small text utilities.
#pragma once

#include <windows.h>

#define ARENA_COUNT 1024
#define ARENA_SIZE 65520
#define ARENA_FREE_ENTRIES 4095
#define ARENA_LARGE_BLOCK 61440  // requests of this size or more bypass the arenas

// Every block carries this header in front of the address handed out. The
// header and every arena block are multiples of 16 bytes, so each block is
// aligned for any type.
#define ARENA_TAG_ARENA 1
#define ARENA_TAG_LARGE 2
#define ARENA_HEADER_SIZE 16
#define ARENA_MIN_BLOCK 16

struct ARENA_HEADER {
    DWORD dwTag;   // ARENA_TAG_ARENA or ARENA_TAG_LARGE
    DWORD dwSize;  // arena: bytes taken, header included; large: the request
    LONG lArena;   // arena slot, -1 once freed; 0 for a large block
    DWORD dwUnused;
};
static_assert(sizeof(ARENA_HEADER) == ARENA_HEADER_SIZE);

// One free piece of an arena; a list ends at the first entry of size 0.
struct ARENA_FREE {
    BYTE* pbStart;
    DWORD dwSize;
};

// Sets up the tables and creates the first arena: 0, or -1 when it cannot.
int ArenaInit();
// Frees every arena and its free list: every block handed out is gone. 0.
int ArenaRelease();

// A block of at least cb bytes (contents undefined), or NULL.
PVOID DrvAlloc(SIZE_T cb);
// Gives a block back; NULL, an unknown header or a block freed before are
// left alone.
void DrvFree(PVOID pv);

// Plain fixed blocks of the global heap (the device record, the font table).
PVOID GlobalAllocFixed(SIZE_T cb);
void GlobalFreeFixed(PVOID pv);

// Inspection of the arenas: how many exist, and the free list of one (NULL
// for a slot without an arena).
int ArenaCount();
const ARENA_FREE* ArenaFreeList(int slot);

// Test control. The nth call of DrvAlloc from now fails (1 the next one, 0
// none) and the count of calls starts again at 0; the calls since; the
// blocks DrvAlloc handed out and DrvFree has not taken back.
void SetDrvAllocFailure(LONG nth);
LONG DrvAllocCalls();
LONG DrvAllocLiveBlocks();

// Text utilities.
void DrvWStrCopy(LPWSTR dst, LPCWSTR src);
void DrvWStrAppend(LPWSTR dst, LPCWSTR src);
LPWSTR DrvWStrAppendEnd(LPWSTR dst, LPCWSTR src);
// Both convert with the ANSI code page; a size below 1 means the source's
// length + 1; the last unit of the given size is always NUL. They return the
// converter's count (0 on failure, with its last error).
int DrvWideToAnsi(LPSTR dst, int cbDst, LPCWSTR src);
int DrvAnsiToWide(LPWSTR dst, int cchDst, LPCSTR src);
double DrvDivide(LONG a, LONG b);
