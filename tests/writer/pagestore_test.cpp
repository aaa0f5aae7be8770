// The page store through the module: pages recorded while the job runs and
// printed afterwards come out as a direct writer prints the same calls.
#include <fstream>

#include "writer_fixture.h"

namespace tqtest {
namespace {

// Records jobs in a page store and checks what is printed from it later. Drawing calls go into a
// store file while the job runs, and control codes after the job end replay the pages, either all
// in reverse or one at a time onto an output page. The expected bytes come from a direct writer
// given the same calls. Both write to the same captured printer output, so a test must copy the
// first result before clearing it for the second. Further tests make files or memory fail and
// check the status and what is left allocated.
const DWORD kJobId = 0xF1A2B3;

DL_ATTR Attr(DWORD color) { return DL_ATTR{13, 1, color, 0, 0}; }

// Drawing whose replay at offset 0 under the full paper is the same call:
// fills, lines, spans and pixels inside the paper, and outlines, images
// and text under a clip of their own.
void Draw(const DLFUNCTIONS* dl, DLCONTEXT* ctx, int page) {
    // The page index changes colour, positions and image bits, so pages replayed in the wrong
    // order or mixed up give different bytes.
    DL_ATTR attr = Attr(0x0000FF + 0x100 * DWORD(page));
    DL_BRUSH brush{DLBR_SOLID, 0, 0, 0x00FF00, 0, 1, 16, nullptr};
    DL_PEN pen{0, DLJOIN_ROUND, DLEND_ROUND, 4, 0, 0x400, 0xFFFFFFFF, 0xFF0000};
    LONG shift = 100 * page;
    RECTL fill{200 + shift, 300, 1200 + shift, 900};
    dl->pfnDlFillRect(ctx, &fill, &brush, &attr, nullptr);
    POINTL line[3] = {{100, 100}, {2000 + shift, 400}, {900, 1800}};
    dl->pfnDlPolyline(ctx, 3, line, &pen, &attr, nullptr);
    dl->pfnDlPolygon(ctx, 3, line, nullptr, &brush, &attr, nullptr, 1);
    RECTL box{500, 500, 3000, 3000};
    // The rectangle is passed as two points, its left-top and right-bottom corners, which is how
    // the four LONGs of a RECTL lie in memory.
    HDLCLIP clip = dl->pfnDlClipPath(ctx, DLPATH_RECT, 2, reinterpret_cast<POINTL*>(&box), nullptr);
    // Starts at 400, outside the clip that begins at 500, so the left and top edges are cut while
    // the right and bottom ones stay visible.
    RECTL outline{400, 400, 2500 + shift, 2600};
    dl->pfnDlRectangle(ctx, &outline, &pen, nullptr, &attr, clip);
    // An 8-bit image of 8 x 4 pixels with two palette entries.
    struct {
        // The palette must follow the header directly, as in any packed DIB. Rows of 8 one-byte
        // pixels are already a multiple of four bytes, so 32 bytes hold the image without padding.
        BITMAPINFOHEADER h;
        DWORD palette[2];
    } bmi{{40, 8, 4, 1, 8, 0, 0, 0, 0, 2, 0}, {0x000000, 0xFFFFFF}};
    BYTE bits[32];
    // Columns alternate between the two palette entries, and an odd page swaps them.
    for (int i = 0; i < 32; i++) bits[i] = BYTE((i + page) & 1);
    DL_BLTINFO blt{};
    blt.dwRop = 0xCC0020;
    blt.cxSrc = 8, blt.cySrc = 4;
    blt.xDst = 600, blt.yDst = 700 + shift, blt.cxDst = 8, blt.cyDst = 4;
    dl->pfnDlStretchBlt(ctx, &blt, &bmi.h, bits, nullptr, &attr, clip);
    DL_FONTINFO font{};
    font.wKind = DLFONT_DEVICE;
    font.wFontCode = 12;
    font.wHeight = 88;
    font.wAvgWidth = 44;
    font.wMaxWidth = 88;
    font.wAscent = 76;
    font.wWeight = 400;
    RECTL text{700, 1000, 1000, 1088};
    dl->pfnDlStringOut(ctx, 700, 1000, &text, clip, "ABC", 3, &font, &attr);
    dl->pfnDlBeginNscan(ctx, nullptr, &brush, &attr, nullptr);
    DL_SPAN spans[3] = {{0, 3000}, {100, 400}, {600, 900 + shift}};
    dl->pfnDlScanline(ctx, 3, spans, 0);
    dl->pfnDlEndNscan(ctx);
    dl->pfnDlPixel(ctx, 50 + page, 60, &attr);
}

class PageStoreTest : public WriterTest {
protected:
    void TearDown() override {
        // Closes the store even when a failed ASSERT left the test early. It must come before the
        // base TearDown because it still calls through dl_. A test that terminates the context
        // itself has to set ctx_ to null, or it would be terminated twice here.
        if (ctx_) dl_->pfnDlTerminate(ctx_);
        WriterTest::TearDown();
    }
    // Keeps the context in ctx_ for Control and TearDown. Call it once per test, since a second
    // call would overwrite the first context without terminating it.
    DLCONTEXT* Store() { return ctx_ = Init(kJobId, nullptr, DLI_KIND_PAGESTORE | 0x10); }
    static std::vector<DL_PAGEINFO> Pages() {
        // Three different papers make the page order visible in the page headers as well as in the
        // drawing.
        std::vector<DL_PAGEINFO> pages(3, A4());
        pages[1].wPaper = 11;  // A5
        pages[2].wPaper = 1;   // Letter
        return pages;
    }
    // A recorded job of the pages, each with its drawing.
    void Record(DLCONTEXT* ctx, DL_JOBINFO job, const std::vector<DL_PAGEINFO>& pages) {
        // A failing ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(dl_->pfnDlJobStart(ctx, &job), 0);
        for (size_t i = 0; i < pages.size(); i++) {
            DL_PAGEINFO p = pages[i];
            ASSERT_EQ(dl_->pfnDlPageStart(ctx, &p), 0);
            Draw(dl_, ctx, int(i));
            ASSERT_EQ(dl_->pfnDlPageEnd(ctx, nullptr), 0);
        }
        ASSERT_EQ(dl_->pfnDlJobEnd(ctx, nullptr), 0);
    }
    // What a direct writer prints for the pages in the given order.
    std::vector<uint8_t> Direct(DL_JOBINFO job, const std::vector<DL_PAGEINFO>& pages,
                                const std::vector<int>& order) {
        // Throws away everything captured so far, so a replay's output must be fetched with
        // Printed() before this is called.
        winplat::ClearPrinterWrites();
        DLCONTEXT* d = Init(0x77);
        EXPECT_EQ(dl_->pfnDlJobStart(d, &job), 0);
        // Each entry of the order picks both the page settings and the drawing variant, so {2, 1,
        // 0} prints the last page first.
        for (int i : order) {
            DL_PAGEINFO p = pages[size_t(i)];
            EXPECT_EQ(dl_->pfnDlPageStart(d, &p), 0);
            Draw(dl_, d, i);
            EXPECT_EQ(dl_->pfnDlPageEnd(d, nullptr), 0);
        }
        EXPECT_EQ(dl_->pfnDlJobEnd(d, nullptr), 0);
        dl_->pfnDlTerminate(d);
        return Printed();
    }
    LONG Control(DWORD code, void* data = nullptr) {
        // Works on ctx_ alone; tests that hold a context of their own call pfnDlControl directly.
        return dl_->pfnDlControl(ctx_, code, data, 0);
    }

