// Printing through a printer DC: the page-script parser, the BMP reader
// over damaged files, and scripts, texts and pictures printed into a
// prepared root, decoded and checked against the printer's stores.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kesl_decoder.h"
#include "kesl_store_model.h"
#include "prepare_root.h"
#include "printjob/bmpfile.h"
#include "printjob/printjob.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace {

using tqprint::Op;

// Comments and blank lines count for nothing, set lines count as settings, and the page line opens
// a page without being a command itself. The third case thus has one setting and pages of two and
// one commands. A line, poly or bezier is one command however many points it has.
TEST(PrintScriptParse, LinesGiveTheirCommands) {
    const struct {
        const char* source;
        size_t settings;
        std::vector<size_t> commands;  // per page
    } cases[] = {
        {"page\n", 0, {0}},
        {"# comment\n\nset dmCopies 2\nset dmFormName A4\npage\nrect 0 0 10 10\n", 2, {1}},
        {"set pdReverseOrder 1\npage\npen 0 0 0 0\npen 5 1 2 3 dash\npage\nbrush none\n",
         1,
         {2, 1}},
        {"page\nbrush solid 1 2 3\nbrush hatch 5 0 0 0\nclip rect 0 0 5 5\nclip none\n", 0, {4}},
        {"page\nline 0 0 1 1 2 2\npoly 0 0 1 0 1 1 0 1\nbezier 0 0 1 1 2 2 3 3 4 4 5 5 6 6\n",
         0,
         {3}},
        {"page\nfont 40 700 Courier New\ntext 10 20 Hello,  world\nimage 0 0 9 9 a.bmp\n", 0, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        tqprint::Script s;
        std::string error;
        ASSERT_TRUE(tqprint::ParseScript(c.source, &s, &error)) << error;
        EXPECT_EQ(s.settings.size(), c.settings);
        // This has to stop the test on a mismatch, since the loop below indexes the expected
        // counts by the parsed pages.
        ASSERT_EQ(s.pages.size(), c.commands.size());
        for (size_t p = 0; p < s.pages.size(); p++) EXPECT_EQ(s.pages[p].size(), c.commands[p]);
    }
}

// Text runs to the end of its line with inner spaces kept, both in the double space of the
// greeting and in the font name. A pen without a style word gets solid.
TEST(PrintScriptParse, WordsAndTextsAsWritten) {
    tqprint::Script s;
    std::string error;
    ASSERT_TRUE(tqprint::ParseScript(
        "page\nfont 40 700 Courier New\ntext 10 20 Hello,  world\npen 3 1 2 3\n", &s, &error))
        << error;
    const auto& page = s.pages[0];
    EXPECT_EQ(page[0].op, Op::Font);
    EXPECT_EQ(page[0].text, "Courier New");
    EXPECT_EQ(page[1].numbers, (std::vector<LONG>{10, 20}));
    EXPECT_EQ(page[1].text, "Hello,  world");
    EXPECT_EQ(page[2].word, "solid");
}

TEST(PrintScriptParse, ErrorsNameTheirLineAndKeepNothing) {
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"", "line 0: no page"},
        {"rect 0 0 1 1\n", "line 1: rect before the first page"},
        {"page\nset dmCopies 2\n", "line 2: settings come before the first page"},
        {"set dmNoSuchField 1\npage\n", "line 1: no settings field dmNoSuchField"},
        {"set dmCopies 70000\npage\n", "line 1: bad value for dmCopies"},
        {"set dmCopies x\npage\n", "line 1: bad value for dmCopies"},
        {"set dmFormName 0123456789012345678901234567890123\npage\n",
         "line 1: text too long for dmFormName"},
        {"page\n\nrect 0 0 1\n", "line 3: wrong count of numbers"},
        {"page\nline 0 0 1 1 2\n", "line 2: wrong count of numbers"},
        {"page\npoly 0 0 1 1\n", "line 2: wrong count of numbers"},
        {"page\nbezier 0 0 1 1 2 2 3 3 4 4\n", "line 2: wrong count of numbers"},
        {"page\nrect 0 0 1 z\n", "line 2: bad number z"},
        {"page\nrect 0 0 1 9999999999\n", "line 2: number out of range"},
        {"page\npen 1 0 0 0 wavy\n", "line 2: unknown pen style wavy"},
        {"page\npen -1 0 0 0\n", "line 2: negative pen width"},
        {"page\nbrush stripes 1 2 3\n", "line 2: unknown brush stripes"},
        {"page\nbrush hatch 6 0 0 0\n", "line 2: hatch style from 0 to 5"},
        {"page\nclip circle 1\n", "line 2: clip none or clip rect"},
        {"page\nfont 0 400 Arial\n", "line 2: bad font height"},
        {"page\ntext 10 20\n", "line 2: text missing"},
        {"page\nspiral 1 2\n", "line 2: unknown command spiral"},
        {"page extra\n", "line 1: page takes nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        tqprint::Script s;
        // The page put in beforehand shows that a failed parse empties the script, and does not
        // merely leave it untouched.
        s.pages.emplace_back();
        std::string error;
        EXPECT_FALSE(tqprint::ParseScript(c.source, &s, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(s.pages.empty() && s.settings.empty());
    }
}

TEST(PrintScriptSettings, FieldsLandAtTheirPlaceWithTheirBit) {
    tqprint::Script s;
    std::string error;
    ASSERT_TRUE(tqprint::ParseScript("set dmCopies 3\nset dmFormName Letter\npage\n", &s, &error));
    DEVMODEW dm{};
    ASSERT_TRUE(tqprint::ApplySettings(s.settings, &dm, sizeof dm));
    EXPECT_EQ(dm.dmCopies, 3);
    EXPECT_EQ(std::u16string(dm.dmFormName), u"Letter");
    // The record started zeroed, so equality also shows that no bits were set for fields the
    // script did not name.
    EXPECT_EQ(dm.dmFields, DWORD(DM_COPIES | DM_FORMNAME));
    // A private field needs the driver's part of the record.
    ASSERT_TRUE(tqprint::ParseScript("set pdReverseOrder 1\npage\n", &s, &error));
    // The size passed covers the public DEVMODEW alone, so a field of the private part has no room
    // and must be refused.
    EXPECT_FALSE(tqprint::ApplySettings(s.settings, &dm, sizeof dm));
}

// A BMP file: file header, 40-byte header, palette and the bits as given.
std::vector<BYTE> Bmp(LONG w, LONG h, WORD bits, DWORD compression, DWORD colours,
                      const std::vector<BYTE>& data, size_t palette = ~size_t{0}) {
    // Without an explicit count the palette matches the header: 8 bits give 256 entries, or 16 if
    // colours is 16, and 24 bits give none. An explicit count lets a test make file and header
    // disagree.
    if (palette == ~size_t{0}) palette = bits <= 8 ? (colours ? colours : 1u << bits) : 0;
    std::vector<BYTE> f(14 + 40 + 4 * palette);
    // Copying bytes avoids unaligned writes, as fields such as the one at offset 10 are not on a
    // 4-byte boundary of the file.
    auto put32 = [&](size_t at, DWORD v) { std::memcpy(&f[at], &v, 4); };
    auto put16 = [&](size_t at, WORD v) { std::memcpy(&f[at], &v, 2); };
    f[0] = 'B', f[1] = 'M';
    // The data are appended last, so until then f.size() is the offset of the bits: 54 without a
    // palette, 118 with 16 entries.
    put32(2, static_cast<DWORD>(f.size() + data.size()));
    put32(10, static_cast<DWORD>(f.size()));
    put32(14, 40);
    put32(18, static_cast<DWORD>(w));
    // A negative height, meaning top-down rows, keeps its two's complement bits: -2 is stored as
    // 0xFFFFFFFE.
    put32(22, static_cast<DWORD>(h));
    put16(26, 1);
    put16(28, bits);
    put32(30, compression);
    put32(46, colours);
    for (size_t i = 0; i < palette; i++) f[54 + 4 * i] = static_cast<BYTE>(i);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

TEST(BmpRead, GoodFilesGiveBottomUpRows) {
    tqprint::BmpImage im;
    std::string error;
    // 2 x 2 at 24 bits, top-down: the rows come back bottom-up.
    std::vector<BYTE> rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    // Each row is 6 bytes of pixels padded to 8. The negative height makes 1 to 6 the top row, so
    // after the flip the bits start with 7 and the height reads as positive.
    ASSERT_TRUE(tqprint::ParseBmp(Bmp(2, -2, 24, BI_RGB, 0, rows), &im, &error)) << error;
    EXPECT_EQ(im.width, 2);
    EXPECT_EQ(im.height, 2);
    EXPECT_EQ(im.Info()->bmiHeader.biHeight, 2);
    EXPECT_EQ(std::vector<BYTE>(im.bits.begin(), im.bits.begin() + 8),
              (std::vector<BYTE>{7, 8, 9, 10, 11, 12, 0, 0}));
    // Run-length 8 bits: a run, an absolute run, end of line, a delta, end.
    std::vector<BYTE> rle = {2, 5, 0, 3, 7, 8, 9, 0, 0, 0, 0, 2, 1, 0, 1, 6, 0, 1};
    // Traced: 2, 5 writes 5 5; 0, 3 copies 7 8 9 and skips a pad byte; 0, 0 ends the row. Then 0,
    // 2, 1, 0 moves one pixel right, 1, 6 writes a 6 there, and 0, 1 ends the image. Skipped
    // pixels stay 0 and each row of 5 is padded to 8.
    ASSERT_TRUE(tqprint::ParseBmp(Bmp(5, 2, 8, BI_RLE8, 16, rle), &im, &error)) << error;
    // The bits come back expanded, so the header must say uncompressed, or a later reader would
    // decode them again. The palette count stays as given.
    EXPECT_EQ(im.Info()->bmiHeader.biCompression, DWORD(BI_RGB));
    EXPECT_EQ(im.Info()->bmiHeader.biClrUsed, 16u);
    EXPECT_EQ(im.bits, (std::vector<BYTE>{5, 5, 7, 8, 9, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0}));
    // Run-length 4 bits: nibbles alternate.
    std::vector<BYTE> rle4 = {3, 0x12, 0, 3, 0x45, 0x60, 0, 1};
    // The run of 3 from 0x12 gives nibbles 1 2 1, and the absolute run of 3 gives 4 5 6 from two
    // bytes, the last nibble unused. Packed in pairs that is 0x12 0x14 0x56, plus one pad byte.
    ASSERT_TRUE(tqprint::ParseBmp(Bmp(6, 1, 4, BI_RLE4, 0, rle4), &im, &error)) << error;
    EXPECT_EQ(im.bits, (std::vector<BYTE>{0x12, 0x14, 0x56, 0}));
}

TEST(BmpRead, DamagedFilesAreRefused) {
    std::vector<BYTE> row4(4), rows(16);
    auto shortFile = Bmp(2, 2, 24, BI_RGB, 0, rows);
    // Cut inside the 54 bytes of headers.
    shortFile.resize(30);
    auto badMagic = Bmp(1, 1, 24, BI_RGB, 0, row4);
    badMagic[0] = 'X';
    auto bigHeader = Bmp(1, 1, 24, BI_RGB, 0, row4);
    // The header now claims 240 bytes in a file of 58.
    bigHeader[14] = 0xF0;
    auto farOffset = Bmp(1, 1, 24, BI_RGB, 0, row4);
    // The offset becomes 65535, far beyond the 58 bytes of the file.
    farOffset[10] = 0xFF, farOffset[11] = 0xFF;
    auto nearOffset = Bmp(1, 1, 8, BI_RGB, 0, row4);
    // The palette of 256 entries runs from byte 54 to 1078.
    nearOffset[10] = 60;  // inside the palette
    auto planes = Bmp(1, 1, 24, BI_RGB, 0, row4);
    planes[26] = 2;
    // Each file breaks one rule. The huge image passes the limit on width and height but needs
    // 32768 * 32768 * 4 bytes, exactly 2^32, which would wrap to 0 in 32 bits. The palette case
    // stores 10 entries where 8 bits imply 256, and the 4 x 4 image needs 48 bytes but has 16. In
    // the run past the image, an end of line leaves the only row before the run starts.
    const struct {
        const char* name;
        std::vector<BYTE> file;
        const char* error;
    } cases[] = {
        {"short", shortFile, "file too short for a bitmap"},
        {"magic", badMagic, "not a bitmap file"},
        {"header size", bigHeader, "bad header size"},
        {"offset past the end", farOffset, "bad offset of the bits"},
        {"offset inside the palette", nearOffset, "bad offset of the bits"},
        {"zero width", Bmp(0, 1, 24, BI_RGB, 0, row4), "bad image size"},
        {"huge width", Bmp(100000, 1, 24, BI_RGB, 0, row4), "bad image size"},
        {"huge image", Bmp(32768, 32768, 32, BI_RGB, 0, row4), "image too large"},
        {"planes", planes, "bad plane count"},
        {"bit count", Bmp(1, 1, 3, BI_RGB, 0, row4), "bad bit count"},
        {"colours", Bmp(1, 1, 8, BI_RGB, 300, row4, 0), "bad colour count"},
        {"palette past the end", Bmp(1, 1, 8, BI_RGB, 0, {}, 10),
         "palette past the end of the file"},
        {"compression", Bmp(1, 1, 24, BI_RLE8, 0, row4), "unsupported compression"},
        {"bits past the end", Bmp(4, 4, 24, BI_RGB, 0, rows), "bits past the end of the file"},
        {"run past the row", Bmp(4, 1, 8, BI_RLE8, 0, {5, 1, 0, 1}), "bad run-length data"},
        {"run past the image", Bmp(4, 1, 8, BI_RLE8, 0, {0, 0, 1, 1}), "bad run-length data"},
        {"delta past the image", Bmp(4, 1, 8, BI_RLE8, 0, {0, 2, 9, 0}), "bad run-length data"},
        {"cut delta", Bmp(4, 1, 8, BI_RLE8, 0, {0, 2, 1}), "bad run-length data"},
        {"cut absolute run", Bmp(4, 1, 8, BI_RLE8, 0, {0, 4, 1, 2}), "bad run-length data"},
        {"top-down run length", Bmp(4, -1, 8, BI_RLE8, 0, {0, 1}), "top-down run-length bitmap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tqprint::BmpImage im;
        std::string error;
        EXPECT_FALSE(tqprint::ParseBmp(c.file, &im, &error));
        // The exact message ties each file to the check meant for it; a refusal for another reason
        // fails.
        EXPECT_EQ(error, c.error);
    }
}

class PrintJobTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        tqtools::RootReport root;
        // A fatal failure here keeps the test body from running, so tests can rely on printer_
        // being set.
        ASSERT_TRUE(tqtools::PrepareRoot(root_.path(), TQ_MODULE_DIR, &root)) << root.error;
        printer_ = root.printer;
    }
    std::string Write(const std::string& name, const std::vector<BYTE>& bytes) {
        std::string path = root_.host(name);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anyone opens the path. Binary mode keeps line ends as given.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string Write(const std::string& name, const std::string& text) {
        return Write(name, std::vector<BYTE>(text.begin(), text.end()));
    }
    // The job the printer received: its pages, the store model checked.
    kesl::FramedJob Job() {
        std::vector<BYTE> all;
        // The driver's output arrives in separate writes; they are joined first so that decoding
        // does not depend on where one write ends.
        for (const auto& w : winplat::PrinterWrites()) all.insert(all.end(), w.begin(), w.end());
        kesl::Stream s = kesl::Decode(all);
        EXPECT_TRUE(s.ok()) << s.error;
        EXPECT_EQ(s.jobs.size(), 1u);
        // The expectation above does not stop the function, and a fatal assertion cannot be used
        // where a value is returned, so the empty case needs its own way out before jobs[0].
        if (s.jobs.empty()) return {};
        kesl::FramedJob job = kesl::Frame(s.jobs[0]);
        EXPECT_EQ(job.error, "");
        kesl::StoreReport stores = kesl::CheckStores(job);
        EXPECT_TRUE(stores.ok()) << stores.error;
        return job;
    }

    std::u16string printer_;
};

// The first page uses each drawing command except image, which has the second page to itself. The
// rectangle drawn under the clip is larger than the clip on all sides, so the clip really cuts.
// The picture is named without a folder; the test writes it beside the script.
const char kScript[] =
    "set dmCopies 2\n"
    "set dmCollate 0\n"
    "page\n"
    "pen 5 0 0 0 dash\n"
    "brush hatch 2 0 0 255\n"
    "rect 100 100 800 500\n"
    "ellipse 900 100 1600 500\n"
    "line 100 600 800 600 800 900\n"
    "poly 900 600 1600 600 1250 900\n"
    "bezier 100 1000 400 900 600 1100 800 1000\n"
    "clip rect 100 1200 600 1400\n"
    "brush solid 0 128 0\n"
    "rect 0 1100 800 1500\n"
    "clip none\n"
    "font 50 700 Arial\n"
    "text 100 1600 Hello, printer\n"
    "page\n"
    "image 100 100 900 500 pic.bmp\n";

TEST_F(PrintJobTest, AScriptPrintsItsPagesWithItsSettings) {
    Write("pic.bmp", Bmp(2, 2, 24, BI_RGB, 0, std::vector<BYTE>(16, 0x80)));
    std::string path = Write("page.tqs", kScript);
    // Job() expects exactly one job in the recorded writes, so the record is emptied right before
    // printing.
    winplat::ClearPrinterWrites();
    tqprint::PrintReport report;
    std::string error;
    ASSERT_EQ(tqprint::PrintFile(printer_, path, &report, &error), 0) << error;
    EXPECT_EQ(report.pages, 2);
    kesl::FramedJob job = Job();
    EXPECT_EQ(job.pages.size(), 2u);
    // Two copies still make only two pages in the job: the count travels in the job header and the
    // pages are not repeated.
    EXPECT_EQ(job.header.copies, 2);
    EXPECT_EQ(winplat::LiveHandles("dc"), 0u);
}

TEST_F(PrintJobTest, TextAndPicturesPrint) {
    std::string text;
    for (int i = 0; i < 130; i++) text += "line " + std::to_string(i) + "\tand more\n";
    // The 130 lines split into 49, 49 and 32, so the third page still has room and only the form
    // feed can cause the fourth.
    text += "\fafter the form feed\n";
    const struct {
        std::string path;
        int pages;
    } cases[] = {
        {Write("doc.txt", text), 0},  // counted below
        {Write("pic.bmp", Bmp(3, 2, 24, BI_RGB, 0, std::vector<BYTE>(24, 0x40))), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        winplat::ClearPrinterWrites();
        tqprint::PrintReport report;
        std::string error;
        ASSERT_EQ(tqprint::PrintFile(printer_, c.path, &report, &error), 0) << error;
        // At 5 mm a line inside 20 mm margins, an A4 page holds 49 lines:
        // 130 lines fill three pages, the form feed starts a fourth.
        EXPECT_EQ(report.pages, c.pages ? c.pages : 4);
        // The count reported to the caller must agree with the pages decoded from what the printer
        // received.
        EXPECT_EQ(Job().pages.size(), static_cast<size_t>(report.pages));
    }
}

TEST_F(PrintJobTest, NothingPrintsFromAScriptThatDoesNotParseOrLacksItsImage) {
    // Four bytes, far short of the headers. The file is used twice below, as a script's image and
    // as the file to print.
    Write("bad.bmp", std::string("BMxx"));
    const struct {
        std::string path;
        const char* error;
    } cases[] = {
        {Write("bad.tqs", "page\nrect 0 0\n"), "line 2: wrong count of numbers"},
        {Write("noimage.tqs", "page\nimage 0 0 9 9 missing.bmp\n"), "line 2: cannot open"},
        {Write("damaged.tqs", "page\nimage 0 0 9 9 bad.bmp\n"), "line 2: "},
        {root_.host("missing.tqs"), "cannot open"},
        {root_.host("bad.bmp"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        winplat::ClearPrinterWrites();
        tqprint::PrintReport report;
        std::string error;
        EXPECT_EQ(tqprint::PrintFile(printer_, c.path, &report, &error), 1);
        // Position 0 means the message has to begin with the expected text; what follows, such as
        // a file name, is left open.
        EXPECT_EQ(error.find(c.error), 0u) << error;
        // Not even the start of a job may go out, so the script and its images have to be checked
        // before printing begins, although the image commands come after a valid page line.
        EXPECT_TRUE(winplat::PrinterWrites().empty());
        EXPECT_EQ(winplat::LiveHandles("dc"), 0u);
    }
}

TEST_F(PrintJobTest, AFailingPrinterWriteEndsTheCommandWithNothingLeft) {
    // Two pages, so that the failing write falls at various stages of a job and not just within a
    // single page.
    std::string path = Write("page.tqs", "page\nrect 100 100 800 500\npage\ntext 10 10 two\n");
    winplat::ClearPrinterWrites();
    tqprint::PrintReport report;
    std::string error;
    ASSERT_EQ(tqprint::PrintFile(printer_, path, &report, &error), 0) << error;
    // The clean run tells how many writes there are to fail.
    const size_t writes = winplat::PrinterWrites().size();
    // Counted after a complete run, so blocks the first print leaves allocated for later use are
    // part of the baseline and not taken for a leak.
    const size_t blocks = winplat::LiveHeapBlocks();
    // Each write of the clean run fails once in turn, and each time the command must return 1, the
    // last write included.
    for (unsigned long n = 1; n <= writes; n++) {
        SCOPED_TRACE(n);
        winplat::FailWritePrinterAt(n);
        EXPECT_EQ(tqprint::PrintFile(printer_, path, &report, &error), 1);
        // Zero switches the failure off before the checks and the next round.
        winplat::FailWritePrinterAt(0);
        EXPECT_NE(error.find("failed"), std::string::npos) << error;
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        EXPECT_EQ(winplat::LiveHandles("dc"), 0u);
    }
}

// A failed allocation may end the command or be one the driver does
// without; either way nothing is left behind.
TEST_F(PrintJobTest, HeapFailureAtEachAllocationLeavesNothingBehind) {
    std::string path = Write("page.tqs", "page\nrect 100 100 800 500\n");
    tqprint::PrintReport report;
    std::string error;
    ASSERT_EQ(tqprint::PrintFile(printer_, path, &report, &error), 0) << error;
    const size_t blocks = winplat::LiveHeapBlocks();
    int failed = 0;
    // The number of allocations is not known beforehand, so the loop has no bound: if a print
    // makes 40, the failure set for the 41st never happens and the loop ends there.
    for (unsigned long n = 1;; n++) {
        winplat::FailHeapAt(n);
        int rc = tqprint::PrintFile(printer_, path, &report, &error);
        // Must be read before the reset below, which would clear the pending failure and make each
        // round look as if it had fired.
        bool fired = !winplat::HeapFailPending();
        winplat::FailHeapAt(0);
        if (!fired) break;
        // Counts only the rounds where the command itself failed; a round that returned 0 is
        // accepted too.
        failed += rc != 0;
        // Fatal, unlike the check on writes above: after one leak the baseline is off, and later
        // rounds would blame the wrong allocation.
        ASSERT_EQ(winplat::LiveHeapBlocks(), blocks) << "allocation " << n;
        ASSERT_EQ(winplat::LiveHandles("dc"), 0u) << "allocation " << n;
    }
    // At least one failed allocation has to reach the caller; otherwise the loop could pass with
    // errors being swallowed throughout.
    EXPECT_GT(failed, 0);
}

}  // namespace
