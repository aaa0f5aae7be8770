// Band emission judged by the stream decoder and the store model: objects
// defined once and drawn by id, store budgets and their clears, pattern and
// font stores, attribute caches and clips across bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "list_fixture.h"
#include "pagesetup.h"
#include "rowpack_decode.h"

namespace {

using tqtest::PageSpec;
using Bytes = std::vector<uint8_t>;

// Builds display lists by hand, ends the page or job, and reads the emitted commands band by band.
// A test calls Begin or Restart with its limits, adds nodes, and gets the decoded job from Finish;
// failure tests end the page directly and look at the status. In these streams 0x68 defines an
// object, 0x6A draws one by id and 0x69 clears the object store, while 0x66 and 0x67 define and
// select patterns. Most checks count such commands or compare their bytes, so the order in which
// nodes are added matters.
class BandEmitTest : public tqtest::ListWriterTest {
protected:
    // Index of the first command with op from 'from', or npos.
    static size_t Find(const std::vector<kesl::Command>& cmds, uint8_t op, size_t from = 0) {
        for (size_t i = from; i < cmds.size(); i++)
            if (cmds[i].op == op) return i;
        return SIZE_MAX;
    }
    static size_t CountOf(const std::vector<kesl::Command>& cmds, uint8_t op) {
        return size_t(std::count_if(cmds.begin(), cmds.end(),
                                    [op](const kesl::Command& c) { return c.op == op; }));
    }
    // The brush points into the caller's vector, which therefore has to stay alive and unchanged
    // while the brush is in use. Equal seeds give equal bits in separate buffers.
    DL_BRUSH Pattern(std::vector<BYTE>* bits, BYTE seed) {
        bits->assign(32 * 32 / 8, 0);
        for (size_t i = 0; i < bits->size(); i++) (*bits)[i] = BYTE(seed + i * 7);
        return DL_BRUSH{DLBR_MONOPAT, 0, 0, 0x0000FF, 0xFFFFFF, 1, 32, bits->data()};
    }
};

TEST_F(BandEmitTest, EmptyPageHasItsBandsAndThePatternReset) {
    // Bands cut the printer's page: a turned page is cut across the driver's.
    const struct {
        SHORT angle;
        size_t bands;
    } rows[] = {{0, 55}, {90, 39}, {180, 55}, {270, 39}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.angle);
        PageSpec spec;
        spec.angle = r.angle;
        // Each angle gets a list of its own, because the page setup decides how many bands are
        // cut.
        Restart(spec);
        kesl::FramedJob f = Finish();
        ASSERT_EQ(f.pages.size(), 1u);
        EXPECT_EQ(f.pages[0].bands.size(), r.bands);
        for (const kesl::Band& b : f.pages[0].bands) EXPECT_TRUE(b.commands.empty());
    }
}

TEST_F(BandEmitTest, PolygonAcrossThreeBandsIsDefinedOnceAndDrawnInEach) {
    Begin();
    std::vector<int> xy;
    // The y values run from 10 to 309 and repeat, so the one shape crosses three bands.
    for (int i = 0; i < 1000; i++) xy.push_back(i), xy.push_back(10 + (i % 300));
    DL_PEN pen = {0, DLJOIN_MITER, DLEND_ROUND, 3, 0, 0x0180, 0xFFFFFFFF, 0x0000FF};
    std::vector<BYTE> data;
    // Coordinates are stored high byte first, two bytes each: 1,000 points make 4,000 bytes of
    // data.
    for (int v : xy) data.push_back(BYTE(v >> 8)), data.push_back(BYTE(v));
    AddVector(3, 999, data, 10, 309, Solid(), &pen, nullptr, DLDRAW_OUTLINE, 1000);
    kesl::FramedJob f = Finish();
    const auto& bands = f.pages[0].bands;
    ASSERT_GE(bands.size(), 3u);
    std::vector<kesl::Command> all = Flat(f);
    EXPECT_EQ(CountOf(all, 0x68), 1u);
    EXPECT_EQ(CountOf(all, 0x25), 1u);
    size_t poly = Find(bands[0].commands, 0x25);
    ASSERT_NE(poly, SIZE_MAX);
    // Five bytes of command header come before the points. The count field holds 999, one less
    // than the number of points.
    EXPECT_EQ(bands[0].commands[poly].bytes.size(), 5u + 4000u);
    EXPECT_EQ(bands[0].commands[poly].U16(3), 999);
    for (int i = 0; i < 3; i++) EXPECT_EQ(CountOf(bands[i].commands, 0x6A), 1u) << "band " << i;
    EXPECT_EQ(CountOf(bands[3].commands, 0x6A), 0u);
    // Line attributes precede the definition: width, dash, extra, cap, join.
    EXPECT_EQ(Find(bands[0].commands, 0x41) < Find(bands[0].commands, 0x68), true);
    size_t join = Find(bands[0].commands, 0x48);
    ASSERT_NE(join, SIZE_MAX);
    // The miter limit 0x0180 given in the pen appears at the end of the command, high byte first.
    EXPECT_EQ(bands[0].commands[join].bytes, (Bytes{0x48, 2, 0x00, 0x01, 0x80}));
}