    DLCONTEXT* ctx_ = nullptr;
};

TEST_F(PageStoreTest, ReverseReplayPrintsWhatADirectWriterPrintsInReverse) {
    DL_JOBINFO job = Job();
    Record(Store(), job, Pages());
    // Recording must send nothing to the printer; output starts with the replay.
    EXPECT_TRUE(winplat::PrinterWrites().empty());
    EXPECT_EQ(Control(DLOP_PLAYREVERSE), 0);
    std::vector<uint8_t> replayed = Printed();
    std::vector<kesl::FramedJob> jobs = PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].pages.size(), 3u);
    EXPECT_EQ(jobs[0].pages[0].paper, 0x26);  // paper code 1, the newest page
    EXPECT_EQ(jobs[0].pages[2].paper, 0x05);  // A4
    size_t drawn = 0;
    for (const kesl::Band& band : jobs[0].pages[0].bands) drawn += band.commands.size();
    // Guards the comparison below, which two equally empty outputs would also pass.
    EXPECT_GT(drawn, 5u);
    EXPECT_EQ(replayed, Direct(job, Pages(), {2, 1, 0}));
}

// A span run still open when its page ends is finished with the page, in
// the replay as on a direct writer.
TEST_F(PageStoreTest, SpanRunLeftOpenEndsWithItsPage) {
    auto draw = [this](DLCONTEXT* ctx, int page) {
        DL_ATTR attr = Attr(0x0000FF + 0x100 * DWORD(page));
        DL_BRUSH brush{DLBR_SOLID, 0, 0, 0x00FF00, 0, 1, 16, nullptr};
        // The run is begun and fed 40 lines but never ended with pfnDlEndNscan, so closing it is
        // left to the page end.
        dl_->pfnDlBeginNscan(ctx, nullptr, &brush, &attr, nullptr);
        for (LONG y = 100; y < 140; y++) {
            DL_SPAN spans[2] = {{0, y + 50 * page}, {100, 400 + y}};
            dl_->pfnDlScanline(ctx, 2, spans, 0);
        }
    };
    auto job = [&](DLCONTEXT* ctx, const std::vector<int>& order) {
        DL_JOBINFO j = Job();
        ASSERT_EQ(dl_->pfnDlJobStart(ctx, &j), 0);
        for (int i : order) {
            DL_PAGEINFO p = A4();
            ASSERT_EQ(dl_->pfnDlPageStart(ctx, &p), 0);
            draw(ctx, i);
            ASSERT_EQ(dl_->pfnDlPageEnd(ctx, nullptr), 0);
        }
        ASSERT_EQ(dl_->pfnDlJobEnd(ctx, nullptr), 0);
    };
    job(Store(), {0, 1});
    ASSERT_EQ(Control(DLOP_PLAYREVERSE), 0);
    std::vector<uint8_t> replayed = Printed();
    winplat::ClearPrinterWrites();
    DLCONTEXT* d = Init(0x77);
    // The direct writer gets the pages in the opposite order, because the store replays its last
    // page first.
    job(d, {1, 0});
    dl_->pfnDlTerminate(d);
    EXPECT_EQ(replayed, Printed());
}

