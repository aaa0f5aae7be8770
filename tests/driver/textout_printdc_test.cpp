// Text printed through printer DCs of the prepared root with tqdraw.dll:
// TrueType strings arrive as downloaded glyphs that cover exactly what the
// engine's own rasterisation of the same page covers, at every quarter
// turn, thickened for bold, and inside their cells under N-up; glyphs
// already stored are not sent again; device fonts and substituted faces
// arrive as resident-font codes.
#include <winddi.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "bold.h"
#include "device_fixture.h"
#include "nuplayout.h"
#include "kesl_decoder.h"
#include "kesl_glyphs.h"
#include "support/page_bitmap.h"

namespace {

using tqtest::DeviceTest;

// Draws strings through a printer DC, decodes what the printer received into a kesl::TextPage, and
// checks pixels, download counts or resident codes. Except for the N-up test, which runs its own
// jobs, a test hands its drawing as a lambda to Print. The two coverage tests then give the same
// lambda to Reference, where the engine renders the page to a bitmap, and compare the pixel sets.
// Print has to come first, because it sets the page size that Reference checks. Substitute has to
// precede PageSettings, which reads the TrueType mode it leaves behind.
constexpr WCHAR kFace[] = u"DejaVu Sans";

// A line of text in a font of the face, turned by escapement (tenths of
// degrees), black and transparent.
struct Line {
    const WCHAR* face = kFace;
    const char16_t* text = u"Tq8g";
    LONG escapement = 0;
    LONG weight = FW_NORMAL;
    BOOL italic = FALSE;
    // The centre of kWindow: (600 + 1800) / 2 and (1000 + 2200) / 2, so a string has 600 pixels of
    // room whichever quarter turn it takes.
    int x = 1200, y = 1600;
};

// Creates the font for this one call and deletes it again, so two calls with equal lines still
// reach the driver through two separate font objects. Returns false if the font or the output
// fails.
bool DrawLine(HDC dc, const Line& l) {
    LOGFONTW lf{};
    // A negative height asks for the em height, not the cell height.
    lf.lfHeight = -120;
    // In the default graphics mode GDI wants both angles equal; the glyphs then turn together with
    // the baseline.
    lf.lfEscapement = lf.lfOrientation = l.escapement;
    lf.lfWeight = l.weight;
    lf.lfItalic = BYTE(l.italic);
    lf.lfCharSet = DEFAULT_CHARSET;
    // Copies no terminator: the zeroed LOGFONTW supplies it, so a face name must stay under 32
    // characters.
    std::memcpy(lf.lfFaceName, l.face, std::char_traits<char16_t>::length(l.face) * 2);
    HFONT f = CreateFontIndirectW(&lf);
    if (!f) return false;
    HGDIOBJ old = SelectObject(dc, f);
    // Without this the background box would be painted behind the string as well as the glyphs.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    bool ok = TextOutW(dc, l.x, l.y, l.text, int(std::char_traits<char16_t>::length(l.text)));
    // A font still selected into a DC must not be deleted, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(f);
    return ok;
}

class TextPrintDcTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        winplat::SetVersion(5, 0, 2195, 0, 1);
        // Shift-JIS, the code page in which the resident-font test expects its Japanese character:
        // U+3042 is 0x82A0 there.
        winplat::SetCodePage(932);
    }
    void TearDown() override {
        winplat::SetCodePage(1252);
        DeviceTest::TearDown();
    }
    // The printer data of the user's substitution table, taken with mode 3.
    void Substitute(const std::vector<std::pair<std::u16string, WORD>>& entries) {
        // An entry holds the face name in its first 64 bytes, zero padded, and the font code at
        // bytes 64 and 65, low byte first: code 20 is stored as 0x14, 0x00. The entry count goes
        // out as a printer value of its own, beside the table.
        std::vector<BYTE> table;
        for (const auto& [face, code] : entries) {
            size_t at = table.size();
            table.resize(at + DV_SUBST_ENTRY_SIZE, 0);
            // Cuts the name at 32 UTF-16 units so that it cannot run into the code behind it.
            std::memcpy(table.data() + at, face.data(), std::min<size_t>(face.size(), 32) * 2);
            table[at + 64] = BYTE(code), table[at + 65] = BYTE(code >> 8);
        }
        DWORD count = DWORD(entries.size());
        PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE h = nullptr;
        ASSERT_TRUE(OpenPrinterW(printerName_.data(), &h, &admin));
        ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"SubFonts"), REG_DWORD,
                                  reinterpret_cast<BYTE*>(&count), sizeof count),
                  DWORD(ERROR_SUCCESS));
        ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"SubFontsTable"), REG_BINARY, table.data(),
                                  DWORD(table.size())),
                  DWORD(ERROR_SUCCESS));
        ClosePrinter(h);
        // Reached only when both values were written; a failed assertion above returns from this
        // helper, not from the test that called it.
        trueTypeMode_ = 3;
    }
    DRVDEVMODE PageSettings(BYTE banding = 0) {
        DRVDEVMODE d = Settings(600, 2, banding);
        // Zero leaves the mode that Settings chose, so tests that never call Substitute are
        // unaffected.
        if (trueTypeMode_) d.pd.pdTrueTypeMode = trueTypeMode_;
        return d;
    }
    // One page drawn by draw, printed; the page decoded into the text model.
    bool Print(DRVDEVMODE* d, const std::function<bool(HDC)>& draw, kesl::TextPage* out) {
        // Drops the output of earlier jobs, as the decoded stream must hold exactly one job below.
        winplat::ClearPrinterWrites();
        HDC dc = CreateDCW(u"WINSPOOL", printerName_.c_str(), nullptr, &d->dm);
        if (!dc) return false;
        // Has to be read while the DC exists; the members outlive it for Reference and for the
        // tests' own Coverage objects.
        width_ = GetDeviceCaps(dc, HORZRES), height_ = GetDeviceCaps(dc, VERTRES);
        DOCINFOW doc{sizeof(DOCINFOW), u"Text", nullptr, nullptr, 0};
        // The chain stops at the first failing call, so draw never runs on a page that was not
        // started.
        bool ok = StartDocW(dc, &doc) > 0 && StartPage(dc) > 0 && draw(dc) && EndPage(dc) > 0 &&
                  EndDoc(dc) > 0;
        DeleteDC(dc);
        if (!ok) return false;
        std::vector<BYTE> all;
        for (const auto& w : winplat::PrinterWrites()) all.insert(all.end(), w.begin(), w.end());
        kesl::Stream s = kesl::Decode(all);
        // Decoding errors are reported without stopping, while a wrong number of jobs or pages
        // returns false and leaves out untouched.
        EXPECT_TRUE(s.ok()) << s.error;
        if (s.jobs.size() != 1) return false;
        kesl::FramedJob job = kesl::Frame(s.jobs[0]);
        EXPECT_EQ(job.error, "");
        if (job.pages.size() != 1) return false;
        kesl::TextModel model(width_, height_);
        *out = model.Draw(job.pages[0]);
        EXPECT_TRUE(out->ok()) << out->error;
        return true;
    }
    // The same page played by the engine alone on a banding DC: the pixels
    // its text covers.
    bool Reference(const std::function<bool(HDC)>& draw, kesl::Coverage* out) {
        // Takes fresh settings with banding on, so changes a test makes to its own DRVDEVMODE do
        // not carry over to the reference.
        DRVDEVMODE d = PageSettings(1);
        HDC dc = CreateDCW(u"WINSPOOL", printerName_.c_str(), nullptr, &d.dm);
        if (!dc) return false;
        DOCINFOW doc{sizeof(DOCINFOW), u"Reference", nullptr, nullptr, 0};
        bool ok = StartDocW(dc, &doc) > 0 && StartPage(dc) > 0 && draw(dc);
        if (ok) {
            PageBitmap page(winplat::RenderPrinterPage(dc));
            // Three bytes a pixel is what the scan below relies on, and equal page sizes make its
            // coordinates comparable with those of the printed page.
            ok = page.so && page.so->iBitmapFormat == BMF_24BPP &&
                 page.so->sizlBitmap.cx == width_ && page.so->sizlBitmap.cy == height_;
            for (LONG y = kWindow.top; ok && y < kWindow.bottom; y++) {
                // Stepping by lDelta from pvScan0 works for either row order, since lDelta is
                // negative in a bottom-up bitmap.
                const BYTE* row = static_cast<const BYTE*>(page.so->pvScan0) + y * page.so->lDelta;
                // Whatever is not pure white counts as covered. Pixels outside kWindow are not
                // looked at here.
                for (LONG x = kWindow.left; x < kWindow.right; x++)
                    if (row[3 * x] != 0xFF || row[3 * x + 1] != 0xFF || row[3 * x + 2] != 0xFF)
                        out->Draw(kesl::Span{x, y, 1});
            }
        }
        // Only the bitmap was wanted, so the document is dropped without EndPage or EndDoc.
        AbortDoc(dc);
        DeleteDC(dc);
        return ok;
    }
    // Pixels covered in the window, and the rectangle that holds them.
    static size_t Inside(const kesl::Coverage& c, RECTL* bounds) {
        // The bounds start inside out so that the first covered pixel sets all four sides. They
        // are inclusive: right and bottom name the last covered column and row. With nothing
        // covered they stay inverted and the count is 0.
        size_t n = 0;
        *bounds = {kWindow.right, kWindow.bottom, kWindow.left, kWindow.top};
        for (LONG y = kWindow.top; y < kWindow.bottom; y++)
            for (LONG x = kWindow.left; x < kWindow.right; x++)
                if (c.At(x, y)) {
                    n++;
                    bounds->left = std::min(bounds->left, x),
                    bounds->right = std::max(bounds->right, x);
                    bounds->top = std::min(bounds->top, y),
                    bounds->bottom = std::max(bounds->bottom, y);
                }
        return n;
    }
    // The same pixels (a text drawn in two bands covers its pixels twice), and
    // none outside the window.
    void ExpectSameCoverage(const kesl::Coverage& got, const kesl::Coverage& want) {
        RECTL g, w;
        size_t inGot = Inside(got, &g), inWant = Inside(want, &w);
        // Two empty pages would compare equal, so the reference must show some text first.
        ASSERT_GT(inWant, 0u);
        // The total equals the count within the window only if nothing was printed outside it.
        EXPECT_EQ(got.Covered(), inGot);
        // Equal counts do not prove equal shapes; the loop then compares pixel by pixel and stops
        // at the first difference.
        bool same = inGot == inWant;
        for (LONG y = kWindow.top; same && y < kWindow.bottom; y++)
            for (LONG x = kWindow.left; same && x < kWindow.right; x++)
                same = (got.At(x, y) != 0) == (want.At(x, y) != 0);
        EXPECT_TRUE(same) << "printed " << inGot << " pixels in (" << g.left << ", " << g.top
                          << ")-(" << g.right << ", " << g.bottom << "), the engine " << inWant
                          << " in (" << w.left << ", " << w.top << ")-(" << w.right << ", "
                          << w.bottom << ")";
    }

    // Where the test lines lie on the page.
    static constexpr RECTL kWindow = {600, 1000, 1800, 2200};
    // Zero until Print has run.
    int width_ = 0, height_ = 0;
    BYTE trueTypeMode_ = 0;
};

