/*
 * Exercises the validator's rules for the Scaling page (group 29) and the N-up page (group 30):
 * radios, paper lists, default buttons and the check on leaving. A Run row gives a name, models,
 * record setup, group, id, value, extra, scripted answers, expected result, messages, the fields
 * that may differ and an optional check. On the kOxbrin models the validator tests the paper that
 * would come into use and updates the record itself; on the kZanto models it asks about
 * conflicting features and leaves the page's own settings to the page. NupLayoutList runs its own
 * loop because it also follows two states in the context.
 */
#include <gtest/gtest.h>

#include "validator_fixture.h"

namespace checkstest {
namespace {

// The Scaling and N-up pages. A refusal of the oxbrin paper check comes from
// an overlay on with a paper that cannot carry a form, answered no (3021).
class LayoutPagesTest : public ValidatorTest {
protected:
    // Despite its name, ucNupPrevState carries the newly picked layout into Validate, and
    // ucNupState the one in force. With 4 and 1 the user goes from four pages to one: acceptance
    // on kOxbrin leaves both at 1, a refusal puts both back to 4. Swapping the arguments would
    // test the opposite change.
    void NupStates(SHORT state, SHORT prev) {
        ctx_->ucNupState = state;
        ctx_->ucNupPrevState = prev;
    }
};

// The validator derives these five together from whichever paper is in use, so a case that changes
// the paper has to allow for all of them.
const FieldList kOutputPaper = {FIELD(pd.pdOutputPaper), FIELD(pd.pdOutputLength),
                                FIELD(pd.pdOutputWidth), FIELD(pd.pdOutputLengthPx),
                                FIELD(pd.pdOutputWidthPx)};

// A form overlay on, and what the case adds.
RecordSetup Formless(std::function<void(DRVDEVMODE&)> more) {
    // The case's own setup runs after the overlay is switched on, so it can still override that
    // flag. It must be callable, since calling an empty std::function throws; a case with nothing
    // to add passes an empty lambda instead of nullptr.
    return [=](DRVDEVMODE& r) {
        r.pd.pdOverlayOn = 1;
        more(r);
    };
}

// The fields and the output paper's, which switching a feature off sets
// again.
FieldList AndOutput(FieldList fields) {
    // The list is taken by value, so the caller's copy stays as it was.
    fields.insert(fields.end(), kOutputPaper.begin(), kOutputPaper.end());
    return fields;
}

// T is deduced from both the member pointer and the value, and the two must agree. That is why
// callers write BYTE{0}: a plain 0 would deduce int and fail to compile against a BYTE field.
template <typename T>
RecordCheck ExpectField(T PRIVDEVMODE::*field, T value) {
    return [=](const DRVDEVMODE& r, const std::string& name) {
        EXPECT_EQ(r.pd.*field, value) << name;
    };
}

// Ids 729, 730 and 731 are the off, fit and zoom radios. Switching scaling off brings another
// paper into use, so on kOxbrin that paper is checked first: the poster's if a poster is on, else
// the N-up paper if N-up is on, else the page's. A refusal leaves scaling as it was. On kZanto,
// fit and zoom instead ask to give up N-up (3016), and zoom also asks to give up the overlay
// (3018); yes clears the flag, no refuses.
TEST_F(LayoutPagesTest, ScalingRadios) {
    auto scaleOn = [](DRVDEVMODE& r) { r.pd.pdScaleOn = 1; };
    Run({
        {"off: scaling off",
         kOxbrin,
         scaleOn,
         29,
         729,
         0,
         0,
         {},
         1,
         {},
         AndOutput({FIELD(pd.pdScaleOn)}),
         ExpectField(&PRIVDEVMODE::pdScaleOn, BYTE{0})},
        {"off: the page paper refused, scaling stays",
         kOxbrin,
         Formless([](DRVDEVMODE& r) {
             // Scaling is on beforehand, so a validator that cleared it before testing the paper
             // would be caught by the empty field list.
             r.pd.pdScaleOn = 1;
             r.dm.dmPaperSize = 256;
         }),
         29,
         729,
         0,
         0,
         {kNo},
         0,
         {Q(3021)},
         {}},
        {"off: the poster paper is tested first",
         kOxbrin,
         Formless([](DRVDEVMODE& r) {
             // N-up is on as well, but the poster's paper alone is set to 256. If the N-up paper
             // were looked at first, question 3021 would not appear.
             r.pd.pdScaleOn = 1;
             r.pd.pdPosterMode = 1;
             r.pd.pdPosterPaper = 256;
             r.pd.pdNupOn = 1;
         }),
         29,
         729,
         0,
         0,
         {kNo},
         0,
         {Q(3021)},
         {}},
        {"off: then the N-up paper",
         kOxbrin,
         Formless([](DRVDEVMODE& r) {
             // The page paper keeps its plain value, so the question can come only from the N-up
             // paper.
             r.pd.pdScaleOn = 1;
             r.pd.pdNupOn = 1;
             r.pd.pdNupPaper = 256;
         }),
         29,
         729,
         0,
         0,
         {kNo},
         0,
         {Q(3021)},
         {}},
        {"ZANTO off: the page paper check only", kZanto, scaleOn, 29, 729, 0, 0, {}, 1, {}, {}},
        {"ZANTO fit over N-up: 3016 yes",
         kZanto,
         [](DRVDEVMODE& r) { r.pd.pdNupOn = r.pd.pdOverlayOn = 1; },
         29,
         730,
         0,
         0,
         {kYes},
         1,
         {Q(3016)},
         {FIELD(pd.pdNupOn)},
         ExpectField(&PRIVDEVMODE::pdNupOn, BYTE{0})},
        {"ZANTO zoom over N-up: 3016 no",
         kZanto,
         [](DRVDEVMODE& r) { r.pd.pdNupOn = 1; },
         29,
         731,
         0,
         0,
         {kNo},
         0,
         {Q(3016)},
         {}},
        {"ZANTO zoom over the overlay: 3018 yes",
         kZanto,
         [](DRVDEVMODE& r) { r.pd.pdOverlayOn = 1; },
         29,
         731,
         0,
         0,
         {kYes},
         1,
         {Q(3018)},
         {FIELD(pd.pdOverlayOn)},
         ExpectField(&PRIVDEVMODE::pdOverlayOn, BYTE{0})},
        {"ZANTO fit alone", kZanto, nullptr, 29, 730, 0, 0, {}, 1, {}, {}},
        {"fit: the fit-to paper refused, scaling off",
         kOxbrin,
         Formless([](DRVDEVMODE& r) {
             // Unlike the off radio, a refused fit does change the record: Validate returns 0 and
             // pdScaleOn goes from 1 to 0. Only that flag may differ, so the output paper has to
             // stay.
             r.pd.pdScaleOn = 1;
             r.pd.pdScalePaper = 256;
         }),
         29,
         730,
         0,
         0,
         {kNo},
         0,
         {Q(3021)},
         {FIELD(pd.pdScaleOn)},
         ExpectField(&PRIVDEVMODE::pdScaleOn, BYTE{0})},
        {"zoom accepted", kOxbrin, scaleOn, 29, 731, 0, 0, {}, 1, {}, {}},
    });
}

// For id 738 the value is the chosen paper number. On kOxbrin it is stored in pdScalePaper and
// carried into the output paper fields, while 256 with an overlay on is refused before either is
// written. On kZanto the validator accepts the number without storing it.
TEST_F(LayoutPagesTest, FitToPaperList) {
    auto stored = [](const DRVDEVMODE& r, const std::string& name) {
        EXPECT_EQ(r.pd.pdScalePaper, 9) << name;
        EXPECT_EQ(r.pd.pdOutputPaper, 9) << name;
    };
    FieldList paper = kOutputPaper;
    paper.push_back(FIELD(pd.pdScalePaper));
    Run({
        {"stored with its output paper",
         kOxbrin,
         [](DRVDEVMODE& r) {
             // Both papers start at 8 so that the expected 9 proves a write; starting from 9 would
             // pass even if nothing was stored.
             r.pd.pdScaleOn = 1;
             r.pd.pdScalePaper = 8;
             r.pd.pdOutputPaper = 8;
         },
         29,
         738,
         9,
         0,
         {},
         1,
         {},
         paper,
         stored},
        {"refused: nothing stored",
         kOxbrin,
         Formless([](DRVDEVMODE&) {}),
         29,
         738,
         256,
         0,
         {kNo},
         0,
         {Q(3021)},
         {}},
        {"ZANTO: the page stores it", kZanto, nullptr, 29, 738, 9, 0, {}, 1, {}, {}},
    });
}

// Tray 1 holds A4 only: an A3 layout paper leaves the finishing fix-up
// without a tray (question 3104) on K10 and K20.
RecordSetup FinishingFromTray1(BYTE PRIVDEVMODE::*feature) {
    // The parameter is a pointer to the flag to switch on, pdScaleOn or pdNupOn, so the fit-to and
    // N-up cases share one setup and differ only in which paper list applies.
    return [=](DRVDEVMODE& r) {
        r.dm.dmDefaultSource = 257;
        r.pd.*feature = 1;
        r.pd.pdFinishOn = r.pd.pdFinishKind = r.pd.pdFinishPosition = 1;
    };
}

// Choosing A3 (8) raises question 3104 on both pages, and yes turns finishing off on both. The
// answer no differs: the fit-to list keeps the new paper together with finishing and returns 1,
// while the N-up list puts its paper back and returns 0. In that last row pdNupPaper is left out
// of the allowed fields, which is what proves it was restored.
TEST_F(LayoutPagesTest, PaperChangeTail) {
    const std::vector<int> k10k20 = {MODEL_K10, MODEL_K20};
    const FieldList finishing = {FIELD(pd.pdFinishOn), FIELD(pd.pdFinishKind),
                                 FIELD(pd.pdFinishPosition)};
    // Two lists are built because the rows answered no must not allow the finishing fields to
    // change; with the longer list, finishing switched off by mistake would go unnoticed.
    FieldList scale = kOutputPaper, scaleAndFinishing = kOutputPaper;
    scale.push_back(FIELD(pd.pdScalePaper));
    scaleAndFinishing.push_back(FIELD(pd.pdScalePaper));
    scaleAndFinishing.insert(scaleAndFinishing.end(), finishing.begin(), finishing.end());
    FieldList nupAndFinishing = kOutputPaper;
    nupAndFinishing.push_back(FIELD(pd.pdNupPaper));
    nupAndFinishing.insert(nupAndFinishing.end(), finishing.begin(), finishing.end());
    // Builds the check for both pages: the given paper field must hold 8, and finishing must be on
    // or off as the answer decided.
    auto a3 = [](SHORT PRIVDEVMODE::*paper, BYTE finishOn) {
        return [=](const DRVDEVMODE& r, const std::string& name) {
            EXPECT_EQ(r.pd.*paper, 8) << name;
            EXPECT_EQ(r.pd.pdFinishOn, finishOn) << name;
        };
    };
    Run({
        {"fit-to paper: 3104 yes, finishing off",
         k10k20,
         FinishingFromTray1(&PRIVDEVMODE::pdScaleOn),
         29,
         738,
         8,
         0,
         {kYes},
         1,
         {Q(3104)},
         scaleAndFinishing,
         a3(&PRIVDEVMODE::pdScalePaper, 0)},
        {"fit-to paper: 3104 no keeps both",
         k10k20,
         FinishingFromTray1(&PRIVDEVMODE::pdScaleOn),
         29,
         738,
         8,
         0,
         {kNo},
         1,
         {Q(3104)},
         scale,
         a3(&PRIVDEVMODE::pdScalePaper, 1)},
        {"N-up paper: 3104 yes, finishing off",
         k10k20,
         FinishingFromTray1(&PRIVDEVMODE::pdNupOn),
         30,
         777,
         8,
         0,
         {kYes},
         1,
         {Q(3104)},
         nupAndFinishing,
         a3(&PRIVDEVMODE::pdNupPaper, 0)},
        {"N-up paper: 3104 no restores the paper and refuses",
         k10k20,
         FinishingFromTray1(&PRIVDEVMODE::pdNupOn),
         30,
         777,
         8,
         0,
         {kNo},
         0,
         {Q(3104)},
         kOutputPaper},
    });
}

// The button, id 746, also switches scaling off, so it goes through a paper check like the off
// radio's. The check comes before the reset: when it refuses, mode, paper and flag all keep the
// values from zoomOnA3. On kZanto the validator accepts and changes nothing.
TEST_F(LayoutPagesTest, ScalingDefaultButton) {
    auto zoomOnA3 = [](DRVDEVMODE& r) {
        r.pd.pdScaleOn = 1;
        r.pd.pdScaleMode = 2;
        r.pd.pdScalePaper = 8;
    };
    Run({
        {"defaults and scaling off",
         kOxbrin,
         zoomOnA3,
         29,
         746,
         0,
         0,
         {},
         1,
         {},
         AndOutput({FIELD(pd.pdScaleOn), FIELD(pd.pdScaleMode), FIELD(pd.pdScalePaper),
                    FIELD(pd.pdScalePercent)}),
         [](const DRVDEVMODE& r, const std::string& name) {
             EXPECT_EQ(r.pd.pdScaleOn, 0) << name;
             EXPECT_EQ(r.pd.pdScaleMode, 1) << name;
             EXPECT_EQ(r.pd.pdScalePaper, 9) << name;
         }},
        {"the page paper refused: nothing reset",
         kOxbrin,
         Formless([&](DRVDEVMODE& r) {
             // Capturing zoomOnA3 by reference works because Run finishes before this function
             // returns.
             zoomOnA3(r);
             r.dm.dmPaperSize = 256;
         }),
         29,
         746,
         0,
         0,
         {kNo},
         0,
         {Q(3021)},
         {}},
        {"the N-up paper is tested when N-up is on",
         kOxbrin,
         Formless([&](DRVDEVMODE& r) {
             // The page paper stays plain here, so the refusal shows that N-up's paper is the one
             // that would come into use.
             zoomOnA3(r);
             r.pd.pdNupOn = 1;
             r.pd.pdNupPaper = 256;
         }),
         29,
         746,
         0,
         0,
         {kNo},
         0,
         {Q(3021)},
         {}},
        {"ZANTO: the page resets", kZanto, zoomOnA3, 29, 746, 0, 0, {}, 1, {}, {}},
    });
}

// On leaving, the value is the zoom typed on the page, accepted from 30 to 315 inclusive. It is
// tested only in scale mode 2, so a leftover 5 passes under fit-to-page. The binding rule follows.
TEST_F(LayoutPagesTest, LeavingTheScalingPage) {
    auto zoom = [](DRVDEVMODE& r) {
        r.pd.pdScaleOn = 1;
        r.pd.pdScaleMode = 2;
    };
    auto fit = [](DRVDEVMODE& r) { r.pd.pdScaleOn = 1; };
    const std::u16string limits = u"30,315";
    Run({
        {"zoom 29", kEvery, zoom, 29, kLeave, 29, 0, {}, 0, {W(3015, limits)}, {}},
        {"zoom 30", kEvery, zoom, 29, kLeave, 30, 0, {}, 1, {}, {}},
        {"zoom 315", kEvery, zoom, 29, kLeave, 315, 0, {}, 1, {}, {}},
        {"zoom 316", kEvery, zoom, 29, kLeave, 316, 0, {}, 0, {W(3015, limits)}, {}},
        {"zoom -1 is large", kEvery, zoom, 29, kLeave, -1, 0, {}, 0, {W(3015, limits)}, {}},
        {"fit-to-page takes no zoom", kEvery, fit, 29, kLeave, 5, 0, {}, 1, {}, {}},
        {"then the binding rule",
         kEvery,
         [&](DRVDEVMODE& r) {
             // The zoom passed is 100, which is within limits, so the check goes on to the binding
             // rule. Binding 3 with finishing position 1 under duplex conflicts on every model,
             // which lets one row cover kEvery.
             zoom(r);
             r.pd.pdDuplexFlags = 1;
             r.pd.pdBindEdge = 3;
             r.pd.pdFinishOn = r.pd.pdFinishKind = r.pd.pdFinishPosition = 1;
         },
         29,
         kLeave,
         100,
         0,
         {kNo},
         0,
         {Q(3136)},
         {}},
    });
}

// Id 769 takes its choice from the context states and not from value, so each case sets them and
// checks them afterwards. On kOxbrin both end at the new state when accepted and at the old one
// when refused. On kZanto they stay as they were, whether the answer is yes or no, and the
// validator deals only with the conflicts: fit-to-page (3019) and the overlay (3020).
TEST_F(LayoutPagesTest, NupLayoutList) {
    struct Case {
        const char* name;
        std::vector<int> models;
        RecordSetup setup;
        SHORT state, prev;
        std::vector<int> answers;
        BOOL expected;
        std::vector<Shown> shown;
        SHORT stateAfter, prevAfter;
        FieldList fields;
        RecordCheck check;
    };
    auto nupOn = [](DRVDEVMODE& r) { r.pd.pdNupOn = 1; };
    const Case cases[] = {
        {"one page: N-up off",
         kOxbrin,
         nupOn,
         4,
         1,
         {},
         1,
         {},
         1,
         1,
         AndOutput({FIELD(pd.pdNupOn)}),
         ExpectField(&PRIVDEVMODE::pdNupOn, BYTE{0})},
        {"one page: the poster paper refused",
         kOxbrin,
         Formless([](DRVDEVMODE& r) {
             // The poster's paper would take over once N-up is off. It is refused, so N-up stays
             // on and the picked state falls back from 1 to 4.
             r.pd.pdNupOn = 1;
             r.pd.pdPosterMode = 1;
             r.pd.pdPosterPaper = 256;
         }),
         4,
         1,
         {kNo},
         0,
         {Q(3021)},
         4,
         4,
         {},
         nullptr},
        {"one page: with finishing the fix-up runs",
         {MODEL_K10, MODEL_K20},
         [](DRVDEVMODE& r) {
             // Going back to one page re-runs the finishing fix-up, which moves kind 5 from
             // position 3 to 2 without asking.
             r.pd.pdNupOn = 1;
             r.pd.pdFinishOn = 1;
             r.pd.pdFinishKind = 5;
             r.pd.pdFinishPosition = 3;
         },
         4,
         1,
         {},
         1,
         {},
         1,
         1,
         AndOutput({FIELD(pd.pdNupOn), FIELD(pd.pdFinishPosition)}),
         ExpectField(&PRIVDEVMODE::pdFinishPosition, BYTE{2})},
        {"four pages: N-up on",
         kOxbrin,
         nullptr,
         1,
         4,
         {},
         1,
         {},
         4,
         4,
         {FIELD(pd.pdNupOn)},
         ExpectField(&PRIVDEVMODE::pdNupOn, BYTE{1})},
        {"four pages: the N-up paper refused",
         kOxbrin,
         Formless([](DRVDEVMODE& r) { r.pd.pdNupPaper = 256; }),
         1,
         4,
         {kNo},
         0,
         {Q(3021)},
         1,
         1,
         {},
         nullptr},
        {"ZANTO one page", kZanto, nupOn, 4, 1, {}, 1, {}, 4, 1, {}, nullptr},
        {"ZANTO four pages over fit-to-page: 3019 yes",
         kZanto,
         [](DRVDEVMODE& r) { r.pd.pdScaleOn = r.pd.pdOverlayOn = 1; },
         1,
         4,
         {kYes},
         1,
         {Q(3019)},
         1,
         4,
         {FIELD(pd.pdScaleOn)},
         ExpectField(&PRIVDEVMODE::pdScaleOn, BYTE{0})},
        {"ZANTO four pages over the overlay: 3020 no",
         kZanto,
         [](DRVDEVMODE& r) { r.pd.pdOverlayOn = 1; },
         1,
         4,
         {kNo},
         0,
         {Q(3020)},
         1,
         4,
         {},
         nullptr},
    };
    for (const Case& c : cases) {
        for (int model : c.models) {
            std::string name = std::string(c.name) + " on " + tqtest::ModelShortName(model);
            UseModel(model);
            Plain();
            if (c.setup) c.setup(*rec_);
            NupStates(c.state, c.prev);
            // Taken after the setup and the states, so that only what Validate does counts as a
            // change.
            Snapshot();
            for (int a : c.answers) Script({a});
            EXPECT_EQ(Validate(30, 769), c.expected) << name;
            EXPECT_EQ(Messages(), c.shown) << name;
            EXPECT_EQ(ctx_->ucNupState, c.stateAfter) << name;
            EXPECT_EQ(ctx_->ucNupPrevState, c.prevAfter) << name;
            // Comparing with an empty vector, instead of testing empty(), makes a failure print
            // the entries that differ.
            EXPECT_EQ(OtherChanges(c.fields), std::vector<size_t>{}) << name;
            if (c.check) c.check(*rec_, name);
        }
    }
}

// Id 777 stores the N-up paper the way 738 stores the fit-to paper. Id 782 resets the N-up
// settings, but only after the paper that would come into use has passed: the fit-to paper if
// fit-to-page is on, else the page's. With N-up already off no paper changes, so even paper 256
// under an overlay is accepted without a question.
TEST_F(LayoutPagesTest, NupPaperAndDefault) {
    // Style 1 and paper 8 both differ from the defaults of 0 and 9, so the default row can see
    // each one reset.
    auto nupOnA3 = [](DRVDEVMODE& r) {
        r.pd.pdNupOn = 1;
        r.pd.pdNupStyle = 1;
        r.pd.pdNupPaper = 8;
        r.pd.pdOutputPaper = 8;
    };
    FieldList paper = kOutputPaper;
    paper.push_back(FIELD(pd.pdNupPaper));
    Run({
        {"paper stored with its output paper",
         kOxbrin,
         nupOnA3,
         30,
         777,
         9,
         0,
         {},
         1,
         {},
         paper,
         [](const DRVDEVMODE& r, const std::string& name) {
             EXPECT_EQ(r.pd.pdNupPaper, 9) << name;
             EXPECT_EQ(r.pd.pdOutputPaper, 9) << name;
         }},
        {"paper refused", kOxbrin, Formless(nupOnA3), 30, 777, 256, 0, {kNo}, 0, {Q(3021)}, {}},
        {"ZANTO paper: the page stores it", kZanto, nupOnA3, 30, 777, 9, 0, {}, 1, {}, {}},
        {"default: the group reset, N-up off",
         kOxbrin,
         nupOnA3,
         30,
         782,
         0,
         0,
         {},
         1,
         {},
         AndOutput({FIELD(pd.pdNupOn), FIELD(pd.pdNupStyle), FIELD(pd.pdNupPaper)}),
         [](const DRVDEVMODE& r, const std::string& name) {
             EXPECT_EQ(r.pd.pdNupOn, 0) << name;
             EXPECT_EQ(r.pd.pdNupStyle, 0) << name;
             EXPECT_EQ(r.pd.pdNupPaper, 9) << name;
         }},
        {"default with N-up off",
         kOxbrin,
         Formless([](DRVDEVMODE& r) { r.dm.dmPaperSize = 256; }),
         30,
         782,
         0,
         0,
         {},
         1,
         {},
         {}},
        {"default: the page paper refused, N-up stays",
         kOxbrin,
         Formless([&](DRVDEVMODE& r) {
             nupOnA3(r);
             r.dm.dmPaperSize = 256;
         }),
         30,
         782,
         0,
         0,
         {kNo},
         0,
         {Q(3021)},
         {}},
        {"default: the fit-to paper with fit-to-page on",
         kOxbrin,
         Formless([&](DRVDEVMODE& r) {
             // Scaling is on with a paper of 256, while the page paper stays plain; the question
             // therefore shows that the fit-to paper is the one tested.
             nupOnA3(r);
             r.pd.pdScaleOn = 1;
             r.pd.pdScalePaper = 256;
         }),
         30,
         782,
         0,
         0,
         {kNo},
         0,
         {Q(3021)},
         {}},
        {"ZANTO default", kZanto, nupOnA3, 30, 782, 0, 0, {}, 1, {}, {}},
        {"leaving: the binding rule",
         kEvery,
         [](DRVDEVMODE& r) {
             // Answering yes here gives up finishing and keeps duplex, so the duplex and binding
             // fields are not among those allowed to change.
             r.pd.pdDuplexFlags = 1;
             r.pd.pdBindEdge = 3;
             r.pd.pdFinishOn = r.pd.pdFinishKind = r.pd.pdFinishPosition = 1;
         },
         30,
         kLeave,
         0,
         0,
         {kYes},
         1,
         {Q(3136)},
         {FIELD(pd.pdFinishOn), FIELD(pd.pdFinishKind), FIELD(pd.pdFinishPosition)}},
    });
}

}  // namespace
}  // namespace checkstest
