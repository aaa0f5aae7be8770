// Model-description record: the model index, this build's constants and the
// fields DmInitModelRecord writes.
#include "modelrec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/model_records.h"

namespace {

// Turns a WCHAR string into a u16string, so that EXPECT_EQ compares the characters and not the
// addresses. The pointer must not be null, which is why callers with a doubtful pointer assert on
// it first.
std::u16string Text(const WCHAR* s) { return std::u16string(s); }

struct NamedModel {
    // Must match in full, letter case and blanks included, as the AnyOtherNameIsZero test shows.
    const WCHAR* name;
    int index;
    // Four characters in memory order. They are compared with the bytes of the DWORD as it lies in
    // memory, so the first character is the byte at the lowest address, and the terminator takes
    // no part.
    const char* code;  // stored bytes of pdModelCode
};

// The indexes run from 1 to 12 without a gap, but the codes repeat: "axuw" stands for 4 and 5,
// "ugit" for 7 and 8, "usek" for 10 and 12. A code therefore can't be turned back into one index.
const NamedModel kNamedModels[] = {
    {TEXT("VORDA ZANTO Color C10"), 1, "olac"},  {TEXT("VORDA ZANTO Color C20"), 2, "ulac"},
    {TEXT("VORDA ZANTO Color C20D"), 3, "nlac"}, {TEXT("VORDA ZANTO Color B10"), 4, "axuw"},
    {TEXT("VORDA ZANTO Color B20"), 5, "axuw"},  {TEXT("VORDA ZANTO Color A10"), 6, "agit"},
    {TEXT("VORDA ZANTO Color A20"), 7, "ugit"},  {TEXT("VORDA ZANTO Color A30"), 8, "ugit"},
    {TEXT("VORDA oxbrin Color K10"), 9, "tsek"}, {TEXT("VORDA oxbrin Color K20"), 10, "usek"},
    {TEXT("VORDA ZANTO Color P90"), 11, "azyl"}, {TEXT("VORDA oxbrin Color K30"), 12, "usek"},
};

// Takes each row round the full circle: name to index, index to name, index to code, and then a
// whole record back to the index.
TEST(ModelIndex, EveryNameOfTheFamily) {
    for (const NamedModel& m : kNamedModels) {
        SCOPED_TRACE(m.index);
        EXPECT_EQ(m.index, DmModelIndexFromName(m.name));
        // Stops the test before Text would build a string from a null pointer.
        ASSERT_NE(DmModelName(m.index), nullptr);
        EXPECT_EQ(Text(m.name), Text(DmModelName(m.index)));
        // A named copy is needed because memcmp takes an address. The same value then goes to
        // DmIsKnownModelCode, which must answer exactly 1 and not just something non-zero.
        DWORD code = DmModelCode(m.index);
        EXPECT_EQ(0, std::memcmp(&code, m.code, 4));
        EXPECT_EQ(1, DmIsKnownModelCode(code));

        auto record = tqtest::MakeModelRecord(m.index);
        EXPECT_EQ(m.index, DmGetModelIndex(&record->globals));
        // The same model built with the second argument true must still give the same index. The
        // equality below also demands that no other bit is set in mrModelFlags.
        auto multi = tqtest::MakeModelRecord(m.index, true);
        EXPECT_EQ(m.index, DmGetModelIndex(&multi->globals));
        EXPECT_EQ(MRMF_MULTILANG, multi->model.mrModelFlags);
    }
}

TEST(ModelIndex, AnyOtherNameIsZero) {
    // Near misses, one kind of deviation each: empty, cut short, blank or letter added at the end,
    // other letter case, the K10 and C10 endings swapped between the two families, and a blank in
    // front. Together they rule out prefix, trimmed and case-blind matching.
    const WCHAR* others[] = {
        TEXT(""),
        TEXT("VORDA ZANTO Color C2"),
        TEXT("VORDA ZANTO Color C20 "),
        TEXT("VORDA oxbrin Color K10X"),
        TEXT("vorda oxbrin color k10"),
        TEXT("VORDA ZANTO Color K10"),
        TEXT("VORDA oxbrin Color C10"),
        TEXT(" VORDA oxbrin Color K30"),
    };
    for (const WCHAR* name : others) {
        EXPECT_EQ(MODEL_NONE, DmModelIndexFromName(name));
        // The record lives until the end of this full expression, so the address of its globals
        // may be used inside the call but must not be kept for later.
        EXPECT_EQ(MODEL_NONE, DmGetModelIndex(&tqtest::MakeModelRecordNamed(name)->globals));
    }
    EXPECT_EQ(MODEL_NONE, DmModelIndexFromName(nullptr));
    EXPECT_EQ(MODEL_NONE, DmGetModelIndex(nullptr));
    // Zeroed globals carry no model name, and the lookup has to report that as MODEL_NONE just as
    // it does for a null pointer.
    DRVGLOBALS empty = {};
    EXPECT_EQ(MODEL_NONE, DmGetModelIndex(&empty));
    EXPECT_EQ(nullptr, DmModelName(0));
    // 13 is the first index past the table of twelve names, so together with 0 this checks both
    // ends of the range.
    EXPECT_EQ(nullptr, DmModelName(13));
    EXPECT_EQ(0u, DmModelCode(0));
}

// A name field filled to its end without a terminator is read no further.
TEST(ModelIndex, FullUnterminatedNameField) {
    // Allocated with exactly MR_NAMECHARS elements, so a lookup that reads on past the field
    // leaves the allocation, where a memory checker can see it.
    auto name = std::make_unique<WCHAR[]>(MR_NAMECHARS);
    const std::u16string k10 = TEXT("VORDA oxbrin Color K10");
    for (int i = 0; i < MR_NAMECHARS; ++i) {
        // The K10 name takes elements 0 to 21 and everything from element 22 on is 'x'. A lookup
        // that compared just the 22 characters of the known name would report K10 here instead of
        // MODEL_NONE.
        name[i] = i < static_cast<int>(k10.size()) ? k10[i] : TEXT('x');
    }
    EXPECT_EQ(MODEL_NONE, DmModelIndexFromName(name.get()));
}

// The result is mrLangCode moved up by eight bits, for example 0x10 becomes 0x1000. The low byte
// stays 0 whatever mrUnitFlags holds, as the cases 0xC3 and 0xFF show.
TEST(ModelLangCode, HighByteOfTheWord) {
    struct Case {
        BYTE unitFlags, langCode;
        WORD expected;
    } cases[] = {{0, 0, 0}, {0x03, 0x10, 0x1000}, {0xC3, 0xF0, 0xF000}, {0xFF, 0x00, 0}};
    // One record serves all cases. That works because the loop sets both fields anew in each
    // round.
    MODELREC model = {};
    for (const Case& c : cases) {
        model.mrUnitFlags = c.unitFlags;
        model.mrLangCode = c.langCode;
        EXPECT_EQ(c.expected, DmModelLangCode(&model));
    }
}

// Gives each test its own record, cleared and then filled once by DmInitModelRecord. The tests
// read it through m(), which is const, so none of them can change the values it is checking by
// accident.
class BuildModel : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = std::make_unique<MODELREC>();
        // The clearing must come before the fill. DmInitModelRecord leaves the list entries behind
        // the counts untouched, and CountsMatchFilledEntries expects to find zeros there.
        std::memset(model_.get(), 0, sizeof(MODELREC));
        DmInitModelRecord(model_.get());
    }
    const MODELREC& m() const { return *model_; }
    std::unique_ptr<MODELREC> model_;
};

