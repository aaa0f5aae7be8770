// Finishing and duplex rules: duplex availability by model, trays by feed
// edge, the finishing-position answers and the public duplex value.
#include "finishing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "support/model_records.h"

namespace {

using tqtest::kAllModels;
using tqtest::MakeModelRecord;
using tqtest::ModelShortName;

// WORD like the tray paper slots, so Load takes it without a cast; the signed paper fields need
// the casts used below.
const WORD A3 = 8;
const WORD A4 = DMPAPER_A4;

// Portrait, automatic source, plain paper, no tray installed.
class FinishingTest : public ::testing::Test {
protected:
    // Tests that don't name a model run on K10.
    void SetUp() override { UseModel(MODEL_K10); }

    // Swaps in a fresh model record and wipes rec_, so it must come before any field a test sets.
    // DuplexPaperIsTheFitToOrNupPaper relies on this: its switch to K20 drops the N-up and fit-to
    // settings made for K30.
    void UseModel(int index, bool multiLanguage = false) {
        model_ = MakeModelRecord(index, multiLanguage);
        std::memset(&rec_, 0, sizeof(rec_));
        rec_.dm.dmOrientation = DMORIENT_PORTRAIT;
        rec_.dm.dmDefaultSource = DRVSRC_AUTO;
        rec_.dm.dmPaperSize = static_cast<short>(A4);
        // The duplex tests vary dmPaperSize and the finishing tests vary this field. Both start at
        // A4, so a test changes only the one that its function reads.
        rec_.pd.pdOutputPaper = static_cast<SHORT>(A4);
        rec_.pd.pdMediaType = DRVMEDIA_PLAIN;
        // K10 and K20 refuse duplex while this is 0, whatever the paper. Leaving it out would turn
        // all their 1 entries in the duplex table into 0.
        rec_.pd.pdOutputUnitOff = 1;
    }

    // Tray 1 (edge 1 or 2) or an option tray 1 to 4.
    void Load(int tray, WORD paper, int edge) {
        // A tray is described in three places that must agree: a presence bit in pdTrayField, the
        // same bit in the same word of pdTrayFeed for the edge, and a paper slot. Calls add up, so
        // loading tray 1 and then option tray 1 leaves both installed.
        PRIVDEVMODE& pd = rec_.pd;
        WORD bit = tray == 0 ? DRVTRAY_TRAY1 : static_cast<WORD>(DRVTRAY_OPTTRAY(tray));
        int word = tray == 0 ? DRVTRAY_BASE : DRVTRAY_OPTION;
        // Without the presence bit DmTrayHoldsPaper ignores the tray, even if its paper and edge
        // match.
        pd.pdTrayField[word] |= bit;
        if (edge == DMEDGE_SET) {
            pd.pdTrayFeed[word] |= bit;
        } else {
            // ~ works on int, so for a bit of 0x0002 it gives 0xFFFFFFFD; the cast cuts that back
            // to the 16-bit mask 0xFFFD. The bit is cleared explicitly so that a tray loaded a
            // second time doesn't keep its old edge.
            pd.pdTrayFeed[word] &= static_cast<WORD>(~bit);
        }
        if (tray == 0) {
            pd.pdBaseTrayPaper[0] = paper;
        } else {
            // Option trays are numbered from 1, but their paper slots from 0.
            pd.pdOptionTrayPaper[tray - 1] = paper;
        }
    }

    // Points into model_, so a pointer taken before UseModel dangles after it. The tests call G()
    // again for each check.
    const DRVGLOBALS* G() const { return &model_->globals; }

    std::unique_ptr<tqtest::ModelRecord> model_;
    DRVDEVMODE rec_;
};

// ---------------------------------------------------------------- duplex

TEST_F(FinishingTest, DuplexAllowedByModelAndPaper) {
    // The columns are matched to kAllModels by position only. A model added or moved there needs
    // the same change in each row.
    struct Row {
        int paper;
        // C10 C20 C20D B10 B20 A10 A20 A30 K10 K20 P90 K30, by kAllModels
        int allowed[MODEL_COUNT];
    };
    // Paper 43, for example, is refused by C20D, A30, K10, K20 and K30 and taken by the other
    // seven. A4 is the one paper here that each model takes.
    const Row rows[] = {
        {A4, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},  {A3, {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1}},
        {11, {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0}},  {43, {1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0}},
        {70, {1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0}},  {5, {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1}},
        {7, {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0}},   {680, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1}},
        {256, {1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0}}, {692, {1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0}},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < MODEL_COUNT; ++i) {
            // Rebuilding the record for each cell keeps source, media type and output unit at
            // values that permit duplex, so the paper alone decides.
            UseModel(kAllModels[i]);
            rec_.dm.dmPaperSize = static_cast<short>(row.paper);
            EXPECT_EQ(row.allowed[i], DmIsDuplexAllowed(G(), &rec_))
                << ModelShortName(kAllModels[i]) << " paper " << row.paper;
        }
    }
}

