// The rows of the font-substitution dialog: face catalogues of several
// sizes, the scroll bar's codes, the boxes beside rows without a face, the
// defaults button, the lockdown of K10, the drawing of the rows and help.
#include <prsht.h>

#include <algorithm>

#include "fontsubst_fixture.h"

namespace fonttest {
namespace {

using tqtest::SheetView;
using winplat::step::Click;

// Ties each face's stored code to its index, so the codes beside any scroll position can be worked
// out without reading the table. The codes repeat every ten faces.
class FontRowsTest : public FontSubstTest {
protected:
    // Faces "Face 0" ... "Face n-1"; face i stored with the code of box
    // item 1 + i % 10.
    void UseNumberedFaces(int n) {
        std::vector<std::u16string> faces;
        std::vector<Entry> stored;
        for (int i = 0; i < n; ++i) {
            faces.push_back(Face(i));
            // The 1 skips the "no substitution" item, so every face has a real code: face 0 gets
            // 0, face 1 gets 4, and face 12 gets kCodes[3], which is 8.
            stored.push_back({Face(i), kCodes[1 + i % 10]});
        }
        UseFaces(faces);
        // With no faces the printer data is left as it stands, so a caller that passes 0 has to
        // clear older values first.
        if (!stored.empty()) StoreEntries(stored);
    }
    static std::u16string Face(int i) {
        std::string s = "Face " + std::to_string(i);
        return std::u16string(s.begin(), s.end());
    }
    // The codes the boxes should show with row `top` first.
    static std::vector<LONG_PTR> ExpectedCodes(int n, int top) {
        // Rows past the last face expect -1, an empty box. Three faces from the top give 0, 4, 8
        // and four times -1; 40 faces with row 33 first give 12, 16, 20, 24, 32, 36, 40.
        std::vector<LONG_PTR> codes;
        for (int i = 0; i < kRows; ++i)
            codes.push_back(top + i < n ? kCodes[1 + (top + i) % 10] : -1);
        return codes;
    }
};

int TopRow(const SheetView& v) {
    return static_cast<int>(SendMessageW(v.Control(kList), LB_GETTOPINDEX, 0, 0));
}

// The last first row: seven rows from the end, or as far as the list
// itself goes when it shows more rows than there are boxes.
int LastTop(const SheetView& v, int faces) {
    RECT client{};
    GetClientRect(v.Control(kList), &client);
    int height = static_cast<int>(SendMessageW(v.Control(kList), LB_GETITEMHEIGHT, 0, 0));
    // A height that is not positive would break the division, so the number of boxes stands in for
    // it.
    int shown = height > 0 ? static_cast<int>(client.bottom) / height : kRows;
    // With 40 faces and seven rows shown the result is 33; a list with room for eight stops at 32.
    // Fewer faces than rows give 0, not a negative row.
    return std::max(0, faces - std::max(shown, kRows));
}

// Builds the message a scroll bar sends its parent: code in the low word, position in the high
// word, the bar's handle in lParam. SendMessageW returns only once the dialog has handled it, so
// callers can check the rows straight away.
void SendScroll(const SheetView& v, int code, int pos) {
    SendMessageW(v.window(), WM_VSCROLL, MAKEWPARAM(code, pos),
                 reinterpret_cast<LPARAM>(v.Control(kScroll)));
}

TEST_F(FontRowsTest, RowsAndScrollRangeFollowTheCatalogue) {
    // No faces, fewer than the boxes, exactly as many, and more. Only the last can scroll, with a
    // range of 0 to 33.
    for (int n : {0, 3, 7, 40}) {
        SCOPED_TRACE(n);
        SetUpFreshPrinterData();
        UseNumberedFaces(n);
        RunDialog({sheet_->CheckStep([&](const SheetView& v) {
                       EXPECT_EQ(v.ItemCount(kList), n);
                       int low = -1, high = -1;
                       GetScrollRange(v.Control(kScroll), SB_CTL, &low, &high);
                       EXPECT_EQ(low, 0);
                       EXPECT_EQ(high, n > kRows ? n - kRows : 0);
                       RECT client{};
                       GetClientRect(v.Control(kList), &client);
                       // A row has to be a seventh of the list's height, or the faces would drift
                       // away from the boxes beside them.
                       EXPECT_EQ(SendMessageW(v.Control(kList), LB_GETITEMHEIGHT, 0, 0),
                                 client.bottom / kRows);
                       EXPECT_EQ(BoxCodes(v), ExpectedCodes(n, 0));
                   }),
                   Click(IDCANCEL)});
    }
}

TEST_F(FontRowsTest, EveryScrollCodeMovesTheRowsWithinRange) {
    // Each case scrolls to `start`, sends `code` with `pos`, and expects `top` as the first row. A
    // page is seven rows, so page down from 1 gives 8. Moves past an end stop there: page down
    // from 30 gives 33, page up from 3 gives 0, and a thumb at 50 gives 33. With seven faces or
    // fewer no code moves anything.
    struct Case {
        int faces;
        int start;
        int code;
        int pos;
        int top;
    } cases[] = {
        {40, 0, SB_LINEUP, 0, 0},       {40, 0, SB_LINEDOWN, 0, 1},
        {40, 1, SB_PAGEDOWN, 0, 8},     {40, 8, SB_PAGEUP, 0, 1},
        {40, 3, SB_PAGEUP, 0, 0},       {40, 30, SB_PAGEDOWN, 0, 33},
        {40, 33, SB_LINEDOWN, 0, 33},   {40, 5, SB_BOTTOM, 0, 33},
        {40, 20, SB_TOP, 0, 0},         {40, 0, SB_THUMBPOSITION, 20, 20},
        {40, 0, SB_THUMBTRACK, 50, 33}, {40, 20, SB_ENDSCROLL, 0, 20},
        {3, 0, SB_LINEDOWN, 0, 0},      {3, 0, SB_PAGEDOWN, 0, 0},
        {3, 0, SB_BOTTOM, 0, 0},        {3, 0, SB_THUMBPOSITION, 2, 0},
        {7, 0, SB_LINEDOWN, 0, 0},      {0, 0, SB_BOTTOM, 0, 0},
    };
    // No case has -1 faces, so the first one sets up its data. Later cases with the same number of
    // faces reuse it, which works because each dialog ends in Cancel and leaves the table alone.
    int faces = -1;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.faces) + " faces, code " + std::to_string(k.code) + " from " +
                     std::to_string(k.start));
        if (k.faces != faces) {
            SetUpFreshPrinterData();
            UseNumberedFaces(k.faces);
            faces = k.faces;
        }
        RunDialog({sheet_->CheckStep([&](const SheetView& v) {
                       int last = LastTop(v, k.faces);
                       // The table assumes seven visible rows. Where the list shows more, its last
                       // first row is lower, and both positions are capped to match.
                       int start = std::min(k.start, last), top = std::min(k.top, last);
                       if (start) SendScroll(v, SB_THUMBPOSITION, start);
                       // A failed ASSERT leaves only this lambda; the script still goes on to
                       // Cancel and closes the dialog.
                       ASSERT_EQ(TopRow(v), start);
                       SendScroll(v, k.code, k.pos);
                       EXPECT_EQ(TopRow(v), top);
                       // The list, the scroll bar and the boxes each hold their own idea of the
                       // position, so all three are compared with the same row.
                       EXPECT_EQ(GetScrollPos(v.Control(kScroll), SB_CTL), top);
                       EXPECT_EQ(BoxCodes(v), ExpectedCodes(k.faces, top));
                   }),
                   Click(IDCANCEL)});
    }
}

