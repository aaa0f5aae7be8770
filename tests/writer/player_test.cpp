// The record player against a target that records its calls: offsets,
// play clips, clip ids, the page check and damaged form files.
#include <gtest/gtest.h>

#include "fake_target.h"
#include "player.h"
#include "record_builder.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace tqtest {
namespace {

// Drives PlayForm from form files built in memory and checks what reaches the drawing target. A
// test fills a RecordBuilder, Play wraps its records with FormFile and writes them under the test
// root, and PlayForm reads that file back through the path below. The calls the target receives
// pile up in the static list FakeTarget::calls, which the tests compare by name, rectangle, clip
// and data. Tests that run several cases create a new target for each, since their checks count
// calls from an empty list. Damaged files come from patching a valid one at fixed byte offsets, so
// those offsets depend on the field order in RecordBuilder.
const char16_t kForm[] = u"C:\\_keslc\\form.vsp";

class PlayerTest : public RootTest {
protected:
    // One test arms a heap failure; resetting it here keeps that failure from reaching the next
    // test, even when an assertion ends the test early.
    void TearDown() override { winplat::FailHeapAt(0); }

    // A4 at 600 dpi: paper 4,960 x 7,014 pixels.
    static DL_PAGEINFO Page() {
        // Paper, orientation, resolution, color and bits equal the defaults of FormPage, so a form
        // built with those defaults passes the page check. A change on one side needs the same
        // change on the other.
        DL_PAGEINFO p{};
        p.cxPaper = 4960, p.cyPaper = 7014, p.cxPage = 4760, p.cyPage = 6814, p.cyBand = 1024;
        p.fwOrient = 1, p.wPaper = 9, p.wDpi = 600, p.wColor = 2, p.wBits = 8;
        return p;
    }
    void Write(const std::string& file) { WriteHostFile(root_.host("c/_keslc/form.vsp"), file); }
    // The last argument of PlayForm is 1, so the page check is on. A null offset plays the records
    // where they were recorded, and a null clip leaves the paper as the limit.
    LONG Play(const RecordBuilder& r, uint32_t clips, const LONG* offset = nullptr,
              const RECTL* clip = nullptr) {
        Write(FormFile(r, clips));
        DL_PAGEINFO page = Page();
        return PlayForm(FakeTarget::Table(), target_.ctx(), &page, kForm, offset, clip, 1);
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> n;
        for (const DlCall& c : FakeTarget::calls) n.push_back(c.fn);
        return n;
    }
    // Needs at least one recorded call, because back() on an empty vector is undefined. The tests
    // assert the call list or its size first.
    static const DlCall& Last() { return FakeTarget::calls.back(); }

    FakeTarget target_;
};

bool Same(const RECTL& a, const RECTL& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The offset moves both rectangles to {1000, 900, 1300, 1200}, whose top lies 100 above the play
// clip. The one with a pen keeps its full size and is drawn under a clip path, because cutting it
// would put an outline along the cut. The one with only a brush is cut to top 1000 and needs no
// clip.
TEST_F(PlayerTest, RectangleWithPenIsMovedWholeUnderAClipOfThePlayClip) {
    RecordBuilder r;
    r.Rectangle({900, 900, 1200, 1200}, true, false);
    r.Rectangle({900, 900, 1200, 1200}, false, true);
    LONG offset[2] = {100, 0};
    RECTL k{1000, 1000, 2999, 2999};
    EXPECT_EQ(Play(r, 0, offset, &k), 0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"ClipPath", "Rectangle", "Rectangle"}));
    const auto& c = FakeTarget::calls;
    EXPECT_TRUE(Same(c[0].rect, k));
    EXPECT_TRUE(Same(c[1].rect, RECTL{1000, 900, 1300, 1200}));
    EXPECT_EQ(c[1].clip, c[0].clip);
    EXPECT_TRUE(c[1].pen);
    EXPECT_TRUE(Same(c[2].rect, RECTL{1000, 1000, 1300, 1200}));
    EXPECT_EQ(c[2].clip, nullptr);
    EXPECT_TRUE(c[2].brush);
}