TEST_F(FinishingTest, DuplexNeedsPlainPaperOffTheBypassTray) {
    for (int model : kAllModels) {
        SCOPED_TRACE(ModelShortName(model));
        UseModel(model);
        EXPECT_EQ(1, DmIsDuplexAllowed(G(), &rec_));
        rec_.dm.dmDefaultSource = DRVSRC_BYPASS;
        EXPECT_EQ(0, DmIsDuplexAllowed(G(), &rec_));
        // Moves off the bypass tray first; otherwise the next 0 could come from the source and say
        // nothing about the media type.
        rec_.dm.dmDefaultSource = DRVSRC_TRAY1;
        rec_.pd.pdMediaType = 2;
        EXPECT_EQ(0, DmIsDuplexAllowed(G(), &rec_));
    }
    // A model name outside the known set has no paper rule of its own. Paper 692, which K10 and
    // others refuse, therefore passes, while the source and media rules still apply.
    auto other = tqtest::MakeModelRecordNamed(TEXT("Another Printer"));
    rec_.pd.pdMediaType = DRVMEDIA_PLAIN;
    rec_.dm.dmPaperSize = 692;
    EXPECT_EQ(1, DmIsDuplexAllowed(&other->globals, &rec_)) << "only the common rule";
    EXPECT_EQ(0, DmIsDuplexAllowed(G(), nullptr));
}

TEST_F(FinishingTest, DuplexPaperIsTheFitToOrNupPaper) {
    UseModel(MODEL_K30);
    rec_.dm.dmPaperSize = 70;
    EXPECT_EQ(0, DmIsDuplexAllowed(G(), &rec_));
    // Paper 70 stays in dmPaperSize, so the change from 0 to 1 can only come from the N-up paper.
    rec_.pd.pdNupOn = 1;
    rec_.pd.pdNupPaper = static_cast<SHORT>(A4);
    EXPECT_EQ(1, DmIsDuplexAllowed(G(), &rec_));
    // N-up stays on with A4, which K30 takes. The answer falls back to 0 because the fit-to paper,
    // 43, is looked at first.
    rec_.pd.pdScaleOn = 1;
    rec_.pd.pdScalePaper = 43;
    EXPECT_EQ(0, DmIsDuplexAllowed(G(), &rec_));
    // K10 and K20 also need the optional output unit unused.
    UseModel(MODEL_K20);
    // A4 from the automatic source would pass on K20, so this field alone causes the refusal.
    rec_.pd.pdOutputUnitOff = 0;
    EXPECT_EQ(0, DmIsDuplexAllowed(G(), &rec_));
    // A30 takes Legal and Executive only as a multi-language model.
    UseModel(MODEL_A30, true);
    // In the table above A30 refuses 5 and 7; there its record is built without the multi-language
    // flag. Paper 12 below shows that the flag doesn't open every size.
    rec_.dm.dmPaperSize = 5;
    EXPECT_EQ(1, DmIsDuplexAllowed(G(), &rec_));
    rec_.dm.dmPaperSize = 7;
    EXPECT_EQ(1, DmIsDuplexAllowed(G(), &rec_));
    rec_.dm.dmPaperSize = 12;
    EXPECT_EQ(0, DmIsDuplexAllowed(G(), &rec_));
}

// ---------------------------------------------------------------- trays

