// A fresh window system per test, classes whose procedures answer as a test
// asks, and recorded message sequences to compare.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <vector>

#include "windows.h"
#include "winplat_test.h"

namespace wintest {

// Put in the last error before a call, to tell a call that leaves it alone from one that sets it,
// even to zero.
constexpr DWORD kSentinel = 0xdeadbeef;
// Used both to register classes and to create windows, so that the class lookup matches.
inline const HINSTANCE kInstance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));

// One delivered message, as compared in sequences.
struct Seen {
    HWND hwnd;
    UINT message;
    // False for a message sent straight to the procedure, true for one taken from the queue. The
    // default lets expected lists leave it out for sent messages.
    bool posted = false;
    bool operator==(const Seen& o) const {
        return hwnd == o.hwnd && message == o.message && posted == o.posted;
    }
};

// Lets GoogleTest print readable sequences on failure. The switch back to decimal matters because
// hex stays set on a stream.
inline std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{" << s.hwnd << ", 0x" << std::hex << s.message << std::dec
              << (s.posted ? ", posted}" : "}");
}

// Answers of the test procedure for one window, by message; others go to
// DefWindowProcW.
inline std::map<HWND, std::map<UINT, LRESULT>>& Answers() {
    // A static inside an inline function gives all test sources the same map.
    static std::map<HWND, std::map<UINT, LRESULT>> answers;
    return answers;
}

// Looks up with find, not operator[], so that messages to a window without answers add no entries
// to the map.
inline LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto w = Answers().find(hwnd);
    if (w != Answers().end()) {
        auto a = w->second.find(msg);
        if (a != w->second.end()) return a->second;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

inline LRESULT CALLBACK RefuseCreateProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // An answer of -1 to WM_CREATE makes CreateWindowExW destroy the window and return null.
    return msg == WM_CREATE ? -1 : DefWindowProcW(hwnd, msg, wp, lp);
}

inline LRESULT CALLBACK RefuseNcCreateProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Fails creation one step earlier, before WM_CREATE is sent.
    return msg == WM_NCCREATE ? FALSE : DefWindowProcW(hwnd, msg, wp, lp);
}

// Answers HTTRANSPARENT, as statics and group boxes do.
inline LRESULT CALLBACK TransparentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return msg == WM_NCHITTEST ? HTTRANSPARENT : DefWindowProcW(hwnd, msg, wp, lp);
}

class WindowTest : public ::testing::Test {
protected:
    // Resets before registering, so each test starts with the same classes whatever ran before it.
    // A derived fixture must call this before adding its own.
    void SetUp() override {
        winplat::ResetWindowSystem();
        Answers().clear();
        // Plain, the default class of Top and Child, reserves 6 extra bytes in each window.
        Register(u"Plain", TestProc, 0, 6);
        Register(u"Brushed", TestProc, 0, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        Register(u"Dbl", TestProc, CS_DBLCLKS, 0);
        Register(u"RefuseCreate", RefuseCreateProc, 0, 0);
        Register(u"RefuseNcCreate", RefuseNcCreateProc, 0, 0);
        Register(u"Transparent", TransparentProc, 0, 0);
    }
    void TearDown() override {
        // Tests may leave windows open; the reset removes them, and the count below proves that
        // none survived. Answers are keyed by handle, so old entries could otherwise apply to a
        // later window with the same handle value.
        winplat::ResetWindowSystem();
        Answers().clear();
        EXPECT_EQ(winplat::LiveWindows(), 0u);
    }

    static void Register(LPCWSTR name, WNDPROC proc, UINT style, int extra,
                         HBRUSH brush = nullptr) {
        WNDCLASSW wc{
            style, proc,    0,   extra, kInstance, nullptr, LoadCursorW(nullptr, IDC_ARROW),
            brush, nullptr, name};
        // This assertion leaves Register alone, not the calling test, and needs a function that
        // returns void.
        ASSERT_NE(RegisterClassW(&wc), 0) << "class registers";
    }

    // Takes edges in screen coordinates and passes on a width and height: {100, 50, 400, 250}
    // becomes 300 x 200 at (100, 50). A failed creation returns null unchecked.
    static HWND Top(RECT r, DWORD style = WS_POPUP | WS_VISIBLE, LPCWSTR cls = u"Plain") {
        return CreateWindowExW(0, cls, u"top", style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, nullptr, nullptr, kInstance, nullptr);
    }

    // The rectangle is relative to the parent's client area. For a child window the menu argument
    // carries its id, widened to pointer size before the cast.
    static HWND Child(HWND parent, RECT r, int id, LPCWSTR cls = u"Plain",
                      DWORD style = WS_CHILD | WS_VISIBLE) {
        return CreateWindowExW(
            0, cls, u"child", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), kInstance, nullptr);
    }

    // The recorded messages, only those named when any are.
    static std::vector<Seen> Seq(const std::set<UINT>& only = {}) {
        std::vector<Seen> out;
        for (const auto& m : winplat::RecordedMessages())
            if (only.empty() || only.count(m.message)) out.push_back({m.hwnd, m.message, m.posted});
        return out;
    }

    // Keeps the whole records, including wParam and lParam, where Seq reduces them to what an
    // ordered comparison needs.
    static std::vector<winplat::RecordedMessage> Of(UINT message) {
        std::vector<winplat::RecordedMessage> out;
        for (const auto& m : winplat::RecordedMessages())
            if (m.message == message) out.push_back(m);
        return out;
    }

    // Messages sent while a window is being created come before this call and are not recorded.
    static void Record(std::initializer_list<HWND> ws) {
        for (HWND w : ws) winplat::RecordMessages(w);
    }
};

}  // namespace wintest