TEST_F(PlayerTest, PointListsAreClassifiedAgainstThePlayClip) {
    struct Case {
        std::vector<POINTL> points;
        bool drawn;
        bool newClip;
    } cases[] = {
        {{{0, 10}, {50, 500}, {99, 20}}, false, false},       // all left of the clip
        {{{50, 150}, {150, 150}, {150, 250}}, true, true},    // crossing its left edge
        {{{150, 150}, {200, 150}, {200, 250}}, true, false},  // inside
    };
    // Both edges are inclusive. Points up to x = 99 lie wholly to the left, while a line from 50
    // to 150 crosses x = 100.
    RECTL k{100, 100, 999, 999};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.points[0].x);
        FakeTarget fresh;
        RecordBuilder r;
        r.Polyline(t.points);
        EXPECT_EQ(Play(r, 0, nullptr, &k), 0);
        // A crossing line costs two calls, the ClipPath and the Polyline; a line inside costs one
        // and a line outside none.
        size_t expect = (t.drawn ? 1 : 0) + (t.newClip ? 1 : 0);
        ASSERT_EQ(FakeTarget::calls.size(), expect);
        if (!t.drawn) continue;
        EXPECT_EQ(Last().fn, "Polyline");
        EXPECT_EQ(Last().points.size(), t.points.size());
        EXPECT_EQ(Last().clip != nullptr, t.newClip);
        if (t.newClip) {
            EXPECT_TRUE(Same(FakeTarget::calls[0].rect, k));
        }
    }
}

// The polygon reaches 600, past its clip's edge at 500, yet goes out whole under the recorded
// clip. The curve names clip 0, which stands for no clip, so its pointer stays null.
TEST_F(PlayerTest, PolygonAndCurveKeepTheirRecordedClipAndTypes) {
    RecordBuilder r;
    r.RectClip(1, {0, 0, 500, 500});
    r.Polygon({{10, 10}, {600, 10}, {600, 600}}, 1);
    r.Bezier({{10, 10}, {20, 20}, {30, 30}, {40, 40}});
    EXPECT_EQ(Play(r, 1), 0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"ClipPath", "Polygon", "PolyBezier"}));
    const auto& c = FakeTarget::calls;
    EXPECT_EQ(c[1].clip, c[0].clip);
    // The 2 is the last field that RecordBuilder::Polygon writes before the points.
    EXPECT_EQ(c[1].kind, 2u);
    EXPECT_TRUE(c[1].brush);
    // The length is given because the literal begins with a zero byte; without it the string would
    // be empty. The 1 at index 1 is the type byte that Bezier writes for its second point.
    EXPECT_EQ(c[2].text, std::string("\0\1\0\0", 4));
    EXPECT_EQ(c[2].clip, nullptr);
}

// Clip 1 starts at x = 5000 on paper 4960 wide, so nothing of it is left. Its fill must be dropped
// rather than drawn unclipped, and no ClipPath is made for it.
TEST_F(PlayerTest, ClipThatDoesNotSurviveSkipsEveryRecordUsingIt) {
    RecordBuilder r;
    r.RectClip(1, {5000, 0, 5100, 100});  // right of the paper
    r.RectClip(2, {10, 10, 20, 20});
    r.FillRect({0, 0, 100, 100}, 1);
    r.FillRect({0, 0, 100, 100}, 2);
    EXPECT_EQ(Play(r, 2), 0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"ClipPath", "FillRect"}));
    EXPECT_TRUE(Same(FakeTarget::calls[0].rect, RECTL{10, 10, 20, 20}));
    EXPECT_EQ(Last().clip, FakeTarget::calls[0].clip);
}

TEST_F(PlayerTest, TextIsDrawnInsideThePlayClipUnderAClipOfItsBox) {
    RecordBuilder r;
    // The box starts at x = 6000, beyond the 4960 of the paper, so neither the character nor a
    // clip for it reaches the target.
    r.CharOut(6000, 100, {6000, 50, 6100, 150});  // beyond the paper
    r.StringOut(100, 200, {100, 150, 300, 250}, "ABC");
    EXPECT_EQ(Play(r, 0), 0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"ClipPath", "StringOut"}));
    EXPECT_TRUE(Same(FakeTarget::calls[0].rect, RECTL{100, 150, 300, 250}));
    EXPECT_EQ(Last().text, "ABC");
    EXPECT_EQ(Last().clip, FakeTarget::calls[0].clip);
    EXPECT_EQ(Last().kind, DWORD(DLFONT_DEVICE));
}

