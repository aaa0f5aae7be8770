// The capability table: the row an index or a record reaches, and rows that
// agree with the rules that read them.
#include "capabilities.h"

#include <gtest/gtest.h>

#include "support/model_records.h"

namespace {

TEST(ModelCaps, IndexesOutsideTheFamilyReachTheRowWithoutRules) {
    const MODELCAPS& none = DmModelCaps(MODEL_NONE);
    for (int index : {-1, MODEL_COUNT + 1, 1000}) {
        EXPECT_EQ(&none, &DmModelCaps(index)) << index;
    }
    EXPECT_EQ(&none, &DmGetModelCaps(nullptr));
    DRVGLOBALS empty = {};
    EXPECT_EQ(&none, &DmGetModelCaps(&empty));
    EXPECT_EQ(&none, &DmGetModelCaps(&tqtest::MakeModelRecordNamed(TEXT("Other"))->globals));

    EXPECT_EQ(nullptr, none.capName);
    EXPECT_EQ(0u, none.capModelCode);
    EXPECT_EQ(0u, none.capMemoryMinimum);
    EXPECT_EQ(0, none.capMemoryChoices.count);
    EXPECT_EQ(nullptr, none.capSourceRefusal);
    EXPECT_EQ(0u, none.capFinishers);
    EXPECT_EQ(CAPOUT_NONE, none.capOutputUnit);
    EXPECT_EQ(0, none.capFeedWidthMax);
    EXPECT_EQ(0, none.capDuplexPapers.count);
    EXPECT_FALSE(none.capReportsTrays);
}

TEST(ModelCaps, EveryModelReachesItsOwnRow) {
    for (int index : tqtest::kAllModels) {
        SCOPED_TRACE(tqtest::ModelShortName(index));
        auto rec = tqtest::MakeModelRecord(index);
        EXPECT_EQ(&DmModelCaps(index), &DmGetModelCaps(&rec->globals));
    }
}

// A default record must pass the model's own checks: its media type, memory
// and bits per colour are among what the row accepts.
TEST(ModelCaps, DefaultsOfEveryRowPassItsOwnChecks) {
    for (int index : tqtest::kAllModels) {
        SCOPED_TRACE(tqtest::ModelShortName(index));
        const MODELCAPS& caps = DmModelCaps(index);
        EXPECT_EQ(1, DmCapListHas(caps.capMediaTypes, static_cast<LONG>(caps.capDefaultMedia)));
        if (caps.capMemoryChoices.count != 0) {
            EXPECT_EQ(1, DmCapListHas(caps.capMemoryChoices, caps.capDefaultMemory));
        } else {
            EXPECT_GE(caps.capDefaultMemory, caps.capMemoryMinimum);
        }
        if (caps.capOneBitMerge == CAPONEBIT_ALWAYS) {
            EXPECT_EQ(1, caps.capDefaultColorBits);
            EXPECT_EQ(1, caps.capDefaultMonoBits);
        }
    }
}

TEST(ModelCaps, ListLookup) {
    const int items[] = {3, -7, 257};
    const CAPLIST list = CapList(items);
    EXPECT_EQ(1, DmCapListHas(list, 3));
    EXPECT_EQ(1, DmCapListHas(list, -7));
    EXPECT_EQ(1, DmCapListHas(list, 257));
    EXPECT_EQ(0, DmCapListHas(list, 4));
    EXPECT_EQ(0, DmCapListHas(CAPLIST{}, 0));
}

}  // namespace
