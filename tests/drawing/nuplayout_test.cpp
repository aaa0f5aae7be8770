// The N-up layout: cells of the nine keys, zoom, mapping, resampling, and
// the sheet ends with their separator lines through the recording writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "drvmodules.h"
#include "nuplayout.h"
#include "pdev.h"
#include "support/drawing/alloc_failure.h"
#include "support/drawing/recording_writer.h"

namespace {

using drawtest::DlFn;

// Owns the layout for one scope, so a failed ASSERT that leaves the test early still frees it. A
// copy would share the pointer and free it twice, so pass it by reference or use its p.
struct Layout {
    NUPLAYOUT* p;
    explicit Layout(NUPLAYOUT* layout) : p(layout) {}
    ~Layout() { DestroyNupLayout(p); }
};

// The low byte of a key is the row setting and the next one the column setting; the third is the
// order and the top one the layout. The position matters too: index 0 has one cell, 1 to 4 have
// two and 5 to 8 have four, and kGrid follows the same sequence.
const DWORD kKeys[NUP_KEY_COUNT] = {0x01000101, 0x04000102, 0x03000102, 0x01000201, 0x02000102,
                                    0x04010202, 0x03010202, 0x01040202, 0x01030202};
// Column and row of each cell in fill order.
const int kGrid[NUP_KEY_COUNT][4][2] = {
    {{0, 0}},
    {{0, 0}, {1, 0}},
    {{1, 0}, {0, 0}},
    {{0, 0}, {0, 1}},
    {{0, 1}, {0, 0}},
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
    {{1, 0}, {0, 0}, {1, 1}, {0, 1}},
    {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
    {{1, 0}, {1, 1}, {0, 0}, {0, 1}},
};

// The edges are inclusive, so equality counts as contact: a right edge of 9 beside a left edge of
// 10 is apart, while 10 beside 10 shares a column of pixels.
bool Overlap(const RECTL& a, const RECTL& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Runs each key against pages and targets of unlike shapes, including odd sizes such as 333 x 777
// and 801 x 799 where the divisions leave remainders.
TEST(NupLayout, CellsOfTheNineKeys) {
    struct Size {
        LONG w, h;
    } pages[] = {{4800, 6600}, {6600, 4800}, {1000, 1000}, {2480, 3508}, {333, 777}};
    Size targets[] = {{9600, 13200}, {4960, 7016}, {7016, 4960}, {801, 799}};
    for (int k = 0; k < NUP_KEY_COUNT; k++) {
        for (const Size& pg : pages) {
            for (const Size& t : targets) {
                // Right and bottom are the last pixels inside, hence the minus one; a width is
                // always right - left + 1.
                RECTL src = {0, 0, pg.w - 1, pg.h - 1}, dst = {0, 0, t.w - 1, t.h - 1};
                Layout l(CreateNupLayout(nullptr, &src, &dst, kKeys[k]));
                ASSERT_NE(l.p, nullptr);
                // These thresholds rest on the sequence of kKeys, so a key inserted there needs
                // this line, the line count below and kGrid changed with it.
                int cells = k == 0 ? 1 : k < 5 ? 2 : 4;
                ASSERT_EQ(l.p->cCells, DWORD(cells));
                EXPECT_EQ(l.p->cLines, DWORD(k == 0 ? 0 : k < 5 ? 1 : 2));
                std::vector<RECTL> r(cells);
                for (int i = 0; i < cells; i++) {
                    RECTL s;
                    ASSERT_EQ(GetCellRects(l.p, i, &s, &r[i]), 0);
                    EXPECT_EQ(s.right, src.right);
                    // Inside the destination.
                    EXPECT_TRUE(r[i].left >= 0 && r[i].top >= 0 && r[i].right < t.w &&
                                r[i].bottom < t.h);
                    // The page's aspect within a pixel either way.
                    double fw = r[i].right - r[i].left + 1, fh = r[i].bottom - r[i].top + 1;
                    // Compares the horizontal with the vertical zoom. A side that is off by one
                    // pixel moves its quotient by 1 / pg.w or 1 / pg.h, so the sum of both is the
                    // widest gap that rounding may leave.
                    EXPECT_LT(std::abs(fw / pg.w - fh / pg.h), 1.0 / pg.w + 1.0 / pg.h);
                }
                for (int i = 0; i < cells; i++)
                    for (int j = 0; j < i; j++) {
                        EXPECT_FALSE(Overlap(r[i], r[j])) << "key " << k << " cells " << j << i;
                        // Fill order: a later column lies to the right, a later row below.
                        int dc = kGrid[k][i][0] - kGrid[k][j][0],
                            dr = kGrid[k][i][1] - kGrid[k][j][1];
                        // With different columns the sign of dc decides which cell must lie to the
                        // right, counted from the other's far edge; with the same column the left
                        // edges must agree exactly. Rows are handled likewise below.
                        EXPECT_TRUE(dc ? (dc > 0) == (r[i].left > r[j].right)
                                       : r[i].left == r[j].left);
                        EXPECT_TRUE(dr ? (dr > 0) == (r[i].top > r[j].bottom)
                                       : r[i].top == r[j].top);
                    }
                // The first index past the end is refused, and both output pointers may be null in
                // that call.
                EXPECT_EQ(GetCellRects(l.p, cells, nullptr, nullptr), -1);
            }
        }
    }
}

// Half of the target is exactly one page here, yet the cell is smaller: 4800 x 6600 becomes 4752 x
// 6534, which leaves room between the cells.
TEST(NupLayout, FourUpOfAHalfSizePageIsAt99Percent) {
    RECTL src = {0, 0, 4799, 6599}, dst = {0, 0, 9599, 13199};
    Layout l(CreateNupLayout(nullptr, &src, &dst, 0x04010202));
    ASSERT_NE(l.p, nullptr);
    RECTL d;
    ASSERT_EQ(GetCellRects(l.p, 0, nullptr, &d), 0);
    EXPECT_EQ(d.right - d.left + 1, 4800 * 99 / 100);
    EXPECT_EQ(d.bottom - d.top + 1, 6600 * 99 / 100);
}

TEST(NupLayout, RefusedLayouts) {
    RECTL src = {0, 0, 999, 999}, dst = {0, 0, 1999, 1999};
    // With inclusive edges a right edge of -1 means a width of 0, so the first rectangle is empty;
    // the second is 16 x 16 pixels, too small to be divided into four cells.
    RECTL empty = {0, 0, -1, -1}, tiny = {0, 0, 15, 15};
    EXPECT_EQ(CreateNupLayout(nullptr, &src, &dst, 0x01000102), nullptr);  // not in the table
    EXPECT_EQ(CreateNupLayout(nullptr, &empty, &dst, 0x04010202), nullptr);
    EXPECT_EQ(CreateNupLayout(nullptr, &src, &empty, 0x01000101), nullptr);
    EXPECT_EQ(CreateNupLayout(nullptr, &src, &tiny, 0x04010202), nullptr);
    EXPECT_EQ(CreateNupLayout(nullptr, nullptr, &dst, 0x01000101), nullptr);
    // Armed with 0 it makes no allocation fail and only keeps the balance of blocks for the check
    // at the end.
    drawtest::DrvAllocFailure watch(0);
    // Creation is expected to fail at each of the first nine allocations, so blocks obtained
    // before the failing one have to be released on the way out. Destroying the result is harmless
    // for null and frees a layout that was created against expectation.
    for (LONG n = 1; n <= 9; n++) {
        SetDrvAllocFailure(n);
        NUPLAYOUT* l = CreateNupLayout(nullptr, &src, &dst, 0x04010202);
        EXPECT_EQ(l, nullptr) << "allocation " << n;
        DestroyNupLayout(l);
    }
    // The failure is switched off again so that it cannot reach later allocations.
    SetDrvAllocFailure(0);
    EXPECT_EQ(watch.Leaked(), 0);
}

// A device record with N-up or scaling settings.
std::unique_ptr<PDEV> Device(LONG pw, LONG ph, LONG tw, LONG th) {
    auto dev = std::make_unique<PDEV>();
    std::memset(dev.get(), 0, sizeof(PDEV));
    PRIVDEVMODE& pd = dev->dvDevmode.pd;
    // These settings are 16 bits wide, so a size passed in must not exceed 32767 or the cast
    // changes it.
    pd.pdPageWidthPx = SHORT(pw);
    pd.pdPageLengthPx = SHORT(ph);
    pd.pdTargetWidthPx = SHORT(tw);
    pd.pdTargetLengthPx = SHORT(th);
    return dev;
}

// Only stores the settings; they take effect when CreateDeviceLayout runs afterwards.
void NupOn(PDEV* dev, BYTE rows, BYTE cols, BYTE order, BYTE layout, BYTE style) {
    PRIVDEVMODE& pd = dev->dvDevmode.pd;
    pd.pdNupOn = 1;
    pd.pdNupRows = rows;
    pd.pdNupColumns = cols;
    pd.pdNupOrder = order;
    pd.pdNupLayout = layout;
    pd.pdNupStyle = style;
}

// Rows 1, columns 2 and layout 1 give 0x01000201. The order 3 does not appear in the key, since
// order matters only with two rows and two columns.
TEST(DeviceLayout, KeyFromTheSettings) {
    auto dev = Device(4800, 6600, 4800, 6600);
    NupOn(dev.get(), 1, 2, 3, 1, 0);
    // Set beforehand to show that creating the layout clears it.
    dev->dvSkipPage = 1;
    ASSERT_EQ(CreateDeviceLayout(nullptr, dev.get()), 0);
    ASSERT_NE(dev->dvLayout, nullptr);
    EXPECT_EQ(dev->dvLayout->dwKey, 0x01000201u);
    EXPECT_EQ(dev->dvSkipPage, 0u);
    RECTL a, b;
    GetCellRects(dev->dvLayout, 0, nullptr, &a);
    GetCellRects(dev->dvLayout, 1, nullptr, &b);
    EXPECT_GT(b.top, a.bottom);  // top, then bottom
    DestroyDeviceLayout(nullptr, dev.get());
    EXPECT_EQ(dev->dvLayout, nullptr);
    // A key outside the table: no layout, -1.
    NupOn(dev.get(), 2, 2, 2, 4, 0);
    // Order 2 with layout 4 would give 0x04020202, which kKeys does not hold. The null pointer
    // checked next shows that a refusal leaves no half-made layout in the device.
    EXPECT_EQ(CreateDeviceLayout(nullptr, dev.get()), -1);
    EXPECT_EQ(dev->dvLayout, nullptr);
    // Neither N-up nor scaling.
    dev->dvDevmode.pd.pdNupOn = 0;
    // Having nothing to lay out is success, so a caller must test dvLayout as well as the result:
    // 0 with a null pointer means pages go out unchanged.
    EXPECT_EQ(CreateDeviceLayout(nullptr, dev.get()), 0);
    EXPECT_EQ(dev->dvLayout, nullptr);
}

TEST(DeviceLayout, Zoom) {
    // Page and target are square, so one width describes each. In the first case 4000 pixels at
    // 50% are 2000, and the remaining 2000 are split into margins of 1000, giving 1000 to 2999. An
    // image larger than its target starts at 0 instead of a negative edge. Fitting ignores the
    // percentage: 4000 grows to 6000. The result 9000 x 364% = 32760 is still accepted, while
    // 36000 is refused.
    struct Case {
        LONG pw, tw;
        SHORT percent;
        BYTE mode;
        DWORD flags;
        int result;
        RECTL dst;
    } cases[] = {
        {4000, 4000, 50, DRVSCALE_ZOOM, 0, 0, {1000, 1000, 2999, 2999}},
        {4000, 4000, 50, DRVSCALE_ZOOM, NUP_ZOOM_AT_ORIGIN, 0, {0, 0, 1999, 1999}},
        {4000, 3000, 100, DRVSCALE_ZOOM, 0, 0, {0, 0, 3999, 3999}},  // larger than the target
        {4000, 6000, 100, DRVSCALE_FIT, 0, 0, {0, 0, 5999, 5999}},
        {4000, 4000, 0, DRVSCALE_ZOOM, 0, -1, {}},
        {4000, 4000, -20, DRVSCALE_ZOOM, 0, -1, {}},
        {9000, 9000, 400, DRVSCALE_ZOOM, 0, -1, {}},  // 36,000 pixels
        {9000, 9000, 364, DRVSCALE_ZOOM, 0, 0, {0, 0, 32759, 32759}},
        {0, 4000, 50, DRVSCALE_ZOOM, 0, -1, {}},  // a 0-pixel page
    };
    for (const Case& c : cases) {
        auto dev = Device(c.pw, c.pw, c.tw, c.tw);
        PRIVDEVMODE& pd = dev->dvDevmode.pd;
        pd.pdScaleOn = 1;
        pd.pdScaleMode = c.mode;
        pd.pdScalePercent = c.percent;
        pd.pdFunctionFlags = c.flags;
        ASSERT_EQ(CreateDeviceLayout(nullptr, dev.get()), c.result) << c.percent << "% of " << c.pw;
        // A refused case carries an empty dst that must not be compared, so it ends here.
        if (c.result) {
            EXPECT_EQ(dev->dvLayout, nullptr);
            continue;
        }
        ASSERT_NE(dev->dvLayout, nullptr);
        RECTL d;
        GetCellRects(dev->dvLayout, 0, nullptr, &d);
        EXPECT_TRUE(d.left == c.dst.left && d.top == c.dst.top && d.right == c.dst.right &&
                    d.bottom == c.dst.bottom)
            << c.percent << "%: " << d.left << "," << d.top << "," << d.right << "," << d.bottom;
        DestroyDeviceLayout(nullptr, dev.get());
    }
}

TEST(NupLayout, MappingPointsAndLengths) {
    RECTL src = {0, 0, 4799, 6599}, dst = {0, 0, 9599, 13199};
    Layout l(CreateNupLayout(nullptr, &src, &dst, 0x03010202));
    ASSERT_NE(l.p, nullptr);
    for (int c = 0; c < 4; c++) {
        RECTL s, d;
        GetCellRects(l.p, c, &s, &d);
        // Besides the page corners the list holds a point outside the page on two sides, left and
        // below, which separates plain from clamped mapping, and points whose products are not
        // whole.
        std::vector<POINTL> in = {{0, 0}, {4799, 6599}, {-50, 7000}, {1234, 4321}, {1, 6598}};
        std::vector<POINTL> out(in.size()), clamped(in.size());
        ASSERT_EQ(MapCellPoints(l.p, c, NUP_MAP_PLAIN, LONG(in.size()), in.data(), out.data()), 0);
        ASSERT_EQ(MapCellPoints(l.p, c, NUP_MAP_CLAMP, LONG(in.size()), in.data(), clamped.data()),
                  0);
        // The factors come from the rectangles the layout reports, not from an assumed 99%, so the
        // check stays valid if the margin changes.
        double kx = double(d.right - d.left + 1) / (s.right - s.left + 1);
        double ky = double(d.bottom - d.top + 1) / (s.bottom - s.top + 1);
        // With a factor of 0.99, x = 1234 gives 1221.66 and lands 1221 pixels into the cell. x =
        // -50 gives -49.5 and lands at -49, not -50, because the cast cuts toward zero. The tiny
        // addend keeps floating-point error from pushing a negative product past a whole number.
        for (size_t i = 0; i < in.size(); i++) {
            // Truncation toward zero of the exact quotient.
            EXPECT_EQ(out[i].x, d.left + LONG((in[i].x - s.left) * kx + (in[i].x < 0 ? 1e-9 : 0)));
            EXPECT_EQ(out[i].y, d.top + LONG((in[i].y - s.top) * ky));
            // Clamping acts on the mapped point, after the scaling, so the expected value is
            // derived from the plain result.
            EXPECT_EQ(clamped[i].x, std::clamp(out[i].x, d.left, d.right));
            EXPECT_EQ(clamped[i].y, std::clamp(out[i].y, d.top, d.bottom));
        }
        EXPECT_EQ(clamped[2].x, d.left);  // left of the page: the cell's left edge
        POINTL corners[2];
        // A count of 0 with no input asks for the cell's own top left and bottom right corners, so
        // the output still needs room for two points. The same request in plain mode is an error,
        // as checked after the loop.
        ASSERT_EQ(MapCellPoints(l.p, c, NUP_MAP_CLAMP, 0, nullptr, corners), 0);
        EXPECT_TRUE(corners[0].x == d.left && corners[1].y == d.bottom);
        LONG len;
        ASSERT_EQ(MapCellLength(l.p, c, 100, &len), 0);
        // A length is scaled without the cell's offset: 100 becomes 99 in each cell.
        EXPECT_EQ(len, LONG(100 * ky));
    }
    POINTL p = {0, 0}, q;
    EXPECT_EQ(MapCellPoints(l.p, 0, NUP_MAP_PLAIN, 0, nullptr, &q), -1);
    EXPECT_EQ(MapCellPoints(l.p, 4, NUP_MAP_PLAIN, 1, &p, &q), -1);
    EXPECT_EQ(MapCellPoints(l.p, 0, NUP_MAP_PLAIN, 1, &p, nullptr), -1);
    LONG len;
    EXPECT_EQ(MapCellLength(l.p, -1, 5, &len), -1);
}

// A source whose pixels encode their position, at any depth.
struct Source {
    int bpp;
    LONG w, h;
    // Selects the memory layout: glyph rows run from the top and end on a whole byte, bitmap rows
    // run from the bottom and are padded to four bytes.
    bool glyph;
    std::vector<BYTE> bits;
    size_t row;

    Source(int b, LONG width, LONG height, bool g) : bpp(b), w(width), h(height), glyph(g) {
        size_t bytes = (size_t(w) * bpp + 7) / 8;
        // For 37 pixels at 1 bit the row needs 5 bytes: a glyph keeps 5, a bitmap rounds up to 8.
        // The buffer starts as zeros, so padding bits are known to be 0 when output is compared.
        row = glyph ? bytes : (bytes + 3) & ~size_t(3);
        bits.assign(row * size_t(h), 0);
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) Put(bits.data(), row, x, y, Value(x, y));
    }
    // Mixes both coordinates so that a pixel taken from the wrong place usually has another value.
    // At 1 bit only the parity of x and y is left, a checkerboard. 32 bits are returned unmasked
    // because shifting a 32-bit 1 by 32 is undefined.
    DWORD Value(LONG x, LONG y) const {
        DWORD v = DWORD(x) * 2654435761u ^ DWORD(y) * 40503u;
        return bpp == 32 ? v : v & ((1u << bpp) - 1);
    }
    // The caller passes the height of the buffer being addressed, since bottom-up rows are counted
    // from its end: with 23 rows, y = 0 is stored as row 22.
    BYTE* Row(BYTE* base, size_t r, LONG y, LONG rows) const {
        return base + r * size_t(glyph ? y : rows - 1 - y);
    }
    void Put(BYTE* base, size_t r, LONG x, LONG y, DWORD v) {
        BYTE* p = Row(base, r, y, h);
        if (bpp < 8) {
            // The leftmost pixel takes the highest bits: at 4 bits x = 0 is shifted by 4 and x = 1
            // by 0; at 1 bit x = 0 is shifted by 7.
            int per = 8 / bpp, shift = 8 - bpp * (x % per + 1);
            p[x / per] = BYTE((p[x / per] & ~(((1 << bpp) - 1) << shift)) | (v << shift));
        } else {
            // Whole-byte pixels are stored low byte first, and Get puts them together in the same
            // order.
            for (int k = 0; k < bpp / 8; k++) p[size_t(x) * (bpp / 8) + k] = BYTE(v >> (8 * k));
        }
    }
    // Reads resampled output as well as the source, so it takes the row count from the caller,
    // where Put uses the source's own h.
    DWORD Get(const BYTE* base, size_t r, LONG x, LONG y, LONG rows) const {
        const BYTE* p = Row(const_cast<BYTE*>(base), r, y, rows);
        if (bpp < 8) {
            int per = 8 / bpp, shift = 8 - bpp * (x % per + 1);
            return (p[x / per] >> shift) & ((1u << bpp) - 1);
        }
        DWORD v = 0;
        for (int k = 0; k < bpp / 8; k++) v |= DWORD(p[size_t(x) * (bpp / 8) + k]) << (8 * k);
        return v;
    }
};

TEST(NupLayout, ResamplingKeepsSourcePositions) {
    RECTL src = {0, 0, 999, 999}, dst = {0, 0, 1999, 1999};
    Layout l(CreateNupLayout(nullptr, &src, &dst, 0x04010202));
    ASSERT_NE(l.p, nullptr);
    RECTL cell;
    // The second cell is used, not the first; its width also sizes the last case, whose output is
    // 300 pixels wider than the cell.
    GetCellRects(l.p, 1, nullptr, &cell);
    struct Case {
        LONG w, h, x0, y0, cx, cy, rows, cols;
    } cases[] = {
        {37, 23, 0, 0, 37, 23, 11, 17},     // reduced, odd widths
        {37, 23, 5, 3, 21, 13, 40, 77},     // enlarged part
        {301, 17, 0, 0, 301, 17, 17, 301},  // as it is
        {64, 64, 10, 10, 0, 0, 5, 5},       // one source pixel
        // Larger than the cell: the index tables grow.
        {1500, 40, 0, 0, 1500, 40, 1200, cell.right - cell.left + 301},
    };
    for (bool glyph : {false, true}) {
        for (int bpp : {1, 4, 8, 16, 24, 32}) {
            // Glyphs are tried at 1, 4, 8 and 24 bits only.
            if (glyph && (bpp == 16 || bpp == 32)) continue;
            for (const Case& c : cases) {
                Source s(bpp, c.w, c.h, glyph);
                BYTE* out = nullptr;
                auto fn = glyph ? ResampleCellGlyph : ResampleCellBitmap;
                // The resampler takes each height before its width, cy before cx and h before w,
                // the reverse of the order in Case.
                ASSERT_EQ(fn(l.p, 1, s.bits.data(), bpp, c.x0, c.y0, c.cy, c.cx, c.h, c.w, &out,
                             c.rows, c.cols),
                          0);
                // The output must have the same row layout as a Source of that width, or Get would
                // read the wrong bytes.
                size_t bytes = (size_t(c.cols) * bpp + 7) / 8;
                size_t row = glyph ? bytes : (bytes + 3) & ~size_t(3);
                for (LONG i = 0; i < c.rows; i++) {
                    // Each output row takes the source row at the truncated quotient: reducing 23
                    // rows to 11, row 10 reads 23 * 10 / 11 = 20. An extent of 0 makes each row
                    // and column read the starting pixel.
                    LONG sy = c.y0 + LONG(LONGLONG(c.cy) * i / c.rows);
                    for (LONG j = 0; j < c.cols; j++) {
                        // 4 bpp goes by bytes: pixel pairs come from the source byte
                        // that holds pixel col[2k].
                        LONG jj = bpp == 4 ? j & ~1 : j;
                        // In the first case at 4 bits, output column 3 works from column 2: 37 * 2
                        // / 17 = 4, so the byte with pixels 4 and 5 is copied and column 3 shows
                        // pixel 5.
                        LONG sx = c.x0 + LONG(LONGLONG(c.cx) * jj / c.cols);
                        if (bpp == 4) sx = (sx & ~1) | (j & 1);
                        // The second half of the last byte of an odd width is no pixel of the
                        // source; the constructor left it 0.
                        DWORD want = sx < c.w ? s.Value(sx, sy) : 0;
                        ASSERT_EQ(s.Get(out, row, j, i, c.rows), want)
                            << bpp << " bpp glyph " << glyph << " at " << j << "," << i;
                    }
                    if (glyph && bpp == 1 && c.cols % 8) {
                        // With 17 columns the last byte holds one pixel in its top bit, so the
                        // mask 0x7F covers the seven bits that must stay clear.
                        BYTE last = out[size_t(i) * row + row - 1];
                        EXPECT_EQ(last & (0xFF >> (c.cols % 8)), 0) << "bits past the row";
                    }
                }
                // The resampler allocates the output and the caller gives it back through the same
                // layout and cell, before out is overwritten by the next case.
                EXPECT_EQ(FreeCellBitmap(l.p, 1, out), 0);
            }
        }
    }
}

TEST(NupLayout, ResamplingRefusesBadArguments) {
    RECTL src = {0, 0, 99, 99}, dst = {0, 0, 99, 99};
    Layout l(CreateNupLayout(nullptr, &src, &dst, NUP_KEY_SCALE));
    ASSERT_NE(l.p, nullptr);
    std::vector<BYTE> bits(64 * 16);
    BYTE* out = nullptr;
    // Here the fields follow the order of the call, heights first. Each row breaks one argument:
    // starting at 10 and taking 8 columns ends at 18 in a bitmap 16 wide. A start at row 16 is
    // refused even though its extent is 0.
    struct Case {
        int cell, bpp;
        LONG x0, y0, cy, cx, h, w, rows, cols;
    } cases[] = {
        {1, 8, 0, 0, 16, 16, 16, 16, 8, 8},  // no such cell
        {0, 2, 0, 0, 16, 16, 16, 16, 8, 8},  // depth
        {0, 8, 0, 0, 17, 16, 16, 16, 8, 8},  // taller than the bitmap
        {0, 8, 10, 0, 16, 8, 16, 16, 8, 8},  // past its right
        {0, 8, -1, 0, 16, 8, 16, 16, 8, 8},  // before its left
        {0, 8, 0, 16, 0, 8, 16, 16, 8, 8},   // below it
        {0, 8, 0, 0, 16, 16, 16, 16, 0, 8},  // no output
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResampleCellBitmap(l.p, c.cell, bits.data(), c.bpp, c.x0, c.y0, c.cy, c.cx, c.h,
                                     c.w, &out, c.rows, c.cols),
                  -1);
    EXPECT_EQ(ResampleCellBitmap(l.p, 0, nullptr, 8, 0, 0, 16, 16, 16, 16, &out, 8, 8), -1);
    EXPECT_EQ(ResampleCellBitmap(l.p, 0, bits.data(), 8, 0, 0, 16, 16, 16, 16, nullptr, 8, 8), -1);
    // The arguments are now good, so the refusal can come only from the failed allocation.
    drawtest::DrvAllocFailure fail(1);
    EXPECT_EQ(ResampleCellBitmap(l.p, 0, bits.data(), 8, 0, 0, 16, 16, 16, 16, &out, 8, 8), -1);
    EXPECT_EQ(FreeCellBitmap(l.p, 3, nullptr), -1);
}

// A device with its writer: the recording table and its own context.
struct Sheet {
    drawtest::RecordingWriter writer;
    DRVMODULES m{};
    std::unique_ptr<PDEV> dev;
    // The target is twice the page each way. The writer's table and context go in first, and the
    // settings must be stored before the layout is created from them. The page rectangle is set
    // last; a sheet end compares it with the layout's page.
    Sheet(LONG pw, LONG ph, BYTE rows, BYTE cols, BYTE style)
        : dev(Device(pw, ph, 2 * pw, 2 * ph)) {
        m.pDlTable = writer.Table();
        dev->dvWriter = writer.Context();
        NupOn(dev.get(), rows, cols, rows > 1 && cols > 1 ? 1 : 0, rows > 1 ? 4 : 1, style);
        EXPECT_EQ(CreateDeviceLayout(&m, dev.get()), 0);
        SetLayoutPageRect(&m, dev.get());
    }
    ~Sheet() { DestroyDeviceLayout(&m, dev.get()); }
    // Passes the device's current slot as the cell, so a test moves through a sheet by changing
    // dvSheetSlots.
    int End(int sep, BOOL force = FALSE) {
        return EndLayoutPage(&m, dev.get(), sep, dev->dvSheetSlots, force);
    }
};

TEST(DeviceLayout, SeparatorLines) {
    Sheet s(1000, 1400, 2, 2, 1);
    ASSERT_NE(s.dev->dvLayout, nullptr);
    // The separators go out although slot 0 does not complete the sheet: they are drawn with each
    // logical page that passes the flag.
    EXPECT_EQ(s.End(1), 0);
    auto lines = s.writer.Calls(DlFn::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    for (size_t i = 0; i < 2; i++) {
        const RECTL& want = s.dev->dvLayout->arclLine[i];
        const auto& c = lines[i];
        ASSERT_EQ(c.points.size(), 2u);
        EXPECT_TRUE(c.points[0].x == want.left && c.points[0].y == want.top &&
                    c.points[1].x == want.right && c.points[1].y == want.bottom);
        ASSERT_TRUE(c.pen && c.attr);
        EXPECT_EQ(c.pen->wWidth, 3);
        EXPECT_EQ(c.pen->wJoin, DLJOIN_ROUND);
        EXPECT_EQ(c.pen->wEndCap, DLEND_ROUND);
        EXPECT_EQ(c.pen->lMiterLimit, 0xA00u);
        EXPECT_EQ(c.pen->dwStyleMask, 0xFFFF0000u);
        EXPECT_EQ(c.pen->crColor, 0u);
        EXPECT_EQ(c.attr->wRop2, R2_COPYPEN);
        EXPECT_EQ(c.attr->wBkMode, 1);
        EXPECT_EQ(c.attr->crColorB, 0xFFFFFFu);
        // No clip is passed, since the lines run outside the single cells.
        EXPECT_EQ(c.clip, nullptr);
        EXPECT_EQ(c.ctx, s.writer.Context());
    }
    // Horizontal first, then vertical, across the whole sheet.
    EXPECT_EQ(lines[0].points[0].y, lines[0].points[1].y);
    EXPECT_EQ(lines[1].points[0].x, lines[1].points[1].x);
    EXPECT_EQ(lines[1].points[1].y, 2 * 1400 - 1);
    s.writer.Clear();
    EXPECT_EQ(s.End(0), 0);  // no flag
    s.dev->dvSkipPage = 1;
    EXPECT_EQ(s.End(1), 0);  // page skipped
    s.dev->dvSkipPage = 0;
    // The sheet end goes by this field of the device; the style in the settings is still 1.
    s.dev->dvNupStyle = 0;
    EXPECT_EQ(s.End(1), 0);  // separators off
    EXPECT_EQ(s.writer.Calls().size(), 0u);
}

TEST(DeviceLayout, SheetEnds) {
    Sheet s(1000, 1400, 2, 2, 0);
    // The clip is marked as belonging to this device. It has to survive pages that stay on the
    // sheet and be dropped when the sheet ends, or it would be applied to the next one.
    s.m.pCellClipDev = s.dev.get();
    s.m.iCellClip = 2;
    s.m.hCellClip = reinterpret_cast<HDLCLIP>(0x1230);
    for (WORD c = 0; c < 3; c++) {
        s.dev->dvSheetSlots = c;
        EXPECT_EQ(s.End(0), 0) << "cell " << c;
    }
    EXPECT_EQ(s.m.hCellClip, reinterpret_cast<HDLCLIP>(0x1230));
    s.dev->dvSheetSlots = 3;
    EXPECT_EQ(s.End(0), 1);
    EXPECT_EQ(s.m.hCellClip, nullptr);
    EXPECT_EQ(s.m.pCellClipDev, nullptr);
    s.dev->dvSheetSlots = 0;
    EXPECT_EQ(s.End(0, TRUE), 1);  // forced
    // A logical page of another size ends the sheet early.
    s.dev->dvDevmode.pd.pdPageWidthPx = 900;
    EXPECT_EQ(s.End(0), 1);
    // Its own page rectangle still differs from the layout's page.
    SetLayoutPageRect(&s.m, s.dev.get());
    EXPECT_EQ(s.End(0), 1);
    s.dev->dvDevmode.pd.pdPageWidthPx = 1000;
    SetLayoutPageRect(&s.m, s.dev.get());
    EXPECT_EQ(s.End(0), 0);
    // Without a layout the flag comes back.
    PDEV bare{};
    // The result is then the caller's own flag, here 7, and not an answer about the sheet.
    EXPECT_EQ(EndLayoutPage(&s.m, &bare, 7, 0, FALSE), 7);
}

// The caller's road: after 0 the cell advances, after 1 the sheet ends;
// nine logical pages 4-up fill two sheets and the job end closes the third.
TEST(DeviceLayout, FourUpJobEndsItsSheets) {
    Sheet s(1000, 1400, 2, 2, 1);
    std::vector<int> sheetEnds;
    for (int page = 1; page <= 9; page++) {
        // Slots 0 to 2 return 0 and slot 3 returns 1, so pages 4 and 8 end sheets and the slot
        // starts again at 0. Page 9 leaves slot 1 in use, which the forced end after the loop
        // closes; 10 stands for that end.
        if (s.End(1)) {
            sheetEnds.push_back(page);
            s.dev->dvSheetSlots = 0;
        } else {
            s.dev->dvSheetSlots++;
        }
    }
    if (s.dev->dvSheetSlots) {
        EXPECT_EQ(s.End(0, TRUE), 1);
        sheetEnds.push_back(10);
    }
    EXPECT_EQ(sheetEnds, (std::vector<int>{4, 8, 10}));
    // Nine pages draw two lines each; the forced end passes no flag and adds none.
    EXPECT_EQ(s.writer.Count(DlFn::Polyline), 2 * 9);
}

// Two devices with different pages, interleaved on one thread: neither
// ends the other's sheets, each draws through its own writer.
TEST(DeviceLayout, TwoDevicesInterleaved) {
    // The second device has two rows and one column, so two cells and one line. Its sheet ends at
    // slot 1 while the first is still waiting for slot 3, which would go wrong if the position or
    // page were shared.
    Sheet a(1000, 1400, 2, 2, 1), b(1400, 1000, 2, 1, 1);
    for (WORD c = 0; c < 3; c++) {
        a.dev->dvSheetSlots = c;
        EXPECT_EQ(a.End(1), 0) << "a " << c;
        if (c == 0) {
            EXPECT_EQ(b.End(1), 0);
            b.dev->dvSheetSlots = 1;
        }
    }
    EXPECT_EQ(b.End(1), 1);
    a.dev->dvSheetSlots = 3;
    EXPECT_EQ(a.End(1), 1);
    EXPECT_EQ(a.writer.Count(DlFn::Polyline), 2 * 4);
    EXPECT_EQ(b.writer.Count(DlFn::Polyline), 2);
    for (const auto& c : b.writer.Calls()) EXPECT_EQ(c.ctx, b.writer.Context());
}

}  // namespace
