// The record handed to the print-log library: every field of both
// versions, the texts bounded to their room, and the record's other bytes
// as the library set them.
#include "log_fixture.h"

namespace {

// Checks the record field by field after a job has gone through all the print-log calls. SetUp
// chooses the device settings, Run prints two pages, and FormattedRecord picks the record out of
// the recorded calls by its size, so the version word a test sets must match the record type it
// asks for. ExpectCommon holds what both versions share, and the tests add what differs. Settings
// and version word have to be in place before the job runs.
class LogRecordTest : public tqtest::LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        DRVDEVMODE& s = Settings();
        s.dm.dmCopies = 2;
        s.dm.dmColor = DMCOLOR_COLOR;
        s.dm.dmDefaultSource = DRVSRC_OPTTRAY2;
        // These planes with DMCOLOR_COLOR are expected as dwColor 6, and media type 272 below as
        // dwMedia 257: the record has codes of its own.
        s.pd.pdColorPlanes = 0x03;
        s.pd.pdMediaType = 272;
        // The pages end on A4 while the layouts name A3, so the expected class [A3] shows that a
        // layout's paper goes before the page's.
        s.pd.pdNupOn = 1, s.pd.pdNupColumns = 2, s.pd.pdNupRows = 2, s.pd.pdNupPaper = DMPAPER_A3;
        s.pd.pdFinishOn = 1, s.pd.pdFinishExtra = 3;
        s.pd.pdRotateOption1 = 1;
        s.pd.pdSaveToner = 1;
        s.pd.pdPosterMode = 2, s.pd.pdPosterPaper = DMPAPER_A3;
        Copy(s.pd.pdBasicText, u"DEPT42");
        Copy(s.pd.pdUserCode, u"U7");
        std::memcpy(dev_->dvJobMark, "00000000000000000042", 21);
    }
    template <size_t N>
    static void Copy(WCHAR (&to)[N], const std::u16string& text) {
        // Zeroing first removes the tail of a longer earlier text. A text of N or more characters
        // fills the array and leaves no terminator.
        std::fill(std::begin(to), std::end(to), 0);
        text.copy(to, N);
    }
    // Two page ends of the job; the poster factor 2 counts each twice on A3.
    void Run() { RunJob(Pages(2)); }

    // Pointer fields serve only as keys into the strings the library recorded; the memory they
    // named is not read after the job.
    template <class Record>
    void ExpectCommon(const tqtest::SeenRecord<Record>& seen) {
        const Record& r = seen.r;
        EXPECT_EQ(seen.Text(r.pszComputer), "LOGHOST");
        EXPECT_EQ(seen.Text(r.names.pszUser), "clerk");
        EXPECT_EQ(seen.Text(r.names.pszModel), tqtest::kLogModel);
        EXPECT_EQ(seen.Text(r.names.pszPrinter), "Accounts Printer");
        EXPECT_EQ(seen.Text(r.names.pszDriver), "Accounts Driver");
        EXPECT_EQ(seen.Text(r.names.pszPort), "LPT1:");
        EXPECT_EQ(seen.Text(r.names.pszDocument), "Quarterly report");
        EXPECT_EQ(seen.Text(r.names.pszPaperClass), "[A3]");
        const VDRVLOG_COUNTS& c = r.counts;
        EXPECT_EQ(c.dwLogicalPages, 2u);
        EXPECT_EQ(c.dwCopies, 2u);
        // 2 page ends * 2 copies * poster factor 2 = 8, while dwLogicalPages stays at the 2 pages
        // started.
        EXPECT_EQ(c.dwPageTotal, 8u);
        for (int i = 0; i < VDRVLOG_CLASS_COUNTS; i++)
            EXPECT_EQ(c.adwClassPages[i], i == 3 ? 8u : 0u) << "class " << i;
        EXPECT_EQ(c.dwDuplex, 0u);
        EXPECT_EQ(c.dwNup, 2u);
        EXPECT_EQ(c.dwFinishing, 3u);
        EXPECT_EQ(c.dwRotation, 1u);
        EXPECT_EQ(c.dwSaveToner, 1u);
        EXPECT_EQ(c.dwColor, 6u);
        EXPECT_EQ(seen.Text(r.pszBasicText), "DEPT42");
        EXPECT_EQ(seen.Text(r.pszUserCode), "U7");
        EXPECT_EQ(r.dwTray, 3u);
        EXPECT_EQ(r.dwMedia, 257u);
        EXPECT_EQ(seen.Text(r.pszJobMark), "00000000000000000042");
        for (DWORD z : r.adwZero) EXPECT_EQ(z, 0u);
        for (BYTE b : r.abInfo1) EXPECT_EQ(b, 0);  // as the library's preparation left them
        for (BYTE b : r.abInfo2) EXPECT_EQ(b, 0);
    }
};

TEST_F(LogRecordTest, VersionOneFields) {
    // Word 0 asks for the version 1 record; a record of another size would leave found false.
    SetVersionWord(0);
    Run();
    auto seen = tqtest::FormattedRecord<VDRVLOG_RECORD1>();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.r.dwMark, 0x3FFFFFFFu);
    EXPECT_EQ(seen.r.dwFields, 0x007FFFFFu);
    EXPECT_EQ(seen.r.pszReserved, nullptr);
    ExpectCommon(seen);
    auto format = CallsOf("VDrvLogFormatRecord");
    ASSERT_EQ(format.size(), 1u);
    // The numbers are record version, text format and buffer size, in argument order.
    EXPECT_EQ(format[0].numbers, (std::vector<ULONG_PTR>{1, 1, VDRVLOG_TEXT_SIZE}));
}

