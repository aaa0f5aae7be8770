// Form play through the module: a form recorded by the form recorder is
// played onto the pages of a direct writer, or refused with a status while
// the page goes on printing without it.
#include "writer_fixture.h"

namespace tqtest {
namespace {

const char16_t kForm[] = u"C:\\_keslc\\mark.vsp";

class OverlayTest : public WriterTest {
protected:
    // Records one filled rectangle at 600 dpi into mark.vsp.
    void RecordForm() {
        info_ = DL_INITINFO{DLI_KIND_OVERLAY, 5, limits_, printer_, 0x55, nullptr, u"mark.vsp"};
        DLCONTEXT* rec = dl_->pfnDlInitialize(&info_);
        ASSERT_NE(rec, nullptr);
        DL_JOBINFO job = Job();
        DL_PAGEINFO page = A4();
        ASSERT_EQ(dl_->pfnDlJobStart(rec, &job), 0);
        dl_->pfnDlPageStart(rec, &page);
        dl_->pfnDlFillRect(rec, &kFill, &brush_, &attr_, nullptr);
        dl_->pfnDlPageEnd(rec, nullptr);
        dl_->pfnDlJobEnd(rec, nullptr);
        dl_->pfnDlTerminate(rec);
        winplat::ClearPrinterWrites();
    }
    // One page with the form played on it: the play result and the page's
    // drawing commands.
    LONG PlayOnPage(DL_PAGEINFO page, LPCWSTR form, LONG check, size_t* commands) {
        DL_JOBINFO job = Job();
        DLCONTEXT* d = Init(0x77);
        dl_->pfnDlJobStart(d, &job);
        dl_->pfnDlPageStart(d, &page);
        LONG st = dl_->pfnDlPlayOverlay(d, &page, form, 1, nullptr, nullptr, check);
        EXPECT_EQ(dl_->pfnDlPageEnd(d, nullptr), 0);
        EXPECT_EQ(dl_->pfnDlJobEnd(d, nullptr), 0);
        dl_->pfnDlTerminate(d);
        *commands = 0;
        std::vector<kesl::FramedJob> jobs = PrintedJobs();
        EXPECT_EQ(jobs.size(), 1u);
        if (jobs.size() == 1 && jobs[0].pages.size() == 1)
            for (const kesl::Band& band : jobs[0].pages[0].bands) *commands += band.commands.size();
        winplat::ClearPrinterWrites();
        return st;
    }

    static constexpr RECTL kFill{100, 100, 900, 900};
    DL_BRUSH brush_{DLBR_SOLID, 0, 0, 0x00FF00, 0, 1, 16, nullptr};
    DL_ATTR attr_{13, 1, 0xFF, 0, 0};
};

TEST_F(OverlayTest, PageCheckRefusesAFormOfAnotherResolution) {
    RecordForm();
    DL_PAGEINFO page = A4();
    size_t drawn = 0, empty = 0;
    EXPECT_EQ(PlayOnPage(page, kForm, 1, &drawn), 0);
    EXPECT_GT(drawn, 0u);
    page.wDpi = 300;
    EXPECT_EQ(PlayOnPage(page, kForm, 1, &empty), DLERR_PARAM);
    EXPECT_EQ(PlayOnPage(page, kForm, 0, &drawn), 0);
    EXPECT_GT(drawn, empty);
}

// The graphics driver does not test the result: the page prints without
// the form.
TEST_F(OverlayTest, MissingOrUnfinishedFormIsReportedAndThePageStillPrints) {
    RecordForm();
    std::string form = ReadHostFile(WorkFile("mark.vsp"));
    ASSERT_GT(form.size(), 0x24u);
    form[0x21] = 0;  // format word 1: a form still being written
    WriteHostFile(WorkFile("half.vsp"), form);
    size_t commands = 0, empty = 0;
    EXPECT_EQ(PlayOnPage(A4(), nullptr, 0, &empty),
              DLERR_PARAM);  // a direct writer stores no pages
    for (LPCWSTR name : {u"C:\\_keslc\\none.vsp", u"C:\\_keslc\\half.vsp"}) {
        EXPECT_EQ(PlayOnPage(A4(), name, 1, &commands), DLERR_OPEN);
        EXPECT_EQ(commands, empty);
    }
}

TEST_F(OverlayTest, FormPlayWithoutMemoryReportsAndReleasesEverything) {
    RecordForm();
    size_t blocks = winplat::LiveHeapBlocks(), files = winplat::OpenFileHandles();
    DL_JOBINFO job = Job();
    DL_PAGEINFO page = A4();
    int failed = 0;
    for (unsigned long n = 1; n < 100; n++) {
        SCOPED_TRACE(n);
        DLCONTEXT* d = Init(0x77);
        dl_->pfnDlJobStart(d, &job);
        dl_->pfnDlPageStart(d, &page);
        winplat::FailHeapAt(n);
        LONG st = dl_->pfnDlPlayOverlay(d, &page, kForm, 1, nullptr, nullptr, 1);
        winplat::FailHeapAt(0);
        dl_->pfnDlAbort(d);
        dl_->pfnDlTerminate(d);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        EXPECT_EQ(winplat::OpenFileHandles(), files);
        if (st == 0) break;
        EXPECT_TRUE(st == DLERR_NOMEMORY || st == 1) << st;
        failed++;
    }
    EXPECT_GT(failed, 1);
}

}  // namespace
}  // namespace tqtest
