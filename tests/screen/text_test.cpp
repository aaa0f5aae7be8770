// The built-in font: metrics, advances, the face catalogue, text output.
#include <string>

#include "screen_fixture.h"

namespace screentest {
namespace {

using TextTest = ScreenTest;

// Starts from a zeroed LOGFONTW, so weight, charset and the other fields not set here stay at
// zero. The caller owns the returned font and must select it out of its DC before deleting it.
HFONT Font(LONG height, LONG width = 0, LONG escapement = 0, LPCWSTR face = u"ＭＳ Ｐゴシック") {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    std::u16string f(face);
    // The copy brings no terminator; the zeroed structure supplies it. The name must therefore
    // have at most 31 characters, as lfFaceName holds 32.
    std::copy(f.begin(), f.end(), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

TEST_F(TextTest, MetricsGrowLinearlyWithHeight) {
    struct Case {
        LONG lfHeight, lfWidth;
        // The expected ascents equal seven eighths of the height, rounded: 12 gives 10.5 and so
        // 11, 9 gives 7.875 and so 8. The half width is half the height rounded up, 9 giving 5,
        // unless lfWidth sets it, as in the last case. A height of 0 stands for 16, and the sign
        // of the height makes no difference here.
        LONG height, ascent, half;
    } cases[] = {{-12, 0, 12, 11, 6}, {12, 0, 12, 11, 6},   {0, 0, 16, 14, 8},
                 {-9, 0, 9, 8, 5},    {-24, 0, 24, 21, 12}, {-12, 4, 12, 11, 4}};
    Canvas c(4, 4);
    for (const Case& k : cases) {
        HFONT f = Font(k.lfHeight, k.lfWidth);
        HGDIOBJ old = SelectObject(c.dc, f);
        TEXTMETRICW tm;
        ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
        EXPECT_EQ(tm.tmHeight, k.height) << k.lfHeight;
        EXPECT_EQ(tm.tmAscent, k.ascent) << k.lfHeight;
        EXPECT_EQ(tm.tmDescent, k.height - k.ascent);
        EXPECT_EQ(tm.tmAveCharWidth, k.half);
        EXPECT_EQ(tm.tmMaxCharWidth, 2 * k.half);
        INT widths[3];
        // Both ends of the character range count, so A to C fills exactly the three entries.
        ASSERT_TRUE(GetCharWidth32W(c.dc, u'A', u'C', widths));
        for (INT w : widths) EXPECT_EQ(w, k.half);
        // Half-width ASCII and katakana, full-width kana and ideographs.
        std::u16string text = u"Aｱあ漢 ";
        SIZE size;
        ASSERT_TRUE(GetTextExtentPoint32W(c.dc, text.data(), int(text.size()), &size));
        // The letter, the half-width katakana and the space take one half each, the two full-width
        // characters two halves each. At height 9 that is 3 * 5 + 4 * 5 = 35.
        EXPECT_EQ(size.cx, 3 * k.half + 2 * 2 * k.half);
        EXPECT_EQ(size.cy, k.height);
        // The old font goes back first, because a font must not be deleted while a DC still has it
        // selected.
        SelectObject(c.dc, old);
        DeleteObject(f);
    }
}

// The LPARAM must point to a vector of exactly this pair type, since the cast cannot check it.
// Returning 1 keeps the enumeration going, and EnumFontsW hands back the last value returned,
// which is why the tests compare its result with 1.
int CALLBACK Collect(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM lp) {
    auto* out = reinterpret_cast<std::vector<std::pair<std::u16string, DWORD>>*>(lp);
    out->push_back({lf->lfFaceName, type});
    EXPECT_EQ(tm->tmHeight, lf->lfHeight);
    return 1;
}

TEST_F(TextTest, CatalogueListsTrueTypeFacesWithVerticalTwinsAndRasterFaces) {
    HDC dc = GetDC(nullptr);
    std::vector<std::pair<std::u16string, DWORD>> all;
    EXPECT_EQ(EnumFontsW(dc, nullptr, Collect, reinterpret_cast<LPARAM>(&all)), 1);
    // An assertion, not an expectation, because the lines below index the first entries directly.
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0].first, u"ＭＳ Ｐゴシック");
    EXPECT_EQ(all[1].first, u"@ＭＳ Ｐゴシック");
    EXPECT_EQ(all[2].first, u"ＭＳ ゴシック");
    size_t trueType = 0, raster = 0;
    for (const auto& [face, type] : all) {
        if (type == TRUETYPE_FONTTYPE) {
            ++trueType;
            // Names that start with @ are twins themselves, so only the plain ones are looked up.
            // The search covers the whole list and does not depend on the twin coming next.
            if (face[0] != u'@') {
                bool twin = false;
                for (const auto& other : all) twin = twin || other.first == u"@" + face;
                EXPECT_TRUE(twin) << "vertical twin";
            }
        } else {
            EXPECT_EQ(type, static_cast<DWORD>(RASTER_FONTTYPE));
            ++raster;
        }
    }
    EXPECT_GE(trueType, 24u) << "12 faces and their twins";
    EXPECT_GE(raster, 1u);
    std::vector<std::pair<std::u16string, DWORD>> one;
    // Asking for a face by name gives one entry, without its @ twin.
    EnumFontsW(dc, u"ＭＳ ゴシック", Collect, reinterpret_cast<LPARAM>(&one));
    ASSERT_EQ(one.size(), 1u);
    std::vector<std::pair<std::u16string, DWORD>> none;
    // With no match the callback never runs and the result is still 1, so only the empty vector
    // shows that nothing was found.
    EXPECT_EQ(EnumFontsW(dc, u"No such face", Collect, reinterpret_cast<LPARAM>(&none)), 1);
    EXPECT_TRUE(none.empty());
    ReleaseDC(nullptr, dc);
}

// Every glyph's ink lies inside its cell; OPAQUE fills the cells with the
// background colour, TRANSPARENT leaves them.
TEST_F(TextTest, TextOutDrawsInsideTheCellsAlignedAsAsked) {
    Canvas c(60, 30);
    HFONT f = Font(-12);
    HGDIOBJ old = SelectObject(c.dc, f);
    SetTextColor(c.dc, RGB(255, 0, 0));
    SetBkColor(c.dc, RGB(0, 0, 255));
    struct Case {
        UINT align;
        int mode;
        // The text is 24 wide and 12 high with an ascent of 11. From (30, 15), right alignment
        // starts at 30 - 24 = 6, centring at 30 - 12 = 18, the baseline puts the top at 15 - 11 =
        // 4 and the bottom at 15 - 12 = 3.
        LONG left, top;  // the cell box that (30, 15) gives
    } cases[] = {{TA_LEFT | TA_TOP, OPAQUE, 30, 15},
                 {TA_RIGHT | TA_TOP, OPAQUE, 6, 15},
                 {TA_CENTER | TA_BASELINE, OPAQUE, 18, 4},
                 {TA_LEFT | TA_BOTTOM, TRANSPARENT, 30, 3}};
    for (const Case& k : cases) {
        c.Clear(0xFFFFFF);
        SetTextAlign(c.dc, k.align);
        SetBkMode(c.dc, k.mode);
        ASSERT_TRUE(TextOutW(c.dc, 30, 15, u"AB漢", 3));  // 6 + 6 + 12 wide
        PixelSet cell = RectPixels(k.left, k.top, k.left + 24, k.top + 12);
        size_t red = 0;
        for (LONG y = 0; y < 30; ++y)
            for (LONG x = 0; x < 60; ++x) {
                COLORREF px = c.At(x, y);
                if (!cell.count({x, y})) {
                    ASSERT_EQ(px, RGB(255, 255, 255)) << k.align << " at " << x << "," << y;
                    continue;
                }
                red += px == RGB(255, 0, 0);
                // A pixel in the cell is either pure text colour or plain background, so a blended
                // edge shade would fail here.
                if (px != RGB(255, 0, 0)) {
                    ASSERT_EQ(px, k.mode == OPAQUE ? RGB(0, 0, 255) : RGB(255, 255, 255));
                }
            }
        // Without this check, a call that drew no glyph at all would pass on the background alone.
        EXPECT_GT(red, 0u);
    }
    // ETO_OPAQUE fills the rectangle; ETO_CLIPPED keeps the text inside it.
    c.Clear(0xFFFFFF);
    SetTextAlign(c.dc, TA_LEFT | TA_TOP);
    SetBkMode(c.dc, TRANSPARENT);
    RECT r{2, 2, 10, 20};
    // The text starts at (0, 0), outside the rectangle, and four cells of 6 make it 24 wide, so it
    // crosses the left, top and right edges and the clipping has work to do.
    ASSERT_TRUE(ExtTextOutW(c.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWWW", 4, nullptr));
    for (const Pixel& p : c.Inked()) {
        EXPECT_TRUE(p.first >= 2 && p.first < 10 && p.second >= 2 && p.second < 20);
    }
    // Row 19 is inside the rectangle but below the 12 rows of text, so only the rectangle's fill
    // can colour it. It does so even though the background mode is TRANSPARENT.
    EXPECT_EQ(c.At(2, 19), RGB(0, 0, 255));
    SelectObject(c.dc, old);
    DeleteObject(f);
}

TEST_F(TextTest, DrawTextMeasuresBreaksAndUnderlinesPrefixes) {
    Canvas c(80, 60);
    HFONT f = Font(-10);  // half width 5
    HGDIOBJ old = SelectObject(c.dc, f);
    struct Case {
        const char16_t* text;
        UINT format;
        // A single & takes no width and && counts as one character. "two three" has 9 characters
        // and measures 45, wider than the rectangle of 40, because nothing breaks it without
        // DT_WORDBREAK.
        LONG width, height;
    } cases[] = {
        {u"OK", DT_SINGLELINE, 10, 10},
        {u"&Open", DT_SINGLELINE, 20, 10},
        {u"&&", DT_SINGLELINE, 5, 10},
        {u"&Open", DT_SINGLELINE | DT_NOPREFIX, 25, 10},
        {u"one\ntwo three", 0, 45, 20},
        {u"aaa bbb ccc", DT_WORDBREAK, 35, 20},  // rectangle 40 wide: "aaa bbb" then "ccc"
    };
    for (const Case& k : cases) {
        // Made anew for each case, because DT_CALCRECT writes the measured size back into it.
        RECT r{0, 0, 40, 50};
        int h = DrawTextW(c.dc, k.text, -1, &r, k.format | DT_CALCRECT);
        EXPECT_EQ(h, k.height) << std::string(k.text,
                                              k.text + std::char_traits<char16_t>::length(k.text));
        EXPECT_EQ(r.right - r.left, k.width);
        EXPECT_EQ(r.bottom - r.top, k.height);
    }
    // The prefixed letter is underlined on the baseline row; the others not.
    c.Clear(0xFFFFFF);
    SetBkMode(c.dc, TRANSPARENT);
    RECT r{0, 0, 80, 20};
    ASSERT_EQ(DrawTextW(c.dc, u"a&bc", -1, &r, DT_SINGLELINE), 10);
    TEXTMETRICW tm;
    GetTextMetricsW(c.dc, &tm);
    // With cells 5 wide, b covers columns 5 to 9. The text starts at row 0, so the ascent is also
    // the row number of the underline.
    for (LONG x = 0; x < 15; ++x)
        EXPECT_EQ(c.At(x, tm.tmAscent) != RGB(255, 255, 255), x >= 5 && x < 10) << x;
    // Centred in the rectangle, vertically too.
    c.Clear(0xFFFFFF);
    RECT box{0, 0, 80, 60};
    DrawTextW(c.dc, u"II", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    PixelSet ink = c.Inked();
    ASSERT_FALSE(ink.empty());
    // Each extreme starts at the opposite end, so the first ink pixel replaces it.
    LONG minX = 80, maxX = 0, minY = 60, maxY = 0;
    for (const Pixel& p : ink)
        minX = std::min(minX, p.first), maxX = std::max(maxX, p.first),
        minY = std::min(minY, p.second), maxY = std::max(maxY, p.second);
    // The two letters form a 10 x 10 block, centred at columns 35 to 44 and rows 25 to 34. Ink may
    // be smaller than its cells, so these are bounds and not exact positions.
    EXPECT_GE(minX, 35);
    EXPECT_LT(maxX, 45);
    EXPECT_GE(minY, 25);
    EXPECT_LT(maxY, 35);
    SelectObject(c.dc, old);
    DeleteObject(f);
}

TEST_F(TextTest, EscapementTurnsTheRun) {
    Canvas c(40, 40);
    // Escapement counts tenths of a degree, so 900 is a quarter turn.
    HFONT up = Font(-10, 0, 900);  // 90 degrees: the run goes up
    HGDIOBJ old = SelectObject(c.dc, up);
    SetBkMode(c.dc, TRANSPARENT);
    ASSERT_TRUE(TextOutW(c.dc, 5, 35, u"HHHH", 4));
    PixelSet ink = c.Inked();
    ASSERT_FALSE(ink.empty());
    for (const Pixel& p : ink) {
        EXPECT_GE(p.first, 5) << "the cells lie right of the start, as the text's top turns left";
        EXPECT_LE(p.second, 35);
        // Four cells of 5 make the run 20 long, so turned upwards from row 35 it may reach row 15
        // but no further.
        EXPECT_GE(p.second, 35 - 20);
    }
    SelectObject(c.dc, old);
    DeleteObject(up);
}

// A catalogue the test chooses: its faces in order, each with its type, a
// name cut to 31 characters; an empty one lists nothing; the reset brings
// the built-in catalogue back.
TEST_F(TextTest, ACatalogueChosenByTheTestIsListedInItsOrder) {
    HDC dc = GetDC(nullptr);
    // Longer than lfFaceName can hold: 31 characters and the terminator fit, so 9 of the 40 are
    // lost.
    std::u16string longName(40, u'L');
    winplat::SetFontCatalogue(
        {{u"Face A", true}, {u"@Face A", true}, {u"Raster", false}, {longName, true}});
    std::vector<std::pair<std::u16string, DWORD>> all;
    EXPECT_EQ(EnumFontsW(dc, nullptr, Collect, reinterpret_cast<LPARAM>(&all)), 1);
    using Listed = std::vector<std::pair<std::u16string, DWORD>>;
    EXPECT_EQ(all, (Listed{{u"Face A", TRUETYPE_FONTTYPE},
                           {u"@Face A", TRUETYPE_FONTTYPE},
                           {u"Raster", RASTER_FONTTYPE},
                           {longName.substr(0, 31), TRUETYPE_FONTTYPE}}));
    // An empty list replaces the whole earlier one and does not mean the built-in faces; those
    // come back only with the reset below.
    winplat::SetFontCatalogue({});
    std::vector<std::pair<std::u16string, DWORD>> none;
    EXPECT_EQ(EnumFontsW(dc, nullptr, Collect, reinterpret_cast<LPARAM>(&none)), 1);
    EXPECT_TRUE(none.empty());
    winplat::ResetFontCatalogue();
    std::vector<std::pair<std::u16string, DWORD>> builtIn;
    EnumFontsW(dc, nullptr, Collect, reinterpret_cast<LPARAM>(&builtIn));
    ASSERT_FALSE(builtIn.empty());
    EXPECT_EQ(builtIn[0].first, u"ＭＳ Ｐゴシック");
    ReleaseDC(nullptr, dc);
}

}  // namespace
}  // namespace screentest
