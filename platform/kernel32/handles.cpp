#include "kernel32/handles.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace winplat {
namespace {

constexpr uintptr_t kSlotShift = 2;
constexpr uintptr_t kSlotMask = 0x3FFF;
constexpr uintptr_t kReuseShift = 16;
constexpr uintptr_t kReuseMask = 0x7FFF;  // keeps values within 31 bits
constexpr uint32_t kNoSlot = 0;
static_assert(kSlotMask == kMaxHandles, "every slot number fits in bits 2-15");
// Freed slots wait until this many are queued before one is reused, so that
// a stale handle meets its slot again only after many closes.
constexpr size_t kReuseDelay = 256;

struct Slot {
    const HandleKind* kind = nullptr;  // nullptr: free
    void* object = nullptr;
    uint32_t reuse = 1;  // never 0: see NextReuse
    uint32_t holds = 0;
    bool closed = false;  // the handle is gone; the last hold releases
    uint32_t nextFree = kNoSlot;
};

// Slot 0 is never used, so that no handle has 0 in its low 16 bits. Freed
// slots queue up and are reused oldest first.
struct Table {
    std::mutex lock;
    std::vector<Slot> slots = std::vector<Slot>(1);
    uint32_t freeHead = kNoSlot;
    uint32_t freeTail = kNoSlot;
    size_t freeCount = 0;
};

Table& TheTable() {
    static Table* table = new Table;  // outlives every module's static destructors
    return *table;
}

uintptr_t ValueOf(size_t index, uint32_t reuse) {
    return (uintptr_t{reuse} << kReuseShift) | (index << kSlotShift);
}

// The slot of a live handle of this kind (any kind when kind is nullptr), or 0.
size_t Find(const Table& t, HANDLE h, const HandleKind* kind) {
    auto v = reinterpret_cast<uintptr_t>(h);
    size_t index = (v >> kSlotShift) & kSlotMask;
    if (index == 0 || index >= t.slots.size()) return 0;
    const Slot& s = t.slots[index];
    if (!s.kind || s.closed || ValueOf(index, s.reuse) != v) return 0;
    return !kind || s.kind == kind ? index : 0;
}

size_t ReuseSlot(Table& t) {
    uint32_t index = t.freeHead;
    if (index == kNoSlot) return 0;
    t.freeHead = t.slots[index].nextFree;
    if (t.freeHead == kNoSlot) t.freeTail = kNoSlot;
    t.slots[index].nextFree = kNoSlot;
    --t.freeCount;
    return index;
}

// A new slot index, or 0 when the table is full.
size_t NewSlot(Table& t) {
    if (t.freeCount < kReuseDelay && t.slots.size() <= kMaxHandles) {
        try {
            t.slots.emplace_back();
            return t.slots.size() - 1;
        } catch (const std::bad_alloc&) {
            // a freed slot may still serve
        }
    }
    return ReuseSlot(t);
}

// Reuse counts run from 1 to kReuseMask, so that every handle is above
// 0xFFFF and none is mistaken for a small number that an interface takes
// in a handle's place (a system colour index + 1 for a brush).
uint32_t NextReuse(uint32_t reuse) { return reuse % kReuseMask + 1; }

void FreeSlot(Table& t, size_t index) {
    Slot& s = t.slots[index];
    uint32_t reuse = NextReuse(s.reuse);
    s = Slot{};
    s.reuse = reuse;
    auto i = static_cast<uint32_t>(index);
    if (t.freeTail == kNoSlot)
        t.freeHead = i;
    else
        t.slots[t.freeTail].nextFree = i;
    t.freeTail = i;
    ++t.freeCount;
}

// Takes a live handle out of the table. Returns whether its object is to be
// released now: false while holds remain (the last one releases it).
bool Retire(Table& t, size_t index, Slot* out) {
    Slot& s = t.slots[index];
    *out = s;
    if (s.holds) {
        s.closed = true;
        return false;
    }
    FreeSlot(t, index);
    return true;
}

BOOL Release(const Slot& s) { return s.kind->close ? s.kind->close(s.object) : TRUE; }

BOOL Close(HANDLE h, const HandleKind* kind, bool kernelOnly) {
    Table& t = TheTable();
    Slot s;
    {
        std::lock_guard<std::mutex> guard(t.lock);
        size_t index = Find(t, h, kind);
        if (!index || (kernelOnly && !t.slots[index].kind->kernel)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (!Retire(t, index, &s)) return TRUE;
    }
    return Release(s);
}

}  // namespace

HANDLE AddHandle(const HandleKind* kind, void* object) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    size_t index = kind ? NewSlot(t) : 0;
    if (!index) {
        SetLastError(kind ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Slot& s = t.slots[index];
    s.kind = kind;
    s.object = object;
    return reinterpret_cast<HANDLE>(ValueOf(index, s.reuse));
}

void* HandleObject(HANDLE h, const HandleKind* kind) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    size_t index = Find(t, h, kind);
    return index ? t.slots[index].object : nullptr;
}

void* TakeHandle(HANDLE h, const HandleKind* kind) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    size_t index = Find(t, h, kind);
    if (!index || t.slots[index].holds) return nullptr;
    void* object = t.slots[index].object;
    FreeSlot(t, index);
    return object;
}

BOOL CloseHandleOf(HANDLE h, const HandleKind* kind) { return Close(h, kind, false); }

size_t CountHandles(const HandleKind* kind) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    size_t n = 0;
    for (const Slot& s : t.slots) n += s.kind == kind && !s.closed;
    return n;
}

size_t CountHandlesNamed(const char* name) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    size_t n = 0;
    for (const Slot& s : t.slots)
        n += s.kind && !s.closed && (!name || std::strcmp(s.kind->name, name) == 0);
    return n;
}

HandleHold::HandleHold(HANDLE h, const HandleKind* kind) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    slot_ = Find(t, h, kind);
    if (!slot_) return;
    Slot& s = t.slots[slot_];
    ++s.holds;
    object_ = s.object;
}

HandleHold::~HandleHold() {
    if (!slot_) return;
    Table& t = TheTable();
    Slot s;
    {
        std::lock_guard<std::mutex> guard(t.lock);
        Slot& held = t.slots[slot_];
        if (--held.holds || !held.closed) return;
        s = held;
        FreeSlot(t, slot_);
    }
    // The call that held the object keeps its own result and last error.
    DWORD error = GetLastError();
    Release(s);
    SetLastError(error);
}

}  // namespace winplat

WINBASEAPI BOOL WINAPI CloseHandle(HANDLE hObject) {
    return winplat::Close(hObject, nullptr, true);
}
