// Table tests of the validator: each case sets up the plain state of the
// checks' context on its models, answers the questions it expects, and is
// judged by the result, the messages shown and a comparison of the whole
// settings and extension records that allows only the fields it names.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "checks_fixture.h"
#include "prsht.h"
#include "validator.h"

namespace checkstest {

using FieldList = std::vector<std::pair<size_t, size_t>>;
using RecordSetup = std::function<void(DRVDEVMODE&)>;
using RecordCheck = std::function<void(const DRVDEVMODE&, const std::string&)>;

constexpr int kLeave = PSN_KILLACTIVE;

inline const std::vector<int> kOxbrin = {MODEL_K10, MODEL_K20, MODEL_K30};
inline const std::vector<int> kZanto = {MODEL_C10, MODEL_C20, MODEL_C20D, MODEL_B10, MODEL_B20,
                                        MODEL_A10, MODEL_A20, MODEL_A30,  MODEL_P90};
inline const std::vector<int> kEvery(std::begin(tqtest::kAllModels), std::end(tqtest::kAllModels));

// One call of the validator and what it must do.
struct VCase {
    const char* name;
    std::vector<int> models;
    RecordSetup setup;
    int group, id;
    LONG_PTR value, extra;
    std::vector<int> answers;
    BOOL expected;
    std::vector<Shown> shown;
    FieldList fields;        // the fields the case may change
    RecordCheck check = {};  // their values afterwards
};

// Numbers shown by a formatted notice, as the library's text lists them.
inline std::u16string Numbers(std::initializer_list<int> numbers) {
    std::u16string out;
    for (int n : numbers) {
        if (!out.empty()) out += u',';
        for (char c : std::to_string(n)) out += static_cast<char16_t>(c);
    }
    return out;
}

class ValidatorTest : public ChecksTest {
protected:
    // The checks' plain state with the validator's other fields off too.
    void Plain() {
        ChecksTest::Plain();
        DRVDEVMODE& r = *rec_;
        PRIVDEVMODE& pd = r.pd;
        r.dm.dmCopies = 1;
        r.dm.dmColor = 1;
        pd.pdNupStyle = 0;
        pd.pdScaleMode = 1;
        pd.pdOverlayMode = 1;
        pd.pdDuplexOption = 0;
        pd.pdBindEdge = 1;
        pd.pdWatermarkOn = 0;
        pd.pdBanding = 0;
        pd.pdColorPlanes = 1;
        pd.pdStampUserOn = pd.pdStampDateOn = 0;
        pd.pdBookletBinding = 1;
        pd.pdUnitFlags = 0;
    }
    BOOL Validate(int group, int id, LONG_PTR value = 0, LONG_PTR extra = 0) {
        return ValidateSettingChange(nullptr, ctx_.get(), group, id, value, extra);
    }
    // The case on one model from the plain state.
    void RunOn(const VCase& c, int model) {
        std::string name = std::string(c.name) + " on " + tqtest::ModelShortName(model);
        UseModel(model);
        Plain();
        if (c.setup) c.setup(*rec_);
        ctx_->ucCommittedDevMode = *rec_;
        Snapshot();
        for (int a : c.answers) Script({a});
        EXPECT_EQ(Validate(c.group, c.id, c.value, c.extra), c.expected) << name;
        EXPECT_EQ(Messages(), c.shown) << name;
        EXPECT_EQ(OtherChanges(c.fields), std::vector<size_t>{}) << name;
        EXPECT_TRUE(ExtUnchanged()) << name;
        if (c.check) c.check(*rec_, name);
    }
    void Run(const std::vector<VCase>& cases) {
        for (const VCase& c : cases)
            for (int model : c.models) RunOn(c, model);
    }
};

}  // namespace checkstest
