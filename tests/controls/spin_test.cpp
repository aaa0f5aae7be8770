// The spin box: its two buttons, steps from the buddy's text within the
// range, the notification the dialog recognises, the formatted value, and
// a held button whose steps accumulate through the dialog.
#include <climits>

#include "composite_fixture.h"

namespace ctltest {
namespace {

// The tests place a spin box beside an edit control, its buddy, and check how a click turns the
// buddy's text into a stored value and a posted command. Configure ties the two together and sets
// format, range and text; Format asks for the formatted text of either the stored value or the
// buddy. The spin box does not write to the buddy itself. In the last test the dialog does so,
// which closes the loop that makes repeated steps add up.
class SpinTest : public CompositeTest {
protected:
    void SetUp() override {
        // The base fixture comes first because both windows are created under its parent.
        CompositeTest::SetUp();
        buddy_ = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 100, 20, 80,
                                 22, Parent(), reinterpret_cast<HMENU>(INT_PTR{kBuddyId}),
                                 kInstance, nullptr);
        ASSERT_NE(buddy_, nullptr);
        spin_ = Spin(0, 22);
        ASSERT_NE(spin_, nullptr);
    }
    HWND Spin(DWORD style, LONG cy) {
        return Control(ZML_CLASS_SPIN, kSpinId, style, u"", {182, 20, 194, 20 + cy});
    }
    // The minimum comes first here, whereas the slider takes its maximum first.
    void Configure(DWORD format, int minimum, int maximum, const char16_t* text) {
        Send(spin_, ZCM_SETBUDDY, kBuddyId, format);
        Send(spin_, ZCM_SETRANGE, Signed(minimum), Signed(maximum));
        SetWindowTextW(buddy_, text);
    }
    HWND Up() const { return GetDlgItem(spin_, 1001); }
    HWND Down() const { return GetDlgItem(spin_, 1002); }
    int Value() const { return static_cast<int>(Send(spin_, ZCM_GETVALUE)); }
    // Source 0 formats the stored value and source 1 the buddy's text. The buffer is filled with x
    // beforehand, so text left unwritten or without its terminator shows up in the comparison.
    std::u16string Format(WPARAM source, int* value = nullptr) const {
        WCHAR out[32];
        for (WCHAR& c : out) c = u'x';
        int v =
            static_cast<int>(Send(spin_, ZCM_FORMATVALUE, source, reinterpret_cast<LPARAM>(out)));
        if (value) *value = v;
        return out;
    }

    HWND buddy_ = nullptr;
    HWND spin_ = nullptr;
};

TEST_F(SpinTest, TwoButtonsOfHalfTheHeight) {
    const struct { LONG cy, half; } cases[] = {{22, 11}, {23, 11}, {14, 7}, {1, 0}};
    // The fixture's own spin box uses the same id and place, so it goes before the others are
    // made.
    DestroyWindow(spin_);
    for (const auto& c : cases) {
        HWND spin = Spin(ZSS_FRAME | ZBS_PLUS, c.cy);
        ASSERT_NE(spin, nullptr);
        const struct {
            int id;
            LONG top;
            DWORD glyph;
        } buttons[] = {{1001, 0, ZBS_UP}, {1002, c.half, ZBS_DOWN}};
        for (const auto& b : buttons) {
            HWND button = GetDlgItem(spin, b.id);
            ASSERT_NE(button, nullptr) << c.cy;
            RECT r;
            GetWindowRect(button, &r);
            MapWindowPoints(nullptr, spin, reinterpret_cast<POINT*>(&r), 2);
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.top, b.top);
            EXPECT_EQ(r.right, 12);
            // Both buttons get the rounded-down half: a height of 23 gives two of 11 and leaves
            // one row over.
            EXPECT_EQ(r.bottom, b.top + c.half) << c.cy;
            DWORD style = static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE));
            EXPECT_EQ(style & 0xFFFF, DWORD(b.glyph | ZSS_FRAME | ZBS_PLUS));
        }
        // At 23 high, row 22 belongs to no button and row 21 ends the lower one. A height of 1 is
        // left out because its buttons have no height.
        if (c.cy % 2 && c.half > 0) {
            winplat::WindowPicture p = Picture(spin);
            for (LONG x = 0; x < 12; ++x)
                EXPECT_EQ(p.At(x, c.cy - 1), kFace) << "the class background below the buttons";
            EXPECT_EQ(p.At(5, c.cy - 2), kDarkShadow) << "the down button's bottom line";
        }
        DestroyWindow(spin);
    }
}

