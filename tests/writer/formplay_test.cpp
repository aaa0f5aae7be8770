// Forms recorded and played through the module's table: what a played form
// prints is what the same calls print on a direct writer, judged by the
// stream decoders (glyphs by the text model, images by their decoded lines).
#include <cstring>
#include <functional>

#include "form_fixture.h"
#include "glyph_fixture.h"
#include "kesl_images.h"

namespace tqtest {
namespace {

const char16_t kFormPath[] = u"C:\\_keslc\\form.vsp";

class FormPlayTest : public FormTest {
protected:
    static constexpr WORD kW = 1200, kH = 900;
    using Draw = std::function<void(const DLFUNCTIONS*, DLCONTEXT*)>;

    // A small page, so that the page models stay small.
    static DL_PAGEINFO Small() {
        DL_PAGEINFO p = A4Page(128);
        p.cxPage = p.cxPaper = kW;
        p.cyPage = p.cyPaper = kH;
        p.wPaper = 256;
        return p;
    }
    // Records the drawing into form.vsp.
    void Record(const Draw& draw) {
        ctx_ = Form();
        ASSERT_NE(ctx_, nullptr);
        DL_JOBINFO job = Job();
        ASSERT_EQ(dl_->pfnDlJobStart(ctx_, &job), 0);
        DL_PAGEINFO page = Small();
        ASSERT_EQ(dl_->pfnDlPageStart(ctx_, &page), 0);
        draw(dl_, ctx_);
        ASSERT_EQ(Finish(), 0);
        dl_->pfnDlTerminate(ctx_);
        ctx_ = nullptr;
        winplat::ClearPrinterWrites();
    }
    // One page of a direct writer, drawn or with the form played on it; the
    // printed job.
    kesl::FramedJob PrintPage(const Draw& draw, bool play) {
        winplat::ClearPrinterWrites();
        DLCONTEXT* direct = Init();
        EXPECT_NE(direct, nullptr);
        DL_JOBINFO job = Job();
        EXPECT_EQ(dl_->pfnDlJobStart(direct, &job), 0);
        DL_PAGEINFO page = Small();
        EXPECT_EQ(dl_->pfnDlPageStart(direct, &page), 0);
        const RECTL paper{0, 0, page.cxPaper - 1, page.cyPaper - 1};
        if (play)
            EXPECT_EQ(dl_->pfnDlPlayOverlay(direct, &page, kFormPath, 0, nullptr, &paper, 1), 0);
        else
            draw(dl_, direct);
        EXPECT_EQ(dl_->pfnDlPageEnd(direct, nullptr), 0);
        EXPECT_EQ(dl_->pfnDlJobEnd(direct, nullptr), 0);
        dl_->pfnDlTerminate(direct);
        std::vector<kesl::FramedJob> jobs = PrintedJobs();
        EXPECT_EQ(jobs.size(), 1u);
        return jobs.empty() ? kesl::FramedJob{} : jobs[0];
    }
};

// The bitmap as the font cache reads it: at 90 and 270 degrees width and
// rows exchanged, so a cx x cy glyph lies in memory as cx rows of cy pixels.
std::vector<BYTE> GlyphBits(SHORT cx, SHORT cy, bool across) {
    int w = across ? cy : cx, h = across ? cx : cy, stride = (w + 7) / 8;
    std::vector<BYTE> bits(size_t(stride) * h);
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++)
            if ((r + c) % 3 != 1) bits[size_t(r) * stride + c / 8] |= BYTE(0x80 >> (c % 8));
    return bits;
}

// A glyph declared while recording is stored with the bytes the cache reads,
// wider or taller than square, at every escapement: the played form prints
// the glyph that drawing directly prints.
TEST_F(FormPlayTest, GlyphsRoundTripAtEveryEscapement) {
    struct Shape {
        SHORT cx, cy;
    } shapes[] = {{16, 1}, {21, 5}, {3, 18}, {9, 9}};
    for (SHORT esc : {0, 90, 180, 270}) {
        for (Shape s : shapes) {
            SCOPED_TRACE(std::to_string(esc) + " degrees, " + std::to_string(s.cx) + " x " +
                         std::to_string(s.cy));
            bool across = esc == 90 || esc == 270;
            const std::vector<BYTE> bits = GlyphBits(s.cx, s.cy, across);
            Draw draw = [&](const DLFUNCTIONS* dl, DLCONTEXT* ctx) {
                DL_FONTINFO f = GlyphWriterTest::Font(DLFONT_DOWNLOAD, esc);
                DL_GLYPHINFO g = GlyphWriterTest::Glyph(f, 7, nullptr);
                g.cxBitmap = s.cx;
                g.cyBitmap = s.cy;
                g.pjBits = bits.data();
                EXPECT_EQ(dl->pfnDlFontCache(ctx, &g), 0);
                DL_ATTR attr{13, 1, 0, 0xFFFFFF, 0};
                const RECTL box{300, 360, 400, 460};
                const WORD codes[] = {7};
                EXPECT_EQ(dl->pfnDlStringOut(ctx, 300, 400, &box, nullptr, codes, 1, &f, &attr), 0);
            };
            Record(draw);
            recfile::FormFile form = ReadForm();
            ASSERT_TRUE(form.ok()) << form.error;
            ASSERT_FALSE(form.records.empty());
            EXPECT_EQ(form.records[0].type, 114u);
            EXPECT_EQ(form.records[0].U32(112), bits.size());
            kesl::FramedJob drawn = PrintPage(draw, false), played = PrintPage(draw, true);
            ASSERT_EQ(drawn.pages.size(), 1u);
            ASSERT_EQ(played.pages.size(), 1u);
            kesl::TextPage want = kesl::TextModel(kW, kH).Draw(drawn.pages[0]);
            kesl::TextPage got = kesl::TextModel(kW, kH).Draw(played.pages[0]);
            ASSERT_TRUE(want.ok()) << want.error;
            ASSERT_TRUE(got.ok()) << got.error;
            EXPECT_EQ(got.glyphsDrawn, want.glyphsDrawn);
            EXPECT_GT(got.glyphsDrawn, 0u);
            EXPECT_GT(got.cov.Covered(), 0u);
            EXPECT_TRUE(kesl::SameCoverage(got.cov, want.cov, kW, kH));
        }
    }
}

// A 16-bit bit-field bitmap behind headers of 40, 108 and 124 bytes: the
// masks follow the first 40 bytes whatever biSize says, and the played
// image shows the colours that the direct writer shows for it.
TEST_F(FormPlayTest, BitFieldMasksFollowTheFirstFortyBytesOfAnyHeader) {
    const DWORD kMasks[3] = {0xF800, 0x07E0, 0x001F};  // 5-6-5, not the 5-5-5 default
    const WORD kPixels[4] = {0xF800, 0x07E0, 0x001F, 0x8410};
    for (DWORD size : {40u, 108u, 124u}) {
        SCOPED_TRACE(size);
        // The header alone, exactly its size: the masks lie inside it past 40.
        std::vector<BYTE> header(size == 40 ? 52 : size);
        BITMAPINFOHEADER bh{size, 4, 1, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
        std::memcpy(header.data(), &bh, sizeof bh);
        std::memcpy(header.data() + 40, kMasks, sizeof kMasks);
        Draw draw = [&](const DLFUNCTIONS* dl, DLCONTEXT* ctx) {
            DL_BLTINFO blt{};
            blt.dwRop = 0xCC0020;
            blt.cxSrc = blt.cxDst = 4;
            blt.cySrc = blt.cyDst = 1;
            blt.xDst = blt.yDst = 500;
            DL_ATTR attr{13, 1, 0, 0xFFFFFF, 0};
            EXPECT_EQ(
                dl->pfnDlStretchBlt(ctx, &blt, reinterpret_cast<BITMAPINFOHEADER*>(header.data()),
                                    kPixels, nullptr, &attr, nullptr),
                0);
        };
        Record(draw);
        recfile::FormFile form = ReadForm();
        ASSERT_TRUE(form.ok()) << form.error;
        ASSERT_EQ(form.records.size(), 1u);
        const recfile::Record& r = form.records[0];
        ASSERT_EQ(r.U32(76), 12u);
        for (int i = 0; i < 3; i++) EXPECT_EQ(r.DataU32(4 * i), kMasks[i]) << i;
        auto image = [](const kesl::FramedJob& job) {
            for (const kesl::Band& b : job.pages.at(0).bands)
                for (const kesl::Command& c : b.commands)
                    if (c.op == 0x29) {
                        kesl::ImageCommand ic;
                        std::string error;
                        EXPECT_TRUE(kesl::ParseImage(c, &ic, &error)) << error;
                        kesl::ImageLines lines = kesl::DecodeImage(ic);
                        EXPECT_TRUE(lines.ok) << lines.error;
                        return lines.lines;
                    }
            ADD_FAILURE() << "no image";
            return std::vector<std::vector<uint8_t>>{};
        };
        std::vector<std::vector<uint8_t>> want = image(PrintPage(draw, false));
        ASSERT_EQ(want.size(), 1u);
        EXPECT_EQ(want[0][2], 0xFF) << "the first pixel is red under the 5-6-5 masks";
        EXPECT_EQ(image(PrintPage(draw, true)), want);
    }
}

}  // namespace
}  // namespace tqtest
