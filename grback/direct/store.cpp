/*
 * Keeps byte runs as linked chunks, trying pool memory first and appending to a spill file when
 * the pool gives none. StoreOpen must register a store's keys before StoreAppend can draw on them,
 * and StoreClose releases the keys and deletes the file. The font store has its own spill file,
 * while the list, image and pattern kinds share one with a common write position. A chunk writer
 * sits on top: it gathers small appends in a buffer, passes full buffers to StoreAppend and hands
 * over the finished list.
 */
#include "store.h"

#include <cstring>

namespace {

struct StoreKeys {
    int nodes;
    int data;
};

bool KeysOf(int kind, StoreKeys* k) {
    switch (kind) {
    case DL_STORE_FONT: *k = {DL_KEY_FONTNODES, DL_KEY_FONTDATA}; return true;
    case DL_STORE_LIST:
    case DL_STORE_PATTERN: *k = {DL_KEY_LISTNODES, DL_KEY_LISTDATA}; return true;
    // Images share the node pool of the display list but draw their data from a key of their own,
    // so their data counts against a separate block limit.
    case DL_STORE_IMAGE: *k = {DL_KEY_LISTNODES, DL_KEY_IMAGEDATA}; return true;
    default: return false;
    }
}

struct SpillFile {
    HANDLE* pHandle;
    DWORD* pPos;
    LPCWSTR name;
};

// Every kind other than the font kind lands on the list file, so callers must reject invalid kinds
// first. The result points into the channel, and writes through it change the channel's own handle
// and position.
SpillFile SpillOf(DL_CHANNEL* ch, int kind) {
    if (kind == DL_STORE_FONT) return {&ch->hFontSpill, &ch->dwFontSpillPos, ch->szFontSpill};
    return {&ch->hListSpill, &ch->dwListSpillPos, ch->szListSpill};
}

void DropSpill(DL_CHANNEL* ch, int kind) {
    SpillFile f = SpillOf(ch, kind);
    if (*f.pHandle != INVALID_HANDLE_VALUE) {
        // The handle is closed before the delete because TempOpen does not share delete access,
        // and Windows refuses to delete a file held open that way.
        FileClose(*f.pHandle);
        *f.pHandle = INVALID_HANDLE_VALUE;
        TempDelete(ch->szWorkDir, f.name);
    }
    *f.pPos = 0;
}

// Keys a store kind registers: offset and block limit of each.
struct KeyRow {
    // The offset is what ChannelKey turns into the pool owner for a given channel.
    int offset;
    SHORT limit;
};
const KeyRow kFontKeys[] = {{DL_KEY_FONTNODES, DL_POOLSLOTS}, {DL_KEY_FONTDATA, DL_STOREBLOCKS}};
const KeyRow kListKeys[] = {{DL_KEY_LISTNODES, DL_POOLSLOTS},
                            {DL_KEY_LISTDATA, DL_STOREBLOCKS},
                            {DL_KEY_IMAGEDATA, DL_STOREBLOCKS}};

bool RowsOf(int kind, const KeyRow** rows, int* n) {
    switch (kind) {
    case DL_STORE_FONT: *rows = kFontKeys, *n = 2; return true;
    case DL_STORE_LIST: *rows = kListKeys, *n = 3; return true;
    default: return false;
    }
}

// Writes the chunk's bytes at the end of the spill file.
bool Spill(DL_CHANNEL* ch, DL_CHUNK* node, const void* p, DWORD cb, int kind) {
    SpillFile f = SpillOf(ch, kind);
    if (*f.pHandle == INVALID_HANDLE_VALUE) {
        *f.pHandle = TempOpen(ch->szWorkDir, f.name);
        *f.pPos = 0;
        if (*f.pHandle == INVALID_HANDLE_VALUE) return false;
    }
    // Offsets are 32 bits wide, so a chunk whose end would pass 0xFFFFFFFF is refused before the
    // position can wrap.
    if (*f.pPos > 0xFFFFFFFFu - cb) return false;
    // StoreRead moves the same file pointer, so each write seeks to the end position first. That
    // position advances only after a complete write, and the next spill overwrites a partial one.
    if (FileSeek(*f.pHandle, *f.pPos) != 0) return false;
    if (FileWrite(*f.pHandle, p, cb) != static_cast<LONG>(cb)) return false;
    node->fInFile = 1;
    node->dwOffset = *f.pPos;
    *f.pPos += cb;
    return true;
}

}  // namespace

