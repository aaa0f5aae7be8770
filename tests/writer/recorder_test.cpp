// The drawing-call recorders and the record file, judged by reading the form
// file back with the independent record reader: record lengths and fields,
// clip ids, split span lines, stored images, write failures; and the file
// layer and converters on their own.
#include <cstring>
#include <functional>

#include "fake_target.h"
#include "form_fixture.h"
#include "player.h"
#include "records.h"

namespace {

using recfile::Record;
using tqtest::FormTest;

// A point takes 8 bytes in a record, so these three make 24 bytes of data and the four of kQuad
// make 32. The expected lengths and data offsets below are built on those sizes.
const POINTL kTri[3] = {{10, 10}, {50, 10}, {30, 40}};
const POINTL kQuad[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
// Holds 64 x 64 pixels at 3 bytes each, 12,288 bytes, so copying a pattern of 16 or 32 pixels a
// side out of it stays inside the array.
const BYTE kPattern[64 * 64 * 3] = {};

// Each of the eight members becomes one u32 in the record, which is why a pen adds 32 bytes
// wherever one is passed.
DL_PEN Pen() {
    return DL_PEN{0, DLJOIN_MITER, DLEND_BUTT, 7, 0x1234, 0x500, 0xF0F0F0F0, 0x00112233};
}
// The negative first value shows whether the sign survives the widening to 32 bits. The five
// values all differ, so two fields stored in each other's place would be noticed.
DL_ATTR Attr() { return DL_ATTR{-3, 2, 0x00AABBCC, 0x00010203, 0x2040}; }
DL_BRUSH Solid() { return DL_BRUSH{DLBR_SOLID, 1, 2, 0x00FF0000, 0, 0, 0, nullptr}; }
// The kind, depth and edge together decide how many pattern bytes follow the brush form. The
// pointer is set for every combination, so when a test expects no bytes, the cause is the depth or
// the edge and not a null pointer.
DL_BRUSH Pattern(WORD kind, WORD bpp, WORD edge) {
    return DL_BRUSH{kind, 3, 4, 1, 2, bpp, edge, kPattern};
}

// Several values are chosen to lose something on the way: wItalic has a bit in both bytes but only
// the low one is stored, and the face fills its whole array with no terminator although the form
// carries 32 characters.
DL_FONTINFO Font(WORD kind) {
    DL_FONTINFO f{};
    f.wKind = kind;
    f.wFontCode = 12;
    f.dwReserved = 0xCAFE;
    f.wHeight = 50;
    f.wEscapement = -90;
    f.wItalic = 0x0101;
    f.wWeight = 700;
    f.wBoldExtra = -2;
    std::memset(f.szFace, 'F', sizeof f.szFace);
    return f;
}

class RecorderTest : public FormTest {
protected:
    // The base fixture has to be set up before Start(), which gives each test a dl_ table and a
    // ctx_ ready to take drawing calls.
    void SetUp() override {
        FormTest::SetUp();
        Start();
    }
};

// One call, one record: its type and whole length.
TEST_F(RecorderTest, EachEntryWritesOneRecordOfItsLength) {
    // Each expected length is a sum: 4 bytes of record header, the fixed fields, then the variable
    // parts in the order points, pen, brush, pattern bytes. The polygon case is 4 + 44 + 32 for
    // four points + 32 for the brush form + 128 for 32 x 32 one-bit pixels.
    struct Case {
        const char* name;
        std::function<LONG(const DLFUNCTIONS*, DLCONTEXT*)> call;
        uint32_t type;
        size_t bytes;
    };
    DL_PEN pen = Pen();
    DL_ATTR attr = Attr();
    DL_BRUSH solid = Solid(), mono32 = Pattern(DLBR_MONOPAT, 1, 32),
             color16 = Pattern(DLBR_COLORPAT, 24, 16);
    // Neither brush has a pattern size the recorder stores, one because of its 8-bit depth and the
    // other because of its edge of 20. Their records still carry the 32-byte brush form, only
    // without pixels behind it.
    DL_BRUSH odd = Pattern(DLBR_COLORPAT, 8, 16), edge = Pattern(DLBR_MONOPAT, 1, 20);
    DL_FONTINFO dev = Font(DLFONT_DEVICE), dl = Font(DLFONT_DOWNLOAD);
    const RECTL rc{1, 2, 30, 40};
    const BYTE types[4] = {0, 1, 1, 1};
    // Glyph handles are 16 bits wide, so three of them add 6 bytes to a string record, while the
    // three characters of the byte string add 3.
    const WORD handles[3] = {7, 8, 9};
    // The lambdas capture the brushes, pens and fonts by reference, so those locals must outlive
    // the loop that makes the calls. The order of the table matters too, because records are
    // matched to cases by index.
    const Case cases[] = {
        {"polyline of 3 with a pen",
         [&](auto dlf, auto c) { return dlf->pfnDlPolyline(c, 3, kTri, &pen, &attr, nullptr); }, 38,
         4 + 36 + 24 + 32},
        {"fill with a solid brush",
         [&](auto dlf, auto c) { return dlf->pfnDlFillRect(c, &rc, &solid, &attr, nullptr); }, 41,
         4 + 44 + 32},
        {"fill without a brush",
         [&](auto dlf, auto c) { return dlf->pfnDlFillRect(c, &rc, nullptr, &attr, nullptr); }, 41,
         4 + 44},
        {"polygon with a 32x32 pattern",
         [&](auto dlf, auto c) {
             return dlf->pfnDlPolygon(c, 4, kQuad, nullptr, &mono32, &attr, nullptr, 1);
         },
         39, 4 + 44 + 32 + 32 + 128},
        {"rectangle, pen and colour pattern",
         [&](auto dlf, auto c) {
             return dlf->pfnDlRectangle(c, &rc, &pen, &color16, &attr, nullptr);
         },
         37, 4 + 48 + 32 + 32 + 768},
        {"8-bit colour pattern has no bytes",
         [&](auto dlf, auto c) {
             return dlf->pfnDlRectangle(c, &rc, nullptr, &odd, &attr, nullptr);
         },
         37, 4 + 48 + 32},
        {"pattern edge 20 has no bytes",
         [&](auto dlf, auto c) {
             return dlf->pfnDlRectangle(c, &rc, nullptr, &edge, &attr, nullptr);
         },
         37, 4 + 48 + 32},
        {"bezier with point types",
         [&](auto dlf, auto c) {
             return dlf->pfnDlPolyBezier(c, 4, kQuad, &pen, nullptr, &attr, nullptr, types, 0x101);
         },
         40, 4 + 48 + 32 + 32 + 4},
        {"bezier without types",
         [&](auto dlf, auto c) {
             return dlf->pfnDlPolyBezier(c, 4, kQuad, nullptr, &solid, &attr, nullptr, nullptr, 0);
         },
         40, 4 + 48 + 32 + 32},
        {"pixel", [&](auto dlf, auto c) { return dlf->pfnDlPixel(c, 5, 6, &attr); }, 48, 4 + 28},
        {"span run start",
         [&](auto dlf, auto c) { return dlf->pfnDlBeginNscan(c, &pen, &solid, &attr, &rc); }, 42,
         4 + 44 + 32 + 32},
        {"span run end", [&](auto dlf, auto c) { return dlf->pfnDlEndNscan(c); }, 44, 4},
        {"character",
         [&](auto dlf, auto c) {
             return dlf->pfnDlCharOut(c, 1, 2, &rc, nullptr, 0x41, &dev, &attr);
         },
         33, 4 + 172},
        {"string of glyph handles",
         [&](auto dlf, auto c) {
             return dlf->pfnDlStringOut(c, 1, 2, &rc, nullptr, handles, 3, &dl, &attr);
         },
         34, 4 + 172 + 6},
        {"string of bytes",
         [&](auto dlf, auto c) {
             return dlf->pfnDlStringOut(c, 1, 2, &rc, nullptr, "abc", 3, &dev, &attr);
         },
         34, 4 + 172 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A call that failed would shift every later record against its case, so the test stops at
        // the first one.
        ASSERT_EQ(c.call(dl_, ctx_), 0);
    }
    ASSERT_EQ(Finish(), 0);
    recfile::FormFile f = ReadForm();
    ASSERT_TRUE(f.ok()) << f.error;
    // All cases went into one form, so equal counts show that no call wrote nothing or wrote
    // twice. This has to hold before the loop below may index the records.
    ASSERT_EQ(f.records.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(f.records[i].type, cases[i].type);
        EXPECT_EQ(f.records[i].size(), cases[i].bytes);
    }
}

TEST_F(RecorderTest, PolylineStoresPointsThenPenForm) {
    DL_PEN pen = Pen();
    DL_ATTR attr = Attr();
    // A clip handle is just a number in pointer form. The 2 is expected back at offset 32 of the
    // record, although this test has defined no clip path.
    ASSERT_EQ(dl_->pfnDlPolyline(ctx_, 3, kTri, &pen, &attr, reinterpret_cast<HDLCLIP>(2)), 0);
    Record r = Only();
    EXPECT_EQ(r.U32(0), 3u);
    // The lengths of the variable parts stand in the fixed fields: 24 bytes for three points and
    // 32 for the pen. A reader finds the pen by adding the first length to the start of the data.
    EXPECT_EQ(r.U32(4), 24u);
    EXPECT_EQ(r.U32(8), 32u);
    EXPECT_EQ(r.I32(12), -3);  // attribute form: rop, background, colours, image flags
    EXPECT_EQ(r.U32(16), 2u);
    EXPECT_EQ(r.U32(20), 0x00AABBCCu);
    EXPECT_EQ(r.U32(24), 0x00010203u);
    EXPECT_EQ(r.U32(28), 0x2040u);
    EXPECT_EQ(r.U32(32), 2u);
    EXPECT_EQ(r.DataU32(16), 30u);  // third point's x
    const uint32_t penForm[8] = {0,      DLJOIN_MITER, DLEND_BUTT, 7,
                                 0x1234, 0x500,        0xF0F0F0F0, 0x00112233};
    // The pen form starts at data offset 24, right behind the points, and its eight u32 values
    // fill the 32 bytes announced at offset 8.
    for (int i = 0; i < 8; i++) EXPECT_EQ(r.DataU32(24 + 4 * i), penForm[i]) << i;
}

TEST_F(RecorderTest, TextKeepsSignsAndTheWholeFontForm) {
    DL_FONTINFO font = Font(DLFONT_DOWNLOAD);
    DL_ATTR attr = Attr();
    const RECTL box{-5, 0, 100, 60};
    const WORD codes[2] = {0x1234, 0xABCD};
    ASSERT_EQ(dl_->pfnDlStringOut(ctx_, -5, -7, &box, nullptr, codes, 2, &font, &attr), 0);
    Record r = Only();
    EXPECT_EQ(r.I32(0), -5);
    EXPECT_EQ(r.I32(4), -7);
    EXPECT_EQ(r.I32(8), -5);
    // Two 16-bit codes are 4 bytes of data, which differs from the count of 2 in the next field,
    // so a mix-up of bytes and characters would show.
    EXPECT_EQ(r.U32(28), 4u);
    EXPECT_EQ(r.U32(32), 2u);
    // The font form begins at offset 36 of the body; the sums below keep that base apart from the
    // offset inside the form.
    EXPECT_EQ(r.U32(36 + 0), 2u);       // kind
    EXPECT_EQ(r.U32(36 + 8), 0xCAFEu);  // the reserved u32 is carried
    EXPECT_EQ(r.I32(36 + 20), -90);     // escapement
    EXPECT_EQ(r.U32(36 + 44), 1u);      // low byte of wItalic
    EXPECT_EQ(r.I32(36 + 52), -2);      // bold extra
    // The 32 face characters take offsets 80 to 111 of the font form. The u32 behind them must be
    // 0, so the 'F's that Font() puts past the 32nd character may not spill into it.
    EXPECT_EQ(std::string(r.body.begin() + 36 + 80, r.body.begin() + 36 + 112),
              std::string(32, 'F'));
    EXPECT_EQ(r.U32(36 + 112), 0u);
    // The codes 0x1234 and 0xABCD lie in memory as 34 12 CD AB, which reads as 0xABCD1234 when
    // taken as one little-endian u32.
    EXPECT_EQ(r.DataU32(0), 0xABCD1234u);  // handles as they lie in memory
}

TEST_F(RecorderTest, ClipIdsCountUpAndDrawingCallsStoreThem) {
    const RECTL rc{0, 0, 10, 10};
    const BYTE types[3] = {0, 0, 0};
    // A rectangle travels as two points, left/top and right/bottom, so a RECTL can be passed
    // through the point parameter with a count of 2.
    HDLCLIP a =
        dl_->pfnDlClipPath(ctx_, DLPATH_RECT, 2, reinterpret_cast<const POINTL*>(&rc), nullptr);
    HDLCLIP b = dl_->pfnDlClipPath(ctx_, DLPATH_POLYGON | DLPATH_WINDING, 3, kTri, nullptr);
    HDLCLIP c = dl_->pfnDlClipPath(ctx_, DLPATH_BEZIER, 3, kTri, types);
    // An unknown path kind and a missing point array both give a null handle. Neither leaves a
    // record nor raises the clip count, as the totals of 4 records and 3 clips show further down.
    EXPECT_EQ(dl_->pfnDlClipPath(ctx_, 7, 3, kTri, nullptr), nullptr);
    EXPECT_EQ(dl_->pfnDlClipPath(ctx_, DLPATH_POLYGON, 3, nullptr, nullptr), nullptr);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(a), 1u);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(b), 2u);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(c), 3u);
    // The fill uses the middle clip, so storing the newest id instead of the one passed in would
    // give 3 at offset 36 and not 2. It also shows that brush and attributes may both be null.
    ASSERT_EQ(dl_->pfnDlFillRect(ctx_, &rc, nullptr, nullptr, b), 0);
    ASSERT_EQ(Finish(), 0);
    recfile::FormFile f = ReadForm();
    ASSERT_TRUE(f.ok()) << f.error;
    ASSERT_EQ(f.records.size(), 4u);
    EXPECT_EQ(f.clipCount, 3u);
    EXPECT_EQ(f.records[0].U32(8), 2u);
    EXPECT_EQ(f.records[0].DataU32(8), 10u);  // the rectangle's right
    EXPECT_EQ(f.records[1].U32(4), DWORD{DLPATH_POLYGON | DLPATH_WINDING});
    // Offset 16 holds the number of point-type bytes: 0 when no array was given, and one per
    // point, here 3, for the bezier path.
    EXPECT_EQ(f.records[1].U32(16), 0u);
    EXPECT_EQ(f.records[2].U32(16), 3u);
    for (int i = 0; i < 3; i++) EXPECT_EQ(f.records[i].U32(0), uint32_t(i + 1));
    EXPECT_EQ(f.records[3].U32(36), 2u);
}

