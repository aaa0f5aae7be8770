// Drawing objects: selection, deletion, GetObjectW, stock objects, injected
// creation failures; window pictures as PNG files read back with libpng.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "screen_fixture.h"

namespace screentest {
namespace {

using ObjectsTest = ScreenTest;

TEST_F(ObjectsTest, SelectedObjectsCannotBeDeleted) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(dc, pen);
    // SelectObject returns the object it replaces, and a new DC starts with the stock black pen.
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    SetLastError(kSentinel);
    // Deletion is refused while the pen is selected, and the refusal must leave it intact: the
    // GetObjectW call below still reads its width and colour.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
    LOGPEN lp;
    EXPECT_EQ(GetObjectW(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    // Putting the old pen back releases the new one, and only then does deletion succeed.
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen)) << "a stale handle";
    // Deleting a stock object reports success but does nothing, so the type query below still
    // finds the brush.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects stay";
    EXPECT_NE(GetObjectType(GetStockObject(WHITE_BRUSH)), 0u);
    // A bitmap lives in one memory DC at a time.
    HBITMAP bm = CreateCompatibleBitmap(dc, 4, 4);
    BITMAP info;
    ASSERT_EQ(GetObjectW(bm, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmBitsPixel, 1) << "compatible with a new memory DC's 1 x 1 monochrome bitmap";
    HDC other = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBm = SelectObject(dc, bm);
    // A null result means the second DC refused the bitmap because the first still holds it.
    EXPECT_EQ(SelectObject(other, bm), nullptr);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    // The bitmap is taken out before it is deleted, for the same reason as the pen above.
    SelectObject(dc, oldBm);
    DeleteObject(bm);
    DeleteDC(other);
    DeleteDC(dc);
}

TEST_F(ObjectsTest, SaveAndRestoreBringBackAttributesAndObjects) {
    Canvas c(2, 2);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The level counts the saved states, so the first save on a fresh DC returns 1.
    int level = SaveDC(c.dc);
    EXPECT_EQ(level, 1);
    SelectObject(c.dc, red);
    SetTextColor(c.dc, RGB(9, 9, 9));
    SetBkMode(c.dc, TRANSPARENT);
    EXPECT_TRUE(RestoreDC(c.dc, level));
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
    // RestoreDC takes the state off the stack as it applies it, so the same level cannot be
    // restored twice.
    EXPECT_FALSE(RestoreDC(c.dc, 1)) << "that state is used up";
    // The deletion succeeding confirms that the restore also took the red brush out of the DC.
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_EQ(GetDeviceCaps(c.dc, BITSPIXEL), 24);
    EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSY), 96);
    EXPECT_EQ(SetMapMode(c.dc, MM_TEXT), MM_TEXT);
}

