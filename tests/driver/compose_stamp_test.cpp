// The stamp: its text expanded from the date and user templates, and the
// string in device font 12 on every page where its position puts it; the
// enable-time adjustments of posters and booklets; allocation failures
// through a composed job and a stamped one.
#include <cstring>

#include "arena.h"
#include "compose_fixture.h"
#include "kesl_glyphs.h"

namespace {

using tqtest::ComposeTest;

// Clears the whole field before copying, so nothing of an earlier text is left behind a shorter
// one. A text of 32 units or more fills the field and leaves no terminating zero, which the cases
// about filled fields depend on.
void SetText(WCHAR* field, const char16_t* text, size_t chars = 32) {
    std::memset(field, 0, chars * sizeof(WCHAR));
    for (size_t i = 0; i < chars && text[i]; i++) field[i] = text[i];
}

std::u16string Text(const WCHAR* s) { return std::u16string(s); }

class StampTest : public ComposeTest {
protected:
    void SetUp() override {
        ComposeTest::SetUp();
        // SYSTEMTIME puts the weekday between the month and the day, so this is Sunday 7 March
        // 2004. One-digit month and day values make the tests see the leading zeros of "03" and
        // "07".
        winplat::SetLocalTime(SYSTEMTIME{2004, 3, 0, 7, 10, 20, 30, 0});
    }
    void TearDown() override {
        winplat::SetLocalTime(SYSTEMTIME{});
        ComposeTest::TearDown();
    }
    // Writes the stamp settings into a device that is already enabled, so a test may still change
    // them before it starts the document or calls BuildStampText. Returns null when no device
    // could be made, and callers must check for that. Each device is the caller's to disable.
    PDEV* StampDevice(BYTE date, BYTE user, const char16_t* dateText, const char16_t* userText,
                      const char16_t* name) {
        PDEV* dev = JobDevice();
        if (!dev) return nullptr;
        PRIVDEVMODE& pd = dev->dvDevmode.pd;
        pd.pdStampDateOn = date;
        pd.pdStampUserOn = user;
        pd.pdStampPosition = 1;
        SetText(pd.pdStampDateText, dateText);
        SetText(pd.pdStampUserText, userText);
        SetText(pd.pdUserName, name);
        return dev;
    }
};

TEST_F(StampTest, TextExpandsItsTemplates) {
    // Exactly as long as the user name field, so SetText stores it without a terminator and the
    // expansion has to stop at the field's end by itself.
    const std::u16string name32(32, u'n');
    // A % that starts no known code is copied as it stands: in "%%dd" the first % stays and the
    // second begins %dd, which gives "%07". With both parts on, one space joins them. In the last
    // row "x " and three names make 98 characters; the fourth name is dropped whole, not cut.
    const struct {
        const char* name;
        BYTE date, user;
        const char16_t *dateText, *userText, *userName;
        std::u16string expected;
    } cases[] = {
        {"neither part", 0, 0, u"%yyyy", u"%user", u"alice", u""},
        {"year, month and day", 1, 0, u"%yyyy/%mm/%dd", u"", u"", u"2004/03/07"},
        {"short year", 1, 0, u"%yy-%mm", u"", u"", u"04-03"},
        {"a % before another letter", 1, 0, u"%x%y %%dd", u"", u"", u"%x%y %07"},
        {"a % at the end", 1, 0, u"ends %", u"", u"", u"ends %"},
        {"user", 0, 1, u"", u"by %user.", u"alice", u"by alice."},
        {"empty user name", 0, 1, u"", u"%user", u"", u"NoName"},
        {"both parts", 1, 1, u"%dd.%mm.", u"%user", u"bob", u"07.03. bob"},
        {"a template filling its field", 1, 0, u"0123456789abcdef0123456789abcdef", u"", u"",
         u"0123456789abcdef0123456789abcdef"},
        {"a name filling its field", 0, 1, u"", u"[%user]", name32.c_str(), u"[" + name32 + u"]"},
        {"names past the text's end", 1, 1, u"x", u"%user%user%user%user%user", name32.c_str(),
         u"x " + name32 + name32 + name32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PDEV* dev = StampDevice(c.date, c.user, c.dateText, c.userText, c.userName);
        ASSERT_NE(dev, nullptr);
        // Called directly, without a document, so a wrong text shows up here and not as a printing
        // fault.
        BuildStampText(dev);
        EXPECT_EQ(Text(dev->dvStampText), c.expected);
        Disable(dev);
    }
}

// The stamp as the printer gets it: a string of device font 12 whose codes
// are the text's bytes, placed in the printable area for its position.
TEST_F(StampTest, PrintedInDeviceFont12WhereItsPositionPutsIt) {
    const LONG total = 10 * 44;  // "2004/03/07": ten half-width characters
    // The factors count halves of the free space: 0 is left or top, 1 the middle, 2 right or
    // bottom. If the width were 4760, the free space would be 4760 - 440 = 4320, and positions 1,
    // 2 and 3 would start at 0, 2160 and 4320.
    const struct {
        BYTE position;
        LONG x, y;  // in the area of width w and height h, less the text
    } cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 0, 2}, {5, 1, 2}, {6, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << int(c.position));
        winplat::ClearPrinterWrites();
        // The recorded strings pile up across jobs, and the count below is exact, so both records
        // are emptied before each case.
        strings_.clear();
        PDEV* dev = StampDevice(1, 0, u"%yyyy/%mm/%dd", u"", u"");
        ASSERT_NE(dev, nullptr);
        // Replaces the position 1 that StampDevice sets; it has to happen before the document
        // starts.
        dev->dvDevmode.pd.pdStampPosition = c.position;
        ASSERT_TRUE(StartDoc(dev));
        ASSERT_TRUE(Pages(dev, 2));
        ASSERT_TRUE(EndDoc(dev));
        const LONG w = dev->dvOutPrintWidthPx, h = dev->dvOutPrintLengthPx;
        ASSERT_EQ(strings_.size(), 4u);  // at the page start and at the send of each page
        for (const Sent& s : strings_) {
            EXPECT_EQ(s.bytes, "2004/03/07");
            EXPECT_EQ(s.x, c.x * (w - total) / 2);
            // The text is 88 pixels high. Multiplying before halving keeps the far edge exact:
            // with a factor of 2 an odd remainder comes back whole instead of losing a pixel.
            EXPECT_EQ(s.y, c.y * (h - 88) / 2);
            EXPECT_EQ(s.box.right - s.box.left, total);
            EXPECT_EQ(s.font.wFontCode, 12);
            // 128 is the Shift-JIS character set, which is why the text is handled as single and
            // double bytes.
            EXPECT_EQ(s.font.bCharSet, 128);
        }
        auto jobs = Jobs();
        ASSERT_EQ(jobs.size(), 1u);
        ASSERT_EQ(jobs[0].pages.size(), 2u);
        kesl::TextModel model(w, h);
        // The strings checked so far were caught on their way to the printer; from here on the
        // same stamp is looked for in the decoded output, page by page.
        for (const kesl::Page& page : jobs[0].pages) {
            std::vector<uint16_t> fonts;
            for (const kesl::Band& b : page.bands)
                for (const kesl::Command& cmd : b.commands)
                    if (cmd.op == 0x64) fonts.push_back(cmd.U16(1));
            kesl::TextPage text = model.Draw(page);
            EXPECT_TRUE(text.ok()) << text.error;
            std::string codes;
            for (uint16_t code : text.deviceCodes) codes += char(code);
            // Searched for and not compared whole, because a page carries the stamp twice, from
            // its start and from its send.
            EXPECT_NE(codes.find("2004/03/07"), std::string::npos) << codes;
            for (uint16_t code : fonts) EXPECT_EQ(code, 12);
        }
        Disable(dev);
    }
}

