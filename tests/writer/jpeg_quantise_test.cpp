// Rounding and quantisation of DCT outputs against the integer rule:
// c = round(x / 4) half away from zero, then (c -/+ q/2) / q truncating.
#include <gtest/gtest.h>

#include <cmath>

#include "jpeg_dct.h"

namespace {

LONG Expected(double x, LONG q) {
    double scaled = x / 4;
    LONG c = static_cast<LONG>(std::trunc(scaled));
    double fraction = scaled - c;
    if (fraction >= 0.5) ++c;
    if (fraction <= -0.5) --c;
    return c < 0 ? (c - q / 2) / q : (c + q / 2) / q;
}

using Quantise = void (*)(const double values[64], const JPEG_QUANTISER* quantiser, LONG out[64]);

void QuantisePortable(const double values[64], const JPEG_QUANTISER* quantiser, LONG out[64]) {
    JpegAllowVectorCode(FALSE);
    JpegRoundAndQuantise(values, quantiser, out);
    JpegAllowVectorCode(TRUE);
}

// Every divisor, with DCT outputs on and right beside the rounding ties and
// the quotient steps, over the whole range of 8-bit samples.
void ExpectIntegerRule(Quantise quantise) {
    WORD table[64];
    for (int q = 1; q <= 255; ++q) {
        for (WORD& t : table) t = static_cast<WORD>(q);
        JPEG_QUANTISER quantiser;
        JpegPrepareQuantiser(table, &quantiser);
        double values[64];
        LONG out[64];
        int n = 0;
        auto flush = [&] {
            quantise(values, &quantiser, out);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(out[i], Expected(values[i], q)) << "x " << values[i] << " q " << q;
            n = 0;
        };
        for (int quarter = -4100 * 4; quarter <= 4100 * 4; quarter += 3) {
            for (double offset : {0.0, 1e-9, -1e-9}) {
                values[n++] = quarter / 2.0 + offset;  // multiples of 1/2: ties at x / 4 = k + 1/2
                if (n == 64) flush();
            }
        }
        for (int i = n; i < 64; ++i) values[i] = 0;
        flush();
    }
}

TEST(JpegQuantiseTest, PortableCodeFollowsTheIntegerRule) { ExpectIntegerRule(QuantisePortable); }

TEST(JpegQuantiseTest, Avx2CodeFollowsTheIntegerRule) {
    if (!JpegUseAvx2()) GTEST_SKIP() << "this processor has no AVX2";
    ExpectIntegerRule(JpegRoundAndQuantiseAvx2);
}

TEST(JpegQuantiseTest, Avx512CodeFollowsTheIntegerRule) {
    if (!JpegUseAvx512()) GTEST_SKIP() << "this processor lacks AVX-512 F, BW, DQ or VL";
    ExpectIntegerRule(JpegRoundAndQuantiseAvx512);
}

}  // namespace