TEST_F(BuildModel, IdentityAndSheets) {
    EXPECT_EQ(Text(TEXT("VORDA oxbrin Color K10")), Text(m().mrModelName));
    // Ties the name stored by the record to the lookup: if one of the two spellings changes alone,
    // the record would no longer be recognised as K10.
    EXPECT_EQ(MODEL_K10, DmModelIndexFromName(m().mrModelName));
    EXPECT_EQ(8, m().mrDocPageCount);
    EXPECT_EQ(3, m().mrQualityPageCount);
    EXPECT_EQ(0, m().mrBasicPageCount);
    EXPECT_EQ(3, m().mrDevicePageCount);
    EXPECT_EQ(1, m().mrDocStartPage);
    // Page numbers in stored order, which is part of the check: the device pages are 18, 20, 19
    // and not sorted. Each array is as long as the count checked above, so memcmp stops where the
    // filled entries stop.
    const WORD doc[] = {1, 0, 3, 4, 5, 6, 8, 13};
    const WORD quality[] = {14, 15, 16};
    const WORD device[] = {18, 20, 19};
    EXPECT_EQ(0, std::memcmp(m().mrDocPages, doc, sizeof(doc)));
    EXPECT_EQ(0, std::memcmp(m().mrQualityPages, quality, sizeof(quality)));
    EXPECT_EQ(0, std::memcmp(m().mrDevicePages, device, sizeof(device)));
    EXPECT_EQ(0x40000000u, m().mrOutputFlags);
    EXPECT_EQ(908u, m().mrEtcHideMask);
    EXPECT_EQ(5u, m().mrImageHideMask);
    EXPECT_EQ(0u, m().mrOptionFlags);
    EXPECT_EQ(0, m().mrModelFlags);
    EXPECT_EQ(0, m().mrUnitFlags);
    EXPECT_EQ(0, m().mrLangCode);
}

