// The Duplex page driven as a user does: margins in both units, the duplex
// radio buttons by the installed input options, the binding pictures, the
// Default button, the changed marks, refusals, range labels, help and
// leaving.
#include "ctlproto.h"
#include "pages_fixture.h"

namespace {

using outtest::PagesTest;
using tqtest::SheetView;

// P90 unless a test names the model: no domestic layout, no input-option
// rule.
class DuplexPageTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        // The model is chosen after the base class has set itself up; a test that calls UseModel
        // again replaces P90.
        UseModel(MODEL_P90);
    }
    void Show() { Run(outtest::kDuplexPage); }
};

// Both switches are needed, since the margin fields are enabled when duplex and its margin option
// are on together. Edge 3 is the left edge, shown by radio button 670.
void DuplexOnWithMargins(DRVDEVMODE& r) {
    r.pd.pdDuplexFlags = 1;
    r.pd.pdDuplexOption = 1;
    r.pd.pdBindEdge = 3;
}

// The switch between units does not come back to the start: 13 mm is 5.1 tenths of an inch, shown
// rounded up as 0.6, and 6 tenths are 15.24 mm, stored truncated as 15.
TEST_F(DuplexPageTest, TenthsOfAnInchRoundUpAndMillimetresComeBackTruncated) {
    Prepare([](DRVDEVMODE& r) {
        DuplexOnWithMargins(r);
        r.pd.pdBindMargin1 = 13;
        r.pd.pdBindMargin2 = 0;
        // Bit 0x40 of the unit flags selects inches; radio button 678 stands for the set bit and
        // 677 for the clear one.
        r.pd.pdUnitFlags |= 0x40;
    });
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.Text(680), u"0.6");
        EXPECT_EQ(v.Text(682), u"0.0");
        EXPECT_EQ(v.CheckState(678), BST_CHECKED);
        EXPECT_EQ(v.Text(685), u"2733:0,0,2,0");
        EXPECT_EQ(v.Text(687), u"2736:0,0,2,0");
    });
    // The click on millimetres stores the margin converted from the inches on display, not the old
    // 13. The range label changes with the unit as well.
    sheet_->Click(677).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdBindMargin1, 15) << "6 x 254 / 100";
        EXPECT_EQ(v.Working().pd.pdBindMargin2, 0);
        EXPECT_EQ(v.Working().pd.pdUnitFlags & 0x40, 0);
        EXPECT_EQ(v.Text(680), u"15");
        EXPECT_EQ(v.Text(682), u"0");
        EXPECT_EQ(v.CheckState(677), BST_CHECKED);
        EXPECT_EQ(v.Text(685), u"2732:0,50");
        EXPECT_EQ(v.Text(687), u"2735:0,50");
    });
    Show();
}

// The rule is bit 0x1 together with 0x4 or 0x8. 0x1 alone and 0x4 or 0x8 without it leave the
// buttons disabled, while 0x5, 0x9 and 0xD enable them.
TEST_F(DuplexPageTest, OxbrinDuplexRadiosNeedTheDuplexUnitAndAnInputOption) {
    struct Case {
        DWORD source;
        bool enabled;
    } cases[] = {{0, false},  {0x1, false}, {0x4, false}, {0x8, false},
                 {0x5, true}, {0x9, true},  {0xD, true}};
    for (int model : {MODEL_K10, MODEL_K30}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << tqtest::ModelShortName(model) << " " << k.source);
            // The export form is used, because the domestic K10 has a different page layout, which
            // DomesticC20DAndK10UseTheSpareLayoutInMillimetres covers.
            UseModel(model, true);
            Prepare([&](DRVDEVMODE& r) { r.pd.pdSourceOption = k.source; });
            sheet_->Check([&](const SheetView& v) {
                EXPECT_EQ(v.Enabled(659), k.enabled);
                EXPECT_EQ(v.Enabled(660), k.enabled);
            });
            Show();
        }
    }
    // Other models leave the radio buttons to the template.
    UseModel(MODEL_B10);
    // No input option is installed, the very setting that disables the button on K10 and K30.
    Prepare([](DRVDEVMODE& r) { r.pd.pdSourceOption = 0; });
    sheet_->Check([](const SheetView& v) { EXPECT_TRUE(v.Enabled(660)); });
    Show();
}

