// The true-grey rule of solid colours over every combination of its inputs:
// whether a colour is adjusted and whether it is colour-managed. The
// driver's transforms send every colour to one colour, so a managed result
// shows.
#include <gtest/gtest.h>

#include "adjust_fixture.h"

namespace {

constexpr COLORREF kManaged = RGB(10, 20, 30);
constexpr COLORREF kManagedGrey = RGB(20, 20, 20);  // (10 + 20 + 30) / 3

struct Inputs {
    int trueGray, type;
    bool bit, noShortcut, greyManaged, colourPage, grey;
    int brightness;
};

enum class Outcome { Unchanged, Adjusted, Managed, ManagedGrey };

// The rule as the settings describe it.
Outcome Expected(const Inputs& in) {
    const bool keepGrey =
        in.bit && in.grey &&
        (in.trueGray == 64 || in.trueGray == 65 || (in.trueGray == 67 && in.type == COLOROBJ_TEXT));
    const bool neutral = in.brightness == 50;
    if (!in.noShortcut && neutral && (!in.colourPage || keepGrey)) return Outcome::Unchanged;
    if (!in.colourPage || keepGrey) return Outcome::Adjusted;
    if (!in.grey || in.trueGray == 66) return Outcome::Managed;
    return in.greyManaged ? Outcome::ManagedGrey : Outcome::Adjusted;
}

class TrueGreyRuleTest : public tqtest::AdjustTest {};

TEST_F(TrueGreyRuleTest, AdjustedAndManagedAsTheRuleSays) {
    UseConstantXforms(dev_, kManaged);
    for (int g = 64; g <= 67; g++)
        for (int type : {COLOROBJ_TEXT, COLOROBJ_PATH, COLOROBJ_BRUSH})
            for (int mask = 0; mask < 32; mask++)
                for (int brightness : {50, 60}) {
                    const Inputs in{g,
                                    type,
                                    (mask & 1) != 0,
                                    (mask & 2) != 0,
                                    (mask & 4) != 0,
                                    (mask & 8) != 0,
                                    (mask & 16) != 0,
                                    brightness};
                    SetTrueGreyBit(in.bit);
                    dev_->dvTrueGray = static_cast<SHORT>(g);
                    dev_->dvDevmode.pd.pdFunctionFlags =
                        (in.noShortcut ? DRVFUNC_NO_NEUTRAL_SHORTCUT : 0) |
                        (in.greyManaged ? DRVFUNC_NEUTRAL_MANAGED_GREYS : 0);
                    dev_->dvBitsFlags = static_cast<SHORT>(in.colourPage ? 0x80 | 24 : 8);
                    dev_->dvBrightness = static_cast<SHORT>(brightness);
                    ResetColorCaches(dev_);
                    const COLORREF c = in.grey ? RGB(128, 128, 128) : RGB(200, 100, 50);
                    COLORREF want = c;
                    switch (Expected(in)) {
                    case Outcome::Unchanged: break;
                    case Outcome::Adjusted: want = AdjustMonoColor(brightness, 50, c); break;
                    case Outcome::Managed: want = kManaged; break;
                    case Outcome::ManagedGrey: want = kManagedGrey; break;
                    }
                    EXPECT_EQ(AdjustSolidColor(&modules_, dev_, c, type), want)
                        << "G " << g << " type " << type << " bit " << in.bit << " 0x400 "
                        << in.noShortcut << " 0x4000 " << in.greyManaged << " colour "
                        << in.colourPage << " grey " << in.grey << " B " << brightness;
                }
}

// Black and white are never managed by the driver's transforms; any other
// colour is, even with neutral settings.
TEST_F(TrueGreyRuleTest, BlackAndWhiteStayThemselves) {
    UseConstantXforms(dev_, kManaged);
    for (int g = 64; g <= 67; g++) {
        dev_->dvTrueGray = static_cast<SHORT>(g);
        ResetColorCaches(dev_);
        EXPECT_EQ(AdjustSolidColor(&modules_, dev_, RGB(0, 0, 0), COLOROBJ_PATH), RGB(0, 0, 0));
        EXPECT_EQ(AdjustSolidColor(&modules_, dev_, RGB(255, 255, 255), COLOROBJ_TEXT),
                  RGB(255, 255, 255));
        EXPECT_EQ(AdjustSolidColor(&modules_, dev_, RGB(1, 0, 0), COLOROBJ_BRUSH), kManaged);
    }
}

// The worked case: true grey 64 with the data-file bit, a mid-grey text
// colour and brightness 60 is adjusted for brightness only.
TEST_F(TrueGreyRuleTest, MidGreyTextWithBrightness60) {
    UseConstantXforms(dev_, kManaged);
    SetTrueGreyBit(true);
    dev_->dvBrightness = 60;
    const COLORREF grey = RGB(128, 128, 128);
    EXPECT_EQ(AdjustSolidColor(&modules_, dev_, grey, COLOROBJ_TEXT),
              AdjustMonoColor(60, 50, grey));
    EXPECT_NE(AdjustMonoColor(60, 50, grey), grey);
}

}  // namespace