TEST_F(TextPrintDcTest, DownloadedGlyphsCoverWhatTheEngineDrawsAtEveryQuarterTurn) {
    for (LONG esc : {0, 900, 1800, 2700}) {
        SCOPED_TRACE(esc);
        Line line;
        line.escapement = esc;
        auto draw = [&](HDC dc) { return DrawLine(dc, line); };
        DRVDEVMODE d = PageSettings();
        kesl::TextPage page;
        ASSERT_TRUE(Print(&d, draw, &page));
        // The four characters of the string all differ, so each needs one download.
        EXPECT_EQ(page.glyphDownloads, 4u);
        EXPECT_EQ(page.missingGlyphs, 0u);
        // Resident codes here would mean that the face was replaced instead of downloaded.
        EXPECT_TRUE(page.deviceCodes.empty());
        kesl::Coverage want(width_, height_);
        ASSERT_TRUE(Reference(draw, &want));
        ExpectSameCoverage(page.cov, want);
    }
}

TEST_F(TextPrintDcTest, BoldGlyphsAreThickenedByTheStrokeWidth) {
    // The entry names a face this test does not draw, so the table is filled while the text still
    // arrives as glyphs.
    Substitute({{u"Not a face here", 20}});  // bold mode 1 wants a table
    DRVDEVMODE d = PageSettings();
    PDEV* dev = Enable(&d);
    ASSERT_NE(dev, nullptr);
    ASSERT_GT(dev->dvSubstCount, 0u);
    // Glyphs under 40 pixels at 600 dpi are all in the first size band.
    const LONG c = LONG(GetBoldWidth(dev, 30));
    ASSERT_GT(c, 0) << "the model does not embolden";
    // The same width at both probed sizes lets one c serve for every glyph of the string.
    ASSERT_EQ(GetBoldWidth(dev, 47), ULONG(c));
    Line line;
    line.weight = FW_BOLD;
    line.text = u"Bold";
    auto draw = [&](HDC dc) {
        LOGFONTW lf{};
        // DrawLine's fixed height of 120 would leave the range of sizes probed above, hence a font
        // made here.
        lf.lfHeight = -40;
        lf.lfWeight = FW_BOLD;
        std::memcpy(lf.lfFaceName, kFace, sizeof kFace);
        HFONT f = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc, f);
        SetBkMode(dc, TRANSPARENT);
        bool ok = TextOutW(dc, line.x, line.y, line.text, 4);
        SelectObject(dc, old);
        DeleteObject(f);
        return ok;
    };
    kesl::TextPage page;
    ASSERT_TRUE(Print(&d, draw, &page));
    kesl::Coverage engine(width_, height_), want(width_, height_);
    ASSERT_TRUE(Reference(draw, &engine));
    // Each row ORed with itself shifted right by 1 to c pixels.
    for (LONG y = kWindow.top; y < kWindow.bottom; y++)
        for (LONG x = kWindow.left; x < kWindow.right; x++)
            for (LONG k = 0; k <= c; k++)
                if (x - k >= kWindow.left && engine.At(x - k, y)) {
                    // With c = 2, an engine pixel at x = 700 covers 700, 701 and 702; k = 0 keeps
                    // the pixel itself.
                    want.Draw(kesl::Span{x, y, 1});
                    break;
                }
    ExpectSameCoverage(page.cov, want);
}

