// Default settings: the record's bytes at their offsets, the per-model
// block for the twelve models, the default paper from kesllang.ini and the
// locale, and the stamp texts from zntu40.ini.
#include "defaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/model_records.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace {

using tqtest::kAllModels;
using tqtest::ModelShortName;

// The two locales give the two possible default papers: the first Letter (1), the second A4 (9).
const LCID kUnitedStates = 0x0409;
const LCID kGermany = 0x0407;

// Little-endian value of size bytes at offset of the record.
DWORD At(const DRVDEVMODE& rec, size_t offset, size_t size) {
    // Reading raw bytes instead of members ties the expectations to the record's layout, so a
    // field that moves shows up as a wrong value.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&rec);
    DWORD value = 0;
    for (size_t i = 0; i < size; ++i) {
        // The bytes 03 AF 80 07 at offset 72 give 0x0780AF03. A size above 4 would shift past the
        // width of a DWORD.
        value |= static_cast<DWORD>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

// The limit matters because a name that fills all 32 characters of dmDeviceName has no terminator.
std::u16string Text(const WCHAR* s, size_t max) {
    size_t n = 0;
    while (n < max && s[n] != 0) {
        ++n;
    }
    return std::u16string(s, n);
}

// Holds one model record and one settings record. A test prepares them, passes G() and rec_ to a
// builder and then reads rec_ by offset.
class DefaultsTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        UseModel(MODEL_K10);
        // With this locale the default paper is A4, which the tests that set no other locale rely
        // on.
        winplat::SetLocale(kGermany, 49);
    }

    // Clears rec_ as well, so call it before putting anything into the record. It also frees the
    // previous model record, which makes a pointer taken earlier from G() invalid.
    void UseModel(int index, bool multiLanguage = false) {
        model_ = tqtest::MakeModelRecord(index, multiLanguage);
        std::memset(&rec_, 0, sizeof(rec_));
        // The builder looks for the kesllang.ini section named after the device name in the
        // record, so this name must match the section in the paper cases.
        SetDeviceName(u"Colour Printer");
    }

    void SetDeviceName(const std::u16string& name) {
        // Clearing first keeps the tail of a longer, earlier name from staying behind a shorter
        // one.
        std::memset(rec_.dm.dmDeviceName, 0, sizeof(rec_.dm.dmDeviceName));
        // The length is doubled because memcpy counts bytes. A name of 32 characters or more fills
        // the field and leaves no terminator.
        std::memcpy(rec_.dm.dmDeviceName, name.data(), std::min<size_t>(name.size(), 32) * 2);
    }

    void WriteLanguageIni(const std::string& text) {
        tqtest::WriteHostFile(winplat::HostPath(u"C:\\_keslc\\kesllang.ini"), text);
    }
    void WriteUiIni(const std::string& text) {
        tqtest::WriteHostFile(
            winplat::HostPath(u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\zntu40.ini"),
            text);
    }

    const DRVGLOBALS* G() const { return &model_->globals; }

    std::unique_ptr<tqtest::ModelRecord> model_;
    DRVDEVMODE rec_;
};

// The size is in bytes, from 1 to 4, and the value is what At returns for them.
struct FieldValue {
    size_t offset;
    size_t size;
    DWORD value;
};

// The defaults of the public part and the common private part, by offset.
const FieldValue kCommonDefaults[] = {
    {64, 2, 0x401}, {66, 2, 0x400},   {68, 2, 220}, {70, 2, 2596}, {72, 4, 0x0780AF03},
    {76, 2, 1},     {78, 2, 9},       {80, 2, 0},   {82, 2, 0},    {84, 2, 0},
    {86, 2, 1},     {88, 2, 7},       {90, 2, 600}, {92, 2, 2},    {96, 2, 600},
    {100, 2, 0},    {166, 2, 600},    {188, 4, 1},  {192, 4, 0},   {200, 4, 1},
    {228, 4, 1},    {232, 4, 0},      {248, 1, 1},  {249, 1, 1},   {276, 4, 0x00010001},
    {280, 1, 0},    {281, 1, 0},      {283, 1, 0},  {284, 1, 0},   {285, 1, 0},
    {286, 1, 1},    {287, 1, 0},      {288, 1, 3},  {289, 1, 2},   {290, 1, 0},
    {292, 1, 0},    {293, 1, 0},      {294, 2, 9},  {296, 1, 1},   {297, 1, 1},
    {298, 1, 1},    {299, 1, 4},      {300, 4, 0},  {304, 1, 1},   {305, 1, 1},
    {308, 1, 0},    {309, 1, 1},      {310, 2, 9},  {312, 2, 0},   {316, 1, 0},
    {317, 1, 1},    {318, 1, 1},      {319, 1, 0},  {320, 1, 1},   {321, 1, 1},
    {322, 2, 0},    {324, 2, 0},      {328, 1, 0},  {329, 1, 0},   {330, 1, 0},
    {331, 1, 0},    {332, 1, 3},      {333, 1, 1},  {334, 1, 0},   {336, 1, 0},
    {337, 1, 0},    {338, 1, 0},      {339, 1, 1},  {340, 2, 1},   {342, 2, 999},
    {344, 2, 0},    {346, 2, 4},      {348, 2, 0},  {350, 2, 100}, {352, 4, 0},
    {356, 1, 0},    {357, 1, 255},    {358, 1, 0},  {359, 1, 0},   {368, 2, 0},
    {370, 2, 0},    {376, 1, 0},      {380, 1, 0},  {381, 1, 1},   {382, 1, 0},
    {383, 1, 0},    {384, 1, 2},      {385, 1, 1},  {388, 4, 1},   {392, 4, 1},
    {396, 4, 1},    {400, 4, 1},      {404, 4, 2},  {408, 4, 259}, {413, 1, 64},
    {414, 1, 50},   {415, 1, 50},     {416, 1, 50}, {417, 1, 50},  {418, 1, 50},
    {419, 1, 50},   {420, 4, 259},    {425, 1, 50}, {426, 1, 50},  {428, 2, 1},
    {434, 2, 1},    {436, 2, 0},      {438, 2, 0},  {442, 2, 0},   {470, 2, 0},
    {472, 2, 0},    {502, 2, 0},      {504, 2, 0},  {534, 2, 0},   {536, 4, 1},
    {596, 4, 1},    {600, 4, 1},      {660, 4, 1},  {664, 4, 1},   {724, 4, 1},
    {732, 4, 0},    {756, 2, 0x0308}, {758, 1, 0},  {759, 1, 15},  {760, 1, 1},
    {761, 1, 0},    {764, 1, 0},      {766, 1, 0},  {767, 1, 0},   {768, 1, 0},
    {778, 2, 9},    {788, 2, 9},      {800, 2, 15}, {802, 2, 15},  {816, 1, 0},
    {817, 1, 0},    {818, 1, 1},      {964, 1, 0},  {965, 1, 4},   {966, 1, 1},
    {967, 1, 0},    {968, 2, 9},      {978, 1, 0},  {979, 1, 0},   {996, 4, 0},
    {1004, 2, 0},   {1006, 1, 0},     {1014, 1, 0}, {1016, 1, 2},  {1017, 1, 0},
    {1018, 1, 0},   {1019, 1, 0},     {1020, 1, 1}, {1028, 4, 2},  {1032, 4, 0},
    {1036, 1, 0},   {1644, 4, 0},
};

TEST_F(DefaultsTest, CommonDefaultsAtTheirOffsets) {
    for (bool ini : {true, false}) {
        // A filling other than zero exposes a field that the builder skips even where its default
        // is 0.
        std::memset(&rec_, 0xA5, sizeof(rec_));
        ini ? DmBuildDefaultDevMode(G(), &rec_) : DmBuildDefaultDevModeNoIni(G(), &rec_);
        for (const FieldValue& f : kCommonDefaults) {
            EXPECT_EQ(f.value, At(rec_, f.offset, f.size))
                << "offset " << f.offset << (ini ? "" : " without INI");
        }
    }
}

TEST_F(DefaultsTest, FieldsWithoutDefaultKeepTheCallersValues) {
    std::memset(&rec_, 0xA5, sizeof(rec_));
    // The copy serves as the expectation, so the value column of the table below is not used.
    DRVDEVMODE before = rec_;
    DmBuildDefaultDevModeNoIni(G(), &rec_);
    const FieldValue kept[] = {
        {0, 4, 0},    {60, 4, 0},   {94, 2, 0},   {98, 2, 0},   {102, 4, 0},  {196, 4, 0},
        {220, 4, 0},  {360, 4, 0},  {364, 4, 0},  {372, 4, 0},  {440, 2, 0},  {762, 2, 0},
        {765, 1, 0},  {804, 1, 0},  {820, 4, 0},  {884, 4, 0},  {1007, 1, 0}, {1008, 2, 0},
        {1012, 2, 0}, {1648, 4, 0}, {1680, 4, 0}, {2200, 4, 0}, {2752, 4, 0},
    };
    for (const FieldValue& f : kept) {
        EXPECT_EQ(At(before, f.offset, f.size), At(rec_, f.offset, f.size))
            << "offset " << f.offset;
    }
}

// The expected values that vary by model, each compared at a fixed offset in the test below.
struct ModelDefaults {
    int model;
    BYTE outputUnitOff;
    WORD trays1, trays2;
    BYTE colorBits, monoBits;
    DWORD memory;
    DWORD sourceOption;
    // Four characters, compared without the terminator. Models can share a code, as MODEL_B10 and
    // MODEL_B20 do, so the code alone does not tell which model a record belongs to.
    const char* code;
};

TEST_F(DefaultsTest, PerModelBlockForTheTwelveModels) {
    const ModelDefaults rows[] = {
        {MODEL_C10, 0, 0, 1, 2, 2, 32768, 0x80, "olac"},
        {MODEL_C20, 0, 0, 1, 2, 2, 32768, 0x80, "ulac"},
        {MODEL_C20D, 0, 0, 1, 2, 2, 65536, 0x81, "nlac"},
        {MODEL_B10, 0, 0, 0, 2, 2, 32768, 0, "axuw"},
        {MODEL_B20, 0, 0, 0, 2, 2, 32768, 0, "axuw"},
        {MODEL_A10, 0, 0, 0, 1, 1, 16384, 0, "agit"},
        {MODEL_A20, 0, 0, 0, 2, 2, 32768, 0, "ugit"},
        {MODEL_A30, 0, 0, 0, 2, 2, 32768, 0, "ugit"},
        {MODEL_K10, 1, 0, 1, 2, 2, 98304, 0x40, "tsek"},
        {MODEL_K20, 1, 0, 1, 2, 2, 98304, 0x40, "usek"},
        {MODEL_P90, 0, 0, 0, 2, 2, 98304, 0, "azyl"},
        {MODEL_K30, 1, 7, 1, 2, 2, 131072, 0x48, "usek"},
    };
    // If MODEL_COUNT changes, this stops the build until the table has a matching number of rows.
    static_assert(sizeof(rows) / sizeof(rows[0]) == MODEL_COUNT);
    for (const ModelDefaults& m : rows) {
        for (bool ini : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << ModelShortName(m.model) << (ini ? "" : " without INI"));
            // Done for each builder, because the cleared record keeps the second one from passing
            // on values left by the first.
            UseModel(m.model);
            ini ? DmBuildDefaultDevMode(G(), &rec_) : DmBuildDefaultDevModeNoIni(G(), &rec_);
            // The record started as zeros, so passing this test means that the builder itself
            // wrote all the identifying fields.
            EXPECT_EQ(1, DmIsDriverDevMode(&rec_));
            EXPECT_EQ(m.outputUnitOff, At(rec_, 282, 1));
            EXPECT_EQ(1u, At(rec_, 428, 2));
            EXPECT_EQ(m.trays1, At(rec_, 430, 2));
            EXPECT_EQ(m.trays2, At(rec_, 432, 2));
            EXPECT_EQ(m.colorBits, At(rec_, 412, 1));
            EXPECT_EQ(m.monoBits, At(rec_, 424, 1));
            EXPECT_EQ(m.memory, At(rec_, 736, 4));
            EXPECT_EQ(m.sourceOption, At(rec_, 728, 4));
            EXPECT_EQ(0, std::memcmp(reinterpret_cast<const BYTE*>(&rec_) + 1000, m.code, 4));
            EXPECT_EQ(9u, At(rec_, 78, 2));
            bool c20d = m.model == MODEL_C20D;
            // The C20D adds DM_DUPLEX: 0x0780AF03 | 0x1000 = 0x0780BF03. The flag declares
            // dmDuplex at offset 94 as valid, so that field must then have a value, here 1 for
            // single-sided.
            EXPECT_EQ(c20d ? 0x0780BF03u : 0x0780AF03u, At(rec_, 72, 4));
            if (c20d) {
                EXPECT_EQ(1u, At(rec_, 94, 2));
            }
            bool p90 = m.model == MODEL_P90;
            // From here on the P90 departs from the common defaults. The values for the other
            // models repeat those in kCommonDefaults, so a change to one of these offsets must be
            // made in both places.
            EXPECT_EQ(p90 ? 257u : 7u, At(rec_, 88, 2));
            EXPECT_EQ(p90 ? 257u : 1u, At(rec_, 228, 4));
            EXPECT_EQ(p90 ? 2u : 0u, At(rec_, 380, 1));
            EXPECT_EQ(p90 ? 3u : 1u, At(rec_, 381, 1));
            EXPECT_EQ(p90 ? 67u : 64u, At(rec_, 413, 1));
            EXPECT_EQ(p90 ? 1u : 0u, At(rec_, 764, 1));
        }
    }
}

