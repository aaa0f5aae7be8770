// Model records for any of the twelve models of the family, for table tests
// of the rules.
#pragma once

#include <windows.h>

#include <memory>

#include "modelrec.h"

namespace tqtest {

// A model record and the globals that reach it, as the option-rules module
// builds them for a call: only pModelRec is set.
struct ModelRecord {
    MODELREC model;
    DRVGLOBALS globals;
};

// This build's record with the name of model index 1 to 12; multiLanguage
// sets the multi-language bit of mrModelFlags. Language and unit defaults
// stay 0, as in the option-rules module's record.
std::unique_ptr<ModelRecord> MakeModelRecord(int index, bool multiLanguage = false);

// The same with any name, up to 63 characters (for models outside the family).
std::unique_ptr<ModelRecord> MakeModelRecordNamed(const WCHAR* name, bool multiLanguage = false);

// Last word of the model name ("K10"), for test messages; "?" outside 1 to 12.
const char* ModelShortName(int index);

// Every model index, in index order.
extern const int kAllModels[MODEL_COUNT];

}  // namespace tqtest