TEST_F(TextPrintDcTest, UnderNupEveryGlyphIsInsideItsCell) {
    // Two pages side by side make a landscape sheet, which the writer
    // turns by a quarter onto the portrait paper: (x, y) to (y, w - 1 - x).
    const struct {
        int cells;
        BYTE rows, columns, order, layout;
        bool turned;
    } cases[] = {{2, 1, 2, 0, 1, true}, {4, 2, 2, 1, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells);
        DRVDEVMODE d = PageSettings();
        d.pd.pdNupOn = 1;
        d.pd.pdNupRows = c.rows, d.pd.pdNupColumns = c.columns;
        d.pd.pdNupOrder = c.order, d.pd.pdNupLayout = c.layout;
        // Enabled only to learn the cell and paper size that these settings give; the values are
        // copied out before Disable.
        PDEV* dev = Enable(&d);
        ASSERT_NE(dev, nullptr);
        ASSERT_NE(dev->dvLayout, nullptr);
        RECTL cell{};
        // Each job below has a single page, so its text belongs in the first cell.
        ASSERT_EQ(GetCellRects(dev->dvLayout, 0, nullptr, &cell), 0);
        if (c.turned) {
            const LONG w1 = LONG(dev->dvOutPrintWidthPx) - 1;  // the sheet's width
            // The turn reverses x, so the cell's right edge becomes its top and its left edge its
            // bottom. The braces are evaluated in full before cell is overwritten.
            cell = {cell.top, w1 - cell.right, cell.bottom, w1 - cell.left};
        }
        const int paperW = dev->dvPaperWidthPx, paperL = dev->dvPaperLengthPx;
        Disable(dev);
        kesl::TextPage page;
        winplat::ClearPrinterWrites();
        HDC dc = CreateDCW(u"WINSPOOL", printerName_.c_str(), nullptr, &d.dm);
        ASSERT_NE(dc, nullptr);
        DOCINFOW doc{sizeof(DOCINFOW), u"N-up text", nullptr, nullptr, 0};
        Line line;
        // Both jobs run on one DC, an upright string and then one turned by 90 degrees, which
        // gives the two jobs expected below.
        for (LONG esc : {0, 900}) {
            line.escapement = esc;
            ASSERT_GT(StartDocW(dc, &doc) * StartPage(dc), 0);
            ASSERT_TRUE(DrawLine(dc, line));
            ASSERT_GT(EndPage(dc) * EndDoc(dc), 0);
        }
        DeleteDC(dc);
        std::vector<BYTE> all;
        for (const auto& w : winplat::PrinterWrites()) all.insert(all.end(), w.begin(), w.end());
        kesl::Stream s = kesl::Decode(all);
        ASSERT_TRUE(s.ok()) << s.error;
        ASSERT_EQ(s.jobs.size(), 2u);
        for (const kesl::Job& j : s.jobs) {
            kesl::FramedJob job = kesl::Frame(j);
            ASSERT_EQ(job.pages.size(), 1u);
            kesl::TextModel model(paperW, paperL);
            page = model.Draw(job.pages[0]);
            ASSERT_TRUE(page.ok()) << page.error;
            EXPECT_GT(page.glyphsDrawn, 0u);
            EXPECT_EQ(page.cov.Outside(), 0u);
            size_t inside = 0;
            for (LONG y = cell.top; y < cell.bottom; y++)
                for (LONG x = cell.left; x < cell.right; x++) inside += page.cov.At(x, y) != 0;
            // Keeps the equality that follows from passing on a blank cell.
            EXPECT_GT(inside, 0u);
            EXPECT_EQ(page.cov.Covered(), inside)
                << "cell (" << cell.left << ", " << cell.top << ")-(" << cell.right << ", "
                << cell.bottom << ")";
        }
    }
}

