/*
 * Runs the settings checks against one record held by the fixture and compares return value,
 * messages shown and fields changed with hand-written tables. The option, paper and tray lookups
 * come first, because the later question tests build on the same source codes and option bits. In
 * the looped tests a case picks the model, sets the record's fields, queues the answers its
 * questions will need and only then makes the call. Several tests also take a snapshot just before
 * the call, so that a write outside the expected fields fails too. The record is shared by all
 * passes of a loop, so each pass must set again whatever it depends on.
 */
#include <gtest/gtest.h>

#include "checks_fixture.h"
#include "conflicts.h"
#include "constraints.h"
#include "finishing.h"
#include "records.h"

namespace checkstest {
namespace {

using tqtest::ModelShortName;

// Gives these tests their own suite name and adds nothing to the base fixture. GoogleTest builds a
// new fixture object for each TEST_F, but the loops inside one test keep using the same rec_ and
// ctx_.
class ConstraintsTest : public ChecksTest {};

// Kinds 0 to 2 are looked up in the output word, 3 and 4 in the source word. Kind 2 depends on the
// model: 0x200 answers it on K10, while K30 needs 0x80 and rejects 0x200.
TEST_F(ConstraintsTest, IsOptionInstalledByKind) {
    // The last two rows set every bit in both words and still expect 0, so kinds 5 and -1 must be
    // refused by their number and not by a missing bit.
    struct Case {
        int model;
        DWORD output, source;
        int kind, expected;
    } cases[] = {
        {MODEL_K10, 0x20, 0, 0, 1},   {MODEL_K10, 0x80, 0, 1, 1}, {MODEL_K10, 0x200, 0, 0, 0},
        {MODEL_K10, 0x200, 0, 2, 1},  {MODEL_K10, 0x80, 0, 2, 0}, {MODEL_K30, 0x80, 0, 2, 1},
        {MODEL_K30, 0x200, 0, 2, 0},  {MODEL_K20, 0, 0x1, 3, 1},  {MODEL_K20, 0, 0x10, 3, 0},
        {MODEL_K30, 0, 0x10, 4, 1},   {MODEL_K30, 0, 0x1, 4, 0},  {MODEL_K10, ~0u, ~0u, 5, 0},
        {MODEL_K10, ~0u, ~0u, -1, 0},
    };
    for (const Case& c : cases) {
        UseModel(c.model);
        // Both words are written for each case, so a bit from the row before cannot answer for
        // this one.
        rec_->pd.pdOutputOption = c.output;
        rec_->pd.pdSourceOption = c.source;
        EXPECT_EQ(IsOptionInstalled(ctx_.get(), c.kind), c.expected)
            << ModelShortName(c.model) << " kind " << c.kind;
    }
}

// The list of finisher papers is separate from what a tray can feed. Paper 6 is refused here on
// all models, although the tray test below has tray 3 of K20 taking it.
TEST_F(ConstraintsTest, FinisherPapersByModel) {
    for (int model : tqtest::kAllModels) {
        UseModel(model);
        bool oxbrin = model == MODEL_K10 || model == MODEL_K20 || model == MODEL_K30;
        // The result is compared for equality with a bool, so a supported paper has to give
        // exactly 1, not just something nonzero.
        for (int paper : {8, 12, 9, 13, 14, 3, 5, 1})
            EXPECT_EQ(IsFinisherPaper(ctx_.get(), paper), oxbrin) << ModelShortName(model) << paper;
        // These two papers are accepted on K30 alone; the other two models that take the common
        // list must refuse them.
        for (int paper : {680, 681})
            EXPECT_EQ(IsFinisherPaper(ctx_.get(), paper), model == MODEL_K30)
                << ModelShortName(model);
        for (int paper : {11, 43, 256, 6, 0, 0xFFFF})
            EXPECT_EQ(IsFinisherPaper(ctx_.get(), paper), 0) << ModelShortName(model) << paper;
    }
}

// Source 257 reads the base tray and 273 to 276 read the four option trays. Any other source must
// give a value that cannot be mistaken for a paper or for an unset tray.
TEST_F(ConstraintsTest, SourceTrayPaperWithoutTrayEqualsNoPaper) {
    Plain();
    rec_->pd.pdBaseTrayPaper[0] = 8;
    // Four different papers, 11 to 14, make an index that is off by one show up: source 274 must
    // give 12, not 11 or 13.
    for (int i = 0; i < 4; ++i) rec_->pd.pdOptionTrayPaper[i] = static_cast<WORD>(11 + i);
    // If the lookup returned this field for one of the sources without a tray, the result would be
    // 0xFFFF, which the loop below rejects.
    rec_->pd.pdSpecialTrayPaper[0] = 0xFFFF;
    EXPECT_EQ(GetSourceTrayPaper(rec_.get(), 257), 8);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GetSourceTrayPaper(rec_.get(), 273 + i), 11 + i);
    // 258, 272 and 277 lie just outside the valid codes, so they catch a range test that is one
    // too wide. 7 and 289 are real sources, automatic and bypass, but have no single tray paper
    // here.
    for (int source : {7, 289, 0, 258, 272, 277, -1}) {
        int paper = GetSourceTrayPaper(rec_.get(), source);
        for (int code : {0, 1, 9, 256, 0xFFFF}) EXPECT_NE(paper, code) << source;
    }
    rec_->pd.pdBaseTrayPaper[0] = 0xFFFF;
    // 0xFFFF in a real tray comes back unchanged. Together with the loop above this keeps "tray
    // with 0xFFFF" and "source without a tray" apart for callers.
    EXPECT_EQ(GetSourceTrayPaper(rec_.get(), 257), 0xFFFF);
}

// The answer depends on model, export flag, source and, for paper 667, the output options. The
// automatic source does not count the bypass tray: K10 takes 43 from 289 but refuses it from 7.
TEST_F(ConstraintsTest, TrayAcceptsPaperByTables) {
    struct Case {
        int model;
        // Only one row sets this. On K10, paper 14 from tray 1 goes from refused to accepted with
        // nothing else changed.
        bool exportModel;
        DWORD output;
        int source, paper, expected;
    } cases[] = {
        {MODEL_K10, false, 0, 257, 8, 1},
        {MODEL_K10, false, 0, 257, 14, 0},
        {MODEL_K10, true, 0, 257, 14, 1},
        {MODEL_K20, false, 0, 274, 6, 1},
        {MODEL_K10, false, 0, 289, 43, 1},
        {MODEL_K10, false, 0, 289, 14, 0},
        {MODEL_K20, false, 0, 289, 256, 1},
        {MODEL_K10, false, 0, 289, 256, 0},
        {MODEL_K30, false, 0, 257, 8, 0},
        {MODEL_K30, false, 0, 273, 8, 1},
        {MODEL_K30, false, 0, 276, 9, 1},
        {MODEL_K30, false, 0, 276, 13, 0},
        {MODEL_K30, false, 0, 289, 666, 1},
        {MODEL_K20, false, 0, 289, 666, 0},
        // The automatic source: one tray table on K10 and K20, any of the
        // three on K30.
        {MODEL_K10, false, 0, 7, 8, 1},
        {MODEL_K10, false, 0, 7, 43, 0},
        {MODEL_K30, false, 0, 7, 8, 1},
        {MODEL_K30, false, 0, 7, 6, 1},
        {MODEL_K30, false, 0, 7, 43, 0},
        // Paper 667 from the bypass tray: offered unless the 0x20 finisher is
        // installed, whatever was asked before.
        {MODEL_K20, false, 0, 289, 667, 1},
        {MODEL_K20, false, 0x20, 289, 667, 0},
        {MODEL_K30, false, 0x220, 289, 667, 0},
        {MODEL_K30, false, 0x80, 289, 667, 1},
        {MODEL_K10, false, 0, 257, 667, 0},
    };
    for (const Case& c : cases) {
        UseModel(c.model, c.exportModel);
        Plain();
        // Written after UseModel and Plain, so the call sees the case's own bits. The test for 667
        // has to mask 0x20 and not compare the whole word: 0x220 refuses, 0x80 accepts.
        rec_->pd.pdOutputOption = c.output;
        EXPECT_EQ(TrayAcceptsPaper(ctx_.get(), c.source, c.paper), c.expected)
            << ModelShortName(c.model) << " source " << c.source << " paper " << c.paper;
    }
    // Asking in the other order gives the same answers: nothing is kept.
    UseModel(MODEL_K30);
    Plain();
    rec_->pd.pdOutputOption = 0x20;
    // The refusal comes first here. An entry dropped from a shared table by this call would still
    // be gone in the next one, which expects 1, and an entry put back there would spoil the third.
    EXPECT_EQ(TrayAcceptsPaper(ctx_.get(), 289, 667), 0);
    rec_->pd.pdOutputOption = 0;
    EXPECT_EQ(TrayAcceptsPaper(ctx_.get(), 289, 667), 1);
    rec_->pd.pdOutputOption = 0x20;
    EXPECT_EQ(TrayAcceptsPaper(ctx_.get(), 289, 667), 0);
}

// The K30 finishing check as its Part gives it, for the cases below.
struct FeedCase {
    // orientation goes to dmOrientation and source to dmDefaultSource, where 7 is automatic, 273
    // is tray 2 and 274 is tray 3.
    int kind, position, orientation, source;
    WORD trayFeed;  // pdTrayFeed word 1: the feed bits of trays 2 to 5
    WORD paper;     // the papers of trays 2 and 3
    WORD paper3;
    int expected;   // the result
    bool conflict;  // the choice goes off
};

// Only trays holding the output paper, 9, count towards the edges. In the row 6, 4, 1, 273, 0x0,
// 9, 8 tray 2 holds it with its bit clear, so edge 1 alone is there, and position 4 at orientation
// 1 conflicts. Tray 3 holds 8 and adds nothing.
TEST_F(ConstraintsTest, FinishingFeedK30AsksOrSwitchesOff) {
    // Tray 2 holds the paper with edge 1 (bit clear) and tray 3 with edge 2.
    const FeedCase cases[] = {
        {0, 0, 1, 273, 0x0, 9, 9, 1, false},  // nothing chosen
        {6, 1, 1, 273, 0x0, 9, 9, 1, false},  // positions 1 and 2 fit any edge
        {6, 2, 2, 274, 0x2, 9, 9, 1, false},
        {6, 3, 1, 7, 0x2, 9, 9, 1, false},    // both edges from the automatic source
        {6, 3, 1, 273, 0x0, 8, 8, 4, false},  // no tray holds the paper
        {6, 3, 1, 7, 0x0, 8, 8, 1, false},    // none, automatic: as edge 1
        {6, 4, 1, 7, 0x0, 8, 8, 1, true},
        {6, 3, 2, 7, 0x0, 8, 8, 1, true},
        {6, 4, 2, 7, 0x0, 8, 8, 1, false},
        {6, 3, 1, 273, 0x0, 9, 8, 1, false},  // edge 1, orientation 1: only 3 fits
        {6, 4, 1, 273, 0x0, 9, 8, 1, true},
        {6, 3, 2, 273, 0x0, 9, 8, 1, true},  // edge 1, orientation 2: 3 conflicts
        {6, 5, 2, 273, 0x0, 9, 8, 1, false},
        {6, 3, 1, 274, 0x2, 8, 9, 1, true},  // edge 2 only: the other way round
        {6, 4, 1, 274, 0x2, 8, 9, 1, false},
        {6, 3, 2, 274, 0x2, 8, 9, 1, false},
        {6, 5, 2, 274, 0x2, 8, 9, 1, true},
        {5, 3, 1, 273, 0x0, 9, 8, 1, false},  // kind 5 accepts whatever the edges
        {5, 4, 2, 274, 0x2, 8, 9, 1, false},
        {5, 3, 1, 273, 0x0, 8, 8, 4, false},
    };
    UseModel(MODEL_K30);
    for (bool ask : {true, false}) {
        // Both answers are tried because a conflict must keep the choice on kNo. For the silent
        // form the answer has no effect, and those cases simply run twice.
        for (int answer : {kYes, kNo}) {
            for (const FeedCase& c : cases) {
                Plain();
                PRIVDEVMODE& pd = rec_->pd;
                rec_->dm.dmOrientation = static_cast<SHORT>(c.orientation);
                rec_->dm.dmDefaultSource = static_cast<SHORT>(c.source);
                pd.pdTrayField[0] = 0;
                // Word 1 gets the two low bits, the same places that trays 2 and 3 have in
                // pdTrayFeed[1], and word 0 is clear, so the rows are written around these two
                // trays.
                pd.pdTrayField[1] = 0x3;
                pd.pdTrayFeed[1] = c.trayFeed;
                pd.pdOptionTrayPaper[0] = c.paper;
                pd.pdOptionTrayPaper[1] = c.paper3;
                pd.pdOutputPaper = 9;
                pd.pdFinishOn = 1;
                pd.pdFinishKind = static_cast<BYTE>(c.kind);
                pd.pdFinishPosition = static_cast<BYTE>(c.position);
                // Taken after the case's fields are set and before the call, so the comparison
                // below sees the check's own writes and not the setup.
                Snapshot();
                // An answer is queued only where a question is expected, that is, in the asking
                // form with a conflict.
                if (ask && c.conflict) Script({answer});
                // The two overloads differ in the second argument: the asking form takes the
                // context, the silent one takes the record itself and switches the choice off
                // without a message.
                int result =
                    ask ? CheckFinishingFeedK30(ctx_->ucGlobals, ctx_.get(), c.kind, c.position,
                                                nullptr)
                        : CheckFinishingFeedK30(ctx_->ucGlobals, rec_.get(), c.kind, c.position);
                // The result stays 1 after a conflict, whichever answer is given, so it does not
                // tell whether finishing is still on; a caller has to read pdFinishOn. A result of
                // 4 means no tray holds the paper, and then the choice is left as it was.
                EXPECT_EQ(result, c.expected) << c.kind << "/" << c.position << "/" << c.source;
                bool off = c.conflict && (!ask || answer == kYes);
                EXPECT_EQ(pd.pdFinishOn, off ? 0 : 1) << c.kind << "/" << c.position;
                EXPECT_EQ(pd.pdFinishKind, off ? 0 : c.kind);
                EXPECT_EQ(pd.pdFinishPosition, off ? 0 : c.position);
                std::vector<Shown> expected;
                if (ask && c.conflict) expected.push_back(W(3241));
                EXPECT_EQ(Messages(), expected) << c.kind << "/" << c.position << "/" << c.source;
                // A conflict may clear these three fields and nothing else, so related settings
                // such as pdSortStack have to stay as they were.
                EXPECT_TRUE(OtherChanges({FIELD(pd.pdFinishOn), FIELD(pd.pdFinishKind),
                                          FIELD(pd.pdFinishPosition)})
                                .empty());
            }
        }
    }
}

// The settings model's own K30 check and the silent form agree wherever the
// orientation is 1 or 2; for another orientation the silent form treats it
// as "not 1", as its Part says.
TEST_F(ConstraintsTest, SilentFeedCheckAgreesWithTheModelsK30Check) {
    UseModel(MODEL_K30);
    for (int orientation : {1, 2, 0, 3}) {
        for (int source : {7, 257, 273, 274, 289}) {
            // Runs through the four combinations of the two low feed bits, those of trays 2 and 3.
            for (WORD feed : {0x0, 0x1, 0x2, 0x3}) {
                for (int kind : {0, 1, 5, 6}) {
                    for (int position = 0; position <= 5; ++position) {
                        Plain();
                        rec_->dm.dmOrientation = static_cast<SHORT>(orientation);
                        rec_->dm.dmDefaultSource = static_cast<SHORT>(source);
                        rec_->pd.pdTrayFeed[1] = feed;
                        // Gives tray 3 a paper of its own, so that the option trays do not all
                        // hold the same one when the feed bits are varied.
                        rec_->pd.pdOptionTrayPaper[1] = 8;
                        rec_->pd.pdFinishOn = 1;
                        rec_->pd.pdFinishKind = static_cast<BYTE>(kind);
                        rec_->pd.pdFinishPosition = static_cast<BYTE>(position);
                        // The copy has to be made before either call, because each check can clear
                        // the finishing fields in the record it is given. Both then start from the
                        // same state.
                        DRVDEVMODE model = *rec_;
                        int a = DmCheckFinishingK30(ctx_->ucGlobals, &model, kind, position);
                        int b = CheckFinishingFeedK30(ctx_->ucGlobals, rec_.get(), kind, position);
                        bool sameReading = orientation == 1 || orientation == 2;
                        // For orientations 0 and 3 both checks have run but their results are not
                        // compared, since the two forms may read them differently.
                        if (!sameReading) continue;
                        EXPECT_EQ(a, b) << orientation << "/" << source << "/" << feed << "/"
                                        << kind << "/" << position;
                        // Comparing the whole record, not just the finishing fields, also catches
                        // one form writing a field that the other leaves alone.
                        EXPECT_EQ(std::memcmp(&model, rec_.get(), sizeof model), 0)
                            << orientation << "/" << source << "/" << feed << "/" << kind << "/"
                            << position;
                    }
                }
            }
        }
    }
    // Orientation 0 with edge 1 only: "not 1", so position 3 conflicts.
    Plain();
    rec_->dm.dmOrientation = 0;
    rec_->dm.dmDefaultSource = 273;
    rec_->pd.pdFinishOn = 1;
    rec_->pd.pdFinishKind = 6;
    rec_->pd.pdFinishPosition = 3;
    // With edge 1, position 3 fits orientation 1 and conflicts at orientation 2. Going off here
    // shows that 0 is treated like 2, again with a result of 1.
    EXPECT_EQ(CheckFinishingFeedK30(ctx_->ucGlobals, rec_.get(), 6, 3), 1);
    EXPECT_EQ(rec_->pd.pdFinishOn, 0);
}

// The candidate source is an argument, and the record must still hold its old source afterwards,
// both when the candidate is accepted and when it is refused. Storing an accepted source is left
// to the caller.
TEST_F(ConstraintsTest, SourceOxbrinKeepsTheSourceOnEveryPath) {
    struct Case {
        int model, source;
        BYTE kind, position;
        WORD trayPaper;
        std::vector<int> answers;
        int expected;
        // Placed last with a default, so that only the row testing the tray's paper has to give
        // it.
        SHORT paper = 9;
    } cases[] = {
        {MODEL_K10, 257, 0, 0, 9, {}, 1},
        {MODEL_K10, 257, 0, 0, 9, {}, 0, 43},  // tray test: notice 3001
        {MODEL_K20, 289, 1, 1, 9, {kNo}, 0},   // finishing asks 3102
        {MODEL_K20, 289, 1, 1, 9, {kYes}, 1},
        {MODEL_K30, 273, 6, 3, 8, {kYes}, 1},  // no tray holds: 3104
        {MODEL_K30, 273, 6, 3, 8, {kNo}, 0},
        {MODEL_K30, 274, 6, 4, 9, {kYes}, 1},  // edge-1 conflict: 3241
    };
    for (const Case& c : cases) {
        UseModel(c.model);
        Plain();
        // Differs from each candidate, so a source left behind in the record would show. It also
        // matters for 3104: the feed cases above give 4 for source 273 when no tray holds the
        // paper but 1 for source 7, so the check has to look at the candidate.
        rec_->dm.dmDefaultSource = 7;
        rec_->dm.dmPaperSize = c.paper;
        rec_->pd.pdFinishOn = c.kind ? 1 : 0;
        rec_->pd.pdFinishKind = c.kind;
        rec_->pd.pdFinishPosition = c.position;
        rec_->pd.pdBaseTrayPaper[0] = c.trayPaper;
        // All option trays get the same paper as the base tray. With 8 everywhere no tray holds
        // the output paper, which leads to the 3104 rows.
        for (int i = 0; i < 4; ++i) rec_->pd.pdOptionTrayPaper[i] = c.trayPaper;
        for (int a : c.answers) Script({a});
        EXPECT_EQ(CheckSourceOxbrin(nullptr, ctx_.get(), c.source), c.expected)
            << ModelShortName(c.model) << " " << c.source;
        EXPECT_EQ(rec_->dm.dmDefaultSource, 7) << ModelShortName(c.model) << " " << c.source;
        // Expects one message per answer, plus one for a refusal that asked nothing. The row with
        // paper 43 has no answers and expects 0, so 0 + 1 gives its single notice; a refused
        // question gives 1 + 0. Only the number of messages is compared.
        EXPECT_EQ(Messages().size(), c.answers.size() + (c.expected == 0 && c.answers.empty()));
    }
}

// CheckPaperOxbrin: the Part's cases. Trays hold A4; the bypass tray holds
// A4 as well.
TEST_F(ConstraintsTest, PaperOxbrinQuestions) {
    // The question depends on what is switched on: for K10 and paper 43, 3118 with nothing on,
    // 3124 with duplex, 3120 with finishing and duplex. A yes switches those off and moves the
    // source to 289. Where the tray takes the paper and only finishing is in the way, as with A5,
    // the source stays.
    struct Case {
        const char* name;
        int model, source, paper, group;
        BYTE finish, duplex, overlay, unitOff, nup;
        std::vector<int> answers;
        // Compared in order. In the row with 3021 and then 3118 the first yes has already switched
        // the overlay off, and the later no does not bring it back: the result is 0 with
        // overlayAfter 0.
        std::vector<Shown> shown;
        int expected;
        SHORT sourceAfter;
        BYTE finishAfter, duplexAfter, overlayAfter, unitOffAfter;
    } cases[] = {
        {"group 17 with N-up accepts at once",
         MODEL_K10,
         257,
         256,
         17,
         1,
         1,
         1,
         1,
         1,
         {},
         {},
         1,
         257,
         1,
         1,
         1,
         1},
        {"K30 user size from tray 2 with the overlay: 3021 then 3118",
         MODEL_K30,
         274,
         256,
         17,
         0,
         0,
         1,
         1,
         0,
         {kYes, kNo},
         {Q(3021), Q(3118)},
         0,
         274,
         0,
         0,
         0,
         1},
        {"K30 A3 from tray 1, tray 2 takes it: 3008",
         MODEL_K30,
         257,
         8,
         17,
         0,
         0,
         0,
         1,
         0,
         {},
         {W(3008, u"|")},
         0,
         257,
         0,
         0,
         0,
         1},
        {"K30 overlay question refused",
         MODEL_K30,
         274,
         256,
         17,
         0,
         0,
         1,
         1,
         0,
         {kNo},
         {Q(3021)},
         0,
         274,
         0,
         0,
         1,
         1},
        {"K10 tray takes A5, finishing: 3127 yes",
         MODEL_K10,
         257,
         11,
         17,
         1,
         0,
         0,
         1,
         0,
         {kYes},
         {Q(3127)},
         1,
         257,
         0,
         0,
         0,
         1},
        {"K10 c 2 with A5: 3126 yes",
         MODEL_K10,
         257,
         11,
         17,
         1,
         1,
         0,
         1,
         0,
         {kYes},
         {Q(3126)},
         1,
         257,
         0,
         0,
         0,
         1},
        {"K10 tray does not take 43, nothing on: 3118",
         MODEL_K10,
         257,
         43,
         17,
         0,
         0,
         0,
         1,
         0,
         {kYes},
         {Q(3118)},
         1,
         289,
         0,
         0,
         0,
         1},
        {"K10 3118 refused",
         MODEL_K10,
         257,
         43,
         17,
         0,
         0,
         0,
         1,
         0,
         {kNo},
         {Q(3118)},
         0,
         257,
         0,
         0,
         0,
         1},
        {"K10 not taken, finishing and duplex: 3120",
         MODEL_K10,
         257,
         43,
         17,
         1,
         1,
         0,
         1,
         0,
         {kYes},
         {Q(3120)},
         1,
         289,
         0,
         0,
         0,
         1},
        {"K10 not taken, duplex: 3124",
         MODEL_K10,
         257,
         43,
         17,
         0,
         1,
         0,
         1,
         0,
         {kYes},
         {Q(3124)},
         1,
         289,
         0,
         0,
         0,
         1},
        {"K20 bypass does not take 666, group 29: accepts",
         MODEL_K20,
         289,
         666,
         29,
         1,
         0,
         0,
         1,
         0,
         {},
         {},
         1,
         289,
         1,
         0,
         0,
         1},
        {"K30 output unit, not an output paper: 3224",
         MODEL_K30,
         257,
         43,
         17,
         0,
         0,
         0,
         0,
         0,
         {kYes},
         {Q(3224)},
         1,
         289,
         0,
         0,
         0,
         1},
    };
    for (const Case& c : cases) {
        UseModel(c.model);
        Plain();
        PRIVDEVMODE& pd = rec_->pd;
        rec_->dm.dmDefaultSource = static_cast<SHORT>(c.source);
        pd.pdFinishOn = c.finish;
        // One column drives three fields, so a row has finishing either off with 0/0 or on with
        // kind 1 and position 1.
        pd.pdFinishKind = pd.pdFinishPosition = c.finish;
        pd.pdDuplexFlags = c.duplex;
        pd.pdOverlayOn = c.overlay;
        // The flag is inverted: 0 means the output unit is in use. In the 3224 row it goes from 0
        // to 1 when the user agrees.
        pd.pdOutputUnitOff = c.unitOff;
        pd.pdNupOn = c.nup;
        Snapshot();
        for (int a : c.answers) Script({a});
        EXPECT_EQ(CheckPaperOxbrin(nullptr, ctx_.get(), c.paper, c.group), c.expected) << c.name;
        EXPECT_EQ(Messages(), c.shown) << c.name;
        EXPECT_EQ(rec_->dm.dmDefaultSource, c.sourceAfter) << c.name;
        EXPECT_EQ(pd.pdFinishOn, c.finishAfter) << c.name;
        EXPECT_EQ(pd.pdDuplexFlags, c.duplexAfter) << c.name;
        EXPECT_EQ(pd.pdOverlayOn, c.overlayAfter) << c.name;
        EXPECT_EQ(pd.pdOutputUnitOff, c.unitOffAfter) << c.name;
        // Lists the fields a yes may change. Kind, position and pdSortStack are allowed to change
        // here but are not compared with a value of their own.
        EXPECT_TRUE(OtherChanges({FIELD(dm.dmDefaultSource), FIELD(pd.pdFinishOn),
                                  FIELD(pd.pdFinishKind), FIELD(pd.pdFinishPosition),
                                  FIELD(pd.pdSortStack), FIELD(pd.pdDuplexFlags),
                                  FIELD(pd.pdOverlayOn), FIELD(pd.pdOutputUnitOff)})
                        .empty())
            << c.name;
        EXPECT_TRUE(ExtUnchanged());
    }
}

// On K10 the media that is not plain ends up at the bypass tray after a yes. On K30 coated media
// keeps its source once the conflicting features are off, while transparencies and labels move to
// 289.
TEST_F(ConstraintsTest, MediaOxbrinQuestions) {
    struct Case {
        const char* name;
        // Source and media are separate number ranges that overlap. In the row for coated media
        // from tray 1 both are 257, and 274 is tray 3 as a source but a label as a media.
        int model, source, media;
        BYTE finish, duplex, unitOff;
        // Bit 0x1 is the option that IsOptionInstalled reports as kind 3. Without it coated media
        // from tray 2 is refused with 3106; with it the same request passes. The row for tray 3
        // gets by without the bit.
        DWORD sourceOption;
        std::vector<int> answers;
        std::vector<Shown> shown;
        int expected;
        SHORT sourceAfter;
        BYTE finishAfter, duplexAfter, unitOffAfter;
    } cases[] = {
        {"K10 plain paper accepts", MODEL_K10, 257, 1, 1, 1, 0, 0, {}, {}, 1, 257, 1, 1, 0},
        {"K10 nothing on: 3107", MODEL_K10, 257, 2, 0, 0, 1, 0, {kYes}, {Q(3107)}, 1, 289, 0, 0, 1},
        {"K10 3107 refused", MODEL_K10, 257, 2, 0, 0, 1, 0, {kNo}, {Q(3107)}, 0, 257, 0, 0, 1},
        {"K10 two on: 3109", MODEL_K10, 257, 2, 1, 1, 1, 0, {kYes}, {Q(3109)}, 1, 289, 0, 0, 1},
        {"K10 output unit: 3081",
         MODEL_K10,
         257,
         2,
         0,
         0,
         0,
         0,
         {kYes},
         {Q(3081)},
         1,
         289,
         0,
         0,
         1},
        {"K10 bypass, output unit: 3116",
         MODEL_K10,
         289,
         2,
         0,
         0,
         0,
         0,
         {kYes},
         {Q(3116)},
         1,
         289,
         0,
         0,
         1},
        {"K10 bypass, 3116 refused",
         MODEL_K10,
         289,
         2,
         0,
         0,
         0,
         0,
         {kNo},
         {Q(3116)},
         0,
         289,
         0,
         0,
         0},
        {"K10 duplex: 3113", MODEL_K10, 257, 258, 0, 1, 1, 0, {kYes}, {Q(3113)}, 1, 289, 0, 0, 1},
        {"K30 coated from tray 1: 3106",
         MODEL_K30,
         257,
         257,
         0,
         0,
         1,
         0,
         {},
         {N(3106)},
         0,
         257,
         0,
         0,
         1},
        {"K30 coated from tray 2 without option 3: 3106",
         MODEL_K30,
         273,
         263,
         0,
         0,
         1,
         0,
         {},
         {N(3106)},
         0,
         273,
         0,
         0,
         1},
        {"K30 coated, tray 2 with option 3, nothing on",
         MODEL_K30,
         273,
         257,
         0,
         0,
         1,
         1,
         {},
         {},
         1,
         273,
         0,
         0,
         1},
        {"K30 coated, unit and duplex: 3240 then common",
         MODEL_K30,
         7,
         257,
         0,
         1,
         0,
         0,
         {kYes},
         {Q(3240)},
         1,
         7,
         0,
         0,
         1},
        {"K30 coated, duplex only: 3114",
         MODEL_K30,
         274,
         263,
         0,
         1,
         1,
         0,
         {kYes},
         {Q(3114)},
         1,
         274,
         0,
         0,
         1},
        {"K30 transparency, nothing on: 3107",
         MODEL_K30,
         7,
         2,
         0,
         0,
         1,
         0,
         {kYes},
         {Q(3107)},
         1,
         289,
         0,
         0,
         1},
        {"K30 label, finishing and unit: 3228",
         MODEL_K30,
         7,
         274,
         1,
         0,
         0,
         0,
         {kYes},
         {Q(3228)},
         1,
         289,
         0,
         0,
         1},
        {"K30 other media accepts", MODEL_K30, 7, 258, 1, 1, 0, 0, {}, {}, 1, 7, 1, 1, 0},
    };
    for (const Case& c : cases) {
        UseModel(c.model);
        Plain();
        PRIVDEVMODE& pd = rec_->pd;
        rec_->dm.dmDefaultSource = static_cast<SHORT>(c.source);
        pd.pdFinishOn = c.finish;
        pd.pdFinishKind = pd.pdFinishPosition = c.finish;
        pd.pdDuplexFlags = c.duplex;
        pd.pdOutputUnitOff = c.unitOff;
        pd.pdSourceOption = c.sourceOption;
        Snapshot();
        for (int a : c.answers) Script({a});
        EXPECT_EQ(CheckMediaOxbrin(nullptr, ctx_.get(), c.media), c.expected) << c.name;
        EXPECT_EQ(Messages(), c.shown) << c.name;
        EXPECT_EQ(rec_->dm.dmDefaultSource, c.sourceAfter) << c.name;
        EXPECT_EQ(pd.pdFinishOn, c.finishAfter) << c.name;
        EXPECT_EQ(pd.pdDuplexFlags, c.duplexAfter) << c.name;
        EXPECT_EQ(pd.pdOutputUnitOff, c.unitOffAfter) << c.name;
        // pdOverlayOn is missing from this list, unlike in the paper test, so the media check must
        // leave the overlay alone.
        EXPECT_TRUE(
            OtherChanges({FIELD(dm.dmDefaultSource), FIELD(pd.pdFinishOn), FIELD(pd.pdFinishKind),
                          FIELD(pd.pdFinishPosition), FIELD(pd.pdSortStack),
                          FIELD(pd.pdDuplexFlags), FIELD(pd.pdOutputUnitOff)})
                .empty())
            << c.name;
    }
}

// The top bit of the value selects the word: 0x80000020 goes to the output options, 4 to the
// source options. Output options replace each other, so 0x80000280 becomes 0x80000020. Among the
// source options 4 and 8 exclude each other, while 1 joins 0x10 to give 0x11.
TEST_F(ConstraintsTest, InstallAndRemoveOptions) {
    struct Case {
        int model;
        DWORD output, source;
        bool install;
        DWORD value;
        DWORD outputAfter, sourceAfter;
        // Output changes also set these two. On K10, 0x200 is the output unit and leaves the flag
        // at 0; on K30 the unit is 0x80, so 0x200 gives 1. The source rows expect 0x5A, which this
        // test does not write: they rely on what the record held before the call.
        BYTE sortAfter, unitOffAfter;
    } cases[] = {
        {MODEL_K10, 0x80000280, 0, true, 0x80000020, 0x80000020, 0, 1, 1},
        {MODEL_K10, 0x80000220, 0, true, 0x80000080, 0x80000080, 0, 1, 1},
        {MODEL_K10, 0x800000A0, 0, true, 0x80000200, 0x80000200, 0, 0, 0},
        {MODEL_K30, 0x800000A0, 0, true, 0x80000200, 0x80000200, 0, 0, 1},
        {MODEL_K10, 0, 0x8, true, 4, 0, 0x4, 0x5A, 0x5A},
        {MODEL_K10, 0, 0x4, true, 8, 0, 0x8, 0x5A, 0x5A},
        {MODEL_K10, 0, 0x10, true, 1, 0, 0x11, 0x5A, 0x5A},
        {MODEL_K10, 0x800000A0, 0, false, 0x80000020, 0x80, 0, 1, 1},
        {MODEL_K20, 0x80000200, 0, false, 0x80000200, 0, 0, 0, 1},
        {MODEL_K10, 0, 0x1D, false, 0x4, 0, 0x19, 0x5A, 0x5A},
    };
    for (const Case& c : cases) {
        UseModel(c.model);
        PRIVDEVMODE& pd = rec_->pd;
        pd.pdOutputOption = c.output;
        pd.pdSourceOption = c.source;
        pd.pdDuplexFlags = 0;
        pd.pdMediaType = 1;
        Snapshot();
        EXPECT_EQ(
            c.install ? InstallOption(ctx_.get(), c.value) : RemoveOption(ctx_.get(), c.value), 1);
        // Removal clears the top bit along with the option: 0x800000A0 without 0x80000020 leaves
        // 0x80, not 0x80000080.
        EXPECT_EQ(pd.pdOutputOption, c.outputAfter) << std::hex << c.value;
        EXPECT_EQ(pd.pdSourceOption, c.sourceAfter) << std::hex << c.value;
        EXPECT_EQ(pd.pdSortStack, c.sortAfter) << std::hex << c.value;
        EXPECT_EQ(pd.pdOutputUnitOff, c.unitOffAfter) << std::hex << c.value;
    }
    // Removing the duplex unit resets the duplex group.
    UseModel(MODEL_K10);
    rec_->pd.pdSourceOption = 0x1;
    Snapshot();
    RemoveOption(ctx_.get(), 1);
    // The binding edge goes back to 3, not to zero, while the duplex flags are cleared.
    EXPECT_EQ(rec_->pd.pdBindEdge, 3);
    EXPECT_EQ(rec_->pd.pdDuplexFlags, 0);
    EXPECT_TRUE(
        OtherChanges({FIELD(pd.pdSourceOption), FIELD(pd.pdDuplexFlags), FIELD(pd.pdBindEdge),
                      FIELD(pd.pdDuplexOption), FIELD(pd.pdBindMargin1), FIELD(pd.pdBindMargin2)})
            .empty());
}

// The recheck settles everything without asking: no answers are queued and no message may appear.
// It returns 1 in each row although finishing ends up off, so the result does not report the
// change.
TEST_F(ConstraintsTest, RecheckFinishing) {
    struct Case {
        int model, source;
        BYTE on, kind, position;
        int expected;
        BYTE onAfter, kindAfter, positionAfter;
    } cases[] = {
        {MODEL_K10, 7, 0, 2, 1, 1, 0, 0, 0},    // off: kind and position cleared
        {MODEL_K10, 7, 1, 0, 0, 1, 0, 0, 0},    // nothing chosen: off
        {MODEL_K20, 289, 1, 1, 1, 1, 0, 0, 0},  // bypass: off
        {MODEL_K30, 273, 1, 6, 3, 1, 0, 0, 0},  // no tray holds A3: off
        {MODEL_K30, 273, 1, 6, 3, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        UseModel(c.model);
        Plain();
        rec_->dm.dmDefaultSource = static_cast<SHORT>(c.source);
        // The trays hold A4 after Plain, so with 8, which is A3, no tray holds the paper. The feed
        // check alone returns 4 there and leaves the choice on; the recheck has to clear it.
        rec_->pd.pdOutputPaper = 8;
        rec_->pd.pdFinishOn = c.on;
        rec_->pd.pdFinishKind = c.kind;
        rec_->pd.pdFinishPosition = c.position;
        EXPECT_EQ(RecheckFinishing(ctx_.get()), c.expected);
        EXPECT_EQ(rec_->pd.pdFinishOn, c.onAfter);
        EXPECT_EQ(rec_->pd.pdFinishKind, c.kindAfter);
        EXPECT_EQ(rec_->pd.pdFinishPosition, c.positionAfter);
        EXPECT_TRUE(Messages().empty());
    }
}

// Paper, poster, rotation, source and media can each raise a message of their own. The first row
// also has finishing on but shows only 3090, and that refusal needs no answer.
TEST_F(ConstraintsTest, OutputFinisherChecks) {
    struct Case {
        const char* name;
        // The coated media 257 makes K20 ask 3092, but on K30 it passes and the question in that
        // row comes from the bypass source. On C10 neither paper 11 nor media 2 raises a message.
        int model, paper, source, media;
        BYTE finish, poster, rotate;
        std::vector<int> answers;
        std::vector<Shown> shown;
        int expected;
    } cases[] = {
        {"K10 A5 is no finisher paper", MODEL_K10, 11, 7, 1, 1, 0, 0, {}, {N(3090)}, 0},
        {"K10 poster with finishing", MODEL_K10, 9, 7, 1, 1, 1, 0, {kNo}, {Q(3222)}, 0},
        {"K10 rotation 3", MODEL_K10, 9, 7, 1, 0, 0, 3, {kYes}, {Q(3168)}, 1},
        {"K30 coated passes, bypass asks", MODEL_K30, 9, 289, 257, 0, 0, 0, {kYes}, {Q(3091)}, 1},
        {"K20 coated asks", MODEL_K20, 9, 7, 257, 0, 0, 0, {kYes}, {Q(3092)}, 1},
        {"C10 skips the paper and media", MODEL_C10, 11, 7, 2, 0, 0, 0, {}, {}, 1},
    };
    for (const Case& c : cases) {
        UseModel(c.model);
        Plain();
        rec_->dm.dmPaperSize = static_cast<SHORT>(c.paper);
        rec_->dm.dmDefaultSource = static_cast<SHORT>(c.source);
        rec_->pd.pdMediaType = static_cast<DWORD>(c.media);
        rec_->pd.pdFinishOn = c.finish;
        rec_->pd.pdPosterMode = c.poster;
        // Follows the case's paper, so the row means the same whichever of the two paper fields
        // the check reads.
        rec_->pd.pdPosterPaper = static_cast<SHORT>(c.paper);
        rec_->pd.pdRotate180 = c.rotate;
        for (int a : c.answers) Script({a});
        // Only the result and the messages are compared here; what a yes changes in the record is
        // not looked at.
        EXPECT_EQ(CheckOutputFinisher(nullptr, ctx_.get(), 0), c.expected) << c.name;
        EXPECT_EQ(Messages(), c.shown) << c.name;
    }
}

}  // namespace
}  // namespace checkstest
