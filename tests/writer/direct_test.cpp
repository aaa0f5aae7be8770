// The direct writer's job and page output, judged by decoding what reached
// the printer: collated copies, the job and page headers, custom sizes,
// page data, abort, the controls and the work folder.
#include <filesystem>

#include "writer.h"
#include "writer_fixture.h"

namespace {

using tqtest::WriterTest;

// Every test here gets a running context. Jobs go through the dl_ entry points and are judged by
// parsing what reached the printer, with W() for the few checks on internal state.
class DirectTest : public WriterTest {
protected:
    void SetUp() override {
        // The base must be set up first, because Init works through what it provides.
        WriterTest::SetUp();
        ctx_ = Init();
        ASSERT_NE(ctx_, nullptr);
    }
    void TearDown() override {
        // TearDown also runs when SetUp failed, so the context may be null. It is ended before the
        // base takes down the library it came from.
        if (ctx_) dl_->pfnDlTerminate(ctx_);
        WriterTest::TearDown();
    }
    // The public context pointer is the writer itself, so the cast reaches its fields.
    DL_WRITER* W() { return reinterpret_cast<DL_WRITER*>(ctx_); }
    // The page info is taken by value so that its address can be passed on without changing the
    // caller's copy. If the start fails, its error is returned and the page is not ended.
    LONG Page(DL_PAGEINFO p = A4()) {
        LONG st = dl_->pfnDlPageStart(ctx_, &p);
        return st ? st : dl_->pfnDlPageEnd(ctx_, nullptr);
    }
    DLCONTEXT* ctx_ = nullptr;
};

TEST_F(DirectTest, CopiesAndCollation) {
    struct Case {
        SHORT copies, collate;
        WORD sort;
        size_t jobs;
        WORD copiesWord;
    };
    // Collation by the writer gives one complete job per copy, each asking for 1 copy. Without
    // collation, or with a sort word that leaves it to the printer, a single job asks for all 3. A
    // collate value of -1 counts as on.
    const Case cases[] = {
        {3, 1, 0, 3, 1},                   // the writer makes the copies through the spool file
        {3, 0, 0, 1, 3}, {3, 1, 1, 1, 3},  // the printer collates
        {1, 1, 0, 1, 1}, {2, -1, 0, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.copies << " " << c.collate << " " << c.sort);
        winplat::ClearPrinterWrites();
        ASSERT_EQ(RunJob(ctx_, Job(c.copies, c.collate, c.sort), {A4(), A4()}), 0);
        std::vector<kesl::FramedJob> jobs = PrintedJobs();
        ASSERT_EQ(jobs.size(), c.jobs);
        for (const kesl::FramedJob& j : jobs) {
            EXPECT_EQ(j.header.copies, c.copiesWord);
            EXPECT_EQ(j.pages.size(), 2u);
            EXPECT_FALSE(j.aborted);
        }
        // No spool file may be left over, whichever way the copies were made.
        EXPECT_FALSE(std::filesystem::exists(WorkFile("dss0001F.tmp")));
    }
}

TEST_F(DirectTest, SpoolFileHoldsTheJobUntilItsEnd) {
    DL_JOBINFO job = Job(3, 1, 0);
    ASSERT_EQ(dl_->pfnDlJobStart(ctx_, &job), 0);
    ASSERT_EQ(Page(), 0);
    // With the writer making the copies, the first page goes only to the spool file, and the
    // printer sees nothing before the job ends.
    EXPECT_TRUE(winplat::PrinterWrites().empty());
    EXPECT_TRUE(std::filesystem::exists(WorkFile("dss0001F.tmp")));
    ASSERT_EQ(dl_->pfnDlJobEnd(ctx_, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(WorkFile("dss0001F.tmp")));
    std::vector<uint8_t> all = Printed();
    // Stuffing turns a data byte 0x04 into 01 44, so a bare 0x04 in the output is always a control
    // byte and can be counted: two for each of three copies.
    EXPECT_EQ(std::count(all.begin(), all.end(), 0x04), 6) << "escape and end of each copy";
    std::vector<std::string> trace = winplat::DebugOutput();
    std::string text;
    // The lines are joined first, since the text looked for spans more than one line of trace.
    for (const std::string& line : trace) text += line;
    EXPECT_NE(text.find("_open>>\n  * file : C:\\_keslc\\dss0001F.tmp\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("_unlink>>\n"), std::string::npos) << text;
}

TEST_F(DirectTest, JobHeaderFields) {
    struct Case {
        const char* name;
        std::string field;
    };
    // Forty characters are cut to the 32 of the field. A name of exactly 32 fills it with no
    // closing zero, and a shorter or missing name is padded with zeros.
    const std::string forty = "0123456789012345678901234567890123456789";
    const std::string thirtyTwo = forty.substr(0, 32);
    const Case cases[] = {
        {nullptr, std::string(32, '\0')},
        {"report", "report" + std::string(26, '\0')},
        {forty.c_str(), thirtyTwo},
        {thirtyTwo.c_str(), thirtyTwo},
    };
    // The data holds both 0x01 and 0x04, so it only comes back intact if it is stuffed on the way
    // out and unstuffed by the parser.
    const BYTE data[] = {0x01, 0x04, 0xD0, 0x00};
    for (const Case& c : cases) {
        winplat::ClearPrinterWrites();
        DL_JOBINFO job = Job();
        job.pszDocName = c.name;
        job.cbJobData = sizeof data;
        job.pJobData = data;
        ASSERT_EQ(RunJob(ctx_, job, {A4()}), 0);
        std::vector<kesl::FramedJob> jobs = PrintedJobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].header.docName, c.field);
        EXPECT_EQ(jobs[0].header.modelHi, 0x4B31);
        EXPECT_EQ(jobs[0].header.modelLo, 0x3030);
        EXPECT_EQ(jobs[0].header.jobByte, 0x07);
        EXPECT_EQ(jobs[0].header.data, std::vector<uint8_t>(data, data + sizeof data));
    }
}

TEST_F(DirectTest, PageHeaderCustomSizeAndBands) {
    DL_JOBINFO job = Job();
    ASSERT_EQ(dl_->pfnDlJobStart(ctx_, &job), 0);
    ASSERT_EQ(Page(), 0);
    DL_PAGEINFO custom = A4();
    custom.wPaper = 256;
    // A quarter turn swaps the sizes in the page header: 3000 by 5000 arrives as 5000 by 3000, and
    // the page area of 2900 by 4900 as 4900 by 2900.
    custom.nAngle = 90;
    custom.cxPaper = 3000;
    custom.cyPaper = 5000;
    custom.cxPage = 2900;
    custom.cyPage = 4900;
    ASSERT_EQ(Page(custom), 0);
    // The rotation code is the angle divided by 90.
    EXPECT_EQ(dl_->pfnDlGetInfo(ctx_, DLGI_ROTATION, 0), 1);
    ASSERT_EQ(dl_->pfnDlJobEnd(ctx_, nullptr), 0);
    std::vector<kesl::FramedJob> jobs = PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].pages.size(), 2u);
    const kesl::Page& a4 = jobs[0].pages[0];
    EXPECT_EQ(a4.paper, 0x05);
    EXPECT_EQ(a4.resolution, 60);
    EXPECT_EQ(a4.color, 0x83);
    EXPECT_FALSE(a4.custom);
    // 6,814 / 1,024 is about 6.65, so the last of the seven bands is only partly filled.
    ASSERT_EQ(a4.bands.size(), 7u);  // 6,814 lines in bands of 1,024
    for (size_t i = 0; i < a4.bands.size(); i++) EXPECT_EQ(a4.bands[i].index, i);
    ASSERT_EQ(a4.trailing.size(), 1u);
    // After the last band comes a single select-pattern command.
    EXPECT_EQ(a4.trailing[0].bytes, (std::vector<uint8_t>{0x67, 0x00, 0x01}));
    const kesl::Page& turned = jobs[0].pages[1];
    EXPECT_EQ(turned.paper, 0x1F);
    EXPECT_TRUE(turned.custom);
    EXPECT_EQ(turned.paperWidth, 5000);
    EXPECT_EQ(turned.paperLength, 3000);
    EXPECT_EQ(turned.pageWidth, 4900);
    EXPECT_EQ(turned.pageLength, 2900);
    // Bands are counted along the turned page, so 2,900 lines need three; the 4,900 before the
    // turn would have needed five.
    EXPECT_EQ(turned.bands.size(), 3u);  // 2,900 lines
}

