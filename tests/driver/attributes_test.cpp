// The job and page attribute strings: every part of the job string and of
// the page string in tables of settings and the bytes they send, the user
// block, the kinds without a string, and the tracking number.
#include <functional>

#include "attr_fixture.h"
#include "support/attr_strings.h"

namespace {

using tqtest::Bytes;
using Setter = std::function<void(DRVDEVMODE&)>;

// Each test runs on a new fixture, so the settings and the header words start at zero and the
// clock stands at the time AttrTest sets.
class AttributesTest : public tqtest::AttrTest {};

// The bytes are the complete expected string, so an unexpected part fails a case too. An empty
// setter leaves the settings all zero.
struct JobCase {
    const char* name;
    DWORD tags;
    DWORD features;
    Setter set;
    std::vector<BYTE> bytes;
};

TEST_F(AttributesTest, JobStringParts) {
    // The user block is not among these flags; its bytes are checked by the tests further down.
    const DWORD kAllTags = MDT_JOB_M | MDT_JOB_S | MDT_JOB_P | MDT_JOB_W | MDT_JOB_U | MDT_PART_T;
    // Memory is sent in whole megabytes, high byte first, and capped at 16 bits: 262,144 KB is 256
    // MB, hence 01 00, while 0xFFFFFFFF KB gives FF FF. In colour the four plane bits are sent in
    // reverse order, so 0x05 (0101) becomes 0x0A (1010) and 0x08 becomes 0x01; monochrome sends
    // 0x01 whatever the planes say. The tracking part is still sent when its library is absent,
    // with length 0.
    const JobCase kCases[] = {
        {"no tags", 0, 0, {}, {}},
        {"no tags, duplex extra, reverse, rotation", 0, 0,
         [](DRVDEVMODE& d) {
             d.pd.pdDuplexExtra = 2, d.pd.pdReverseOrder = 1, d.pd.pdRotateOption2 = 1;
         },
         Bytes({'R', 'r', 'd'})},
        {"duplex extra bit 0, reverse 2, rotation 2",
         0,
         0,
         [](DRVDEVMODE& d) {
             // Duplex extra is judged by bit 1 alone, the other two by the exact value 1, so these
             // neighbouring values send nothing.
             d.pd.pdDuplexExtra = 1, d.pd.pdReverseOrder = 2, d.pd.pdRotateOption2 = 2;
         },
         {}},
        {"memory 262,144 KB", MDT_JOB_M, 0, [](DRVDEVMODE& d) { d.pd.pdTotalMemory = 262144; },
         Bytes({'m', 0x01, 0x00})},
        {"memory beyond 16 bits of MB", MDT_JOB_M, 0,
         [](DRVDEVMODE& d) { d.pd.pdTotalMemory = 0xFFFFFFFF; }, Bytes({'m', 0xFF, 0xFF})},
        {"planes 0x0F in colour", MDT_JOB_P, 0,
         [](DRVDEVMODE& d) { d.dm.dmColor = DMCOLOR_COLOR, d.pd.pdColorPlanes = 0x0F; },
         Bytes({'p', 0x0F})},
        {"planes 0x08 in colour", MDT_JOB_P, 0,
         [](DRVDEVMODE& d) { d.dm.dmColor = DMCOLOR_COLOR, d.pd.pdColorPlanes = 0x08; },
         Bytes({'p', 0x01})},
        {"planes 0x05 in colour", MDT_JOB_P, 0,
         [](DRVDEVMODE& d) { d.dm.dmColor = DMCOLOR_COLOR, d.pd.pdColorPlanes = 0x05; },
         Bytes({'p', 0x0A})},
        {"planes 0x0F in monochrome", MDT_JOB_P, 0,
         [](DRVDEVMODE& d) { d.dm.dmColor = DMCOLOR_MONOCHROME, d.pd.pdColorPlanes = 0x0F; },
         Bytes({'p', 0x01})},
        {"wide option 1", MDT_JOB_W, 0, [](DRVDEVMODE& d) { d.pd.pdEtcOption3 = 1; }, Bytes({'w'})},
        {"wide option 2", MDT_JOB_W, 0, [](DRVDEVMODE& d) { d.pd.pdEtcOption3 = 2; }, {}},
        {"output unit on", MDT_JOB_U, 0, {}, Bytes({'U'})},
        {"output unit off", MDT_JOB_U, 0, [](DRVDEVMODE& d) { d.pd.pdOutputUnitOff = 1; }, {}},
        {"feature bit 28", 0, MDX_BIT28, {}, Bytes({'S', 'W'})},
        {"feature bits 28 and 29", 0, MDX_BIT28 | MDX_EXCLUSIVE_EDGES, {}, {}},
        {"feature bit 28, function bit 1",
         0,
         MDX_BIT28,
         [](DRVDEVMODE& d) { d.pd.pdFunctionFlags = 0x02; },
         {}},
        {"tracking number without its library", MDT_PART_T, 0, {}, Bytes({'T', 0})},
        {"every part in order", kAllTags, MDX_BIT28,
         [](DRVDEVMODE& d) {
             // 32 * 1024 KB is 32 MB, sent as 0, 32. With every flag on, the case fixes the order
             // of the parts, which the decoder also insists on.
             d.pd.pdTotalMemory = 32 * 1024, d.dm.dmColor = DMCOLOR_COLOR,
             d.pd.pdColorPlanes = 0x0F;
             d.pd.pdFinishOn = 1, d.pd.pdFinishKind = 1, d.pd.pdFinishPosition = 1;
             d.pd.pdEtcOption3 = 1, d.pd.pdDuplexExtra = 2, d.pd.pdReverseOrder = 1;
             d.pd.pdRotateOption2 = 1;
         },
         Bytes({'m', 0, 32, 's', 2, 'p', 0x0F, 'w', 'U', 'S', 'W', 'T', 0, 'R', 'r', 'd'})},
    };
    for (const JobCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Clearing the settings first keeps one case's values out of the next.
        Settings() = {};
        if (c.set) c.set(Settings());
        SetWords(c.tags, c.features);
        // A new empty buffer for each case, so that no tracking number is carried over.
        char mark[32] = {};
        EXPECT_EQ(Build(ATTR_KIND_JOB, nullptr, mark), c.bytes);
    }
}

// The part is sent even when finishing is off or the combination is unknown; the byte is then 0.
// Kinds 1, 2 and 5 send 2 for position 1 and 1 for their other listed position. Kind 6 accepts
// positions 3 to 5 and sends 14 minus the position, so 4 gives 10. Kinds 0 and 3 send 0.
TEST_F(AttributesTest, FinishingByte) {
    struct Case {
        BYTE on, kind, position, value;
    } const kCases[] = {
        {0, 1, 1, 0}, {1, 1, 1, 2}, {1, 1, 2, 1},  {1, 2, 1, 2},  {1, 2, 4, 1}, {1, 5, 1, 2},
        {1, 5, 0, 1}, {1, 6, 5, 9}, {1, 6, 3, 11}, {1, 6, 4, 10}, {1, 6, 1, 0}, {1, 6, 2, 0},
        {1, 6, 6, 0}, {1, 3, 1, 0}, {1, 0, 1, 0},  {0, 6, 4, 0},
    };
    SetWords(MDT_JOB_S);
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "on " << int(c.on) << " kind " << int(c.kind)
                                        << " position " << int(c.position));
        // Every case overwrites all three fields, so the settings need no clearing in between.
        Settings().pd.pdFinishOn = c.on;
        Settings().pd.pdFinishKind = c.kind;
        Settings().pd.pdFinishPosition = c.position;
        EXPECT_EQ(Build(ATTR_KIND_JOB), Bytes({'s', c.value}));
    }
}

