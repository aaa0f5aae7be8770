/*
 * Sweeps the validator's entry point, Validate(group, id, value, extra), over groups and ids to
 * pin down which pairs have a rule behind them, then checks how the numbers in its limit notices
 * are written. Each case selects a model, starts from the record that Plain sets up and applies
 * its own settings. The two sweeps then call Snapshot before Validate, because OtherChanges
 * reports what moved since the snapshot and setup edits made later would count as changes.
 */
#include <gtest/gtest.h>

#include <set>

#include "validator_fixture.h"

namespace checkstest {
namespace {

class DispatchTest : public ValidatorTest {
protected:
    // Every feature and conflict on, so that a case that ran would show.
    void Busy() {
        // Several of these settings raise questions elsewhere in the suite: media type 2 leads to
        // 3093, paper 256 with an overlay on to 3021, and binding 3 with finishing position 1
        // under duplex to 3136.
        PRIVDEVMODE& pd = rec_->pd;
        rec_->dm.dmPaperSize = 256;
        rec_->dm.dmDefaultSource = 289;
        rec_->dm.dmColor = 2;
        pd.pdColorPlanes = 0;
        pd.pdMediaType = 2;
        pd.pdSortStack = 0x81;
        pd.pdOutputOption = 0xA0;
        pd.pdFinishOn = pd.pdFinishKind = pd.pdFinishPosition = 1;
        pd.pdNupOn = pd.pdScaleOn = pd.pdOverlayOn = pd.pdPosterMode = 1;
        pd.pdWatermarkOn = pd.pdBanding = pd.pdReverseOrder = pd.pdDuplexFlags = 1;
        pd.pdBookletFlags = 1;
        pd.pdBindEdge = 3;
        pd.pdStampDateOn = 1;
    }
};

// The ids the cases name, with any group.
const std::set<int> kNamedIds = {
    111, 203,  113,  114,  115,  205,  206,  207,  208,  123,  125,  135,  138, 253,  254,
    317, 1254, 1255, 608,  609,  610,  611,  612,  614,  615,  616,  617,  659, 660,  677,
    678, 729,  730,  731,  738,  746,  769,  777,  782,  810,  811,  860,  861, 1052, 1053,
    905, 906,  1701, 1706, 1959, 1714, 1715, 1967, 1971, 1751, 1768, 1769,
};
// The leave checks' groups.
const std::set<int> kLeaveGroups = {16, 27, 28, 29, 30, 31, 33, 50, 64, 65, 66};
const int kGroups[] = {0,  1,  16, 17, 18, 19, 27, 28, 29, 30,  31,  32, 33,
                       38, 39, 48, 50, 61, 64, 65, 66, 67, 112, 113, -1, 0x7FFFFFFF};

// Tells the sweep which pairs to skip. Ids 1, 272 and kLeave depend on the group: (112, 272) is
// named, while (113, 272) must be accepted silently. A new rule in the validator needs its id
// here, or the sweep will run into it.
bool Named(int group, int id) {
    if (kNamedIds.count(id)) return true;
    if (id == 1) return group == 18 || group == 38 || group == 39;
    if (id == 272) return group == 112;
    if (id == kLeave) return kLeaveGroups.count(group) != 0;
    return false;
}

TEST_F(DispatchTest, UnnamedIdsAcceptSilentlyAndChangeNothing) {
    for (int model : {MODEL_K30, MODEL_K10, MODEL_C10}) {
        UseModel(model);
        Plain();
        Busy();
        Snapshot();
        // The context is copied separately and compared byte for byte at the end.
        UICONTEXT context = *ctx_;
        for (int group : kGroups) {
            for (int id = -300; id <= 2100; ++id) {
                if (Named(group, id)) continue;
                // ASSERT stops the test at the first pair that fails; with 26 groups and 2401 ids
                // per model, EXPECT could report thousands of failures for one cause.
                ASSERT_EQ(Validate(group, id, 0x5A5A, 123), TRUE) << group << " " << id;
            }
        }
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(OtherChanges({}).empty());
        EXPECT_TRUE(ExtUnchanged());
        EXPECT_EQ(std::memcmp(&context, ctx_.get(), sizeof context), 0);
    }
}

TEST_F(DispatchTest, IdOneAndAboutByGroup) {
    // Id 1 of the user-size and watermark dialogs; a missing record refuses
    // without a message, in every other group id 1 is accepted.
    for (int group : kGroups) {
        UseModel(MODEL_K10);
        Plain();
        Busy();
        ext_->uxUserPaperLength = ext_->uxUserPaperWidth = 0;
        Snapshot();
        // Groups 38 and 39 read the value as a record, so 0 means none is there and they refuse
        // silently. Group 18 refuses too, but with one message.
        BOOL expected = !(group == 18 || group == 38 || group == 39);
        EXPECT_EQ(Validate(group, 1, 0, 0), expected) << group;
        if (group == 18)
            EXPECT_EQ(Messages().size(), 1u);
        else
            EXPECT_TRUE(Messages().empty()) << group;
        EXPECT_TRUE(OtherChanges({}).empty());
    }
}

TEST_F(DispatchTest, FormattedNoticesPassExactlyTheirNumbers) {
    // Under language code 0x1000 each format asks for two arguments more:
    // they stay as written.
    struct Case {
        const char* name;
        int model;
        RecordSetup setup;
        int group, id;
        LONG_PTR value, extra;
        int number;
        std::u16string numbers;
    };
    // The watermark and layout margin cases pass an address in value. Each buffer holds one number
    // out of range: 9999 against 482, and 99 against 30.
    static WATERMARKREC mark{};
    mark.wrPosX = 9999;
    static BYTE margin[8] = {0, 0, 0, 0, 99, 0, 0, 0};
    auto booklet = [](DRVDEVMODE& r) { r.pd.pdBookletFlags = 1; };
    auto bookletInch = [](DRVDEVMODE& r) {
        r.pd.pdBookletFlags = 1;
        r.pd.pdUnitFlags = 0x4;
    };
    auto zoom = [](DRVDEVMODE& r) {
        r.pd.pdScaleOn = 1;
        r.pd.pdScaleMode = 2;
    };
    // Inch limits are split into whole inches and tenths, so "0,2,0" reads as 0 to 2.0, and the
    // value 21 stands for 2.1 inch.
    const Case cases[] = {
        {"duplex margins mm", MODEL_K10, nullptr, 28, 678, 51, 0, 3013, u"0,50"},
        {"duplex margins inch", MODEL_K10, nullptr, 28, 677, 21, 0, 3014, u"0,2,0"},
        {"zoom", MODEL_C10, zoom, 29, kLeave, 316, 0, 3015, u"30,315"},
        {"copies", MODEL_C10, nullptr, 16, kLeave, 0, 117, 3037, u"1,999"},
        {"layout margin mm", MODEL_K30, nullptr, 64, 1714, reinterpret_cast<LONG_PTR>(margin), 0,
         3186, u"0,30"},
        {"layout margin inch", MODEL_K30, [](DRVDEVMODE& r) { r.pd.pdUnitFlags = 0x8; }, 64, 1715,
         reinterpret_cast<LONG_PTR>(margin), 0, 3187, u"0,1,2"},
        {"gutter mm", MODEL_A10, booklet, 65, kLeave, 51, 0, 3191, u"0,50"},
        {"gutter inch", MODEL_A10, bookletInch, 65, kLeave, 21, 0, 3192, u"0,2,0"},
        {"colour", MODEL_A10, nullptr, 50, kLeave, 256, 0, 3196, u"0,255"},
        {"watermark position", MODEL_K30, nullptr, 38, 1, reinterpret_cast<LONG_PTR>(&mark), 0,
         3198, u"-482,482,-19,0,19,0,-482,482,-19,0,19,0"},
    };
    for (const Case& c : cases) {
        for (DWORD code : {0u, 0x1000u}) {
            UseModel(c.model);
            Plain();
            ctx_->ucLangCode = code;
            if (c.setup) c.setup(*rec_);
            EXPECT_EQ(Validate(c.group, c.id, c.value, c.extra), FALSE) << c.name;
            std::u16string shown = code ? c.numbers + u",%d,%s" : c.numbers;
            EXPECT_EQ(Messages(), std::vector<Shown>{W(c.number, shown)}) << c.name;
        }
    }
}

}  // namespace
}  // namespace checkstest
