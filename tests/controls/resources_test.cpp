// The resources the build makes from the descriptions: found by name in
// any case, read back by the platform as bitmaps, icons and cursors, and
// the shipped library's own pictures.
#include "controls_fixture.h"
#include "screen_fixture.h"

namespace ctltest {
namespace {

using screentest::Canvas;

using ResourcesTest = ControlsTest;

// The tests load pictures from a module's resources and compare headers, sizes and drawn pixels
// with the values expected of the descriptions. This one draws an icon and a cursor over a known
// background: pixels inside the clear rectangle must keep it, and the others must show the
// picture's colour. ShippedLibraryTest loads another module, so its lookups run against the
// shipped library.
TEST_F(ResourcesTest, IconsAndCursorsDrawThroughTheirMasks) {
    const struct {
        LPCWSTR name;
        bool cursor;
        COLORREF colour;
        RECT clear;
    } cases[] = {{u"testicon", false, RGB(255, 0, 0), {0, 0, 4, 4}},
                 {u"TESTCURSOR", true, RGB(255, 255, 255), {4, 0, 8, 8}}};
    for (const auto& c : cases) {
        // DrawIconEx takes cursors as well as icons, so both kinds share one handle type and one
        // drawing path.
        HICON icon = c.cursor ? static_cast<HICON>(LoadCursorW(module_, c.name))
                              : LoadIconW(module_, c.name);
        ASSERT_NE(icon, nullptr) << winplat::ToUtf8(c.name);
        Canvas canvas(8, 8);
        canvas.Clear(RGB(0, 0, 100));
        ASSERT_TRUE(DrawIconEx(canvas.dc, 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL));
        for (LONG y = 0; y < 8; ++y)
            for (LONG x = 0; x < 8; ++x) {
                // The right and bottom bounds are exclusive: {4, 0, 8, 8} is the right half of the
                // 8 x 8 picture.
                bool clear = x >= c.clear.left && x < c.clear.right && y >= c.clear.top &&
                             y < c.clear.bottom;
                ASSERT_EQ(canvas.At(x, y), clear ? RGB(0, 0, 100) : c.colour)
                    << winplat::ToUtf8(c.name) << " " << x << "," << y;
            }
        if (c.cursor)
            DestroyCursor(static_cast<HCURSOR>(icon));
        else
            DestroyIcon(icon);
    }
}

TEST_F(ResourcesTest, BitmapHeadersCountOnlyTheColoursGiven) {
    const struct {
        LPCWSTR name;
        LONG cx, cy;
        WORD bits;
        DWORD used;
    } cases[] = {{u"TestTiles", 100, 50, 8, 50},
                 {u"TestKeyTwice", 4, 1, 8, 4},
                 {u"TestKey24", 2, 1, 24, 0},
                 {u"TestMono", 8, 2, 1, 0}};
    for (const auto& c : cases) {
        HRSRC found = FindResourceW(module_, c.name, RT_BITMAP);
        ASSERT_NE(found, nullptr);
        DWORD size = SizeofResource(module_, found);
        const auto* h =
            static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module_, found)));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, c.cx);
        EXPECT_EQ(h->biHeight, c.cy) << "bottom-up";
        EXPECT_EQ(h->biBitCount, c.bits);
        EXPECT_EQ(h->biClrUsed, c.used);
        // A used count of 0 means a full table of two to the power of the bits, so TestMono has 2
        // entries; above 8 bits there is no table.
        DWORD table = c.bits > 8 ? 0 : (c.used ? c.used : 1u << c.bits);
        // Rows are padded to 4 bytes: two pixels of 24 bits are 48 bits, which become 8 bytes.
        DWORD stride = (DWORD(c.cx) * c.bits + 31) / 32 * 4;
        // For TestTiles this is 40 + 4 * 50 + 100 * 50 = 5240 bytes, so a table filled up to 256
        // entries would fail.
        EXPECT_EQ(size, 40 + 4 * table + stride * DWORD(c.cy)) << winplat::ToUtf8(c.name);
    }
}

class ShippedLibraryTest : public ControlsTest {
protected:
    // This replaces the base SetUp without calling it, so only the library named here is loaded by
    // this fixture.
    void SetUp() override { Load("tqctls.dll"); }
};

TEST_F(ShippedLibraryTest, PicturesCarryTheKeyColourAndDrawInAnyCase) {
    auto draw = Fn<PFN_DRAWBITMAP>("DrawBitmap");
    for (LPCWSTR name : {u"HelpBitmap", u"PORTRAIT", u"landscape"}) {
        HRSRC found = FindResourceW(module_, name, RT_BITMAP);
        ASSERT_NE(found, nullptr) << winplat::ToUtf8(name);
        const auto* h =
            static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module_, found)));
        EXPECT_EQ(h->biWidth, 32);
        EXPECT_EQ(h->biHeight, 32);
        EXPECT_EQ(h->biBitCount, 8);
        // The colour table follows the 40-byte header directly, and entry 0 must be the key
        // colour.
        const auto* table = reinterpret_cast<const RGBQUAD*>(h + 1);
        EXPECT_TRUE(table[0].rgbRed == 204 && table[0].rgbGreen == 0 && table[0].rgbBlue == 51);
        Canvas c(32, 32);
        RECT r{0, 0, 32, 32};
        draw(c.dc, ZSS_KEYCOLOR, name, &r);
        EXPECT_EQ(c.At(0, 0), kFace) << "the corner shows the face";
        EXPECT_GT(c.Inked(kFace).size(), 100u) << "and the picture the rest";
    }
    // The tests above find this name in their own module; the shipped library must not contain it.
    EXPECT_EQ(FindResourceW(module_, u"TestTiles", RT_BITMAP), nullptr) << "no test pictures";
}

}  // namespace
}  // namespace ctltest
