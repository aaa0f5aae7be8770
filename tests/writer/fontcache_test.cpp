// The font and glyph cache: run tables, row scanning at every rotation,
// fonts and glyphs by key, angles, placed offsets, the font-store budget and
// the cache's life within the job.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "glyph_fixture.h"

namespace tqtest {
namespace {

// Checks the glyph cache from its lowest layer up: first the run tables, then the row scanner on
// loose bitmaps, then a real writer. The writer tests call Begin to open a page and Declare to
// store a glyph, then find it again through a query or by rebuilding its font key. A test that
// needs several pages or budgets terminates the writer and clears w_ before the next Begin,
// because the page angle and font budget are given when the writer begins.
TEST(RunTables, EntriesFollowTheRule) {
    struct Case {
        BOOL backward;
        int byte;
        WORD entry;
    } cases[] = {{FALSE, 0x01, 0x3F}, {FALSE, 0x05, 0x2D}, {FALSE, 0xFF, 0x07}, {FALSE, 0x00, 0x40},
                 {FALSE, 0x70, 0x0B}, {TRUE, 0x80, 0x3F},  {TRUE, 0x03, 0x01},  {TRUE, 0x00, 0x40}};
    // The two directions mirror each other: 0x01 read forward and 0x80 read backward share one
    // entry. An empty byte gives 0x40 either way.
    for (const Case& c : cases)
        EXPECT_EQ(RunTable(c.backward)[c.byte], c.entry) << c.backward << " " << c.byte;
}

// Every (line, position) the scanner reports, against the turn of each set
// pixel (column c, row r) of a W by H bitmap.
std::set<std::pair<LONG, LONG>> Scanned(const DL_GLYPHBITS& b, WORD rot) {
    std::set<std::pair<LONG, LONG>> got;
    for (LONG line = 0; line < GlyphLines(&b, rot); line++) {
        LONG first, last;
        // Each search resumes just after the run found, and the line ends when no further run is
        // reported.
        for (LONG p = 0; GlyphRunNext(&b, rot, line, p, &first, &last); p = last + 1) {
            EXPECT_LE(first, last);
            // Catches a run cut at a byte edge: if 0 to 9 came back as 0 to 7 and 8 to 9, the
            // second run would find position 7 already in the set.
            EXPECT_TRUE(first == 0 || !got.count({line, first - 1})) << "runs must be maximal";
            for (LONG q = first; q <= last; q++) got.insert({line, q});
        }
    }
    return got;
}

TEST(GlyphRows, TenPixelRowIsOneRun) {
    // Eight set bits and then two, so the run has to carry on across the byte boundary to end at
    // 9.
    const BYTE bits[] = {0xFF, 0xC0};
    DL_GLYPHBITS b = {bits, 10, 1, 2};
    LONG first = -1, last = -1;
    ASSERT_TRUE(GlyphRunNext(&b, 0, 0, 0, &first, &last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 9);
    // Position 10 is already past the width, though the row's second byte still has bits left.
    EXPECT_FALSE(GlyphRunNext(&b, 0, 0, 10, &first, &last));
}

TEST(GlyphRows, EveryRotationTurnsTheTrueWidthWithoutShift) {
    // The fixed seed gives the same bitmaps on each run, so a failure can be repeated.
    std::mt19937 rng(5);
    for (WORD rot = 0; rot < 4; rot++) {
        for (SHORT w : {1, 7, 8, 10, 13, 17, 24}) {
            Bitmap bm(std::vector<std::string>(5, std::string(w, '.')), true);
            for (int r = 0; r < bm.cy; r++)
                for (int c = 0; c < w; c++)
                    if (rng() % 3 == 0) bm.bits[r * ((w + 7) / 8) + c / 8] |= BYTE(0x80 >> (c % 8));
            // Row 2 is filled completely, which guarantees one run over the full width, or a full
            // column after a quarter turn.
            for (int c = 0; c < w; c++) bm.bits[2 * ((w + 7) / 8) + c / 8] |= BYTE(0x80 >> (c % 8));
            DL_GLYPHBITS b = {bm.bits.data(), w, bm.cy, (w + 7) / 8};
            std::set<std::pair<LONG, LONG>> want;
            for (LONG r = 0; r < bm.cy; r++)
                for (LONG c = 0; c < w; c++) {
                    if (!bm.At(c, r)) continue;
                    switch (rot) {
                    case 1: want.insert({w - 1 - c, r}); break;
                    case 2: want.insert({bm.cy - 1 - r, w - 1 - c}); break;
                    case 3: want.insert({c, bm.cy - 1 - r}); break;
                    default: want.insert({r, c}); break;
                    }
                }
            EXPECT_EQ(Scanned(b, rot), want) << "rotation " << rot << " width " << w;
        }
    }
}

class FontCacheTest : public GlyphWriterTest {};

TEST_F(FontCacheTest, AngleJoinsEscapementAndRotation) {
    // The stored angle is the sum of both angles in tenths of a degree, within one turn: 270 + 270
    // = 540, less 360, is 1800. An escapement of 45 is no quarter turn and adds nothing, so page
    // angle 90 alone gives 900.
    struct Case {
        SHORT angle;  // page angle
        SHORT escapement;
        SHORT want;
    } cases[] = {{90, 90, 1800}, {90, 45, 900}, {270, 270, 1800}, {0, 0, 0}, {180, 90, 2700}};
    for (const Case& c : cases) {
        PageSpec spec;
        spec.angle = c.angle;
        Begin(spec);
        DL_FONTINFO f = Font(DLFONT_DOWNLOAD, c.escapement);
        ASSERT_EQ(Declare(f, 1, nullptr), 0);
        WORD key[DL_FONTKEYWORDS];
        CHAR face[DL_FACECHARS + 1];
        TextFontKey(&f, w_->wRotation, key, face);
        DLFONTREC* font = FontFind(&w_->fonts, key, face);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->sAngle, c.want) << c.angle << " " << c.escapement;
        DirectTerminate(w_);
        w_ = nullptr;
    }
}

TEST_F(FontCacheTest, QueryFindsTheDeclaredGlyphUnderItsKeyOnly) {
    Begin();
    DL_FONTINFO f = Font(DLFONT_DOWNLOAD);
    ASSERT_EQ(Declare(f, 0x41, nullptr, 17), 0);
    DL_GLYPHINFO q = Glyph(f, 0x41, nullptr, 0);
    q.wFontCode = 9;  // rewritten to 0 for kind 2
    q.wRotation = 3;  // rewritten to the page's code
    EXPECT_EQ(DirectFontQuery(w_, &q), 1);
    // The query writes the stored advance into the caller's record, which was built without it.
    EXPECT_EQ(q.wAdvance, 17);
    EXPECT_EQ(q.wFontCode, 0);
    EXPECT_EQ(q.wRotation, 0);

    // Changing either the face or the character code alone is enough to miss.
    DL_GLYPHINFO other = Glyph(Font(DLFONT_DOWNLOAD, 0, "Sans"), 0x41, nullptr);
    EXPECT_EQ(DirectFontQuery(w_, &other), 0);
    DL_GLYPHINFO code = Glyph(f, 0x42, nullptr);
    EXPECT_EQ(DirectFontQuery(w_, &code), 0);

    // Declares the same font and code again with another advance, so the earlier glyph must no
    // longer be the one found.
    ASSERT_EQ(Declare(f, 0x41, nullptr, 23), 0);
    EXPECT_EQ(DirectFontQuery(w_, &q), 1);
    EXPECT_EQ(q.wAdvance, 23) << "the newest declaration wins";

    EXPECT_EQ(DirectFontFlush(w_), 0);
    EXPECT_EQ(DirectFontQuery(w_, &q), 0);
}

TEST_F(FontCacheTest, DeviceFontKeyHasNoFaceAndQueryEmptiesIt) {
    Begin();
    DL_FONTINFO f = Font(DLFONT_DEVICE, 0, "Mincho");
    f.wFontCode = 12;
    ASSERT_EQ(Declare(f, 0x30, nullptr), 0);
    // Declared as Mincho but asked for as Other: a device font is matched by its code 12, not by
    // its face.
    DL_GLYPHINFO q = Glyph(Font(DLFONT_DEVICE, 0, "Other"), 0x30, nullptr);
    q.wFontCode = 12;
    EXPECT_EQ(DirectFontQuery(w_, &q), 1);
    EXPECT_EQ(q.szFace[0], 0);
    q.wFontCode = 16;
    EXPECT_EQ(DirectFontQuery(w_, &q), 0) << "the device-font code is part of the key";
}

TEST_F(FontCacheTest, PlacedOffsetsFollowTheAngle) {
    Bitmap bm({"#####", "#....", "#...."});  // cx 5, cy 3
    // A turn moves the offset to the glyph's far edge. For the bitmap, x becomes 2 + 5 - 1 = 6 at
    // 90 and 180 degrees, and y becomes 6 + 3 - 1 = 8 at 180 and 270. The device glyph uses its
    // advance and cell height instead: 2 + 12 - 1 = 13 and 3 + 24 - 1 = 26.
    struct Case {
        SHORT pageAngle;
        WORD kind;
        SHORT x, y;
    } cases[] = {
        // bitmap: xOrigin 2, ascent 9 - yOrigin 3 = 6; device: yOrigin 3,
        // advance 12, cell height 24.
        {0, DLFONT_DOWNLOAD, 2, 6},   {90, DLFONT_DOWNLOAD, 6, 6}, {180, DLFONT_DOWNLOAD, 6, 8},
        {270, DLFONT_DOWNLOAD, 2, 8}, {0, DLFONT_DEVICE, 2, 3},    {90, DLFONT_DEVICE, 13, 3},
        {180, DLFONT_DEVICE, 13, 26}, {270, DLFONT_DEVICE, 2, 26},
    };
    for (const Case& c : cases) {
        PageSpec spec;
        spec.angle = c.pageAngle;
        Begin(spec);
        DL_FONTINFO f = Font(c.kind);
        ASSERT_EQ(Declare(f, 7, c.kind == DLFONT_DEVICE ? nullptr : &bm), 0);
        WORD key[DL_FONTKEYWORDS];
        CHAR face[DL_FACECHARS + 1];
        TextFontKey(&f, w_->wRotation, key, face);
        const DLGLYPHREC* g = GlyphFind(FontFind(&w_->fonts, key, face), 7);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->xPlaced, c.x) << c.pageAngle << " kind " << c.kind;
        EXPECT_EQ(g->yPlaced, c.y) << c.pageAngle << " kind " << c.kind;
        // The cost follows from the length of the stored runs, not from the bitmap's size.
        EXPECT_EQ(g->dwCost, ObjectCost(DLCOST_GLYPH, g->cbRun, 0));
        DirectTerminate(w_);
        w_ = nullptr;
    }
}

TEST_F(FontCacheTest, EscapementAcrossExchangesTheCallersBitmapSize) {
    Begin();
    Bitmap bm({"###", "#..", "#..", "#.."});
    for (SHORT esc : {0, 90, 180, 270}) {
        // A fresh record for each pass, because the call swaps the sizes in the record it is
        // given.
        DL_GLYPHINFO g = Glyph(Font(DLFONT_NAMED, esc), 1, &bm);
        ASSERT_EQ(DirectFontCache(w_, &g), 0);
        bool across = esc == 90 || esc == 270;
        EXPECT_EQ(g.cxBitmap, across ? 4 : 3) << esc;
        EXPECT_EQ(g.cyBitmap, across ? 3 : 4) << esc;
    }
}

// Random pixels break each row into many short runs, which makes the glyph costly to store. The
// same seed gives the same bitmap.
Bitmap Noise(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (auto& r : rows)
        for (char& c : r) c = rng() % 2 ? '#' : '.';
    return Bitmap(rows);
}

// The region flag marks a glyph above a third of the font budget, or one
// that does not fit the store beside its font header; each boundary is
// taken from the glyph's own cost.
TEST_F(FontCacheTest, GlyphTooLargeForTheBudgetMarksItsFont) {
    const Bitmap small({"#.#.#.#.#.#.", ".#.#.#.#.#.#", "#.#.#.#.#.#."});
    const Bitmap large = Noise(96, 96, 3);
    struct Case {
        const Bitmap* bm;
        // Turns a measured cost into the budget on either side of a limit. With a cost of 1000, a
        // budget of 3000 leaves the font unmarked and 2999 marks it; for the small glyph, cost
        // plus header must stay below the budget, since equality already marks.
        DWORD (*budget)(DWORD cost);
        WORD region;
    } cases[] = {
        {&large, [](DWORD c) { return 3 * c; }, 0},
        {&large, [](DWORD c) { return 3 * c - 1; }, 1},
        {&small, [](DWORD c) { return c + DL_FONTHEADERCOST + 1; }, 0},
        {&small, [](DWORD c) { return c + DL_FONTHEADERCOST; }, 1},
    };
    DL_FONTINFO f = Font(DLFONT_NAMED);
    WORD key[DL_FONTKEYWORDS];
    CHAR face[DL_FACECHARS + 1];
    TextFontKey(&f, 0, key, face);
    // Each case runs twice: once under the default budget to learn the cost, then under the budget
    // worked out from it.
    for (const Case& c : cases) {
        Begin();
        ASSERT_EQ(Declare(f, 1, c.bm), 0);
        DWORD cost = GlyphFind(FontFind(&w_->fonts, key, face), 1)->dwCost;
        if (c.bm == &large) {
            // Above half the header cost, three times the glyph's cost exceeds glyph plus header.
            // The glyph then fits beside its header at that budget, and only the one-third limit
            // is left to decide.
            ASSERT_GT(cost, DL_FONTHEADERCOST / 2) << "the third decides";
        }
        DirectTerminate(w_);
        w_ = nullptr;

        PageSpec spec;
        spec.fontBudget = c.budget(cost);
        Begin(spec);
        ASSERT_EQ(Declare(f, 1, c.bm), 0);
        EXPECT_EQ(FontFind(&w_->fonts, key, face)->fRegion, c.region)
            << "budget " << spec.fontBudget << " cost " << cost;
        DirectTerminate(w_);
        w_ = nullptr;
    }
}

TEST_F(FontCacheTest, DeviceGlyphsNeverMarkTheirFont) {
    PageSpec spec;
    // Even with no budget at all, a device glyph leaves the region flag clear.
    spec.fontBudget = 0;
    Begin(spec);
    DL_FONTINFO f = Font(DLFONT_DEVICE);
    ASSERT_EQ(Declare(f, 1, nullptr), 0);
    WORD key[DL_FONTKEYWORDS];
    CHAR face[DL_FACECHARS + 1];
    TextFontKey(&f, 0, key, face);
    EXPECT_EQ(FontFind(&w_->fonts, key, face)->fRegion, 0);
}

TEST_F(FontCacheTest, RefusedRecordsAndStickyStatus) {
    Begin();
    DL_FONTINFO f = Font(DLFONT_DOWNLOAD);
    DL_GLYPHINFO noBits = Glyph(f, 1, nullptr);
    // A bitmap size without any bits is refused, while a glyph with neither is accepted, as
    // further down.
    noBits.cxBitmap = 8;
    noBits.cyBitmap = 2;
    EXPECT_EQ(DirectFontCache(w_, &noBits), DLERR_PARAM);
    DL_GLYPHINFO kind = Glyph(f, 1, nullptr);
    kind.wKind = 3;
    EXPECT_EQ(DirectFontCache(w_, &kind), DLERR_PARAM);
    EXPECT_EQ(DirectFontCache(w_, nullptr), DLERR_PARAM);
    // Bad parameters are reported to the caller but do not stick to the writer.
    EXPECT_EQ(w_->sStatus, 0);

    ASSERT_EQ(Declare(f, 2, nullptr), 0);
    // With an error already set, the query answers as if glyph 2 were unknown and the cache call
    // returns that same error.
    w_->sStatus = DLERR_WRITE;
    DL_GLYPHINFO q = Glyph(f, 2, nullptr);
    EXPECT_EQ(DirectFontQuery(w_, &q), 0);
    EXPECT_EQ(DirectFontCache(w_, &q), DLERR_WRITE);
    w_->sStatus = 0;
}

TEST_F(FontCacheTest, OutOfMemoryKeepsStatusThree) {
    Begin();
    Bitmap bm({"##", "##"});
    // The font record needs a new pool block of the font store.
    winplat::FailHeapAt(1);
    EXPECT_EQ(Declare(Font(DLFONT_NAMED), 1, &bm), DLERR_NOMEMORY);
    winplat::FailHeapAt(0);
    // Unlike a parameter error, running out of memory stays in the writer's status.
    EXPECT_EQ(w_->sStatus, DLERR_NOMEMORY);
    w_->sStatus = 0;
}

TEST_F(FontCacheTest, JobEndReleasesTheStoreAndJobStartSetsItUp) {
    Begin();
    ASSERT_EQ(Declare(Font(DLFONT_DOWNLOAD), 1, nullptr), 0);
    EXPECT_EQ(w_->fonts.wLastFontId, 1);
    // Calls the end and start of the job's font store directly. The last font id goes from 1 back
    // to 0, so ids start over with each store.
    FontCacheRelease(w_);
    EXPECT_FALSE(w_->fFlags & DLW_FONTSTORE);
    EXPECT_EQ(Declare(Font(DLFONT_DOWNLOAD), 1, nullptr), DLERR_PARAM) << "no store outside a job";
    ASSERT_EQ(FontCacheSetup(w_), 0);
    EXPECT_EQ(w_->fonts.wLastFontId, 0);
    EXPECT_EQ(w_->fonts.wGeneration, 1);
    EXPECT_EQ(w_->fonts.dwBudget, 1u << 20);
}

}  // namespace
}  // namespace tqtest
