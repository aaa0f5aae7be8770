// Fixed-size arenas with sorted, coalescing free lists, first fit.
#include "arena.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// The lock guards both arrays. Slots are filled from 0 upwards, and a null apbArena entry means
// the arena does not exist yet.
struct ArenaTables {
    std::mutex lock;
    BYTE* apbArena[ARENA_COUNT];
    // Each list is sorted by address and ends at the first entry whose dwSize is 0.
    ARENA_FREE* apFree[ARENA_COUNT];
};

ArenaTables g_arenas;

// Test control: the call of DrvAlloc that fails (counted down), the calls
// made, and the blocks handed out and not freed.
std::atomic<LONG> g_failIn{0};
std::atomic<LONG> g_allocCalls{0};
std::atomic<LONG> g_liveArena{0};
std::atomic<LONG> g_liveLarge{0};

bool FailThisCall() {
    g_allocCalls++;
    LONG n = g_failIn.load();
    // A failed exchange reloads n, so each call takes its own count. With the counter at 3, three
    // calls see 3, 2 and 1 and the third fails; later calls see 0 and pass.
    while (n > 0 && !g_failIn.compare_exchange_weak(n, n - 1)) {}
    return n == 1;
}

// The mask works only while ARENA_HEADER_SIZE is a power of two; if it were 16, 20 would become
// 32.
SIZE_T RoundUp(SIZE_T n) { return (n + ARENA_HEADER_SIZE - 1) & ~SIZE_T(ARENA_HEADER_SIZE - 1); }

bool ArenaCreate(int slot) {
    auto* list = static_cast<ARENA_FREE*>(
        GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, ARENA_FREE_ENTRIES * sizeof(ARENA_FREE)));
    if (!list) return false;
    auto* arena = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, ARENA_SIZE));
    if (!arena) {
        GlobalFree(list);
        return false;
    }
    // The list was allocated zeroed, so every entry after this one is already an end marker. The
    // tables are set only after both allocations succeeded.
    list[0] = {arena, ARENA_SIZE};
    g_arenas.apbArena[slot] = arena;
    g_arenas.apFree[slot] = list;
    return true;
}

// Removes entry i, moving the later entries and the end marker one place down.
void RemoveEntry(ARENA_FREE* list, int i) {
    for (; i + 1 < ARENA_FREE_ENTRIES && list[i + 1].dwSize; i++) list[i] = list[i + 1];
    list[i] = {nullptr, 0};
}

// First fit in one arena; NULL when no piece holds n bytes.
BYTE* TakeFromArena(ARENA_FREE* list, DWORD n) {
    for (int i = 0; i < ARENA_FREE_ENTRIES && list[i].dwSize; i++) {
        if (list[i].dwSize < n) continue;
        BYTE* block = list[i].pbStart;
        // The block is cut from the front of the piece, so the start only moves up and the list
        // stays sorted. A piece of 4096 bytes asked for 64 keeps 4032.
        list[i].pbStart += n;
        list[i].dwSize -= n;
        if (list[i].dwSize == 0) RemoveEntry(list, i);
        return block;
    }
    return nullptr;
}

PVOID AllocLarge(SIZE_T cb) {
    // Keeps cb plus the header within 32 bits, so neither the sum nor the DWORD size in the header
    // can wrap.
    if (cb > 0xFFFFFFFFu - ARENA_HEADER_SIZE) return nullptr;
    auto* h = static_cast<ARENA_HEADER*>(GlobalAlloc(GMEM_FIXED, cb + ARENA_HEADER_SIZE));
    if (!h) return nullptr;
    *h = {ARENA_TAG_LARGE, static_cast<DWORD>(cb), 0, 0};
    g_liveLarge++;
    return h + 1;
}

PVOID AllocFromArenas(SIZE_T cb) {
    DWORD n = static_cast<DWORD>(RoundUp(cb + ARENA_HEADER_SIZE));
    std::lock_guard<std::mutex> guard(g_arenas.lock);
    for (int i = 0; i < ARENA_COUNT; i++) {
        // A further arena is created only when no earlier one has a large enough piece.
        if (!g_arenas.apbArena[i] && !ArenaCreate(i)) return nullptr;
        BYTE* block = TakeFromArena(g_arenas.apFree[i], n);
        if (!block) continue;
        auto* h = reinterpret_cast<ARENA_HEADER*>(block);
        *h = {ARENA_TAG_ARENA, n, i, 0};
        g_liveArena++;
        return h + 1;
    }
    return nullptr;
}

