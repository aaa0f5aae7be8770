// Jobs through the log hooks: what each logs (page total, counts per paper
// class, the codes of its settings), and the jobs that log nothing.
#include <functional>

#include "log_fixture.h"

namespace {

using tqtest::PageEnd;
using tqtest::SeenRecord;

// Shorthands for the tables below. An entry such as {kA3, kBlank} gives paper and kind, while
// {kA4} alone keeps the default kind, an ordinary ended page, the only kind that the expected
// logical page counts include.
constexpr SHORT kA3 = DMPAPER_A3, kA4 = DMPAPER_A4, kLetter = DMPAPER_LETTER;
constexpr PageEnd::Kind kBlank = PageEnd::Blank, kSend = PageEnd::Send;

// Helpers shared by the tests below: one checks the class counts of a one-sheet job, the other
// runs a whole job and hands back the record it formatted.
class LogJobTest : public tqtest::LogTest {
protected:
    // The one sheet counted in the class of that name.
    static void ExpectOneSheetIn(const VDRVLOG_COUNTS& counts, const std::string& className) {
        // The loop covers the whole array, including slots past PLOG_CLASS_COUNT, which must stay
        // 0. The range test comes first so that LogPaperClassName is asked only about indexes
        // below that count.
        for (DWORD i = 0; i < VDRVLOG_CLASS_COUNTS; i++)
            EXPECT_EQ(counts.adwClassPages[i],
                      i < PLOG_CLASS_COUNT && LogPaperClassName(i) == className ? 1u : 0u)
                << "class " << i;
        // The class slots are checked one by one above; the total is a separate field and could be
        // wrong while they are right.
        EXPECT_EQ(counts.dwPageTotal, 1u);
    }

