// Scripted printers through the Option page's query button: option codes,
// tray papers and feed edges, K30 media, tray presence, duplex and the
// output rules as the record shows them afterwards.
#include <array>

#include "bidi_fixture.h"

namespace bidtest {
namespace {

// Expected in unitOff and reverse where the query has to leave the byte as it found it. This works
// only while the starting record carries the same value in both fields.
constexpr BYTE kUntouched = 0x5A;

// What the record must hold after the query. In feed, word 0 belongs to tray 3, word 1 is a bit
// mask whose bit 0 is tray 4, and word 2 belongs to tray 1. In the cases below field[1] follows
// the source bits: 0x49 gives 3 and 0x45 gives 1, while without the duplex bit 0x1 one more bit is
// set, so 0x48 gives 7 and 0x44 gives 3. With no option tray, 0x40, it is 0.
struct Want {
    DWORD source;
    DWORD output;
    std::array<WORD, 3> field;
    std::array<WORD, 3> feed;
    WORD base;
    std::array<WORD, 4> option;
    WORD special;
    // True where code 1 is missing from the option answer or that answer is denied.
    bool duplexOff;
    // On K10 and K20 a 0x200 unit that is new to the record gives 0 without duplex and 1 with it;
    // one the record already had leaves the byte alone.
    BYTE unitOff;
    BYTE reverse;
    DWORD baseMedia;             // element 0
    std::array<DWORD, 3> media;  // option tray media 0 to 2
};

struct ConfigCase {
    const char* name;
    int model;
    bool exportRecord;
    winplat::BidiScript script;
    DWORD startOutput;
    Want want;
};

// Replaces the whole option answer, so the option codes given to Printer are lost. This error is
// tolerated, whereas failures_test.cpp gives the same item ERROR_GEN_FAILURE and expects the query
// to fail.
winplat::BidiScript AccessDenied(winplat::BidiScript s) {
    winplat::BidiAnswer& a = AnswerOf(s, VXBIDI_ITEM_OPTIONS);
    a = {};
    a.sizeResult = -1;
    a.count = -1;
    a.error = ERROR_ACCESS_DENIED;
    return s;
}

// ERROR_SEM_IS_SET is 102, the one request error in these tests that does not end the query; with
// ERROR_GEN_FAILURE the same failed request does.
winplat::BidiScript Busy(winplat::BidiScript s) {
    s.requestResult = FALSE;
    s.requestError = ERROR_SEM_IS_SET;
    return s;
}

// Counts far beyond the entries; the paper answer also needs fewer bytes
// than its entries take, so only two of them reach the buffer.
winplat::BidiScript Overstated(winplat::BidiScript s) {
    AnswerOf(s, VXBIDI_ITEM_OPTIONS).count = 50;
    AnswerOf(s, VXBIDI_ITEM_TRAYS).count = 1000;
    AnswerOf(s, VXBIDI_ITEM_PAPERS).needed = 8;
    return s;
}

// K10 and K20 ask for no media, so the option tray media keep their starting value there.
const std::array<DWORD, 3> kMediaUntouched = {5, 5, 5};
// K30 resets the media to 1 before it applies the answer, so a tray without a media code ends at
// 1.
const std::array<DWORD, 3> kMediaPlain = {1, 1, 1};

// Printer takes option codes, tray numbers, the paper code at each tray's position and, for K30,
// media codes in the same order. In the first case codes 1 and 109 add 0x1 and 0x8 to 0x40, giving
// 0x49, and code 23 gives output 0x80000080. Tray 3 has paper code 9, which stores paper 9 and
// clears feed[0]; tray 4 has code 8, which stores the same paper 9 but leaves its feed bit set.
const ConfigCase kCases[] = {
    {"K20: duplex, three trays, finisher; bypass ignored, unknown paper 0",
     MODEL_K20,
     false,
     Printer({1, 109, 23, 999}, {3, 4, 5, 6, 1}, {9, 8, 4, 999, 22}),
     0,
     {0x49,
      0x80000080,
      {1, 3, 1},
      {0, 0xF, 1},
      9,
      {9, 8, 0, 0},
      9,
      false,
      1,
      kUntouched,
      5,
      kMediaUntouched}},
    {"K10 export: bypass stored, one tray, no duplex, new output unit",
     MODEL_K10,
     true,
     Printer({102, 25}, {1, 3, 4}, {23, 5, 11}),
     0,
     {0x44,
      0x80000200,
      {1, 3, 1},
      {0, 0xE, 0},
      8,
      {13, 0, 0, 0},
      1,
      true,
      0,
      0,
      5,
      kMediaUntouched}},
    {"K10: an output unit already installed keeps its setting",
     MODEL_K10,
     false,
     Printer({25}, {}, {}),
     0x200,
     {0x40,
      0x80000200,
      {1, 0, 1},
      {1, 0xF, 1},
      0,
      {0, 0, 0, 0},
      9,
      true,
      kUntouched,
      0,
      5,
      kMediaUntouched}},
    {"K20: a new output unit with duplex stays off",
     MODEL_K20,
     false,
     Printer({1, 102, 25}, {}, {}),
     0,
     {0x45,
      0x80000200,
      {1, 1, 1},
      {1, 0xF, 1},
      0,
      {0, 0, 0, 0},
      9,
      false,
      1,
      0,
      5,
      kMediaUntouched}},
    {"K30: duplex, tray 5, media of trays 2 to 4",
     MODEL_K30,
     false,
     Printer({1, 104, 136}, {3, 4, 5, 6, 7}, {8, 9, 10, 12, 14}, {1, 6, 17, 6, 6}),
     0,
     {0x59,
      0x80000080,
      {1, 7, 1},
      {1, 0xE, 1},
      9,
      {9, 13, 11, 88},
      9,
      false,
      kUntouched,
      kUntouched,
      1,
      {257, 263, 257}}},
    {"K30 without duplex: trays 2 to 5 and the bypass, duplex off",
     MODEL_K30,
     false,
     Printer({104}, {4, 5}, {}, {17}),
     0,
     {0x58, 0, {1, 0xF, 1}, {1, 0xF, 1}, 0, {0, 0, 0, 0}, 9, true, 1, kUntouched, 1, {263, 1, 1}}},
    {"K30: access denied keeps the reset options and reads the trays",
     MODEL_K30,
     false,
     AccessDenied(Printer({}, {3}, {9})),
     0,
     {0x48, 0, {1, 7, 1}, {0, 0xF, 1}, 9, {0, 0, 0, 0}, 9, true, 1, kUntouched, 1, kMediaPlain}},
    {"K20: access denied keeps the reset options and reads the trays",
     MODEL_K20,
     false,
     AccessDenied(Printer({}, {4}, {20})),
     0x80,
     {0x40,
      0,
      {1, 0, 1},
      {1, 0xF, 1},
      0,
      {5, 0, 0, 0},
      9,
      true,
      kUntouched,
      kUntouched,
      5,
      kMediaUntouched}},
    {"K20: a request already under way counts as sent",
     MODEL_K20,
     false,
     Busy(Printer({109}, {}, {})),
     0,
     {0x48,
      0,
      {1, 7, 1},
      {1, 0xF, 1},
      0,
      {0, 0, 0, 0},
      9,
      true,
      kUntouched,
      kUntouched,
      5,
      kMediaUntouched}},
    {"K20: counts beyond the buffers read only what it holds",
     MODEL_K20,
     false,
     Overstated(Printer({1, 109}, {3, 4}, {9, 8, 22, 22})),
     0,
     {0x49,
      0,
      {1, 3, 1},
      {0, 0xF, 1},
      9,
      {9, 0, 0, 0},
      9,
      false,
      kUntouched,
      kUntouched,
      5,
      kMediaUntouched}},
};

// GoogleTest finds this by argument type and shows the case name in a failure; without it the
// struct would be printed as raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class ConfigurationTest : public BidiTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigurationTest, RecordFromTheAnswers) {
    const ConfigCase& c = GetParam();
    UseModel(c.model, c.exportRecord);
    // The starting output decides whether a unit counts as new: code 25 ends with unitOff 0 from a
    // start of 0, but leaves the byte alone from a start of 0x200. The denied K20 case starts at
    // 0x80 and must end at 0, which shows that the reset happens without an answer.
    rec_->pd.pdOutputOption = c.startOutput;
    winplat::ScriptBidiPrinter(kPrinter, c.script);

