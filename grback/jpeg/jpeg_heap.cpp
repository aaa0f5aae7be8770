// Arena heap. Every block carries a header {kind, size, arena index}: kind 1
// lives in an arena, kind 2 is a system block of its own. The header is
// padded to 16 bytes so that blocks stay aligned for doubles and pointers.
#include "jpeg_heap.h"

#include <cstring>

namespace {

// Serves small requests first-fit from fixed-size arenas and large ones from individual system
// blocks, telling them apart on free by the header just before the caller's bytes. Each arena
// keeps its free pieces in a separate sorted list, which allocation cuts from and freeing merges
// back into. Arenas are added when the existing ones are full and stay until tear-down, which also
// releases the chained system blocks. The tables have no lock of their own, so calls must not
// overlap.
constexpr DWORD kArenaCount = 1024;
constexpr DWORD kArenaBytes = 65520;
constexpr DWORD kFreeSlots = 4095;
constexpr SIZE_T kLargeFrom = 61440;
constexpr DWORD kHeaderBytes = 16;
constexpr DWORD kKindArena = 1;
constexpr DWORD kKindSystem = 2;

// 'size' is the number of bytes requested, not the rounded piece; freeing works the piece size out
// again with PieceBytes. 'arena' is an index into g_heap.arenas and has no meaning for system
// blocks.
struct BlockHeader {
    DWORD kind;
    DWORD size;
    DWORD arena;
    DWORD pad;
};
static_assert(sizeof(BlockHeader) == kHeaderBytes);

// System blocks are chained so that tear-down can release what is left.
struct SystemLink {
    SystemLink* prev;
    SystemLink* next;
};
// Keeps the header, and with it the caller's bytes, on the same 16-byte alignment as the start of
// the system block.
static_assert(sizeof(SystemLink) % 16 == 0);

struct FreePiece {
    BYTE* address;
    DWORD size;
};

struct Arena {
    BYTE* block;
    FreePiece* pieces;  // kFreeSlots entries, in address order
    DWORD count;
};

// Pieces are multiples of 16 bytes and two free pieces never touch, so an
// arena holds at most one free piece per 32 bytes: the list cannot overflow.
static_assert(kArenaBytes % 16 == 0);
static_assert(kArenaBytes / 32 + 1 <= kFreeSlots);
// Any small request fits an empty arena, so the search in AllocSmall ends at the latest with a
// newly created one.
static_assert(kLargeFrom + kHeaderBytes <= kArenaBytes);

// Entries below 'arenaCount' are live. They are not moved or removed before tear-down, which keeps
// the indices in block headers valid.
struct Heap {
    Arena arenas[kArenaCount];
    DWORD arenaCount;
    SystemLink* systemBlocks;
};

Heap g_heap;

// Header included, rounded up to 16: 100 bytes take (100 + 31) & ~15 = 128, and 0 bytes still take
// 16.
DWORD PieceBytes(SIZE_T size) {
    return static_cast<DWORD>((size + kHeaderBytes + 15) & ~SIZE_T{15});
}

BOOL CreateArena(void) {
    if (g_heap.arenaCount == kArenaCount) return FALSE;
    Arena& arena = g_heap.arenas[g_heap.arenaCount];
    arena.block = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, kArenaBytes));
    arena.pieces = static_cast<FreePiece*>(GlobalAlloc(GMEM_FIXED, kFreeSlots * sizeof(FreePiece)));
    // Both allocations are needed; if one fails the other is returned and the slot cleared, so
    // that a later call can try it again.
    if (!arena.block || !arena.pieces) {
        if (arena.block) GlobalFree(arena.block);
        if (arena.pieces) GlobalFree(arena.pieces);
        arena = Arena{};
        return FALSE;
    }
    arena.pieces[0] = FreePiece{arena.block, kArenaBytes};
    arena.count = 1;
    ++g_heap.arenaCount;
    return TRUE;
}

// First fit, taken from the start of the piece; NULL when the arena has no room.
BYTE* TakeFromArena(Arena& arena, DWORD bytes) {
    for (DWORD i = 0; i < arena.count; ++i) {
        FreePiece& piece = arena.pieces[i];
        if (piece.size < bytes) continue;
        BYTE* start = piece.address;
        // An exact fit removes the entry, so no empty piece stays in the list. Otherwise the front
        // is cut off: 128 from 65520 leaves 65392, still a multiple of 16.
        if (piece.size == bytes) {
            std::memmove(&arena.pieces[i], &arena.pieces[i + 1],
                         (arena.count - i - 1) * sizeof(FreePiece));
            --arena.count;
        } else {
            piece.address += bytes;
            piece.size -= bytes;
        }
        return start;
    }
    return nullptr;
}

