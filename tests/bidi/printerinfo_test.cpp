// The printer-information helpers the Option page asks before it offers
// the query, and the option-code lookup.
#include "bidi_fixture.h"

namespace bidtest {
namespace {

class PrinterInfoTest : public BidiTest {
protected:
    // Takes type and size separately so that a test can store a value that is not a DWORD. A
    // failed assertion here ends this helper, not the test that called it.
    void SetInfo(DWORD type, const void* data, DWORD size) {
        ASSERT_TRUE(winplat::SetPrinterValue(kPrinter, u"BidiInfoExist", type, data, size));
    }
};

TEST_F(PrinterInfoTest, GetPrinterInfo) {
    auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer_, 2));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::u16string(info->pPrinterName), kPrinter);
    EXPECT_EQ(info->Attributes, kBidiPort);
    // The block comes from the global heap and belongs to the caller, so each successful call
    // needs its own GlobalFree.
    GlobalFree(info);

    EXPECT_EQ(GetPrinterInfo(nullptr, 2), nullptr);
    EXPECT_EQ(GetPrinterInfo(printer_, 99), nullptr);
    // Makes the next allocation fail, which has to come back as a null result.
    winplat::FailHeapAt(1);
    EXPECT_EQ(GetPrinterInfo(printer_, 2), nullptr);
}

// The result depends on a single attribute bit and is exactly 0 or 1: the last row sets all the
// other bits and still expects 0.
TEST_F(PrinterInfoTest, IsBidiEnabled) {
    const struct {
        DWORD attributes;
        int enabled;
    } cases[] = {{PRINTER_ATTRIBUTE_LOCAL, 0},
                 {PRINTER_ATTRIBUTE_ENABLE_BIDI, 1},
                 {kBidiPort, 1},
                 {0xFFFFFFFF & ~PRINTER_ATTRIBUTE_ENABLE_BIDI, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(winplat::SetPrinterAttributes(kPrinter, c.attributes));
        EXPECT_EQ(IsBidiEnabled(printer_), c.enabled) << std::hex << c.attributes;
    }
    EXPECT_EQ(IsBidiEnabled(nullptr), 0);
}

TEST_F(PrinterInfoTest, HasBidiInfo) {
    // Has to run before the loop, since SetInfo leaves a stored value behind and the missing one
    // could no longer be tested.
    EXPECT_EQ(HasBidiInfo(ctx_.get()), 0) << "missing value";
    const DWORD zero = 0, one = 1, seven = 7;
    const WORD shortValue = 1;
    // A nonzero DWORD counts as 1, so 7 gives 1 and not 7. The port must be bidirectional as well:
    // a stored 1 on a local port gives 0, and so does a two-byte binary 1.
    const struct {
        DWORD attributes;
        DWORD type;
        const void* data;
        DWORD size;
        int has;
    } cases[] = {
        {kBidiPort, REG_DWORD, &zero, 4, 0},
        {kBidiPort, REG_DWORD, &one, 4, 1},
        {kBidiPort, REG_DWORD, &seven, 4, 1},
        {PRINTER_ATTRIBUTE_LOCAL, REG_DWORD, &one, 4, 0},
        {kBidiPort, REG_BINARY, &shortValue, 2, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(winplat::SetPrinterAttributes(kPrinter, c.attributes));
        SetInfo(c.type, c.data, c.size);
        EXPECT_EQ(HasBidiInfo(ctx_.get()), c.has) << c.size << " " << std::hex << c.attributes;
    }
}

TEST_F(PrinterInfoTest, SetBidiInfoExist) {
    // Storing 1 first means that the 0 has to overwrite a value, so it cannot be mistaken for one
    // that was never written.
    for (DWORD value : {1u, 0u}) {
        BIDIINFOARG arg{ctx_.get(), value};
        EXPECT_EQ(SetBidiInfoExist(&arg), 1);
        EXPECT_EQ(StoredInfo(), value);
    }
    ctx_->ucPrinter = nullptr;
    BIDIINFOARG arg{ctx_.get(), 1};
    EXPECT_EQ(SetBidiInfoExist(&arg), 0) << "a store that fails";
}

// The size is counted in characters and includes the terminator: length + 1 is just enough, while
// length is refused.
TEST_F(PrinterInfoTest, GetPrinterName) {
    const DWORD length = static_cast<DWORD>(std::u16string(kPrinter).size());
    WCHAR name[64];
    EXPECT_EQ(GetPrinterName(printer_, name, length + 1), 1);
    EXPECT_EQ(std::u16string(name), kPrinter);
    // A marker that shows the refused call wrote nothing, not even a shortened name.
    name[0] = u'?';
    EXPECT_EQ(GetPrinterName(printer_, name, length), 0) << "no room for the terminator";
    EXPECT_EQ(name[0], u'?');
    EXPECT_EQ(GetPrinterName(printer_, nullptr, 64), 0);
    EXPECT_EQ(GetPrinterName(nullptr, name, 64), 0);
}

// The count bounds the search: 104 is found in the full source table but not within its first 3
// entries, and a count of 0 finds nothing. Codes 23 and 136 share the output value 0x80000080, and
// a code from the other table gives BIDI_NO_CODE.
TEST(LookupCodeTest, OptionTables) {
    const struct {
        DWORD code;
        const BIDICODE* table;
        int count;
        DWORD value;
    } cases[] = {
        {1, BidiSourceCodes, BIDI_OPTION_CODES, 0x1},
        {102, BidiSourceCodes, BIDI_OPTION_CODES, 0x4},
        {109, BidiSourceCodes, BIDI_OPTION_CODES, 0x8},
        {104, BidiSourceCodes, BIDI_OPTION_CODES, 0x10},
        {104, BidiSourceCodes, 3, BIDI_NO_CODE},
        {25, BidiSourceCodes, BIDI_OPTION_CODES, BIDI_NO_CODE},
        {0, BidiSourceCodes, BIDI_OPTION_CODES, BIDI_NO_CODE},
        {25, BidiOutputCodes, BIDI_OPTION_CODES, 0x80000200},
        {24, BidiOutputCodes, BIDI_OPTION_CODES, 0x80000020},
        {23, BidiOutputCodes, BIDI_OPTION_CODES, 0x80000080},
        {136, BidiOutputCodes, BIDI_OPTION_CODES, 0x80000080},
        {1, BidiOutputCodes, BIDI_OPTION_CODES, BIDI_NO_CODE},
        {25, BidiOutputCodes, 0, BIDI_NO_CODE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupCode(c.code, c.table, c.count), c.value) << c.code << "/" << c.count;
}

}  // namespace
}  // namespace bidtest
