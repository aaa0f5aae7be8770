/*
 * Hands out small chunks from larger blocks, so that everything an owner allocated can be dropped
 * at once. An owner is registered first, which only reserves a slot; its block is fetched on the
 * first allocation, and further slots are taken as blocks fill up. The header before each chunk
 * leads PoolFree back to the slot, so freeing needs no owner. One lock guards the slot table and
 * all free lists; the helpers in the unnamed namespace expect it to be held.
 */
#include "pool.h"

#include <mutex>

namespace {

DL_POOLSLOT g_slots[DL_POOLSLOTS];
bool g_ready;
// Devices of one process may drive their writers on different threads.
std::mutex g_lock;

// Chunks are kept 8-byte aligned so that the records placed in them may hold
// pointers and 32-bit fields.
const DWORD kAlign = 8;

DL_CHUNKHEAD* ChunkAt(DL_POOLSLOT* s, DWORD off) {
    return off == DL_POOLEND ? nullptr : reinterpret_cast<DL_CHUNKHEAD*>(s->pBlock + off);
}

// Inverse of ChunkAt, with null standing for DL_POOLEND. Links are offsets rather than pointers,
// which keeps the header at 8 bytes on 64-bit builds too.
DWORD OffsetOf(DL_POOLSLOT* s, DL_CHUNKHEAD* c) {
    return c ? static_cast<DWORD>(reinterpret_cast<BYTE*>(c) - s->pBlock) : DL_POOLEND;
}

bool GiveBlock(DL_POOLSLOT* s) {
    s->pBlock = static_cast<BYTE*>(GlobalAlloc(GPTR, s->cbBlock));
    if (!s->pBlock) return false;
    s->pFree = reinterpret_cast<DL_CHUNKHEAD*>(s->pBlock);
    s->pFree->cbChunk = s->cbBlock;
    s->pFree->dwLink = DL_POOLEND;
    return true;
}

void EmptySlot(DL_POOLSLOT* s) {
    if (s->pBlock) GlobalFree(s->pBlock);
    *s = DL_POOLSLOT{};
}

// First fit in one slot's free list; NULL when no free chunk is big enough.
void* FitInSlot(int index, DWORD need) {
    DL_POOLSLOT* s = &g_slots[index];
    DL_CHUNKHEAD* prev = nullptr;
    for (DL_CHUNKHEAD* c = s->pFree; c; prev = c, c = ChunkAt(s, c->dwLink)) {
        if (c->cbChunk < need) continue;
        DL_CHUNKHEAD* next = ChunkAt(s, c->dwLink);
        // need includes the header. From a free chunk of 96 bytes, a need of 64 leaves 32 and
        // splits; a need of 72 would leave 24, so all 96 are handed out.
        if (c->cbChunk - need >= DL_POOLSPLIT) {
            auto* rest = reinterpret_cast<DL_CHUNKHEAD*>(reinterpret_cast<BYTE*>(c) + need);
            rest->cbChunk = c->cbChunk - need;
            rest->dwLink = OffsetOf(s, next);
            c->cbChunk = need;
            next = rest;
        }
        if (prev)
            prev->dwLink = OffsetOf(s, next);
        else
            s->pFree = next;
        s->cLive++;
        // The link field changes meaning here, from next free offset to slot index, which PoolFree
        // reads.
        c->dwLink = static_cast<DWORD>(index);
        return c + 1;
    }
    return nullptr;
}

int FirstEmptySlot() {
    for (int i = 0; i < DL_POOLSLOTS; i++)
        if (!g_slots[i].owner) return i;
    return -1;
}

// Tries the owner's slots in turn, then opens one more with the same block size and limit. With a
// limit of 2, a second full block ends the search. A request too big for an empty block fails, and
// the new slot is cleared again.
void* AllocLocked(DL_POOLOWNER owner, DWORD need) {
    bool known = false;
    DWORD cbBlock = DL_POOLBLOCK;
    int limit = DL_POOLSLOTS;
    int tried = 0;
    for (int i = 0; i < DL_POOLSLOTS; i++) {
        DL_POOLSLOT* s = &g_slots[i];
        if (s->owner != owner) continue;
        known = true;
        cbBlock = s->cbBlock;
        limit = s->cBlockLimit;
        if (!s->pBlock && !GiveBlock(s)) return nullptr;
        if (void* p = FitInSlot(i, need)) return p;
        if (++tried >= limit) return nullptr;
    }
    if (!known) return nullptr;
    int i = FirstEmptySlot();
    if (i < 0) return nullptr;
    DL_POOLSLOT* s = &g_slots[i];
    *s = DL_POOLSLOT{owner, cbBlock, 0, static_cast<SHORT>(limit), nullptr, nullptr};
    if (!GiveBlock(s)) {
        EmptySlot(s);
        return nullptr;
    }
    if (void* p = FitInSlot(i, need)) return p;
    EmptySlot(s);
    return nullptr;
}

// Puts a chunk back into its slot's free list by address, merging it with
// the free chunks it touches.
void FreeLocked(DL_POOLSLOT* s, DL_CHUNKHEAD* c) {
    s->cLive--;
    auto end = [](DL_CHUNKHEAD* x) { return reinterpret_cast<BYTE*>(x) + x->cbChunk; };
    DL_CHUNKHEAD* first = s->pFree;
    if (!first || c < first) {
        c->dwLink = OffsetOf(s, first);
        if (first && end(c) == reinterpret_cast<BYTE*>(first)) {
            c->cbChunk += first->cbChunk;
            c->dwLink = first->dwLink;
        }
        s->pFree = c;
        return;
    }
    DL_CHUNKHEAD* below = first;
    for (DL_CHUNKHEAD* n = ChunkAt(s, below->dwLink); n && n < c; n = ChunkAt(s, n->dwLink))
        below = n;
    DL_CHUNKHEAD* after = ChunkAt(s, below->dwLink);
    if (end(below) == reinterpret_cast<BYTE*>(c)) {
        below->cbChunk += c->cbChunk;
        // Continuing from the lower chunk lets the next test join all three. Free chunks at 0 (24
        // bytes) and 64 (16) around a freed one at 24 (40) become one chunk of 80.
        c = below;
    } else {
        c->dwLink = OffsetOf(s, after);
        below->dwLink = OffsetOf(s, c);
    }
    if (after && end(c) == reinterpret_cast<BYTE*>(after)) {
        c->cbChunk += after->cbChunk;
        c->dwLink = after->dwLink;
    }
}

}  // namespace

