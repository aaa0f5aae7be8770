#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "demo_font.h"
#include "prepare_root.h"
#include "sample_job.h"
#include "kesl_decoder.h"
#include "kesl_glyphs.h"
#include "kesl_images.h"
#include "kesl_raster.h"
#include "kesl_store_model.h"
#include "support/temp_root.h"

namespace {

// The sample job printed into a fresh root with the built modules.
class SampleJobTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        tqtools::RootReport root;
        ASSERT_TRUE(tqtools::PrepareRoot(root_.path(), TQ_MODULE_DIR, &root)) << root.error;
        ASSERT_TRUE(tqtools::PrintSampleJob(root.printer, &job_)) << job_.error;
        std::string raw = tqtest::ReadHostFile(job_.outputPath);
        stream_ = kesl::Decode(std::vector<uint8_t>(raw.begin(), raw.end()));
        ASSERT_TRUE(stream_.ok()) << stream_.error;
    }

    tqtools::SampleJobReport job_;
    kesl::Stream stream_;
};

// The codes of the page's text commands of one kind, as characters.
std::vector<std::string> TextOf(const kesl::Page& page, uint8_t op) {
    std::vector<std::string> texts;
    for (const kesl::Band& band : page.bands)
        for (const kesl::Command& c : band.commands) {
            if (c.op != op) continue;
            std::string text;
            for (size_t at = 7; at + 1 < c.bytes.size(); at += 2)
                text += static_cast<char>(c.U16(at));
            texts.push_back(text);
        }
    return texts;
}

TEST_F(SampleJobTest, EveryPageHoldsWhatWasDrawn) {
    // Each page: a rectangle and a polygon clip; six shapes, of which the
    // polygon and the figure, outlined in another colour than their fill,
    // are two objects each; the disc is cut at a band boundary into two
    // regions, and so is the gradient into two strips. Downloaded glyphs
    // are sent once per copy and font rotation, so the second A4 page
    // needs none and the turned page downloads them again.
    struct Want {
        size_t bands, clips, vectors, spans, textRuns, glyphs, images;
    };
    const Want pages[] = {
        {14, 2, 8, 2, 2, 8, 3},
        {14, 2, 8, 2, 2, 0, 3},
        {7, 2, 8, 2, 2, 8, 3},
    };
    EXPECT_TRUE(job_.storeErrors.empty()) << job_.storeErrors.front();
    ASSERT_EQ(job_.copies.size(), 3u);
    for (size_t copy = 0; copy < job_.copies.size(); copy++) {
        ASSERT_EQ(job_.copies[copy].size(), std::size(pages)) << copy;
        for (size_t i = 0; i < std::size(pages); i++) {
            SCOPED_TRACE("copy " + std::to_string(copy + 1) + ", page " + std::to_string(i + 1));
            const tqtools::PageContents& got = job_.copies[copy][i];
            const Want& want = pages[i];
            EXPECT_EQ(got.bands, want.bands);
            EXPECT_EQ(got.clips, want.clips);
            EXPECT_EQ(got.vectors, want.vectors);
            EXPECT_EQ(got.spans, want.spans);
            EXPECT_EQ(got.textRuns, want.textRuns);
            EXPECT_EQ(got.glyphs, want.glyphs);
            EXPECT_EQ(got.images, want.images);
            EXPECT_GT(got.bytes, 0u);
        }
    }
    ASSERT_EQ(job_.lines.size(), 9u);
    EXPECT_NE(job_.lines[0].find(
                  "2 clips, 8 vectors, 2 span regions, 2 text runs, 8 glyphs downloaded, 3 images"),
              std::string::npos)
        << job_.lines[0];
}

TEST_F(SampleJobTest, TextRunsCarryTheirStrings) {
    ASSERT_EQ(stream_.jobs.size(), 3u);
    kesl::FramedJob first = kesl::Frame(stream_.jobs[0]);
    ASSERT_EQ(first.pages.size(), 3u);
    for (const kesl::Page& page : first.pages) {
        EXPECT_EQ(TextOf(page, 0x21), std::vector<std::string>{"DEMO PAGE"});
        EXPECT_EQ(TextOf(page, 0x23), std::vector<std::string>{"PRINTER FONT"});
    }
}

TEST_F(SampleJobTest, CopiesAreIdenticalAndKeepTheStoreRules) {
    ASSERT_EQ(stream_.jobs.size(), 3u);
    for (size_t copy = 0; copy < stream_.jobs.size(); copy++) {
        kesl::StoreReport stores = kesl::CheckStores(kesl::Frame(stream_.jobs[copy]));
        EXPECT_TRUE(stores.ok()) << "copy " << copy + 1 << ": " << stores.error;
        if (!copy) continue;
        EXPECT_TRUE(stream_.jobs[copy].escape && stream_.jobs[copy].ended) << copy;
        EXPECT_EQ(stream_.jobs[copy].body, stream_.jobs[0].body) << "copy " << copy + 1;
    }
}