// A line whose span bytes would pass 16 bits goes out as several records.
TEST_F(RecorderTest, LongSpanLinesAreSplitKeepingEverySpan) {
    // A span entry takes 8 bytes and the byte count must fit in 16 bits, so a record holds at most
    // 65,535 / 8 = 8191 entries. The counts sit on both sides of that limit, and 20000 needs more
    // than two records.
    for (LONG count : {1L, 2L, 8191L, 8192L, 20000L}) {
        SCOPED_TRACE(count);
        std::vector<DL_SPAN> line(static_cast<size_t>(count));
        // The first entry is no span but belongs to the line as a whole. A split line has to
        // repeat it at the head of each of its records, so that every record can be drawn without
        // the others.
        line[0] = {0, 77};
        for (LONG i = 1; i < count; i++) line[static_cast<size_t>(i)] = {3 * i, 3 * i + 2};
        ASSERT_EQ(dl_->pfnDlScanline(ctx_, count, line.data(), 0), 0);
    }
    ASSERT_EQ(Finish(), 0);
    recfile::FormFile f = ReadForm();
    ASSERT_TRUE(f.ok()) << f.error;  // the reader refuses span bytes above 16 bits
    std::vector<size_t> perRecord;
    std::vector<recfile::Span> all;
    for (const Record& r : f.records) {
        auto spans = recfile::Spans(r);
        ASSERT_EQ(spans.size(), r.U32(0));
        EXPECT_EQ(spans[0].x1, 77);
        perRecord.push_back(spans.size());
        // The repeated head entry is left out, so what is collected is the spans alone, joined
        // across the splits.
        all.insert(all.end(), spans.begin() + 1, spans.end());
    }
    // A full record is the head entry plus 8190 spans. The line of 8192 entries has 8191 spans, so
    // one is left over and makes a record of 2; the line of 20000 has 19999, which gives 8190 +
    // 8190 + 3619, the last stored as 3620 entries.
    EXPECT_EQ(perRecord, (std::vector<size_t>{1, 2, 8191, 8191, 2, 8191, 8191, 3620}));
    size_t k = 0;
    // k runs on through all lines while i starts again at 1 for each, so a span lost, doubled or
    // moved at a split puts every later comparison out of step.
    for (LONG count : {1L, 2L, 8191L, 8192L, 20000L})
        for (LONG i = 1; i < count; i++, k++) ASSERT_EQ(all[k].x0, 3 * i);
    EXPECT_EQ(k, all.size());
}

