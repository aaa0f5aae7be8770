// A direct writer with one small page at a chosen rotation, for the tests
// of the encoders.
#pragma once

#include <vector>

#include "list_fixture.h"
#include "pool.h"

namespace tqtest {

class PageTest : public ListWriterTest {
protected:
    static constexpr WORD kW = 300, kH = 200;
    void Page(SHORT angle = 0, WORD band = 64, WORD cx = kW, WORD cy = kH) {
        PageSpec spec;
        spec.angle = angle;
        spec.cx = cx;
        spec.cy = cy;
        spec.band = band;
        Begin(spec);
    }
    // Ends the writer so that the next Page starts a fresh one.
    void Restart() {
        DirectTerminate(w_);
        w_ = nullptr;
        winplat::ClearPrinterWrites();
    }
};

// Leaves an owner without memory: every free slot of the pool table is
// taken by a stand-in owner, so no new block can be had, and the owner's
// blocks are filled. Gives everything back when it goes.
class PoolSqueeze {
public:
    explicit PoolSqueeze(DL_POOLOWNER owner) {
        while (PoolRegister(reinterpret_cast<DL_POOLOWNER>(&stand_ins_) + 1 + stand_ins_.size(), 0, 0))
            stand_ins_.push_back(reinterpret_cast<DL_POOLOWNER>(&stand_ins_) + 1 + stand_ins_.size());
        for (DWORD cb = 1u << 16; cb >= 2; cb /= 2)
            while (void* p = PoolAlloc(owner, cb)) fillers_.push_back(p);
    }
    ~PoolSqueeze() {
        for (void* p : fillers_) PoolFree(p);
        for (DL_POOLOWNER o : stand_ins_) PoolRelease(o);
    }

private:
    std::vector<DL_POOLOWNER> stand_ins_;
    std::vector<void*> fillers_;
};

}  // namespace tqtest