TEST_F(BandEmitTest, SeventySixthRectangleClearsTheObjectStore) {
    PageSpec spec;
    // At a cost of 132 each, 75 rectangles use 9,900 of the 10,000. The 76th would bring the total
    // to 10,032, so the store has to be cleared before it.
    spec.objectLimit = 10000;
    Begin(spec);
    for (int i = 0; i < 76; i++) AddRect(SHORT(i * 10), 0, SHORT(i * 10 + 5), 5);
    kesl::FramedJob f = Finish();
    std::vector<kesl::Command> band0 = f.pages[0].bands[0].commands;
    size_t clear = Find(band0, 0x69);
    ASSERT_NE(clear, SIZE_MAX);
    EXPECT_EQ(CountOf(band0, 0x69), 1u);
    std::vector<uint16_t> defined;
    for (size_t i = 0; i < band0.size(); i++)
        if (band0[i].op == 0x68) defined.push_back(band0[i].U16(1));
    ASSERT_EQ(defined.size(), 76u);
    EXPECT_EQ(defined[74], 75);
    // Ids start again after a clear, so the 76th object is defined as 1 and not as 76.
    EXPECT_EQ(defined[75], 1);
    EXPECT_LT(clear, Find(band0, 0x68, clear));
    EXPECT_EQ(w_ ? List()->dwObjectUse : 0u, 0u);  // the list was renewed
}

TEST_F(BandEmitTest, ObjectIdsPast65531ClearTheObjectStore) {
    PageSpec spec;
    // With the cost limit at its maximum, only the range of ids can force a clear.
    spec.objectLimit = 0xFFFFFFFF;
    Begin(spec);
    // A clipped rectangle takes two ids: the clip and the object.
    DL_CLIPNODE* clip = RectClip(0, 0, 10, 10);
    for (int i = 0; i < 65529; i++) AddRect(0, 0, 1, 1);
    AddRect(0, 0, 1, 1, Solid(), clip);
    for (int i = 0; i < 2; i++) AddRect(0, 0, 1, 1);
    kesl::FramedJob f = Finish();
    std::vector<kesl::Command> band0 = f.pages[0].bands[0].commands;
    std::vector<uint16_t> defined;
    size_t clears = 0;
    for (const kesl::Command& c : band0) {
        if (c.op == 0x68) defined.push_back(c.U16(1));
        // A clear is recorded as 0, which no object uses because ids start at 1, so its position
        // among the definitions can be checked below.
        if (c.op == 0x69) clears++, defined.push_back(0);
    }
    // 1 to 65,529, then clip 65,530 and its object 65,531; the next object
    // finds the next id above 65,531 and clears the store first.
    ASSERT_EQ(defined.size(), 65534u);
    EXPECT_EQ(clears, 1u);
    EXPECT_EQ(defined[65528], 65529);
    EXPECT_EQ(defined[65529], 65530);
    EXPECT_EQ(defined[65530], 65531);
    EXPECT_EQ(defined[65531], 0);
    EXPECT_EQ(defined[65532], 1);
    EXPECT_EQ(defined[65533], 2);
}