TEST_F(RecorderTest, GlyphRecordsOnlyWhatTheRecordHolds) {
    DL_GLYPHINFO g{};
    g.wKind = DLFONT_DOWNLOAD;
    g.wEscapement = -1;
    g.wRotation = 2;
    std::memcpy(g.szFace, "Face", 5);
    g.wCode = 0x3042;
    g.xOrigin = -4;
    g.cxBitmap = 10;
    g.cyBitmap = 10;
    // Ten one-bit pixels need 2 bytes per row, so ten rows are 20 bytes. That size appears nowhere
    // in the glyph info; the recorder derives it from cxBitmap and cyBitmap.
    BYTE bits[20];
    for (int i = 0; i < 20; i++) bits[i] = static_cast<BYTE>(i + 1);
    g.pjBits = bits;
    dl_->pfnDlFontCache(ctx_, &g);
    Record r = Only();
    EXPECT_EQ(r.type, 114u);
    EXPECT_EQ(r.U32(5 * 4), 0xFFFFu);  // 16-bit values zero-extended
    // The rotation is given in quarter turns but stored in degrees, so 2 becomes 180.
    EXPECT_EQ(r.U32(40), 180u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.body[44])), "Face");
    EXPECT_EQ(r.U32(80), 0x3042u);
    // The origin -4 is stored as 0xFFFC and not as 0xFFFFFFFC, so whoever reads the record has to
    // narrow it to 16 bits to get the sign back.
    EXPECT_EQ(r.U32(88), 0xFFFCu);
    EXPECT_EQ(r.U32(112), 20u);
    EXPECT_EQ(r.data, std::vector<uint8_t>(bits, bits + 20));
}