// The letter P or L follows the orientation, turned when columns and rows differ: portrait with 2
// x 1 gives L, landscape with 1 x 2 gives P, and landscape with 2 x 2 stays L. The margin picture
// is named after the edge, 3 for left, 2 for right and 1 for up. A closing D marks the disabled
// form.
TEST_F(DuplexPageTest, BindingPicturesTurnWithTwoUpAndShowTheirDisabledForms) {
    struct Case {
        short orientation;
        BYTE nupOn, columns, rows;
        BYTE duplex, option, edge;
        std::u16string left, right, up, margin;
        bool marginsEnabled;
    } cases[] = {
        {1, 0, 1, 1, 1, 1, 3, u"OpenLeftP", u"OpenRightP", u"OpenUpP", u"DOpenLeftP", true},
        {1, 1, 2, 1, 1, 1, 2, u"OpenLeftL", u"OpenRightL", u"OpenUpL", u"DOpenRightL", true},
        {2, 1, 1, 2, 1, 1, 1, u"OpenLeftP", u"OpenRightP", u"OpenUpP", u"DOpenUpP", true},
        {2, 1, 2, 2, 1, 1, 3, u"OpenLeftL", u"OpenRightL", u"OpenUpL", u"DOpenLeftL", true},
        {2, 0, 1, 1, 1, 0, 2, u"OpenLeftL", u"OpenRightL", u"OpenUpL", u"DOpenRightLD", false},
        {1, 0, 1, 1, 0, 1, 3, u"OpenLeftPD", u"OpenRightPD", u"OpenUpPD", u"DOpenLeftPD", false},
    };
    for (const Case& k : cases) {
        // The distance from the start of the array is the index of the case, as the cases have no
        // name.
        SCOPED_TRACE(&k - cases);
        Prepare([&](DRVDEVMODE& r) {
            r.dm.dmOrientation = k.orientation;
            r.pd.pdNupOn = k.nupOn;
            r.pd.pdNupColumns = k.columns;
            r.pd.pdNupRows = k.rows;
            r.pd.pdDuplexFlags = k.duplex;
            r.pd.pdDuplexOption = k.option;
            r.pd.pdBindEdge = k.edge;
        });
        sheet_->Check([&](const SheetView& v) {
            EXPECT_EQ(v.Text(667), k.left);
            EXPECT_EQ(v.Text(668), k.right);
            EXPECT_EQ(v.Text(669), k.up);
            EXPECT_EQ(v.Text(675), k.margin);
            // Not every number in this range has to be a control of the template, so those without
            // a window are skipped.
            for (int id = 665; id <= 674; ++id)
                if (GetDlgItem(v.Page(), id)) {
                    EXPECT_EQ(v.Enabled(id), k.duplex == 1) << id;
                }
            // The margin controls need the option on top of duplex, so the case with duplex on and
            // option 0 has its edge pictures enabled and these disabled.
            for (int id : {675, 680, 681, 682, 683, 685, 687})
                EXPECT_EQ(v.Enabled(id), k.marginsEnabled) << id;
            // The radio button of the edge is checked only while duplex is on; for the case
            // without duplex the test makes no claim about it.
            if (k.duplex) {
                int radio = k.edge == 3 ? 670 : k.edge == 2 ? 671 : 672;
                EXPECT_EQ(v.CheckState(radio), BST_CHECKED);
            }
        });
        Show();
    }
}

TEST_F(DuplexPageTest, EdgeAndMarginBoxClicksStoreAndRenameThePictures) {
    Prepare([](DRVDEVMODE& r) {
        DuplexOnWithMargins(r);
        r.dm.dmOrientation = 1;
        r.pd.pdNupOn = 0;
    });
    // The picture of an edge works like its radio button: a click on 669 stores edge 1 and checks
    // 672.
    sheet_->Click(669).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdBindEdge, 1);
        EXPECT_EQ(v.CheckState(672), BST_CHECKED);
        EXPECT_EQ(v.Text(675), u"DOpenUpP");
    });
    // The box starts checked, as the margin option is 1, so this click switches it off. The edge
    // stays up, and the picture only gains its D.
    sheet_->Click(674).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdDuplexOption, 0);
        EXPECT_EQ(v.Text(675), u"DOpenUpPD");
        EXPECT_FALSE(v.Enabled(680));
    });
    Show();
}