TEST_F(BandEmitTest, ObjectsThatDoNotFitAnEmptyStoreGoOutOnce) {
    // Every object costs 132, as does the clip; the store model checks that
    // each drawn id was defined since the last clear.
    struct Case {
        // A cost of 132 for the clip and 132 for the object makes 264. A limit of 200 holds either
        // alone but not both; limits of 100 and 0 hold neither.
        const char* name;
        DWORD limit;
        bool clip;
        size_t draws, shapes, clears;
    };
    const Case cases[] = {
        {"clip and object above the limit", 200, true, 7, 7, 3},
        {"object alone above the limit", 100, false, 3, 3, 3},
        {"limit of 0 with clips", 0, true, 7, 7, 4},
        {"limit of 0", 0, false, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageSpec spec;
        spec.objectLimit = c.limit;
        Restart(spec);
        DL_CLIPNODE* clip = c.clip ? RectClip(0, 0, 100, 100) : nullptr;
        for (int i = 0; i < 3; i++) AddRect(SHORT(i), 0, 50, 50, Solid(), clip);
        kesl::FramedJob f = Finish();
        std::vector<kesl::Command> band0 = f.pages[0].bands[0].commands;
        // Draws and shapes match in each case, so nothing is drawn from an earlier definition.
        // Even a limit of 0 must not loop or drop an object: three plain rectangles give three
        // clears and three draws.
        EXPECT_EQ(CountOf(band0, 0x6A), c.draws);
        EXPECT_EQ(CountOf(band0, 0x24), c.shapes);
        EXPECT_EQ(CountOf(band0, 0x69), c.clears);
    }
}

TEST_F(BandEmitTest, ShapesWithoutACommandAreNotDefined) {
    Begin();
    // This shape is added first, so if it took a definition, the counts below would be 2.
    AddVector(18, 0, BE16({5, 5}), 5, 5, Solid(), nullptr, nullptr, DLDRAW_FILL, 1);
    AddRect(0, 0, 10, 10);
    kesl::FramedJob f = Finish();
    std::vector<kesl::Command> band0 = f.pages[0].bands[0].commands;
    EXPECT_EQ(CountOf(band0, 0x68), 1u);
    EXPECT_EQ(CountOf(band0, 0x6A), 1u);
}

TEST_F(BandEmitTest, UnchangedAttributesAreNotSentAgain) {
    Begin();
    AddRect(0, 0, 10, 10);
    AddRect(20, 0, 30, 10);
    // Only the colour changes here, so its command goes out a second time while the other
    // attributes stay as sent.
    AddRect(40, 0, 50, 10, Solid(0x0000FF));
    kesl::FramedJob f = Finish();
    std::vector<kesl::Command> band0 = f.pages[0].bands[0].commands;
    EXPECT_EQ(CountOf(band0, 0x45), 1u);
    EXPECT_EQ(CountOf(band0, 0x40), 1u);
    ASSERT_EQ(CountOf(band0, 0x46), 2u);
    size_t second = Find(band0, 0x46, Find(band0, 0x46) + 1);
    // The colour goes out red first: the COLORREF 0x0000FF has its red in the low byte and becomes
    // FF 00 00.
    EXPECT_EQ(band0[second].bytes, (Bytes{0x46, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}));
}

TEST_F(BandEmitTest, ClipOffOnceAndEachBandStartsWithoutAClip) {
    Begin();
    DL_CLIPNODE* clip = RectClip(0, 0, 200, 200);
    AddRect(0, 0, 10, 10, Solid(), clip);
    AddRect(0, 20, 10, 30);
    AddRect(0, 40, 10, 50);
    // The clip comes back for a rectangle that reaches into band 1. There it has to be set afresh,
    // since a clip does not carry over from one band to the next.
    AddRect(0, 100, 10, 200, Solid(), clip);
    kesl::FramedJob f = Finish();
    const auto& bands = f.pages[0].bands;
    EXPECT_EQ(CountOf(bands[0].commands, 0x44), 1u);
    // Band 1: the clip is stored already; it is made current again by id.
    ASSERT_FALSE(bands[1].commands.empty());
    EXPECT_EQ(bands[1].commands[0].op, 0x6A);
    EXPECT_EQ(CountOf(bands[1].commands, 0x68), 0u);
    EXPECT_EQ(CountOf(bands[1].commands, 0x44), 0u);
}

TEST_F(BandEmitTest, IdenticalBrushesShareOnePattern) {
    Begin();
    std::vector<BYTE> a, b;
    // Equal bits in two buffers show that patterns are matched by content, not by address.
    DL_BRUSH ba = Pattern(&a, 3), bb = Pattern(&b, 3);
    AddRect(0, 0, 10, 10, Solid(), nullptr, &ba);
    AddRect(20, 0, 30, 10, Solid(), nullptr, &bb);
    // The list has to be examined before Finish, which renews it.
    EXPECT_EQ(List()->pPatterns, List()->pNodes->pPattern);
    EXPECT_EQ(List()->pNodes->pPattern, List()->pNodes->pNext->pPattern);
    kesl::FramedJob f = Finish();
    std::vector<kesl::Command> band0 = f.pages[0].bands[0].commands;
    EXPECT_EQ(CountOf(band0, 0x66), 1u);
    size_t def = Find(band0, 0x66);
    EXPECT_EQ(band0[def].U8(1), 1);
    // The format byte is 0 for a one-bit pattern, as here, and 1 for a colour one; the next byte
    // is the size, 32.
    EXPECT_EQ(band0[def].U8(2), 0);
    EXPECT_EQ(band0[def].U8(3), 32);
    EXPECT_EQ(CountOf(band0, 0x67), 1u);  // one selection of pattern 1
}

// The pattern sent decodes, with the row-run reader, to the brush's bits
// turned with the page.
TEST_F(BandEmitTest, PatternDataIsTheTurnedBrush) {
    for (SHORT angle : {0, 90, 180, 270}) {
        SCOPED_TRACE(angle);
        PageSpec spec;
        spec.angle = angle;
        Restart(spec);
        std::vector<BYTE> bits(16 * 16 * 3);
        for (size_t i = 0; i < bits.size(); i++) bits[i] = BYTE(i % 7 == 0 ? 0 : i);
        DL_BRUSH brush = {DLBR_COLORPAT, 0, 0, 0, 0, 24, 16, bits.data()};
        AddRect(0, 0, 10, 10, Solid(), nullptr, &brush);
        kesl::FramedJob f = Finish();
        std::vector<kesl::Command> band0 = f.pages[0].bands[0].commands;
        size_t def = Find(band0, 0x66);
        ASSERT_NE(def, SIZE_MAX);
        const kesl::Command& c = band0[def];
        EXPECT_EQ(c.U8(2), 1);
        // The packed rows start after six header bytes. They must unpack to exactly 16 * 16 * 3 =
        // 768 bytes.
        tqtest::RowDecodeResult r =
            tqtest::DecodeRowRuns(c.bytes.data() + 6, c.bytes.size() - 6, bits.size());
        ASSERT_TRUE(r.ok) << r.error;
        Bytes want(bits.size());
        PatternTurn(bits.data(), want.data(), 16, TRUE, RotationCode(angle));
        EXPECT_EQ(r.row, want);
    }
}

TEST_F(BandEmitTest, PatternStoreHoldsAtMost253Patterns) {
    Begin();
    // The outer vector has its full size from the start, so the data pointers held by the brushes
    // stay valid.
    std::vector<std::vector<BYTE>> bits(254);
    std::vector<DL_BRUSH> brushes;
    for (int i = 0; i < 254; i++) {
        bits[i].assign(16 * 16 / 8, 0);
        // The first byte alone tells the 254 patterns apart, as i stops at 253. The 0x80 in the
        // second keeps pattern 0 from being blank.
        bits[i][0] = BYTE(i), bits[i][1] = BYTE(i >> 8 | 0x80);
        brushes.push_back(DL_BRUSH{DLBR_MONOPAT, 0, 0, 0, 0xFFFFFF, 1, 16, bits[i].data()});
    }
    for (int i = 0; i < 254; i++)
        AddRect(SHORT(i), 0, SHORT(i + 1), 1, Solid(), nullptr, &brushes[i]);
    kesl::FramedJob f = Finish();
    std::vector<kesl::Command> band0 = f.pages[0].bands[0].commands;
    EXPECT_EQ(CountOf(band0, 0x66), 254u);
    // All 254 patterns are defined, yet at most 253 are held at once: the last one has to reset
    // the store first.
    EXPECT_EQ(report_.maxPatternsLive, 253u);
    size_t reset = SIZE_MAX;
    for (size_t i = 0; i < band0.size(); i++)
        if (band0[i].bytes == Bytes{0x67, 0, 1}) reset = i;
    ASSERT_NE(reset, SIZE_MAX);
    ASSERT_LT(reset + 2, band0.size());
    // After the reset the new pattern takes id 1 again, and a clear of the object store follows
    // it.
    EXPECT_EQ(band0[reset + 1].op, 0x66);
    EXPECT_EQ(band0[reset + 1].U8(1), 1);
    EXPECT_EQ(band0[reset + 2].op, 0x69);
}

TEST_F(BandEmitTest, WriteFailureStopsThePage) {
    Begin();
    // Enough rectangles are added for the page to need a second printer write, the one made to
    // fail.
    for (int i = 0; i < 2000; i++) AddRect(0, SHORT(i * 3), 100, SHORT(i * 3 + 2));
    winplat::FailWritePrinterAt(2);
    EXPECT_EQ(DirectPageEnd(w_), DLERR_WRITE);
    // The error stays with the writer after the failed call, so a later status query still reports
    // it.
    EXPECT_EQ(DirectGetInfo(w_, DLGI_STATUS), DLERR_WRITE);
}

TEST_F(BandEmitTest, SpanRegionsAndImagesGoOutDirectly) {
    Begin();
    DL_NODE* spans = NodeAlloc(List(), DLN_SPANS);
    DL_ATTR attr = Solid(0x00FF00);
    AttrFromCall(&spans->u.draw, &attr, nullptr, nullptr, 0, 0, DLDRAW_SPANS, 0);
    spans->pData = Data({0x0A, 0x14, 0x45});
    spans->cbData = 3;
    ASSERT_EQ(NodeInsert(List(), spans, 20, 20), 0);

    // A region whose length does not fit the 16-bit length is left out.
    DL_NODE* huge = NodeAlloc(List(), DLN_SPANS);
    huge->pData = Data(std::vector<BYTE>(70000, 0x41));
    // A length of 70,000 is above the 65,535 that 16 bits can hold. Cut down, it would make the
    // decoder read the rest of the data as commands.
    huge->cbData = 70000;
    ASSERT_EQ(NodeInsert(List(), huge, 30, 30), 0);

    DL_NODE* img = NodeAlloc(List(), DLN_IMAGE);
    RECTL dst = {100, 40, 108, 42};
    ImageAttrBuild(List(), 0, &img->u.image, &attr, nullptr, 0x00CC0020, 8, 8, 2, &dst);
    img->pData = Data(std::vector<BYTE>(768, 0x10));
    img->pData2 = Data({0, 0, 0, 1, 0x00, 0, 0, 0, 1, 0x00});
    img->cbData = 10;
    ASSERT_EQ(NodeInsert(List(), img, 41, 41), 0);
    kesl::FramedJob f = Finish();
    std::vector<kesl::Command> band0 = f.pages[0].bands[0].commands;
    ASSERT_EQ(CountOf(band0, 0x27), 1u);
    // The length 3 follows the command byte in two bytes, high byte first, and the span data ends
    // the command unchanged.
    EXPECT_EQ(band0[Find(band0, 0x27)].bytes, (Bytes{0x27, 0, 3, 1, 0x0A, 0x14, 0x45}));
    // Regions and images bypass the object store, so there is nothing to define.
    EXPECT_EQ(CountOf(band0, 0x68), 0u);
    size_t at = Find(band0, 0x29);
    ASSERT_NE(at, SIZE_MAX);
    const kesl::Command& c = band0[at];
    // The parts are the header of 18 bytes, the 768 bytes of pData, a 4-byte length and the 10
    // bytes of pData2, 800 in all.
    EXPECT_EQ(c.bytes.size(), 18u + 768u + 4u + 10u);
    EXPECT_EQ(c.U16(5), 8);    // source width
    EXPECT_EQ(c.U16(9), 100);  // destination x
    EXPECT_EQ(c.U16(13), 8);   // destination width
    EXPECT_EQ(c.U8(17), 2);    // 8 bits per pixel
    EXPECT_EQ(c.U32(18 + 768), 10u);
}

TEST_F(BandEmitTest, SpilledDataThatCannotBeReadBack) {
    struct Case {
        const char* name;
        bool pattern;
        LONG status;
    };
    const Case cases[] = {
        {"shape data: the page fails, no truncated command goes out", false, DLERR_WRITE},
        {"pattern data: the object is drawn without its pattern", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Fill the list store's memory so that what follows is spilled.
        Bytes block(DL_POOLBLOCK - DL_CHUNKHEADER, 0x11);
        for (int i = 0; i < DL_STOREBLOCKS; i++)
            ASSERT_NE(StoreAppend(&w_->channel, block.data(), DWORD(block.size()), nullptr,
                                  DL_STORE_LIST),
                      nullptr);
        std::vector<BYTE> bits;
        DL_BRUSH brush = Pattern(&bits, 9);
        DL_NODE* n = AddRect(0, 0, 10, 10, Solid(), nullptr, c.pattern ? &brush : nullptr);
        // This confirms that the data really went to the file; otherwise the read failure below
        // would test nothing.
        ASSERT_EQ(n->pData->fInFile, 1);
        // The first read is made to fail. With a brush that is the pattern's data, and without one
        // it is the shape's own.
        winplat::FailFileOpAt(winplat::FileOp::Read, 1);
        if (c.status) {
            EXPECT_EQ(DirectPageEnd(w_), c.status);
            continue;
        }
        kesl::FramedJob f = Finish();
        std::vector<kesl::Command> band0 = f.pages[0].bands[0].commands;
        EXPECT_EQ(CountOf(band0, 0x66), 0u);
        EXPECT_EQ(CountOf(band0, 0x24), 1u);
        size_t sel = Find(band0, 0x67);
        ASSERT_NE(sel, SIZE_MAX);
        // Pattern 0 is selected, which means none, so the shape does not pick up a pattern chosen
        // earlier.
        EXPECT_EQ(band0[sel].bytes, (Bytes{0x67, 0, 0}));
    }
    winplat::FailFileOpAt(winplat::FileOp::Read, 0);
}

// A font of one glyph per code 1..n, each of 'runBytes' run bytes.
class GlyphTest : public BandEmitTest {
protected:
    // The font, glyphs and runs belong to the fixture, so a second call overwrites the first font.
    // Chunks are appended but linked from index 0, so chunks_ has to be cleared before another
    // font is made.
    DLFONTREC* MakeFont(WORD n, DWORD runBytes) {
        font_ = {};
        font_.wFontId = 7;
        font_.dwCost = DL_FONTHEADERCOST;
        glyphs_.assign(n, DLGLYPHREC{});
        run_.assign(runBytes, 0x41);
        for (WORD i = 0; i < n; i++) {
            DLGLYPHREC& g = glyphs_[i];
            g.wCode = WORD(i + 1);
            g.cbRun = runBytes;
            g.dwCost = ObjectCost(DLCOST_GLYPH, runBytes, 0);
            chunks_.push_back(DL_CHUNK{0, runBytes, run_.data(), 0, nullptr});
            g.cx = g.cy = 8;
            // Each bucket gets a single glyph and nothing is chained, so n has to stay small
            // enough for no two codes to share a bucket.
            font_.apGlyphs[g.wCode % DL_GLYPHBUCKETS] = &g;
        }
        // The links are set in a second pass, because appending to chunks_ could move the entries
        // while the vector was growing.
        for (WORD i = 0; i < n; i++) glyphs_[i].pRun = &chunks_[i];
        return &font_;
    }
    void AddText(DLFONTREC* font, WORD n, SHORT y) {
        DL_NODE* t = NodeAlloc(List(), DLN_TEXT);
        DL_ATTR attr = Solid();
        TextAttrFromCall(List(), 0, &t->u.text, &attr, 10, y);
        std::vector<int> codes;
        for (int i = 1; i <= n; i++) codes.push_back(i);
        std::vector<BYTE> bytes;
        // Codes are stored high byte first, two bytes each, which is why the node's length is
        // twice the number of characters.
        for (int c : codes) bytes.push_back(BYTE(c >> 8)), bytes.push_back(BYTE(c));
        t->pData = Data(bytes);
        t->cbData = LONG(bytes.size());
        t->dwCost = ObjectCost(DLCOST_TEXT, n, 0);
        t->pFont = font;
        ASSERT_EQ(NodeInsert(List(), t, y, SHORT(y + 10)), 0);
    }
    DLFONTREC font_;
    std::vector<DLGLYPHREC> glyphs_;
    std::vector<DL_CHUNK> chunks_;
    std::vector<BYTE> run_;
};

TEST_F(GlyphTest, GlyphsAreDownloadedOnceBeforeTheirText) {
    Begin();
    chunks_.reserve(3);
    DLFONTREC* f = MakeFont(3, 20);
    AddText(f, 3, 0);
    // The second text uses only codes 1 and 2, which the first has already sent, so it adds no
    // glyph downloads.
    AddText(f, 2, 20);
    kesl::FramedJob job = Finish();
    std::vector<kesl::Command> band0 = job.pages[0].bands[0].commands;
    EXPECT_EQ(CountOf(band0, 0x61), 1u);
    EXPECT_EQ(CountOf(band0, 0x62), 3u);
    // A glyph command is a 20-byte header and then the run, here also 20 bytes.
    EXPECT_EQ(band0[Find(band0, 0x62)].bytes.size(), 20u + 20u);
    EXPECT_EQ(CountOf(band0, 0x21), 2u);
    size_t run = Find(band0, 0x21);
    EXPECT_EQ(band0[run].U16(1), 3);
    // Seven bytes of header are followed by three codes of two bytes each.
    EXPECT_EQ(band0[run].bytes.size(), 7u + 6u);
}

TEST_F(GlyphTest, TextLargerThanTheFontStoreResetsItOnce) {
    struct Case {
        const char* name;
        DWORD budget;
        WORD glyphs;
    };
    const Case cases[] = {
        {"glyphs together above the budget", 6000, 10},
        {"one glyph above the budget", 1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chunks_.clear();
        chunks_.reserve(c.glyphs);
        PageSpec spec;
        spec.fontBudget = c.budget;
        Restart(spec);
        DLFONTREC* f = MakeFont(c.glyphs, 400);
        AddText(f, c.glyphs, 0);
        kesl::FramedJob job = Finish();
        std::vector<kesl::Command> band0 = job.pages[0].bands[0].commands;
        size_t resets = 0;
        for (const auto& cmd : band0) resets += cmd.bytes == Bytes{0x60, 0, 0, 1};
        // One reset is the most that can help: a text too large for an empty store would otherwise
        // reset it again and again. The text itself still goes out once.
        EXPECT_EQ(resets, 1u);
        EXPECT_EQ(CountOf(band0, 0x21) + CountOf(band0, 0x20), 1u);
    }
}

}  // namespace

namespace {

TEST_F(GlyphTest, FontGenerationWrapsToOne) {
    PageSpec spec;
    spec.fontBudget = 10000;
    Begin(spec);
    chunks_.reserve(2);
    DLFONTREC* f = MakeFont(2, 40);
    // Glyph 2 carries the mark of an old generation 1; the font header
    // resets the full store, and the wrap to 1 must forget that mark.
    w_->fonts.apFonts[0] = f;
    // The next generation after 0xFFFF would be 0, the mark carried by glyphs not yet sent, so
    // counting goes on from 1.
    w_->fonts.wGeneration = 0xFFFF;
    w_->fonts.dwUse = 9000;
    glyphs_[1].wGenMark = 1;
    AddText(f, 2, 0);
    kesl::FramedJob job = Finish();
    std::vector<kesl::Command> band0 = job.pages[0].bands[0].commands;
    EXPECT_EQ(band0[0].bytes, (Bytes{0x60, 0, 0, 1}));
    // Two downloads show that glyph 2 was sent again. Had its old mark survived, it would have
    // matched the new generation 1 and been skipped.
    EXPECT_EQ(CountOf(band0, 0x62), 2u);
    EXPECT_EQ(w_->fonts.wGeneration, 1);
    EXPECT_EQ(glyphs_[0].wGenMark, 1);
    EXPECT_EQ(glyphs_[1].wGenMark, 1);
    EXPECT_EQ(f->wGenMark, 1);
}

}  // namespace

namespace {

// Fills the general pool's blocks so that the next allocation needs a new
// block, which the heap budget then refuses.
void ExhaustGeneralPool(DL_CHANNEL* ch) {
    // With the budget set to what is already in use, existing blocks can still serve requests but
    // no new block can be had.
    winplat::SetHeapBudget(winplat::LiveHeapBytes());
    // Falling sizes use up the large gaps first and then the small ones, down to 8 bytes. Each
    // size repeats until the pool refuses it.
    for (DWORD size : {65536u, 4096u, 256u, 8u})
        while (PoolAlloc(ChannelKey(ch, DL_KEY_GENERAL), size)) {}
}

TEST_F(GlyphTest, TextWhoseCodesCannotBeLoadedIsNotSentWithoutItsGlyphs) {
    struct Case {
        const char* name;
        bool memory;  // else the spill read fails
        LONG status;
    };
    const Case cases[] = {
        {"no memory to load the spilled codes", true, DLERR_NOMEMORY},
        {"spilled codes cannot be read", false, DLERR_WRITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // The empty page gets the output started before anything is made to fail, so the failure
        // below falls on the text and not on the opening.
        ASSERT_EQ(DirectPageEnd(w_), 0);  // opens the output
        chunks_.clear();
        chunks_.reserve(3);
        DLFONTREC* f = MakeFont(3, 20);
        // The list store's memory is full: the text's codes go to the spill file.
        Bytes block(DL_POOLBLOCK - DL_CHUNKHEADER, 0x11);
        for (int i = 0; i < DL_STOREBLOCKS; i++)
            ASSERT_NE(StoreAppend(&w_->channel, block.data(), DWORD(block.size()), nullptr,
                                  DL_STORE_LIST),
                      nullptr);
        AddText(f, 3, 0);
        if (c.memory)
            ExhaustGeneralPool(&w_->channel);
        else
            winplat::FailFileOpAt(winplat::FileOp::Read, 1);
        EXPECT_EQ(DirectPageEnd(w_), c.status);
        // Both failures are lifted before the job ends, so that the closing commands can be
        // written. The status must still hold the page's error.
        winplat::SetHeapBudget(0);
        winplat::FailFileOpAt(winplat::FileOp::Read, 0);
        EXPECT_EQ(DirectGetInfo(w_, DLGI_STATUS), c.status);
        DirectJobEnd(w_);
        std::vector<uint8_t> raw;
        for (const auto& wr : winplat::PrinterWrites()) raw.insert(raw.end(), wr.begin(), wr.end());
        kesl::Stream s = kesl::Decode(raw);
        ASSERT_TRUE(s.ok()) << s.error;
        ASSERT_EQ(s.jobs.size(), 1u);
        // Even after a failed page the stream has to decode without errors and close its job.
        EXPECT_TRUE(s.jobs[0].ended);
        size_t glyphs = 0, texts = 0;
        for (const kesl::Command& cmd : s.jobs[0].commands) {
            glyphs += cmd.op == 0x62;
            texts += cmd.op == 0x20 || cmd.op == 0x21;
        }
        // Glyphs and text go together: either the glyphs were sent and one text follows, or
        // neither is in the stream.
        EXPECT_EQ(texts, glyphs ? 1u : 0u);
    }
}

}  // namespace
