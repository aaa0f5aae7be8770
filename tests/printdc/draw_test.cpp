// Drawing on printer DCs through the test driver: each call reaches the
// hook the surface asks for, or is broken down by the engine into the
// hooks it has; the engine's breakdown paints what a memory DC over a DIB
// section paints; a failing hook fails the call and leaves nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "printdc_fixture.h"
#include "scene.h"

namespace {

using namespace tqtest;

// Drawing() uses this table both to pick the drawing hooks out of the log and to hold each one
// against the surface's mask. Hooks without an entry, such as DrvRealizeBrush, are dropped by
// Drawing(), so a test that wants them reads state_->received itself.
const std::map<std::string, FLONG> kHookBits = {
    {"DrvBitBlt", HOOK_BITBLT},         {"DrvCopyBits", HOOK_COPYBITS},
    {"DrvStretchBlt", HOOK_STRETCHBLT}, {"DrvStrokePath", HOOK_STROKEPATH},
    {"DrvFillPath", HOOK_FILLPATH},     {"DrvStrokeAndFillPath", HOOK_STROKEANDFILLPATH},
    {"DrvTextOut", HOOK_TEXTOUT}};

// A test calls Open(), draws on dc_, reads Drawing() and then calls Close(). Checks for leftover
// objects belong after Close(), because the DC is alive until then.
class PrintDrawTest : public PrinterDcTest {
protected:
    // The hooks and capabilities are put into the shared state before Create(), so the device and
    // its surface are made with them. A different mask needs another Open().
    void Open(FLONG hooks, FLONG gcaps) {
        state_->hooks = hooks;
        state_->gcaps = gcaps;
        dc_ = Create();
        ASSERT_NE(dc_, nullptr);
        ASSERT_GT(StartDocW(dc_, &doc_), 0);
        ASSERT_EQ(StartPage(dc_), 1);
        // Drops what was logged for creating the DC and starting the document and page, so a test
        // counts only the calls its own drawing causes.
        state_->received.clear();
    }
    // Expects every step to succeed, so a test that made a hook fail clears state_->answers first.
    void Close() {
        EXPECT_EQ(EndPage(dc_), 1);
        EXPECT_EQ(EndDoc(dc_), 1);
        EXPECT_TRUE(DeleteDC(dc_));
    }
    // The drawing hooks the driver received, each in the surface's mask.
    std::vector<std::string> Drawing() {
        // Reads the log without emptying it: a second call returns the earlier lines again, along
        // with the newer ones.
        std::vector<std::string> lines;
        for (const std::string& line : state_->received) {
            // The hook's name is the text before the first space. For a line with no space, find
            // gives npos and substr takes the whole line.
            auto bit = kHookBits.find(line.substr(0, line.find(' ')));
            if (bit == kHookBits.end()) continue;
            // A hook called without its bit in the mask fails the test here, but its line is still
            // kept, so the caller's comparison shows it too.
            EXPECT_TRUE(state_->hooks & bit->second) << line << " is outside the mask";
            lines.push_back(line);
        }
        return lines;
    }
    HDC dc_ = nullptr;
};

// One row of a table-driven test: the surface's hooks and capabilities, the driver's forced
// answers, one drawing call, and the log that must result.
struct FallbackCase {
    const char* name;
    FLONG hooks, gcaps;
    // Forced return values by hook name. For the path and text hooks, FALSE hands the work back to
    // the engine, which tries its next way, while DDI_ERROR fails the whole call with nothing
    // tried after it. For DrvBitBlt, the last resort, FALSE already fails the call.
    std::map<std::string, BOOL> answers;
    std::function<BOOL(HDC)> draw;
    // The start of each drawing hook's line, in order.
    std::vector<std::string> expected;
    // Defaulted so that only the rows expecting a failure have to spell it out.
    bool succeeds = true;
};

// Fills with the DC's default brush and outlines with its default pen, which is why a single call
// gives two drawing steps in most rows. The default fill mode is alternate, seen as mode=1.
BOOL DrawPolygon(HDC dc) { return Polygon(dc, kTriangle, 3); }
// Asks for a winding fill. On a surface with only GCAPS_ALTERNATEFILL, DrvFillPath must be passed
// over, although it is hooked.
BOOL DrawWindingPolygon(HDC dc) {
    SetPolyFillMode(dc, WINDING);
    return Polygon(dc, kTriangle, 3);
}
// Four points are a start, two controls and an end, so exactly one curve: curves=1 when the driver
// takes Beziers.
BOOL DrawBezier(HDC dc) { return PolyBezier(dc, kCurve, 4); }
// A solid pen 5 wide is geometric, so it is either stroked by a driver with GCAPS_GEOMETRICWIDE or
// widened into an area and filled. The polyline stays open: three points give curves=2, where the
// closed triangle gives 3.
BOOL DrawWideLine(HDC dc) {
    HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    BOOL ok = Polyline(dc, kTriangle, 3);
    // The old pen goes back in before the delete, since a pen must not be deleted while it is
    // selected into a DC.
    SelectObject(dc, old);
    DeleteObject(pen);
    return ok;
}
BOOL DrawLine(HDC dc) {
    MoveToEx(dc, 2, 2, nullptr);
    return LineTo(dc, 50, 30);
}
// A mix holds the background's raster operation in its high byte and the foreground's in its low
// byte. Transparent mode makes the background R2_NOP (0B) and the pen here is R2_XORPEN (07),
// hence mix=0B07; the opaque default with R2_COPYPEN gives 0D0D.
BOOL DrawXorLine(HDC dc) {
    SetROP2(dc, R2_XORPEN);
    SetBkMode(dc, TRANSPARENT);
    return DrawLine(dc);
}
BOOL DrawRectangle(HDC dc) { return Rectangle(dc, 4, 4, 30, 20); }
BOOL DrawEllipse(HDC dc) { return Ellipse(dc, 4, 4, 30, 20); }
// FillPath draws no outline, so one hook call is expected. Two lines plus the edge added by
// CloseFigure make the curves=3 of its row. The && chain stops at the first step that fails.
BOOL DrawPathFill(HDC dc) {
    return BeginPath(dc) && MoveToEx(dc, 4, 4, nullptr) && LineTo(dc, 40, 10) &&
           LineTo(dc, 12, 40) && CloseFigure(dc) && EndPath(dc) && FillPath(dc);
}
// The clip stays on the DC afterwards; this does no harm to later rows, as each opens a DC of its
// own.
BOOL DrawClippedPolygon(HDC dc) {
    IntersectClipRect(dc, 0, 0, 20, 20);
    return Polygon(dc, kTriangle, 3);
}
// StretchDIBits returns the number of source lines it used, so success is 2, the image's height,
// and not the 16 lines painted.
BOOL DrawStretchedImage(HDC dc) {
    Image image;
    return StretchDIBits(dc, 8, 8, 16, 16, 0, 0, 2, 2, image.bits, &image.bmi, DIB_RGB_COLORS,
                         SRCCOPY) == 2;
}
// The source and target are the same size, so no stretching is involved. The result is again a
// count of lines, 2 for the whole image.
BOOL DrawCopiedImage(HDC dc) {
    Image image;
    return SetDIBitsToDevice(dc, 8, 8, 2, 2, 0, 0, 0, 2, image.bits, &image.bmi, DIB_RGB_COLORS) ==
           2;
}

// Each expected string is only the start of a log line, so a row spells out just what it is about,
// but the number of lines must match exactly. In rop4 both bytes are the same when no mask is
// used: F0F0 copies the brush, CCCC copies the source. A fill or stroke done as a blit carries its
// shape in the clip, which is why those lines say clip=complex, while a path given to a hook keeps
// the page's own clip, trivial or rect.
const FallbackCase kFallbacks[] = {
    {"FillsAndStrokesAsBlitsUnderTheirRegion",
     HOOK_BITBLT,
     0,
     {},
     DrawPolygon,
     {"DrvBitBlt rop4=F0F0 clip=complex src=none", "DrvBitBlt rop4=F0F0 clip=complex src=none"}},
    {"FillGoesToFillPathInItsMode",
     HOOK_BITBLT | HOOK_FILLPATH,
     GCAPS_ALTERNATEFILL,
     {},
     DrawPolygon,
     {"DrvFillPath mix=0D0D clip=trivial lines curves=3 mode=1", "DrvBitBlt rop4=F0F0"}},
    {"FillWithoutItsModeCapabilityIsBlitted",
     HOOK_BITBLT | HOOK_FILLPATH,
     GCAPS_ALTERNATEFILL,
     {},
     DrawWindingPolygon,
     {"DrvBitBlt rop4=F0F0 clip=complex", "DrvBitBlt rop4=F0F0 clip=complex"}},
    {"FillPathFalseIsBlittedUnderTheRegion",
     HOOK_BITBLT | HOOK_FILLPATH,
     GCAPS_ALTERNATEFILL,
     {{"DrvFillPath", FALSE}},
     DrawPolygon,
     {"DrvFillPath", "DrvBitBlt rop4=F0F0 clip=complex", "DrvBitBlt"}},
    {"FillPathErrorFailsTheCall",
     HOOK_BITBLT | HOOK_FILLPATH,
     GCAPS_ALTERNATEFILL,
     {{"DrvFillPath", BOOL(DDI_ERROR)}},
     DrawPolygon,
     {"DrvFillPath"},
     false},
    {"BeziersFlattenedWithoutTheCapability",
     HOOK_STROKEPATH,
     0,
     {},
     DrawBezier,
     {"DrvStrokePath mix=0D0D clip=trivial lines"}},
    {"BeziersGivenWithTheCapability",
     HOOK_STROKEPATH,
     GCAPS_BEZIERS,
     {},
     DrawBezier,
     {"DrvStrokePath mix=0D0D clip=trivial beziers curves=1 cosmetic"}},
    {"WidePenWidenedIntoFillPath",
     HOOK_BITBLT | HOOK_STROKEPATH | HOOK_FILLPATH,
     GCAPS_WINDINGFILL,
     {},
     DrawWideLine,
     {"DrvFillPath mix=0D0D clip=trivial lines"}},
    {"WidePenStrokedWithTheCapability",
     HOOK_STROKEPATH,
     GCAPS_GEOMETRICWIDE,
     {},
     DrawWideLine,
     {"DrvStrokePath mix=0D0D clip=trivial lines curves=2 geometric"}},
    {"WideStrokeFalseFilledByTheEngine",
     HOOK_BITBLT | HOOK_STROKEPATH | HOOK_FILLPATH,
     GCAPS_GEOMETRICWIDE | GCAPS_WINDINGFILL,
     {{"DrvStrokePath", FALSE}},
     DrawWideLine,
     {"DrvStrokePath", "DrvFillPath mix=0D0D clip=trivial lines"}},
    {"CosmeticStrokeFalseBlitted",
     HOOK_BITBLT | HOOK_STROKEPATH,
     0,
     {{"DrvStrokePath", FALSE}},
     DrawLine,
     {"DrvStrokePath", "DrvBitBlt rop4=F0F0 clip=complex"}},
    {"StrokePathErrorFailsTheCall",
     HOOK_BITBLT | HOOK_STROKEPATH,
     0,
     {{"DrvStrokePath", BOOL(DDI_ERROR)}},
     DrawLine,
     {"DrvStrokePath"},
     false},
    {"MixHasNoBackgroundWhenTransparent",
     HOOK_STROKEPATH,
     0,
     {},
     DrawXorLine,
     {"DrvStrokePath mix=0B07"}},
    {"RectangleIsOneStrokeAndFill",
     HOOK_STROKEANDFILLPATH,
     GCAPS_ALTERNATEFILL,
     {},
     DrawRectangle,
     {"DrvStrokeAndFillPath mix=0D0D clip=trivial lines curves=4 mode=1"}},
    {"EllipseIsFourBeziers",
     HOOK_STROKEANDFILLPATH,
     GCAPS_ALTERNATEFILL | GCAPS_BEZIERS,
     {},
     DrawEllipse,
     {"DrvStrokeAndFillPath mix=0D0D clip=trivial beziers curves=5 mode=1"}},
    {"StrokeAndFillFalseIsFillThenStroke",
     HOOK_BITBLT | HOOK_STROKEANDFILLPATH | HOOK_FILLPATH | HOOK_STROKEPATH,
     GCAPS_ALTERNATEFILL,
     {{"DrvStrokeAndFillPath", FALSE}},
     DrawPolygon,
     {"DrvStrokeAndFillPath", "DrvFillPath mix=0D0D", "DrvStrokePath mix=0D0D"}},
    {"StrokeAndFillErrorFailsTheCall",
     HOOK_STROKEANDFILLPATH | HOOK_FILLPATH,
     GCAPS_ALTERNATEFILL,
     {{"DrvStrokeAndFillPath", BOOL(DDI_ERROR)}},
     DrawPolygon,
     {"DrvStrokeAndFillPath"},
     false},
    {"PathIsFilledAsRecorded",
     HOOK_FILLPATH,
     GCAPS_ALTERNATEFILL,
     {},
     DrawPathFill,
     {"DrvFillPath mix=0D0D clip=trivial lines curves=3 mode=1"}},
    {"ClipReachesTheHook",
     HOOK_BITBLT | HOOK_FILLPATH,
     GCAPS_ALTERNATEFILL,
     {},
     DrawClippedPolygon,
     {"DrvFillPath mix=0D0D clip=rect", "DrvBitBlt"}},
    {"StretchGoesToStretchBlt",
     HOOK_BITBLT | HOOK_STRETCHBLT,
     0,
     {},
     DrawStretchedImage,
     {"DrvStretchBlt clip=rect mode=3"}},
    {"StretchWithoutTheHookIsBlittedStretched",
     HOOK_BITBLT,
     0,
     {},
     DrawStretchedImage,
     {"DrvBitBlt rop4=CCCC clip=rect src=5"}},
    {"CopyWithoutBitBltGoesToCopyBits",
     HOOK_COPYBITS,
     0,
     {},
     DrawCopiedImage,
     {"DrvCopyBits clip=rect"}},
    {"BlitFalseFailsTheCall",
     HOOK_BITBLT,
     0,
     {{"DrvBitBlt", FALSE}},
     DrawPolygon,
     {"DrvBitBlt"},
     false},
};

TEST_F(PrintDrawTest, EachCallReachesItsHookOrTheEnginesBreakdown) {
    for (const FallbackCase& c : kFallbacks) {
        SCOPED_TRACE(c.name);
        state_->answers = c.answers;
        Open(c.hooks, c.gcaps);
        // A marker value, so that an error code left by an earlier call cannot pass for the one
        // the failing hook sets.
        SetLastError(0xDEADBEEF);
        BOOL ok = c.draw(dc_);
        EXPECT_EQ(ok != FALSE, c.succeeds);
        if (!c.succeeds) {
            // The driver's own error must reach the caller, not one set while the engine gives up
            // and cleans up.
            EXPECT_EQ(GetLastError(), state_->error);
        }
        std::vector<std::string> lines = Drawing();
        // Fatal on a mismatch because the loop below indexes both lists by the same i.
        ASSERT_EQ(lines.size(), c.expected.size()) << (lines.empty() ? "" : lines[0]);
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].rfind(c.expected[i], 0), 0u) << lines[i];
        // Forced answers must be gone before Close(), which expects the page and document to end
        // normally.
        state_->answers.clear();
        Close();
        ExpectNothingLeft();
        // These counts cover the objects the engine makes for the hooks; they must be zero after
        // failed calls as well as successful ones.
        EXPECT_EQ(winplat::LiveClips(), 0u);
        EXPECT_EQ(winplat::LiveBrushes(), 0u);
        EXPECT_EQ(winplat::LivePaths(), 0u);
        EXPECT_EQ(winplat::LiveXforms(), 0u);
        EXPECT_EQ(winplat::LiveTranslations(), 0u);
    }
}