TEST_F(SpinTest, StepsReadTheBuddyClampAndNotifyTheBuddysId) {
    // The text is scaled by the format's decimals before the step: "12" with one decimal reads as
    // 120 and steps to 121, and "7.5" with two reads as 750 and steps to 749. An empty text
    // stepped down gives -2, which the minimum lifts to 0.
    const struct {
        DWORD format;
        int minimum, maximum;
        const char16_t* text;
        bool up;
        int value;
    } cases[] = {
        {ZSF_INTEGER, 0, 100, u"100", true, 100},  // kept at the maximum, still notified
        {ZSF_INTEGER, 0, 100, u"100", false, 99},
        {ZSF_INTEGER, 0, 255, u"", true, 0},  // an empty text counts as -1
        {ZSF_INTEGER, 0, 255, u"", false, 0},
        {ZSF_INTEGER, 0, 100, u"abc", false, 0},
        {ZSF_MM1, 0, 1000, u"12.3 mm", true, 124},
        {ZSF_MM1, 0, 1000, u"12", true, 121},
        {ZSF_INCH2, 0, 1000, u"7.5", false, 749},
        {ZSF_INTEGER, -50, 50, u"-50", false, -50},
        {ZSF_INTEGER, 10, 5, u"7", true, 10},  // a minimum above the maximum wins
        {ZSF_INTEGER, INT_MIN, INT_MAX, u"2147483647", true, INT_MAX},
    };
    for (const auto& c : cases) {
        Configure(c.format, c.minimum, c.maximum, c.text);
        // Recording starts after Configure, so the changes it makes to the buddy are not counted.
        winplat::RecordMessages(Parent());
        Click(c.up ? Up() : Down(), 3, 3);
        EXPECT_EQ(Value(), c.value) << winplat::ToUtf8(c.text) << (c.up ? " up" : " down");
        EXPECT_EQ(TextOf(buddy_), c.text) << "the spin box leaves the buddy alone";
        auto commands = Posted(WM_COMMAND);
        ASSERT_EQ(commands.size(), 1u);
        // The command carries the buddy's id alone in wParam; lParam packs the low word of the
        // spin box's handle with the notification code in its high word.
        EXPECT_EQ(commands[0].wParam, WPARAM{kBuddyId});
        EXPECT_EQ(LOWORD(commands[0].lParam), LOWORD(reinterpret_cast<ULONG_PTR>(spin_)));
        EXPECT_EQ(HIWORD(commands[0].lParam), ZCN_VALUECHANGED);
        winplat::StopRecordingMessages();
        winplat::ClearRecordedMessages();
    }
}

TEST_F(SpinTest, ABuddyIdWithoutAWindowReadsAsAnEmptyText) {
    Send(spin_, ZCM_SETBUDDY, 99, ZSF_INTEGER);
    Send(spin_, ZCM_SETRANGE, Signed(-10), 10);
    // The real buddy holds 5, so a step that read it by mistake would give 6.
    SetWindowTextW(buddy_, u"5");
    Click(Up(), 3, 3);
    EXPECT_EQ(Value(), 0);
    Click(Down(), 3, 3);
    // The step starts from the empty text's -1 again, not from the stored 0, which would have
    // given -1.
    EXPECT_EQ(Value(), -2);
    int value = 0;
    EXPECT_EQ(Format(1, &value), u"-1");
    EXPECT_EQ(value, -1);
}