// The paper list, the output list, the size texts and the feed edges are parallel: entry i means
// the same paper in all four. A paper inserted into one of them has to go to the same place in the
// others. In these rows dimText is nameText plus 50, as in 926 and 976.
TEST_F(BuildModel, PaperLists) {
    struct Row {
        DWORD code, nameText, dimText;
        WORD feedEdge;
    } rows[] = {
        {257, 926, 976, 0}, {8, 903, 953, 0},  {9, 904, 954, 1},  {11, 905, 955, 1},
        {70, 906, 956, 0},  {12, 911, 961, 0}, {13, 912, 962, 1}, {88, 913, 963, 0},
        {43, 914, 964, 0},  {3, 918, 968, 0},  {5, 919, 969, 0},  {1, 920, 970, 1},
    };
    // Checked with ASSERT because the loop below reads twelve entries. mrFeedEdge has no count of
    // its own and goes by this one.
    ASSERT_EQ(12, m().mrPaperCount);
    EXPECT_EQ(12, m().mrOutputPaperCount);
    EXPECT_EQ(12, m().mrPaperSizeTextCount);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].code, m().mrPapers[i].miValue);
        EXPECT_EQ(rows[i].nameText, m().mrPapers[i].miStrId);
        EXPECT_EQ(rows[i].code, m().mrOutputPapers[i].miValue);
        EXPECT_EQ(rows[i].nameText, m().mrOutputPapers[i].miStrId);
        EXPECT_EQ(rows[i].code, m().mrPaperSizeTexts[i].miValue);
        EXPECT_EQ(rows[i].dimText, m().mrPaperSizeTexts[i].miStrId);
        EXPECT_EQ(rows[i].feedEdge, m().mrFeedEdge[i]);
    }
}

// One list of the record beside its expected entries. items points into the fixture's record and
// is valid only as long as that record; count is a copy.
struct Choices {
    const char* what;
    WORD count;
    const MODELITEM* items;
    std::vector<MODELITEM> expected;
};