TEST_F(FontRowsTest, TheScrollBarsArrowsScrollTheRows) {
    UseNumberedFaces(40);
    RunDialog({sheet_->CheckStep([&](const SheetView& v) {
                   RECT r{};
                   GetClientRect(v.Control(kScroll), &r);
                   // Two pixels above the bottom edge, halfway across: a point on the down arrow,
                   // which should move the rows by one.
                   POINT below{r.right / 2, r.bottom - 2};
                   winplat::InjectMousePress(
                       winplat::MouseButton::Left,
                       winplat::ScreenPoint(v.Control(kScroll), below.x, below.y));
                   winplat::InjectMouseRelease(
                       winplat::MouseButton::Left,
                       winplat::ScreenPoint(v.Control(kScroll), below.x, below.y));
               }),
               sheet_->CheckStep([&](const SheetView& v) {
                   // Checked in a step of its own, after the one that injects the click, so that
                   // the dialog can handle the mouse input in between.
                   EXPECT_EQ(TopRow(v), 1);
                   EXPECT_EQ(BoxCodes(v), ExpectedCodes(40, 1));
               }),
               Click(IDCANCEL)});
}

TEST_F(FontRowsTest, ABoxWithScrolledRowsStoresForTheFaceBesideIt) {
    UseNumberedFaces(40);
    RunDialog({sheet_->CheckStep([&](const SheetView& v) { SendScroll(v, SB_THUMBPOSITION, 10); }),
               winplat::step::ChooseData(kFirstBox + 2, kNone), Click(IDOK)});
    // With row 10 first, the third box stands beside face 12. Clearing it leaves 39 of the 40
    // entries: those before it keep their index and those after it move up by one, so index 12 now
    // holds face 13.
    std::vector<Entry> entries = Read().Entries();
    ASSERT_EQ(entries.size(), 39u);
    EXPECT_EQ(entries[11].face, Face(11));
    EXPECT_EQ(entries[12].face, Face(13)) << "face 12 has no substitute";
}