int StoreOpen(DL_CHANNEL* ch, int kind) {
    const KeyRow* rows;
    int n;
    if (!RowsOf(kind, &rows, &n)) return 1;
    for (int i = 0; i < n; i++) {
        // A failed registration releases only the keys registered before it, in reverse order, so
        // a failed open leaves none of this call's keys behind.
        if (!PoolRegister(ChannelKey(ch, rows[i].offset), DL_POOLBLOCK, rows[i].limit)) {
            while (i-- > 0) PoolRelease(ChannelKey(ch, rows[i].offset));
            return 1;
        }
    }
    // Any spill file still open is discarded and the position returns to 0. The handle must
    // already be valid or INVALID_HANDLE_VALUE here, since any other value would be closed.
    DropSpill(ch, kind);
    return 0;
}

void StoreClose(DL_CHANNEL* ch, int kind) {
    const KeyRow* rows;
    int n;
    if (!RowsOf(kind, &rows, &n)) return;
    for (int i = 0; i < n; i++) PoolRelease(ChannelKey(ch, rows[i].offset));
    DropSpill(ch, kind);
}

// A null list starts a new one; otherwise the head stays the same. When memory or the spill write
// fails, the whole list passed in is freed, so the caller must replace its pointer with the
// result.
DL_CHUNK* StoreAppend(DL_CHANNEL* ch, const void* p, DWORD cb, DL_CHUNK* list, int kind) {
    StoreKeys keys;
    if (!KeysOf(kind, &keys)) return nullptr;
    auto* node = static_cast<DL_CHUNK*>(PoolAlloc(ChannelKey(ch, keys.nodes), sizeof(DL_CHUNK)));
    if (!node) {
        StoreFreeList(list);
        return nullptr;
    }
    *node = DL_CHUNK{0, cb, nullptr, 0, nullptr};
    // An empty chunk is still linked in, with no data and no spill space.
    if (cb) {
        node->pData = static_cast<BYTE*>(PoolAlloc(ChannelKey(ch, keys.data), cb));
        if (node->pData) {
            std::memcpy(node->pData, p, cb);
        } else if (!Spill(ch, node, p, cb, kind)) {
            PoolFree(node);
            StoreFreeList(list);
            ChannelFail(ch, DLERR_WRITE);
            return nullptr;
        }
    }
    if (!list) return node;
    DL_CHUNK* tail = list;
    while (tail->pNext) tail = tail->pNext;
    tail->pNext = node;
    return list;
}

LONG StoreRead(DL_CHANNEL* ch, DWORD offset, void* p, DWORD cb, int kind) {
    if (kind < DL_STORE_FONT || kind > DL_STORE_PATTERN) return -1;
    // One file serves kinds 2 to 4, so the offset alone tells their chunks apart.
    SpillFile f = SpillOf(ch, kind);
    if (*f.pHandle == INVALID_HANDLE_VALUE || FileSeek(*f.pHandle, offset) != 0) return -1;
    LONG got = FileRead(*f.pHandle, p, cb);
    return got == static_cast<LONG>(cb) ? got : -1;
}

BYTE* StoreLoad(DL_CHANNEL* ch, DL_POOLOWNER owner, const DL_CHUNK* chunk) {
    // Only spilled chunks are loaded; for a chunk in memory the answer is NULL and the caller uses
    // pData.
    if (!chunk || !chunk->fInFile) return nullptr;
    auto* p = static_cast<BYTE*>(PoolAlloc(owner, chunk->cb));
    if (!p) return nullptr;
    if (StoreRead(ch, chunk->dwOffset, p, chunk->cb, DL_STORE_LIST) < 0) {
        PoolFree(p);
        return nullptr;
    }
    return p;
}