TEST_F(DirectTest, PageDataIsCarriedThenDropped) {
    DL_JOBINFO job = Job();
    ASSERT_EQ(dl_->pfnDlJobStart(ctx_, &job), 0);
    const BYTE data[] = {0x10, 0x04, 0x01, 0x20, 0x30};
    DL_PAGEINFO with = A4();
    with.cbPageData = sizeof data;
    with.pPageData = data;
    ASSERT_EQ(Page(with), 0);
    DL_PAGEINFO without = A4();
    // A negative length means no page data, even with a valid pointer, and the data of the page
    // before must not show up again.
    without.cbPageData = -4;
    without.pPageData = data;
    ASSERT_EQ(Page(without), 0);
    // DLOP_SETPAGEDATA rewrites the current page data in place.
    ASSERT_EQ(Page(with), 0);
    // The control passes no length, so the new data must have at least as many bytes as the page
    // start gave, here 5.
    const BYTE other[] = {9, 8, 7, 6, 5};
    DL_PAGEINFO again = with;
    ASSERT_EQ(dl_->pfnDlPageStart(ctx_, &again), 0);
    ASSERT_EQ(dl_->pfnDlControl(ctx_, DLOP_SETPAGEDATA, const_cast<BYTE*>(other), 0), 0);
    // A null pointer is accepted and leaves the data set by the call before it, as the fourth page
    // shows.
    ASSERT_EQ(dl_->pfnDlControl(ctx_, DLOP_SETPAGEDATA, nullptr, 0), 0);
    ASSERT_EQ(dl_->pfnDlPageEnd(ctx_, nullptr), 0);
    ASSERT_EQ(dl_->pfnDlJobEnd(ctx_, nullptr), 0);
    std::vector<kesl::FramedJob> jobs = PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].pages.size(), 4u);
    EXPECT_EQ(jobs[0].pages[0].data, std::vector<uint8_t>(data, data + 5));
    EXPECT_TRUE(jobs[0].pages[1].data.empty());
    EXPECT_EQ(jobs[0].pages[2].data, std::vector<uint8_t>(data, data + 5));
    EXPECT_EQ(jobs[0].pages[3].data, std::vector<uint8_t>(other, other + 5));
}