TEST_F(RecorderTest, LaterPagesAndSurfaceBlitsRecordNothing) {
    DL_ATTR attr = Attr();
    DL_BLTINFO blt{};
    DL_SURFACE surf{};
    // A blit from a surface is answered with 0, the same as success, so a caller can't tell from
    // the result that nothing was recorded.
    EXPECT_EQ(dl_->pfnDlBitBltEx(ctx_, &blt, &surf, nullptr, &attr, nullptr), 0);
    ASSERT_EQ(dl_->pfnDlPixel(ctx_, 1, 1, &attr), 0);
    ASSERT_EQ(dl_->pfnDlPageEnd(ctx_, nullptr), 0);
    DL_PAGEINFO page = A4();
    // From the second page on, drawing calls still return 0 but leave no record, and a clip
    // request gives a null handle because there is no id to hand out.
    ASSERT_EQ(dl_->pfnDlPageStart(ctx_, &page), 0);
    const RECTL rc{0, 0, 5, 5};
    EXPECT_EQ(dl_->pfnDlPixel(ctx_, 2, 2, &attr), 0);
    EXPECT_EQ(dl_->pfnDlFillRect(ctx_, &rc, nullptr, &attr, nullptr), 0);
    EXPECT_EQ(
        dl_->pfnDlClipPath(ctx_, DLPATH_RECT, 2, reinterpret_cast<const POINTL*>(&rc), nullptr),
        nullptr);
    Record r = Only();
    EXPECT_EQ(r.type, 48u);
    // The x of 1 tells the first page's pixel from the one drawn at 2, 2 on the second page.
    EXPECT_EQ(r.I32(0), 1);
}

// A failed write is reported by the entry that met it and by every later
// one; the form is never marked finished.
TEST_F(RecorderTest, WriteFailuresAreReportedAndLeaveTheFormUnfinished) {
    DL_ATTR attr = Attr();
    const RECTL rc{0, 0, 5, 5};
    ASSERT_EQ(dl_->pfnDlPixel(ctx_, 1, 1, &attr), 0);
    // The failure is set only after one pixel has been written, so it meets the fill and not the
    // opening of the form.
    winplat::FailFileOpAt(winplat::FileOp::Write, 1);
    EXPECT_EQ(dl_->pfnDlFillRect(ctx_, &rc, nullptr, &attr, nullptr), DLERR_WRITE);
    EXPECT_EQ(dl_->pfnDlGetInfo(ctx_, DLGI_STATUS, 0), DLERR_WRITE);
    // Just one write was made to fail, yet this later call reports the error as well: the context
    // remembers the first failure and goes on returning it.
    EXPECT_EQ(dl_->pfnDlPixel(ctx_, 1, 1, &attr), DLERR_WRITE);
    EXPECT_EQ(
        dl_->pfnDlClipPath(ctx_, DLPATH_RECT, 2, reinterpret_cast<const POINTL*>(&rc), nullptr),
        nullptr);
    // The result of the page end isn't checked here; the error is expected from the job end, and
    // the form must still be marked as being written.
    dl_->pfnDlPageEnd(ctx_, nullptr);
    EXPECT_EQ(dl_->pfnDlJobEnd(ctx_, nullptr), DLERR_WRITE);
    std::vector<uint8_t> file = FileBytes();
    ASSERT_GE(file.size(), 512u);
    EXPECT_EQ(recfile::ReadFormFile(file).format, DWORD{FORMFILE_WRITING});
    EXPECT_EQ(Printed(), std::vector<uint8_t>{0x04});
}

// ---- Stretch blits ----

struct ColourLog {
    std::vector<LONG_PTR> paletteCounts;
    std::vector<LONG_PTR> rowCounts;
};
// Shared by the callback and the test that reads it. Its address also serves as the user value, so
// the callback can check that pvUser arrives unchanged; a test has to reset it before use.
ColourLog g_log;

// Palette form: output = input entries with blue and red exchanged.
// Row form: every byte inverted.
LONG TestColour(PVOID user, LONG_PTR a1, LONG_PTR a2, LONG_PTR a3, WORD) {
    EXPECT_EQ(user, &g_log);
    // The row form's third value is the bit depth, the palette form's a pointer.
    if (a3 != 24) {
        // The count is logged whole but masked for the loop, since the value carries a flag above
        // its low 16 bits: 0x10003 stands for 3 entries.
        g_log.paletteCounts.push_back(a1);
        auto* in = reinterpret_cast<const BYTE*>(a2);
        auto* out = reinterpret_cast<BYTE*>(a3);
        for (LONG_PTR i = 0; i < (a1 & 0xFFFF); i++) {
            out[4 * i] = in[4 * i + 2];
            out[4 * i + 1] = in[4 * i + 1];
            out[4 * i + 2] = in[4 * i];
            out[4 * i + 3] = 0;
        }
        return static_cast<LONG>(a1 & 0xFFFF);
    }
    g_log.rowCounts.push_back(a2);
    auto* row = reinterpret_cast<BYTE*>(a1);
    // The row is changed in place, so a2 pixels of 3 bytes each must be writable at a1.
    for (LONG_PTR i = 0; i < 3 * a2; i++) row[i] = static_cast<BYTE>(~row[i]);
    return 0;
}

