// Apply of the Quality page in a root prepared with the driver's modules
// and printer: with the watermark on, the form is printed again (one
// printer DC, its form file in the record); without it nothing is printed.
#include <compstui.h>

#include <algorithm>
#include <filesystem>

#include "prepare_root.h"
#include "quality_fixture.h"
#include "support/watermark_entry.h"
#include "winplat_test.h"

namespace qualitytest {
namespace {

std::u16string Text(const WCHAR* s, size_t max) {
    return std::u16string(s, std::find(s, s + max, u'\0'));
}

class QualityApplyTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        tqtools::RootReport report;
        ASSERT_TRUE(tqtools::PrepareRoot(root_.path(), TQ_MODULE_DIR, &report)) << report.error;
        printer_ = report.printer;
        sheet_ = std::make_unique<tqtest::SheetHarness>(tqtest::DefaultSheetFiles(), printer_);
        ASSERT_TRUE(sheet_->ok());
        // The harness names a driver of its own; the printer prints through
        // the prepared one.
        ASSERT_TRUE(winplat::AddPrinter({printer_, tqtools::ModelName()}));
        winplat::ResetPrintCalls();
    }
    void TearDown() override {
        sheet_.reset();
        winplat::ResetPrintCalls();
    }
    std::u16string printer_;
    std::unique_ptr<tqtest::SheetHarness> sheet_;
    WATERMARKREC mark_ = tqtest::TextWatermark(u"DRAFT");
};

TEST_F(QualityApplyTest, TheWatermarkFormIsPrintedAgainWhenTheMarkIsOn) {
    for (BYTE on : {1, 0}) {
        winplat::ResetPrintCalls();
        sheet_
            ->Check([this, on](const SheetView& v) {
                PUICONTEXT c = v.Context();
                c->ucWatermarkList = &mark_;
                c->ucWatermarkCount = 1;
                v.Working().pd.pdWatermarkIndex = 0;
                v.Working().pd.pdWatermarkOn = on;
                v.Working().pd.pdOverlayFile[0] = 0;
            })
            .Click(158);
        sheet_->AnswerMessageBox(IDOK);  // the whole-sheet check's tray-feed question
        EXPECT_EQ(sheet_->Ok().ShowPages({kQualityPage}), CPSUI_OK) << int(on);
        EXPECT_TRUE(sheet_->failures().empty()) << int(on);
        auto dcs = winplat::CreatedPrinterDcs();
        std::u16string form = Text(sheet_->output().pd.pdOverlayFile, 260);
        if (on) {
            ASSERT_EQ(dcs.size(), 1u);
            EXPECT_TRUE(dcs[0].succeeded);
            EXPECT_EQ(dcs[0].device, printer_);
            ASSERT_FALSE(form.empty());
            EXPECT_GT(std::filesystem::file_size(winplat::HostPath(form)), 0u);
        } else {
            EXPECT_TRUE(dcs.empty());
            EXPECT_TRUE(form.empty());
        }
        // The page's own change reached the record all the same.
        EXPECT_EQ(sheet_->output().pd.pdQualityMode & 0x03, 1) << int(on);
    }
}

}  // namespace
}  // namespace qualitytest
