// Paper geometry and paper rules: metrics for every paper of the model, the
// page and output paper, fit-to-page and poster percentages, feed codes,
// rotation and the paper lists.
#include "paper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "support/model_records.h"

// Found by argument lookup: PAPERPAIR lives in the global namespace.
static bool operator==(const PAPERPAIR& a, const PAPERPAIR& b) { return a.x == b.x && a.y == b.y; }

// When an expectation fails, gtest prints the pair through this operator instead of as raw bytes.
// Like the comparison above it has to stay in the global namespace, because lookup by argument
// type does not search the unnamed namespace below.
static std::ostream& operator<<(std::ostream& os, const PAPERPAIR& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}

namespace {

using tqtest::kAllModels;
using tqtest::MakeModelRecord;
using tqtest::ModelShortName;

// Papers of this build's tables that the lists do not offer, and papers
// without any geometry.
const int kUnlistedWithGeometry[] = {6, 7, 14, 680, 681, 518, 668, 669};
// For these codes the metrics calls answer (0, 0), and the scale test uses them to reach the zero
// page size that must not become a divisor.
const int kWithoutGeometry[] = {666, 667, 670, 671, 692, 693};

// Builds the expected pair in the order the metrics calls use, horizontal extent first, so
// landscape A4 is P(2970, 2100).
PAPERPAIR P(LONG x, LONG y) { return PAPERPAIR{x, y}; }

// A record as the merge leaves it: portrait, 600 dpi, normal geometry, tray 1
// installed with plain paper.
class PaperTest : public ::testing::Test {
protected:
    // Tests that need another model call UseModel again, which throws away this K10 record.
    void SetUp() override { UseModel(MODEL_K10); }

    // Replaces the model and resets the whole record, so it must come before a test sets its own
    // fields or changes limits through M(). The old model is freed here, so pointers and
    // references taken earlier from G(), M() or Row() are then dangling.
    void UseModel(int index) {
        model_ = MakeModelRecord(index);
        // Everything not assigned below is zero: no fields flagged, n-up, posters, duplex and
        // finishing off, no option or special tray installed, and empty page and output sizes.
        // Several tests rely on these zeros as their starting state.
        std::memset(&rec_, 0, sizeof(rec_));
        rec_.dm.dmOrientation = DMORIENT_PORTRAIT;
        rec_.dm.dmPrintQuality = 600;
        rec_.dm.dmYResolution = 600;
        rec_.dm.dmPaperSize = DMPAPER_A4;
        rec_.dm.dmDefaultSource = DRVSRC_AUTO;
        rec_.pd.pdPaperBits = DRVPB_NORMAL;
        rec_.pd.pdMediaType = DRVMEDIA_PLAIN;
        rec_.pd.pdTrayField[DRVTRAY_BASE] = DRVTRAY_TRAY1;
        // Plain in all sixteen slots of the three groups matches pdMediaType, so under the
        // automatic source a tray is not refused for its media unless a test changes one side.
        for (int i = 0; i < 16; ++i) {
            rec_.pd.pdBaseTrayMedia[i] = DRVMEDIA_PLAIN;
            rec_.pd.pdOptionTrayMedia[i] = DRVMEDIA_PLAIN;
            rec_.pd.pdSpecialTrayMedia[i] = DRVMEDIA_PLAIN;
        }
    }

    // G() is what the calls under test receive, while M() gives the same model for writing.
    // Changes made through M(), such as mrMaxUserWidth or mrUnitFlags, are seen by calls that get
    // G().
    const DRVGLOBALS* G() const { return &model_->globals; }
    MODELREC& M() { return model_->model; }