// A bottom-up bitmap with its palette behind the header; every byte of the
// bits is allocated exactly, so a read past them is caught.
struct Dib {
    Dib(LONG w, LONG h, WORD bpp, DWORD clrUsed = 0) {
        // Below 16 bits the table has clrUsed entries, or the full 2^bpp when that is 0. A 16-bit
        // bitmap gets room for three masks and a 24-bit one gets nothing.
        DWORD entries = bpp < 16 ? (clrUsed ? clrUsed : 1u << bpp) : (bpp == 16 ? 3 : 0);
        head.resize(sizeof(BITMAPINFOHEADER) + 4 * entries);
        auto* bh = reinterpret_cast<BITMAPINFOHEADER*>(head.data());
        *bh = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, bpp, 0, 0, 0, 0, clrUsed, 0};
        // Every palette byte equals its own offset, the first being 40, so a test can see from the
        // value where a stored byte came from.
        for (size_t i = sizeof(BITMAPINFOHEADER); i < head.size(); i++)
            head[i] = static_cast<BYTE>(i);
        // Rows are padded to whole 4-byte units. Ten 8-bit pixels are 80 bits, (80 + 31) / 32 = 3
        // units, so 12 bytes.
        row = ((w * bpp + 31) / 32) * 4;
        bits.resize(static_cast<size_t>(row * h));
        for (size_t i = 0; i < bits.size(); i++) bits[i] = static_cast<BYTE>(i * 7 + 1);
    }
    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(head.data()); }
    std::vector<BYTE> head, bits;
    LONG row;
};

// The destination is twice the source size, which keeps the two apart in the record. Both
// resolutions and the colour callback stay zero, so a test that wants scaling or conversion has to
// set them itself.
DL_BLTINFO Blt(LONG x, LONG y, LONG cx, LONG cy) {
    DL_BLTINFO b{};
    b.dwRop = 0xCC0020;
    b.xSrc = x;
    b.ySrc = y;
    b.cxSrc = cx;
    b.cySrc = cy;
    b.xDst = 100;
    b.yDst = 200;
    b.cxDst = 2 * cx;
    b.cyDst = 2 * cy;
    return b;
}

TEST_F(RecorderTest, EightBitBlitWithoutColourCountStoresAWholePalette) {
    Dib dib(10, 4, 8);
    DL_BLTINFO blt = Blt(0, 0, 10, 4);
    DL_ATTR attr = Attr();
    ASSERT_EQ(
        dl_->pfnDlStretchBlt(ctx_, &blt, dib.header(), dib.bits.data(), nullptr, &attr, nullptr),
        0);
    Record r = Only();
    EXPECT_EQ(r.type, 45u);
    // With biClrUsed at 0 the recorder must assume all 256 colours, 4 bytes each.
    EXPECT_EQ(r.U32(76), 1024u);
    EXPECT_EQ(std::vector<uint8_t>(r.data.begin(), r.data.begin() + 1024),
              std::vector<uint8_t>(dib.head.begin() + 40, dib.head.end()));
    // The width of 10 is padded to 12 bytes, and four such rows make 48.
    EXPECT_EQ(r.U32(80), 48u);
}

// Pixels 3..7 of a 4-bit row, packed from the first nibble into 4 bytes;
// the rows are the source rectangle's, bottom-up.
TEST_F(RecorderTest, FourBitSourceRectangleIsRepackedFromItsFirstPixel) {
    Dib dib(16, 6, 4, 16);
    // Starting at pixel 3 puts the first wanted nibble in the low half of a byte, so the row can't
    // simply be copied but has to be shifted by half a byte.
    DL_BLTINFO blt = Blt(3, 1, 5, 2);
    ASSERT_EQ(
        dl_->pfnDlStretchBlt(ctx_, &blt, dib.header(), dib.bits.data(), nullptr, nullptr, nullptr),
        0);
    Record r = Only();
    EXPECT_EQ(r.U32(24), 5u);
    EXPECT_EQ(r.U32(28), 2u);
    EXPECT_EQ(r.U32(80), 8u);
    // The 16 palette entries take 64 bytes. Five nibbles fill 3 bytes, padded to 4, and two rows
    // of them make the remaining 8.
    ASSERT_EQ(r.data.size(), 64u + 8u);
    auto nibble = [&](LONG row, LONG px) {
        // The left pixel of each pair is in the high nibble, so even pixels are shifted down and
        // odd ones masked.
        BYTE b = dib.bits[static_cast<size_t>(row * dib.row + px / 2)];
        return px % 2 ? b & 0xF : b >> 4;
    };
    for (LONG i = 0; i < 2; i++) {
        LONG srcRow = 6 - 1 - 2 + i;  // biHeight - ySrc - cySrc, counted from memory
        const uint8_t* stored = &r.data[64 + 4 * static_cast<size_t>(i)];
        for (LONG p = 0; p < 5; p++) {
            int got = p % 2 ? stored[p / 2] & 0xF : stored[p / 2] >> 4;
            EXPECT_EQ(got, nibble(srcRow, 3 + p)) << i << "," << p;
        }
        // The fifth pixel uses only the high half of the third byte; the other half must be
        // cleared and not hold the source's next pixel.
        EXPECT_EQ(stored[2] & 0xF, 0);
    }
}