// Order counts as well as content: resolution starts with 600 and image quality runs 3, 1, 2. Text
// ids may repeat within a list, as 1181 does for four memory sizes.
TEST_F(BuildModel, ChoiceLists) {
    const Choices lists[] = {
        {"memory",
         m().mrMemorySizeCount,
         m().mrMemorySizes,
         {{32768, 1180}, {49152, 1181}, {65536, 1181}, {81920, 1181}, {98304, 1181}}},
        {"media",
         m().mrMediaTypeCount,
         m().mrMediaTypes,
         {{1, 1075}, {2, 1076}, {257, 1077}, {272, 1078}, {274, 1079}}},
        {"resolution", m().mrResolutionCount, m().mrResolutions, {{600, 1098}, {300, 1097}}},
        {"trays", m().mrTrayConfigCount, m().mrTrayConfigs, {{0, 1170}, {1, 1171}, {2, 1172}}},
        {"smoothing", m().mrSmoothingCount, m().mrSmoothing, {{0, 1105}, {2, 1106}}},
        {"toner", m().mrSaveTonerCount, m().mrSaveToner, {{0, 1110}, {1, 1111}}},
        {"image quality",
         m().mrImageQualityCount,
         m().mrImageQuality,
         {{3, 1152}, {1, 1151}, {2, 1150}}},
        {"matching",
         m().mrColorMatchingCount,
         m().mrColorMatching,
         {{0, 1120}, {1, 1121}, {2, 1123}}},
        {"dither",
         m().mrDitherTypeCount,
         m().mrDitherTypes,
         {{259, 1130}, {260, 1133}, {261, 1134}}},
        {"bits", m().mrBitsPerColorCount, m().mrBitsPerColor, {{1, 1140}, {2, 1142}, {4, 1145}}},
        {"grey", m().mrTrueGrayCount, m().mrTrueGray, {{64, 1160}, {66, 1161}}},
    };
    for (const Choices& list : lists) {
        SCOPED_TRACE(list.what);
        // Has to hold before the loop, which takes its bound from expected and would otherwise
        // compare entries the record doesn't count. On failure the test ends here and the
        // remaining lists aren't looked at.
        ASSERT_EQ(list.expected.size(), list.count);
        for (size_t i = 0; i < list.expected.size(); ++i) {
            EXPECT_EQ(list.expected[i].miValue, list.items[i].miValue) << i;
            EXPECT_EQ(list.expected[i].miStrId, list.items[i].miStrId) << i;
        }
    }
}

// Every list holds exactly as many filled entries as its count says.
TEST_F(BuildModel, CountsMatchFilledEntries) {
    struct List {
        const char* what;
        WORD count;
        const MODELITEM* items;
        // Number of entries the loop reads, filled or not. It has to agree with the array length
        // in MODELREC: a larger number would run on into the next field, a smaller one would leave
        // entries unchecked.
        size_t capacity;
    } lists[] = {
        {"papers", m().mrPaperCount, m().mrPapers, MR_PAPERLIST},
        {"output papers", m().mrOutputPaperCount, m().mrOutputPapers, MR_PAPERLIST},
        {"size texts", m().mrPaperSizeTextCount, m().mrPaperSizeTexts, MR_PAPERLIST},
        {"memory", m().mrMemorySizeCount, m().mrMemorySizes, 7},
        {"media", m().mrMediaTypeCount, m().mrMediaTypes, 7},
        {"resolution", m().mrResolutionCount, m().mrResolutions, 8},
        {"trays", m().mrTrayConfigCount, m().mrTrayConfigs, 3},
        {"smoothing", m().mrSmoothingCount, m().mrSmoothing, 2},
        {"toner", m().mrSaveTonerCount, m().mrSaveToner, 2},
        {"image quality", m().mrImageQualityCount, m().mrImageQuality, 3},
        {"matching", m().mrColorMatchingCount, m().mrColorMatching, 6},
        {"dither", m().mrDitherTypeCount, m().mrDitherTypes, 6},
        {"bits", m().mrBitsPerColorCount, m().mrBitsPerColor, 4},
        {"grey", m().mrTrueGrayCount, m().mrTrueGray, 4},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.what);
        ASSERT_LE(list.count, list.capacity);
        for (size_t i = 0; i < list.capacity; ++i) {
            // The text id marks an entry as filled. The value can't do so, since 0 is a real
            // choice in several lists, for example {0, 1170} in the trays.
            const bool filled = list.items[i].miStrId != 0;
            // Works in both directions: it fails for a gap below the count and for a filled entry
            // at or behind it.
            EXPECT_EQ(i < list.count, filled) << i;
            if (!filled) {
                EXPECT_EQ(0u, list.items[i].miValue) << i;
            }
        }
    }
    // Feed edges have no text id to tell filled from empty, and 0 is also a normal edge, so here
    // only the rest behind the paper count can be checked.
    for (size_t i = m().mrPaperCount; i < MR_PAPERLIST; ++i) {
        EXPECT_EQ(0, m().mrFeedEdge[i]);
    }
}

