// The DCT of T.81 A.3.3, separable: a one-dimensional 8-point transform over
// the rows, then over the columns, each output scaled by 1/4. The 1-D
// transform is X(u) = C(u) * sum x(n) cos((2n + 1) u pi / 16), C(0) = cos(pi/4)
// and C(u) = 1 otherwise, split into its even and odd halves.
#include "jpeg_dct.h"

#include <cmath>

#include "jpeg_tables.h"

namespace {

const double kC4 = std::cos(M_PI / 4);
const double kC6 = std::cos(3 * M_PI / 8);
const double kS6 = std::sin(3 * M_PI / 8);
const double kC1 = std::cos(M_PI / 16);
const double kS1 = std::sin(M_PI / 16);
const double kC3 = std::cos(3 * M_PI / 16);
const double kS3 = std::sin(3 * M_PI / 16);

// Transforms along the first index, eight independent lanes at a time, so
// that the compiler can keep each step in vector registers.
void TransformLanes(double v[8][8]) {
    for (int lane = 0; lane < 8; ++lane) {
        double s0 = v[0][lane] + v[7][lane], d0 = v[0][lane] - v[7][lane];
        double s1 = v[1][lane] + v[6][lane], d1 = v[1][lane] - v[6][lane];
        double s2 = v[2][lane] + v[5][lane], d2 = v[2][lane] - v[5][lane];
        double s3 = v[3][lane] + v[4][lane], d3 = v[3][lane] - v[4][lane];

        double e0 = s0 + s3, e1 = s1 + s2, e2 = s0 - s3, e3 = s1 - s2;
        v[0][lane] = kC4 * (e0 + e1);
        v[4][lane] = kC4 * (e0 - e1);
        v[2][lane] = kS6 * e2 + kC6 * e3;
        v[6][lane] = kC6 * e2 - kS6 * e3;

        // cos(5 pi / 16) = sin(3 pi / 16), cos(7 pi / 16) = sin(pi / 16).
        v[1][lane] = kC1 * d0 + kC3 * d1 + kS3 * d2 + kS1 * d3;
        v[3][lane] = kC3 * d0 - kS1 * d1 - kC1 * d2 - kS3 * d3;
        v[5][lane] = kS3 * d0 - kC1 * d1 + kS1 * d2 + kC3 * d3;
        v[7][lane] = kS1 * d0 - kS3 * d1 + kC3 * d2 - kC1 * d3;
    }
}

void Transpose(const double in[8][8], double out[8][8]) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) out[c][r] = in[r][c];
}

// x * 1/4 rounded half away from zero; the fraction x - trunc(x) is exact.
inline LONG RoundQuarter(double x) {
    double scaled = x * 0.25;
    auto whole = static_cast<LONG>(scaled);
    double fraction = scaled - whole;
    return whole + (fraction >= 0.5) - (fraction <= -0.5);
}

// (|c| + q/2) / q with the sign of c: the quantiser of the encoder.
inline LONG Quantise(LONG c, DWORD half, ULONGLONG reciprocal) {
    DWORD magnitude = static_cast<DWORD>(c < 0 ? -c : c) + half;
    auto q = static_cast<LONG>((magnitude * reciprocal) >> 32);
    return c < 0 ? -q : q;
}

}  // namespace

void JpegPrepareQuantiser(const WORD table[64], JPEG_QUANTISER* quantiser) {
    for (int k = 0; k < 64; ++k) {
        DWORD divisor = table[k] ? table[k] : 1;
        int natural = kJpegZigzag[k];
        quantiser->half[natural] = divisor / 2;
        // ceil(2^32 / q): exact for every dividend below 2^24.
        quantiser->reciprocal[natural] = ((1ull << 32) + divisor - 1) / divisor;
    }
}

void JpegForwardDct(double samples[8][8], const JPEG_QUANTISER* quantiser, LONG coefficients[64]) {
    double columns[8][8];
    TransformLanes(samples);  // rows: samples[u][row]
    Transpose(samples, columns);
    TransformLanes(columns);  // columns: columns[v][u]
    LONG natural[64];
    const double* flat = &columns[0][0];
    for (int i = 0; i < 64; ++i)
        natural[i] = Quantise(RoundQuarter(flat[i]), quantiser->half[i], quantiser->reciprocal[i]);
    for (int k = 0; k < 64; ++k) coefficients[k] = natural[kJpegZigzag[k]];
}
