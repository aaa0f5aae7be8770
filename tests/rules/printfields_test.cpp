// Print-time derived fields of the settings record.
#include "printfields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "defaults.h"
#include "paper.h"
#include "support/model_records.h"
#include "support/temp_root.h"

namespace {

// Use selects the model, Record builds a page for it, the test changes single fields and
// DmFinalizeDevMode derives the rest. Calling Record before Use would hand on a null globals_.
class PrintFieldsTest : public tqtest::RootTest {
protected:
    // globals_ points into the record that rec_ owns, so a second call frees the old model and
    // leaves earlier copies of the pointer dangling.
    void Use(int index) {
        rec_ = tqtest::MakeModelRecord(index);
        globals_ = &rec_->globals;
    }

    // A default record of the model with the given page, as the merge leaves
    // it before the derived fields.
    DRVDEVMODE Record(short paper, short orientation, short dpi = 600) {
        DRVDEVMODE r;
        // Gives a known value to bytes that the default builder might leave alone.
        std::memset(&r, 0, sizeof r);
        DmBuildDefaultDevModeNoIni(globals_, &r);
        r.dm.dmOrientation = orientation;
        r.dm.dmPrintQuality = r.dm.dmYResolution = dpi;
        DmSetPaperSize(globals_, &r, paper);
        DmSetOutputPaper(globals_, &r, paper);
        return r;
    }

    std::unique_ptr<tqtest::ModelRecord> rec_;
    DRVGLOBALS* globals_ = nullptr;
};

TEST_F(PrintFieldsTest, A4PortraitAt600Dpi) {
    Use(MODEL_K10);
    DRVDEVMODE r = Record(DMPAPER_A4, DMORIENT_PORTRAIT);
    EXPECT_EQ(DmFinalizeDevMode(globals_, &r), r.pd.pdDriverDir);
    // 297 mm x 600 / 25.4 is 7015.7 and 210 mm gives 4960.6, so pixel counts are cut and not
    // rounded.
    EXPECT_EQ(r.pd.pdPaperLengthPx, 7015);
    EXPECT_EQ(r.pd.pdPaperWidthPx, 4960);
    EXPECT_EQ(r.pd.pdPrintTop, 119);
    EXPECT_EQ(r.pd.pdPrintLeft, 119);
    EXPECT_EQ(r.pd.pdEdgeMargin1, 119);
    EXPECT_EQ(r.pd.pdTargetLengthPx, r.pd.pdOutputLengthPx);
    EXPECT_EQ(r.pd.pdTargetWidthPx, r.pd.pdOutputWidthPx);
    EXPECT_EQ(std::u16string(r.pd.pdDriverDir),
              u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3");
}

TEST_F(PrintFieldsTest, PostcardMarginsByVariantAndResolution) {
    struct Case {
        BYTE variant;
        short dpi;
        SHORT margin;
    } const kCases[] = {{1, 300, 59}, {1, 600, 119}, {2, 300, 60}, {2, 600, 120}};
    // Variant and resolution choose the margin together. Variant 1 goes from 59 to 119, which is
    // not twice 59, so the margin for one resolution cannot be scaled from the other.
    Use(MODEL_K10);
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.variant) + " " + std::to_string(c.dpi));
        DRVDEVMODE r = Record(DMPAPER_JAPANESE_POSTCARD, DMORIENT_PORTRAIT, c.dpi);
        // The variant has to be in place before the call, which reads it to choose the margin.
        r.pd.pdPaperBits = c.variant;
        DmFinalizeDevMode(globals_, &r);
        EXPECT_TRUE(r.pd.pdPaperBits & DRVPB_POSTCARD);
        EXPECT_EQ(r.pd.pdEdgeMargin1, c.margin);
        EXPECT_EQ(r.pd.pdEdgeMargin2, c.margin);
    }
    // Another paper clears the bit; models without postcard margins keep it.
    DRVDEVMODE r = Record(DMPAPER_A4, DMORIENT_PORTRAIT);
    r.pd.pdPaperBits = DRVPB_NORMAL | DRVPB_POSTCARD;
    DmFinalizeDevMode(globals_, &r);
    EXPECT_FALSE(r.pd.pdPaperBits & DRVPB_POSTCARD);
    Use(MODEL_A10);
    r = Record(DMPAPER_A4, DMORIENT_PORTRAIT);
    r.pd.pdPaperBits = DRVPB_NORMAL | DRVPB_POSTCARD;
    DmFinalizeDevMode(globals_, &r);
    EXPECT_TRUE(r.pd.pdPaperBits & DRVPB_POSTCARD);
}

