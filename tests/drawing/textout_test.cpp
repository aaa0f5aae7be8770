// Text output against the recording writer: device codes at the tables'
// edges, the choice of a resident font, the font record of each transform
// class, glyph records and strings as DrvTextOut sends them, and every
// failure on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "arena.h"
#include "bold.h"
#include "draw_device.h"
#include "hooks.h"
#include "support/drawing/alloc_failure.h"
#include "textout.h"
#include "winplat_test.h"

namespace {

using drawtest::DlCall;
using drawtest::DlFn;
using drawtest::DrawDevice;

// Returns just the bytes the conversion wrote. The length passed in is a byte count of UTF-16
// text, two per character, and no case here yields more than two device bytes per character, so 2
// * size holds the result. The two spare bytes keep the buffer non-empty.
std::vector<BYTE> Codes(std::u16string s, BYTE set) {
    std::vector<BYTE> out(2 * s.size() + 2);
    ULONG n = UnicodeToDeviceCodes(out.data(), s.data(), ULONG(2 * s.size()), set);
    out.resize(n);
    return out;
}

// Each row converts a single character, so a failure names one table edge. In set 0, U+0081 stays
// one byte while U+0082 becomes 0x81 0x82, and U+E123 becomes 0xE0 0x23, the high byte less one
// followed by the low byte. Characters between the mapped ranges, such as U+0700 and U+3400, give
// the single byte 0x80.
TEST(DeviceCodes, CharactersAtTheTablesEdges) {
    // The rows of set 128 expect code page 932 bytes, for example U+3042 as 0x82 0xA0. The setting
    // outlives the test, so it is put back to 1252 at the end.
    winplat::SetCodePage(932);
    const struct {
        BYTE set;
        char16_t c;
        std::vector<BYTE> want;
    } cases[] = {
        {0, u'A', {0x41}},           {0, 0x007F, {0x7F}},         {0, 0x0080, {0x80}},
        {0, 0x0081, {0x81}},         {0, 0x0082, {0x81, 0x82}},   {0, 0x009F, {0x81, 0x9F}},
        {0, 0x00A0, {0xA0}},         {0, 0x00FF, {0xFF}},         {0, 0x0152, {0x8C}},
        {0, 0x0178, {0x9F}},         {0, 0x2122, {0x99}},         {0, 0x2026, {0x85}},
        {0, 0x0100, {0x82, 0x00}},   {0, 0x0600, {0x87, 0x00}},   {0, 0x0700, {0x80}},
        {0, 0x0900, {0x88, 0x00}},   {0, 0x3300, {0x9C, 0x00}},   {0, 0x3400, {0x80}},
        {0, 0xFA4F, {0x9D, 0x4F}},   {0, 0xFA50, {0x80}},         {0, 0xFFFF, {0x9E, 0xFF}},
        {0, 0xE023, {0x9F, 0x23}},   {0, 0xE123, {0xE0, 0x23}},   {0, 0xF9AB, {0xF8, 0xAB}},
        {128, u'A', {0x41}},         {128, 0x00A0, {0xA0}},       {128, 0x0080, {0x80}},
        {128, 0x2026, {0x81, 0x63}}, {128, 0x3042, {0x82, 0xA0}}, {128, 0xFF71, {0xB1}},
        {128, 0x2122, {0x3F}},       {254, u'A', {0x9F, 0x41}},   {254, 0x00FF, {0x9F, 0xFF}},
        {254, 0x0100, {0x82, 0x00}}, {254, 0x2122, {0x92, 0x22}}, {254, 0xFA50, {0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << int(c.set) << " U+" << std::hex << int(c.c));
        EXPECT_EQ(Codes(std::u16string(1, c.c), c.set), c.want);
    }
    // One-byte and two-byte codes mix in one string with no separator or padding: 1 + 2 + 1 bytes
    // for three characters.
    EXPECT_EQ(Codes(u"A\u3042B", 128), (std::vector<BYTE>{0x41, 0x82, 0xA0, 0x42}));
    winplat::SetCodePage(1252);
}

// A table entry may fill all its characters and so have no terminator; comparison and length must
// stop at 32 by count. That is also why the 40-character name equals the 32-character one. Within
// the limit a longer name differs from its prefix, and case matters.
TEST(DeviceCodes, FaceNamesCompareAtMostThirtyTwoCharacters) {
    std::u16string full(32, u'x'), longer(40, u'x');
    WCHAR entry[FACE_CHARS];  // no NUL: all 32 characters used
    std::memcpy(entry, full.data(), sizeof entry);
    EXPECT_EQ(CompareFaceNames(entry, full.c_str()), 0);
    EXPECT_EQ(CompareFaceNames(entry, longer.c_str()), 0);
    EXPECT_NE(CompareFaceNames(u"Arial", u"Arial Black"), 0);
    EXPECT_NE(CompareFaceNames(u"arial", u"Arial"), 0);
    EXPECT_EQ(FaceNameLength(entry), 32);
    EXPECT_EQ(FaceNameLength(u"Arial"), 5);
}

// A string of a synthetic font, its face a TrueType one of the given
// family and character set.
struct TextFixture {
    FONTOBJ* pfo = nullptr;
    STROBJ* pstro = nullptr;
    XFORML xf{};
    ~TextFixture() {
        winplat::DeleteString(pstro);
        winplat::DeleteFont(pfo);
    }
    // Tests write through this pointer as well as read it: MakeText sets jWinCharSet, and the font
    // record test changes fwdWinDescender before the record is filled.
    IFIMETRICS* ifi() { return FONTOBJ_pifi(pfo); }
};

// The test tables fill this by position, so the order of the fields matters. An empty initializer
// gives an upright TrueType face in set 0, scaled by 4 and with no simulation.
struct FontCase {
    std::u16string family = u"Synthetic";
    BYTE charSet = 0;
    FLONG type = FO_TYPE_TRUETYPE;
    FLONG sims = 0;
    double m11 = 4, m12 = 0, m21 = 0, m22 = 4;
};

// Returns void because the ASSERT_ macros need it. The font type, simulations and character set
// are in place before the string is made, and the transform is read back from the font object
// instead of being copied from the case.
void MakeText(TextFixture* t, const FontCase& fc, const winplat::StringSpec& spec) {
    winplat::FontSpec fs;
    fs.family = fc.family;
    fs.m11 = fc.m11, fs.m12 = fc.m12, fs.m21 = fc.m21, fs.m22 = fc.m22;
    t->pfo = winplat::MakeFont(fs);
    ASSERT_NE(t->pfo, nullptr);
    // The raster and TrueType bits are cleared first so that a device or raster case does not keep
    // the type MakeFont gave it; the other flags stay.
    t->pfo->flFontType =
        (t->pfo->flFontType & ~(FO_TYPE_RASTER | FO_TYPE_TRUETYPE)) | fc.type | fc.sims;
    t->ifi()->jWinCharSet = fc.charSet;
    t->pstro = winplat::MakeString(t->pfo, spec);
    ASSERT_NE(t->pstro, nullptr);
    ASSERT_NE(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(t->pfo), &t->xf), DDI_ERROR);
}

// Leaves the positions unset, which gives default placement from the origin. Tests that need
// explicit positions or no position array change the returned spec.
winplat::StringSpec Placed(std::u16string text, POINTL origin = {100, 200}) {
    winplat::StringSpec s;
    s.text = std::move(text);
    s.origin = origin;
    return s;
}

// Appends one entry: the face name in the first 64 bytes, then the code at offset 64, low byte
// first, so code 20 is stored as 0x14 0x00. The resize fills with zeros, which ends names shorter
// than 32 characters; longer names are cut there without a terminator.
void AddSubst(std::vector<BYTE>* table, const std::u16string& face, WORD code) {
    size_t at = table->size();
    table->resize(at + DV_SUBST_ENTRY_SIZE, 0);
    std::memcpy(table->data() + at, face.data(), std::min<size_t>(face.size(), 32) * 2);
    (*table)[at + 64] = BYTE(code), (*table)[at + 65] = BYTE(code >> 8);
}

// Bold always on at 600 dpi: 3 pixels below 100 points.
void Embolden(PDEV* dev) {
    dev->dvDpi = 600;
    const LONG bold[DV_BOLD_VALUES] = {2, 100, 200, 3, 4, 5};
    std::memcpy(dev->dvBold, bold, sizeof bold);
}

class TextOutTest : public ::testing::Test {
protected:
    // The code page must be 932 before any set 128 text is converted. The rows hold plain base
    // codes; the test of the selection rules shows how bold and italic alter them. Code 44 is
    // there as a family whose code has no resident font.
    void SetUp() override {
        ASSERT_EQ(ArenaInit(), 0);
        winplat::SetCodePage(932);
        winplat::SetVersion(5, 0, 2195, 0, 1);
        AddSubst(&subst_, u"Arial", 20);
        AddSubst(&subst_, u"\u660E\u671D", 8);
        AddSubst(&subst_, u"Century", 40);
        AddSubst(&subst_, u"Odd", 44);
    }
    void TearDown() override {
        // The test body's local objects are gone by now, so a block still counted here was left
        // behind by the test. The count is read before the arena is released.
        EXPECT_EQ(DrvAllocLiveBlocks(), 0);
        ArenaRelease();
        winplat::SetCodePage(1252);
    }
    // The device gets a pointer into subst_, not a copy. Adding rows after this call could move
    // the vector's storage and leave the device with a stale pointer. The fixture outlives the
    // devices, which are locals of the tests.
    void UseSubst(PDEV* dev) {
        dev->dvSubstTable = subst_.data();
        dev->dvSubstCount = DWORD(subst_.size() / DV_SUBST_ENTRY_SIZE);
    }
    // Calls DrvTextOut with no clip, extra or opaque rectangles, so that just the text is drawn.
    // The surface matters only for its dhpdev, through which the driver finds the PDEV. The mix
    // 0x0D0D is R2_COPYPEN (13) in both foreground and background bytes.
    BOOL TextOut(DrawDevice& d, TextFixture& t, ULONG color = 0x123456, FLONG colorType = 0) {
        SURFOBJ so{};
        so.dhpdev = reinterpret_cast<DHPDEV>(d.d());
        BRUSHOBJ* fore = winplat::MakeSolidBrush(color, colorType);
        BOOL r = DrvTextOut(&d.m, &so, t.pstro, t.pfo, nullptr, nullptr, nullptr, fore, nullptr,
                            nullptr, 0x0D0D);
        winplat::DeleteBrush(fore);
        return r;
    }
    std::vector<BYTE> subst_;
};

// Checks the choice twice: by calling SelectDeviceFont directly, and through the font kind and
// code that DrvTextOut then records.
TEST_F(TextOutTest, EachRuleChoosesDeviceOrDownload) {
    const WORD kNone = 0xFFFF;
    struct Case {
        const char* name;
        FontCase font;
        std::u16string text;
        WORD code;  // the resident font's code, kNone for download
        FLONG accel = 0;
        bool noTable = false;
    };
    // Four times the cosine of 45 degrees keeps the glyph scale at 4, so the case differs from the
    // accepted ones in its angle and not in its size.
    const double c45 = 4 * std::cos(M_PI / 4);
    // The resident code is the table's base code plus 1 for bold and 2 for italic: Arial is 20
    // (0x14), bold 0x15, bold italic 0x17. A sum with no resident font means download, as for bold
    // Mincho or italic Century. Set, font type, transform and the characters can each refuse the
    // device font too.
    const Case cases[] = {
        {"Arial", {u"Arial"}, u"Ab", 0x14},
        {"Arial bold italic",
         {u"Arial", 0, FO_TYPE_TRUETYPE, FO_SIM_BOLD | FO_SIM_ITALIC},
         u"Ab",
         0x17},
        {"Arial bold", {u"Arial", 0, FO_TYPE_TRUETYPE, FO_SIM_BOLD}, u"Ab", 0x15},
        {"Arial in set 128", {u"Arial", 128}, u"Ab", kNone},
        {"Mincho in set 128", {u"\u660E\u671D", 128}, u"\u3042", 0x08},
        {"Mincho bold", {u"\u660E\u671D", 128, FO_TYPE_TRUETYPE, FO_SIM_BOLD}, u"A", kNone},
        {"Century italic", {u"Century", 0, FO_TYPE_TRUETYPE, FO_SIM_ITALIC}, u"A", kNone},
        {"Century", {u"Century"}, u"A", 0x28},
        {"base code not listed", {u"Odd"}, u"A", kNone},
        {"family not in the table", {u"Synthetic"}, u"A", kNone},
        {"device font Mincho", {u"\u660E\u671D", 128, FO_TYPE_DEVICE}, u"A", 0x08},
        {"device font in set 0", {u"\u660E\u671D", 0, FO_TYPE_DEVICE}, u"A", kNone},
        {"raster font", {u"Arial", 0, FO_TYPE_RASTER}, u"A", kNone},
        {"symbol set", {u"Arial", 2}, u"A", kNone},
        {"mode 2: no table", {u"Arial"}, u"A", kNone, 0, true},
        {"mode 2: device font", {u"\u660E\u671D", 128, FO_TYPE_DEVICE}, u"A", kNone, 0, true},
        {"glyph indexes", {u"Arial"}, u"A", kNone, SO_GLYPHINDEX_TEXTOUT},
        {"45 degrees", {u"Arial", 0, FO_TYPE_TRUETYPE, 0, c45, -c45, c45, c45}, u"A", kNone},
        {"a shear", {u"Arial", 0, FO_TYPE_TRUETYPE, 0, 4, 0, 1, 4}, u"A", kNone},
        {"90 degrees", {u"Arial", 0, FO_TYPE_TRUETYPE, 0, 0, -4, 4, 0}, u"Ab", 0x14},
        {"180 degrees", {u"Arial", 0, FO_TYPE_TRUETYPE, 0, -4, 0, 0, -4}, u"Ab", 0x14},
        {"U+007F refused", {u"Arial"}, u"a\u007F", kNone},
        {"U+00A0 refused", {u"Arial"}, u"a\u00A0", kNone},
        {"U+00F0 refused", {u"Arial"}, u"a\u00F0", kNone},
        {"U+00FF refused", {u"Arial"}, u"a\u00FF", kNone},
        {"U+2122 refused", {u"Arial"}, u"a\u2122", kNone},
        {"U+0100 unmappable", {u"Arial"}, u"a\u0100", kNone},
        {"U+2026 refused", {u"Arial"}, u"a\u2026", kNone},
        {"U+0152 special", {u"Arial"}, u"a\u0152", kNone},
        {"U+00F1", {u"Arial"}, u"a\u00F1", 0x14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawDevice d;
        if (!c.noTable) UseSubst(d.d());
        TextFixture t;
        winplat::StringSpec spec = Placed(c.text);
        // With SO_GLYPHINDEX_TEXTOUT the string holds glyph indexes, not characters, so there is
        // nothing to convert to device codes and the font has to be downloaded.
        spec.flAccel = c.accel;
        MakeText(&t, c.font, spec);
        int row = -1;
        // SelectDeviceFont does not scan for unmappable characters on its own here; the answer is
        // computed first, from the string and the font's character set, and passed in.
        BOOL unmappable = HasUnmappableChar(t.pstro, t.ifi()->jWinCharSet);
        BOOL device = SelectDeviceFont(d.d(), t.pstro, t.pfo, t.ifi(), &t.xf, &row, unmappable);
        EXPECT_EQ(device != FALSE, c.code != kNone);
        if (device) {
            // This has to stop the test, because the next line reads through the pointer.
            ASSERT_NE(ResidentFont(row), nullptr);
            EXPECT_EQ(ResidentFont(row)->wCode, c.code);
        }
        // DrvTextOut sends the string in the font kind chosen.
        d.writer.Clear();
        ASSERT_TRUE(TextOut(d, t));
        std::vector<DlCall> out = d.writer.Calls(DlFn::StringOut);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out[0].font->wKind, device ? DLFONT_DEVICE : DLFONT_DOWNLOAD);
        if (device) {
            EXPECT_EQ(out[0].font->wFontCode, c.code);
        }
    }
}

// Notional (x, y) in device pixels as the transform gives it, made positive.
POINTL T(const XFORML& m, double x, double y) {
    return {LONG(std::labs(std::lround(x * m.eM11 + y * m.eM21))),
            LONG(std::labs(std::lround(x * m.eM12 + y * m.eM22)))};
}

TEST_F(TextOutTest, FontRecordForEachTransformClass) {
    // The synthetic face: 16 units to the em, ascender 12, average 5,
    // widest 9; its descender is made 8 so that the cell is 20 units.
    const struct {
        const char* name;
        double m11, m12, m21, m22;
        bool device;
        FLONG flags;
        int cls;
        SHORT esc;
    } cases[] = {
        {"upright", 4, 0, 0, 4, false, 0, TEXTXF_AXIS, 0},
        {"upright, em height", 4, 0, 0, 4, false, FO_EM_HEIGHT, TEXTXF_AXIS, 0},
        {"mirrored", -4, 0, 0, 4, false, 0, TEXTXF_AXIS, 0},
        {"upside down", -4, 0, 0, -4, false, 0, TEXTXF_AXIS, 180},
        {"upside down, device", -4, 0, 0, -4, true, 0, TEXTXF_AXIS, 180},
        {"90 degrees", 0, -4, 4, 0, false, 0, TEXTXF_QUARTER, 90},
        {"270 degrees", 0, 4, -4, 0, false, 0, TEXTXF_QUARTER, 270},
        {"270 degrees, device", 0, 4, -4, 0, true, 0, TEXTXF_QUARTER, 270},
        {"general, a >= 0, up", 0.6, 0.8, -0.8, 0.6, false, 0, TEXTXF_GENERAL, 54},
        {"general, a < 0, up", -0.6, 0.8, -0.8, -0.6, false, 0, TEXTXF_GENERAL, 144},
        {"general, a >= 0, down", 0.6, -0.8, 0.8, 0.6, false, 0, TEXTXF_GENERAL, 324},
        {"general, a < 0, down", -0.6, -0.8, 0.8, -0.6, false, 0, TEXTXF_GENERAL, 234},
        {"general, device", 0.6, -0.8, 0.8, 0.6, true, 0, TEXTXF_GENERAL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawDevice d;
        TextFixture t;
        MakeText(&t, {u"Arial", 0, FO_TYPE_TRUETYPE, 0, c.m11, c.m12, c.m21, c.m22}, Placed(u"A"));
        t.pfo->flFontType |= c.flags;
        // With the ascender of 12 this gives a cell of 20 units against an em of 16, so the test
        // can tell which of the two heights was used.
        t.ifi()->fwdWinDescender = 8;
        ASSERT_EQ(TextXformClass(&t.xf), c.cls);
        DL_FONTINFO font{};
        // Filled by position, in the order TEXTCALL declares its members. The call writes into
        // font and into the glyph template inside tc, and both are checked below.
        TEXTCALL tc{&d.m, d.d(), t.pstro, t.pfo, t.ifi(), FONTOBJ_pxoGetXform(t.pfo), t.xf, &font};
        // Row 13 is the plain Arial row, whose code 0x14 is expected below; -1 asks for a
        // downloaded font.
        ASSERT_TRUE(FillFontRecord(&tc, c.device ? 13 : -1));
        // Resident fonts and FO_EM_HEIGHT fonts are measured by the em, other downloads by the
        // cell. At scale 4 that is 64 against 80 pixels.
        const LONG H = c.device || c.flags ? 16 : 20;
        const bool q = c.cls == TEXTXF_QUARTER, g = c.cls == TEXTXF_GENERAL;
        // A quarter turn swaps the axes on which heights and widths land. Upright, the height
        // vector (0, 20) maps to (0, 80) and y is taken; at 90 degrees it maps to (80, 0) and x is
        // taken.
        auto pick = [q](POINTL p, bool alongY) { return WORD(alongY != q ? p.y : p.x); };
        WORD height = pick(T(t.xf, 0, H), true), avg = pick(T(t.xf, 5, 0), false);
        WORD maxw = pick(T(t.xf, 9, 0), false), ascent = pick(T(t.xf, 0, 12), true);
        WORD width = pick(T(t.xf, H, H), false);
        // In the general class the maximum width and ascent stay in notional units, and the
        // maximum is the average width 5, not the widest 9. A resident font also keeps its height
        // and average unscaled, while a download takes them from the transform: for {0.6, 0.8,
        // -0.8, 0.6} the height is 20 * 0.6 = 12.
        if (g) {
            maxw = 5, ascent = 12;
            if (c.device) height = 16, avg = 5;
        }
        EXPECT_EQ(font.wKind, c.device ? DLFONT_DEVICE : DLFONT_DOWNLOAD);
        EXPECT_EQ(font.wEscapement, c.esc);
        EXPECT_EQ(font.wHeight, height);
        EXPECT_EQ(font.wAvgWidth, avg);
        EXPECT_EQ(font.wMaxWidth, maxw);
        EXPECT_EQ(font.wAscent, ascent);
        EXPECT_EQ(font.wWidth, T(t.xf, H, H).x == 0 ? height : width);
        EXPECT_EQ(font.bPitch, c.device ? 2 : 2 & 3);
        EXPECT_EQ(font.wFixedPitch, 0);
        // The glyph template carries the record's key.
        EXPECT_EQ(tc.glyph.wKind, font.wKind);
        EXPECT_EQ(tc.glyph.wEscapement, font.wEscapement);
        EXPECT_EQ(tc.glyph.wCellHeight, SHORT(font.wHeight));
        EXPECT_EQ(tc.glyph.wFontCode, c.device ? 0x14 : 0);
    }
}

// A character is added as long as fewer than 32 bytes are used, and then it is added whole.
// Sixteen two-byte characters end at exactly 32 bytes. After a leading A, the sixteenth starts at
// offset 31 and ends the name at 33 bytes, so the buffer needs room for that extra byte and a
// terminator.
TEST_F(TextOutTest, DownloadFaceNameIsCutOnAWholeCharacter) {
    const struct {
        std::u16string face;
        BYTE set;
        std::string want;
    } cases[] = {
        {std::u16string(20, u'\u3042'), 128,
         [] {
             std::string s;
             for (int i = 0; i < 16; i++) s += "\x82\xA0";
             return s;
         }()},
        {u"A" + std::u16string(20, u'\u3042'), 128,
         [] {
             std::string s = "A";
             for (int i = 0; i < 16; i++) s += "\x82\xA0";
             return s;
         }()},
        {std::u16string(40, u'x'), 0, std::string(32, 'x')},
        {u"Face", 0, "Face"},
    };
    for (const auto& c : cases) {
        DrawDevice d;
        TextFixture t;
        MakeText(&t, {c.face, c.set}, Placed(u"A"));
        DL_FONTINFO font{};
        TEXTCALL tc{&d.m, d.d(), t.pstro, t.pfo, t.ifi(), FONTOBJ_pxoGetXform(t.pfo), t.xf, &font};
        ASSERT_TRUE(FillFontRecord(&tc, -1));
        EXPECT_EQ(std::string(font.szFace), c.want);
        EXPECT_EQ(font.szFace[sizeof font.szFace - 1], 0);
        EXPECT_EQ(std::string(tc.glyph.szFace), c.want);
    }
}

// The placement of the engine's bitmap of a glyph, fetched independently.
struct Placement {
    POINTL ptlOrigin;
    SIZEL sizlBitmap;
};

// Uses EXPECT because ASSERT_ cannot be used in a function that returns a value. The two members
// are copied out, so the caller keeps no pointer into the engine's glyph data. The tests pass a
// character as the glyph handle, which the synthetic font accepts.
Placement Bits(FONTOBJ* pfo, HGLYPH hg) {
    PVOID pv = nullptr;
    EXPECT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &pv), 1u);
    const GLYPHBITS* gb = static_cast<GLYPHDATA*>(pv)->gdf.pgb;
    return {gb->ptlOrigin, gb->sizlBitmap};
}