TEST_F(DirectTest, AttributeStringsUpToTheCommandBuffer) {
    struct Case {
        WORD jobData;
        SHORT pageData;
        LONG jobResult, pageResult;
    };
    // The largest allowed lengths must pass and one byte more must be refused. In the second case
    // the job start fails, yet the page start on its own still returns 0.
    const Case cases[] = {
        {DL_MAXJOBDATA, DL_MAXPAGEDATA, 0, 0},
        {DL_MAXJOBDATA + 1, 1, DLERR_PARAM, 0},
        {0, DL_MAXPAGEDATA + 1, 0, DLERR_PARAM},
    };
    // Every byte is 0x04, so stuffing doubles it all: the strings must still arrive whole when
    // they take up twice the room.
    std::vector<BYTE> bytes(20000, 0x04);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jobData);
        winplat::ClearPrinterWrites();
        DL_JOBINFO job = Job();
        job.cbJobData = c.jobData;
        job.pJobData = bytes.data();
        DL_PAGEINFO page = A4();
        page.cbPageData = c.pageData;
        page.pPageData = bytes.data();
        EXPECT_EQ(dl_->pfnDlJobStart(ctx_, &job), c.jobResult);
        EXPECT_EQ(dl_->pfnDlPageStart(ctx_, &page), c.pageResult);
        // The page set-up control applies the same length check as the page start.
        EXPECT_EQ(dl_->pfnDlControl(ctx_, DLOP_PAGESETUP, &page, 0), c.pageResult);
        // A refused case is left without an end or an abort, and the next job start on the same
        // context is still expected to work.
        if (c.jobResult || c.pageResult) continue;
        ASSERT_EQ(dl_->pfnDlPageEnd(ctx_, nullptr), 0);
        ASSERT_EQ(dl_->pfnDlJobEnd(ctx_, nullptr), 0);
        std::vector<kesl::FramedJob> jobs = PrintedJobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].header.data.size(), c.jobData);
        ASSERT_EQ(jobs[0].pages.size(), 1u);
        EXPECT_EQ(jobs[0].pages[0].data.size(), static_cast<size_t>(c.pageData));
    }
}

