// The print-time copy for every model of the family.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "callctx.h"
#include "defaults.h"
#include "support/model_records.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace {

using Edit = std::function<void(DRVDEVMODE&)>;

// Fixture for the print-time tests. Each test passes an edit to Revised and checks only the record
// that comes back, so the checks on the call itself (result not null, input untouched) live in one
// place.
class ReviseTest : public tqtest::RootTest {
protected:
    // The print-time copy of a default record of the model after edit.
    DRVDEVMODE Revised(int index, const Edit& edit) {
        auto rec = tqtest::MakeModelRecord(index);
        UI_CALLCTX context = {rec->globals};
        DRVDEVMODE r;
        // Bytes that the default builder does not write would otherwise be indeterminate, and both
        // the revision and the byte comparison below read the whole record.
        std::memset(&r, 0, sizeof r);
        DmBuildDefaultDevModeNoIni(&context.globals, &r);
        // The edit runs on top of the finished defaults, so a test names only the fields it is
        // about and the model's defaults fill the rest.
        edit(r);
        DRVDEVMODE before = r;
        DRVDEVMODE* copy = ReviseDevModeForPrint(&context, &r);
        EXPECT_NE(copy, nullptr);
        // A function that returns a value cannot use ASSERT_NE, so the null case is left by hand.
        // The test has already failed by then, and the caller goes on with the unrevised record.
        if (!copy) return r;
        // The revision may change only its copy. The input has to stay the same byte for byte,
        // whatever the edit put into it.
        EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
        DRVDEVMODE result = *copy;
        // The caller owns the returned copy and releases it with GlobalFree, so its contents are
        // taken by value first.
        GlobalFree(copy);
        return result;
    }

    // Puts the given bytes into the zntc40.syn file that steers the watermark case. It has to run
    // before Revised, because the file is looked at during the revision.
    void WriteSyn(const std::string& bytes) {
        tqtest::WriteHostFile(winplat::HostPath(u"C:\\_keslc") + "/zntc40.syn", bytes);
    }
};

bool In(int index, std::initializer_list<int> models) {
    for (int m : models)
        if (m == index) return true;
    return false;
}

// Gives every model the same edit and works out per model which fields must move. A model in none
// of the lists has to hand back the edited values as they were.
TEST_F(ReviseTest, PerModelToggles) {
    for (int index : tqtest::kAllModels) {
        SCOPED_TRACE(tqtest::ModelShortName(index));
        DRVDEVMODE d = Revised(index, [](DRVDEVMODE& r) {
            r.pd.pdFunctionFlags = 0x1;
            r.pd.pdColorDither = 262;
            r.pd.pdDitherAlt = 7;
            r.pd.pdSaveToner = 1;
            r.pd.pdColorBits = r.pd.pdMonoBits = 4;
            r.dm.dmPrintQuality = r.dm.dmYResolution = 300;
        });
        DWORD flags = 0x1;
        // Both toggled bits are clear in the starting value 0x1, so the exclusive-or sets them
        // here: 0x3 for C10, A10 and K10, and 0x4001 for B10.
        if (In(index, {MODEL_C10, MODEL_A10, MODEL_K10})) flags ^= 0x2;
        if (index == MODEL_B10) flags ^= 0x4000;
        EXPECT_EQ(d.pd.pdFunctionFlags, flags);
        // The two dither fields move together: a listed model turns 262 into 259 and 7 into 1, and
        // the others keep both numbers.
        bool alt = In(index, {MODEL_C10, MODEL_C20, MODEL_C20D, MODEL_A20, MODEL_A30, MODEL_K10,
                              MODEL_K20, MODEL_K30});
        EXPECT_EQ(d.pd.pdColorDither, alt ? 259u : 262u);
        EXPECT_EQ(d.pd.pdDitherAlt, alt ? 1 : 7);
        EXPECT_EQ(d.pd.pdSaveToner, index == MODEL_P90 ? 0 : 1);
        // For these five models both depths fall from 4 to 1. The colour and mono depths are
        // checked apart, so changing just one of them fails.
        bool one = In(index, {MODEL_A10, MODEL_A20, MODEL_A30, MODEL_B10, MODEL_B20});
        EXPECT_EQ(d.pd.pdColorBits, one ? 1 : 4);
        EXPECT_EQ(d.pd.pdMonoBits, one ? 1 : 4);
    }
}