// Palettes go through the callback with 4-byte entries; 24-bit rows are
// smoothed and converted before they are stored, and the source rectangle
// may end at the bitmap's last byte.
TEST_F(RecorderTest, ColourCallbackConvertsPalettesAndRows) {
    g_log = ColourLog{};
    Dib pal(8, 2, 8, 3);
    DL_BLTINFO blt = Blt(0, 0, 8, 2);
    blt.pvUser = &g_log;
    blt.pfnColor = TestColour;
    ASSERT_EQ(
        dl_->pfnDlStretchBlt(ctx_, &blt, pal.header(), pal.bits.data(), nullptr, nullptr, nullptr),
        0);
    Dib rgb(4, 3, 24);
    // Each row is exactly 12 bytes with no padding, and the rectangle takes in the last column and
    // all rows. Any read past the source pixels would therefore leave the allocation.
    DL_BLTINFO blt24 = Blt(1, 0, 3, 3);
    blt24.pvUser = &g_log;
    blt24.pfnColor = TestColour;
    ASSERT_EQ(dl_->pfnDlStretchBlt(ctx_, &blt24, rgb.header(), rgb.bits.data(), nullptr, nullptr,
                                   nullptr),
              0);
    ASSERT_EQ(Finish(), 0);
    recfile::FormFile f = ReadForm();
    ASSERT_TRUE(f.ok()) << f.error;
    ASSERT_EQ(f.records.size(), 2u);
    EXPECT_EQ(g_log.paletteCounts, std::vector<LONG_PTR>{0x10003});
    EXPECT_EQ(g_log.rowCounts, (std::vector<LONG_PTR>{3, 3, 3}));
    const Record& p = f.records[0];
    EXPECT_EQ(p.U32(76), 12u);
    // Byte 0 of the stored entry comes from byte 2 of the first palette entry, at 40 + 2, which is
    // the exchange TestColour makes.
    EXPECT_EQ(p.data[0], pal.head[42]);
    EXPECT_EQ(p.data[2], pal.head[40]);
    const Record& r = f.records[1];
    EXPECT_EQ(r.U32(76), 0u);
    // Three pixels are 9 bytes, padded to 12 per row, over three rows. The comparison below skips
    // the padding and takes the inverse of the caller's bits after the call, so it would also fail
    // if the conversion had changed the caller's bitmap. Neighbours in a channel are 21 apart, and
    // the expected values show that smoothing left them alone.
    ASSERT_EQ(r.data.size(), 36u);
    for (size_t row = 0; row < 3; row++)
        for (size_t i = 0; i < 9; i++)
            EXPECT_EQ(r.data[12 * row + i], static_cast<uint8_t>(~rgb.bits[12 * row + 3 + i]))
                << row << "," << i;
}

TEST_F(RecorderTest, BlitRecordFormsAndRefusedDepths) {
    Dib d24(4, 2, 24), d2(8, 2, 2), d16(4, 2, 16);
    d16.header()->biCompression = BI_BITFIELDS;
    // A wrong size on purpose: the record has to carry the computed 2 rows x 12 bytes = 24, not
    // the caller's 999.
    d24.header()->biSizeImage = 999;
    DL_BRUSH brush = Pattern(DLBR_MONOPAT, 1, 16);
    // Only the blit with both resolutions set gets the longer record of type 46; the one with just
    // wImageRes falls back to type 45.
    DL_BLTINFO plain = Blt(0, 0, 4, 2), scaled = Blt(0, 0, 4, 2), half = Blt(0, 0, 4, 2);
    scaled.wImageRes = 300;
    scaled.wDeviceRes = 600;
    half.wImageRes = 300;
    // Columns 2 to 5 are asked of a bitmap 4 pixels wide, so the rectangle leaves the source. Like
    // the 2-bit bitmap, it is answered with 0 and not recorded, which leaves four records from six
    // calls.
    DL_BLTINFO outside = Blt(2, 0, 4, 2);
    ASSERT_EQ(
        dl_->pfnDlStretchBlt(ctx_, &plain, d24.header(), d24.bits.data(), &brush, nullptr, nullptr),
        0);
    ASSERT_EQ(dl_->pfnDlStretchBlt(ctx_, &scaled, d24.header(), d24.bits.data(), nullptr, nullptr,
                                   nullptr),
              0);
    ASSERT_EQ(
        dl_->pfnDlStretchBlt(ctx_, &half, d24.header(), d24.bits.data(), nullptr, nullptr, nullptr),
        0);
    ASSERT_EQ(dl_->pfnDlStretchBlt(ctx_, &plain, d16.header(), d16.bits.data(), nullptr, nullptr,
                                   nullptr),
              0);
    EXPECT_EQ(
        dl_->pfnDlStretchBlt(ctx_, &plain, d2.header(), d2.bits.data(), nullptr, nullptr, nullptr),
        0);
    EXPECT_EQ(dl_->pfnDlStretchBlt(ctx_, &outside, d24.header(), d24.bits.data(), nullptr, nullptr,
                                   nullptr),
              0);
    ASSERT_EQ(Finish(), 0);
    recfile::FormFile f = ReadForm();
    ASSERT_TRUE(f.ok()) << f.error;
    ASSERT_EQ(f.records.size(), 4u);
    EXPECT_EQ(f.records[0].type, 45u);
    // 32 bytes of brush form and 32 bytes for a pattern of 16 x 16 one-bit pixels.
    EXPECT_EQ(f.records[0].U32(88), 32u + 32u);
    EXPECT_EQ(f.records[0].U32(32 + 24), 24u);  // biSizeImage: the stored image bytes
    EXPECT_EQ(f.records[0].I32(8), 8);
    EXPECT_EQ(f.records[1].type, 46u);
    EXPECT_EQ(f.records[1].U32(116), 300u);
    EXPECT_EQ(f.records[1].U32(120), 600u);
    EXPECT_EQ(f.records[2].type, 45u);
    EXPECT_EQ(f.records[3].U32(76), 12u);  // the bit-field masks
    EXPECT_EQ(std::vector<uint8_t>(f.records[3].data.begin(), f.records[3].data.begin() + 12),
              std::vector<uint8_t>(d16.head.begin() + 40, d16.head.end()));
}

