// The colour engine's arithmetic: increments, prism interpolation in the
// 17-node grid, judged against the rule's formula and against real-valued
// prism interpolation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

#include "icc.h"

namespace {

struct TableDeleter {
    void operator()(ICCTABLE* t) const { FreeIccTable(t); }
};
using TablePtr = std::unique_ptr<ICCTABLE, TableDeleter>;

TablePtr MakeTable(BYTE (*fn)(int c, int i, int j, int k)) {
    TablePtr t(NewIccTable());
    if (!t) return t;
    t->bGrid = ICC_NODES;
    for (int c = 0; c < 3; c++)
        for (int i = 0; i < ICC_NODES; i++)
            for (int j = 0; j < ICC_NODES; j++)
                for (int k = 0; k < ICC_NODES; k++)
                    t->abPlane[c][ICC_NODE(i, j, k)] = fn(c, i, j, k);
    return t;
}

std::array<BYTE, 3> Interpolate(const ICCTABLE* t, BYTE x, BYTE y, BYTE z) {
    const BYTE in[3] = {x, y, z};
    std::array<BYTE, 3> out{};
    InterpolateIcc(t, in, out.data());
    return out;
}

TEST(IccIncrement, ListedValuesAndTheRuleEverywhere) {
    struct Case {
        int d, f, expected;
    };
    for (const Case& c :
         {Case{-1, 15, 0}, Case{1, 8, 1}, Case{-8, 2, 0}, Case{-128, 15, -119}, Case{127, 9, 71},
          Case{0, 0, 0}, Case{255, 15, 239}, Case{-255, 15, -238}})
        EXPECT_EQ(IccIncrement(c.d, c.f), c.expected) << c.d << " " << c.f;
    for (int d = -255; d <= 255; d++)
        for (int f = 0; f < 16; f++)
            ASSERT_EQ(IccIncrement(d, f), static_cast<int>(std::trunc((d * f + 8) / 16.0)))
                << d << " " << f;
}

TEST(IccInterpolate, WhiteReadsOnlyTheLastNode) {
    TablePtr t = MakeTable([](int c, int i, int j, int k) -> BYTE {
        return i == 16 && j == 16 && k == 16 ? static_cast<BYTE>(100 + c) : 7;
    });
    ASSERT_TRUE(t);
    EXPECT_EQ(Interpolate(t.get(), 255, 255, 255), (std::array<BYTE, 3>{100, 101, 102}));
}

TEST(IccInterpolate, NodesAreReproducedExactly) {
    TablePtr t = MakeTable([](int c, int i, int j, int k) -> BYTE {
        return static_cast<BYTE>((i * 37 + j * 11 + k * 5 + c * 71) * 2654435761u >> 24);
    });
    ASSERT_TRUE(t);
    auto input = [](int n) { return static_cast<BYTE>(n == 16 ? 255 : 16 * n); };
    for (int i = 0; i < ICC_NODES; i++)
        for (int j = 0; j < ICC_NODES; j++)
            for (int k = 0; k < ICC_NODES; k++) {
                auto out = Interpolate(t.get(), input(i), input(j), input(k));
                for (int c = 0; c < 3; c++)
                    ASSERT_EQ(out[c], t->abPlane[c][ICC_NODE(i, j, k)]) << i << j << k << c;
            }
}

// Equal fractions of the first and third input take the first prism, which
// never reads the node of the lower first and upper third input.
TEST(IccInterpolate, EqualFractionsTakeTheFirstPrism) {
    TablePtr t =
        MakeTable([](int, int i, int, int k) -> BYTE { return i == 0 && k == 1 ? 255 : 0; });
    ASSERT_TRUE(t);
    EXPECT_EQ(Interpolate(t.get(), 8, 0, 8), (std::array<BYTE, 3>{0, 0, 0}));
    EXPECT_EQ(Interpolate(t.get(), 8, 5, 8), (std::array<BYTE, 3>{0, 0, 0}));
    // With the third fraction larger that node is read.
    EXPECT_GT(Interpolate(t.get(), 8, 0, 9)[0], 0);
}

// Node value of the real-valued prism interpolation (the lower prism when
// fx >= fz), for reference.
double PrismReference(const ICCTABLE* t, int c, const BYTE in[3]) {
    int lo[3], hi[3];
    double f[3];
    for (int a = 0; a < 3; a++) {
        lo[a] = in[a] == 255 ? 16 : in[a] / 16;
        hi[a] = in[a] == 255 ? 16 : lo[a] + 1;
        f[a] = in[a] == 255 ? 0 : (in[a] % 16) / 16.0;
    }
    auto V = [&](bool ux, bool uy, bool uz) {
        return double(
            t->abPlane[c][ICC_NODE(ux ? hi[0] : lo[0], uy ? hi[1] : lo[1], uz ? hi[2] : lo[2])]);
    };
    auto e = [&](bool ux, bool uz) {
        return V(ux, false, uz) + (V(ux, true, uz) - V(ux, false, uz)) * f[1];
    };
    if (f[0] >= f[2]) return e(0, 0) + (e(1, 0) - e(0, 0)) * f[0] + (e(1, 1) - e(1, 0)) * f[2];
    return e(0, 0) + (e(0, 1) - e(0, 0)) * f[2] + (e(1, 1) - e(0, 1)) * f[0];
}

// An increment is the real one plus a half, truncated toward zero: off by
// less than 1.5. The edges' errors carry over with weights that sum to 1, so
// a result is off by less than 4.5; a wrong weight or prism is off by far more.
TEST(IccInterpolate, FollowsRealPrismInterpolationWithinRounding) {
    TablePtr t = MakeTable([](int c, int i, int j, int k) -> BYTE {
        return static_cast<BYTE>((i * 131 + j * 71 + k * 29 + c * 17) * 2246822519u >> 24);
    });
    ASSERT_TRUE(t);
    std::mt19937 rng(7);
    for (int n = 0; n < 20000; n++) {
        const BYTE in[3] = {static_cast<BYTE>(rng()), static_cast<BYTE>(rng()),
                            static_cast<BYTE>(rng())};
        BYTE out[3];
        InterpolateIcc(t.get(), in, out);
        for (int c = 0; c < 3; c++)
            ASSERT_LT(std::abs(out[c] - PrismReference(t.get(), c, in)), 4.5)
                << int(in[0]) << " " << int(in[1]) << " " << int(in[2]) << " plane " << c;
    }
}

// A table that holds each input on its own plane gives the input back.
TEST(IccInterpolate, LinearTablePassesColoursThrough) {
    TablePtr t = MakeTable([](int c, int i, int j, int k) -> BYTE {
        int n = c == 0 ? i : c == 1 ? j : k;
        return static_cast<BYTE>(n == 16 ? 255 : 16 * n);
    });
    ASSERT_TRUE(t);
    for (int v = 0; v < 256; v++) {
        auto out = Interpolate(t.get(), static_cast<BYTE>(v), static_cast<BYTE>(255 - v),
                               static_cast<BYTE>(v / 2));
        EXPECT_LE(std::abs(out[0] - v), 1) << v;
        EXPECT_LE(std::abs(out[1] - (255 - v)), 1) << v;
        EXPECT_LE(std::abs(out[2] - v / 2), 1) << v;
    }
}

}  // namespace
