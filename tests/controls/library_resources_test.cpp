// The shipped library's bitmaps, icons and cursors, read from their
// resource bytes by the independent reader of tests/support and drawn by
// the window system.
#include <set>
#include <string>

#include "controls_fixture.h"
#include "screen_fixture.h"
#include "support/dib_reader.h"

namespace ctltest {
namespace {

using screentest::Canvas;

// Checks a built resource library against fixed lists of names. For each listed name a test finds
// the resource through the fixture's lookup, decodes the raw bytes and compares size and depth;
// icons and cursors are also loaded and drawn. Groups are followed one step further, since the id
// in a directory entry leads to the image resource. The tests for bitmaps, icons and cursors also
// compare the module's own count of the type with the list, so an unlisted extra fails just as a
// missing entry does. A picture added to the library therefore has to be added here too.
constexpr uint32_t kKey = 0xCC0033;  // RGB(204,0,51) as 0xRRGGBB

// Every bitmap: name, size in pixels and bits per pixel. The monochrome
// previews (but NORMALMP, 24 bits), the old quality modes, the option and
// the custom-size pictures have 4 bits, the posters 24, the rest 8.
const struct BitmapRow {
    // Names must be unique in the table. One of the form "#95" stands for the resource whose id is
    // that number, not for a name that begins with a hash sign.
    const char* name;
    int32_t cx, cy;
    // The depth also decides what is expected of the key colour: 8 demands it in the colour table,
    // 4 and 24 forbid it there, and 24 adds a search of the pixels. A new 8-bit row also raises
    // the fixed total in the bitmap test.
    uint16_t bits;
} kBitmaps[] = {
    {"NORMALCP", 78, 105, 8},      {"NORMALCL", 104, 78, 8},
    {"NORMALMP", 78, 105, 24},     {"NORMALML", 104, 78, 4},
    {"TWOUPCP", 104, 78, 8},       {"TWOUPCL", 78, 105, 8},
    {"TWOUPMP", 104, 78, 4},       {"TWOUPML", 78, 105, 4},
    {"FOURUPCP", 78, 105, 8},      {"FOURUPCL", 104, 78, 8},
    {"FOURUPMP", 78, 105, 4},      {"FOURUPML", 104, 78, 4},
    {"OVERLAYCPB", 78, 105, 8},    {"OVERLAYCLB", 104, 78, 8},
    {"OVERLAYMPB", 78, 105, 4},    {"OVERLAYMLB", 104, 78, 4},
    {"OVERLAYCPF", 78, 105, 8},    {"OVERLAYCLF", 104, 78, 8},
    {"OVERLAYMPF", 78, 105, 4},    {"OVERLAYMLF", 104, 78, 4},
    {"OVERFORMCP", 105, 105, 8},   {"OVERFORMCL", 105, 105, 8},
    {"OVERFORMMP", 105, 105, 4},   {"OVERFORMML", 105, 105, 4},
    {"DUPLEXCP", 78, 105, 8},      {"DUPLEXCL", 105, 78, 8},
    {"DUPLEXMP", 78, 105, 4},      {"DUPLEXML", 105, 78, 4},
    {"DUPLEXTWOCP", 105, 78, 8},   {"DUPLEXTWOCL", 78, 105, 8},
    {"DUPLEXTWOMP", 105, 78, 4},   {"DUPLEXTWOML", 78, 105, 4},
    {"DUPLEXFOURCP", 78, 105, 8},  {"DUPLEXFOURCL", 105, 78, 8},
    {"DUPLEXFOURMP", 78, 105, 4},  {"DUPLEXFOURML", 105, 78, 4},
    {"DUPLEXOVERCPB", 78, 105, 8}, {"DUPLEXOVERCLB", 105, 78, 8},
    {"DUPLEXOVERMPB", 78, 105, 4}, {"DUPLEXOVERMLB", 105, 78, 4},
    {"DUPLEXOVERCPF", 78, 105, 8}, {"DUPLEXOVERCLF", 105, 78, 8},
    {"DUPLEXOVERMPF", 78, 105, 4}, {"DUPLEXOVERMLF", 105, 78, 4},
    {"BASICBACK", 165, 144, 8},    {"OLDBASICBACK", 165, 177, 8},
    {"BRIGHTBAR", 152, 16, 8},     {"CONTRASTBAR", 152, 16, 8},
    {"SATULATIONBAR", 152, 16, 8}, {"DENSITYBAR", 152, 16, 8},
    {"REDBAR", 144, 16, 8},        {"GREENBAR", 144, 16, 8},
    {"BLUEBAR", 144, 16, 8},       {"CHECKBAR", 224, 22, 8},
    {"COMPUTER", 16, 16, 8},       {"COMPUTERDIS", 16, 16, 8},
    {"PRINTER", 16, 16, 8},        {"PRINTERDIS", 16, 16, 8},
    {"POINTER", 16, 16, 8},        {"HELPBITMAP", 32, 32, 8},
    {"PORTRAIT", 32, 32, 8},       {"LANDSCAPE", 32, 32, 8},
    {"PORTRAIT90", 105, 105, 8},   {"PORTRAIT270", 105, 105, 8},
    {"LANDSCAPE90", 105, 105, 8},  {"LANDSCAPE270", 105, 105, 8},
    {"PORTMINI", 12, 12, 8},       {"PORTMINI_D", 12, 12, 8},
    {"LANDMINI", 12, 12, 8},       {"LANDMINI_D", 12, 12, 8},
    {"LNGEDG", 12, 12, 8},         {"SHTEDG", 12, 12, 8},
    {"UNKNOWNEDG", 12, 12, 8},     {"LSTDLNGEDG", 12, 12, 8},
    {"LSTDSHTEDG", 12, 12, 8},     {"LSTELNGEDG", 12, 12, 8},
    {"LSTESHTEDG", 12, 12, 8},     {"QTY_MODE1", 64, 80, 8},
    {"QTY_MODE1_D", 64, 80, 8},    {"QTY_MODE2", 64, 80, 8},
    {"QTY_MODE2_D", 64, 80, 8},    {"QTY_MODE3", 64, 80, 8},
    {"QTY_MODE3_D", 64, 80, 8},    {"QTY_MODE4", 64, 80, 8},
    {"QTY_MODE4_D", 64, 80, 8},    {"QTY_C_MODE1", 64, 80, 8},
    {"QTY_C_MODE1_D", 64, 80, 8},  {"QTY_C_MODE2", 64, 80, 8},
    {"QTY_C_MODE2_D", 64, 80, 8},  {"QTY_C_MODE3", 64, 80, 8},
    {"QTY_C_MODE3_D", 64, 80, 8},  {"QTY_C_MODE4", 64, 80, 8},
    {"QTY_C_MODE4_D", 64, 80, 8},  {"OLDQTY_MODE1", 64, 64, 4},
    {"OLDQTY_MODE2", 64, 64, 4},   {"OLDQTY_MODE3", 64, 64, 4},
    {"OLDQTY_MODE4", 64, 64, 4},   {"IMAGE300", 200, 144, 8},
    {"IMAGE600", 200, 144, 8},     {"IMAGE1200", 200, 144, 8},
    {"OLDIMAGE300", 200, 144, 8},  {"OLDIMAGE600", 200, 144, 8},
    {"#95", 200, 144, 8},          {"#96", 200, 144, 8},
    {"HARDDSORTP", 72, 48, 8},     {"HARDDSORTL", 72, 48, 8},
    {"HARDDSTACKP", 72, 48, 8},    {"HARDDSTACKL", 72, 48, 8},
    {"HARDESORTP", 72, 48, 8},     {"HARDESORTL", 72, 48, 8},
    {"HARDESTACKP", 72, 48, 8},    {"HARDESTACKL", 72, 48, 8},
    {"SOFTSORTP", 72, 48, 8},      {"SOFTSORTL", 72, 48, 8},
    {"SOFTSTACKP", 72, 48, 8},     {"SOFTSTACKL", 72, 48, 8},
    {"OPENLEFTP", 56, 56, 8},      {"OPENLEFTL", 56, 56, 8},
    {"OPENRIGHTP", 56, 56, 8},     {"OPENRIGHTL", 56, 56, 8},
    {"OPENUPP", 56, 56, 8},        {"OPENUPL", 56, 56, 8},
    {"OPENLEFTPD", 56, 56, 8},     {"OPENLEFTLD", 56, 56, 8},
    {"OPENRIGHTPD", 56, 56, 8},    {"OPENRIGHTLD", 56, 56, 8},
    {"OPENUPPD", 56, 56, 8},       {"OPENUPLD", 56, 56, 8},
    {"DOPENLEFTP", 30, 70, 8},     {"DOPENLEFTL", 30, 70, 8},
    {"DOPENRIGHTP", 30, 70, 8},    {"DOPENRIGHTL", 30, 70, 8},
    {"DOPENUPP", 30, 70, 8},       {"DOPENUPL", 30, 70, 8},
    {"DOPENLEFTPD", 30, 70, 8},    {"DOPENLEFTLD", 30, 70, 8},
    {"DOPENRIGHTPD", 30, 70, 8},   {"DOPENRIGHTLD", 30, 70, 8},
    {"DOPENUPPD", 30, 70, 8},      {"DOPENUPLD", 30, 70, 8},
    {"BIND1", 56, 56, 8},          {"BIND4", 56, 56, 8},
    {"BINDALL", 56, 56, 8},        {"BOOKLEFT", 56, 56, 8},
    {"BOOKRIGHT", 56, 56, 8},      {"BOOKTOP", 56, 56, 8},
    {"BOOKBOTTOM", 56, 56, 8},     {"BIND1D", 56, 56, 8},
    {"BIND4D", 56, 56, 8},         {"BINDALLD", 56, 56, 8},
    {"BOOKLEFTD", 56, 56, 8},      {"BOOKRIGHTD", 56, 56, 8},
    {"BOOKTOPD", 56, 56, 8},       {"BOOKBOTTOMD", 56, 56, 8},
    {"POSTERNO", 54, 73, 24},      {"POSTER1X2", 54, 73, 24},
    {"POSTER2X2", 54, 73, 24},     {"POSTER2X4", 54, 73, 24},
    {"POSTER3X3", 54, 73, 24},     {"POSTERNO_L", 72, 54, 24},
    {"POSTER1X2_L", 72, 54, 24},   {"POSTER2X2_L", 72, 54, 24},
    {"POSTER2X4_L", 72, 54, 24},   {"POSTER3X3_L", 72, 54, 24},
    {"OVERFORM", 250, 65, 8},      {"UNDRFORM", 250, 65, 8},
    {"OP_NEMBO_BE", 200, 112, 4},  {"OP_NEMBO_ED", 200, 114, 4},
    {"OP_MIRSOVEL2", 200, 112, 4}, {"OP_MIRSOVEL2_D", 200, 114, 4},
    {"OP_VESKORA2", 200, 112, 4},  {"OP_VESKORA3", 200, 114, 4},
    {"OP_FURA", 200, 112, 4},      {"OP_TOLVEK", 200, 114, 4},
    {"OP_3KELVAS", 200, 112, 4},   {"OP_VUD", 200, 114, 4},
    {"OP_MORLIN", 200, 112, 4},    {"OP_DUVRAN", 200, 114, 4},
    {"OP_SELKIR", 200, 112, 4},    {"OP_GORNU", 200, 114, 4},
    {"CAPOP1", 200, 200, 8},       {"CAPOP12", 200, 200, 8},
    {"CAPOP123", 200, 200, 8},     {"CALNOP1", 200, 200, 8},
    {"CALNOP12", 200, 200, 8},     {"CALNOP123", 200, 200, 8},
    {"AMPOP1", 196, 196, 8},       {"AMPOP12", 196, 196, 8},
    {"AM3OP1", 196, 196, 8},       {"AM3OP12", 196, 196, 8},
    {"AM3OP12D", 196, 196, 8},     {"BUOP1", 196, 196, 8},
    {"BUOP12", 196, 196, 8},       {"BUOP123", 196, 196, 8},
    {"CADOMCTP", 200, 200, 4},     {"CAEXPCTP", 200, 200, 4},
    {"AMDOMCTP", 196, 196, 4},     {"AMEXPCTP", 196, 196, 4},
    {"KEPDOMCTP", 148, 124, 4},    {"KEPEXPCTP", 148, 124, 4},
};

// These 24 names and the 46 that IconNames adds make the 70 the icon test insists on, so a name
// added here changes that number too.
const char* const kNupIcons[] = {"NUP1",     "NUP1_L",    "NUP2LR",    "NUP2LRD",  "NUP2RL",
                                 "NUP2RLD",  "NUP2UD_L",  "NUP2UDD_L", "NUP4LR",   "NUP4LRD",
                                 "NUP4RL",   "NUP4RLD",   "NUP4LD",    "NUP4LDD",  "NUP4RD",
                                 "NUP4RDD",  "NUP4LR_L",  "NUP4LRD_L", "NUP4RL_L", "NUP4RLD_L",
                                 "NUP4LD_L", "NUP4LDD_L", "NUP4RD_L",  "NUP4RDD_L"};

// Each char becomes one UTF-16 unit, which is right for 7-bit text only; UTF-8 sequences would not
// be decoded.
std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// "STAPLE", D or E, P or L, "_", a position.
std::vector<std::u16string> IconNames() {
    std::vector<std::u16string> names;
    for (const char* n : kNupIcons) names.push_back(Ascii(n));
    // Two letters, two orientations and eleven positions give 2 x 2 x 11 = 44 names, from
    // STAPLEDP_N to STAPLEEL_RD.
    for (const char* de : {"D", "E"})
        for (const char* pl : {"P", "L"})
            for (const char* pos :
                 {"N", "LV", "LH", "RV", "RH", "NWB", "LM3", "RM3", "LD", "TD", "RD"})
                names.push_back(Ascii(std::string("STAPLE") + de + pl + "_" + pos));
    // The last two icons have numbers instead of names, and the hash form lets them pass through
    // the same string lookups as the others: 24 + 44 + 2 = 70.
    names.push_back(u"#91");
    names.push_back(u"#93");
    return names;
}

class LibraryResourcesTest : public ControlsTest {
protected:
    // Loads the named module without running the base class's SetUp; the tests here work on the
    // module's resources and create no windows.
    void SetUp() override { Load("tqctls.dll"); }

