// Error diffusion: each pixel's darkness plus a filtered share of the
// errors of its neighbours is compared with a threshold; what is left over
// goes into the pixel's error cell. Noise seeds the cells of every row's
// margins and of white pixels; light dots in highlights are kept apart by
// the spacing tables; mid-tones and shadows meet a threshold dither whose
// dark end jitters.
#include <algorithm>

#include "halftone/htsample.h"

namespace {

constexpr BYTE kThresholdBase[4][8] = {
    {124, 128, 140, 136, 134, 122, 114, 116},
    {132, 120, 112, 118, 126, 130, 142, 138},
    {134, 122, 114, 116, 124, 128, 140, 136},
    {126, 130, 142, 138, 132, 120, 112, 118},
};

// Set t is the base shifted right by 2t columns; rows 4 to 7 repeat 0 to 3.
struct ThresholdTable {
    BYTE v[3][8][8];
    constexpr ThresholdTable() : v() {
        for (int t = 0; t < 3; t++)
            for (int r = 0; r < 8; r++)
                for (int k = 0; k < 8; k++) v[t][r][k] = kThresholdBase[r % 4][(k - 2 * t + 8) % 8];
    }
};
constexpr ThresholdTable kThresholds;

// Work row layout for a row of n pixels.
constexpr LONG kGreyAt = 4;
inline LONG ErrorsAt(LONG n) { return n + 9; }

// The colour passes: threshold set and the plane's value in a 4-bit pixel.
struct ColourPass {
    int plane, set;
    BYTE value;
};
constexpr ColourPass kPasses[3] = {{2, 2, 1}, {1, 1, 2}, {0, 0, 4}};

signed char ClampCell(int v) { return static_cast<signed char>(std::clamp(v, -128, 127)); }

// Step 1: margins and, on the first line, every cell from noise; w1 and w2
// get the previous line's values at columns -2 and -1.
void StartRow(signed char* e, LONG n, int* w1, int* w2) {
    if (e[0] == 0) {
        for (LONG i = 0; i < n + 6; i++) e[i] = static_cast<signed char>(HalftoneNoise());
        *w1 = HalftoneNoise();
        *w2 = HalftoneNoise();
        return;
    }
    e[0] = static_cast<signed char>(HalftoneNoise());
    *w1 = e[1];
    e[1] = static_cast<signed char>(HalftoneNoise());
    *w2 = e[2];
    e[2] = static_cast<signed char>(HalftoneNoise());
    for (LONG i = n + 3; i < n + 6; i++) e[i] = static_cast<signed char>(HalftoneNoise());
}

// The pixel's share of its neighbours' errors: the previous line at x to
// x + 3 (p), this line at x - 1 to x - 3 (c), and for darker pixels the
// previous line at x - 2 and x - 1 (q2, q1).
int Filter(int d, const signed char* cell, int q2, int q1) {
    int p0 = cell[0], p1 = cell[1], p2 = cell[2], p3 = cell[3];
    int c1 = cell[-1], c2 = cell[-2], c3 = cell[-3];
    if (d < 8) return (4 * p0 + 2 * p1 + 2 * p2 + p3 + c3 + 2 * c2 + 4 * c1) >> 4;
    return (q2 + 2 * q1 + 3 * p0 + 2 * p1 + p2 + p3 + c3 + 2 * c2 + 3 * c1) >> 4;
}

struct Spacing {
    int counter = 0, amount = 0;
};

// Highlights (darkness 1 to 19): a dot pushes the following pixels and this
// line's cells behind it towards light.
bool Highlight(signed char* e, LONG x, int d, int v, Spacing* sp) {
    if (v < 128) {
        e[x + 3] = ClampCell(v);
        return true;
    }
    e[x + 3] = ClampCell(v - 255);
    sp->counter = kHalftoneSpacingCount[d];
    sp->amount = kHalftoneSpacingAmount[d];
    for (LONG l = 0; l <= sp->counter && l <= x + 3; l++)
        e[x + 3 - l] = ClampCell(e[x + 3 - l] - sp->amount);
    return false;
}

}  // namespace

