// Font objects: metrics, transforms and glyph results over the synthetic
// and TrueType sources and the driver's device fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "freetype_reference.h"
#include "support/temp_root.h"
#include "winddi.h"
#include "winplat_test.h"

namespace {

// dp counts bytes from the start of the IFIMETRICS, not characters, hence the step through BYTE.
// The text ends at its terminating zero and is copied out.
std::u16string Name(const IFIMETRICS* ifi, PTRDIFF32 dp) {
    return reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + dp);
}

// Fetches one glyph as a bitmap, or gives null when the engine refuses. The result belongs to the
// font and holds only until the next fetch from it, so callers must finish with it first.
GLYPHDATA* Glyph(FONTOBJ* pfo, HGLYPH hg) {
    PVOID pv = nullptr;
    if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &pv) != 1) return nullptr;
    return static_cast<GLYPHDATA*>(pv);
}

class FontObj : public ::testing::Test {
protected:
    // A font left undeleted fails the test that made it.
    void TearDown() override { EXPECT_EQ(winplat::LiveFonts(), 0u); }
};

TEST_F(FontObj, SyntheticFaceCarriesItsMetricsAndTransform) {
    winplat::FontSpec spec;
    // Two pixels for each design unit, on both axes.
    spec.m11 = spec.m22 = 2;
    spec.iFace = 3;
    spec.flags = FO_EM_HEIGHT;
    FONTOBJ* a = winplat::MakeFont(spec);
    FONTOBJ* b = winplat::MakeFont(spec);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->iUniq, 0u);
    // Two fonts from the same spec still get different identifiers, so a driver that caches by
    // iUniq does not mix them up.
    EXPECT_NE(a->iUniq, b->iUniq);
    EXPECT_EQ(a->iFace, 3u);
    // The flags from the spec are added to the type that the engine chooses for a synthetic face.
    EXPECT_EQ(a->flFontType, ULONG(FO_TYPE_RASTER | FO_EM_HEIGHT));
    EXPECT_EQ(a->cxMax, 18u) << "the widest advance, 9 units, at 2 pixels a unit";

    IFIMETRICS* ifi = FONTOBJ_pifi(a);
    ASSERT_NE(ifi, nullptr);
    // The names are reached by offsets from the structure, so the block may be larger than the
    // structure itself.
    EXPECT_GE(ifi->cjThis, sizeof(IFIMETRICS));
    EXPECT_EQ(Name(ifi, ifi->dpwszFamilyName), u"Synthetic");
    EXPECT_EQ(Name(ifi, ifi->dpwszStyleName), u"Regular");
    EXPECT_EQ(ifi->fwdUnitsPerEm, 16);
    EXPECT_EQ(ifi->fwdWinAscender, 12);
    EXPECT_EQ(ifi->fsSelection, USHORT(FM_SEL_REGULAR));
    EXPECT_TRUE(ifi->flInfo & FM_INFO_TECH_BITMAP);

    XFORMOBJ* pxo = FONTOBJ_pxoGetXform(a);
    ASSERT_NE(pxo, nullptr);
    XFORML m{};
    XFORMOBJ_iGetXform(pxo, &m);
    EXPECT_EQ(m.eM11, 2.0f);
    EXPECT_EQ(m.eM22, 2.0f);
    EXPECT_EQ(m.eM12, 0.0f);
    winplat::DeleteFont(a);
    winplat::DeleteFont(b);

    // A font can be made without a transform; the accessor then gives null and not an identity
    // transform.
    spec.noXform = true;
    FONTOBJ* c = winplat::MakeFont(spec);
    EXPECT_EQ(FONTOBJ_pxoGetXform(c), nullptr);
    winplat::DeleteFont(c);
}

