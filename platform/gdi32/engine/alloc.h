// Memory of the graphics engine's objects, with a fault that tests can
// set to fail the nth allocation.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace winplat::engine {

// Zero-filled memory, or nullptr with ERROR_NOT_ENOUGH_MEMORY.
void* Alloc(size_t bytes);
// Count times size bytes, or nullptr when the product overflows.
void* AllocArray(size_t count, size_t size);
void Free(void* p);

template <class T, class... Args>
T* New(Args&&... args) {
    void* p = Alloc(sizeof(T));
    return p ? new (p) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void Delete(T* p) {
    if (!p) return;
    p->~T();
    Free(p);
}

void FailAllocAt(unsigned long nth);
size_t LiveBlocks();

// Call faults by entry-point name: true, with ERROR_NOT_ENOUGH_MEMORY,
// when this call of the function is the one set to fail.
bool CallFails(const char* function);
void FailCallAt(const char* function, unsigned long nth);

}  // namespace winplat::engine