// Puts a piece back in address order, merged with the free neighbours.
void ReturnToArena(Arena& arena, BYTE* start, DWORD bytes) {
    // Binary search for the first free piece at or after 'start'; the only possible neighbours are
    // then entries lo - 1 and lo.
    DWORD lo = 0, hi = arena.count;
    while (lo < hi) {
        DWORD mid = (lo + hi) / 2;
        if (arena.pieces[mid].address < start)
            lo = mid + 1;
        else
            hi = mid;
    }
    bool joinsPrev = lo > 0 && arena.pieces[lo - 1].address + arena.pieces[lo - 1].size == start;
    bool joinsNext = lo < arena.count && start + bytes == arena.pieces[lo].address;
    // Filling a gap turns two entries into one: with free pieces of 32 bytes at offset 0 and 64 at
    // 96, returning 64 at 32 leaves a single piece of 160.
    if (joinsPrev && joinsNext) {
        arena.pieces[lo - 1].size += bytes + arena.pieces[lo].size;
        std::memmove(&arena.pieces[lo], &arena.pieces[lo + 1],
                     (arena.count - lo - 1) * sizeof(FreePiece));
        --arena.count;
    } else if (joinsPrev) {
        arena.pieces[lo - 1].size += bytes;
    } else if (joinsNext) {
        arena.pieces[lo].address = start;
        arena.pieces[lo].size += bytes;
    } else {
        std::memmove(&arena.pieces[lo + 1], &arena.pieces[lo],
                     (arena.count - lo) * sizeof(FreePiece));
        arena.pieces[lo] = FreePiece{start, bytes};
        ++arena.count;
    }
}

void* AllocSmall(SIZE_T size) {
    DWORD bytes = PieceBytes(size);
    for (DWORD index = 0;; ++index) {
        // Reached when every existing arena has refused. The new arena gets exactly this index, so
        // the next line can use it.
        if (index == g_heap.arenaCount && !CreateArena()) return nullptr;
        BYTE* start = TakeFromArena(g_heap.arenas[index], bytes);
        if (!start) continue;
        auto* header = reinterpret_cast<BlockHeader*>(start);
        *header = BlockHeader{kKindArena, static_cast<DWORD>(size), index, 0};
        return start + kHeaderBytes;
    }
}

void* AllocSystem(SIZE_T size) {
    // Keeps the total within 32 bits, so the sum cannot wrap and the size fits the header's DWORD.
    if (size > 0xFFFFFFFFu - sizeof(SystemLink) - kHeaderBytes) return nullptr;
    auto* base =
        static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, sizeof(SystemLink) + kHeaderBytes + size));
    if (!base) return nullptr;
    auto* link = reinterpret_cast<SystemLink*>(base);
    link->prev = nullptr;
    // New blocks go to the front of the chain; memory is laid out as link, header, then the
    // caller's bytes.
    link->next = g_heap.systemBlocks;
    if (link->next) link->next->prev = link;
    g_heap.systemBlocks = link;
    auto* header = reinterpret_cast<BlockHeader*>(base + sizeof(SystemLink));
    *header = BlockHeader{kKindSystem, static_cast<DWORD>(size), 0, 0};
    return header + 1;
}

void FreeSystem(BlockHeader* header) {
    // The link lies directly before the header, so no search is needed. A block without a
    // predecessor is the head of the chain.
    auto* link = reinterpret_cast<SystemLink*>(header) - 1;
    if (link->prev)
        link->prev->next = link->next;
    else
        g_heap.systemBlocks = link->next;
    if (link->next) link->next->prev = link->prev;
    GlobalFree(link);
}

BlockHeader* HeaderOf(void* block) { return static_cast<BlockHeader*>(block) - 1; }

}  // namespace

BOOL JpegHeapSetUp(void) {
    // Drops whatever an earlier use left, so pointers from before this call become invalid.
    JpegHeapTearDown();
    return CreateArena();
}

void JpegHeapTearDown(void) {
    for (DWORD i = 0; i < g_heap.arenaCount; ++i) {
        GlobalFree(g_heap.arenas[i].block);
        GlobalFree(g_heap.arenas[i].pieces);
        g_heap.arenas[i] = Arena{};
    }
    // Each FreeSystem moves the head of the chain on, so the loop below ends when the chain is
    // empty.
    g_heap.arenaCount = 0;
    while (g_heap.systemBlocks) FreeSystem(reinterpret_cast<BlockHeader*>(g_heap.systemBlocks + 1));
}

void* JpegHeapAlloc(SIZE_T size) {
    // 61439 bytes still come from an arena, 61440 from the system.
    return size < kLargeFrom ? AllocSmall(size) : AllocSystem(size);
}

void JpegHeapFree(void* block) {
    if (!block) return;
    BlockHeader* header = HeaderOf(block);
    if (header->kind == kKindSystem) {
        FreeSystem(header);
    } else if (header->kind == kKindArena && header->arena < g_heap.arenaCount) {
        // The free list lies outside the arena, so this mark stays while the piece is free, and a
        // repeated free then matches neither kind.
        header->kind = 0;
        ReturnToArena(g_heap.arenas[header->arena], reinterpret_cast<BYTE*>(header),
                      PieceBytes(header->size));
    }
}

void* JpegHeapResize(void* block, SIZE_T size) {
    void* fresh = JpegHeapAlloc(size);
    if (!fresh) return nullptr;
    if (block) {
        // The requested size, so the rounding bytes of the old piece are not copied. A NULL block
        // makes this a plain allocation.
        SIZE_T old = HeaderOf(block)->size;
        std::memcpy(fresh, block, old < size ? old : size);
        JpegHeapFree(block);
    }
    return fresh;
}