    // The version-2 record of the job (version word 1).
    SeenRecord<VDRVLOG_RECORD2> Job2(const std::vector<PageEnd>& ends) {
        // The word has to be set before the job runs, because it decides which record layout gets
        // formatted: non-zero gives VDRVLOG_RECORD2, zero gives VDRVLOG_RECORD1.
        SetVersionWord(1);
        RunJob(ends);
        auto seen = tqtest::FormattedRecord<VDRVLOG_RECORD2>();
        // A fatal ASSERT needs a function returning void, so a missing record is only noted here
        // and the caller's own checks still run on what is returned.
        EXPECT_TRUE(seen.found);
        return seen;
    }
};

// Keeps four results apart that are easily confused: document pages, the page total with copies
// and poster sheets multiplied in, the split of that total over paper classes, and the one class
// name of the job. The name can differ from the class that was counted: the booklet case counts
// two pages in class 4 (A4) yet is named [A3].
TEST_F(LogJobTest, PagesAndSheetsByPaperClass) {
    struct Case {
        const char* name;
        // Takes the device as well as the settings because the tray mismatch is a field of PDEV,
        // not of the DEVMODE.
        std::function<void(DRVDEVMODE&, PDEV&)> set;
        std::vector<PageEnd> ends;
        // Only total includes the copies. Two pages posted on 4 sheets each give logical 2 and
        // total 8.
        DWORD logical, total, copies;
        // Index 3 is A3, 4 is A4 and 15 is Letter. Classes not listed here must have a count of 0.
        std::vector<std::pair<int, DWORD>> classes;  // class index, count
        std::string className;
    };
    const std::vector<PageEnd> five = Pages(5);
    // In the blank back side case, three A4 pages and one blank fill two duplex sheets, so the
    // total is 2. Both count as A4: the A3 of the blank side adds nothing, and neither does the
    // entry that only sends a sheet.
    const Case kCases[] = {
        {"simplex", [](DRVDEVMODE&, PDEV&) {}, Pages(3), 3, 3, 1, {{4, 3}}, "[A4]"},
        {"duplex, 5 pages, 2 copies",
         [](DRVDEVMODE& s, PDEV&) {
             // Five pages need three two-sided sheets, the last with one side used, and two copies
             // make 3 * 2 = 6.
             s.pd.pdDuplexFlags = DRVDUP_ON;
             s.dm.dmCopies = 2;
         },
         five,
         5,
         6,
         2,
         {{4, 6}},
         "[A4]"},
        {"duplex with a blank back side",
         [](DRVDEVMODE& s, PDEV&) { s.pd.pdDuplexFlags = DRVDUP_ON; },
         {{kA4}, {kA4}, {kA4}, {kA3, kSend}, {kA3, kBlank}},
         3,
         2,
         1,
         {{4, 2}},
         "[A4]"},
        {"duplex under a tray mismatch counts every side",
         [](DRVDEVMODE& s, PDEV& d) {
             // With the mismatch set, sides are no longer paired into sheets: two A4 sides and the
             // A3 blank give a total of 3, each in the class of its own paper, though only two
             // document pages ended.
             s.pd.pdDuplexFlags = DRVDUP_ON;
             d.dvTrayMismatch = 1;
         },
         {{kA4}, {kA4}, {kA3, kBlank}},
         2,
         3,
         1,
         {{4, 2}, {3, 1}},
         "[A4]"},
        {"poster 4 on A3",
         [](DRVDEVMODE& s, PDEV&) {
             // The poster paper replaces the page's paper in the counts: 2 pages * 4 sheets = 8,
             // all in class 3 and none in class 4.
             s.pd.pdPosterMode = 4;
             s.pd.pdPosterPaper = kA3;
         },
         Pages(2),
         2,
         8,
         1,
         {{3, 8}},
         "[A3]"},
        {"poster 9, 2 copies",
         [](DRVDEVMODE& s, PDEV&) {
             // Poster sheets and copies multiply: 1 page * 9 sheets * 2 copies = 18.
             s.pd.pdPosterMode = 9;
             s.pd.pdPosterPaper = kA3;
             s.dm.dmCopies = 2;
         },
         Pages(1),
         1,
         18,
         2,
         {{3, 18}},
         "[A3]"},
        {"poster mode 3 counts as 1",
         [](DRVDEVMODE& s, PDEV&) {
             // An unsupported mode multiplies by 1 and leaves the counts in the page's own A4
             // class, but the poster paper still gives the job its name.
             s.pd.pdPosterMode = 3;
             s.pd.pdPosterPaper = kA3;
         },
         Pages(2),
         2,
         2,
         1,
         {{4, 2}},
         "[A3]"},
        {"papers change page by page",
         [](DRVDEVMODE&, PDEV&) {},
         {{kA4}, {kLetter}, {kA3}, {kLetter}},
         4,
         4,
         1,
         {{4, 1}, {15, 2}, {3, 1}},
         "[A4]"},
        {"a sheet send before the first page end fixes class and copies",
         [](DRVDEVMODE& s, PDEV&) {
             // The send comes before any page has ended and is not counted itself. The two pages
             // after it still get the three copies, 2 * 3 = 6, and the N-up paper names the job
             // while A4 is counted.
             s.pd.pdNupOn = 1;
             s.pd.pdNupPaper = kA3;
             s.dm.dmCopies = 3;
         },
         {{kA4, kSend}, {kA4}, {kA4}},
         2,
         6,
         3,
         {{4, 6}},
         "[A3]"},
        {"booklet paper names the class",
         [](DRVDEVMODE& s, PDEV&) {
             // Booklet paper affects the name alone; the two pages stay in class 4 and are not
             // multiplied.
             s.pd.pdBookletFlags = DRVBOOK_ON;
             s.pd.pdBookletPaper = kA3;
         },
         Pages(2),
         2,
         2,
         1,
         {{4, 2}},
         "[A3]"},
        {"scale paper names the class",
         [](DRVDEVMODE& s, PDEV&) {
             // As with the booklet, the scale paper changes the name to Letter but not the class
             // counted.
             s.pd.pdScaleOn = 1;
             s.pd.pdScalePaper = kLetter;
         },
         Pages(1),
         1,
         1,
         1,
         {{4, 1}},
         "[8.5x11inch]"},
        {"copies below one count once",
         [](DRVDEVMODE& s, PDEV&) { s.dm.dmCopies = -3; },
         Pages(2),
         2,
         2,
         1,
         {{4, 2}},
         "[A4]"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Calls noted for the previous case have to go first, or its record could be taken for
        // this one's.
        winplat::ClearOutsideCalls();
        *dev_ = PDEV{};
        // The assignment above wiped the whole device, including this pointer to the modules, so
        // it is put back before the job needs it.
        dev_->dvModules = &modules_;
        // One copy is the base that the expected totals assume. It is set before c.set so that a
        // case can override it.
        Settings().dm.dmCopies = 1;
        c.set(Settings(), *dev_);
        auto seen = Job2(c.ends);
        const VDRVLOG_COUNTS& counts = seen.r.counts;
        EXPECT_EQ(counts.dwLogicalPages, c.logical);
        EXPECT_EQ(counts.dwPageTotal, c.total);
        EXPECT_EQ(counts.dwCopies, c.copies);
        // Starts at zero, so the comparison below also catches a sheet counted in a class the case
        // does not list.
        DWORD want[VDRVLOG_CLASS_COUNTS] = {};
        for (const auto& [index, n] : c.classes) want[index] = n;
        for (int i = 0; i < VDRVLOG_CLASS_COUNTS; i++)
            EXPECT_EQ(counts.adwClassPages[i], want[i]) << "class " << i;
        EXPECT_EQ(seen.Text(seen.r.names.pszPaperClass), c.className);
    }
}

// Runs each paper code under both record layouts. Codes 257 and 667 are the ones whose name
// depends on the version word: [Unknown] with 0, a size of their own otherwise. Codes 256, 0 and
// -1 stay [Unknown] under both.
TEST_F(LogJobTest, PaperClassesOfEveryCodeByTheVersionWord) {
    struct Case {
        SHORT paper;
        const char* v1;  // class name with version word 0
        const char* v2;  // with a non-zero word
    } const kCases[] = {
        {66, "[A2]", "[A2]"},
        {8, "[A3]", "[A3]"},
        {9, "[A4]", "[A4]"},
        {11, "[A5]", "[A5]"},
        {70, "[A6]", "[A6]"},
        {12, "[B4JIS]", "[B4JIS]"},
        {13, "[B5JIS]", "[B5JIS]"},
        {88, "[B6JIS]", "[B6JIS]"},
        {43, "[JapanesePostCard]", "[JapanesePostCard]"},
        {3, "[11x17inch]", "[11x17inch]"},
        {1, "[8.5x11inch]", "[8.5x11inch]"},
        {5, "[8.5x14inch]", "[8.5x14inch]"},
        {6, "[5.5x8.5inch]", "[5.5x8.5inch]"},
        {7, "[7.25x10.5inch]", "[7.25x10.5inch]"},
        {681, "[8x13inch]", "[8x13inch]"},
        {680, "[8.25x13inch]", "[8.25x13inch]"},
        {14, "[8.5x13inch]", "[8.5x13inch]"},
        {257, "[Unknown]", "[12x18inch]"},
        {667, "[Unknown]", "[13x19inch]"},
        {256, "[Unknown]", "[Unknown]"},
        {0, "[Unknown]", "[Unknown]"},
        {-1, "[Unknown]", "[Unknown]"},
    };
    for (const Case& c : kCases) {
        // The value 7 stands for a non-zero word other than the 1 used elsewhere, so a test for
        // exactly 1 in the code under test would show up here.
        for (DWORD word : {0u, 7u}) {
            SCOPED_TRACE(testing::Message() << "paper " << c.paper << " word " << word);
            winplat::ClearOutsideCalls();
            SetVersionWord(word);
            RunJob(Pages(1, c.paper));
            // The record must be read back as the type the word selected, since the two layouts
            // are different structures.
            if (word) {
                auto seen = tqtest::FormattedRecord<VDRVLOG_RECORD2>();
                ASSERT_TRUE(seen.found);
                EXPECT_EQ(seen.Text(seen.r.names.pszPaperClass), c.v2);
                // Passing the name found in the record ties the two together: the sheet must be
                // counted in the slot whose class bears the name just checked.
                ExpectOneSheetIn(seen.r.counts, seen.Text(seen.r.names.pszPaperClass));
            } else {
                auto seen = tqtest::FormattedRecord<VDRVLOG_RECORD1>();
                ASSERT_TRUE(seen.found);
                EXPECT_EQ(seen.Text(seen.r.names.pszPaperClass), c.v1);
                ExpectOneSheetIn(seen.r.counts, seen.Text(seen.r.names.pszPaperClass));
            }
        }
    }
}

// Changes one setting at a time from a plain job and checks the code it is logged as, first for
// fields of the counts, then for tray and media, which sit in the record itself.
TEST_F(LogJobTest, CodesOfTheSettings) {
    struct Case {
        const char* name;
        std::function<void(DRVDEVMODE&)> set;
        // A pointer to member lets one table check different fields of the counts.
        DWORD VDRVLOG_COUNTS::*field;
        DWORD want;
    };
    using C = VDRVLOG_COUNTS;
    // Colour planes map bit by bit, 0x8 to 1, 0x1 to 2, 0x2 to 4 and 0x4 to 8, so 0xFF gives 1 + 2
    // + 4 + 8 = 15 and its upper bits are dropped. Rotation 3 and toner saving 2 are both logged
    // as 1: these fields tell only on from off.
    const Case kCases[] = {
        {"N-up off", [](DRVDEVMODE&) {}, &C::dwNup, 0},
        {"N-up 1 column",
         [](DRVDEVMODE& s) { s.pd.pdNupOn = 1, s.pd.pdNupColumns = 1, s.pd.pdNupRows = 2; },
         &C::dwNup, 1},
        {"N-up 1 row",
         [](DRVDEVMODE& s) { s.pd.pdNupOn = 1, s.pd.pdNupColumns = 4, s.pd.pdNupRows = 1; },
         &C::dwNup, 1},
        {"N-up 2 by 2",
         [](DRVDEVMODE& s) { s.pd.pdNupOn = 1, s.pd.pdNupColumns = 2, s.pd.pdNupRows = 2; },
         &C::dwNup, 2},
        {"monochrome", [](DRVDEVMODE& s) { s.dm.dmColor = DMCOLOR_MONOCHROME; }, &C::dwColor, 1},
        {"colour, no planes", [](DRVDEVMODE& s) { s.dm.dmColor = DMCOLOR_COLOR; }, &C::dwColor, 0},
        {"colour, planes 0x8",
         [](DRVDEVMODE& s) { s.dm.dmColor = DMCOLOR_COLOR, s.pd.pdColorPlanes = 0x08; },
         &C::dwColor, 1},
        {"colour, planes 0x1",
         [](DRVDEVMODE& s) { s.dm.dmColor = DMCOLOR_COLOR, s.pd.pdColorPlanes = 0x01; },
         &C::dwColor, 2},
        {"colour, planes 0x2",
         [](DRVDEVMODE& s) { s.dm.dmColor = DMCOLOR_COLOR, s.pd.pdColorPlanes = 0x02; },
         &C::dwColor, 4},
        {"colour, planes 0x4",
         [](DRVDEVMODE& s) { s.dm.dmColor = DMCOLOR_COLOR, s.pd.pdColorPlanes = 0x04; },
         &C::dwColor, 8},
        {"colour, all planes",
         [](DRVDEVMODE& s) { s.dm.dmColor = DMCOLOR_COLOR, s.pd.pdColorPlanes = 0xFF; },
         &C::dwColor, 15},
        {"finishing off keeps its extra out", [](DRVDEVMODE& s) { s.pd.pdFinishExtra = 5; },
         &C::dwFinishing, 0},
        {"finishing on", [](DRVDEVMODE& s) { s.pd.pdFinishOn = 1, s.pd.pdFinishExtra = 5; },
         &C::dwFinishing, 5},
        {"rotation", [](DRVDEVMODE& s) { s.pd.pdRotateOption1 = 3; }, &C::dwRotation, 1},
        {"toner saving", [](DRVDEVMODE& s) { s.pd.pdSaveToner = 2; }, &C::dwSaveToner, 1},
        {"duplex flag", [](DRVDEVMODE& s) { s.pd.pdDuplexFlags = DRVDUP_SKIPEVEN; }, &C::dwDuplex,
         1},
    };
    struct Code {
        short source;
        DWORD option;
        DWORD want;
    } const kTrays[] = {
        {7, 0, 0},        {257, 0, 1},      {273, 0, 2},      {274, 0, 3},      {275, 0, 4},
        {275, 0x11, 100}, {275, 0x10, 4},   {276, 0, 5},      {276, 0x10, 100}, {276, 0x11, 5},
        {289, 0x40, 254}, {289, 0xC0, 254}, {289, 0x80, 255}, {289, 0, 0},      {15, 0, 0},
    };
    // Several media share a code, and media 3 and 0 fall back to 1, the code of media 1. The codes
    // above 256 are 256 plus one of the lower codes, such as 272 giving 257 = 256 + 1.
    struct Media {
        DWORD media;
        DWORD want;
    } const kMedia[] = {{1, 1},     {260, 2},   {258, 4},   {259, 4},   {2, 16},
                        {257, 32},  {263, 32},  {272, 257}, {273, 272}, {274, 288},
                        {276, 288}, {275, 260}, {3, 1},     {0, 1}};
    auto run = [&](const std::function<void(DRVDEVMODE&)>& set) {
        winplat::ClearOutsideCalls();
        // Clears what the previous case set; the lines after it build the plain job that each case
        // then changes, so set has to run last.
        Settings() = DRVDEVMODE{};
        Settings().dm.dmCopies = 1;
        Settings().dm.dmDefaultSource = DRVSRC_AUTO;
        Settings().pd.pdMediaType = DRVMEDIA_PLAIN;
        set(Settings());
        return Job2(Pages(1));
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The member access binds tighter than the .* operator, so c.field is read first and then
        // applied to the counts of the returned record.
        EXPECT_EQ(run(c.set).r.counts.*c.field, c.want);
    }
    for (const Code& c : kTrays) {
        SCOPED_TRACE(testing::Message() << "tray " << c.source << " option " << c.option);
        // The lambda holds c by reference, which is fine because run calls it before returning.
        EXPECT_EQ(run([&](DRVDEVMODE& s) {
                      s.dm.dmDefaultSource = c.source;
                      s.pd.pdSourceOption = c.option;
                  }).r.dwTray,
                  c.want);
    }
    for (const Media& c : kMedia) {
        SCOPED_TRACE(testing::Message() << "media " << c.media);
        EXPECT_EQ(run([&](DRVDEVMODE& s) { s.pd.pdMediaType = c.media; }).r.dwMedia, c.want);
    }
}

// Logging stops at two different points: either no state is made at job start, or a state is made
// but the job ends without a record. The state flag of each case tells which, and neither may load
// the library.
TEST_F(LogJobTest, JobsThatLogNothing) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::vector<PageEnd> ends;
        bool state;  // a log state is made at job start
    };
    // Each case spoils one condition. The string case holds the character 1 and its terminator, 4
    // bytes like a DWORD, so only its type can rule it out; the 2-byte case has the right type and
    // only its size is wrong.
    const Case kCases[] = {
        {"Logging 0", [this] { SetLogging(0); }, Pages(2), false},
        {"Logging as a string", [this] { SetLogging(0x31, REG_SZ, 4); }, Pages(2), false},
        {"Logging of 2 bytes", [this] { SetLogging(1, REG_DWORD, 2); }, Pages(2), false},
        {"Logging as 4 binary bytes", [this] { SetLogging(1, REG_BINARY, 4); }, Pages(2), false},
        {"data file without the switch", [this] { PutDword(MDF_TAG_FLAGS, 0); }, Pages(2), false},
        {"no page ended", [] {}, {{kA4, kSend}}, true},
        {"no page at all", [] {}, {}, true},
        {"a job recording a form file",
         [this] {
             Settings().pd.pdOverlayOn = 1;
             Settings().pd.pdOverlayMode = DRVOVL_RECORD;
         },
         Pages(2), true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The cases change the registry value, the data file flag or the overlay settings, so all
        // of them return to a job that would log before the next case spoils one.
        SetLogging(1);
        PutDword(MDF_TAG_FLAGS, MDT_PRINT_LOG);
        Settings().pd.pdOverlayOn = 0;
        Settings().pd.pdOverlayMode = 0;
        winplat::ClearOutsideCalls();
        c.set();
        // Opened by hand, since a job that logs nothing would not show whether it ever had a
        // state. The returned pointer and the device's field must agree.
        EXPECT_EQ(OpenPrintLog(&modules_, dev_.get(), printer_, u"LPT1:") != nullptr, c.state);
        EXPECT_EQ(dev_->dvPrintLog != nullptr, c.state);
        // Frees the state opened by hand, so that RunJob starts from a device without one.
        ClosePrintLog(&modules_, dev_.get());
        RunJob(c.ends);
        EXPECT_TRUE(winplat::OutsideCalls().empty());
        EXPECT_FALSE(LibraryLoaded());
    }
    // A printer without the value logs nothing either.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                            u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Accounts "
                            u"Printer\\PrinterDriverData",
                            0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    // Removes the value altogether, which is a different path from a value of 0.
    ASSERT_EQ(RegDeleteValueW(key, u"Logging"), ERROR_SUCCESS);
    RegCloseKey(key);
    // The last case left form recording on, but a state is still made under that setting, so a
    // null result here comes from the missing value.
    EXPECT_EQ(OpenPrintLog(&modules_, dev_.get(), printer_, u"LPT1:"), nullptr);
    RunJob(Pages(2));
    EXPECT_TRUE(winplat::OutsideCalls().empty());
}

// Calls the hooks by hand in job order, with a second document set in mid-job. One page ends under
// the first document and two under the second, so the page counts end at 2, but class 4 holds 1 +
// 2 = 3.
TEST_F(LogJobTest, TheDocumentRestartsTheCounts) {
    SetVersionWord(1);
    OpenPrintLog(&modules_, dev_.get(), printer_, u"LPT1:");
    SetLogDocument(&modules_, dev_.get(), u"first");
    CountLogicalPage(&modules_, dev_.get());
    CountPageEnd(&modules_, dev_.get(), PLOG_PAGE_ENDED);
    SetLogDocument(&modules_, dev_.get(), u"second");
    for (int i = 0; i < 2; i++) {
        CountLogicalPage(&modules_, dev_.get());
        CountPageEnd(&modules_, dev_.get(), PLOG_PAGE_ENDED);
    }
    WritePrintLog(&modules_, dev_.get());
    auto seen = tqtest::FormattedRecord<VDRVLOG_RECORD2>();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.Text(seen.r.names.pszDocument), "second");
    EXPECT_EQ(seen.r.counts.dwLogicalPages, 2u);
    // The page total restarts; the class counts only grow within the job.
    EXPECT_EQ(seen.r.counts.dwPageTotal, 2u);
    EXPECT_EQ(seen.r.counts.adwClassPages[4], 3u);
}