// A 24-bit device value (PAL_BGR): blue in the low byte.
std::string DeviceHex(COLORREF c) {
    // Six hex digits and the terminator take 7 of the 8 bytes.
    char text[8];
    // A COLORREF has red in its low byte, so red and blue change places: RGB(0, 0, 200) gives
    // 0000C8 and RGB(255, 220, 220) gives FFDCDC.
    std::snprintf(text, sizeof text, "%06X",
                  unsigned(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)));
    return text;
}

// A pattern brush reaches DrvRealizeBrush as a tile of its own format: a
// monochrome one translated to the text and background colours, an indexed
// DIB to its colours, a direct one as device values.
TEST_F(PrintDrawTest, PatternBrushesReachRealizeBrushInTheirFormat) {
    // The expected text is looked for inside the DrvRealizeBrush line: the tile's bitmap format
    // (1, 2 and 5 are 1, 4 and 24 bits a pixel), its size, then its colours in index order.
    struct Case {
        const char* name;
        std::function<HBRUSH()> make;
        std::string expected;
        COLORREF at22;  // the tile's pixel (2, 2), the brush origin at 0, 0
    };
    // In a monochrome pattern, 0 bits take the text colour and 1 bits the background colour, so
    // text comes first in the expected list.
    const COLORREF text = RGB(0, 0, 200), back = RGB(255, 220, 220);
    const Case kCases[] = {
        {"monochrome bitmap",
         [] {
             HBITMAP tile = CreateBitmap(8, 8, 1, 1, kMonoTile);
             HBRUSH b = CreatePatternBrush(tile);
             // The brush keeps its own copy of the pattern, so the bitmap can go before the brush
             // is used.
             DeleteObject(tile);
             return b;
         },
         "format=1 size=8x8 " + DeviceHex(text) + " " + DeviceHex(back), text},
        {"four-bit DIB",
         [] {
             PackedDib dib;
             return CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
         },
         "format=2 size=5x3 " + DeviceHex(RGB(255, 0, 0)) + " " + DeviceHex(RGB(0, 200, 0)) + " " +
             DeviceHex(RGB(255, 255, 255)) + " 000000",
         RGB(255, 255, 255)},
        {"24-bit DIB",
         [] {
             Image image;
             // A packed DIB has its bits directly after the header and colour table. At 24 bits
             // there is no table, so the two pieces are simply joined. The tile is 2x2, so page
             // pixel (2, 2) wraps round to tile pixel (0, 0).
             std::vector<BYTE> packed(sizeof image.bmi.bmiHeader + sizeof image.bits);
             std::memcpy(packed.data(), &image.bmi.bmiHeader, sizeof image.bmi.bmiHeader);
             std::memcpy(packed.data() + sizeof image.bmi.bmiHeader, image.bits, sizeof image.bits);
             return CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS);
         },
         "format=5 size=2x2", RGB(0, 0, 255)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Open(HOOK_BITBLT, 0);
        HBRUSH brush = c.make();
        ASSERT_NE(brush, nullptr);
        // A monochrome brush has no colours of its own; it takes them from the DC when it is used,
        // so they are set before the fill.
        SetTextColor(dc_, text);
        SetBkColor(dc_, back);
        RECT box{2, 2, 30, 20};
        EXPECT_TRUE(FillRect(dc_, &box, brush));
        // Taken from the raw log, since Drawing() leaves this hook out.
        std::vector<std::string> realized;
        for (const std::string& line : state_->received)
            if (line.rfind("DrvRealizeBrush", 0) == 0) realized.push_back(line);
        // One fill must realize the brush exactly once.
        ASSERT_EQ(realized.size(), 1u);
        EXPECT_NE(realized[0].find(c.expected), std::string::npos) << realized[0];
        EXPECT_EQ(Drawing().size(), 1u);
        SURFOBJ* pso = EngLockSurface(state_->surface);
        ASSERT_NE(pso, nullptr);
        // Row 2, pixel 2, at 3 bytes a pixel: with rows of 192 bytes that is offset 384 + 6 = 390.
        // The bytes lie blue, green, red, so they are read back in reverse for RGB.
        const BYTE* px = static_cast<const BYTE*>(pso->pvScan0) + 2 * pso->lDelta + 2 * 3;
        EXPECT_EQ(RGB(px[2], px[1], px[0]), c.at22);
        // The lock is released before Close() ends the page and deletes the DC.
        EngUnlockSurface(pso);
        Close();
        // The brush is the test's own and is not freed with the DC, so it is deleted before the
        // counts are checked.
        EXPECT_TRUE(DeleteObject(brush));
        ExpectNothingLeft();
        EXPECT_EQ(winplat::LiveBrushes(), 0u);
    }
}

