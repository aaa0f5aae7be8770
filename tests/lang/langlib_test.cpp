// The language libraries: every string number the driver loads is in every
// library, names are the same everywhere, formats take their callers'
// arguments, filters split into pairs and continued messages join.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "devmode.h"
#include "prepare_root.h"
#include "support/temp_root.h"
#include "uicontext.h"
#include "utils.h"
#include "winplat_test.h"
#include "winspool.h"

namespace {

// The code is ORed onto a plain string number to give the id under which that library holds the
// text: 1900 is 0x76C, so tqlang1.dll is asked for 0x176C. This works while the plain numbers stay
// below 0x1000, because the code occupies the top four bits of the 16-bit id.
struct Library {
    const char16_t* file;
    DWORD code;
};

// Two positions matter to the tests. The first entry has code 0, so its texts can be read by plain
// number and serve as the reference for comparisons. The last entry must stay the one with code
// 0xF000, because the double-byte check takes the library at kLibraryCount - 1 and combines it
// with that code.
const Library kLibraries[] = {
    {u"tqlang0.dll", 0x0000}, {u"tqlang1.dll", 0x1000}, {u"tqlang2.dll", 0x2000},
    {u"tqlang3.dll", 0x3000}, {u"tqlang4.dll", 0x4000}, {u"tqlang5.dll", 0x5000},
    {u"tqlang6.dll", 0x6000}, {u"tqlang7.dll", 0x7000}, {u"tqlang8.dll", 0x8000},
    {u"tqlangf.dll", 0xF000},
};
constexpr size_t kLibraryCount = sizeof kLibraries / sizeof kLibraries[0];

constexpr char16_t kDriverDir[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\";
constexpr DWORD kVersionUi = 0x03000101;

// One row of the list of cited string numbers.
struct Cited {
    UINT number;
    std::string part;
    bool bare;  // fetched without the language code
    bool same;  // the same text in every library
};

// Reads the list line by line, skipping blank lines and those starting with '#'. A file that
// cannot be opened gives no rows and no error here; SetUp catches that by asserting that the list
// is not empty, as the loops over it would otherwise pass without checking anything.
std::vector<Cited> ReadCited() {
    std::vector<Cited> rows;
    std::ifstream in(TQ_SOURCE_DIR "/tests/lang/cited_strings.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Cited c;
        std::string kind;
        // Extraction splits at white space, so a part name must be a single word or the kind would
        // be read from the wrong column.
        fields >> c.number >> c.part >> kind;
        // The kind "name" sets both flags, "same" sets the second one alone, and another word
        // leaves both false, which marks an ordinary translated text.
        c.bare = kind == "name";
        c.same = c.bare || kind == "same";
        rows.push_back(c);
    }
    return rows;
}

const std::vector<Cited>& CitedStrings() {
    // The file is read on the first call, and later tests in the process share the rows.
    static const std::vector<Cited> rows = ReadCited();
    return rows;
}

// Numbers that some caller needs as the same text in every library.
std::set<UINT> SameNumbers() {
    // A number may be cited in several rows. One row that needs the same text is enough to put it
    // in the set, even if another row cites it as a visible text.
    std::set<UINT> same;
    for (const Cited& c : CitedStrings())
        if (c.same) same.insert(c.number);
    return same;
}

// The whole text of a string, read through the pointer form of LoadStringW.
std::u16string Text(HMODULE lib, UINT id) {
    // With a buffer size of 0, LoadStringW stores a pointer to the resource itself in the place of
    // the buffer. That text has no terminator, so the returned length must bound the copy. A
    // missing string returns 0 and comes out as an empty text, the same as a string that is
    // present but empty.
    LPCWSTR text = nullptr;
    int n = LoadStringW(lib, id, reinterpret_cast<LPWSTR>(&text), 0);
    return n > 0 && text ? std::u16string(text, static_cast<size_t>(n)) : std::u16string();
}

// Makes file names and texts printable in failure messages; a character outside ASCII becomes '?',
// so the result is not fit for comparing texts.
std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

class LangLibTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        // The root must be prepared before the loop, since the libraries are loaded by their path
        // in the driver directory. The report also supplies the printer name that the registry
        // test appends to its key path.
        tqtools::RootReport report;
        ASSERT_TRUE(tqtools::PrepareRoot(root_.path(), TQ_MODULE_DIR, &report)) << report.error;
        printer_ = report.printer;
        for (size_t i = 0; i < kLibraryCount; ++i) {
            std::u16string path = std::u16string(kDriverDir) + kLibraries[i].file;
            libs_[i] = LoadLibraryW(path.c_str());
            ASSERT_NE(libs_[i], nullptr) << Narrow(path);
        }
        ASSERT_FALSE(CitedStrings().empty());
    }
    void TearDown() override {
        winplat::ClearMessageBoxCalls();
        // TearDown also runs when an assertion stops SetUp halfway. The handles start as null, so
        // those not yet loaded are skipped.
        for (HMODULE lib : libs_)
            if (lib) FreeLibrary(lib);
    }
    HMODULE libs_[kLibraryCount] = {};
    std::u16string printer_;
};