TEST_F(FontObj, GlyphBitsFollowTheSource) {
    FONTOBJ* pfo = winplat::MakeFont({});
    ASSERT_NE(pfo, nullptr);
    // A second source of the same kind, drawn from directly, gives the expected image without
    // going through the font object.
    auto source = winplat::fonts::MakeSyntheticSource(u"Synthetic");
    for (HGLYPH hg : {0x41u, 0x20u, 7u, 63u}) {
        GLYPHDATA* gd = Glyph(pfo, hg);
        ASSERT_NE(gd, nullptr);
        winplat::fonts::GlyphImage want;
        ASSERT_TRUE(source->Render(hg, {}, 0, &want));
        GLYPHBITS* gb = gd->gdf.pgb;
        EXPECT_EQ(gd->hg, hg);
        EXPECT_EQ(gb->sizlBitmap.cx, want.cx);
        EXPECT_EQ(gb->sizlBitmap.cy, want.cy);
        EXPECT_EQ(gb->ptlOrigin.x, want.originX);
        EXPECT_EQ(gb->ptlOrigin.y, want.originY);
        // aj is the variable tail of the structure and carries no length, so the number of bytes
        // comes from the expected image.
        EXPECT_EQ(std::vector<BYTE>(gb->aj, gb->aj + want.rows.size()), want.rows);
        EXPECT_EQ(gd->fxD, want.advanceX);
        EXPECT_EQ(gd->ptqD.x.HighPart, want.advanceX);
        // y grows downward in the bitmap's origin but ink heights grow upward, and they are in
        // sixteenths of a pixel. An origin at y = -12 would give an ink top of 12 * 16 = 192.
        EXPECT_EQ(gd->fxInkTop, -want.originY * 16) << "ink stands on the baseline";
        EXPECT_EQ(gd->fxInkBottom, 0);
        // fxA is where the ink starts and fxAB where it ends, so their difference is the bitmap's
        // width in sixteenths.
        EXPECT_EQ(gd->fxAB - gd->fxA, want.cx * 16);
    }
    winplat::DeleteFont(pfo);
}

TEST_F(FontObj, AnEarlierGlyphResultIsPoisoned) {
    FONTOBJ* pfo = winplat::MakeFont({});
    GLYPHDATA* first = Glyph(pfo, 0x41);
    ASSERT_NE(first, nullptr);
    // Both the pointer to the bits and their width are saved now, because the next fetch
    // overwrites the structure they are read from.
    GLYPHBITS* firstBits = first->gdf.pgb;
    LONG cx = firstBits->sizlBitmap.cx;
    GLYPHDATA* second = Glyph(pfo, 0x42);
    ASSERT_NE(second, nullptr);
    // The new result must lie in a different block, or the bytes checked below would be those of
    // the second glyph.
    ASSERT_NE(second, first);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(first);
    // The old block stays readable while the font lives, but each byte is replaced, so a driver
    // that keeps a stale pointer reads obvious rubbish and not a plausible glyph.
    for (size_t i = 0; i < sizeof(GLYPHDATA); ++i) ASSERT_EQ(bytes[i], winplat::kGlyphPoison) << i;
    EXPECT_NE(firstBits->sizlBitmap.cx, cx);
    EXPECT_EQ(second->hg, 0x42u) << "the newest stays whole";
    winplat::DeleteFont(pfo);
}

TEST_F(FontObj, RefusesWhatItCannotGive) {
    FONTOBJ* pfo = winplat::MakeFont({});
    HGLYPH hg[2] = {0x41, 0x42};
    PVOID pv = nullptr;
    FONTOBJ foreign{};
    // Each case differs from a good call in one respect: outlines instead of bits, more than one
    // glyph at a time, no handle array, or a font object that the engine did not make.
    struct Case {
        FONTOBJ* font;
        ULONG mode, count;
        HGLYPH* handles;
        DWORD error;
    } cases[] = {
        {pfo, FO_PATHOBJ, 1, hg, ERROR_NOT_SUPPORTED},
        {pfo, FO_GLYPHBITS, 2, hg, ERROR_INVALID_PARAMETER},
        {pfo, FO_GLYPHBITS, 1, nullptr, ERROR_INVALID_PARAMETER},
        {&foreign, FO_GLYPHBITS, 1, hg, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // Reset for each case, so that an error left by the case before cannot pass for this one.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(FONTOBJ_cGetGlyphs(c.font, c.mode, c.count, c.handles, &pv), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }
    HGLYPH missing = 0x10000;
    EXPECT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &missing, &pv), 0u);
    EXPECT_EQ(FONTOBJ_pifi(&foreign), nullptr);
    EXPECT_EQ(FONTOBJ_pxoGetXform(&foreign), nullptr);
    // Without memory for the result.
    size_t blocks = winplat::LiveEngineBlocks();
    // Makes the next engine allocation fail. 0 switches this off again, which must happen before
    // the following calls that need memory.
    winplat::FailEngineAllocAt(1);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, hg, &pv), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    winplat::FailEngineAllocAt(0);
    // The failed fetch must have given back whatever it took before it ran out.
    EXPECT_EQ(winplat::LiveEngineBlocks(), blocks);
    winplat::DeleteFont(pfo);
}