// Linear search that returns the first row for the paper, or null. Callers must test the result
// before using it. Searching for 0 finds the first unused row, if there is one.
const PAPERGEOM* FindGeom(const PAPERGEOM* table, LONG paper) {
    for (int i = 0; i < MR_GEOMETRY; ++i) {
        // Only the low 16 bits of mgPaper are compared, read as a signed number. A paper argument
        // outside the range of SHORT can therefore never match.
        if (static_cast<SHORT>(table[i].mgPaper) == paper) {
            return &table[i];
        }
    }
    return nullptr;
}

// Copies a row into a vector so that a whole row can be compared and printed at once. It needs
// mgPaper to be the first member and all members to be LONG. The result has 23 numbers; a member
// added to PAPERGEOM changes that length and with it the sample rows and zero vectors below.
std::vector<LONG> Row(const PAPERGEOM& g) {
    const LONG* v = &g.mgPaper;
    return std::vector<LONG>(v, v + sizeof(PAPERGEOM) / sizeof(LONG));
}

// Compares whole rows number by number. Some follow from the size in 0.1 mm: for paper 9 at 600
// dpi, 2100 * 600 / 254 is 4960.6, stored as 4960. Others don't: paper 257 would give 7204 but
// holds 7200. The rows are therefore fixed data and can't be recomputed from the size.
TEST_F(BuildModel, GeometrySampleRows) {
    struct Sample {
        int dpi;
        std::vector<LONG> row;
    } samples[] = {
        {600, {9,    2100, 2970, 4960, 7015, 4962, 7014, 4680, 6799, 6799, 4680, 4720,
               6774, 6774, 4720, 119,  119,  119,  119,  120,  120,  120,  120}},
        {600, {257,   3050,  4570, 7200, 10800, 7200, 10800, 7008, 10320, 10320, 7008, 7008,
               10320, 10320, 7008, 96,   119,   361,  96,    96,   119,   361,   96}},
        {600, {14,   2159, 3302, 5100, 7800, 5100, 7800, 4800, 7488, 7552, 4896, 4900,
               7600, 7600, 4900, 150,  156,  124,  102,  100,  100,  100,  100}},
        {600, {669,  1100, 2200, 2598, 5196, 2598, 5196, 2598, 5196, 5196, 2598, 2598,
               5196, 5196, 2598, 0,    0,    0,    0,    0,    0,    0,    0}},
        {300, {43,   1000, 1480, 1181, 1748, 1180, 1749, 1099, 1639, 1639, 1099, 1061,
               1633, 1633, 1061, 29,   59,   59,   29,   30,   60,   60,   30}},
        {300, {88,   1280, 1820, 1511, 2149, 1500, 2169, 1380, 2049, 2049, 1380, 1380,
               2049, 2049, 1380, 59,   59,   59,   59,   60,   60,   60,   60}},
        {300, {681,  2032, 3302, 2400, 3900, 2400, 3900, 2248, 3744, 3776, 2296, 2300,
               3800, 3800, 2300, 75,   75,   60,   50,   50,   50,   50,   50}},
        {300, {1,    2159, 2794, 2551, 3295, 2550, 3300, 2400, 3159, 3159, 2400, 2430,
               3180, 3180, 2430, 59,   59,   59,   59,   60,   60,   60,   60}},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(testing::Message() << s.dpi << " dpi, paper " << s.row[0]);
        // Any dpi other than 600 selects the 300 dpi table, so a sample for a third resolution
        // would need a change here.
        const PAPERGEOM* table = s.dpi == 600 ? m().mrGeom600 : m().mrGeom300;
        const PAPERGEOM* g = FindGeom(table, s.row[0]);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(s.row, Row(*g));
    }
}

// Tells whether the paper list offers this code. Entries behind mrPaperCount are not looked at.
bool Offered(const MODELREC& model, DWORD code) {
    for (int i = 0; i < model.mrPaperCount; ++i) {
        if (model.mrPapers[i].miValue == code) {
            return true;
        }
    }
    return false;
}

