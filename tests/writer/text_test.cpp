// The text encoder, judged by what the printed page shows: the codes of the
// text runs, downloaded glyphs drawn at their place on every page rotation,
// printer-resident text, the region road and the font budget.
#include <gtest/gtest.h>

#include <random>

#include "glyph_fixture.h"
#include "kesl_store_model.h"
#include "writer_fixture.h"

namespace tqtest {
namespace {

// The tests declare glyphs, draw text with the writer `w_`, finish the job and then look at either
// its decoded commands or the page a printer model draws from them.
class TextTest : public GlyphWriterTest {
protected:
    // Code words of every text command sent, in order.
    static std::vector<std::vector<uint16_t>> TextCodes(const kesl::FramedJob& job) {
        std::vector<std::vector<uint16_t>> runs;
        for (const kesl::Command& c : Flat(job)) {
            if (c.op < 0x20 || c.op > 0x23) continue;
            // Commands with an odd number carry their codes two bytes later than the even ones: in
            // a 0x21 the first code is at byte 7, in a 0x20 at byte 5.
            size_t at = (c.op & 1) ? 7 : 5;
            std::vector<uint16_t> codes;
            // A code needs two bytes, so the loop stops before a single byte left at the end.
            for (; at + 1 < c.bytes.size(); at += 2) codes.push_back(c.U16(at));
            runs.push_back(codes);
        }
        return runs;
    }
    static size_t CountOp(const kesl::FramedJob& job, uint8_t op) {
        size_t n = 0;
        for (const kesl::Command& c : Flat(job)) n += c.op == op;
        return n;
    }
};

// Neither width is a multiple of 8: this glyph has 11 columns and the next 6, so bits of padding
// drawn by mistake would show up as wrong coverage.
const Bitmap kA({"..###......", ".#...#.....", "#######....", "#.....#...#", "#.....#.###"});
const Bitmap kB({"#####.", "#....#", "#####.", "#....#", "#####."});

// The expected command depends on the number of codes as well as the kind: one code goes out as
// 0x20, several as 0x21, and several device codes as 0x23. Glyph handles are read low byte first,
// so 0x02, 0x01 becomes 0x0102.
TEST_F(TextTest, CodesOfEachKind) {
    struct Case {
        const char* what;
        WORD kind;
        BYTE charset;
        std::vector<BYTE> bytes;
        std::vector<uint16_t> codes;
        uint8_t op;
    } cases[] = {
        {"double-byte joined", DLFONT_NAMED, 128, {0x82, 0xA0, 0x41}, {0x82A0, 0x0041}, 0x21},
        {"no joining without charset 128",
         DLFONT_NAMED,
         0,
         {0x82, 0xA0, 0x41},
         {0x82, 0xA0, 0x41},
         0x21},
        {"lone lead byte at the end is dropped", DLFONT_NAMED, 128, {0x41, 0x82}, {0x41}, 0x20},
        {"device text", DLFONT_DEVICE, 128, {0x88, 0x9F, 0x30}, {0x889F, 0x30}, 0x23},
        {"glyph handles", DLFONT_DOWNLOAD, 0, {0x02, 0x01, 0x03, 0x00}, {0x0102, 0x0003}, 0x21},
    };
    for (const Case& c : cases) {
        Begin();
        DL_FONTINFO f = Font(c.kind);
        f.bCharSet = c.charset;
        // One declared code is enough to put the font in the cache. The codes drawn need no glyph
        // of their own: 0x82A0 is sent although just 0x41 was declared.
        ASSERT_EQ(Declare(f, 0x41, nullptr), 0);
        ASSERT_EQ(Text(f, c.bytes), 0) << c.what;
        kesl::FramedJob job = Finish();
        auto runs = TextCodes(job);
        ASSERT_EQ(runs.size(), 1u) << c.what;
        EXPECT_EQ(runs[0], c.codes) << c.what;
        EXPECT_EQ(CountOp(job, c.op), 1u) << c.what;
        // Each case gets a new writer. The pointer is cleared because it no longer names a live
        // one, and the recorded output is dropped so the next job is decoded alone.
        DirectTerminate(w_);
        w_ = nullptr;
        winplat::ClearPrinterWrites();
    }
}

TEST_F(TextTest, CharOutStoresOneCodeLikeAOneByteString) {
    Begin();
    DL_FONTINFO f = Font(DLFONT_NAMED);
    ASSERT_EQ(Declare(f, 0x41, &kB), 0);
    DL_ATTR attr = Solid();
    RECTL box = {100, 180, 160, 210};
    ASSERT_EQ(DirectCharOut(w_, 100, 200, &box, nullptr, 0x0041, &f, &attr), 0);
    // A character code above 0xFF stays one code word; it is not split into 0x41 and 0x42 as two
    // bytes of a string would be.
    ASSERT_EQ(DirectCharOut(w_, 100, 300, &box, nullptr, 0x4142, &f, &attr), 0);
    ASSERT_EQ(Text(f, {0x41}), 0);
    auto runs = TextCodes(Finish());
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (std::vector<uint16_t>{0x41}));
    EXPECT_EQ(runs[1], (std::vector<uint16_t>{0x4142}));
    EXPECT_EQ(runs[2], (std::vector<uint16_t>{0x41}));
}

TEST_F(TextTest, NothingDrawnWithoutCachedFontOrCodes) {
    Begin();
    DL_FONTINFO f = Font(DLFONT_DOWNLOAD);
    ASSERT_EQ(Declare(f, 1, nullptr), 0);
    // Three ways to draw nothing follow: a face that was not declared, an empty string and an
    // unknown kind. Each returns 0 and leaves the page's object list empty, so the job can go on.
    EXPECT_EQ(Text(Font(DLFONT_DOWNLOAD, 0, "Sans"), {1, 0}), 0);
    EXPECT_EQ(Text(f, {}), 0);
    DL_FONTINFO odd = f;
    odd.wKind = 5;
    EXPECT_EQ(Text(odd, {1, 0}), 0);
    EXPECT_EQ(List()->cObjects, 0);
}

TEST_F(TextTest, CodeBufferBeyondThePoolKeepsStatusThree) {
    Begin();
    DL_FONTINFO f = Font(DLFONT_NAMED);
    ASSERT_EQ(Declare(f, 0x41, nullptr), 0);
    // One byte per code makes DL_POOLBLOCK codes, whose code words need twice the size of a pool
    // block, so the buffer cannot be allocated.
    std::vector<BYTE> huge(DL_POOLBLOCK, 0x41);  // two code bytes each
    EXPECT_EQ(Text(f, huge), DLERR_NOMEMORY);
    EXPECT_EQ(List()->cObjects, 0);
    EXPECT_EQ(Text(f, {0x41}), DLERR_NOMEMORY) << "the status is kept";
    // The status does not clear by itself, as the call above shows, so it is reset by hand before
    // the fixture ends the writer.
    w_->sStatus = 0;
}

// Downloaded glyphs whose widths are not a multiple of 8 show whole and in
// place on every page rotation.
TEST_F(TextTest, DownloadedGlyphsShowInPlaceOnEveryRotation) {
    for (SHORT angle : {0, 90, 180, 270}) {
        PageSpec spec;
        spec.angle = angle;
        // Width and height differ so that a rotation which forgets to swap them puts the glyphs in
        // the wrong place.
        spec.cx = 600;
        spec.cy = 800;
        Begin(spec);
        DL_FONTINFO f = Font(DLFONT_DOWNLOAD);
        ASSERT_EQ(Declare(f, 1, &kA, 12), 0);
        ASSERT_EQ(Declare(f, 2, &kB, 9), 0);
        ASSERT_EQ(Text(f, {1, 0, 2, 0, 1, 0}, 100, 200), 0);
        kesl::TextPage shown = Shown(Finish(), spec);
        EXPECT_EQ(shown.missingGlyphs, 0u);
        // Glyphs sit 2 right of and 6 below the pen. The pen starts at 100, moves 12 for the first
        // glyph and 9 for the second, so the left edges are 102, 114 and 123. The rotation is read
        // from `w_`, which must still exist here.
        kesl::Coverage want = Expected(spec, w_->wRotation,
                                       {{&kA, {102, 206}}, {&kB, {114, 206}}, {&kA, {123, 206}}});
        ExpectShows(shown, want, spec, w_->wRotation, "angle " + std::to_string(angle));
        DirectTerminate(w_);
        w_ = nullptr;
        winplat::ClearPrinterWrites();
    }
}

TEST_F(TextTest, DoubleByteGlyphIsFoundByItsJoinedCode) {
    Begin();
    DL_FONTINFO f = Font(DLFONT_NAMED);
    f.bCharSet = 128;
    ASSERT_EQ(Declare(f, 0x82A0, &kA, 12), 0);
    ASSERT_EQ(Declare(f, 0x41, &kB), 0);
    // Three bytes make two glyphs: 0x82 and 0xA0 join to the declared code 0x82A0, whose width of
    // 12 moves the second glyph to 114. Looking the bytes up one at a time would miss the first
    // glyph.
    ASSERT_EQ(Text(f, {0x82, 0xA0, 0x41}, 100, 200), 0);
    kesl::TextPage shown = Shown(Finish());
    EXPECT_EQ(shown.missingGlyphs, 0u);
    ExpectShows(shown, Expected(PageSpec{}, 0, {{&kA, {102, 206}}, {&kB, {114, 206}}}), PageSpec{},
                0, "");
}

TEST_F(TextTest, DeviceTextSendsMetricsOnly) {
    Begin();
    DL_FONTINFO f = Font(DLFONT_DEVICE, 0, "Gothic");
    f.wFontCode = 8;
    f.wLeading = 4;
    ASSERT_EQ(Declare(f, 0x31, nullptr), 0);
    DL_FONTINFO other = f;  // the face is no part of a device font's key
    std::strcpy(other.szFace, "Other");
    // The font was declared with another face, and the text is still sent because the lookup
    // ignores the face for this kind.
    ASSERT_EQ(Text(other, {0x31, 0x31}), 0);
    kesl::FramedJob job = Finish();
    kesl::TextPage shown = Shown(job);
    EXPECT_EQ(shown.deviceCodes, (std::vector<uint16_t>{0x31, 0x31}));
    // The printer draws these characters from its own font, so the model records their codes and
    // covers no pixels.
    EXPECT_EQ(shown.cov.Covered(), 0u);
    EXPECT_EQ(CountOp(job, 0x64), 1u);
    for (const kesl::Command& c : Flat(job)) {
        if (c.op != 0x64) continue;
        EXPECT_EQ(c.U16(1), 8) << "device-font code";
        EXPECT_EQ(c.U16(5), 20) << "height less leading";
        EXPECT_EQ(c.U16(7), 20) << "no width: the height";
    }
    // The code 0x31 is drawn twice but described once, and no 0x62 glyph data go with it.
    EXPECT_EQ(CountOp(job, 0x65), 1u);
    EXPECT_EQ(CountOp(job, 0x62), 0u);
}

// The widened box of bold text reaches into the band above.
TEST_F(TextTest, BoldTextBoxWidensInTheWritingDirection) {
    struct Case {
        SHORT escapement;
        WORD weight;
        size_t bands;
    } cases[] = {{90, 700, 2}, {90, 400, 1}, {0, 700, 1}};
    for (const Case& c : cases) {
        Begin();  // bands of 128 lines
        DL_FONTINFO f = Font(DLFONT_DOWNLOAD, c.escapement);
        f.wWeight = c.weight;
        ASSERT_EQ(Declare(f, 1, nullptr), 0);
        ASSERT_EQ(Text(f, {1, 0}, 100, 140, nullptr, RECTL{100, 130, 140, 150}), 0);
        kesl::FramedJob job = Finish();
        size_t bands = 0;
        // The font selections are counted band by band, since a text object reaching into two
        // bands is sent in both.
        for (const kesl::Band& b : job.pages[0].bands)
            for (const kesl::Command& cmd : b.commands)
                if (cmd.op == 0x6A) bands++;
        EXPECT_EQ(bands, c.bands) << c.escapement << " " << c.weight;
        DirectTerminate(w_);
        w_ = nullptr;
        winplat::ClearPrinterWrites();
    }
}

// A glyph too large for the font budget is drawn as span regions, for named
// and downloaded fonts alike, cut at the band boundary.
TEST_F(TextTest, GlyphsTooLargeForTheBudgetBecomeRegions) {
    for (WORD kind : {DLFONT_NAMED, DLFONT_DOWNLOAD}) {
        PageSpec spec;
        spec.fontBudget = 150;  // a third: 50 bytes, less than any glyph here
        Begin(spec);
        DL_FONTINFO f = Font(kind);
        ASSERT_EQ(Declare(f, 1, &kA, 12), 0);
        ASSERT_EQ(Declare(f, 2, &kB, 9), 0);
        // Rows 124 to 128: the band boundary lies inside the first glyph.
        std::vector<BYTE> codes = kind == DLFONT_DOWNLOAD ? std::vector<BYTE>{1, 0, 3, 0, 2, 0}
                                                          : std::vector<BYTE>{1, 3, 2};
        // The pen is at 118, so the glyphs fill rows 124 to 128 and their last row falls into the
        // second band. Two glyphs cut once give the four regions expected below. Code 3 was not
        // declared: it draws nothing and adds no width, so the last glyph starts at 114.
        ASSERT_EQ(Text(f, codes, 100, 118), 0);
        kesl::FramedJob job = Finish();
        kesl::TextPage shown = Shown(job, spec);
        EXPECT_EQ(CountOp(job, 0x62), 0u) << "nothing downloaded";
        EXPECT_EQ(shown.regions, 4u) << "each glyph cut in two at the band boundary";
        ExpectShows(shown, Expected(spec, 0, {{&kA, {102, 124}}, {&kB, {114, 124}}}), spec, 0,
                    "uncached code 3 leaves the pen in place");
        DirectTerminate(w_);
        w_ = nullptr;
        winplat::ClearPrinterWrites();
    }
}

// Region glyphs follow the pen along the writing direction on every page
// rotation, as downloaded glyphs do.
TEST_F(TextTest, RegionGlyphsShowInPlaceOnEveryRotation) {
    for (SHORT angle : {0, 90, 180, 270}) {
        PageSpec spec;
        spec.angle = angle;
        spec.cx = 600;
        spec.cy = 800;
        // The small budget keeps the glyphs from being downloaded, so placing them is up to the
        // writer and not to the printer's text commands.
        spec.fontBudget = 150;
        Begin(spec);
        DL_FONTINFO f = Font(DLFONT_NAMED);
        ASSERT_EQ(Declare(f, 1, &kA, 12), 0);
        ASSERT_EQ(Declare(f, 2, &kB, 9), 0);
        ASSERT_EQ(Text(f, {1, 2, 1}, 100, 200), 0);
        kesl::TextPage shown = Shown(Finish(), spec);
        // One region per glyph is the least. The count is left open because a rotated glyph may
        // lie across a band boundary and be cut there.
        EXPECT_GE(shown.regions, 3u);
        ExpectShows(shown,
                    Expected(spec, w_->wRotation,
                             {{&kA, {102, 206}}, {&kB, {114, 206}}, {&kA, {123, 206}}}),
                    spec, w_->wRotation, "angle " + std::to_string(angle));
        DirectTerminate(w_);
        w_ = nullptr;
        winplat::ClearPrinterWrites();
    }
}

// A glyph of 1,200 noisy columns: lines of some 300 spans, and more span
// data in one band than one 0x27 can carry.
TEST_F(TextTest, LargeRegionGlyphIsCutIntoCommandsAndKeepsEverySpan) {
    // The fixed seed makes the same glyph on every run, so a failure can be repeated.
    std::mt19937 rng(9);
    std::vector<std::string> rows(120, std::string(1200, '.'));
    for (auto& r : rows)
        for (char& c : r) c = rng() % 2 ? '#' : '.';
    const Bitmap big(rows);
    Begin();
    DL_FONTINFO f = Font(DLFONT_DOWNLOAD);
    ASSERT_EQ(Declare(f, 1, &big, 1210), 0);
    ASSERT_EQ(Text(f, {1, 0}, 100, 122), 0);
    kesl::FramedJob job = Finish();
    kesl::TextPage shown = Shown(job);
    EXPECT_EQ(CountOp(job, 0x62), 0u);
    EXPECT_GE(shown.regions, 2u);
    ExpectShows(shown, Expected(PageSpec{}, 0, {{&big, {102, 128}}}), PageSpec{}, 0, "");
}

TEST_F(TextTest, RegionsAreCutToTheClip) {
    PageSpec spec;
    spec.fontBudget = 150;
    Begin(spec);
    DL_FONTINFO f = Font(DLFONT_NAMED);
    ASSERT_EQ(Declare(f, 1, &kA, 12), 0);
    DL_CLIPNODE* above = RectClip(0, 0, 599, 50);
    // The glyph covers columns 102 to 112 and rows 206 to 210, so this clip cuts it on the right
    // and at the bottom. Whole rows and parts of spans both have to go.
    DL_CLIPNODE* half = RectClip(0, 0, 105, 208);
    ASSERT_NE(above, nullptr);
    ASSERT_NE(half, nullptr);
    ASSERT_EQ(Text(f, {1}, 100, 200, above), 0);
    // This is checked before the second string, whose object would hide one wrongly stored by the
    // first.
    EXPECT_EQ(List()->cObjects, 0) << "all lines lie below the clip";
    ASSERT_EQ(Text(f, {1}, 100, 200, half), 0);
    kesl::TextPage shown = Shown(Finish(), spec);
    POINT corner = {105, 208};
    ExpectShows(shown, Expected(spec, 0, {{&kA, {102, 206}}}, &corner), spec, 0,
                kesl::CoverageText(shown.cov, 100, 204, 12, 8));
}

// Glyphs of one string that together pass the budget even of an empty font
// store are drawn as regions: the string still shows whole, and nothing is
// downloaded past the budget.
TEST_F(TextTest, StringLargerThanTheFontBudgetStillShowsWhole) {
    PageSpec spec;
    // Beyond the 4,116 bytes of the font header there is room for 180, too little for eight
    // glyphs. A third of the budget is 1,432, so no single glyph is too large by itself: the
    // decision must come from the sum over the string.
    spec.fontBudget = 4116 + 3 * 60;
    Begin(spec);
    DL_FONTINFO f = Font(DLFONT_DOWNLOAD);
    std::vector<BYTE> codes;
    std::vector<std::pair<const Bitmap*, POINT>> placed;
    for (WORD c = 1; c <= 8; c++) {
        const Bitmap* bm = c % 2 ? &kA : &kB;
        ASSERT_EQ(Declare(f, c, bm, 12), 0);
        // Codes of a downloaded font take two bytes in the string, low byte first; the high byte
        // is zero for codes 1 to 8.
        codes.push_back(BYTE(c)), codes.push_back(0);
        // Both shapes are declared with a width of 12, so the glyphs stand 12 apart, from 102 to
        // 186.
        placed.push_back({bm, {102 + 12 * (c - 1), 206}});
    }
    ASSERT_EQ(Text(f, codes, 100, 200), 0);
    kesl::FramedJob job = Finish();
    kesl::TextPage shown = Shown(job, spec);
    EXPECT_EQ(CountOp(job, 0x62), 0u);
    EXPECT_GE(shown.regions, 8u);
    ExpectShows(shown, Expected(spec, 0, placed), spec, 0, "");
    // The page alone would not show an overfull store, so the job is also checked against the
    // budget it was written for.
    kesl::StoreReport stores = kesl::CheckStores(job, kesl::StoreLimits{spec.fontBudget});
    EXPECT_TRUE(stores.ok()) << stores.error;
}

TEST_F(TextTest, WarmFontStoreSendsGlyphsOncePerJob) {
    Begin();
    DL_FONTINFO f = Font(DLFONT_DOWNLOAD);
    ASSERT_EQ(Declare(f, 1, &kA), 0);
    // The glyph is repeated within one string and again on the next page. Both repeats must find
    // it in the printer's font store, which outlasts the page.
    ASSERT_EQ(Text(f, {1, 0, 1, 0}), 0);
    NextPage();
    ASSERT_EQ(Text(f, {1, 0}), 0);
    kesl::FramedJob job = Finish();
    ASSERT_EQ(job.pages.size(), 2u);
    size_t glyphs = 0;
    for (const kesl::Page& p : job.pages)
        for (const kesl::Band& b : p.bands)
            for (const kesl::Command& c : b.commands) glyphs += c.op == 0x62;
    EXPECT_EQ(glyphs, 1u);
}

// Run data that went to the font store's spill file are read back, for the
// download of a glyph and for its regions.
TEST_F(TextTest, SpilledRunDataAreReadBack) {
    // The large budget lets the glyph be downloaded and the small one turns it into regions, so
    // both readers of the run data meet a spilled chunk.
    for (DWORD budget : {DWORD{1} << 20, DWORD{150}}) {
        PageSpec spec;
        spec.fontBudget = budget;
        DL_FONTINFO f = Font(DLFONT_DOWNLOAD);
        WORD key[DL_FONTKEYWORDS];
        CHAR face[DL_FACECHARS + 1];
        // The same key the writer builds is needed to look up the cached font and see where its
        // glyph data went.
        TextFontKey(&f, 0, key, face);
        bool spilled = false;
        // The allocation that fails is the font store's first data block.
        for (unsigned long nth = 1; nth < 8 && !spilled; nth++) {
            // Each attempt starts with a new writer, because a failed allocation may have left the
            // last one with an error status or without the font.
            if (w_) DirectTerminate(w_);
            Begin(spec);
            winplat::FailHeapAt(nth);
            LONG st = Declare(f, 1, &kA, 12);
            winplat::FailHeapAt(0);
            DLFONTREC* font = st == 0 ? FontFind(&w_->fonts, key, face) : nullptr;
            const DLGLYPHREC* g = font ? GlyphFind(font, 1) : nullptr;
            // The attempt counts when the data are in the file and the status is still 0, that is,
            // when the failure was absorbed by spilling. Other attempts hit an allocation the
            // writer cannot do without.
            spilled = g && g->pRun && g->pRun->fInFile && w_->sStatus == 0;
        }
        ASSERT_TRUE(spilled);
        ASSERT_EQ(Text(f, {1, 0, 1, 0}, 100, 200), 0);
        kesl::FramedJob job = Finish();
        kesl::TextPage shown = Shown(job, spec);
        // The code is drawn twice but downloaded once at most.
        EXPECT_EQ(CountOp(job, 0x62), budget > 150 ? 1u : 0u);
        ExpectShows(shown, Expected(spec, 0, {{&kA, {102, 206}}, {&kA, {114, 206}}}), spec, 0,
                    "budget " + std::to_string(budget));
        DirectTerminate(w_);
        w_ = nullptr;
        winplat::ClearPrinterWrites();
    }
}

// After a flush the new fonts take the ids of the old ones again: the
// printer's font store is reset before the first of them goes out.
TEST_F(TextTest, FlushResetsThePrintersFontStoreBeforeTheNextDownload) {
    Begin();
    DL_FONTINFO f = Font(DLFONT_DOWNLOAD);
    ASSERT_EQ(Declare(f, 1, &kA), 0);
    ASSERT_EQ(Text(f, {1, 0}), 0);
    NextPage();
    // The new page holds no text yet, so nothing still needs the old fonts and they can be dropped
    // at once.
    EXPECT_EQ(DirectFontFlush(w_), 0);
    DL_FONTINFO g = Font(DLFONT_DOWNLOAD, 0, "Sans");
    ASSERT_EQ(Declare(g, 1, &kB), 0);
    ASSERT_EQ(Text(g, {1, 0}), 0);
    kesl::FramedJob job = Finish();
    ASSERT_EQ(job.pages.size(), 2u);
    kesl::TextModel model(4960, 7016);
    // The pages are drawn in order by one model, which keeps its font store between them as the
    // printer does. Without the reset, the reused id could still bring up the glyph of the first
    // page.
    kesl::TextPage first = model.Draw(job.pages[0]);
    kesl::TextPage second = model.Draw(job.pages[1]);
    EXPECT_EQ(first.fontResets, 0u);
    EXPECT_EQ(second.fontResets, 1u);
    ExpectShows(second, Expected(PageSpec{}, 0, {{&kB, {102, 206}}}), PageSpec{}, 0, "second page");
}

// These tests drive the writer through the table of entry points `dl_`, from job start to
// terminate, and then read back the printed jobs.
class TextModuleTest : public WriterTest {
protected:
    // A 600 x 400 page.
    static DL_PAGEINFO Small() {
        DL_PAGEINFO p = A4Page(128);
        // Paper and page have the same size, and the printer models in the tests that use this
        // page are built with the same 600 x 400.
        p.cxPage = p.cxPaper = 600;
        p.cyPage = p.cyPaper = 400;
        p.wPaper = 256;
        return p;
    }
};

// A flush while the page holds text keeps what that text draws with until
// the page ends: lookups find nothing, a glyph declared afresh under the same
// key draws the later text, and both strings print with their own glyphs.
TEST_F(TextModuleTest, FlushWhileThePageHoldsTextKeepsItsFontsUntilPageEnd) {
    DLCONTEXT* ctx = Init();
    ASSERT_NE(ctx, nullptr);
    DL_JOBINFO job = Job();
    ASSERT_EQ(dl_->pfnDlJobStart(ctx, &job), 0);
    DL_PAGEINFO page = Small();
    ASSERT_EQ(dl_->pfnDlPageStart(ctx, &page), 0);
    DL_FONTINFO f = GlyphWriterTest::Font(DLFONT_DOWNLOAD);
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    const WORD codes[] = {1};
    // Declares code 1 with the given bitmap and draws it at once, so two calls differ in the glyph
    // alone. An ASSERT that fails in here leaves the lambda, not the test.
    auto draw = [&](const Bitmap& bm, LONG y) {
        DL_GLYPHINFO g = GlyphWriterTest::Glyph(f, 1, &bm);
        ASSERT_EQ(dl_->pfnDlFontCache(ctx, &g), 0);
        RECTL box = {100, y - 20, 160, y + 10};
        ASSERT_EQ(dl_->pfnDlStringOut(ctx, 100, y, &box, nullptr, codes, 1, &f, &attr), 0);
    };
    draw(kA, 200);
    EXPECT_EQ(dl_->pfnDlFontFlush(ctx), 0);
    DL_GLYPHINFO query = GlyphWriterTest::Glyph(f, 1, &kA);
    // 0 means not cached: the flushed glyph can no longer be found, although the page still needs
    // its data.
    EXPECT_EQ(dl_->pfnDlFontQuery(ctx, &query), 0);
    draw(kB, 300);
    ASSERT_EQ(dl_->pfnDlPageEnd(ctx, nullptr), 0);
    // The next page draws with the glyph declared after the flush.
    ASSERT_EQ(dl_->pfnDlPageStart(ctx, &page), 0);
    RECTL box = {100, 80, 160, 110};
    // No glyph is declared for this page. The text must find the one declared after the flush, so
    // ending the first page may release the old fonts but not the new.
    ASSERT_EQ(dl_->pfnDlStringOut(ctx, 100, 100, &box, nullptr, codes, 1, &f, &attr), 0);
    ASSERT_EQ(dl_->pfnDlPageEnd(ctx, nullptr), 0);
    ASSERT_EQ(dl_->pfnDlJobEnd(ctx, nullptr), 0);
    dl_->pfnDlTerminate(ctx);
    std::vector<kesl::FramedJob> jobs = PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].pages.size(), 2u);
    kesl::StoreReport stores = kesl::CheckStores(jobs[0], kesl::StoreLimits{limits_[0]});
    EXPECT_TRUE(stores.ok()) << stores.error;
    kesl::TextModel model(600, 400);
    // Builds the expected page pixel by pixel from the bitmaps, without the encoder's own span
    // code, so an error there cannot cancel itself out.
    auto expect = [](const std::vector<std::pair<const Bitmap*, POINT>>& glyphs) {
        kesl::Coverage cov(600, 400);
        for (const auto& [bm, at] : glyphs)
            for (int r = 0; r < bm->cy; r++)
                for (int c = 0; c < bm->cx; c++)
                    if (bm->At(c, r)) cov.Draw(kesl::Span{int(at.x) + c, int(at.y) + r, 1});
        return cov;
    };
    kesl::TextPage first = model.Draw(jobs[0].pages[0]);
    ASSERT_TRUE(first.ok()) << first.error;
    // Both strings used code 1 of the same font key. The upper one must keep the first bitmap at
    // 200 + 6 = 206 and the lower one show the second at 306.
    EXPECT_TRUE(
        kesl::SameCoverage(first.cov, expect({{&kA, {102, 206}}, {&kB, {102, 306}}}), 600, 400));
    kesl::TextPage second = model.Draw(jobs[0].pages[1]);
    ASSERT_TRUE(second.ok()) << second.error;
    EXPECT_TRUE(kesl::SameCoverage(second.cov, expect({{&kB, {102, 106}}}), 600, 400));
}

