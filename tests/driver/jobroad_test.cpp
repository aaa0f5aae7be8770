// The job and page road on devices of the static library, judged in the
// decoded printer stream and in what the writer and the rules were told:
// writer kinds, the rules' events, skipped pages, back-side turns, mixed
// duplex sheets, blank back sides, forms and document names.
#include <cstring>
#include <filesystem>
#include <functional>

#include "job_fixture.h"

namespace {

using tqtest::JobTest;

// Drives whole print jobs through the driver's hooks and judges them in two places: the stream the
// printer received, decoded by Jobs(), and the logs the fixture fills on the way, such as pages_,
// events_ and calls_. A test takes a device from JobDevice(), settles its settings before
// StartDoc, sends pages, ends the job and then decodes; the paper may also change between pages.
// The rounds of a loop share one fixture, so a round first clears the logs and printer writes it
// is going to judge. Values that describe a running job, such as the stored page count, are read
// before EndDoc.
class JobRoadTest : public JobTest {
protected:
    // A new paper for the pages from now on, as the device's settings and
    // working copies have it.
    static void ChangePaper(PDEV* dev, SHORT paper) {
        // The devmode's public part, its private part and the device's working field change
        // together, so that no page is sent while they name different papers. The tests also call
        // this in the middle of a job, between two pages.
        dev->dvDevmode.dm.dmPaperSize = paper;
        dev->dvDevmode.pd.pdOutputPaper = paper;
        dev->dvOutputPaper = paper;
    }
    static void SetOrientation(PDEV* dev, SHORT orientation) {
        // dvLandscape is derived from dmOrientation, so both are written here. Setting the devmode
        // field alone would leave the flag at the value the device was made with.
        dev->dvDevmode.dm.dmOrientation = orientation;
        dev->dvLandscape = orientation == DMORIENT_LANDSCAPE;
    }
    std::vector<SHORT> SentAngles() const {
        // The angles come in the order the pages were sent, padding pages included: the
        // mixed-sheet test gets six angles for its four pages.
        std::vector<SHORT> angles;
        for (const auto& p : pages_) angles.push_back(p.page.nAngle);
        return angles;
    }
};

TEST_F(JobRoadTest, TwoPagesDecodeToOneJobWithTheirStrings) {
    PDEV* dev = JobDevice();
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(StartDoc(dev));
    ASSERT_TRUE(Pages(dev, 2));
    ASSERT_TRUE(EndDoc(dev));
    auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_TRUE(jobs[0].hasHeader);
    EXPECT_EQ(jobs[0].header.copies, dev->dvCopies);
    // Comparing the first eight characters leaves open what the header field holds after them.
    EXPECT_EQ(jobs[0].header.docName.substr(0, 8), "Job test");
    JobString(jobs[0].header.data);
    ASSERT_EQ(jobs[0].pages.size(), 2u);
    for (const kesl::Page& page : jobs[0].pages) {
        EXPECT_TRUE(page.ended);
        tqtest::PageAttributes a = PageString(page.data);
        EXPECT_FALSE(a.blankBack);
        EXPECT_EQ(a.smoothing, dev->dvDevmode.pd.pdSmoothing);
    }
    // The job events enclose the page events, and a page ends for the rules before the next one
    // starts.
    EXPECT_EQ(events_, (std::vector<int>{UIF_JOBSTART, UIF_PAGESTART, UIF_PAGEEND, UIF_PAGESTART,
                                         UIF_PAGEEND, UIF_JOBEND}));
    // J, S and E are the job start, a page start and a page end as the writer was told them: one
    // job with two closed pages. The job's end adds no letter.
    EXPECT_EQ(calls_, "JSESE");
    // The end of the job has to give up the writer and clear both state bits; otherwise the device
    // would still look as if a job or a page were open.
    EXPECT_EQ(dev->dvWriter, nullptr);
    EXPECT_EQ(dev->dvJobFlags & (DVJ_JOBSTARTED | DVJ_PAGEOPEN), 0u);
}

TEST_F(JobRoadTest, WriterKindFollowsTheSettings) {
    // The cases without a form come first. Nothing in the loop deletes the form file, so a direct
    // or reverse case placed after a recording one would find it and fail.
    const struct {
        const char* name;
        BYTE reverse, overlayOn, overlayMode;
        bool formFile;
    } cases[] = {
        {"direct", 0, 0, 0, false},
        {"reverse order: page store", 1, 0, 0, false},
        {"recording a form comes before reverse order", 1, 1, DRVOVL_RECORD, true},
        {"recording a form", 0, 1, DRVOVL_RECORD, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        winplat::ClearPrinterWrites();
        PDEV* dev = JobDevice();
        ASSERT_NE(dev, nullptr);
        PRIVDEVMODE& pd = dev->dvDevmode.pd;
        pd.pdReverseOrder = c.reverse;
        pd.pdOverlayOnce = 0;  // the rules would switch a used form off
        pd.pdOverlayOn = c.overlayOn;
        pd.pdOverlayMode = c.overlayMode;
        const char16_t form[] = u"C:\\_keslc\\kind.frm";
        // sizeof counts bytes and includes the terminating NUL, so the copied path ends properly
        // whatever the field held before.
        std::memcpy(pd.pdOverlayFile, form, sizeof form);
        // Three papers, so that the order of the pages shows.
        const SHORT papers[] = {DMPAPER_A4, DMPAPER_A3, DMPAPER_A5};
        ASSERT_TRUE(StartDoc(dev));
        for (SHORT paper : papers) {
            ChangePaper(dev, paper);
            ASSERT_TRUE(Page(dev));
        }
        ASSERT_TRUE(EndDoc(dev));
        // A recorded form goes to its file; the printer gets an empty job.
        auto jobs = Jobs();
        ASSERT_EQ(jobs.size(), 1u);
        // While a form is recorded the printer still gets a job, but one without a header and
        // without pages. That is also the expected result with reverse order switched on, which
        // shows that recording wins over the page store.
        EXPECT_EQ(jobs[0].hasHeader, !c.formFile);
        ASSERT_EQ(jobs[0].pages.size(), c.formFile ? 0u : 3u);
        if (!c.formFile) {
            // A page store prints the last page (A5) first.
            EXPECT_EQ(jobs[0].pages[0].paper, c.reverse ? 0x06 : 0x05);
            EXPECT_EQ(jobs[0].pages[2].paper, c.reverse ? 0x05 : 0x06);
        }
        EXPECT_EQ(std::filesystem::exists(root_.host("c/_keslc/kind.frm")), c.formFile);
        Disable(dev);
    }
}

// The smallest job that shows the order: A4 is sent first and A5 second, and the decoded stream
// has to hold A5 before A4.
TEST_F(JobRoadTest, ReverseOrderPrintsTheLastPageFirst) {
    PDEV* dev = JobDevice();
    ASSERT_NE(dev, nullptr);
    dev->dvDevmode.pd.pdReverseOrder = 1;
    ASSERT_TRUE(StartDoc(dev));
    ChangePaper(dev, DMPAPER_A4);
    ASSERT_TRUE(Page(dev));
    ChangePaper(dev, DMPAPER_A5);
    ASSERT_TRUE(Page(dev));
    ASSERT_TRUE(EndDoc(dev));
    auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].pages.size(), 2u);
    EXPECT_EQ(jobs[0].pages[0].paper, 0x06);  // A5
    EXPECT_EQ(jobs[0].pages[1].paper, 0x05);  // A4
}