// Opens a state and counts a page in it, then runs a whole job that opens its own. A total of 1
// rather than 2 shows that nothing was carried over. The pointer first must not be used after
// RunJob.
TEST_F(LogJobTest, AJobStartedAgainReplacesItsState) {
    PRINTLOG* first = OpenPrintLog(&modules_, dev_.get(), printer_, u"LPT1:");
    ASSERT_NE(first, nullptr);
    CountPageEnd(&modules_, dev_.get(), PLOG_PAGE_ENDED);
    RunJob(Pages(1));  // the fixture finds no block left behind
    // This test sets no version word, so the record has the layout that goes with word 0.
    auto seen = tqtest::FormattedRecord<VDRVLOG_RECORD1>();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.r.counts.dwPageTotal, 1u);
}

// The hooks are called whether or not the job is logged, so each has to accept a device whose
// state was never made, and also a null device.
TEST_F(LogJobTest, HooksWithoutAStateDoNothing) {
    SetLogging(0);
    EXPECT_EQ(OpenPrintLog(&modules_, dev_.get(), printer_, u"LPT1:"), nullptr);
    SetLogDocument(&modules_, dev_.get(), u"doc");
    CountLogicalPage(&modules_, dev_.get());
    CountPageEnd(&modules_, dev_.get(), PLOG_PAGE_ENDED);
    WritePrintLog(&modules_, dev_.get());
    ClosePrintLog(&modules_, dev_.get());
    // Repeats the same calls in the same order without a device, where even looking up the state
    // through the pointer would fail.
    for (PDEV* none : {static_cast<PDEV*>(nullptr)}) {
        EXPECT_EQ(OpenPrintLog(&modules_, none, printer_, u"LPT1:"), nullptr);
        SetLogDocument(&modules_, none, u"doc");
        CountLogicalPage(&modules_, none);
        CountPageEnd(&modules_, none, PLOG_PAGE_ENDED);
        WritePrintLog(&modules_, none);
        ClosePrintLog(&modules_, none);
    }
    EXPECT_TRUE(winplat::OutsideCalls().empty());
}

}  // namespace
