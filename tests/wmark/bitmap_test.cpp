// Bitmap marks: files of every depth against a decode of the same bytes
// made here, and damaged files that draw nothing.
#include <filesystem>
#include <functional>
#include <vector>

#include "wmark_fixture.h"

namespace wmtest {
namespace {

using Bytes = std::vector<BYTE>;

// BMP fields are little-endian, so the low byte goes first. Neither writer checks the length of
// the buffer.
void Put16(Bytes& b, size_t at, WORD v) { b[at] = BYTE(v), b[at + 1] = BYTE(v >> 8); }
void Put32(Bytes& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (8 * i));
}
DWORD Get32(const Bytes& b, size_t at) {
    // The top byte is cast first, because a byte of 128 or more shifted left by 24 as an int would
    // reach the sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | DWORD(b[at + 3]) << 24;
}

// A BMP file with a 40-byte header whose pixel (x, y) has colour index
// (x * 3 + y * 5) % colours, or for 24 bits a colour made from x and y.
Bytes MakeBmp(LONG w, LONG h, WORD bits, bool topDown = false) {
    // Up to 8 bits a pixel is an index into a colour table of 2^bits entries; 24-bit pixels hold
    // their own colour and need no table.
    DWORD colours = bits <= 8 ? (1u << bits) : 0;
    // Rows are padded to whole 4-byte units. At 24 bits, 11 pixels need 33 bytes and take (264 +
    // 31) / 32 * 4 = 36.
    DWORD stride = (DWORD(w) * bits + 31) / 32 * 4, table = colours * 4;
    // For 4 x 3 at 8 bits the table takes 1024 bytes, so the pixels start at 1078 and the file is
    // 1090 bytes long.
    DWORD offBits = 14 + 40 + table, size = offBits + stride * DWORD(h);
    Bytes b(size, 0);
    b[0] = 'B', b[1] = 'M';
    Put32(b, 2, size), Put32(b, 10, offBits);
    // A negative height marks a file whose first stored row is the top one.
    Put32(b, 14, 40), Put32(b, 18, DWORD(w)), Put32(b, 22, DWORD(topDown ? -h : h));
    Put16(b, 26, 1), Put16(b, 28, bits), Put32(b, 46, colours);
    for (DWORD i = 0; i < colours; ++i) {
        // Entries are stored blue, green, red. As 37 is odd, the blue values of 256 entries are
        // all different, so a wrong index shows as a wrong colour.
        b[54 + 4 * i] = BYTE(i * 37), b[55 + 4 * i] = BYTE(255 - i * 11),
                   b[56 + 4 * i] = BYTE(i * 5);
    }
    for (LONG y = 0; y < h; ++y) {
        // Bottom-up files store the last row first, so y = 0 lands in the final row.
        size_t row = offBits + stride * size_t(topDown ? y : h - 1 - y);
        for (LONG x = 0; x < w; ++x) {
            if (bits == 24) {
                b[row + 3 * x] = BYTE(x * 9), b[row + 3 * x + 1] = BYTE(y * 13);
                b[row + 3 * x + 2] = BYTE(x + y);
                continue;
            }
            DWORD index = DWORD(x * 3 + y * 5) % colours, bit = DWORD(x) * bits;
            // The leftmost pixel takes the highest bits of a byte. At 4 bits, x = 0 shifts by 4
            // and x = 1 by 0. The OR relies on the buffer starting as zeros.
            b[row + bit / 8] |= BYTE(index << (8 - bits - bit % 8));
        }
    }
    return b;
}

// The colours of a 40-byte-header BMP file, read from its bytes.
std::vector<COLORREF> DecodeBmp(const Bytes& b, LONG* w, LONG* h) {
    *w = LONG(Get32(b, 18));
    LONG height = LONG(Get32(b, 22));
    *h = height < 0 ? -height : height;
    WORD bits = WORD(b[28] | b[29] << 8);
    DWORD offBits = Get32(b, 10), stride = (DWORD(*w) * bits + 31) / 32 * 4;
    std::vector<COLORREF> out;
    for (LONG y = 0; y < *h; ++y) {
        size_t row = offBits + stride * size_t(height < 0 ? y : *h - 1 - y);
        for (LONG x = 0; x < *w; ++x) {
            size_t p;
            if (bits == 24) {
                p = row + 3 * size_t(x);
            } else {
                DWORD bit = DWORD(x) * bits;
                // Undoes the packing: shifts the pixel down to bit 0 and masks off its neighbours.
                DWORD index = (b[row + bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                p = 54 + 4 * size_t(index);
            }
            // Here p points at a blue, green, red triple, in the colour table or in the pixels
            // themselves, and RGB takes them in the opposite order.
            out.push_back(RGB(b[p + 2], b[p + 1], b[p]));
        }
    }
    return out;
}

class BitmapMarkTest : public WmarkTest {
protected:
    // The file at C:\marks\<name>, as an ANSI path.
    std::string Install(const std::string& name, const Bytes& bytes) {
        // Host gives the host-side place of the folder that the returned path names as C:\marks.
        // Reusing a name replaces the earlier file.
        std::filesystem::create_directories(Host("marks"));
        tqtest::WriteHostFile(Host("marks/" + name), std::string(bytes.begin(), bytes.end()));
        return "C:\\marks\\" + name;
    }
};

TEST_F(BitmapMarkTest, EveryDepthDrawsTheFilesPixels) {
    const struct {
        WORD bits;
        LONG w, h;
        bool topDown;
        // Must be a multiple of 100, because the test turns it into a whole scale factor.
        WORD percent;
    } cases[] = {{1, 13, 7, false, 100},  {4, 9, 6, false, 100}, {8, 17, 5, true, 100},
                 {24, 11, 9, false, 100}, {8, 6, 4, false, 200}, {4, 5, 3, true, 300}};
    Canvas c(120, 80);
    const RECT place{3, 4, 120, 80};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.bits << " bits, " << k.percent << " %");
        Bytes file = MakeBmp(k.w, k.h, k.bits, k.topDown);
        LONG w, h;
        // The expected colours are decoded from the file's bytes, so the drawing code is not
        // compared with itself.
        std::vector<COLORREF> want = DecodeBmp(file, &w, &h);
        WMDRAWREC r = BitmapRecord(Install("depth.bmp", file), k.percent);
        r.bPosition = WM_ANCHOR_TOP_LEFT;
        Select(&r, 1);
        c.Clear(0xFFFFFF);
        LONG f = k.percent / 100, m[WM_MEASUREMENTS];
        // The result packs width and height. A mismatch stops the test, since the pixel loop below
        // relies on that size.
        ASSERT_EQ(Draw(c.dc, &place, m), DWORD(MAKELONG(w * f, h * f)));
        // The mark sits in the top left corner of place, so these two measurements equal its left
        // and top.
        EXPECT_EQ(m[2], 3);
        EXPECT_EQ(m[3], 4);
        // Each source pixel must become an f x f block. At 200 % the drawn column 5 comes from
        // source column 5 / 2 = 2.
        for (LONG y = 0; y < h * f; ++y)
            for (LONG x = 0; x < w * f; ++x)
                ASSERT_EQ(c.At(3 + x, 4 + y), want[size_t(y / f * w + x / f)]) << x << "," << y;
        // The loop above covers the mark itself; this shows that nothing was drawn outside it.
        EXPECT_TRUE(Inside(c.Inked(), {3, 4, 3 + w * f, 4 + h * f}));
    }
}

// A preview takes the bitmap at the print resolution of 600 dots per inch.
TEST_F(BitmapMarkTest, PreviewsScaleTheBitmapFromThePrintResolution) {
    Canvas c(100, 100);
    const RECT place{0, 0, 100, 100};
    WMDRAWREC r = BitmapRecord(Install("big.bmp", MakeBmp(400, 240, 24)), 150);
    r.bOpt3 = 1;
    Select(&r, 60);
    // 60 against 600 is a tenth, and a tenth of 150 % is 15 %, so the bitmap becomes 60 x 36. The
    // line is (36 + 16) / 32 = 1 and the pad 2, which makes the whole mark 64 x 40.
    LONG line = std::max<LONG>(1, (36 + 16) / 32), pad = 2 * line;  // 400 x 240 at 15 %
    EXPECT_EQ(Draw(c.dc, &place, nullptr), DWORD(MAKELONG(60 + 2 * pad, 36 + 2 * pad)));
}

// Starts from a valid 4 x 3 file at 8 bits, so each damaged case differs from a drawable one just
// by its change.
Bytes Changed(std::function<void(Bytes&)> change) {
    Bytes b = MakeBmp(4, 3, 8);
    change(b);
    return b;
}

TEST_F(BitmapMarkTest, DamagedFilesDrawNothing) {
    const struct {
        const char* what;
        // In the base file the colour table runs from 54 to 1078 and the pixels from there to
        // 1090. Cutting at 54 + 400 therefore ends inside the table, and a pixel offset of 54 + 64
        // points into it.
        Bytes file;
    } cases[] = {
        {"valid", MakeBmp(4, 3, 8)},
        {"ten bytes", Changed([](Bytes& b) { b.resize(10); })},
        {"header cut", Changed([](Bytes& b) { b.resize(40); })},
        {"signature", Changed([](Bytes& b) { b[1] = 'N'; })},
        {"core header", Changed([](Bytes& b) { Put32(b, 14, 12); })},
        {"header of 200 bytes", Changed([](Bytes& b) { Put32(b, 14, 200); })},
        {"header past the end", Changed([](Bytes& b) { Put32(b, 14, 124), b.resize(100); })},
        {"width 0", Changed([](Bytes& b) { Put32(b, 18, 0); })},
        {"negative width", Changed([](Bytes& b) { Put32(b, 18, DWORD(-4)); })},
        {"height 0", Changed([](Bytes& b) { Put32(b, 22, 0); })},
        {"huge width", Changed([](Bytes& b) { Put32(b, 18, 100000); })},
        {"huge height", Changed([](Bytes& b) { Put32(b, 22, DWORD(-100000)); })},
        {"most negative height", Changed([](Bytes& b) { Put32(b, 22, 0x80000000u); })},
        {"two planes", Changed([](Bytes& b) { Put16(b, 26, 2); })},
        {"16 bits", Changed([](Bytes& b) { Put16(b, 28, 16); })},
        {"32 bits", Changed([](Bytes& b) { Put16(b, 28, 32); })},
        {"run-length", Changed([](Bytes& b) { Put32(b, 30, BI_RLE8); })},
        {"300 colours", Changed([](Bytes& b) { Put32(b, 46, 300); })},
        {"colours past the end", Changed([](Bytes& b) { b.resize(54 + 4 * 100); })},
        {"colours past the pixels", Changed([](Bytes& b) { Put32(b, 10, 54 + 4 * 16); })},
        {"pixel offset past the end", Changed([](Bytes& b) { Put32(b, 10, DWORD(b.size() + 4)); })},
        {"pixel offset in the header", Changed([](Bytes& b) { Put32(b, 10, 20); })},
        {"last row cut", Changed([](Bytes& b) { b.resize(b.size() - 2); })},
    };
    Canvas c(40, 40);
    const RECT place{0, 0, 40, 40};
    for (const auto& k : cases) {
        // All cases share one file name, so each must be read afresh and not served from an
        // earlier case.
        WMDRAWREC r = BitmapRecord(Install("bad.bmp", k.file));
        Select(&r, 1);
        c.Clear(0xFFFFFF);
        // Left uninitialised, so the zeros checked below have to be written by Draw even when it
        // draws nothing.
        LONG m[WM_MEASUREMENTS];
        DWORD size = Draw(c.dc, &place, m);
        // The control case: it proves that the unchanged file does draw, so the failures that
        // follow come from the damage. The std::string makes this a comparison of text, not of
        // pointers.
        if (std::string(k.what) == "valid") {
            EXPECT_EQ(size, DWORD(MAKELONG(4, 3)));
            continue;
        }
        EXPECT_EQ(size, 0u) << k.what;
        EXPECT_TRUE(c.Inked().empty()) << k.what;
        for (LONG v : m) EXPECT_EQ(v, 0) << k.what;
    }
}

}  // namespace
}  // namespace wmtest