BYTE HalftoneThreshold(int set, int row, int column) { return kThresholds.v[set][row][column]; }

const BYTE kHalftoneSpacingCount[20] = {0, 17, 15, 12, 10, 9, 8, 7, 6, 5,
                                        5, 5,  4,  3,  2,  1, 1, 0, 0, 0};
const BYTE kHalftoneSpacingAmount[20] = {0,  10, 10, 10, 10, 10, 10, 10, 10, 10,
                                         10, 10, 10, 10, 10, 10, 5,  5,  0,  0};

int DiffuseRow(BYTE* pbWork, BYTE* pbBitRow, LONG n, LONG y, int set) {
    const BYTE* g = pbWork + kGreyAt;
    auto* e = reinterpret_cast<signed char*>(pbWork + ErrorsAt(n));
    int q2 = 0, q1 = 0;
    StartRow(e, n, &q2, &q1);
    int jitter = HalftoneJitter();
    Spacing sp;
    for (LONG x = 0; x < n; x++) {
        const LONG k = x + 4;
        const int d = 255 - g[x];
        const int previous = e[x + 3];
        bool light;
        if (d == 0) {
            light = true;
            e[x + 3] = static_cast<signed char>(HalftoneNoise());
            sp.counter = 0;
        } else {
            int v = d + Filter(d, e + x + 3, q2, q1);
            if (sp.counter > 0) {
                v -= sp.amount;
                sp.counter--;
            }
            if (d < 20) {
                light = Highlight(e, x, d, v, &sp);
            } else {
                int h = kThresholds.v[set][y & 7][k & 7];
                if (d >= 80) {
                    jitter = (k & 31) == 0 ? HalftoneJitter() : -jitter;
                    h += jitter;
                }
                light = v < h;
                e[x + 3] = light ? ClampCell(v) : ClampCell(v - 255);
            }
        }
        BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
        pbBitRow[x / 8] = light ? pbBitRow[x / 8] | bit : pbBitRow[x / 8] & ~bit;
        q2 = q1;
        q1 = previous;
    }
    return 1;
}

void StoreHalftoneRow(HTCONTEXT* ctx, LONG y) {
    const LONG w = ctx->pbmiOut->bmiHeader.biWidth, h = ctx->pbmiOut->bmiHeader.biHeight;
    BYTE* line = ctx->pbOut + static_cast<SIZE_T>(h - 1 - y) * ctx->cbStride;
    std::copy_n(ctx->pbBitRow, (w + 7) / 8, line);
}

int DiffuseImage(HTCONTEXT* ctx, const HTSOURCE* src) {
    const LONG n = src->dstW;
    BYTE* grey = ctx->pbWork + kGreyAt;
    if (!src->fColour) {
        for (LONG y = 0; y < src->dstH; y++) {
            HtSampleLine(src, y, HT_PLANE_GREY, grey);
            DiffuseRow(ctx->pbWork, ctx->pbBitRow, n, y, 0);
            StoreHalftoneRow(ctx, y);
        }
        return 1;
    }
    // The work row carries from one pass into the next.
    for (const ColourPass& pass : kPasses) {
        for (LONG y = 0; y < src->dstH; y++) {
            HtSampleLine(src, y, pass.plane, grey);
            DiffuseRow(ctx->pbWork, ctx->pbBitRow, n, y, pass.set);
            BYTE* line = ctx->pbOut + static_cast<SIZE_T>(src->dstH - 1 - y) * ctx->cbStride;
            for (LONG i = 0; i < n; i++)
                if (ctx->pbBitRow[i / 8] & (0x80 >> (i % 8)))
                    line[i / 2] |= static_cast<BYTE>(i & 1 ? pass.value : pass.value << 4);
        }
    }
    return 1;
}
