// Device settings: loading the user code, paper size, trays and memory of a
// printer into a context, saving them with their types and sizes, failures,
// the version texts and the module-version check.
#include <string>

#include "context_fixture.h"

namespace {

using namespace conftest;

// Takes the length explicitly, so zeros inside the data count and the result compares with the
// bytes that GetData returns.
std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

TEST_F(ContextTest, SharedPrinterShowsServersUserCodeAndNeverWritesKeslc) {
    AddPrinter({kPrinter, u"Sheet Driver", u"LPT1:", 0x000F000C, u"\\\\server"});
    // What the server stored reaches the client as printer data, so the context must take the code
    // and its switches from there.
    BYTE flag = UXUC_SERVER | UXUC_SET | UXUC_SEND;
    SetData(u"UserCodeFlag", &flag, 1);
    WCHAR code[16] = u"SRV123";
    SetData(u"UserCodeString", code, 32);
    // A local code that must lose against the server's. The file's content is kept to compare it
    // after the save.
    WriteIni(kUserCodeIni, kPrinter, u"UserCodeString", u"LOCAL9");
    std::string before = tqtest::ReadHostFile(winplat::HostPath(kUserCodeIni));
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->ucLocalPrinter);
    EXPECT_TRUE(c->ucUserCodeFlag);
    EXPECT_TRUE(c->ucUserCodeSet);
    EXPECT_EQ(c->ucDevMode->pd.pdUseUserCode, 1);
    EXPECT_EQ(std::u16string(c->ucDevMode->pd.pdUserCode), u"SRV123");
    EXPECT_EQ(c->ucLastUserCode[0], 0);
    // Without this flag no user code goes to the ini file, and an unchanged file would prove
    // nothing. The right to change is there as well, so it is the sharing that keeps the file as
    // it was.
    c->ucFlags |= UCF_CHANGED;
    EXPECT_TRUE(c->ucMayChange);
    EXPECT_EQ(SaveDeviceSettings(c), 1);
    CloseDocContext(c);
    EXPECT_EQ(tqtest::ReadHostFile(winplat::HostPath(kUserCodeIni)), before);
}