// With no hooks the engine paints straight onto the surface; with HOOK_BITBLT it goes through the
// driver's blits. Both must give the memory DC's pixels, byte for byte.
TEST_F(PrintDrawTest, EngineBreakdownPaintsWhatAMemoryDcPaints) {
    for (FLONG hooks : {FLONG(0), FLONG(HOOK_BITBLT)}) {
        SCOPED_TRACE(hooks);
        Open(hooks, 0);
        RECT page{0, 0, 64, 48};
        // Covers all of the page first, so that pixels the scene leaves alone also have a known
        // value in the comparison.
        EXPECT_TRUE(FillRect(dc_, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
        DrawScene(dc_);
        SURFOBJ* pso = EngLockSurface(state_->surface);
        ASSERT_NE(pso, nullptr);
        std::vector<BYTE> expected = OnMemoryDc(64, 48, DrawScene);
        // 64 pixels of 3 bytes are 192 a row, already a multiple of four, so rows have no padding
        // and one memcmp can compare the whole page.
        ASSERT_EQ(expected.size(), size_t(64 * 3 * 48));
        EXPECT_EQ(std::memcmp(pso->pvScan0, expected.data(), expected.size()), 0);
        if (hooks) {
            std::filesystem::create_directories(TQ_PICTURE_DIR);
            EXPECT_TRUE(winplat::WriteBitmapPng(pso, nullptr,
                                                std::string(TQ_PICTURE_DIR) + "/printdc_page.png"));
        }
        EngUnlockSurface(pso);
        Close();
    }
}

}  // namespace

namespace {

using namespace tqtest;

// Transparent mode leaves the text's background alone, which the hook sees as mix=0B0D: nothing
// for the background, copy for the glyphs.
BOOL DrawText(HDC dc) {
    SetBkMode(dc, TRANSPARENT);
    return ExtTextOutW(dc, 2, 2, 0, nullptr, u"Hello", 5, nullptr);
}

// E2E2 is the operation that paints glyphs through a one-bit source: where the source bit is 1 the
// result is the brush, and where it is 0 the destination stays. So src=1 is the glyph bitmap and
// the brush carries the text colour.
const FallbackCase kTextCases[] = {
    {"TextGoesToTextOut",
     HOOK_TEXTOUT,
     0,
     {},
     DrawText,
     {"DrvTextOut mix=0B0D clip=trivial glyphs=5 font=engine"}},
    {"TextIsAGlyphBitmapBlittedWithTheTextBrush",
     HOOK_BITBLT,
     0,
     {},
     DrawText,
     {"DrvBitBlt rop4=E2E2 clip=rect src=1"}},
    {"TextOutFalseIsBlitted",
     HOOK_BITBLT | HOOK_TEXTOUT,
     0,
     {{"DrvTextOut", FALSE}},
     DrawText,
     {"DrvTextOut", "DrvBitBlt rop4=E2E2"}},
    {"TextOutErrorFailsTheCall",
     HOOK_BITBLT | HOOK_TEXTOUT,
     0,
     {{"DrvTextOut", BOOL(DDI_ERROR)}},
     DrawText,
     {"DrvTextOut"},
     false},
};

// Runs like the drawing table, then checks that the font and string objects made for the text are
// gone too, including after the driver refuses or fails it.
TEST_F(PrintDrawTest, TextReachesTextOutOrIsBlittedAsGlyphs) {
    for (const FallbackCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        state_->answers = c.answers;
        Open(c.hooks, c.gcaps);
        EXPECT_EQ(c.draw(dc_) != FALSE, c.succeeds);
        std::vector<std::string> lines = Drawing();
        ASSERT_EQ(lines.size(), c.expected.size());
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].rfind(c.expected[i], 0), 0u) << lines[i];
        state_->answers.clear();
        Close();
        ExpectNothingLeft();
        EXPECT_EQ(winplat::LiveFonts(), 0u);
        EXPECT_EQ(winplat::LiveStrings(), 0u);
    }
}