    ASSERT_EQ(PressQuery(), 1);
    const PRIVDEVMODE& pd = rec_->pd;
    const Want& w = c.want;
    EXPECT_EQ(pd.pdSourceOption, w.source);
    EXPECT_EQ(pd.pdOutputOption, w.output);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(pd.pdTrayField[i], w.field[i]) << "tray field word " << i;
        EXPECT_EQ(pd.pdTrayFeed[i], w.feed[i]) << "feed word " << i;
        EXPECT_EQ(pd.pdOptionTrayMedia[i], w.media[i]) << "option tray media " << i;
    }
    EXPECT_EQ(pd.pdBaseTrayPaper[0], w.base);
    for (int i = 0; i < 4; i++) EXPECT_EQ(pd.pdOptionTrayPaper[i], w.option[i]) << "tray " << i + 2;
    EXPECT_EQ(pd.pdSpecialTrayPaper[0], w.special);
    EXPECT_EQ(pd.pdBaseTrayMedia[0], w.baseMedia);
    // Option trays fill at most elements 0 to 3, so the rest must keep their starting values; a
    // write that runs past the fourth option tray shows up here.
    for (int i = 4; i < 16; i++) {
        EXPECT_EQ(pd.pdBaseTrayPaper[i], 0) << i;
        EXPECT_EQ(pd.pdOptionTrayPaper[i], 0) << i;
        EXPECT_EQ(pd.pdSpecialTrayPaper[i], 9) << i;
    }
    if (w.duplexOff) {
        EXPECT_EQ(pd.pdDuplexFlags, 0);
        EXPECT_EQ(pd.pdDuplexOption, 0);
        EXPECT_EQ(pd.pdBindMargin1, 0);
        EXPECT_EQ(pd.pdBindMargin2, 0);
        EXPECT_EQ(pd.pdBindEdge, 3);
    } else {
        EXPECT_EQ(pd.pdDuplexFlags, 1);
        EXPECT_EQ(pd.pdBindEdge, 1);
    }
    EXPECT_EQ(pd.pdOutputUnitOff, w.unitOff);
    EXPECT_EQ(pd.pdReverseOrder, w.reverse);
    EXPECT_EQ(rec_->dm.dmPaperSize, 9) << "the paper stays without the unit paper";