TEST_F(PlayerTest, SpanLinesAreMovedAndCutToThePlayClip) {
    RecordBuilder r;
    // An all-zero rectangle means the run has no clip of its own: the spans still play and no
    // ClipPath appears.
    r.BeginScan({0, 0, 0, 0});
    r.Scanline(50, {{10, 20}});  // above the clip
    // Against x from 0 to 999 the first span becomes 0 to 50, the second 60 to 1000 and the third
    // vanishes. Span ends are exclusive, so the inclusive clip edge 999 turns into 1000.
    r.Scanline(150, {{-10, 50}, {60, 2000}, {3000, 3100}});
    r.Scanline(160, {{-30, -5}});  // nothing left on the line
    r.EndScan();
    RECTL k{0, 100, 999, 999};
    EXPECT_EQ(Play(r, 0, nullptr, &k), 0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"BeginNscan", "Scanline", "EndNscan"}));
    const std::vector<DL_SPAN>& s = FakeTarget::calls[1].spans;
    ASSERT_EQ(s.size(), 3u);
    // Entry 0 is not a span: its x1 carries the line's y, here 150. Two remaining spans therefore
    // give a list of three.
    EXPECT_EQ(s[0].x1, 150);
    EXPECT_EQ(s[1].x0, 0);
    EXPECT_EQ(s[1].x1, 50);
    EXPECT_EQ(s[2].x0, 60);
    EXPECT_EQ(s[2].x1, 1000);
}

// Begin, line and end must go together, or the target would see half a run. The pixel after
// EndScan proves that the skipping stops there.
TEST_F(PlayerTest, SpanRunWhoseClipFallsOutsideIsLeftOutWhole) {
    RecordBuilder r;
    r.BeginScan({2000, 2000, 2100, 2100});
    r.Scanline(2050, {{2000, 2050}});
    r.EndScan();
    r.Pixel(10, 10);
    RECTL k{0, 0, 999, 999};
    EXPECT_EQ(Play(r, 0, nullptr, &k), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"Pixel"});
}

// The fill moves to {1000, 2000, 4000, 5000} and is cut to right 3000 and bottom 4000, one past
// the inclusive clip edges 2999 and 3999.
TEST_F(PlayerTest, WatermarkTileDrawsOnlyWhatFallsInItsSquare) {
    RecordBuilder r;
    r.FillRect({0, 0, 3000, 3000});
    r.Pixel(10, 10);      // lands on (1010, 2010): inside
    r.Pixel(2500, 2500);  // lands on (3500, 4500): outside
    LONG offset[2] = {1000, 2000};
    RECTL k{1000, 2000, 2999, 3999};
    EXPECT_EQ(Play(r, 0, offset, &k), 0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"FillRect", "Pixel"}));
    EXPECT_TRUE(Same(FakeTarget::calls[0].rect, RECTL{1000, 2000, 3000, 4000}));
    EXPECT_EQ(Last().x, 1010);
    EXPECT_EQ(Last().y, 2010);
}

TEST_F(PlayerTest, StoredImageIsPlayedFromItsOriginWithItsPalette) {
    RecordBuilder r;
    r.Stretch(-20, 30, 40, 10);
    EXPECT_EQ(Play(r, 0), 0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"ClipPath", "StretchBlt"}));
    const DlCall& c = Last();
    EXPECT_EQ(c.headerSize, 40u);
    // This equals the second of the two palette entries that Stretch writes, so it shows that the
    // palette arrived together with the header.
    EXPECT_EQ(c.x, 0xFFFFFF);
    EXPECT_EQ(c.blt.xSrc, 0);
    EXPECT_EQ(c.blt.cxSrc, 40);
    EXPECT_EQ(c.blt.cySrc, 10);
    // The destination stays at -20 and the source at 0: the image is limited by the clip, not by
    // changing its coordinates.
    EXPECT_EQ(c.blt.xDst, -20);
    EXPECT_EQ(c.blt.pfnColor, nullptr);
    // The clip starts at the paper's edge and keeps the image's size.
    EXPECT_TRUE(Same(FakeTarget::calls[0].rect, RECTL{0, 30, 40, 40}));
}

