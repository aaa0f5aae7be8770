// The simple Quality page (mrQualityFlags bit 31): the stored mode shown and
// its fixed settings written again at each refresh, the pictures, the dither
// box, the list in edit 183, the Default button and help.
#include <compstui.h>

#include "quality_fixture.h"
#include "support/model_records.h"

namespace qualitytest {
namespace {

constexpr WORD kEtcPage = 13;  // a second page to leave and come back from
// This bit in the model record selects the simple page in place of the four-mode one, so
// UseSimplePage sets it for each test.
constexpr DWORD kSimplePageFlag = 0x80000000u;
// With this bit set the page hides and disables box 184.
constexpr DWORD kNoDitherBox = 0x1;

// The fixed settings of a mode, as the page's table gives them.
struct Fixed {
    BYTE imageQuality;
    BYTE trueGray;
    BYTE colorBits;
};

// Marks in the fields a mode change of the simple page never writes.
constexpr BYTE kMonoBitsMark = 7;
constexpr DWORD kMatchSystemMark = 9;

// The tests write a mode straight into the record and let the page find it on its next refresh.
// What the page must then have written is checked in ExpectFixed.
class SimplePageTest : public QualityPageTest {
protected:
    void UseSimplePage(int model = MODEL_K10, bool exportModel = false, DWORD flags = 0) {
        sheet_->UseModel(model);
        // The flags are assigned, not added, so the model's own quality flags are dropped and a
        // test gets just the bits it passes. UseModel comes first because it chooses the record
        // written here.
        sheet_->model()->mrQualityFlags = kSimplePageFlag | flags;
        if (exportModel) sheet_->model()->mrModelFlags |= MRMF_MULTILANG;
    }
    // Stores a mode and marks the settings, then leaves the page and comes
    // back, so that the page refreshes from the record.
    tqtest::SheetHarness& StoreAndRefresh(BYTE mode) {
        // The page numbers are positions on the sheet, so a test using this must show two pages,
        // with the simple page first.
        return sheet_
            ->Check([mode](const SheetView& v) {
                PRIVDEVMODE& pd = v.Working().pd;
                pd.pdQualityMode = mode;
                pd.pdMonoBits = kMonoBitsMark;
                pd.pdColorMatchSystem = kMatchSystemMark;
                // 9, 5 and 1 differ from the fixed values (1 to 3, 50 and 0), so a refresh that
                // failed to rewrite these fields would be noticed.
                pd.pdImageQuality = 9;
                pd.pdBrightness = 5;
                pd.pdSaveToner = 1;
            })
            .SwitchPage(1)
            .SwitchPage(0);
    }
    // marked: the record holds the marks of StoreAndRefresh.
    static void ExpectFixed(const SheetView& v, const Fixed& f, BYTE trueType,
                            const std::string& what, bool marked = true) {
        const DRVDEVMODE& r = v.Working();
        const PRIVDEVMODE& pd = r.pd;
        // From here to the dither types the values are the same for the three fixed modes, apart
        // from the TrueType mode, which depends on the model. What differs by mode comes in
        // through f.
        EXPECT_EQ(r.dm.dmPrintQuality, 600) << what;
        EXPECT_EQ(r.dm.dmYResolution, 600) << what;
        EXPECT_EQ(pd.pdSmoothing, 2) << what;
        EXPECT_EQ(pd.pdSaveToner, 0) << what;
        EXPECT_EQ(pd.pdTrueTypeMode, trueType) << what;
        for (DWORD m : {pd.pdColorMatchMode, pd.pdColorMatchText, pd.pdColorMatchGraphic,
                        pd.pdColorMatchImage})
            EXPECT_EQ(m, 1u) << what;
        EXPECT_EQ(pd.pdColorDither, 259u) << what;
        EXPECT_EQ(pd.pdMonoDither, 259u) << what;
        // The eight colour and mono levels all return to 50, so the 5 stored in pdBrightness must
        // be gone.
        for (BYTE level : {pd.pdBrightness, pd.pdContrast, pd.pdSaturation, pd.pdRedLevel,
                           pd.pdGreenLevel, pd.pdBlueLevel, pd.pdMonoBrightness, pd.pdMonoContrast})
            EXPECT_EQ(level, 50) << what;
        EXPECT_EQ(pd.pdImageQuality, f.imageQuality) << what;
        EXPECT_EQ(pd.pdTrueGray, f.trueGray) << what;
        EXPECT_EQ(pd.pdColorBits, f.colorBits) << what;
        // Without StoreAndRefresh the two fields below hold whatever the record started with, so
        // there is nothing to compare them with.
        if (!marked) return;
        EXPECT_EQ(pd.pdMonoBits, kMonoBitsMark) << what << ": never written";
        EXPECT_EQ(pd.pdColorMatchSystem, kMatchSystemMark) << what << ": never written";
    }
};

TEST_F(SimplePageTest, StoredModesShowTheirRadioAndRewriteTheirSettings) {
    // The cases keep pointers to these three, and the queued checks follow them during ShowPages.
    // They must therefore live until the end of the test, not just for the loop.
    const Fixed first{1, 64, 2}, second{2, 64, 1}, third{3, 66, 2};
    struct Case {
        BYTE stored;
        int radio;
        const Fixed* fixed;  // NULL: custom, nothing written
    } cases[] = {
        {0, 174, &first},   {1, 174, &first},    {2, 174, &first},
        {3, 174, &first},   {174, 174, &first},  {175, 175, &second},
        {176, 176, &third}, {177, 177, nullptr}, {200, 174, &first},
    };
    UseSimplePage();
    for (const Case& k : cases) {
        std::string what = "stored mode " + std::to_string(k.stored);
        StoreAndRefresh(k.stored).Check([k, what](const SheetView& v) {
            // A stored value outside 174 to 177 is replaced in the record and not just shown as
            // another: 0 and 200 both read 174 after the refresh.
            EXPECT_EQ(v.Working().pd.pdQualityMode, k.radio) << what;
            // All four radios are compared, so a radio left checked from the case before is found
            // as well.
            for (int id = 174; id <= 177; ++id)
                EXPECT_EQ(v.CheckState(id) == BST_CHECKED, id == k.radio) << what << ", " << id;
            EXPECT_EQ(v.Enabled(167), k.radio == 177) << what;
            if (k.fixed) {
                ExpectFixed(v, *k.fixed, 1, what);
            } else {
                // Mode 177 is the custom one: the 9 and 5 stored before the refresh must survive
                // it.
                EXPECT_EQ(v.Working().pd.pdImageQuality, 9) << what;
                EXPECT_EQ(v.Working().pd.pdBrightness, 5) << what;
            }
            // The list of the settings, in the numbered library's texts: the
            // TrueType heading and the domestic model's TrueType mode.
            std::u16string list = v.Text(183);
            EXPECT_NE(list.find(u"1488"), std::u16string::npos) << what;
            // The edit on the page must match the context's message text exactly, the whole list
            // and not only its heading.
            EXPECT_EQ(list, std::u16string(v.Context()->ucMessageText)) << what;
        });
    }
    // The second page is there for StoreAndRefresh, which leaves the simple page for it and
    // returns.
    EXPECT_EQ(sheet_->Cancel().ShowPages({kSimpleQualityPage, kEtcPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(SimplePageTest, ModelsChangeTheColourBitsAndTheTrueTypeMode) {
    struct Case {
        int model;
        bool exportModel;
        BYTE firstBits, thirdBits, trueType;
    } cases[] = {{MODEL_A10, false, 1, 1, 1}, {MODEL_K20, true, 2, 2, 2}};
    // MODEL_A10 gets 1 in pdColorBits where MODEL_K10 gets 2 for the same modes. MODEL_K20 as an
    // export model keeps 2 but has TrueType mode 2 in place of 1.
    for (const Case& k : cases) {
        UseSimplePage(k.model, k.exportModel);
        std::string what = tqtest::ModelShortName(k.model);
        StoreAndRefresh(174).Check([k, what](const SheetView& v) {
            ExpectFixed(v, {1, 64, k.firstBits}, k.trueType, what + ", 174");
        });
        StoreAndRefresh(176).Check([k, what](const SheetView& v) {
            ExpectFixed(v, {3, 66, k.thirdBits}, k.trueType, what + ", 176");
        });
        EXPECT_EQ(sheet_->Cancel().ShowPages({kSimpleQualityPage, kEtcPage}), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty()) << what;
    }
}

TEST_F(SimplePageTest, PicturesChooseTheirModes) {
    UseSimplePage();
    sheet_->Check([](const SheetView& v) {
        // The picture controls do not run in mode order: 179 shows the third mode and 180 the
        // second, so a picture's radio cannot be worked out by adding a fixed offset.
        EXPECT_EQ(v.Text(178), u"oldqty_mode1");
        EXPECT_EQ(v.Text(180), u"oldqty_mode2");
        EXPECT_EQ(v.Text(179), u"oldqty_mode3");
        EXPECT_EQ(v.Text(181), u"oldqty_mode4");
    });
    struct Case {
        int picture;
        int radio;
    } cases[] = {{181, 177}, {180, 175}, {179, 176}, {178, 174}};
    // Each case asks for another mode than the one before it, so a picture that did nothing would
    // leave the earlier radio checked and fail.
    for (const Case& k : cases)
        sheet_->Click(k.picture).Check([k](const SheetView& v) {
            EXPECT_EQ(v.Working().pd.pdQualityMode, k.radio) << k.picture;
            EXPECT_EQ(v.CheckState(k.radio), static_cast<UINT>(BST_CHECKED)) << k.picture;
            EXPECT_EQ(v.ChangedPages(), (std::vector<int>{0})) << k.picture;
        });
    EXPECT_EQ(sheet_->Cancel().ShowPages({kSimpleQualityPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(SimplePageTest, DitherBoxIsHiddenByQualityFlagBit0) {
    // The page is shown once for each flag value, as the box is set up from the model record of
    // that run.
    for (DWORD flags : {0u, kNoDitherBox}) {
        UseSimplePage(MODEL_K10, false, flags);
        bool shown = flags == 0;
        sheet_->Check([shown](const SheetView& v) {
            EXPECT_EQ(v.Visible(184), shown);
            EXPECT_EQ(v.Enabled(184), shown);
        });
        // The click is queued only for the run that shows the box, since a disabled control cannot
        // be used.
        if (shown)
            sheet_->Click(184).Check([](const SheetView& v) {
                EXPECT_EQ(v.Working().pd.pdDitherAlt, v.CheckState(184) == BST_CHECKED ? 1 : 0);
            });
        EXPECT_EQ(sheet_->Cancel().ShowPages({kSimpleQualityPage}), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty()) << flags;
    }
}

TEST_F(SimplePageTest, DefaultButtonChoosesTheFirstModeAndHelpIsTopic1078) {
    UseSimplePage(MODEL_C10);  // a model whose four-mode page has topic 10
    // Mode 176 is chosen first so that the Default button has something to change: the mode must
    // go from 176 to 174.
    sheet_->Click(176).Click(185).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdQualityMode, 174);
        EXPECT_EQ(v.CheckState(174), static_cast<UINT>(BST_CHECKED));
        // The last argument is false because no marks were stored here, so the two fields a mode
        // change leaves alone are not compared.
        ExpectFixed(v, {1, 64, 2}, 1, "after the defaults", false);
    });
    sheet_->Click(IDHELP);
    EXPECT_EQ(sheet_->Cancel().ShowPages({kSimpleQualityPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    // An ASSERT, as the lines below index the first call. Help must be asked for once and not
    // again by Cancel.
    ASSERT_EQ(sheet_->helpCalls().size(), 1u);
    EXPECT_EQ(sheet_->helpCalls()[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(sheet_->helpCalls()[0].data, 1078u);
}

TEST_F(SimplePageTest, ApplyCommitsWithoutTheWholeSheetCheck) {
    UseSimplePage();
    // The four-mode page's Apply asks the check's tray-feed question; this
    // page's asks nothing.
    sheet_->Click(175);
    EXPECT_EQ(sheet_->Ok().ShowPages({kSimpleQualityPage}), CPSUI_OK);
    EXPECT_TRUE(sheet_->failures().empty());
    EXPECT_TRUE(sheet_->messageBoxes().empty());
    // The output record is what the sheet hands back after OK. It must hold the mode and also its
    // fixed settings, here image quality 2 for mode 175.
    EXPECT_EQ(sheet_->output().pd.pdQualityMode, 175);
    EXPECT_EQ(sheet_->output().pd.pdImageQuality, 2);
}

}  // namespace
}  // namespace qualitytest
