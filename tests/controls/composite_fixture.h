// The spin box and the sliders in a parent that acts as their dialog: it
// answers WM_GETFONT with a font of its own, notes the item of each WM_HELP
// it receives, and, as the dialogs do, writes the spin box's formatted
// value into the buddy when a step is notified.
#pragma once

#include <string>
#include <vector>

#include "controls_fixture.h"

namespace ctltest {

constexpr int kBuddyId = 40;
constexpr int kSpinId = 50;

struct DialogSide {
    HFONT font = nullptr;
    std::vector<HANDLE> helpItems;
    bool rewriteBuddy = false;
};
inline DialogSide g_dialog;

inline std::u16string TextOf(HWND hwnd) {
    WCHAR text[64] = {};
    GetWindowTextW(hwnd, text, 64);
    return text;
}

inline LRESULT CALLBACK DialogSideProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_GETFONT: return reinterpret_cast<LRESULT>(g_dialog.font);
    case WM_HELP:
        g_dialog.helpItems.push_back(reinterpret_cast<HELPINFO*>(l)->hItemHandle);
        return TRUE;
    case WM_COMMAND:
        if (g_dialog.rewriteBuddy && LOWORD(w) == kBuddyId && HIWORD(l) == ZCN_VALUECHANGED) {
            WCHAR text[32];
            SendMessageW(GetDlgItem(h, kSpinId), ZCM_FORMATVALUE, 0,
                         reinterpret_cast<LPARAM>(text));
            SetWindowTextW(GetDlgItem(h, kBuddyId), text);
        }
        return 0;
    default: return DefWindowProcW(h, m, w, l);
    }
}

class CompositeTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        g_dialog = DialogSide{};
        LOGFONTW lf{};
        lf.lfHeight = -11;
        g_dialog.font = CreateFontIndirectW(&lf);
        ASSERT_NE(g_dialog.font, nullptr);
        SetWindowLongPtrW(Parent(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DialogSideProc));
        // The parent paints first: its later paints would cover the
        // controls, which paint at once when they change.
        winplat::RunUntilIdle();
    }
    void TearDown() override {
        if (parent_) DestroyWindow(parent_);
        parent_ = nullptr;
        DeleteObject(g_dialog.font);
        g_dialog = DialogSide{};
        ControlsTest::TearDown();
    }

    static LRESULT Send(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) {
        return SendMessageW(h, m, w, l);
    }
    static WPARAM Signed(int v) { return static_cast<WPARAM>(static_cast<INT_PTR>(v)); }

    // A left click at a client point of a window, the queue run after each.
    static void Click(HWND h, int x, int y) {
        Press(h, x, y);
        Release(h, x, y);
    }
    static void Press(HWND h, int x, int y) {
        winplat::InjectMousePress(winplat::MouseButton::Left, winplat::ScreenPoint(h, x, y));
        winplat::RunUntilIdle();
    }
    static void Release(HWND h, int x, int y) {
        winplat::InjectMouseRelease(winplat::MouseButton::Left, winplat::ScreenPoint(h, x, y));
        winplat::RunUntilIdle();
    }
    static void MoveTo(HWND h, int x, int y) {
        winplat::InjectMouseMove(winplat::ScreenPoint(h, x, y));
        winplat::RunUntilIdle();
    }
    static void Advance(DWORD ms) {
        winplat::AdvanceClock(ms);
        winplat::RunUntilIdle();
    }

    // The posted messages of one kind the parent received.
    static std::vector<winplat::RecordedMessage> Posted(UINT message) {
        std::vector<winplat::RecordedMessage> out;
        for (const auto& m : winplat::RecordedMessages())
            if (m.message == message && m.posted) out.push_back(m);
        return out;
    }
    // The values of the ZCN_VALUECHANGED the parent received.
    static std::vector<int> Notified(int id) {
        std::vector<int> out;
        for (const auto& m : Posted(ZCN_VALUECHANGED)) {
            EXPECT_EQ(m.wParam, static_cast<WPARAM>(id));
            out.push_back(static_cast<int>(m.lParam));
        }
        return out;
    }
};

}  // namespace ctltest
