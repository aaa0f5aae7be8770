// The form-file checks on files the writer recorded and on damaged ones.
#include <gtest/gtest.h>

#include <cstring>

#include "dlapi.h"
#include "overlay_fixture.h"
#include "overlayfile.h"
#include "paper.h"
#include "writer_records.h"

namespace overlaytest {
namespace {

using checkstest::kNo;
using checkstest::kYes;
using checkstest::Q;
using checkstest::Shown;
using checkstest::W;

// Checks form files before they are printed or recorded over, with files from two sources: real
// ones recorded through the writer module, and FormSpec files written with chosen damage. A test
// puts a path or form in place, runs Check with FALSE for printing or TRUE for recording, then
// compares the result and the messages shown. Reading the messages also empties them, so they are
// read after a check and before the next one. The feed rule is also tested directly, without a
// file.
constexpr char16_t kWriterModule[] =
    u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\tqemit.dll";

// The writer module, loaded once per process from the first root that asks.
const DLFUNCTIONS* Writer() {
    // The static holds whatever the first call produced, including null: after a failed copy or
    // load, later calls return null without trying again, and Record then stops at its assertion.
    static const DLFUNCTIONS* table = [] {
        std::error_code ec;
        // With skip_existing, a file already there is not an error, so ec stays clear and the load
        // goes ahead.
        std::filesystem::copy_file(TQ_MODULE_DIR "/tqemit.dll", winplat::HostPath(kWriterModule),
                                   std::filesystem::copy_options::skip_existing, ec);
        HMODULE module = ec ? nullptr : LoadLibraryW(kWriterModule);
        return module ? tqtools::EnableWriter(module) : nullptr;
    }();
    return table;
}

// Adds to the overlay fixture the means to make a real form file. An ASSERT that fails inside
// Record leaves Record alone, not the test that called it; the test goes on and fails later at the
// file it did not get.
class FormCheckTest : public OverlayTest {
protected:
    // Records one A4 portrait colour page at the angle into
    // C:\_keslc\<name> through the writer, as a recording job does.
    void Record(const char16_t* name, SHORT angle) {
        const DLFUNCTIONS* dl = Writer();
        ASSERT_NE(dl, nullptr);
        // One test calls Record twice, so this must also succeed when the printer has been added
        // before.
        ASSERT_TRUE(
            winplat::AddPrinter({u"Form Printer", u"Form Driver", u"LPT1:", PRINTER_ALL_ACCESS}));
        HANDLE printer = nullptr;
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Form Printer"), &printer, nullptr));
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"form job"), nullptr, const_cast<LPWSTR>(u"RAW")};
        ASSERT_NE(StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc)), 0u);
        DWORD limits[5] = {0x100000, 0x40000, 0x20000, 0x100000, 0};
        // The kind selects overlay output and name is the form file to make. The 5 is the number
        // of entries in limits, so the two change together.
        DL_INITINFO init{DLI_KIND_OVERLAY, 5, limits, printer, 0x2A, nullptr, name};
        DLCONTEXT* ctx = dl->pfnDlInitialize(&init);
        ASSERT_NE(ctx, nullptr);
        DL_JOBINFO job{};
        job.wModelHi = 0x4B31;
        job.wModelLo = 0x3030;
        job.cCopies = 1;
        job.pszDocName = "letterhead";
        // Paper 9 is A4: 4960 by 7014 dots is its size at 600 dpi, and the second pair is 200 dots
        // less each way. The angle is what the tests vary.
        DL_PAGEINFO page = tqtools::ColourPageRecord(9, 4960, 7014, 4760, 6814, 1024, angle);
        EXPECT_EQ(dl->pfnDlJobStart(ctx, &job), 0);
        EXPECT_EQ(dl->pfnDlPageStart(ctx, &page), 0);
        EXPECT_EQ(dl->pfnDlPageEnd(ctx, nullptr), 0);
        EXPECT_EQ(dl->pfnDlJobEnd(ctx, nullptr), 0);
        // The context was given the printer handle, so it is ended before the document and the
        // handle are closed.
        dl->pfnDlTerminate(ctx);
        EndDocPrinter(printer);
        ClosePrinter(printer);
    }
    // The settings of the recorded page: A4 portrait, 600 dpi, 8-bit colour.
    void ColourSettings() {
        rec_->dm.dmColor = 2;
        rec_->pd.pdColorBits = 8;
    }
    int Check(BOOL create) { return CheckOverlayFile(nullptr, ctx_.get(), create); }
};