TEST_F(FontObj, GlyphFetchesAreCountedAndOneCanFail) {
    FONTOBJ* pfo = winplat::MakeFont({});
    ASSERT_NE(pfo, nullptr);
    // The counter is read as a difference, since it may already hold fetches made by other tests.
    const unsigned long before = winplat::GlyphFetches();
    EXPECT_NE(Glyph(pfo, 'A'), nullptr);
    // Counted from this call: the fetch of B is the first and succeeds, C is the second and fails,
    // and D succeeds because only that one fetch was chosen.
    winplat::FailGlyphFetchAt(2);
    EXPECT_NE(Glyph(pfo, 'B'), nullptr);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(Glyph(pfo, 'C'), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_NE(Glyph(pfo, 'D'), nullptr);
    winplat::FailGlyphFetchAt(0);
    // The fetch that failed is counted too, so the four requests A to D give 4.
    EXPECT_EQ(winplat::GlyphFetches() - before, 4u);
    winplat::DeleteFont(pfo);
}

// Compares the engine's bitmap with one that FreeType draws from the same file, for each of the
// four quarter turns. Size, origin and every byte of the rows must agree.
TEST_F(FontObj, TrueTypeGlyphsEqualFreeTypeMonoAtQuarterTurns) {
    std::vector<BYTE> file = fttest::ReadFile(fttest::kDejaVu);
    ASSERT_FALSE(file.empty());
    for (int q = 0; q < 4; ++q) {
        // The 40 here is passed to FreeTypeReference as well; both sides must use the same size
        // for the bitmaps to match.
        winplat::fonts::Transform t = fttest::Turned(q, 40, 2048);
        winplat::FontSpec spec;
        spec.trueType = true;
        spec.file = fttest::kDejaVu;
        spec.m11 = t.m11, spec.m12 = t.m12, spec.m21 = t.m21, spec.m22 = t.m22;
        FONTOBJ* pfo = winplat::MakeFont(spec);
        ASSERT_NE(pfo, nullptr);
        EXPECT_EQ(pfo->flFontType, ULONG(FO_TYPE_TRUETYPE));
        winplat::StringSpec text;
        text.text = u"g";
        // A string is made only to learn the glyph handle of the character, which is then read
        // from its first position.
        STROBJ* str = winplat::MakeString(pfo, text);
        ASSERT_NE(str, nullptr);
        GLYPHDATA* gd = Glyph(pfo, str->pgp[0].hg);
        ASSERT_NE(gd, nullptr);
        fttest::GlyphImage want = fttest::FreeTypeReference(file, u'g', q, 40);
        const GLYPHBITS* gb = gd->gdf.pgb;
        EXPECT_EQ(gb->sizlBitmap.cx, want.cx) << "quarter " << q;
        EXPECT_EQ(gb->sizlBitmap.cy, want.cy);
        EXPECT_EQ(gb->ptlOrigin.x, want.originX);
        EXPECT_EQ(gb->ptlOrigin.y, want.originY);
        EXPECT_EQ(std::vector<BYTE>(gb->aj, gb->aj + want.rows.size()), want.rows);
        // The string was built on the font, so it is deleted first.
        winplat::DeleteString(str);
        winplat::DeleteFont(pfo);
    }
}

// The face's IFIMETRICS against FreeType's reading of the same tables.
TEST_F(FontObj, TrueTypeMetricsComeFromTheFace) {
    // FreeType opens the same file on its own, so the expected numbers do not pass through the
    // engine's reader.
    FT_Library lib;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, fttest::kDejaVu, 0, &face), 0);
    winplat::FontSpec spec;
    spec.trueType = true;
    spec.file = fttest::kDejaVu;
    FONTOBJ* pfo = winplat::MakeFont(spec);
    ASSERT_NE(pfo, nullptr);
    IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    ASSERT_NE(ifi, nullptr);
    EXPECT_EQ(Name(ifi, ifi->dpwszFamilyName), u"DejaVu Sans");
    EXPECT_EQ(ifi->fwdUnitsPerEm, face->units_per_EM);
    EXPECT_EQ(ifi->fwdMacAscender, face->ascender);
    EXPECT_EQ(ifi->fwdUnderscorePosition, face->underline_position);
    EXPECT_EQ(ifi->rclFontBox.right, face->bbox.xMax);
    EXPECT_EQ(ifi->fwdMaxCharInc, face->max_advance_width);
    // The spec asks for no weight or slant, and the face reports itself as regular.
    EXPECT_EQ(ifi->fsSelection, USHORT(FM_SEL_REGULAR));
    EXPECT_TRUE(ifi->flInfo & FM_INFO_TECH_TRUETYPE);
    EXPECT_TRUE(ifi->flInfo & FM_INFO_ARB_XFORMS);
    // The two lowest bits of this field hold the pitch, and the higher ones the family, so they
    // are masked before comparing.
    EXPECT_EQ(ifi->jWinPitchAndFamily & 3, 2) << "variable pitch";
    winplat::DeleteFont(pfo);
    // The face belongs to the library, so it is released before it.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