// Posters and booklets print on their own sheet: the page records the page
// store keeps carry its paper, size, feed and angle.
TEST_F(JobRoadTest, PostersAndBookletsTakeTheirSheet) {
    const struct {
        const char* name;
        BYTE poster, booklet;
    } cases[] = {{"poster", 4, 0}, {"booklet", 0, DRVBOOK_ON}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pages_.clear();
        PDEV* dev = JobDevice();
        ASSERT_NE(dev, nullptr);
        PRIVDEVMODE& pd = dev->dvDevmode.pd;
        pd.pdPosterMode = c.poster;
        pd.pdBookletFlags = c.booklet;
        // The poster and booklet fields get the same values, so one set of expectations serves
        // both cases. The mode fields alone decide which set the driver takes.
        pd.pdPosterPaper = pd.pdBookletPaper = DMPAPER_A3;
        pd.pdPosterWidth = pd.pdBookletWidth = 2970;
        pd.pdPosterLength = pd.pdBookletLength = 4200;
        pd.pdPosterWidthPx = pd.pdBookletWidthPx = 6800;
        pd.pdPosterLengthPx = pd.pdBookletLengthPx = 9700;
        pd.pdPosterAngle = pd.pdBookletAngle = 90;
        pd.pdPosterFeedCode = pd.pdBookletFeedCode = 2;
        pd.pdPosterOrientation = pd.pdBookletOrientation = DMORIENT_LANDSCAPE;
        // With the half turn and duplex off, nothing adds to the sheet's angle, so the 90 given
        // above has to arrive unchanged.
        pd.pdRotate180 = 0;
        pd.pdDuplexFlags = 0;
        ASSERT_TRUE(StartDoc(dev));
        ASSERT_TRUE(Pages(dev, 2));
        // The page records are checked while the job is still open, before the composition at the
        // job end can add to them.
        ASSERT_EQ(pages_.size(), 2u);
        const SHORT dpi = dev->dvDevmode.dm.dmPrintQuality;
        const SHORT ydpi = dev->dvDevmode.dm.dmYResolution;
        for (const auto& sent : pages_) {
            EXPECT_EQ(sent.page.wPaper, DMPAPER_A3);
            EXPECT_EQ(sent.page.cxPage, 6800);
            EXPECT_EQ(sent.page.cyPage, 9700);
            // Sheet sizes are in tenths of a millimetre, 254 to the inch, and the division drops
            // the fraction. At 600 dpi a width of 2970 gives 2970 * 600 / 254 = 7015 pixels. The
            // SHORT resolution is promoted to int, so the product does not overflow.
            EXPECT_EQ(sent.page.cxPaper, 2970 * dpi / 254);
            EXPECT_EQ(sent.page.cyPaper, 4200 * ydpi / 254);
            EXPECT_EQ(sent.page.wFeed, 2);
            EXPECT_EQ(sent.page.nAngle, 90);
            // The orientation is compared in the low four bits; the rest of the word is left out
            // of the judgement.
            EXPECT_EQ(sent.page.fwOrient & 0x0F, DMORIENT_LANDSCAPE);
        }
        // Stored for the composition at the job end.
        EXPECT_EQ(dev->dvStoredPages, 3u);
        ASSERT_TRUE(EndDoc(dev));
        Disable(dev);
    }
}