TEST_F(FormCheckTest, RecordedFormsFitOrWarnByTheirAngle) {
    ColourSettings();
    Record(u"fits.vof", static_cast<SHORT>(FittingAngle()));
    // The second form is a quarter turn off the feed: a fitting angle of 0 gives 90, and 90 or 270
    // gives 0.
    Record(u"turned.vof", static_cast<SHORT>(FittingAngle() == 0 ? 90 : 0));
    Name(u"C:\\_keslc\\fits.vof");
    EXPECT_EQ(Check(FALSE), 1);
    EXPECT_TRUE(Messages().empty());
    // Check returns 1 for both forms; this field tells them apart, 1 for the fitting form and 0
    // for the turned one.
    EXPECT_EQ(ctx_->ucOverlayMatch, 1);
    // The copies read agree with the writer's own layout of the file.
    std::string bytes = tqtest::ReadHostFile(root_.host("c/_keslc/fits.vof"));
    // The size is asserted before the copy, so a short file fails the test instead of being read
    // past its end. The page record below is guarded likewise, from the offset the header gives.
    ASSERT_GE(bytes.size(), sizeof(FORMFILEHEADER));
    FORMFILEHEADER header;
    std::memcpy(&header, bytes.data(), sizeof header);
    ASSERT_GE(bytes.size(), header.fhPageOffset + sizeof(FORMPAGEINFO));
    FORMPAGEINFO page;
    std::memcpy(&page, bytes.data() + header.fhPageOffset, sizeof page);
    EXPECT_EQ(page.fpPaper, 9u);
    EXPECT_EQ(OverlayPageField(ctx_.get(), OVF_BITS), page.fpBits);
    EXPECT_EQ(OverlayPageField(ctx_.get(), OVF_XDPI), page.fpXDpi);
    WCHAR name[OVERLAY_NAME_BYTES + 1];
    OverlayFormName(ctx_.get(), name);
    // The job name may fill its field with no NUL, so the search stops at the field's size.
    size_t length = strnlen(header.fhJobName, sizeof header.fhJobName);
    EXPECT_EQ(std::u16string(name), std::u16string(header.fhJobName, header.fhJobName + length));
    // Without this, two empty names would compare equal and pass.
    EXPECT_GT(length, 0u);

    Name(u"C:\\_keslc\\turned.vof");
    EXPECT_EQ(Check(FALSE), 1) << "a form against the feed is accepted";
    EXPECT_EQ(Messages(), std::vector<Shown>{W(3036)});
    EXPECT_EQ(ctx_->ucOverlayMatch, 0);
}

// The last row is no refusal: a job name filling its whole field is accepted for printing with no
// message. Recording asks the same question in all rows, whatever the state of the old file.
TEST_F(FormCheckTest, DamagedFormsAreRefusedAndRecordingOverThemAsks) {
    struct Case {
        const char* name;
        FormSpec form;
        int printing;
        std::vector<Shown> printingShows;
    } cases[] = {
        {"shorter than a header",
         [] {
             FormSpec f;
             f.length = 511;
             return f;
         }(),
         0,
         {W(3044)}},
        {"page record past the end",
         [] {
             FormSpec f;
             f.pageOffset = 4096;
             return f;
         }(),
         0,
         {W(3044)}},
        {"page record cut short",
         [] {
             FormSpec f;
             f.length = 1024 + 39;
             return f;
         }(),
         0,
         {W(3044)}},
        {"still being written",
         [] {
             FormSpec f;
             f.format = FORMFILE_WRITING;
             return f;
         }(),
         0,
         {W(3044)}},
        {"custom size",
         [] {
             FormSpec f;
             f.paper = 256;
             return f;
         }(),
         0,
         {W(3044)}},
        {"name without its NUL",
         [] {
             FormSpec f;
             f.name = std::string(FORMFILE_JOBNAME, 'A');
             f.nameTerminated = false;
             return f;
         }(),
         1,
         {}},
    };
    for (const Case& c : cases) {
        Settings();
        // The record asks for the same paper number as the form, so the refusal cannot come from
        // two differing numbers.
        if (c.form.paper == 256) rec_->dm.dmPaperSize = 256;
        if (c.printing) rec_->pd.pdMonoBits = 1;
        Write(c.form);
        // Drops messages left from the setup, so the next reading holds those of this check.
        Messages();
        EXPECT_EQ(Check(FALSE), c.printing) << c.name;
        EXPECT_EQ(Messages(), c.printingShows) << c.name;
        // No comes after Yes on the same file and must still bring the question, so the check
        // itself has to leave the old file in place.
        for (int answer : {kYes, kNo}) {
            Script({answer});
            EXPECT_EQ(Check(TRUE), answer == kYes ? 1 : 0) << c.name;
            EXPECT_EQ(Messages(), std::vector<Shown>{Q(3041)}) << c.name;
        }
    }
}