TEST_F(FontRowsTest, BoxesBesideRowsWithoutAFaceStoreNothing) {
    UseNumberedFaces(3);
    std::vector<LONG_PTR> shown;
    RunDialog({winplat::step::ChooseData(kFirstBox + 4, 8),
               sheet_->CheckStep([&](const SheetView& v) {
                   // The fifth box has no face beside it. The choice made there must be gone
                   // again, with the box back at -1 and no row selected in the list.
                   shown = BoxCodes(v);
                   EXPECT_EQ(SendMessageW(v.Control(kList), LB_GETCURSEL, 0, 0), LB_ERR);
               }),
               Click(IDOK)});
    EXPECT_EQ(shown, ExpectedCodes(3, 0));
    Stored s = Read();
    // OK still writes the three real faces, with no entry for the choice made beside the empty
    // row.
    EXPECT_EQ(s.Count(), 3u);
    EXPECT_EQ(s.Entries().size(), 3u);
}

TEST_F(FontRowsTest, TheDefaultsButtonShowsTheDefaultsOfInstalledFaces) {
    struct Case {
        std::vector<std::u16string> faces;
        std::vector<LONG_PTR> shown;
    } cases[] = {
        {{u"Verdana", u"Face X", u"Times New Roman", u"Tahoma"}, {40, kNone, 4, 36, -1, -1, -1}},
        {{u"Face X", u"Face Y"}, {kNone, kNone, -1, -1, -1, -1, -1}},
    };
    for (const Case& k : cases) {
        UseFaces(k.faces);
        // Gives Face X a substitute that the button has to clear, since it has no default: its box
        // must go from 12 to kNone.
        StoreEntries({{u"Face X", 12}});
        std::vector<LONG_PTR> shown;
        bool focusKept = false;
        RunDialog({Click(kDefaults), sheet_->CheckStep([&](const SheetView& v) {
                       shown = BoxCodes(v);
                       // The button refills the boxes, and the focus must stay on it rather than
                       // move to one of them.
                       focusKept = GetFocus() == v.Control(kDefaults);
                   }),
                   Click(IDOK)});
        EXPECT_EQ(shown, k.shown);
        EXPECT_TRUE(focusKept);
    }
}

TEST_F(FontRowsTest, ChoosingARowFocusesItsBox) {
    UseNumberedFaces(10);
    // The list is not scrolled, so row 2 lies beside the box with the same offset.
    RunDialog({winplat::step::Choose(kList, 2), sheet_->CheckStep([&](const SheetView& v) {
                   EXPECT_EQ(GetFocus(), v.Control(kFirstBox + 2));
               }),
               Click(IDCANCEL)});
}

// A K10 sheet of a user without the right to change the printer, on a
// printer handle that may not set printer data.
TEST_F(FontRowsTest, K10WithoutTheRightToChangeThePrinter) {
    sheet_->UseModel(MODEL_K10);
    StoreEntries({{u"Arial", 12}});
    Stored before = Read();
    // Asks for the right to use the printer but not to administer it, so SetPrinterDataW is
    // refused on this handle.
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE user = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(sheet_->printerName().c_str()), &user, &use));
    HANDLE admin = nullptr;
    // Runs as the first queued step, so the dialog and the Fonts page after it both work with the
    // restricted handle. The original is kept in `admin` for the last Check to put back.
    sheet_->Check([&](const SheetView& v) {
        admin = v.Context()->ucPrinter;
        v.Context()->ucPrinter = user;
    });
    INT_PTR result = -1;
    OpenDialogStep({sheet_->CheckStep([&](const SheetView& v) {
                        // The range takes in the list, the seven boxes, the scroll bar and the
                        // defaults button.
                        for (int id = 1201; id <= 1212; ++id) EXPECT_FALSE(v.Enabled(id)) << id;
                        EXPECT_EQ(BoxCode(v, 0), 12);
                        // A change made all the same is refused by the printer.
                        SendMessageW(v.Control(kFirstBox), CB_SETCURSEL, 4, 0);
                        SendMessageW(v.window(), WM_COMMAND, MAKEWPARAM(kFirstBox, CBN_SELCHANGE),
                                     reinterpret_cast<LPARAM>(v.Control(kFirstBox)));
                    }),
                    Click(IDOK)},
                   &result);
    sheet_->SwitchPage(kFontsPage)
        .Check([&](const SheetView& v) {
            EXPECT_FALSE(v.Enabled(kFirstBox));
            EXPECT_FALSE(v.Enabled(kDefaults));
        })
        .Check([&](const SheetView& v) { v.Context()->ucPrinter = admin; })
        .Cancel();
    // Everything queued above runs inside this call. The flag tells the sheet that the user may
    // not change the settings.
    sheet_->ShowDeviceSheet(DPS_NOPERMISSION);
    // The test opened this handle and closes it, but only after the sheet has ended and the
    // context has its own handle back.
    ClosePrinter(user);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(sheet_->failures().empty());
    EXPECT_TRUE(sheet_->messageBoxes().empty());
    EXPECT_EQ(Read(), before);
}

