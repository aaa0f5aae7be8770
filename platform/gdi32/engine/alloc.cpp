/*
 * Hands out zero-filled blocks, counts those not yet freed, and can make a chosen allocation or a
 * named call fail with ERROR_NOT_ENOUGH_MEMORY. One mutex-guarded State holds the count and both
 * kinds of countdown. Array requests pass through Alloc and so share its countdown, and each block
 * must return through Free for the count to stay right.
 */
#include "gdi32/engine/alloc.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "windows.h"

namespace winplat::engine {
namespace {

struct State {
    std::mutex lock;
    unsigned long failAt = 0;
    size_t live = 0;
    std::map<std::string, unsigned long> failIn;  // countdowns by entry point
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
        // The countdown fires once and rests at 0, which means off: with failAt 2, the first call
        // leaves 1 and goes on, the second reaches 0 and fails.
        if (s.failAt && --s.failAt == 0) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    // calloc may return null for zero bytes, so an empty request takes one byte and null keeps
    // meaning failure.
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
    // Dividing first detects a product too large for size_t before it can wrap to a small block.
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

bool CallFails(const char* function) {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.failIn.empty()) return false;
    auto it = s.failIn.find(function);
    if (it == s.failIn.end() || --it->second != 0) return false;
    s.failIn.erase(it);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return true;
}

void FailCallAt(const char* function, unsigned long nth) {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    if (nth == 0)
        s.failIn.erase(function);
    else
        s.failIn[function] = nth;
}

size_t LiveBlocks() {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.live;
}

}  // namespace winplat::engine