TEST_F(DefaultsTest, ModelOutsideTheFamilyKeepsTheModelFields) {
    model_ = tqtest::MakeModelRecordNamed(TEXT("Another Printer"));
    // The filling tells a field that was left alone (0x11) from one that was written as 0, and
    // both occur for such a model.
    std::memset(&rec_, 0x11, sizeof(rec_));
    DmBuildDefaultDevModeNoIni(G(), &rec_);
    EXPECT_EQ(0x11u, At(rec_, 282, 1));
    EXPECT_EQ(0x11u, At(rec_, 412, 1));
    EXPECT_EQ(0x11111111u, At(rec_, 736, 4));
    EXPECT_EQ(0x11111111u, At(rec_, 1000, 4));
    EXPECT_EQ(0u, At(rec_, 728, 4)) << "no source options outside the table";
    EXPECT_EQ(0u, At(rec_, 430, 2));
    // Only the model code makes this fail: 0x11111111 is no code of the family, while the builder
    // has filled the other identifying fields. Replacing those four bytes is therefore enough
    // below.
    EXPECT_EQ(0, DmIsDriverDevMode(&rec_));
    // A caller's valid model code makes it a driver record.
    std::memcpy(reinterpret_cast<BYTE*>(&rec_) + 1000, "tsek", 4);
    EXPECT_EQ(1, DmIsDriverDevMode(&rec_));
}