TEST_F(PrintFieldsTest, UserSizePixelsFollowOrientation) {
    Use(MODEL_K10);
    for (short orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
        DRVDEVMODE r = Record(DMPAPER_A4, orientation);
        r.dm.dmPaperSize = DRVPAPER_USER;
        // Tenths of a millimetre: 254 by 127 mm, which is 10 by 5 inches.
        r.dm.dmPaperLength = 2540;
        r.dm.dmPaperWidth = 1270;
        // The resolutions differ so that a mix-up shows: lengths use dmYResolution, widths
        // dmPrintQuality. Portrait gives 10 x 600 = 6000 and 5 x 300 = 1500. Landscape swaps the
        // sides but not the resolutions, so it gives 5 x 600 = 3000 and 10 x 300 = 3000.
        r.dm.dmYResolution = 600;
        r.dm.dmPrintQuality = 300;
        DmFinalizeDevMode(globals_, &r);
        bool portrait = orientation == DMORIENT_PORTRAIT;
        EXPECT_EQ(r.pd.pdPaperLengthPx, portrait ? 6000 : 3000);
        EXPECT_EQ(r.pd.pdPaperWidthPx, portrait ? 1500 : 3000);
    }
}

TEST_F(PrintFieldsTest, WideUserSizeIsCentredOnTheWidestPaper) {
    struct Case {
        int model;
        short width;
        SHORT left;
    } const kCases[] = {{MODEL_K10, 3100, 153}, {MODEL_K20, 2971, 0}, {MODEL_K30, 3300, 89}};
    // The left edge is half the spare width. At 600 dpi, 153 pixels are about 6.5 mm, so a 310 mm
    // page leaves about 13 mm of the widest K10 paper. The K20 case has nothing to spare and
    // starts at 0.
    for (const Case& c : kCases) {
        SCOPED_TRACE(tqtest::ModelShortName(c.model));
        Use(c.model);
        DRVDEVMODE r = Record(DMPAPER_A4, DMORIENT_PORTRAIT);
        r.dm.dmPaperSize = DRVPAPER_USER;
        r.dm.dmPaperLength = 4000;
        r.dm.dmPaperWidth = c.width;
        // A marker: this path sets the print origin but must not touch the edge margin.
        r.pd.pdEdgeMargin1 = 33;
        DmFinalizeDevMode(globals_, &r);
        EXPECT_EQ(r.pd.pdPrintTop, 0);
        EXPECT_EQ(r.pd.pdPrintLeft, c.left);
        EXPECT_EQ(r.pd.pdEdgeMargin1, 33);
    }
}

TEST_F(PrintFieldsTest, TwoUpArrangement) {
    // Portrait ends with one column of two rows, landscape with two columns of one row. A request
    // for the other shape is turned and its layout code translated: 2 x 1 with layout 1 becomes 1
    // x 2 with layout 4 in portrait, and 1 x 2 with layout 3 becomes 2 x 1 with layout 1 in
    // landscape. A 2 x 2 grid passes unchanged.
    struct Case {
        short orientation;
        BYTE columns, rows, layout;
        BYTE columnsAfter, rowsAfter, layoutAfter;
    } const kCases[] = {
        {DMORIENT_PORTRAIT, 2, 1, 1, 1, 2, 4},  {DMORIENT_LANDSCAPE, 2, 1, 1, 2, 1, 1},
        {DMORIENT_LANDSCAPE, 1, 2, 3, 2, 1, 1}, {DMORIENT_PORTRAIT, 1, 2, 3, 1, 2, 3},
        {DMORIENT_PORTRAIT, 2, 2, 2, 2, 2, 2},
    };
    Use(MODEL_K10);
    for (const Case& c : kCases) {
        DRVDEVMODE r = Record(DMPAPER_A4, c.orientation);
        r.pd.pdNupOn = 1;
        r.pd.pdNupColumns = c.columns;
        r.pd.pdNupRows = c.rows;
        r.pd.pdNupLayout = c.layout;
        DmFinalizeDevMode(globals_, &r);
        EXPECT_EQ(r.pd.pdNupColumns, c.columnsAfter);
        EXPECT_EQ(r.pd.pdNupRows, c.rowsAfter);
        EXPECT_EQ(r.pd.pdNupLayout, c.layoutAfter);
    }
}

