// The form recorder through the module table: the form file's header and
// page record read back independently, first-page-only recording, the
// rotation and page set-up controls, failures (creation, writes, memory,
// abort) and the rule that a form file lies in the work folder.
#include <filesystem>
#include <string>

#include "form_fixture.h"

namespace {

using recfile::FormFile;
using tqtest::FormTest;

// Records forms through the module's function table, then reads the written file back with a
// separate reader and compares fields, answers and printer output. The usual order is initialize,
// job start, page start, drawing, page end, job end, terminate. The fixture terminates ctx_ if it
// is still set, so a test that terminates it first clears or replaces it. The failure tests make
// the n-th file operation or allocation fail, and the later tests play a form back and try which
// file names are accepted.
std::string Text(const std::vector<uint8_t>& field) {
    return std::string(field.begin(), field.end());
}

TEST_F(FormTest, JobWithoutDrawingIsHeaderPageEndAndPageRecord) {
    ctx_ = Form();
    ASSERT_NE(ctx_, nullptr);
    EXPECT_EQ(RunJob(ctx_, Job(), {A4()}), 0);
    std::vector<uint8_t> file = FileBytes();
    // 512 bytes of header, 4 for the page end, and a page record of ten 4-byte words: 512 + 4 + 40
    // = 556. The page offset of 516 below points just past the page end.
    EXPECT_EQ(file.size(), 556u);
    FormFile f = recfile::ReadFormFile(file);
    ASSERT_TRUE(f.ok()) << f.error;
    EXPECT_EQ(f.signature, "VORDA ZMLC Overlay File");
    EXPECT_EQ(f.format, 0x101u);
    EXPECT_EQ(f.level, 0x101u);
    EXPECT_EQ(f.jobWord, 0x12070002u);
    EXPECT_EQ(f.version, 0x01010200u);
    EXPECT_EQ(f.pages, 1u);
    EXPECT_EQ(f.pageOffset, 516u);
    EXPECT_EQ(f.clipCount, 0u);
    EXPECT_TRUE(f.reservedZero);
    // The name field is 256 bytes, filled up with zeros after the six letters.
    EXPECT_EQ(Text(f.jobName), "report" + std::string(250, '\0'));
    // Words 2 to 5 are the paper 9, angle 0, orientation 1 and resolution 600 of the page that was
    // started.
    const uint32_t page[10] = {0, 512, 9, 0, 1, 600, 600, 2, 8, 0};
    for (int i = 0; i < 10; i++) EXPECT_EQ(f.page[i], page[i]) << i;
    // The spooler receives a job of one byte.
    EXPECT_EQ(Printed(), std::vector<uint8_t>{0x04});
}

TEST_F(FormTest, OnlyTheFirstPageIsRecorded) {
    Start();
    DL_ATTR attr{};
    const RECTL rc{0, 0, 9, 9};
    for (int page = 0; page < 3; page++) {
        if (page > 0) {
            DL_PAGEINFO p = A4();
            // Later pages use papers 21 and 22, so a page record taken from one of them would show
            // at the end, where 9 is expected.
            p.wPaper = static_cast<WORD>(20 + page);
            ASSERT_EQ(dl_->pfnDlPageStart(ctx_, &p), 0);
        }
        // The rectangle is passed as its two corner points, hence the cast and the count of 2.
        HDLCLIP a =
            dl_->pfnDlClipPath(ctx_, DLPATH_RECT, 2, reinterpret_cast<const POINTL*>(&rc), nullptr);
        HDLCLIP b =
            dl_->pfnDlClipPath(ctx_, DLPATH_RECT, 2, reinterpret_cast<const POINTL*>(&rc), nullptr);
        ASSERT_EQ(dl_->pfnDlFillRect(ctx_, &rc, nullptr, &attr, b), 0);
        // The page number serves as x, which tells afterwards whose pixel was recorded.
        ASSERT_EQ(dl_->pfnDlPixel(ctx_, page, 0, &attr), 0);
        // After the first page no clip is handed out, yet the drawing calls still return 0, so a
        // null handle here is not an error.
        EXPECT_EQ(a == nullptr, page > 0);
        ASSERT_EQ(dl_->pfnDlPageEnd(ctx_, nullptr), 0);
    }
    ASSERT_EQ(dl_->pfnDlJobEnd(ctx_, nullptr), 0);
    FormFile f = ReadForm();
    ASSERT_TRUE(f.ok()) << f.error;
    // Two clips, one fill and one pixel, all from the first page.
    ASSERT_EQ(f.records.size(), 4u);
    EXPECT_EQ(f.records[3].I32(0), 0);  // the first page's pixel
    EXPECT_EQ(f.clipCount, 2u);
    for (const recfile::Record& r : f.records) {
        if (r.type != 32) continue;
        // The number in these records counts from 1 and may not exceed the header's clip count,
        // here 2.
        EXPECT_TRUE(r.U32(0) >= 1 && r.U32(0) <= f.clipCount);
    }
    EXPECT_EQ(f.page[2], 9u);
}

TEST_F(FormTest, DocumentNameFillsAtMostTheField) {
    std::string name(300, 'n');
    // The letters cycle, so a name stored with an offset would not compare equal.
    for (size_t i = 0; i < name.size(); i++) name[i] = static_cast<char>('a' + i % 26);
    ctx_ = Form();
    ASSERT_NE(ctx_, nullptr);
    DL_JOBINFO job = Job();
    job.pszDocName = name.c_str();
    EXPECT_EQ(RunJob(ctx_, job, {A4()}), 0);
    // A name of 300 characters is cut to 256 and fills the field with no closing zero.
    EXPECT_EQ(Text(ReadForm().jobName), name.substr(0, 256));
    dl_->pfnDlTerminate(ctx_);
    ctx_ = Form();
    // Without a name the field is all zeros. The second job writes the same file, so nothing of
    // the first name may remain.
    job.pszDocName = nullptr;
    EXPECT_EQ(RunJob(ctx_, job, {A4()}), 0);
    EXPECT_EQ(Text(ReadForm().jobName), std::string(256, '\0'));
}

// Page angle and orientation as recorded, and the rotation code the
// recorder answers, from the page start, DLOP_PAGESETUP and DLOP_SETROTATION.
TEST_F(FormTest, RotationAndPageRecordFollowThePageSetUp) {
    struct Case {
        SHORT angle;
        WORD orient;
        LONG rotation;
        uint32_t storedOrient;
    };
    // Only 90, 180 and 270 give a rotation code other than 0; 45 and -90 answer 0, though the file
    // keeps the angle as given. Of orientation 0x8002 only the 2 is stored.
    const Case cases[] = {{0, 1, 0, 1},   {90, 2, 1, 2}, {180, 1, 2, 1},
                          {270, 2, 3, 2}, {45, 1, 0, 1}, {-90, 0x8002, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ctx_ = Form();
        ASSERT_NE(ctx_, nullptr);
        DL_JOBINFO job = Job();
        ASSERT_EQ(dl_->pfnDlJobStart(ctx_, &job), 0);
        DL_PAGEINFO p = A4();
        ASSERT_EQ(dl_->pfnDlPageStart(ctx_, &p), 0);
        // The page starts as plain A4 and is changed afterwards, so both the answer and the page
        // record must follow the later set-up.
        p.nAngle = c.angle;
        p.fwOrient = c.orient;
        p.wDpi = 300;
        ASSERT_EQ(dl_->pfnDlControl(ctx_, DLOP_PAGESETUP, &p, 0), 0);
        EXPECT_EQ(dl_->pfnDlGetInfo(ctx_, DLGI_ROTATION, 0), c.rotation);
        // The control takes degrees, and the info call answers in quarter turns: 180 becomes 2.
        SHORT deg = 180;
        ASSERT_EQ(dl_->pfnDlControl(ctx_, DLOP_SETROTATION, &deg, 0), 0);
        EXPECT_EQ(dl_->pfnDlGetInfo(ctx_, DLGI_ROTATION, 0), 2);
        ASSERT_EQ(dl_->pfnDlPageEnd(ctx_, nullptr), 0);
        // Recording has ended: the controls no longer act.
        deg = 90;
        ASSERT_EQ(dl_->pfnDlControl(ctx_, DLOP_SETROTATION, &deg, 0), 0);
        EXPECT_EQ(dl_->pfnDlGetInfo(ctx_, DLGI_ROTATION, 0), 2);
        ASSERT_EQ(dl_->pfnDlJobEnd(ctx_, nullptr), 0);
        FormFile f = ReadForm();
        ASSERT_TRUE(f.ok()) << f.error;
        // The page record still holds the angle from the set-up; the rotation control changed only
        // the code answered above.
        EXPECT_EQ(static_cast<int32_t>(f.page[3]), c.angle);
        EXPECT_EQ(f.page[4], c.storedOrient);
        EXPECT_EQ(f.page[5], 300u);
        dl_->pfnDlTerminate(ctx_);
        ctx_ = nullptr;
    }
}

TEST_F(FormTest, AnswersOfTheOtherEntries) {
    Start();
    // The recorder keeps no object count and answers -1, the same as for an unknown index such as
    // 77.
    EXPECT_EQ(dl_->pfnDlGetInfo(ctx_, DLGI_OBJECTCOUNT, 0), -1);
    EXPECT_EQ(dl_->pfnDlGetInfo(ctx_, DLGI_STATUS, 0), 0);
    EXPECT_EQ(dl_->pfnDlGetInfo(ctx_, 77, 0), -1);
    SHORT copies = 3;
    EXPECT_EQ(dl_->pfnDlControl(ctx_, DLOP_SETCOPIES, &copies, 0), 0);
    EXPECT_EQ(dl_->pfnDlControl(ctx_, DLOP_SETROTATION, nullptr, 0), DLERR_PARAM);
    EXPECT_EQ(dl_->pfnDlFontFlush(ctx_), 0);
    DL_PAGEINFO p = A4();
    // A form cannot be played into a form being recorded. The refusal returns 1 but does not spoil
    // the job, which still ends with 0.
    EXPECT_EQ(dl_->pfnDlPlayOverlay(ctx_, &p, u"form.vsp", 1, nullptr, nullptr, 0), 1);
    EXPECT_EQ(Finish(), 0);
    FormFile f = ReadForm();
    ASSERT_TRUE(f.ok()) << f.error;
    // None of the calls above may leave a record in the file.
    EXPECT_TRUE(f.records.empty());
}

TEST_F(FormTest, FormFileThatCannotBeCreated) {
    ctx_ = Form();
    ASSERT_NE(ctx_, nullptr);
    // The next file open fails, which is the one that creates the form.
    winplat::FailFileOpAt(winplat::FileOp::Open, 1);
    DL_JOBINFO job = Job();
    // Only the job start reports the failure. Later calls return 0 and do nothing, so a caller
    // that ignores this result gets no further sign that the form is missing.
    EXPECT_EQ(dl_->pfnDlJobStart(ctx_, &job), 1);
    DL_PAGEINFO p = A4();
    EXPECT_EQ(dl_->pfnDlPageStart(ctx_, &p), 0);
    DL_ATTR attr{};
    EXPECT_EQ(dl_->pfnDlPixel(ctx_, 1, 1, &attr), 0);
    EXPECT_EQ(Finish(), 0);
    EXPECT_FALSE(std::filesystem::exists(WorkFile("form.vsp")));
    EXPECT_EQ(Printed(), std::vector<uint8_t>{0x04});
}

// An aborted form keeps what it wrote, unfinished, and its file is closed.
TEST_F(FormTest, AbortClosesTheFileAndLeavesItUnfinished) {
    size_t before = winplat::OpenFileHandles();
    Start();
    DL_ATTR attr{};
    ASSERT_EQ(dl_->pfnDlPixel(ctx_, 1, 1, &attr), 0);
    EXPECT_EQ(dl_->pfnDlAbort(ctx_), DLERR_ABORTED);
    EXPECT_EQ(winplat::OpenFileHandles(), before);
    std::vector<uint8_t> file = FileBytes();
    // The header and one pixel record of 32 bytes; the page end and page record are not there.
    EXPECT_EQ(file.size(), 512u + 32u);
    // The format word stays 1 until the job end changes it to 0x101, which is how a reader tells
    // an unfinished form.
    EXPECT_EQ(recfile::ReadFormFile(file).format, 1u);
    // Drawing after the abort is accepted and ignored.
    EXPECT_EQ(dl_->pfnDlPixel(ctx_, 1, 1, &attr), 0);
    EXPECT_TRUE(DeleteFileW(u"C:\\_keslc\\form.vsp"));
    EXPECT_TRUE(Printed().empty());
}

TEST_F(FormTest, TerminatingWithoutJobEndClosesTheFile) {
    size_t before = winplat::OpenFileHandles();
    Start();
    EXPECT_EQ(dl_->pfnDlTerminate(ctx_), 0);
    // Cleared so that the fixture's teardown does not terminate the context a second time.
    ctx_ = nullptr;
    EXPECT_EQ(winplat::OpenFileHandles(), before);
    EXPECT_EQ(recfile::ReadFormFile(FileBytes()).format, 1u);
}

// Whichever write or seek fails, the job end reports it and the form is
// never marked finished.
TEST_F(FormTest, FailedWritesNeverLeaveAFinishedForm) {
    for (winplat::FileOp op : {winplat::FileOp::Write, winplat::FileOp::Seek}) {
        bool passed = false;
        // Moves the failure one operation further each time until a run has too few operations to
        // reach it and passes. The limit of 40 only stops an endless loop.
        for (unsigned long n = 1; !passed && n < 40; n++) {
            SCOPED_TRACE(n);
            ctx_ = Form();
            ASSERT_NE(ctx_, nullptr);
            winplat::FailFileOpAt(op, n);
            DL_JOBINFO job = Job();
            // The results are collected rather than checked at once, because which call meets the
            // failure depends on n.
            LONG st = dl_->pfnDlJobStart(ctx_, &job);
            DL_PAGEINFO p = A4();
            dl_->pfnDlPageStart(ctx_, &p);
            DL_ATTR attr{};
            const POINTL pts[2] = {{0, 0}, {5, 5}};
            LONG draw = dl_->pfnDlPixel(ctx_, 1, 1, &attr);
            LONG line = dl_->pfnDlPolyline(ctx_, 2, pts, nullptr, &attr, nullptr);
            dl_->pfnDlPageEnd(ctx_, nullptr);
            LONG end = dl_->pfnDlJobEnd(ctx_, nullptr);
            // Switched off before the file is read back, so a failure not yet reached cannot hit
            // the check itself.
            winplat::FailFileOpAt(op, 0);
            std::vector<uint8_t> file = FileBytes();
            FormFile f = recfile::ReadFormFile(file);
            passed = st == 0 && draw == 0 && line == 0 && end == 0;
            if (passed) {
                EXPECT_TRUE(f.ok()) << f.error;
                EXPECT_EQ(f.format, 0x101u);
            } else {
                // The job end reports the write error even when the failure came much earlier, so
                // checking its result is enough.
                EXPECT_EQ(end, DLERR_WRITE);
                EXPECT_NE(f.format, 0x101u);
            }
            dl_->pfnDlTerminate(ctx_);
            ctx_ = nullptr;
        }
        // Proves that the loop ended with a complete run and not at its limit.
        EXPECT_TRUE(passed);
    }
}

TEST_F(FormTest, CreationWithoutMemoryFailsCleanly) {
    // The baseline for the leak check: the count must return to it both after a failed creation
    // and after a full job.
    size_t blocks = winplat::LiveHeapBlocks();
    bool made = false;
    for (unsigned long n = 1; !made && n < 64; n++) {
        winplat::FailHeapAt(n);
        DLCONTEXT* c = Form();
        // Only the creation runs short of memory; the job below gets all it asks for.
        winplat::FailHeapAt(0);
        if (c) {
            made = true;
            EXPECT_EQ(RunJob(c, Job(), {A4()}), 0);
            dl_->pfnDlTerminate(c);
        }
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks) << n;
    }
    EXPECT_TRUE(made);
    EXPECT_TRUE(ReadForm().ok());
}

// Every drawing entry once, each under the same clip, so that a played form
// adds no clip of its own.
void DrawSample(const DLFUNCTIONS* dl, DLCONTEXT* ctx) {
    const RECTL area{100, 100, 3000, 4000};
    HDLCLIP clip =
        dl->pfnDlClipPath(ctx, DLPATH_RECT, 2, reinterpret_cast<const POINTL*>(&area), nullptr);
    DL_ATTR attr{13, 1, 0x00102030, 0x00FFFFFF, 0};
    DL_PEN pen{0, DLJOIN_MITER, DLEND_BUTT, 5, 0, 0x400, 0xFFFFFFFF, 0x000000FF};
    DL_BRUSH solid{DLBR_SOLID, 0, 0, 0x0000FF00, 0, 0, 0, nullptr};
    static const BYTE kPat[32] = {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0x0F};
    DL_BRUSH mono{DLBR_MONOPAT, 0, 0, 0x00000000, 0x00FFFFFF, 1, 16, kPat};
    const RECTL rc{200, 300, 900, 1200};
    const POINTL poly[5] = {{400, 400}, {1400, 500}, {1300, 1600}, {600, 1800}, {350, 900}};
    // One byte for each of the four points passed: a start and the three points of a single curve.
    const BYTE types[4] = {0, 1, 1, 1};
    dl->pfnDlRectangle(ctx, &rc, &pen, &mono, &attr, clip);
    dl->pfnDlFillRect(ctx, &rc, &solid, &attr, clip);
    dl->pfnDlPolygon(ctx, 5, poly, &pen, &solid, &attr, clip, 1);
    dl->pfnDlPolyline(ctx, 5, poly, &pen, &attr, clip);
    dl->pfnDlPolyBezier(ctx, 4, poly, &pen, nullptr, &attr, clip, types, 0);
    dl->pfnDlBeginNscan(ctx, nullptr, &solid, &attr, nullptr);
    for (LONG y = 2000; y < 2040; y++) {
        // The entries change from line to line, so no two neighbouring lines are equal. For y =
        // 2000 they are {0, 2000}, {505, 800} and {900, 952}.
        const DL_SPAN line[3] = {{0, y}, {500 + y % 7, 800}, {900, 950 + y % 3}};
        dl->pfnDlScanline(ctx, 3, line, 0);
    }
    dl->pfnDlEndNscan(ctx);
    dl->pfnDlPixel(ctx, 1500, 1500, &attr);
    // Four pixels of 3 bytes make 12-byte rows, already a multiple of 4 and so without padding,
    // times 6 rows.
    std::vector<BYTE> bits(12 * 6);
    for (size_t i = 0; i < bits.size(); i++) bits[i] = static_cast<BYTE>(i * 37);
    BITMAPINFOHEADER bh{sizeof(BITMAPINFOHEADER), 4, 6, 1, 24, 0, 0, 0, 0, 0, 0};
    DL_BLTINFO blt{};
    blt.dwRop = 0xCC0020;
    // Source and target sizes are equal, so the image is placed without scaling.
    blt.cxSrc = 4, blt.cySrc = 6, blt.xDst = 2500, blt.yDst = 2500, blt.cxDst = 4, blt.cyDst = 6;
    dl->pfnDlStretchBlt(ctx, &blt, &bh, bits.data(), nullptr, &attr, clip);
    // A downloaded glyph and a string of it.
    static const BYTE kGlyph[2 * 16] = {0xFF, 0xFF, 0x81, 0x81, 0xFF, 0xFF, 0x18, 0x18};
    DL_GLYPHINFO g{};
    g.wKind = DLFONT_DOWNLOAD;
    g.wWeight = 400;
    g.wHeight = g.wWidth = 16;
    g.wAvgWidth = 8;
    g.wCode = 5;
    g.wAscent = 12;
    g.wAdvance = 16;
    g.cxBitmap = 16;
    g.cyBitmap = 16;
    g.pjBits = kGlyph;
    dl->pfnDlFontCache(ctx, &g);
    // Kind, height, average width and weight repeat the glyph's values, because the string finds
    // its glyphs through the font's key. The glyph must also be declared before the string that
    // uses it.
    DL_FONTINFO font{};
    font.wKind = DLFONT_DOWNLOAD;
    font.wHeight = 16;
    font.wAvgWidth = 8;
    font.wWeight = 400;
    const WORD codes[3] = {5, 5, 5};
    // Three advances of 16 give the width, 1000 to 1048. The top is the baseline 3000 less the
    // ascent 12, and the bottom is 16 lower.
    const RECTL box{1000, 2988, 1048, 3004};
    dl->pfnDlStringOut(ctx, 1000, 3000, &box, clip, codes, 3, &font, &attr);
}

// A form recorded and played at offset 0 under a clip of the whole paper
// prints the page that drawing directly prints.
TEST_F(FormTest, PlayedFormPrintsThePageOfDirectDrawing) {
    Start();
    DrawSample(dl_, ctx_);
    ASSERT_EQ(Finish(), 0);
    dl_->pfnDlTerminate(ctx_);
    ctx_ = nullptr;
    auto printPage = [&](bool play) {
        // Earlier output is dropped, so the function returns the bytes of this one job.
        winplat::ClearPrinterWrites();
        DLCONTEXT* direct = Init();
        EXPECT_NE(direct, nullptr);
        DL_JOBINFO job = Job();
        EXPECT_EQ(dl_->pfnDlJobStart(direct, &job), 0);
        DL_PAGEINFO page = A4();
        EXPECT_EQ(dl_->pfnDlPageStart(direct, &page), 0);
        // The far edges are inclusive, hence the minus one.
        const RECTL paper{0, 0, page.cxPaper - 1, page.cyPaper - 1};
        if (play)
            EXPECT_EQ(dl_->pfnDlPlayOverlay(direct, &page, u"C:\\_keslc\\form.vsp", 0, nullptr,
                                            &paper, 1),
                      0);
        else
            DrawSample(dl_, direct);
        EXPECT_EQ(dl_->pfnDlPageEnd(direct, nullptr), 0);
        EXPECT_EQ(dl_->pfnDlJobEnd(direct, nullptr), 0);
        dl_->pfnDlTerminate(direct);
        return Printed();
    };
    std::vector<uint8_t> drawn = printPage(false), played = printPage(true);
    kesl::Stream s = kesl::Decode(played);
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.jobs.size(), 1u);
    // Two nearly empty pages would also compare equal, so the played page must first hold a fair
    // number of commands.
    EXPECT_GT(s.jobs[0].commands.size(), 20u);
    // The comparison is byte for byte. A change that prints the same picture with other commands
    // fails here too.
    EXPECT_EQ(played, drawn);
}

