// Block transfers and device-independent bitmaps, judged by per-pixel
// formulas and by a small decoder of the DIB bytes.
#include <cstdint>

#include "screen_fixture.h"

namespace screentest {
namespace {

using BlitsTest = ScreenTest;

// On the 6 x 5 canvases used here the components peak at 200, 200 and 180 and so never overflow a
// byte. Red depends on x alone and green on y alone, so no two pixels share a colour and a shifted
// or swapped copy shows up.
COLORREF Source(LONG x, LONG y) { return RGB(x * 40, y * 50, (x + y) * 20); }

TEST_F(BlitsTest, BitBltAppliesEachRasterOperation) {
    struct Case {
        // The operations work on whole COLORREF values, since AND, OR and XOR treat the three
        // components independently and the top byte is 0 in both operands.
        DWORD rop;
        COLORREF (*op)(COLORREF s, COLORREF d);
    } cases[] = {
        {SRCCOPY, [](COLORREF s, COLORREF) { return s; }},
        {SRCAND, [](COLORREF s, COLORREF d) { return s & d; }},
        {SRCPAINT, [](COLORREF s, COLORREF d) { return s | d; }},
        {SRCINVERT, [](COLORREF s, COLORREF d) { return s ^ d; }},
    };
    Canvas src(6, 5), dst(8, 8);
    for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 6; ++x) src.Set(x, y, Source(x, y));
    for (const Case& k : cases) {
        // Three of the four operations read the destination, so it is reset for each case;
        // otherwise one result would feed the next.
        dst.Clear(RGB(0x5A, 0xC3, 0x0F));
        ASSERT_TRUE(BitBlt(dst.dc, 1, 2, 6, 5, src.dc, 0, 0, k.rop));
        for (LONG y = 0; y < 8; ++y)
            for (LONG x = 0; x < 8; ++x) {
                // The 6 x 5 block placed at (1, 2) covers x 1 to 6 and y 2 to 6. The pixels around
                // it are checked too and must keep the background.
                bool in = x >= 1 && x < 7 && y >= 2 && y < 7;
                COLORREF d = RGB(0x5A, 0xC3, 0x0F);
                ASSERT_EQ(dst.At(x, y), in ? k.op(Source(x - 1, y - 2), d) : d)
                    << std::hex << k.rop << " at " << std::dec << x << "," << y;
            }
    }
}

TEST_F(BlitsTest, StretchBltSamplesTheSourcePixelUnderEachCentre) {
    struct Case {
        // The cases double the size, shrink it, enlarge by an uneven factor, and mirror with a
        // negative width.
        int w, h, ws, hs;
    } cases[] = {{12, 10, 6, 5}, {3, 2, 6, 5}, {7, 9, 6, 5}, {-6, 5, 6, 5}};
    Canvas src(6, 5), dst(14, 12);
    for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 6; ++x) src.Set(x, y, Source(x, y));
    for (const Case& k : cases) {
        dst.Clear(0xFFFFFF);
        // A mirrored copy runs leftwards from its start edge, so it starts at 7 to stay on the
        // canvas: its columns are 6 down to 1.
        int x0 = k.w < 0 ? 7 : 0;
        // COLORONCOLOR takes single source pixels without blending, which is what lets a
        // destination pixel be compared with exactly one source pixel. The call returns the
        // previous mode, or 0 on failure.
        EXPECT_EQ(SetStretchBltMode(dst.dc, COLORONCOLOR) != 0, true);
        ASSERT_TRUE(StretchBlt(dst.dc, x0, 0, k.w, k.h, src.dc, 0, 0, k.ws, k.hs, SRCCOPY));
        LONG aw = k.w < 0 ? -k.w : k.w;
        for (LONG y = 0; y < k.h; ++y)
            for (LONG i = 0; i < aw; ++i) {
                // Column i from the destination's start edge, rows likewise.
                LONG sx = LONG((2 * int64_t(i) + 1) * k.ws / (2 * int64_t(aw)));
                // This is (y + 1/2) * hs / h with both sides doubled to stay in integers.
                // Shrinking 5 rows to 2 gives 5 / 4 = 1 and 15 / 4 = 3, so rows 1 and 3 are taken.
                LONG sy = LONG((2 * int64_t(y) + 1) * k.hs / (2 * int64_t(k.h)));
                // With x0 = 7, i = 0 lands on column 6 and i = 5 on column 1, so source column 0
                // ends up at the right.
                LONG dx = k.w < 0 ? x0 - 1 - i : x0 + i;
                ASSERT_EQ(dst.At(dx, y), Source(sx, sy))
                    << k.w << "x" << k.h << " at " << dx << "," << y;
            }
    }
}