TEST_F(LangLibTest, EnableModuleAcceptsTheModuleLevelOnly) {
    using EnableFn = int(WINAPI*)(DWORD, LPDWORD, PVOID**);
    for (size_t i = 0; i < kLibraryCount; ++i) {
        // The step through void (*)() keeps compilers from warning about a cast between unrelated
        // function types.
        auto enable = reinterpret_cast<EnableFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(libs_[i], "EnableModule")));
        ASSERT_NE(enable, nullptr) << Narrow(kLibraries[i].file);
        DWORD count = 0xDEAD;
        PVOID* table = nullptr;
        EXPECT_NE(enable(kVersionUi, &count, &table), 0);
        // The accepted versions 0x03000101 and 0x05000101 differ in the high word and share the
        // low word 0x0101. Changing the low word to 0x0102 is refused, and so is a null pointer
        // for either output.
        EXPECT_NE(enable(0x05000101, &count, &table), 0);
        EXPECT_EQ(enable(0x03000102, &count, &table), 0);
        EXPECT_EQ(enable(kVersionUi, nullptr, &table), 0);
        EXPECT_EQ(enable(kVersionUi, &count, nullptr), 0);
    }
}

TEST_F(LangLibTest, EveryCitedStringLoadsInEveryLibrary) {
    for (size_t i = 0; i < kLibraryCount; ++i) {
        for (const Cited& c : CitedStrings()) {
            // A bare number is the same id in every library, while other numbers take the
            // library's code: 1067 is 0x42B and becomes 0x142B in tqlang1.dll.
            UINT id = c.bare ? c.number : c.number | kLibraries[i].code;
            std::u16string text = Text(libs_[i], id);
            EXPECT_FALSE(text.empty())
                << Narrow(kLibraries[i].file) << " " << c.number << " (" << c.part << ")";
            // LoadLangText keeps 519 characters.
            EXPECT_LT(text.size(), static_cast<size_t>(LANG_TEXT_CHARS)) << c.number;
        }
    }
}

TEST_F(LangLibTest, NamesAreTheSameInEveryLibrary) {
    for (const Cited& c : CitedStrings()) {
        if (!c.same) continue;
        // Library 0 has code 0, so the plain number is the right id here for bare and coded
        // strings alike.
        std::u16string first = Text(libs_[0], c.number);
        for (size_t i = 1; i < kLibraryCount; ++i) {
            UINT id = c.bare ? c.number : c.number | kLibraries[i].code;
            EXPECT_EQ(Text(libs_[i], id), first) << Narrow(kLibraries[i].file) << " " << c.number;
        }
    }
}

// The faces of the default font-substitution table are faces of the screen's
// font catalogue, enumerated as TrueType.
TEST_F(LangLibTest, SubstitutionFacesAreScreenFaces) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    for (UINT id = 1570; id <= 1579; ++id) {
        std::u16string face = Text(libs_[0], id);
        ASSERT_FALSE(face.empty()) << id;
        DWORD type = 0;
        // The callback returns 0 after the first font, and EnumFontsW hands back the callback's
        // last value, hence the expected 0. The font type travels out through the LPARAM. If no
        // font matched, type would keep its 0 and the TrueType check below would fail.
        int found = EnumFontsW(
            dc, face.c_str(),
            [](const LOGFONTW*, const TEXTMETRICW*, DWORD t, LPARAM p) {
                *reinterpret_cast<DWORD*>(p) = t;
                return 0;
            },
            reinterpret_cast<LPARAM>(&type));
        EXPECT_EQ(found, 0) << id << " " << Narrow(face) << ": the callback stops the enumeration";
        EXPECT_EQ(type & TRUETYPE_FONTTYPE, DWORD{TRUETYPE_FONTTYPE}) << id << " " << Narrow(face);
    }
    DeleteDC(dc);
}