    // Owns the model that G() and M() point into; a fresh one for each test and each UseModel call
    // keeps edits to the tables from leaking into other cases.
    std::unique_ptr<tqtest::ModelRecord> model_;
    DRVDEVMODE rec_;
};

// The model's own row for a paper, found independently of the code under test.
const PAPERGEOM* Row(const MODELREC& m, int paper, int dpi) {
    // Any resolution but 600 selects the 300-dpi table, the same choice the calls under test are
    // expected to make.
    const PAPERGEOM* table = dpi == 600 ? m.mrGeom600 : m.mrGeom300;
    // The scan covers the whole geometry table, not just the offered papers, and the first row
    // with the code wins.
    for (int i = 0; i < MR_GEOMETRY; ++i) {
        if (table[i].mgPaper == paper) {
            return &table[i];
        }
    }
    // Callers must check for null before they read the row; the tests do so with ASSERT_NE, which
    // leaves the test at once.
    return nullptr;
}

// ---------------------------------------------------------------- metrics

TEST_F(PaperTest, MetricsOfEveryPaperAtBothResolutionsAndOrientations) {
    // The expected values come from the model's own tables, so this test proves that the right
    // column is chosen for each kind, set and orientation. It cannot notice a wrong number in a
    // table; the literal values in the next test do that for a few papers.
    const MODELREC& m = M();
    for (int i = 0; i < m.mrPaperCount; ++i) {
        int paper = static_cast<int>(m.mrPapers[i].miValue);
        for (int dpi : {300, 600}) {
            const PAPERGEOM* g = Row(m, paper, dpi);
            ASSERT_NE(g, nullptr) << paper;
            for (int bits : {DRVPB_NORMAL, DRVPB_ALTERNATE}) {
                // Each row carries two sets of pixel columns, and the paper bits choose between
                // them. The physical size has a single set, which is why the two size checks below
                // ignore this flag.
                bool alt = bits == DRVPB_ALTERNATE;
                SCOPED_TRACE(testing::Message()
                             << "paper " << paper << " dpi " << dpi << " bits " << bits);
                PAPERPAIR page = alt ? P(g->mgPageWAlt, g->mgPageHAlt) : P(g->mgPageW, g->mgPageH);
                EXPECT_EQ(P(g->mgWidth, g->mgLength),
                          DmGetPaperMetrics(G(), paper, DMPM_SIZE, bits, 1, dpi));
                // In landscape the size is the same pair with its sides exchanged, so no separate
                // columns are needed.
                EXPECT_EQ(P(g->mgLength, g->mgWidth),
                          DmGetPaperMetrics(G(), paper, DMPM_SIZE, bits, 2, dpi));
                EXPECT_EQ(page, DmGetPaperMetrics(G(), paper, DMPM_PAGE, bits, 1, dpi));
                // The full page in pixels also turns by a plain exchange of its sides.
                EXPECT_EQ(P(page.y, page.x),
                          DmGetPaperMetrics(G(), paper, DMPM_PAGE, bits, 2, dpi));
                EXPECT_EQ(alt ? P(g->mgPrnWAlt, g->mgPrnHAlt) : P(g->mgPrnW, g->mgPrnH),
                          DmGetPaperMetrics(G(), paper, DMPM_PRINTABLE, bits, 1, dpi));
                // The printable area does not turn by exchange: landscape has columns of its own
                // (mgPrnWL, mgPrnHL and their alternates), so exchanging the portrait pair would
                // be the wrong expectation.
                EXPECT_EQ(alt ? P(g->mgPrnWLAlt, g->mgPrnHLAlt) : P(g->mgPrnWL, g->mgPrnHL),
                          DmGetPaperMetrics(G(), paper, DMPM_PRINTABLE, bits, 2, dpi));
                EXPECT_EQ(alt ? P(g->mgOrgXAlt, g->mgOrgYAlt) : P(g->mgOrgX, g->mgOrgY),
                          DmGetPaperMetrics(G(), paper, DMPM_OFFSET, bits, 1, dpi));
                // Offsets follow the same pattern as the printable area and have separate
                // landscape columns.
                EXPECT_EQ(alt ? P(g->mgOrgXLAlt, g->mgOrgYLAlt) : P(g->mgOrgXL, g->mgOrgYL),
                          DmGetPaperMetrics(G(), paper, DMPM_OFFSET, bits, 2, dpi));
                // The printable area lies on the page, as oriented.
                PAPERPAIR prn = DmGetPaperMetrics(G(), paper, DMPM_PRINTABLE, bits, 2, dpi);
                // Here prn is the landscape area while page is still the portrait pair, so the
                // width is compared with page.y and the height with page.x.
                EXPECT_LE(prn.x, page.y);
                EXPECT_LE(prn.y, page.x);
            }
        }
    }
}

// Literal numbers pin the table contents as well as the wrappers that take resolution and paper
// bits from the record. Sizes are in tenths of a millimetre, so A4 is 2970 by 2100 in landscape;
// the other values are pixels.
TEST_F(PaperTest, KnownValuesOfTheTables) {
    EXPECT_EQ(P(2970, 2100), DmGetPaperSize(G(), &rec_, DMPAPER_A4, 2));
    EXPECT_EQ(P(4680, 6799), DmGetPrintablePixels(G(), &rec_, DMPAPER_A4, 1));
    // The alternate set moves the printable area of A4 from 4680 x 6799 to 4720 x 6774. The values
    // agree with each other: 6774 plus the offset of 120 at both ends gives the page length of
    // 7014.
    rec_.pd.pdPaperBits = DRVPB_ALTERNATE;
    EXPECT_EQ(P(4720, 6774), DmGetPrintablePixels(G(), &rec_, DMPAPER_A4, 1));
    EXPECT_EQ(P(120, 120), DmGetPrintableOffset(G(), &rec_, DMPAPER_A4, 1));
    EXPECT_EQ(P(7014, 4962), DmGetPagePixels(G(), &rec_, DMPAPER_A4, 2));
    rec_.pd.pdPaperBits = DRVPB_NORMAL | DRVPB_POSTCARD;  // only bits 0-1 choose the set
    // At 300 dpi paper 8 has a printable area of 3360 x 4860, half of the 6720 x 9720 expected at
    // 600 dpi in the output paper test.
    rec_.dm.dmPrintQuality = 300;
    EXPECT_EQ(P(3360, 4860), DmGetPrintablePixels(G(), &rec_, 8, 1));
    EXPECT_EQ(P(180, 48), DmGetPrintableOffset(G(), &rec_, DRVPAPER_12X18, 2));
    // Any resolution but 600 takes the 300-dpi table; the size always does.
    rec_.dm.dmPrintQuality = 1200;
    EXPECT_EQ(P(3360, 4860), DmGetPrintablePixels(G(), &rec_, 8, 1));
    EXPECT_EQ(P(2970, 4200), DmGetPaperSize(G(), &rec_, 8, 1));
    // Driver papers outside the lists have rows too.
    EXPECT_EQ(P(2096, 3302), DmGetPaperSize(G(), &rec_, DRVPAPER_8_25X13, 1));
    EXPECT_EQ(P(1056, 2404), DmGetPaperSize(G(), &rec_, DRVPAPER_668, 1));
}

TEST_F(PaperTest, PapersWithoutGeometryGiveZeros) {
    for (int paper : kWithoutGeometry) {
        // Walks the kinds by number, which needs DMPM_SIZE to DMPM_OFFSET to be consecutive
        // values.
        for (int kind = DMPM_SIZE; kind <= DMPM_OFFSET; ++kind) {
            EXPECT_EQ(P(0, 0), DmGetPaperMetrics(G(), paper, kind, 1, 1, 600)) << paper;
            EXPECT_EQ(P(0, 0), DmGetPaperMetrics(G(), paper, kind, 2, 2, 300)) << paper;
        }
    }
    // The user size has no table row either, since its dimensions live in the record and this call
    // is not given one.
    EXPECT_EQ(P(0, 0), DmGetPaperMetrics(G(), DRVPAPER_USER, DMPM_SIZE, 1, 1, 600));
    EXPECT_EQ(P(0, 0), DmGetPaperMetrics(nullptr, DMPAPER_A4, DMPM_SIZE, 1, 1, 600));
    // Zeroed globals carry no model, and the call must answer with zeros just as it does for a
    // null pointer.
    DRVGLOBALS empty = {};
    EXPECT_EQ(P(0, 0), DmGetPaperMetrics(&empty, DMPAPER_A4, DMPM_SIZE, 1, 1, 600));
    // Without a record there is no resolution and no paper bits to choose a table by, so the
    // printable area is zero. The size needs neither, which is why the next call still succeeds
    // with a null record.
    EXPECT_EQ(P(0, 0), DmGetPrintablePixels(G(), nullptr, DMPAPER_A4, 1));
    EXPECT_EQ(P(2100, 2970), DmGetPaperSize(G(), nullptr, DMPAPER_A4, 1))
        << "the record is not read";
    // Any other kind answers with the orientation.
    EXPECT_EQ(P(2, 2), DmGetPaperMetrics(G(), DMPAPER_A4, 0, 1, 2, 600));
    EXPECT_EQ(P(1, 1), DmGetPaperMetrics(G(), DMPAPER_A4, 5, 1, 1, 600));
}

// ---------------------------------------------------------------- page paper

struct SetPaperCase {
    // The code passed to DmSetPaperSize, which may differ from the code left in the record.
    int paper;
    int orientation;
    short expectSize;   // dmPaperSize
    bool expectFields;  // DM_PAPERLENGTH and DM_PAPERWIDTH set
    // Expected page fields as oriented: landscape A4 has length 2100 and width 2970. The pixel
    // pair is the printable area at 600 dpi, not the full sheet.
    SHORT length, width, lengthPx, widthPx;
};

// Three outcomes are covered. An offered code such as 257 is stored as it is; codes outside the
// offered list leave A4 in dmPaperSize but still give their own size to the page fields; and 518,
// 668 and 666 also go into dmPaperLength and dmPaperWidth with both field bits set.
TEST_F(PaperTest, SetPaperSizeForTableCodes) {
    const SetPaperCase cases[] = {
        {DMPAPER_A4, 1, 9, false, 2970, 2100, 6799, 4680},
        {DMPAPER_A4, 2, 9, false, 2100, 2970, 4680, 6799},
        {DRVPAPER_12X18, 1, 257, false, 4570, 3050, 10320, 7008},
        {DRVPAPER_8_25X13, 1, 9, false, 3302, 2096, 7600, 4750},  // not offered
        {DRVPAPER_8X13, 2, 9, false, 2032, 3302, 4592, 7552},
        {DRVPAPER_518, 1, 9, true, 2100, 1480, 4960, 3496},
        {DRVPAPER_668, 2, 9, true, 1056, 2404, 2474, 5700},
        {DRVPAPER_666, 1, 9, true, 0, 0, 0, 0},  // no geometry
        {7, 1, 9, false, 2667, 1842, 6100, 4050},
    };
    // The record is not reset between cases. The 8.25 x 13 case follows one that leaves 257 in
    // dmPaperSize, so its expected 9 has to be written by the call and cannot be a leftover.
    for (const SetPaperCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "paper " << c.paper << " orientation " << c.orientation);
        rec_.dm.dmOrientation = static_cast<short>(c.orientation);
        // Neither number is an expected result, so a call that leaves these fields alone fails:
        // they must end as the page size or as 0.
        rec_.dm.dmPaperLength = 1234;
        rec_.dm.dmPaperWidth = 567;
        // The two bits start in the opposite state to the expected one, so the call has to set or
        // clear them itself. DM_COPIES is there to show that clearing does not touch other bits.
        rec_.dm.dmFields = c.expectFields ? 0 : DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES;
        DmSetPaperSize(G(), &rec_, c.paper);
        EXPECT_EQ(c.expectSize, rec_.dm.dmPaperSize);
        EXPECT_EQ(c.length, rec_.pd.pdPageLength);
        EXPECT_EQ(c.width, rec_.pd.pdPageWidth);
        EXPECT_EQ(c.lengthPx, rec_.pd.pdPageLengthPx);
        EXPECT_EQ(c.widthPx, rec_.pd.pdPageWidthPx);
        DWORD bits = rec_.dm.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH);
        EXPECT_EQ(c.expectFields ? DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH) : 0u, bits);
        // For these codes the stored length and width are already turned: paper 668 in landscape
        // gives length 1056 and width 2404. The user size in the next test behaves differently and
        // keeps its stored pair unturned.
        EXPECT_EQ(c.expectFields ? c.length : 0, rec_.dm.dmPaperLength);
        EXPECT_EQ(c.expectFields ? c.width : 0, rec_.dm.dmPaperWidth);
        if (!c.expectFields) {
            EXPECT_TRUE(rec_.dm.dmFields & DM_COPIES) << "other fields stay";
        }
    }
}