TEST_F(JobRoadTest, SkippedPagesSendNothingButEndForTheRules) {
    const struct {
        BYTE flags;
        // Of five pages, skipping the even ones prints 1, 3 and 5, and skipping the odd ones
        // prints 2 and 4. Plain duplex prints five: in this direct order the odd last page gets no
        // extra page in the stream.
        size_t printed;
    } cases[] = {{DRVDUP_ON | DRVDUP_SKIPEVEN, 3}, {DRVDUP_ON | DRVDUP_SKIPODD, 2}, {DRVDUP_ON, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "duplex flags " << int(c.flags));
        winplat::ClearPrinterWrites();
        events_.clear();
        PDEV* dev = JobDevice();
        ASSERT_NE(dev, nullptr);
        dev->dvDevmode.pd.pdDuplexFlags = c.flags;
        dev->dvDevmode.pd.pdTrayMismatch = 0;
        ASSERT_TRUE(StartDoc(dev));
        ASSERT_TRUE(Pages(dev, 5));
        ASSERT_TRUE(EndDoc(dev));
        auto jobs = Jobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].pages.size(), c.printed);
        std::vector<int> expected{UIF_JOBSTART};
        // Five start and end pairs are expected in every case, however many pages were printed.
        // The rules count pages by these events, so a skipped page must not lose its pair.
        for (int i = 0; i < 5; i++) expected.insert(expected.end(), {UIF_PAGESTART, UIF_PAGEEND});
        expected.push_back(UIF_JOBEND);
        EXPECT_EQ(events_, expected);
        Disable(dev);
    }
}