TEST_F(FinishingTest, TrayHoldsPaperBySourceAndEdge) {
    Load(0, A4, DMEDGE_SET);
    Load(2, A3, DMEDGE_CLEAR);
    // Written directly because Load handles only tray 1 and the option trays. The bypass tray is
    // installed and holds paper 11, so the 0 answers for 11 aren't due to a missing tray.
    rec_.pd.pdTrayField[DRVTRAY_SPECIAL] = DRVTRAY_BYPASS;
    rec_.pd.pdSpecialTrayPaper[0] = 11;
    // The automatic source searches tray 1 and the option trays; a named source looks at that tray
    // alone. Paper and edge must match in the same tray: A3 with DMEDGE_SET fails although tray 2
    // holds A3, since it feeds by the other edge. Edges 0 and 3 and source 100 match nothing. A4 +
    // 0x10000 is 65545, whose low 16 bits are 9, A4 again.
    const struct {
        int source;
        int paper;
        int edge;
        int expect;
    } cases[] = {
        {DRVSRC_AUTO, A4, DMEDGE_SET, 1},
        {DRVSRC_AUTO, A4, DMEDGE_CLEAR, 0},
        {DRVSRC_AUTO, A3, DMEDGE_CLEAR, 1},
        {DRVSRC_AUTO, A3, DMEDGE_SET, 0},
        {DRVSRC_AUTO, 11, DMEDGE_CLEAR, 0},  // the bypass tray does not count
        {DRVSRC_TRAY1, A4, DMEDGE_SET, 1},
        {DRVSRC_TRAY1, A3, DMEDGE_CLEAR, 0},
        {DRVSRC_OPTTRAY2, A3, DMEDGE_CLEAR, 1},
        {DRVSRC_OPTTRAY1, A3, DMEDGE_CLEAR, 0},
        {DRVSRC_OPTTRAY3, A3, DMEDGE_CLEAR, 0},
        {DRVSRC_BYPASS, 11, DMEDGE_CLEAR, 0},
        {DRVSRC_AUTO, A4, 0, 0},
        {DRVSRC_AUTO, A4, 3, 0},
        {DRVSRC_AUTO, A4 + 0x10000, DMEDGE_SET, 1},  // compared as 16-bit values
        {100, A4, DMEDGE_SET, 0},
    };
    for (const auto& c : cases) {
        rec_.dm.dmDefaultSource = static_cast<short>(c.source);
        EXPECT_EQ(c.expect, DmTrayHoldsPaper(&rec_, c.paper, c.edge))
            << "source " << c.source << " paper " << c.paper << " edge " << c.edge;
    }
    // A tray that is not installed holds nothing.
    rec_.dm.dmDefaultSource = DRVSRC_AUTO;
    // Only the presence bit goes; the A4 slot and the feed bit of tray 1 keep their values, so the
    // 0 shows that presence is checked.
    rec_.pd.pdTrayField[DRVTRAY_BASE] = 0;
    EXPECT_EQ(0, DmTrayHoldsPaper(&rec_, A4, DMEDGE_SET));
    EXPECT_EQ(0, DmTrayHoldsPaper(nullptr, A4, DMEDGE_SET));
}

// ---------------------------------------------------------------- finishing

struct CheckCase {
    const char* what;
    int model;
    // Stored in pdOutputPaper and also put into whichever trays the row loads.
    int paper;
    // 1 is portrait and 2 landscape, as in dmOrientation.
    int orientation;
    bool duplex;
    int source;
    int edgeTray1;  // 0 empty, else the edge tray 1 feeds A4/A3 with
    // Option tray 1, coded in the same way as edgeTray1.
    int edgeOpt1;
    // The finishing kind and position asked for, passed as arguments; the record's own finishing
    // fields stay 0.
    int kind, position;
    int expect;
};