TEST_F(DefaultsTest, TrueTypeModeOfMultiLanguageModels) {
    UseModel(MODEL_K10, true);
    DmBuildDefaultDevModeNoIni(G(), &rec_);
    // A single-language model gets 1 here, as kCommonDefaults shows.
    EXPECT_EQ(2u, At(rec_, 385, 1));
}

// Without a model record the builders write nothing at all, unlike for a model outside the family,
// which still gets some defaults.
TEST_F(DefaultsTest, MissingModelRecordChangesNothing) {
    std::memset(&rec_, 0x33, sizeof(rec_));
    DRVDEVMODE before = rec_;
    DRVGLOBALS empty = {};
    DmBuildDefaultDevMode(&empty, &rec_);
    DmBuildDefaultDevModeNoIni(nullptr, &rec_);
    EXPECT_EQ(0, std::memcmp(&before, &rec_, sizeof(rec_)));
    // There is no result to compare; the call only has to return without writing through the null
    // pointer.
    DmBuildDefaultDevMode(G(), nullptr);
}

// ---------------------------------------------------------------- paper

struct PaperCase {
    const char* what;
    bool multiLanguage;
    const char* ini;  // kesllang.ini, nullptr: none
    bool letterLocale;
    // The expected paper from the builder that reads the INI file and from the one that does not:
    // 1 is Letter, 9 is A4.
    int withIni;
    int withoutIni;
};

