// The watermark drawing module loaded from a prepared root through its
// table, records built for tests, and canvases from the screen tests.
#pragma once

#include <gtest/gtest.h>

#include "modproto.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "prepare_root.h"
#include "screen/screen_fixture.h"
#include "support/temp_root.h"
#include "watermark.h"
#include "winplat_test.h"

namespace wmtest {

using screentest::Canvas;
using screentest::PixelSet;

// Supplies the records, pixel helpers and loaded module that the watermark tests share. SetUp
// prepares a root, loads the library from it and fetches the function table through EnableModule;
// Select and Draw then call through that table. The record builders start from zeroed memory, so a
// test changes only the fields it cares about.
inline WMDRAWREC TextRecord(const std::u16string& text, WORD size = 24) {
    WMDRAWREC r{};
    r.bMode = 1;
    r.wSize = size;
    r.crColor = RGB(0, 0, 255);
    r.bColor = 3;
    r.bDensity = 255;
    const std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), r.lfFont.lfFaceName);
    // Longer text is cut to the field. Shorter text ends in the zeros already there, while text
    // that fills the field has no terminator.
    std::copy(text.begin(), text.begin() + std::min<size_t>(text.size(), WR_TEXT_CHARS), r.szText);
    return r;
}

inline WMDRAWREC BitmapRecord(const std::string& path, WORD percent = 100) {
    WMDRAWREC r{};
    r.bMode = 1;
    r.bType = WR_TYPE_BITMAP | WM_TYPE_ANSI;
    r.wSize = percent;
    // The path is stored as bytes, not wide characters, and cut at WM_TEXT_BYTES; wSize then holds
    // a percentage, not a point size.
    std::memcpy(r.szTextA, path.data(), std::min<size_t>(path.size(), WM_TEXT_BYTES));
    return r;
}

// The bounds of a set of pixels (right and bottom left out).
inline RECT Bounds(const PixelSet& s) {
    // The edges start inside out so that the first pixel sets all four. An empty set returns them
    // that way, with left greater than right.
    RECT b{0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF};
    for (const auto& [x, y] : s) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x + 1);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y + 1);
    }
    return b;
}

// An empty set counts as inside, so a test that expects ink has to check for it separately.
inline bool Inside(const PixelSet& s, const RECT& r) {
    return std::all_of(s.begin(), s.end(), [&](const auto& p) {
        return p.first >= r.left && p.first < r.right && p.second >= r.top && p.second < r.bottom;
    });
}

class WmarkTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        tqtools::RootReport report;
        // The root has to be prepared before the load, because the library is loaded from the
        // driver folder inside it.
        ASSERT_TRUE(tqtools::PrepareRoot(root_.path(), TQ_MODULE_DIR, &report)) << report.error;
        module_ = LoadLibraryW((std::u16string(tqtools::kDriverFolder) + u"\\tqwmark.dll").c_str());
        ASSERT_NE(module_, nullptr);
        enable_ = reinterpret_cast<PFN_ENABLEMODULE>(
            reinterpret_cast<void*>(GetProcAddress(module_, "EnableModule")));
        ASSERT_NE(enable_, nullptr);
        DWORD count = 0;
        PVOID table = nullptr;
        ASSERT_TRUE(enable_(EM_VERSION_UI, &count, &table));
        // The slot count is checked before the cast, since the tests then read the table as a
        // WMFUNCTIONS.
        ASSERT_EQ(count, DWORD(WMF_SLOT_COUNT));
        fns_ = static_cast<const WMFUNCTIONS*>(table);
    }
    void TearDown() override {
        // The library goes before the base class clears up, and the check covers a SetUp that
        // stopped before loading it. fns_ must not be used after this.
        if (module_) FreeLibrary(module_);
        ScreenTest::TearDown();
    }

    DWORD Select(const WMDRAWREC* r, ULONG_PTR scale) { return fns_->pfnWmSelect(r, scale); }
    DWORD Draw(HDC dc, const RECT* place, LONG* m) { return fns_->pfnWmDraw(dc, place, m); }
    std::string Host(const std::string& name) const { return root_.host("c/" + name); }

    tqtest::TempRoot root_;
    HMODULE module_ = nullptr;
    PFN_ENABLEMODULE enable_ = nullptr;
    const WMFUNCTIONS* fns_ = nullptr;
};

}  // namespace wmtest