TEST_F(FinishingTest, CheckFinishingAnswers) {
    // Each answer compares the asked pair with a table entry chosen by paper, edge, orientation
    // and duplex. For A3 portrait on edge 1 the entry is (1, 1): asking (2, 1) gives SWAPKIND, (1,
    // 2) SWAPPOS and (2, 2) SWAPBOTH. A4 on edge 1 has entry (1, 2), so the same four requests
    // give the answers in a different order. Kind 0 is settled before the lookup, so even paper
    // 43, which has no entry, gives KEEP.
    const CheckCase cases[] = {
        {"nothing asked", MODEL_K10, 43, 1, false, DRVSRC_AUTO, 0, 0, 0, 0, DMFIN_KEEP},
        {"postcard has no entry", MODEL_K10, 43, 1, false, DRVSRC_AUTO, 1, 0, 1, 1, DMFIN_NOENTRY},
        {"A4 on edge 2 only: plain", MODEL_K10, A4, 1, false, DRVSRC_AUTO, 2, 0, 2, 2, DMFIN_KEEP},
        {"A4 on edge 2 only: swap kind", MODEL_K10, A4, 1, false, DRVSRC_AUTO, 2, 0, 1, 2,
         DMFIN_SWAPKIND},
        {"A3 on edge 1: swap kind", MODEL_K10, A3, 1, false, DRVSRC_AUTO, 1, 0, 2, 1,
         DMFIN_SWAPKIND},
        {"A3 on edge 1: keep", MODEL_K10, A3, 1, false, DRVSRC_AUTO, 1, 0, 1, 1, DMFIN_KEEP},
        {"A3 on edge 1: swap position", MODEL_K10, A3, 1, false, DRVSRC_AUTO, 1, 0, 1, 2,
         DMFIN_SWAPPOS},
        {"A3 on edge 1: swap both", MODEL_K10, A3, 1, false, DRVSRC_AUTO, 1, 0, 2, 2,
         DMFIN_SWAPBOTH},
        {"A3 landscape", MODEL_K10, A3, 2, false, DRVSRC_AUTO, 1, 0, 2, 2, DMFIN_KEEP},
        {"A3 duplex", MODEL_K10, A3, 1, true, DRVSRC_AUTO, 1, 0, 1, 2, DMFIN_KEEP},
        {"A3 on edge 2 only: off", MODEL_K10, A3, 1, false, DRVSRC_AUTO, 2, 0, 1, 1, DMFIN_NOENTRY},
        {"A4 on edge 1: reversed keep", MODEL_K10, A4, 1, false, DRVSRC_AUTO, 1, 0, 1, 2,
         DMFIN_KEEP},
        {"A4 on edge 1: reversed kind", MODEL_K10, A4, 1, false, DRVSRC_AUTO, 1, 0, 2, 2,
         DMFIN_SWAPKIND},
        {"A4 on edge 1: reversed both", MODEL_K10, A4, 1, false, DRVSRC_AUTO, 1, 0, 2, 1,
         DMFIN_SWAPBOTH},
        {"A4 on edge 1: reversed position", MODEL_K10, A4, 1, false, DRVSRC_AUTO, 1, 0, 1, 1,
         DMFIN_SWAPPOS},
        {"both edges: keep", MODEL_K10, A3, 1, false, DRVSRC_AUTO, 1, 2, 1, 1, DMFIN_KEEP},
        {"both edges: mixed", MODEL_K10, A3, 1, false, DRVSRC_AUTO, 1, 2, 2, 2, DMFIN_MIXED},
        {"both edges: swap position", MODEL_K10, A3, 1, false, DRVSRC_AUTO, 1, 2, 1, 2,
         DMFIN_SWAPPOS},
        {"both edges, one source", MODEL_K10, A3, 1, false, DRVSRC_TRAY1, 1, 2, 2, 2,
         DMFIN_SWAPBOTH},
        {"Legal nowhere, tray 1", MODEL_K10, 5, 1, false, DRVSRC_TRAY1, 0, 0, 1, 1, DMFIN_NOTRAY},
        {"A3 nowhere, automatic", MODEL_K10, A3, 1, false, DRVSRC_AUTO, 0, 0, 1, 1, DMFIN_KEEP},
        {"A4 nowhere on K10: turned", MODEL_K10, A4, 1, false, DRVSRC_AUTO, 0, 0, 1, 1, DMFIN_KEEP},
        {"A4 nowhere on C20: as is", MODEL_C20, A4, 1, false, DRVSRC_AUTO, 0, 0, 1, 1,
         DMFIN_SWAPBOTH},
        {"Letter nowhere on K30", MODEL_K30, 1, 2, false, DRVSRC_AUTO, 0, 0, 2, 2, DMFIN_KEEP},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        UseModel(c.model);
        rec_.pd.pdOutputPaper = static_cast<SHORT>(c.paper);
        rec_.dm.dmOrientation = static_cast<short>(c.orientation);
        rec_.pd.pdDuplexFlags = c.duplex ? DRVDUP_ON : 0;
        rec_.dm.dmDefaultSource = static_cast<short>(c.source);
        // An empty tray must skip Load, which would otherwise install it and treat edge 0 as
        // DMEDGE_CLEAR.
        if (c.edgeTray1 != 0) {
            Load(0, static_cast<WORD>(c.paper), c.edgeTray1);
        }
        if (c.edgeOpt1 != 0) {
            Load(1, static_cast<WORD>(c.paper), c.edgeOpt1);
        }
        // DmCheckFinishing only gives an answer and leaves it to the caller to act on it.
        // DmCheckFinishingK30 differs: it clears finishing fields in the record itself.
        DRVDEVMODE before = rec_;
        EXPECT_EQ(c.expect, DmCheckFinishing(G(), &rec_, c.kind, c.position));
        EXPECT_EQ(0, std::memcmp(&before, &rec_, sizeof(rec_))) << "writes nothing";
    }
}