// The form file name may come from an application: only a file in the
// work folder is ever created.
TEST_F(FormTest, FormFileOnlyInsideTheWorkFolder) {
    struct Case {
        const char16_t* name;
        const char* host;  // below the root; nullptr: refused
    };
    // The folder's 10 characters and 252 more make 262, over the Windows path limit of 260.
    const std::u16string longName = u"C:\\_keslc\\" + std::u16string(252, u'x');
    // What counts is where the name ends up once case, slashes, dots and doubled separators are
    // resolved: directly in the work folder, not in a subfolder. Device names are refused with an
    // extension too, but console.vsp passes because only the whole name before the dot is
    // compared.
    const Case cases[] = {
        {u"form.vsp", "c/_keslc/form.vsp"},
        {u"C:\\_keslc\\a.vsp", "c/_keslc/a.vsp"},
        {u"c:\\_KESLC\\b.vsp", "c/_keslc/b.vsp"},
        {u"C:/_keslc/c.vsp", "c/_keslc/c.vsp"},
        {u"C:\\_keslc\\sub\\..\\d.vsp", "c/_keslc/d.vsp"},
        {u"C:\\_keslc\\.\\e.vsp", "c/_keslc/e.vsp"},
        {u"C:\\WINDOWS\\..\\_keslc\\f.vsp", "c/_keslc/f.vsp"},
        {u"C:\\_keslc\\\\g.vsp", "c/_keslc/g.vsp"},
        {u"console.vsp", "c/_keslc/console.vsp"},
        {nullptr, nullptr},
        {u"", nullptr},
        {u"..\\h.vsp", nullptr},
        {u"sub\\i.vsp", nullptr},
        {u"C:\\_keslc\\sub\\j.vsp", nullptr},
        {u"C:\\WINDOWS\\k.vsp", nullptr},
        {u"D:\\_keslc\\l.vsp", nullptr},
        {u"C:\\_keslc\\..\\m.vsp", nullptr},
        {u"C:\\_keslc\\..\\..\\..\\n.vsp", nullptr},
        {u"\\\\server\\share\\o.vsp", nullptr},
        {u"\\_keslc\\p.vsp", nullptr},
        {u"C:q.vsp", nullptr},
        {u"r.vsp:stream", nullptr},
        {u"NUL", nullptr},
        {u"con.vsp", nullptr},
        {u"COM1", nullptr},
        {u"lpt9.txt", nullptr},
        {u"Aux .vsp", nullptr},
        {u"C:\\_keslc\\PRN", nullptr},
        {u"C:\\_keslc", nullptr},
        {u"C:\\_keslc\\", nullptr},
        {u"s.vsp.", nullptr},
        {u"t?.vsp", nullptr},
        {u"C:\\_keslc\\...\\u.vsp", nullptr},
        {longName.c_str(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name
                         ? std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name))
                         : "(none)");
        DLCONTEXT* ctx = Form(c.name);
        EXPECT_EQ(ctx != nullptr, c.host != nullptr);
        if (!ctx) {
            EXPECT_EQ(info_.pwszWorkDir, nullptr);  // nothing freed is left behind
            continue;
        }
        EXPECT_EQ(RunJob(ctx, Job(), {A4()}), 0);
        dl_->pfnDlTerminate(ctx);
        // Read from the expected host path, so a form created under another name fails here.
        std::string s = tqtest::ReadHostFile(root_.host(c.host));
        EXPECT_TRUE(recfile::ReadFormFile(std::vector<uint8_t>(s.begin(), s.end())).ok());
    }
    // Nothing was created outside the work folder.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_.path())) {
        std::string p = e.path().string();
        // Other files under the root are skipped; the length test keeps substr within the string.
        if (p.size() < 4 || p.substr(p.size() - 4) != ".vsp") continue;
        EXPECT_NE(p.find("/c/_keslc/"), std::string::npos) << p;
    }
}

TEST_F(FormTest, AnotherWorkFolderIsTheOnlyPlaceForItsForms) {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\forms", nullptr));
    // Once another work folder is given, the usual one is refused like any other place.
    EXPECT_EQ(Form(u"C:\\_keslc\\x.vsp", u"C:\\forms\\"), nullptr);
    // The folder is matched without regard to case, and the form lands in the existing directory.
    ctx_ = Form(u"C:\\FORMS\\y.vsp", u"C:\\forms\\");
    ASSERT_NE(ctx_, nullptr);
    EXPECT_EQ(RunJob(ctx_, Job(), {A4()}), 0);
    EXPECT_TRUE(std::filesystem::exists(root_.host("c/forms/y.vsp")));
}

}  // namespace