// A single-language model takes A4 whatever the file and locale say. Otherwise a Paper key that is
// found decides, and only the exact text Letter gives Letter. If the file, section or key is
// missing, the locale decides, as it does for the builder without INI. So Paper=letter under a
// Letter locale gives 9 with the file and 1 without it.
TEST_F(DefaultsTest, DefaultPaperFromLanguageIniAndLocale) {
    const PaperCase cases[] = {
        {"single-language: A4 always", false, "[Colour Printer]\nPaper=Letter\n", true, 9, 9},
        {"Letter", true, "[Colour Printer]\nPaper=Letter\n", false, 1, 9},
        {"lower case is not Letter", true, "[Colour Printer]\nPaper=letter\n", true, 9, 1},
        {"any other text is A4", true, "[Colour Printer]\nPaper=A4\n", true, 9, 1},
        {"key missing: locale", true, "[Colour Printer]\nOther=1\n", true, 1, 1},
        {"section missing: locale", true, "[Another]\nPaper=A4\n", false, 9, 9},
        {"section by name, any case", true, "[COLOUR printer]\nPaper=Letter\n", false, 1, 9},
        {"no file: locale", true, nullptr, true, 1, 1},
        {"no file, A4 locale", true, nullptr, false, 9, 9},
    };
    for (const PaperCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ini != nullptr) {
            WriteLanguageIni(c.ini);
        } else {
            // The cases share one root directory, so the file from the case before would still be
            // found.
            std::remove(winplat::HostPath(u"C:\\_keslc\\kesllang.ini").c_str());
        }
        // File and locale disagree in the deciding cases: with Paper=Letter under the A4 locale, a
        // result of 1 can only come from the file.
        winplat::SetLocale(c.letterLocale ? kUnitedStates : kGermany, c.letterLocale ? 1 : 49);
        for (bool ini : {true, false}) {
            UseModel(MODEL_K10, c.multiLanguage);
            ini ? DmBuildDefaultDevMode(G(), &rec_) : DmBuildDefaultDevModeNoIni(G(), &rec_);
            DWORD paper = static_cast<DWORD>(ini ? c.withIni : c.withoutIni);
            // The one choice is stored at several places, which must agree: dmPaperSize at offset
            // 78 and the others in the private part, which starts at 220.
            for (size_t offset : {78, 294, 310, 778, 788, 968}) {
                EXPECT_EQ(paper, At(rec_, offset, 2))
                    << "offset " << offset << (ini ? "" : " without INI");
            }
        }
    }
}

