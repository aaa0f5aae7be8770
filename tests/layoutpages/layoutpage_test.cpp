// The Layout page driven as a user does, alone in a document sheet: the
// poster pictures of template 64, the lists and radios of template 68 (a
// model record with bit 0 of mrLayoutFlags), the sizes in both units, the
// derived poster fields and the checks when the page is left.
#include <gtest/gtest.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "ctlproto.h"
#include "layoutpage.h"
#include "paper.h"
#include "support/model_records.h"
#include "support/sheet_harness.h"

namespace tqtest {
namespace {

constexpr WORD kLayoutPage = 9;

// Control ids of the page's dialog. The enumerations are unscoped so that the names pass directly
// as the int ids the view's functions take.
enum : int { kOff = 1700, kBySheets = 1701, kBySize = 1706, kSheets = 1709, kSrcPaper = 1711 };
enum : int { kMm = 1714, kInch = 1715, kLength = 1716, kLengthSpin = 1717, kWidth = 1719 };
enum : int { kOverlap = 1722, kOverlapSpin = 1723, kOverlapRange = 1725, kPerUser = 1730 };
enum : int { kPosters = 1959, kPosterPaper = 1967, kSourceLabel = 1710, kSheetsLabel = 1708 };

// Gives write access to the private part of the working record, even through a const view. A write
// here bypasses the controls, so the tests follow it with Refresh to bring the page into line.
PRIVDEVMODE& Pd(const SheetView& v) { return v.Working().pd; }

// Reads the values attached to the items, not their texts, in list order. The combo flag must
// match the control, because list boxes and combo boxes answer different messages.
std::vector<LONG_PTR> ItemData(const SheetView& v, int id, bool combo) {
    std::vector<LONG_PTR> data;
    HWND c = v.Control(id);
    for (int i = 0; i < v.ItemCount(id); ++i)
        data.push_back(
            SendMessageW(c, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    return data;
}

// A property-sheet notification to the current page, as the sheet sends it.
LONG_PTR Notify(const SheetView& v, UINT code) {
    NMHDR header{v.window(), 0, code};
    SendMessageW(v.Page(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    // A dialog procedure leaves its answer to a notification in DWLP_MSGRESULT, so the return
    // value of SendMessageW is not the answer and is ignored.
    return GetWindowLongPtrW(v.Page(), DWLP_MSGRESULT);
}

// Runs the page's own fill function on the working record. Beyond the controls it also updates the
// record: it derives the poster fields and can replace a mode that the paper does not offer.
void Refresh(const SheetView& v) { FillLayoutPage(v.Page(), v.Context()); }

// No feature that a poster cannot go with, so that no choice asks.
void NoConflicts(const SheetView& v) {
    PRIVDEVMODE& pd = Pd(v);
    pd.pdWatermarkOn = pd.pdDuplexFlags = pd.pdOverlayOn = pd.pdNupOn = 0;
    pd.pdFinishOn = pd.pdReverseOrder = pd.pdScaleOn = 0;
}

class LayoutPageTest : public SheetHarnessTest {
protected:
    // Template 68: this build's record with bit 0 of mrLayoutFlags.
    void UseListTemplate() {
        // Works on a copy and sets one bit, so the rest of the model's record stays as it is. It
        // has to be called before Show, which opens the sheet.
        MODELREC record = *sheet_->model();
        record.mrLayoutFlags |= 1;
        sheet_->UseModelRecord(record);
    }
    // Shows the page with the queued steps; the poster is switched off
    // before OK and the tray question of the whole-sheet check answered.
    void Show() {
        // This step is queued after those of the test, so it runs last. With mode 0 no poster
        // check can refuse the OK, whatever state the test left behind.
        sheet_->Check([](const SheetView& v) {
            Pd(v).pdPosterMode = 0;
            Refresh(v);
            winplat::ScriptMessageBoxAnswer(IDOK);
        });
        EXPECT_EQ(sheet_->Ok().ShowPages({kLayoutPage}), CPSUI_OK);
        // The message is streamed only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(sheet_->failures().empty()) << sheet_->failures().front();
    }
    std::vector<std::u16string> BoxTexts() const {
        std::vector<std::u16string> texts;
        // Leaves out the tray question that Show answers, so the tests can compare the whole list
        // with the notices they expect. Texts appear here as the string number followed by its
        // arguments, as in "3186:0,30".
        for (const auto& box : sheet_->messageBoxes())
            if (box.text != u"3105") texts.push_back(box.text);
        return texts;
    }
};

TEST_F(LayoutPageTest, Paper667LeavesOutNineSheets) {
    // The item values of the picture list are not the modes: items 0, 1, 2, 3 and 4 stand for
    // modes 0, 2, 4, 8 and 9. Paper 667 has no item 4, so a stored mode 9 falls back to 8, which
    // is item 3, while mode 4 is kept.
    const struct {
        SHORT paper;
        BYTE mode, becomes;
        std::vector<LONG_PTR> items;
        LONG_PTR selected;
    } cases[] = {
        {667, 9, 8, {0, 1, 2, 3}, 3},
        {667, 4, 4, {0, 1, 2, 3}, 2},
        {9, 9, 9, {0, 1, 2, 3, 4}, 4},
        {9, 0, 0, {0, 1, 2, 3, 4}, 0},
    };
    // The steps run later, inside Show. They may hold k by reference because it refers to an
    // element of the array, which lives until the end of the test.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.paper * 100 + k.mode);
        sheet_->Check([&](const SheetView& v) {
            Pd(v).pdPosterPaper = k.paper;
            Pd(v).pdPosterMode = k.mode;
            Refresh(v);
            EXPECT_EQ(ItemData(v, kPosters, false), k.items);
            EXPECT_EQ(v.SelectionData(kPosters), k.selected);
            EXPECT_EQ(Pd(v).pdPosterMode, k.becomes);
        });
    }
    Show();
}

// Target sizes in 0.1 mm are shown in hundredths of an inch rounded up away
// from zero; the refresh leaves the stored value as it was.
TEST_F(LayoutPageTest, TargetSizeInBothUnits) {
    UseListTemplate();
    // In inches, 2970 becomes 2970 * 100 / 254 = 1169.3 and is shown as 1170, or 11.70; 254
    // divides evenly into 100; 1 gives 0.39 and still shows 0.01. In millimetres the stored value
    // is shown unchanged with one decimal, 2970 as 297.0.
    const struct {
        bool inch;
        SHORT stored;
        LONG shown;
        const char16_t* text;
    } cases[] = {
        {true, 2970, 1170, u"11.70"},    {true, 254, 100, u"1.00"},     {true, 1, 1, u"0.01"},
        {true, -2970, -1170, u"-11.70"}, {false, 2970, 2970, u"297.0"}, {false, 5, 5, u"0.5"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        sheet_->Check([&](const SheetView& v) {
            Pd(v).pdUnitFlags = k.inch ? DRVUNIT_POSTERINCH : 0;
            // The per-user group, the mode taken from a paper and the user-defined paper are set
            // together, since this is the state in which the source size is a value the user
            // enters. With a listed paper the refresh would fill it from that paper's size.
            Pd(v).pdPerUserGroups |= POSTER_PERUSER;
            Pd(v).pdPosterMode = POSTER_FROMPAPER;
            Pd(v).pdPosterSrcPaper = POSTER_USERPAPER;
            Pd(v).pdPosterSrcLength = k.stored;
            Refresh(v);
            // The second refresh would reveal a drift: if the rounded inch value were written
            // back, 2970 would not survive being shown.
            Refresh(v);
            EXPECT_EQ(v.Value(kLengthSpin), k.shown);
            EXPECT_EQ(v.Text(kLength), k.text);
            EXPECT_EQ(Pd(v).pdPosterSrcLength, k.stored);
            EXPECT_EQ(v.CheckState(k.inch ? kInch : kMm), static_cast<UINT>(BST_CHECKED));
            EXPECT_TRUE(v.Enabled(kLength));
        });
    }
    Show();
}

TEST_F(LayoutPageTest, OverlapRangeLabels) {
    UseListTemplate();
    for (bool inch : {false, true}) {
        // The flag is captured by value because the step runs in Show, when the loop variable no
        // longer exists.
        sheet_->Check([inch](const SheetView& v) {
            Pd(v).pdUnitFlags = inch ? DRVUNIT_POSTERINCH : 0;
            Pd(v).pdPosterOverlapX = Pd(v).pdPosterOverlapY = 10;
            Refresh(v);
            // 30 mm and 1.2 in, through the checked formatter.
            EXPECT_EQ(v.Text(kOverlapRange), inch ? u"20:0,0,1,2" : u"19:0,30");
            // The stored overlap is in whole millimetres: 10 mm is 0.39 in, shown with one decimal
            // as 0.4. The inch label above passes its limits as whole and tenth parts, so 0,0,1,2
            // means 0.0 to 1.2.
            EXPECT_EQ(v.Text(kOverlap), inch ? u"0.4" : u"10");
        });
    }
    Show();
}

TEST_F(LayoutPageTest, OverlapEditWritesBothFields) {
    UseListTemplate();
    const struct {
        bool inch;
        const char16_t* typed;
        SHORT stored;
    } cases[] = {{false, u"12", 12}, {true, u"0.8", 20}, {false, u"0", 0}};
    // The typed inches are stored as whole millimetres: 0.8 in is 20.32 mm and becomes 20.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        sheet_
            ->Check([&](const SheetView& v) {
                Pd(v).pdUnitFlags = k.inch ? DRVUNIT_POSTERINCH : 0;
                Pd(v).pdPosterMode = 2;
                // The two fields start with different values, neither of them an expected result,
                // so the checks prove that the edit wrote both.
                Pd(v).pdPosterOverlapX = 3;
                Pd(v).pdPosterOverlapY = 5;
                Refresh(v);
            })
            .SetText(kOverlap, k.typed)
            .Check([&](const SheetView& v) {
                EXPECT_EQ(Pd(v).pdPosterOverlapY, k.stored);
                EXPECT_EQ(Pd(v).pdPosterOverlapX, k.stored);
            });
    }
    // A step of the spin box as well, in millimetres.
    sheet_
        ->Check([](const SheetView& v) {
            Pd(v).pdUnitFlags = 0;
            Refresh(v);
        })
        .Spin(kOverlapSpin, 2)
        .Check([](const SheetView& v) {
            // The spin box has to reach the same two fields as typing does, and the edit has to
            // show the new value.
            EXPECT_EQ(Pd(v).pdPosterOverlapY, 2);
            EXPECT_EQ(Pd(v).pdPosterOverlapX, 2);
            EXPECT_EQ(v.Text(kOverlap), u"2");
        });
    Show();
}

TEST_F(LayoutPageTest, PerUserGroupOffersModeFromPaperAndTargetSize) {
    UseListTemplate();
    const int kPerUserControls[] = {1710, 1711, 1716, 1717, 1718, 1719, 1720, 1721};
    sheet_->Check([&](const SheetView& v) {
        EXPECT_EQ(Pd(v).pdPerUserGroups & POSTER_PERUSER, 0u);
        // The values in this list are the modes themselves. Switching the per-user group on adds
        // 128, the mode taken from a paper.
        EXPECT_EQ(ItemData(v, kSheets, true), (std::vector<LONG_PTR>{2, 4, 8, 9, 16}));
        // A mode other than the default is set before the click, so that the return to 0
        // afterwards shows that the group was reset.
        Pd(v).pdPosterMode = 2;
        Pd(v).pdPosterSrcPaper = POSTER_USERPAPER;
        Refresh(v);
        for (int id : kPerUserControls) {
            EXPECT_FALSE(v.Visible(id)) << id;
            EXPECT_FALSE(v.Enabled(id)) << id;
        }
    });
    sheet_->Click(kPerUser).Check([&](const SheetView& v) {
        EXPECT_NE(Pd(v).pdPerUserGroups & POSTER_PERUSER, 0u);
        EXPECT_EQ(v.CheckState(kPerUser), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(Pd(v).pdPosterMode, 0) << "the group's defaults";
        EXPECT_EQ(ItemData(v, kSheets, true), (std::vector<LONG_PTR>{2, 4, 8, 9, 16, 128}));
        for (int id : kPerUserControls) EXPECT_TRUE(v.Visible(id)) << id;
    });
    // The radio comes first because the list of sheets is disabled while the poster is off, as it
    // is after the reset to mode 0.
    sheet_->Click(kBySheets).ChooseData(kSheets, 128).Check([](const SheetView& v) {
        EXPECT_EQ(Pd(v).pdPosterMode, POSTER_FROMPAPER);
        EXPECT_TRUE(v.Enabled(kSrcPaper));
        EXPECT_EQ(v.CheckState(kBySheets), static_cast<UINT>(BST_CHECKED));
    });
    Show();
}

// The derived fields after each choice, against the settings model's paper
// functions.
void ExpectPosterFields(const SheetView& v) {
    // The expected values are computed on a copy, as the paper functions take the record by a
    // pointer through which they could write. The values are then compared with what the page
    // stored.
    DRVDEVMODE r = v.Working();
    const DRVGLOBALS* g = v.Context()->ucGlobals;
    const PRIVDEVMODE& pd = r.pd;
    int mode = pd.pdPosterMode;
    int turned = r.dm.dmOrientation == DMORIENT_PORTRAIT ? 2 : 1;
    // With 2 or 8 sheets the single sheet lies across the page's direction: a portrait page gives
    // orientation 2 in mode 2 but stays at 1 in mode 4.
    int orientation = mode == 2 || mode == 8 ? turned : r.dm.dmOrientation;
    EXPECT_EQ(pd.pdPosterOrientation, orientation);
    // With the poster off or scaled by size the source is the document's own paper; otherwise it
    // is the poster's source paper.
    bool ownPage = mode == 0 || mode == POSTER_BYSIZE;
    int page = ownPage ? r.dm.dmPaperSize : pd.pdPosterSrcPaper;
    PAPERPAIR size = DmGetPaperSize(g, &r, page, orientation);
    PAPERPAIR pixels =
        DmGetPrintablePixels(g, &r, page, ownPage ? r.dm.dmOrientation : orientation);
    EXPECT_EQ(pd.pdPosterSrcLength, size.y);
    EXPECT_EQ(pd.pdPosterSrcWidth, size.x);
    EXPECT_EQ(pd.pdPosterSrcLengthPx, pixels.y);
    EXPECT_EQ(pd.pdPosterSrcWidthPx, pixels.x);
    size = DmGetPaperSize(g, &r, pd.pdPosterPaper, orientation);
    pixels = DmGetPrintablePixels(g, &r, pd.pdPosterPaper, orientation);
    EXPECT_EQ(pd.pdPosterLength, size.y);
    EXPECT_EQ(pd.pdPosterWidth, size.x);
    EXPECT_EQ(pd.pdPosterLengthPx, pixels.y);
    EXPECT_EQ(pd.pdPosterWidthPx, pixels.x);
    // Only the low word of the feed code is stored, and the rotation is looked up with that same
    // reduced value.
    DWORD feed = DmGetFeedCode(g, &r, pd.pdPosterPaper) & 0xFFFF;
    EXPECT_EQ(pd.pdPosterFeedCode, feed);
    EXPECT_EQ(pd.pdPosterAngle, DmGetRotation(g, &r, feed, orientation));
    // The comparisons above would also hold if both sides were 0, so this makes sure that the
    // paper was really found.
    EXPECT_GT(pd.pdPosterLength, 0);
}

TEST_F(LayoutPageTest, PosterFieldsFollowEveryChoice) {
    // Two orientations, three papers and five pictures give 30 combinations, run in one showing of
    // the page.
    for (short orientation : {1, 2}) {
        for (SHORT paper : {9, 8, 11}) {
            sheet_->Check([orientation](const SheetView& v) {
                NoConflicts(v);
                v.Working().dm.dmOrientation = orientation;
                Refresh(v);
            });
            // The poster paper's list is enabled in a poster mode.
            sheet_->ChooseData(kPosters, 1).ChooseData(kPosterPaper, paper);
            // Counting down puts item 0, which switches the poster off, at the end of the round.
            // The next round chooses item 1 before it touches the paper list again.
            for (LONG_PTR item = 4; item >= 0; --item) {
                sheet_->ChooseData(kPosters, item).Check([paper](const SheetView& v) {
                    SCOPED_TRACE(testing::Message()
                                 << "paper " << paper << " mode " << int(Pd(v).pdPosterMode)
                                 << " orientation " << v.Working().dm.dmOrientation);
                    EXPECT_EQ(Pd(v).pdPosterPaper, paper);
                    ExpectPosterFields(v);
                });
            }
        }
    }
    Show();
}

// Mode 128 from the user-defined page paper: the target size as pixels.
TEST_F(LayoutPageTest, TargetSizeOfModeFromPaperAsPixels) {
    UseListTemplate();
    sheet_->Check([](const SheetView& v) {
        Pd(v).pdPerUserGroups |= POSTER_PERUSER;
        Pd(v).pdPosterMode = POSTER_FROMPAPER;
        Pd(v).pdPosterSrcPaper = POSTER_USERPAPER;
        Pd(v).pdPosterSrcLength = 8400;
        Pd(v).pdPosterSrcWidth = 5940;
        Refresh(v);
        int dpi = v.Working().dm.dmPrintQuality;
        // Sizes are in 0.1 mm and an inch has 254 of these. At 600 dpi, for example, 8400 * 600 /
        // 254 gives 19842 pixels after integer division. The typed size itself must stay at 8400.
        EXPECT_EQ(Pd(v).pdPosterSrcLengthPx, 8400 * dpi / 254);
        EXPECT_EQ(Pd(v).pdPosterSrcWidthPx, 5940 * dpi / 254);
        EXPECT_EQ(Pd(v).pdPosterSrcLength, 8400);
    });
    Show();
}

// Leaving with an overlap out of range: the validator judges the typed
// values in the unit shown, with the notice of that unit; the page stays.
TEST_F(LayoutPageTest, LeavingJudgesTheTypedOverlap) {
    UseListTemplate();
    const struct {
        bool inch;
        const char16_t* typed;
        bool accepted;
        const char16_t* notice;
    } cases[] = {
        {false, u"31", false, u"3186:0,30"},
        {false, u"30", true, nullptr},
        {true, u"1.3", false, u"3187:0,1,2"},
        {true, u"1.2", true, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.typed, k.typed + 3) + (k.inch ? " in" : " mm"));
        // Only a refused value opens a notice, so an answer is queued for those cases alone.
        if (!k.accepted) sheet_->AnswerMessageBox(IDOK);
        sheet_
            ->Check([&](const SheetView& v) {
                NoConflicts(v);
                Pd(v).pdUnitFlags = k.inch ? DRVUNIT_POSTERINCH : 0;
                Pd(v).pdPosterMode = 2;
                Refresh(v);
            })
            .SetText(kOverlap, k.typed)
            .Check([&](const SheetView& v) {
                // Boxes from earlier cases are still in the list, so the count taken here
                // separates those this notification opens.
                size_t before = winplat::MessageBoxCalls().size();
                // TRUE in answer to PSN_KILLACTIVE keeps the page active, FALSE lets the user
                // leave it.
                EXPECT_EQ(Notify(v, PSN_KILLACTIVE), k.accepted ? FALSE : TRUE);
                std::vector<std::u16string> texts;
                std::vector<winplat::MessageBoxCall> boxes = winplat::MessageBoxCalls();
                for (size_t i = before; i < boxes.size(); ++i) texts.push_back(boxes[i].text);
                if (k.notice)
                    EXPECT_EQ(texts, std::vector<std::u16string>{k.notice});
                else
                    EXPECT_TRUE(texts.empty());
                // A refused overlap would still be in the page when the next case starts, so both
                // fields go back to a value within range.
                Pd(v).pdPosterOverlapX = Pd(v).pdPosterOverlapY = 0;
                Refresh(v);
            });
    }
    Show();
}

// The unit switch hands the three values in the old unit: a refusal keeps
// the unit, an acceptance stores them converted.
TEST_F(LayoutPageTest, UnitSwitchJudgesAndConvertsTheValues) {
    UseListTemplate();
    // One answer is queued for the one refusal in this test; the two later switches must pass
    // without a box.
    sheet_->AnswerMessageBox(IDOK);
    sheet_
        ->Check([](const SheetView& v) {
            Pd(v).pdPerUserGroups |= POSTER_PERUSER;
            Pd(v).pdPosterMode = POSTER_FROMPAPER;
            Pd(v).pdPosterSrcPaper = POSTER_USERPAPER;
            Pd(v).pdUnitFlags = 0;
            Refresh(v);
        })
        .SetText(kLength, u"297.0")
        .SetText(kOverlap, u"31")
        .Click(kInch)
        .Check([](const SheetView& v) {
            // 31 exceeds the limit of 30 mm, so the click on the inch radio is undone: the flag
            // stays clear and the millimetre radio is checked again.
            EXPECT_EQ(Pd(v).pdUnitFlags & DRVUNIT_POSTERINCH, 0);
            EXPECT_EQ(v.CheckState(kMm), static_cast<UINT>(BST_CHECKED));
            EXPECT_EQ(v.CheckState(kInch), static_cast<UINT>(BST_UNCHECKED));
        })
        .SetText(kOverlap, u"25")
        .Click(kInch)
        .Check([](const SheetView& v) {
            EXPECT_NE(Pd(v).pdUnitFlags & DRVUNIT_POSTERINCH, 0);
            // The values were typed in millimetres, so they are stored exactly. Only the display
            // is rounded: 297.0 mm shows as 11.70 in and 25 mm, which is 0.98 in, as 1.0.
            EXPECT_EQ(Pd(v).pdPosterSrcLength, 2970);
            EXPECT_EQ(Pd(v).pdPosterOverlapY, 25);
            EXPECT_EQ(Pd(v).pdPosterOverlapX, 25);
            EXPECT_EQ(v.Text(kLength), u"11.70");
            EXPECT_EQ(v.Text(kOverlap), u"1.0");
        })
        .Click(kMm)
        .Check([](const SheetView& v) {
            EXPECT_EQ(Pd(v).pdUnitFlags & DRVUNIT_POSTERINCH, 0);
            // Back from the inch values shown: 11.70 in and 1.0 in.
            EXPECT_EQ(Pd(v).pdPosterSrcLength, 2971);
            EXPECT_EQ(Pd(v).pdPosterOverlapY, 25);
        });
    Show();
    EXPECT_EQ(BoxTexts(), (std::vector<std::u16string>{u"3186:0,30"}));
}

// A poster smaller than the page is refused when the page is left.
TEST_F(LayoutPageTest, EnlargementBelowHundredIsRefused) {
    sheet_->AnswerMessageBox(IDOK);
    sheet_->Check(NoConflicts).ChooseData(kPosters, 1).ChooseData(kPosterPaper, 11);
    sheet_->Check([](const SheetView& v) {
        // The document paper is changed behind the page's back. DmSetPaperSize is called so that
        // the record's paper data agree with the new number before Refresh derives the poster
        // fields. Two A5 sheets cover an A4 area, less than the A3 page set here, so the scale
        // falls below 100.
        v.Working().dm.dmPaperSize = 8;
        DmSetPaperSize(v.Context()->ucGlobals, &v.Working(), 8);
        Refresh(v);
        // The scale function takes a pointer it may write through, so it gets a copy. The
        // assertion confirms the precondition before the refusal is tested.
        DRVDEVMODE reference = v.Working();
        ASSERT_LT(DmComputePosterScale(&reference), 100);
        EXPECT_EQ(Notify(v, PSN_KILLACTIVE), TRUE);
    });
    Show();
    EXPECT_EQ(BoxTexts(), (std::vector<std::u16string>{u"3189"}));
}

// A choice the list reports before painting it (redraw off) stores the mode
// chosen, not the one painted last.
TEST_F(LayoutPageTest, KeyboardChoiceStoresTheChosenMode) {
    sheet_->Check(NoConflicts)
        .ChooseData(kPosters, 1)
        .Check([](const SheetView& v) {
            EXPECT_EQ(Pd(v).pdPosterMode, 2);
            // The list needs the focus for the key to reach it. With redraw off the new item is
            // not painted before the page hears of the choice, which is the order of events this
            // test is about.
            SetFocus(v.Control(kPosters));
            SendMessageW(v.Control(kPosters), WM_SETREDRAW, FALSE, 0);
        })
        .Keys({VK_DOWN})
        .Check([](const SheetView& v) {
            SendMessageW(v.Control(kPosters), WM_SETREDRAW, TRUE, 0);
            EXPECT_EQ(v.SelectionData(kPosters), 2);
            // Item 2 stands for mode 4. A page that took the mode from the last painted item would
            // still store 2 here.
            EXPECT_EQ(Pd(v).pdPosterMode, 4);
        });
    Show();
}

TEST_F(LayoutPageTest, EnlargementLabels) {
    UseListTemplate();
    sheet_->Check(NoConflicts).Click(kBySheets).Check([](const SheetView& v) {
        EXPECT_EQ(Pd(v).pdPosterMode, 2);
        DRVDEVMODE reference = v.Working();
        // The percentage is computed from the record as it stands, so the test does not depend on
        // the model's default papers. Both labels must show the same figure, as the single
        // argument of texts 10 and 11.
        std::string p = std::to_string(DmComputePosterScale(&reference));
        std::u16string percent(p.begin(), p.end());
        EXPECT_EQ(v.Text(kSourceLabel), u"10:" + percent);
        EXPECT_EQ(v.Text(kSheetsLabel), u"11:" + percent);
        EXPECT_TRUE(v.Enabled(kSheets));
        EXPECT_TRUE(v.Enabled(kPosterPaper));
    });
    sheet_->Click(kOff).Check([](const SheetView& v) {
        EXPECT_EQ(Pd(v).pdPosterMode, 0);
        EXPECT_FALSE(v.Enabled(kSheets));
        EXPECT_FALSE(v.Enabled(kPosterPaper));
    });
    Show();
}

TEST_F(LayoutPageTest, HelpTopicsByModel) {
    const struct {
        int model;
        bool exportModel;
        ULONG_PTR topic;
    } cases[] = {{MODEL_K30, false, 1304},
                 {MODEL_A30, false, 1304},
                 {MODEL_C10, false, 2},
                 {MODEL_C10, true, 1304}};
    // Unlike the other tables, this one shows the page once per case, since the model record has
    // to be in place before the sheet opens.
    for (const auto& k : cases) {
        SCOPED_TRACE(ModelShortName(k.model));
        std::unique_ptr<ModelRecord> record = MakeModelRecord(k.model);
        // Bit 0 of the model flags is all that separates the last two cases: the same model then
        // opens topic 1304 instead of 2.
        if (k.exportModel) record->model.mrModelFlags |= 1;
        sheet_->UseModelRecord(record->model);
        sheet_->Check([](const SheetView& v) { Notify(v, PSN_HELP); });
        Show();
        // Stops the test before back() is called on an empty list. The last call is the one that
        // counts, as earlier cases may have left theirs.
        ASSERT_FALSE(sheet_->helpCalls().empty());
        EXPECT_EQ(sheet_->helpCalls().back().command, static_cast<UINT>(HELP_CONTEXT));
        EXPECT_EQ(sheet_->helpCalls().back().data, k.topic);
    }
}

// The Default button: the group's defaults, the page marked changed.
TEST_F(LayoutPageTest, DefaultButtonRestoresTheGroup) {
    sheet_->Check(NoConflicts)
        .ChooseData(kPosters, 3)
        .ChooseData(kPosterPaper, 11)
        .Check([](const SheetView& v) {
            // The state before the click is checked too, so that the values found after it must
            // come from the button. Item 3 of the pictures stands for mode 8.
            EXPECT_EQ(Pd(v).pdPosterMode, 8);
            EXPECT_EQ(Pd(v).pdPosterPaper, 11);
            Pd(v).pdPosterOverlapX = Pd(v).pdPosterOverlapY = 7;
        })
        .Click(1971)
        .Check([](const SheetView& v) {
            EXPECT_EQ(Pd(v).pdPosterMode, 0);
            EXPECT_EQ(Pd(v).pdPosterOverlapY, 0);
            EXPECT_EQ(Pd(v).pdPosterOverlapX, 0);
            // The default paper depends on the model, so the test asks only that the chosen paper
            // 11 has gone.
            EXPECT_NE(Pd(v).pdPosterPaper, 11);
            EXPECT_EQ(v.SelectionData(kPosters), 0);
            // The 0 is the page's position in this sheet, where it stands alone, and not its page
            // number 9.
            EXPECT_EQ(v.ChangedPages(), (std::vector<int>{0}));
        });
    Show();
}

}  // namespace
}  // namespace tqtest
