/*
 * Calls the conflict checks directly, without a window, and compares the return value, the
 * messages shown and the record afterwards. A check returns 1 to accept a change and 0 to refuse
 * it. UseModel comes first because it replaces the records with pattern-filled ones; Plain then
 * sets the usual fields, and a case changes the few it is about. Snapshot belongs after the last
 * of these changes and before the call, or OtherChanges would report the test's own edits.
 * Messages empties the log as it reads it, so its result can be compared once.
 */
#include <gtest/gtest.h>

#include "checks_fixture.h"
#include "conflicts.h"
#include "constraints.h"

namespace checkstest {
namespace {

class ConflictsTest : public ChecksTest {
protected:
    // Script takes an initializer list, which cannot be made from a vector, so the answers are
    // queued one at a time, in the order of the questions.
    void Answer(const std::vector<int>& answers) {
        for (int a : answers) Script({a});
    }
};

// Tray-name questions: the name twice, or empty on an export model.
Shown TrayQ(int n, std::u16string name) { return {n, kQuestion, name + u"|" + name}; }

// The limits are inclusive and in tenths of a millimetre: 4318 passes and 4319 does not. With bits
// 0x200 and 0x20 both set, the 0x20 limits win. The numbers in the notice are pairs of whole part
// and fraction: 139,7,431,8 is a length of 139.7 to 431.8 mm, 5,50,17,0 is the same range in
// inches, and the width follows in the same form.
TEST_F(ConflictsTest, UserPaperSizeLimits) {
    struct Case {
        const char* name;
        int model;
        DWORD output;
        LONG length, width;
        int expected;
        LONG lengthAfter, widthAfter;
        std::u16string numbers;
    } cases[] = {
        {"K10 0x220 takes the 0x20 limits", MODEL_K10, 0x220, 4318, 2970, 1, 4318, 2970, u""},
        {"K10 0x220 length past 4318", MODEL_K10, 0x220, 4319, 2000, 0, -1, 2000,
         u"139,7,431,8,5,50,17,0,100,0,297,0,3,94,11,69"},
        {"K20 0x200 limits", MODEL_K20, 0x200, 4572, 999, 0, 4572, -1,
         u"143,0,457,2,5,63,18,0,100,0,304,8,3,94,12,0"},
        {"K10 0x200 lower ends", MODEL_K10, 0x200, 1430, 1000, 1, 1430, 1000, u""},
    };
    for (const Case& c : cases) {
        UseModel(c.model);
        Plain();
        rec_->pd.pdOutputOption = c.output;
        // Both start at -1, so a side that was refused reads -1 afterwards. The sides are judged
        // separately: 4572 x 999 is refused for its width, yet the length 4572 is stored.
        ext_->uxUserPaperLength = ext_->uxUserPaperWidth = -1;
        Snapshot();
        EXPECT_EQ(CheckUserPaperSize(nullptr, ctx_.get(), c.length, c.width), c.expected) << c.name;
        EXPECT_EQ(ext_->uxUserPaperLength, c.lengthAfter) << c.name;
        EXPECT_EQ(ext_->uxUserPaperWidth, c.widthAfter) << c.name;
        std::vector<Shown> shown;
        if (!c.expected) shown.push_back(W(3038, c.numbers));
        EXPECT_EQ(Messages(), shown) << c.name;
        // The results go to the extension record; the settings record must not change at all.
        EXPECT_TRUE(OtherChanges({}).empty()) << c.name;
    }
    // Other models take the model record's limits.
    UseModel(MODEL_C10);
    Plain();
    const MODELREC& m = model_->model;
    // The longest length and the narrowest width still pass together. One unit more in length is
    // refused, and that call accounts for the single message counted below.
    EXPECT_EQ(CheckUserPaperSize(nullptr, ctx_.get(), m.mrMaxUserLength, m.mrMinUserWidth), 1);
    EXPECT_EQ(CheckUserPaperSize(nullptr, ctx_.get(), m.mrMaxUserLength + 1, m.mrMinUserWidth), 0);
    ASSERT_EQ(Messages().size(), 1u);
}

// The questions act one by one and a refusal does not undo the earlier ones. In the second row the
// first yes moves the source from 273 to 257 and the next turns the overlay off; the final no
// returns 0 and keeps duplex, but the source stays 257 and the overlay stays off. The first row
// shows that a no to the tray question does not refuse by itself.
TEST_F(ConflictsTest, PaperChangeZanto) {
    struct Case {
        const char* name;
        int model;
        bool exportModel;
        int source, paper;
        BYTE overlay, duplex;
        std::vector<int> answers;
        // Tray names appear in the texts as string numbers: 1067 goes with a move to source 257
        // and 1072 with a move to 289. An empty name leaves just the bar between the two places.
        std::vector<Shown> shown;
        int expected;
        SHORT sourceAfter;
        BYTE overlayAfter, duplexAfter;
    } cases[] = {
        {"A10 tray 2 user size: no, yes, yes accepts",
         MODEL_A10,
         false,
         273,
         256,
         1,
         1,
         {kNo, kYes, kYes},
         {TrayQ(3007, u"1067"), Q(3021), Q(3119)},
         1,
         273,
         0,
         0},
        {"A10 the same, last no refuses",
         MODEL_A10,
         false,
         273,
         256,
         1,
         1,
         {kYes, kYes, kNo},
         {TrayQ(3007, u"1067"), Q(3021), Q(3119)},
         0,
         257,
         0,
         1},
        {"A10 export: formatted notice 3008, then on",
         MODEL_A10,
         true,
         273,
         256,
         0,
         0,
         {},
         {W(3008, u"|")},
         0,
         273,
         0,
         0},
        {"A20 other source accepts at once",
         MODEL_A20,
         false,
         289,
         256,
         1,
         1,
         {},
         {},
         1,
         289,
         1,
         1},
        {"A30 export legal returns after step b",
         MODEL_A30,
         true,
         257,
         5,
         0,
         1,
         {},
         {W(3008, u"|")},
         0,
         257,
         0,
         1},
        {"B10 tray 3 postcard: tray 1",
         MODEL_B10,
         false,
         274,
         43,
         0,
         0,
         {kYes},
         {TrayQ(3007, u"1067")},
         1,
         257,
         0,
         0},
        {"B20 export: 3008", MODEL_B20, true, 273, 256, 0, 0, {}, {W(3008, u"|")}, 0, 273, 0, 0},
        {"C10 tray 2 A5: 3008 and nothing more",
         MODEL_C10,
         false,
         273,
         11,
         1,
         1,
         {},
         {W(3008, u"|")},
         0,
         273,
         1,
         1},
        {"C20 tray 1 postcard: bypass",
         MODEL_C20,
         false,
         257,
         43,
         0,
         1,
         {kYes, kYes},
         {TrayQ(3007, u"1072"), Q(3119)},
         1,
         289,
         0,
         0},
        {"C20D export executive accepts", MODEL_C20D, true, 257, 7, 1, 1, {}, {}, 1, 257, 1, 1},
        {"C10 automatic user size: overlay no",
         MODEL_C10,
         false,
         7,
         256,
         1,
         0,
         {kNo},
         {Q(3021)},
         0,
         7,
         1,
         0},
        {"P90 accepts", MODEL_P90, false, 273, 256, 1, 1, {}, {}, 1, 273, 1, 1},
    };
    for (const Case& c : cases) {
        UseModel(c.model, c.exportModel);
        Plain();
        rec_->dm.dmDefaultSource = static_cast<SHORT>(c.source);
        rec_->pd.pdOverlayOn = c.overlay;
        rec_->pd.pdDuplexFlags = c.duplex;
        Snapshot();
        Answer(c.answers);
        EXPECT_EQ(CheckPaperChange(nullptr, ctx_.get(), c.paper), c.expected) << c.name;
        EXPECT_EQ(Messages(), c.shown) << c.name;
        EXPECT_EQ(rec_->dm.dmDefaultSource, c.sourceAfter) << c.name;
        EXPECT_EQ(rec_->pd.pdOverlayOn, c.overlayAfter) << c.name;
        EXPECT_EQ(rec_->pd.pdDuplexFlags, c.duplexAfter) << c.name;
        // The paper size is not among the excepted fields, so even an accepted change must leave
        // it to the caller to store.
        EXPECT_TRUE(OtherChanges(
                        {FIELD(dm.dmDefaultSource), FIELD(pd.pdOverlayOn), FIELD(pd.pdDuplexFlags)})
                        .empty())
            << c.name;
    }
}

// With media 1 a paper conflict gives notice 3001; with media 2 it gives 3003, and where the paper
// fits, question 3002 is asked instead. The same paper can pass on one model and fail on another:
// 670 from source 273 is accepted on C20 and refused on A30.
TEST_F(ConflictsTest, SourceChange) {
    struct Case {
        const char* name;
        int model;
        int paper, source;
        DWORD media;
        BYTE duplex;
        std::vector<int> answers;
        std::vector<Shown> shown;
        int expected;
    } cases[] = {
        {"C20 A-size 670 from tray 2 is no conflict", MODEL_C20, 670, 273, 1, 0, {}, {}, 1},
        {"A30 the same conflicts", MODEL_A30, 670, 273, 1, 0, {}, {N(3001)}, 0},
        {"A10 user size to tray 2", MODEL_A10, 256, 273, 1, 0, {}, {N(3001)}, 0},
        {"B10 conflict with a media", MODEL_B10, 43, 274, 2, 0, {}, {N(3003)}, 0},
        {"B20 no conflict with a media: 3002", MODEL_B20, 9, 274, 2, 0, {kYes}, {Q(3002)}, 1},
        {"C10 bypass with duplex: 3103 no", MODEL_C10, 9, 289, 1, 1, {kNo}, {Q(3103)}, 0},
        {"C10 bypass with duplex: 3103 yes", MODEL_C10, 9, 289, 1, 1, {kYes}, {Q(3103)}, 1},
        {"C10 statement from tray 3", MODEL_C10, 6, 274, 1, 0, {}, {N(3001)}, 0},
        {"P90 accepts", MODEL_P90, 256, 273, 2, 1, {}, {}, 1},
    };
    for (const Case& c : cases) {
        UseModel(c.model);
        Plain();
        rec_->dm.dmPaperSize = static_cast<SHORT>(c.paper);
        rec_->pd.pdMediaType = c.media;
        rec_->pd.pdDuplexFlags = c.duplex;
        Answer(c.answers);
        EXPECT_EQ(CheckSourceChange(nullptr, ctx_.get(), c.source), c.expected) << c.name;
        EXPECT_EQ(Messages(), c.shown) << c.name;
        // The check judges the new source without storing it, so the 7 set by Plain remains
        // whether the answer was yes or no.
        EXPECT_EQ(rec_->dm.dmDefaultSource, 7) << c.name;
    }
}

// As with the paper change, steps already agreed to stay. On the domestic A30 a yes moves the
// source from 273 to 257, and the no to 3114 then returns 0 with the source still at 257 and
// duplex still on. On C10 with duplex on, one yes to 3113 does both: the source becomes 289 and
// duplex goes off.
TEST_F(ConflictsTest, MediaChangeZanto) {
    struct Case {
        const char* name;
        int model;
        bool exportModel;
        int source, media;
        BYTE duplex;
        std::vector<int> answers;
        std::vector<Shown> shown;
        int expected;
        SHORT sourceAfter;
        BYTE duplexAfter;
    } cases[] = {
        {"C10 duplex: 3113 yes", MODEL_C10, false, 257, 2, 1, {kYes}, {Q(3113)}, 1, 289, 0},
        {"C10 duplex: 3113 no", MODEL_C10, false, 257, 2, 1, {kNo}, {Q(3113)}, 0, 257, 1},
        {"C20 tray 1: the bypass name",
         MODEL_C20,
         false,
         257,
         2,
         0,
         {kYes},
         {TrayQ(3005, u"1072")},
         1,
         289,
         0},
        {"C20 export: empty name",
         MODEL_C20,
         true,
         257,
         2,
         0,
         {kNo},
         {TrayQ(3005, u"")},
         0,
         257,
         0},
        {"A30 export: 3176 then 3114",
         MODEL_A30,
         true,
         273,
         2,
         1,
         {kYes, kYes},
         {Q(3176), Q(3114)},
         1,
         257,
         0},
        {"A30 domestic, 3114 no keeps tray 1",
         MODEL_A30,
         false,
         273,
         2,
         1,
         {kYes, kNo},
         {TrayQ(3005, u"1067"), Q(3114)},
         0,
         257,
         1},
        {"B20 tray 2", MODEL_B20, false, 273, 2, 0, {kYes}, {TrayQ(3005, u"1067")}, 1, 257, 0},
        {"A20 accepts", MODEL_A20, false, 273, 2, 1, {}, {}, 1, 273, 1},
    };
    for (const Case& c : cases) {
        UseModel(c.model, c.exportModel);
        Plain();
        rec_->dm.dmDefaultSource = static_cast<SHORT>(c.source);
        rec_->pd.pdDuplexFlags = c.duplex;
        Snapshot();
        Answer(c.answers);
        EXPECT_EQ(CheckMediaChange(nullptr, ctx_.get(), c.media), c.expected) << c.name;
        EXPECT_EQ(Messages(), c.shown) << c.name;
        EXPECT_EQ(rec_->dm.dmDefaultSource, c.sourceAfter) << c.name;
        EXPECT_EQ(rec_->pd.pdDuplexFlags, c.duplexAfter) << c.name;
        // The media type is not excepted: the check must leave it at 1 even when it accepts 2.
        EXPECT_TRUE(OtherChanges({FIELD(dm.dmDefaultSource), FIELD(pd.pdDuplexFlags)}).empty())
            << c.name;
    }
}

TEST_F(ConflictsTest, DuplexOnAndSorterPaper) {
    UseModel(MODEL_C20D);
    Plain();
    // On C20D this paper rules duplex out, so a notice is shown and there is nothing to answer.
    rec_->dm.dmPaperSize = 518;
    EXPECT_EQ(CheckDuplexOn(nullptr, ctx_.get()), 0);
    EXPECT_EQ(Messages(), std::vector<Shown>{N(3135)});

    UseModel(MODEL_K10);
    Plain();
    // Several obstacles at once: a poster mode, the output unit in use, and media 2 from the
    // bypass. After a yes to each of the three questions, all four fields are back at their values
    // from Plain. The fourth scripted answer is not used.
    rec_->pd.pdPosterMode = 1;
    rec_->pd.pdOutputUnitOff = 0;
    rec_->pd.pdMediaType = 2;
    rec_->dm.dmDefaultSource = 289;
    Script({kYes, kYes, kYes, kYes});
    EXPECT_EQ(CheckDuplexOn(nullptr, ctx_.get()), 1);
    EXPECT_EQ(Messages(), (std::vector<Shown>{Q(3211), Q(3095), Q(3134)}));
    EXPECT_EQ(rec_->pd.pdPosterMode, 0);
    EXPECT_EQ(rec_->pd.pdOutputUnitOff, 1);
    EXPECT_EQ(rec_->pd.pdMediaType, 1u);
    EXPECT_EQ(rec_->dm.dmDefaultSource, 7);
    winplat::ClearMessageBoxCalls();

    UseModel(MODEL_B10);
    Plain();
    rec_->pd.pdMediaType = 2;
    rec_->dm.dmDefaultSource = 289;
    Script({kYes, kNo});
    EXPECT_EQ(CheckSorterPaperZanto(nullptr, ctx_.get()), 1);
    EXPECT_EQ(rec_->dm.dmDefaultSource, 7);
    EXPECT_EQ(Messages(), std::vector<Shown>{Q(3092)});
    winplat::ClearMessageBoxCalls();
    // The record is carried over from the accepted call, and the paper size is still 9. The
    // refusal therefore comes from the N-up paper 257, which counts once N-up is on.
    rec_->pd.pdNupOn = 1;
    rec_->pd.pdNupPaper = 257;
    EXPECT_EQ(CheckSorterPaperZanto(nullptr, ctx_.get()), 0);
    EXPECT_EQ(Messages(), std::vector<Shown>{N(3090)});
}

// For source 273 bit 0x1 of the feed word tells which edge the tray offers: clear for edge 1, set
// for edge 2. With N-up on, kind 1 at position 1 needs edge 1, so feed 0x0 passes and 0x1 fails,
// while kind 2 at position 2 passes with 0x1. Without N-up the edge does not matter. Source 258 is
// refused on K30 but accepted on A10, which has no such rule.
TEST_F(ConflictsTest, TrayFeed) {
    struct Case {
        const char* name;
        int model, source;
        WORD bypassField;
        BYTE nup, kind, position;
        WORD feed;  // pdTrayFeed word 1
        int expected;
    } cases[] = {
        {"K20 bypass accepts without the trays", MODEL_K20, 289, 0, 1, 1, 1, 0, 1},
        {"K10 bypass not installed", MODEL_K10, 289, 0, 0, 0, 0, 0, 0},
        {"K10 bypass installed", MODEL_K10, 289, 1, 0, 0, 0, 0, 1},
        {"no edge without N-up", MODEL_K10, 273, 1, 0, 1, 1, 0x1, 1},
        {"N-up kind 1 at 1 needs edge 1", MODEL_K10, 273, 1, 1, 1, 1, 0x0, 1},
        {"tray 2 offers edge 2 only", MODEL_K10, 273, 1, 1, 1, 1, 0x1, 0},
        {"kind 2 at 2 needs edge 2 on portrait", MODEL_K20, 273, 1, 1, 2, 2, 0x1, 1},
        {"automatic finds tray 3's edge", MODEL_K30, 7, 1, 1, 2, 2, 0x2, 1},
        {"unknown source refuses", MODEL_K30, 258, 1, 0, 0, 0, 0, 0},
        {"ZANTO accepts", MODEL_A10, 258, 1, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        UseModel(c.model);
        Plain();
        rec_->dm.dmDefaultSource = static_cast<SHORT>(c.source);
        // Marks the bypass as installed. K10 refuses source 289 when this is 0; K20 accepts it
        // anyway.
        rec_->pd.pdTrayField[2] = c.bypassField;
        rec_->pd.pdTrayFeed[1] = c.feed;
        rec_->pd.pdNupOn = c.nup;
        rec_->pd.pdFinishKind = c.kind;
        rec_->pd.pdFinishPosition = c.position;
        Snapshot();
        EXPECT_EQ(CheckTrayFeed(ctx_->ucGlobals, ctx_.get()), c.expected) << c.name;
        // This check answers silently: whatever the result, it changes no field and shows no
        // message.
        EXPECT_TRUE(OtherChanges({}).empty()) << c.name;
        EXPECT_TRUE(Messages().empty()) << c.name;
    }
}

TEST_F(ConflictsTest, OutputQuestionsK30) {
    // A row asks one question at most, and the number depends on the combination. With the output
    // unit on, reverse order alone asks 3237, with duplex 3238, and with duplex and finishing
    // 3239. Sort value 0x81 asks 3230 where 0x82 asks nothing, and media 257 changes that question
    // to 3233.
    struct Case {
        DWORD option, media;
        BYTE unitOff, reverse, duplex, finish, sort;
        int question;
    } cases[] = {
        {0, 1, 1, 1, 1, 0, 0, 3234},      {0, 1, 1, 1, 0, 0, 0, 0},
        {0x80, 1, 1, 0, 0, 1, 0, 3231},   {0x80, 1, 1, 0, 0, 0, 0x81, 3230},
        {0x80, 1, 1, 0, 0, 0, 0x82, 0},   {0x80, 1, 1, 2, 1, 0, 0, 3234},
        {0x80, 1, 1, 0, 1, 1, 0, 3232},   {0x80, 1, 0, 0, 1, 1, 0, 3236},
        {0x80, 1, 0, 0, 1, 0, 0, 3235},   {0x80, 1, 0, 0, 0, 1, 0, 3232},
        {0x80, 1, 0, 1, 0, 0, 0, 3237},   {0x80, 1, 0, 1, 1, 1, 0, 3239},
        {0x80, 1, 0, 1, 1, 0, 0, 3238},   {0x80, 257, 1, 0, 0, 0, 0x81, 3233},
        {0x80, 263, 1, 0, 0, 1, 0, 3233}, {0x80, 263, 1, 0, 0, 0, 0, 0},
        {0x80, 272, 0, 1, 0, 0, 0, 3237}, {0x80, 272, 0, 2, 0, 0, 0, 0},
    };
    for (int answer : {kYes, kNo}) {
        for (const Case& c : cases) {
            UseModel(MODEL_K30);
            Plain();
            PRIVDEVMODE& pd = rec_->pd;
            pd.pdOutputOption = c.option;
            pd.pdMediaType = c.media;
            pd.pdOutputUnitOff = c.unitOff;
            pd.pdReverseOrder = c.reverse;
            pd.pdDuplexFlags = c.duplex;
            pd.pdFinishOn = c.finish;
            pd.pdSortStack = c.sort;
            Snapshot();
            // Rows without a question get no answer queued; an unused one could otherwise be taken
            // by a later row.
            if (c.question) Script({answer});
            int expected = c.question == 0 || answer == kYes;
            EXPECT_EQ(CheckOutputK30(ctx_->ucGlobals, nullptr, ctx_.get()), expected) << c.question;
            std::vector<Shown> shown;
            if (c.question) shown.push_back(Q(c.question));
            EXPECT_EQ(Messages(), shown);
            // Even a yes changes nothing in the record; acting on the answer is left to the
            // caller.
            EXPECT_TRUE(OtherChanges({}).empty());
        }
    }
    UseModel(MODEL_K10);
    Plain();
    // These settings match the first row of the table, which asks 3234 on K30. K10 accepts them
    // without a question.
    rec_->pd.pdReverseOrder = rec_->pd.pdDuplexFlags = 1;
    EXPECT_EQ(CheckOutputK30(ctx_->ucGlobals, nullptr, ctx_.get()), 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConflictsTest, LayoutFeatures) {
    // Fit-to-page on K30 over N-up with finishing, a tray holding the fit-to
    // paper: N-up goes off without a question.
    UseModel(MODEL_K30);
    Plain();
    // Refers into the record made by the UseModel call above. It stays valid in the next loop
    // because Plain resets that record in place; another UseModel would free it, which is why the
    // later parts go through rec_ again.
    PRIVDEVMODE& pd = rec_->pd;
    rec_->dm.dmDefaultSource = 273;
    pd.pdNupOn = 1;
    pd.pdNupPaper = 8;
    pd.pdScalePaper = 9;
    pd.pdFinishOn = 1;
    pd.pdFinishKind = 5;
    pd.pdFinishPosition = 1;
    // Group 29 is fit-to-page. The trays hold paper 9, the fit-to paper, so N-up gives way and
    // finishing can stay on.
    EXPECT_EQ(ToggleLayoutFeature(nullptr, ctx_.get(), 29, 1), 1);
    EXPECT_EQ(pd.pdNupOn, 0);
    EXPECT_EQ(pd.pdFinishOn, 1);
    EXPECT_TRUE(Messages().empty());

    // No tray holds it: 3138 both ways; a no keeps N-up on.
    for (int answer : {kYes, kNo}) {
        Plain();
        rec_->dm.dmDefaultSource = 273;
        pd.pdNupOn = 1;
        // Plain loaded the trays with paper 9, so none holds 8. A yes now costs both N-up and
        // finishing; a no returns 0 and leaves both on.
        pd.pdScalePaper = 8;
        pd.pdFinishOn = 1;
        pd.pdFinishKind = 5;
        pd.pdFinishPosition = 1;
        Script({answer});
        EXPECT_EQ(ToggleLayoutFeature(nullptr, ctx_.get(), 29, 1), answer == kYes);
        EXPECT_EQ(Messages(), std::vector<Shown>{Q(3138)});
        EXPECT_EQ(pd.pdNupOn, answer == kYes ? 0 : 1);
        EXPECT_EQ(pd.pdFinishOn, answer == kYes ? 0 : 1);
    }

    // N-up on over fit-to-page without finishing: 3019; a no restores.
    for (int answer : {kYes, kNo}) {
        UseModel(MODEL_K20);
        Plain();
        rec_->pd.pdScaleOn = 1;
        Script({answer});
        // Group 30 is N-up. It and fit-to-page exclude each other, so a yes swaps the two flags,
        // and after a no N-up reads 0 and fit-to-page is still on.
        EXPECT_EQ(ToggleLayoutFeature(nullptr, ctx_.get(), 30, 1), answer == kYes);
        EXPECT_EQ(Messages(), std::vector<Shown>{Q(3019)});
        EXPECT_EQ(rec_->pd.pdNupOn, answer == kYes ? 1 : 0);
        EXPECT_EQ(rec_->pd.pdScaleOn, answer == kYes ? 0 : 1);
    }

    // Overlay off and other groups.
    UseModel(MODEL_K10);
    Plain();
    rec_->pd.pdOverlayOn = 1;
    // Group 31 can be switched off here but not on: the second call returns 0. Group 64 is not
    // handled and returns 0 too, and none of the three calls shows a message.
    EXPECT_EQ(ToggleLayoutFeature(nullptr, ctx_.get(), 31, 0), 1);
    EXPECT_EQ(rec_->pd.pdOverlayOn, 0);
    EXPECT_EQ(ToggleLayoutFeature(nullptr, ctx_.get(), 31, 1), 0);
    EXPECT_EQ(ToggleLayoutFeature(nullptr, ctx_.get(), 64, 0), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConflictsTest, EffectivePaperAndColour) {
    UseModel(MODEL_K10);
    Plain();
    // Three different papers, so the number returned tells which field it came from.
    rec_->dm.dmPaperSize = 1;
    rec_->pd.pdNupPaper = 8;
    rec_->pd.pdScalePaper = 12;
    EXPECT_EQ(GetEffectivePaper(ctx_.get()), 1);
    rec_->pd.pdNupOn = 1;
    EXPECT_EQ(GetEffectivePaper(ctx_.get()), 8);
    // Fit-to-page takes precedence over N-up, which is still on, and N-up over the document's
    // paper.
    rec_->pd.pdScaleOn = 1;
    EXPECT_EQ(GetEffectivePaper(ctx_.get()), 12);
    // Only the value 1 counts as fit-to-page here: with 2 the result falls back to the N-up paper
    // 8.
    rec_->pd.pdScaleOn = 2;
    EXPECT_EQ(GetEffectivePaper(ctx_.get()), 8);
    // The colour check accepts even a value like 999 on this model.
    EXPECT_EQ(AcceptColorChange(nullptr, ctx_.get(), 999), 1);
}

}  // namespace
}  // namespace checkstest