// A face is found by its name in the font folder; an unknown one falls
// back to the engine's own. Each glyph stands where the extent of the text
// before it ends.
TEST_F(PrintDrawTest, FontsByFaceAndExtentsAsSumsOfAdvances) {
    std::filesystem::path fonts = root_.host("c/WINDOWS/Fonts");
    std::filesystem::create_directories(fonts);
    // The test needs this font on the host; copy_file throws if it is absent, which gtest reports
    // as a failure.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               fonts / "DejaVuSans.ttf");
    for (const char16_t* face : {u"DejaVu Sans", u"No Such Face"}) {
        Open(HOOK_TEXTOUT, 0);
        LOGFONTW lf{};
        // A negative height asks for an em of 40 pixels, not a cell of 40, which is what the
        // metrics below are scaled by.
        lf.lfHeight = -40;
        std::u16string name = face;
        // No terminator is copied; the zeroed structure supplies it, as both names are shorter
        // than the array.
        std::copy(name.begin(), name.end(), lf.lfFaceName);
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc_, font);
        SetTextAlign(dc_, TA_BASELINE);
        const char16_t text[] = u"Wave";
        ASSERT_TRUE(ExtTextOutW(dc_, 3, 30, 0, nullptr, text, 4, nullptr));
        std::string line = Drawing().at(0);
        std::string expected = " at";
        // Builds the list of glyph positions from the extents of the first 0, 1, 2 and 3
        // characters. The first extent is empty, so the list starts at the drawing position, 3.
        for (int k = 0; k < 4; ++k) {
            SIZE size{};
            ASSERT_TRUE(GetTextExtentPoint32W(dc_, text, k, &size));
            expected += " " + std::to_string(3 + size.cx);
        }
        EXPECT_NE(line.find(expected), std::string::npos) << line;
        bool known = name == u"DejaVu Sans";
        EXPECT_NE(line.find(known ? "face=DejaVu Sans" : "face=System"), std::string::npos) << line;
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
        if (known) {
            // DejaVu Sans: 2048 units to the em, ascender 1901, descender 483.
            EXPECT_EQ(tm.tmAscent, std::lround(1901 * 40 / 2048.0));
            // The sum is rounded once: 2384 * 40 / 2048 = 46.56 gives 47. Rounding ascent (37) and
            // descent (9) apart would give 46.
            EXPECT_EQ(tm.tmHeight, std::lround((1901 + 483) * 40 / 2048.0));
        }
        SelectObject(dc_, old);
        DeleteObject(font);
        Close();
    }
}

}  // namespace