// What the recorders write, the player plays: each call recorded alone
// into a form and played back onto a target that records its calls.
TEST_F(RecorderTest, EveryRecordedCallIsPlayedBack) {
    struct Case {
        const char* name;
        std::function<void(const DLFUNCTIONS*, DLCONTEXT*)> draw;
        std::vector<std::string> calls;
    };
    const RECTL rc{10, 10, 90, 90};
    const Case cases[] = {
        {"16-bit bit fields",
         [](const DLFUNCTIONS* dl, DLCONTEXT* c) {
             // The bitmap dies when the lambda returns, before the form is finished and played, so
             // its bits must be in the file by the end of the call.
             Dib d(4, 2, 16);
             d.header()->biCompression = BI_BITFIELDS;
             DL_BLTINFO b = Blt(0, 0, 4, 2);
             dl->pfnDlStretchBlt(c, &b, d.header(), d.bits.data(), nullptr, nullptr, nullptr);
         },
         {"ClipPath", "StretchBlt"}},
        {"8-bit palette",
         [](const DLFUNCTIONS* dl, DLCONTEXT* c) {
             Dib d(4, 2, 8);
             DL_BLTINFO b = Blt(1, 0, 3, 2);
             dl->pfnDlStretchBlt(c, &b, d.header(), d.bits.data(), nullptr, nullptr, nullptr);
         },
         {"ClipPath", "StretchBlt"}},
        {"8-bit counting more colours than it can hold",
         [](const DLFUNCTIONS* dl, DLCONTEXT* c) {
             // An 8-bit pixel can select just 256 colours, while the header claims 300. The table
             // really has 300 entries, so the claim itself can be read without leaving the buffer.
             Dib d(4, 2, 8, 300);
             DL_BLTINFO b = Blt(0, 0, 4, 2);
             dl->pfnDlStretchBlt(c, &b, d.header(), d.bits.data(), nullptr, nullptr, nullptr);
         },
         {"ClipPath", "StretchBlt"}},
        {"pattern brush without bits",
         [rc](const DLFUNCTIONS* dl, DLCONTEXT* c) {
             DL_BRUSH b{DLBR_MONOPAT, 0, 0, 1, 2, 1, 16, nullptr};
             DL_ATTR a = Attr();
             dl->pfnDlFillRect(c, &rc, &b, &a, nullptr);
         },
         {"FillRect"}},
        {"rectangle clip given with a count of 1",
         [rc](const DLFUNCTIONS* dl, DLCONTEXT* c) {
             HDLCLIP h = dl->pfnDlClipPath(c, DLPATH_RECT, 1, reinterpret_cast<const POINTL*>(&rc),
                                           nullptr);
             DL_BRUSH b{DLBR_SOLID, 0, 0, 0, 0, 0, 0, nullptr};
             DL_ATTR a = Attr();
             dl->pfnDlFillRect(c, &rc, &b, &a, h);
         },
         {"ClipPath", "FillRect"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Every case needs a form of its own, so the context from the previous round or from SetUp
        // is ended before Start() makes a new one.
        dl_->pfnDlTerminate(ctx_);
        Start();
        t.draw(dl_, ctx_);
        ASSERT_EQ(Finish(), 0);
        dl_->pfnDlTerminate(ctx_);
        // The recording context has ended, and playback needs only the file. Clearing the pointer
        // keeps later code from using the dead context.
        ctx_ = nullptr;
        tqtest::FakeTarget target;
        DL_PAGEINFO page = A4();
        EXPECT_EQ(PlayForm(tqtest::FakeTarget::Table(), target.ctx(), &page,
                           u"C:\\_keslc\\form.vsp", nullptr, nullptr, 1),
                  0);
        std::vector<std::string> names;
        for (const tqtest::DlCall& c : tqtest::FakeTarget::calls) names.push_back(c.fn);
        // The whole list is compared, so an extra call fails as much as a missing one. A single
        // recorded blit plays as two calls, a clip path and then the blit.
        EXPECT_EQ(names, t.calls);
    }
}

// ---- File layer and converters ----

class RecordFileTest : public tqtest::RootTest {};

TEST_F(RecordFileTest, ReadsAndSkipsAcrossPieces) {
    DL_RECORDER r{};
    const LPCWSTR path = u"C:\\_keslc\\pieces.bin";
    ASSERT_TRUE(RecFileCreate(&r, path));
    // More than 65,536 bytes, so the transfer can't be described by a 16-bit length. Adding i /
    // 256 keeps blocks 256 bytes apart from looking alike, which would hide a piece read from the
    // wrong place.
    std::vector<BYTE> bytes(70000);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<BYTE>(i * 13 + i / 256);
    ASSERT_EQ(RecFileWrite(&r, bytes.data(), 70000), 0);
    EXPECT_EQ(r.cbWritten, 70000u);
    ASSERT_TRUE(RecFileClose(&r));
    ASSERT_TRUE(RecFileOpen(&r, path));
    std::vector<BYTE> back(70000);
    ASSERT_TRUE(RecFileRead(&r, back.data(), 70000));
    EXPECT_EQ(back, bytes);
    ASSERT_TRUE(RecFileSeek(&r, 0));
    // A null buffer means skip: the bytes are passed over but still counted, so after the seek to
    // 0 and one more byte cbWritten is 601.
    ASSERT_TRUE(RecFileRead(&r, nullptr, 600));
    BYTE b = 0;
    ASSERT_TRUE(RecFileRead(&r, &b, 1));
    EXPECT_EQ(b, bytes[600]);
    EXPECT_EQ(r.cbWritten, 601u);
    ASSERT_TRUE(RecFileSeek(&r, 69990));
    // Only 10 bytes remain after offset 69990, and a short read counts as a failure. The file can
    // still be closed normally afterwards.
    EXPECT_FALSE(RecFileRead(&r, back.data(), 20));
    ASSERT_TRUE(RecFileClose(&r));
    EXPECT_TRUE(RecFileDelete(path));
    EXPECT_FALSE(RecFileOpen(&r, path));
    EXPECT_EQ(RecFileWrite(&r, bytes.data(), 4), 0);  // no file open: nothing happens
}

TEST(RecordConverters, RectangleIntersection) {
    struct Case {
        DLF_RECT a, b, want;
        BOOL nonEmpty;
    };
    // The right and bottom of a are exclusive and those of b inclusive, so b's are raised by one:
    // 30, 40 becomes 31, 41. The second case is empty because left and right are both 100, yet the
    // output is still filled in. The last case shows that raising 0x7FFFFFFF must not wrap around.
    const Case cases[] = {
        {{0, 0, 100, 100}, {50, 50, 150, 150}, {50, 50, 100, 100}, TRUE},
        {{0, 0, 100, 100}, {100, 0, 150, 50}, {100, 0, 100, 51}, FALSE},
        {{0, 0, 100, 100}, {10, 20, 30, 40}, {10, 20, 31, 41}, TRUE},
        {{0, 0, 10, 10}, {-5, 9, 0, 20}, {0, 9, 1, 10}, TRUE},
        {{0, 0, 10, 10}, {0, 0, 0x7FFFFFFF, 0x7FFFFFFF}, {0, 0, 10, 10}, TRUE},
    };
    for (const Case& c : cases) {
        DLF_RECT out{};
        EXPECT_EQ(RectIntersect(&c.a, &c.b, &out), c.nonEmpty);
        EXPECT_EQ(std::memcmp(&out, &c.want, sizeof out), 0)
            << out.left << " " << out.top << " " << out.right << " " << out.bottom;
    }
}

TEST(RecordConverters, RowRepacking) {
    struct Case {
        std::vector<BYTE> src;
        DWORD x, n;
        WORD bpp;
        std::vector<BYTE> want;
    };
    // The first case takes ten bits from bit 3 on, 10011 and 01010, which pack to 10011010 and 10
    // followed by zeros.
    const Case cases[] = {
        {{0b10110011, 0b01010101}, 3, 10, 1, {0b10011010, 0b10000000}},
        {{0xFF, 0x00}, 0, 9, 1, {0xFF, 0x00}},
        {{0x12, 0x34, 0x56, 0x78}, 3, 5, 4, {0x45, 0x67, 0x80}},
        {{0x12, 0x34}, 2, 2, 4, {0x34}},
        {{0xAB}, 1, 1, 4, {0xB0}},
    };
    for (const Case& c : cases) {
        // The output starts as 0xEE, so unused bits at the end of the last byte match only if the
        // function clears them.
        std::vector<BYTE> out(c.want.size(), 0xEE);
        EXPECT_EQ(RepackRow(c.src.data(), c.x, c.n, c.bpp, out.data()), 0);
        EXPECT_EQ(out, c.want);
    }
    BYTE out = 0xEE;
    // Eight-bit rows aren't repacked; the function returns 1 and leaves the output as it was, so
    // the caller has to check the result.
    EXPECT_EQ(RepackRow(&out, 0, 1, 8, &out), 1);
    EXPECT_EQ(out, 0xEE);
}

TEST(RecordConverters, PatternByteCounts) {
    struct Case {
        WORD kind, bpp, edge;
        DWORD want;
    };
    // A mono pattern counts one bit per pixel whatever depth is given, so 24 bits at edge 16 is
    // still 32 bytes. A colour pattern takes its depth into account: 64 x 64 / 8 = 512 at 1 bit
    // and 16 x 16 x 3 = 768 at 24.
    const Case cases[] = {
        {DLBR_MONOPAT, 1, 32, 128},   {DLBR_MONOPAT, 24, 16, 32}, {DLBR_COLORPAT, 1, 64, 512},
        {DLBR_COLORPAT, 24, 16, 768}, {DLBR_COLORPAT, 8, 16, 0},  {DLBR_SOLID, 24, 16, 0},
        {DLBR_MONOPAT, 1, 8, 0},      {DLBR_NULL, 1, 32, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatternBytes(c.kind, c.bpp, c.edge), c.want)
            << c.kind << "/" << c.bpp << "/" << c.edge;
}

TEST(RecordConverters, FormsComeBackAsTheRecords) {
    DL_ATTR a = Attr(), a2{};
    DLF_ATTR fa;
    AttrToForm(&a, &fa);
    AttrFromForm(&fa, &a2);
    // The comparison ends with the two bytes of fsImage, so bytes behind that member don't take
    // part.
    EXPECT_EQ(std::memcmp(&a, &a2, offsetof(DL_ATTR, fsImage) + 2), 0);
    DL_PEN p = Pen(), p2{};
    DLF_PEN fp;
    PenToForm(&p, &fp);
    PenFromForm(&fp, &p2);
    EXPECT_TRUE(p.wKind == p2.wKind && p.wJoin == p2.wJoin && p.wEndCap == p2.wEndCap &&
                p.wWidth == p2.wWidth && p.wReserved8 == p2.wReserved8 &&
                p.lMiterLimit == p2.lMiterLimit && p.dwStyleMask == p2.dwStyleMask &&
                p.crColor == p2.crColor);
    DL_BRUSH b = Pattern(DLBR_MONOPAT, 1, 16), b2{};
    DLF_BRUSH fb;
    BrushToForm(&b, &fb);
    EXPECT_EQ(fb.cbPattern, 32u);
    const BYTE behind[32] = {};
    BrushFromForm(&fb, behind, &b2);
    // The brush points at the bytes passed in and doesn't copy them, so they must live as long as
    // the brush is used.
    EXPECT_EQ(b2.pBits, behind);
    EXPECT_EQ(b2.cxPattern, 16);
    DL_FONTINFO fi = Font(DLFONT_DEVICE), fi2{};
    DLF_FONT ff;
    FontToForm(&fi, &ff);
    FontFromForm(&ff, &fi2);
    EXPECT_EQ(fi2.szFace[31], 'F');
    EXPECT_EQ(fi2.szFace[32], 0);
    EXPECT_EQ(fi2.szFace[33], 0);
    // The form keeps 32 face characters and the low byte of wItalic, so the original is cut down
    // to the same before the two are compared whole.
    fi.szFace[32] = fi.szFace[33] = 0;
    fi.wItalic = 1;
    EXPECT_EQ(std::memcmp(&fi, &fi2, sizeof fi), 0);
    BITMAPINFOHEADER h{124, 5, 6, 1, 24, 0, 96, 10, 11, 0, 0}, h2{};
    DLF_BMIH fh;
    BitmapHeaderToForm(&h, &fh);
    BitmapHeaderFromForm(&fh, &h2);
    // The caller's header size of 124 isn't kept; the header comes back with the size of the plain
    // 40-byte form.
    EXPECT_EQ(h2.biSize, 40u);
    h.biSize = 40;
    EXPECT_EQ(std::memcmp(&h, &h2, sizeof h), 0);
    // All four quarter turns are tried because the rotation is converted to degrees and back. The
    // origin of -1 checks that a value stored zero-extended gets its sign again.
    for (WORD rot = 0; rot < 4; rot++) {
        DL_GLYPHINFO g{}, g2{};
        g.wKind = DLFONT_NAMED;
        g.wWeight = 700;
        g.wRotation = rot;
        g.cxBitmap = 9;
        g.cyBitmap = 3;
        g.yOrigin = -1;
        DLR_GLYPH rec;
        GlyphToRecord(&g, &rec);
        EXPECT_EQ(rec.cbBitmap, 6u);
        GlyphFromRecord(&rec, &g2);
        EXPECT_EQ(std::memcmp(&g, &g2, sizeof g), 0) << rot;
    }
}

}  // namespace