// Returns n bytes at block to a sorted free list, merging with the pieces
// it touches. A block that overlaps a free piece, or that would need an
// entry the full list has no room for, is refused.
bool GiveBack(ARENA_FREE* list, BYTE* block, DWORD n) {
    int i = 0;
    for (; i < ARENA_FREE_ENTRIES && list[i].dwSize && list[i].pbStart <= block; i++) {
        // A block that starts inside a free piece is already free, at least in part.
        if (block < list[i].pbStart + list[i].dwSize) return false;
    }
    if (i == ARENA_FREE_ENTRIES) return false;
    bool hasNext = list[i].dwSize != 0;
    if (hasNext && block + n > list[i].pbStart) return false;
    bool joinsNext = hasNext && block + n == list[i].pbStart;
    // When the block closes a gap, three pieces become one: 0 to 64 and 128 to 192 with the block
    // 64 to 128 give 0 to 192, and the later entry goes.
    if (i > 0 && list[i - 1].pbStart + list[i - 1].dwSize == block) {
        list[i - 1].dwSize += n;
        if (joinsNext) {
            list[i - 1].dwSize += list[i].dwSize;
            RemoveEntry(list, i);
        }
        return true;
    }
    if (joinsNext) {
        list[i].pbStart = block;
        list[i].dwSize += n;
        return true;
    }
    int end = i;
    while (end < ARENA_FREE_ENTRIES && list[end].dwSize) end++;
    // An insertion must leave room for the end marker, which is moved along with the pieces: with
    // i = 1 and end = 3, entries 1 to 3 go to 2 to 4.
    if (end + 1 >= ARENA_FREE_ENTRIES) return false;
    std::memmove(&list[i + 1], &list[i], (end - i + 1) * sizeof(ARENA_FREE));
    list[i] = {block, n};
    return true;
}

void FreeArenaBlock(ARENA_HEADER* h) {
    std::lock_guard<std::mutex> guard(g_arenas.lock);
    LONG slot = h->lArena;
    if (slot < 0 || slot >= ARENA_COUNT || !g_arenas.apbArena[slot]) return;
    BYTE* block = reinterpret_cast<BYTE*>(h);
    BYTE* arena = g_arenas.apbArena[slot];
    if (block < arena || h->dwSize < ARENA_MIN_BLOCK || h->dwSize > ARENA_SIZE ||
        block + h->dwSize > arena + ARENA_SIZE)
        return;
    DWORD n = h->dwSize;
    // The slot of -1 stays in a freed block's header, so a second free stops at the range test
    // above while that header is intact. If GiveBack refuses, the slot is put back and the block
    // still counts as live.
    h->lArena = -1;
    if (!GiveBack(g_arenas.apFree[slot], block, n))
        h->lArena = slot;
    else
        g_liveArena--;
}

}  // namespace

// The tables are cleared without freeing what they hold, so arenas of an earlier call must have
// been released first.
int ArenaInit() {
    std::lock_guard<std::mutex> guard(g_arenas.lock);
    std::memset(g_arenas.apbArena, 0, sizeof g_arenas.apbArena);
    std::memset(g_arenas.apFree, 0, sizeof g_arenas.apFree);
    return ArenaCreate(0) ? 0 : -1;
}

int ArenaRelease() {
    std::lock_guard<std::mutex> guard(g_arenas.lock);
    for (int i = 0; i < ARENA_COUNT; i++) {
        if (g_arenas.apbArena[i]) GlobalFree(g_arenas.apbArena[i]);
        if (g_arenas.apFree[i]) GlobalFree(g_arenas.apFree[i]);
        g_arenas.apbArena[i] = nullptr;
        g_arenas.apFree[i] = nullptr;
    }
    // Arena blocks vanish with their arenas, and pointers to them become invalid. Large blocks are
    // separate allocations and stay counted.
    g_liveArena = 0;
    return 0;
}

PVOID DrvAlloc(SIZE_T cb) {
    if (FailThisCall()) return nullptr;
    return cb < ARENA_LARGE_BLOCK ? AllocFromArenas(cb) : AllocLarge(cb);
}

void DrvFree(PVOID pv) {
    if (!pv) return;
    // Both kinds of block have their header directly before the caller's bytes, and its tag picks
    // the way back. A block with another tag is left alone.
    auto* h = static_cast<ARENA_HEADER*>(pv) - 1;
    if (h->dwTag == ARENA_TAG_LARGE) {
        GlobalFree(h);
        g_liveLarge--;
    } else if (h->dwTag == ARENA_TAG_ARENA)
        FreeArenaBlock(h);
}

// These blocks have no header and are not counted, so they must go back through GlobalFreeFixed
// and not DrvFree.
PVOID GlobalAllocFixed(SIZE_T cb) { return GlobalAlloc(GMEM_FIXED, cb); }

void GlobalFreeFixed(PVOID pv) {
    if (pv) GlobalFree(pv);
}

int ArenaCount() {
    std::lock_guard<std::mutex> guard(g_arenas.lock);
    int n = 0;
    while (n < ARENA_COUNT && g_arenas.apbArena[n]) n++;
    return n;
}

// The lock covers only the reading of the pointer, so the entries may change while other threads
// allocate or free.
const ARENA_FREE* ArenaFreeList(int slot) {
    if (slot < 0 || slot >= ARENA_COUNT) return nullptr;
    std::lock_guard<std::mutex> guard(g_arenas.lock);
    return g_arenas.apFree[slot];
}

void SetDrvAllocFailure(LONG nth) {
    g_failIn = nth > 0 ? nth : 0;
    g_allocCalls = 0;
}

LONG DrvAllocCalls() { return g_allocCalls; }

LONG DrvAllocLiveBlocks() { return g_liveArena + g_liveLarge; }