// The same two characters at four quarter turns. Each one gives one query, one download and one
// string, and the recorded calls are matched to the characters by index.
TEST_F(TextOutTest, DownloadedGlyphsAtEachEscapement) {
    const struct {
        double m11, m12, m21, m22;
        SHORT esc;
    } cases[] = {{4, 0, 0, 4, 0}, {0, -4, 4, 0, 90}, {-4, 0, 0, -4, 180}, {0, 4, -4, 0, 270}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.esc);
        DrawDevice d;
        TextFixture t;
        MakeText(&t, {u"Synthetic", 0, FO_TYPE_TRUETYPE, 0, c.m11, c.m12, c.m21, c.m22},
                 Placed(u"AZ"));
        ASSERT_TRUE(TextOut(d, t));
        std::vector<DlCall> q = d.writer.Calls(DlFn::FontQuery);
        std::vector<DlCall> cache = d.writer.Calls(DlFn::FontCache);
        std::vector<DlCall> out = d.writer.Calls(DlFn::StringOut);
        ASSERT_EQ(q.size(), 2u);
        ASSERT_EQ(cache.size(), 2u);
        ASSERT_EQ(out.size(), 2u);
        for (size_t i = 0; i < 2; i++) {
            const DL_GLYPHINFO& g = *cache[i].glyph;
            const WCHAR ch = u"AZ"[i];
            Placement gb = Bits(t.pfo, ch);
            LONG ox = gb.ptlOrigin.x, oy = gb.ptlOrigin.y, cy = gb.sizlBitmap.cy;
            // The bitmap width is rounded up to whole bytes, as the rows of a 1 bpp glyph are: 13
            // pixels become 16.
            LONG cx8 = (gb.sizlBitmap.cx + 7) / 8 * 8;
            EXPECT_EQ(g.wCode, ch);
            EXPECT_EQ(g.wEscapement, c.esc);
            // At 90 and 270 degrees the record swaps width and height, yet the number of bytes
            // sent does not change. A 13 by 10 glyph takes 16 / 8 * 10 = 20 bytes at every
            // escapement here.
            const bool turned = c.esc == 90 || c.esc == 270;
            EXPECT_EQ(g.cxBitmap, turned ? cy : cx8);
            EXPECT_EQ(g.cyBitmap, turned ? cx8 : cy);
            // The engine's y runs down the page and the record's runs up, hence the sign change.
            // At 180 degrees the padded width is used, not the true one: with ox = 2 and a width
            // of 13 padded to 16, x is -18.
            LONG x = ox, y = -oy;
            // Turned glyphs are placed from their last pixel across the
            // baseline (the printed coverage is checked through a printer DC).
            if (c.esc == 90) x = 1 - (cy + oy), y = -ox;
            if (c.esc == 180) x = -(cx8 + ox), y = cy + oy;
            if (c.esc == 270) x = oy, y = cx8 + ox - 1;
            EXPECT_EQ(g.xOrigin, x);
            EXPECT_EQ(g.yOrigin, y);
            EXPECT_EQ(cache[i].bits.size(), size_t(cx8 / 8 * cy));
            // The string: the glyph's code at its position moved by the ascent.
            const DL_FONTINFO& f = *out[i].font;
            GLYPHPOS& p = t.pstro->pgp[i];
            // The move from baseline to top of cell is a step of one ascent up the page for
            // upright text; RotateTextOffset turns that step to the escapement before it is added
            // to the position.
            LONG dx = 0, dy = -LONG(f.wAscent);
            RotateTextOffset(c.esc, &dx, &dy);
            EXPECT_EQ(out[i].x, p.ptl.x + dx);
            EXPECT_EQ(out[i].y, p.ptl.y + dy);
            // A downloaded glyph is sent as a 16-bit code, low byte first, so A goes out as 0x41
            // 0x00.
            EXPECT_EQ(out[i].bits, (std::vector<BYTE>{BYTE(ch), 0}));
            // The box uses the true bitmap width, without the padding to whole bytes.
            RECTL box = {p.ptl.x + ox, p.ptl.y + oy, p.ptl.x + ox + gb.sizlBitmap.cx,
                         p.ptl.y + oy + cy};
            EXPECT_EQ(std::memcmp(&*out[i].rect, &box, sizeof box), 0);
            EXPECT_EQ(out[i].attr->wRop2, R2_COPYPEN);
            EXPECT_EQ(out[i].attr->wBkMode, TRANSPARENT);
            EXPECT_EQ(out[i].attr->crColorA, 0x123456u);
            EXPECT_EQ(out[i].attr->crColorB, 0xFFFFFFu);
        }
    }
}