// Each table has 21 rows in use, more than the twelve papers offered. The custom paper and the
// three hidden ones bring that to 16, and the other five also have geometry without being in the
// list.
TEST_F(BuildModel, GeometryTablesCoverThePapers) {
    const PAPERGEOM* tables[] = {m().mrGeom300, m().mrGeom600};
    for (const PAPERGEOM* table : tables) {
        int filled = 0;
        for (int i = 0; i < MR_GEOMETRY; ++i) {
            if (table[i].mgPaper != 0) {
                ++filled;
            } else {
                // A paper code of 0 marks an unused row, and the rest of such a row must be zero
                // too.
                EXPECT_EQ(std::vector<LONG>(23, 0), Row(table[i])) << "unused entry " << i;
            }
        }
        EXPECT_EQ(21, filled);

        const PAPERGEOM* user = FindGeom(table, DRVPAPER_USER);
        ASSERT_NE(user, nullptr);
        // The custom paper has a row, so a lookup finds it, but the 22 numbers after its code are
        // all zero. Code that divides by or scales with them has to treat this paper separately.
        std::vector<LONG> zeroUser(23, 0);
        zeroUser[0] = DRVPAPER_USER;
        EXPECT_EQ(zeroUser, Row(*user));

        for (int i = 0; i < m().mrPaperCount; ++i) {
            const PAPERGEOM* g = FindGeom(table, static_cast<LONG>(m().mrPapers[i].miValue));
            ASSERT_NE(g, nullptr) << m().mrPapers[i].miValue;
            EXPECT_GT(g->mgPrnW, 0);
        }
        // These papers have real dimensions in both tables but must stay out of the paper list.
        for (LONG hidden : {DRVPAPER_518, DRVPAPER_668, DRVPAPER_669}) {
            const PAPERGEOM* g = FindGeom(table, hidden);
            ASSERT_NE(g, nullptr) << hidden;
            EXPECT_GT(g->mgWidth, 0);
            EXPECT_GT(g->mgPageW, 0);
            EXPECT_FALSE(Offered(m(), static_cast<DWORD>(hidden))) << hidden;
        }
    }
    // Both tables give each paper the same size in 0.1 mm.
    for (int i = 0; i < MR_GEOMETRY; ++i) {
        const PAPERGEOM& g600 = m().mrGeom600[i];
        // Matched by paper code and not by position, so the two tables may order their rows
        // differently. For an unused row the result is meaningless, and the check for 0 below
        // skips it before the pointer is asserted.
        const PAPERGEOM* g300 = FindGeom(m().mrGeom300, g600.mgPaper);
        if (g600.mgPaper == 0) {
            continue;
        }
        ASSERT_NE(g300, nullptr) << g600.mgPaper;
        EXPECT_EQ(g600.mgWidth, g300->mgWidth);
        EXPECT_EQ(g600.mgLength, g300->mgLength);
    }
}

TEST_F(BuildModel, LimitsAndCapabilities) {
    EXPECT_EQ(1u, m().mrCollate);
    EXPECT_EQ(1u, m().mrColorDevice);
    EXPECT_EQ(6u, m().mrPrintRate);
    EXPECT_EQ(6u, m().mrPrintRatePpm);
    EXPECT_EQ(1u, m().mrPrintRateUnit);
    // Ten consecutive SHORT fields compared in one go, starting at mrMaxUserLength. The check
    // depends on their order in MODELREC: a field inserted or moved among them makes it fail even
    // if every value is right.
    const SHORT userSizes[] = {4320, 1480, 2970, 900, 1700, 583, 1169, 355, 999, 1};
    EXPECT_EQ(0, std::memcmp(&m().mrMaxUserLength, userSizes, sizeof(userSizes)));
    EXPECT_EQ(315, m().mrMaxZoom);
    EXPECT_EQ(30, m().mrMinZoom);
    // Four bytes per row. The first two rows serve twice, for the bind margins and again for the
    // gutters, in millimetres and in inches.
    const BYTE margins[][4] = {{50, 50, 0, 0}, {20, 20, 0, 0}, {30, 30, 0, 0}, {12, 12, 0, 0}};
    EXPECT_EQ(0, std::memcmp(m().mrBindMarginMm, margins[0], 4));
    EXPECT_EQ(0, std::memcmp(m().mrBindMarginIn, margins[1], 4));
    EXPECT_EQ(0, std::memcmp(m().mrLayoutMarginMm, margins[2], 4));
    EXPECT_EQ(0, std::memcmp(m().mrLayoutMarginIn, margins[3], 4));
    EXPECT_EQ(0, std::memcmp(m().mrGutterMm, margins[0], 4));
    EXPECT_EQ(0, std::memcmp(m().mrGutterIn, margins[1], 4));
    // From here on single elements stand for their arrays. A changed value in one of the other
    // elements would pass this test.
    EXPECT_EQ(482, m().mrWmTextPosMm[0]);
    EXPECT_EQ(-482, m().mrWmTextPosMm[3]);
    EXPECT_EQ(-190, m().mrWmTextPosIn[2]);
    EXPECT_EQ(100, m().mrWmBmpPosMm[1]);
    EXPECT_EQ(40, m().mrWmBmpPosIn[0]);
    EXPECT_EQ(20u, m().mrWmEdgeOffset[3]);
}