void StoreFreeList(DL_CHUNK* list) {
    while (list) {
        // The link is read before the node that holds it is freed.
        DL_CHUNK* next = list->pNext;
        PoolFree(list);
        list = next;
    }
}

DWORD StoreListLength(const DL_CHUNK* list) {
    DWORD n = 0;
    for (; list; list = list->pNext) n += list->cb;
    return n;
}

DL_CHUNKWRITER* ChunkWriterCreate(DL_CHANNEL* ch, DWORD size, int kind) {
    if (kind < DL_STORE_FONT || kind > DL_STORE_IMAGE) return nullptr;
    if (size == 0) size = DL_CHUNKWRITER_DEFAULT;
    // This leaves a capacity of at least 1, without which the loop in ChunkWriterAppend would
    // never end.
    if (size <= DL_CHUNKWRITER_HEAD) return nullptr;
    DWORD capacity = size - DL_CHUNKWRITER_HEAD;
    auto* w = static_cast<DL_CHUNKWRITER*>(
        PoolAlloc(ChannelKey(ch, DL_KEY_GENERAL), sizeof(DL_CHUNKWRITER) + capacity));
    if (!w) return nullptr;
    *w = DL_CHUNKWRITER{ch, nullptr,  0, static_cast<BYTE>(kind),
                        0,  capacity, 0, reinterpret_cast<BYTE*>(w + 1)};
    return w;
}

WORD ChunkWriterAppend(DL_CHUNKWRITER* w, const void* p, DWORD cb) {
    if (w->fFailed) return w->fFailed;
    auto* src = static_cast<const BYTE*>(p);
    // The test includes equality, so a full buffer is stored at once and cbFill stays below the
    // capacity between calls. With capacity 100, fill 90 and 130 new bytes, two chunks of 100 are
    // stored and 20 bytes remain. The sum is taken in 64 bits so that it cannot wrap.
    while (static_cast<ULONGLONG>(w->cbFill) + cb >= w->cbCapacity) {
        DWORD part = w->cbCapacity - w->cbFill;
        std::memcpy(w->pWrite + w->cbFill, src, part);
        src += part;
        cb -= part;
        w->cbFill = 0;
        w->pList = StoreAppend(w->pChannel, w->pWrite, w->cbCapacity, w->pList, w->bKind);
        if (!w->pList) {
            // StoreAppend has already freed the earlier chunks. The flag makes later appends
            // return at once until ChunkWriterFinish clears it.
            w->fFailed = 1;
            return w->fFailed;
        }
        w->cbTotal += w->cbCapacity;
    }
    if (cb) std::memcpy(w->pWrite + w->cbFill, src, cb);
    w->cbFill += cb;
    return 0;
}

DL_CHUNK* ChunkWriterFinish(DL_CHUNKWRITER* w, DWORD* pcbTotal) {
    DWORD total = 0;
    if (!w->fFailed && w->cbFill) {
        w->pList = StoreAppend(w->pChannel, w->pWrite, w->cbFill, w->pList, w->bKind);
        if (!w->pList) w->fFailed = 1;
    }
    if (!w->fFailed) total = w->cbTotal + w->cbFill;
    // The list now belongs to the caller, and the reset below leaves the writer ready for another
    // stream. An empty stream and a failed one both give NULL with total 0.
    DL_CHUNK* list = w->fFailed ? nullptr : w->pList;
    if (pcbTotal) *pcbTotal = total;
    w->pList = nullptr;
    w->fFailed = 0;
    w->cbTotal = 0;
    w->cbFill = 0;
    return list;
}

void ChunkWriterDestroy(DL_CHUNKWRITER* w) {
    if (!w) return;
    // Frees chunks never collected by ChunkWriterFinish, which clears pList when it hands a list
    // over.
    StoreFreeList(w->pList);
    PoolFree(w);
}
