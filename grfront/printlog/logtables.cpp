// The print log's tables: colour, input-tray and media codes of the
// settings, and the paper classes the page counts are kept by.
#include <iterator>

#include "printlog.h"

namespace {

// Lookup compares value for equality, while LogColorCode uses it as a bit mask.
struct CodeRow {
    DWORD value;
    DWORD code;
};

// Bits of pdColorPlanes and the code bit each gives.
constexpr CodeRow kPlaneBits[] = {{0x08, 1}, {0x01, 2}, {0x02, 4}, {0x04, 8}};

// Different types may share a code, as 258 and 259 do; a type not listed gets 1 from LogMediaCode.
constexpr CodeRow kMediaCodes[] = {{1, 1},     {260, 2},   {258, 4},   {259, 4},
                                   {2, 16},    {257, 32},  {263, 32},  {272, 257},
                                   {273, 272}, {274, 288}, {276, 288}, {275, 260}};

// Trays whose code does not depend on pdSourceOption.
constexpr CodeRow kTrayCodes[] = {
    {DRVSRC_AUTO, 0}, {DRVSRC_TRAY1, 1}, {DRVSRC_OPTTRAY1, 2}, {DRVSRC_OPTTRAY2, 3}};

constexpr DWORD kTrayOther = 100;
constexpr DWORD kSourceOther = 0x10, kSourceFirst = 0x01;
constexpr DWORD kSourceHigh = 0x40, kSourceLow = 0x80;

// Rows with paper 0 are skipped by the search in LogPaperClass.
struct PaperClass {
    const char* name;
    SHORT paper;  // 0: no paper code of its own
};

// A row's index is the class number that the page counts are kept by, so moving a row changes the
// meaning of the counts and must be matched in kClass12x18, kClass13x19 and PLOG_CLASS_UNKNOWN.
constexpr PaperClass kClasses[PLOG_CLASS_COUNT] = {
    {"[A0]", 0},
    {"[A1]", 0},
    {"[A2]", 66},
    {"[A3]", DMPAPER_A3},
    {"[A4]", DMPAPER_A4},
    {"[A5]", DMPAPER_A5},
    {"[A6]", 70},
    {"[B1JIS]", 0},
    {"[B2JIS]", 0},
    {"[B3JIS]", 0},
    {"[B4JIS]", DMPAPER_B4},
    {"[B5JIS]", DMPAPER_B5},
    {"[B6JIS]", DMPAPER_B6},
    {"[JapanesePostCard]", 43},
    {"[11x17inch]", DMPAPER_TABLOID},
    {"[8.5x11inch]", DMPAPER_LETTER},
    {"[8.5x14inch]", DMPAPER_LEGAL},
    {"[5.5x8.5inch]", DMPAPER_STATEMENT},
    {"[7.25x10.5inch]", DMPAPER_EXECUTIVE},
    {"[8x13inch]", DRVPAPER_8X13},
    {"[8.25x13inch]", DRVPAPER_8_25X13},
    {"[8.5x13inch]", DMPAPER_FOLIO},
    {"[Unknown]", 0},
    {"[12x18inch]", 0},  // 257 when the version word is non-zero
    {"[13x19inch]", 0},  // 667 likewise
};
constexpr DWORD kClass12x18 = 23, kClass13x19 = 24;

DWORD Lookup(const CodeRow* rows, size_t n, DWORD value, DWORD fallback) {
    for (size_t i = 0; i < n; i++)
        if (rows[i].value == value) return rows[i].code;
    return fallback;
}

}  // namespace

// Plane bits 0x09 give 1 | 2 = 3. A job that is not colour gives 1, the same as colour with only
// 0x08; colour with none of the four bits gives 0.
DWORD LogColorCode(const DRVDEVMODE* pdm) {
    if (pdm->dm.dmColor != DMCOLOR_COLOR) return 1;
    DWORD code = 0;
    for (const CodeRow& r : kPlaneBits)
        if (pdm->pd.pdColorPlanes & r.value) code |= r.code;
    return code;
}

// Option 0x11 turns DRVSRC_OPTTRAY3 into 100 but leaves DRVSRC_OPTTRAY4 at 5; option 0x10 does the
// reverse, giving 4 and 100.
DWORD LogTrayCode(const DRVDEVMODE* pdm) {
    DWORD option = pdm->pd.pdSourceOption;
    bool other = option & kSourceOther, first = option & kSourceFirst;
    switch (pdm->dm.dmDefaultSource) {
    case DRVSRC_OPTTRAY3: return other && first ? kTrayOther : 4;
    case DRVSRC_OPTTRAY4: return other && !first ? kTrayOther : 5;
    // kSourceHigh is tested first, so 0xC0 gives 254.
    case DRVSRC_BYPASS: return option & kSourceHigh ? 254 : option & kSourceLow ? 255 : 0;
    default:
        // The cast keeps a negative source from being sign-extended to a DWORD before the
        // comparison.
        return Lookup(kTrayCodes, std::size(kTrayCodes), static_cast<WORD>(pdm->dm.dmDefaultSource),
                      0);
    }
}

DWORD LogMediaCode(const DRVDEVMODE* pdm) {
    return Lookup(kMediaCodes, std::size(kMediaCodes), pdm->pd.pdMediaType, 1);
}

// A single row or column gives 1 and a grid gives 2, so 2 x 1 is 1 and 2 x 2 is 2.
DWORD LogNupCode(const DRVDEVMODE* pdm) {
    if (!pdm->pd.pdNupOn) return 0;
    return pdm->pd.pdNupColumns == 1 || pdm->pd.pdNupRows == 1 ? 1 : 2;
}

// The accepted modes are their own sheet factor; the 1 for the others makes CountPageEnd count a
// plain page.
DWORD LogPosterFactor(const DRVDEVMODE* pdm) {
    BYTE mode = pdm->pd.pdPosterMode;
    return mode == 2 || mode == 4 || mode == 8 || mode == 9 ? mode : 1;
}

// The two version-dependent sizes are tested first because their rows hold paper 0 and the loop
// cannot find them. Without the non-zero test in the loop, paper 0 would match the first row.
DWORD LogPaperClass(SHORT paper, DWORD versionWord) {
    if (versionWord && paper == DRVPAPER_12X18) return kClass12x18;
    if (versionWord && paper == DRVPAPER_13X19) return kClass13x19;
    for (DWORD i = 0; i < PLOG_CLASS_COUNT; i++)
        if (kClasses[i].paper && kClasses[i].paper == paper) return i;
    return PLOG_CLASS_UNKNOWN;
}

LPCSTR LogPaperClassName(DWORD index) {
    return kClasses[index < PLOG_CLASS_COUNT ? index : PLOG_CLASS_UNKNOWN].name;
}
