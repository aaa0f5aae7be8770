/*
 * Tables of validator calls for option groups 33, 50, 64, 65 and 66, each row run once on each
 * model it lists. A row goes to the fixture's Run, which brings the settings to the plain state,
 * applies the row's setup, takes a snapshot, queues the answers and makes one call. The result,
 * the messages in their order and the changed fields are then compared with the row. Lambdas and
 * On build the setups, so a row names only what differs from the plain state. With kLeave as the
 * id, a row tests leaving a page instead of using a control.
 */
#include <gtest/gtest.h>

#include "validator_fixture.h"

namespace checkstest {
namespace {

class OtherPagesTest : public ValidatorTest {};

// Builds a setup that puts 1 into each named byte and then runs more, if there is one. The default
// nullptr becomes an empty std::function, which tests false.
RecordSetup On(std::initializer_list<BYTE PRIVDEVMODE::*> fields, RecordSetup more = nullptr) {
    // The setup runs long after this call, when the array behind an initializer_list is gone, so
    // the member pointers are copied into a vector that the returned lambda owns.
    std::vector<BYTE PRIVDEVMODE::*> f(fields);
    return [=](DRVDEVMODE& r) {
        for (auto field : f) r.pd.*field = 1;
        // Runs last, so that more can replace a 1 written above with another value or add fields
        // that are not bytes set to 1.
        if (more) more(r);
    };
}

// Short names for the option bytes. Some hold flags or a mode rather than on and off, such as
// pdDuplexFlags and pdPosterMode; On gives those the value 1 as well.
constexpr auto kFinish = &PRIVDEVMODE::pdFinishOn;
constexpr auto kOverlay = &PRIVDEVMODE::pdOverlayOn;
constexpr auto kMark = &PRIVDEVMODE::pdWatermarkOn;
constexpr auto kDuplex = &PRIVDEVMODE::pdDuplexFlags;
constexpr auto kNup = &PRIVDEVMODE::pdNupOn;
constexpr auto kReverse = &PRIVDEVMODE::pdReverseOrder;
constexpr auto kFit = &PRIVDEVMODE::pdScaleOn;
constexpr auto kPoster = &PRIVDEVMODE::pdPosterMode;
constexpr auto kBooklet = &PRIVDEVMODE::pdBookletFlags;

TEST_F(OtherPagesTest, EtcColourAndStamp) {
    // A field list is what a row permits to change, not what it demands. A row without a check
    // function therefore passes even if a permitted field kept its value; an empty list demands
    // that nothing changes.
    const FieldList finishing = {FIELD(pd.pdFinishOn), FIELD(pd.pdFinishKind),
                                 FIELD(pd.pdFinishPosition)};
    // dmColor 2 is colour and 1 is monochrome. Colour with 0 planes is refused with 3074 when
    // leaving, while monochrome with 0 planes passes, so the planes count only for colour.
    auto colour = [](SHORT c, BYTE planes) {
        return [=](DRVDEVMODE& r) {
            r.dm.dmColor = c;
            r.pd.pdColorPlanes = planes;
        };
    };
    // After the name, a row gives models, setup, group, id, value, extra, answers, result,
    // messages and permitted changes. For id 906 the overlay goes before the watermark: with both
    // on, a yes to 3009 ends the call with result 1, asks no 3010 and leaves the watermark alone.
    // In group 50 the value 255 passes and 256 is refused with the range 0 to 255. In group 66 the
    // value 0 is refused with 3197 only while a stamp is on.
    Run({
        {"905 with finishing: 3169 yes",
         kEvery,
         On({kFinish}),
         33,
         905,
         0,
         0,
         {kYes},
         1,
         {Q(3169)},
         finishing},
        {"905 with finishing: 3169 no",
         kEvery,
         On({kFinish}),
         33,
         905,
         0,
         0,
         {kNo},
         0,
         {Q(3169)},
         {}},
        {"905 without", kEvery, nullptr, 33, 905, 0, 0, {}, 1, {}, {}},
        {"906 overlay first: 3009 yes",
         kEvery,
         On({kOverlay, kMark}),
         33,
         906,
         0,
         0,
         {kYes},
         1,
         {Q(3009)},
         {FIELD(pd.pdOverlayOn)}},
        {"906 overlay: 3009 no", kEvery, On({kOverlay}), 33, 906, 0, 0, {kNo}, 0, {Q(3009)}, {}},
        {"906 watermark: 3010 yes",
         kEvery,
         On({kMark}),
         33,
         906,
         0,
         0,
         {kYes},
         1,
         {Q(3010)},
         {FIELD(pd.pdWatermarkOn)}},
        {"906 watermark: 3010 no", kEvery, On({kMark}), 33, 906, 0, 0, {kNo}, 0, {Q(3010)}, {}},
        {"906 without", kEvery, nullptr, 33, 906, 0, 0, {}, 1, {}, {}},
        {"Etc: colour without planes: 3074",
         kEvery,
         colour(2, 0),
         33,
         kLeave,
         0,
         0,
         {},
         0,
         {N(3074)},
         {}},
        {"Etc: colour with planes", kEvery, colour(2, 1), 33, kLeave, 0, 0, {}, 1, {}, {}},
        {"Etc: monochrome", kEvery, colour(1, 0), 33, kLeave, 0, 0, {}, 1, {}, {}},
        {"Colour 255", kEvery, nullptr, 50, kLeave, 255, 0, {}, 1, {}, {}},
        {"Colour 256", kEvery, nullptr, 50, kLeave, 256, 0, {}, 0, {W(3196, u"0,255")}, {}},
        {"Colour 0", kEvery, nullptr, 50, kLeave, 0, 0, {}, 1, {}, {}},
        {"stamp date without text: 3197",
         kEvery,
         On({&PRIVDEVMODE::pdStampDateOn}),
         66,
         kLeave,
         0,
         0,
         {},
         0,
         {N(3197)},
         {}},
        {"stamp user without text: 3197",
         kEvery,
         On({&PRIVDEVMODE::pdStampUserOn}),
         66,
         kLeave,
         0,
         0,
         {},
         0,
         {N(3197)},
         {}},
        {"stamp with text",
         kEvery,
         On({&PRIVDEVMODE::pdStampDateOn}),
         66,
         kLeave,
         5,
         0,
         {},
         1,
         {},
         {}},
        {"stamp off", kEvery, nullptr, 66, kLeave, 0, 0, {}, 1, {}, {}},
    });
}

// What a yes may clear when a poster is chosen. pdPosterMode is not among them, so a row using
// this list also fails if the call changes the poster mode itself.
const FieldList kSeven = {FIELD(pd.pdScaleOn),     FIELD(pd.pdNupOn),    FIELD(pd.pdWatermarkOn),
                          FIELD(pd.pdOverlayOn),   FIELD(pd.pdFinishOn), FIELD(pd.pdDuplexFlags),
                          FIELD(pd.pdReverseOrder)};

// The counterpart of kSeven: the list permits the changes, this demands the result. The bytes are
// combined with OR, so one left at any nonzero value fails, though the output does not tell which.
void ExpectSevenOff(const DRVDEVMODE& r, const std::string& name) {
    const PRIVDEVMODE& pd = r.pd;
    EXPECT_EQ(pd.pdScaleOn | pd.pdNupOn | pd.pdWatermarkOn | pd.pdOverlayOn | pd.pdFinishOn |
                  pd.pdDuplexFlags | pd.pdReverseOrder,
              0)
        << name;
}

// Covers id 1959 of group 64 with the values 1 and 2, and the paper test that K30 makes beside it.
// One conflicting feature is asked about with its own text, several together with the single text
// 3188, and none gives result 1 without a question.
TEST_F(OtherPagesTest, PosterChoice) {
    // Each feature with the text that names it. The loop below makes a yes row and a no row of
    // each, 14 rows in all.
    struct Single {
        BYTE PRIVDEVMODE::*field;
        int text;
    } singles[] = {
        {kFit, 3202},    {kNup, 3203},    {kMark, 3205},    {kOverlay, 3204},
        {kFinish, 3206}, {kDuplex, 3207}, {kReverse, 3208},
    };
    std::vector<VCase> cases;
    for (const Single& s : singles) {
        auto field = s.field;
        // Yes permits changes to the whole set although one feature was on, and ExpectSevenOff
        // then requires the whole set to be 0.
        cases.push_back({"one feature: its text, yes",
                         kEvery,
                         On({field}),
                         64,
                         1959,
                         2,
                         0,
                         {kYes},
                         1,
                         {Q(s.text)},
                         kSeven,
                         ExpectSevenOff});
        // The same start with No: the result is 0 and the empty list requires the feature to be
        // still on.
        cases.push_back({"one feature: its text, no",
                         kEvery,
                         On({field}),
                         64,
                         1959,
                         2,
                         0,
                         {kNo},
                         0,
                         {Q(s.text)},
                         {}});
    }
    // kSeven is const and shared by other rows, so the booklet flags are added to a copy.
    FieldList sevenAndBooklet = kSeven;
    sevenAndBooklet.push_back(FIELD(pd.pdBookletFlags));
    // Watermark, reverse order and booklet are on together, so one question 3188 stands for them
    // all and a yes has to clear the booklet as well.
    cases.push_back({"several: 3188 yes, the booklet too",
                     kEvery,
                     On({kMark, kReverse, kBooklet}),
                     64,
                     1959,
                     1,
                     0,
                     {kYes},
                     1,
                     {Q(3188)},
                     sevenAndBooklet,
                     [](const DRVDEVMODE& r, const std::string& name) {
                         ExpectSevenOff(r, name);
                         // ExpectSevenOff does not look at the booklet flags, so they need their
                         // own test.
                         EXPECT_EQ(r.pd.pdBookletFlags, 0) << name;
                     }});
    cases.push_back(
        {"several: 3188 no", kEvery, On({kFit, kNup}), 64, 1959, 1, 0, {kNo}, 0, {Q(3188)}, {}});
    // With no feature on, no answer is queued and no message may appear.
    cases.push_back({"nothing on", kEvery, nullptr, 64, 1959, 1, 0, {}, 1, {}, {}});
    // K30 tests the poster paper first.
    cases.push_back({"K30 poster paper refused: poster off",
                     {MODEL_K30},
                     On({kOverlay, kPoster}, [](DRVDEVMODE& r) { r.pd.pdPosterPaper = 256; }),
                     64,
                     1959,
                     1,
                     0,
                     {kNo},
                     0,
                     {Q(3021)},
                     {FIELD(pd.pdPosterMode)},
                     [](const DRVDEVMODE& r, const std::string& name) {
                         // This refusal does change the settings: the result is 0, yet the poster
                         // mode must have gone to 0. The overlay is on too, but 3021 is the only
                         // question, so the call ends before it asks about the overlay.
                         EXPECT_EQ(r.pd.pdPosterMode, 0) << name;
                     }});
    // With value 0 at id 1701, K30 tests the paper in pdNupPaper. The number 256 brings up 3021,
    // and No gives result 0 with nothing changed, although overlay and N-up are on.
    cases.push_back({"poster off on K30: the fed paper",
                     {MODEL_K30},
                     On({kOverlay, kNup}, [](DRVDEVMODE& r) { r.pd.pdNupPaper = 256; }),
                     64,
                     1701,
                     0,
                     0,
                     {kNo},
                     0,
                     {Q(3021)},
                     {}});
    // The same N-up paper 256 at id 1706 passes without a question on these two models.
    cases.push_back({"poster off on the others",
                     {MODEL_K10, MODEL_A10},
                     On({kOverlay, kNup}, [](DRVDEVMODE& r) { r.pd.pdNupPaper = 256; }),
                     64,
                     1706,
                     0,
                     0,
                     {},
                     1,
                     {},
                     {}});
    Run(cases);
}

// The value has two meanings in these rows. For ids 1714 and 1715, and when leaving with extra
// 1723, it is the address of a record holding the margin; in the other rows it is a plain number.
// When leaving, extra tells which control is involved.
TEST_F(OtherPagesTest, LayoutMarginsAndPosterPaper) {
    // Gives the address of an 8-byte record with the margin at offset 4. The storage is static
    // because the rows are run after this lambda has returned. The table is built in full before
    // the first row runs and takes seven records, so the eight slots keep them apart; more than
    // eight would overwrite the earlier ones.
    auto record = [](SHORT margin) {
        static BYTE records[8][8];
        static int next = 0;
        BYTE* r = records[next++ % 8];
        // The filler keeps the other bytes from looking like a margin: a SHORT read from them is
        // 0x5A5A, or 23130, far above either limit.
        std::memset(r, 0x5A, 8);
        std::memcpy(r + 4, &margin, sizeof margin);
        return reinterpret_cast<LONG_PTR>(r);
    };
    // Bit 0x8 makes the margin count in inches; the plain state has 0 here, which means
    // millimetres.
    auto inch = [](DRVDEVMODE& r) { r.pd.pdUnitFlags = 0x8; };
    // The paper starts as 8, so that storing 9 is a visible change.
    auto poster = [](DRVDEVMODE& r) {
        r.pd.pdPosterMode = 1;
        r.pd.pdPosterPaper = 8;
    };
    // In millimetres 30 passes and 31 is refused. In inches the value counts tenths: 12 passes, 13
    // is refused, and the message shows the limit 1.2 as the two numbers 1 and 2. When leaving, 99
    // is refused for 1701 and 1706 with different texts, while 100 passes for 1701. The margin is
    // tested on leaving only while a poster is on: 31 is refused with it and passes without it. A
    // null record is then refused with no message at all.
    Run({
        {"mm margin 30", kEvery, nullptr, 64, 1714, record(30), 0, {}, 1, {}, {}},
        {"mm margin 31", kEvery, nullptr, 64, 1715, record(31), 0, {}, 0, {W(3186, u"0,30")}, {}},
        {"mm margin -1", kEvery, nullptr, 64, 1714, record(-1), 0, {}, 0, {W(3186, u"0,30")}, {}},
        {"inch margin 12", kEvery, inch, 64, 1715, record(12), 0, {}, 1, {}, {}},
        {"inch margin 13", kEvery, inch, 64, 1714, record(13), 0, {}, 0, {W(3187, u"0,1,2")}, {}},
        {"poster paper stored",
         kOxbrin,
         poster,
         64,
         1967,
         9,
         0,
         {},
         1,
         {},
         {FIELD(pd.pdPosterPaper)},
         [](const DRVDEVMODE& r, const std::string& name) {
             // On these models the call itself writes the new paper. On the kZanto models the same
             // value returns 1 with nothing changed.
             EXPECT_EQ(r.pd.pdPosterPaper, 9) << name;
         }},
        {"poster paper refused",
         kOxbrin,
         On({kOverlay}, poster),
         64,
         1967,
         256,
         0,
         {kNo},
         0,
         {Q(3021)},
         {}},
        {"ZANTO poster paper: the page stores it", kZanto, poster, 64, 1967, 9, 0, {}, 1, {}, {}},
        {"leaving: poster 99 %", kEvery, nullptr, 64, kLeave, 99, 1701, {}, 0, {N(3189)}, {}},
        {"leaving: poster 100 %", kEvery, nullptr, 64, kLeave, 100, 1701, {}, 1, {}, {}},
        {"leaving: 1706 at 99", kEvery, nullptr, 64, kLeave, 99, 1706, {}, 0, {N(3190)}, {}},
        {"leaving: the margin while a poster is on",
         kEvery,
         poster,
         64,
         kLeave,
         record(31),
         1723,
         {},
         0,
         {W(3186, u"0,30")},
         {}},
        {"leaving: no margin record refuses", kEvery, poster, 64, kLeave, 0, 1723, {}, 0, {}, {}},
        {"leaving: the margin without a poster",
         kEvery,
         nullptr,
         64,
         kLeave,
         record(31),
         1723,
         {},
         1,
         {},
         {}},
        {"leaving: other control", kEvery, nullptr, 64, kLeave, 0, 1959, {}, 1, {}, {}},
    });
}

// Id 1971 of group 64 acts on K30 alone; on the other models listed it returns 1 and leaves the
// poster fields as they are.
TEST_F(OtherPagesTest, PosterDefaultButton) {
    // Papers 8 and 9 are DMPAPER_A3 and DMPAPER_A4, so the reset to 9 below can be told from the
    // start value.
    auto posterA3 = [](DRVDEVMODE& r) {
        r.pd.pdPosterMode = 3;
        r.pd.pdPosterPaper = 8;
    };
    Run({
        {"K30: the group reset",
         {MODEL_K30},
         posterA3,
         64,
         1971,
         0,
         0,
         {},
         1,
         {},
         {FIELD(pd.pdPosterMode), FIELD(pd.pdPosterPaper)},
         [](const DRVDEVMODE& r, const std::string& name) {
             EXPECT_EQ(r.pd.pdPosterMode, 0) << name;
             EXPECT_EQ(r.pd.pdPosterPaper, 9) << name;
         }},
        {"K30: the booklet paper refused, poster restored",
         {MODEL_K30},
         On({kOverlay, kBooklet},
            [&](DRVDEVMODE& r) {
                // On runs this after it has set the overlay and booklet bytes. The capture by
                // reference holds because Run finishes before the test's locals end. The booklet
                // paper 256 then brings up 3021, and after No the empty field list requires mode 3
                // and paper 8 to be back.
                posterA3(r);
                r.pd.pdBookletPaper = 256;
            }),
         64,
         1971,
         0,
         0,
         {kNo},
         0,
         {Q(3021)},
         {}},
        {"K30 without a poster", {MODEL_K30}, nullptr, 64, 1971, 0, 0, {}, 1, {}, {}},
        {"other models",
         {MODEL_K10, MODEL_K20, MODEL_A10, MODEL_P90},
         posterA3,
         64,
         1971,
         0,
         0,
         {},
         1,
         {},
         {}},
    });
}

// Covers group 65: the conflicts when a booklet is chosen at id 1751, the gutter limits, and what
// is tested again on leaving the page.
TEST_F(OtherPagesTest, Booklet) {
    std::vector<VCase> cases;
    // Not the same set as kSeven: the poster mode is in it and the watermark is not.
    const FieldList seven = {FIELD(pd.pdNupOn),        FIELD(pd.pdOverlayOn),
                             FIELD(pd.pdScaleOn),      FIELD(pd.pdFinishOn),
                             FIELD(pd.pdReverseOrder), FIELD(pd.pdDuplexFlags),
                             FIELD(pd.pdPosterMode)};
    // Unlike the poster, the booklet asks the same question 3195 whichever feature is in its way.
    for (auto field : {kNup, kOverlay, kFit, kFinish, kReverse, kDuplex, kPoster}) {
        cases.push_back({"a conflict: 3195 yes",
                         kEvery,
                         On({field}),
                         65,
                         1751,
                         0,
                         0,
                         {kYes},
                         1,
                         {Q(3195)},
                         seven,
                         [](const DRVDEVMODE& r, const std::string& name) {
                             const PRIVDEVMODE& pd = r.pd;
                             EXPECT_EQ(pd.pdNupOn | pd.pdOverlayOn | pd.pdScaleOn | pd.pdFinishOn |
                                           pd.pdReverseOrder | pd.pdDuplexFlags | pd.pdPosterMode,
                                       0)
                                 << name;
                         }});
        cases.push_back(
            {"a conflict: 3195 no", kEvery, On({field}), 65, 1751, 0, 0, {kNo}, 0, {Q(3195)}, {}});
    }
    // These bytes hold 2 where On would give them 1. The row expects a single 3195, and after No
    // all five must still be 2.
    auto twos = [](DRVDEVMODE& r) {
        r.pd.pdNupOn = 2;
        r.pd.pdOverlayOn = r.pd.pdScaleOn = r.pd.pdFinishOn = r.pd.pdReverseOrder = 2;
    };
    // Sets together what the tests on leaving depend on. Unit 0 means millimetres and 0x4 inches
    // for the gutter; orientation 1 is portrait and 2 landscape.
    auto booklet = [](BYTE unit, SHORT orientation, BYTE binding) {
        return [=](DRVDEVMODE& r) {
            r.pd.pdBookletFlags = 1;
            r.pd.pdUnitFlags = unit;
            r.dm.dmOrientation = orientation;
            r.pd.pdBookletBinding = binding;
        };
    };
    // The inch gutter counts tenths: 20 passes, 21 is refused, and the message shows the limit as
    // 2 and 0. The millimetre gutter ends at 50. On leaving, the same limits have texts of their
    // own, 3191 and 3192. Notice 3193 differs from these: it is shown but the result is 1, so the
    // page can still be left.
    std::vector<VCase> more = {
        {"N-up 2 counts, the others only as 1",
         kEvery,
         twos,
         65,
         1751,
         0,
         0,
         {kNo},
         0,
         {Q(3195)},
         {}},
        {"no conflict", kEvery, nullptr, 65, 1751, 0, 0, {}, 1, {}, {}},
        {"gutter 2.0 inch", kEvery, nullptr, 65, 1768, 20, 0, {}, 1, {}, {}},
        {"gutter 2.1 inch", kEvery, nullptr, 65, 1768, 21, 0, {}, 0, {W(3014, u"0,2,0")}, {}},
        {"gutter 50 mm", kEvery, nullptr, 65, 1769, 50, 0, {}, 1, {}, {}},
        {"gutter 51 mm", kEvery, nullptr, 65, 1769, 51, 0, {}, 0, {W(3013, u"0,50")}, {}},
        {"leaving: booklet off",
         kEvery,
         [](DRVDEVMODE& r) {
             // Landscape bound at 1 and a gutter of 99 would each bring up a message with the
             // booklet on; with it off, leaving passes silently.
             r.dm.dmOrientation = 2;
             r.pd.pdBookletBinding = 1;
         },
         65,
         kLeave,
         99,
         0,
         {},
         1,
         {},
         {}},
        {"leaving: mm gutter past",
         kEvery,
         booklet(0, 1, 1),
         65,
         kLeave,
         51,
         0,
         {},
         0,
         {W(3191, u"0,50")},
         {}},
        {"leaving: inch gutter past",
         kEvery,
         booklet(0x4, 1, 1),
         65,
         kLeave,
         21,
         0,
         {},
         0,
         {W(3192, u"0,2,0")},
         {}},
        {"leaving: landscape bound at 1: 3193",
         kEvery,
         booklet(0, 2, 1),
         65,
         kLeave,
         10,
         0,
         {},
         1,
         {N(3193)},
         {}},
        {"leaving: portrait bound at 4: 3193",
         kEvery,
         booklet(0x4, 1, 4),
         65,
         kLeave,
         10,
         0,
         {},
         1,
         {N(3193)},
         {}},
        {"leaving: portrait bound at 2",
         kEvery,
         booklet(0, 1, 2),
         65,
         kLeave,
         10,
         0,
         {},
         1,
         {},
         {}},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    Run(cases);
}

}  // namespace
}  // namespace checkstest