TEST_F(PlayerTest, GlyphTheCacheHoldsIsNotDeclaredAgain) {
    // An answer of 0 from the target's font query makes the player send the glyph through
    // FontCache; 1 makes it go straight on to the next record.
    for (LONG cached : {0, 1}) {
        SCOPED_TRACE(cached);
        FakeTarget fresh;
        FakeTarget::fontQueryAnswer = cached;
        RecordBuilder r;
        r.Glyph(0x41);
        r.Pixel(1, 1);
        Write(FormFile(r, 0));
        DL_PAGEINFO page = Page();
        EXPECT_EQ(PlayForm(FakeTarget::Table(), fresh.ctx(), &page, kForm, nullptr, nullptr, 0), 0);
        std::vector<std::string> expect = {"FontQuery", "FontCache", "Pixel"};
        if (cached) expect.erase(expect.begin() + 1);
        EXPECT_EQ(Names(), expect);
        if (!cached) {
            // The text is the 20 bitmap bytes of 0x5A that RecordBuilder::Glyph stores.
            EXPECT_EQ(FakeTarget::calls[1].text, std::string(20, 0x5A));
        }
    }
}

TEST_F(PlayerTest, PageCheckComparesTheRecordedPage) {
    RecordBuilder r;
    r.Pixel(1, 1);
    Write(FormFile(r, 0));
    DL_PAGEINFO page = Page();
    // The form was recorded at 600 dpi. With the check on, the difference stops playing before the
    // first call; with it off, the same file plays.
    page.wDpi = 300;
    EXPECT_NE(PlayForm(FakeTarget::Table(), target_.ctx(), &page, kForm, nullptr, nullptr, 1), 0);
    EXPECT_TRUE(FakeTarget::calls.empty());
    EXPECT_EQ(PlayForm(FakeTarget::Table(), target_.ctx(), &page, kForm, nullptr, nullptr, 0), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"Pixel"});
}

TEST_F(PlayerTest, MissingFileAndLackOfMemoryAreReported) {
    DL_PAGEINFO page = Page();
    // Runs before a form is written, so the open itself fails.
    EXPECT_EQ(PlayForm(FakeTarget::Table(), target_.ctx(), &page, kForm, nullptr, nullptr, 1),
              DLERR_OPEN);
    RecordBuilder r;
    r.RectClip(1, {0, 0, 10, 10});
    Write(FormFile(r, 1));
    // Armed only after the file is written, directly before the call that must meet the failure.
    winplat::FailHeapAt(1);
    EXPECT_EQ(PlayForm(FakeTarget::Table(), target_.ctx(), &page, kForm, nullptr, nullptr, 1),
              DLERR_NOMEMORY);
    EXPECT_TRUE(FakeTarget::calls.empty());
}

// Coordinates anywhere in the 32-bit range are moved without overflow.
TEST_F(PlayerTest, FarCoordinatesAreHeldToTheirRange) {
    // This is 2147483632, only 15 below the largest LONG, so adding the offset 1000 would overflow
    // in 32 bits; -far - 1000 would do the same at the lower end.
    const LONG far = 0x7FFFFFF0;
    RecordBuilder r;
    r.Polyline({{far, far}, {far, far}});
    r.FillRect({-far, -far, far, far});
    r.Scanline(far, {{far, far}});
    r.Pixel(far, -far);
    r.Stretch(far, far, 4, 4);
    LONG offset[2] = {1000, -1000};
    EXPECT_EQ(Play(r, 0, offset), 0);
    // The fill alone covers the paper and is cut to it. The other records lie far outside and
    // leave no call, not even a ClipPath.
    ASSERT_EQ(Names(), std::vector<std::string>{"FillRect"});
    EXPECT_TRUE(Same(Last().rect, RECTL{0, 0, 4960, 7014}));
}