// The letters of the demo font as the printer draws them: 8 x 12 cells
// scaled four times, 36 pixels apart from (200, 2300).
TEST_F(SampleJobTest, DownloadedGlyphsDrawTheLetters) {
    ASSERT_FALSE(stream_.jobs.empty());
    kesl::FramedJob first = kesl::Frame(stream_.jobs[0]);
    ASSERT_FALSE(first.pages.empty());
    const int w = 600, h = 2400;  // the top left of the page holds the line
    kesl::TextModel model(w, h);
    kesl::TextPage shown = model.Draw(first.pages[0]);
    ASSERT_TRUE(shown.ok()) << shown.error;
    EXPECT_EQ(shown.glyphsDrawn, 9u);
    EXPECT_EQ(shown.missingGlyphs, 0u);
    kesl::Coverage want(w, h);
    const std::string text = "DEMO PAGE";
    for (size_t i = 0; i < text.size(); i++) {
        const uint8_t* rows = tqtools::DemoGlyph(text[i]);
        ASSERT_NE(rows, nullptr) << text[i];
        for (int r = 0; r < 48; r++)
            for (int c = 0; c < 32; c++)
                if (rows[r / 4] & (0x80 >> (c / 4)))
                    want.Draw(kesl::Span{200 + 36 * int(i) + c, 2300 + r, 1});
    }
    kesl::Coverage line(w, h);
    for (int y = 2280; y < 2380; y++)
        for (int x = 0; x < w; x++)
            if (shown.cov.At(x, y)) line.Draw(kesl::Span{x, y, 1});
    EXPECT_TRUE(kesl::SameCoverage(line, want, w, h))
        << kesl::CoverageText(line, 196, 2296, 340, 56);
}

TEST_F(SampleJobTest, DiscAndImagesArriveWhole) {
    ASSERT_FALSE(stream_.jobs.empty());
    kesl::FramedJob first = kesl::Frame(stream_.jobs[0]);
    ASSERT_FALSE(first.pages.empty());
    const kesl::Page& page = first.pages[0];  // unturned: the printer's page is the driver's

    // The disc of radius 300 at (2300, 1900), each pixel once.
    std::vector<kesl::SpanRegion> regions;
    std::string error;
    ASSERT_TRUE(kesl::PageSpanRegions(page, &regions, &error)) << error;
    kesl::Coverage cov(2700, 2300);
    for (const kesl::SpanRegion& r : regions) cov.Draw(r.spans);
    size_t area = 0;
    for (int y = -300; y <= 300; y++) {
        int half = static_cast<int>(std::sqrt(double(300 * 300 - y * y)));
        area += size_t(2 * half + 1);
        EXPECT_EQ(cov.At(2300 - half, 1900 + y), 1) << y;
        EXPECT_EQ(cov.At(2300 + half, 1900 + y), 1) << y;
    }
    EXPECT_EQ(cov.Covered(), area);
    EXPECT_EQ(cov.Twice(), 0u);
    EXPECT_EQ(cov.Outside(), 0u);

    // The gradient (blue 4 per row upwards, green 128, red 4 per column) in
    // 24-bit strips, and the checker board of 4-pixel squares in 1 bit.
    std::vector<std::vector<uint8_t>> gradient, checker;
    std::vector<uint8_t> checkerPalette;
    for (const kesl::Band& band : page.bands)
        for (const kesl::Command& c : band.commands) {
            if (c.op != 0x29) continue;
            kesl::ImageCommand img;
            ASSERT_TRUE(kesl::ParseImage(c, &img, &error)) << error;
            kesl::ImageLines lines = kesl::DecodeImage(img);
            ASSERT_TRUE(lines.ok) << lines.error;
            bool color = kesl::ImageDepth(img.flags) == 24;
            if (!color) checkerPalette = img.palette;
            auto& into = color ? gradient : checker;
            into.insert(into.end(), lines.lines.begin(), lines.lines.end());
        }
    ASSERT_EQ(gradient.size(), 64u);
    for (size_t k = 0; k < gradient.size(); k++) {
        std::vector<uint8_t> want;
        for (int x = 0; x < 64; x++)
            want.insert(want.end(), {uint8_t(4 * (63 - k)), 128, uint8_t(4 * x)});
        EXPECT_EQ(gradient[k], want) << "line " << k;
    }
    ASSERT_EQ(checker.size(), 32u);
    EXPECT_EQ(checkerPalette, (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));
    for (size_t k = 0; k < checker.size(); k++) {
        uint8_t row = (31 - k) / 4 % 2 ? 0xF0 : 0x0F;  // squares of odd column + row are set
        EXPECT_EQ(checker[k], std::vector<uint8_t>(4, row)) << "line " << k;
    }
}

}  // namespace