// The back-side turn of the table: bindings 2 and 3 turn an upright
// portrait sheet, the others every other sheet.
int ReferenceTurn(SHORT orientation, SHORT angle, BYTE binding) {
    // For example, an upright portrait sheet with binding 3 turns by 180 and with binding 1 stays.
    // At an angle of 90, or in landscape, the answers swap: binding 3 stays and binding 1 turns.
    const bool shortEdge = binding == 2 || binding == 3;
    if (orientation == DMORIENT_PORTRAIT && angle == 0) return shortEdge ? 180 : 0;
    return shortEdge ? 0 : 180;
}

TEST_F(JobRoadTest, BackSidesTurnByBindingOrientationAndAngle) {
    for (SHORT orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
        for (SHORT angle : {0, 90, 270}) {
            for (BYTE binding : {1, 2, 3, 4}) {
                SCOPED_TRACE(testing::Message() << "orientation " << orientation << " angle "
                                                << angle << " binding " << int(binding));
                pages_.clear();
                PDEV* dev = JobDevice();
                ASSERT_NE(dev, nullptr);
                SetOrientation(dev, orientation);
                // The general half turn is switched off so that a turned page can come from the
                // back-side rule alone. The angle is then set both in the devmode and in the
                // device's working field.
                dev->dvDevmode.pd.pdRotate180 = 0;
                dev->dvDevmode.pd.pdPageAngle = angle;
                dev->dvAngle = angle;
                dev->dvDevmode.pd.pdDuplexFlags = DRVDUP_ON | DRVDUP_ROTATEBACK;
                dev->dvDevmode.pd.pdBindEdge = binding;
                ASSERT_TRUE(StartDoc(dev));
                ASSERT_TRUE(Pages(dev, 3));
                ASSERT_TRUE(EndDoc(dev));
                // The remainder keeps the sum within a circle: landscape at 270 with binding 1
                // turns by 180, and 450 becomes 90. Pages 1 and 3 are front sides and keep the
                // plain angle, so page 2 alone shows the turn.
                const SHORT back =
                    static_cast<SHORT>((angle + ReferenceTurn(orientation, angle, binding)) % 360);
                EXPECT_EQ(SentAngles(), (std::vector<SHORT>{angle, back, angle}));
                Disable(dev);
            }
        }
    }
}

TEST_F(JobRoadTest, PageAngleTurnsBySettings) {
    PDEV* dev = JobDevice();
    ASSERT_NE(dev, nullptr);
    // The settings 1, 2 and 3 of rotate180 are tried first: 1 turns portrait and leaves landscape,
    // while 2 and 3 turn landscape. The back-side cases follow: page 2 turns, page 3 does not, and
    // a count of mixed sheets stops the turn. In the last case both turns meet, 0 + 180 + 180 = 0.
    // The back-side turn there is chosen by the angle passed in; chosen by the already turned 180,
    // it would be 0 and the result 180.
    const struct {
        BYTE rotate180, duplexFlags, binding;
        DWORD pageNo, mixed;
        SHORT angle;
        WORD orientation;
        SHORT expected;
    } cases[] = {
        {0, 0, 3, 2, 0, 90, 1, 90},
        {1, 0, 3, 1, 0, 90, 1, 270},
        {1, 0, 3, 1, 0, 90, 2, 90},
        {2, 0, 3, 1, 0, 270, 2, 90},
        {3, 0, 3, 1, 0, 0, 2, 180},
        {0, DRVDUP_ROTATEBACK, 3, 2, 0, 0, 1, 180},
        {0, DRVDUP_ROTATEBACK, 3, 3, 0, 0, 1, 0},
        {0, DRVDUP_ROTATEBACK, 3, 2, 1, 0, 1, 0},
        {0, DRVDUP_ROTATEBACK, 1, 2, 0, 0, 1, 0},
        {0, DRVDUP_ROTATEBACK, 1, 2, 0, 90, 2, 270},
        {1, DRVDUP_ROTATEBACK, 2, 4, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "rotate " << int(c.rotate180) << " page " << c.pageNo << " angle "
                     << c.angle << " orientation " << c.orientation);
        // One device serves all cases, so a round writes each field that the table varies. A field
        // left out would carry its value over from the case before.
        dev->dvDevmode.pd.pdRotate180 = c.rotate180;
        dev->dvDevmode.pd.pdDuplexFlags = c.duplexFlags;
        dev->dvDevmode.pd.pdBindEdge = c.binding;
        dev->dvPageNo = c.pageNo;
        dev->dvMixedSheets = c.mixed;
        EXPECT_EQ(PageAngle(dev, c.angle, c.orientation), c.expected);
    }
}