// Each damaged file is refused: nothing is drawn from the damaged record on.
TEST_F(PlayerTest, DamagedFormsAreRefused) {
    auto form = [](void (*records)(RecordBuilder&), uint32_t clips) {
        RecordBuilder r;
        records(r);
        return FormFile(r, clips);
    };
    // 588 bytes: a 512-byte header, a 32-byte pixel record, 4 bytes of page end and a 40-byte page
    // record at 548. Cutting at 540 loses the page record that the header points to.
    auto valid = form([](RecordBuilder& r) { r.Pixel(1, 1); }, 0);
    // Takes the string by value, so each case patches its own copy and valid stays whole. The
    // value is stored little-endian, as the builder writes it.
    auto patch = [](std::string f, size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) f[at + i] = char(v >> (8 * i));
        return f;
    };
    // Offsets of the first record's fields: type at 512, body at 516.
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"short", valid.substr(0, 540)},
        {"unknown record type", patch(valid, 512, 99)},
        {"wrong signature", patch(valid, 0, 0x45524f56)},
        {"unfinished", patch(valid, 0x20, 1)},
        {"page record past the end", patch(valid, 0x38, 0x10000)},
        {"clip count past the records", patch(valid, 0x44, 1000)},
        {"point count past the end", patch(form(
                                               [](RecordBuilder& r) {
                                                   // Offset 516 is the point count. 0x20000000 points
                                                   // of 8 bytes make 2^32 bytes, which wraps to 0 in 32
                                                   // bits, so a size check on the wrapped product would
                                                   // miss it.
                                                   r.Polyline({{1, 1}, {2, 2}});
                                               },
                                               0),
                                           516, 0x20000000)},
        {"point bytes not the count", patch(form(
                                                [](RecordBuilder& r) {
                                                    // Offset 520 is the byte length: 24 against the 16
                                                    // that two points take.
                                                    r.Polyline({{1, 1}, {2, 2}});
                                                },
                                                0),
                                            520, 24)},
        {"clip id out of range", form(
                                     [](RecordBuilder& r) {
                                         // With a clip count of 1 the usable ids are 0, for no
                                         // clip, and 1.
                                         r.FillRect({0, 0, 9, 9}, 3);
                                     },
                                     1)},
        {"clip record id out of range", form(
                                            [](RecordBuilder& r) {
                                                r.RectClip(2, {0, 0, 9, 9});
                                            },
                                            1)},
        {"pattern count wrong", patch(form(
                                          [](RecordBuilder& r) {
                                              // The fixed body takes 44 bytes and the pattern size
                                              // sits 28 into the brush. It changes from 32 to 16,
                                              // while a 16 x 16 one-bit pattern needs 32.
                                              r.FillRect({0, 0, 9, 9}, 0, true);
                                          },
                                          0),
                                      516 + 44 + 28, 16)},
        {"code bytes past the string", patch(form(
                                                 [](RecordBuilder& r) {
                                                     // Offset 28 of the body is the code field, which
                                                     // holds the string's byte length: 2000 against the 2
                                                     // bytes present.
                                                     r.StringOut(1, 1, {0, 0, 9, 9}, "AB");
                                                 },
                                                 0),
                                             516 + 28, 2000)},
        {"image bytes not its rows",
         patch(form([](RecordBuilder& r) { r.Stretch(0, 0, 4, 4); }, 0), 516 + 80, 15)},
        {"palette of another depth",
         patch(form([](RecordBuilder& r) { r.Stretch(0, 0, 4, 4); }, 0), 516 + 76, 4)},
        {"glyph bytes not its size",
         patch(form([](RecordBuilder& r) { r.Glyph(1); }, 0), 516 + 112, 21)},
        // At 90 degrees a 20 x 1 glyph is read as 20 rows of one byte: the 3
        // bytes of its unturned rows do not cover them.
        {"glyph bytes of the unturned bitmap at 90 degrees",
         [] {
             RecordBuilder r;
             r.Glyph(1);
             auto set = [&](size_t at, uint32_t v) {
                 // The 4 skips the record type, so the offsets count from the body, as in the
                 // other cases.
                 for (int i = 0; i < 4; i++) r.bytes[4 + at + i] = uint8_t(v >> (8 * i));
             };
             set(20, 90), set(104, 20), set(108, 1), set(112, 3);
             // Keeps the type, the 116-byte body and 3 bitmap bytes, so the data agrees with the
             // stored length and only the turned size can expose the mismatch.
             r.bytes.resize(4 + 116 + 3);
             return FormFile(r, 0);
         }()},
        {"record cut short",
         [] {
             RecordBuilder r;
             r.Pixel(1, 1);
             r.Pixel(2, 2);
             // Leaves 22 of the second pixel's 32 bytes. FormFile works out the page record's
             // place from the shortened records, so the header is consistent and the last record
             // runs into what follows. The first pixel is still drawn.
             r.bytes.resize(r.bytes.size() - 10);
             return FormFile(r, 0);
         }()},
    };
    DL_PAGEINFO page = Page();
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        FakeTarget fresh;
        Write(t.file);
        EXPECT_NE(PlayForm(FakeTarget::Table(), fresh.ctx(), &page, kForm, nullptr, nullptr, 1), 0);
        // Sound records ahead of the damage may already have been played, which is why these two
        // names are allowed; another name would mean that a damaged record was drawn.
        for (const DlCall& c : FakeTarget::calls)
            EXPECT_TRUE(c.fn == "Pixel" || c.fn == "ClipPath") << c.fn;
    }
}

}  // namespace
}  // namespace tqtest