// A requested user size together with the size kept after clamping and the resulting pixels. The
// kept pair is in the portrait sense; the pixel pair is as oriented.
struct UserSizeCase {
    int model;
    short maxWidth;  // mrMaxUserWidth for the case
    int orientation;
    int dpi;
    short length, width;          // requested
    short keptLength, keptWidth;  // dmPaperLength, dmPaperWidth after
    SHORT lengthPx, widthPx;      // pdPageLengthPx, pdPageWidthPx
};

// The size is clamped first and converted afterwards, with the fraction dropped. A request of 5000
// x 2000 is kept as 4320 x 2000, and 4320 x 600 / 254 = 10204.7 gives 10204. The lower limits show
// in 1000 x 500, which becomes 1480 x 900, or 3496 x 2125 pixels.
TEST_F(PaperTest, SetPaperSizeForTheUserSize) {
    const UserSizeCase cases[] = {
        {MODEL_K10, 2970, 1, 600, 5000, 2000, 4320, 2000, 10204, 4724},
        {MODEL_K10, 2970, 1, 600, 1000, 500, 1480, 900, 3496, 2125},
        {MODEL_K10, 2970, 2, 600, 3000, 2000, 3000, 2000, 4724, 7086},
        {MODEL_K10, 2970, 1, 300, 3000, 2000, 3000, 2000, 3543, 2362},
        // Wider limits: the width pixels are capped on K10, K20 and K30 only.
        {MODEL_K10, 3300, 1, 600, 3000, 3300, 3000, 3300, 7086, 7015},
        {MODEL_K20, 3300, 1, 600, 3000, 3300, 3000, 3300, 7086, 7015},
        {MODEL_K30, 3300, 1, 600, 3000, 3300, 3000, 3300, 7086, 7615},
        {MODEL_C10, 3300, 1, 600, 3000, 3300, 3000, 3300, 7086, 7795},
        {MODEL_K30, 3300, 2, 600, 3000, 3300, 3000, 3300, 7615, 7086},
    };
    for (const UserSizeCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << ModelShortName(c.model) << " " << c.length << " x " << c.width
                     << " orientation " << c.orientation << " dpi " << c.dpi);
        UseModel(c.model);
        // Must follow UseModel, which brings a new model with its own limit. Raising the limit to
        // 3300 lets the width reach 7795 pixels, beyond the caps of 7015 on K10 and K20 and 7615
        // on K30; at 2970 the caps would not be reached.
        M().mrMaxUserWidth = c.maxWidth;
        rec_.dm.dmOrientation = static_cast<short>(c.orientation);
        rec_.dm.dmPrintQuality = rec_.dm.dmYResolution = static_cast<short>(c.dpi);
        rec_.dm.dmPaperLength = c.length;
        rec_.dm.dmPaperWidth = c.width;
        DmSetPaperSize(G(), &rec_, DRVPAPER_USER);
        EXPECT_EQ(9, rec_.dm.dmPaperSize) << "256 is not in this build's list";
        // Clamped values are written back to the record, so a caller reads the size really used
        // and not the one requested.
        EXPECT_EQ(c.keptLength, rec_.dm.dmPaperLength);
        EXPECT_EQ(c.keptWidth, rec_.dm.dmPaperWidth);
        bool land = c.orientation == 2;
        // Orientation turns just the page fields. The pixel cap belongs to the paper's width and
        // turns with it: in the last case 7615 appears as the page length.
        EXPECT_EQ(land ? c.keptWidth : c.keptLength, rec_.pd.pdPageLength);
        EXPECT_EQ(land ? c.keptLength : c.keptWidth, rec_.pd.pdPageWidth);
        EXPECT_EQ(c.lengthPx, rec_.pd.pdPageLengthPx);
        EXPECT_EQ(c.widthPx, rec_.pd.pdPageWidthPx);
        EXPECT_EQ(DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH),
                  rec_.dm.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH));
    }
}

TEST_F(PaperTest, SetPaperSizeOfferedUserSizeAndMissingModel) {
    // Appends the user size to the offered list, so the same call now stores 256 where the
    // previous test got A4. The entry goes into the slot just past the current count, so the array
    // needs a spare place.
    M().mrPapers[M().mrPaperCount++] = MODELITEM{DRVPAPER_USER, 0};
    rec_.dm.dmPaperLength = 2000;
    rec_.dm.dmPaperWidth = 1000;
    DmSetPaperSize(G(), &rec_, DRVPAPER_USER);
    EXPECT_EQ(DRVPAPER_USER, rec_.dm.dmPaperSize);

    // Snapshot for the three calls below. Without a model or without a record DmSetPaperSize must
    // return early and leave the record as it was, not half updated.
    DRVDEVMODE before = rec_;
    DRVGLOBALS empty = {};
    DmSetPaperSize(&empty, &rec_, DMPAPER_A4);
    DmSetPaperSize(nullptr, &rec_, DMPAPER_A4);
    DmSetPaperSize(G(), nullptr, DMPAPER_A4);
    EXPECT_EQ(0, std::memcmp(&before, &rec_, sizeof(rec_)));
}

