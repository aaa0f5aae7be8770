// The pages in the quality sub-sheet the Quality page opens: OK keeps what
// they changed on the Quality page's level and Cancel drops it; the preview
// cache lives while the sub-sheet is open and is released either way, also
// when one was left over from before.
#include "colorpreview.h"
#include "pages_fixture.h"

namespace tqtest {
namespace {

constexpr int kCustomBox = 166, kSubSheetButton = 167, kSmoothing = 1066;

class SubSheetTest : public ImagePagesTest {
protected:
    // The next sub-sheet's steps, found by its caption.
    void ScriptSubSheet(std::vector<winplat::ModalStep> steps) {
        winplat::ScriptModal({nullptr, 0, u"", kSubSheetCaption, std::move(steps)});
    }
    // Opens the sub-sheet from the Quality page once the blocks are counted.
    void OpenSubSheet(std::function<void(const SheetView&)> before,
                      std::function<void(const SheetView&)> after) {
        sheet_
            ->Check([this, before](const SheetView& v) {
                v.Working().pd.pdSmoothing = 0;
                before(v);
                blocks_ = winplat::LiveHeapBlocks();
            })
            .Click(kCustomBox)
            .Click(kSubSheetButton)
            .Check(after);
        EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty()) << sheet_->failures().front();
    }
    size_t blocks_ = 0;
};

TEST_F(SubSheetTest, OkKeepsTheChangesCancelDropsThemAndTheCacheGoesEitherWay) {
    for (int button : {IDOK, IDCANCEL}) {
        bool ok = button == IDOK;
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // The whole-sheet check of the pages' Apply asks about the tray feed.
        if (ok) sheet_->AnswerMessageBox(IDOK);
        ScriptSubSheet({sheet_->CheckStep([](const SheetView& v) {
                            EXPECT_NE(v.Context()->ucColorPreview, nullptr);
                        }),
                        winplat::step::ChooseData(kSmoothing, 2),
                        sheet_->CheckStep(
                            [](const SheetView& v) { EXPECT_EQ(v.Working().pd.pdSmoothing, 2); }),
                        winplat::step::Click(button)});
        OpenSubSheet([](const SheetView&) {},
                     [this, ok](const SheetView& v) {
                         EXPECT_EQ(v.Working().pd.pdSmoothing, ok ? 2 : 0);
                         EXPECT_EQ(v.Context()->ucColorPreview, nullptr);
                         EXPECT_EQ(winplat::LiveHeapBlocks(), blocks_);
                     });
    }
}

TEST_F(SubSheetTest, ACacheLeftFromBeforeIsReleasedWhenTheImagePageMakesItsOwn) {
    PPREVIEWCACHEENTRY leftOver = nullptr;
    ScriptSubSheet({sheet_->CheckStep([&](const SheetView& v) {
                        EXPECT_NE(v.Context()->ucColorPreview, nullptr);
                        EXPECT_NE(v.Context()->ucColorPreview, leftOver);
                    }),
                    winplat::step::Click(IDCANCEL)});
    OpenSubSheet(
        [&](const SheetView& v) {
            // Counted without the left-over cache: it goes at the creation.
            size_t before = winplat::LiveHeapBlocks();
            leftOver = CreateColorCache();
            ASSERT_NE(leftOver, nullptr);
            ASSERT_EQ(winplat::LiveHeapBlocks(), before + 1);
            v.Context()->ucColorPreview = leftOver;
        },
        [this](const SheetView& v) {
            EXPECT_EQ(v.Context()->ucColorPreview, nullptr);
            EXPECT_EQ(winplat::LiveHeapBlocks() + 1, blocks_) << "the left-over cache is freed";
        });
}

}  // namespace
}  // namespace tqtest
