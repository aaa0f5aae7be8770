// A large picture drawn small on a printer DC of tqdraw.dll: on a
// monochrome page at image quality 1 the driver halftones it into a one-bit
// image of the destination's size whose dots follow the picture's tones;
// under other settings the picture goes out as it was drawn.
#include <winddi.h>

#include <vector>

#include "device_fixture.h"
#include "kesl_decoder.h"
#include "kesl_images.h"
#include "page_bitmap.h"

namespace {

using tqtest::DeviceTest;

constexpr LONG kSide = 1200;                  // the picture's pixels each way
constexpr RECTL kDst = {300, 300, 450, 450};  // where it lands
constexpr LONG kDstSide = kDst.right - kDst.left;

// A third black, a third of greys rising from left to right, a third white.
tqtools::PageBitmap Thirds() {
    tqtools::PageBitmap b(kSide, kSide, 24);
    for (LONG y = 0; y < kSide; y++)
        for (LONG x = 0; x < kSide; x++) {
            const LONG third = kSide / 3;
            const BYTE v = x < third ? 0 : x >= 2 * third ? 255 : BYTE((x - third) * 255 / third);
            BYTE* p = b.row(y) + 3 * x;
            p[0] = p[1] = p[2] = v;
        }
    return b;
}

// The lightness (0 dark, 1 light) of each destination pixel that a one-bit
// image command covers; -1 where none does.
struct Dots {
    std::vector<int> at = std::vector<int>(size_t(kDstSide * kDstSide), -1);
    int& operator()(LONG x, LONG y) { return at[size_t(y * kDstSide + x)]; }
    // Lit pixels among the columns [x0, x1) of every line.
    double Lit(LONG x0, LONG x1) {
        size_t lit = 0;
        for (LONG y = 0; y < kDstSide; y++)
            for (LONG x = x0; x < x1; x++) lit += (*this)(x, y) == 1;
        return double(lit) / double((x1 - x0) * kDstSide);
    }
};

class ImagePrintDc : public DeviceTest {
protected:
    static std::vector<BYTE> Output() {
        std::vector<BYTE> all;
        for (const auto& w : winplat::PrinterWrites()) all.insert(all.end(), w.begin(), w.end());
        return all;
    }
    void Print(DRVDEVMODE* d) {
        winplat::ClearPrinterWrites();
        tqtools::PageBitmap pic = Thirds();
        HDC dc = CreateDCW(u"WINSPOOL", printerName_.c_str(), nullptr, &d->dm);
        ASSERT_NE(dc, nullptr) << GetLastError();
        DOCINFOW doc{sizeof(DOCINFOW), u"Photo", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(dc, &doc), 0);
        EXPECT_GT(StartPage(dc), 0);
        EXPECT_NE(StretchDIBits(dc, kDst.left, kDst.top, kDstSide, kDstSide, 0, 0, kSide, kSide,
                                pic.bits.data(), pic.bmi(), DIB_RGB_COLORS, SRCCOPY),
                  0);
        EXPECT_GT(EndPage(dc), 0);
        EXPECT_GT(EndDoc(dc), 0);
        EXPECT_TRUE(DeleteDC(dc));
    }
    // The image commands of the printed page.
    static std::vector<kesl::ImageCommand> Images() {
        std::vector<kesl::ImageCommand> out;
        kesl::Stream s = kesl::Decode(Output());
        EXPECT_TRUE(s.ok()) << s.error;
        if (!s.ok() || s.jobs.size() != 1) return out;
        kesl::FramedJob job = kesl::Frame(s.jobs[0]);
        EXPECT_EQ(job.error, "");
        for (const kesl::Page& page : job.pages)
            for (const kesl::Band& b : page.bands)
                for (const kesl::Command& c : b.commands) {
                    if (c.op != 0x29) continue;
                    kesl::ImageCommand img;
                    std::string error;
                    EXPECT_TRUE(kesl::ParseImage(c, &img, &error)) << error;
                    out.push_back(img);
                }
        return out;
    }
};

// A decoded one-bit image's pixels into the dots; a palette, when sent,
// gives each bit's colour, without one 1 is light.
void Place(const kesl::ImageCommand& img, Dots* dots) {
    kesl::ImageLines lines = kesl::DecodeImage(img);
    ASSERT_TRUE(lines.ok) << lines.error;
    ASSERT_EQ(lines.lines.size(), img.srcCy);
    for (size_t y = 0; y < img.srcCy; y++)
        for (size_t x = 0; x < img.srcCx; x++) {
            const int bit = lines.lines[y][x / 8] >> (7 - x % 8) & 1;
            const int light = img.palette.size() >= 6 ? img.palette[size_t(3 * bit)] > 127 : bit;
            const LONG dx = img.dstX + LONG(x) - kDst.left, dy = img.dstY + LONG(y) - kDst.top;
            ASSERT_TRUE(dx >= 0 && dx < kDstSide && dy >= 0 && dy < kDstSide);
            (*dots)(dx, dy) = light;
        }
}

TEST_F(ImagePrintDc, LargePictureDrawnSmallIsHalftonedOnMonochromeQualityOne) {
    const struct {
        const char* name;
        SHORT color;
        BYTE quality, correct;
        bool halftoned;
    } cases[] = {
        {"monochrome, quality 1", DMCOLOR_MONOCHROME, 1, 0, true},
        {"monochrome, quality 2", DMCOLOR_MONOCHROME, 2, 0, false},
        // The print-time copy keeps no image correction in colour.
        {"colour asking for halftoning", DMCOLOR_COLOR, 1, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DRVDEVMODE d = Settings(600, c.color);
        d.pd.pdImageQuality = c.quality;
        d.pd.pdImageCorrect = c.correct;
        Print(&d);
        std::vector<kesl::ImageCommand> images = Images();
        ASSERT_FALSE(images.empty());
        if (!c.halftoned) {
            for (const kesl::ImageCommand& img : images) EXPECT_GT(kesl::ImageDepth(img.flags), 4);
            continue;
        }
        // One bit a pixel at the destination's size, every pixel covered once.
        Dots dots;
        size_t pixels = 0;
        for (const kesl::ImageCommand& img : images) {
            EXPECT_EQ(kesl::ImageDepth(img.flags), 1);
            EXPECT_EQ(img.srcCx, img.dstCx);
            EXPECT_EQ(img.srcCy, img.dstCy);
            ASSERT_NO_FATAL_FAILURE(Place(img, &dots));
            pixels += size_t(img.srcCx) * img.srcCy;
        }
        EXPECT_EQ(pixels, size_t(kDstSide * kDstSide));
        for (int v : dots.at) EXPECT_NE(v, -1);
        // Black stays dark, white light, the greys lighten to the right.
        const LONG third = kDstSide / 3, margin = 5;
        EXPECT_EQ(dots.Lit(0, third - margin), 0.0);
        EXPECT_EQ(dots.Lit(2 * third + margin, kDstSide), 1.0);
        const double darker = dots.Lit(third + margin, third + third / 2);
        const double lighter = dots.Lit(third + third / 2, 2 * third - margin);
        EXPECT_GT(darker, 0.0);
        EXPECT_LT(lighter, 1.0);
        EXPECT_LT(darker, lighter);
    }
}

}  // namespace
