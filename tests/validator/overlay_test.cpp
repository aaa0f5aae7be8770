/*
 * Drives the checks behind the overlay page of a print driver: Validate(31, id) for the radios 810
 * and 811 and for leaving the page, and the form-file functions called directly. A typical case
 * picks a model, resets the record with Plain, sets fields, takes a Snapshot and queues answers
 * with Script before making the call. The result is judged by the return value, the messages shown
 * and the record fields that changed. One group of tests varies feature flags in the record; the
 * other also writes small form files, so that record and file can be made to agree or differ.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "overlayfile.h"
#include "paper.h"
#include "validator_fixture.h"

namespace checkstest {
namespace {

using tqtest::WriteHostFile;

class OverlayPageTest : public ValidatorTest {};

const FieldList kFinishingExtra = {FIELD(pd.pdFinishOn), FIELD(pd.pdFinishKind),
                                   FIELD(pd.pdFinishPosition), FIELD(pd.pdFinishExtra)};

// Combined questions carry the same style as the question form.
Shown C(int n) { return Q(n); }

// Builds a setup step that sets each listed flag byte to 1 on the record it is later given. The
// source is written even without finishing: 7 is what the cases call automatic, 257 stands for
// tray 1 and 273 for a tray holding another paper.
RecordSetup Features(std::initializer_list<BYTE PRIVDEVMODE::*> on, bool finishing = false,
                     SHORT source = 7) {
    // The returned lambda outlives the initializer list, whose array ends with the calling
    // expression, so the pointers are copied into a vector and captured by value.
    std::vector<BYTE PRIVDEVMODE::*> fields(on);
    return [=](DRVDEVMODE& r) {
        for (auto f : fields) r.pd.*f = 1;
        if (finishing) {
            // All three values are nonzero, so a later switch-off shows in each field.
            // pdFinishExtra is not touched here; a case that needs it sets it itself.
            r.pd.pdFinishOn = r.pd.pdFinishKind = 1;
            r.pd.pdFinishPosition = 2;
        }
        r.dm.dmDefaultSource = source;
        // Tray 2 holds A3 while the page is A4.
        r.pd.pdOptionTrayPaper[0] = 8;
    };
}

// Pointers to members let a case list its features as plain data, with no record at hand yet.
constexpr auto kFit = &PRIVDEVMODE::pdScaleOn;
constexpr auto kNup = &PRIVDEVMODE::pdNupOn;
constexpr auto kPoster = &PRIVDEVMODE::pdPosterMode;
constexpr auto kMark = &PRIVDEVMODE::pdWatermarkOn;
constexpr auto kBand = &PRIVDEVMODE::pdBanding;
constexpr auto kReverse = &PRIVDEVMODE::pdReverseOrder;

// Fit-to-page, N-up, watermark and finishing are all on, yet the paper alone decides: one notice
// 3026, a refusal and no feature question. No answer is scripted, and the record must stay as it
// was.
TEST_F(OverlayPageTest, PapersWithoutFormsRefuseFirst) {
    for (int model : kEvery) {
        for (int paper : {256, 518, 666, 668, 669, 670, 671, 692, 693}) {
            UseModel(model);
            Plain();
            Features({kFit, kNup, kMark}, true)(*rec_);
            rec_->dm.dmPaperSize = static_cast<SHORT>(paper);
            // Taken after the setup, so that the comparison below sees what Validate changed and
            // not what the test wrote.
            Snapshot();
            EXPECT_EQ(Validate(31, 810), FALSE) << model << " " << paper;
            EXPECT_EQ(Messages(), std::vector<Shown>{N(3026)});
            EXPECT_TRUE(OtherChanges({}).empty());
        }
    }
}

TEST_F(OverlayPageTest, ZantoRadios) {
    // Fields that a yes may change. Being listed does not demand a change: the N-up case uses the
    // same list though just one of these flags was on.
    const FieldList all = {FIELD(pd.pdScaleOn), FIELD(pd.pdNupOn), FIELD(pd.pdPosterMode),
                           FIELD(pd.pdWatermarkOn), FIELD(pd.pdBanding)};
    // Makes the check run after a yes; nup is the value pdNupOn must end with. N-up alone is
    // cleared, so it expects 0. With fit-to-page, N-up and banding on, fit-to-page and banding go
    // to 0 while N-up stays 1.
    auto offExcept = [](BYTE nup) {
        return [=](const DRVDEVMODE& r, const std::string& name) {
            EXPECT_EQ(r.pd.pdScaleOn, 0) << name;
            EXPECT_EQ(r.pd.pdNupOn, nup) << name;
            // The OR is zero only if all three bytes are zero, so one comparison covers them.
            EXPECT_EQ(r.pd.pdPosterMode | r.pd.pdWatermarkOn | r.pd.pdBanding, 0) << name;
        };
    };
    // Reverse order and finishing without another feature raise no question on these models. One
    // feature asks its own question, two or more ask 3164. The cases answered no have an empty
    // field list, so nothing in the record may change.
    Run({
        {"nothing on", kZanto, Features({kReverse}, true), 31, 810, 0, 0, {}, 1, {}, {}},
        {"fit-to-page: 3023 yes",
         kZanto,
         Features({kFit}),
         31,
         810,
         0,
         0,
         {kYes},
         1,
         {C(3023)},
         all,
         offExcept(0)},
        {"N-up: 3024 yes",
         kZanto,
         Features({kNup}),
         31,
         811,
         0,
         0,
         {kYes},
         1,
         {C(3024)},
         all,
         offExcept(0)},
        {"poster: 3212",
         kZanto,
         Features({kPoster}),
         31,
         810,
         0,
         0,
         {kYes},
         1,
         {C(3212)},
         all,
         offExcept(0)},
        {"watermark: 3025",
         kZanto,
         Features({kMark}),
         31,
         810,
         0,
         0,
         {kYes},
         1,
         {C(3025)},
         all,
         offExcept(0)},
        {"banding: 3011 no", kZanto, Features({kBand}), 31, 810, 0, 0, {kNo}, 0, {C(3011)}, {}},
        {"fit-to-page and N-up: 3164, fit-to-page goes",
         kZanto,
         Features({kFit, kNup, kBand}),
         31,
         810,
         0,
         0,
         {kYes},
         1,
         {C(3164)},
         all,
         offExcept(1)},
        {"watermark and banding: 3164 no",
         kZanto,
         Features({kMark, kBand}),
         31,
         811,
         0,
         0,
         {kNo},
         0,
         {C(3164)},
         {}},
    });
}

// The question depends on how many features are on, then on finishing and the tray. Finishing with
// source 273 turns 3023 into 3159 and 3024 into 3161, but leaves poster, banding and watermark
// with their usual question. Two features give 3164 on K10 and K20 and 3175 on K30, or 3165 on all
// three when the tray differs. Reverse order matters for 811: 3180 alone, 3181 with a feature or
// finishing, 3183 with both and a differing tray.
TEST_F(OverlayPageTest, OxbrinQuestions) {
    struct Case {
        const char* name;
        std::vector<int> models;
        RecordSetup setup;
        int id;
        int question;  // 0: accepted without one
    } cases[] = {
        {"nothing on", kOxbrin, Features({}, true), 810, 0},
        {"fit-to-page", kOxbrin, Features({kFit}), 810, 3023},
        {"N-up", kOxbrin, Features({kNup}), 810, 3024},
        {"poster", kOxbrin, Features({kPoster}), 810, 3212},
        {"watermark", kOxbrin, Features({kMark}), 810, 3025},
        {"banding", kOxbrin, Features({kBand}), 811, 3011},
        {"fit-to-page, finishing, the tray holds another paper", kOxbrin,
         Features({kFit}, true, 273), 810, 3159},
        {"fit-to-page, finishing, automatic source", kOxbrin, Features({kFit}, true), 810, 3023},
        {"N-up, finishing, the tray holds another paper", kOxbrin, Features({kNup}, true, 273), 810,
         3161},
        {"N-up, finishing, tray 1 holds the paper", kOxbrin, Features({kNup}, true, 257), 810,
         3024},
        {"poster and finishing", kOxbrin, Features({kPoster}, true, 273), 810, 3212},
        {"banding and finishing", kOxbrin, Features({kBand}, true, 273), 810, 3011},
        {"watermark and finishing", kOxbrin, Features({kMark}, true, 273), 810, 3025},
        {"two on K10 and K20", {MODEL_K10, MODEL_K20}, Features({kFit, kNup}), 810, 3164},
        {"two on K30", {MODEL_K30}, Features({kFit, kNup}), 810, 3175},
        {"two with finishing, the tray differs", kOxbrin, Features({kMark, kBand}, true, 273), 810,
         3165},
        {"two with finishing, automatic: K10",
         {MODEL_K10, MODEL_K20},
         Features({kMark, kBand}, true),
         810,
         3164},
        {"two with finishing, automatic: K30",
         {MODEL_K30},
         Features({kMark, kBand}, true),
         811,
         3175},
        {"reverse order, nothing else", kOxbrin, Features({kReverse}), 811, 3180},
        {"reverse order and one feature", kOxbrin, Features({kReverse, kMark}), 811, 3181},
        {"reverse order and finishing only", kOxbrin, Features({kReverse}, true, 273), 811, 3181},
        {"reverse order, finishing and a feature, the tray differs", kOxbrin,
         Features({kReverse, kBand}, true, 273), 811, 3183},
        {"reverse order, finishing and a feature, automatic", kOxbrin,
         Features({kReverse, kBand}, true), 811, 3181},
        {"reverse order, poster only counts as none", kOxbrin, Features({kReverse, kPoster}), 811,
         3180},
        {"radio 810 ignores the reverse order", kOxbrin, Features({kReverse}), 810, 0},
    };
    for (const Case& c : cases) {
        for (int model : c.models) {
            UseModel(model);
            Plain();
            c.setup(*rec_);
            Snapshot();
            // Answering no makes the return value tell whether a question came up: a case with
            // question 0 must return TRUE, one with 3023 must return FALSE. It also means the
            // record must come out unchanged in every case.
            Script({kNo});
            std::string name = std::string(c.name) + " on " + tqtest::ModelShortName(model);
            EXPECT_EQ(Validate(31, c.id), c.question == 0) << name;
            // Stays empty for question 0, so an unexpected message fails the case too.
            std::vector<Shown> shown;
            if (c.question) shown.push_back(Q(c.question));
            EXPECT_EQ(Messages(), shown) << name;
            EXPECT_TRUE(OtherChanges({}).empty()) << name;
        }
    }
}

TEST_F(OverlayPageTest, OxbrinYesSwitchesFeaturesOff) {
    // Finishing and the output size are listed beside the features because a yes may rewrite them
    // as well; the check of each case then pins the flags that matter.
    const FieldList features = {
        FIELD(pd.pdScaleOn),     FIELD(pd.pdNupOn),          FIELD(pd.pdPosterMode),
        FIELD(pd.pdWatermarkOn), FIELD(pd.pdBanding),        FIELD(pd.pdReverseOrder),
        FIELD(pd.pdFinishOn),    FIELD(pd.pdFinishKind),     FIELD(pd.pdFinishPosition),
        FIELD(pd.pdFinishExtra), FIELD(pd.pdOutputPaper),    FIELD(pd.pdOutputLength),
        FIELD(pd.pdOutputWidth), FIELD(pd.pdOutputLengthPx), FIELD(pd.pdOutputWidthPx)};
    // The arguments are the expected end values of fit-to-page, N-up, reverse order and finishing;
    // poster, watermark and banding must be off in every case.
    auto after = [](BYTE scale, BYTE nup, BYTE reverse, BYTE finish) {
        return [=](const DRVDEVMODE& r, const std::string& name) {
            EXPECT_EQ(r.pd.pdScaleOn, scale) << name;
            EXPECT_EQ(r.pd.pdNupOn, nup) << name;
            EXPECT_EQ(r.pd.pdReverseOrder, reverse) << name;
            EXPECT_EQ(r.pd.pdPosterMode | r.pd.pdWatermarkOn | r.pd.pdBanding, 0) << name;
            EXPECT_EQ(r.pd.pdFinishOn, finish) << name;
        };
    };
    // A5 has no finishing entry: the quiet re-test switches finishing off
    // on K10 and K20.
    auto a5 = [](RecordSetup more) {
        // Runs the wrapped setup first, then sets the paper and the output paper both to 11, which
        // is A5. pdFinishExtra gets 2 so that its clearing can be seen.
        return [=](DRVDEVMODE& r) {
            more(r);
            r.dm.dmPaperSize = r.pd.pdOutputPaper = 11;
            r.pd.pdFinishExtra = 2;
        };
    };
    // The last two cases differ in paper: with the same watermark, finishing and yes, A5 must end
    // with pdFinishOn 0, while the paper of the plain record keeps it at 1.
    Run({
        {"fit-to-page dropped",
         {MODEL_K30},
         Features({kFit, kPoster, kMark, kBand}),
         31,
         810,
         0,
         0,
         {kYes},
         1,
         {Q(3175)},
         features,
         after(0, 0, 0, 0)},
        {"N-up dropped, reverse order off for 811",
         kOxbrin,
         Features({kNup, kReverse, kMark}),
         31,
         811,
         0,
         0,
         {kYes},
         1,
         {Q(3181)},
         features,
         after(0, 0, 0, 0)},
        {"finishing off where A5 has no entry",
         {MODEL_K10, MODEL_K20},
         a5(Features({kMark}, true)),
         31,
         810,
         0,
         0,
         {kYes},
         1,
         {Q(3025)},
         features,
         [&](const DRVDEVMODE& r, const std::string& name) {
             after(0, 0, 0, 0)(r, name);
             // Switching finishing off must clear its details too, not just pdFinishOn.
             EXPECT_EQ(r.pd.pdFinishKind | r.pd.pdFinishPosition | r.pd.pdFinishExtra, 0) << name;
         }},
        {"finishing kept where the paper has an entry",
         {MODEL_K10, MODEL_K20},
         Features({kMark}, true),
         31,
         810,
         0,
         0,
         {kYes},
         1,
         {Q(3025)},
         features,
         after(0, 0, 0, 1)},
    });
}

// Form files written field by field as the writer's format lays them out.
struct FormSpec {
    // 0x101 is accepted as a finished form; the case with 1 is refused as unfinished.
    DWORD format = 0x101;
    // These defaults agree with the record that Settings prepares, so a case that changes one
    // field has one mismatch. The angle is the exception, as the fitting value depends on the feed
    // code.
    DWORD paper = 9, orientation = 1, xdpi = 600, colour = 1, bits = 1;
    LONG angle = 0;
    size_t length = 0;        // cut the file to this many bytes (0: whole)
    DWORD pageOffset = 1024;  // where the page record lies
};

// Stores the low byte first whatever the host's byte order: 0x101 becomes 01 01 00 00. The string
// must already reach at + 4 bytes, as indexing does not extend it.
void PutLe32(std::string& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string FormBytes(const FormSpec& f) {
    // The page record takes 40 bytes, so with the default offset the file is 1064 bytes long.
    // Bytes not written below stay zero.
    std::string b(f.pageOffset + 40, '\0');
    std::memcpy(&b[0], "VORDA", 5);
    PutLe32(b, 32, f.format);
    PutLe32(b, 56, f.pageOffset);
    PutLe32(b, f.pageOffset + 8, f.paper);
    PutLe32(b, f.pageOffset + 12, static_cast<DWORD>(f.angle));
    PutLe32(b, f.pageOffset + 16, f.orientation);
    PutLe32(b, f.pageOffset + 20, f.xdpi);
    // The same resolution goes into two neighbouring fields, so changing xdpi changes both.
    PutLe32(b, f.pageOffset + 24, f.xdpi);
    PutLe32(b, f.pageOffset + 28, f.colour);
    PutLe32(b, f.pageOffset + 32, f.bits);
    // Cutting comes last, so the header still points at the full page record. A length of 1024 +
    // 39 leaves that record one byte short.
    if (f.length) b.resize(f.length);
    return b;
}

class OverlayFileTest : public ValidatorTest {
protected:
    // Restores the matching state before each case. It names the form file but does not create it;
    // a test that needs the file calls Write.
    void Settings() {
        UseModel(MODEL_K10);
        Plain();
        rec_->dm.dmPrintQuality = 600;
        // The two depths differ, so a form with 8 bits equals pdColorBits but not pdMonoBits, and
        // the bit depth case expects that to count as a mismatch.
        rec_->pd.pdMonoBits = 1;
        rec_->pd.pdColorBits = 8;
        rec_->pd.pdOverlayOn = 1;
        rec_->pd.pdOverlayMode = 1;
        Name(u"C:\\forms\\form.vsp");
    }
    // Clears the whole array first, so a shorter name leaves no tail of the previous one and ends
    // in a zero. The path must be shorter than the array; its length is not checked here.
    void Name(const std::u16string& path) {
        std::memset(rec_->pd.pdOverlayFile, 0, sizeof rec_->pd.pdOverlayFile);
        std::memcpy(rec_->pd.pdOverlayFile, path.data(), path.size() * sizeof(char16_t));
    }
    // The host path c/forms/form.vsp is the place of the C:\forms\form.vsp that Settings names.
    void Write(const FormSpec& f) {
        std::filesystem::create_directories(root_.host("c/forms"));
        WriteHostFile(root_.host("c/forms/form.vsp"), FormBytes(f));
    }

public:
    // The feed code the rules give A4 in the settings.
    DWORD FeedA4() { return LOWORD(DmGetFeedCode(ctx_->ucGlobals, rec_.get(), 9)); }
    // An angle the feed rule takes for a portrait form, and one it does not.
    LONG FittingAngle() { return FeedA4() == 0 ? 180 : 90; }
    // With feed code 0, 180 fits and 270 does not; with feed code 1, 90 fits and 0 does not.
    LONG OtherAngle() { return FeedA4() == 0 ? 270 : 0; }
};

TEST_F(OverlayFileTest, PrintingWithAForm) {
    Settings();
    // Needs Settings first, because the feed code is worked out from the context and the record.
    const LONG fit = FittingAngle(), other = OtherAngle();
    auto form = [&](std::function<void(FormSpec&)> change) {
        FormSpec f;
        f.angle = fit;
        // Applied after the fitting angle is set, so a case can replace the angle as well.
        change(f);
        return f;
    };
    struct Case {
        const char* name;
        FormSpec form;
        int expected;
        std::vector<Shown> shown;
    };
    // A form that differs from the settings gives notice 3036 but still returns 1, so printing may
    // go on. A form that cannot be used gives 3044 and returns 0.
    const Case cases[] = {
        {"fits", form([](FormSpec&) {}), 1, {}},
        {"angle against the feed: 3036", form([&](FormSpec& f) { f.angle = other; }), 1, {N(3036)}},
        {"other paper: 3036", form([](FormSpec& f) { f.paper = 8; }), 1, {N(3036)}},
        {"other resolution: 3036", form([](FormSpec& f) { f.xdpi = 300; }), 1, {N(3036)}},
        {"other colour: 3036", form([](FormSpec& f) { f.colour = 2; }), 1, {N(3036)}},
        {"other bit depth: 3036", form([](FormSpec& f) { f.bits = 8; }), 1, {N(3036)}},
        {"unfinished form: 3044", form([](FormSpec& f) { f.format = 1; }), 0, {N(3044)}},
        {"custom size: 3044", form([](FormSpec& f) { f.paper = 256; }), 0, {N(3044)}},
        {"shorter than a header: 3044", form([](FormSpec& f) { f.length = 511; }), 0, {N(3044)}},
        {"page record past the end: 3044",
         form([](FormSpec& f) { f.length = 1024 + 39; }),
         0,
         {N(3044)}},
    };
    for (const Case& c : cases) {
        Settings();
        // The record takes the custom size too, so the papers agree and the refusal comes from the
        // size itself, not from a mismatch, which would give 3036.
        if (c.form.paper == 256) rec_->dm.dmPaperSize = 256;
        Write(c.form);
        Snapshot();
        EXPECT_EQ(CheckOverlayFile(nullptr, ctx_.get(), FALSE), c.expected) << c.name;
        EXPECT_EQ(Messages(), c.shown) << c.name;
        EXPECT_TRUE(OtherChanges({}).empty()) << c.name;
    }
}

TEST_F(OverlayFileTest, FeedRule) {
    // Feed code 0 takes portrait upright and landscape turned; any code but
    // 0 and 1 never fits.
    Settings();
    DWORD feed = FeedA4();
    for (DWORD orientation : {1u, 2u}) {
        for (LONG angle : {0, 90, 180, 270, 45}) {
            Settings();
            // Record and form share the orientation, so the angle is what decides the match.
            rec_->dm.dmOrientation = static_cast<SHORT>(orientation);
            FormSpec f;
            f.orientation = orientation;
            f.angle = angle;
            Write(f);
            // The header has to be read into the context before CheckOverlayParams can compare it;
            // the outcome is left in ucOverlayMatch, separate from the return value.
            ASSERT_TRUE(ReadOverlayHeader(ctx_.get()));
            ASSERT_EQ(CheckOverlayParams(ctx_.get(), FALSE), 1);
            bool upright = angle == 0 || angle == 180, turned = angle == 90 || angle == 270;
            // For feed code 0, a portrait form at 180 fits and one at 90 does not; for feed code 1
            // it is the other way round. 45 is neither upright nor turned, so it fits nowhere.
            bool fits = feed == 0 ? (orientation == 1 ? upright : turned)
                                  : feed == 1 && (orientation == 2 ? upright : turned);
            EXPECT_EQ(ctx_->ucOverlayMatch, fits ? 1 : 0) << orientation << " " << angle;
        }
    }
}

// The create flag reverses what a file on disk means. Printing needs the file and reports 3042
// without it; recording accepts a missing file silently and asks 3041 before replacing an existing
// one. Having no name fails both ways, with 3042 or 3043.
TEST_F(OverlayFileTest, NamesAndRecording) {
    struct Case {
        const char* name;
        std::u16string path;
        bool exists;
        BOOL create;
        std::vector<int> answers;
        int expected;
        std::vector<Shown> shown;
    } cases[] = {
        // String 3700 is the marker of no file.
        {"no file named, printing", u"(none)", false, FALSE, {}, 0, {N(3042)}},
        {"no file named, recording", u"(none)", false, TRUE, {}, 0, {N(3043)}},
        {"empty path, recording", u"", false, TRUE, {}, 0, {N(3043)}},
        {"missing, printing", u"C:\\forms\\none.vsp", false, FALSE, {}, 0, {N(3042)}},
        {"missing, recording: no message", u"C:\\forms\\none.vsp", false, TRUE, {}, 1, {}},
        {"existing, recording: 3041 yes", u"C:\\forms\\form.vsp", true, TRUE, {kYes}, 1, {Q(3041)}},
        {"existing, recording: 3041 no", u"C:\\forms\\form.vsp", true, TRUE, {kNo}, 0, {Q(3041)}},
    };
    for (const Case& c : cases) {
        Settings();
        Name(c.path);
        if (c.exists) Write(FormSpec{});
        for (int a : c.answers) Script({a});
        EXPECT_EQ(CheckOverlayFile(nullptr, ctx_.get(), c.create), c.expected) << c.name;
        EXPECT_EQ(Messages(), c.shown) << c.name;
    }
    // The quiet check's texts.
    Settings();
    Name(u"(none)");
    EXPECT_EQ(CheckOverlayParams(ctx_.get(), FALSE), 0);
    EXPECT_EQ(std::u16string(ctx_->ucMessageText), u"(none)");
    Name(u"C:\\forms\\none.vsp");
    EXPECT_FALSE(ReadOverlayHeader(ctx_.get()));
    // These calls share ucMessageText, so their order matters: the recording call is made while
    // the text is still (none), and the printing call then puts 3042 there.
    EXPECT_EQ(CheckOverlayParams(ctx_.get(), TRUE), 0);
    EXPECT_EQ(std::u16string(ctx_->ucMessageText), u"(none)");
    EXPECT_EQ(CheckOverlayParams(ctx_.get(), FALSE), 0);
    EXPECT_EQ(std::u16string(ctx_->ucMessageText), u"3042");
}

TEST_F(OverlayFileTest, LeavingTheOverlayPage) {
    // The binding rule first; then the file of the overlay that is on.
    Settings();
    rec_->pd.pdDuplexFlags = 1;
    rec_->pd.pdBindEdge = 3;
    rec_->pd.pdFinishOn = rec_->pd.pdFinishKind = rec_->pd.pdFinishPosition = 1;
    // No ends the check at the binding question, so the missing form file is not reported.
    Script({kNo});
    EXPECT_EQ(Validate(31, kLeave), FALSE);
    EXPECT_EQ(Messages(), std::vector<Shown>{Q(3136)});
    // Yes lets the check go on to the file. Settings created none, so 3042 follows and leaving is
    // refused all the same.
    Script({kYes});
    EXPECT_EQ(Validate(31, kLeave), FALSE);
    EXPECT_EQ(Messages(), (std::vector<Shown>{Q(3136), N(3042)}));

    Settings();
    // Mode 2 behaves like recording: leaving is allowed while the file is missing, and once it
    // exists question 3041 comes up.
    rec_->pd.pdOverlayMode = 2;
    EXPECT_EQ(Validate(31, kLeave), TRUE);
    Write(FormSpec{});
    Script({kNo});
    EXPECT_EQ(Validate(31, kLeave), FALSE);
    EXPECT_EQ(Messages(), std::vector<Shown>{Q(3041)});
    // The file still exists, but with the overlay off it is not looked at and no question appears.
    rec_->pd.pdOverlayOn = 0;
    EXPECT_EQ(Validate(31, kLeave), TRUE);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace checkstest
