// Makes the nth DrvAlloc from now fail for the life of the object, and
// tells whether the driver's blocks came back.
#pragma once

#include "arena.h"

namespace drawtest {

class DrvAllocFailure {
public:
    explicit DrvAllocFailure(LONG nth) : live_(DrvAllocLiveBlocks()) { SetDrvAllocFailure(nth); }
    ~DrvAllocFailure() { SetDrvAllocFailure(0); }
    DrvAllocFailure(const DrvAllocFailure&) = delete;
    DrvAllocFailure& operator=(const DrvAllocFailure&) = delete;

    // Blocks handed out since the object was made and not freed.
    LONG Leaked() const { return DrvAllocLiveBlocks() - live_; }
    // Calls of DrvAlloc since the object was made.
    LONG Calls() const { return DrvAllocCalls(); }

private:
    LONG live_;
};

}  // namespace drawtest
