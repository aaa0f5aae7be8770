// Owner-keyed memory pools: one process-wide table of slots, each serving
// one block of one owner, sub-allocated first fit with address-ordered free
// lists. An owner's memory is given back in one step by PoolRelease.
#pragma once

#include <windows.h>

#include <cstddef>

typedef ULONG_PTR DL_POOLOWNER;

#define DL_POOLSLOTS 1024
#define DL_POOLBLOCK 0x100000
#define DL_CHUNKHEADER 8
// A free chunk is split only when at least this much would stay free.
#define DL_POOLSPLIT 32

// Head of every chunk inside a block: the chunk's size (header included) and,
// while allocated, the index of its slot; while free, the offset of the next
// free chunk within the block (DL_POOLEND at the end of the list).
typedef struct DL_CHUNKHEAD {
    DWORD cbChunk;
    DWORD dwLink;
} DL_CHUNKHEAD;
static_assert(offsetof(DL_CHUNKHEAD, cbChunk) == 0 && offsetof(DL_CHUNKHEAD, dwLink) == 4,
              "chunk header layout");
static_assert(sizeof(DL_CHUNKHEAD) == DL_CHUNKHEADER, "chunk header size");
#define DL_POOLEND 0xFFFFFFFFu

typedef struct DL_POOLSLOT {
    DL_POOLOWNER owner;  // 0: empty slot
    DWORD cbBlock;
    SHORT cLive;
    SHORT cBlockLimit;
    DL_CHUNKHEAD* pFree;  // first free chunk, chunks in address order
    BYTE* pBlock;         // NULL until the first allocation
} DL_POOLSLOT;

void PoolInit(void);
BOOL PoolRegister(DL_POOLOWNER owner, DWORD cbBlock, SHORT cBlockLimit);
void PoolRelease(DL_POOLOWNER owner);
void* PoolAlloc(DL_POOLOWNER owner, DWORD cb);
void PoolFree(void* p);

// Read-only view of one slot, for diagnostics and tests.
BOOL PoolSlotInfo(int index, DL_POOLSLOT* pOut);