// The user block: "u", name, code, and the time as 14 digits.
std::vector<BYTE> UserBlock(const std::string& name, const std::string& code,
                            const std::string& time) {
    // Each of the three texts has a one-byte length in front and no terminator. Name "alice" with
    // code "4711" makes 1 + 1 + 5 + 1 + 4 + 1 + 14 = 27 bytes.
    std::vector<BYTE> b = {'u', static_cast<BYTE>(name.size())};
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(static_cast<BYTE>(code.size()));
    b.insert(b.end(), code.begin(), code.end());
    b.push_back(14);
    b.insert(b.end(), time.begin(), time.end());
    return b;
}

void SetText(WCHAR (&field)[16], const std::u16string& text) {
    // The field is cleared first so that a shorter text ends in NUL and nothing of the previous
    // case remains. A text of 16 characters fills the field and leaves no terminator, which one of
    // the cases below needs.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min<size_t>(text.size(), 16) * sizeof(WCHAR));
}

// The limit of 8 counts bytes after conversion to the code page, not characters: of five
// double-byte characters (10 bytes) the first four are sent. A character the code page lacks
// becomes "?". An empty name is also sent as "?", whereas an empty or unused code is sent with
// length 0.
TEST_F(AttributesTest, UserBlockNamesAndCodes) {
    struct Case {
        const char* name;
        UINT codePage;
        std::u16string user, code;
        BYTE useCode;
        std::string sentName, sentCode;
    } const kCases[] = {
        {"name and code", 1252, u"alice", u"4711", 1, "alice", "4711"},
        {"code not used", 1252, u"alice", u"4711", 0, "alice", ""},
        {"empty name", 1252, u"", u"", 1, "?", ""},
        {"long name and code cut to 8 bytes", 1252, u"abcdefghijkl", u"0123456789", 1, "abcdefgh",
         "01234567"},
        {"all 16 characters without NUL", 1252, u"ABCDEFGHIJKLMNOP", u"", 0, "ABCDEFGH", ""},
        {"character outside the code page", 1252, u"b\u00e9\u4e00", u"", 0, "b\xe9?", ""},
        {"double-byte name: no half character", 932, u"\u3042\u3044\u3046\u3048\u304a", u"", 0,
         "\x82\xa0\x82\xa2\x82\xa4\x82\xa6", ""},
    };
    SetWords(MDT_JOB_USER_BLOCK);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The conversion depends on this process-wide setting, so it must be in place before the
        // build; TearDown puts 1252 back.
        winplat::SetCodePage(c.codePage);
        SetText(Settings().pd.pdBasicText, c.user);
        SetText(Settings().pd.pdUserCode, c.code);
        Settings().pd.pdUseUserCode = c.useCode;
        std::vector<BYTE> want = UserBlock(c.sentName, c.sentCode, "20240305070809");
        EXPECT_EQ(Build(ATTR_KIND_JOB), want);
        // The block has one byte more than expected. BuildUserBlock is called directly here, so
        // this last 0xEE does the work of Build's guard: the write pass must return the same
        // length as the pass without a buffer and leave that byte alone.
        std::vector<BYTE> block(want.size() + 1, 0xEE);
        EXPECT_EQ(BuildUserBlock(nullptr, dev_.get()), want.size());
        EXPECT_EQ(BuildUserBlock(block.data(), dev_.get()), want.size());
        EXPECT_EQ(std::vector<BYTE>(block.begin(), block.end() - 1), want);
        EXPECT_EQ(block.back(), 0xEE);
    }
}

