// The watermark list and its INI file: lines read into entries (judged field
// by field), lists written (judged by reading the file's text with a reader
// of the test's own), entries moved and deleted, files merged, and heap
// faults at each allocation.
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "checks_fixture.h"
#include "wmlist.h"

namespace {

using namespace checkstest;

// SetUp creates the folder these two paths share. A write into a folder that does not exist fails,
// which the merge into C:\missing relies on.
constexpr char16_t kWorkIni[] = u"C:\\_keslc\\zntw40.ini";
constexpr char16_t kOtherIni[] = u"C:\\_keslc\\other.ini";
// Nineteen fields in the order of Mark's members: type, name, text and font, then style through
// pages. kCopy holds the same values, and wrSizeMin has no place in the line.
constexpr char kExampleLine[] = "0,Copy,COPY,Arial,1,0,2,255,100,999,45,0,0,0,0,0,0,0,1";

// The sections of an INI file's text, each with its keys and values in file
// order.
using IniSections = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

// Each section is a vector of pairs, so a key that was written twice stays visible to a
// comparison. Keys ahead of the first header go under the empty section name.
IniSections ParseIni(const std::string& text) {
    IniSections out;
    std::string section, line;
    size_t at = 0;
    while (at < text.size()) {
        // CR and LF both end a line and a run of them is skipped as one, so blank lines vanish.
        // The test for an empty line below only matters when the text opens with a line break.
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        line = text.substr(at, end - at);
        at = text.find_first_not_of("\r\n", end);
        if (at == std::string::npos) at = text.size();
        if (line.empty()) continue;
        if (line[0] == '[') {
            // For "[AB]" the bracket is at 3, so two characters are taken. Without a closing
            // bracket the count becomes huge and substr takes the rest of the line.
            section = line.substr(1, line.find(']') - 1);
            // Indexing the map creates the section even if no key follows, so an empty section
            // differs from an absent one.
            out[section];
            continue;
        }
        // The split is at the first equals sign, so a value may hold more of them; a line with
        // none is dropped.
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            out[section].emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return out;
}

// One entry as expected, field by field.
struct Mark {
    // The members follow the order of the fields in a line, so a case's initialiser can be read
    // against its text.
    int type;
    std::u16string name, text, font;
    int style, frame, color, density, size, sizeMax, angle, anchor;
    LONG x, y, gapX, gapY;
    int tile, extra, pages;
};

// What the reader yields for a key that is missing. Its pages field is 0, unlike the example
// line's 1.
const Mark kNoEntry{0, u"No Entry", u"No Entry", u"No Entry", 0, 0, 0, 255, 100, 999,
                    0, 0,           0,           0,           0, 0, 0, 0,   0};
// An entry the reader never filled in: its block starts zeroed, and entries past the count or
// after an empty value stay so.
const Mark kZero{0, u"", u"", u"", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const Mark kCopy{0, u"Copy", u"COPY", u"Arial", 1, 0, 2, 255, 100, 999, 45, 0, 0, 0, 0, 0, 0, 0, 1};

// Stops at a zero or at the field's width, so a field filled to its last character can be read
// without running into the next one.
std::u16string Field(const WCHAR* text, size_t chars) {
    size_t n = 0;
    while (n < chars && text[n]) ++n;
    return std::u16string(text, n);
}

// Mark has no member for wrSizeMin because the line does not carry it; the record's own field must
// still be zero.
void ExpectMark(const WATERMARKREC& e, const Mark& m) {
    EXPECT_EQ(e.wrType, m.type);
    EXPECT_EQ(Field(e.wrName, WR_NAME_CHARS), m.name);
    EXPECT_EQ(Field(e.wrText, WR_TEXT_CHARS), m.text);
    EXPECT_EQ(Field(e.wrFontName, WR_FONT_CHARS), m.font);
    EXPECT_EQ(e.wrStyle, m.style);
    EXPECT_EQ(e.wrFrame, m.frame);
    EXPECT_EQ(e.wrColor, m.color);
    EXPECT_EQ(e.wrDensity, m.density);
    EXPECT_EQ(e.wrSize, m.size);
    EXPECT_EQ(e.wrSizeMax, m.sizeMax);
    EXPECT_EQ(e.wrSizeMin, 0) << "never read";
    EXPECT_EQ(e.wrAngle, m.angle);
    EXPECT_EQ(e.wrAnchor, m.anchor);
    EXPECT_EQ(e.wrPosX, m.x);
    EXPECT_EQ(e.wrPosY, m.y);
    EXPECT_EQ(e.wrTileGapX, m.gapX);
    EXPECT_EQ(e.wrTileGapY, m.gapY);
    EXPECT_EQ(e.wrTile, m.tile);
    EXPECT_EQ(e.wrExtra, m.extra);
    EXPECT_EQ(e.wrPages, m.pages);
}

// An entry named name with the given type, the rest from the example.
WATERMARKREC Named(const char16_t* name, BYTE type = WR_TYPE_TEXT) {
    // Only density 255 and pages 1 follow the example; style, colour, sizes and angle stay 0. The
    // zero fill also ends the name, because copy writes no terminator.
    WATERMARKREC e{};
    e.wrType = type;
    std::u16string n = name;
    n.copy(e.wrName, WR_NAME_CHARS - 1);
    e.wrDensity = 255;
    e.wrPages = 1;
    return e;
}

class WmListTest : public ChecksTest {
protected:
    void SetUp() override {
        ChecksTest::SetUp();
        std::filesystem::create_directories(root_.host("c/_keslc"));
    }
    std::string Host(const char16_t* path) { return winplat::HostPath(path); }
    void WriteIni(const char16_t* path, const std::string& text) {
        tqtest::WriteHostFile(Host(path), text);
    }
    IniSections ReadIni(const char16_t* path) { return ParseIni(tqtest::ReadHostFile(Host(path))); }
    // Reads the context language's list of the work file; the entries read.
    std::vector<WATERMARKREC> Read(WORD* count, int maximum = WMLIST_ENTRIES) {
        // The block returned belongs to the caller, hence the GlobalFree once its entries are
        // copied.
        PWATERMARKREC list = ReadWatermarkList(ctx_.get(), kWorkIni, count, maximum);
        std::vector<WATERMARKREC> out;
        if (!list) return out;
        // Takes the whole block and not just count entries, so the tests can check what lies past
        // the count. A null list comes back as an empty vector.
        out.assign(list, list + maximum);
        GlobalFree(list);
        return out;
    }
};

TEST_F(WmListTest, LinesReadIntoEntries) {
    // The name field holds 63 characters and a terminator. Of 70 letters 63 are kept, the 64th is
    // passed over in the delimiter's place, and the other 6 become the text. T is then the font, F
    // reads as style 0, and the numbers 1 to 14 fill frame to pages, leaving 15 unused.
    const std::string name70(70, 'n');
    struct Case {
        const char* what;
        // A key that is missing reads as the No Entry default, while a key with an empty value
        // stops the reading: with 1= empty, entry 2 stays zero although its line is complete. The
        // type field takes three characters, so 1234 gives type 123 and the 4 is passed over like
        // a delimiter.
        std::string ini;
        // The count comes from Num and not from the lines found: an absent Num gives 1, 65537
        // wraps to 1 in 16 bits, and 40 is capped at the block's 32. An empty value does not lower
        // it.
        WORD count;
        // Colour 6 is kept in the case with negative offsets, while 7 and 255 both turn into 0.
        std::vector<std::pair<int, Mark>> marks;  // entry index, fields
    } cases[] = {
        {"the example line",
         std::string("[Watermark Num LAN_EN]\r\nNum=1\r\n[Watermark Type LAN_EN]\r\n0=") +
             kExampleLine + "\r\n",
         1,
         {{0, kCopy}}},
        {"no file: one default entry", "", 1, {{0, kNoEntry}, {1, kZero}}},
        {"forty entries: the block's 32",
         "[Watermark Num LAN_EN]\r\nNum=40\r\n",
         32,
         {{31, kNoEntry}}},
        {"a 16-bit count", "[Watermark Num LAN_EN]\r\nNum=65537\r\n", 1, {{0, kNoEntry}}},
        {"no entries", "[Watermark Num LAN_EN]\r\nNum=0\r\n", 0, {{0, kZero}}},
        {"missing keys read as the default",
         std::string("[Watermark Num LAN_EN]\r\nNum=3\r\n[Watermark Type LAN_EN]\r\n0=") +
             kExampleLine + "\r\n",
         3,
         {{0, kCopy}, {1, kNoEntry}, {2, kNoEntry}}},
        {"an empty value ends the reading",
         std::string("[Watermark Num LAN_EN]\r\nNum=3\r\n[Watermark Type LAN_EN]\r\n0=") +
             kExampleLine + "\r\n1=\r\n2=" + kExampleLine + "\r\n",
         3,
         {{0, kCopy}, {1, kZero}, {2, kZero}}},
        {"a long name runs into the next field",
         "[Watermark Num LAN_EN]\r\nNum=1\r\n[Watermark Type LAN_EN]\r\n0=1," + name70 +
             ",T,F,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n",
         1,
         {{0,
           {1, std::u16string(63, u'n'), u"nnnnnn", u"T", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
            13, 14}}}},
        {"negative offsets and gaps",
         "[Watermark Num LAN_EN]\r\nNum=1\r\n[Watermark Type LAN_EN]\r\n"
         "0=1,Pic,C:\\a.bmp,,0,3,6,128,250,400,359,6,-12,-3,-2147483648,2147483647,1,1,3\r\n",
         1,
         {{0,
           {1, u"Pic", u"C:\\a.bmp", u"", 0, 3, 6, 128, 250, 400, 359, 6, -12, -3, -2147483647 - 1,
            2147483647, 1, 1, 3}}}},
        {"a colour past the table is black",
         "[Watermark Num LAN_EN]\r\nNum=2\r\n[Watermark Type LAN_EN]\r\n"
         "0=0,A,A,F,0,0,7,255,1,2,0,0,0,0,0,0,0,0,1\r\n"
         "1=0,B,B,F,0,0,255,255,1,2,0,0,0,0,0,0,0,0,1\r\n",
         2,
         {{0, {0, u"A", u"A", u"F", 0, 0, 0, 255, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
          {1, {0, u"B", u"B", u"F", 0, 0, 0, 255, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1}}}},
        {"a short line after a long one stops at its end",
         "[Watermark Num LAN_EN]\r\nNum=2\r\n[Watermark Type LAN_EN]\r\n"
         "0=0,Long name,Long text,Long font,1,2,3,4,5,6,7,1,2,3,4,5,1,1,1\r\n1=1,Short\r\n",
         2,
         {{1, {1, u"Short", u"", u"", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
        {"a field cut at the end of the line",
         "[Watermark Num LAN_EN]\r\nNum=1\r\n[Watermark Type LAN_EN]\r\n0=1234\r\n",
         1,
         {{0, {123, u"", u"", u"", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
        {"another language's sections are not read",
         std::string("[Watermark Num LAN_DE]\r\nNum=2\r\n[Watermark Type LAN_DE]\r\n0=") +
             kExampleLine + "\r\n",
         1,
         {{0, kNoEntry}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WriteIni(kWorkIni, k.ini);
        // A value no case expects, so a count the reader failed to set would show, even where 0 is
        // right.
        WORD count = 0xBEEF;
        std::vector<WATERMARKREC> list = Read(&count);
        // Stops here if the reader returned no list, since the marks below index into it.
        ASSERT_EQ(list.size(), size_t{WMLIST_ENTRIES});
        EXPECT_EQ(count, k.count);
        for (const auto& [index, mark] : k.marks) {
            SCOPED_TRACE(index);
            ExpectMark(list[index], mark);
        }
    }
}

TEST_F(WmListTest, FieldsStopAtTheDelimiterTheEndOrTheMaximum) {
    struct Case {
        const char16_t* source;
        // The maximum includes the terminator: with 4, "abcdef" gives "abc", and with 1 only the
        // terminator fits.
        int maximum;
        const char16_t* copied;
    } cases[] = {
        {u"abc,def", 64, u"abc"}, {u",x", 64, u""}, {u"abc", 64, u"abc"},
        {u"abcdef", 4, u"abc"},   {u"abc", 1, u""}, {u"", 4, u""},
    };
    for (const Case& k : cases) {
        WCHAR dest[64];
        // The filler shows how far the call writes. It also means that the string built from dest
        // below ends correctly only if the call wrote a terminator.
        std::fill(std::begin(dest), std::end(dest), u'#');
        // The result counts the characters copied, without the terminator or the delimiter, so
        // dest[n] is the terminator and dest[n + 1] must still be filler.
        int n = ReadCommaField(k.source, dest, u',', k.maximum);
        std::u16string copied = k.copied;
        EXPECT_EQ(n, static_cast<int>(copied.size())) << winplat::ToUtf8(k.source);
        EXPECT_EQ(std::u16string(dest), copied);
        EXPECT_EQ(dest[n + 1], u'#') << "nothing written past the terminator";
    }
}

TEST_F(WmListTest, ReaderRefusesBadArguments) {
    // Starts at a value other than 0 to show that a refused call still clears the count.
    WORD count = 7;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ReadWatermarkList(ctx_.get(), kWorkIni, &count, 0), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
    EXPECT_EQ(ReadWatermarkList(ctx_.get(), nullptr, &count, WMLIST_ENTRIES), nullptr);
}

TEST_F(WmListTest, WrittenListsReadBack) {
    // Key 5 lies outside the three entries written below, so it would survive if the writer only
    // overwrote keys one by one.
    WriteIni(kWorkIni,
             "[Watermark Num LAN_DE]\r\nNum=1\r\n[Watermark Type LAN_DE]\r\n0=0,Keep,K,F\r\n"
             "[Watermark Type LAN_EN]\r\n5=0,Old,O,F\r\n");
    WATERMARKREC list[WMLIST_ENTRIES] = {};
    list[0] = Named(u"Copy");
    // Copies the letters alone; the zeros from Named end the string.
    std::u16string(u"COPY").copy(list[0].wrText, 4);
    std::u16string(u"Arial").copy(list[0].wrFontName, 5);
    list[0].wrStyle = 1;
    list[0].wrColor = 2;
    list[0].wrSize = 100;
    list[0].wrSizeMax = 999;
    list[0].wrAngle = 45;
    list[1] = Named(u"Tiled", WR_TYPE_BITMAP);
    list[1].wrPosX = -12;
    // The lowest 32-bit value, formed by subtraction because 2147483648 does not fit an int.
    list[1].wrPosY = -2147483647 - 1;
    list[1].wrTileGapX = 2147483647;
    list[1].wrTileGapY = -1;
    // Set only to show that the writer leaves it out: the expected line for entry 1 has no 77.
    list[1].wrSizeMin = 77;
    // A full name field carries no terminator.
    list[2] = Named(u"");
    // All 64 characters are written, so the writer must stop at the field's width and not search
    // for a terminator beyond it.
    std::fill(std::begin(list[2].wrName), std::end(list[2].wrName), u'N');
    WORD count = 3;
    ASSERT_TRUE(WriteWatermarkList(ctx_.get(), list, &count, kWorkIni));

    IniSections ini = ReadIni(kWorkIni);
    using Lines = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(ini["Watermark Num LAN_EN"], (Lines{{"Num", "3"}}));
    EXPECT_EQ(ini["Watermark Type LAN_EN"],
              (Lines{{"0", kExampleLine},
                     {"1", "1,Tiled,,,0,0,0,255,0,0,0,0,-12,-2147483648,2147483647,-1,0,0,1"},
                     {"2", "0," + std::string(64, 'N') + ",,,0,0,0,255,0,0,0,0,0,0,0,0,0,0,1"}}))
        << "the old section is replaced";
    EXPECT_EQ(ini["Watermark Type LAN_DE"], (Lines{{"0", "0,Keep,K,F"}})) << "other languages stay";

    WORD read = 0;
    std::vector<WATERMARKREC> back = Read(&read);
    ASSERT_EQ(read, 3);
    // The 77 never reached the file, so it has to be cleared before the whole records can be
    // compared.
    list[1].wrSizeMin = 0;
    // memcmp also covers wrSizeMin and the characters after each terminator, so it holds only
    // because both sides start out zeroed.
    EXPECT_EQ(std::memcmp(&back[0], &list[0], sizeof(WATERMARKREC)), 0);
    EXPECT_EQ(std::memcmp(&back[1], &list[1], sizeof(WATERMARKREC)), 0);
    // Only the name is compared here. The reader keeps 63 characters and passes over the 64th as
    // if it were the delimiter, so the fields after it land one place late.
    EXPECT_EQ(Field(back[2].wrName, WR_NAME_CHARS), std::u16string(63, u'N')) << "cut to fit";
}

TEST_F(WmListTest, WriterEdgeCases) {
    WATERMARKREC list[WMLIST_ENTRIES] = {};
    for (int i = 0; i < WMLIST_ENTRIES; ++i) list[i] = Named(u"M");
    WORD count = 0;
    // A null list counts as nothing to do: the call succeeds and does not even create the file.
    EXPECT_TRUE(WriteWatermarkList(ctx_.get(), nullptr, &count, kWorkIni)) << "no list";
    EXPECT_FALSE(std::filesystem::exists(Host(kWorkIni)));

    // With a list but a count of 0 the file is written, and Num=0 is recorded. That differs from a
    // missing Num, which would read back as one default entry.
    EXPECT_TRUE(WriteWatermarkList(ctx_.get(), list, &count, kWorkIni));
    EXPECT_EQ(ReadIni(kWorkIni)["Watermark Num LAN_EN"].at(0).second, "0");

    count = 200;  // past the block: only its entries are written
    EXPECT_TRUE(WriteWatermarkList(ctx_.get(), list, &count, kWorkIni));
    IniSections ini = ReadIni(kWorkIni);
    EXPECT_EQ(ini["Watermark Num LAN_EN"].at(0).second, "32");
    EXPECT_EQ(ini["Watermark Type LAN_EN"].size(), size_t{WMLIST_ENTRIES});

    // The context's language code picks the sections. With this value the list goes under LAN_DE,
    // where the calls above wrote to LAN_EN.
    ctx_->ucLangCode = 0x1000;
    count = 1;
    EXPECT_TRUE(WriteWatermarkList(ctx_.get(), list, &count, kWorkIni));
    EXPECT_EQ(ReadIni(kWorkIni)["Watermark Num LAN_DE"].at(0).second, "1");

    // The same call has just succeeded, so the file's read-only mode is what makes this one fail.
    ASSERT_EQ(::chmod(Host(kWorkIni).c_str(), 0444), 0);
    EXPECT_FALSE(WriteWatermarkList(ctx_.get(), list, &count, kWorkIni)) << "a failed write";
    ::chmod(Host(kWorkIni).c_str(), 0644);
}

// The names of a list's first count entries.
std::vector<std::u16string> Names(const WATERMARKREC* list, int count) {
    // Entries are taken by position without regard to the list's own count, so cleared entries
    // show up as empty names.
    std::vector<std::u16string> out;
    for (int i = 0; i < count; ++i) out.push_back(Field(list[i].wrName, WR_NAME_CHARS));
    return out;
}

// The chosen entry goes to the front and those before it move down one, keeping their order: index
// 2 of A B C D gives C A B D. The index then follows the entry to 0. An index at or past the count
// is refused and changes neither the list nor the index.
TEST_F(WmListTest, MovingToTheFront) {
    struct Case {
        WORD count;
        BYTE index;
        BOOL result;
        BYTE indexAfter;
        std::vector<std::u16string> order;
    } cases[] = {
        {4, 2, TRUE, 0, {u"C", u"A", u"B", u"D"}},      {4, 3, TRUE, 0, {u"D", u"A", u"B", u"C"}},
        {4, 0, TRUE, 0, {u"A", u"B", u"C", u"D"}},      {4, 4, FALSE, 4, {u"A", u"B", u"C", u"D"}},
        {4, 255, FALSE, 255, {u"A", u"B", u"C", u"D"}}, {0, 1, FALSE, 1, {u"A", u"B", u"C", u"D"}},
    };
    for (const Case& k : cases) {
        // Index and count packed into one number to tell the cases apart: index 2 of 4 shows as
        // 204.
        SCOPED_TRACE(k.index * 100 + k.count);
        WATERMARKREC list[WMLIST_ENTRIES] = {};
        const char16_t* names[] = {u"A", u"B", u"C", u"D"};
        for (int i = 0; i < 4; ++i) list[i] = Named(names[i]);
        BYTE index = k.index;
        // A successful call must leave the last error alone, so it is set to a value that the
        // check below can recognise.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(MoveWatermarkToFront(list, k.count, &index), k.result);
        EXPECT_EQ(index, k.indexAfter);
        // All four names are checked even when the count is 0, to show that a refused call moved
        // nothing.
        EXPECT_EQ(Names(list, 4), k.order);
        EXPECT_EQ(GetLastError(), k.result ? 0xdeadbeef : DWORD{ERROR_INVALID_PARAMETER});
    }
}

// Later entries move up one and the last place in use is cleared, so deleting 1 of A B C leaves A,
// C and an empty entry. An index that is negative, or at or past the count or the maximum, returns
// 0 and changes nothing.
TEST_F(WmListTest, Deleting) {
    struct Case {
        int index;
        WORD count;
        // The maximum also limits the count. With count 3 and maximum 2 only two entries are
        // considered, so deleting entry 1 leaves a count of 1, and C, outside the block, is not
        // touched.
        int maximum;
        int result;
        WORD countAfter;
        std::vector<std::u16string> order;
    } cases[] = {
        {1, 3, 32, 1, 2, {u"A", u"C", u""}},   {0, 3, 32, 1, 2, {u"B", u"C", u""}},
        {2, 3, 32, 1, 2, {u"A", u"B", u""}},   {3, 3, 32, 0, 3, {u"A", u"B", u"C"}},
        {0, 0, 32, 0, 0, {u"A", u"B", u"C"}},  {32, 40, 32, 0, 40, {u"A", u"B", u"C"}},
        {-1, 3, 32, 0, 3, {u"A", u"B", u"C"}}, {1, 3, 2, 1, 1, {u"A", u"", u"C"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.index * 100 + k.count);
        WATERMARKREC list[WMLIST_ENTRIES] = {};
        const char16_t* names[] = {u"A", u"B", u"C"};
        for (int i = 0; i < 3; ++i) list[i] = Named(names[i]);
        // A copy, because the call lowers the count through the pointer.
        WORD count = k.count;
        EXPECT_EQ(DeleteWatermark(k.index, &count, list, k.maximum), k.result);
        EXPECT_EQ(count, k.countAfter);
        EXPECT_EQ(Names(list, 3), k.order);
    }
}

// A file of one language's entries.
std::string LanguageIni(const std::string& language, const std::vector<std::string>& lines,
                        const std::string& num = "") {
    // Num is normally the number of lines; passing num makes it disagree with them, such as -1 or
    // a billion.
    std::string text = "[Watermark Num " + language +
                       "]\r\nNum=" + (num.empty() ? std::to_string(lines.size()) : num) +
                       "\r\n[Watermark Type " + language + "]\r\n";
    // Keys start at 0 without gaps, the way the writer numbers its entries.
    for (size_t i = 0; i < lines.size(); ++i) text += std::to_string(i) + "=" + lines[i] + "\r\n";
    return text;
}

std::vector<std::string> Values(IniSections& ini, const std::string& section) {
    // Takes the sections by non-const reference because indexing the map adds an absent section as
    // an empty one.
    std::vector<std::string> out;
    for (const auto& [key, value] : ini[section]) out.push_back(key + "=" + value);
    return out;
}

TEST_F(WmListTest, MergingAddsWhatTheDestinationLacks) {
    // An entry counts as present if its type and name both match. "0,Copy" is skipped although its
    // text differs, "1,Copy" differs in type and becomes key 1, and "0,New" becomes key 2, which
    // brings Num to 3.
    WriteIni(kOtherIni, LanguageIni("LAN_EN", {"0,Copy,COPY,Arial", "1,Copy,x.bmp", "0,New,N"}) +
                            LanguageIni("LAN_DE", {"0,Kopie,KOPIE"}) +
                            LanguageIni("LAN_FR", {"0,Hors,H"}, "-1"));
    // The destination has no LAN_DE sections, and the merge takes that as 0 entries, not the 1 the
    // reader assumes: the new line gets key 0 and Num becomes 1.
    WriteIni(kWorkIni, LanguageIni("LAN_EN", {"0,Copy,other text"}));
    ASSERT_TRUE(MergeWatermarkIni(kWorkIni, kOtherIni));
    IniSections ini = ReadIni(kWorkIni);
    EXPECT_EQ(Values(ini, "Watermark Num LAN_EN"), (std::vector<std::string>{"Num=3"}));
    EXPECT_EQ(Values(ini, "Watermark Type LAN_EN"),
              (std::vector<std::string>{"0=0,Copy,other text", "1=1,Copy,x.bmp", "2=0,New,N"}))
        << "same type and name is present; another type is added";
    EXPECT_EQ(Values(ini, "Watermark Type LAN_DE"), (std::vector<std::string>{"0=0,Kopie,KOPIE"}));
    EXPECT_EQ(Values(ini, "Watermark Num LAN_DE"), (std::vector<std::string>{"Num=1"}));
    // Asked with count, since Values would itself create the section.
    EXPECT_EQ(ini.count("Watermark Type LAN_FR"), 0u) << "a negative count holds nothing";

    std::string before = tqtest::ReadHostFile(Host(kWorkIni));
    ASSERT_TRUE(MergeWatermarkIni(kWorkIni, kOtherIni));
    EXPECT_EQ(tqtest::ReadHostFile(Host(kWorkIni)), before) << "the second merge adds nothing";

    EXPECT_FALSE(MergeWatermarkIni(u"C:\\missing\\zntw40.ini", kOtherIni)) << "a failed write";
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(MergeWatermarkIni(nullptr, kOtherIni));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}

TEST_F(WmListTest, MergingStopsWhereTheSourceOrTheDestinationEnds) {
    // 32 entries fill the destination, so not one more may be added.
    std::vector<std::string> full, fullAfter;
    for (int i = 0; i < 32; ++i) {
        full.push_back("0,Mark" + std::to_string(i));
        fullAfter.push_back(std::to_string(i) + "=" + full.back());
    }
    struct Case {
        const char* what;
        // The billion counts show that Num alone does not drive the merge: a destination claiming
        // that many takes nothing more, and a source claiming that many ends at its first missing
        // key.
        std::string source, destination;
        // Where the source ends at its second line, "0,B" in the third must not arrive either. A
        // line equal to the default text ends it just as a missing key does.
        std::vector<std::string> after;  // the destination's LAN_EN entries
    } cases[] = {
        {"a full destination", LanguageIni("LAN_EN", {"0,New"}), LanguageIni("LAN_EN", full),
         fullAfter},
        {"a destination count of a billion",
         LanguageIni("LAN_EN", {"0,New"}),
         LanguageIni("LAN_EN", {"0,Old"}, "1000000000"),
         {"0=0,Old"}},
        {"the default text ends the source",
         LanguageIni("LAN_EN", {"0,A",
                                std::string("0,No Entry,No Entry,No Entry,0,0,0,255,100,"
                                            "999,0,0,0,0"),
                                "0,B"}),
         "",
         {"0=0,A"}},
        {"a missing key ends the source",
         LanguageIni("LAN_EN", {"0,A"}, "1000000000"),
         "",
         {"0=0,A"}},
        {"an empty value ends the source",
         LanguageIni("LAN_EN", {"0,A", "", "0,B"}),
         "",
         {"0=0,A"}},
        {"no source section", "", LanguageIni("LAN_EN", {"0,Old"}), {"0=0,Old"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WriteIni(kOtherIni, k.source);
        // Removes the previous case's result. An empty destination then means that there is no
        // file, and the merge has to create it.
        std::filesystem::remove(Host(kWorkIni));
        if (!k.destination.empty()) WriteIni(kWorkIni, k.destination);
        ASSERT_TRUE(MergeWatermarkIni(kWorkIni, kOtherIni));
        IniSections ini = ReadIni(kWorkIni);
        EXPECT_EQ(Values(ini, "Watermark Type LAN_EN"), k.after);
    }
}

TEST_F(WmListTest, HeapFaultsAtEachAllocation) {
    WriteIni(kOtherIni, LanguageIni("LAN_EN", {"0,New"}));
    WriteIni(kWorkIni, LanguageIni("LAN_EN", {"0,Old"}));
    const std::string before = tqtest::ReadHostFile(Host(kWorkIni));
    // The baseline for leaks: each attempt must bring the number of live blocks back to this.
    size_t blocks = winplat::LiveHeapBlocks();
    unsigned long nth = 1;
    // Fails the first allocation, then the second and so on, until a run completes with the fault
    // still waiting. By then each allocation the merge makes has failed once.
    for (;; ++nth) {
        SCOPED_TRACE(nth);
        winplat::FailHeapAt(nth);
        SetLastError(0xdeadbeef);
        BOOL merged = MergeWatermarkIni(kWorkIni, kOtherIni);
        // Read before the fault is disarmed on the next line; a fault no longer pending means that
        // it struck during the call.
        bool failed = !winplat::HeapFailPending();
        winplat::FailHeapAt(0);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        if (!failed) {
            // This last run really merges, so the work file now holds Old and New. The count of 2
            // in the loop below depends on it.
            EXPECT_TRUE(merged);
            break;
        }
        EXPECT_FALSE(merged);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_ENOUGH_MEMORY});
        // An unchanged file also means that the next attempt starts from the same state.
        EXPECT_EQ(tqtest::ReadHostFile(Host(kWorkIni)), before) << "nothing merged";
    }

    // The same walk over the reader's allocations. A failure must return null, set the count from
    // 9 to 0 and leave no block behind.
    for (nth = 1;; ++nth) {
        SCOPED_TRACE(nth);
        winplat::FailHeapAt(nth);
        WORD count = 9;
        PWATERMARKREC list = ReadWatermarkList(ctx_.get(), kWorkIni, &count, WMLIST_ENTRIES);
        bool failed = !winplat::HeapFailPending();
        winplat::FailHeapAt(0);
        if (!failed) {
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(count, 2);
            // A successful read hands over a block, so it is freed before the live blocks are
            // compared.
            GlobalFree(list);
            EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
            break;
        }
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    }
}

}  // namespace