// A name of this length runs right up to dmSpecVersion at offset 64. A lookup that read on to the
// next zero would search for a longer name and miss the section.
TEST_F(DefaultsTest, DeviceNameOfThirtyTwoCharacters) {
    const std::u16string name = u"Printer Name Of 32 Characters Xy";
    ASSERT_EQ(32u, name.size());
    WriteLanguageIni("[Printer Name Of 32 Characters Xy]\nPaper=Letter\n");
    UseModel(MODEL_K10, true);
    SetDeviceName(name);
    DmBuildDefaultDevMode(G(), &rec_);
    // The fixture's locale would give 9, so 1 proves that the section was found.
    EXPECT_EQ(1u, At(rec_, 78, 2));
    EXPECT_EQ(name, Text(rec_.dm.dmDeviceName, 32)) << "the name stays";
}

// ---------------------------------------------------------------- stamps

TEST_F(DefaultsTest, StampTextsFromTheUiIni) {
    // The section name joins the kind of text, a blank and the language tag, and the text is under
    // key 0.
    WriteUiIni(
        "[Status Date LAN_EN]\n0=%Y-%m-%d\n"
        "[Status UserName LAN_EN]\n0=Printed by %u\n"
        "[Status Date LAN_DE]\n0=%d.%m.%Y\n"
        "[Status UserName LAN_DE]\n0=Gedruckt von %u und einem sehr langen Text\n"
        "[Status DateLAN_FR]\n0=wrong\n");
    // A language without texts of its own uses the English ones, but a language whose section is
    // not in the file gets the text Not Found, not English.
    const struct {
        BYTE langCode;  // mrLangCode
        const char16_t* date;
        const char16_t* user;
    } cases[] = {
        {0x00, u"%Y-%m-%d", u"Printed by %u"},
        {0x10, u"%d.%m.%Y", u"Gedruckt von %u und einem sehr "},  // 31 characters
        {0x20, u"Not Found", u"Not Found"},                       // no blank: no match
        {0x90, u"%Y-%m-%d", u"Printed by %u"},                    // Finnish: English texts
        {0xE1, u"%Y-%m-%d", u"Printed by %u"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "language 0x" << std::hex << int(c.langCode));
        UseModel(MODEL_K10);
        // Set after UseModel, which replaces the whole model record.
        model_->model.mrLangCode = c.langCode;
        model_->model.mrUnitFlags = DRVUNIT_LETTER | DRVUNIT_INCH;  // low byte, not the language
        DmBuildDefaultDevMode(G(), &rec_);
        EXPECT_EQ(std::u16string(c.date), Text(rec_.pd.pdStampDateText, 32));
        // Reading up to 32 characters would reveal one in the last place, so this also checks that
        // a long text is cut to leave room for its terminator.
        EXPECT_EQ(std::u16string(c.user), Text(rec_.pd.pdStampUserText, 32));
    }
}