TEST_F(BuildModel, HelpAndFileNames) {
    const std::u16string english = TEXT("tqh405en.hlp>(w95for)");
    // mrHelpFiles is indexed by the language number. 5 and 15 lead to the same file as 0, so a
    // language can have an entry without having a help file of its own.
    const struct {
        int language;
        const WCHAR* help;
    } help[] = {
        {0, TEXT("tqh405en.hlp>(w95for)")},   {1, TEXT("tqh405de.hlp>(w95for)")},
        {2, TEXT("tqh405fr.hlp>(w95for)")},   {3, TEXT("tqh405it.hlp>(w95for)")},
        {4, TEXT("tqh405nl.hlp>(w95for)")},   {5, TEXT("tqh405en.hlp>(w95for)")},
        {8, TEXT("zurmekotal.hlp>(w95for)")}, {15, TEXT("tqh405en.hlp>(w95for)")},
    };
    for (const auto& h : help) {
        EXPECT_EQ(Text(h.help), Text(m().mrHelpFiles[h.language])) << h.language;
    }
    // Stored strings are compared whole, including the leading backslash that most of them carry.
    // mrFormFileFormat keeps its %03d unexpanded; formatted with 0 it gives \znt40000.vsp, the
    // same name as mrFormFileFixed.
    const struct {
        const WCHAR* field;
        const WCHAR* expected;
    } files[] = {
        {m().mrHelpFileJpn, TEXT("oxbw40a3.hlp")},
        {m().mrCoreIni, TEXT("\\spool\\drivers\\w32x86\\3\\tqcore05.ini")},
        {m().mrDisplayIni, TEXT("\\spool\\drivers\\w32x86\\3\\zntg40.ini")},
        {m().mrUiIni, TEXT("\\spool\\drivers\\w32x86\\3\\zntu40.ini")},
        {m().mrWatermarkIni, TEXT("\\zntw40.ini")},
        {m().mrFormFileFixed, TEXT("\\znt40000.vsp")},
        {m().mrFormFileFormat, TEXT("\\znt40%03d.vsp")},
        {m().mrOverlayIni, TEXT("\\znto40.ini")},
        {m().mrSynFile, TEXT("\\zntc40.syn")},
        {m().mrEnvFile, TEXT("\\zntc40.env")},
        {m().mrLangIni, TEXT("\\kesllang.ini")},
        {m().mrPresetIni, TEXT("\\spool\\drivers\\w32x86\\3\\keslqtys.ini")},
        {m().mrSettingsTail, TEXT("\\spool\\drivers\\w32x86\\3\\zntu40.txt")},
        {m().mrUserCodeIni, TEXT("\\keslc.ini")},
        {m().mrInitFile, TEXT("\\spool\\drivers\\w32x86\\3\\vorinit")},
        {m().mrLogFileName, TEXT("tqdraw.log")},
    };
    for (const auto& f : files) {
        EXPECT_EQ(Text(f.expected), Text(f.field));
    }
}

