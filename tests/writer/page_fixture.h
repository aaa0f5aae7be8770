// A direct writer with one small page at a chosen rotation, for the tests
// of the encoders.
#pragma once

#include "list_fixture.h"
#include "pool_fixture.h"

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

}  // namespace tqtest