TEST_F(FinishingTest, CheckFinishingPaperOrientationAndTable) {
    Load(0, A3, DMEDGE_CLEAR);
    // Two-up turns A3 portrait into landscape: entry (2, 2).
    rec_.pd.pdNupOn = 1;
    // Two columns by one row place two pages side by side, which turns the sheet. The record stays
    // portrait, yet the answer matches the A3 landscape row above.
    rec_.pd.pdNupColumns = 2;
    rec_.pd.pdNupRows = 1;
    rec_.pd.pdNupPaper = static_cast<SHORT>(A3);
    // Paper 43 has no entry, so KEEP is possible only if the N-up paper is used instead of this
    // one.
    rec_.pd.pdOutputPaper = 43;
    EXPECT_EQ(DMFIN_KEEP, DmCheckFinishing(G(), &rec_, 2, 2));
    // The fit-to paper comes before the N-up paper.
    rec_.pd.pdScaleOn = 1;
    // N-up is still on with A3. NOENTRY shows that 43 was taken from here.
    rec_.pd.pdScalePaper = 43;
    EXPECT_EQ(DMFIN_NOENTRY, DmCheckFinishing(G(), &rec_, 2, 2));
    // K10 with duplex and reverse order uses the duplex-off table.
    rec_.pd.pdScaleOn = 0;
    rec_.pd.pdNupOn = 0;
    rec_.pd.pdOutputPaper = static_cast<SHORT>(A3);
    rec_.pd.pdDuplexFlags = DRVDUP_ON;
    // The duplex entry for A3 is (1, 2). With reverse order K10 goes back to the duplex-off entry
    // (1, 1), so the asked position changes in the next check.
    EXPECT_EQ(DMFIN_KEEP, DmCheckFinishing(G(), &rec_, 1, 2));
    rec_.pd.pdReverseOrder = 1;
    EXPECT_EQ(DMFIN_KEEP, DmCheckFinishing(G(), &rec_, 1, 1));
    UseModel(MODEL_K30);
    Load(0, A3, DMEDGE_CLEAR);
    // K30 stays with the duplex entry (1, 2) in spite of reverse order, and the extra rotate flag
    // doesn't alter the lookup.
    rec_.pd.pdDuplexFlags = DRVDUP_ON | DRVDUP_ROTATEBACK;
    rec_.pd.pdReverseOrder = 1;
    EXPECT_EQ(DMFIN_KEEP, DmCheckFinishing(G(), &rec_, 1, 2));
}

// What differs by model: the K models look up a long-edge paper that no tray
// holds in its turned entry, and K10 and K20 use the duplex-off table with
// reverse order.
TEST_F(FinishingTest, CheckFinishingByModel) {
    for (int model : kAllModels) {
        SCOPED_TRACE(ModelShortName(model));
        bool k = model == MODEL_K10 || model == MODEL_K20 || model == MODEL_K30;
        bool k10 = model == MODEL_K10 || model == MODEL_K20;
        UseModel(model);
        // A4 portrait with no tray loaded. The K models use the turned entry (1, 1), which matches
        // the request; the others use (2, 2), so both values have to change.
        EXPECT_EQ(k ? DMFIN_KEEP : DMFIN_SWAPBOTH, DmCheckFinishing(G(), &rec_, 1, 1));
        rec_.pd.pdOutputPaper = static_cast<SHORT>(A3);
        Load(0, A3, DMEDGE_CLEAR);
        rec_.pd.pdDuplexFlags = DRVDUP_ON;
        rec_.pd.pdReverseOrder = 1;
        // K30 belongs with the other models here: its entry remains (1, 2), so asking (1, 1) gives
        // SWAPPOS. K10 and K20 read (1, 1) from the duplex-off table.
        EXPECT_EQ(k10 ? DMFIN_KEEP : DMFIN_SWAPPOS, DmCheckFinishing(G(), &rec_, 1, 1));
    }
}