// The input paper and the output paper are converted separately. With N-up on, paper 518 becomes a
// user size while the A3 output stays A3. The 12X18 paper is a driver paper too but keeps its own
// number in both fields.
TEST_F(ReviseTest, DriverPapersBecomeUserSizes) {
    struct Case {
        short paper;
        BYTE nup;
        SHORT output;
    } const kCases[] = {{DRVPAPER_518, 0, DRVPAPER_USER},
                        {DRVPAPER_518, 1, DMPAPER_A3},
                        {DRVPAPER_693, 0, DRVPAPER_USER},
                        {DRVPAPER_12X18, 0, DRVPAPER_12X18}};
    for (const Case& c : kCases) {
        DRVDEVMODE d = Revised(MODEL_K10, [&](DRVDEVMODE& r) {
            r.dm.dmPaperSize = c.paper;
            // Without N-up the output paper is set to the input paper, so both fields need
            // converting. With N-up it is A3, a standard size that must survive.
            r.pd.pdOutputPaper = c.nup ? DMPAPER_A3 : c.paper;
            r.pd.pdNupOn = c.nup;
        });
        EXPECT_EQ(d.dm.dmPaperSize, c.paper == DRVPAPER_12X18 ? c.paper : DRVPAPER_USER);
        EXPECT_EQ(d.pd.pdOutputPaper, c.output);
        // The flag follows the output paper and not the input. In the second row dmPaperSize is
        // already the user size, yet the flag has to be clear because the output is A3.
        EXPECT_EQ((d.pd.pdPaperBits & DRVPB_USEROUTPUT) != 0, c.output == DRVPAPER_USER);
    }
}

TEST_F(ReviseTest, OptionTray4FeedsFromTray3WithADuplexUnit) {
    // Value 0 is the control run: tray 4 stays selected. With 1 the same request must come back as
    // tray 3.
    for (DWORD option : {0u, 1u}) {
        DRVDEVMODE d = Revised(MODEL_C10, [&](DRVDEVMODE& r) {
            r.dm.dmDefaultSource = DRVSRC_OPTTRAY4;
            r.pd.pdSourceOption = option;
        });
        EXPECT_EQ(d.dm.dmDefaultSource, option ? DRVSRC_OPTTRAY3 : DRVSRC_OPTTRAY4);
    }
}

// Runs one edit twice with different file contents, so any difference between the two results
// comes from the file. The edit switches on N-up, odd-page skipping and poster mode as well, to
// show which of them the recording job drops.
TEST_F(ReviseTest, WatermarkJobRecordsTheFormWhileTheCounterIsTwo) {
    Edit watermark = [](DRVDEVMODE& r) {
        r.pd.pdWatermarkOn = 1;
        r.pd.pdWatermarkTile = 1;
        r.pd.pdWatermarkXPx = 40;
        r.pd.pdNupOn = 1;
        r.pd.pdDuplexFlags = DRVDUP_ON | DRVDUP_SKIPODD;
        r.pd.pdPosterMode = 4;
        r.pd.pdEtcOption2 = 1;
    };
    // With "10" the job stays an ordinary watermark job and no overlay is recorded. The tiled
    // watermark still gets position 7, and its offset of 40 goes back to 0.
    WriteSyn("10");
    DRVDEVMODE d = Revised(MODEL_K10, watermark);
    EXPECT_EQ(d.pd.pdWatermarkOn, 1);
    EXPECT_EQ(d.pd.pdOverlayOn, 0);
    EXPECT_EQ(d.pd.pdWatermarkPosition, 7);
    EXPECT_EQ(d.pd.pdWatermarkXPx, 0);
    EXPECT_EQ(d.pd.pdEtcOption2, 0);

    // With "20" the job turns into an overlay recording: the watermark is switched off and the
    // overlay is switched on in record mode.
    WriteSyn("20");
    d = Revised(MODEL_K10, watermark);
    EXPECT_EQ(d.pd.pdWatermarkOn, 0);
    EXPECT_EQ(d.pd.pdNupOn, 0);
    EXPECT_EQ(d.pd.pdScaleOn, 0);
    // Only the skip-odd bit is dropped. Duplex itself stays on.
    EXPECT_EQ(d.pd.pdDuplexFlags, DRVDUP_ON);
    // Poster mode keeps its 4 although N-up and scaling are switched off around it.
    EXPECT_EQ(d.pd.pdPosterMode, 4);
    EXPECT_EQ(d.pd.pdOverlayOn, 1);
    EXPECT_EQ(d.pd.pdOverlayMode, DRVOVL_RECORD);
    EXPECT_EQ(d.dm.dmPaperSize, DRVPAPER_USER);
    EXPECT_EQ(d.pd.pdOutputPaper, DRVPAPER_USER);
    // Paper and output are both user sizes here, so the page, output and target sizes must all
    // carry the same length and width. The value still fits a SHORT, whose largest value is 32767.
    for (SHORT size : {d.pd.pdPageLengthPx, d.pd.pdPageWidthPx, d.pd.pdOutputLengthPx,
                       d.pd.pdOutputWidthPx, d.pd.pdTargetLengthPx, d.pd.pdTargetWidthPx})
        EXPECT_EQ(size, 29696);
    // The tiled position is set in this run as well, even though the watermark is now off.
    EXPECT_EQ(d.pd.pdWatermarkPosition, 7);
}