// Thirty glyphs of 44 bytes behind a font header of 4,116 under a budget of
// 5,000 do not fit even an empty font store: the string is drawn as regions
// and the printer's font store never passes the budget, while a string of
// three of them still goes out as downloaded text.
TEST_F(TextModuleTest, StringPastTheFontBudgetIsDrawnAsRegions) {
    // The limit is set before Init, so that the writer starts with it.
    limits_[0] = 5000;
    DLCONTEXT* ctx = Init();
    ASSERT_NE(ctx, nullptr);
    DL_JOBINFO job = Job();
    ASSERT_EQ(dl_->pfnDlJobStart(ctx, &job), 0);
    DL_PAGEINFO page = Small();
    ASSERT_EQ(dl_->pfnDlPageStart(ctx, &page), 0);
    DL_FONTINFO f = GlyphWriterTest::Font(DLFONT_DOWNLOAD);
    // Two short rows, each its own shape: 8 bytes of run data or fewer.
    std::vector<Bitmap> shapes;
    for (int i = 0; i < 30; i++) {
        std::string row(8, '.');
        row[i % 8] = row[(i / 8 + i % 8 + 1) % 8] = '#';
        shapes.push_back(Bitmap({row, std::string(8, '#')}));
    }
    std::vector<WORD> codes;
    for (WORD c = 1; c <= 30; c++) {
        DL_GLYPHINFO g = GlyphWriterTest::Glyph(f, c, &shapes[c - 1]);
        ASSERT_EQ(dl_->pfnDlFontCache(ctx, &g), 0);
        codes.push_back(c);
    }
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    RECTL box = {100, 180, 480, 210};
    // The sum is 4116 + 30 * 44 = 5436, above 5000, so this string becomes regions. The three
    // glyphs of the next one need 4116 + 132 = 4248 and fit.
    ASSERT_EQ(dl_->pfnDlStringOut(ctx, 100, 200, &box, nullptr, codes.data(), 30, &f, &attr), 0);
    RECTL below = {100, 280, 160, 310};
    ASSERT_EQ(dl_->pfnDlStringOut(ctx, 100, 300, &below, nullptr, codes.data(), 3, &f, &attr), 0);
    ASSERT_EQ(dl_->pfnDlPageEnd(ctx, nullptr), 0);
    ASSERT_EQ(dl_->pfnDlJobEnd(ctx, nullptr), 0);
    dl_->pfnDlTerminate(ctx);
    std::vector<kesl::FramedJob> jobs = PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    kesl::StoreReport stores = kesl::CheckStores(jobs[0], kesl::StoreLimits{5000});
    EXPECT_TRUE(stores.ok()) << stores.error;
    // More than the bare header was in use, so at least one glyph was really downloaded; a writer
    // that drew everything as regions would fail here.
    EXPECT_GT(stores.maxFontUse, 4116u);
    kesl::TextPage shown = kesl::TextModel(600, 400).Draw(jobs[0].pages.at(0));
    ASSERT_TRUE(shown.ok()) << shown.error;
    // Glyphs drawn as regions do not count here, so 3 is the second string alone, not 33.
    EXPECT_EQ(shown.glyphsDrawn, 3u);
    EXPECT_EQ(shown.glyphDownloads, 3u);
    kesl::Coverage want(600, 400);
    for (int i = 0; i < 30; i++)
        for (int r = 0; r < shapes[i].cy; r++)
            for (int c = 0; c < shapes[i].cx; c++) {
                if (!shapes[i].At(c, r)) continue;
                // Glyph i starts at 102 + 12 * i in the upper line. The lower line repeats the
                // first three glyphs 100 lines further down.
                want.Draw(kesl::Span{102 + 12 * i + c, 206 + r, 1});
                if (i < 3) want.Draw(kesl::Span{102 + 12 * i + c, 306 + r, 1});
            }
    EXPECT_TRUE(kesl::SameCoverage(shown.cov, want, 600, 400))
        << kesl::CoverageText(shown.cov, 100, 204, 40, 6);
}

