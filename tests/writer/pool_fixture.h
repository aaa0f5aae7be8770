// Owner-keyed pools under pressure: stand-in owners that take the free slots
// of the pool table, and an owner left without memory.
#pragma once

#include <array>
#include <vector>

#include "pool.h"

namespace tqtest {

// Stand-in owners registered in every free slot of the pool table; each is
// given back by Release or when the set goes.
class PoolFillers {
public:
    PoolFillers() {
        for (int& k : keys_) {
            DL_POOLOWNER f = reinterpret_cast<DL_POOLOWNER>(&k);
            if (!PoolRegister(f, 0, 0)) break;
            taken_.push_back(f);
        }
    }
    PoolFillers(const PoolFillers&) = delete;
    PoolFillers& operator=(const PoolFillers&) = delete;
    ~PoolFillers() { Release(taken_.size()); }

    // Gives back the last n stand-ins.
    void Release(size_t n) {
        for (; n && !taken_.empty(); n--) {
            PoolRelease(taken_.back());
            taken_.pop_back();
        }
    }
    // A key that no stand-in uses.
    DL_POOLOWNER Spare() const { return reinterpret_cast<DL_POOLOWNER>(&keys_[0]) + 1; }

private:
    std::array<int, DL_POOLSLOTS> keys_{};
    std::vector<DL_POOLOWNER> taken_;
};

// Leaves an owner without memory: every free slot of the pool table is
// taken by a stand-in owner, so no new block can be had, and the owner's
// blocks are filled. Gives everything back when it goes.
class PoolSqueeze {
public:
    explicit PoolSqueeze(DL_POOLOWNER owner) {
        for (DWORD cb = 1u << 16; cb >= 2; cb /= 2)
            while (void* p = PoolAlloc(owner, cb)) fillers_.push_back(p);
    }
    ~PoolSqueeze() {
        for (void* p : fillers_) PoolFree(p);
    }

private:
    PoolFillers stand_ins_;
    std::vector<void*> fillers_;
};

}  // namespace tqtest
