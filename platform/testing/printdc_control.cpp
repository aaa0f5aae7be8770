// Test control of printer DCs: the record of calls into graphics drivers.
#include "gdi32/printdc/printdc.h"
#include "winplat_test.h"

namespace winplat {

std::vector<DdiCall> DdiCalls() {
    std::vector<DdiCall> calls;
    for (const gdi::DdiRecord& r : gdi::RecordedDdiCalls()) calls.push_back({r.name, r.args});
    return calls;
}

void ClearDdiCalls() { gdi::ClearRecordedDdiCalls(); }

}  // namespace winplat