TEST_F(BlitsTest, MonochromeSourcesTakeTheTextAndBackgroundColours) {
    BYTE rows[2][2] = {{0xA0, 0}, {0x50, 0}};  // 1 0 1 0 / 0 1 0 1, rows padded to 2 bytes
    HBITMAP mono = CreateBitmap(4, 2, 1, 1, rows);
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mdc, mono);
    Canvas dst(4, 2);
    // When a monochrome source goes to a colour destination, 0 bits take the destination's text
    // colour and 1 bits its background colour. Pixel (0, 0) is a 1 bit and must turn blue.
    SetTextColor(dst.dc, RGB(255, 0, 0));
    SetBkColor(dst.dc, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 2, mdc, 0, 0, SRCCOPY));
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 4; ++x)
            EXPECT_EQ(dst.At(x, y), ((x + y) % 2 == 0) ? RGB(0, 0, 255) : RGB(255, 0, 0));
    // And back: the source's background colour becomes 1 (white).
    dst.Set(0, 0, RGB(9, 9, 9));
    // In this direction the colour source's background colour decides: only pixels that match it
    // become 1. Pixel (0, 0) was just set to it, while (1, 0) is still red and becomes 0.
    SetBkColor(dst.dc, RGB(9, 9, 9));
    ASSERT_TRUE(BitBlt(mdc, 0, 0, 4, 2, dst.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(mdc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mdc, 1, 0), RGB(0, 0, 0));
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(mdc, old);
    DeleteDC(mdc);
    DeleteObject(mono);
}

// A DIB of w x h pixels at bpp bits with a colour table, its bytes, and a
// decoder that reads pixel (x, y) (y from the top) back from them.
struct TestDib {
    std::vector<BYTE> info;
    std::vector<BYTE> bits;
    // h is kept positive for both orientations; the sign goes only into the header. stride is the
    // row length in bytes.
    LONG w, h, stride;
    WORD bpp;
    bool bottomUp;

    // Rows are padded to whole 32-bit units. At width 13 this gives 4 bytes for 1 bit, 8 for 4
    // bits, 16 for 8 bits and 40 for 24 bits.
    TestDib(LONG width, LONG height, WORD depth, bool up)
        : w(width), h(height), stride((width * depth + 31) / 32 * 4), bpp(depth), bottomUp(up) {
        // Up to 8 bits the colour table is full, with 2, 16 or 256 entries; at 24 bits there is
        // none.
        size_t colors = depth <= 8 ? size_t(1) << depth : 0;
        info.resize(sizeof(BITMAPINFOHEADER) + 4 * colors);
        // A negative height in the header marks a top-down DIB. The zero colour count stands for a
        // full table.
        auto* hdr = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
        *hdr = {sizeof(BITMAPINFOHEADER), w, up ? h : -h, 1, depth, BI_RGB, 0, 0, 0, 0, 0};
        for (size_t i = 0; i < colors; ++i) {
            BYTE* q = &info[sizeof(BITMAPINFOHEADER) + 4 * i];
            // Entries are stored blue, green, red, reserved. The values wrap at 256, but 11 is
            // odd, so green still differs in each entry and a wrong index gives a wrong colour.
            q[0] = BYTE(i * 37), q[1] = BYTE(255 - i * 11), q[2] = BYTE(i * 5 + 3), q[3] = 0;
        }
        bits.resize(size_t(stride) * h);
        for (size_t i = 0; i < bits.size(); ++i) bits[i] = BYTE(i * 151 + 7);
    }
    const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
    COLORREF At(LONG x, LONG y) const {
        // A bottom-up DIB stores its last row first: with h = 7, y = 0 reads stored row 6.
        const BYTE* row = &bits[size_t(bottomUp ? h - 1 - y : y) * stride];
        ULONG index;
        switch (bpp) {
        // The leftmost pixel sits in the highest bit, so x = 9 is bit 6 of the second byte. In the
        // 4-bit case the even x is the high half.
        case 1: index = row[x / 8] >> (7 - x % 8) & 1; break;
        case 4: index = row[x / 2] >> (x % 2 ? 0 : 4) & 15; break;
        case 8: index = row[x]; break;
        // 24-bit pixels hold their colour directly in blue, green, red order and skip the table.
        default: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        }
        const BYTE* q = &info[sizeof(BITMAPINFOHEADER) + 4 * index];
        return RGB(q[2], q[1], q[0]);
    }
};