TEST_F(FormCheckTest, NamesThatAreNoFile) {
    struct Case {
        const char* name;
        std::u16string path;
        BOOL create;
        int result;
        std::vector<Shown> shows;
    } cases[] = {
        {"empty, printing", u"", FALSE, 0, {W(3042)}},
        {"empty, recording", u"", TRUE, 0, {W(3043)}},
        {"marker, printing", u"(none)", FALSE, 0, {W(3042)}},
        {"marker, recording", u"(none)", TRUE, 0, {W(3043)}},
        {"missing, printing", u"C:\\forms\\none.vof", FALSE, 0, {W(3042)}},
        {"missing, recording: nothing shown", u"C:\\forms\\none.vof", TRUE, 1, {}},
    };
    for (const Case& c : cases) {
        // The marker is a language text, so the placeholder in the table is swapped for the loaded
        // string 3700 before it is set as the path.
        Name(c.path == u"(none)" ? std::u16string(LoadLangText(lang_, 3700)) : c.path);
        EXPECT_EQ(Check(c.create), c.result) << c.name;
        EXPECT_EQ(Messages(), c.shows) << c.name;
    }
}

// Half turns are equal and quarter turns are not. With feed 0, portrait (1) takes 0 and 180 and
// landscape (2) takes 90 and 270; feed 1 swaps the two. Feed 2 takes no right angle, and 45 is
// refused wherever it is tried.
TEST_F(FormCheckTest, FeedRule) {
    struct Case {
        DWORD feed;
        int orientation;
        std::vector<LONG> fits, refused;
    } cases[] = {
        {0, 1, {0, 180}, {90, 270, 45}}, {0, 2, {90, 270}, {0, 180, 45}},
        {1, 1, {90, 270}, {0, 180, 45}}, {1, 2, {0, 180}, {90, 270, 45}},
        {2, 1, {}, {0, 90, 180, 270}},   {2, 2, {}, {0, 90, 180, 270}},
    };
    for (const Case& c : cases) {
        for (LONG a : c.fits)
            EXPECT_TRUE(OverlayFeedFits(c.feed, c.orientation, a)) << c.feed << c.orientation << a;
        for (LONG a : c.refused)
            EXPECT_FALSE(OverlayFeedFits(c.feed, c.orientation, a)) << c.feed << c.orientation << a;
    }
}

TEST_F(FormCheckTest, AFormThatFitsAllButTheAngleWarnsAndIsAccepted) {
    for (LONG angle : {FittingAngle(), FittingAngle() + 180, FittingAngle() + 90}) {
        FormSpec f;
        // Brings the sum back below 360: a fitting angle of 270 plus 180 is 450, stored as 90.
        f.angle = angle % 360;
        Write(f);
        // Angles half a turn apart count as the same, so of the three the last one warns, though
        // it is still accepted.
        bool fits = angle % 180 == FittingAngle() % 180;
        EXPECT_EQ(Check(FALSE), 1) << angle;
        EXPECT_EQ(Messages(), fits ? std::vector<Shown>{} : std::vector<Shown>{W(3036)}) << angle;
    }
}

}  // namespace
}  // namespace overlaytest