// Faces found by family in C:\WINDOWS\Fonts, simulating what they lack.
class FontFolder : public tqtest::RootTest {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // The host directory that stands for C:\WINDOWS\Fonts in the test's own root.
        fs::path fonts = root_.host("c/WINDOWS/Fonts");
        fs::create_directories(fonts);
        // The sans family gets an upright and a bold face but no italic, and the serif family only
        // an italic one, so that some requests below can be met only by simulation.
        for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif-Italic.ttf"})
            fs::copy_file(fs::path("/usr/share/fonts/truetype/dejavu") / f, fonts / f);
    }
};

TEST_F(FontFolder, FindsTheNearestFaceAndSimulatesTheRest) {
    // style names the face that must be chosen, and sims what must be added to it. Bold italic
    // sans takes the Bold face and simulates the slant; bold italic serif takes the Italic face
    // and simulates the weight. The second row shows that case in the family name is ignored.
    struct Case {
        std::u16string family;
        LONG weight;
        bool italic;
        const char16_t* style;
        FLONG sims;
    } cases[] = {
        {u"DejaVu Sans", 400, false, u"Book", 0},
        {u"dejavu sans", 700, false, u"Bold", 0},
        {u"DejaVu Sans", 700, true, u"Bold", FO_SIM_ITALIC},
        {u"DejaVu Sans", 400, true, u"Book", FO_SIM_ITALIC},
        {u"DejaVu Serif", 700, true, u"Italic", FO_SIM_BOLD},
    };
    for (const Case& c : cases) {
        winplat::FontSpec spec;
        spec.trueType = true;
        spec.family = c.family;
        spec.weight = c.weight;
        spec.italic = c.italic;
        FONTOBJ* pfo = winplat::MakeFont(spec);
        ASSERT_NE(pfo, nullptr) << winplat::ToUtf8(c.family);
        IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
        EXPECT_EQ(Name(ifi, ifi->dpwszStyleName), c.style);
        // Masked to the two simulation bits, because flFontType also carries the font's type.
        EXPECT_EQ(pfo->flFontType & (FO_SIM_BOLD | FO_SIM_ITALIC), c.sims);
        winplat::DeleteFont(pfo);
    }
    winplat::FontSpec spec;
    spec.trueType = true;
    spec.family = u"DejaVu Serif";  // only an italic face: upright cannot be made
    EXPECT_EQ(winplat::MakeFont(spec), nullptr);
    spec.family = u"No Such Face";
    SetLastError(0xdeadbeef);
    EXPECT_EQ(winplat::MakeFont(spec), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// A driver with one device font: characters 0x20 to 0x7E, glyph handles
// 0x100 above them, every glyph 500 units wide.
struct DeviceDriver {
    IFIMETRICS ifi{};
    // The handle at index i belongs to the character 0x20 + i, which is how a run of the glyph set
    // pairs characters with handles.
    HGLYPH handles[95];
    // FD_GLYPHSET ends in its array of runs. The union reserves bytes for the structure and a run
    // after it, so that awcrun[0] has storage.
    union {
        FD_GLYPHSET set;
        BYTE room[sizeof(FD_GLYPHSET) + sizeof(WCRUN)];
    };
    int dataCalls = 0;
    HGLYPH lastGlyph = 0;
    bool refuseFont = false;
};
// Its address also serves as the DHPDEV, which lets QueryFont check that the engine passed the
// right device along.
DeviceDriver g_driver;

PIFIMETRICS WINAPI QueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG_PTR* id) {
    *id = 0;
    // Face 1 of this device is the one that exists. refuseFont lets a test take it away without
    // changing the hooks.
    return dhpdev == reinterpret_cast<DHPDEV>(&g_driver) && iFace == 1 && !g_driver.refuseFont
               ? &g_driver.ifi
               : nullptr;
}

PVOID WINAPI QueryTree(DHPDEV, ULONG_PTR, ULONG, ULONG iMode, ULONG_PTR* id) {
    *id = 0;
    // Only the glyph set is provided; a request for any other table gets null.
    return iMode == QFT_GLYPHSET ? &g_driver.set : nullptr;
}

LONG WINAPI QueryData(DHPDEV, FONTOBJ*, ULONG iMode, HGLYPH hg, GLYPHDATA* gd, PVOID, ULONG) {
    ++g_driver.dataCalls;
    g_driver.lastGlyph = hg;
    // -1 reports failure for every mode but the one that asks for the metrics and the bitmap
    // together.
    if (iMode != QFD_GLYPHANDBITMAP) return -1;
    // The engine may ask without a GLYPHDATA, so it is filled in only when given.
    if (gd) {
        *gd = GLYPHDATA{};
        gd->hg = hg;
        // The widths are already in device units: 500 design units at a scale of 0.1 are 50
        // pixels, or 800 sixteenths.
        gd->fxD = gd->fxAB = 500 / 10 * 16;
        gd->fxInkTop = 40 * 16;
        gd->fxInkBottom = -10 * 16;
        gd->ptqD.x.HighPart = gd->fxD;
    }
    // Success with a size of 0: there are no bitmap bytes to copy.
    return 0;
}

class DeviceFont : public ::testing::Test {
protected:
    void SetUp() override {
        // This must come first, because it clears the metrics, handles and glyph set that the
        // lines below fill in.
        g_driver = DeviceDriver{};
        g_driver.ifi.cjThis = sizeof(IFIMETRICS);
        g_driver.ifi.fwdUnitsPerEm = 1000;
        g_driver.ifi.fwdMaxCharInc = 1000;
        g_driver.ifi.wcDefaultChar = u'?';
        // 'A' is 0x41, so i = 0x21 and its handle is 0x141.
        for (HGLYPH i = 0; i < 95; ++i) g_driver.handles[i] = 0x120 + i;
        g_driver.set.cRuns = 1;
        g_driver.set.cGlyphsSupported = 95;
        // One run of 95 characters from 0x20 covers the set up to 0x7E. It points at the handle
        // array inside g_driver, which lives as long as the program.
        g_driver.set.awcrun[0] = {0x20, 95, g_driver.handles};
        spec_.queryFont = QueryFont;
        spec_.queryTree = QueryTree;
        spec_.queryData = QueryData;
        spec_.dhpdev = reinterpret_cast<DHPDEV>(&g_driver);
        // At 1000 units per em this gives an em of 100 pixels, and the fwdMaxCharInc of 1000
        // becomes the cxMax of 100 that the test expects.
        spec_.m11 = spec_.m22 = 0.1;
    }
    void TearDown() override { EXPECT_EQ(winplat::LiveFonts(), 0u); }
    winplat::DeviceFontSpec spec_;
};

TEST_F(DeviceFont, AnsweredByTheDriversHooks) {
    FONTOBJ* pfo = winplat::MakeDeviceFont(spec_);
    ASSERT_NE(pfo, nullptr);
    EXPECT_EQ(pfo->flFontType, ULONG(FO_TYPE_DEVICE));
    // The accessor returns the driver's own structure and not a copy, so the driver has to keep it
    // alive for as long as the font.
    EXPECT_EQ(FONTOBJ_pifi(pfo), &g_driver.ifi);
    EXPECT_EQ(pfo->cxMax, 100u);

    winplat::StringSpec text;
    text.text = u"A\u00e9";
    STROBJ* str = winplat::MakeString(pfo, text);
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(str->pgp[0].hg, 0x120u + 0x41 - 0x20);
    // U+00E9 lies outside the single run, so wcDefaultChar is used: '?' is 0x3F, which gives 0x120
    // + 0x1F = 0x13F.
    EXPECT_EQ(str->pgp[1].hg, 0x120u + u'?' - 0x20) << "outside the set: the default character";
    EXPECT_EQ(str->pgp[1].ptl.x, 50) << "placed by the driver's advance";

    GLYPHDATA* gd = Glyph(pfo, str->pgp[0].hg);
    ASSERT_NE(gd, nullptr);
    // The handle reaches the driver's hook unchanged.
    EXPECT_EQ(g_driver.lastGlyph, str->pgp[0].hg);
    EXPECT_EQ(gd->fxD, 50 * 16);
    ASSERT_NE(gd->gdf.pgb, nullptr);
    // QueryData supplied metrics only, yet the bitmap pointer is set and refers to one a single
    // pixel wide, so a caller can follow it.
    EXPECT_EQ(gd->gdf.pgb->sizlBitmap.cx, 1) << "a device font has no bitmap of its own";
    winplat::DeleteString(str);
    winplat::DeleteFont(pfo);
}

TEST_F(DeviceFont, NoneWithoutTheDriversMetrics) {
    // QueryFont now gives null, as a driver without the asked face would.
    g_driver.refuseFont = true;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(winplat::MakeDeviceFont(spec_), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    spec_.queryData = nullptr;
    EXPECT_EQ(winplat::MakeDeviceFont(spec_), nullptr);
    // A refused font must not leave behind a transform made for it.
    EXPECT_EQ(winplat::LiveXforms(), 0u);
}

}  // namespace
