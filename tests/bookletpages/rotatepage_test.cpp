// The Rotation page driven as a user does: each box and radio and its bit,
// the per-user box that only B10 and B20 act on, and the Default button.
#include <cstring>

#include "booklet_fixture.h"

namespace {

using booklettest::PagesTest;
using tqtest::SheetView;

enum : int { kPerUser = 1730, kOption = 1850, kRotate = 1851, kFirstWay = 1852 };
enum : int { kSecondWay = 1853, kDefaults = 1857 };

class RotatePageTest : public PagesTest {
protected:
    void Show() { Run(booklettest::kRotatePage); }
};

PRIVDEVMODE& Pd(const SheetView& v) { return v.Working().pd; }

// In pdRotateOption1, bit 0x01 is rotation, 0x02 the option box and 0x04 the second way. The boxes
// toggle their bit, while the radios set or clear 0x04 and so leave 0x07 alone when the second way
// is clicked again. Turning rotation off keeps the other bits: 0x07 becomes 0x06.
TEST_F(RotatePageTest, EachBoxAndRadioHoldsItsBit) {
    const struct {
        BYTE before;
        int id;
        BYTE after;
    } cases[] = {
        {0x01, kOption, 0x03},    {0x03, kOption, 0x01},    {0x00, kRotate, 0x01},
        {0x07, kRotate, 0x06},    {0x01, kSecondWay, 0x05}, {0x05, kFirstWay, 0x01},
        {0x07, kSecondWay, 0x07},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.id);
        SCOPED_TRACE(static_cast<int>(k.before));
        Prepare([k](DRVDEVMODE& r) {
            r.pd.pdRotateOption1 = k.before;
            r.pd.pdRotateOption2 = 0;
        });
        sheet_->Click(k.id).Check([k](const SheetView& v) {
            EXPECT_EQ(Pd(v).pdRotateOption1, k.after);
            EXPECT_EQ(Pd(v).pdRotateOption2, 0);
            bool on = (k.after & 0x01) != 0;
            EXPECT_EQ(v.CheckState(kOption), (k.after & 0x02) ? BST_CHECKED : BST_UNCHECKED);
            EXPECT_EQ(v.CheckState(kRotate), on ? BST_CHECKED : BST_UNCHECKED);
            EXPECT_EQ(v.Enabled(kFirstWay), on);
            EXPECT_EQ(v.Enabled(kSecondWay), on);
            // The mark follows the bit even when rotation is off: at 0x06 the second way is
            // checked but disabled.
            EXPECT_EQ(v.CheckState(kSecondWay), (k.after & 0x04) ? BST_CHECKED : BST_UNCHECKED);
            EXPECT_FALSE(v.ChangedPages().empty());
        });
        Show();
    }
}

TEST_F(RotatePageTest, ThePerUserBoxTurnsPagesOnlyOnB10AndB20) {
    for (int model = 1; model <= MODEL_COUNT; ++model) {
        SCOPED_TRACE(model);
        bool turns = model == MODEL_B10 || model == MODEL_B20;
        UseModel(model);
        // One queued check fills this copy and a later one reads it, so both hold the shared
        // pointer.
        auto before = std::make_shared<DRVDEVMODE>();
        Prepare([](DRVDEVMODE& r) {
            r.pd.pdRotateOption1 = 0x05;
            r.pd.pdRotateOption2 = 0x02;
        });
        // Copied once the page is open, so that a change made by opening it is not blamed on the
        // click.
        sheet_->Check([before](const SheetView& v) { *before = v.Working(); });
        sheet_->Click(kPerUser).Check([before, turns](const SheetView& v) {
            // On B10 and B20 bit 0 joins the prepared 0x02 to give 0x03. On the other models the
            // click must not change a byte of the record.
            DRVDEVMODE expected = *before;
            if (turns) expected.pd.pdRotateOption2 = 0x03;
            EXPECT_EQ(std::memcmp(&v.Working(), &expected, sizeof expected), 0)
                << "pdRotateOption2 " << static_cast<int>(Pd(v).pdRotateOption2);
        });
        Show();
    }
}

TEST_F(RotatePageTest, DefaultsClearTheOptionsAndOnB20KeepTheCheckedTurn) {
    const struct {
        int model;
        bool perUser;
        BYTE turn;
    } cases[] = {{MODEL_B20, true, 1}, {MODEL_B20, false, 0}, {MODEL_P90, true, 0}};
    // The checked box yields a turn on B20 and none on P90, so the model decides as well as the
    // box.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.model);
        SCOPED_TRACE(k.perUser);
        UseModel(k.model);
        Prepare([](DRVDEVMODE& r) {
            r.pd.pdRotateOption1 = 0x07;
            r.pd.pdRotateOption2 = 0;
        });
        if (k.perUser) sheet_->Click(kPerUser);
        // Puts the record's turn back to 0 while the box stays checked. A 1 found after Default on
        // B20 can then come only from the state of the box, not from a value left in the record.
        sheet_->Check([](const SheetView& v) { Pd(v).pdRotateOption2 = 0; });
        sheet_->Click(kDefaults).Check([k](const SheetView& v) {
            EXPECT_EQ(Pd(v).pdRotateOption1, 0);
            EXPECT_EQ(Pd(v).pdRotateOption2, k.turn);
            EXPECT_EQ(v.CheckState(kRotate), BST_UNCHECKED);
            EXPECT_FALSE(v.Enabled(kSecondWay));
        });
        Show();
    }
}

}  // namespace