TEST_F(LogRecordTest, VersionTwoFields) {
    SetVersionWord(0x200);
    Run();
    auto seen = tqtest::FormattedRecord<VDRVLOG_RECORD2>();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.r.dwMark, 0xFFFFFFFFu);
    EXPECT_EQ(seen.r.dwFields, 1u);
    EXPECT_EQ(seen.r.dwExtra, 0x03FFFFFFu);
    // An empty string and not NULL, which Text would give as "<null>".
    EXPECT_EQ(seen.Text(seen.r.pszEmpty), "");
    EXPECT_EQ(seen.r.dwPosterFactor, 2u);
    EXPECT_EQ(seen.r.pReserved, nullptr);
    ExpectCommon(seen);
}

TEST_F(LogRecordTest, CallsInTheirOrderWithTheirArguments) {
    SetVersionWord(1);
    Run();
    auto calls = winplat::OutsideCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].function, "VDrvLogInitializeInfo");
    EXPECT_EQ(calls[0].numbers, (std::vector<ULONG_PTR>{2, VDRVLOG_INFO_LEVEL}));
    EXPECT_EQ(calls[1].function, "VDrvLogFormatRecord");
    EXPECT_EQ(calls[2].function, "VDrvLogWriteRecord");
    ASSERT_EQ(calls[2].texts.size(), 3u);
    // The first number is the default maximum size, as this test stores none.
    EXPECT_EQ(calls[2].numbers, (std::vector<ULONG_PTR>{64, 2, 0}));
    ASSERT_EQ(calls[1].texts.size(), 1u);
    EXPECT_EQ(calls[2].texts[2], calls[1].texts[0]);  // the formatted line is written
    // RunJob closes the log at its end, and the library has to be unloaded with it.
    EXPECT_FALSE(LibraryLoaded());
}

TEST_F(LogRecordTest, TextsAreBoundedAndTerminated) {
    SetVersionWord(1);
    // A model name filling its 256 bytes without a terminator.
    std::memset(File()->abHeader + MDF_MODEL_NAME, 'M', MDF_MODEL_NAME_SIZE);
    // A basic text filling its 16 characters without a terminator.
    std::fill(std::begin(Settings().pd.pdBasicText), std::end(Settings().pd.pdBasicText), u'B');
    std::u16string longDoc(300, u'd');
    std::memcpy(dev_->dvJobMark, "1234567890123456789012345678901", 32);  // no terminator
    RunJob(Pages(1), longDoc.c_str());
    auto seen = tqtest::FormattedRecord<VDRVLOG_RECORD2>();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.Text(seen.r.names.pszModel), std::string(255, 'M'));
    // The code is cut to 8 bytes, well before the 16 characters of its field end.
    EXPECT_EQ(seen.Text(seen.r.pszBasicText), "BBBBBBBB");
    EXPECT_EQ(seen.Text(seen.r.names.pszDocument), std::string(255, 'd'));
    EXPECT_EQ(seen.Text(seen.r.pszJobMark), "1234567890123456789012345678901");
}

TEST_F(LogRecordTest, CodesCutToEightBytesKeepDoubleByteCharactersWhole) {
    // In this code page a kanji takes two bytes, so the cut must fall between characters: "ABC"
    // and three kanji are 9 bytes, and 3 + 2 + 2 = 7 are kept, not 8 with half a character.
    winplat::SetCodePage(932);
    SetVersionWord(1);
    struct Case {
        std::u16string text;
        // The kana literal is in two pieces because a hex escape runs on over hex digits and would
        // swallow the letters A to F.
        std::string bytes;  // in code page 932
    } const kCases[] = {
        {u"AB\u65E5\u672C\u8A9E", "AB\x93\xFA\x96\x7B\x8C\xEA"},  // 8 bytes exactly
        {u"ABC\u65E5\u672C\u8A9E", "ABC\x93\xFA\x96\x7B"},        // the third would split
        {u"ABCDEFG\u65E5", "ABCDEFG"},                            // one byte left
        {u"\uFF71\uFF72ABCDEFGH",
         "\xB1\xB2"
         "ABCDEF"},  // single-byte kana
        {u"", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(winplat::ToUtf8(c.text));
        // Otherwise a job that formatted nothing would be judged by the record of the round
        // before.
        winplat::ClearOutsideCalls();
        Copy(Settings().pd.pdBasicText, c.text);
        Copy(Settings().pd.pdUserCode, c.text);
        Run();
        auto seen = tqtest::FormattedRecord<VDRVLOG_RECORD2>();
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(seen.Text(seen.r.pszBasicText), c.bytes);
        EXPECT_EQ(seen.Text(seen.r.pszUserCode), c.bytes);
    }
}

TEST_F(LogRecordTest, NamesThatCannotBeReadAreEmpty) {
    SetVersionWord(1);
    // The names fail in different ways: one cannot be read, the other is too long at 300
    // characters. Neither keeps the record from being made.
    winplat::FailRegistryOp(winplat::RegistryOp::Read,
                            u"SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName");
    winplat::SetUserName(std::u16string(300, u'u'));
    Run();
    auto seen = tqtest::FormattedRecord<VDRVLOG_RECORD2>();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.Text(seen.r.pszComputer), "");
    EXPECT_EQ(seen.Text(seen.r.names.pszUser), "");
}

}  // namespace
