/*
 * Checks how settings groups are reset to their defaults in the driver record, the extension
 * record and the watermark being edited, along with the helpers for stamp texts, trays and output
 * options. A test picks a model with UseModel, which also fills the record with 0x5A bytes, then
 * sets its inputs, takes a Snapshot and runs the reset. OtherChanges gets the fields that may
 * differ and must come back empty. A value of 0x5A or 0x5A5A in an expectation therefore means
 * that the field was not written.
 */
#include <gtest/gtest.h>

#include "checks_fixture.h"
#include "paper.h"
#include "records.h"
#include "support/temp_root.h"

namespace checkstest {
namespace {

class RecordsTest : public ChecksTest {
protected:
    std::u16string Text(const WCHAR* field) { return std::u16string(field); }
    // Puts the INI file into the driver directory under the test's root. Until a test calls this,
    // the stamp texts have no file to come from.
    void WriteUiIni(const std::string& text) {
        tqtest::WriteHostFile(root_.host("c/WINDOWS/system32/spool/drivers/w32x86/3/zntu40.ini"),
                              text);
    }
};

// Each group and the fields it lists; everything else stays as it was.
TEST_F(RecordsTest, EachGroupChangesExactlyItsFields) {
    using F = std::pair<size_t, size_t>;
    // Groups 0, 15, 40, 999 and -1 have empty lists: a number without defaults must change
    // nothing, and must not fail either.
    struct Case {
        int group;
        std::vector<F> fields;
    } cases[] = {
        {17, {FIELD(dm.dmOrientation), FIELD(dm.dmPaperSize), FIELD(dm.dmCopies)}},
        {26, {FIELD(pd.pdSortStack)}},
        {27,
         {FIELD(pd.pdSortStack), FIELD(pd.pdFinishOn), FIELD(pd.pdFinishKind),
          FIELD(pd.pdFinishPosition), FIELD(pd.pdOutputUnitOff), FIELD(pd.pdReverseOrder)}},
        {28,
         {FIELD(pd.pdDuplexFlags), FIELD(pd.pdBindEdge), FIELD(pd.pdDuplexOption),
          FIELD(pd.pdBindMargin1), FIELD(pd.pdBindMargin2)}},
        {29, {FIELD(pd.pdScaleMode), FIELD(pd.pdScalePaper), FIELD(pd.pdScalePercent)}},
        {30, {FIELD(pd.pdNupStyle), FIELD(pd.pdNupPaper)}},
        {31, {FIELD(pd.pdOverlayMode), FIELD(pd.pdOverlayOnce)}},
        {51, {FIELD(pd.pdMonoDither), FIELD(pd.pdMonoContrast), FIELD(pd.pdMonoBrightness)}},
        {65,
         {FIELD(pd.pdBookletFlags), FIELD(pd.pdBookletType), FIELD(pd.pdBookletBinding),
          FIELD(pd.pdBookletEarlyStop), FIELD(pd.pdBookletGutterOn), FIELD(pd.pdBookletGutter),
          FIELD(pd.pdBookletPaper)}},
        {67, {FIELD(pd.pdRotateOption1)}},
        {71,
         {FIELD(dm.dmICMMethod), FIELD(dm.dmICMIntent), FIELD(pd.pdIcmMethod),
          FIELD(pd.pdIcmIntent)}},
        {64,
         {FIELD(pd.pdPosterMode), FIELD(pd.pdPosterOverlapX), FIELD(pd.pdPosterOverlapY),
          FIELD(pd.pdPosterPaper)}},
        {0, {}},
        {15, {}},
        {40, {}},
        {999, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh fill and its own snapshot; otherwise the writes of an
        // earlier group would count as changes of this one.
        UseModel(MODEL_K10);
        Snapshot();
        ResetSettingsGroup(ctx_.get(), c.group);
        EXPECT_TRUE(OtherChanges(c.fields).empty()) << c.group;
        EXPECT_TRUE(ExtUnchanged()) << c.group;
    }
    // The on/off fields of the groups are not defaults.
    UseModel(MODEL_K20);
    // Set after UseModel, whose fill would overwrite them. Each switch is 1, so the sum stays 4
    // when none of the four resets clears its own.
    rec_->pd.pdScaleOn = rec_->pd.pdNupOn = rec_->pd.pdOverlayOn = rec_->pd.pdWatermarkOn = 1;
    for (int group : {29, 30, 31, 32}) ResetSettingsGroup(ctx_.get(), group);
    EXPECT_EQ(rec_->pd.pdScaleOn + rec_->pd.pdNupOn + rec_->pd.pdOverlayOn + rec_->pd.pdWatermarkOn,
              4);
}

TEST_F(RecordsTest, GroupValues) {
    UseModel(MODEL_K30);
    // Bit 0x2 of the unit flags selects the default paper: group 30 gives paper 1 with it, and
    // group 64 below gives paper 9 without it.
    ctx_->ucUnitFlags = 0x2;
    ResetSettingsGroup(ctx_.get(), 30);
    EXPECT_EQ(rec_->pd.pdNupPaper, 1);
    EXPECT_EQ(rec_->pd.pdNupStyle, 0);
    ctx_->ucUnitFlags = 0;
    ResetSettingsGroup(ctx_.get(), 64);
    EXPECT_EQ(rec_->pd.pdPosterPaper, 9);
    // On K10 the same group may write the overlaps, as the field table above allows; here the fill
    // pattern has to survive.
    EXPECT_EQ(rec_->pd.pdPosterOverlapX, 0x5A5A);  // kept on K30

    struct Output {
        int model;
        DWORD option;
        BYTE sort, unitOff;
    } outputs[] = {{MODEL_K10, 0x220, 1, 0},
                   {MODEL_K20, 0x80, 1, 1},
                   {MODEL_K30, 0x200, 0, 1},
                   {MODEL_C10, 0, 0, 1}};
    for (const Output& o : outputs) {
        UseModel(o.model);
        // The option has to be in the record before the reset, because the defaults depend on it
        // and on the model: K10 with 0x220 gives sort 1 and unit off 0, K30 with 0x200 gives 0 and
        // 1.
        rec_->pd.pdOutputOption = o.option;
        ResetSettingsGroup(ctx_.get(), 27);
        EXPECT_EQ(rec_->pd.pdSortStack, o.sort);
        EXPECT_EQ(rec_->pd.pdOutputUnitOff, o.unitOff);
        EXPECT_EQ(rec_->pd.pdFinishOn + rec_->pd.pdFinishKind + rec_->pd.pdReverseOrder, 0);
    }
    UseModel(MODEL_K10);
    // Starts with the top bit set as well, to show that the reset does not leave it behind: 0x81
    // becomes 0x01.
    rec_->pd.pdSortStack = 0x81;
    ResetSettingsGroup(ctx_.get(), 26);
    EXPECT_EQ(rec_->pd.pdSortStack, 0x01);
}

TEST_F(RecordsTest, BasicGroupOnP90AndOnTheLegacyPage) {
    using F = std::pair<size_t, size_t>;
    // The fields that both forms of the page reset; each check below adds those of its own form.
    const F common[] = {FIELD(dm.dmDefaultSource), FIELD(dm.dmColor), FIELD(pd.pdMediaType)};
    // The modern page on K10, then P90's own values.
    for (int model : {MODEL_K10, MODEL_P90}) {
        UseModel(model);
        // The top bit of mrBasicFlags decides between the two forms of the page. It is cleared
        // here for the modern one and set further down for the legacy one.
        model_->model.mrBasicFlags &= ~0x80000000u;
        ctx_->ucUnitFlags = 0x2;
        Snapshot();
        ResetSettingsGroup(ctx_.get(), 16);
        bool p90 = model == MODEL_P90;
        EXPECT_EQ(rec_->dm.dmDefaultSource, p90 ? 257 : 7);
        EXPECT_EQ(rec_->dm.dmColor, 2);
        EXPECT_EQ(rec_->pd.pdMediaType, p90 ? 257u : 1u);
        // The unit flag is 0x2 for both models, yet only K10 follows it to paper 1; P90 takes 9
        // regardless.
        EXPECT_EQ(rec_->dm.dmPaperSize, p90 ? 9 : 1);
        EXPECT_EQ(rec_->dm.dmOrientation, 1);
        EXPECT_EQ(rec_->dm.dmCopies, model_->model.mrMinCopies);
        // Still the fill value: the modern page leaves banding alone, while the legacy page sets
        // it to 0.
        EXPECT_EQ(rec_->pd.pdBanding, 0x5A);
        EXPECT_TRUE(OtherChanges({common[0], common[1], common[2], FIELD(dm.dmPaperSize),
                                  FIELD(dm.dmOrientation), FIELD(dm.dmCopies)})
                        .empty());
    }
    // The legacy page: banding instead of the paper, orientation and copies.
    UseModel(MODEL_C10);
    model_->model.mrBasicFlags |= 0x80000000u;
    Snapshot();
    ResetSettingsGroup(ctx_.get(), 16);
    EXPECT_EQ(rec_->pd.pdBanding, 0);
    EXPECT_TRUE(OtherChanges({common[0], common[1], common[2], FIELD(pd.pdBanding)}).empty());
}

TEST_F(RecordsTest, UserSizeGroupWritesTheExtensionRecord) {
    UseModel(MODEL_K10);
    Snapshot();
    ResetSettingsGroup(ctx_.get(), 18);
    // The expected size is looked up for paper 9 instead of being written out, so the test follows
    // the paper table.
    PAPERPAIR a4 = DmGetPaperSize(ctx_->ucGlobals, rec_.get(), 9, 1);
    EXPECT_EQ(ext_->uxUserPaperWidth, a4.x);
    EXPECT_EQ(ext_->uxUserPaperLength, a4.y);
    // The driver record must stay as it was; the new size goes to the extension record alone.
    EXPECT_TRUE(OtherChanges({}).empty());
}

TEST_F(RecordsTest, WatermarkEditGroupsWithAndWithoutAWatermark) {
    for (int group : {38, 39}) {
        UseModel(MODEL_K10);
        ctx_->ucEditWatermark = nullptr;
        Snapshot();
        ResetSettingsGroup(ctx_.get(), group);  // nothing to reset, nothing written
        EXPECT_TRUE(OtherChanges({}).empty());

        // The two low mode bits act separately: 0x1 resets style and density, 0x2 resets the type,
        // and 0x0 neither. Size, position, gap and pages are reset in all three modes, and the
        // name is kept.
        for (BYTE mode : {0x0, 0x1, 0x2}) {
            WATERMARKREC w;
            std::memset(&w, 0x5A, sizeof w);
            ctx_->ucEditWatermark = &w;
            ctx_->ucWatermarkMode = mode;
            ResetSettingsGroup(ctx_.get(), group);
            EXPECT_EQ(w.wrType, mode & 2 ? 1 : 0x5A);
            EXPECT_EQ(w.wrStyle, mode & 1 ? 0 : 0x5A);
            EXPECT_EQ(w.wrDensity, mode & 1 ? 255 : 0x5A);
            EXPECT_EQ(w.wrSize, 100);
            EXPECT_EQ(w.wrPosX, 0);
            EXPECT_EQ(w.wrTileGapY, 0);
            EXPECT_EQ(w.wrPages, 1);
            EXPECT_EQ(w.wrName[0], 0x5A5A);
        }
    }
}

TEST_F(RecordsTest, StampGroupReadsTheLanguagesTexts) {
    UseModel(MODEL_K10);
    // This code selects the sections ending in LAN_DE, as the INI file written below shows.
    ctx_->ucLangCode = 0x1000;
    Snapshot();
    ResetSettingsGroup(ctx_.get(), 66);  // no INI file
    EXPECT_EQ(Text(rec_->pd.pdStampDateText), u"Not Found");
    EXPECT_EQ(Text(rec_->pd.pdStampUserText), u"Not Found");
    EXPECT_EQ(rec_->pd.pdStampPosition, 1);
    EXPECT_EQ(rec_->pd.pdStampDateOn + rec_->pd.pdStampUserOn, 0);
    EXPECT_TRUE(
        OtherChanges({FIELD(pd.pdStampUserOn), FIELD(pd.pdStampDateOn), FIELD(pd.pdStampPosition),
                      FIELD(pd.pdStampUserText), FIELD(pd.pdStampDateText)})
            .empty());

    // The 40 letters are longer than the field, which keeps 31 and the terminator. The LAN_EN
    // section gives the date a different text, so reading the wrong language would show. This
    // second reset must also pick up the file although the first one ran without it.
    WriteUiIni("[Status Date LAN_DE]\n0=Gedruckt am\n[Status UserName LAN_DE]\n0=" +
               std::string(40, 'u') + "\n[Status Date LAN_EN]\n0=wrong language\n");
    ResetSettingsGroup(ctx_.get(), 66);
    EXPECT_EQ(Text(rec_->pd.pdStampDateText), u"Gedruckt am");
    EXPECT_EQ(Text(rec_->pd.pdStampUserText), std::u16string(31, u'u'));
}

TEST_F(RecordsTest, ShippedStampTextsForEveryLanguage) {
    // copy_file throws if the target already exists and creates no directories, so the driver
    // directory must be there and still be without an INI file.
    std::filesystem::copy_file(std::string(TQ_SOURCE_DIR) + "/data/zntu40.ini",
                               root_.host("c/WINDOWS/system32/spool/drivers/w32x86/3/zntu40.ini"));
    UseModel(MODEL_K10);
    for (DWORD code :
         {0x0000, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000, 0x8000, 0xF000}) {
        ctx_->ucLangCode = code;
        // Called directly, without group 66, so that only the text lookup is run for each language
        // code.
        LoadStampTexts(ctx_.get());
        EXPECT_NE(Text(rec_->pd.pdStampDateText), u"Not Found") << std::hex << code;
        EXPECT_NE(Text(rec_->pd.pdStampUserText), u"Not Found") << std::hex << code;
        EXPECT_FALSE(Text(rec_->pd.pdStampDateText).empty());
    }
}

TEST_F(RecordsTest, TrayFieldsAndOutputOptionRules) {
    UseModel(MODEL_K10);
    Snapshot();
    ClearTrayPapers(ctx_.get());
    ResetTrayMedia(ctx_.get());
    // All 16 slots of the three tray kinds are checked: paper becomes 0 and media type 1, whatever
    // trays the model has.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(rec_->pd.pdBaseTrayPaper[i] + rec_->pd.pdOptionTrayPaper[i] +
                      rec_->pd.pdSpecialTrayPaper[i],
                  0);
        EXPECT_EQ(rec_->pd.pdBaseTrayMedia[i], 1u);
        EXPECT_EQ(rec_->pd.pdOptionTrayMedia[i], 1u);
        EXPECT_EQ(rec_->pd.pdSpecialTrayMedia[i], 1u);
    }
    EXPECT_TRUE(OtherChanges({FIELD(pd.pdBaseTrayPaper), FIELD(pd.pdOptionTrayPaper),
                              FIELD(pd.pdSpecialTrayPaper), FIELD(pd.pdBaseTrayMedia),
                              FIELD(pd.pdOptionTrayMedia), FIELD(pd.pdSpecialTrayMedia)})
                    .empty());

