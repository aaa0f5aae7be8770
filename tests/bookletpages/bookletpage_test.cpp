// The Booklet page driven as a user does: the set sizes and the early-stop
// box, the per-user box, the gutter in both units, the geometry of the
// booklet sheet, and the leave check of a typed gutter.
#include "booklet_fixture.h"
#include "bookletpages.h"
#include "pagekit.h"

namespace {

using booklettest::PagesTest;
using tqtest::SheetView;

// The set-size radios have no names here; the tests use their ids, 1753 to 1758, as bare numbers.
enum : int { kPerUser = 1730, kOff = 1750, kOn = 1751, kEarlyStop = 1759, kGutterOn = 1766 };
enum : int { kMm = 1768, kInch = 1769, kEdit = 1771, kRange = 1773, kPaper = 1775 };
enum : int { kDefaults = 1776 };

// P90: no paper rule of the finisher, no domestic layout.
class BookletPageTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        UseModel(MODEL_P90);
    }
    // Prepare and the calls on sheet_ queue steps, and the sheet plays them when this runs.
    // Results such as messageBoxes() are therefore read after Show, and the queued lambdas must
    // not refer to locals that are gone by then.
    void Show() { Run(booklettest::kBookletPage); }
};

// A reference into the working record that the page edits; the committed record is separate and is
// read through Committed().
PRIVDEVMODE& Pd(const SheetView& v) { return v.Working().pd; }

// Booklet printing and the gutter on, gutter in millimetres.
void BookletWithGutter(DRVDEVMODE& r, BYTE gutter) {
    // Assigned rather than or-ed, so that bit 0x80, which the per-user box sets, starts clear as
    // well.
    r.pd.pdBookletFlags = 1;
    r.pd.pdBookletGutterOn = 1;
    r.pd.pdBookletGutter = gutter;
    // Bit 0x04 selects inches. It alone is cleared; the other unit flags keep their values.
    r.pd.pdUnitFlags &= static_cast<BYTE>(~0x04);
}

// Two runs of radios, 1756 to 1758 and 1753 to 1755, write the same types 0, 1 and 4, and type 4
// enables the early-stop box. The last row leaves type 4 selected, so when the box is found
// disabled after the click on kOff, the cause is booklet printing and not the size.
TEST_F(BookletPageTest, EarlyStopIsOfferedOnlyForFourSheetsPerSet) {
    const struct {
        int radio;
        BYTE type;
        bool earlyStop;
    } cases[] = {{1756, 0, false}, {1757, 1, false}, {1758, 4, true},
                 {1753, 0, false}, {1754, 1, false}, {1755, 4, true}};
    Prepare([](DRVDEVMODE& r) { r.pd.pdBookletFlags = 1; });
    for (const auto& k : cases) {
        // The check runs later, in Show, so the row is captured by copy.
        sheet_->Click(k.radio).Check([k](const SheetView& v) {
            SCOPED_TRACE(k.radio);
            EXPECT_EQ(Pd(v).pdBookletType, k.type);
            EXPECT_EQ(v.Enabled(kEarlyStop), k.earlyStop);
            EXPECT_EQ(v.Text(1753), u"BindAll");
            EXPECT_EQ(v.Text(1761), u"BookLeft");
        });
    }
    // Booklet printing off disables the box for every size and shows the
    // pictures' disabled forms.
    sheet_->Click(kOff).Check([](const SheetView& v) {
        EXPECT_EQ(Pd(v).pdBookletFlags & 1, 0);
        EXPECT_FALSE(v.Enabled(kEarlyStop));
        EXPECT_FALSE(v.Enabled(kPaper));
        EXPECT_EQ(v.Text(1755), u"Bind4D");
        EXPECT_EQ(v.Text(1761), u"BookLeftD");
        EXPECT_FALSE(v.ChangedPages().empty());
    });
    Show();
}

