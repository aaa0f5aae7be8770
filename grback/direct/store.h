// Chunk stores: variable-length data kept as lists of chunks in pool memory,
// moved into the store's spill file in the work folder when its memory is
// full; and the chunk writer that cuts a long stream of bytes into chunks.
#pragma once

#include "channel.h"

// Store kinds: 1 font store, 2 display list, 3 images, 4 brush patterns.
#define DL_STORE_FONT 1
#define DL_STORE_LIST 2
#define DL_STORE_IMAGE 3
#define DL_STORE_PATTERN 4

// Blocks of chunk data one store may keep in memory (16 MB).
#define DL_STOREBLOCKS 16

typedef struct DL_CHUNK {
    WORD fInFile;  // 0: data in pool memory, 1: data in the spill file
    DWORD cb;
    BYTE* pData;     // in memory
    DWORD dwOffset;  // in the spill file
    struct DL_CHUNK* pNext;
} DL_CHUNK;

typedef struct DL_CHUNKWRITER {
    DL_CHANNEL* pChannel;
    DL_CHUNK* pList;
    DWORD cbTotal;
    BYTE bKind;
    WORD fFailed;
    DWORD cbCapacity;
    DWORD cbFill;
    BYTE* pWrite;  // the buffer, behind the record in the same allocation
} DL_CHUNKWRITER;

// A chunk writer created with size 0 fills one pool block.
#define DL_CHUNKWRITER_DEFAULT 0xFFFE0
// The part of the requested size that the writer's own fields take.
#define DL_CHUNKWRITER_HEAD 32

// Registers the pool keys of kind 1 (font) or 2 (display list, images and
// patterns): 0, or 1 when that fails.
int StoreOpen(DL_CHANNEL* ch, int kind);
void StoreClose(DL_CHANNEL* ch, int kind);
DL_CHUNK* StoreAppend(DL_CHANNEL* ch, const void* p, DWORD cb, DL_CHUNK* list, int kind);
// A spilled chunk of kinds 2 to 4 read back into memory of the owner (free
// it with PoolFree); NULL when that fails.
BYTE* StoreLoad(DL_CHANNEL* ch, DL_POOLOWNER owner, const DL_CHUNK* chunk);
// Reads cb bytes at an offset of the kind's spill file: cb, or -1.
LONG StoreRead(DL_CHANNEL* ch, DWORD offset, void* p, DWORD cb, int kind);
void StoreFreeList(DL_CHUNK* list);
DWORD StoreListLength(const DL_CHUNK* list);

DL_CHUNKWRITER* ChunkWriterCreate(DL_CHANNEL* ch, DWORD size, int kind);
WORD ChunkWriterAppend(DL_CHUNKWRITER* w, const void* p, DWORD cb);
DL_CHUNK* ChunkWriterFinish(DL_CHUNKWRITER* w, DWORD* pcbTotal);
void ChunkWriterDestroy(DL_CHUNKWRITER* w);