// Runs the real order of calls for each offered paper: the page is set first, then the output
// paper, then the scale, which reads what the first two left in the record.
TEST_F(PaperTest, PageAndOutputPaperOfEveryPaper) {
    const MODELREC& m = M();
    for (int i = 0; i < m.mrPaperCount; ++i) {
        int paper = static_cast<int>(m.mrPapers[i].miValue);
        for (int dpi : {300, 600}) {
            for (int o : {1, 2}) {
                SCOPED_TRACE(testing::Message()
                             << "paper " << paper << " dpi " << dpi << " orientation " << o);
                // The physical size is expected from the 300-dpi row at both resolutions; the
                // pixels come from the row for the current one. Since 300 is tried first, g and
                // size are then the same row, and the null check on g covers size as well.
                const PAPERGEOM* size = Row(m, paper, 300);
                const PAPERGEOM* g = Row(m, paper, dpi);
                ASSERT_NE(g, nullptr);
                bool land = o == 2;
                rec_.dm.dmOrientation = static_cast<short>(o);
                rec_.dm.dmPrintQuality = rec_.dm.dmYResolution = static_cast<short>(dpi);
                DmSetPaperSize(G(), &rec_, paper);
                EXPECT_EQ(paper, rec_.dm.dmPaperSize);
                EXPECT_EQ(land ? size->mgWidth : size->mgLength, rec_.pd.pdPageLength);
                EXPECT_EQ(land ? size->mgLength : size->mgWidth, rec_.pd.pdPageWidth);
                // Pixels in landscape come from the landscape columns, while the size above is the
                // portrait pair exchanged.
                EXPECT_EQ(land ? g->mgPrnHL : g->mgPrnH, rec_.pd.pdPageLengthPx);
                EXPECT_EQ(land ? g->mgPrnWL : g->mgPrnW, rec_.pd.pdPageWidthPx);
                EXPECT_EQ(0u, rec_.dm.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH));
                // With n-up off an offered paper is taken as it is and keeps the page's
                // orientation, so all four output fields must equal the page fields.
                DmSetOutputPaper(G(), &rec_, paper);
                EXPECT_EQ(paper, rec_.pd.pdOutputPaper);
                EXPECT_EQ(rec_.pd.pdPageLength, rec_.pd.pdOutputLength);
                EXPECT_EQ(rec_.pd.pdPageWidth, rec_.pd.pdOutputWidth);
                EXPECT_EQ(rec_.pd.pdPageLengthPx, rec_.pd.pdOutputLengthPx);
                EXPECT_EQ(rec_.pd.pdPageWidthPx, rec_.pd.pdOutputWidthPx);
                // A page fits its own paper at 100 %.
                EXPECT_EQ(100, DmComputeScale(G(), &rec_, paper));
                EXPECT_EQ(100, rec_.pd.pdScalePercent);
            }
        }
    }
}

// ---------------------------------------------------------------- output paper

TEST_F(PaperTest, SetOutputPaper) {
    // Paper 8 is offered, so its own size is used although the record's page is still A4: 4200 x
    // 2970 tenths of a millimetre and 9720 x 6720 pixels.
    DmSetOutputPaper(G(), &rec_, 8);
    EXPECT_EQ(8, rec_.pd.pdOutputPaper);
    EXPECT_EQ(4200, rec_.pd.pdOutputLength);
    EXPECT_EQ(2970, rec_.pd.pdOutputWidth);
    EXPECT_EQ(9720, rec_.pd.pdOutputLengthPx);
    EXPECT_EQ(6720, rec_.pd.pdOutputWidthPx);

    // A paper the model does not offer for output becomes A4, or Letter.
    DmSetOutputPaper(G(), &rec_, DRVPAPER_8_25X13);
    EXPECT_EQ(DMPAPER_A4, rec_.pd.pdOutputPaper);
    EXPECT_EQ(6799, rec_.pd.pdOutputLengthPx);
    M().mrUnitFlags = DRVUNIT_LETTER;
    DmSetOutputPaper(G(), &rec_, DRVPAPER_668);
    EXPECT_EQ(DMPAPER_LETTER, rec_.pd.pdOutputPaper);
    EXPECT_EQ(2794, rec_.pd.pdOutputLength);
    EXPECT_EQ(6319, rec_.pd.pdOutputLengthPx);

    // Two-up turns the output sheet.
    rec_.pd.pdNupOn = 1;
    rec_.pd.pdNupColumns = 2;
    rec_.pd.pdNupRows = 1;
    DmSetOutputPaper(G(), &rec_, DMPAPER_A4);
    EXPECT_EQ(2100, rec_.pd.pdOutputLength);
    EXPECT_EQ(2970, rec_.pd.pdOutputWidth);
    EXPECT_EQ(4680, rec_.pd.pdOutputLengthPx);
    EXPECT_EQ(6799, rec_.pd.pdOutputWidthPx);
    // Four-up does not.
    rec_.pd.pdNupRows = 2;
    DmSetOutputPaper(G(), &rec_, DMPAPER_A4);
    EXPECT_EQ(2970, rec_.pd.pdOutputLength);
}

TEST_F(PaperTest, SetOutputPaperUserSizeTakesThePage) {
    // The user size has no row to look up, so the output fields are taken from the page fields.
    // These must be filled before the call, which DmSetPaperSize does in normal use and this test
    // does by hand.
    rec_.pd.pdPageLength = 2500;
    rec_.pd.pdPageWidth = 1500;
    rec_.pd.pdPageLengthPx = 5905;
    rec_.pd.pdPageWidthPx = 3543;
    DmSetOutputPaper(G(), &rec_, DRVPAPER_USER);
    EXPECT_EQ(DRVPAPER_USER, rec_.pd.pdOutputPaper);
    EXPECT_EQ(2500, rec_.pd.pdOutputLength);
    EXPECT_EQ(1500, rec_.pd.pdOutputWidth);
    EXPECT_EQ(5905, rec_.pd.pdOutputLengthPx);
    EXPECT_EQ(3543, rec_.pd.pdOutputWidthPx);
}

// ---------------------------------------------------------------- fit to page

TEST_F(PaperTest, ComputeScaleA4OnA3StoresTruncatedReturnsRounded) {
    // The smaller of the two ratios decides, so that the whole page fits: 6720 / 4680 is 143.6 %
    // and 9720 / 6799 is 142.96 %. The field keeps the truncated 142 while the caller gets the
    // rounded 143, so the two must not be used as if they were equal.
    EXPECT_EQ(143, DmComputeScale(G(), &rec_, 8));
    EXPECT_EQ(142, rec_.pd.pdScalePercent);
    // A3 on A4: the width decides, 100 x 4680 / 6720 = 69.64.
    rec_.dm.dmPaperSize = 8;
    EXPECT_EQ(70, DmComputeScale(G(), &rec_, DMPAPER_A4));
    EXPECT_EQ(69, rec_.pd.pdScalePercent);
    // An output paper the model does not offer stands in as A4.
    rec_.dm.dmPaperSize = DMPAPER_A4;
    EXPECT_EQ(100, DmComputeScale(G(), &rec_, DRVPAPER_8_25X13));
    EXPECT_EQ(100, rec_.pd.pdScalePercent);
}