TEST_F(ContextTest, LocalUserCodeComesFromKeslcWithinItsField) {
    // The field holds 15 characters and a zero, so the 20 letters are cut after O. An empty code
    // takes the last one used, and a code of the printer's own goes before the last one.
    struct Case {
        std::u16string code;
        std::u16string last;
        std::u16string expected;
    } cases[] = {
        {u"ABCDEFGHIJKLMNOPQRST", u"", u"ABCDEFGHIJKLMNO"},
        {u"", u"LAST01", u"LAST01"},
        {u"MINE", u"LAST01", u"MINE"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(winplat::ToUtf8(k.code));
        WriteIni(kUserCodeIni, kPrinter, u"UserCodeString", k.code);
        WriteIni(kUserCodeIni, kPrinter, u"UserCodeSet", u"257");
        WriteIni(kUserCodeIni, kPrinter, u"UserCode", u"1");
        WriteIni(kUserCodeIni, u"UserCodeCommon", u"LastUserCode", k.last);
        PUICONTEXT c = Create();
        ASSERT_NE(c, nullptr);
        // The merge at creation reads keslc.ini too; the load alone gives
        // the last code to an empty one.
        LoadDeviceSettings(c);
        EXPECT_TRUE(c->ucLocalPrinter);
        EXPECT_EQ(c->ucUserCodeSet, 1) << "the low byte";
        EXPECT_EQ(c->ucDevMode->pd.pdUseUserCode, 1);
        EXPECT_EQ(std::u16string(c->ucDevMode->pd.pdUserCode), k.expected);
        EXPECT_EQ(std::u16string(c->ucLastUserCode), k.last);
        CloseDocContext(c);
    }
}

TEST_F(ContextTest, UserPaperSizeFromPrinterDataOrLocalePaper) {
    // Sizes are in tenths of a millimetre. With nothing stored the country picks the paper: 81
    // gives A4 and 1 gives Letter. The stored row must come last, because its values stay in the
    // printer data for later rounds.
    struct Case {
        bool stored;
        LCID lcid;
        int country;
        LONG length, width;
    } cases[] = {
        {false, 0x0411, 81, 2970, 2100},
        {false, 0x0409, 1, 2794, 2159},
        {true, 0x0411, 81, 1500, 1000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.country * 10 + k.stored);
        winplat::SetLocale(k.lcid, k.country);
        if (k.stored) {
            // The size keeps the low 16 bits, so 67036 is read as 1500.
            SetDword(u"UserPaperLength", 0x10000 + 1500);
            SetDword(u"UserPaperWidth", 1000);
        }
        PUICONTEXT c = Create();
        ASSERT_NE(c, nullptr);
        // Creation then refreshes the user size from the chosen paper.
        LoadDeviceSettings(c);
        EXPECT_EQ(c->ucExtRec->uxUserPaperLength, k.length);
        EXPECT_EQ(c->ucExtRec->uxUserPaperWidth, k.width);
        CloseDocContext(c);
    }
}

TEST_F(ContextTest, K30WithoutSourceOptionLosesDuplex) {
    UseModel(MODEL_K30);
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    const PRIVDEVMODE& pd = c->ucCommittedDevMode.pd;
    // With no stored value the source option falls back to 0x48, and duplex is off. Trays, binding
    // edge and memory get their defaults as well.
    EXPECT_EQ(pd.pdSourceOption, 0x48u);
    EXPECT_EQ(pd.pdDuplexFlags, 0);
    EXPECT_EQ(pd.pdBindEdge, 3);
    EXPECT_EQ(pd.pdTrayField[0], 1);
    EXPECT_EQ(pd.pdTrayField[1], 7);
    EXPECT_EQ(pd.pdTrayField[2], 1);
    EXPECT_EQ(pd.pdBaseTrayMedia[15], 1u);
    EXPECT_EQ(pd.pdOutputUnitOff, 1) << "no 0x80 in the output options";
    EXPECT_EQ(pd.pdTotalMemory, 131072u);
    CloseDocContext(c);
}

TEST_F(ContextTest, K10ReadsTraysOptionsAndMemoryFromPrinterData) {
    WORD field[3] = {1, 3, 1};
    SetData(u"TrayField", field, sizeof field);
    SetDword(u"SourceOption", 0x41);
    SetDword(u"OutputOption", 0);
    SetDword(u"TotalMemory", 262144);
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    const PRIVDEVMODE& pd = c->ucCommittedDevMode.pd;
    EXPECT_EQ(Bytes(pd.pdTrayField, 6), Bytes(field, 6));
    EXPECT_EQ(pd.pdSourceOption, 0x41u);
    EXPECT_EQ(pd.pdTotalMemory, 262144u);
    // The memory is held twice, in the private record and in the extension record, and both must
    // get the stored value.
    EXPECT_EQ(c->ucCommittedExt.uxTotalMemory, 262144u);
    CloseDocContext(c);
}

TEST_F(ContextTest, SaveWritesEachValueWithItsTypeAndSize) {
    UseModel(MODEL_K10);
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    c->ucFlags |= UCF_CHANGED;
    WStrCpy(c->ucDevMode->pd.pdUserCode, u"CODE7");
    ASSERT_EQ(SaveDeviceSettings(c), 1);
    // The array sizes follow from their elements: 3 words make 6 bytes, 16 words make 32 and 16
    // values of 4 bytes make 64. The user code is saved as its whole field of 16 characters, not
    // up to its end.
    struct Expect {
        const char16_t* name;
        DWORD type;
        size_t size;
    } expects[] = {
        {u"UserPaperLength", REG_DWORD, 4},
        {u"UserPaperWidth", REG_DWORD, 4},
        {u"WriteAccessTest", REG_DWORD, 4},
        {u"UserCodeFlag", REG_BINARY, 1},
        {u"UserCodeString", REG_BINARY, 32},
        {u"TrayInfo", REG_BINARY, 2},
        {u"TotalMemory", REG_DWORD, 4},
        {u"TrayField", REG_BINARY, 6},
        {u"TrayFeed", REG_BINARY, 6},
        {u"BaseTrayPaper", REG_BINARY, 32},
        {u"OptionTrayPaper", REG_BINARY, 32},
        {u"SpecialTrayPaper", REG_BINARY, 32},
        {u"BaseTrayMediaType", REG_BINARY, 64},
        {u"OptionTrayMediaType", REG_BINARY, 64},
        {u"SpecialTrayMediaType", REG_BINARY, 64},
        {u"SourceOption", REG_DWORD, 4},
        {u"OutputOption", REG_DWORD, 4},
    };
    for (const Expect& e : expects) {
        Data d = GetData(e.name);
        EXPECT_EQ(d.status, static_cast<DWORD>(ERROR_SUCCESS)) << winplat::ToUtf8(e.name);
        EXPECT_EQ(d.type, e.type) << winplat::ToUtf8(e.name);
        EXPECT_EQ(d.bytes.size(), e.size) << winplat::ToUtf8(e.name);
    }
    const PRIVDEVMODE& pd = c->ucDevMode->pd;
    EXPECT_EQ(GetData(u"UserCodeString").bytes, Bytes(pd.pdUserCode, 32));
    EXPECT_EQ(GetData(u"TotalMemory").bytes, Bytes(&pd.pdTotalMemory, 4));
    // No user code is switched on, yet the flag is stored, as one zero byte. The string needs an
    // explicit length because its content is that zero.
    EXPECT_EQ(GetData(u"UserCodeFlag").bytes, std::string(1, '\0'));
    EXPECT_EQ(GetData(u"SourceOption_A30").status, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    CloseDocContext(c);
}

TEST_F(ContextTest, SaveWritesKeslcIntegersAsDecimalText) {
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    c->ucFlags |= UCF_CHANGED;
    c->ucUserCodeSet = 1;
    c->ucUserCodeFlag = 1;
    c->ucDevMode->pd.pdUseUserCode = 1;
    WStrCpy(c->ucDevMode->pd.pdUserCode, u"CODE7");
    ASSERT_EQ(SaveDeviceSettings(c), 1);
    EXPECT_EQ(IniText(kUserCodeIni, kPrinter, u"UserCodeSet"), u"1");
    EXPECT_EQ(IniText(kUserCodeIni, kPrinter, u"UserCode"), u"1");
    EXPECT_EQ(IniText(kUserCodeIni, kPrinter, u"UserCodeString"), u"CODE7");
    // Saving also makes the code the last one used, from which a later load fills an empty code.
    EXPECT_EQ(IniText(kUserCodeIni, u"UserCodeCommon", u"LastUserCode"), u"CODE7");
    // One byte with its three lowest bits set, in contrast to the decimal text in the ini file.
    EXPECT_EQ(GetData(u"UserCodeFlag").bytes, std::string(1, '\x07'));
    CloseDocContext(c);
}

TEST_F(ContextTest, UnchangedSettingsWriteNoUserCode) {
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    // The save succeeds without UCF_CHANGED, and the ini file is not even created.
    ASSERT_EQ(SaveDeviceSettings(c), 1);
    EXPECT_FALSE(HostFileExists(kUserCodeIni));
    CloseDocContext(c);
}

TEST_F(ContextTest, FailedWriteIsReported) {
    // The printer may be used but not administered, so the write test at creation fails and
    // ucMayChange keeps that result.
    AddPrinter({kPrinter, u"Sheet Driver", u"LPT1:", PRINTER_ACCESS_USE});
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->ucMayChange) << "the write-access test failed";
    // The failing save must overwrite the sentinel, so the error read afterwards is known to be
    // its own.
    SetLastError(kSentinel);
    EXPECT_EQ(SaveDeviceSettings(c), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseDocContext(c);
}

TEST_F(ContextTest, StateBytesOfSynFile) {
    const std::u16string syn = u"C:\\_keslc\\zntc40.syn";
    tqtest::WriteHostFile(winplat::HostPath(syn), "21");
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    // Set after Create, which has already loaded once. The load below then finds an overlay that
    // is on and one-time, and clears it.
    c->ucDevMode->pd.pdOverlayOnce = 1;
    c->ucDevMode->pd.pdOverlayOn = 1;
    c->ucDevMode->pd.pdWatermarkOn = 0;
    LoadDeviceSettings(c);
    EXPECT_EQ(c->ucDevMode->pd.pdOverlayOn, 0) << "a one-time overlay is over";
    EXPECT_EQ(tqtest::ReadHostFile(winplat::HostPath(syn)).substr(0, 2), "21");
    // Loading changes the record in memory and leaves the file at 21. The save then writes the
    // second byte as 0 and keeps the first.
    ASSERT_EQ(SaveDeviceSettings(c), 1);
    EXPECT_EQ(tqtest::ReadHostFile(winplat::HostPath(syn)).substr(0, 2), "20");
    CloseDocContext(c);
}

TEST_F(ContextTest, VersionTextsAndDisplayName) {
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    WCHAR text[UC_PATH_CHARS];
    GetDisplayVersion(c, text);
    EXPECT_EQ(std::u16string(text), u"2.10.0000");
    // The function level is the version without its last group: 2.10.0000 gives 2.10.
    GetFunctionLevelText(c, text);
    EXPECT_EQ(std::u16string(text), u"Function Level 2.10");
    GetDisplayPrinterName(c, text);
    EXPECT_EQ(std::u16string(text), kPrinter) << "the driver has no display name";
    CloseDocContext(c);
    // The same printer now has a driver with a display name. The context is opened anew to take up
    // the change.
    AddPrinter({kPrinter, kModel});
    c = Create();
    ASSERT_NE(c, nullptr);
    GetDisplayPrinterName(c, text);
    EXPECT_EQ(std::u16string(text), u"oxbrin Color K10");
    CloseDocContext(c);
}

TEST_F(ContextTest, ModuleVersionCheck) {
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    winplat::ClearMessageBoxCalls();
    CheckModuleVersions(nullptr, c);
    EXPECT_TRUE(winplat::MessageBoxCalls().empty()) << "shipped versions agree";
    // Two modules are made to differ, so that a single message shows the check stopping at the
    // first one.
    WriteIni(DriverPath("tqcore05.ini"), u"Core Version", u"tqrules.dll", u"2.00.0000");
    WriteIni(DriverPath("tqcore05.ini"), u"Core Version", u"tqdraw.dll", u"2.00.0000");
    winplat::ScriptMessageBoxAnswer(IDOK);
    CheckModuleVersions(nullptr, c);
    auto calls = winplat::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u) << "stops at the first difference";
    EXPECT_NE(calls[0].text.find(u"do not belong to one version"), std::u16string::npos);
    EXPECT_EQ(calls[0].caption, kPrinter);
    CloseDocContext(c);
}

}  // namespace