TEST_F(JobRoadTest, MixedSheetsArePaddedAndNoLongerTurned) {
    for (SHORT orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
        for (BYTE binding : {1, 3}) {
            SCOPED_TRACE(testing::Message()
                         << "orientation " << orientation << " binding " << int(binding));
            pages_.clear();
            calls_.clear();
            winplat::ClearPrinterWrites();
            PDEV* dev = JobDevice();
            ASSERT_NE(dev, nullptr);
            SetOrientation(dev, orientation);
            dev->dvDevmode.pd.pdRotate180 = 0;
            dev->dvDevmode.pd.pdDuplexFlags = DRVDUP_ON | DRVDUP_ROTATEBACK;
            dev->dvDevmode.pd.pdBindEdge = binding;
            ChangePaper(dev, DMPAPER_A4);
            ASSERT_TRUE(StartDoc(dev));
            ASSERT_TRUE(Pages(dev, 2));
            ChangePaper(dev, DMPAPER_A3);
            ASSERT_TRUE(Pages(dev, 2));
            ASSERT_TRUE(EndDoc(dev));
            EXPECT_EQ(dev->dvMixedSheets, 1u);
            // The first two pages share a paper and still follow the back-side rule: binding 3
            // turns an upright portrait page 2 by 180, binding 1 leaves it. From the paper change
            // on the angle is 0 for every side.
            const SHORT back = static_cast<SHORT>(ReferenceTurn(orientation, 0, binding));
            // Pages 1 and 2, then page 3 with its padding page, page 4 with its.
            EXPECT_EQ(SentAngles(), (std::vector<SHORT>{0, back, 0, 0, 0, 0}));
            auto jobs = Jobs();
            ASSERT_EQ(jobs.size(), 1u);
            // Two plain pages, then two pages with a padding page each: 2 + 2 * 2 = 6.
            EXPECT_EQ(jobs[0].pages.size(), 6u);
            Disable(dev);
        }
    }
}

TEST_F(JobRoadTest, PaperChangeAfterAnOddRunCountsABlankBack) {
    // An odd number of pages before the change leaves the last A4 sheet with an empty back, which
    // has to be counted so that the first A3 page starts on a front side. After an even number the
    // sheet is full and nothing is added.
    const struct {
        BYTE reverse;
        int before;
        bool blank;
    } cases[] = {{0, 1, true}, {0, 2, false}, {0, 3, true}, {1, 1, true}, {1, 2, false}};
    for (SHORT orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
        for (BYTE binding : {1, 3}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message()
                             << "orientation " << orientation << " binding " << int(binding)
                             << " reverse " << int(c.reverse) << " pages before " << c.before);
                pages_.clear();
                winplat::ClearPrinterWrites();
                PDEV* dev = JobDevice();
                ASSERT_NE(dev, nullptr);
                SetOrientation(dev, orientation);
                dev->dvDevmode.pd.pdDuplexFlags = DRVDUP_ON;
                dev->dvDevmode.pd.pdTrayMismatch = 0;
                dev->dvDevmode.pd.pdBindEdge = binding;
                dev->dvDevmode.pd.pdReverseOrder = c.reverse;
                ChangePaper(dev, DMPAPER_A4);
                ASSERT_TRUE(StartDoc(dev));
                ASSERT_TRUE(Pages(dev, c.before));
                ChangePaper(dev, DMPAPER_A3);
                ASSERT_TRUE(Pages(dev, 2));
                // Page numbers count the blank back side.
                EXPECT_EQ(dev->dvPageNo, DWORD(c.before + 2 + (c.blank ? 1 : 0) + 1));
                ASSERT_TRUE(EndDoc(dev));
                auto jobs = Jobs();
                ASSERT_EQ(jobs.size(), 1u);
                // A direct job counts the blank back but puts no page for it into the stream; the
                // page store records a real one. With the blank the total is even, as in 1 + 1 + 2
                // = 4, so the end of the job has no reason to add another.
                const bool recorded = c.blank && c.reverse;
                ASSERT_EQ(jobs[0].pages.size(), size_t(c.before + 2 + (recorded ? 1 : 0)));
                size_t marked = 0;
                for (const kesl::Page& page : jobs[0].pages) {
                    if (!PageString(page.data).blankBack) continue;
                    marked++;
                    EXPECT_EQ(page.paper, 0x05);  // the A4 sheet it backs
                }
                EXPECT_EQ(marked, recorded ? 1u : 0u);
                Disable(dev);
            }
        }
    }
}