    // Returns nullptr for an unknown name and then leaves *size as it was, so callers start it at
    // 0 and test the pointer first. The bytes belong to the module: they are read in place, never
    // freed, and good only while it stays loaded.
    const uint8_t* Bytes(LPCWSTR name, LPCWSTR type, size_t* size) {
        HRSRC found = FindResourceW(module_, name, type);
        if (!found) return nullptr;
        *size = SizeofResource(module_, found);
        return static_cast<const uint8_t*>(LockResource(LoadResource(module_, found)));
    }

    // The entries of the module's resource table of a type.
    size_t CountOfType(LPCWSTR type) {
        // The export is a data table, but GetProcAddress returns a function pointer, hence the
        // cast by way of void*. If the export is absent the table is null, the loop below does not
        // run, and the count of 0 fails the caller's comparison.
        auto* table = reinterpret_cast<const WINPLAT_RESOURCE*>(
            reinterpret_cast<void*>(GetProcAddress(module_, "WinplatResourceTable")));
        size_t n = 0;
        // An entry with null data ends the table. Types are compared as pointers, which works for
        // the numeric RT_ constants but would not match a type given as a string.
        for (const WINPLAT_RESOURCE* r = table; r && r->pvData; ++r) n += r->lpType == type;
        return n;
    }
};

std::u16string Lower(const char* name) {
    std::string s(name);
    // The step through unsigned char is needed because tolower is undefined for negative values
    // other than EOF. Digits, "_" and "#" pass unchanged, so "QTY_MODE1_D" becomes "qty_mode1_d"
    // and "#95" stays "#95".
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Ascii(s);
}

TEST_F(LibraryResourcesTest, BitmapsHaveTheirSizeDepthAndKeyColour) {
    size_t eightBit = 0;
    std::set<std::string> names;
    for (const BitmapRow& row : kBitmaps) {
        SCOPED_TRACE(row.name);
        names.insert(row.name);
        size_t size = 0;
        const uint8_t* data = Bytes(Lower(row.name).c_str(), RT_BITMAP, &size);
        // Fatal, because the reader below needs the bytes. The table is in upper case and the
        // lookup in lower case, so each row also proves that case does not matter.
        ASSERT_NE(data, nullptr) << "found in lower case";
        tqtest::DibInfo dib;
        std::string error;
        ASSERT_TRUE(tqtest::ReadDib(data, size, &dib, &error)) << error;
        EXPECT_EQ(dib.width, row.cx);
        EXPECT_EQ(dib.height, row.cy) << "bottom-up rows";
        EXPECT_EQ(dib.bits, row.bits);
        bool keyed = false;
        // Table colours are compared as 0xRRGGBB. A COLORREF of the same colour has red in the low
        // byte, 0x3300CC, and would never match here. A picture without a colour table leaves the
        // flag false.
        for (uint32_t c : dib.colours) keyed |= c == kKey;
        EXPECT_EQ(keyed, row.bits == 8) << "the key colour in the table of 8-bit pictures only";
        // The depth test sits in the loop condition, so pictures of other depths make no pass at
        // all. For a 54 x 73 poster 3942 pixels are read, and the first one in the key colour ends
        // the test.
        for (int32_t y = 0; row.bits == 24 && y < dib.height; ++y)
            for (int32_t x = 0; x < dib.width; ++x)
                ASSERT_NE(tqtest::Pixel24(data, dib, dib.height, x, y), kKey) << x << "," << y;
        eightBit += row.bits == 8;
    }
    // A repeated row would be found twice and pass its own checks, yet hide an unlisted bitmap by
    // making the count below agree. With unique names, every row found and equal totals, list and
    // module match one to one.
    EXPECT_EQ(names.size(), std::size(kBitmaps)) << "no name twice";
    // A fixed number on purpose outside the table: if a row and its bitmap changed depth together,
    // the row's checks would still pass and only this total would notice.
    EXPECT_EQ(eightBit, 144u);
    EXPECT_EQ(CountOfType(RT_BITMAP), std::size(kBitmaps)) << "no bitmap beyond the list";
}

TEST_F(LibraryResourcesTest, BitmapNamesAreFoundInAnyCase) {
    for (LPCWSTR name : {u"SoftStackL", u"BasicBack", u"helpbitmap", u"HELPBITMAP", u"OpenLeftP",
                         u"Image600", u"SatulationBar", u"op_nembo_be", u"#95", u"#96"})
        EXPECT_NE(FindResourceW(module_, name, RT_BITMAP), nullptr) << winplat::ToUtf8(name);
    // The same id as "#95" above, this time as an integer in place of a string pointer; both forms
    // must reach the resource.
    EXPECT_NE(FindResourceW(module_, MAKEINTRESOURCEW(95), RT_BITMAP), nullptr) << "by number";
    // The error code is overwritten first, so the value read afterwards must come from the failed
    // lookup and not from an earlier call.
    SetLastError(kSentinel);
    EXPECT_EQ(FindResourceW(module_, u"NoSuchPicture", RT_BITMAP), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

// True when the 32 x 32 canvas shows more than the colour it was cleared to.
bool DrawsSomething(HICON icon) {
    Canvas canvas(32, 32);
    // The clearing colour must be the one handed to Inked below. A picture painted wholly in this
    // colour would count as blank.
    canvas.Clear(RGB(1, 2, 3));
    // A failed draw gives the same false as an empty picture, so the caller's message does not
    // tell the two apart.
    if (!DrawIconEx(canvas.dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL)) return false;
    return !canvas.Inked(RGB(1, 2, 3)).empty();
}

TEST_F(LibraryResourcesTest, IconGroupsHoldOne32By32ImageOf16Colours) {
    std::vector<std::u16string> names = IconNames();
    // Guards the list itself: a name lost from IconNames would otherwise just go unchecked until
    // the count at the end.
    ASSERT_EQ(names.size(), 70u);
    for (const std::u16string& name : names) {
        SCOPED_TRACE(winplat::ToUtf8(name));
        size_t size = 0;
        const uint8_t* dir = Bytes(name.c_str(), RT_GROUP_ICON, &size);
        ASSERT_NE(dir, nullptr);
        unsigned type = 0;
        std::vector<tqtest::GroupEntry> entries;
        std::string error;
        ASSERT_TRUE(tqtest::ReadGroup(dir, size, &type, &entries, &error)) << error;
        // The group header's type is 1 for icons and 2 for cursors.
        EXPECT_EQ(type, 1u);
        // Fatal, since entries[0] is used from here on.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].width, 32u);
        EXPECT_EQ(entries[0].height, 32u);
        EXPECT_EQ(entries[0].colourCount, 16u);
        size_t imageSize = 0;
        // The directory holds no pixels, only the number of a separate RT_ICON resource, which
        // must exist and have exactly the length the entry states.
        const uint8_t* image = Bytes(MAKEINTRESOURCEW(entries[0].id), RT_ICON, &imageSize);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(imageSize, entries[0].bytes);
        tqtest::DibInfo dib;
        // The last argument is given for icon and cursor images, which carry a mask, and left out
        // for plain bitmaps. The stored height covers both parts, 32 + 32 = 64, although the
        // directory entry says 32.
        ASSERT_TRUE(tqtest::ReadDib(image, imageSize, &dib, &error, true)) << error;
        EXPECT_EQ(dib.bits, 4);
        EXPECT_EQ(dib.height, 64) << "image and mask";
        // An upper bound only, because a 4-bit image may store a table shorter than 16 colours.
        EXPECT_LE(dib.colours.size(), 16u);
        HICON icon = LoadIconW(module_, name.c_str());
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(DrawsSomething(icon));
        DestroyIcon(icon);
    }
    EXPECT_EQ(CountOfType(RT_GROUP_ICON), names.size());
    HICON lower = LoadIconW(module_, u"nup4rdd_l");
    EXPECT_NE(lower, nullptr) << "in any case";
    DestroyIcon(lower);
}

TEST_F(LibraryResourcesTest, CursorGroupsHoldTwo32By32Images) {
    for (LPCWSTR name : {u"WM_DRAG", u"WM_DROP"}) {
        SCOPED_TRACE(winplat::ToUtf8(name));
        size_t size = 0;
        const uint8_t* dir = Bytes(name, RT_GROUP_CURSOR, &size);
        ASSERT_NE(dir, nullptr);
        unsigned type = 0;
        std::vector<tqtest::GroupEntry> entries;
        std::string error;
        ASSERT_TRUE(tqtest::ReadGroup(dir, size, &type, &entries, &error)) << error;
        EXPECT_EQ(type, 2u);
        ASSERT_EQ(entries.size(), 2u);
        for (const auto& e : entries) {
            EXPECT_EQ(e.width, 32u);
            // Unlike the icon entries above, which give 32, the height here is already doubled.
            EXPECT_EQ(e.height, 64u) << "a cursor entry counts the mask";
            size_t imageSize = 0;
            const uint8_t* image = Bytes(MAKEINTRESOURCEW(e.id), RT_CURSOR, &imageSize);
            ASSERT_NE(image, nullptr);
            // Keeps the subtraction below from wrapping: imageSize is unsigned, so 3 - 4 would
            // become a huge length.
            ASSERT_GT(imageSize, 4u);
            tqtest::DibInfo dib;
            // A cursor resource starts with its hotspot, two 16-bit values, and the bitmap header
            // follows after those 4 bytes.
            ASSERT_TRUE(tqtest::ReadDib(image + 4, imageSize - 4, &dib, &error, true)) << error;
            EXPECT_EQ(dib.width, 32);
            EXPECT_EQ(dib.height, 64);
        }
        HCURSOR cursor = LoadCursorW(module_, name);
        ASSERT_NE(cursor, nullptr);
        // DrawIconEx takes cursors as well as icons, so the cast lets both kinds share one helper.
        EXPECT_TRUE(DrawsSomething(static_cast<HICON>(cursor)));
        DestroyCursor(cursor);
    }
    EXPECT_EQ(CountOfType(RT_GROUP_CURSOR), 2u);
}

}  // namespace
}  // namespace ctltest