TEST_F(TextPrintDcTest, AStringAlreadyStoredIsNotDownloadedAgain) {
    DRVDEVMODE d = PageSettings();
    unsigned long first = 0, second = 0;
    auto draw = [&](HDC dc) {
        Line line;
        // The counter keeps running, so each string's share is the difference around its own
        // DrawLine.
        unsigned long at = winplat::GlyphFetches();
        if (!DrawLine(dc, line)) return false;
        first = winplat::GlyphFetches() - at;
        // Only the position changes; face, size and characters stay the same, so the stored glyphs
        // fit the second string too.
        line.y += 300;
        at = winplat::GlyphFetches();
        if (!DrawLine(dc, line)) return false;
        second = winplat::GlyphFetches() - at;
        return true;
    };
    kesl::TextPage page;
    ASSERT_TRUE(Print(&d, draw, &page));
    EXPECT_EQ(page.glyphDownloads, 4u);
    // Two strings of four glyphs make 8; a string that crosses a band border is drawn again, hence
    // no exact count.
    EXPECT_GE(page.glyphsDrawn, 8u);
    EXPECT_EQ(first, 8u);   // each glyph for its download and for its box
    EXPECT_EQ(second, 4u);  // the boxes only
}

TEST_F(TextPrintDcTest, DeviceFontsAndSubstitutedFacesPrintResidentCodes) {
    Substitute({{kFace, 20}});
    DRVDEVMODE d = PageSettings();
    auto draw = [&](HDC dc) {
        Line mincho;
        mincho.face = u"\u660E\u671D";
        mincho.text = u"A\u3042";
        Line arial;
        arial.text = u"Tq8";
        // The three lines lie at y = 1600, 1900 and 2200. The last is below kWindow, which does
        // not matter as only codes are compared here.
        arial.y += 300;
        Line italic = arial;
        italic.italic = TRUE;
        italic.y += 300;
        return DrawLine(dc, mincho) && DrawLine(dc, arial) && DrawLine(dc, italic);
    };
    kesl::TextPage page;
    ASSERT_TRUE(Print(&d, draw, &page));
    // Each code declared once to its font, no bitmap drawn.
    EXPECT_EQ(page.glyphDownloads, 8u);
    EXPECT_EQ(page.glyphsDrawn, 0u);
    EXPECT_EQ(page.missingGlyphs, 0u);
    const std::vector<uint16_t> codes = {0x41, 0x82A0, 'T', 'q', '8', 'T', 'q', '8'};
    // Pairs with codes by index. 0x14 is the code 20 given to Substitute; the italic line is
    // expected under 0x16.
    const std::vector<uint16_t> fonts = {0x08, 0x08, 0x14, 0x14, 0x14, 0x16, 0x16, 0x16};
    // A text drawn in two bands is drawn twice: compare the first of each.
    std::vector<uint16_t> gotCodes, gotFonts;
    // Stops after eight codes, which leaves out repeats from a second band; if fewer arrived, the
    // comparison below fails on length.
    for (size_t i = 0; i < page.deviceCodes.size() && gotCodes.size() < codes.size(); i++) {
        gotCodes.push_back(page.deviceCodes[i]);
        gotFonts.push_back(page.deviceFonts[i]);
    }
    EXPECT_EQ(gotCodes, codes);
    EXPECT_EQ(gotFonts, fonts);
}

}  // namespace
