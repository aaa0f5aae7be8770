// A page of shapes, text and an image printed through the test driver: the
// driver receives the calls the engine breaks them into, and the page's
// picture, written as a PNG and read back by libpng, shows each where it
// was drawn.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "printdc_fixture.h"
#include "scene.h"

namespace {

using namespace tqtest;

constexpr SIZEL kPage = {120, 80};
const COLORREF kRed = RGB(220, 0, 0), kGreen = RGB(0, 160, 0), kInk = RGB(0, 0, 160);
const RECT kBox = {4, 4, 40, 30}, kOval = {44, 4, 76, 30};
const POINT kTextAt = {4, 40};
const RECT kImage = {80, 40, 112, 72};

struct Png {
    LONG cx = 0, cy = 0;
    std::vector<png_byte> rgb;
    COLORREF At(LONG x, LONG y) const {
        const png_byte* p = &rgb[3 * (size_t(y) * size_t(cx) + size_t(x))];
        return RGB(p[0], p[1], p[2]);
    }
};

bool ReadPng(const std::string& path, Png* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out->rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr)) return false;
    out->cx = LONG(image.width), out->cy = LONG(image.height);
    return true;
}

// Returns the text's box on the page.
RECT DrawPage(HDC dc) {
    RECT page{0, 0, kPage.cx, kPage.cy};
    EXPECT_TRUE(FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    winplat::ClearDdiCalls();
    HBRUSH red = CreateSolidBrush(kRed), green = CreateSolidBrush(kGreen);
    HGDIOBJ old = SelectObject(dc, red);
    EXPECT_TRUE(Rectangle(dc, kBox.left, kBox.top, kBox.right, kBox.bottom));
    SelectObject(dc, green);
    EXPECT_TRUE(Ellipse(dc, kOval.left, kOval.top, kOval.right, kOval.bottom));
    SelectObject(dc, old);
    DeleteObject(red);
    DeleteObject(green);
    LOGFONTW lf{};
    lf.lfHeight = -16;
    HFONT font = CreateFontIndirectW(&lf);
    old = SelectObject(dc, font);
    SetTextColor(dc, kInk);
    SetBkMode(dc, TRANSPARENT);
    EXPECT_TRUE(ExtTextOutW(dc, kTextAt.x, kTextAt.y, 0, nullptr, u"Ink", 3, nullptr));
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, u"Ink", 3, &size));
    SelectObject(dc, old);
    DeleteObject(font);
    Image image;
    EXPECT_EQ(StretchDIBits(dc, kImage.left, kImage.top, kImage.right - kImage.left,
                            kImage.bottom - kImage.top, 0, 0, 2, 2, image.bits, &image.bmi,
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    return {kTextAt.x, kTextAt.y, kTextAt.x + size.cx, kTextAt.y + size.cy};
}

// Each call the driver was given, with what its source was for blits.
std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    for (const winplat::DdiCall& c : winplat::DdiCalls()) {
        std::string line = c.name;
        if (c.name == "DrvBitBlt")
            line += c.args.find("src=1bpp") != std::string::npos
                        ? " glyphs"
                        : (c.args.find("src=none") != std::string::npos ? " brush" : " bitmap");
        calls.push_back(line);
    }
    return calls;
}

bool Inside(const RECT& r, LONG x, LONG y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void ExpectPicture(const Png& png, const RECT& text) {
    ASSERT_EQ(png.cx, kPage.cx);
    ASSERT_EQ(png.cy, kPage.cy);
    // The rectangle: the pen's black edge round the red brush.
    EXPECT_EQ(png.At(kBox.left, 16), RGB(0, 0, 0));
    EXPECT_EQ(png.At(kBox.right - 1, 16), RGB(0, 0, 0));
    EXPECT_EQ(png.At(20, 16), kRed);
    // The ellipse: green at its centre, white in its box's corner.
    EXPECT_EQ(png.At(60, 17), kGreen);
    EXPECT_EQ(png.At(kOval.left + 1, kOval.top + 1), RGB(255, 255, 255));
    // The image, two by two stretched: blue, green over red, white.
    EXPECT_EQ(png.At(88, 48), RGB(0, 0, 255));
    EXPECT_EQ(png.At(104, 48), RGB(0, 255, 0));
    EXPECT_EQ(png.At(88, 64), RGB(255, 0, 0));
    EXPECT_EQ(png.At(104, 64), RGB(255, 255, 255));
    // The text's ink, and only inside its box.
    size_t inked = 0;
    for (LONG y = 0; y < png.cy; ++y)
        for (LONG x = 0; x < png.cx; ++x) {
            if (png.At(x, y) != kInk) continue;
            ++inked;
            EXPECT_TRUE(Inside(text, x, y)) << "ink at " << x << "," << y;
        }
    EXPECT_GT(inked, 20u);
}

// On a plain surface the engine's breakdown reaches the driver as it is
// drawn and the picture is the driver's surface; on a banding one the
// calls reach it in the page's one band at the page's end, and the picture
// is the page the engine renders from the journal.
TEST_F(PrinterDcTest, ShapesTextAndImageShowInTheCallsAndInThePagePng) {
    const std::vector<std::string> kDrawn = {
        "DrvBitBlt brush",  "DrvBitBlt brush",  // the rectangle's fill and edge
        "DrvBitBlt brush",  "DrvBitBlt brush",  // the ellipse's
        "DrvBitBlt glyphs", "DrvStretchBlt"};
    for (bool banded : {false, true}) {
        SCOPED_TRACE(banded ? "banded" : "plain");
        state_->size = kPage;
        state_->band = banded ? kPage : SIZEL{0, 0};
        state_->hooks = HOOK_BITBLT | HOOK_STRETCHBLT;
        HDC dc = Create();
        ASSERT_NE(dc, nullptr);
        ASSERT_GT(StartDocW(dc, &doc_), 0);
        ASSERT_EQ(StartPage(dc), 1);
        RECT text = DrawPage(dc);
        std::string path = std::string(TQ_PICTURE_DIR) + "/printdc_" + (banded ? "banded_" : "") +
                           "shapes_text_image.png";
        std::filesystem::create_directories(TQ_PICTURE_DIR);
        HSURF rendered = banded ? winplat::RenderPrinterPage(dc) : nullptr;
        SURFOBJ* page = EngLockSurface(banded ? rendered : state_->surface);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(winplat::WriteBitmapPng(page, nullptr, path));
        EngUnlockSurface(page);
        if (rendered) EngDeleteSurface(rendered);
        // A banding page reaches the driver only at its end.
        EXPECT_EQ(Calls(), banded ? std::vector<std::string>{} : kDrawn);
        winplat::ClearDdiCalls();
        ASSERT_EQ(EndPage(dc), 1);
        EXPECT_EQ(Calls(), banded ? Concat({{"DrvStartBanding", "DrvBitBlt brush"},  // white
                                            kDrawn,
                                            {"DrvNextBand"}})
                                  : std::vector<std::string>{"DrvSendPage"});
        EXPECT_EQ(EndDoc(dc), 1);
        EXPECT_TRUE(DeleteDC(dc));
        ExpectNothingLeft();
        Png png;
        ASSERT_TRUE(ReadPng(path, &png));
        ExpectPicture(png, text);
        state_->bands.clear();
    }
}

}  // namespace