TEST_F(DirectTest, AbortBeforeAndAfterPages) {
    struct Case {
        SHORT copies, collate;
        int pages;
        bool printed;
    };
    // An abort before the first page prints nothing. After two pages the printer has a job marked
    // as aborted. With collated copies the pages were still in the spool file, so again nothing is
    // printed.
    const Case cases[] = {{1, 0, 0, false}, {1, 0, 2, true}, {3, 1, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        winplat::ClearPrinterWrites();
        DL_JOBINFO job = Job(c.copies, c.collate);
        ASSERT_EQ(dl_->pfnDlJobStart(ctx_, &job), 0);
        for (int i = 0; i < c.pages; i++) ASSERT_EQ(Page(), 0);
        // DLERR_ABORTED is the normal result of an abort, not a failure of the call; the status
        // read next is already back to 0.
        EXPECT_EQ(dl_->pfnDlAbort(ctx_), DLERR_ABORTED);
        EXPECT_EQ(dl_->pfnDlGetInfo(ctx_, DLGI_STATUS, 0), 0);
        EXPECT_FALSE(std::filesystem::exists(WorkFile("dss0001F.tmp")));
        if (!c.printed) {
            EXPECT_TRUE(winplat::PrinterWrites().empty());
            continue;
        }
        std::vector<kesl::FramedJob> jobs = PrintedJobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_TRUE(jobs[0].aborted);
        EXPECT_EQ(jobs[0].pages.size(), 2u);
        // Even an aborted job ends with the end-of-job byte, so the printer does not wait for
        // more.
        EXPECT_EQ(Printed().back(), 0x04);
    }
    // The context runs the next job.
    winplat::ClearPrinterWrites();
    ASSERT_EQ(RunJob(ctx_, Job(), {A4()}), 0);
    EXPECT_EQ(PrintedJobs().size(), 1u);
}

TEST_F(DirectTest, JobWithoutPagesWritesNothing) {
    // Three collated copies would go through the spool file, but with no page there is not even a
    // job header to send.
    ASSERT_EQ(RunJob(ctx_, Job(3, 1), {}), 0);
    EXPECT_TRUE(winplat::PrinterWrites().empty());
}

TEST_F(DirectTest, CopiesAndCollateControlsBeforeTheFirstPageOnly) {
    DL_JOBINFO job = Job(1, 0);
    ASSERT_EQ(dl_->pfnDlJobStart(ctx_, &job), 0);
    SHORT copies = 3;
    DL_COLLATEINFO collate{1, 0};
    // Before the first page both settings still count, so the job becomes three copies collated by
    // the writer.
    ASSERT_EQ(dl_->pfnDlControl(ctx_, DLOP_SETCOPIES, &copies, 0), 0);
    ASSERT_EQ(dl_->pfnDlControl(ctx_, DLOP_SETCOLLATE, &collate, 0), 0);
    ASSERT_EQ(Page(), 0);
    copies = 5;
    DL_COLLATEINFO off{0, 0};
    // From here on the controls still return 0 but change nothing. Had they taken effect, the
    // output would not be the three jobs checked below.
    ASSERT_EQ(dl_->pfnDlControl(ctx_, DLOP_SETCOPIES, &copies, 0), 0);
    ASSERT_EQ(dl_->pfnDlControl(ctx_, DLOP_SETCOLLATE, &off, 0), 0);
    ASSERT_EQ(Page(), 0);
    ASSERT_EQ(dl_->pfnDlJobEnd(ctx_, nullptr), 0);
    EXPECT_EQ(PrintedJobs().size(), 3u);
}

TEST_F(DirectTest, CollateWithPrinterSortMarksTheFinisherByte) {
    struct Case {
        SHORT collate, sort;
        BYTE finisher;
    };
    // With collation on, sort 1 adds 0x20 to the finisher byte and sort 2 adds 0x40: 0x05 becomes
    // 0x25 or 0x45. Collation off, or a sort of 3, leaves the byte alone.
    const Case cases[] = {{1, 1, 0x25}, {1, 2, 0x45}, {0, 1, 0x05}, {1, 3, 0x05}};
    for (const Case& c : cases) {
        winplat::ClearPrinterWrites();
        // The sort word of 1 leaves the collating to the printer, so there is one job to look at
        // whatever the control asks for.
        DL_JOBINFO job = Job(2, 0, 1);
        ASSERT_EQ(dl_->pfnDlJobStart(ctx_, &job), 0);
        DL_PAGEINFO page = A4();
        page.lFinisher = 0x05;
        ASSERT_EQ(dl_->pfnDlPageStart(ctx_, &page), 0);
        DL_COLLATEINFO ci{c.collate, c.sort};
        // The control comes after the page start and still changes this page's finisher byte, so
        // the byte must not be fixed before the page ends.
        ASSERT_EQ(dl_->pfnDlControl(ctx_, DLOP_SETCOLLATE, &ci, 0), 0);
        ASSERT_EQ(dl_->pfnDlPageEnd(ctx_, nullptr), 0);
        ASSERT_EQ(dl_->pfnDlJobEnd(ctx_, nullptr), 0);
        std::vector<kesl::FramedJob> jobs = PrintedJobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].pages.at(0).finisher, c.finisher);
    }
}