TEST_F(BookletPageTest, PerUserBoxRestoresTheDefaultsThenRecordsItsState) {
    // Each prepared value differs from the default expected below, such as gutter 20 against 0,
    // type 1 against 4 and binding 3 against 1, so a field that the reset skips shows up.
    Prepare([](DRVDEVMODE& r) {
        BookletWithGutter(r, 20);
        r.pd.pdBookletType = 1;
        r.pd.pdBookletBinding = 3;
        r.pd.pdBookletEarlyStop = 1;
        r.pd.pdPerUserGroups = 0x400;
    });
    sheet_->Click(kPerUser).Check([](const SheetView& v) {
        const PRIVDEVMODE& pd = Pd(v);
        EXPECT_EQ(pd.pdBookletFlags, 0x80) << "defaults switch booklet printing off";
        EXPECT_EQ(pd.pdBookletType, 4);
        EXPECT_EQ(pd.pdBookletBinding, 1);
        EXPECT_EQ(pd.pdBookletEarlyStop, 0);
        EXPECT_EQ(pd.pdBookletGutterOn, 0);
        EXPECT_EQ(pd.pdBookletGutter, 0);
        // The box owns bit 0x200 here: 0x400 | 0x200 = 0x600. The prepared 0x400 has to survive
        // both clicks.
        EXPECT_EQ(pd.pdPerUserGroups, 0x600u);
        EXPECT_EQ(v.CheckState(kPerUser), BST_CHECKED);
        EXPECT_EQ(v.CheckState(kOff), BST_CHECKED);
    });
    // Unchecking removes the box's own bits and does not bring back the earlier settings: the
    // flags end at 0, not at the prepared 1.
    sheet_->Click(kPerUser).Check([](const SheetView& v) {
        EXPECT_EQ(Pd(v).pdBookletFlags, 0);
        EXPECT_EQ(Pd(v).pdPerUserGroups, 0x400u);
        EXPECT_EQ(v.CheckState(kPerUser), BST_UNCHECKED);
    });
    Show();
}

TEST_F(BookletPageTest, GutterUnitSwitchesBothWaysAndARefusalKeepsTheUnit) {
    Prepare([](DRVDEVMODE& r) { BookletWithGutter(r, 13); });
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.Text(kEdit), u"13");
        // The range text is a string number followed by the format's arguments: string 47 with 0
        // and 50 mm, and later string 48 with 0,0,2,0, which is 0.0 to 2.0 inches.
        EXPECT_EQ(v.Text(kRange), u"47:0,50");
        EXPECT_EQ(v.CheckState(kMm), BST_CHECKED);
    });
    sheet_->Click(kInch).Check([](const SheetView& v) {
        EXPECT_EQ(Pd(v).pdUnitFlags & 0x04, 0x04);
        EXPECT_EQ(Pd(v).pdBookletGutter, 13) << "stored in millimetres";
        EXPECT_EQ(v.Text(kEdit), u"0.6") << "(13 x 100 + 253) / 254 tenths";
        EXPECT_EQ(v.Text(kRange), u"48:0,0,2,0");
    });
    // A round trip is not lossless, because the way to inches rounds up and the way back
    // truncates. 13 mm becomes 6 tenths, and 6 tenths are 15.24 mm, cut to 15. The stored value
    // changes on this second switch, not on the first.
    sheet_->Click(kMm).Check([](const SheetView& v) {
        EXPECT_EQ(Pd(v).pdUnitFlags & 0x04, 0);
        EXPECT_EQ(Pd(v).pdBookletGutter, 15) << "6 x 254 / 100";
        EXPECT_EQ(v.Text(kEdit), u"15");
        EXPECT_EQ(v.Text(kRange), u"47:0,50");
    });
    sheet_->AnswerMessageBox(IDOK);
    // 70 is past the upper end of 50, so the switch to inches is refused. Both radios are read
    // because the refusal must also leave the mark on millimetres.
    sheet_->SetText(kEdit, u"70").Click(kInch).Check([](const SheetView& v) {
        EXPECT_EQ(Pd(v).pdUnitFlags & 0x04, 0);
        EXPECT_EQ(v.CheckState(kMm), BST_CHECKED);
        EXPECT_EQ(v.CheckState(kInch), BST_UNCHECKED);
        EXPECT_EQ(v.Text(kEdit), u"70") << "rewritten from the spin box";
    });
    Show();
    // An assertion, since the next line indexes the first message and must not run on an empty
    // list.
    ASSERT_EQ(sheet_->messageBoxes().size(), 1u);
    EXPECT_EQ(sheet_->messageBoxes()[0].text.substr(0, 5), u"3013:");
}

