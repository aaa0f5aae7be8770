/*
 * Exercises GetLocaleDefaults, which derives a code and a unit setting from the locale and stores
 * the units with the printer, and GetDriverDirectory, which puts the driver folder into a caller's
 * buffer. The fixture opens one printer twice, with full and with use-only access, so a store that
 * works can be set against one that is refused. The locale outlives a test, so teardown puts it
 * back.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/temp_root.h"
#include "utils.h"
#include "winplat_test.h"
#include "winspool.h"

namespace {

const std::u16string kDriverDir = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86";
// No OpenPrinterW call returned this value, so the print system does not know it.
HANDLE const kBogusPrinter = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0xBAD0));

class PrinterUtilsTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(winplat::AddPrinter({u"Office", u"VORDA oxbrin Color K10"}));
        WCHAR name[] = TEXT("Office");
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(name, &printer_, &all));
        PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
        ASSERT_TRUE(OpenPrinterW(name, &usePrinter_, &use));
    }
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
        if (usePrinter_) ClosePrinter(usePrinter_);
        winplat::SetLocale(0x0409, 1);
    }
    HANDLE printer_ = nullptr;
    HANDLE usePrinter_ = nullptr;  // may not change printer data
};

TEST_F(PrinterUtilsTest, LocaleDefaultsAreStoredAsDefType) {
    struct Case {
        LCID lcid;
        int country;
        DWORD units;
    } cases[] = {{0x0409, 1, 3}, {0x0407, 49, 0}};
    for (const auto& c : cases) {
        winplat::SetLocale(c.lcid, c.country);
        // The outputs start at a value that is no expected answer, so one left unwritten fails the
        // comparison.
        DWORD code = 0, units = 0xdeadbeef;
        EXPECT_TRUE(GetLocaleDefaults(&code, &units, printer_));
        EXPECT_EQ(units, c.units);
        WCHAR valueName[] = TEXT("DefType");
        DWORD type = 0, stored = 0xdeadbeef, needed = 0;
        ASSERT_EQ(GetPrinterDataW(printer_, valueName, &type, reinterpret_cast<LPBYTE>(&stored),
                                  sizeof stored, &needed),
                  static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(needed, 4u);
        EXPECT_EQ(stored, c.units);
    }
}

TEST_F(PrinterUtilsTest, FailedStoreIsReportedWithTheOutputsSet) {
    // LCID 0x0407 gave units 0 with country 49 and gives 3 with country 1, so the country decides
    // and not the language.
    winplat::SetLocale(0x0407, 1);
    for (HANDLE printer : {usePrinter_, kBogusPrinter}) {
        DWORD code = 0xdeadbeef, units = 0xdeadbeef;
        EXPECT_FALSE(GetLocaleDefaults(&code, &units, printer));
        EXPECT_EQ(code, 0x1000u);
        EXPECT_EQ(units, 3u);
    }
}

TEST_F(PrinterUtilsTest, ServerDriverDirectoryFitsOrLeavesTheBufferAlone) {
    struct Case {
        HANDLE printer;
        // Bytes, not characters: the path has 40 characters and needs 2 x 41 = 82 bytes with its
        // terminator, so 80 are refused.
        DWORD capacityBytes;
        bool written;
    } cases[] = {
        {printer_, 520, true},
        {printer_, DWORD(2 * (kDriverDir.size() + 1)), true},  // exact fit
        {printer_, DWORD(2 * kDriverDir.size()), false},       // one short
        {kBogusPrinter, 520, false},
    };
    for (const auto& c : cases) {
        WCHAR buf[260];
        WStrCpy(buf, TEXT("unchanged"));
        // The buffer comes back on failure too, so a caller learns the outcome from its contents
        // alone.
        EXPECT_EQ(GetDriverDirectory(c.printer, buf, c.capacityBytes), buf);
        EXPECT_EQ(std::u16string(buf), c.written ? kDriverDir : u"unchanged") << c.capacityBytes;
    }
}

}  // namespace