void PoolInit(void) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_ready) return;
    for (DL_POOLSLOT& s : g_slots) s = DL_POOLSLOT{};
    g_ready = true;
}

// No memory is taken yet. A zero block size means DL_POOLBLOCK, and a limit of zero or less means
// DL_POOLSLOTS.
BOOL PoolRegister(DL_POOLOWNER owner, DWORD cbBlock, SHORT cBlockLimit) {
    std::lock_guard<std::mutex> hold(g_lock);
    int i = FirstEmptySlot();
    if (i < 0 || !owner) return FALSE;
    g_slots[i] =
        DL_POOLSLOT{owner,   cbBlock ? cbBlock : DL_POOLBLOCK,
                    0,       static_cast<SHORT>(cBlockLimit > 0 ? cBlockLimit : DL_POOLSLOTS),
                    nullptr, nullptr};
    return TRUE;
}

// Every pointer the owner still holds becomes invalid and must not be passed to PoolFree.
void PoolRelease(DL_POOLOWNER owner) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!owner) return;
    for (DL_POOLSLOT& s : g_slots)
        if (s.owner == owner) EmptySlot(&s);
}

void* PoolAlloc(DL_POOLOWNER owner, DWORD cb) {
    if (cb == 0 || !owner) return nullptr;
    // Computed in 64 bits so that a large cb cannot wrap. For example, 13 bytes round up to 16,
    // plus 8 for the header, giving 24.
    ULONGLONG need = ((ULONGLONG)cb + kAlign - 1) / kAlign * kAlign + DL_CHUNKHEADER;
    if (need > 0xFFFFFFF0ull) return nullptr;
    std::lock_guard<std::mutex> hold(g_lock);
    return AllocLocked(owner, static_cast<DWORD>(need));
}

void PoolFree(void* p) {
    if (!p) return;
    DL_CHUNKHEAD* c = static_cast<DL_CHUNKHEAD*>(p) - 1;
    std::lock_guard<std::mutex> hold(g_lock);
    if (c->dwLink >= DL_POOLSLOTS) return;
    DL_POOLSLOT* s = &g_slots[c->dwLink];
    if (!s->pBlock) return;
    FreeLocked(s, c);
}

BOOL PoolSlotInfo(int index, DL_POOLSLOT* pOut) {
    if (index < 0 || index >= DL_POOLSLOTS || !pOut) return FALSE;
    std::lock_guard<std::mutex> hold(g_lock);
    *pOut = g_slots[index];
    return TRUE;
}
