// The device helpers: the font-substitution table from the printer's data,
// the halftone pattern size, the character-set table and the technology
// name.
#include <cstring>
#include <string>
#include <vector>

#include "arena.h"
#include "device.h"
#include "device_fixture.h"

namespace {

using tqtest::DeviceTest;

// A table of n entries: face "Face<i>", device-font code 100 + i.
std::vector<BYTE> SubstEntries(DWORD n) {
    // Zeroing the vector first gives each name its terminator: "Face0" fills 10 bytes, and the
    // bytes from there up to the code at 64 stay 0.
    std::vector<BYTE> table(n * DV_SUBST_ENTRY_SIZE, 0);
    for (DWORD i = 0; i < n; i++) {
        // The suffix is a single character, '0' + i, so it is a digit for tables of up to ten
        // entries.
        std::u16string face = u"Face" + std::u16string(1, char16_t(u'0' + i));
        BYTE* e = &table[i * DV_SUBST_ENTRY_SIZE];
        std::memcpy(e, face.data(), face.size() * 2);
        const WORD code = static_cast<WORD>(100 + i);
        // The code goes in at byte 64 of the entry, the offset from which the tests read it back.
        std::memcpy(e + 64, &code, 2);
    }
    return table;
}

// Writes the substitution values under the fixture's printer name, so that ReadFontSubstTable
// finds them through the open printer_.
class SubstTableTest : public DeviceTest {
protected:
    void Store(const char16_t* name, DWORD count) {
        ASSERT_TRUE(winplat::SetPrinterValue(printerName_, name, REG_DWORD, &count, sizeof count));
    }
    void StoreTable(const char16_t* name, const std::vector<BYTE>& table) {
        ASSERT_TRUE(winplat::SetPrinterValue(printerName_, name, REG_BINARY, table.data(),
                                             static_cast<DWORD>(table.size())));
    }
};

// A count above what the stored table holds gives the entries it holds; a
// count whose byte size does not fit 32 bits gives none.
TEST_F(SubstTableTest, ReadsNoMoreThanTheStoredTable) {
    // Each row gives the stored count, the entries in the stored table, whether a table is
    // written, and the count expected back. A table with more entries than the count is refused
    // too: count 2 with 4 stored gives 0. If an entry takes 66 bytes, 65075263 of them come to
    // 4294967358, which is 62 past 2^32, so a wrapped size would look small enough to pass.
    const struct {
        DWORD count, stored;
        bool table;
        DWORD expected;
    } cases[] = {{3, 0, false, 0},         {3, 3, true, 3},        {5, 2, true, 2},
                 {2, 4, true, 0},          {0, 3, true, 0},        {0x7FFFFFFF, 2, true, 0},
                 {0xFFFFFFFF, 2, true, 0}, {65075263, 2, true, 0}, {1, 1, true, 1}};
    // The first case runs before any table is stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.stored);
        Store(u"DefaultSubFonts", c.count);
        if (c.table) StoreTable(u"DefaultSubFontsTable", SubstEntries(c.stored));
        // The seed 0x55 shows that the count is written even when no table comes back.
        DWORD count = 0x55;
        BYTE* table = ReadFontSubstTable(printer_, &count, FALSE);
        EXPECT_EQ(count, c.expected);
        EXPECT_EQ(table != nullptr, c.expected != 0);
        // Walks the returned count rather than the expected one, so each entry reported has to be
        // readable and hold its own code. The 'F' compared is the low byte of the name's first
        // UTF-16 character.
        for (DWORD i = 0; i < count; i++) {
            WORD code;
            std::memcpy(&code, table + i * DV_SUBST_ENTRY_SIZE + 64, 2);
            EXPECT_EQ(code, 100 + i);
            EXPECT_EQ(table[i * DV_SUBST_ENTRY_SIZE], 'F');
        }
        // The caller owns the table and gives it back with DrvFree; rows that expect 0 pass null
        // here.
        DrvFree(table);
    }
}

TEST_F(SubstTableTest, UserTableAndMissingValues) {
    DWORD count = 0x55;
    // Neither the default nor the user's values have been stored at this point.
    EXPECT_EQ(ReadFontSubstTable(printer_, &count, FALSE), nullptr);
    EXPECT_EQ(count, 0u);
    Store(u"SubFonts", 2);
    StoreTable(u"SubFontsTable", SubstEntries(2));
    // Only the user's values exist now, so asking for the defaults with FALSE still finds nothing.
    EXPECT_EQ(ReadFontSubstTable(printer_, &count, FALSE), nullptr);
    BYTE* table = ReadFontSubstTable(printer_, &count, TRUE);
    EXPECT_EQ(count, 2u);
    EXPECT_NE(table, nullptr);
    DrvFree(table);
    // A null printer also resets the count, which still held 2 from the call before.
    EXPECT_EQ(ReadFontSubstTable(nullptr, &count, TRUE), nullptr);
    EXPECT_EQ(count, 0u);
}