namespace {

// The driver's device font is chosen by its exact family name, and only
// when the surface hooks text; its advances come from DrvQueryFontData,
// and only the driver can draw it.
TEST_F(PrintDrawTest, DeviceFontsByExactFaceWhenTheSurfaceHooksText) {
    struct Case {
        const char* name;
        FLONG hooks;
        const char16_t* face;
        BOOL textOut;       // DrvTextOut's answer
        std::string line;   // the start of the one drawing call, or "" for a failure
        std::string shows;  // a part of that line
    };
    // The device face advances 20 pixels a glyph, so from x = 3 the four stand at 3, 23, 43 and
    // 63. A name differing only in case gets the engine's font, and an unhooked surface gets glyph
    // blits. In the last row the driver declines its own font, and the call fails, since the
    // engine has no glyphs to blit for it.
    const Case kCases[] = {
        {"device face", HOOK_TEXTOUT, u"Test Device Face", TRUE,
         "DrvTextOut mix=0B0D clip=trivial glyphs=4 font=device",
         "face=Test Device Face at 3 23 43 63"},
        {"other case", HOOK_TEXTOUT, u"test device face", TRUE, "DrvTextOut", "font=engine"},
        {"text not hooked", HOOK_BITBLT, u"Test Device Face", TRUE, "DrvBitBlt rop4=E2E2", ""},
        {"left to the engine", HOOK_TEXTOUT, u"Test Device Face", FALSE, "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        state_->deviceFace = u"Test Device Face";
        state_->answers["DrvTextOut"] = c.textOut;
        Open(c.hooks, 0);
        LOGFONTW lf{};
        lf.lfHeight = -40;
        // Copies at most 31 characters, so the zeroed array keeps its terminator.
        std::u16string(c.face).copy(lf.lfFaceName, LF_FACESIZE - 1);
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc_, font);
        SetBkMode(dc_, TRANSPARENT);
        SetTextAlign(dc_, TA_BASELINE);
        SetLastError(0xDEADBEEF);
        BOOL drawn = ExtTextOutW(dc_, 3, 30, 0, nullptr, u"Wave", 4, nullptr);
        std::vector<std::string> lines = Drawing();
        // The declined row checks only the result and the error; the number of logged lines is not
        // compared.
        if (c.line.empty()) {
            EXPECT_FALSE(drawn);
            EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
        } else {
            EXPECT_TRUE(drawn);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
            EXPECT_NE(lines[0].find(c.shows), std::string::npos) << lines[0];
        }
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32W(dc_, u"Wave", 4, &size));
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
        // True for the first and last rows, the ones that select the device font. The extent and
        // metrics must come from the driver even where it then declines to draw.
        if (c.hooks & HOOK_TEXTOUT && c.shows != "font=engine") {
            EXPECT_EQ(size.cx, 4 * state_->advance);
            // 1000 units to the em at 40 pixels: ascender 800, descender 200.
            EXPECT_EQ(tm.tmAscent, 32);
            EXPECT_EQ(tm.tmHeight, 40);
        }
        SelectObject(dc_, old);
        DeleteObject(font);
        state_->answers.clear();
        Close();
        ExpectNothingLeft();
        EXPECT_EQ(winplat::LiveFonts(), 0u);
    }
    state_->deviceFace.clear();
}

}  // namespace
