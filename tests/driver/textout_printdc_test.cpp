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
#include "kesl_decoder.h"
#include "kesl_glyphs.h"

namespace {

using tqtest::DeviceTest;

constexpr WCHAR kFace[] = u"DejaVu Sans";

struct PageBitmap {
    HSURF h = nullptr;
    SURFOBJ* so = nullptr;
    explicit PageBitmap(HSURF surface) : h(surface) { so = h ? EngLockSurface(h) : nullptr; }
    ~PageBitmap() {
        if (so) EngUnlockSurface(so);
        if (h) EngDeleteSurface(h);
    }
};

// A line of text in a font of the face, turned by escapement (tenths of
// degrees), black and transparent.
struct Line {
    const WCHAR* face = kFace;
    const char16_t* text = u"Tq8g";
    LONG escapement = 0;
    LONG weight = FW_NORMAL;
    BOOL italic = FALSE;
    int x = 1200, y = 1600;
};

bool DrawLine(HDC dc, const Line& l) {
    LOGFONTW lf{};
    lf.lfHeight = -120;
    lf.lfEscapement = lf.lfOrientation = l.escapement;
    lf.lfWeight = l.weight;
    lf.lfItalic = BYTE(l.italic);
    lf.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(lf.lfFaceName, l.face, std::char_traits<char16_t>::length(l.face) * 2);
    HFONT f = CreateFontIndirectW(&lf);
    if (!f) return false;
    HGDIOBJ old = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    bool ok = TextOutW(dc, l.x, l.y, l.text, int(std::char_traits<char16_t>::length(l.text)));
    SelectObject(dc, old);
    DeleteObject(f);
    return ok;
}

class TextPrintDcTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        winplat::SetVersion(5, 0, 2195, 0, 1);
        winplat::SetCodePage(932);
    }
    void TearDown() override {
        winplat::SetCodePage(1252);
        DeviceTest::TearDown();
    }
    // The printer data of the user's substitution table, taken with mode 3.
    void Substitute(const std::vector<std::pair<std::u16string, WORD>>& entries) {
        std::vector<BYTE> table;
        for (const auto& [face, code] : entries) {
            size_t at = table.size();
            table.resize(at + DV_SUBST_ENTRY_SIZE, 0);
            std::memcpy(table.data() + at, face.data(), std::min<size_t>(face.size(), 32) * 2);
            table[at + 64] = BYTE(code), table[at + 65] = BYTE(code >> 8);
        }
        DWORD count = DWORD(entries.size());
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"SubFonts"), REG_DWORD,
                                  reinterpret_cast<BYTE*>(&count), sizeof count),
                  DWORD(ERROR_SUCCESS));
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"SubFontsTable"), REG_BINARY,
                                  table.data(), DWORD(table.size())),
                  DWORD(ERROR_SUCCESS));
        trueTypeMode_ = 3;
    }
    DRVDEVMODE PageSettings(BYTE banding = 0) {
        DRVDEVMODE d = Settings(600, 2, banding);
        if (trueTypeMode_) d.pd.pdTrueTypeMode = trueTypeMode_;
        return d;
    }
    // One page drawn by draw, printed; the page decoded into the text model.
    bool Print(DRVDEVMODE* d, const std::function<bool(HDC)>& draw, kesl::TextPage* out) {
        winplat::ClearPrinterWrites();
        HDC dc = CreateDCW(u"WINSPOOL", printerName_.c_str(), nullptr, &d->dm);
        if (!dc) return false;
        width_ = GetDeviceCaps(dc, HORZRES), height_ = GetDeviceCaps(dc, VERTRES);
        DOCINFOW doc{sizeof(DOCINFOW), u"Text", nullptr, nullptr, 0};
        bool ok = StartDocW(dc, &doc) > 0 && StartPage(dc) > 0 && draw(dc) && EndPage(dc) > 0 &&
                  EndDoc(dc) > 0;
        DeleteDC(dc);
        if (!ok) return false;
        std::vector<BYTE> all;
        for (const auto& w : winplat::PrinterWrites()) all.insert(all.end(), w.begin(), w.end());
        kesl::Stream s = kesl::Decode(all);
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
        DRVDEVMODE d = PageSettings(1);
        HDC dc = CreateDCW(u"WINSPOOL", printerName_.c_str(), nullptr, &d.dm);
        if (!dc) return false;
        DOCINFOW doc{sizeof(DOCINFOW), u"Reference", nullptr, nullptr, 0};
        bool ok = StartDocW(dc, &doc) > 0 && StartPage(dc) > 0 && draw(dc);
        if (ok) {
            PageBitmap page(winplat::RenderPrinterPage(dc));
            ok = page.so && page.so->iBitmapFormat == BMF_24BPP &&
                 page.so->sizlBitmap.cx == width_ && page.so->sizlBitmap.cy == height_;
            for (LONG y = kWindow.top; ok && y < kWindow.bottom; y++) {
                const BYTE* row = static_cast<const BYTE*>(page.so->pvScan0) + y * page.so->lDelta;
                for (LONG x = kWindow.left; x < kWindow.right; x++)
                    if (row[3 * x] != 0xFF || row[3 * x + 1] != 0xFF || row[3 * x + 2] != 0xFF)
                        out->Draw(kesl::Span{x, y, 1});
            }
        }
        AbortDoc(dc);
        DeleteDC(dc);
        return ok;
    }
    // Pixels covered in the window, and the rectangle that holds them.
    static size_t Inside(const kesl::Coverage& c, RECTL* bounds) {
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
        ASSERT_GT(inWant, 0u);
        EXPECT_EQ(got.Covered(), inGot);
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
    int width_ = 0, height_ = 0;
    SHORT trueTypeMode_ = 0;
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
        EXPECT_EQ(page.glyphDownloads, 4u);
        EXPECT_EQ(page.missingGlyphs, 0u);
        EXPECT_TRUE(page.deviceCodes.empty());
        kesl::Coverage want(width_, height_);
        ASSERT_TRUE(Reference(draw, &want));
        ExpectSameCoverage(page.cov, want);
    }
}

}  // namespace