TEST_F(PageStoreTest, PageLeftOpenIsNeitherReplayedNorNumbered) {
    DLCONTEXT* ctx = Store();
    DL_JOBINFO job = Job();
    ASSERT_EQ(dl_->pfnDlJobStart(ctx, &job), 0);
    for (int i = 0; i < 3; i++) {
        DL_PAGEINFO p = Pages()[size_t(i)];
        ASSERT_EQ(dl_->pfnDlPageStart(ctx, &p), 0);
        // The third page is started but never ended, and the job ends over it.
        if (i < 2) dl_->pfnDlPageEnd(ctx, nullptr);
    }
    dl_->pfnDlJobEnd(ctx, nullptr);
    EXPECT_EQ(Control(DLOP_PLAYREVERSE), 0);
    ASSERT_EQ(PrintedJobs().size(), 1u);
    EXPECT_EQ(PrintedJobs()[0].pages.size(), 2u);
    winplat::ClearPrinterWrites();
    DL_PAGEINFO out = A4();
    ASSERT_EQ(Control(DLOP_OUTJOBSTART, &job), 0);
    ASSERT_EQ(Control(DLOP_OUTPAGESTART, &out), 0);
    // Stored pages are numbered from 1 and only two were completed, so number 3 does not exist.
    // Playing it still returns 0 and leaves the output page without commands, as the loop below
    // checks.
    EXPECT_EQ(dl_->pfnDlPlayOverlay(ctx, &out, nullptr, 3, nullptr, nullptr, 0), 0);
    EXPECT_EQ(Control(DLOP_OUTPAGEEND), 0);
    EXPECT_EQ(Control(DLOP_OUTJOBEND), 0);
    std::vector<kesl::FramedJob> jobs = PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].pages.size(), 1u);
    for (const kesl::Band& band : jobs[0].pages[0].bands) EXPECT_TRUE(band.commands.empty());
}