TEST_F(TextModuleTest, EntriesReachTheTextEncoder) {
    DLCONTEXT* ctx = Init();
    ASSERT_NE(ctx, nullptr);
    DL_JOBINFO job = Job();
    ASSERT_EQ(dl_->pfnDlJobStart(ctx, &job), 0);
    DL_PAGEINFO page = A4();
    ASSERT_EQ(dl_->pfnDlPageStart(ctx, &page), 0);
    DL_FONTINFO f = GlyphWriterTest::Font(DLFONT_DOWNLOAD);
    DL_GLYPHINFO g = GlyphWriterTest::Glyph(f, 1, &kB);
    // The query returns 0 before the glyph is cached and 1 after, which tells the caller whether
    // it still has to send the bitmap.
    EXPECT_EQ(dl_->pfnDlFontQuery(ctx, &g), 0);
    EXPECT_EQ(dl_->pfnDlFontCache(ctx, &g), 0);
    EXPECT_EQ(dl_->pfnDlFontQuery(ctx, &g), 1);
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    RECTL box = {100, 180, 160, 210};
    const WORD codes[] = {1};
    EXPECT_EQ(dl_->pfnDlStringOut(ctx, 100, 200, &box, nullptr, codes, 1, &f, &attr), 0);
    EXPECT_EQ(dl_->pfnDlCharOut(ctx, 100, 300, &box, nullptr, 1, &f, &attr), 0);
    // A missing context is refused with a parameter error and adds no glyph to the two counted at
    // the end.
    EXPECT_EQ(dl_->pfnDlStringOut(nullptr, 0, 0, &box, nullptr, codes, 1, &f, &attr), DLERR_PARAM);
    ASSERT_EQ(dl_->pfnDlPageEnd(ctx, nullptr), 0);
    // The page has ended, so the flush takes effect at once and the query finds nothing, while the
    // glyphs already written to the job still print.
    EXPECT_EQ(dl_->pfnDlFontFlush(ctx), 0);
    EXPECT_EQ(dl_->pfnDlFontQuery(ctx, &g), 0);
    ASSERT_EQ(dl_->pfnDlJobEnd(ctx, nullptr), 0);
    dl_->pfnDlTerminate(ctx);
    std::vector<kesl::FramedJob> jobs = PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    kesl::TextModel model(4760, 6814);
    kesl::TextPage shown = model.Draw(jobs[0].pages.at(0));
    EXPECT_TRUE(shown.ok()) << shown.error;
    // One glyph came from the string entry and one from the character entry, so both reached the
    // page.
    EXPECT_EQ(shown.glyphsDrawn, 2u);
}

}  // namespace
}  // namespace tqtest