TEST_F(BlitsTest, DibsRoundTripAtEachDepthAndOrientation) {
    for (WORD bpp : {1, 4, 8, 24})
        for (bool up : {true, false}) {
            // Width 13 fills neither whole bytes at 1 and 4 bits nor whole 32-bit units, so the
            // row padding matters at each depth.
            TestDib dib(13, 7, bpp, up);
            SCOPED_TRACE(testing::Message() << bpp << " bits, " << (up ? "bottom-up" : "top-down"));
            Canvas c(13, 7);
            // Into a 24-bit bitmap: the decoded colours.
            ASSERT_EQ(SetDIBits(c.dc, c.bitmap, 0, 7, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS),
                      7);
            for (LONG y = 0; y < 7; ++y)
                for (LONG x = 0; x < 13; ++x) ASSERT_EQ(c.At(x, y), dib.At(x, y)) << x << "," << y;
            // Onto a DC, stretched one to one from the DIB's own origin.
            c.Clear(0);
            ASSERT_EQ(StretchDIBits(c.dc, 0, 0, 13, 7, 0, 0, 13, 7, dib.bits.data(), dib.bmi(),
                                    DIB_RGB_COLORS, SRCCOPY),
                      7);
            for (LONG y = 0; y < 7; ++y)
                for (LONG x = 0; x < 13; ++x) ASSERT_EQ(c.At(x, y), dib.At(x, y)) << x << "," << y;
            // Into a DIB section of the same format and back: the same bytes
            // (the padding bits of each row aside).
            HDC dc = CreateCompatibleDC(nullptr);
            void* p;
            HBITMAP same = CreateDIBSection(dc, dib.bmi(), DIB_RGB_COLORS, &p, nullptr, 0);
            // The section is not selected into the DC, as SetDIBits and GetDIBits require of the
            // bitmap they work on.
            ASSERT_EQ(SetDIBits(dc, same, 0, 7, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS), 7);
            TestDib back(13, 7, bpp, up);
            // The header in back tells GetDIBits which depth and row order to deliver.
            ASSERT_EQ(GetDIBits(dc, same, 0, 7, back.bits.data(),
                                reinterpret_cast<BITMAPINFO*>(back.info.data()), DIB_RGB_COLORS),
                      7);
            for (LONG y = 0; y < 7; ++y)
                for (LONG x = 0; x < 13; ++x)
                    ASSERT_EQ(back.At(x, y), dib.At(x, y)) << x << "," << y;
            DeleteObject(same);
            DeleteDC(dc);
        }
}

TEST_F(BlitsTest, BadDibsAreRefused) {
    TestDib dib(4, 4, 8, true);
    Canvas c(4, 4);
    auto* hdr = reinterpret_cast<BITMAPINFOHEADER*>(dib.info.data());
    struct Case {
        void (*spoil)(BITMAPINFOHEADER*);
    } cases[] = {{[](BITMAPINFOHEADER* h) { h->biBitCount = 3; }},
                 {[](BITMAPINFOHEADER* h) { h->biCompression = BI_JPEG; }},
                 {[](BITMAPINFOHEADER* h) { h->biPlanes = 2; }},
                 {[](BITMAPINFOHEADER* h) { h->biSize = 12; }}};
    for (const Case& k : cases) {
        // The copy has its own header and bits, so one case's damage does not carry over to the
        // next.
        TestDib bad = dib;
        k.spoil(reinterpret_cast<BITMAPINFOHEADER*>(bad.info.data()));
        // With a marker value set beforehand, ERROR_INVALID_PARAMETER can only come from the
        // refused call.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SetDIBits(c.dc, c.bitmap, 0, 4, bad.bits.data(), bad.bmi(), DIB_RGB_COLORS), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    (void)hdr;
    for (COLORREF px : {c.At(0, 0), c.At(3, 3)})
        EXPECT_EQ(px, RGB(255, 255, 255)) << "nothing written";
}

}  // namespace
}  // namespace screentest