TEST_F(PageStoreTest, CopiesChangeOnlyBeforeTheFirstPageEnds) {
    DLCONTEXT* ctx = Store();
    DL_JOBINFO job = Job();
    job.pszDocName = "twenty characters ab";
    ASSERT_EQ(dl_->pfnDlJobStart(ctx, &job), 0);
    SHORT three = 3, five = 5;
    DL_PAGEINFO p = A4();
    dl_->pfnDlPageStart(ctx, &p);
    EXPECT_EQ(Control(DLOP_SETCOPIES, &three), 0);
    dl_->pfnDlPageEnd(ctx, nullptr);
    // The call reports success, yet the value no longer counts once a page has ended: the replayed
    // header carries 3, not 5.
    EXPECT_EQ(Control(DLOP_SETCOPIES, &five), 0);
    dl_->pfnDlJobEnd(ctx, nullptr);
    ASSERT_EQ(Control(DLOP_PLAYREVERSE), 0);
    std::vector<kesl::FramedJob> jobs = PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].header.copies, 3);
    // The explicit length 21 takes in the terminating null after the 20 characters; without it the
    // literal would stop before the null and the end of the name would go unchecked.
    EXPECT_EQ(jobs[0].header.docName.substr(0, 21), std::string("twenty characters ab\0", 21));
}

TEST_F(PageStoreTest, StoreFileIsNamedByTheJobAndDeletedAtTheEnd) {
    DLCONTEXT* ctx = Store();
    DL_JOBINFO job = Job();
    ASSERT_EQ(dl_->pfnDlJobStart(ctx, &job), 0);
    // The name ends in the low five hex digits of the job number: 0xF1A2B3 gives 1A2B3, dropping
    // the leading F. The file already exists once the job has started.
    EXPECT_TRUE(std::ifstream(WorkFile("cnv1A2B3.cnv")).good());
    dl_->pfnDlJobEnd(ctx, nullptr);
    dl_->pfnDlTerminate(ctx);
    // Keeps TearDown from terminating the context a second time.
    ctx_ = nullptr;
    EXPECT_FALSE(std::ifstream(WorkFile("cnv1A2B3.cnv")).good());
}

TEST_F(PageStoreTest, JobStartReportsWhatCouldNotBeMade) {
    struct Case {
        const char* name;
        void (*fault)();
        LONG expect;
    } cases[] = {
        {"record file", [] { winplat::FailFileOpAt(winplat::FileOp::Open, 1); }, DLERR_OPEN},
        {"job copy", [] { winplat::FailHeapAt(1); }, DLERR_NOMEMORY},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        DLCONTEXT* ctx = Init(kJobId, nullptr, DLI_KIND_PAGESTORE);
        ASSERT_NE(ctx, nullptr);
        DL_JOBINFO job = Job();
        // The fault is set after Init, so that the first open or allocation counted is one made by
        // the job start.
        t.fault();
        EXPECT_EQ(dl_->pfnDlJobStart(ctx, &job), t.expect);
        ResetFaults();
        // The job is ended even though its start failed, and terminating afterwards must work as
        // well.
        dl_->pfnDlJobEnd(ctx, nullptr);
        // Without a record file there is nothing to print from.
        if (t.expect == DLERR_OPEN) {
            EXPECT_EQ(dl_->pfnDlControl(ctx, DLOP_OUTJOBSTART, &job, 0), 1);
        }
        dl_->pfnDlTerminate(ctx);
    }
}

