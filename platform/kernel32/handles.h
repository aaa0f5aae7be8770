// The process's handle table. Each kind of object (file, process, printer
// ...) registers with a kind record that says how CloseHandle releases it.
#pragma once

#include "windows.h"

namespace winplat {

struct HandleKind {
    const char* name;
    // Releases the object; FALSE with the last error set on failure.
    BOOL (*close)(void* object);
};

// A new handle for object; nullptr (ERROR_NOT_ENOUGH_MEMORY) when full.
HANDLE AddHandle(const HandleKind* kind, void* object);
// The object behind a handle of this kind, or nullptr.
void* HandleObject(HANDLE h, const HandleKind* kind);
// Drops the handle and returns its object without closing it.
void* TakeHandle(HANDLE h, const HandleKind* kind);
size_t CountHandles(const HandleKind* kind);

}  // namespace winplat
