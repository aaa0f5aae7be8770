// The process's handle table, one for every kind of object (files, printers,
// registry keys, device contexts, GDI objects, windows ...). Each kind
// registers with a kind record that says how its object is released.
//
// Handle values are small, never 0 and never INVALID_HANDLE_VALUE: bits 2-15
// hold the slot (1 to kMaxHandles), bits 16-30 the slot's reuse count (never
// 0), bits 0-1 are 0. The low 16 bits are unique among all live handles, so a handle
// survives being passed as 16 bits (window handles) or as an HFILE, and a
// freed slot is reused with a new count, so a stale handle is rarely valid
// again. Thread-safe.
#pragma once

#include <cstddef>

#include "windows.h"

namespace winplat {

struct HandleKind {
    const char* name;
    // Releases the object; FALSE with the last error set on failure.
    BOOL (*close)(void* object);
    // Whether CloseHandle closes this kind (files, processes); other kinds
    // close through their own call (ClosePrinter, RegCloseKey, DeleteDC ...).
    bool kernel = true;
};

// The most handles alive at once.
inline constexpr size_t kMaxHandles = 0x3FFF;

// A new handle for object; nullptr (ERROR_NOT_ENOUGH_MEMORY) when full.
HANDLE AddHandle(const HandleKind* kind, void* object);
// The object behind a live handle of this kind, or nullptr. Safe only while
// no other thread can close the handle; see HandleHold otherwise.
void* HandleObject(HANDLE h, const HandleKind* kind);
// Drops the handle and returns its object without closing it; nullptr for
// an unknown handle or one that a HandleHold still uses.
void* TakeHandle(HANDLE h, const HandleKind* kind);
// Drops the handle and releases its object: at once, or when the last
// HandleHold on it ends (the call then returns TRUE). FALSE with
// ERROR_INVALID_HANDLE for an unknown handle or one of another kind.
BOOL CloseHandleOf(HANDLE h, const HandleKind* kind);
// Live handles of one kind, or of the kind with this name (every kind for
// nullptr).
size_t CountHandles(const HandleKind* kind);
size_t CountHandlesNamed(const char* name);

// One call's hold on the object behind a handle: while it lasts the object
// stays, even when another thread closes the handle. A kind whose calls
// change their object locks it themselves.
class HandleHold {
public:
    // Holds nothing when h is no live handle of this kind.
    HandleHold(HANDLE h, const HandleKind* kind);
    ~HandleHold();
    HandleHold(const HandleHold&) = delete;
    HandleHold& operator=(const HandleHold&) = delete;

    void* get() const { return object_; }
    template <typename T>
    T* as() const {
        return static_cast<T*>(object_);
    }
    explicit operator bool() const { return object_ != nullptr; }

private:
    size_t slot_ = 0;
    void* object_ = nullptr;
};

}  // namespace winplat