// The two cases share duplex, finishing kind 1 and position 1 and differ in pdNupOn alone, so N-up
// decides whether finishing survives. When it is switched off, kind and position go back to 0 with
// it.
TEST_F(DuplexPageTest, DefaultButtonOnZantoSwitchesFinishingOffWithNupAndDuplex) {
    struct Case {
        BYTE nupOn;
        BYTE finishOff;  // expected pdFinishOn after
    } cases[] = {{1, 0}, {0, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.nupOn));
        UseModel(MODEL_B10);
        Prepare([&](DRVDEVMODE& r) {
            DuplexOnWithMargins(r);
            r.pd.pdNupOn = k.nupOn;
            r.pd.pdNupColumns = 2;
            r.pd.pdNupRows = 1;
            r.pd.pdFinishOn = 1;
            r.pd.pdFinishKind = 1;
            r.pd.pdFinishPosition = 1;
        });
        sheet_->Click(703).Check([&](const SheetView& v) {
            const PRIVDEVMODE& pd = v.Working().pd;
            EXPECT_EQ(pd.pdFinishOn, k.finishOff);
            EXPECT_EQ(pd.pdFinishKind, k.finishOff ? 1 : 0);
            EXPECT_EQ(pd.pdFinishPosition, k.finishOff ? 1 : 0);
        });
        Show();
    }
}

TEST_F(DuplexPageTest, SpinArrowsMarkTheSheetChangedTypingDoesNot) {
    Prepare([](DRVDEVMODE& r) {
        DuplexOnWithMargins(r);
        r.pd.pdBindMargin1 = 10;
        r.pd.pdUnitFlags &= ~0x40;
    });
    sheet_->SetText(680, u"").Type(680, u"12").Check([](const SheetView& v) {
        EXPECT_TRUE(v.ChangedPages().empty());
        EXPECT_EQ(v.Working().pd.pdBindMargin1, 10) << "typing stores nothing yet";
    });
    // The arrow starts from the typed text, not from the stored margin: 12 goes up to 13, where
    // the stored 10 would have given 11. Page 1 is then marked as changed.
    sheet_->Spin(681, 1).Check([](const SheetView& v) {
        EXPECT_EQ(v.ChangedPages(), (std::vector<int>{1}));
        EXPECT_EQ(v.Working().pd.pdBindMargin1, 13);
        EXPECT_EQ(v.Text(680), u"13");
    });
    Show();
}

TEST_F(DuplexPageTest, ARefusedUnitSwitchKeepsTheUnitAndTheValues) {
    Prepare([](DRVDEVMODE& r) {
        DuplexOnWithMargins(r);
        r.pd.pdBindMargin1 = 10;
        r.pd.pdBindMargin2 = 20;
        r.pd.pdUnitFlags &= ~0x40;
    });
    sheet_->AnswerMessageBox(IDOK);
    // 99 lies above the upper limit of 50 mm, so the switch to inches is refused before anything
    // is converted. The radio buttons must go back to millimetres, although the click was on 678.
    sheet_->SetText(680, u"").Type(680, u"99").Click(678).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdUnitFlags & 0x40, 0);
        EXPECT_EQ(v.CheckState(677), BST_CHECKED);
        EXPECT_EQ(v.CheckState(678), BST_UNCHECKED);
        EXPECT_EQ(v.Working().pd.pdBindMargin1, 10);
        EXPECT_EQ(v.Working().pd.pdBindMargin2, 20);
        EXPECT_EQ(v.Text(680), u"10") << "rewritten from the spin box";
        EXPECT_EQ(v.Text(682), u"20");
    });
    Show();
    // Exactly one box is expected, so neither the refusal nor the rewriting of the text may ask a
    // second time.
    EXPECT_EQ(sheet_->messageBoxes().size(), 1u);
}