// Page and target in pixels, width before length, followed by the value kept in pdScalePercent and
// the value returned.
struct ScaleCase {
    SHORT pageW, pageL, targetW, targetL;
    int stored, returned;
};

// User-size page onto a user-size target, to reach exact and half-way ratios.
TEST_F(PaperTest, ComputeScaleRoundsToTheNearest) {
    // The pairs sit on the borders of rounding: 1005 / 3000 is 33.5 % and returns 34, while 1004 /
    // 3000 is 33.47 % and returns 33. In the last row 100 x 32767 / 7 = 468100 is returned in
    // full, but the field stops at 32767 instead of wrapping.
    const ScaleCase cases[] = {
        {1000, 1000, 1600, 1600, 160, 160},  // exact: no rounding up
        {3000, 3000, 1001, 1001, 33, 33},
        {3000, 3000, 1005, 1005, 33, 34},  // half way rounds up
        {3000, 3000, 1004, 2000, 33, 33},
        {2000, 1000, 3000, 1000, 100, 100},  // the length decides
        {2000, 1000, 3000, 999, 99, 100},
        {7, 3, 32767, 32767, 32767, 468100},  // stored value clamped to its field
    };
    // With the user size on both sides the call reads the pixel fields of the record instead of
    // the tables, so arbitrary ratios can be tried without a matching paper.
    rec_.dm.dmPaperSize = DRVPAPER_USER;
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.pageW << "x" << c.pageL << " on " << c.targetW << "x" << c.targetL);
        rec_.pd.pdPageWidthPx = c.pageW;
        rec_.pd.pdPageLengthPx = c.pageL;
        rec_.pd.pdOutputWidthPx = c.targetW;
        rec_.pd.pdOutputLengthPx = c.targetL;
        EXPECT_EQ(c.returned, DmComputeScale(G(), &rec_, DRVPAPER_USER));
        EXPECT_EQ(c.stored, rec_.pd.pdScalePercent);
    }
}

TEST_F(PaperTest, ComputeScaleWithoutGeometryNeverDivides) {
    for (int paper : kWithoutGeometry) {
        rec_.dm.dmPaperSize = static_cast<short>(paper);
        // A stale value that must be overwritten: 100 has to be stored as well as returned when no
        // ratio can be formed.
        rec_.pd.pdScalePercent = 7;
        EXPECT_EQ(100, DmComputeScale(G(), &rec_, 8)) << paper;
        EXPECT_EQ(100, rec_.pd.pdScalePercent);
    }
    // A user-size page or target of a record that was never merged.
    rec_.dm.dmPaperSize = DRVPAPER_USER;
    EXPECT_EQ(100, DmComputeScale(G(), &rec_, 8));
    rec_.dm.dmPaperSize = DMPAPER_A4;
    // Now the page is valid and the target is empty. The answer is again 100, not the 0 that the
    // plain ratio would give.
    EXPECT_EQ(100, DmComputeScale(G(), &rec_, DRVPAPER_USER));
    // A fully zeroed record has paper code 0 and no sizes at all; together with the null arguments
    // it covers the calls made before anything is set up.
    DRVDEVMODE zero;
    std::memset(&zero, 0, sizeof(zero));
    EXPECT_EQ(100, DmComputeScale(G(), &zero, 8));
    EXPECT_EQ(100, DmComputeScale(nullptr, &zero, 8));
    EXPECT_EQ(100, DmComputeScale(G(), nullptr, 8));
}

// ---------------------------------------------------------------- posters

struct PosterCase {
    // The modes from 2 to 16 are the number of sheets in the poster. Modes 64 and 128 take their
    // target from the prepared source fields instead.
    int mode;
    int orientation;
    SHORT length, width;  // target
    // The smaller ratio of target to page, with the fraction dropped.
    int percent;
};

// A side of n sheets is n x sheet - (n - 1) x a. Mode 8 in portrait is two sheets long and four
// wide: 2 x 6799 - 354 = 13244 and 4 x 4680 - 3 x 354 = 17658. The ratios are 194.8 % and 377.3 %,
// so 194 is returned, truncated and not rounded as in DmComputeScale.
TEST_F(PaperTest, PosterScaleForEveryMode) {
    // A4 sheets and an A4 page at 600 dpi, 15 mm overlap: a = 354 pixels.
    const PosterCase cases[] = {
        {2, 1, 6799, 9006, 100},    {2, 2, 13244, 4680, 100},  {4, 1, 13244, 9006, 192},
        {8, 1, 13244, 17658, 194},  {8, 2, 26134, 9006, 192},  {9, 1, 19689, 13332, 284},
        {16, 1, 26134, 17658, 377}, {64, 1, 20000, 9000, 192},  // by size: the caller's prepared
                                                                // values
        {128, 1, 13598, 9360, 200},
    };
    for (const PosterCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " orientation " << c.orientation);
        rec_.pd.pdPosterMode = static_cast<BYTE>(c.mode);
        // Orientation matters for the uneven layouts: mode 2 joins the sheets side by side for 1
        // and end to end for 2, and mode 8 likewise puts its four sheets along the width or the
        // length.
        rec_.pd.pdPosterOrientation = static_cast<SHORT>(c.orientation);
        rec_.pd.pdPosterOverlapY = 15;
        // A different value from the Y overlap, so using it for the width would change the
        // expected targets. The Y overlap serves both directions.
        rec_.pd.pdPosterOverlapX = 99;  // not used
        rec_.pd.pdPosterLengthPx = 6799;
        rec_.pd.pdPosterWidthPx = 4680;
        // Filled for the sheet modes too, where it must be ignored: mode 4 expects 13244 x 9006,
        // not the 13598 x 9360 set here.
        rec_.pd.pdPosterSrcLengthPx = c.mode == 64 ? 20000 : 13598;
        rec_.pd.pdPosterSrcWidthPx = c.mode == 64 ? 9000 : 9360;
        rec_.pd.pdPageLengthPx = 6799;
        rec_.pd.pdPageWidthPx = 4680;
        EXPECT_EQ(c.percent, DmComputePosterScale(&rec_));
        EXPECT_EQ(c.length, rec_.pd.pdTargetLengthPx);
        EXPECT_EQ(c.width, rec_.pd.pdTargetWidthPx);
    }
}

TEST_F(PaperTest, PosterTargetsClampInsteadOfWrapping) {
    // Sixteen A3 sheets at 600 dpi: 4 x 9720 - 3 x 354 = 37818 pixels long.
    rec_.pd.pdPosterMode = 16;
    rec_.pd.pdPosterOverlapY = 15;
    rec_.pd.pdPosterLengthPx = 9720;
    rec_.pd.pdPosterWidthPx = 6720;
    rec_.pd.pdPageLengthPx = 9720;
    rec_.pd.pdPageWidthPx = 6720;
    // The percentage is taken from the clamped length: 100 x 32767 / 9720 = 337.1. The unclamped
    // 37818 would give 389, and the width, at 384, would decide instead.
    EXPECT_EQ(337, DmComputePosterScale(&rec_));
    EXPECT_EQ(32767, rec_.pd.pdTargetLengthPx);
    EXPECT_EQ(25818, rec_.pd.pdTargetWidthPx);

    // An overlap wider than the sheets gives an empty target, not a negative one.
    rec_.pd.pdPosterMode = 4;
    // An overlap of 3000 mm is about 70866 pixels at 600 dpi, far more than two sheets of 9720.
    // Both sides would turn negative and are held at 0, which makes the percentage 0 as well.
    rec_.pd.pdPosterOverlapY = 3000;
    EXPECT_EQ(0, DmComputePosterScale(&rec_));
    EXPECT_EQ(0, rec_.pd.pdTargetLengthPx);
    EXPECT_EQ(0, rec_.pd.pdTargetWidthPx);
}