TEST_F(BookletPageTest, TheSheetTurnsAgainstTheDocumentsOrientation) {
    // A4 is 210 x 297 mm; a portrait document is printed two pages to a
    // landscape sheet and the other way round.
    const struct {
        short document, sheet, width, length;
    } cases[] = {{DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE, 2970, 2100},
                 {DMORIENT_LANDSCAPE, DMORIENT_PORTRAIT, 2100, 2970}};
    // Filled by the checks of both rounds and compared after the loop, so it is captured by
    // reference while k and i are copied.
    PRIVDEVMODE seen[2] = {};
    for (int i = 0; i < 2; ++i) {
        const auto& k = cases[i];
        Prepare([k](DRVDEVMODE& r) {
            r.dm.dmOrientation = k.document;
            r.pd.pdBookletFlags = 1;
            r.pd.pdBookletPaper = 9;
        });
        sheet_->Check([&, k, i](const SheetView& v) {
            SCOPED_TRACE(k.document);
            const PRIVDEVMODE& pd = Pd(v);
            EXPECT_EQ(pd.pdBookletOrientation, k.sheet);
            EXPECT_EQ(pd.pdBookletWidth, k.width);
            EXPECT_EQ(pd.pdBookletLength, k.length);
            EXPECT_EQ(v.SelectionData(kPaper), 9);
            // The printable area lies inside the sheet at the resolution.
            int dpi = v.Working().dm.dmPrintQuality;
            EXPECT_GT(pd.pdBookletWidthPx, 0);
            // Sizes are in tenths of a millimetre, hence the 254 to an inch. At 600 dpi, for
            // example, 2970 gives 7015 after truncation, and the 1 added allows for a result that
            // was rounded up.
            EXPECT_LE(pd.pdBookletWidthPx, k.width * dpi / 254 + 1);
            EXPECT_LE(pd.pdBookletLengthPx, k.length * dpi / 254 + 1);
            // Feeding turns the page when the sheet lies across its feed.
            EXPECT_LE(pd.pdBookletFeedCode, 1);
            // A landscape sheet with feed code 0 lies across, and so does a portrait sheet with
            // feed code 1; the other two pairs do not and need an angle of 0.
            bool across = (k.sheet == DMORIENT_LANDSCAPE) != (pd.pdBookletFeedCode == 1);
            EXPECT_EQ(pd.pdBookletAngle != 0, across) << pd.pdBookletAngle;
            seen[i] = pd;
        });
        Show();
    }
    // Both rounds use the same A4 sheet, turned, so the printable width of one must be the
    // printable length of the other.
    EXPECT_EQ(seen[0].pdBookletWidthPx, seen[1].pdBookletLengthPx);
    EXPECT_EQ(seen[0].pdBookletLengthPx, seen[1].pdBookletWidthPx);
}