TEST_F(FontRowsTest, TheSelectedRowIsDrawnHighlighted) {
    UseNumberedFaces(10);
    RunDialog({winplat::step::Choose(kList, 1), sheet_->CheckStep([&](const SheetView& v) {
                   winplat::WindowPicture picture;
                   ASSERT_TRUE(winplat::TakeWindowPicture(v.Control(kList), false, &picture));
                   LONG row =
                       static_cast<LONG>(SendMessageW(v.Control(kList), LB_GETITEMHEIGHT, 0, 0));
                   ASSERT_GT(row, 0);
                   COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
                   // Samples near the right edge, one pixel below the top of a row: y = row + 1
                   // lies in the chosen row 1, while 1 and 2 * row + 1 lie in the rows above and
                   // below, which must stay plain.
                   EXPECT_EQ(picture.At(picture.cx - 2, row + 1), highlight);
                   EXPECT_NE(picture.At(picture.cx - 2, 1), highlight);
                   EXPECT_NE(picture.At(picture.cx - 2, 2 * row + 1), highlight);
                   int text = 0;
                   // Counts pixels in the left half of row 1 only. One match is enough, so the
                   // check does not depend on the font or the shape of the letters.
                   for (LONG y = row; y < 2 * row; ++y)
                       for (LONG x = 0; x < picture.cx / 2; ++x)
                           text += picture.At(x, y) == GetSysColor(COLOR_HIGHLIGHTTEXT);
                   EXPECT_GT(text, 0) << "the face name in the highlight text colour";
               }),
               Click(IDCANCEL)});
}

TEST_F(FontRowsTest, HelpTopicsByModel) {
    struct Case {
        int model;
        ULONG_PTR topic;
    } cases[] = {{MODEL_K10, 1218}, {MODEL_A30, 1218}, {MODEL_C10, 1145}, {MODEL_A10, 16}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model);
        sheet_->UseModel(k.model);
        // Help leaves the dialog open, so the script still needs Cancel to end it.
        RunDialog({Click(1215), Click(IDCANCEL)});
        ASSERT_FALSE(sheet_->helpCalls().empty());
        EXPECT_EQ(sheet_->helpCalls().back().command, UINT{HELP_CONTEXT});
        EXPECT_EQ(sheet_->helpCalls().back().data, k.topic);
    }
}

// On K30 the defaults button goes 60 pixels lower and the picture and the
// description 57.
TEST_F(FontRowsTest, K30PlacesTheDefaultsAndTheDescriptionLower) {
    // Opens the dialog once for the given model and returns the top edges of the defaults button,
    // 1213 and 1214, in that order.
    auto tops = [&](int model) {
        sheet_->UseModel(model);
        std::vector<LONG> found;
        RunDialog({sheet_->CheckStep([&](const SheetView& v) {
                       for (int id : {kDefaults, 1213, 1214}) {
                           RECT r{};
                           GetWindowRect(v.Control(id), &r);
                           // Turns screen coordinates into the dialog's own, treating the RECT as
                           // two points, so that where the dialog opens on the screen does not
                           // affect the result.
                           MapWindowPoints(nullptr, v.window(), reinterpret_cast<LPPOINT>(&r), 2);
                           found.push_back(r.top);
                       }
                   }),
                   Click(IDCANCEL)});
        return found;
    };
    std::vector<LONG> k10 = tops(MODEL_K10), k30 = tops(MODEL_K30);
    // If the check step did not run, the vector is empty and the indexing below would read past
    // its end.
    ASSERT_EQ(k10.size(), 3u);
    ASSERT_EQ(k30.size(), 3u);
    // Compares the two models with each other rather than with fixed positions, so a change of the
    // template that moves both alike does not matter.
    EXPECT_EQ(k30[0] - k10[0], 60);
    EXPECT_EQ(k30[1] - k10[1], 57);
    EXPECT_EQ(k30[2] - k10[2], 57);
}

}  // namespace
}  // namespace fonttest