TEST_F(JobRoadTest, AnOddDuplexJobEndsWithItsBlankBack) {
    PDEV* dev = JobDevice();
    ASSERT_NE(dev, nullptr);
    dev->dvDevmode.pd.pdDuplexFlags = DRVDUP_ON;
    dev->dvDevmode.pd.pdTrayMismatch = 0;
    dev->dvDevmode.pd.pdReverseOrder = 1;
    ASSERT_TRUE(StartDoc(dev));
    ASSERT_TRUE(Pages(dev, 3));
    ASSERT_TRUE(EndDoc(dev));
    auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    // Three pages leave the second sheet without a back, so the page store gets a fourth page at
    // the end of the job. Read backwards, the stream holds the blank, page 3, page 2 and page 1.
    ASSERT_EQ(jobs[0].pages.size(), 4u);
    // Reversed: the blank back side of page 3 comes out first.
    EXPECT_TRUE(PageString(jobs[0].pages[0].data).blankBack);
    // The device must not keep the blank page once the job has ended.
    EXPECT_EQ(dev->dvBlankPage, nullptr);
}

TEST_F(JobRoadTest, FormsPlayOnTheirSidesAndPages) {
    // In the call strings O is the form being played. A front form comes right after the page
    // start, below the drawing, as in SODE; a back form comes after the drawing and before the
    // page end, as in SDOE. Pages outside the chosen range keep the plain SDE.
    const struct {
        const char* name;
        BYTE side, pages;
        SHORT first, last;
        const char* calls;
    } cases[] = {
        {"front, all pages", DRVOVL_FRONT, DRVPAGES_ALL, 0, 0, "JSODESODESODE"},
        {"front, first page", DRVOVL_FRONT, DRVPAGES_FIRST, 0, 0, "JSODESDESDE"},
        {"front, pages 2 to 3", DRVOVL_FRONT, DRVPAGES_RANGE, 2, 3, "JSDESODESODE"},
        {"back, all pages", DRVOVL_BACK, DRVPAGES_ALL, 0, 0, "JSDOESDOESDOE"},
        {"back, first page: played at its end", DRVOVL_BACK, DRVPAGES_FIRST, 0, 0, "JSDOESDESDE"},
        {"back, page 3 only", DRVOVL_BACK, DRVPAGES_RANGE, 3, 3, "JSDESDESDOE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        PDEV* dev = JobDevice();
        ASSERT_NE(dev, nullptr);
        PRIVDEVMODE& pd = dev->dvDevmode.pd;
        pd.pdOverlayOn = 1;
        pd.pdOverlayMode = DRVOVL_PRINT;
        pd.pdOverlaySide = c.side;
        pd.pdOverlayPages = c.pages;
        pd.pdOverlayFirst = c.first;
        pd.pdOverlayLast = c.last;
        ASSERT_TRUE(StartDoc(dev));
        // D marks the page's drawing, between its start and its end.
        for (int i = 0; i < 3; i++) {
            // The hooks are called one by one, since the D has to be added between the start and
            // the send.
            ASSERT_TRUE(DrvStartPage(m_, SurfaceOf(dev)));
            calls_ += 'D';
            ASSERT_TRUE(DrvSendPage(m_, SurfaceOf(dev)));
        }
        EXPECT_EQ(calls_, c.calls);
        // The counter runs on through the cases, so the single call expected from EndDoc is judged
        // by the difference.
        int execBefore = execOverlays_;
        ASSERT_TRUE(EndDoc(dev));
        EXPECT_EQ(execOverlays_, execBefore + 1);
        Disable(dev);
    }
}

TEST_F(JobRoadTest, DocumentNames) {
    std::u16string longName(300, u'x');
    longName[0] = u'L';
    // A 300-character name is cut at two different lengths: the device keeps 32 characters, while
    // the rules get 255, the L and 254 times x. A null name reaches the rules as something other
    // than an empty one, although the device keeps an empty string for both.
    const struct {
        const char16_t* name;
        size_t keptChars;
        std::string ansi;
    } cases[] = {
        {nullptr, 0, "(none)"},
        {u"", 0, ""},
        {u"Short", 5, "Short"},
        {longName.c_str(), 32, "L" + std::string(254, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "name of " << c.keptChars << " characters");
        jobNames_.clear();
        winplat::ClearPrinterWrites();
        PDEV* dev = JobDevice();
        ASSERT_NE(dev, nullptr);
        DOC_INFO_1W info{const_cast<LPWSTR>(u"spooler"), nullptr, nullptr};
        // The spooler job is opened here under a name of its own, so that a name found later can
        // only have come from the DrvStartDoc argument.
        DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info));
        ASSERT_NE(job, 0u);
        ASSERT_TRUE(DrvStartDoc(m_, Surface(dev), const_cast<LPWSTR>(c.name), job));
        EXPECT_EQ(std::u16string(dev->dvDocName).size(), c.keptChars);
        ASSERT_EQ(jobNames_.size(), 1u);
        EXPECT_EQ(jobNames_[0], c.ansi);
        ASSERT_TRUE(Page(dev));
        ASSERT_TRUE(DrvEndDoc(m_, SurfaceOf(dev), 0));
        EndDocPrinter(printer_);
        auto jobs = Jobs();
        ASSERT_EQ(jobs.size(), 1u);
        const std::string shown = c.ansi == "(none)" ? "" : c.ansi.substr(0, 31);
        // Up to 31 characters are compared, as a prefix, so a longer field or padding after the
        // name does no harm.
        EXPECT_EQ(jobs[0].header.docName.compare(0, shown.size(), shown), 0);
        Disable(dev);
    }
}

