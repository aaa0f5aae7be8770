#include "gdi32/engine/alloc.h"

#include <cstdlib>
#include <mutex>

#include "windows.h"

namespace winplat::engine {
namespace {

struct State {
    std::mutex lock;
    unsigned long failAt = 0;
    size_t live = 0;
};

State& TheState() {
    static State* s = new State;
    return *s;
}

}  // namespace

void* Alloc(size_t bytes) {
    State& s = TheState();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.failAt && --s.failAt == 0) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    void* p = std::calloc(1, bytes ? bytes : 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(s.lock);
    ++s.live;
    return p;
}

void* AllocArray(size_t count, size_t size) {
    if (size && count > static_cast<size_t>(-1) / size) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return Alloc(count * size);
}

void Free(void* p) {
    if (!p) return;
    std::free(p);
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    --s.live;
}

void FailAllocAt(unsigned long nth) {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.failAt = nth;
}

size_t LiveBlocks() {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.live;
}

}  // namespace winplat::engine