// Font modes 2 and 4 read no table; 3 reads the user's, the others the
// installed defaults.
TEST_F(SubstTableTest, DeviceReadsTheTableOfItsFontMode) {
    // One default entry against three of the user's lets the count alone tell which table was
    // read.
    Store(u"DefaultSubFonts", 1);
    StoreTable(u"DefaultSubFontsTable", SubstEntries(1));
    Store(u"SubFonts", 3);
    StoreTable(u"SubFontsTable", SubstEntries(3));
    for (BYTE mode : {1, 2, 3, 4}) {
        SCOPED_TRACE(int(mode));
        DRVDEVMODE d = Settings();
        d.pd.pdTrueTypeMode = mode;
        PDEV* dev = Enable(&d);
        ASSERT_NE(dev, nullptr);
        // The expected count follows the font mode the device kept, not the one asked for, so the
        // check still holds if enabling changes the mode.
        const SHORT kept = dev->dvFontMode;
        const DWORD expected = kept == 2 || kept == 4 ? 0 : kept == 3 ? 3 : 1;
        EXPECT_EQ(dev->dvSubstCount, expected);
        EXPECT_EQ(dev->dvSubstTable != nullptr, expected != 0);
        Disable(dev);
    }
}

// Neighbouring rows mark the steps: 400 by 600 gives 7 and 399 by 600 gives 5, then 180 gives 5
// and 179 gives 3. With the flag set the size is one step lower, 15 becoming 13 at 2400 and 7
// becoming 5 at 600.
TEST(DeviceHelpers, HalftonePatternSize) {
    const struct {
        ULONG x, y;
        BOOL flag;
        ULONG size;
    } cases[] = {{2400, 2400, 0, 15}, {1800, 2400, 0, 13}, {1200, 1200, 0, 11}, {900, 1200, 0, 9},
                 {600, 600, 0, 7},    {400, 600, 0, 7},    {399, 600, 0, 5},    {300, 300, 0, 5},
                 {180, 180, 0, 5},    {179, 600, 0, 3},    {600, 600, 1, 5},    {2400, 2400, 1, 13},
                 {100, 100, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(HalftonePatternSize(c.x, c.y, c.flag), c.size) << c.x << " " << c.y;
}

TEST(DeviceHelpers, CharsetTable) {
    const struct {
        BYTE charset;
        UINT codePage;
    } pairs[] = {{0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},
                 {136, 950},  {177, 1255}, {178, 1256}, {161, 1253}, {162, 1254},
                 {186, 1257}, {238, 1250}, {204, 1251}, {222, 874}};
    for (const auto& p : pairs) {
        EXPECT_EQ(CharsetFromCodePage(p.codePage), p.charset) << p.codePage;
        EXPECT_EQ(CodePageFromCharset(p.charset), p.codePage) << int(p.charset);
    }
    // An unlisted code page falls back to character set 0, which is also the answer for 1252,
    // while an unlisted character set gives code page 0.
    EXPECT_EQ(CharsetFromCodePage(437), 0);
    EXPECT_EQ(CodePageFromCharset(2), 0u);
}

TEST(DeviceHelpers, TechnologyName) {
    EXPECT_STREQ(GetTechnologyName(1), "MLC");
    EXPECT_STREQ(GetTechnologyName(-3), "MLC");
    EXPECT_EQ(GetTechnologyName(0), nullptr);
}

// The default font's character set follows the system's ANSI code page.
TEST_F(DeviceTest, DefaultFontCharsetFollowsTheCodePage) {
    // The code page has to be in place before the device is enabled. It is put back before the
    // first assertion that can leave the test, so 1252 is restored even when enabling fails.
    winplat::SetCodePage(932);
    DEVINFO di{};
    PDEV* dev = Enable(nullptr, nullptr, &di);
    winplat::SetCodePage(1252);
    ASSERT_NE(dev, nullptr);
    // The system is back at 1252 here, so 932 is the value the device kept from its enabling; the
    // table above pairs it with character set 128.
    EXPECT_EQ(dev->dvAnsiCodePage, 932u);
    EXPECT_EQ(di.lfDefaultFont.lfCharSet, 128);
}

}  // namespace