TEST_F(JobRoadTest, HooksRefuseAMissingDevice) {
    SURFOBJ none{};
    const struct {
        const char* name;
        std::function<BOOL(SURFOBJ*)> call;
    } hooks[] = {
        {"DrvStartDoc", [&](SURFOBJ* so) { return DrvStartDoc(m_, so, nullptr, 1); }},
        {"DrvStartPage", [&](SURFOBJ* so) { return DrvStartPage(m_, so); }},
        {"DrvSendPage", [&](SURFOBJ* so) { return DrvSendPage(m_, so); }},
        {"DrvEndDoc", [&](SURFOBJ* so) { return DrvEndDoc(m_, so, 0); }},
    };
    for (const auto& h : hooks) {
        // The hooks get no surface at all and then a zeroed one that carries no device. The cast
        // gives both list elements the same pointer type, which the loop needs.
        for (SURFOBJ* so : {static_cast<SURFOBJ*>(nullptr), &none}) {
            SCOPED_TRACE(h.name);
            // The marker value shows that the hook itself set the error, instead of one left from
            // an earlier call.
            SetLastError(0xdeadbeef);
            EXPECT_FALSE(h.call(so));
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        }
    }
    PDEV* dev = JobDevice();
    ASSERT_NE(dev, nullptr);
    SetLastError(0xdeadbeef);
    // This device is real, but StartDoc was not called for it, and a page outside a job is refused
    // with the same error.
    EXPECT_FALSE(DrvStartPage(m_, Surface(dev)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