TEST_F(DuplexPageTest, LeavingChecksTheTypedMarginsAndStoresThem) {
    Prepare([](DRVDEVMODE& r) {
        DuplexOnWithMargins(r);
        r.pd.pdBindMargin1 = 10;
        r.pd.pdUnitFlags &= ~0x40;
    });
    // The one answer is for 77, which is out of range. The later 25 is accepted without a
    // question, and the count at the end confirms that.
    sheet_->AnswerMessageBox(IDOK);
    sheet_->SetText(680, u"").Type(680, u"77").SwitchPage(0).Check([](const SheetView& v) {
        EXPECT_EQ(v.PageIndex(), 1) << "refused: the page stays";
        EXPECT_EQ(v.Working().pd.pdBindMargin1, 10);
        EXPECT_EQ(v.Text(680), u"10");
    });
    sheet_->Step(winplat::step::Advance(1000));  // not a double click
    sheet_->SetText(680, u"").Type(680, u"25").SwitchPage(0).Check([](const SheetView& v) {
        EXPECT_EQ(v.PageIndex(), 0);
        EXPECT_EQ(v.Working().pd.pdBindMargin1, 25);
    });
    Show();
    ASSERT_EQ(sheet_->messageBoxes().size(), 1u);
    // The text goes on after the colon, so only the string number in front is compared.
    EXPECT_EQ(sheet_->messageBoxes()[0].text.substr(0, 5), u"3013:");
}

// The domestic forms of C20D and K10 have no choice of unit, so the controls 676 to 679 are hidden
// and the margin text carries its unit, "7 mm" instead of "7".
TEST_F(DuplexPageTest, DomesticC20DAndK10UseTheSpareLayoutInMillimetres) {
    struct Case {
        int model;
        bool exportModel;
        bool domestic;
    } cases[] = {{MODEL_C20D, false, true}, {MODEL_K10, false, true}, {MODEL_K10, true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << tqtest::ModelShortName(k.model) << " " << k.exportModel);
        UseModel(k.model, k.exportModel);
        RECT spare{};
        Prepare([](DRVDEVMODE& r) {
            DuplexOnWithMargins(r);
            // 0x5 meets the duplex rule of K10, bit 0x1 with 0x4, so that the model does not
            // disable duplex for want of an input option.
            r.pd.pdSourceOption = 0x5;
            r.pd.pdBindMargin1 = 7;
            r.pd.pdUnitFlags &= ~0x40;
        });
        sheet_->Check([&](const SheetView& v) {
            // The controls 688 to 699 stay hidden and disabled in either layout; they serve as
            // placeholders for positions.
            for (int id = 688; id <= 699; ++id) {
                EXPECT_FALSE(v.Visible(id)) << id;
                EXPECT_FALSE(v.Enabled(id)) << id;
            }
            for (int id : {676, 677, 678, 679}) EXPECT_EQ(v.Visible(id), !k.domestic) << id;
            EXPECT_EQ(v.Text(680), k.domestic ? u"7 mm" : u"7");
            RECT edit{};
            GetWindowRect(v.Control(680), &edit);
            GetWindowRect(v.Control(692), &spare);
            // In the domestic layout the edit field stands exactly where the hidden control 692
            // does. EqualRect returns a BOOL, and comparing it with FALSE makes it a bool that can
            // be matched with the case.
            EXPECT_EQ(EqualRect(&edit, &spare) != FALSE, k.domestic);
        });
        Show();
    }
}

TEST_F(DuplexPageTest, HelpTopicOnEveryModel) {
    for (int model : {MODEL_K10, MODEL_C10, MODEL_P90}) {
        UseModel(model);
        Prepare(nullptr);
        sheet_->Check([](const SheetView& v) {
            // The calls recorded so far are dropped first, so the count of one covers this
            // notification alone.
            winplat::ClearHelpCalls();
            outtest::NotifyPage(v, PSN_HELP);
            std::vector<winplat::HelpCall> calls = winplat::HelpCalls();
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].command, static_cast<UINT>(HELP_CONTEXT));
            EXPECT_EQ(calls[0].data, 1039u);
        });
        Show();
    }
}

}  // namespace
