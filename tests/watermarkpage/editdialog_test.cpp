// The watermark edit dialogs (templates 38 and 39) opened from the page as a
// user opens them: new and edited marks, the texts a mark takes, tiling,
// anchors, sliders, Cancel, a working entry that cannot be allocated, and
// the bitmap file's checks at OK and in the open dialog.
#include <commctrl.h>
#include <compstui.h>

#include <list>

#include "ctlproto.h"
#include "pageprocs.h"
#include "tqctls.h"
#include "utils.h"
#include "waterpage.h"
#include "watermark_fixture.h"
#include "winplat_test.h"
#include "wmbitmap.h"

namespace {

using tqtest::SheetView;
using wmtest::ListEntry;
namespace step = winplat::step;

class EditDialogTest : public wmtest::WatermarkSheetTest {
protected:
    // The entry the dialog is editing. After OK or Cancel the same pointer refers to an entry of
    // the list, so use this only in steps that run while the dialog is open.
    static PWATERMARKREC Work(const SheetView& v) { return v.Context()->ucEditWatermark; }
    // A dialog step that posts a slider's notification as the slider does.
    static winplat::ModalStep SlideTo(int id, LONG value) {
        // Each step keeps the address of its entry until the dialog runs it. A list never moves
        // its elements when it grows, whereas a vector could leave the earlier steps with dangling
        // pointers. It is static so that the entries outlive this call.
        static std::list<std::pair<int, LONG>> moves;
        moves.push_back({id, value});
        return step::Call(
            [](HWND dialog, void* move) {
                // The lambda captures nothing and gets its entry through the pointer. The message
                // carries the control id in wParam and the value in lParam, and being posted it is
                // handled after this step has returned.
                auto* m = static_cast<std::pair<int, LONG>*>(move);
                PostMessageW(dialog, ZCN_VALUECHANGED, static_cast<WPARAM>(m->first), m->second);
            },
            &moves.back());
    }
    // Puts the bytes into the host file that stands for C:\pics\name. A second call finds the
    // directory already there; that failure is ignored.
    void WriteBitmap(const std::string& name, const std::string& bytes) {
        CreateDirectoryW(u"C:\\pics", nullptr);
        tqtest::WriteHostFile(root_.host("c/pics/" + name), bytes);
    }
};

// The smallest and largest value the basic slider inside a slider with
// value field can take.
std::pair<int, int> SliderRange(HWND sliderEx) {
    // The slider with value field is a window with child windows, so the basic slider is looked up
    // by its class name.
    for (HWND child = GetWindow(sliderEx, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[64] = {};
        GetClassNameW(child, name, 64);
        if (std::u16string(name) != ZML_CLASS_SCROLL) continue;
        int lowest =
            static_cast<int>(SendMessageW(child, ZCM_STEPVALUE, static_cast<WPARAM>(-100000), 0));
        // The range is read by stepping far beyond both ends and taking the value that comes back.
        // The first step goes down to the lowest value; this one starts from there. The slider is
        // moved by this, so read its value before calling.
        int highest = static_cast<int>(SendMessageW(child, ZCM_STEPVALUE, 200000, 0));
        return {lowest, highest};
    }
    // No basic slider was found.
    return {-1, -1};
}

// A new mark left without a name takes its text as the name, and one without a text takes its name
// as the text; with both given, each is kept.
TEST_F(EditDialogTest, NewTextMarkTakesItsNameOrItsText) {
    struct Case {
        std::u16string name, text, storedName, storedText;
    } cases[] = {
        {u"", u"DRAFT", u"DRAFT", u"DRAFT"},
        {u"Mine", u"", u"Mine", u"Mine"},
        {u"Both", u"BOTH", u"Both", u"BOTH"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.storedName.begin(), k.storedName.end()));
        wmtest::WriteList({wmtest::TextMark(u"Old")});
        // Scripted before the sheet is shown: the click on 864 opens template 38, and these steps
        // then run inside it. The checks refer to k, which lives until Show has returned.
        sheet_->ScriptDialog(
            38, {sheet_->CheckStep([](const SheetView& v) {
                     EXPECT_EQ(v.Text(1027), u"");
                     // What a new mark starts with, before any text is typed.
                     EXPECT_EQ(Work(v)->wrDensity, 255);
                     EXPECT_EQ(Work(v)->wrSize, 100);
                     EXPECT_EQ(Work(v)->wrPages, 1);
                     WCHAR title[16] = {};
                     GetWindowTextW(v.window(), title, 16);
                     EXPECT_EQ(std::u16string(title), u"1919");
                     EXPECT_GT(v.ItemCount(1032), 0) << "the TrueType faces";
                 }),
                 step::SetText(1027, k.name), step::SetText(1029, k.text), step::Click(IDOK)});
        sheet_->SwitchPage(kWaterPage).Click(864).Check([&](const SheetView& v) {
            ASSERT_EQ(C(v)->ucWatermarkCount, 2);
            EXPECT_EQ(Name(v, 1), k.storedName);
            EXPECT_EQ(wmtest::Field(C(v)->ucWatermarkList[1].wrText, WR_TEXT_CHARS), k.storedText);
            EXPECT_EQ(C(v)->ucWatermarkList[1].wrType, WR_TYPE_TEXT);
            EXPECT_EQ(v.Working().pd.pdWatermarkOn, 1);
            EXPECT_EQ(v.Working().pd.pdWatermarkIndex, 1);
            // OK adds WMMODE_OK to the mode; CancelLeavesTheList requires that bit to be clear.
            EXPECT_EQ(C(v)->ucWatermarkMode, WMMODE_NEW | WMMODE_TEXT | WMMODE_OK);
            // After OK the edit pointer no longer refers to the working entry but to the new entry
            // in the list.
            EXPECT_EQ(C(v)->ucEditWatermark, &C(v)->ucWatermarkList[1]);
            // The mark at index 1 is selected as 2, so the control has one entry ahead of the
            // marks.
            EXPECT_EQ(v.Selection(860), 2);
            EXPECT_EQ(v.ChangedPages(), (std::vector<int>{kWaterPage}));
        });
        sheet_->Cancel();
        EXPECT_EQ(Show(), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty());
    }
}

// OK with a comma in the name shows 3051 and leaves the dialog open with its texts, so the script
// has to close it with Cancel. The list then still has its one mark and no watermark is turned on.
TEST_F(EditDialogTest, CommaInTheNameIsRefused) {
    wmtest::WriteList({wmtest::TextMark(u"Old")});
    sheet_->AnswerMessageBox(IDOK);
    sheet_->ScriptDialog(38, {step::SetText(1027, u"a,b"), step::SetText(1029, u"AB"),
                              step::Click(IDOK), sheet_->CheckStep([](const SheetView& v) {
                                  EXPECT_EQ(v.Text(1027), u"a,b") << "the dialog stays";
                              }),
                              step::Click(IDCANCEL)});
    sheet_->SwitchPage(kWaterPage).Click(864).Check([](const SheetView& v) {
        EXPECT_EQ(C(v)->ucWatermarkCount, 1);
        EXPECT_EQ(v.Working().pd.pdWatermarkOn, 0);
    });
    sheet_->Cancel();
    EXPECT_EQ(Show(), CPSUI_CANCEL);
    // Must hold before the first message box is read below.
    ASSERT_EQ(sheet_->messageBoxes().size(), 1u);
    EXPECT_EQ(sheet_->messageBoxes()[0].text, u"3051");
    EXPECT_TRUE(sheet_->failures().empty());
}

// Clicks control 1048 twice in each dialog. The first click sets offsets and gaps to 0, whichever
// way the mark was tiled. The second brings back the values the entry had: 7 and -9 for the placed
// mark, gaps 5 and 6 for the tiled one.
TEST_F(EditDialogTest, TilingOnAndOffRestoresOffsetsAndGaps) {
    struct Case {
        const char* what;
        ListEntry entry;
        LONG tiledX, tiledY, tiledGapX, tiledGapY;  // after the first click
        LONG backX, backY, backGapX, backGapY;      // after the second
    };
    ListEntry placed = wmtest::TextMark(u"Placed");
    placed.x = 7;
    placed.y = -9;
    ListEntry tiled = wmtest::TextMark(u"Tiled");
    tiled.tile = 1;
    tiled.gapX = 5;
    tiled.gapY = 6;
    const Case cases[] = {
        {"placed", placed, 0, 0, 0, 0, 7, -9, 0, 0},
        {"tiled", tiled, 0, 0, 0, 0, 0, 0, 5, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        wmtest::WriteList({k.entry});
        Choose(0);
        // Returns a check that holds the four numbers by value, because it runs in the dialog long
        // after expect has returned.
        auto expect = [](LONG x, LONG y, LONG gx, LONG gy) {
            return [=](const SheetView& v) {
                EXPECT_EQ(Work(v)->wrPosX, x);
                EXPECT_EQ(Work(v)->wrPosY, y);
                EXPECT_EQ(Work(v)->wrTileGapX, gx);
                EXPECT_EQ(Work(v)->wrTileGapY, gy);
            };
        };
        sheet_->ScriptDialog(
            38,
            {step::Click(1048),
             sheet_->CheckStep(expect(k.tiledX, k.tiledY, k.tiledGapX, k.tiledGapY)),
             step::Click(1048), sheet_->CheckStep(expect(k.backX, k.backY, k.backGapX, k.backGapY)),
             step::Click(IDCANCEL)});
        sheet_->SwitchPage(kWaterPage).Click(862).Cancel();
        EXPECT_EQ(Show(), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty());
    }
}

TEST_F(EditDialogTest, AnchorTakesTheModelsEdgeOffsets) {
    // Entries 0 and 1 of the edge offsets, or 2 and 3 with frame 2.
    MODELREC record = *sheet_->model();
    // Four different values, so that a wrong index or an exchange of x and y shows in the result.
    record.mrWmEdgeOffset[0] = 20;
    record.mrWmEdgeOffset[1] = 25;
    record.mrWmEdgeOffset[2] = 30;
    record.mrWmEdgeOffset[3] = 35;
    UseRecord(record);
    // The anchor gives the signs. Anchors 1 to 3 have y positive and 4 to 6 negative; x is
    // positive for 1 and 4, zero for 2 and 5, and negative for 3 and 6. Anchor 3 with frame 0 thus
    // gives -20 and 25, and with frame 2 it gives -30 and 35. Anchor 0 puts both at 0.
    struct Case {
        int frame, anchor;
        LONG x, y;
    } cases[] = {
        {0, 3, -20, 25},  {0, 0, 0, 0},    {0, 1, 20, 25},  {0, 5, 0, -25},
        {0, 6, -20, -25}, {2, 3, -30, 35}, {2, 4, 30, -35}, {2, 2, 0, 35},
    };
    for (const Case& k : cases) {
        // Frame and anchor as one number: frame 2 with anchor 3 is traced as 23.
        SCOPED_TRACE(k.frame * 10 + k.anchor);
        ListEntry e = wmtest::TextMark(u"Mark");
        e.frame = k.frame;
        // The mark has to start with another anchor, or choosing k.anchor would change nothing:
        // anchor 0 starts from 1 and the others from 0.
        e.anchor = k.anchor == 0 ? 1 : 0;  // a choice that changes it
        // Not zero, so that the check can see the choice of an anchor clear the gap.
        e.gapX = 3;
        wmtest::WriteList({e});
        Choose(0);
        sheet_->ScriptDialog(
            38, {step::ChooseData(1047, k.anchor), sheet_->CheckStep([&](const SheetView& v) {
                     EXPECT_EQ(Work(v)->wrAnchor, k.anchor);
                     EXPECT_EQ(Work(v)->wrPosX, k.x);
                     EXPECT_EQ(Work(v)->wrPosY, k.y);
                     EXPECT_EQ(Work(v)->wrTileGapX, 0);
                     // Control 1044 sets the angle and is usable only with anchor 0.
                     // SlidersStoreDensitySizeAndAngle tests the other direction, where an angle
                     // disables the anchor control.
                     EXPECT_EQ(v.Enabled(1044), k.anchor == 0);
                 }),
                 step::Click(IDCANCEL)});
        sheet_->SwitchPage(kWaterPage).Click(862).Cancel();
        EXPECT_EQ(Show(), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty());
    }
}

// The sliders change the working entry while the dialog is open; OK then carries the values into
// the list and, for the chosen mark, into the working settings. The check after the three moves
// depends on their posted messages having been handled by then.
TEST_F(EditDialogTest, SlidersStoreDensitySizeAndAngle) {
    wmtest::WriteList({wmtest::TextMark(u"Mark", u"COPY")});
    Choose(0);
    sheet_->ScriptDialog(
        38, {sheet_->CheckStep([](const SheetView& v) {
                 EXPECT_EQ(v.Value(1040), 100) << "density 255 shows as 100";
             }),
             SlideTo(1040, 50), SlideTo(1042, 40), SlideTo(1044, 30),
             sheet_->CheckStep([](const SheetView& v) {
                 // The slider shows percent and the record holds 0 to 255: 50 x 255 / 100 is
                 // 127.5, stored as 128.
                 EXPECT_EQ(Work(v)->wrDensity, 128) << "50 x 255 / 100 rounded half up";
                 EXPECT_EQ(Work(v)->wrSize, 40);
                 EXPECT_EQ(Work(v)->wrAngle, 30);
                 EXPECT_FALSE(v.Enabled(1047)) << "an angled mark keeps its anchor";
             }),
             step::Click(IDOK)});
    sheet_->SwitchPage(kWaterPage).Click(862).Check([](const SheetView& v) {
        EXPECT_EQ(C(v)->ucWatermarkList[0].wrDensity, 128);
        EXPECT_EQ(v.Working().pd.pdWatermarkDensity, 128) << "copied after the dialog";
        EXPECT_EQ(v.Working().pd.pdWatermarkAngle, 30);
    });
    sheet_->Cancel();
    EXPECT_EQ(Show(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

// The size range depends on the text. It is compared with what SetWatermarkSizeBounds gives for
// the same record, once for the short text and again after a longer one is typed.
TEST_F(EditDialogTest, SizeSliderFollowsTheTextsRange) {
    wmtest::WriteList({wmtest::TextMark(u"Mark", u"COPY")});
    Choose(0);
    auto matches = [](const SheetView& v) {
        // The bounds are worked out on a copy, so that the check does not itself put the expected
        // values into the entry it tests.
        WATERMARKREC copy = *Work(v);
        SetWatermarkSizeBounds(&copy, 999, 1, 600);
        EXPECT_EQ(Work(v)->wrSizeMax, copy.wrSizeMax);
        EXPECT_EQ(Work(v)->wrSizeMin, copy.wrSizeMin);
        EXPECT_LE(copy.wrSizeMin, copy.wrSizeMax);
        // Compared before SliderRange is called, since that steps the slider away from its value.
        EXPECT_EQ(v.Value(1042), Work(v)->wrSize);
        EXPECT_EQ(SliderRange(v.Control(1042)), std::make_pair(static_cast<int>(copy.wrSizeMin),
                                                               static_cast<int>(copy.wrSizeMax)));
    };
    // Filled by a step in the dialog and read by a later one, so it is captured by reference and
    // has to live until Show returns.
    WORD shortMax = 0;
    sheet_->ScriptDialog(
        38,
        {sheet_->CheckStep(matches),
         sheet_->CheckStep([&](const SheetView& v) { shortMax = Work(v)->wrSizeMax; }),
         step::SetText(1029, u"A MUCH LONGER WATERMARK TEXT"), sheet_->CheckStep(matches),
         sheet_->CheckStep([&](const SheetView& v) { EXPECT_LT(Work(v)->wrSizeMax, shortMax); }),
         step::Click(IDCANCEL)});
    sheet_->SwitchPage(kWaterPage).Click(862).Cancel();
    EXPECT_EQ(Show(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

// Changes name, text and tiling and then cancels. The list entry keeps its old values, the edit
// pointer refers to it again, and no page counts as changed.
TEST_F(EditDialogTest, CancelLeavesTheList) {
    wmtest::WriteList({wmtest::TextMark(u"Keep", u"KEEP")});
    Choose(0);
    sheet_->ScriptDialog(38, {step::SetText(1027, u"Changed"), step::SetText(1029, u"X"),
                              step::Click(1048), step::Click(IDCANCEL)});
    sheet_->SwitchPage(kWaterPage).Click(862).Check([this](const SheetView& v) {
        EXPECT_EQ(C(v)->ucWatermarkCount, 1);
        EXPECT_EQ(Name(v, 0), u"Keep");
        EXPECT_EQ(wmtest::Field(C(v)->ucWatermarkList[0].wrText, WR_TEXT_CHARS), u"KEEP");
        EXPECT_EQ(C(v)->ucWatermarkList[0].wrTile, 0);
        EXPECT_EQ(C(v)->ucEditWatermark, &C(v)->ucWatermarkList[0]);
        EXPECT_EQ(C(v)->ucWatermarkMode & WMMODE_OK, 0);
        EXPECT_TRUE(v.ChangedPages().empty());
    });
    sheet_->Cancel();
    EXPECT_EQ(Show(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

// Makes the allocation of the working entry fail and requires the dialog procedure to cope, both
// when it starts and when OK is pressed afterwards.
TEST_F(EditDialogTest, WorkingEntryThatCannotBeAllocatedEndsTheDialog) {
    wmtest::WriteList({wmtest::TextMark(u"Keep")});
    Choose(0);
    sheet_->SwitchPage(kWaterPage).Check([this](const SheetView& v) {
        PUICONTEXT c = C(v);
        // Set by hand, because the dialog is created here directly instead of through the page's
        // button.
        c->ucWatermarkMode = WMMODE_NEW | WMMODE_TEXT;
        // The window gets a procedure that does nothing, so that the messages can be passed to
        // WMSetDlgProc one at a time and at a chosen moment.
        HWND dialog = CreateDialogParamW(
            sheet_->core()->hCtlModule, MAKEINTRESOURCEW(38), v.Page(),
            [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
        ASSERT_NE(dialog, nullptr);
        // Armed only after the window exists, so that the failure hits an allocation made while
        // WM_INITDIALOG is handled and not one made in creating the dialog.
        winplat::FailHeapAt(1);
        WMSetDlgProc(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(c));
        // Shows that the failure was used up; otherwise the test would pass without having tested
        // it.
        EXPECT_FALSE(winplat::HeapFailPending());
        EXPECT_EQ(c->ucEditWatermark, &c->ucWatermarkList[0]) << "no working entry";
        // OK without a working entry stores nothing.
        WMSetDlgProc(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(c->ucWatermarkCount, 1);
        // This dialog has no modal loop to end it, so it is destroyed here.
        DestroyWindow(dialog);
    });
    sheet_->Cancel();
    EXPECT_EQ(Show(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(EditDialogTest, BitmapFileIsCheckedAtOk) {
    // 3062 for a file that is missing or not a readable BMP, 3053 for one
    // without a size range; a good file is stored and named after itself.
    WriteBitmap("short.bmp", wmtest::BmpBytes(100, 50, 10));
    // A BMP file begins with the letters BM; here they are replaced and the rest of the file is
    // left intact.
    WriteBitmap("plain.bmp", "XY" + wmtest::BmpBytes(100, 50).substr(2));
    WriteBitmap("head.bmp", wmtest::BmpBytes(100, 50, 20));
    WriteBitmap("tiny.bmp", wmtest::BmpBytes(3, 3));
    WriteBitmap("logo.bmp", wmtest::BmpBytes(100, 50));
    wmtest::WriteList({wmtest::TextMark(u"Old")});
    std::vector<winplat::ModalStep> steps;
    // All six files are tried in one dialog. Each of the first five is refused and leaves it open
    // for the next, and the last is accepted and closes it.
    for (const char16_t* file :
         {u"C:\\pics\\none.bmp", u"C:\\pics\\short.bmp", u"C:\\pics\\plain.bmp",
          u"C:\\pics\\head.bmp", u"C:\\pics\\tiny.bmp", u"C:\\pics\\logo.bmp"}) {
        sheet_->AnswerMessageBox(IDOK);
        steps.push_back(step::SetText(1029, file));
        steps.push_back(step::Click(IDOK));
    }
    sheet_->ScriptDialog(39, steps);
    sheet_->SwitchPage(kWaterPage).Click(865).Check([this](const SheetView& v) {
        ASSERT_EQ(C(v)->ucWatermarkCount, 2);
        const WATERMARKREC& e = C(v)->ucWatermarkList[1];
        EXPECT_EQ(e.wrType, WR_TYPE_BITMAP);
        // The name is the file name without directory and extension, while the text keeps the
        // whole path.
        EXPECT_EQ(Name(v, 1), u"logo");
        EXPECT_EQ(wmtest::Field(e.wrText, WR_TEXT_CHARS), u"C:\\pics\\logo.bmp");
        EXPECT_EQ(e.wrSizeMax, 999);
        EXPECT_EQ(e.wrSizeMin, 200);
        EXPECT_EQ(e.wrSize, 200) << "raised into the range";
    });
    sheet_->Cancel();
    EXPECT_EQ(Show(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    std::vector<std::u16string> texts;
    for (const auto& box : sheet_->messageBoxes()) texts.push_back(box.text);
    // The boxes appear in the order of the files: the missing one and the three unreadable ones
    // with 3062, then tiny.bmp with 3053.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"3062", u"3062", u"3062", u"3062", u"3053"}));
}

// A refused file brings the open dialog up again: logo.gif for its extension with 3052, then
// tiny.bmp with 3053. The third choice is accepted and fills in the edit dialog's path and name.
TEST_F(EditDialogTest, OpenDialogAsksAgainForAnotherExtension) {
    WriteBitmap("logo.bmp", wmtest::BmpBytes(100, 50));
    WriteBitmap("tiny.bmp", wmtest::BmpBytes(3, 3));
    tqtest::WriteHostFile(root_.host("c/pics/logo.gif"), "GIF89a");
    wmtest::WriteList({wmtest::TextMark(u"Old")});
    sheet_->AnswerMessageBox(IDOK);  // 3052
    sheet_->AnswerMessageBox(IDOK);  // 3053
    // Template 37 is scripted three times, one script for each time it opens, and they are used in
    // this order. All of them run inside the edit dialog's click on 1030.
    sheet_->ScriptDialog(37, {sheet_->CheckStep([](const SheetView& v) {
                                  WCHAR title[16] = {};
                                  GetWindowTextW(v.window(), title, 16);
                                  EXPECT_EQ(std::u16string(title), u"4009");
                                  EXPECT_EQ(v.Text(1090), u"2047");
                                  EXPECT_EQ(v.Text(IDCANCEL), u"2044");
                              }),
                              step::PathThenClick(u"C:\\pics\\logo.gif", IDOK)});
    sheet_->ScriptDialog(37, {sheet_->CheckStep([](const SheetView& v) {
                                  // On its second opening the dialog offers the name that was just
                                  // refused.
                                  EXPECT_EQ(v.Text(1152), u"logo.gif") << "the refused file";
                              }),
                              step::PathThenClick(u"C:\\pics\\tiny.bmp", IDOK)});
    sheet_->ScriptDialog(37, {step::PathThenClick(u"C:\\pics\\logo.bmp", IDOK)});
    // This is the outer dialog: the click on 1030 returns only after the open dialog has accepted
    // a file, so the check sees the final path and name.
    sheet_->ScriptDialog(39, {step::Click(1030), sheet_->CheckStep([](const SheetView& v) {
                                  EXPECT_EQ(v.Text(1029), u"C:\\pics\\logo.bmp");
                                  EXPECT_EQ(v.Text(1027), u"logo");
                              }),
                              step::Click(IDOK)});
    sheet_->SwitchPage(kWaterPage).Click(865).Check([this](const SheetView& v) {
        ASSERT_EQ(C(v)->ucWatermarkCount, 2);
        EXPECT_EQ(Name(v, 1), u"logo");
    });
    sheet_->Cancel();
    EXPECT_EQ(Show(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    std::vector<std::u16string> texts;
    for (const auto& box : sheet_->messageBoxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"3052", u"3053"}));
}

// The help topic depends on the dialog it is asked from. Button 862 edits the chosen text mark in
// template 38, and 865 starts a new bitmap mark in template 39. The calls are recorded in that
// order.
TEST_F(EditDialogTest, HelpButtonGivesTheTopicOfTheEdit) {
    wmtest::WriteList({wmtest::TextMark(u"Old")});
    Choose(0);
    sheet_->ScriptDialog(38, {step::Click(1071), step::Click(IDCANCEL)});
    sheet_->ScriptDialog(39, {step::Click(1071), step::Click(IDCANCEL)});
    sheet_->SwitchPage(kWaterPage).Click(862).Click(865).Cancel();
    EXPECT_EQ(Show(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    // Stops the test here if a call is missing, before the two entries are read.
    ASSERT_EQ(sheet_->helpCalls().size(), 2u);
    EXPECT_EQ(sheet_->helpCalls()[0].data, 1245u) << "text mark edited";
    EXPECT_EQ(sheet_->helpCalls()[1].data, 1278u) << "new bitmap mark";
}

}  // namespace
