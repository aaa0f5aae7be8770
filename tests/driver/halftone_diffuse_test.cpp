// Driver halftoning: error diffusion. DiffuseRow is judged against a
// model of its steps that keeps the previous line apart from the current
// one, and by the number of noise draws each row makes; whole images by
// their share of light pixels.
#include "halftone_fixture.h"

#include <random>

namespace {

using tqtest::FlatGrey8;
using tqtest::GreyTable;
using tqtest::HalftoneTest;
using tqtest::HtImage;
using tqtest::HtOut;

constexpr BYTE kDiffusion = 2;

DWORD Step(DWORD s) { return s * 1103515245u + 12345u; }
DWORD Advance(DWORD s, int draws) {
    while (draws--) s = Step(s);
    return s;
}

// The steps of one row with the cells as ints; every value the row stores
// is recorded so that its range can be checked.
struct RowModel {
    DWORD seed;
    std::vector<int> cells;  // E[0 .. n + 5]
    std::vector<int> stored;

    int Noise() {
        seed = Step(seed);
        return static_cast<int>((seed >> 16) & 63) + 64;
    }
    int Jitter() {
        seed = Step(seed);
        return static_cast<int>((seed >> 16) & 31) - 16;
    }
    void Store(int at, int v) {
        stored.push_back(v);
        cells[at] = v;
    }
    std::vector<bool> Row(const std::vector<BYTE>& grey, int y, int set) {
        const int n = static_cast<int>(grey.size());
        int w1, w2;
        if (cells[0] == 0) {
            for (int i = 0; i < n + 6; i++) cells[i] = Noise();
            w1 = Noise();
            w2 = Noise();
        } else {
            cells[0] = Noise();
            w1 = cells[1];
            cells[1] = Noise();
            w2 = cells[2];
            cells[2] = Noise();
            for (int i = n + 3; i < n + 6; i++) cells[i] = Noise();
        }
        const std::vector<int> before = cells;  // the previous line from column 0 on
        int jitter = Jitter(), counter = 0, amount = 0;
        std::vector<bool> light(n);
        for (int x = 0; x < n; x++) {
            const int k = x + 4, d = 255 - grey[x];
            const int q2 = x == 0 ? w1 : x == 1 ? w2 : before[x + 1];
            const int q1 = x == 0 ? w2 : before[x + 2];
            const int p0 = before[x + 3], p1 = before[x + 4], p2 = before[x + 5],
                      p3 = before[x + 6];
            const int c1 = cells[x + 2], c2 = cells[x + 1], c3 = cells[x];
            if (d == 0) {
                light[x] = true;
                Store(x + 3, Noise());
                counter = 0;
                continue;
            }
            int f = d < 8 ? (4 * p0 + 2 * p1 + 2 * p2 + p3 + c3 + 2 * c2 + 4 * c1) >> 4
                          : (q2 + 2 * q1 + 3 * p0 + 2 * p1 + p2 + p3 + c3 + 2 * c2 + 3 * c1) >> 4;
            int v = d + f;
            if (counter > 0) {
                v -= amount;
                counter--;
            }
            if (d < 20) {
                light[x] = v < 128;
                if (light[x]) {
                    Store(x + 3, std::max(v, -128));
                } else {
                    Store(x + 3, v - 255);
                    counter = kHalftoneSpacingCount[d];
                    amount = kHalftoneSpacingAmount[d];
                    for (int l = 0; l <= counter && l <= x + 3; l++)
                        Store(x + 3 - l, std::max(cells[x + 3 - l] - amount, -128));
                }
            } else {
                int h = HalftoneThreshold(set, y & 7, k & 7);
                if (d >= 80) {
                    jitter = (k & 31) == 0 ? Jitter() : -jitter;
                    h += jitter;
                }
                light[x] = v < h;
                Store(x + 3, light[x] ? std::min(v, 127) : std::max(v - 255, -128));
            }
        }
        return light;
    }
};

// A work row and bit row as the image set-up makes them.
struct WorkRow {
    LONG n;
    std::vector<BYTE> work, bits;
    explicit WorkRow(LONG width) : n(width), work(2 * width + 16), bits((width + 7) / 8 + 4) {}
    signed char* cells() { return reinterpret_cast<signed char*>(work.data() + n + 9); }
    void SetGrey(const std::vector<BYTE>& g) { std::copy(g.begin(), g.end(), work.begin() + 4); }
    void SetCells(const std::vector<int>& c) {
        for (size_t i = 0; i < c.size(); i++) cells()[i] = static_cast<signed char>(c[i]);
    }
    bool Light(LONG x) const { return bits[x / 8] & (0x80 >> (x % 8)); }
};

std::vector<BYTE> RandomGrey(std::mt19937& rng, LONG n, int lo, int hi) {
    std::uniform_int_distribution<int> dist(lo, hi);
    std::vector<BYTE> g(n);
    for (BYTE& v : g) v = static_cast<BYTE>(dist(rng));
    return g;
}

std::vector<int> RandomCells(std::mt19937& rng, LONG n) {
    std::uniform_int_distribution<int> dist(-128, 127);
    std::vector<int> c(n + 6);
    for (int& v : c) v = dist(rng);
    if (!c[0]) c[0] = 1;  // a continuing line
    return c;
}

struct RowCase {
    const char* what;
    LONG n;
    int lo, hi;  // grey values
    bool firstLine;
    int lines;
    bool dots;  // the fixture makes dots (highlight ones set the spacing)
};

// Bits, cells and the generator's state after each row agree with the
// model; every stored cell lies within -128 to 127.
TEST(HalftoneDiffuseRow, FollowsItsSteps) {
    const RowCase cases[] = {
        {"first line, any grey", 37, 0, 255, true, 1, true},
        {"highlights: spacing", 64, 236, 254, false, 6, true},
        {"highlights with white", 64, 240, 255, false, 6, false},
        {"shadows: jitter", 100, 0, 175, false, 4, true},
        {"mid-tones", 45, 176, 235, false, 4, true},
        {"an image of random lines", 50, 0, 255, true, 40, true},
        {"one pixel", 1, 0, 255, true, 8, true},
    };
    std::mt19937 rng(7);
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (int set = 0; set < 3; set++) {
            RowModel model{0x1234567u + static_cast<DWORD>(set), {}, {}};
            model.cells = c.firstLine ? std::vector<int>(c.n + 6, 0) : RandomCells(rng, c.n);
            WorkRow row(c.n);
            row.SetCells(model.cells);
            SetHalftoneNoiseSeed(model.seed);
            int dots = 0;
            for (int y = 0; y < c.lines; y++) {
                std::vector<BYTE> grey = RandomGrey(rng, c.n, c.lo, c.hi);
                row.SetGrey(grey);
                std::vector<bool> light = model.Row(grey, y, set);
                ASSERT_EQ(DiffuseRow(row.work.data(), row.bits.data(), c.n, y, set), 1);
                ASSERT_EQ(HalftoneNoiseSeed(), model.seed) << y;
                for (LONG x = 0; x < c.n; x++) {
                    ASSERT_EQ(row.Light(x), light[x]) << x << " line " << y;
                    dots += !light[x];
                }
                for (LONG i = 0; i < c.n + 6; i++)
                    ASSERT_EQ(row.cells()[i], model.cells[i]) << i << " line " << y;
            }
            if (c.dots) {
                EXPECT_GT(dots, 0);
            }
            for (int v : model.stored) {
                ASSERT_GE(v, -128);
                ASSERT_LE(v, 127);
            }
        }
    }
}

