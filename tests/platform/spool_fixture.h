// A fresh root with one printer and its driver, for the spooler tests.
#pragma once

#include <gtest/gtest.h>

#include "support/temp_root.h"
#include "windows.h"
#include "winplat_test.h"
#include "winspool.h"

namespace tqtest {

inline constexpr DWORD kSentinel = 0xdeadbeef;
inline constexpr char16_t kPrinter[] = u"Test Printer";
inline constexpr char16_t kDriver[] = u"Test Driver";

class SpoolTest : public RootTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(winplat::AddPrinter({kPrinter, kDriver, u"LPT1:", PRINTER_ALL_ACCESS}));
        ASSERT_TRUE(winplat::AddPrinterDriver({kDriver,
                                               u"tqdraw.dll",
                                               u"zntg40.dat",
                                               u"tqconf.dll",
                                               u"",
                                               {u"tqemit.dll", u"tqrules.dll"}}));
    }
    // Opens the printer asking for 'access' (0: no defaults); fails the test otherwise.
    HANDLE Open(DWORD access = 0, const char16_t* name = kPrinter) {
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name), &h, access ? &defaults : nullptr));
        return h;
    }
};

}  // namespace tqtest