struct K30Case {
    int orientation;
    int edgeTray1;  // 0 empty
    int edgeOpt1;
    int source;
    int kind, position;
    // The return value is 1 even when the finishing was cleared; only DMFIN_NOTRAY differs. A
    // caller has to look at the record to learn whether the finishing survived.
    int expect;
    // False means that the on flag, kind and position are all reset to 0 together.
    bool stays;
};

TEST_F(FinishingTest, CheckFinishingK30) {
    // The paper is A4 throughout. With kind 6 on edge 1, portrait drops position 4 and keeps 3,
    // and landscape does the reverse. On edge 2 portrait drops 3 and keeps 4, while landscape
    // drops 5 and keeps 3. With both edges available nothing is dropped, and an empty named tray
    // gives NOTRAY before any clearing.
    const K30Case cases[] = {
        {1, 0, 0, DRVSRC_AUTO, 0, 0, 1, true},
        {2, 1, 0, DRVSRC_AUTO, 6, 4, 1, true},
        {1, 1, 0, DRVSRC_AUTO, 6, 4, 1, false},
        {1, 1, 0, DRVSRC_AUTO, 6, 3, 1, true},
        {2, 1, 0, DRVSRC_AUTO, 6, 3, 1, false},
        {1, 2, 0, DRVSRC_AUTO, 6, 3, 1, false},
        {1, 2, 0, DRVSRC_AUTO, 6, 4, 1, true},
        {2, 2, 0, DRVSRC_AUTO, 6, 5, 1, false},
        {2, 2, 0, DRVSRC_AUTO, 6, 3, 1, true},
        {1, 2, 0, DRVSRC_AUTO, 5, 3, 1, true},    // only kind 6 is checked
        {1, 2, 0, DRVSRC_AUTO, 6, 1, 1, true},    // positions 1 and 2 always stay
        {1, 1, 2, DRVSRC_AUTO, 6, 4, 1, true},    // both edges, automatic
        {1, 1, 2, DRVSRC_TRAY1, 6, 4, 1, false},  // tray 1 only: edge 1
        {1, 0, 0, DRVSRC_AUTO, 6, 4, 1, false},   // nothing loaded: as edge 1
        {2, 0, 0, DRVSRC_AUTO, 6, 4, 1, true},
        {1, 0, 0, DRVSRC_TRAY1, 6, 3, DMFIN_NOTRAY, true},
        {1, 0, 0, DRVSRC_TRAY1, 6, 1, DMFIN_NOTRAY, true},
    };
    UseModel(MODEL_K30);
    for (const K30Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "o" << c.orientation << " edges " << c.edgeTray1 << "/" << c.edgeOpt1
                     << " source " << c.source << " kind " << c.kind << " pos " << c.position);
        // The call under test may have cleared fields, and loaded trays add up, so each case
        // starts from a new record.
        UseModel(MODEL_K30);
        rec_.dm.dmOrientation = static_cast<short>(c.orientation);
        rec_.dm.dmDefaultSource = static_cast<short>(c.source);
        if (c.edgeTray1 != 0) Load(0, A4, c.edgeTray1);
        if (c.edgeOpt1 != 0) Load(1, A4, c.edgeOpt1);
        // The record carries the same request as the arguments, so both outcomes can be seen:
        // values kept or values zeroed.
        rec_.pd.pdFinishOn = 1;
        rec_.pd.pdFinishKind = static_cast<BYTE>(c.kind);
        rec_.pd.pdFinishPosition = static_cast<BYTE>(c.position);
        EXPECT_EQ(c.expect, DmCheckFinishingK30(G(), &rec_, c.kind, c.position));
        if (c.stays) {
            EXPECT_EQ(1, rec_.pd.pdFinishOn);
            EXPECT_EQ(c.kind, rec_.pd.pdFinishKind);
            EXPECT_EQ(c.position, rec_.pd.pdFinishPosition);
        } else {
            EXPECT_EQ(0, rec_.pd.pdFinishOn);
            EXPECT_EQ(0, rec_.pd.pdFinishKind);
            EXPECT_EQ(0, rec_.pd.pdFinishPosition);
        }
    }
}

// ---------------------------------------------------------------- public duplex

struct PublicDuplexCase {
    short duplex;
    int orientation;
    bool twoUp;
    BYTE binding;  // the source's
    BYTE expectFlags;
    short expectDuplex;
    // 9 is the destination's starting value, so it means that the binding was left alone.
    BYTE expectBinding;
};

