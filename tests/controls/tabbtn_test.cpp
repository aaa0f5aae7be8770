// The multi-row tab strip: its layout into rows, keys and clicks posting
// the chosen tab, painting with the current row at the bottom, and the
// arrays under failing allocations.
#include <gtest/gtest.h>

#include <vector>

#include "controls_fixture.h"
#include "tabs/tabs.h"

namespace ctltest {
namespace {

using ctls::LayoutTabRows;
using ctls::RowTableEntries;

TEST(TabLayoutTest, RowsFromTextWidthsAndStripWidth) {
    const struct {
        std::vector<WORD> texts;
        LONG width;
        int result;
        std::vector<WORD> tabs;
        std::vector<WORD> rows;
    } cases[] = {
        // 2 + 3 x 64 = 194 fits 196: one row, unstretched.
        {{40, 40, 40}, 200, 1, {64, 64, 64}, {1, 0, 3}},
        // 146 available: {0, 1} share 18 spare pixels, {2} takes 82.
        {{40, 40, 40}, 150, 2, {73, 73, 146}, {2, 0, 2, 3}},
        {{40, 40, 40, 40, 40}, 150, 3, {73, 73, 73, 73, 146}, {3, 0, 2, 4, 5}},
        // A tab wider than the strip takes a row of its own.
        {{300, 40}, 150, 3, {146, 146}, {2, 0, 1, 2}},
        {{300}, 60, 6, {56}, {1, 0, 1}},
        // Under 5 pixels nothing is available: one row.
        {{40, 40}, 4, 1, {64, 64}, {1, 0, 2}},
        {{40, 40}, 0, 1, {64, 64}, {1, 0, 2}},
        {{}, 100, 1, {}, {1, 0, 0}},
        {{}, 5, 3, {}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.texts.size());
        std::vector<WORD> tabs(n + 1, 0xEEEE), rows(RowTableEntries(n), 0xEEEE);
        EXPECT_EQ(LayoutTabRows(c.texts.data(), n, c.width, tabs.data(), rows.data()), c.result)
            << n << " tabs in " << c.width;
        tabs.resize(n);
        rows.resize(c.rows.size());
        EXPECT_EQ(tabs, c.tabs) << n << " tabs in " << c.width;
        EXPECT_EQ(rows, c.rows) << n << " tabs in " << c.width;
    }
}

constexpr int kStripId = 30;

class TabStripTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        create_ = Fn<PFN_ZMLCREATEWINDOW>("ZmlCreateTabBtnWindow");
        LOGFONTW lf{};
        lf.lfHeight = -11;
        font_ = CreateFontIndirectW(&lf);
        ASSERT_NE(font_, nullptr);
        Parent();
        winplat::RunUntilIdle();
    }
    void TearDown() override {
        if (parent_) DestroyWindow(parent_);
        parent_ = nullptr;
        DeleteObject(font_);
        ControlsTest::TearDown();
    }

    // A strip of tabs named "Tab" wide enough for two of them; T is a tab's
    // unstretched width, measured as the strip measures.
    HWND Strip(LONG width, int tabs, bool layout = true) {
        const RECT box{10, 10, 10 + width, 50};
        HWND s = create_(Parent(), kStripId, 0, u"", &box);
        EXPECT_NE(s, nullptr);
        SendMessageW(s, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        for (int i = 0; i < tabs; ++i)
            SendMessageW(s, ZCM_ADDTAB, 0, reinterpret_cast<LPARAM>(u"Tab"));
        if (layout) rowsEstimate_ = SendMessageW(s, ZCM_LAYOUTTABS, 0, 0);
        winplat::RunUntilIdle();
        return s;
    }
    LONG TabWidth() {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font_);
        LONG sum = 0;
        for (char16_t ch : std::u16string(u"Tab")) {
            INT w = 0;
            GetCharWidth32W(dc, ch, ch, &w);
            sum += w - 1;
        }
        SelectObject(dc, old);
        DeleteDC(dc);
        return sum + 24;
    }
    // The tab indexes of the WM_COMMAND the parent was posted.
    std::vector<int> Chosen(HWND strip) {
        std::vector<int> out;
        for (const auto& m : winplat::RecordedMessages()) {
            if (m.message != WM_COMMAND || !m.posted) continue;
            EXPECT_EQ(LOWORD(m.wParam), kStripId);
            EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(strip));
            out.push_back(HIWORD(m.wParam));
        }
        winplat::ClearRecordedMessages();
        return out;
    }
    static void Key(HWND s, UINT vk) {
        SendMessageW(s, WM_KEYDOWN, vk, 0);
        winplat::RunUntilIdle();
    }
    static void ClickAt(HWND s, int x, int y) {
        SendMessageW(s, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        winplat::RunUntilIdle();
    }

    PFN_ZMLCREATEWINDOW create_ = nullptr;
    HFONT font_ = nullptr;
    LRESULT rowsEstimate_ = 0;
};