// A visible text differs from library to library (each carries its
// library's mark), and the texts of code 0xF000 hold double-byte text; the
// numbers that are also names are exempt.
TEST_F(LangLibTest, VisibleTextsCarryTheirLibrarysMark) {
    std::set<UINT> same = SameNumbers();
    for (const Cited& c : CitedStrings()) {
        if (same.count(c.number)) continue;
        std::set<std::u16string> seen;
        // A set drops duplicates, so its size reaches the number of libraries only if the texts
        // all differ. Two strings that are missing both read as empty and count once.
        for (size_t i = 0; i < kLibraryCount; ++i)
            seen.insert(Text(libs_[i], c.number | kLibraries[i].code));
        EXPECT_EQ(seen.size(), kLibraryCount) << c.number;
        std::u16string japanese = Text(libs_[kLibraryCount - 1], c.number | 0xF000);
        bool wide = false;
        for (char16_t ch : japanese) wide = wide || ch > 0xFF;
        EXPECT_TRUE(wide) << c.number;
    }
}

// The settings-file reader takes every number from 3413 to 3554 whose text
// loads as a key; these numbers must load nothing.
TEST_F(LangLibTest, NumbersThatAreNoSettingsKeysAreAbsent) {
    const UINT kNoKeys[] = {3401, 3402, 3404, 3405, 3406, 3407, 3408,
                            3409, 3416, 3417, 3418, 3422, 3554};
    // Text gives an empty result for an absent string, which is what the comparison with u"" looks
    // for. The numbers are used without a language code.
    for (size_t i = 0; i < kLibraryCount; ++i)
        for (UINT number : kNoKeys) EXPECT_EQ(Text(libs_[i], number), u"") << number;
}

// Page titles go into buffers of 32 characters.
TEST_F(LangLibTest, PageTitlesFitTheirBuffers) {
    const UINT kTitles[] = {1900, 1901, 1902, 1905, 1907, 1911, 1912, 1913, 1914, 1915, 1916,
                            1917, 1927, 1929, 1930, 1931, 1933, 1934, 1935, 1936, 1937};
    // The limit is strict to leave room for the terminator: at most 31 characters of title in a
    // buffer of 32.
    for (size_t i = 0; i < kLibraryCount; ++i)
        for (UINT number : kTitles)
            EXPECT_LT(Text(libs_[i], number | kLibraries[i].code).size(), 32u) << number;
}

// --- formats -------------------------------------------------------------

// The conversions of a wsprintf format, read independently of the
// platform's formatter: 'd' for a number, 's' for a text.
bool ParseConversions(const std::u16string& format, std::string* kinds, size_t* literal) {
    // Walks the format once, collecting argument kinds and counting the characters that are copied
    // as they stand. For "%02d/%s %%" it yields "ds" and 3 literals: the slash, the space and one
    // percent sign. It returns false for a conversion it does not know, including one with a
    // precision, and for a format that ends inside a conversion.
    kinds->clear();
    *literal = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            ++*literal;
            continue;
        }
        if (++i < format.size() && format[i] == u'%') {
            ++*literal;
            continue;
        }
        while (i < format.size() && (format[i] == u'-' || format[i] == u'0' || format[i] == u'#'))
            ++i;
        while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') ++i;
        if (i < format.size() && format[i] == u'l') ++i;
        if (i >= format.size()) return false;
        switch (format[i]) {
        case u'd':
        // Signed and unsigned numbers count as one kind because both take a 32-bit argument, with
        // or without the 'l'.
        case u'u': *kinds += 'd'; break;
        case u's': *kinds += 's'; break;
        default: return false;
        }
    }
    return true;
}

