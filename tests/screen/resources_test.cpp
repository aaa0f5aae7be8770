// Resources of a module's table: lookup by number, by name in any case and
// missing; bitmaps, icons and cursors made from them.
#include <filesystem>

#include "screen_fixture.h"
#include "support/temp_root.h"

namespace screentest {
namespace {

// Copies a small resource library into a temporary root, loads it, and checks what the resource
// calls find in it and draw from it. SetUp works in a fixed order: the base class resets the
// window system, the root is set, its folders are made, the library is copied into system32 under
// that root, and only then is it loaded by its bare name. Both tests reach the resources through
// module_. TearDown unloads the library and clears the root before the base class counts leftover
// objects.
class ResourcesTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        winplat::SetRoot(root_.path());
        ASSERT_TRUE(winplat::MakeRootFolders());
        std::filesystem::copy_file(std::string(TQ_MODULE_DIR) + "/tqscreenres.dll",
                                   winplat::HostPath(u"C:\\WINDOWS\\system32\\tqscreenres.dll"));
        module_ = LoadLibraryW(u"tqscreenres.dll");
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        FreeLibrary(module_);
        winplat::SetRoot("");
        ScreenTest::TearDown();
    }
    tqtest::TempRoot root_;
    // Starts null because googletest runs TearDown even when an assertion in SetUp has stopped it
    // before the load.
    HMODULE module_ = nullptr;
};

// A number may also be written as a "#101" string. The error separates two misses: dialogs exist
// but none is 102, so the name is missing; the table has no RT_RCDATA entry, so the type is.
TEST_F(ResourcesTest, LookupByNumberByNameInAnyCaseAndMissing) {
    struct Case {
        LPCWSTR name, type;
        DWORD size;  // 0: missing
        DWORD error;
    } cases[] = {
        {MAKEINTRESOURCEW(101), RT_DIALOG, 5, 0},
        {u"#101", RT_DIALOG, 5, 0},
        {u"preview", RT_BITMAP, 0, 0},  // size filled in below
        {u"PREVIEW", RT_BITMAP, 0, 0},
        {u"Printer", RT_GROUP_ICON, 20, 0},
        {MAKEINTRESOURCEW(102), RT_DIALOG, 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {u"Preview", RT_DIALOG, 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEW(1), RT_RCDATA, 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    HRSRC byNumber = FindResourceW(module_, MAKEINTRESOURCEW(95), RT_BITMAP);
    ASSERT_NE(byNumber, nullptr);
    DWORD bitmapSize = SizeofResource(module_, byNumber);
    for (const Case& k : cases) {
        SetLastError(kSentinel);
        HRSRC r = FindResourceW(module_, k.name, k.type);
        if (k.error) {
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(GetLastError(), k.error);
            continue;
        }
        ASSERT_NE(r, nullptr);
        // The two preview rows hold 0 and are compared with the size of bitmap 95, which has the
        // same data.
        EXPECT_EQ(SizeofResource(module_, r), k.size ? k.size : bitmapSize);
        const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module_, r)));
        ASSERT_NE(data, nullptr);
        if (k.type == RT_DIALOG) {
            // The dialog's bytes are 1 to 5, so index 4 is the last one.
            EXPECT_EQ(data[4], 5);
        }
    }
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(101), RT_DIALOG), nullptr) << "no table";
}

TEST_F(ResourcesTest, BitmapsIconsAndCursorsDrawTheirPixels) {
    HBITMAP bm = LoadBitmapW(module_, u"preview");
    ASSERT_NE(bm, nullptr);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bm);
    // The bitmap's colour table in index order; the top row stores 3 2 1 0, hence colours[3 - x]
    // there.
    const COLORREF colours[4] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (LONG x = 0; x < 4; ++x) {
        EXPECT_EQ(GetPixel(mem, x, 1), colours[x]) << "bottom row";
        EXPECT_EQ(GetPixel(mem, x, 0), colours[3 - x]) << "top row";
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
    EXPECT_EQ(LoadBitmapW(module_, u"nothing"), nullptr);

    // The icon: its top half transparent, its bottom half white then black.
    HICON icon = LoadIconW(module_, u"printer");
    ASSERT_NE(icon, nullptr);
    Canvas c(10, 10);
    // Blue occurs nowhere in the icon, so transparent pixels can be told from its white and black
    // ones.
    c.Clear(RGB(0, 0, 255));
    // Width and height 0 without DI_DEFAULTSIZE mean the icon's own 8 x 8, so it covers 1 to 8 and
    // leaves (0, 0) and (9, 9) blue.
    ASSERT_TRUE(DrawIconEx(c.dc, 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
    for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 8; ++x) {
            COLORREF want = y < 4 ? RGB(0, 0, 255) : x < 4 ? RGB(255, 255, 255) : RGB(0, 0, 0);
            ASSERT_EQ(c.At(x + 1, y + 1), want) << x << "," << y;
        }
    EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(c.At(9, 9), RGB(0, 0, 255));
    EXPECT_TRUE(DestroyIcon(icon));
    // The handle died with the first call, so a second must fail.
    EXPECT_FALSE(DestroyIcon(icon));

    HCURSOR cursor = LoadCursorW(module_, MAKEINTRESOURCEW(300));
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_EQ(LoadCursorW(module_, MAKEINTRESOURCEW(301)), nullptr);
    EXPECT_NE(LoadIconW(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_EQ(winplat::LiveHandles("icon"), 1u) << "only the shared system icon";
}

}  // namespace
}  // namespace screentest