TEST_F(TabStripTest, CreatorAndPlainMessages) {
    const RECT box{10, 10, 110, 40};
    HWND s = create_(Parent(), 0xFFF0, 0, u"", &box);
    ASSERT_NE(s, nullptr);
    LONG style = GetWindowLongW(s, GWL_STYLE);
    EXPECT_EQ(style & 0x50010000, 0x50010000);
    EXPECT_EQ(GetWindowLongPtrW(s, GWLP_ID), -16);
    RECT r;
    GetClientRect(s, &r);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 30);
    EXPECT_EQ(SendMessageW(s, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    EXPECT_EQ(SendMessageW(s, ZCM_GETTABCOUNT, 0, 0), 0);
    std::u16string longText(40, u'x');
    SendMessageW(s, ZCM_ADDTAB, 0, reinterpret_cast<LPARAM>(longText.c_str()));
    SendMessageW(s, ZCM_ADDTAB, 0, reinterpret_cast<LPARAM>(u""));
    EXPECT_EQ(SendMessageW(s, ZCM_GETTABCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(s, ZCM_LAYOUTTABS, 0, 0) >= 1, true);
    Picture(s);
    DestroyWindow(s);
}

TEST_F(TabStripTest, LayoutOfTheWindowFollowsItsWidth) {
    const LONG T = TabWidth();
    HWND one = Strip(3 * T + 7, 3);
    EXPECT_EQ(rowsEstimate_, 1);
    DestroyWindow(one);
    HWND two = Strip(2 * T + 14, 3);  // 2 T + 10 available
    EXPECT_EQ(rowsEstimate_, 2);
    DestroyWindow(two);
}

TEST_F(TabStripTest, KeysPostTheirTargetTab) {
    const LONG T = TabWidth();
    HWND s = Strip(2 * T + 14, 3);
    winplat::RecordMessages(Parent());
    Key(s, VK_LEFT);
    EXPECT_EQ(Chosen(s), std::vector<int>{0}) << "tab 0 kept and posted";
    Key(s, VK_RIGHT);
    Key(s, VK_RIGHT);
    Key(s, VK_RIGHT);
    EXPECT_EQ(Chosen(s), (std::vector<int>{1, 2, 2}));
    Key(s, 'A');
    EXPECT_EQ(Chosen(s), std::vector<int>{2});
    // Row {2} is drawn above row {0, 1}: from tab 2, whose centre is T + 5
    // from the row's start, the first tab of row 0 ending past it is 1.
    Key(s, VK_UP);
    EXPECT_EQ(Chosen(s), std::vector<int>{1});
    // From tab 1 (centre 1.5 (T + 5)) up to row {2}, whose one tab ends at 2 T + 10.
    Key(s, VK_UP);
    EXPECT_EQ(Chosen(s), std::vector<int>{2});
    // From tab 0 (centre (T + 5) / 2).
    SendMessageW(s, ZCM_SETCURTAB, 0, 0);
    Key(s, VK_UP);
    EXPECT_EQ(Chosen(s), std::vector<int>{2});
}

TEST_F(TabStripTest, UpInOneRowActsLikeAnyKey) {
    const LONG T = TabWidth();
    HWND s = Strip(3 * T + 7, 3);
    SendMessageW(s, ZCM_SETCURTAB, 1, 0);
    winplat::RecordMessages(Parent());
    Key(s, VK_UP);
    EXPECT_EQ(Chosen(s), std::vector<int>{1});
}

TEST_F(TabStripTest, SetCurTabPostsNothingAndAnyIndexIsSafe) {
    const LONG T = TabWidth();
    HWND s = Strip(2 * T + 14, 3);
    winplat::RecordMessages(Parent());
    EXPECT_EQ(SendMessageW(s, ZCM_SETCURTAB, 2, 0), 0);
    winplat::RunUntilIdle();
    EXPECT_TRUE(Chosen(s).empty());
    SendMessageW(s, ZCM_SETCURTAB, 500, 0);
    Picture(s);
    Key(s, VK_UP);
    EXPECT_EQ(Chosen(s), std::vector<int>{2}) << "held to the last tab";
    SendMessageW(s, ZCM_SETCURTAB, 500, 0);
    Key(s, VK_RIGHT);
    EXPECT_EQ(Chosen(s), std::vector<int>{2});
}

TEST_F(TabStripTest, ClicksMapBandsToRows) {
    const LONG T = TabWidth();
    HWND s = Strip(2 * T + 14, 3);  // client 40 high: bands 0-19 and 20-39
    winplat::RecordMessages(Parent());
    // Current tab 0: row 0 at the bottom, row 1 ({2}) above.
    ClickAt(s, 10, 5);
    EXPECT_EQ(Chosen(s), std::vector<int>{2});
    EXPECT_EQ(GetFocus(), s);
    // Now row 1 is at the bottom and row 0 on top.
    ClickAt(s, 2 + (T + 5) + 3, 5);
    EXPECT_EQ(Chosen(s), std::vector<int>{1});
    ClickAt(s, 5, 30);
    EXPECT_EQ(Chosen(s), std::vector<int>{0});
    // Before the first tab's left end and past the row's last tab.
    ClickAt(s, 1, 30);
    EXPECT_EQ(Chosen(s), std::vector<int>{0});
    HWND single = Strip(3 * T + 40, 3);
    ClickAt(single, 3 * T + 20, 30);
    EXPECT_TRUE(Chosen(single).empty());
}

// In the current row the tabs stand on a highlight base line, the current
// tab excepted; a single row's line runs on to the right edge.
TEST_F(TabStripTest, TheCurrentTabOpensOntoThePage) {
    const LONG T = TabWidth();
    HWND s = Strip(2 * T + 14, 3);
    winplat::WindowPicture p = Picture(s);
    const LONG base = p.cy - 1;
    EXPECT_NE(p.At(2 + T / 2, base), kHighlight) << "current tab 0 in the bottom band";
    EXPECT_EQ(p.At(2 + (T + 5) + T / 2, base), kHighlight);
    SendMessageW(s, ZCM_SETCURTAB, 2, 0);
    p = Picture(s);
    EXPECT_NE(p.At(2 + T, base), kHighlight) << "tab 2's row now at the bottom";
    DestroyWindow(s);
    HWND single = Strip(3 * T + 40, 3);
    p = Picture(single);
    EXPECT_EQ(p.At(p.cx - 3, p.cy - 1), kHighlight);
}

TEST_F(TabStripTest, OversizeTabsAndPaintsBeforeALayout) {
    // No layout yet: one unstretched row.
    HWND s = Strip(60, 3, false);
    Picture(s);
    winplat::RecordMessages(Parent());
    const LONG T = TabWidth();
    ClickAt(s, 2 + T + 2, 30);
    EXPECT_EQ(Chosen(s), std::vector<int>{1});
    // Laid out, every tab wider than the strip takes a row.
    EXPECT_EQ(SendMessageW(s, ZCM_LAYOUTTABS, 0, 0) > 1, true);
    Picture(s);
    Key(s, VK_UP);
    EXPECT_EQ(Chosen(s).size(), 1u);
    HWND narrow = Strip(3, 2);
    EXPECT_EQ(rowsEstimate_, 1);
    Picture(narrow);
}

TEST_F(TabStripTest, FailedGrowthKeepsTheTabs) {
    const LONG T = TabWidth();
    HWND s = Strip(2 * T + 14, 2);
    const size_t blocks = winplat::LiveHeapBlocks();
    for (unsigned long n = 1; n <= 4; ++n) {
        winplat::FailHeapAt(n);
        SendMessageW(s, ZCM_ADDTAB, 0, reinterpret_cast<LPARAM>(u"Tab"));
        winplat::FailHeapAt(0);
        EXPECT_EQ(SendMessageW(s, ZCM_GETTABCOUNT, 0, 0), 2) << n;
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks) << n;
    }
    SendMessageW(s, ZCM_ADDTAB, 0, reinterpret_cast<LPARAM>(u"Tab"));
    EXPECT_EQ(SendMessageW(s, ZCM_GETTABCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(s, ZCM_LAYOUTTABS, 0, 0), 2);
    // A second layout frees the first one's tables.
    const size_t laidOut = winplat::LiveHeapBlocks();
    EXPECT_EQ(SendMessageW(s, ZCM_LAYOUTTABS, 0, 0), 2);
    EXPECT_EQ(winplat::LiveHeapBlocks(), laidOut);
    winplat::FailHeapAt(1);
    SendMessageW(s, ZCM_LAYOUTTABS, 0, 0);
    winplat::FailHeapAt(0);
    EXPECT_EQ(winplat::LiveHeapBlocks(), laidOut) << "a failed layout keeps the last";
    winplat::RecordMessages(Parent());
    Key(s, VK_UP);
    EXPECT_EQ(Chosen(s), std::vector<int>{2});
    DestroyWindow(s);
    EXPECT_LT(winplat::LiveHeapBlocks(), blocks);
}

TEST_F(TabStripTest, FocusDrawsAFocusRectangle) {
    const LONG T = TabWidth();
    HWND s = Strip(3 * T + 7, 3);
    winplat::WindowPicture before = Picture(s);
    SetFocus(s);
    winplat::RunUntilIdle();
    winplat::WindowPicture focused = Picture(s);
    EXPECT_NE(before.pixels, focused.pixels);
    SetFocus(Parent());
    winplat::RunUntilIdle();
    EXPECT_EQ(Picture(s).pixels, before.pixels);
}

}  // namespace
}  // namespace ctltest