TEST_F(DirectTest, InfoQueries) {
    DL_JOBINFO job = Job();
    ASSERT_EQ(dl_->pfnDlJobStart(ctx_, &job), 0);
    DL_PAGEINFO page = A4();
    page.nAngle = 270;
    ASSERT_EQ(dl_->pfnDlPageStart(ctx_, &page), 0);
    EXPECT_EQ(dl_->pfnDlGetInfo(ctx_, DLGI_ROTATION, 0), 3);
    SHORT rotation = 2;
    // Setting the rotation changes the code that the query reports, not the one the display list
    // was set up with.
    EXPECT_EQ(dl_->pfnDlControl(ctx_, DLOP_SETROTATION, &rotation, 0), 0);
    EXPECT_EQ(dl_->pfnDlGetInfo(ctx_, DLGI_ROTATION, 0), 2);
    EXPECT_EQ(W()->list.wRotation, 3) << "the display list keeps the page set-up's code";
    // Codes run from 0 to 3, and a refused one leaves the earlier value of 2 in place.
    rotation = 4;
    EXPECT_EQ(dl_->pfnDlControl(ctx_, DLOP_SETROTATION, &rotation, 0), DLERR_PARAM);
    EXPECT_EQ(dl_->pfnDlGetInfo(ctx_, DLGI_OBJECTCOUNT, 0), 0);
    for (LONG n : {0x7FFF, 40000}) {
        // The count is planted directly, as drawing 40,000 objects would be slow. Above 0x7FFF the
        // query answers -1 instead of the number.
        W()->list.cObjects = n;
        EXPECT_EQ(dl_->pfnDlGetInfo(ctx_, DLGI_OBJECTCOUNT, 0), n > 0x7FFF ? -1 : n);
    }
    // No such objects exist in the list, so the count goes back to zero before the writer works on
    // it again.
    W()->list.cObjects = 0;
    EXPECT_EQ(dl_->pfnDlGetInfo(ctx_, 7, 0), -1);
    // An unknown control is ignored with 0, whereas an unknown query answers -1.
    EXPECT_EQ(dl_->pfnDlControl(ctx_, 55, nullptr, 0), 0);
    EXPECT_EQ(dl_->pfnDlAbort(ctx_), DLERR_ABORTED);
}

// This test uses the base fixture because it starts and ends its own contexts, each with a
// different folder.
TEST_F(WriterTest, WorkFolder) {
    DLCONTEXT* ctx = Init();
    ASSERT_NE(ctx, nullptr);
    // Init writes the folder it settled on back into the caller's info, here the default one.
    EXPECT_EQ(std::u16string(info_.pwszWorkDir), u"C:\\_keslc\\");
    dl_->pfnDlTerminate(ctx);

    std::filesystem::create_directories(root_.host("c/work"));
    ctx = Init(0x12345678, u"C:\\work\\");
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(std::u16string(info_.pwszWorkDir), u"C:\\work\\");
    DL_JOBINFO job = Job(2, 1);
    DL_PAGEINFO page = A4();
    ASSERT_EQ(dl_->pfnDlJobStart(ctx, &job), 0);
    ASSERT_EQ(dl_->pfnDlPageStart(ctx, &page), 0);
    ASSERT_EQ(dl_->pfnDlPageEnd(ctx, nullptr), 0);
    // The id 0x12345678 is cut to its low five hex digits, 45678, in the spool name and in both
    // spill names.
    EXPECT_TRUE(std::filesystem::exists(root_.host("c/work/dss45678.tmp")));
    auto* w = reinterpret_cast<DL_WRITER*>(ctx);
    EXPECT_EQ(std::u16string(w->channel.szFontSpill), u"dsf45678");
    EXPECT_EQ(std::u16string(w->channel.szListSpill), u"dso45678");
    ASSERT_EQ(dl_->pfnDlJobEnd(ctx, nullptr), 0);
    dl_->pfnDlTerminate(ctx);

    // The folder and a temporary name must fit 260 characters.
    for (size_t length : {247u, 248u, 300u}) {
        // The drive prefix takes 3 characters and the last backslash 1, so length - 4 letters give
        // the wanted total.
        std::u16string folder = u"C:\\" + std::u16string(length - 4, u'w') + u"\\";
        ASSERT_EQ(folder.size(), length);
        LPCWSTR before = folder.c_str();
        ctx = Init(1, before);
        EXPECT_EQ(ctx != nullptr, length == 247) << length;
        if (ctx) {
            dl_->pfnDlTerminate(ctx);
        } else {
            // This compares the pointers, not the text: a failed Init must not replace what the
            // caller passed in.
            EXPECT_EQ(info_.pwszWorkDir, before) << "left alone on failure";
        }
    }
}

}  // namespace