// White pixels are always light and take a fresh noise value; the row's
// draws: margins (all cells on a first line, with two more), the jitter,
// one per white pixel and one per 32 columns in shadows.
TEST(HalftoneDiffuseRow, NoiseDraws) {
    const struct {
        const char* what;
        LONG n;
        BYTE grey;
        bool firstLine;
        int draws;
    } cases[] = {
        {"white, first line", 20, 255, true, 20 + 9 + 20},
        {"white, continuing", 20, 255, false, 7 + 20},
        {"mid-tone, first line", 30, 200, true, 30 + 9},
        {"mid-tone", 100, 200, false, 7},
        {"shadow: jitter at x = 28, 60, 92", 100, 100, false, 7 + 3},
        {"shadow, 28 columns", 28, 0, false, 7},
        {"shadow, 29 columns", 29, 0, false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkRow row(c.n);
        std::vector<int> cells(c.n + 6, c.firstLine ? 0 : 5);
        row.SetCells(cells);
        row.SetGrey(std::vector<BYTE>(c.n, c.grey));
        const DWORD seed = 99;
        SetHalftoneNoiseSeed(seed);
        DiffuseRow(row.work.data(), row.bits.data(), c.n, 0, 0);
        EXPECT_EQ(HalftoneNoiseSeed(), Advance(seed, c.draws));
        if (c.grey == 255) {
            // Pixel x's cell holds the draw after the row's first ones.
            const int first = c.firstLine ? c.n + 9 : 7;
            for (LONG x = 0; x < c.n; x++) {
                EXPECT_TRUE(row.Light(x)) << x;
                DWORD s = Advance(seed, first + x + 1);
                EXPECT_EQ(row.cells()[x + 3], static_cast<int>((s >> 16) & 63) + 64) << x;
            }
        }
    }
}

// Black gives every dot, white none, in both outputs.
TEST_F(HalftoneTest, DiffusionBlackAndWhite) {
    LoadModel();
    for (bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "mono");
        Settings(colour, 600, 3, kDiffusion);
        HtImage img(80, 40, 24);
        img.Fill24(0, 0, 0);
        HtOut black = Run(img, {0, 0, 40, 20});
        img.Fill24(255, 255, 255);
        HtOut white = Run(img, {0, 0, 40, 20});
        ASSERT_NE(black.bmi, nullptr);
        ASSERT_NE(white.bmi, nullptr);
        EXPECT_DOUBLE_EQ(black.LightShare(0), 1.0);
        EXPECT_DOUBLE_EQ(white.LightShare(colour ? 7 : 1), 1.0);
    }
}

