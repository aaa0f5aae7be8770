/*
 * Builds model records on the heap for tests, either from a model index or from any name; the
 * first way looks the name up and hands it to the second.
 */
#include "model_records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tqtest {

const int kAllModels[MODEL_COUNT] = {
    MODEL_C10, MODEL_C20, MODEL_C20D, MODEL_B10, MODEL_B20, MODEL_A10,
    MODEL_A20, MODEL_A30, MODEL_K10,  MODEL_K20, MODEL_P90, MODEL_K30,
};

std::unique_ptr<ModelRecord> MakeModelRecordNamed(const WCHAR* name, bool multiLanguage) {
    auto record = std::make_unique<ModelRecord>();
    std::memset(&record->model, 0, sizeof(record->model));
    std::memset(&record->globals, 0, sizeof(record->globals));
    DmInitModelRecord(&record->model);
    std::memset(record->model.mrModelName, 0, sizeof(record->model.mrModelName));
    // Stops one short of the array, so the zero behind the name survives; a null name leaves it
    // empty.
    for (int i = 0; i < MR_NAMECHARS - 1 && name != nullptr && name[i] != 0; ++i) {
        record->model.mrModelName[i] = name[i];
    }
    if (multiLanguage) {
        record->model.mrModelFlags |= MRMF_MULTILANG;
    }
    // Points into the same allocation, so a copied ModelRecord would still refer to the original's
    // model.
    record->globals.pModelRec = &record->model;
    return record;
}

std::unique_ptr<ModelRecord> MakeModelRecord(int index, bool multiLanguage) {
    const WCHAR* name = DmModelName(index);
    // A failed EXPECT does not return; the null name then gives an empty one.
    EXPECT_NE(name, nullptr) << "model index " << index;
    return MakeModelRecordNamed(name, multiLanguage);
}

const char* ModelShortName(int index) {
    static const char* const kNames[MODEL_COUNT + 1] = {
        "?", "C10", "C20", "C20D", "B10", "B20", "A10", "A20", "A30", "K10", "K20", "P90", "K30",
    };
    return index >= 1 && index <= MODEL_COUNT ? kNames[index] : kNames[0];
}

}  // namespace tqtest