TEST_F(ReviseTest, ColourMatchingByMode) {
    struct Case {
        DWORD system, mode;
        DWORD text, graphic, image;
    } const kCases[] = {
        {1, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {1, 2, 2, 2, 2},
        {1, 4, 0, 0, 2}, {1, 3, 2, 0, 1}, {0, 4, 1, 1, 1},
    };
    // Modes 0, 1 and 2 write their own number into all three fields. Mode 4 gives 0, 0, 2, and
    // mode 3 leaves the fields alone. With the system switch at 0 the result is 1 for all three,
    // shown with mode 4.
    for (const Case& c : kCases) {
        DRVDEVMODE d = Revised(MODEL_K10, [&](DRVDEVMODE& r) {
            r.pd.pdColorMatchSystem = c.system;
            r.pd.pdColorMatchMode = c.mode;
            // The starting values 2, 0, 1 all differ and equal the expected mode 3 row, so that
            // row passes only if no field is overwritten or swapped.
            r.pd.pdColorMatchText = 2;
            r.pd.pdColorMatchGraphic = 0;
            r.pd.pdColorMatchImage = 1;
        });
        EXPECT_EQ(d.pd.pdColorMatchText, c.text) << c.system << " " << c.mode;
        EXPECT_EQ(d.pd.pdColorMatchGraphic, c.graphic) << c.system << " " << c.mode;
        EXPECT_EQ(d.pd.pdColorMatchImage, c.image) << c.system << " " << c.mode;
    }
}

// Only one of the four combinations, monochrome with quality 1, may switch the correction on.
TEST_F(ReviseTest, ImageCorrectionForMonochromeImageQualityOne) {
    for (short color : {DMCOLOR_MONOCHROME, DMCOLOR_COLOR}) {
        for (BYTE quality : {1, 2}) {
            DRVDEVMODE d = Revised(MODEL_K10, [&](DRVDEVMODE& r) {
                r.dm.dmColor = color;
                r.pd.pdImageQuality = quality;
                // Starting from 9 means that both results, 0 and 1, have to be written by the
                // revision. A field left alone fails in all four runs.
                r.pd.pdImageCorrect = 9;
            });
            EXPECT_EQ(d.pd.pdImageCorrect, color == DMCOLOR_MONOCHROME && quality == 1);
        }
    }
}

TEST_F(ReviseTest, TrayMismatch) {
    struct Case {
        int model;
        short source;
        WORD trayPaper;
        DWORD trayMedia;
        BYTE mismatch;
        DWORD media;  // pdMediaType of the copy
    } const kCases[] = {
        {MODEL_K20, DRVSRC_BYPASS, 9, 1, 1, 1},       {MODEL_K20, DRVSRC_OPTTRAY1, 8, 1, 0, 1},
        {MODEL_K20, DRVSRC_AUTO, 9, 1, 0, 1},         {MODEL_K20, DRVSRC_AUTO, 8, 1, 1, 1},
        {MODEL_K30, DRVSRC_OPTTRAY1, 9, 272, 1, 272}, {MODEL_K30, DRVSRC_OPTTRAY1, 8, 1, 0, 1},
        {MODEL_K30, DRVSRC_AUTO, 9, 1, 0, 1},         {MODEL_K30, DRVSRC_AUTO, 9, 2, 1, 1},
        {MODEL_K30, DRVSRC_BYPASS, 9, 1, 1, 1},       {MODEL_C10, DRVSRC_BYPASS, 8, 1, 0, 1},
    };
    // The rule depends on the model. On K20 a named option tray with paper 8 is no mismatch, while
    // automatic feed with that paper is. On K30 a named tray with media 272 is a mismatch and
    // passes its 272 on to pdMediaType, while automatic feed with media 2 leaves pdMediaType at 1.
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(tqtest::ModelShortName(c.model)) + " " + std::to_string(c.source) +
                     " " + std::to_string(c.trayPaper));
        DRVDEVMODE d = Revised(c.model, [&](DRVDEVMODE& r) {
            r.dm.dmDefaultSource = c.source;
            // The job is always A4, which is paper number 9. Rows with tray paper 9 therefore
            // agree on size, and rows with 8 do not.
            r.dm.dmPaperSize = DMPAPER_A4;
            r.pd.pdTrayField[DRVTRAY_OPTION] = DRVTRAY_OPTTRAY(1);
            r.pd.pdTrayField[DRVTRAY_BASE] = 0;
            // The arrays count from zero, so entry 0 describes option tray 1, the tray that the
            // rows name.
            r.pd.pdOptionTrayPaper[0] = c.trayPaper;
            r.pd.pdOptionTrayMedia[0] = c.trayMedia;
            // 5 is neither of the two valid results, so the flag must be written even when there
            // is no mismatch.
            r.pd.pdTrayMismatch = 5;
        });
        EXPECT_EQ(d.pd.pdTrayMismatch, c.mismatch);
        EXPECT_EQ(d.pd.pdMediaType, c.media);
    }
}

