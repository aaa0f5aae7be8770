/*
 * Covers the validator's rules for the option buttons (groups 19 and 61), output and finishing
 * (group 27) and duplex (group 28), and ends with the full table of the binding rule. Most cases
 * are rows for Run, which pair scripted answers with the expected result, the messages and the
 * fields that may differ. Q entries are questions that use up an answer, N entries are plain
 * notices and W entries carry formatted numbers. Tests that need a committed record, other unit
 * flags or their own margin limits run their own loops, setting the record up first and calling
 * Snapshot before Validate where they compare fields.
 */
#include <gtest/gtest.h>

#include "finishing.h"
#include "paper.h"
#include "validator_fixture.h"

namespace checkstest {
namespace {

class OutputPageTest : public ValidatorTest {};

// Two lists are kept because cases that allow only these three fields also prove that
// pdFinishExtra was left alone.
const FieldList kFinishing = {FIELD(pd.pdFinishOn), FIELD(pd.pdFinishKind),
                              FIELD(pd.pdFinishPosition)};
const FieldList kFinishingExtra = {FIELD(pd.pdFinishOn), FIELD(pd.pdFinishKind),
                                   FIELD(pd.pdFinishPosition), FIELD(pd.pdFinishExtra)};

void Finishing(DRVDEVMODE& r, BYTE kind, BYTE position) {
    // pdFinishExtra is not touched, so a case that needs a value there has to set it itself.
    r.pd.pdFinishOn = 1;
    r.pd.pdFinishKind = kind;
    r.pd.pdFinishPosition = position;
}

RecordCheck ExpectFinishing(BYTE on, BYTE kind, BYTE position, BYTE extra) {
    return [=](const DRVDEVMODE& r, const std::string& name) {
        EXPECT_EQ(r.pd.pdFinishOn, on) << name;
        EXPECT_EQ(r.pd.pdFinishKind, kind) << name;
        EXPECT_EQ(r.pd.pdFinishPosition, position) << name;
        EXPECT_EQ(r.pd.pdFinishExtra, extra) << name;
    };
}

// Id 1254 adds an option and 1255 removes one, with the option's bits in value. Changing trays
// asks 3170, and yes clears the tray papers. The tray media are reset as well on K30 and whenever
// trays are removed, but not when they are added on K10 or K20. The finisher asks 3088 and the
// output unit 3178 when added; neither changes the record, whatever the answer. No refuses in each
// case.
TEST_F(OutputPageTest, OptionButtons) {
    const FieldList trayPapers = {FIELD(pd.pdBaseTrayPaper), FIELD(pd.pdOptionTrayPaper),
                                  FIELD(pd.pdSpecialTrayPaper)};
    FieldList trayPapersAndMedia = trayPapers;
    for (auto f :
         {FIELD(pd.pdBaseTrayMedia), FIELD(pd.pdOptionTrayMedia), FIELD(pd.pdSpecialTrayMedia)})
        trayPapersAndMedia.push_back(f);
    // One element of each array is sampled; the field lists in the rows are what confine the
    // change to the tray arrays.
    auto cleared = [](const DRVDEVMODE& r, const std::string& name) {
        EXPECT_EQ(r.pd.pdBaseTrayPaper[0], 0) << name;
        EXPECT_EQ(r.pd.pdOptionTrayPaper[3], 0) << name;
        EXPECT_EQ(r.pd.pdSpecialTrayPaper[0], 0) << name;
    };
    // These codes have the top bit set. Being unsigned, they widen to a 64-bit LONG_PTR as
    // positive numbers, without sign extension into the upper half.
    const LONG_PTR finisher = static_cast<LONG_PTR>(0x80000020u);
    const LONG_PTR unit = static_cast<LONG_PTR>(0x80000200u);
    Run({
        {"trays: 3170 yes clears the tray papers",
         {MODEL_K10, MODEL_K20},
         nullptr,
         19,
         1254,
         1,
         0,
         {kYes},
         1,
         {Q(3170)},
         trayPapers,
         cleared},
        {"K30: and the tray media",
         {MODEL_K30},
         nullptr,
         61,
         1254,
         1,
         0,
         {kYes},
         1,
         {Q(3170)},
         trayPapersAndMedia,
         [&](const DRVDEVMODE& r, const std::string& name) {
             // The media entries go back to 1, not 0 as the papers do, so the two need separate
             // checks.
             cleared(r, name);
             EXPECT_EQ(r.pd.pdOptionTrayMedia[0], 1u) << name;
         }},
        {"trays: 3170 no", kOxbrin, nullptr, 19, 1254, 1, 0, {kNo}, 0, {Q(3170)}, {}},
        {"remove trays: 3170 yes",
         kOxbrin,
         nullptr,
         19,
         1255,
         1,
         0,
         {kYes},
         1,
         {Q(3170)},
         trayPapersAndMedia,
         cleared},
        {"remove trays: 3170 no", kOxbrin, nullptr, 19, 1255, 1, 0, {kNo}, 0, {Q(3170)}, {}},
        {"finisher: 3088 yes", kOxbrin, nullptr, 19, 1254, finisher, 0, {kYes}, 1, {Q(3088)}, {}},
        {"finisher: 3088 no", kOxbrin, nullptr, 19, 1254, finisher, 0, {kNo}, 0, {Q(3088)}, {}},
        {"output unit: 3178 yes", kOxbrin, nullptr, 19, 1254, unit, 0, {kYes}, 1, {Q(3178)}, {}},
        {"output unit: 3178 no", kOxbrin, nullptr, 19, 1254, unit, 0, {kNo}, 0, {Q(3178)}, {}},
        {"other option",
         kOxbrin,
         nullptr,
         19,
         1254,
         static_cast<LONG_PTR>(0x80000080u),
         0,
         {},
         1,
         {},
         {}},
        {"removing the finisher asks nothing",
         kOxbrin,
         nullptr,
         19,
         1255,
         finisher,
         0,
         {},
         1,
         {},
         {}},
    });
    // Export models: 3088 or 3089 by bit 1 of the unit flags.
    for (auto [flags, number] : {std::pair{0u, 3088}, {0x2u, 3089}, {0x3u, 3089}, {0x1u, 3088}}) {
        UseModel(MODEL_K30, true);
        Plain();
        // Values 2 and 3 give 3089 while 0 and 1 give 3088, which shows that the lowest bit has no
        // say.
        ctx_->ucUnitFlags = flags;
        Script({kYes});
        EXPECT_EQ(Validate(19, 1254, finisher), TRUE);
        EXPECT_EQ(Messages(), std::vector<Shown>{Q(number)}) << flags;
    }
}

// Id 317 compares bit 0 of pdSourceOption in the working record with the committed one. No
// difference, no message. Installing the unit shows 3172. Removing it depends on the committed
// duplex flag: if that was on, 3174 appears and duplex is cleared in the working record; if it was
// off, 3172 appears and the working flag stays at 1. Validate returns TRUE in all five cases,
// since these are notices and not refusals.
TEST_F(OutputPageTest, DuplexUnitAgainstTheCommittedRecord) {
    struct Case {
        const char* name;
        DWORD working, committed;
        BYTE committedDuplex;
        std::vector<Shown> shown;
        BYTE duplexAfter;
    } cases[] = {
        {"unchanged", 1, 1, 1, {}, 1},
        {"unchanged off", 0, 0, 1, {}, 1},
        {"removed while duplex was on: 3174", 0, 1, 1, {N(3174)}, 0},
        {"removed while duplex was off: 3172", 0, 1, 0, {N(3172)}, 1},
        {"installed: 3172", 1, 0, 1, {N(3172)}, 1},
    };
    for (const Case& c : cases) {
        UseModel(MODEL_K10);
        Plain();
        rec_->pd.pdDuplexFlags = 1;
        // Bit 0x10 is set in the working record alone, so the unchanged cases also prove that a
        // difference outside bit 0 shows no message.
        rec_->pd.pdSourceOption = c.working | 0x10;
        // The whole record is copied first and the two fields are overridden afterwards; the other
        // way round the copy would wipe them out.
        ctx_->ucCommittedDevMode = *rec_;
        ctx_->ucCommittedDevMode.pd.pdSourceOption = c.committed;
        ctx_->ucCommittedDevMode.pd.pdDuplexFlags = c.committedDuplex;
        Snapshot();
        EXPECT_EQ(Validate(19, 317), TRUE) << c.name;
        EXPECT_EQ(Messages(), c.shown) << c.name;
        EXPECT_EQ(rec_->pd.pdDuplexFlags, c.duplexAfter) << c.name;
        EXPECT_TRUE(OtherChanges({FIELD(pd.pdDuplexFlags)}).empty()) << c.name;
    }
}

// For id 614 the value packs the request, kind in the high byte and position in the low byte, with
// 0 for none. What is stored can differ from what was asked: on K10, 0x0503 asks for kind 5 at
// position 3 and ends at position 2, and in landscape 0x0102 asks for kind 1 at position 2 and
// ends as kind 2 at position 1. A5 is refused with notice 3090 on kOxbrin for sorting, stacking
// and finishing, but choosing no finishing is accepted on every model.
TEST_F(OutputPageTest, CollationAndFinishing) {
    auto a5 = [](DRVDEVMODE& r) { r.dm.dmPaperSize = 11; };
    auto landscape = [](DRVDEVMODE& r) { r.dm.dmOrientation = 2; };
    Run({
        {"collation on A5: 3090", kOxbrin, a5, 27, 608, 0, 0, {}, 0, {N(3090)}, {}},
        {"collation on A4", kEvery, nullptr, 27, 608, 0, 0, {}, 1, {}, {}},
        {"sort picture on A5: 3090", kOxbrin, a5, 27, 609, 0, 0, {}, 0, {N(3090)}, {}},
        {"stack radio on A5: 3090", kOxbrin, a5, 27, 612, 0, 0, {}, 0, {N(3090)}, {}},
        {"ZANTO sort and stack accept", kZanto, a5, 27, 610, 0, 0, {}, 1, {}, {}},
        {"finishing none", kEvery, a5, 27, 614, 0, 0, {}, 1, {}, {}},
        {"finishing on A5 refused, left on",
         kOxbrin,
         a5,
         27,
         614,
         0x0101,
         0,
         {},
         0,
         {N(3090)},
         {FIELD(pd.pdFinishOn)},
         ExpectFinishing(1, 0, 0, 0)},
        {"0x0102 with the answer 0x12: kind 2 at 1",
         {MODEL_K10, MODEL_K20},
         landscape,
         27,
         614,
         0x0102,
         0,
         {},
         1,
         {},
         kFinishingExtra,
         ExpectFinishing(1, 2, 1, 1)},
        {"0x0503: extra 2, the position swapped to 2",
         {MODEL_K10, MODEL_K20},
         nullptr,
         27,
         614,
         0x0503,
         0,
         {},
         1,
         {},
         kFinishingExtra,
         ExpectFinishing(1, 5, 2, 2)},
    });
    // The answer the fix-up worked from.
    UseModel(MODEL_K10);
    Plain();
    rec_->dm.dmOrientation = 2;
    // The same request as 0x0102 above, kind 1 at position 2 in landscape. The answer 0x12 holds
    // position 1 in its high digit and kind 2 in its low one, which is what that row expects in
    // the record.
    EXPECT_EQ(DmCheckFinishing(ctx_->ucGlobals, rec_.get(), 1, 2), 0x12);
}

// Id 615 selects the output unit, 616 reverse order and 617 another choice that applies the media
// rule only when the output unit is present. Media type 2 raises 3093 and yes changes it to 1. K30
// first checks that the unit takes the paper and refuses with 3200 if not, without offering a
// choice.
TEST_F(OutputPageTest, OutputUnitReverseOrderAndMedia) {
    int notOutput = -1;
    UseModel(MODEL_K30);
    // Finds the lowest paper number K30's output unit rejects, so the test does not depend on a
    // fixed number. The model must be selected first because the lookup reads its globals. If none
    // is found below 1000, the assertion stops the test before -1 could be used as a paper.
    for (int p = 1; p < 1000 && notOutput < 0; ++p)
        if (!DmIsK30OutputPaper(ctx_->ucGlobals, p)) notOutput = p;
    ASSERT_GE(notOutput, 0);
    auto media = [](DWORD m) { return [=](DRVDEVMODE& r) { r.pd.pdMediaType = m; }; };
    auto poster = [](DRVDEVMODE& r) { r.pd.pdPosterMode = 2; };
    auto recording = [](DRVDEVMODE& r) {
        r.pd.pdOverlayOn = 1;
        r.pd.pdOverlayMode = 2;
    };
    // With both features on, both questions are asked whatever the first answer is, and the second
    // decides the result. No then yes is accepted with the poster still on; yes then no is
    // refused, although the poster has already been switched off.
    auto both = [&](DRVDEVMODE& r) {
        poster(r);
        recording(r);
    };
    const FieldList mediaField = {FIELD(pd.pdMediaType)};
    auto plainMedia = [](const DRVDEVMODE& r, const std::string& name) {
        EXPECT_EQ(r.pd.pdMediaType, 1u) << name;
    };
    Run({
        {"K30 output paper refused: 3200",
         {MODEL_K30},
         [=](DRVDEVMODE& r) {
             // Media type 2 would raise 3093 on its own. Seeing 3200 alone shows that the paper is
             // tested before the media and that a refusal ends the check.
             r.dm.dmPaperSize = static_cast<SHORT>(notOutput);
             r.pd.pdMediaType = 2;
         },
         27,
         615,
         0,
         0,
         {},
         0,
         {N(3200)},
         {}},
        {"K30 poster paper tested first",
         {MODEL_K30},
         [=](DRVDEVMODE& r) {
             // The page paper stays plain, so the notice shows that a poster's paper is tested in
             // its place.
             r.pd.pdPosterMode = 1;
             r.pd.pdPosterPaper = static_cast<SHORT>(notOutput);
         },
         27,
         615,
         0,
         0,
         {},
         0,
         {N(3200)},
         {}},
        {"other models take any paper",
         {MODEL_K10, MODEL_A10},
         [=](DRVDEVMODE& r) { r.dm.dmPaperSize = static_cast<SHORT>(notOutput); },
         27,
         615,
         0,
         0,
         {},
         1,
         {},
         {}},
        {"media rule: 3093 yes",
         kEvery,
         media(2),
         27,
         615,
         0,
         0,
         {kYes},
         1,
         {Q(3093)},
         mediaField,
         plainMedia},
        {"media rule: 3093 no", kEvery, media(2), 27, 615, 0, 0, {kNo}, 0, {Q(3093)}, {}},
        {"media 272 passes", kEvery, media(272), 27, 615, 0, 0, {}, 1, {}, {}},
        {"reverse order with a poster: 3223 yes",
         kEvery,
         poster,
         27,
         616,
         0,
         0,
         {kYes},
         1,
         {Q(3223)},
         {FIELD(pd.pdPosterMode)}},
        {"reverse order with a poster: 3223 no",
         kEvery,
         poster,
         27,
         616,
         0,
         0,
         {kNo},
         0,
         {Q(3223)},
         {}},
        {"recording a form: 3179 yes",
         kEvery,
         recording,
         27,
         616,
         0,
         0,
         {kYes},
         1,
         {Q(3179)},
         {FIELD(pd.pdOverlayOn)}},
        {"printing with a form asks nothing",
         kEvery,
         [](DRVDEVMODE& r) { r.pd.pdOverlayOn = 1; },
         27,
         616,
         0,
         0,
         {},
         1,
         {},
         {}},
        {"both: the second answer decides",
         kEvery,
         both,
         27,
         616,
         0,
         0,
         {kNo, kYes},
         1,
         {Q(3223), Q(3179)},
         {FIELD(pd.pdOverlayOn)}},
        {"both: yes then no refuses",
         kEvery,
         both,
         27,
         616,
         0,
         0,
         {kYes, kNo},
         0,
         {Q(3223), Q(3179)},
         {FIELD(pd.pdPosterMode)}},
        {"617 with the output unit: media rule",
         {MODEL_K10, MODEL_K20},
         [](DRVDEVMODE& r) {
             // Bit 0x200 marks the output unit as present. Without it, the row below accepts the
             // same media type with no question.
             r.pd.pdOutputOption = 0x200;
             r.pd.pdMediaType = 2;
         },
         27,
         617,
         0,
         0,
         {kYes},
         1,
         {Q(3093)},
         mediaField,
         plainMedia},
        {"617 without it", kEvery, media(2), 27, 617, 0, 0, {}, 1, {}, {}},
    });
}

// Leaving group 27 first caps the copies, then applies the binding rule. The cap depends on the
// mode and on the output option: stacking (0x82) allows 50 with 0x80 and 25 with 0x20, sorting
// (0x81) allows 20 and 10. The limit itself passes, so 50 is accepted where 60 is questioned. Yes
// lowers dmCopies to the cap, no refuses and keeps the number.
TEST_F(OutputPageTest, LeavingTheOutputPage) {
    auto copies = [](BYTE sort, DWORD option, SHORT n) {
        return [=](DRVDEVMODE& r) {
            r.pd.pdSortStack = sort;
            r.pd.pdOutputOption = option;
            r.dm.dmCopies = n;
        };
    };
    auto expectCopies = [](SHORT n) {
        return [=](const DRVDEVMODE& r, const std::string& name) {
            EXPECT_EQ(r.dm.dmCopies, n) << name;
        };
    };
    const FieldList copiesField = {FIELD(dm.dmCopies)};
    // Binding 2 with finishing position 2 conflicts under duplex. Question 3132 on this page gives
    // up duplex, whereas 3136 on the other pages gives up finishing. On A4 finishing survives a
    // yes; on A5 (11) K10 and K20 drop it as well, and pdFinishExtra starts at 1 so that its
    // clearing can be seen.
    auto conflict = [](SHORT paper) {
        return [=](DRVDEVMODE& r) {
            r.dm.dmPaperSize = paper;
            r.pd.pdOutputPaper = paper;
            r.pd.pdDuplexFlags = 1;
            r.pd.pdBindEdge = 2;
            Finishing(r, 1, 2);
            r.pd.pdFinishExtra = 1;
        };
    };
    Run({
        {"K30 stacking 60: 3130 yes sets 50",
         {MODEL_K30},
         copies(0x82, 0x80, 60),
         27,
         kLeave,
         0,
         0,
         {kYes},
         1,
         {Q(3130)},
         copiesField,
         expectCopies(50)},
        {"K30 stacking 50", {MODEL_K30}, copies(0x82, 0x80, 50), 27, kLeave, 0, 0, {}, 1, {}, {}},
        {"K10 stacking 26: 3130 yes sets 25",
         {MODEL_K10, MODEL_K20},
         copies(0x82, 0x20, 26),
         27,
         kLeave,
         0,
         0,
         {kYes},
         1,
         {Q(3130)},
         copiesField,
         expectCopies(25)},
        {"stacking: 3130 no",
         kOxbrin,
         copies(0x82, 0x80, 99),
         27,
         kLeave,
         0,
         0,
         {kNo},
         0,
         {Q(3130)},
         {}},
        {"sorting 11 with 0x20: 3085 yes sets 10",
         kOxbrin,
         copies(0x81, 0x20, 11),
         27,
         kLeave,
         0,
         0,
         {kYes},
         1,
         {Q(3085)},
         copiesField,
         expectCopies(10)},
        {"sorting 21 with 0x80: 3085 yes sets 20",
         kOxbrin,
         copies(0x81, 0x80, 21),
         27,
         kLeave,
         0,
         0,
         {kYes},
         1,
         {Q(3085)},
         copiesField,
         expectCopies(20)},
        {"sorting: 3085 no",
         kOxbrin,
         copies(0x81, 0x80, 21),
         27,
         kLeave,
         0,
         0,
         {kNo},
         0,
         {Q(3085)},
         {}},
        {"ZANTO models accept",
         kZanto,
         [&](DRVDEVMODE& r) {
             // Too many copies and a binding conflict together would raise questions on kOxbrin;
             // here neither is asked and the record stays as it is.
             copies(0x81, 0xA0, 99)(r);
             conflict(9)(r);
         },
         27,
         kLeave,
         0,
         0,
         {},
         1,
         {},
         {}},
        {"binding: 3132 yes gives up duplex",
         {MODEL_K30, MODEL_K10, MODEL_K20},
         conflict(9),
         27,
         kLeave,
         0,
         0,
         {kYes},
         1,
         {Q(3132)},
         {FIELD(pd.pdDuplexFlags)}},
        {"binding: 3132 no", kOxbrin, conflict(9), 27, kLeave, 0, 0, {kNo}, 0, {Q(3132)}, {}},
        {"K10 A5 has no finishing entry: off with the extra code",
         {MODEL_K10, MODEL_K20},
         conflict(11),
         27,
         kLeave,
         0,
         0,
         {kYes},
         1,
         {Q(3132)},
         {FIELD(pd.pdDuplexFlags), FIELD(pd.pdFinishOn), FIELD(pd.pdFinishKind),
          FIELD(pd.pdFinishPosition), FIELD(pd.pdFinishExtra)},
         ExpectFinishing(0, 0, 0, 0)},
    });
}

// Id 659 turns duplex off and 660 turns it on. With finishing on, K10 and K20 write pdDuplexFlags
// here, because the fix-up picks its table by that flag and would otherwise work from the old
// setting. Without finishing the validator only accepts, and the page stores the flag itself,
// which is why those rows allow no field to change.
TEST_F(OutputPageTest, DuplexRadios) {
    auto duplexFinishing = [](DRVDEVMODE& r) {
        // Kind 5 at position 3 is a combination the fix-up moves to position 2, so a fix-up that
        // did not run would leave 3 behind.
        r.pd.pdDuplexFlags = 1;
        Finishing(r, 5, 3);
    };
    Run({
        {"off with finishing: the fix-up on the simplex table",
         {MODEL_K10, MODEL_K20},
         duplexFinishing,
         28,
         659,
         0,
         0,
         {},
         1,
         {},
         {FIELD(pd.pdDuplexFlags), FIELD(pd.pdFinishPosition)},
         [](const DRVDEVMODE& r, const std::string& name) {
             EXPECT_EQ(r.pd.pdDuplexFlags, 0) << name;
             EXPECT_EQ(r.pd.pdFinishPosition, 2) << name;
         }},
        {"off without finishing",
         kOxbrin,
         [](DRVDEVMODE& r) { r.pd.pdDuplexFlags = 1; },
         28,
         659,
         0,
         0,
         {},
         1,
         {},
         {}},
        {"ZANTO off does nothing", kZanto, duplexFinishing, 28, 659, 0, 0, {}, 1, {}, {}},
        {"on refused by the duplex check",
         {MODEL_C20D},
         [](DRVDEVMODE& r) { r.dm.dmPaperSize = 518; },
         28,
         660,
         0,
         0,
         {},
         0,
         {N(3135)},
         {}},
        {"on with finishing: duplex set, fix-up",
         {MODEL_K10, MODEL_K20},
         [](DRVDEVMODE& r) { Finishing(r, 5, 3); },
         28,
         660,
         0,
         0,
         {},
         1,
         {},
         {FIELD(pd.pdDuplexFlags), FIELD(pd.pdFinishPosition)},
         [](const DRVDEVMODE& r, const std::string& name) {
             EXPECT_EQ(r.pd.pdDuplexFlags, 1) << name;
             EXPECT_EQ(r.pd.pdFinishPosition, 2) << name;
         }},
        {"on without finishing leaves duplex to the page",
         {MODEL_K10, MODEL_A10},
         nullptr,
         28,
         660,
         0,
         0,
         {},
         1,
         {},
         {}},
    });
}

TEST_F(OutputPageTest, DuplexMargins) {
    // Limits 0 to 50 mm and 0 to 2.0 inch, margin 2 from 5 to 40 mm and 0.5
    // to 1.6 inch.
    struct Case {
        int id;
        LONG margin1, margin2;
        std::vector<Shown> shown;
    } cases[] = {
        {678, 0, 5, {}},
        {678, 50, 40, {}},
        {678, 51, 5, {W(3013, u"0,50")}},
        {678, -1, 5, {W(3013, u"0,50")}},
        {678, 0, 41, {W(3013, u"5,40")}},
        {678, 0, 4, {W(3013, u"5,40")}},
        {677, 20, 16, {}},
        {677, 21, 16, {W(3014, u"0,2,0")}},
        {677, 0, 17, {W(3014, u"5,1,6")}},
    };
    for (const Case& c : cases) {
        UseModel(MODEL_K10);
        Plain();
        MODELREC& m = model_->model;
        // Each table holds the two upper limits and then the two lower ones: 50 and 40, then 0 and
        // 5. The inch table counts in tenths, so 20 and 16 mean 2.0 and 1.6 inch. The lower inch
        // limit is printed as its tenths digit alone, which makes "5,1,6" stand for 0.5 to 1.6.
        const BYTE mm[4] = {50, 40, 0, 5}, in[4] = {20, 16, 0, 5};
        std::memcpy(m.mrBindMarginMm, mm, 4);
        std::memcpy(m.mrBindMarginIn, in, 4);
        Snapshot();
        // A margin out of range always shows a notice and refuses, so an empty list of messages
        // doubles as the expected result. The limits shown are those of the margin that failed.
        EXPECT_EQ(Validate(28, c.id, c.margin1, c.margin2), c.shown.empty())
            << c.id << " " << c.margin1 << " " << c.margin2;
        EXPECT_EQ(Messages(), c.shown);
        EXPECT_TRUE(OtherChanges({}).empty());
    }
}

// On leaving group 28, value and extra are the two margins. They are tested only when duplex and
// the duplex option are both on; with either off, 99 passes. Unit flag 0x40 switches the test to
// tenths of an inch, so 21 is refused there although it would be fine as millimetres. The binding
// rule comes after the margins.
TEST_F(OutputPageTest, LeavingTheDuplexPage) {
    auto margins = [](BYTE duplex, BYTE option, BYTE unit) {
        return [=](DRVDEVMODE& r) {
            r.pd.pdDuplexFlags = duplex;
            r.pd.pdDuplexOption = option;
            r.pd.pdUnitFlags = unit;
        };
    };
    // The option is on and the rows pass margins of 0, which are within limits, so the check
    // reaches the binding rule. Yes clears the three finishing fields and keeps duplex.
    auto conflict = [](DRVDEVMODE& r) {
        r.pd.pdDuplexFlags = 1;
        r.pd.pdDuplexOption = 1;
        r.pd.pdBindEdge = 3;
        Finishing(r, 1, 1);
    };
    Run({
        {"mm margins within", kEvery, margins(1, 1, 0), 28, kLeave, 50, 50, {}, 1, {}, {}},
        {"mm margin past",
         kEvery,
         margins(1, 1, 0),
         28,
         kLeave,
         51,
         0,
         {},
         0,
         {W(3013, u"0,50")},
         {}},
        {"inch margins: 21 past 2.0",
         kEvery,
         margins(1, 1, 0x40),
         28,
         kLeave,
         21,
         0,
         {},
         0,
         {W(3014, u"0,2,0")},
         {}},
        {"inch margins: 50 within mm would fail",
         kEvery,
         margins(1, 1, 0x40),
         28,
         kLeave,
         20,
         20,
         {},
         1,
         {},
         {}},
        {"duplex page option off: no margin test",
         kEvery,
         margins(1, 0, 0),
         28,
         kLeave,
         99,
         99,
         {},
         1,
         {},
         {}},
        {"duplex off: no margin test", kEvery, margins(0, 1, 0), 28, kLeave, 99, 99, {}, 1, {}, {}},
        {"binding 3 at position 1: 3136 yes",
         {MODEL_K10, MODEL_K30, MODEL_A10},
         conflict,
         28,
         kLeave,
         0,
         0,
         {kYes},
         1,
         {Q(3136)},
         kFinishing},
        {"binding 3 at position 1: 3136 no",
         {MODEL_K10, MODEL_K30, MODEL_A10},
         conflict,
         28,
         kLeave,
         0,
         0,
         {kNo},
         0,
         {Q(3136)},
         {}},
    });
}

// Rule 4 over bindings and positions: K30's table and the other models'
// two pairs.
TEST_F(OutputPageTest, BindingRuleTable) {
    // Bindings 1 to 3 each have their own conflicting positions on K30, and the default makes
    // bindings 0 and 4 conflict with every position. That gives 18 conflicts among the 25 pairs,
    // against two on the other models. A change to the rule in the validator has to be mirrored
    // here by hand.
    auto k30Conflict = [](int binding, int position) {
        switch (binding) {
        case 1: return position == 4 || position == 5;
        case 2: return position == 2 || position == 3 || position == 5;
        case 3: return position == 1 || position == 3 || position == 4;
        default: return true;
        }
    };
    for (int model : kEvery) {
        for (int binding = 0; binding <= 4; ++binding) {
            for (int position = 1; position <= 5; ++position) {
                UseModel(model);
                Plain();
                rec_->pd.pdDuplexFlags = 1;
                rec_->pd.pdBindEdge = static_cast<BYTE>(binding);
                Finishing(*rec_, 1, static_cast<BYTE>(position));
                bool conflict = model == MODEL_K30 ? k30Conflict(binding, position)
                                                   : (position == 2 && binding == 2) ||
                                                         (position == 1 && binding == 3);
                // The answer no serves two ends: it turns a conflict into a refusal, so the result
                // is simply !conflict, and it leaves the record as it was for the checks that
                // follow.
                Script({kNo});
                EXPECT_EQ(Validate(30, kLeave), !conflict) << model << binding << position;
                std::vector<Shown> shown;
                if (conflict) shown.push_back(Q(3136));
                EXPECT_EQ(Messages(), shown);
                // Duplex off or no finishing kind: no conflict.
                rec_->pd.pdFinishKind = 0;
                EXPECT_EQ(Validate(30, kLeave), TRUE);
                // The kind is restored before duplex is cleared, so each of the two checks removes
                // one condition and shows that it alone is enough to lift the conflict.
                rec_->pd.pdFinishKind = 1;
                rec_->pd.pdDuplexFlags = 0;
                EXPECT_EQ(Validate(30, kLeave), TRUE);
                // Expecting no messages here relies on Messages() returning only what was shown
                // since its last call; any 3136 from the first check was collected above.
                EXPECT_TRUE(Messages().empty());
            }
        }
    }
}

}  // namespace
}  // namespace checkstest