TEST_F(DefaultsTest, StampTextsWithoutTheUiIni) {
    DmBuildDefaultDevMode(G(), &rec_);
    EXPECT_EQ(u"Not Found", Text(rec_.pd.pdStampDateText, 32));
    EXPECT_EQ(u"Not Found", Text(rec_.pd.pdStampUserText, 32));
    WriteUiIni("[Status Date LAN_EN]\n0=x\n");
    // Removes the texts of the first call, which the builder without INI would otherwise leave in
    // place.
    std::memset(&rec_, 0, sizeof(rec_));
    DmBuildDefaultDevModeNoIni(G(), &rec_);
    // The file exists by now, so an empty text shows that this builder does not read it.
    EXPECT_EQ(u"", Text(rec_.pd.pdStampDateText, 32)) << "left as supplied";
    EXPECT_EQ(u"", Text(rec_.pd.pdStampUserText, 32));
}

// ---------------------------------------------------------------- locale

TEST_F(DefaultsTest, LocaleDefault) {
    // Width and length are in tenths of a millimetre: Letter is 215.9 by 279.4 mm, A4 is 210 by
    // 297 mm. A new case needs an LCID and a country number that belong together, since both are
    // set.
    const struct {
        LCID lcid;
        int country;
        int paper, width, length;
    } cases[] = {
        {kUnitedStates, 1, 1, 2159, 2794}, {0x0c0c, 2, 1, 2159, 2794},  {0x080a, 52, 1, 2159, 2794},
        {kGermany, 49, 9, 2100, 2970},     {0x0411, 81, 9, 2100, 2970},
    };
    for (const auto& c : cases) {
        winplat::SetLocale(c.lcid, c.country);
        EXPECT_EQ(c.paper, DmGetLocaleDefault(DMLD_PAPER)) << c.country;
        EXPECT_EQ(c.width, DmGetLocaleDefault(DMLD_WIDTH)) << c.country;
        EXPECT_EQ(c.length, DmGetLocaleDefault(DMLD_LENGTH)) << c.country;
        // Any selector tried here besides the three named ones gives 0 under either kind of
        // locale.
        for (int other : {0, 2, 3, 6, -1}) {
            EXPECT_EQ(0, DmGetLocaleDefault(other));
        }
    }
}

}  // namespace