// A routine that makes and frees DCs and objects; each creation that fails
// in turn makes it fail cleanly, and then every count is back where it was.
void DrawingRoutine(bool* ok) {
    *ok = false;
    // This is the first of seven creations. The other six are attempted even if one of them fails,
    // so the clean-up at the end has to cope with nulls.
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    HBITMAP bm = CreateBitmap(16, 16, 1, 24, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
    HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
    LOGFONTW lf{};
    lf.lfHeight = -10;
    HFONT font = CreateFontIndirectW(&lf);
    LOGPALETTE pal{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE palette = CreatePalette(&pal);
    HRGN rgn = CreateRectRgn(0, 0, 8, 8);
    if (bm && pen && brush && font && palette && rgn) {
        // The previous objects are kept so that they can be put back before the deletions.
        HGDIOBJ o1 = SelectObject(dc, bm), o2 = SelectObject(dc, pen), o3 = SelectObject(dc, brush),
                o4 = SelectObject(dc, font);
        HPALETTE o5 = SelectPalette(dc, palette, FALSE);
        // The DC takes a copy of the region, so rgn stays ours and can be deleted without being
        // selected out.
        SelectClipRgn(dc, rgn);
        *ok = Ellipse(dc, 0, 0, 16, 16) && TextOutW(dc, 0, 0, u"Ab", 2);
        // Without this the pen, brush, font and bitmap would still be in use when DeleteObject is
        // called, and the live count would not return to its start.
        SelectObject(dc, o1), SelectObject(dc, o2), SelectObject(dc, o3), SelectObject(dc, o4);
        SelectPalette(dc, o5, FALSE);
    }
    for (HGDIOBJ h :
         {HGDIOBJ(bm), HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(font), HGDIOBJ(palette), HGDIOBJ(rgn)})
        if (h) DeleteObject(h);
    DeleteDC(dc);
}

TEST_F(ObjectsTest, EachCreationFailureIsCleanAndCountsReturn) {
    size_t start = winplat::LiveGdiObjects(0);
    bool ok = false;
    DrawingRoutine(&ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(winplat::LiveGdiObjects(0), start);
    // Number 1 is the DC itself and takes the early return; 2 to 7 each leave one null handle
    // among the objects, so nothing is drawn and the rest is freed.
    for (unsigned long nth = 1; nth <= 7; ++nth) {
        winplat::FailGdiCreationAt(nth);
        DrawingRoutine(&ok);
        EXPECT_FALSE(ok) << "creation " << nth << " failed";
        EXPECT_EQ(winplat::LiveGdiObjects(0), start) << nth;
    }
    // An eighth creation is never reached, so the routine succeeds. This pins the count of seven;
    // a creation added to the routine fails here and the loop above must grow with it.
    winplat::FailGdiCreationAt(8);
    DrawingRoutine(&ok);
    EXPECT_TRUE(ok) << "only seven creations";
    // The failure set for the eighth creation is still pending, so it is reset before later code
    // creates objects.
    winplat::FailGdiCreationAt(0);
}

// Reads an 8-bit RGB PNG with libpng.
bool ReadPng(const std::string& path, winplat::WindowPicture* out) {
    png_image image{};
    // libpng checks the version field, so it must be set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format is chosen between the two read calls. It decides the buffer size on the next
    // line, three bytes per pixel, and what the second call delivers.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    // The result is written only after both reads succeed, so a failure leaves out untouched.
    out->cx = image.width, out->cy = image.height;
    out->pixels.resize(size_t(image.width) * image.height);
    for (size_t i = 0; i < out->pixels.size(); ++i)
        out->pixels[i] = RGB(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    return true;
}

// The drawing sample of the review pictures.
LRESULT CALLBACK SamplePainter(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Other messages go to the default procedure. WM_PAINT must reach EndPaint below, or the
    // window stays invalid and is asked to paint again.
    if (m != WM_PAINT) return DefWindowProcW(h, m, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 160));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 0));
    // The system owns this brush, so it is not among the deletions at the end.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    RECT all{0, 0, 240, 160};
    FillRect(dc, &all, face);
    // op and ob hold the DC's original pen and brush. The later switch to the grey brush does not
    // save its predecessor, because ob is still the one to restore.
    HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, hatch);
    Rectangle(dc, 10, 10, 90, 60);
    Ellipse(dc, 100, 10, 180, 70);
    POINT tri[] = {{190, 70}, {230, 10}, {230, 70}};
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    Polygon(dc, tri, 3);
    // Both created objects must be out of the DC before they are deleted below.
    SelectObject(dc, op), SelectObject(dc, ob);
    RECT focus{10, 80, 110, 100};
    DrawFocusRect(dc, &focus);
    SetBkMode(dc, TRANSPARENT);
    RECT text{10, 110, 230, 150};
    // The length -1 means the text ends at its terminator. The ampersand is not drawn but
    // underlines the S.
    DrawTextW(dc, u"&Sample 見本 text", -1, &text, DT_CENTER | DT_WORDBREAK);
    DeleteObject(pen);
    DeleteObject(hatch);
    EndPaint(h, &ps);
    return 0;
}

TEST_F(ObjectsTest, WindowPicturesWriteAsPngAndReadBackTheSame) {
    Register(u"Sample", SamplePainter);
    HWND w = CreateWindowExW(0, u"Sample", u"Drawing sample", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20,
                             20, 260, 200, nullptr, nullptr, kInstance, nullptr);
    ASSERT_NE(w, nullptr);
    std::filesystem::create_directories(TQ_PICTURE_DIR);
    for (bool frame : {false, true}) {
        std::string path =
            std::string(TQ_PICTURE_DIR) + (frame ? "/sample_window.png" : "/sample_client.png");
        ASSERT_TRUE(winplat::WriteWindowPng(w, frame, path));
        winplat::WindowPicture want, got;
        // The picture is taken again after the file was written, so the comparison relies on the
        // window not changing in between.
        ASSERT_TRUE(winplat::TakeWindowPicture(w, frame, &want));
        ASSERT_TRUE(ReadPng(path, &got));
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
        EXPECT_EQ(got.pixels, want.pixels);
    }
    winplat::WindowPicture framed;
    ASSERT_TRUE(winplat::TakeWindowPicture(w, true, &framed));
    // 260 is the outer width given to CreateWindowExW, so the framed picture covers the whole
    // window and its corner pixel shows the frame colour.
    EXPECT_EQ(framed.cx, 260);
    EXPECT_EQ(framed.At(0, 0), GetSysColor(COLOR_WINDOWFRAME));
    DestroyWindow(w);
}

}  // namespace
}  // namespace screentest
