// The controls library loaded from a fresh root's driver directory, with
// distinct system colours, a parent window to hold controls, and a check
// that every test gives back the windows and drawing objects it made.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_root.h"
#include "tqctls.h"
#include "windows.h"
#include "winplat_test.h"

namespace ctltest {

// Tests load this into output variables before a call, so an output the library left alone can be
// told from one it wrote.
constexpr DWORD kSentinel = 0xdeadbeef;
// A reinterpret_cast cannot stand in a constant expression, hence inline const. The parent and the
// controls are created with this value and not with module_, so the library's classes have to be
// found from another instance.
inline const HINSTANCE kInstance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));
constexpr const char16_t* kDriverDir = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\";

// System colours that tell every part of a control apart.
constexpr COLORREF kFace = RGB(200, 200, 200), kShadow = RGB(128, 128, 128),
                   kHighlight = RGB(240, 240, 255), kDarkShadow = RGB(64, 64, 64),
                   kText = RGB(0, 0, 255), kGrayText = RGB(0, 128, 0), kWindow = RGB(250, 250, 210);

// The library with the test pictures beside its own (tests/controls/pictures.txt).
constexpr const char* kFixtureModule = "tqctlsfx.dll";

inline LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcW(h, m, w, l);
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { Load(kFixtureModule); }
    // Injected failures are switched off first, so that the cleanup itself cannot be failed.
    // Destroying the parent takes its child controls along, and must come before FreeLibrary
    // because their window procedures live in the library. The counts are read only after both.
    void TearDown() override {
        winplat::FailGdiCreationAt(0);
        winplat::FailHeapAt(0);
        winplat::StopRecordingMessages();
        if (parent_) DestroyWindow(parent_);
        if (module_) FreeLibrary(module_);
        EXPECT_EQ(winplat::LiveGdiObjects(0), live_) << "every drawing object given back";
        EXPECT_EQ(winplat::LiveWindows(), 0u);
        winplat::ResetWindowSystem();
        winplat::SetRoot("");
    }

    void Load(const std::string& file) {
        winplat::ResetWindowSystem();
        const std::pair<int, COLORREF> colours[] = {
            {COLOR_BTNFACE, kFace},           {COLOR_BTNSHADOW, kShadow},
            {COLOR_BTNHIGHLIGHT, kHighlight}, {COLOR_3DDKSHADOW, kDarkShadow},
            {COLOR_BTNTEXT, kText},           {COLOR_GRAYTEXT, kGrayText},
            {COLOR_WINDOW, kWindow}};
        // The colours are set before the library loads, because it makes its face brush while
        // attaching.
        for (const auto& [index, colour] : colours) winplat::SetSystemColor(index, colour);
        winplat::SetRoot(root_.path());
        ASSERT_TRUE(winplat::MakeRootFolders());
        // Each char is widened to one char16_t, which is right for ASCII file names only.
        path_ = std::u16string(kDriverDir) + std::u16string(file.begin(), file.end());
        std::filesystem::copy_file(std::string(TQ_MODULE_DIR) + "/" + file,
                                   winplat::HostPath(path_));
        // The baseline is taken before loading, so what the library makes at attach must also be
        // gone after FreeLibrary.
        live_ = winplat::LiveGdiObjects(0);
        module_ = LoadLibraryW(path_.c_str());
        ASSERT_NE(module_, nullptr);
        WNDCLASSW wc{0,         ParentProc,
                     0,         0,
                     kInstance, nullptr,
                     nullptr,   reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)),
                     nullptr,   u"CtlTestParent"};
        ASSERT_NE(RegisterClassW(&wc), 0);
    }

    template <typename F>
    F Fn(const char* name) const {
        // Nothing checks that F matches the export's real signature. A missing export records a
        // failure and still returns null.
        auto f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

    HWND Parent() {
        // Made on first use and then shared by the test's controls. A popup without a border has
        // its client origin at its corner, so a child at (20, 20) lies at screen (70, 70).
        if (!parent_)
            parent_ = CreateWindowExW(0, u"CtlTestParent", u"", WS_POPUP | WS_VISIBLE, 50, 50, 400,
                                      300, nullptr, nullptr, kInstance, nullptr);
        return parent_;
    }

    // A control of a class at the parent's client point (x, y).
    HWND Control(LPCWSTR cls, int id, DWORD style, LPCWSTR text, RECT r) {
        // With WS_CHILD the menu argument carries the control's id.
        return CreateWindowExW(0, cls, text, style | WS_CHILD | WS_VISIBLE, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, Parent(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), kInstance,
                               nullptr);
    }

    static winplat::WindowPicture Picture(HWND hwnd) {
        winplat::WindowPicture p;
        EXPECT_TRUE(winplat::TakeWindowPicture(hwnd, false, &p));
        return p;
    }

    // The posted WM_COMMAND messages the parent received.
    static std::vector<winplat::RecordedMessage> Commands() {
        std::vector<winplat::RecordedMessage> out;
        // The filter looks at the message number alone. The result is a copy, so a later count
        // needs a new call, and recording must have been started with RecordMessages.
        for (const auto& m : winplat::RecordedMessages())
            if (m.message == WM_COMMAND) out.push_back(m);
        return out;
    }

    tqtest::TempRoot root_;
    std::u16string path_;
    // A test that frees the library itself sets this to null, so that TearDown does not free it
    // twice.
    HMODULE module_ = nullptr;
    HWND parent_ = nullptr;
    size_t live_ = 0;
};

}  // namespace ctltest