// Byte ranges of the record that DmInitModelRecord leaves as they were.
std::vector<std::pair<size_t, size_t>> UnwrittenRanges(const MODELREC& k) {
    // Offsets in bytes from the start of the record, first included and second excluded. A full
    // list, such as the trays with 3 of 3, adds an empty range that matches no byte.
    std::vector<std::pair<size_t, size_t>> ranges;
    // The range goes from the first entry behind the count to the end of the array. For
    // mrDocPages, with 8 WORD entries in use, it starts 16 bytes into the field.
    auto behind = [&](size_t offset, size_t entrySize, size_t count, size_t capacity) {
        ranges.emplace_back(offset + entrySize * count, offset + entrySize * capacity);
    };
// Takes entry size and capacity from the field itself, so a resized array needs no change here.
// The field must be a true array, as sizeof on a pointer would give a false capacity.
#define BEHIND(field, count)                                       \
    behind(offsetof(MODELREC, field), sizeof(k.field[0]), k.count, \
           sizeof(k.field) / sizeof(k.field[0]))
    BEHIND(mrDocPages, mrDocPageCount);
    BEHIND(mrQualityPages, mrQualityPageCount);
    // With a count of 0 the whole array belongs to the unwritten part.
    BEHIND(mrBasicPages, mrBasicPageCount);
    BEHIND(mrDevicePages, mrDevicePageCount);
    BEHIND(mrPapers, mrPaperCount);
    BEHIND(mrOutputPapers, mrOutputPaperCount);
    BEHIND(mrPaperSizeTexts, mrPaperSizeTextCount);
    // Uses the paper count, since the feed edges run parallel to the papers. A new list in
    // MODELREC needs its own line here, or the test below takes its untouched entries for missed
    // fields.
    BEHIND(mrFeedEdge, mrPaperCount);
    BEHIND(mrMemorySizes, mrMemorySizeCount);
    BEHIND(mrMediaTypes, mrMediaTypeCount);
    BEHIND(mrResolutions, mrResolutionCount);
    BEHIND(mrTrayConfigs, mrTrayConfigCount);
    BEHIND(mrSmoothing, mrSmoothingCount);
    BEHIND(mrSaveToner, mrSaveTonerCount);
    BEHIND(mrImageQuality, mrImageQualityCount);
    BEHIND(mrColorMatching, mrColorMatchingCount);
    BEHIND(mrDitherTypes, mrDitherTypeCount);
    BEHIND(mrBitsPerColor, mrBitsPerColorCount);
    BEHIND(mrTrueGray, mrTrueGrayCount);
#undef BEHIND
    ranges.emplace_back(offsetof(MODELREC, mrPersonality),
                        offsetof(MODELREC, mrPersonality) + sizeof(k.mrPersonality));
    return ranges;
}

// Filled over a record full of a pattern, every field is written but the
// personality and the list entries behind the counts, which keep the pattern.
TEST_F(BuildModel, WritesEveryFieldButPersonalityAndEntriesBehindCounts) {
    auto dirty = std::make_unique<MODELREC>();
    // The pattern must differ from the zeros under the fixture's record. A field that
    // DmInitModelRecord skips then shows 0xA5 here and 0 there, which a single zeroed record could
    // not reveal.
    std::memset(dirty.get(), 0xA5, sizeof(MODELREC));
    DmInitModelRecord(dirty.get());
    // The ranges come from the counts of the fixture's record. They fit the patterned record as
    // well, because the counts themselves are among the bytes compared below.
    const auto ranges = UnwrittenRanges(m());
    const BYTE* clean = reinterpret_cast<const BYTE*>(model_.get());
    const BYTE* bytes = reinterpret_cast<const BYTE*>(dirty.get());
    for (size_t i = 0; i < sizeof(MODELREC); ++i) {
        bool unwritten = false;
        for (const auto& r : ranges) {
            unwritten = unwritten || (i >= r.first && i < r.second);
        }
        // Stops at the first byte that differs. The reported number is an offset into MODELREC, to
        // be looked up against the field offsets. Padding bytes are compared like any others, so
        // padding left unwritten would fail here too.
        ASSERT_EQ(unwritten ? 0xA5 : clean[i], bytes[i]) << "byte " << i;
    }
}

}  // namespace
