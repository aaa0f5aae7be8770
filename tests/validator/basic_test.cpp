/*
 * Calls the validator with a group, a control id and two values, and checks its answer, the
 * messages shown and what became of the record. The table tests give rows to Run, each with its
 * models, a function that prepares the record, scripted answers to questions and the fields that
 * may change. Two tests call Validate themselves, because they search for a paper or read the
 * stored user size. They set the model and a plain record first, and where changes are checked
 * they take the snapshot last, just before the call.
 */
#include <gtest/gtest.h>

#include "paper.h"
#include "validator_fixture.h"

namespace checkstest {
namespace {

// Adds nothing to the fixture and only gives these tests a suite name of their own.
class BasicPageTest : public ValidatorTest {};

// Field lists name what a row allows to change, not what must change. The portrait picture row of
// Orientation lists the finishing fields and still expects them to keep their values.
const FieldList kFinishing = {FIELD(pd.pdFinishOn), FIELD(pd.pdFinishKind),
                              FIELD(pd.pdFinishPosition)};
// Storing a paper can move its output sizes along with it, so rows that store one allow all five
// fields.
const FieldList kOutputPaper = {FIELD(pd.pdOutputPaper), FIELD(pd.pdOutputLength),
                                FIELD(pd.pdOutputWidth), FIELD(pd.pdOutputLengthPx),
                                FIELD(pd.pdOutputWidthPx)};

// Appends the lists in the order given and keeps duplicates. Orientation joined with kFinishing
// gives four fields.
FieldList Join(std::initializer_list<FieldList> lists) {
    FieldList out;
    for (const FieldList& l : lists) out.insert(out.end(), l.begin(), l.end());
    return out;
}

// Always switches finishing on, so a check that finds pdFinishOn at 0 afterwards knows the
// validator switched it off.
void Finishing(DRVDEVMODE& r, BYTE kind, BYTE position) {
    r.pd.pdFinishOn = 1;
    r.pd.pdFinishKind = kind;
    r.pd.pdFinishPosition = position;
}

// Copies its arguments into the check it returns, which runs long after this call is over. The on
// switch is not compared, only orientation, kind and position.
RecordCheck Expect(SHORT orientation, BYTE kind, BYTE position) {
    return [=](const DRVDEVMODE& r, const std::string& name) {
        EXPECT_EQ(r.dm.dmOrientation, orientation) << name;
        EXPECT_EQ(r.pd.pdFinishKind, kind) << name;
        EXPECT_EQ(r.pd.pdFinishPosition, position) << name;
    };
}

// Every model but K30, whose fix-up is the asking feed check.
const std::vector<int> kDmFinishing = {MODEL_C10, MODEL_C20, MODEL_C20D, MODEL_B10,
                                       MODEL_B20, MODEL_A10, MODEL_A20,  MODEL_A30,
                                       MODEL_P90, MODEL_K10, MODEL_K20};

// A4 fed from the automatic source, portrait: kind 1 at position 2 is
// swapped to kind 2 at 1 on landscape, and kept on portrait.
TEST_F(BasicPageTest, Orientation) {
    const FieldList orientation = Join({{FIELD(dm.dmOrientation)}, kFinishing});
    // The starting point for the fix-up rows: kind 1 at position 2 turns into kind 2 at 1 when the
    // fix-up works on landscape, and stays as it is on portrait.
    auto portraitFinishing = [](DRVDEVMODE& r) { Finishing(r, 1, 2); };
    // Binding 3 conflicts with orientation 2 here, while the last row has the same binding on
    // portrait and gets no notice. The finishing is set as well, so the rows show that the notice
    // leaves it alone.
    auto landscapeBooklet = [](DRVDEVMODE& r) {
        Finishing(r, 1, 2);
        r.dm.dmOrientation = 2;
        r.pd.pdBookletFlags = 1;
        r.pd.pdBookletBinding = 3;
    };
    // After the setup come group, id, the two values, the scripted answers, the expected result,
    // the messages, the fields allowed to change and an optional check. A row without scripted
    // answers expects no question. The 3194 rows still expect 1, as the notice informs without
    // refusing. The toggle at id 113 runs the fix-up as if on landscape, giving kind 2 at 1, but
    // leaves orientation at 1.
    Run({
        {"landscape radio runs the fix-up on landscape",
         kDmFinishing,
         portraitFinishing,
         16,
         115,
         0,
         0,
         {},
         1,
         {},
         orientation,
         Expect(2, 2, 1)},
        {"landscape picture",
         kDmFinishing,
         portraitFinishing,
         16,
         207,
         0,
         0,
         {},
         1,
         {},
         orientation,
         Expect(2, 2, 1)},
        {"portrait radio while portrait does nothing",
         kEvery,
         [](DRVDEVMODE& r) { Finishing(r, 2, 1); },
         16,
         114,
         0,
         0,
         {},
         1,
         {},
         {},
         Expect(1, 2, 1)},
        {"portrait picture while portrait",
         kEvery,
         portraitFinishing,
         17,
         206,
         0,
         0,
         {},
         1,
         {},
         {}},
        {"toggle: fix-up on the other orientation, orientation kept",
         kDmFinishing,
         portraitFinishing,
         16,
         113,
         0,
         0,
         {},
         1,
         {},
         kFinishing,
         Expect(1, 2, 1)},
        {"booklet across portrait: 3194 only",
         kEvery,
         landscapeBooklet,
         16,
         114,
         0,
         0,
         {},
         1,
         {N(3194)},
         {}},
        {"booklet across: the landscape radio too",
         kEvery,
         landscapeBooklet,
         16,
         115,
         0,
         0,
         {},
         1,
         {N(3194)},
         {}},
        {"booklet across: the portrait picture has no notice",
         kDmFinishing,
         landscapeBooklet,
         16,
         205,
         0,
         0,
         {},
         1,
         {},
         orientation,
         Expect(1, 1, 2)},
        {"booklet along the orientation",
         kEvery,
         [](DRVDEVMODE& r) {
             // Orientation stays portrait from the plain record, so binding 3 is no conflict and
             // the portrait radio passes without a notice.
             r.pd.pdBookletFlags = 1;
             r.pd.pdBookletBinding = 3;
         },
         16,
         114,
         0,
         0,
         {},
         1,
         {},
         {}},
    });
}

// Paper list on the oxbrin models: the paper stored with its output paper,
// then the tail. A fit-to page on A3 that no tray 1 paper feeds gives the
// fix-up's 4.
TEST_F(BasicPageTest, PaperListOxbrin) {
    // The scaling paper 8 is what the sheet is really printed on, so moving the document to paper
    // 9 does not help the finishing: the fix-up still finds no feed and asks 3104.
    auto fitToA3 = [](DRVDEVMODE& r) {
        r.dm.dmPaperSize = 8;
        r.dm.dmDefaultSource = 257;
        r.pd.pdScaleOn = 1;
        r.pd.pdScalePaper = 8;
        Finishing(r, 1, 1);
    };
    // Shared by the yes and no rows: the new paper reaches both the document and the output field,
    // while the scaling paper stays 8 whatever the answer.
    auto stored = [](const DRVDEVMODE& r, const std::string& name) {
        EXPECT_EQ(r.dm.dmPaperSize, 9) << name;
        EXPECT_EQ(r.pd.pdOutputPaper, 9) << name;
        EXPECT_EQ(r.pd.pdScalePaper, 8) << name;
    };
    const FieldList paper = Join({{FIELD(dm.dmPaperSize)}, kOutputPaper});
    Run({
        {"A4 stored",
         kOxbrin,
         [](DRVDEVMODE& r) {
             // Both papers start at 8, so the 9 expected afterwards can only come from the
             // validator.
             r.dm.dmPaperSize = 8;
             r.pd.pdOutputPaper = 8;
         },
         16,
         111,
         9,
         0,
         {},
         1,
         {},
         paper,
         [](const DRVDEVMODE& r, const std::string& name) {
             EXPECT_EQ(r.dm.dmPaperSize, 9) << name;
             EXPECT_EQ(r.pd.pdOutputPaper, 9) << name;
         }},
        {"3104 yes: finishing off",
         {MODEL_K10, MODEL_K20},
         fitToA3,
         16,
         111,
         9,
         0,
         {kYes},
         1,
         {Q(3104)},
         Join({paper, kFinishing}),
         [&](const DRVDEVMODE& r, const std::string& name) {
             stored(r, name);
             EXPECT_EQ(r.pd.pdFinishOn, 0) << name;
         }},
        {"3104 no keeps the paper and finishing",
         {MODEL_K10, MODEL_K20},
         fitToA3,
         17,
         203,
         9,
         0,
         {kNo},
         1,
         {Q(3104)},
         paper,
         [&](const DRVDEVMODE& r, const std::string& name) {
             // The no concerns the finishing and not the paper. The result is still 1 and the
             // paper is stored, but the finishing stays on.
             stored(r, name);
             EXPECT_EQ(r.pd.pdFinishOn, 1) << name;
         }},
        {"refused by 3021, the tail runs all the same",
         {MODEL_K10, MODEL_K20},
         [](DRVDEVMODE& r) {
             // The first no answers 3021 and refuses the source, the second answers 3104 from the
             // tail. The result stays 0 and no field changes, so the tail's question must not turn
             // the refusal into an acceptance.
             r.dm.dmDefaultSource = 257;
             r.pd.pdOverlayOn = 1;
             r.pd.pdOutputPaper = 8;
             Finishing(r, 1, 1);
         },
         16,
         111,
         256,
         0,
         {kNo, kNo},
         0,
         {Q(3021), Q(3104)},
         {}},
    });
}

TEST_F(BasicPageTest, PaperListZantoLeavesStoringToThePage) {
    Run({
        {"accepted, nothing stored and no tail",
         kZanto,
         [](DRVDEVMODE& r) {
             // Much the same record makes the oxbrin models store the paper and run their tail.
             // Here the 9 is accepted with no field changed and no question, so the calling page
             // has to store it itself.
             r.dm.dmPaperSize = 8;
             r.dm.dmDefaultSource = 257;
             r.pd.pdOutputPaper = 8;
             Finishing(r, 1, 1);
         },
         16,
         111,
         9,
         0,
         {},
         1,
         {},
         {}},
    });
}

TEST_F(BasicPageTest, ButtonsAndLists) {
    // The argument picks the poster paper the other way round from what one might expect: 0 sets
    // paper 9, and anything else sets paper 0.
    auto bypassPoster = [](BYTE posterPaperFromBypassOnly) {
        return [=](DRVDEVMODE& r) {
            r.dm.dmDefaultSource = 289;
            r.pd.pdPosterMode = 1;
            r.pd.pdPosterPaper = posterPaperFromBypassOnly ? 0 : 9;
        };
    };
    Run({
        {"booklet bound at 3: 3194",
         kEvery,
         [](DRVDEVMODE& r) {
             r.pd.pdBookletFlags = 1;
             r.pd.pdBookletBinding = 4;
         },
         16,
         138,
         0,
         0,
         {},
         1,
         {N(3194)},
         {}},
        {"bypass without an output paper accepts",
         kOxbrin,
         [](DRVDEVMODE& r) { r.dm.dmDefaultSource = 289; },
         16,
         138,
         0,
         0,
         {},
         1,
         {},
         {}},
        {"bypass with A4 poster paper accepts",
         kOxbrin,
         bypassPoster(0),
         16,
         138,
         0,
         0,
         {},
         1,
         {},
         {}},
        {"ZANTO bypass accepts", kZanto, bypassPoster(1), 16, 138, 0, 0, {}, 1, {}, {}},
        {"other buttons of the page accept", kEvery, nullptr, 16, 136, 0, 0, {}, 1, {}, {}},
        {"135 on the other models accepts",
         {MODEL_K10, MODEL_K20, MODEL_A10},
         [](DRVDEVMODE& r) { r.dm.dmPaperSize = 256; },
         16,
         135,
         0,
         0,
         {},
         1,
         {},
         {}},
    });
}

TEST_F(BasicPageTest, BypassOnlyPaperOfTheOutput) {
    // The first bypass-only paper of each oxbrin model, as the paper rules
    // tell it, refuses with 3001 from each feature that feeds it.
    for (int model : kOxbrin) {
        // Looks for the lowest id from 1 to 999 that the model's paper rule calls bypass-only. The
        // K30 has a rule of its own, so the paper may differ between models, and -1 stands for
        // none found.
        int paper = -1;
        for (int p = 1; p < 1000 && paper < 0; ++p)
            if (model == MODEL_K30 ? DmIsBypassPaperK30(p) : DmIsBypassPaperK10(p)) paper = p;
        // Stops here if there is no such paper, since -1 as a paper would make the four features
        // meaningless.
        ASSERT_GE(paper, 0);
        for (int feature = 0; feature < 4; ++feature) {
            // Model and record are set afresh for every feature, so that the poster setting of one
            // round can't cause the refusal in the next.
            UseModel(model);
            Plain();
            rec_->dm.dmDefaultSource = 289;
            PRIVDEVMODE& pd = rec_->pd;
            // Each feature needs both its switch and its own paper field. The comma joins the two
            // assignments under one condition.
            if (feature == 0) pd.pdPosterMode = 1, pd.pdPosterPaper = static_cast<SHORT>(paper);
            if (feature == 1) pd.pdScaleOn = 1, pd.pdScalePaper = static_cast<SHORT>(paper);
            if (feature == 2) pd.pdNupOn = 1, pd.pdNupPaper = static_cast<SHORT>(paper);
            if (feature == 3) pd.pdBookletFlags = 1, pd.pdBookletPaper = static_cast<SHORT>(paper);
            // Changes are measured from the snapshot, so it has to follow the setup. Otherwise the
            // settings made above would count as the validator's own.
            Snapshot();
            EXPECT_EQ(Validate(16, 138), 0) << model << " " << feature;
            EXPECT_EQ(Messages(), std::vector<Shown>{N(3001)});
            EXPECT_TRUE(OtherChanges({}).empty());
        }
    }
}

TEST_F(BasicPageTest, UserSizeDialog) {
    // Ids 253 and 254 with any group, and OK only in the dialog's group.
    for (auto [group, id] : {std::pair{18, 1}, {18, 253}, {16, 254}, {0, 253}}) {
        UseModel(MODEL_C10);
        Plain();
        const MODELREC& m = model_->model;
        // The stored size is cleared first, so the values found at the end must come from the
        // accepted call.
        ext_->uxUserPaperLength = ext_->uxUserPaperWidth = 0;
        // One above the greatest length is refused with one message, and the width is valid, so
        // the length alone is the reason. The greatest length and the smallest width themselves
        // are accepted, which makes both limits inclusive.
        EXPECT_EQ(Validate(group, id, m.mrMaxUserLength + 1, m.mrMinUserWidth), 0) << id;
        ASSERT_EQ(Messages().size(), 1u) << id;
        EXPECT_EQ(Validate(group, id, m.mrMaxUserLength, m.mrMinUserWidth), 1) << id;
        // An accepted size is stored by the validator itself, so the caller has nothing left to
        // copy.
        EXPECT_EQ(ext_->uxUserPaperLength, m.mrMaxUserLength);
        EXPECT_EQ(ext_->uxUserPaperWidth, m.mrMinUserWidth);
        // The message of the refused call is no longer listed here, and the accepted one adds
        // none.
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(BasicPageTest, CopiesOnLeaving) {
    // Finishing is switched on as well, because a yes to the sorting question has to switch off
    // both.
    auto sortK = [](BYTE sort, DWORD option) {
        return [=](DRVDEVMODE& r) {
            r.pd.pdSortStack = sort;
            r.pd.pdOutputOption = option;
            Finishing(r, 1, 1);
        };
    };
    const FieldList sortOff = Join({{FIELD(pd.pdSortStack)}, kFinishing});
    auto off = [](const DRVDEVMODE& r, const std::string& name) {
        // Only the top bit of the sorting byte goes: 0x81 becomes 0x01, so the mode in the low
        // bits is still there when sorting is switched on again.
        EXPECT_EQ(r.pd.pdSortStack, 0x01) << name;
        EXPECT_EQ(r.pd.pdFinishOn, 0) << name;
    };
    // The warning shows its limits as text, so the expected message is built from the same two
    // numbers.
    const std::u16string limits = Numbers({1, 999});
    // The first value is the number of copies and 117 the control left. Copies run from 1 to 999
    // inclusive, and -1 fails the upper limit because it is read as unsigned. Sorting has tighter
    // limits by output option on the oxbrin models: with 0x20 it passes at 10 and asks at 11, with
    // 0x80 it passes at 20 and asks at 21. Stacking asks at 26 on the K10 and K20, while the K30
    // passes 50 with 0x80 and has no question at 60 with 0x20. Yes accepts and no refuses without
    // changes.
    Run({
        {"0 copies", kEvery, nullptr, 16, kLeave, 0, 117, {}, 0, {W(3037, limits)}, {}},
        {"1 copy", kEvery, nullptr, 16, kLeave, 1, 117, {}, 1, {}, {}},
        {"999 copies", kEvery, nullptr, 16, kLeave, 999, 117, {}, 1, {}, {}},
        {"1000 copies", kEvery, nullptr, 16, kLeave, 1000, 117, {}, 0, {W(3037, limits)}, {}},
        {"-1 is a large number",
         kEvery,
         nullptr,
         16,
         kLeave,
         -1,
         117,
         {},
         0,
         {W(3037, limits)},
         {}},
        {"sorting past 10 with 0x20: 3083 yes",
         kOxbrin,
         sortK(0x81, 0x20),
         16,
         kLeave,
         11,
         117,
         {kYes},
         1,
         {Q(3083)},
         sortOff,
         off},
        {"sorting at 10 with 0x20", kOxbrin, sortK(0x81, 0x20), 16, kLeave, 10, 117, {}, 1, {}, {}},
        {"sorting past 20 with 0x80: 3083 no",
         kOxbrin,
         sortK(0x81, 0x80),
         16,
         kLeave,
         21,
         117,
         {kNo},
         0,
         {Q(3083)},
         {}},
        {"sorting at 20 with 0x80", kOxbrin, sortK(0x81, 0x80), 16, kLeave, 20, 117, {}, 1, {}, {}},
        {"ZANTO models have no limits",
         kZanto,
         sortK(0x81, 0xA0),
         16,
         kLeave,
         999,
         117,
         {},
         1,
         {},
         {}},
        {"K30 stacking 60 copies: 3084 yes",
         {MODEL_K30},
         sortK(0x82, 0x80),
         16,
         kLeave,
         60,
         117,
         {kYes},
         1,
         {Q(3084)},
         sortOff,
         [](const DRVDEVMODE& r, const std::string& name) {
             // The stacking byte loses its top bit in the same way: 0x82 becomes 0x02.
             EXPECT_EQ(r.pd.pdSortStack, 0x02) << name;
             EXPECT_EQ(r.pd.pdFinishOn, 0) << name;
         }},
        {"K30 stacking 50 copies",
         {MODEL_K30},
         sortK(0x82, 0x80),
         16,
         kLeave,
         50,
         117,
         {},
         1,
         {},
         {}},
        {"K30 stacking with 0x20 only",
         {MODEL_K30},
         sortK(0x82, 0x20),
         16,
         kLeave,
         60,
         117,
         {},
         1,
         {},
         {}},
        {"K10 stacking past 25: 3084 no",
         {MODEL_K10, MODEL_K20},
         sortK(0x82, 0x20),
         16,
         kLeave,
         26,
         117,
         {kNo},
         0,
         {Q(3084)},
         {}},
        {"K20 stacking at 25",
         {MODEL_K10, MODEL_K20},
         sortK(0x82, 0x80),
         16,
         kLeave,
         25,
         117,
         {},
         1,
         {},
         {}},
    });
}

TEST_F(BasicPageTest, OtherLeaveChecks) {
    // Duplex with binding 2 and finishing at 2 conflict on every model.
    auto conflict = [](DRVDEVMODE& r) {
        // The conflict comes from duplex, the binding edge and the finishing position together. A
        // yes to 3136 may change the finishing fields only, so duplex and binding keep their
        // values.
        r.pd.pdDuplexFlags = 1;
        r.pd.pdBindEdge = 2;
        Finishing(r, 1, 2);
    };
    // For id 130 the value column carries the address of the text, which is why the rows cast it
    // to LONG_PTR. A value of 0 means no text and is refused without a message.
    static const char16_t kGood[] = u"Ab12";
    static const char16_t kBad[] = u"Ab-12";
    // Sixteen letters and then a character the test would refuse.
    static const char16_t kLong[] = u"abcdefghijklmnop-";
    // The last row leaves a different control with the same conflicting record and is accepted,
    // which shows that the binding rule belongs to 119 and not to every leave.
    Run({
        {"binding rule: 3136 yes",
         kEvery,
         conflict,
         16,
         kLeave,
         0,
         119,
         {kYes},
         1,
         {Q(3136)},
         kFinishing},
        {"binding rule: 3136 no", kEvery, conflict, 16, kLeave, 0, 119, {kNo}, 0, {Q(3136)}, {}},
        {"alphanumeric text",
         kEvery,
         nullptr,
         16,
         kLeave,
         reinterpret_cast<LONG_PTR>(kGood),
         130,
         {},
         1,
         {},
         {}},
        {"other text: 3079",
         kEvery,
         nullptr,
         16,
         kLeave,
         reinterpret_cast<LONG_PTR>(kBad),
         130,
         {},
         0,
         {N(3079)},
         {}},
        {"only 16 characters are tested",
         kEvery,
         nullptr,
         16,
         kLeave,
         reinterpret_cast<LONG_PTR>(kLong),
         130,
         {},
         1,
         {},
         {}},
        {"no text refuses silently", kEvery, nullptr, 16, kLeave, 0, 130, {}, 0, {}, {}},
        {"other extra", kEvery, conflict, 16, kLeave, 0, 118, {}, 1, {}, {}},
    });
}

// For source 258 a yes to 3105 accepts the sheet and changes no field, so the source stays 258 in
// the record; a no refuses and changes nothing either. A plain record passes on every model
// without a question.
TEST_F(BasicPageTest, WholeSheetCheck) {
    // K30 with reverse order and duplex asks 3234 (the output questions);
    // its no refuses before the tray test.
    Run({
        {"3234 no",
         {MODEL_K30},
         [](DRVDEVMODE& r) { r.pd.pdReverseOrder = r.pd.pdDuplexFlags = 1; },
         16,
         kLeave,
         0,
         123,
         {kNo},
         0,
         {Q(3234)},
         {}},
        {"trays feed: accepted", kEvery, nullptr, 16, kLeave, 0, 123, {}, 1, {}, {}},
        {"unknown source: 3105 yes",
         {MODEL_K30},
         [](DRVDEVMODE& r) { r.dm.dmDefaultSource = 258; },
         16,
         kLeave,
         0,
         123,
         {kYes},
         1,
         {Q(3105)},
         {}},
        {"unknown source: 3105 no",
         {MODEL_K10},
         [](DRVDEVMODE& r) { r.dm.dmDefaultSource = 258; },
         16,
         kLeave,
         0,
         123,
         {kNo},
         0,
         {Q(3105)},
         {}},
    });
}

}  // namespace
}  // namespace checkstest