// Over 256 x 256 pixels a flat grey lights v / 255 of them, within 1 %.
TEST_F(HalftoneTest, DiffusionKeepsTheTone) {
    LoadModel();
    Settings(false, 600, 3, kDiffusion);
    for (BYTE v : {8, 32, 64, 100, 128, 160, 192, 224, 240, 250}) {
        SCOPED_TRACE(int(v));
        HtOut out = Run(FlatGrey8(256, 256, v), {0, 0, 256, 256});
        ASSERT_NE(out.bmi, nullptr);
        EXPECT_NEAR(out.LightShare(1), v / 255.0, 0.01);
        FreeOuts();
    }
    Settings(true, 600, 3, kDiffusion);
    HtImage rgb(256, 256, 24);
    rgb.Fill24(64, 128, 192);
    HtOut out = Run(rgb, {0, 0, 256, 256});
    ASSERT_NE(out.bmi, nullptr);
    double share[3] = {0, 0, 0};  // red, green, blue
    for (LONG y = 0; y < 256; y++)
        for (LONG x = 0; x < 256; x++)
            for (int p = 0; p < 3; p++) share[p] += (out.Pixel(x, y) & (4 >> p)) != 0;
    EXPECT_NEAR(share[0] / 65536, 64 / 255.0, 0.01);
    EXPECT_NEAR(share[1] / 65536, 128 / 255.0, 0.01);
    EXPECT_NEAR(share[2] / 65536, 192 / 255.0, 0.01);
}

// Only the first line of an image starts from fresh noise: the colour
// passes carry their cells from one into the next. Mid-grey, 16 columns:
// no white pixel and no jitter redraw.
TEST_F(HalftoneTest, ColourPassesCarryTheirCells) {
    LoadModel();
    HtImage img(64, 16, 24);
    img.Fill24(128, 128, 128);
    const LONG n = 16, lines = 4;
    for (bool colour : {false, true}) {
        SCOPED_TRACE(colour ? "colour" : "mono");
        Settings(colour, 300, 3, kDiffusion);
        const DWORD seed = 4242;
        SetHalftoneNoiseSeed(seed);
        ASSERT_NE(Run(img, {0, 0, n, lines}).bmi, nullptr);
        const int passes = colour ? 3 : 1;
        EXPECT_EQ(HalftoneNoiseSeed(), Advance(seed, n + 9 + 7 * (passes * lines - 1)));
    }
}

// The noise runs on from image to image.
TEST_F(HalftoneTest, IdenticalImagesDiffer) {
    LoadModel();
    Settings(false, 300, 3, kDiffusion);
    HtOut first = Run(FlatGrey8(128, 128, 128), {0, 0, 64, 64});
    HtOut second = Run(FlatGrey8(128, 128, 128), {0, 0, 64, 64});
    ASSERT_NE(first.bmi, nullptr);
    ASSERT_NE(second.bmi, nullptr);
    EXPECT_NE(first.Bytes(), second.Bytes());
}

}  // namespace