// The length byte is fixed at 14, so each field must keep its width whatever the clock returns.
// Small values are padded with zeros (year 7 gives 0007) and large ones are capped at 9999 for the
// year and 99 for the rest: 12345 becomes 9999 and 255 becomes 99, while 60 and 61 pass unchanged.
TEST_F(AttributesTest, UserBlockTimeIsAlways14Digits) {
    struct Case {
        WORD year, month, day, hour, minute, second;
        const char* sent;
    } const kCases[] = {
        {2024, 12, 31, 23, 59, 58, "20241231235958"},
        {7, 1, 2, 0, 0, 0, "00070102000000"},
        {12345, 1, 2, 3, 4, 5, "99990102030405"},
        {65535, 100, 255, 999, 60, 61, "99999999996061"},
    };
    SetWords(MDT_JOB_USER_BLOCK);
    SetText(Settings().pd.pdBasicText, u"bob");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sent);
        SYSTEMTIME t{};
        t.wYear = c.year, t.wMonth = c.month, t.wDay = c.day;
        t.wHour = c.hour, t.wMinute = c.minute, t.wSecond = c.second;
        // Replaces the time set by SetUp, and is read when the string is built.
        winplat::SetLocalTime(t);
        EXPECT_EQ(Build(ATTR_KIND_JOB), UserBlock("bob", "", c.sent));
    }
}