TEST_F(BookletPageTest, ATypedGutterOutsideTheByteIsRefusedOnLeavingAndNeverWraps) {
    // Both rows start from 20 mm. In inches that shows as (20 x 100 + 253) / 254 = 8 tenths, the
    // 0.8 that replaces the refused text.
    const struct {
        bool inch;
        const char16_t* typed;
        const char16_t* shown;
        const char16_t* notice;
    } cases[] = {{false, u"300", u"20", u"3191:"}, {true, u"30.0", u"0.8", u"3192:"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.inch);
        Prepare([k](DRVDEVMODE& r) {
            BookletWithGutter(r, 20);
            if (k.inch) r.pd.pdUnitFlags |= 0x04;
        });
        sheet_->AnswerMessageBox(IDOK);
        // Typing alone must not store an out-of-range value; the notice comes when the page is
        // left.
        sheet_->SetText(kEdit, k.typed).Check([](const SheetView& v) {
            EXPECT_EQ(Pd(v).pdBookletGutter, 20) << "300 would wrap to 44";
        });
        sheet_->SwitchPage(0).Check([k](const SheetView& v) {
            EXPECT_EQ(v.PageIndex(), 1) << "refused: the page stays";
            EXPECT_EQ(Pd(v).pdBookletGutter, 20);
            EXPECT_EQ(v.Text(kEdit), k.shown);
        });
        sheet_->Step(winplat::step::Advance(1000));
        sheet_->SetText(kEdit, k.inch ? u"1.2" : u"30").SwitchPage(0).Check([](const SheetView& v) {
            EXPECT_EQ(v.PageIndex(), 0);
            EXPECT_EQ(Pd(v).pdBookletGutter, 30) << "12 x 254 / 100 in tenths";
        });
        Show();
        // One message for two attempts to leave: the second, with a valid gutter, passes silently.
        ASSERT_EQ(sheet_->messageBoxes().size(), 1u);
        EXPECT_EQ(sheet_->messageBoxes()[0].text.substr(0, 5), k.notice);
    }
}

TEST_F(BookletPageTest, ApplyCommitsThePagesFieldsAndMarksTheSheetChanged) {
    Prepare([](DRVDEVMODE& r) {
        r.pd.pdBookletFlags = 1;
        r.pd.pdBookletBinding = 2;
        r.pd.pdBookletGutter = 12;
    });
    sheet_->Check([](const SheetView& v) {
        // Cleared first, so that the flag found set at the end comes from the apply notification
        // and not from the preparation.
        v.Context()->ucFlags &= ~static_cast<DWORD>(UCF_CHANGED);
        ApplyCheckDone = TRUE;  // the whole-sheet check is not this page's
        booklettest::NotifyPage(v, PSN_APPLY);
        // A property page answers a notification through DWLP_MSGRESULT. The notification is sent
        // straight to the page here, so the test reads that slot itself.
        EXPECT_EQ(GetWindowLongPtrW(v.Page(), DWLP_MSGRESULT), PSNRET_NOERROR);
        EXPECT_EQ(v.Committed().pd.pdBookletBinding, 2);
        EXPECT_EQ(v.Committed().pd.pdBookletGutter, 12);
        EXPECT_NE(v.Context()->ucFlags & UCF_CHANGED, 0u);
    });
    Show();
}

// Both pages: the current topic on K10, K20, K30, B10, B20, A30 and the
// export models, the older one elsewhere.
class BothPagesTest : public PagesTest {};

// P90 appears twice with only the export flag changed, which shows that the flag alone moves the
// topic from 2 to 1075.
TEST_F(BothPagesTest, HelpTopicsByModel) {
    const struct {
        int model;
        bool exportModel;
        ULONG_PTR topic;
    } cases[] = {{MODEL_K10, false, 1075}, {MODEL_B20, false, 1075}, {MODEL_A30, false, 1075},
                 {MODEL_C10, false, 2},    {MODEL_P90, false, 2},    {MODEL_P90, true, 1075}};
    for (WORD page : {booklettest::kBookletPage, booklettest::kRotatePage}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(page);
            SCOPED_TRACE(k.model);
            ExpectHelpTopic(page, k.model, k.exportModel, k.topic);
        }
    }
}

}  // namespace