TEST_F(FinishingTest, ApplyPublicDuplex) {
    // Two-up turns the page, so portrait with two-up counts as landscape. Where vertical meets
    // portrait or horizontal meets landscape, binding 2 is kept and 1 becomes 3. In the other
    // pairings the result is 1, whether the source had 1, 2 or 3. Simplex clears the flags and
    // leaves the binding; the values 0 and 4 change neither flags, dmDuplex nor binding.
    const PublicDuplexCase cases[] = {
        {DMDUP_VERTICAL, 1, false, 1, DRVDUP_ON, 2, 3},
        {DMDUP_VERTICAL, 2, false, 1, DRVDUP_ON, 2, 1},
        {DMDUP_VERTICAL, 1, true, 2, DRVDUP_ON, 2, 1},
        {DMDUP_VERTICAL, 2, true, 2, DRVDUP_ON, 2, 2},
        {DMDUP_HORIZONTAL, 1, false, 1, DRVDUP_ON, 3, 1},
        {DMDUP_HORIZONTAL, 2, false, 1, DRVDUP_ON, 3, 3},
        {DMDUP_HORIZONTAL, 1, true, 2, DRVDUP_ON, 3, 2},
        {DMDUP_HORIZONTAL, 2, true, 3, DRVDUP_ON, 3, 1},
        {DMDUP_SIMPLEX, 1, false, 1, 0, 1, 9},
        {0, 1, false, 1, DRVDUP_ON | DRVDUP_SKIPODD, 7, 9},  // unknown: unchanged
        {4, 2, false, 1, DRVDUP_ON | DRVDUP_SKIPODD, 7, 9},
    };
    for (const PublicDuplexCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dmDuplex " << c.duplex << " o" << c.orientation
                                        << " twoUp " << c.twoUp << " binding " << int(c.binding));
        DRVDEVMODE src;
        std::memset(&src, 0, sizeof(src));
        src.dm.dmDuplex = c.duplex;
        src.dm.dmOrientation = static_cast<short>(c.orientation);
        src.pd.pdNupOn = c.twoUp;
        // Set in the rows without two-up as well, so pdNupOn alone decides whether the layout
        // counts.
        src.pd.pdNupColumns = 2;
        src.pd.pdNupRows = 1;
        src.pd.pdBindEdge = c.binding;
        // The option and both margins are copied in every row, even where the duplex value is
        // unknown.
        src.pd.pdDuplexOption = 5;
        src.pd.pdBindMargin1 = 11;
        src.pd.pdBindMargin2 = 12;
        DRVDEVMODE dst;
        std::memset(&dst, 0, sizeof(dst));
        // Starting values that no accepted duplex value produces. The skip flag also shows that a
        // known value replaces the flags and doesn't add to them.
        dst.pd.pdDuplexFlags = DRVDUP_ON | DRVDUP_SKIPODD;
        dst.dm.dmDuplex = 7;
        dst.pd.pdBindEdge = 9;
        EXPECT_EQ(&dst, DmApplyPublicDuplex(&dst, &src));
        EXPECT_EQ(c.expectFlags, dst.pd.pdDuplexFlags);
        EXPECT_EQ(c.expectDuplex, dst.dm.dmDuplex);
        EXPECT_EQ(c.expectBinding, dst.pd.pdBindEdge);
        EXPECT_EQ(5, dst.pd.pdDuplexOption);
        EXPECT_EQ(11, dst.pd.pdBindMargin1);
        EXPECT_EQ(12, dst.pd.pdBindMargin2);
    }
}

// With source and destination the same, the binding must be read before it is overwritten:
// portrait and vertical turn 1 into 3. The old rotate flag is gone afterwards. A null destination
// is returned as null, and a null source leaves the destination to be returned.
TEST_F(FinishingTest, ApplyPublicDuplexOntoItself) {
    rec_.dm.dmDuplex = DMDUP_VERTICAL;
    rec_.pd.pdBindEdge = 1;
    rec_.pd.pdDuplexFlags = DRVDUP_ROTATEBACK;
    EXPECT_EQ(&rec_, DmApplyPublicDuplex(&rec_, &rec_));
    EXPECT_EQ(DRVDUP_ON, rec_.pd.pdDuplexFlags);
    EXPECT_EQ(3, rec_.pd.pdBindEdge);
    EXPECT_EQ(nullptr, DmApplyPublicDuplex(nullptr, &rec_));
    EXPECT_EQ(&rec_, DmApplyPublicDuplex(&rec_, nullptr));
}

}  // namespace