struct FormatCase {
    UINT number;
    // Order matters as much as number: wsprintf takes its arguments on trust, and an 's' where the
    // caller passes a number would be read as a pointer.
    const char* kinds;  // the callers' arguments in order
};

const FormatCase kFormats[] = {
    {10, "d"},      {11, "d"},
    {19, "dd"},     {20, "dddd"},
    {22, "dd"},     {23, "dddd"},
    {47, "dd"},     {48, "dddd"},
    {1180, "d"},    {1181, "dd"},
    {1182, "d"},    {1320, "dddd"},
    {1321, "dddd"}, {1322, "dddd"},
    {1323, "dddd"}, {1330, "dd"},
    {1534, "dd"},   {1535, "dddd"},
    {1538, "d"},    {2732, "dd"},
    {2733, "dddd"}, {2735, "dd"},
    {2736, "dddd"}, {2794, "dd"},
    {2795, "dddd"}, {3005, "ss"},
    {3007, "ss"},   {3013, "dd"},
    {3014, "ddd"},  {3015, "dd"},
    {3037, "dd"},   {3038, "dddddddddddddddd"},
    {3186, "dd"},   {3187, "ddd"},
    {3191, "dd"},   {3192, "ddd"},
    {3196, "dd"},   {3198, "dddddddddddd"},
    {3272, "dd"},
};

// Formats with the widest numbers (INT_MIN) or with the library's tray
// names as texts.
int FormatExtreme(LPWSTR out, LPCWSTR format, const std::string& kinds, LPCWSTR name1,
                  LPCWSTR name2) {
    if (kinds == "ss") return wsprintfW(out, format, name1, name2);
    const int m = INT_MIN;
    // The longest format in the table sets how many values are passed. Shorter formats leave the
    // surplus arguments unread, which a variadic call permits.
    return wsprintfW(out, format, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m);
}

TEST_F(LangLibTest, FormatsTakeTheirCallersArgumentsWithin1024Characters) {
    const size_t kNumberChars = 11;  // "-2147483648"
    for (size_t i = 0; i < kLibraryCount; ++i) {
        DWORD code = kLibraries[i].code;
        // These two tray names stand in for the text arguments of the "ss" formats, so the length
        // is tested with texts of the same language.
        std::u16string tray1 = Text(libs_[i], 1067 | code);
        std::u16string bypass = Text(libs_[i], 1072 | code);
        for (const FormatCase& f : kFormats) {
            std::u16string format = Text(libs_[i], f.number | code);
            std::string kinds;
            size_t literal = 0;
            ASSERT_TRUE(ParseConversions(format, &kinds, &literal)) << f.number;
            EXPECT_EQ(kinds, f.kinds) << Narrow(kLibraries[i].file) << " " << f.number;
            EXPECT_FALSE(format.size() >= 3 && format.substr(format.size() - 3) == u"+++")
                << f.number;  // formatted texts take no continuation
            // A format whose kinds differ from the table has already failed above and must not be
            // formatted, since the arguments passed would not fit its conversions.
            if (kinds != f.kinds) continue;
            // The length is predicted from the parsed format and compared with what wsprintfW
            // returns. A format with 5 literal characters and two numbers must give 5 + 2 * 11 =
            // 27.
            size_t expected = literal;
            if (kinds == "ss")
                expected += tray1.size() + bypass.size();
            else
                expected += kinds.size() * kNumberChars;
            WCHAR out[1024 + 16];
            int n = FormatExtreme(out, format.c_str(), kinds, tray1.c_str(), bypass.c_str());
            EXPECT_EQ(static_cast<size_t>(n), expected) << f.number;
            EXPECT_LT(n, 1024) << f.number;
        }
    }
}

// --- filters -------------------------------------------------------------

