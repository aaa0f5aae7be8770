// Driver halftoning under failing allocations and on two threads at once.
#include "halftone_fixture.h"

#include <thread>

namespace {

using tqtest::HalftoneTest;
using tqtest::HtImage;
using tqtest::HtOut;

DWORD Advance(DWORD s, int draws) {
    while (draws--) s = s * 1103515245u + 12345u;
    return s;
}

HtImage Photo(LONG w, LONG h) {
    HtImage img(w, h, 24);
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++)
            img.Set24(x, y, static_cast<BYTE>(x * 7 + y), static_cast<BYTE>(x * y),
                      static_cast<BYTE>(255 - y * 3));
    return img;
}

// Each allocation in turn fails: the call gives NULL and leaves nothing
// behind, except the column table, without which the output is the same.
TEST_F(HalftoneTest, EveryAllocationFails) {
    LoadModel();
    const LONG base = DrvAllocLiveBlocks();
    HtImage img = Photo(90, 70);
    for (bool colour : {true, false}) {
        for (BYTE correct : {3, 2}) {
            SCOPED_TRACE(testing::Message()
                         << (colour ? "colour" : "mono") << " correct " << int(correct));
            Settings(colour, 600, 3, correct);
            SetHalftoneNoiseSeed(77);
            HtOut good = Run(img, {0, 0, 45, 35});
            ASSERT_NE(good.bmi, nullptr);
            const std::vector<BYTE> want = good.Bytes();
            FreeOuts();
            int declined = 0, same = 0;
            for (LONG nth = 1;; nth++) {
                SCOPED_TRACE(nth);
                SetHalftoneNoiseSeed(77);
                SetDrvAllocFailure(nth);
                HtOut out = Run(img, {0, 0, 45, 35});
                const bool failed = DrvAllocCalls() >= nth;
                SetDrvAllocFailure(0);
                if (!failed) {
                    ASSERT_NE(out.bmi, nullptr);
                    break;
                }
                if (out.bmi) {
                    EXPECT_EQ(out.Bytes(), want);
                    same++;
                } else {
                    EXPECT_EQ(DrvAllocLiveBlocks(), base);
                    declined++;
                }
                FreeOuts();
            }
            EXPECT_EQ(same, 1);  // the column table
            // The working record, header, bits and result; the diffusion's two rows.
            EXPECT_EQ(declined, correct == 2 ? 6 : 4);
        }
    }
}

// Two devices halftone at once: each gets its image, and every noise draw
// of both is counted in the shared state.
TEST_F(HalftoneTest, TwoThreads) {
    LoadModel();
    Settings(false, 300, 3, 2);
    auto other = std::make_unique<PDEV>();
    other->dvDevmode = dev_->dvDevmode;
    other->dvDevmode.dm.dmColor = DMCOLOR_COLOR;
    // Mid-grey lines draw a known number of values: no white, no redraw.
    HtImage grey(64, 48, 24);
    grey.Fill24(128, 128, 128);
    const int rounds = 20;
    auto work = [&](const PDEV* dev, int* done) {
        for (int i = 0; i < rounds; i++) {
            void* bits = nullptr;
            LONG w, h;
            BITMAPINFO* bmi = HalftoneImage(file_, dev, 0, grey.bmi(), grey.bits.data(), &bits, 0,
                                            0, 16, 8, 0, 0, 64, 48, &w, &h);
            if (!bmi) return;
            FreeHalftonedImage(bmi, bits);
            ++*done;
        }
    };
    const DWORD seed = 5;
    SetHalftoneNoiseSeed(seed);
    int doneMono = 0, doneColour = 0;
    std::thread a(work, dev_.get(), &doneMono), b(work, other.get(), &doneColour);
    a.join();
    b.join();
    EXPECT_EQ(doneMono, rounds);
    EXPECT_EQ(doneColour, rounds);
    const int perMono = 16 + 9 + 7 * 7, perColour = 16 + 9 + 7 * (3 * 8 - 1);
    EXPECT_EQ(HalftoneNoiseSeed(), Advance(seed, rounds * (perMono + perColour)));
}

}  // namespace