TEST_F(PageStoreTest, PosterTileIsTheStoredPageMovedAndCut) {
    DL_JOBINFO job = Job();
    DLCONTEXT* ctx = Store();
    ASSERT_EQ(dl_->pfnDlJobStart(ctx, &job), 0);
    DL_PAGEINFO p = A4();
    DL_BRUSH brush{DLBR_SOLID, 0, 0, 0x00FF00, 0, 1, 16, nullptr};
    DL_ATTR attr = Attr(0xFF);
    RECTL fill{0, 0, 4000, 6000};
    dl_->pfnDlPageStart(ctx, &p);
    dl_->pfnDlFillRect(ctx, &fill, &brush, &attr, nullptr);
    dl_->pfnDlPageEnd(ctx, nullptr);
    dl_->pfnDlJobEnd(ctx, nullptr);
    // The stored fill spans 0 to 4000. Moved by -2000 it spans -2000 to 2000, and the clip
    // starting at 0 leaves 0 to 2000 at full height, which is the rectangle drawn directly further
    // down.
    LONG offset[2] = {-2000, 0};
    RECTL clip{0, 0, 4999, 6999};
    ASSERT_EQ(Control(DLOP_OUTJOBSTART, &job), 0);
    ASSERT_EQ(Control(DLOP_OUTPAGESTART, &p), 0);
    EXPECT_EQ(dl_->pfnDlPlayOverlay(ctx, &p, nullptr, 1, offset, &clip, 0), 0);
    ASSERT_EQ(Control(DLOP_OUTPAGEEND), 0);
    ASSERT_EQ(Control(DLOP_OUTJOBEND), 0);
    std::vector<uint8_t> tile = Printed();

    winplat::ClearPrinterWrites();
    DLCONTEXT* d = Init(0x77);
    RECTL cut{0, 0, 2000, 6000};
    dl_->pfnDlJobStart(d, &job);
    dl_->pfnDlPageStart(d, &p);
    dl_->pfnDlFillRect(d, &cut, &brush, &attr, nullptr);
    dl_->pfnDlPageEnd(d, nullptr);
    dl_->pfnDlJobEnd(d, nullptr);
    dl_->pfnDlTerminate(d);
    EXPECT_EQ(tile, Printed());
}

TEST_F(PageStoreTest, DamagedStoreFileEndsTheReplayWithAStatus) {
    DL_JOBINFO job = Job();
    Record(Store(), job, Pages());
    // The first record's point count is made to run past the file.
    std::string file = ReadHostFile(WorkFile("cnv1A2B3.cnv"));
    ASSERT_GT(file.size(), 64u);
    const uint8_t polyline[4] = {38, 0, 0, 0};
    // Looks for the first record that starts with kind 38, stored as four little-endian bytes. The
    // four bytes after it are the point count, which becomes 0x0FFFFFFF.
    size_t at = file.find(std::string(reinterpret_cast<const char*>(polyline), 4));
    ASSERT_NE(at, std::string::npos);
    file.replace(at + 4, 4, std::string("\xFF\xFF\xFF\x0F", 4));
    WriteHostFile(WorkFile("cnv1A2B3.cnv"), file);
    // The replay reads the altered file and must stop with status 1 instead of following the count
    // beyond the data.
    EXPECT_EQ(Control(DLOP_PLAYREVERSE), 1);
}