// Bytes that start a double-byte character take the full width; one that
// ends the text has nothing to pair with and is left out.
TEST_F(StampTest, LeadBytesPairWithTheNextOrAreLeftOut) {
    const struct {
        const char* name;
        const char16_t* user;
        // The lead byte's literal is split from the letter after it, since a hex escape takes
        // every hex digit that follows and would swallow the b.
        std::string bytes;
        // One double-byte character is 88 wide, the same as two half-width letters of 44, so the
        // first two rows agree in width though they differ in how the bytes pair.
        LONG width;
    } cases[] = {
        {"a lead byte before a letter", u"\u00E0b",
         "\xE0"
         "b",
         88},
        {"a lead byte at the end", u"ab\u00E0", "ab", 88},
        {"only a lead byte", u"\u00E0", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        strings_.clear();
        PDEV* dev = StampDevice(0, 1, u"", c.user, u"x");
        ASSERT_NE(dev, nullptr);
        ASSERT_TRUE(StartDoc(dev));
        ASSERT_TRUE(Page(dev));
        ASSERT_TRUE(EndDoc(dev));
        // When nothing remains of the text, no string may be sent at all, not even an empty one.
        if (c.bytes.empty()) {
            EXPECT_TRUE(strings_.empty());
        } else {
            ASSERT_EQ(strings_.size(), 2u);
            EXPECT_EQ(strings_[0].bytes, c.bytes);
            EXPECT_EQ(strings_[0].box.right - strings_[0].box.left, c.width);
        }
        Disable(dev);
    }
}

TEST_F(StampTest, NoneWhileAFormIsRecordedOrWithBothPartsOff) {
    for (BYTE mode : {BYTE(0), BYTE(DRVOVL_RECORD)}) {
        SCOPED_TRACE(testing::Message() << "form mode " << int(mode));
        strings_.clear();
        // The date is on in the recording case and off in the other, so each case has a single
        // reason for the missing stamp: the recording in one, the switched-off parts in the other.
        PDEV* dev = StampDevice(mode ? 1 : 0, 0, u"%dd", u"", u"");
        ASSERT_NE(dev, nullptr);
        dev->dvDevmode.pd.pdOverlayOn = 0;
        dev->dvDevmode.pd.pdOverlayMode = mode;
        ASSERT_TRUE(StartDoc(dev));
        ASSERT_TRUE(Page(dev));
        ASSERT_TRUE(EndDoc(dev));
        EXPECT_TRUE(strings_.empty());
        Disable(dev);
    }
}

// Under a layout the stamp is placed and sized on the sheet: the glyphs it
// declares are those of the font its string names, so that it prints; here
// on the first tile of a poster enabled with its scaling.
TEST_F(StampTest, PrintsUnderALayout) {
    // The settings are filled in before Enable, unlike in StampDevice, because the poster's
    // scaling and the layout are worked out while the device is being enabled.
    DRVDEVMODE d = Settings();
    d.pd.pdPosterMode = 4;
    d.pd.pdStampUserOn = 1;
    d.pd.pdStampPosition = 1;
    SetText(d.pd.pdStampUserText, u"%user");
    SetText(d.pd.pdUserName, u"bob");
    PDEV* dev = Enable(&d);
    ASSERT_NE(dev, nullptr);
    ASSERT_NE(dev->dvLayout, nullptr);
    ASSERT_TRUE(StartDoc(dev));
    ASSERT_TRUE(Page(dev));
    ASSERT_TRUE(EndDoc(dev));
    ASSERT_EQ(strings_.size(), 2u);
    EXPECT_EQ(strings_[0].bytes, "bob");
    auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    // One page of the document becomes four sheets, one for each tile.
    ASSERT_EQ(jobs[0].pages.size(), 4u);
    kesl::TextModel model(0x7FFF, 0x7FFF);
    kesl::TextPage text = model.Draw(jobs[0].pages[0]);
    EXPECT_TRUE(text.ok()) << text.error;
    EXPECT_EQ(text.missingGlyphs, 0u);
    // The stamp's codes appear twice, once for the page start and once for the send, with no other
    // device characters on the tile.
    EXPECT_EQ(text.deviceCodes, (std::vector<uint16_t>{'b', 'o', 'b', 'b', 'o', 'b'}));
}

// Rewrites the settings of an enabled device and calls SetupSheetModes on it directly, so each row
// tests that one step. A booklet sheet of 6800 by 4800 gives halves of 3400 by 4800 side by side;
// when the sheet turns, stacked halves are 4800 by 3400 and halves side by side 2400 by 6800.
TEST_F(ComposeTest, SheetModesAtEnabling) {
    const struct {
        const char* name;
        BYTE poster, booklet, binding, gutterOn;
        SHORT orientation;
        bool scaled;
        SHORT bookletOrientation, angle, targetWidth, targetLength;
        BYTE bindEdge;
        LONG fitWidth, fitLength;  // the half sheet less the gutter
    } cases[] = {
        {"4-sheet poster", 4, 0, 0, 0, DMORIENT_PORTRAIT, true, 0, 0, 0, 0, 0, 0, 0},
        {"poster by size 64", 64, 0, 0, 0, DMORIENT_PORTRAIT, false, 0, 0, 0, 0, 0, 0, 0},
        {"poster by size 128", 128, 0, 0, 0, DMORIENT_PORTRAIT, true, 0, 0, 0, 0, 0, 0, 0},
        {"booklet side by side", 0, 1, 1, 1, DMORIENT_PORTRAIT, true, DMORIENT_LANDSCAPE, 0, 3400,
         4800, 3, 3400 - 350, 4800},
        {"booklet bound right, no gutter", 0, 1, 2, 0, DMORIENT_PORTRAIT, true, DMORIENT_LANDSCAPE,
         0, 3400, 4800, 3, 3400, 4800},
        {"booklet stacked: the sheet turns", 0, 1, 3, 1, DMORIENT_PORTRAIT, true, DMORIENT_PORTRAIT,
         270, 4800, 3400, 1, 4800, 3400 - 350},
        {"side by side on landscape pages: the sheet turns", 0, 1, 1, 0, DMORIENT_LANDSCAPE, true,
         DMORIENT_LANDSCAPE, 0, 2400, 6800, 3, 2400, 6800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PDEV* dev = JobDevice();
        ASSERT_NE(dev, nullptr);
        DRVDEVMODE& d = dev->dvDevmode;
        d.dm.dmOrientation = c.orientation;
        // Scaling starts switched off at 100 percent, so any change found afterwards was made by
        // SetupSheetModes.
        d.pd.pdScaleOn = 0;
        d.pd.pdScaleMode = 0;
        d.pd.pdScalePercent = 100;
        d.pd.pdPosterMode = c.poster;
        d.pd.pdBookletFlags = c.booklet;
        d.pd.pdBookletBinding = c.binding;
        d.pd.pdBookletGutterOn = c.gutterOn;
        d.pd.pdBookletGutter = 15;
        d.pd.pdBookletWidth = 2970;
        d.pd.pdBookletLength = 2100;
        d.pd.pdBookletWidthPx = 6800;
        d.pd.pdBookletLengthPx = 4800;
        d.pd.pdDuplexFlags = 1;
        SetupSheetModes(dev);
        EXPECT_EQ(d.pd.pdScaleOn, c.scaled ? 1 : 0);
        EXPECT_EQ(d.pd.pdScaleMode, c.scaled ? 2 : 0);
        if (c.poster && c.scaled) {
            // The expected percentage comes from the UI module's own function, so the driver and
            // the UI have to agree. It gets a copy because it takes a pointer it could write
            // through.
            DRVDEVMODE copy = d;
            auto mag = reinterpret_cast<PFN_UI_GETPOSTERMAG>(m_->pUiTable[UIF_SLOT_GETPOSTERMAG]);
            EXPECT_EQ(d.pd.pdScalePercent, mag(&copy));
        }
        if (c.poster && !c.scaled) {
            EXPECT_EQ(d.pd.pdScalePercent, 100);
        }
        if (c.booklet) {
            EXPECT_EQ(d.pd.pdBookletOrientation, c.bookletOrientation);
            EXPECT_EQ(d.pd.pdBookletAngle, c.angle);
            EXPECT_EQ(d.pd.pdTargetWidthPx, c.targetWidth);
            EXPECT_EQ(d.pd.pdTargetLengthPx, c.targetLength);
            EXPECT_EQ(d.pd.pdBindEdge, c.bindEdge);
            // A booklet takes the duplex flag of 1 set above out of pdDuplexFlags and leaves a 1
            // in pdDuplexExtra.
            EXPECT_EQ(d.pd.pdDuplexFlags, 0);
            EXPECT_EQ(d.pd.pdDuplexExtra, 1);
            EXPECT_EQ(d.pd.pdDuplexOption, 0);
            EXPECT_EQ(d.pd.pdBookletGutter, c.gutterOn ? 15 : 0);
            // Both ratios are cut to whole percents and the smaller one wins, so the page fits
            // both ways. For a printable area of 4760 by 6816, a half of 3050 by 4800 gives 64 and
            // 70, hence 64.
            const LONG across = c.fitWidth * 100 / dev->dvOutPrintWidthPx;
            const LONG down = c.fitLength * 100 / dev->dvOutPrintLengthPx;
            EXPECT_EQ(d.pd.pdScalePercent, std::min(across, down));
        }
        Disable(dev);
    }
}

// An allocation failing anywhere in the composition or the stamp ends the
// job: the document's end reports it or the job prints whole, the stream
// still decodes, and nothing of the job is left.
TEST_F(ComposeTest, AllocationFailuresEndTheJobAndLeaveNothing) {
    enum Kind { kDriverArena, kGlobalHeap };
    const struct {
        const char* name;
        BYTE poster, booklet, stamp;
    } jobs[] = {{"4-sheet poster", 4, 0, 0}, {"booklet", 0, 1, 0}, {"stamped pages", 0, 0, 1}};
    for (const auto& job : jobs)
        for (Kind kind : {kDriverArena, kGlobalHeap}) {
            int failed = 0;
            bool whole = false;
            // Each round fails the next allocation, the n-th, until a job gets through whole. The
            // limit of 400 keeps a job that never does from looping on.
            for (unsigned long n = 1; n < 400 && !whole; n++) {
                SCOPED_TRACE(testing::Message() << job.name << (kind ? " heap " : " arena ") << n);
                winplat::ClearPrinterWrites();
                PDEV* dev = JobDevice();
                ASSERT_NE(dev, nullptr);
                PRIVDEVMODE& pd = dev->dvDevmode.pd;
                pd.pdPosterMode = job.poster;
                pd.pdPosterWidthPx = 4760, pd.pdPosterLengthPx = 6816;
                pd.pdPosterSrcWidthPx = 8000, pd.pdPosterSrcLengthPx = 12000;
                pd.pdBookletFlags = job.booklet;
                pd.pdBookletBinding = 1;
                pd.pdBookletWidthPx = 6800, pd.pdBookletLengthPx = 4800;
                pd.pdStampDateOn = job.stamp;
                const char16_t date[] = u"%yyyy-%mm-%dd";
                std::memcpy(pd.pdStampDateText, date, sizeof date);
                pd.pdDuplexFlags = 0;
                squares_ = MarkSquares(3000, 3000);
                // Counted with the device already there and the document not yet started, so equal
                // counts afterwards mean that the job itself left nothing.
                const LONG arena = DrvAllocLiveBlocks();
                const size_t heap = winplat::LiveHeapBlocks(), files = winplat::OpenFileHandles();
                ASSERT_TRUE(StartDoc(dev));
                // The stamp fails in its pages; the composition at the end.
                auto fail = [&] {
                    if (kind == kDriverArena)
                        SetDrvAllocFailure(static_cast<LONG>(n));
                    else
                        winplat::FailHeapAt(n);
                };
                if (job.stamp) fail();
                bool ok = true;
                for (int i = 1; i <= 3 && ok; i++) {
                    ok = DrvStartPage(m_, SurfaceOf(dev)) != FALSE;
                    if (ok) MarkPage(dev, i);
                    ok = ok && DrvSendPage(m_, SurfaceOf(dev));
                }
                // Armed after the pages are stored, so the allocations counted are those of
                // EndDoc, where the composition runs.
                if (!job.stamp) fail();
                // EndDoc stands first in the expression so that it runs even after a failed page;
                // the other way round, the job would stay open and the checks below would fail.
                ok = EndDoc(dev) && ok;
                // The arena counts its calls, so a failure that was hit but survived still counts
                // as reached and the rounds go on. For the heap, a failed job is the sign used.
                // This is read before the failure settings are reset.
                const bool reached = kind == kDriverArena ? DrvAllocCalls() >= LONG(n) : !ok;
                SetDrvAllocFailure(0);
                winplat::FailHeapAt(0);
                EXPECT_EQ(dev->dvWriter, nullptr);
                EXPECT_EQ(DrvAllocLiveBlocks(), arena);
                EXPECT_EQ(winplat::LiveHeapBlocks(), heap);
                EXPECT_EQ(winplat::OpenFileHandles(), files);
                EXPECT_TRUE(kesl::Decode(Output()).ok());
                if (!ok) failed++;
                whole = ok && !reached;
                Disable(dev);
            }
            // False here means that 400 rounds passed without one whole job.
            EXPECT_TRUE(whole);
            // Stamped pages are exempt, since their first round may already print whole.
            if (!job.stamp) {
                EXPECT_GT(failed, 0);
            }
        }
}

}  // namespace
