// A table of marks for review: every style and frame turned by the right
// angles and 30 degrees, in the seven colours, written as a PNG file and
// read back.
#include <png.h>

#include <filesystem>
#include <vector>

#include "wmark_fixture.h"

namespace wmtest {
namespace {

// Draws thirty marks, one to a cell, on a single canvas and saves it as a PNG file for a person to
// look at. Each cell goes through Select and Draw with its own record, and the ink is checked
// against the rows drawn so far. The file is then opened again to confirm that its size matches
// the canvas.
constexpr LONG kCell = 150;

bool WritePng(const Canvas& c, const std::string& path) {
    std::vector<png_byte> rgb;
    for (LONG y = 0; y < c.cy; ++y)
        for (LONG x = 0; x < c.cx; ++x) {
            COLORREF p = c.At(x, y);
            // The macros split the colour into red, green and blue bytes in the order that
            // PNG_FORMAT_RGB expects.
            rgb.insert(rgb.end(), {GetRValue(p), GetGValue(p), GetBValue(p)});
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(c.cx), image.height = png_uint_32(c.cy);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed without padding, which is how the
    // loop above laid them out, at 3 * cx bytes a row.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

TEST_F(WmarkTest, TableOfMarksIsWrittenAsAPicture) {
    const int angles[] = {0, 90, 180, 270, 30};
    const struct {
        WORD style;
        BYTE frame;
    } kinds[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 3}, {2, 1}};
    Canvas c(kCell * 6, kCell * 5);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 6; ++col) {
            const RECT place{col * kCell, row * kCell, (col + 1) * kCell, (row + 1) * kCell};
            WMDRAWREC r = TextRecord(u"DRAFT", 22);
            r.wAngle = WORD(angles[row]), r.wStyle = kinds[col].style, r.bOpt3 = kinds[col].frame;
            r.bColor = BYTE((row + col) % 7);
            r.crColor = kWatermarkColors[r.bColor];
            r.bPosition = BYTE((row * 6 + col) % WM_ANCHOR_COUNT);
            Select(&r, 72);
            LONG m[WM_MEASUREMENTS];
            ASSERT_NE(Draw(c.dc, &place, m), 0u);
            // Inked covers the whole canvas, earlier cells included, so the bound is every row up
            // to this one and not the cell alone.
            EXPECT_TRUE(Inside(c.Inked(), {0, 0, c.cx, (row + 1) * kCell}));
        }
    }
    std::filesystem::create_directories(TQ_PICTURE_DIR);
    const std::string path = std::string(TQ_PICTURE_DIR) + "/watermark_marks.png";
    ASSERT_TRUE(WritePng(c, path));
    png_image back{};
    back.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&back, path.c_str()));
    EXPECT_EQ(back.width, png_uint_32(c.cx));
    EXPECT_EQ(back.height, png_uint_32(c.cy));
    // Only the header was read. Without a finishing read, the reader's memory has to be released
    // here.
    png_image_free(&back);
}

}  // namespace
}  // namespace wmtest