TEST_F(ReviseTest, PrinterSideCollation) {
    struct Case {
        int model;
        BYTE sortStack;
        DWORD output;
        BYTE after;
        bool collate;
    } const kCases[] = {
        {MODEL_K10, 0x81, 0, 0x01, true},   {MODEL_K10, 0x82, 0x20, 0x02, true},
        {MODEL_K10, 0x00, 0x20, 1, false},  {MODEL_K20, 0x02, 0x80, 1, false},
        {MODEL_K20, 0x01, 0x200, 0, false}, {MODEL_K30, 0x00, 0x80, 1, false},
        {MODEL_K30, 0x00, 0x20, 0, false},  {MODEL_C10, 0x01, 0x80, 0, false},
    };
    // A set 0x80 bit in pdSortStack is moved into dmCollate: 0x81 becomes 0x01 with collation on.
    // Without that bit the old value does not count, and model and output option decide: K20 turns
    // 0x02 into 1 with option 0x80, but 0x01 into 0 with option 0x200.
    for (const Case& c : kCases) {
        DRVDEVMODE d = Revised(c.model, [&](DRVDEVMODE& r) {
            r.pd.pdSortStack = c.sortStack;
            r.pd.pdOutputOption = c.output;
            // Collation starts cleared, so a set bit in the result can only come from the
            // revision.
            r.dm.dmCollate = 0;
        });
        EXPECT_EQ(d.pd.pdSortStack, c.after) << tqtest::ModelShortName(c.model);
        EXPECT_EQ(d.dm.dmCollate & 1, c.collate ? 1 : 0);
    }
}

