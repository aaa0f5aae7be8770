/*
 * Tests the validator for the watermark page, group 32, and for the two edit dialogs, groups 38
 * and 39, with their unit buttons. The page test uses the fixture's case table, while the dialog
 * tests loop over small tables of their own, because their input is a watermark record passed by
 * address in the value argument. Those loops call UseModel and Plain before each validation. Plain
 * does not touch the record, so each loop writes the fields it depends on.
 */
#include <gtest/gtest.h>

#include "validator_fixture.h"

namespace checkstest {
namespace {

class WatermarkTest : public ValidatorTest {
protected:
    // The record under test, handed over by address. It must outlive the call, which it does as a
    // member of the fixture.
    WATERMARKREC mark_{};
    // Name and text start filled and without a comma, so a test that is not about texts is not
    // refused for them.
    void SetUp() override {
        ValidatorTest::SetUp();
        std::memset(&mark_, 0, sizeof mark_);
        SetText(mark_.wrName, u"Name");
        SetText(mark_.wrText, u"Text");
    }
    // Clears the whole field and copies at most N characters. A shorter text is thus terminated by
    // the zeros, while one of N or more characters fills the field and leaves no terminator, which
    // EditDialogTexts makes use of.
    template <size_t N>
    static void SetText(WCHAR (&field)[N], const std::u16string& text) {
        std::memset(field, 0, sizeof field);
        std::memcpy(field, text.data(), std::min(text.size(), N) * sizeof(char16_t));
    }
    LONG_PTR Mark() { return reinterpret_cast<LONG_PTR>(&mark_); }
    // Presses OK, whose id is IDOK, 1, in the text dialog 38 unless another group is given.
    BOOL Ok(int group = 38) { return Validate(group, 1, Mark()); }
};

// The twelve numbers of the text-position sets (482 mm, 19.0 inch) and of the
// tile-gap sets (0 to 100 mm, 0 to 4.0 inch).
const std::u16string kTextLimits = u"-482,482,-19,0,19,0,-482,482,-19,0,19,0";
// Each half reads lowest and highest in millimetres, then lowest and highest in inches as whole
// part and tenth: 0, 100, 0.0 and 4.0.
const std::u16string kGapLimits = u"0,100,0,0,4,0,0,100,0,0,4,0";

// The question depends on the combination: overlay 3047, banding alone 3048, poster with banding
// 3227, and 3221 for a poster left after the overlay was dealt with. Each yes takes effect before
// the next question, so yes followed by no returns 0 and still permits the overlay to have
// changed.
TEST_F(WatermarkTest, WatermarkPage) {
    auto on = [](std::initializer_list<BYTE PRIVDEVMODE::*> fields) {
        std::vector<BYTE PRIVDEVMODE::*> f(fields);
        return [=](DRVDEVMODE& r) {
            for (auto field : f) r.pd.*field = 1;
        };
    };
    constexpr auto overlay = &PRIVDEVMODE::pdOverlayOn;
    constexpr auto poster = &PRIVDEVMODE::pdPosterMode;
    constexpr auto banding = &PRIVDEVMODE::pdBanding;
    const FieldList all = {FIELD(pd.pdOverlayOn), FIELD(pd.pdPosterMode), FIELD(pd.pdBanding)};
    // The three bytes are combined with OR, so a yes row fails if any of them is left on.
    auto allOff = [](const DRVDEVMODE& r, const std::string& name) {
        EXPECT_EQ(r.pd.pdOverlayOn | r.pd.pdPosterMode | r.pd.pdBanding, 0) << name;
    };
    Run({
        {"nothing on", kEvery, nullptr, 32, 860, 0, 0, {}, 1, {}, {}},
        {"overlay: 3047 yes",
         kEvery,
         on({overlay}),
         32,
         860,
         0,
         0,
         {kYes},
         1,
         {Q(3047)},
         all,
         allOff},
        {"overlay: 3047 no", kEvery, on({overlay, poster}), 32, 860, 0, 0, {kNo}, 0, {Q(3047)}, {}},
        {"poster and banding: 3227 yes",
         kEvery,
         on({poster, banding}),
         32,
         860,
         0,
         0,
         {kYes},
         1,
         {Q(3227)},
         all,
         allOff},
        {"poster and banding: 3227 no",
         kEvery,
         on({poster, banding}),
         32,
         860,
         0,
         0,
         {kNo},
         0,
         {Q(3227)},
         {}},
        {"overlay, then the poster: 3221",
         kEvery,
         on({overlay, poster}),
         32,
         860,
         0,
         0,
         {kYes, kYes},
         1,
         {Q(3047), Q(3221)},
         all,
         allOff},
        {"poster: 3221 no, the overlay stays off",
         kEvery,
         on({overlay, poster}),
         32,
         860,
         0,
         0,
         {kYes, kNo},
         0,
         {Q(3047), Q(3221)},
         {FIELD(pd.pdOverlayOn)}},
        {"banding: 3048 yes",
         kEvery,
         on({banding}),
         32,
         860,
         0,
         0,
         {kYes},
         1,
         {Q(3048)},
         all,
         allOff},
        {"banding: 3048 no", kEvery, on({banding}), 32, 860, 0, 0, {kNo}, 0, {Q(3048)}, {}},
        {"button: 3049 yes", kEvery, nullptr, 32, 861, 0, 0, {kYes}, 1, {Q(3049)}, {}},
        {"button: 3049 no", kEvery, nullptr, 32, 861, 0, 0, {kNo}, 0, {Q(3049)}, {}},
    });
}

// The tile byte decides which pair is tested. With 1 the gaps count and a position of 999 is
// ignored; with 0 the position counts and gaps of 999 are ignored. The value 2 is handled like 0.
TEST_F(WatermarkTest, EditDialogPosition) {
    struct Case {
        const char* name;
        BYTE tile;
        LONG x, y, gapX, gapY;
        std::vector<Shown> shown;
    } cases[] = {
        {"position at the limits", 0, 482, -482, 999, 999, {}},
        {"position past x", 0, 483, 0, 0, 0, {W(3198, kTextLimits)}},
        {"position past y", 0, 0, -483, 0, 0, {W(3198, kTextLimits)}},
        {"tile flag 2 is not tiled", 2, 0, 483, 0, 0, {W(3198, kTextLimits)}},
        {"gaps at the limits", 1, 999, 999, 100, 0, {}},
        {"gap past x", 1, 0, 0, 101, 0, {W(3198, kGapLimits)}},
        {"gap below y", 1, 0, 0, 0, -1, {W(3198, kGapLimits)}},
    };
    for (const Case& c : cases) {
        for (int model : {MODEL_K30, MODEL_A10}) {
            for (int group : {38, 39}) {
                UseModel(model);
                Plain();
                mark_.wrTile = c.tile;
                mark_.wrPosX = c.x;
                mark_.wrPosY = c.y;
                mark_.wrTileGapX = c.gapX;
                mark_.wrTileGapY = c.gapY;
                SetText(mark_.wrText, u"a,b");  // the position is tested first
                // A row meant to pass needs a text without a comma, or the text test that follows
                // would refuse it with 3051.
                if (c.shown.empty()) SetText(mark_.wrText, u"ab");
                // Kept to show that validating does not write to the record, whether it passes or
                // is refused.
                WATERMARKREC before = mark_;
                Snapshot();
                EXPECT_EQ(Ok(group), c.shown.empty()) << c.name;
                EXPECT_EQ(Messages(), c.shown) << c.name;
                EXPECT_EQ(std::memcmp(&before, &mark_, sizeof mark_), 0);
                EXPECT_TRUE(OtherChanges({}).empty());
            }
        }
    }
    // Negative limits divide towards zero: -48.2 inch shows -48 and -2.
    UseModel(MODEL_K10);
    Plain();
    // Only the third and fourth numbers of the message change, from -19 and 0 to -48 and -2: the
    // remainder of -482 divided by 10 is -2, so both parts carry the sign.
    model_->model.mrWmTextPosIn[2] = -482;
    mark_.wrTile = 0;
    // Far past the limit of 482, so that the message with the limits appears.
    mark_.wrPosX = 9999;
    EXPECT_EQ(Ok(), FALSE);
    EXPECT_EQ(Messages(), std::vector<Shown>{W(3198, u"-482,482,-48,-2,19,0,-482,482,-19,0,19,0")});
}

// The mode bits decide which texts are required. With 0x2 the text, here a path, must be there;
// with 0x1 either name or text is enough; with neither bit both may be empty. A comma is refused
// in either field.
TEST_F(WatermarkTest, EditDialogTexts) {
    struct Case {
        const char* name;
        BYTE mode;
        std::u16string name_, text;
        std::vector<Shown> shown;
    } cases[] = {
        {"bitmap dialog without a path: 3050", 0x2, u"Name", u"", {N(3050)}},
        {"bitmap dialog with a path", 0x2, u"", u"C:\\a.bmp", {}},
        {"text dialog without name and text: 3050", 0x1, u"", u"", {N(3050)}},
        {"text dialog with a name only", 0x1, u"Name", u"", {}},
        {"no dialog bit: empty texts pass", 0x0, u"", u"", {}},
        {"comma in the name: 3051", 0x1, u"Na,me", u"Text", {N(3051)}},
        {"comma in the text: 3051", 0x2, u"Name", u"Te,xt", {N(3051)}},
    };
    for (const Case& c : cases) {
        UseModel(MODEL_K20);
        Plain();
        ctx_->ucWatermarkMode = c.mode;
        SetText(mark_.wrName, c.name_);
        SetText(mark_.wrText, c.text);
        EXPECT_EQ(Ok(), c.shown.empty()) << c.name;
        EXPECT_EQ(Messages(), c.shown) << c.name;
    }
    // Full fields without terminators: the comma test stops at their ends.
    UseModel(MODEL_K20);
    Plain();
    SetText(mark_.wrName, std::u16string(WR_NAME_CHARS, u'n'));
    SetText(mark_.wrText, std::u16string(WR_TEXT_CHARS, u't'));
    // A scan that ran on past an unterminated field into this one would find the comma and give
    // 3051.
    SetText(mark_.wrFontName, u",");
    EXPECT_EQ(Ok(), TRUE);
    EXPECT_TRUE(Messages().empty());
}

// Here the group argument is the tile flag, 0 or 1, and value and extra are x and y themselves
// rather than an address. Id 1052 tests in tenths of an inch, so 190 is 19.0, and id 1053 in
// millimetres.
TEST_F(WatermarkTest, UnitButtons) {
    struct Case {
        const char* name;
        int group, id;
        LONG x, y;
        std::vector<Shown> shown;
    } cases[] = {
        {"not tiled, inch: 19.0 within", 0, 1052, 190, -190, {}},
        {"not tiled, inch: past", 0, 1052, 191, 0, {W(3198, kTextLimits)}},
        {"not tiled, mm: 300 within", 0, 1053, 300, 300, {}},
        {"not tiled, mm: past y", 0, 1053, 0, 483, {W(3198, kTextLimits)}},
        {"tiled, inch: 4.1 past", 1, 1052, 41, 0, {W(3198, kGapLimits)}},
        {"tiled, inch: within", 1, 1052, 40, 40, {}},
        {"tiled, mm: 100 within", 1, 1053, 100, 100, {}},
        {"tiled, mm: past y", 1, 1053, 0, 101, {W(3198, kGapLimits)}},
    };
    for (const Case& c : cases) {
        UseModel(MODEL_K30);
        Plain();
        EXPECT_EQ(Validate(c.group, c.id, c.x, c.y), c.shown.empty()) << c.name;
        EXPECT_EQ(Messages(), c.shown) << c.name;
        // Every other model accepts any position.
        for (int model : kEvery) {
            // K30 is the model that applies the limits, tested just above.
            if (model == MODEL_K30) continue;
            UseModel(model);
            Plain();
            EXPECT_EQ(Validate(c.group, c.id, 99999, -99999), TRUE) << c.name;
            EXPECT_TRUE(Messages().empty());
        }
    }
}

}  // namespace
}  // namespace checkstest
