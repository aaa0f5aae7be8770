// The units of the user paper size: 0.1 mm in the records, 0.01 inch on
// the inch display.
#include "basic.h"

namespace {

// A 64-bit result back into the 32-bit range of the records.
LONG ToLong(long long value) {
    if (value > 0x7FFFFFFFLL) return 0x7FFFFFFF;
    if (value < -0x7FFFFFFFLL - 1) return -0x7FFFFFFF - 1;
    return static_cast<LONG>(value);
}

}  // namespace

LONG TenthMmToHundredthInch(LONG value) {
    long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    long long inches = (magnitude * 100 + 253) / 254;
    return ToLong(value < 0 ? -inches : inches);
}

LONG HundredthInchToTenthMm(LONG value) {
    return ToLong(static_cast<long long>(value) * 254 / 100);
}

bool UserSizeInInches(PUICONTEXT context) {
    return context && context->ucDevMode && (context->ucDevMode->pd.pdUnitFlags & 0x80);
}