    EXPECT_EQ(StoredInfo(), 1);
    EXPECT_EQ(HasBidiInfo(ctx_.get()), 1);
    EXPECT_TRUE(pageEnabled_);
    // Guards the next check, which would pass without meaning if no tray control had been counted
    // at all.
    EXPECT_GT(trayControls_, 0);
    EXPECT_EQ(enabledTrayControls_, 0);
    EXPECT_EQ(OpenChannels(), 0);
}

// Test names may hold only letters, digits and underscores, so the index stands in for the case
// name. Inserting a case in the middle therefore renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(Printers, ConfigurationTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

// The finisher that takes no unit paper (0x20) on K10 and K20: paper 257
// becomes A3, or tabloid on an export record in Letter units, wherever the
// record holds it, and the output paper follows the layout in use.
struct UnitPaperCase {
    int model;
    bool exportRecord;
    // Bit 0x2 matters only together with exportRecord: both set give substitute 3, while 0x2 alone
    // or the export record alone gives 8.
    DWORD unitFlags;
    BYTE scaleOn;
    BYTE nupOn;
    SHORT paper;  // dmPaperSize at the start
    SHORT substitute;
    // Follows the scaling paper when scaleOn is set, the N-up paper when nupOn is set, and
    // dmPaperSize when neither is.
    SHORT output;
};

class UnitPaperTest : public BidiTest, public ::testing::WithParamInterface<UnitPaperCase> {};

TEST_P(UnitPaperTest, Paper257Replaced) {
    const UnitPaperCase& c = GetParam();
    UseModel(c.model, c.exportRecord);
    ctx_->ucUnitFlags = c.unitFlags;
    PRIVDEVMODE& pd = rec_->pd;
    rec_->dm.dmPaperSize = c.paper;
    // All three layout papers start at 257 whichever layout is on, because the replacement must
    // reach the unused ones too.
    pd.pdScalePaper = pd.pdNupPaper = pd.pdPosterPaper = 257;
    pd.pdScaleOn = c.scaleOn;
    pd.pdNupOn = c.nupOn;
    winplat::ScriptBidiPrinter(kPrinter, Printer({24}, {}, {}));

    ASSERT_EQ(PressQuery(), 1);
    EXPECT_EQ(pd.pdOutputOption, 0x80000020u);
    // The unit ends off even though code 1 is absent, unlike code 25 in the K10 export case above.
    EXPECT_EQ(pd.pdOutputUnitOff, 1);
    EXPECT_EQ(rec_->dm.dmPaperSize, c.paper == 257 ? c.substitute : c.paper);
    EXPECT_EQ(pd.pdScalePaper, c.substitute);
    EXPECT_EQ(pd.pdNupPaper, c.substitute);
    EXPECT_EQ(pd.pdPosterPaper, c.substitute);
    EXPECT_EQ(pd.pdOutputPaper, c.output);
}

// In the third row dmPaperSize stays 9, yet scaling is on, so the output paper is the replaced
// scaling paper, 8. In the fourth neither layout is on, so the output paper is 9 although the
// substitute is 3.
INSTANTIATE_TEST_SUITE_P(Models, UnitPaperTest,
                         ::testing::Values(UnitPaperCase{MODEL_K20, false, 0x2, 0, 0, 257, 8, 8},
                                           UnitPaperCase{MODEL_K10, true, 0x2, 0, 1, 257, 3, 3},
                                           UnitPaperCase{MODEL_K10, true, 0x0, 1, 0, 9, 8, 8},
                                           UnitPaperCase{MODEL_K20, true, 0x2, 0, 0, 9, 3, 9}));

}  // namespace
}  // namespace bidtest