TEST_F(PaperTest, PosterScaleWithoutPageSizeNeverDivides) {
    // The page pixels stay zero, so no ratio exists and 100 is returned. The target is still
    // computed: two sheets of 6799 with no overlap make 13598.
    rec_.pd.pdPosterMode = 4;
    rec_.pd.pdPosterLengthPx = 6799;
    rec_.pd.pdPosterWidthPx = 4680;
    EXPECT_EQ(100, DmComputePosterScale(&rec_));
    EXPECT_EQ(13598, rec_.pd.pdTargetLengthPx);
    DRVDEVMODE zero;
    std::memset(&zero, 0, sizeof(zero));
    EXPECT_EQ(100, DmComputePosterScale(&zero));
    EXPECT_EQ(100, DmComputePosterScale(nullptr));
}

// ---------------------------------------------------------------- feed codes

TEST_F(PaperTest, FeedCodeOfModelsWithoutTrayRulesComesFromThePaperList) {
    for (int model : kAllModels) {
        // On these three models the trays and the finishing position take part in the choice; the
        // tests after this one cover them.
        if (model == MODEL_K10 || model == MODEL_K20 || model == MODEL_K30) {
            continue;
        }
        SCOPED_TRACE(ModelShortName(model));
        UseModel(model);
        const MODELREC& m = M();
        for (int i = 0; i < m.mrPaperCount; ++i) {
            int paper = static_cast<int>(m.mrPapers[i].miValue);
            // mrFeedEdge runs parallel to mrPapers, so the entry with the same index belongs to
            // the paper. Code that reorders or extends one list has to do the same to the other.
            EXPECT_EQ(m.mrFeedEdge[i], DmGetFeedCode(G(), &rec_, paper)) << paper;
        }
        EXPECT_EQ(1u, DmGetFeedCode(G(), &rec_, DMPAPER_A4));
        EXPECT_EQ(0u, DmGetFeedCode(G(), &rec_, 8));
        // A geometry row is not enough: a paper missing from the offered list has no feed entry
        // and gives 0.
        for (int paper : kUnlistedWithGeometry) {
            EXPECT_EQ(0u, DmGetFeedCode(G(), &rec_, paper)) << paper;
        }
    }
}

TEST_F(PaperTest, FeedCodeOnK10BothEdgesFallBackToThePaperList) {
    // The base tray holds A4 with its feed bit set, which is code 1, and option tray 1 holds A4
    // with the bit clear, which is code 0. As both edges are possible and finishing is off, the
    // list entry decides.
    rec_.pd.pdOutputPaper = DMPAPER_A4;
    rec_.pd.pdBaseTrayPaper[0] = DMPAPER_A4;
    rec_.pd.pdTrayFeed[DRVTRAY_BASE] = DRVTRAY_TRAY1;
    rec_.pd.pdTrayField[DRVTRAY_OPTION] = DRVTRAY_OPTTRAY(1);
    rec_.pd.pdOptionTrayPaper[0] = DMPAPER_A4;
    EXPECT_EQ(1u, DmGetFeedCode(G(), &rec_, DMPAPER_A4));
    // The argument only picks the fall-back entry.
    EXPECT_EQ(0u, DmGetFeedCode(G(), &rec_, 8));
}

// One tray layout and source with the expected code. The feed words are bit masks with a bit for
// each tray, where a set bit means the tray feeds with code 1.
struct TrayCase {
    const char* what;
    int model;
    int source;
    WORD tray1Paper, opt1Paper, opt4Paper, bypassPaper;
    WORD feedBase, feedOption, feedSpecial;
    DWORD media;  // media of every tray
    DWORD expect;
};

// A4's list entry is 1, so the rows that expect 0 also show that the list is not consulted when no
// tray matches. Matching takes paper and media under the automatic source, but paper alone when a
// tray is named. Option tray 4 gives code 1 even with its feed bit clear.
TEST_F(PaperTest, FeedCodeFromTheTraysOfTheSource) {
    const WORD A4 = DMPAPER_A4;
    const WORD A3 = 8;
    const TrayCase cases[] = {
        {"no tray holds the paper", MODEL_K10, DRVSRC_AUTO, A3, A3, A3, A3, 1, 1, 1, 1, 0},
        {"tray 1 feeds with code 1", MODEL_K10, DRVSRC_AUTO, A4, A3, A3, A3, 1, 0, 0, 1, 1},
        {"tray 1 feeds with code 0", MODEL_K10, DRVSRC_AUTO, A4, A3, A3, A3, 0, 0, 0, 1, 0},
        {"media differ under automatic", MODEL_K10, DRVSRC_AUTO, A4, A3, A3, A3, 1, 0, 0, 2, 0},
        {"option tray 4 counts as code 1", MODEL_K20, DRVSRC_AUTO, A3, A3, A4, A3, 0, 0, 0, 1, 1},
        {"tray 1 source ignores media", MODEL_K10, DRVSRC_TRAY1, A4, A3, A3, A3, 1, 0, 0, 2, 1},
        {"tray 1 source ignores other trays", MODEL_K10, DRVSRC_TRAY1, A3, A4, A3, A3, 0, 1, 0, 1,
         0},
        {"option tray 1 source", MODEL_K30, DRVSRC_OPTTRAY1, A3, A4, A3, A3, 0, 1, 0, 1, 1},
        {"option tray 4 source", MODEL_K10, DRVSRC_OPTTRAY4, A3, A3, A4, A3, 0, 0, 0, 1, 1},
        {"bypass on K10 by its bit", MODEL_K10, DRVSRC_BYPASS, A3, A3, A3, A4, 0, 0, 1, 1, 1},
        {"bypass on K10 without paper", MODEL_K10, DRVSRC_BYPASS, A3, A3, A3, A3, 0, 0, 1, 1, 0},
        {"bypass on K20 is code 0", MODEL_K20, DRVSRC_BYPASS, A3, A3, A3, A4, 0, 0, 1, 1, 0},
        {"unknown source", MODEL_K10, 15, A4, A4, A4, A4, 1, 15, 1, 1, 0},
    };
    for (const TrayCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the record, so trays and feed bits of the previous case cannot take part in this
        // one.
        UseModel(c.model);
        PRIVDEVMODE& pd = rec_.pd;
        rec_.dm.dmDefaultSource = static_cast<short>(c.source);
        // Trays are compared with this field, not with the paper passed to DmGetFeedCode.
        pd.pdOutputPaper = A4;
        pd.pdTrayField[DRVTRAY_BASE] = DRVTRAY_TRAY1;
        // All four option trays are installed, so a case excludes one through its paper and not
        // through its absence.
        pd.pdTrayField[DRVTRAY_OPTION] = 0xF;
        pd.pdTrayField[DRVTRAY_SPECIAL] = DRVTRAY_BYPASS;
        pd.pdBaseTrayPaper[0] = c.tray1Paper;
        pd.pdOptionTrayPaper[0] = c.opt1Paper;
        // Trays 2 and 3 hold another paper in all cases and never match; just trays 1 and 4 vary.
        pd.pdOptionTrayPaper[1] = A3;
        pd.pdOptionTrayPaper[2] = A3;
        pd.pdOptionTrayPaper[3] = c.opt4Paper;
        pd.pdSpecialTrayPaper[0] = c.bypassPaper;
        pd.pdTrayFeed[DRVTRAY_BASE] = c.feedBase;
        pd.pdTrayFeed[DRVTRAY_OPTION] = c.feedOption;
        pd.pdTrayFeed[DRVTRAY_SPECIAL] = c.feedSpecial;
        // The fixture's pdMediaType is plain, so a case with media 2 makes these trays mismatch
        // under the automatic source.
        pd.pdBaseTrayMedia[0] = pd.pdOptionTrayMedia[0] = pd.pdOptionTrayMedia[3] = c.media;
        EXPECT_EQ(c.expect, DmGetFeedCode(G(), &rec_, DMPAPER_A4));
    }
}