TEST_F(SpinTest, FormatsTheStoredValueWithDecimalsAndUnit) {
    // Small values need leading zeros and the sign must survive a whole part of zero, as in -5 to
    // "-0.05". INT_MIN has no positive counterpart in an int, so it checks that the digits are not
    // taken from a plain negation.
    const struct {
        int value;
        DWORD format;
        const char16_t* text;
    } cases[] = {
        {1234, ZSF_MM1, u"123.4 mm"},
        {1234, ZSF_INCH2, u"12.34 inch"},
        {1234, ZSF_PERCENT, u"1234 %"},
        {1234, ZSF_MM, u"1234 mm"},
        {1234, ZSF_DEC1, u"123.4"},
        {1234, ZSF_DEC2, u"12.34"},
        {1234, ZSF_INTEGER, u"1234"},
        {1234, 3, u"1234"},
        {5, ZSF_MM1, u"0.5 mm"},
        {5, ZSF_INCH2, u"0.05 inch"},
        {50, ZSF_INCH2, u"0.50 inch"},
        {-5, ZSF_DEC2, u"-0.05"},
        {-5, ZSF_MM1, u"-0.5 mm"},
        {-1234, ZSF_DEC1, u"-123.4"},
        {100, ZSF_PERCENT, u"100 %"},
        {0, ZSF_INCH2, u"0.00 inch"},
        {0, ZSF_DEC1, u"0.0"},
        {100, ZSF_DEC2, u"1.00"},
        {INT_MIN, ZSF_INCH2, u"-21474836.48 inch"},
        {INT_MAX, ZSF_MM1, u"214748364.7 mm"},
    };
    for (const auto& c : cases) {
        // The range 0..10 and the text 9 are decoys: formatting the stored value must neither
        // clamp it nor read the buddy.
        Configure(c.format, 0, 10, u"9");
        Send(spin_, ZCM_SETVALUE, Signed(c.value));
        int value = 0;
        EXPECT_EQ(Format(0, &value), c.text) << c.value << " in format " << c.format;
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(SpinTest, FormatsTheBuddysTextWithoutStoringIt) {
    Configure(ZSF_INCH2, 0, 1000, u"7.5");
    Send(spin_, ZCM_SETVALUE, 3);
    int value = 0;
    // "7.5" reads as 750 and comes back with both decimals, while the stored 3 stays as it was.
    EXPECT_EQ(Format(1, &value), u"7.50 inch");
    EXPECT_EQ(value, 750);
    EXPECT_EQ(Value(), 3);
    SetWindowTextW(buddy_, u"");
    EXPECT_EQ(Format(1, &value), u"-0.01 inch");
    EXPECT_EQ(value, -1);
    EXPECT_EQ(Send(spin_, ZCM_FORMATVALUE, 0, 0), 3) << "no buffer: only the value";
}

TEST_F(SpinTest, BeforeABuddyTheStyleIsTheFormatAndReadsAsAnInteger) {
    DestroyWindow(spin_);
    spin_ = Spin(ZSF_MM1, 22);
    ASSERT_NE(spin_, nullptr);
    Send(spin_, ZCM_SETVALUE, 1234);
    // The one-decimal style given at creation has no effect on the text yet; applied, it would
    // give "123.4 mm".
    EXPECT_EQ(Format(0), u"1234");
}

TEST_F(SpinTest, ValuesSetAreStoredUnchecked) {
    Configure(ZSF_INTEGER, 0, 10, u"5");
    winplat::RecordMessages(Parent());
    // -300 lies below the minimum of 0, yet setting it neither clamps, rewrites the buddy nor
    // sends a command.
    Send(spin_, ZCM_SETVALUE, Signed(-300));
    EXPECT_EQ(Value(), -300);
    EXPECT_EQ(TextOf(buddy_), u"5");
    EXPECT_TRUE(Commands().empty());
    // The buttons are 1001 and 1002, so a command from 1003 must not step the value.
    EXPECT_EQ(Send(spin_, WM_COMMAND, 1003, 0), 0) << "another id is ignored";
    EXPECT_EQ(Value(), -300);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(SpinTest, DisablingLeavesTheArrowsAsTheyWere) {
    winplat::WindowPicture before = Picture(spin_);
    EnableWindow(spin_, FALSE);
    winplat::WindowPicture after = Picture(spin_);
    EXPECT_EQ(after.pixels, before.pixels);
    // Disabling a window does not change its children's own enabled state, so the arrows are not
    // painted as disabled.
    EXPECT_TRUE(IsWindowEnabled(Up()));
    EnableWindow(spin_, TRUE);
}

TEST_F(SpinTest, TheDialogsOrderAndAHeldButtonAccumulate) {
    // With this set, the dialog writes the formatted value back into the buddy after a
    // notification. Each step reads that text, so without it a held button would compute 121 every
    // time.
    g_dialog.rewriteBuddy = true;
    Send(spin_, ZCM_SETBUDDY, kBuddyId, ZSF_MM1);
    Send(spin_, ZCM_SETRANGE, 0, 125);
    Send(spin_, ZCM_SETVALUE, 120);
    WCHAR text[32];
    EXPECT_EQ(Send(spin_, ZCM_FORMATVALUE, 0, reinterpret_cast<LPARAM>(text)), 120);
    SetWindowTextW(buddy_, text);
    EXPECT_EQ(TextOf(buddy_), u"12.0 mm");
    Press(Up(), 3, 3);
    EXPECT_EQ(TextOf(buddy_), u"12.1 mm") << "at once";
    Advance(300);
    EXPECT_EQ(TextOf(buddy_), u"12.2 mm");
    Advance(40);
    Advance(40);
    EXPECT_EQ(TextOf(buddy_), u"12.4 mm");
    Advance(40);
    Advance(40);
    // The first interval reaches 125; the second would give 126, which the maximum holds at 125.
    EXPECT_EQ(TextOf(buddy_), u"12.5 mm") << "held at the maximum";
    Release(Up(), 3, 3);
    Advance(400);
    EXPECT_EQ(Value(), 125);
    SetWindowTextW(buddy_, u"3.3 mm");
    int typed = 0;
    // Reading source 1 picks up typed text that no step has stored: "3.3 mm" with one decimal is
    // 33.
    Format(1, &typed);
    EXPECT_EQ(typed, 33) << "a value the user typed";
}

}  // namespace
}  // namespace ctltest