// A4 at 600 dpi, portrait, colour: the settings every page case starts from.
void PageBase(DRVDEVMODE& d) {
    d.dm.dmColor = DMCOLOR_COLOR;
    d.dm.dmPrintQuality = 600;
    // These supply bytes 0, 2 and 3 of the page string, which Page writes as 1, 1 and 0.
    d.pd.pdSaveToner = 1, d.pd.pdSmoothing = 1, d.pd.pdTrueGray = 0;
    // The two dithers map to different halftone bytes, 260 to 2 and 261 to 1, so a build that
    // takes the wrong one for the colour mode is noticed.
    d.pd.pdColorDither = 260, d.pd.pdMonoDither = 261;
    d.pd.pdPaperBits = DRVPB_NORMAL;
    d.pd.pdOutputWidthPx = 4960, d.pd.pdOutputLengthPx = 7016;
    // Left and top differ by one, so an exchanged pair of offsets changes the bytes.
    d.pd.pdPrintLeft = 119, d.pd.pdPrintTop = 120;
    // The length converts to 7015 pixels at 600 dpi, one less than the output length of 7016. The
    // last byte therefore tells which of the two was sent: 0x67 for the paper, 0x68 for the
    // output.
    d.pd.pdPageWidth = 2100, d.pd.pdPageLength = 2970;
}