// A form recorded at offset 0 and played with the full clip onto a direct
// writer, or onto a page store that then prints it, gives the page that
// drawing directly gives.
TEST_F(PageStoreTest, FormPlayedAtTheOriginPrintsWhatDrawingDirectlyPrints) {
    DL_JOBINFO job = Job();
    DL_PAGEINFO p = A4();
    info_ = DL_INITINFO{DLI_KIND_OVERLAY, 5, limits_, printer_, 0x55, nullptr, u"form.vsp"};
    DLCONTEXT* rec = dl_->pfnDlInitialize(&info_);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(dl_->pfnDlJobStart(rec, &job), 0);
    dl_->pfnDlPageStart(rec, &p);
    Draw(dl_, rec, 1);
    dl_->pfnDlPageEnd(rec, nullptr);
    dl_->pfnDlJobEnd(rec, nullptr);
    dl_->pfnDlTerminate(rec);

    // Two equal pages are passed only so that index 1 exists; it selects the drawing variant that
    // was recorded into the form.
    std::vector<uint8_t> direct = Direct(job, {p, p}, {1});
    for (WORD kind : {WORD(DLI_KIND_DIRECT), WORD(DLI_KIND_PAGESTORE)}) {
        SCOPED_TRACE(kind);
        winplat::ClearPrinterWrites();
        DLCONTEXT* ctx = Init(kJobId, nullptr, kind);
        dl_->pfnDlJobStart(ctx, &job);
        dl_->pfnDlPageStart(ctx, &p);
        EXPECT_EQ(dl_->pfnDlPlayOverlay(ctx, &p, u"C:\\_keslc\\form.vsp", 1, nullptr, nullptr, 1),
                  0);
        dl_->pfnDlPageEnd(ctx, nullptr);
        dl_->pfnDlJobEnd(ctx, nullptr);
        if (kind == DLI_KIND_PAGESTORE) {
            // The page store has printed nothing up to here. With a single page the reversed order
            // makes no difference to the comparison.
            EXPECT_EQ(dl_->pfnDlControl(ctx, DLOP_PLAYREVERSE, nullptr, 0), 0);
        }
        dl_->pfnDlTerminate(ctx);
        EXPECT_EQ(Printed(), direct);
    }
}

// A replay that runs out of memory anywhere reports 1 and leaves nothing
// behind: no memory, no open file.
TEST_F(PageStoreTest, ReplayWithoutMemoryReportsAndReleasesEverything) {
    size_t blocks = winplat::LiveHeapBlocks(), files = winplat::OpenFileHandles();
    int failed = 0;
    for (unsigned long n = 1; n < 300; n++) {
        SCOPED_TRACE(n);
        DLCONTEXT* ctx = Init(kJobId, nullptr, DLI_KIND_PAGESTORE);
        ASSERT_NE(ctx, nullptr);
        Record(ctx, Job(), Pages());
        // Set after recording, so only allocations of the replay can fail. Each round moves the
        // failure one allocation further until the replay gets through.
        winplat::FailHeapAt(n);
        LONG st = dl_->pfnDlControl(ctx, DLOP_PLAYREVERSE, nullptr, 0);
        winplat::FailHeapAt(0);
        dl_->pfnDlTerminate(ctx);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        EXPECT_EQ(winplat::OpenFileHandles(), files);
        // Comes after the two leak checks, so the successful round is checked for leftovers too.
        if (st == 0) break;
        EXPECT_EQ(st, 1);
        failed++;
    }
    // Shows that the failures really hit the replay; a loop that succeeded at once would have
    // tested nothing.
    EXPECT_GT(failed, 2);
}

TEST_F(PageStoreTest, CreationWithoutMemoryGivesNullAndLeavesNothing) {
    size_t blocks = winplat::LiveHeapBlocks();
    int failed = 0;
    for (unsigned long n = 1; n < 50; n++) {
        SCOPED_TRACE(n);
        winplat::FailHeapAt(n);
        DLCONTEXT* ctx = Init(kJobId, nullptr, DLI_KIND_PAGESTORE);
        winplat::FailHeapAt(0);
        // The first context that can be created ends the loop. Its own release is checked by the
        // block count after the loop.
        if (ctx) {
            dl_->pfnDlTerminate(ctx);
            break;
        }
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        failed++;
    }
    EXPECT_GT(failed, 0);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
}

}  // namespace
}  // namespace tqtest
