// The halftoning's noise generator, shared by every image and device of the
// process: a linear congruential state that starts at 1 when the module is
// loaded and is never reset. Each draw advances it atomically, so devices
// halftoning on different threads interleave one sequence without a race.
#include <atomic>

#include "halftone.h"

namespace {

std::atomic<DWORD> HT_NOISE_SEED{1};

DWORD NextNoiseState() {
    DWORD s = HT_NOISE_SEED.load(std::memory_order_relaxed);
    DWORD next;
    do {
        next = s * 1103515245u + 12345u;
    } while (!HT_NOISE_SEED.compare_exchange_weak(s, next, std::memory_order_relaxed));
    return next;
}

}  // namespace

int HalftoneNoise() { return static_cast<int>((NextNoiseState() >> 16) & 63) + 64; }

int HalftoneJitter() { return static_cast<int>((NextNoiseState() >> 16) & 31) - 16; }

void SetHalftoneNoiseSeed(DWORD seed) { HT_NOISE_SEED.store(seed, std::memory_order_relaxed); }

DWORD HalftoneNoiseSeed() { return HT_NOISE_SEED.load(std::memory_order_relaxed); }