TEST_F(PaperTest, FeedCodeMatchesThePosterPaperWhenPostersAreOn) {
    rec_.pd.pdOutputPaper = DMPAPER_A4;
    // Tray 1 holds paper 8 while the output paper is A4, so with posters off no tray matches and
    // the code is 0. Turning a poster mode on compares the trays with pdPosterPaper instead, and
    // tray 1 then answers with its code 1.
    rec_.pd.pdPosterPaper = 8;
    rec_.pd.pdBaseTrayPaper[0] = 8;
    rec_.pd.pdTrayFeed[DRVTRAY_BASE] = DRVTRAY_TRAY1;
    EXPECT_EQ(0u, DmGetFeedCode(G(), &rec_, 8));
    rec_.pd.pdPosterMode = 4;
    EXPECT_EQ(1u, DmGetFeedCode(G(), &rec_, DMPAPER_A4));
}

// A finishing setup on a printer where both feed edges hold the paper, so that the finishing rule
// is what picks the edge.
struct FinishFeedCase {
    int model;
    int orientation;
    bool twoUp;
    bool duplex;
    bool reverse;
    int kind, position, binding;
    int cache;     // pdFeedEdgeCache
    DWORD expect;  // both edges hold the paper; A4's list entry is 1
};

// For K10 and K20, kind 1 at position 1 wants code 0 in portrait and 1 in landscape, and kind 2 at
// position 2 wants the opposite. On K30 pdFeedEdgeCache can rule an edge out beforehand: 1 leaves
// edge 1, 0 leaves edge 0, and 2 keeps both. Where no rule applies the result is A4's list entry,
// 1.
TEST_F(PaperTest, FeedCodeByTheFinishingPosition) {
    const FinishFeedCase cases[] = {
        // K10, K20, duplex off: kind 1 at 1 and kind 2 at 2 decide.
        {MODEL_K10, 1, false, false, false, 1, 1, 3, 2, 0},
        {MODEL_K10, 2, false, false, false, 1, 1, 3, 2, 1},
        {MODEL_K20, 2, false, false, false, 2, 2, 3, 2, 0},
        {MODEL_K20, 1, false, false, false, 2, 2, 3, 2, 1},
        {MODEL_K10, 1, false, false, false, 1, 2, 3, 2, 1},  // no rule: list entry
        {MODEL_K10, 1, true, false, false, 1, 1, 3, 2, 1},   // two-up turns to landscape
        // Duplex on: the positions swap; reverse order keeps the duplex-off rule.
        {MODEL_K10, 1, false, true, false, 1, 2, 3, 2, 0},
        {MODEL_K10, 1, false, true, false, 2, 1, 3, 2, 1},
        {MODEL_K10, 1, false, true, true, 1, 1, 3, 2, 0},
        // K30, kind 6 only.
        {MODEL_K30, 1, false, false, false, 6, 3, 3, 2, 0},
        {MODEL_K30, 1, false, false, false, 6, 4, 3, 2, 1},
        {MODEL_K30, 2, false, false, false, 6, 5, 3, 2, 0},
        {MODEL_K30, 2, false, false, false, 6, 3, 3, 2, 1},
        {MODEL_K30, 1, false, false, false, 1, 1, 3, 2, 1},  // not kind 6
        {MODEL_K30, 1, false, false, false, 6, 3, 3, 1, 1},  // cache 1 drops edge 0
        {MODEL_K30, 1, false, false, false, 1, 1, 3, 0, 0},  // cache 0 drops edge 1
        {MODEL_K30, 1, false, true, false, 6, 3, 1, 2, 0},
        {MODEL_K30, 1, false, true, false, 6, 3, 3, 2, 1},  // binding does not match
        {MODEL_K30, 1, false, true, false, 6, 4, 2, 2, 1},
        {MODEL_K30, 2, false, true, false, 6, 5, 3, 2, 0},
        {MODEL_K30, 2, false, true, false, 6, 3, 1, 2, 1},
    };
    for (const FinishFeedCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << ModelShortName(c.model) << " o" << c.orientation << " twoUp " << c.twoUp
                     << " duplex " << c.duplex << " reverse " << c.reverse << " kind " << c.kind
                     << " pos " << c.position << " bind " << c.binding << " cache " << c.cache);
        UseModel(c.model);
        PRIVDEVMODE& pd = rec_.pd;
        rec_.dm.dmOrientation = static_cast<short>(c.orientation);
        pd.pdOutputPaper = DMPAPER_A4;
        pd.pdBaseTrayPaper[0] = DMPAPER_A4;
        // Tray 1 offers code 1; option tray 1 below keeps its feed bit clear and offers code 0.
        // Without both, a single edge would win before the finishing rule is asked.
        pd.pdTrayFeed[DRVTRAY_BASE] = DRVTRAY_TRAY1;
        pd.pdTrayField[DRVTRAY_OPTION] = DRVTRAY_OPTTRAY(1);
        pd.pdOptionTrayPaper[0] = DMPAPER_A4;
        pd.pdNupOn = c.twoUp;
        // The layout must be two by one for the turn to count; it makes a portrait job follow the
        // landscape rule, which changes the expected 0 of the first row to 1.
        pd.pdNupColumns = c.twoUp ? 2 : 1;
        pd.pdNupRows = 1;
        pd.pdDuplexFlags = c.duplex ? DRVDUP_ON : 0;
        pd.pdReverseOrder = c.reverse;
        pd.pdFinishOn = 1;
        pd.pdFinishKind = static_cast<BYTE>(c.kind);
        pd.pdFinishPosition = static_cast<BYTE>(c.position);
        pd.pdBindEdge = static_cast<BYTE>(c.binding);
        pd.pdFeedEdgeCache = static_cast<BYTE>(c.cache);
        EXPECT_EQ(c.expect, DmGetFeedCode(G(), &rec_, DMPAPER_A4));
        // The same setup without finishing must give the list entry, even in the row whose cache
        // value of 0 forces edge 0 while finishing is on.
        pd.pdFinishOn = 0;
        EXPECT_EQ(1u, DmGetFeedCode(G(), &rec_, DMPAPER_A4)) << "finishing off";
    }
}