// The ten fixed bytes with halftone byte, paper form and the output size in
// the page's order, then the rest.
std::vector<BYTE> Page(int halftone, int form, bool turned, std::initializer_list<int> rest = {}) {
    // Byte 1 is a constant 0, and the decoder refuses anything else there. The halftone and form
    // arguments are the expected bytes themselves, not the settings they come from.
    std::vector<BYTE> b = {1, 0, 1, 0, static_cast<BYTE>(halftone), static_cast<BYTE>(form)};
    const BYTE width[2] = {0x13, 0x60}, length[2] = {0x1B, 0x68};  // 4960, 7016
    // On a page turned by 90 or 270 degrees the length is sent before the width.
    const BYTE* first = turned ? length : width;
    const BYTE* second = turned ? width : length;
    b.insert(b.end(), first, first + 2);
    b.insert(b.end(), second, second + 2);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

struct PageCase {
    const char* name;
    DWORD tags;
    Setter set;
    std::vector<BYTE> bytes;
};

// Without the paper-form flag the form byte is 1 only if the paper bits equal DRVPB_ALTERNATE
// exactly; 0x42 gives 0. Dithers 259, 260 and 261 send 0, 2 and 1, and the other values tried, 300
// and 1, send 4. An angle of 180 keeps the upright order of the sizes.
TEST_F(AttributesTest, PageStringFixedBytes) {
    const PageCase kCases[] = {
        {"portrait", 0, {}, Page(2, 0, false)},
        {"paper bits 2 without the paper-form flag", 0,
         [](DRVDEVMODE& d) { d.pd.pdPaperBits = DRVPB_ALTERNATE; }, Page(2, 1, false)},
        {"paper bits 0x42 without the paper-form flag", 0,
         [](DRVDEVMODE& d) { d.pd.pdPaperBits = 0x42; }, Page(2, 0, false)},
        {"angle 90", 0, [](DRVDEVMODE& d) { d.pd.pdPageAngle = 90; }, Page(2, 0, true)},
        {"angle 180", 0, [](DRVDEVMODE& d) { d.pd.pdPageAngle = 180; }, Page(2, 0, false)},
        {"angle 270", 0, [](DRVDEVMODE& d) { d.pd.pdPageAngle = 270; }, Page(2, 0, true)},
        {"colour dither 259", 0, [](DRVDEVMODE& d) { d.pd.pdColorDither = 259; },
         Page(0, 0, false)},
        {"colour dither 261", 0, [](DRVDEVMODE& d) { d.pd.pdColorDither = 261; },
         Page(1, 0, false)},
        {"colour dither 300", 0, [](DRVDEVMODE& d) { d.pd.pdColorDither = 300; },
         Page(4, 0, false)},
        {"monochrome takes the mono dither", 0,
         [](DRVDEVMODE& d) { d.dm.dmColor = DMCOLOR_MONOCHROME; }, Page(1, 0, false)},
        {"monochrome dither 1", 0,
         [](DRVDEVMODE& d) { d.dm.dmColor = DMCOLOR_MONOCHROME, d.pd.pdMonoDither = 1; },
         Page(4, 0, false)},
    };
    for (const PageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Settings() = {};
        // The base values go in before the case's own setter, which overrides some of them.
        PageBase(Settings());
        if (c.set) c.set(Settings());
        SetWords(c.tags);
        EXPECT_EQ(Build(ATTR_KIND_PAGE), c.bytes);
    }
}

// Form 3 is followed by two offsets, form 4 by the offsets and the paper size, and form 2 by
// nothing. All of these are 16-bit values with the high byte first. At 300 dpi the paper size is
// worked out anew, 2100 * 300 / 254 = 2480 (0x09B0), while the offsets are already in pixels and
// stay at 119 and 120.
TEST_F(AttributesTest, PageStringPaperForms) {
    // 2100 and 2970 tenths of a millimetre at 600 dpi: 4960 and 7015 pixels.
    const PageCase kCases[] = {
        {"offsets", MDT_PAPER_FORM, {}, Page(2, 3, false, {0, 119, 0, 120})},
        {"offsets at 90: length before width, top before left", MDT_PAPER_FORM,
         [](DRVDEVMODE& d) { d.pd.pdPageAngle = 90; }, Page(2, 3, true, {0, 120, 0, 119})},
        {"postcard margins", MDT_PAPER_FORM,
         [](DRVDEVMODE& d) {
             // For a postcard the edge margins take the place of the print offsets, the second
             // margin first.
             d.pd.pdPaperBits = DRVPB_POSTCARD | DRVPB_NORMAL;
             d.pd.pdEdgeMargin1 = 100, d.pd.pdEdgeMargin2 = 200;
         },
         Page(2, 3, false, {0, 200, 0, 100})},
        {"postcard margins at 270", MDT_PAPER_FORM,
         [](DRVDEVMODE& d) {
             // Turning the page exchanges the pair, so the first margin now leads.
             d.pd.pdPaperBits = DRVPB_POSTCARD, d.pd.pdPageAngle = 270;
             d.pd.pdEdgeMargin1 = 100, d.pd.pdEdgeMargin2 = 200;
         },
         Page(2, 3, true, {0, 100, 0, 200})},
        {"user output size", MDT_PAPER_FORM,
         [](DRVDEVMODE& d) { d.pd.pdPaperBits = DRVPB_USEROUTPUT | DRVPB_OPTION; },
         Page(2, 4, false, {0, 119, 0, 120, 0x13, 0x60, 0x1B, 0x67})},
        {"user output size at 270", MDT_PAPER_FORM,
         [](DRVDEVMODE& d) { d.pd.pdPaperBits = DRVPB_USEROUTPUT, d.pd.pdPageAngle = 270; },
         Page(2, 4, true, {0, 120, 0, 119, 0x1B, 0x67, 0x13, 0x60})},
        {"user output size at 300 dpi", MDT_PAPER_FORM,
         [](DRVDEVMODE& d) { d.pd.pdPaperBits = DRVPB_USEROUTPUT, d.dm.dmPrintQuality = 300; },
         Page(2, 4, false, {0, 119, 0, 120, 0x09, 0xB0, 0x0D, 0xB3})},
        {"option paper", MDT_PAPER_FORM, [](DRVDEVMODE& d) { d.pd.pdPaperBits = DRVPB_OPTION; },
         Page(2, 2, false)},
        {"N-up", MDT_PAPER_FORM, [](DRVDEVMODE& d) { d.pd.pdNupOn = 1; }, Page(2, 2, false)},
        {"scaling", MDT_PAPER_FORM, [](DRVDEVMODE& d) { d.pd.pdScaleOn = 1; }, Page(2, 2, false)},
    };
    for (const PageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Settings() = {};
        PageBase(Settings());
        if (c.set) c.set(Settings());
        SetWords(c.tags);
        EXPECT_EQ(Build(ATTR_KIND_PAGE), c.bytes);
    }
}

TEST_F(AttributesTest, PageStringOptionalParts) {
    const DWORD kCOD = MDT_PAGE_C | MDT_PAGE_O | MDT_PAGE_D;
    // Returns a setter for one duplex case. The arguments are captured by value because the setter
    // runs only in the loop below, long after this call has returned.
    auto duplex = [](BYTE flags, BYTE edge, BYTE option) {
        return [=](DRVDEVMODE& d) {
            // The binding byte is not the edge itself: edge 3 sends 1, edge 2 sends 2, and edges 1
            // and 0 send 3. With option 0 the margins are sent as zeros even though 10 and 250 are
            // set. A back-side turn alone is enough for the part to appear; the skip flags alone
            // are not.
            d.pd.pdDuplexFlags = flags, d.pd.pdBindEdge = edge, d.pd.pdDuplexOption = option;
            d.pd.pdBindMargin1 = 10, d.pd.pdBindMargin2 = 250;
        };
    };
    const PageCase kCases[] = {
        {"dither alternative", MDT_PAGE_C, [](DRVDEVMODE& d) { d.pd.pdDitherAlt = 1; },
         Page(2, 0, false, {'c'})},
        {"dither alternative without its flag", MDT_PAGE_O,
         [](DRVDEVMODE& d) { d.pd.pdDitherAlt = 1; }, Page(2, 0, false)},
        {"rotation bit 0", MDT_PAGE_O, [](DRVDEVMODE& d) { d.pd.pdRotateOption1 = 3; },
         Page(2, 0, false, {'o'})},
        {"rotation bit 1 only", MDT_PAGE_O, [](DRVDEVMODE& d) { d.pd.pdRotateOption1 = 2; },
         Page(2, 0, false)},
        {"duplex, edge 3, margins", MDT_PAGE_D, duplex(DRVDUP_ON, 3, 1),
         Page(2, 0, false, {'d', 1, 0, 10, 0, 250})},
        {"duplex, edge 2, no margins", MDT_PAGE_D, duplex(DRVDUP_ON, 2, 0),
         Page(2, 0, false, {'d', 2, 0, 0, 0, 0})},
        {"back-side turn only, edge 1", MDT_PAGE_D, duplex(DRVDUP_ROTATEBACK, 1, 1),
         Page(2, 0, false, {'d', 3, 0, 10, 0, 250})},
        {"skip flags only", MDT_PAGE_D, duplex(DRVDUP_SKIPEVEN | DRVDUP_SKIPODD, 3, 1),
         Page(2, 0, false)},
        {"all three in order", kCOD,
         [&](DRVDEVMODE& d) {
             // Edge 0 with option 0 gives binding byte 3 and four zero bytes. The other two
             // settings add their one-letter parts in front, since the order is fixed as c, o, d.
             duplex(DRVDUP_ON, 0, 0)(d);
             d.pd.pdDitherAlt = 1, d.pd.pdRotateOption1 = 1;
         },
         Page(2, 0, false, {'c', 'o', 'd', 3, 0, 0, 0, 0})},
        {"after the paper form", kCOD | MDT_PAPER_FORM, [](DRVDEVMODE& d) { d.pd.pdDitherAlt = 1; },
         Page(2, 3, false, {0, 119, 0, 120, 'c'})},
    };
    for (const PageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Settings() = {};
        PageBase(Settings());
        if (c.set) c.set(Settings());
        SetWords(c.tags);
        EXPECT_EQ(Build(ATTR_KIND_PAGE), c.bytes);
    }
}

TEST_F(AttributesTest, ExtraByteJoinsTheTrueGrayByte) {
    PageBase(Settings());
    Settings().pd.pdTrueGray = 0x01;
    // The caller's byte is merged into byte 3 with the setting, so 0x01 and 0x80 give 0x81. The
    // build without it at the end shows that the setting itself was not changed.
    const BYTE extra = 0x80;
    std::vector<BYTE> page = Build(ATTR_KIND_PAGE, &extra);
    ASSERT_EQ(page.size(), 10u);
    EXPECT_EQ(page[3], 0x81);
    EXPECT_EQ(Build(ATTR_KIND_PAGE)[3], 0x01);
}

TEST_F(AttributesTest, KindsWithoutAString) {
    // With every tag flag set, a kind that wrongly produced a string would have parts to send.
    SetWords(0xFFFFFFFF, MDX_BIT28);
    PageBase(Settings());
    Settings().pd.pdReverseOrder = 1;
    char mark[32] = "12345";
    for (int kind : {0, ATTR_KIND_END, 5, 6, -1}) {
        SCOPED_TRACE(kind);
        // These kinds must return 0 in both passes and leave the caller's buffer untouched. Build
        // is not used in the loop, so the return values and the first byte are checked directly.
        BYTE out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(BuildAttributeString(file_.get(), dev_.get(), nullptr, kind, nullptr, mark), 0u);
        EXPECT_EQ(BuildAttributeString(file_.get(), dev_.get(), out, kind, nullptr, mark), 0u);
        EXPECT_EQ(out[0], 0xEE);
    }
    // The kept-page kind gives the same bytes as the normal page, tracking number included.
    EXPECT_EQ(Build(ATTR_KIND_PAGE_KEPT, nullptr, mark), Build(ATTR_KIND_PAGE, nullptr, mark));
    EXPECT_STREQ(mark, "12345");  // page strings never fetch a number
}

// An empty number still sends the part with length 0, unlike a null pointer, which drops it. The
// digits go out as given, without padding, up to the limit of 22 that the decoder enforces too.
TEST_F(AttributesTest, PageStringCarriesTheTrackingNumber) {
    struct Case {
        const char* mark;
        std::string sent;
    } const kCases[] = {
        {"", ""},
        {"12345678901234567890", "12345678901234567890"},
        {"1234567890123456789012", "1234567890123456789012"},
        {"123456789012345678901234567890", "1234567890123456789012"},  // cut to 22
    };
    PageBase(Settings());
    SetWords(MDT_PART_T);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mark);
        char mark[32] = {};
        // The array is zeroed and the copy stops one short of its size, so the text is terminated
        // in any case.
        std::strncpy(mark, c.mark, sizeof mark - 1);
        std::vector<BYTE> page = Build(ATTR_KIND_PAGE, nullptr, mark);
        std::vector<BYTE> want = Page(2, 0, false, {'T', static_cast<int>(c.sent.size())});
        want.insert(want.end(), c.sent.begin(), c.sent.end());
        EXPECT_EQ(page, want);
    }
    // Without a buffer or without the flag there is no part.
    EXPECT_EQ(Build(ATTR_KIND_PAGE).size(), 10u);
    SetWords(0);
    char mark[32] = "1234";
    EXPECT_EQ(Build(ATTR_KIND_PAGE, nullptr, mark).size(), 10u);
}

