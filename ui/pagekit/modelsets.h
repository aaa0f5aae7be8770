// Sets of models as bits of the model index (MODEL_NONE is bit 0), and the
// origin of the record a per-model rule asks for: the kit's tables of
// per-model texts share them.
#pragma once

#include <windows.h>

#include "messages.h"

constexpr DWORD ModelBit(int model) { return 1u << model; }
constexpr DWORD kAnyModel = 0xFFFFFFFF;

enum ModelOrigin : BYTE { ORIGIN_ANY, ORIGIN_DOMESTIC, ORIGIN_EXPORT };

// Whether a rule for the models and origin holds for the model and record.
constexpr bool ModelRuleHolds(DWORD models, ModelOrigin origin, int model, bool exportModel) {
    if (!(models & ModelBit(model))) return false;
    return origin == ORIGIN_ANY || (origin == ORIGIN_EXPORT) == exportModel;
}
