#include "kernel32/handles.h"

#include <mutex>
#include <unordered_map>

namespace winplat {
namespace {

struct Entry {
    const HandleKind* kind;
    void* object;
};

struct Table {
    std::mutex lock;
    std::unordered_map<uintptr_t, Entry> entries;
    // Handle values are multiples of 4 from 0x1000, as on Windows, so they
    // never look like INVALID_HANDLE_VALUE or a small HFILE error.
    uintptr_t next = 0x1000;
};

Table& TheTable() {
    static Table* table = new Table;
    return *table;
}

uintptr_t Key(HANDLE h) { return reinterpret_cast<uintptr_t>(h); }

}  // namespace

HANDLE AddHandle(const HandleKind* kind, void* object) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    // Keep values within 31 bits so that they survive the HFILE (int) form.
    if (t.next >= 0x7FFFFFF0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    uintptr_t value = t.next;
    t.next += 4;
    t.entries[value] = Entry{kind, object};
    return reinterpret_cast<HANDLE>(value);
}

void* HandleObject(HANDLE h, const HandleKind* kind) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.entries.find(Key(h));
    return it != t.entries.end() && it->second.kind == kind ? it->second.object : nullptr;
}

void* TakeHandle(HANDLE h, const HandleKind* kind) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.entries.find(Key(h));
    if (it == t.entries.end() || it->second.kind != kind) return nullptr;
    void* object = it->second.object;
    t.entries.erase(it);
    return object;
}

size_t CountHandles(const HandleKind* kind) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    size_t n = 0;
    for (const auto& [value, e] : t.entries) n += e.kind == kind;
    return n;
}

}  // namespace winplat

WINBASEAPI BOOL WINAPI CloseHandle(HANDLE hObject) {
    winplat::Entry e{};
    {
        auto& t = winplat::TheTable();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.entries.find(winplat::Key(hObject));
        if (it == t.entries.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        e = it->second;
        t.entries.erase(it);
    }
    return e.kind->close ? e.kind->close(e.object) : TRUE;
}