TEST_F(PrintFieldsTest, PageAngleByRotationIndex) {
    // Index (orientation - 1) + 2 x feed code + 4 x two-up. A3 feeds short
    // edge first (feed code 0), A4 long edge first (1).
    const SHORT kB10[8] = {0, 90, 270, 0, 90, 0, 0, 270};
    // Differs from the B models at indexes 2 and 7, with 90 in place of 270.
    const SHORT kOther[8] = {0, 90, 90, 0, 90, 0, 0, 90};
    for (int model : {MODEL_B10, MODEL_B20, MODEL_C10, MODEL_A20}) {
        Use(model);
        const SHORT* angles = model == MODEL_B10 || model == MODEL_B20 ? kB10 : kOther;
        for (int index = 0; index < 8; ++index) {
            SCOPED_TRACE(std::string(tqtest::ModelShortName(model)) + " " + std::to_string(index));
            // Takes the index apart again: 5 is 1 + 2 x 0 + 4, a landscape A3 page with two-up,
            // for which both tables hold 0.
            short orientation = static_cast<short>(index % 2 + 1);
            BYTE feed = (index / 2) % 2;
            DRVDEVMODE r = Record(feed ? DMPAPER_A4 : DMPAPER_A3, orientation);
            r.pd.pdNupOn = index >= 4;
            r.pd.pdNupColumns = 2;
            DmFinalizeDevMode(globals_, &r);
            EXPECT_EQ(r.pd.pdFeedCode, feed);
            EXPECT_EQ(r.pd.pdPageAngle, angles[index]);
        }
    }
}

TEST_F(PrintFieldsTest, PosterSheetOrientationAndSource) {
    struct Case {
        BYTE mode;
        short orientation;
        SHORT posterOrientation;
        bool source;
    } const kCases[] = {
        {2, DMORIENT_PORTRAIT, 2, true},    {8, DMORIENT_LANDSCAPE, 1, true},
        {4, DMORIENT_PORTRAIT, 1, true},    {16, DMORIENT_LANDSCAPE, 2, true},
        {64, DMORIENT_LANDSCAPE, 2, false},
    };
    // Modes 2 and 8 turn the sheet against the page, so portrait gives 2 and landscape gives 1.
    // Modes 4, 16 and 64 keep the page's orientation.
    Use(MODEL_K10);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        DRVDEVMODE r = Record(DMPAPER_A4, c.orientation);
        r.pd.pdPosterMode = c.mode;
        r.pd.pdPosterPaper = DMPAPER_A3;
        // A marker that mode 64 must leave, while the other modes replace it with the page length.
        r.pd.pdPosterSrcLengthPx = 5;
        DmFinalizeDevMode(globals_, &r);
        EXPECT_EQ(r.pd.pdPosterOrientation, c.posterOrientation);
        EXPECT_EQ(r.pd.pdPosterSrcLengthPx, c.source ? r.pd.pdPageLengthPx : 5);
        // The expected size is asked for in the poster's orientation, not the page's; y is the
        // length and x the width.
        PAPERPAIR size = DmGetPaperSize(globals_, &r, DMPAPER_A3, c.posterOrientation);
        EXPECT_EQ(r.pd.pdPosterLength, size.y);
        EXPECT_EQ(r.pd.pdPosterWidth, size.x);
    }
    // Without a poster mode the poster fields stay.
    DRVDEVMODE r = Record(DMPAPER_A4, DMORIENT_PORTRAIT);
    r.pd.pdPosterOrientation = 9;
    r.pd.pdPosterLength = 9;
    DmFinalizeDevMode(globals_, &r);
    EXPECT_EQ(r.pd.pdPosterOrientation, 9);
    EXPECT_EQ(r.pd.pdPosterLength, 9);
}

TEST_F(PrintFieldsTest, BookletSheetLiesAcrossThePage) {
    Use(MODEL_K10);
    DRVDEVMODE r = Record(DMPAPER_A4, DMORIENT_PORTRAIT);
    r.pd.pdBookletFlags = DRVBOOK_ON;
    r.pd.pdBookletPaper = DMPAPER_A3;
    DmFinalizeDevMode(globals_, &r);
    // A portrait page gets a landscape sheet, so the length is the short side of A3: 2970 by 4200
    // tenths of a millimetre.
    EXPECT_EQ(r.pd.pdBookletOrientation, 2);
    EXPECT_EQ(r.pd.pdBookletLength, 2970);
    EXPECT_EQ(r.pd.pdBookletWidth, 4200);
    PAPERPAIR px = DmGetPrintablePixels(globals_, &r, DMPAPER_A3, 2);
    EXPECT_EQ(r.pd.pdBookletLengthPx, px.y);
    EXPECT_EQ(r.pd.pdBookletWidthPx, px.x);
}

}  // namespace
