// A model of the printer's stores, run over a framed KESL-C job: every
// object, clip, pattern, font and glyph must be defined (since the last
// reset of its store) before it is used, ids stay within their ranges, and
// every page has bands 0 to n - 1 followed by the pattern store reset; and
// the font store never holds more than its budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "kesl_decoder.h"

namespace kesl {

struct StoreReport {
    std::string error;  // the first rule broken, empty when none
    bool ok() const { return error.empty(); }
    std::map<uint8_t, size_t> counts;  // commands seen, by command byte
    size_t Count(uint8_t op) const {
        auto it = counts.find(op);
        return it == counts.end() ? 0 : it->second;
    }
    size_t maxObjectsLive = 0;  // most objects held at once
    size_t maxPatternsLive = 0;
    uint32_t maxFontUse = 0;  // most font store bytes held at once
};

// The printer memory the stores may take; 0 leaves a store unchecked.
struct StoreLimits {
    uint32_t fontBudget = 0;  // bytes of font headers and glyphs
};

StoreReport CheckStores(const FramedJob& job, const StoreLimits& limits = StoreLimits{});

}  // namespace kesl