TEST_F(ReviseTest, K30OutputUnitAndReverseOrder) {
    struct Case {
        DWORD output, media;
        BYTE unitOff, reverse, duplex, finish, sortStack;
        DWORD flags;
        BYTE unitAfter, reverseAfter;
    } const kCases[] = {
        {0x00, 1, 1, 1, 1, 0, 0, 0, 1, 0},
        {0x00, 1, 1, 1, 1, 0, 0, DRVFUNC_K30REVERSEDUPLEX, 1, 1},
        {0x80, 1, 1, 0, 0, 1, 0, 0, 0, 0},
        {0x80, 1, 1, 0, 0, 0, 0x81, 0, 0, 0},
        {0x80, 1, 1, 1, 1, 0, 0, 0, 1, 0},
        {0x80, 1, 1, 1, 1, 1, 0, 0, 1, 1},
        {0x80, 1, 0, 0, 1, 0, 0, 0, 1, 0},
        {0x80, 1, 0, 1, 0, 0, 0, 0, 1, 1},
        {0x80, 1, 0, 1, 1, 0, 0, 0, 1, 0},
        {0x80, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {0x80, 257, 1, 0, 0, 1, 0, 0, 1, 1},
        {0x80, 263, 1, 0, 0, 0, 0, 0, 1, 0},
        {0x80, 272, 0, 1, 0, 0, 0, 0, 1, 1},
        {0x80, 272, 0, 1, 0, 0, 0x82, 0, 0, 1},
        {0x80, 2, 0, 1, 1, 0, 0, 0, 0, 1},
    };
    int row = 0;
    // Many rows come in pairs that differ in one input. Rows 0 and 1 show that the function flag
    // keeps reverse order under duplex. Rows 2 and 10 differ only in media: with 1 the unit is
    // switched on, and with 257 it stays off and reverse order is set. Rows 12 and 13 show that
    // sort value 0x82 keeps the unit on for media 272.
    for (const Case& c : kCases) {
        // The trace is the row's index from zero, because the rows carry no name of their own.
        SCOPED_TRACE(row++);
        DRVDEVMODE d = Revised(MODEL_K30, [&](DRVDEVMODE& r) {
            r.pd.pdOutputOption = c.output;
            r.pd.pdMediaType = c.media;
            r.pd.pdOutputUnitOff = c.unitOff;
            r.pd.pdReverseOrder = c.reverse;
            r.pd.pdDuplexFlags = c.duplex;
            r.pd.pdFinishOn = c.finish;
            r.pd.pdSortStack = c.sortStack;
            r.pd.pdFunctionFlags = c.flags;
        });
        EXPECT_EQ(d.pd.pdOutputUnitOff, c.unitAfter);
        EXPECT_EQ(d.pd.pdReverseOrder, c.reverseAfter);
    }
}

TEST_F(ReviseTest, K10DuplexDropsReverseOrderAndTurnsFinishing) {
    // A3 in tray 1, fed with edge 1; with duplex the table gives kind 1 at
    // position 2 in portrait and kind 2 at position 1 in landscape.
    struct Case {
        short orientation;
        BYTE kind, position, bindEdge;
        BYTE finishAfter, positionAfter;
    } const kCases[] = {
        {DMORIENT_PORTRAIT, 1, 1, 1, 1, 2},  {DMORIENT_PORTRAIT, 1, 1, 2, 0, 0},
        {DMORIENT_PORTRAIT, 1, 2, 3, 1, 2},  {DMORIENT_LANDSCAPE, 2, 2, 3, 0, 0},
        {DMORIENT_LANDSCAPE, 2, 2, 2, 1, 1},
    };
    int row = 0;
    // Finishing survives only where the requested edge fits the turned sheet. Portrait kind 1 at
    // position 1 with edge 1 moves to position 2; the same request with edge 2 is switched off.
    for (const Case& c : kCases) {
        SCOPED_TRACE(row++);
        DRVDEVMODE d = Revised(MODEL_K10, [&](DRVDEVMODE& r) {
            r.pd.pdDuplexFlags = DRVDUP_ON;
            r.pd.pdReverseOrder = 1;
            r.pd.pdFinishOn = 1;
            r.pd.pdFinishKind = c.kind;
            r.pd.pdFinishPosition = c.position;
            r.pd.pdBindEdge = c.bindEdge;
            r.dm.dmOrientation = c.orientation;
            // Input, output and tray 1 all hold A3, so that the feed edge set below is the one
            // that applies to this job.
            r.dm.dmPaperSize = r.pd.pdOutputPaper = DMPAPER_A3;
            r.dm.dmDefaultSource = DRVSRC_TRAY1;
            r.pd.pdBaseTrayPaper[0] = DMPAPER_A3;
            r.pd.pdTrayFeed[DRVTRAY_BASE] = 0;
        });
        // Reverse order is dropped in every row, including those where finishing is lost.
        EXPECT_EQ(d.pd.pdReverseOrder, 0);
        EXPECT_EQ(d.pd.pdFinishOn, c.finishAfter);
        // When finishing is switched off its position is cleared as well, so the rows that expect
        // 0 for one expect 0 for both.
        EXPECT_EQ(d.pd.pdFinishPosition, c.positionAfter);
    }
    // Without reverse order the finishing stays as it is.
    DRVDEVMODE d = Revised(MODEL_K10, [](DRVDEVMODE& r) {
        r.pd.pdDuplexFlags = DRVDUP_ON;
        r.pd.pdFinishOn = 1;
        r.pd.pdFinishKind = 1;
        r.pd.pdFinishPosition = 1;
    });
    // The first row above turned this same kind and position into position 2. Here it must stay 1.
    EXPECT_EQ(d.pd.pdFinishPosition, 1);
}

}  // namespace