TEST_F(LangLibTest, FiltersSplitIntoPairs) {
    const UINT kFilters[] = {1284, 1285, 1286, 1342, 1343};
    for (size_t i = 0; i < kLibraryCount; ++i) {
        for (UINT number : kFilters) {
            std::u16string filter = Text(libs_[i], number | kLibraries[i].code);
            // Four characters are the least a filter can have: a description, a separator, a
            // pattern and the closing separator.
            ASSERT_GE(filter.size(), 4u) << number;
            // The separator is whatever character ends the text, so the test does not fix which
            // one a library uses. "Text|*.txt|" splits into "Text" and "*.txt"; as the text ends
            // with the separator, nothing is left in part after the loop.
            char16_t separator = filter.back();
            std::vector<std::u16string> parts;
            std::u16string part;
            for (char16_t c : filter) {
                if (c != separator) {
                    part += c;
                    continue;
                }
                parts.push_back(part);
                part.clear();
            }
            // An even count is asserted, not just expected, because the loop below reads parts[p +
            // 1].
            ASSERT_EQ(parts.size() % 2, 0u) << number;
            for (size_t p = 0; p < parts.size(); p += 2) {
                EXPECT_FALSE(parts[p].empty()) << number;                            // description
                EXPECT_NE(parts[p + 1].find(u'*'), std::u16string::npos) << number;  // pattern
                EXPECT_EQ(parts[p + 1].find(u' '), std::u16string::npos) << number;
            }
        }
    }
}

// --- messages ------------------------------------------------------------

TEST_F(LangLibTest, ContinuedMessagesJoinTheNextString) {
    DRVDEVMODE rec{};
    WStrCpy(rec.dm.dmDeviceName, TEXT("VORDA oxbrin Color K10"));
    UICONTEXT context{};
    context.ucDevMode = &rec;
    // Counts the continued messages over all libraries, so that the test fails if the loop finds
    // none to check.
    size_t continued = 0;
    for (size_t i = 0; i < kLibraryCount; ++i) {
        context.ucLangModule = libs_[i];
        context.ucLangCode = kLibraries[i].code;
        for (const Cited& c : CitedStrings()) {
            if (c.same) continue;
            std::u16string first = Text(libs_[i], c.number | kLibraries[i].code);
            if (first.size() < 3 || first.substr(first.size() - 3) != u"+++") continue;
            ++continued;
            std::u16string next = Text(libs_[i], (c.number + 1) | kLibraries[i].code);
            EXPECT_FALSE(next.empty()) << c.number;
            // Clearing first makes the count of 1 below refer to this call. The answer has to be
            // scripted before LangMessageBox runs, because the box is answered from the script.
            winplat::ClearMessageBoxCalls();
            winplat::ScriptMessageBoxAnswer(IDOK);
            // The plain number is passed; the module and the code come from the context. A text
            // "First+++" followed by "second" under the next number must reach the box as
            // "Firstsecond".
            EXPECT_EQ(LangMessageBox(&context, nullptr, c.number, 0), IDOK);
            auto calls = winplat::MessageBoxCalls();
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].text, first.substr(0, first.size() - 3) + next) << c.number;
        }
    }
    EXPECT_GT(continued, 0u);
}

// The names of the printer's key values are those the spooler keeps: the
// key path with the printer's name opens the key, and each value reads into
// 4 bytes, the last being the attribute word.
TEST_F(LangLibTest, PrinterKeyNamesFindThePrintersValues) {
    for (size_t i = 0; i < kLibraryCount; ++i) {
        std::u16string path = Text(libs_[i], 3652);
        ASSERT_FALSE(path.empty());
        // The printer name is appended directly to this text, so the separating backslash has to
        // be part of it.
        EXPECT_EQ(path.back(), u'\\');
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (path + printer_).c_str(), 0, KEY_READ, &key),
                  ERROR_SUCCESS);
        DWORD attributes = 0;
        for (UINT number : {3562u, 3563u, 3564u, 3653u}) {
            // The size is set anew for each value, since RegQueryValueExW overwrites it with the
            // stored length. A value longer than 4 bytes fails with ERROR_MORE_DATA.
            DWORD value = 0, size = sizeof value;
            EXPECT_EQ(RegQueryValueExW(key, Text(libs_[i], number).c_str(), nullptr, nullptr,
                                       reinterpret_cast<LPBYTE>(&value), &size),
                      ERROR_SUCCESS)
                << number;
            // Each round overwrites the variable, so 3653 must stay last in the list for the
            // attribute check after the loop.
            attributes = value;
        }
        EXPECT_NE(attributes & PRINTER_ATTRIBUTE_LOCAL, 0u);
        RegCloseKey(key);
    }
}

}  // namespace
