// The library frame: module protocol, attach and detach, the ten classes,
// the palette and the dialogs' colour routine.
#include <set>

#include "controls_fixture.h"
#include "modproto.h"

namespace ctltest {
namespace {

using FrameTest = ControlsTest;

// Only the low word decides: 0x0101 is accepted under the high words 0x0500, 0x0300 and 0. The
// last case has 0x0101 in the high word and 0 in the low one, and is refused.
TEST_F(FrameTest, EnableModuleServesTheLevelWhateverTheHighWord) {
    auto enable = Fn<PFN_ENABLEMODULE>("EnableModule");
    const struct {
        DWORD version;
        BOOL accepted;
    } cases[] = {
        {0x05000101, TRUE},  {0x03000101, TRUE},  {0x00000101, TRUE},
        {0x03000100, FALSE}, {0x03000102, FALSE}, {0x01010000, FALSE},
    };
    for (const auto& c : cases) {
        DWORD count = kSentinel;
        // The table pointer starts at a known address that is not null, so a refused call can be
        // shown to have left it alone.
        PVOID table = &count;
        EXPECT_EQ(enable(c.version, &count, &table), c.accepted) << std::hex << c.version;
        if (!c.accepted) {
            EXPECT_EQ(count, kSentinel) << "nothing written";
            EXPECT_EQ(table, &count);
            continue;
        }
        ASSERT_EQ(count, 3u);
        const auto* f = static_cast<const CTLFUNCTIONS*>(table);
        // The table must hold the same addresses as the exports, so a caller reaches one
        // implementation by either way.
        EXPECT_EQ(f->pfnZMLCntrlInit, Fn<PFN_ZMLCNTRLINIT>("ZMLCntrlInit"));
        EXPECT_EQ(f->pfnCreateZMLPalette, Fn<PFN_CREATEZMLPALETTE>("CreateZMLPalette"));
        EXPECT_EQ(f->pfnDrawBitmap, Fn<PFN_DRAWBITMAP>("DrawBitmap"));
    }
    DWORD count = kSentinel;
    EXPECT_FALSE(enable(EM_VERSION_UI, &count, nullptr)) << "no table to write";
    // The missing table has to be noticed before anything is written, or the count would already
    // be changed.
    EXPECT_EQ(count, kSentinel);
    // The exports can still be called after DisableModule; the init call reports 0.
    Fn<PFN_DISABLEMODULE>("DisableModule")();
    int globals = 0;
    EXPECT_EQ(Fn<PFN_ZMLCNTRLINIT>("ZMLCntrlInit")(&globals), 0);
}

struct ClassRow {
    LPCWSTR name;
    const char* proc;  // the exported procedure
    int extra;         // more than the layout's count where 8-byte handles need it
};
const ClassRow kClasses[] = {
    {ZML_CLASS_BUTTON, "ZmlButtonWndProc", 6},
    {ZML_CLASS_BITMAP, "ZmlBitmapWndProc", 30},
    {ZML_CLASS_SCROLL, "ZmlScrollWndProc", 42},
    {ZML_CLASS_SCROLLEX, "ZmlScrollExWndProc", 56},
    {ZML_CLASS_SCROLLRGB, "ZmlScrollRGBWndProc", 86},
    {ZML_CLASS_SPIN, "ZmlSpinWndProc", 38},
    {ZML_CLASS_TABBTN, "ZmlTabBtnWndProc", 60},
    {ZML_CLASS_STRING, "ZmlStringWndProc", 30},
    {ZML_CLASS_BMPBTN, "ZmlBmpBtnWndProc", 30},
    {ZML_CLASS_EXTBMP, "ZmlExtBmpWndProc", 30},
};

TEST_F(FrameTest, TheTenClassesAreRegisteredGloballyWithTheLibrarysInstance) {
    for (const ClassRow& c : kClasses) {
        // GetClassInfoExW needs the structure's size in its first member; the remaining members
        // start as zero.
        WNDCLASSEXW wc{sizeof wc};
        ASSERT_TRUE(GetClassInfoExW(module_, c.name, &wc)) << winplat::ToUtf8(c.name);
        // This is CS_GLOBALCLASS with CS_HREDRAW and CS_VREDRAW. Without the global bit the
        // windows made below with kInstance would not find the class.
        EXPECT_EQ(wc.style, 0x4003u);
        EXPECT_EQ(wc.cbClsExtra, 0);
        EXPECT_EQ(wc.cbWndExtra, c.extra);
        EXPECT_EQ(wc.hInstance, module_);
        EXPECT_EQ(wc.hIcon, nullptr);
        EXPECT_EQ(wc.hCursor, LoadCursorW(nullptr, IDC_ARROW));
        EXPECT_EQ(wc.hbrBackground,
                  reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
        EXPECT_EQ(wc.lpszMenuName, nullptr);
        EXPECT_EQ(wc.lpfnWndProc, Fn<WNDPROC>(c.proc));
        // A global class serves windows of any instance.
        HWND w = Control(c.name, 1, 0, u"", {0, 0, 10, 10});
        EXPECT_NE(w, nullptr) << winplat::ToUtf8(c.name);
        DestroyWindow(w);
    }
}

// LoadLibraryW has brought the attach count to 1. The direct calls of the entry point take it to 2
// and back to 1, with the thread notices leaving it alone, and FreeLibrary takes it to 0, where
// the classes and drawing objects go.
TEST_F(FrameTest, OnlyTheFirstAttachSetsUpAndOnlyTheLastDetachTearsDown) {
    auto libMain = Fn<PDLL_ENTRY>("LibMain");
    size_t loaded = winplat::LiveGdiObjects(0);
    EXPECT_EQ(loaded, live_ + 2) << "the face brush and the palette";
    // A class taken away before a second attach stays away: nothing is
    // registered again.
    ASSERT_TRUE(UnregisterClassW(ZML_CLASS_SPIN, module_));
    EXPECT_TRUE(libMain(module_, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(winplat::LiveGdiObjects(0), loaded);
    WNDCLASSEXW wc{sizeof wc};
    EXPECT_FALSE(GetClassInfoExW(module_, ZML_CLASS_SPIN, &wc));
    EXPECT_TRUE(GetClassInfoExW(module_, ZML_CLASS_BUTTON, &wc));
    EXPECT_TRUE(libMain(module_, DLL_THREAD_ATTACH, nullptr));
    EXPECT_TRUE(libMain(module_, DLL_THREAD_DETACH, nullptr));
    EXPECT_TRUE(libMain(module_, DLL_PROCESS_DETACH, nullptr));
    EXPECT_TRUE(GetClassInfoExW(module_, ZML_CLASS_BUTTON, &wc)) << "count back at 1";
    EXPECT_EQ(winplat::LiveGdiObjects(0), loaded);

    HMODULE module = module_;
    // Cleared before the call, so that TearDown does not free the library again even if the
    // assertion ends the test. The saved handle serves afterwards only as a key for looking up
    // classes.
    module_ = nullptr;
    ASSERT_TRUE(FreeLibrary(module));
    EXPECT_EQ(winplat::LiveGdiObjects(0), live_);
    for (const ClassRow& c : kClasses) EXPECT_FALSE(GetClassInfoExW(module, c.name, &wc));
}

// Classes and counters must start afresh on the second load. The new handle goes into module_, so
// TearDown frees this load like the first.
TEST_F(FrameTest, TheLibraryLoadsAgainAfterItsLastDetach) {
    ASSERT_TRUE(FreeLibrary(module_));
    module_ = LoadLibraryW(path_.c_str());
    ASSERT_NE(module_, nullptr);
    WNDCLASSEXW wc{sizeof wc};
    EXPECT_TRUE(GetClassInfoExW(module_, ZML_CLASS_STRING, &wc));
    EXPECT_EQ(wc.hInstance, module_);
}

// The cube's components are multiples of 51, red varying fastest.
PALETTEENTRY CubeEntry(int k) {
    // Counts only the colours that are not corners of the cube. The 8 corners, with each component
    // 0 or 255, are skipped, leaving 216 - 8 = 208. For k = 4, red steps 1 to 4 use up counts 0 to
    // 3, the corner at red 5 is passed over, and the next is RGB(0, 51, 0), palette entry 14.
    int i = 0;
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                bool corner = (r % 5 == 0) && (g % 5 == 0) && (b % 5 == 0);
                if (!corner && i++ == k) return {BYTE(51 * r), BYTE(51 * g), BYTE(51 * b), 0};
            }
    return {};
}

TEST_F(FrameTest, PaletteHoldsStaticColoursCubeAndKeyColour) {
    HPALETTE palette = Fn<PFN_CREATEZMLPALETTE>("CreateZMLPalette")();
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY e[256];
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, e), 256u);
    auto rgb = [](const PALETTEENTRY& p) { return RGB(p.peRed, p.peGreen, p.peBlue); };
    // Values written out by hand, so that the ends of each stretch are checked without relying on
    // CubeEntry. Entries 10 and 217 bound the cube; 218 and 239 are black.
    const struct {
        int index;
        COLORREF colour;
    } named[] = {{0, RGB(0, 0, 0)},         {1, RGB(128, 0, 0)},      {9, RGB(166, 202, 240)},
                 {10, RGB(51, 0, 0)},       {11, RGB(102, 0, 0)},     {14, RGB(0, 51, 0)},
                 {217, RGB(204, 255, 255)}, {218, RGB(0, 0, 0)},      {239, RGB(0, 0, 0)},
                 {240, RGB(204, 0, 51)},    {245, RGB(0, 0, 0)},      {246, RGB(255, 251, 240)},
                 {247, RGB(160, 160, 164)}, {255, RGB(255, 255, 255)}};
    for (const auto& n : named) EXPECT_EQ(rgb(e[n.index]), n.colour) << "entry " << n.index;
    std::set<COLORREF> cube;
    for (int i = 10; i <= 217; ++i) {
        PALETTEENTRY want = CubeEntry(i - 10);
        EXPECT_EQ(rgb(e[i]), rgb(want)) << "entry " << i;
        cube.insert(rgb(e[i]));
    }
    // Entries 10 to 217 are 208 places, so a set of this size means no colour occurs twice.
    EXPECT_EQ(cube.size(), 208u);
    for (const PALETTEENTRY& p : e) EXPECT_EQ(p.peFlags, 0);
    // The caller owns the palette. Left undeleted, it would show up in TearDown's count of drawing
    // objects.
    DeleteObject(palette);
}

// First the memory is refused, then the creation of the palette. The block count shows that
// neither way out keeps heap memory. TearDown switches both failures off.
TEST_F(FrameTest, PaletteFailsCleanlyWithoutMemory) {
    auto create = Fn<PFN_CREATEZMLPALETTE>("CreateZMLPalette");
    size_t blocks = winplat::LiveHeapBlocks();
    winplat::FailHeapAt(1);
    EXPECT_EQ(create(), nullptr);
    winplat::FailGdiCreationAt(1);
    EXPECT_EQ(create(), nullptr);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
}

TEST_F(FrameTest, DefControlProcPaintsAndColoursWithTheButtonFace) {
    auto proc = Fn<WNDPROC>("DefControlProc");
    HWND w = Parent();
    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    // The clip region limits what the erase may fill. Its right and bottom are exclusive, so (10,
    // 20) and (29, 24) are its opposite corners.
    IntersectClipRect(dc, 10, 20, 30, 25);
    EXPECT_EQ(proc(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_EQ(GetPixel(dc, 10, 20), kFace);
    EXPECT_EQ(GetPixel(dc, 29, 24), kFace);
    for (UINT msg : {WM_CTLCOLORSTATIC, WM_CTLCOLORMSGBOX}) {
        // Two colours that differ from the expected ones go in before each message, so the values
        // read back must have been set by the procedure for that message.
        SetTextColor(dc, RGB(1, 2, 3));
        SetBkColor(dc, RGB(4, 5, 6));
        LRESULT brush = proc(w, msg, reinterpret_cast<WPARAM>(dc), 0);
        EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(brush)), DWORD(OBJ_BRUSH));
        EXPECT_EQ(GetTextColor(dc), kText);
        EXPECT_EQ(GetBkColor(dc), kFace);
    }
    // Edit controls get no brush from this routine: the result is 0 and not the face brush handed
    // out for the two messages above.
    EXPECT_EQ(proc(w, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), 0), 0);
    EXPECT_EQ(proc(w, WM_PAINT, 0, 0), 0);
    ReleaseDC(w, dc);
}

}  // namespace
}  // namespace ctltest