// ---------------------------------------------------------------- rotation

TEST_F(PaperTest, RotationRowOfEveryModel) {
    // Eight angles indexed by orientation, feed code and two-up. The two rows differ at index 2
    // and index 7, where B10 and B20 turn by 270 degrees instead of 90.
    const int rowB[8] = {0, 90, 270, 0, 90, 0, 0, 270};
    const int rowOther[8] = {0, 90, 90, 0, 90, 0, 0, 90};
    for (int model : kAllModels) {
        SCOPED_TRACE(ModelShortName(model));
        UseModel(model);
        const int* row = (model == MODEL_B10 || model == MODEL_B20) ? rowB : rowOther;
        for (int twoUp = 0; twoUp < 2; ++twoUp) {
            rec_.pd.pdNupOn = static_cast<BYTE>(twoUp);
            // Set even while n-up is off, when they must have no effect. One column by two rows
            // counts as two-up just like two by one.
            rec_.pd.pdNupColumns = 1;
            rec_.pd.pdNupRows = 2;
            for (DWORD feed = 0; feed < 2; ++feed) {
                for (int o = 1; o <= 2; ++o) {
                    // The index is (orientation - 1) + 2 x feed + 4 x two-up. Landscape with feed
                    // code 1 and two-up gives 1 + 2 + 4 = 7, the last entry.
                    EXPECT_EQ(row[(o - 1) + 2 * feed + 4 * twoUp],
                              DmGetRotation(G(), &rec_, feed, o))
                        << "feed " << feed << " orientation " << o << " two-up " << twoUp;
                }
            }
        }
    }
    // Fixed values, independent of the index formula above, for portrait with feed code 1.
    UseModel(MODEL_K10);
    EXPECT_EQ(90, DmGetRotation(G(), &rec_, 1, 1));
    UseModel(MODEL_B10);
    EXPECT_EQ(270, DmGetRotation(G(), &rec_, 1, 1));
    // Only the low byte of the feed code counts.
    EXPECT_EQ(270, DmGetRotation(G(), &rec_, 0x10001, 1));
}

TEST_F(PaperTest, RotationRefusesValuesOutsideTheTable) {
    // Two-up selects the upper half of the row, where a bad value leads furthest: orientation 3
    // with feed 1 gives index 2 + 2 + 4 = 8, just past the end. Orientation -1 with feed 0 gives
    // index 2, which is inside the row, so checking the index alone would wrongly return 90.
    rec_.pd.pdNupOn = 1;
    rec_.pd.pdNupColumns = 2;
    rec_.pd.pdNupRows = 1;
    const struct {
        DWORD feed;
        int orientation;
    } cases[] = {{0, 0}, {1, 3}, {0, -1}, {2, 1}, {0xFF, 2}, {1, 32767}};
    for (const auto& c : cases) {
        EXPECT_EQ(0, DmGetRotation(G(), &rec_, c.feed, c.orientation))
            << c.feed << " " << c.orientation;
    }
    EXPECT_EQ(0, DmGetRotation(G(), nullptr, 1, 1));
    // Feed 1 in landscape with two-up is index 7, where the rows differ: 90 identifies the common
    // row and 270 would be that of B10 and B20.
    EXPECT_EQ(90, DmGetRotation(nullptr, &rec_, 1, 2)) << "no model: the common row";
}

// ---------------------------------------------------------------- paper lists

TEST(PaperLists, DuplexPapersByModel) {
    // Papers accepted for duplex on the five models named below. The other models are expected to
    // refuse even these, A4 included.
    const int common[] = {8, 12, 9, 13, 14, 3, 5, 1};
    for (int model : kAllModels) {
        SCOPED_TRACE(ModelShortName(model));
        auto rec = MakeModelRecord(model);
        bool listed = model == MODEL_C20 || model == MODEL_C20D || model == MODEL_K10 ||
                      model == MODEL_K20 || model == MODEL_K30;
        for (int paper : common) {
            EXPECT_EQ(listed ? 1 : 0, DmIsDuplexPaper(&rec->globals, paper)) << paper;
        }
        // Papers 680 and 681 are accepted on K30 alone, although the other four duplex models
        // share the common list.
        int k30Only = model == MODEL_K30 ? 1 : 0;
        EXPECT_EQ(k30Only, DmIsDuplexPaper(&rec->globals, 680));
        EXPECT_EQ(k30Only, DmIsDuplexPaper(&rec->globals, 681));
        // Refused on all models, among them 257 and 11, so being a known paper does not imply
        // duplex.
        for (int paper : {257, 11, 70, 88, 43, 256, 7, 6}) {
            EXPECT_EQ(0, DmIsDuplexPaper(&rec->globals, paper)) << paper;
        }
    }
    EXPECT_EQ(0, DmIsDuplexPaper(nullptr, DMPAPER_A4));
}

TEST(PaperLists, BypassAndOutputFunctionPapers) {
    // The K10 and K30 lists are tested as separate functions because they differ in both
    // directions: 667 belongs to K30 alone, and 680 and 681 to K10 alone. A change to one list
    // must not be copied blindly to the other.
    const int bypassK10[] = {257, 70,  88,  43,  680, 681, 7,   518,
                             668, 669, 670, 671, 692, 693, 666, 256};
    const int bypassK30[] = {667, 257, 70, 88, 43, 7, 518, 668, 669, 670, 671, 692, 693, 666, 256};
    for (int paper : bypassK10) {
        EXPECT_EQ(1, DmIsBypassPaperK10(paper)) << paper;
    }
    for (int paper : bypassK30) {
        EXPECT_EQ(1, DmIsBypassPaperK30(paper)) << paper;
    }
    EXPECT_EQ(0, DmIsBypassPaperK10(667));
    EXPECT_EQ(0, DmIsBypassPaperK30(680));
    EXPECT_EQ(0, DmIsBypassPaperK30(681));
    // These papers belong to neither bypass list, so both functions must answer 0.
    for (int paper : {1, 3, 5, 8, 9, 11, 12, 13, 14, 6}) {
        EXPECT_EQ(0, DmIsBypassPaperK10(paper)) << paper;
        EXPECT_EQ(0, DmIsBypassPaperK30(paper)) << paper;
    }

    // Accepted on all models, K30 included.
    const int outputK30[] = {667, 257, 8, 12, 9, 13, 11, 14, 680, 681, 3, 5, 1, 6};
    for (int model : kAllModels) {
        auto rec = MakeModelRecord(model);
        bool k30 = model == MODEL_K30;
        for (int paper : outputK30) {
            EXPECT_EQ(1, DmIsK30OutputPaper(&rec->globals, paper))
                << ModelShortName(model) << " " << paper;
        }
        // Only K30 restricts its output papers. On the other models the call answers 1 for these
        // too, so a result of 1 does not mean that the model is a K30.
        for (int paper : {70, 88, 43, 7, 256, 518}) {
            EXPECT_EQ(k30 ? 0 : 1, DmIsK30OutputPaper(&rec->globals, paper))
                << ModelShortName(model) << " " << paper;
        }
    }
}

}  // namespace