    // A finish of 0x5A means that the rules left the finishing switch alone, as for K10 with 0x20;
    // with option 0 it is cleared. The K20 rows differ only in media: types 1 and 272 give unit
    // off 0, type 2 gives 1. K30 gives 1 with the same option and media type 1.
    struct Case {
        int model;
        DWORD option, media;
        BYTE duplex;
        BYTE sort, finish, unitOff;
    } cases[] = {
        {MODEL_K10, 0x20, 1, 0, 1, 0x5A, 1}, {MODEL_K10, 0, 1, 0, 0, 0, 1},
        {MODEL_K20, 0x200, 1, 0, 0, 0, 0},   {MODEL_K20, 0x200, 272, 0, 0, 0, 0},
        {MODEL_K20, 0x200, 2, 0, 0, 0, 1},   {MODEL_K10, 0x280, 1, 1, 1, 0x5A, 1},
        {MODEL_K30, 0x200, 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Comes first in each round: it renews the fill, without which a finish of 0 from the
        // round before would hide whether the field was kept.
        UseModel(c.model);
        rec_->pd.pdOutputOption = c.option;
        rec_->pd.pdMediaType = c.media;
        rec_->pd.pdDuplexFlags = c.duplex;
        ApplyOutputOptionRules(ctx_.get());
        EXPECT_EQ(rec_->pd.pdSortStack, c.sort) << std::hex << c.option;
        EXPECT_EQ(rec_->pd.pdFinishOn, c.finish) << std::hex << c.option;
        EXPECT_EQ(rec_->pd.pdOutputUnitOff, c.unitOff) << std::hex << c.option << " " << c.media;
    }
}

}  // namespace
}  // namespace checkstest