TEST_F(TextOutTest, StoredGlyphsAreNotFetchedForTheirDownload) {
    DrawDevice d;
    TextFixture t;
    MakeText(&t, {}, Placed(u"ABC"));
    // The fetch counter runs on across calls, so only the difference taken around each TextOut
    // means anything.
    unsigned long before = winplat::GlyphFetches();
    ASSERT_TRUE(TextOut(d, t));
    EXPECT_EQ(winplat::GlyphFetches() - before, 6u);  // the downloads and the boxes
    EXPECT_EQ(d.writer.Count(DlFn::FontCache), 3);
    d.writer.Clear();
    d.writer.Script(DlFn::FontQuery, 1);  // every glyph is stored now
    before = winplat::GlyphFetches();
    ASSERT_TRUE(TextOut(d, t));
    EXPECT_EQ(winplat::GlyphFetches() - before, 3u);  // the boxes only
    EXPECT_EQ(d.writer.Count(DlFn::FontCache), 0);
    EXPECT_EQ(d.writer.Count(DlFn::StringOut), 3);
}

// A string without character codes succeeds and sends nothing, not even a query, whichever font
// kind would be used and whether or not positions are present.
TEST_F(TextOutTest, StringsWithoutCharactersDrawNothing) {
    const struct {
        const char* name;
        FontCase font;
        bool withPgp;
        bool placed;
    } cases[] = {
        {"download, positions", {}, true, false},
        {"download, default placement", {}, true, true},
        {"download, enumeration only", {}, false, true},
        {"device, default placement", {u"Arial"}, true, true},
        {"device, enumeration only", {u"Arial"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawDevice d;
        UseSubst(d.d());
        TextFixture t;
        winplat::StringSpec spec = Placed(u"AB");
        if (!c.placed) spec.positions = {{10, 20}, {30, 20}};
        spec.withPgp = c.withPgp;
        spec.withText = false;
        MakeText(&t, c.font, spec);
        ASSERT_TRUE(TextOut(d, t));
        EXPECT_EQ(d.writer.Count(DlFn::FontQuery), 0);
        EXPECT_EQ(d.writer.Count(DlFn::FontCache), 0);
        EXPECT_EQ(d.writer.Count(DlFn::StringOut), 0);
    }
}

// The brush value 0xFFFFFFFF marks a brush with no solid colour, and the text is then sent as
// black, with or without BR_HOST_ICM. Other values pass through unchanged.
TEST_F(TextOutTest, TextColour) {
    const struct {
        ULONG color;
        FLONG type;
        DWORD want;
    } cases[] = {{0xFFFFFFFF, 0, 0}, {0x00FF00, 0, 0x00FF00}, {0xFFFFFFFF, BR_HOST_ICM, 0}};
    for (const auto& c : cases) {
        DrawDevice d;
        TextFixture t;
        MakeText(&t, {}, Placed(u"A"));
        ASSERT_TRUE(TextOut(d, t, c.color, c.type));
        ASSERT_EQ(d.writer.Count(DlFn::StringOut), 1);
        EXPECT_EQ(d.writer.Calls(DlFn::StringOut)[0].attr->crColorA, c.want);
    }
}

// One string for the whole run needs both a fixed pitch and a position array. The pitch can come
// from the string's ulCharInc or, as for the Mincho row, from the resident font itself. Otherwise
// each character is sent as its own string.
TEST_F(TextOutTest, ResidentFontStrings) {
    const struct {
        const char* name;
        FontCase font;
        ULONG charInc;
        bool batches;
        size_t strings;
    } cases[] = {
        {"fixed pitch, placed: one run", {u"Arial"}, 20, false, 1},
        {"proportional: per character", {u"Arial"}, 0, false, 3},
        {"fixed pitch, enumerated", {u"Arial"}, 20, true, 3},
        {"italic: per character", {u"Arial", 0, FO_TYPE_TRUETYPE, FO_SIM_ITALIC}, 0, false, 3},
        {"set 128, fixed pitch row: one run", {u"\u660E\u671D", 128}, 0, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawDevice d;
        UseSubst(d.d());
        TextFixture t;
        const std::u16string text = c.font.charSet == 128 ? u"A\u3042B" : u"A\u00E9B";
        winplat::StringSpec spec = Placed(text);
        spec.ulCharInc = c.charInc;
        // Without a position array the characters have to be enumerated, and three of them do not
        // fit in one batch of two.
        if (c.batches) spec.withPgp = false, spec.batch = 2;
        MakeText(&t, c.font, spec);
        ASSERT_TRUE(TextOut(d, t));
        const std::vector<BYTE> codes = Codes(text, c.font.charSet);
        // Each code declared once, with the font's advance.
        std::vector<DlCall> cache = d.writer.Calls(DlFn::FontCache);
        ASSERT_EQ(cache.size(), 3u);
        std::vector<DlCall> out = d.writer.Calls(DlFn::StringOut);
        ASSERT_EQ(out.size(), c.strings);
        const DL_FONTINFO& f = *out[0].font;
        EXPECT_EQ(f.wKind, DLFONT_DEVICE);
        // Arial's rows are proportional, the Mincho row is not.
        EXPECT_EQ(f.bPitch, c.font.charSet == 128 ? 1 : 2);
        // The string's own increment wins; without it a fixed pitch font uses its average width,
        // and a proportional font gives 0.
        EXPECT_EQ(f.wFixedPitch, c.charInc ? SHORT(c.charInc) : f.bPitch == 1 ? f.wAvgWidth : 0);
        for (const DlCall& g : cache) {
            EXPECT_EQ(g.glyph->wKind, DLFONT_DEVICE);
            EXPECT_EQ(g.glyph->cxBitmap, 0);
            EXPECT_EQ(g.glyph->pjBits, nullptr);
            // Two-byte codes advance by the maximum width even in a fixed pitch font, where
            // one-byte codes take the average. In a proportional font both kinds are declared with
            // the maximum width.
            const bool wide = g.glyph->wCode > 0xFF;
            EXPECT_EQ(g.glyph->wAdvance, f.wFixedPitch && !wide ? f.wAvgWidth : f.wMaxWidth);
        }
        // Joining the strings makes the check independent of how the run was split: the codes must
        // arrive complete and in order.
        std::vector<BYTE> sent;
        for (const DlCall& s : out) sent.insert(sent.end(), s.bits.begin(), s.bits.end());
        EXPECT_EQ(sent, codes);
        // Resident fonts of set 0 take their ascent as 236/320 of the height, in integer
        // arithmetic. For 64 pixels that is 47, so the string starts at y = 200 - 47 = 153.
        const LONG ascent = c.font.charSet == 128 ? f.wAscent : f.wHeight * 236 / 320;
        EXPECT_EQ(out[0].x, t.pstro->pgp ? t.pstro->pgp[0].ptl.x : 100);
        EXPECT_EQ(out[0].y, 200 - ascent);
        if (c.strings == 1) {
            EXPECT_EQ(std::memcmp(&*out[0].rect, &t.pstro->rclBkGround, sizeof(RECTL)), 0);
        } else {
            // The box is the cell, half as wide again for italic.
            LONG w = f.wWidth + (f.wItalic ? f.wWidth / 2 : 0);
            EXPECT_EQ(out[0].rect->right - out[0].rect->left, w);
            EXPECT_EQ(out[0].rect->bottom - out[0].rect->top, f.wHeight);
        }
    }
}

TEST_F(TextOutTest, BoldGlyphsThickenedAndBoxesWidened) {
    DrawDevice d;
    Embolden(d.d());
    TextFixture t;
    MakeText(&t, {u"Synthetic", 0, FO_TYPE_TRUETYPE, FO_SIM_BOLD}, Placed(u"AB"));
    ASSERT_TRUE(TextOut(d, t));
    std::vector<DlCall> cache = d.writer.Calls(DlFn::FontCache);
    std::vector<DlCall> out = d.writer.Calls(DlFn::StringOut);
    ASSERT_EQ(cache.size(), 2u);
    ASSERT_EQ(out.size(), 2u);
    const LONG c = 3;  // 64 pixels high at 600 dpi: below the first limit
    // 64 pixels at 600 dpi are 64 * 72 / 600 = 7.68 points, far below the first limit of 100, so
    // the first width applies.
    ASSERT_EQ(GetBoldWidth(d.d(), out[0].font->wHeight), ULONG(c));
    for (size_t i = 0; i < 2; i++) {
        Placement gb = Bits(t.pfo, u"AB"[i]);
        LONG cx8 = (gb.sizlBitmap.cx + 7) / 8 * 8;
        EXPECT_EQ(cache[i].glyph->wWeight, 700);
        // The extra pixels are added to the padded width, which is then rounded up again: 16 + 3
        // needs 24. The height stays as it was, since the thickening goes only across.
        EXPECT_EQ(cache[i].glyph->cxBitmap, (cx8 + c + 7) / 8 * 8);
        EXPECT_EQ(cache[i].glyph->cyBitmap, gb.sizlBitmap.cy);
        EXPECT_EQ(out[i].rect->right - out[i].rect->left, gb.sizlBitmap.cx + c);
        EXPECT_EQ(out[i].font->wBoldExtra, 1);
    }
}

// Without memory for the thickened copy the plain glyph goes out; without
// its bitmap a glyph's box is the string's background rectangle.
TEST_F(TextOutTest, MissingBoldCopyOrBoxBitmapStillDraws) {
    DrawDevice d;
    Embolden(d.d());
    TextFixture t;
    MakeText(&t, {u"Synthetic", 0, FO_TYPE_TRUETYPE, FO_SIM_BOLD}, Placed(u"A"));
    Placement gb = Bits(t.pfo, u'A');
    {
        // The first allocation is the font record, whose failure would end the call; the second is
        // the thickened copy, which the driver can do without. The inner scope ends the failure
        // before the next drawing.
        drawtest::DrvAllocFailure alloc(2);
        ASSERT_TRUE(TextOut(d, t));
        EXPECT_EQ(alloc.Leaked(), 0);
    }
    ASSERT_EQ(d.writer.Count(DlFn::FontCache), 1);
    EXPECT_EQ(d.writer.Calls(DlFn::FontCache)[0].glyph->cxBitmap, (gb.sizlBitmap.cx + 7) / 8 * 8);
    d.writer.Clear();
    winplat::FailGlyphFetchAt(2);  // the box's fetch
    ASSERT_TRUE(TextOut(d, t));
    winplat::FailGlyphFetchAt(0);
    std::vector<DlCall> out = d.writer.Calls(DlFn::StringOut);
    ASSERT_EQ(out.size(), 1u);
    RECTL want = t.pstro->rclBkGround;
    // The background rectangle is still widened by the bold width, just as a box taken from the
    // glyph's bitmap would be.
    want.right += 3;
    EXPECT_EQ(std::memcmp(&*out[0].rect, &want, sizeof want), 0);
}

TEST_F(TextOutTest, BadArguments) {
    DrawDevice d;
    TextFixture t;
    MakeText(&t, {}, Placed(u"A"));
    // A surface can be present and still unusable: none has a null dhpdev, so it leads to no PDEV.
    SURFOBJ so{}, none{};
    so.dhpdev = reinterpret_cast<DHPDEV>(d.d());
    const struct {
        SURFOBJ* pso;
        STROBJ* pstro;
        FONTOBJ* pfo;
    } cases[] = {{nullptr, t.pstro, t.pfo},
                 {&so, nullptr, t.pfo},
                 {&so, t.pstro, nullptr},
                 {&none, t.pstro, t.pfo}};
    for (const auto& c : cases) {
        // The marker value shows whether the call set an error at all. The four argument cases
        // must replace it, and the font without a transform must leave it alone.
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DrvTextOut(&d.m, c.pso, c.pstro, c.pfo, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, 0x0D0D));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // No transform: FALSE without an error code.
    winplat::FontSpec fs;
    fs.noXform = true;
    FONTOBJ* pfo = winplat::MakeFont(fs);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DrvTextOut(&d.m, &so, t.pstro, pfo, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, 0x0D0D));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    winplat::DeleteFont(pfo);
    // Covers all the calls above, the one without a transform included.
    EXPECT_EQ(d.writer.Count(DlFn::StringOut), 0);
}

// Each failure on the way: FALSE with ERROR_NOT_ENOUGH_MEMORY, and every
// block the call took given back.
TEST_F(TextOutTest, FailuresAtEachStep) {
    // Alloc fails the nth driver allocation, Fetch the nth glyph fetch, and Writer makes the nth
    // call of fn return status.
    enum class Fail { Alloc, Writer, Fetch };
    struct Case {
        const char* name;
        FontCase font;
        Fail kind;
        int nth;
        DlFn fn = DlFn::StringOut;
        LONG status = DLERR_NOMEMORY;
    };
    const FontCase bold{u"Synthetic", 0, FO_TYPE_TRUETYPE, FO_SIM_BOLD};
    // The counts depend on the order of work for the text AB. The font record is allocation 1 and
    // the device code buffer allocation 2. Both glyphs are fetched for download before any box is
    // fetched, so fetch 2 is the second download, whose failure ends the call, while a failed box
    // fetch would not. A later failure still returns FALSE after earlier glyphs or strings have
    // gone out.
    const Case cases[] = {
        {"font record", {}, Fail::Alloc, 1},
        {"device code buffer", {u"Arial"}, Fail::Alloc, 2},
        {"first download fetch", {}, Fail::Fetch, 1},
        {"second download fetch", bold, Fail::Fetch, 2},
        {"glyph query", {}, Fail::Writer, 1, DlFn::FontQuery},
        {"glyph download", bold, Fail::Writer, 2, DlFn::FontCache},
        {"download string", bold, Fail::Writer, 2},
        {"device query", {u"Arial"}, Fail::Writer, 2, DlFn::FontQuery},
        {"device declaration", {u"Arial"}, Fail::Writer, 1, DlFn::FontCache},
        {"device string", {u"Arial"}, Fail::Writer, 1},
        {"writer parameter status", {}, Fail::Writer, 1, DlFn::FontCache, DLERR_PARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawDevice d;
        UseSubst(d.d());
        Embolden(d.d());
        TextFixture t;
        MakeText(&t, c.font, Placed(u"AB"));
        if (c.kind == Fail::Writer) d.writer.Script(c.fn, c.status, c.nth);
        if (c.kind == Fail::Fetch) winplat::FailGlyphFetchAt(c.nth);
        // Created after the font and string, so that it counts the allocations of the call under
        // test. An nth of 0 lets every allocation succeed.
        drawtest::DrvAllocFailure alloc(c.kind == Fail::Alloc ? c.nth : 0);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(TextOut(d, t));
        EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
        EXPECT_EQ(alloc.Leaked(), 0);
        // Disarms the fetch failure, which is not tied to the lifetime of any local object and
        // could otherwise reach into the next case.
        winplat::FailGlyphFetchAt(0);
    }
}

}  // namespace