// Tests the decoder that the model tests rely on: if it accepted broken strings, their passing
// would prove little. The page cases share a valid ten-byte start with a size of 1 by 1, except
// where those bytes are themselves the thing broken.
TEST_F(AttributesTest, ParserRejectsBrokenStrings) {
    struct Case {
        const char* name;
        bool job;
        std::vector<BYTE> bytes;
    } const kCases[] = {
        {"unknown job tag", true, Bytes({'x'})},
        {"job parts out of order", true, Bytes({'r', 'R'})},
        {"repeated job tag", true, Bytes({'w', 'w'})},
        {"S without W", true, Bytes({'S', 'X'})},
        {"short memory part", true, Bytes({'m', 1})},
        {"tracking number above 22", true, Bytes({'T', 23})},
        {"empty user name", true, Bytes({'u', 0, 0, 14})},
        {"time of 13 bytes", true, Bytes({'u', 1, '?', 0, 13})},
        {"short page", false, Bytes({1, 0, 1, 0, 2, 0, 0})},
        {"page byte 1 not 0", false, Bytes({1, 1, 1, 0, 2, 0, 0, 1, 0, 1})},
        {"unknown paper form", false, Bytes({1, 0, 1, 0, 2, 5, 0, 1, 0, 1})},
        {"paper form 3 without offsets", false, Bytes({1, 0, 1, 0, 2, 3, 0, 1, 0, 1})},
        {"page parts out of order", false, Bytes({1, 0, 1, 0, 2, 0, 0, 1, 0, 1, 'o', 'c'})},
        {"binding byte 4", false, Bytes({1, 0, 1, 0, 2, 0, 0, 1, 0, 1, 'd', 4, 0, 0, 0, 0})},
        {"bytes after the blank mark", false, Bytes({1, 0, 1, 0, 2, 0, 0, 1, 0, 1, 'a', 'c'})},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string why;
        tqtest::JobAttributes job;
        tqtest::PageAttributes page;
        EXPECT_FALSE(c.job ? tqtest::ParseJobAttributes(c.bytes, &job, &why)
                           : tqtest::ParsePageAttributes(c.bytes, &page, &why));
        // A refusal must also give its reason, which the model tests print when a string does not
        // decode.
        EXPECT_FALSE(why.empty());
    }
    tqtest::PageAttributes page;
    std::string why;
    // The accepted counterpart of the last case above: the blank mark is valid after the other
    // parts, so it was the byte behind the mark that caused the refusal.
    ASSERT_TRUE(
        tqtest::ParsePageAttributes(Bytes({1, 0, 1, 0, 2, 0, 0, 1, 0, 1, 'c', 'a'}), &page, &why))
        << why;
    EXPECT_TRUE(page.ditherAlt);
    EXPECT_TRUE(page.blankBack);
}

}  // namespace
