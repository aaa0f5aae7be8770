// The constant tables of text output: the printer's resident fonts and the
// character-code tables that turn characters into their device codes.
#include <algorithm>

#include "textout.h"

namespace {

// Answers lookups over constant tables: a resident font by row or by code, the device byte of a
// special character, and the lead byte and mode for a character's high byte. The two font lookups
// share one table, so a row found by code can be passed on to fetch its record. The tests on
// single bytes use fixed ranges and no table. Nothing is changed at run time, so the calls need no
// order.
const RESIDENTFONT kResidentFonts[RESIDENT_FONTS] = {
    {0x0008, 0, 0x8000, u""},
    {0x0008, 0, 0x8000, u"\u660E\u671D"},
    {0x8008, 0, 0x9000, u"@\u660E\u671D"},
    {0x000C, 0, 0x8000, u"\uFF7A\uFF9E\uFF7C\uFF6F\uFF78"},
    {0x800C, 0, 0x9000, u"@\uFF7A\uFF9E\uFF7C\uFF6F\uFF78"},
    {0x0000, 0, 0x8100, u"P\u660E\u671D"},
    {0x8000, 0, 0x9100, u"@P\u660E\u671D"},
    {0x0004, 0, 0x8100, u"P\uFF7A\uFF9E\uFF7C\uFF6F\uFF78"},
    {0x8004, 0, 0x9100, u"@P\uFF7A\uFF9E\uFF7C\uFF6F\uFF78"},
    {0x0010, 0, 0x0100, u"Times new roman"},
    {0x0011, 0, 0x0101, u"Times new roman(Bold)"},
    {0x0012, 0, 0x0110, u"Times new roman(Italic)"},
    {0x0013, 0, 0x0111, u"Times new roman(Bold Italic)"},
    {0x0014, 0, 0x0100, u"Arial"},
    {0x0015, 0, 0x0101, u"Arial(Bold)"},
    {0x0016, 0, 0x0110, u"Arial(Italic)"},
    {0x0017, 0, 0x0111, u"Arial(Bold Italic)"},
    {0x0018, 0, 0x0100, u"Courier"},
    {0x0019, 0, 0x0101, u"Courier(Bold)"},
    {0x001A, 0, 0x0110, u"Courier(Italic)"},
    {0x001B, 0, 0x0111, u"Courier(Bold Italic)"},
    {0x0020, 0, 0x0100, u"Wingdings"},
    {0x0024, 0, 0x0100, u"Symbol"},
    {0x0028, 0, 0x0100, u"Century"},
};

struct SPECIALCHAR {
    BYTE bCode;
    WCHAR wc;
};

// The code-page-1252 assignments of 0x80-0x9F, sorted by character; the
// unassigned 0x81, 0x8D, 0x8F, 0x90, 0x9D and 0x80, 0x8E, 0x9E map to the
// control characters of the same value.
const SPECIALCHAR kSpecialChars[32] = {
    {0x80, 0x0080}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8E, 0x008E}, {0x8F, 0x008F}, {0x90, 0x0090},
    {0x9D, 0x009D}, {0x9E, 0x009E}, {0x8C, 0x0152}, {0x9C, 0x0153}, {0x8A, 0x0160}, {0x9A, 0x0161},
    {0x9F, 0x0178}, {0x83, 0x0192}, {0x88, 0x02C6}, {0x98, 0x02DC}, {0x96, 0x2013}, {0x97, 0x2014},
    {0x91, 0x2018}, {0x92, 0x2019}, {0x82, 0x201A}, {0x93, 0x201C}, {0x94, 0x201D}, {0x84, 0x201E},
    {0x86, 0x2020}, {0x87, 0x2021}, {0x95, 0x2022}, {0x85, 0x2026}, {0x89, 0x2030}, {0x8B, 0x2039},
    {0x9B, 0x203A}, {0x99, 0x2122},
};

// Block map modes: every low byte, or only low bytes below 0x50.
constexpr WORD kAllLow = 0x80;
constexpr WORD kLowBelow50 = 0x40;

// A stretch of consecutive high bytes, both ends included; the lead byte rises by one with each
// high byte.
struct BLOCKRUN {
    BYTE firstHigh, lastHigh, firstLead;
    WORD mode;
};

// The runs do not overlap, and together they give each lead byte that IsLeadByte accepts to
// exactly one high byte.
const BLOCKRUN kBlockRuns[] = {
    {0x00, 0x06, 0x81, kAllLow},     {0x09, 0x0E, 0x88, kAllLow}, {0x10, 0x10, 0x8E, kAllLow},
    {0x1E, 0x1E, 0x8F, kAllLow},     {0x1F, 0x1F, 0x90, kAllLow}, {0x20, 0x27, 0x91, kAllLow},
    {0x30, 0x33, 0x99, kAllLow},     {0xE0, 0xE0, 0x9F, kAllLow}, {0xE1, 0xF9, 0xE0, kAllLow},
    {0xFA, 0xFA, 0x9D, kLowBelow50}, {0xFB, 0xFE, 0xF9, kAllLow}, {0xFF, 0xFF, 0x9E, kAllLow},
};

}  // namespace

// Null outside the table, so the -1 of a failed ResidentRowOfCode may be passed straight in.
const RESIDENTFONT* ResidentFont(int row) {
    return row >= 0 && row < RESIDENT_FONTS ? &kResidentFonts[row] : nullptr;
}

// Rows are tried from the top: where several share a code, the lowest one is returned.
int ResidentRowOfCode(WORD wCode) {
    for (int i = 0; i < RESIDENT_FONTS; i++)
        if (kResidentFonts[i].wCode == wCode) return i;
    return -1;
}

BYTE SpecialCharByte(WCHAR c) {
    // A binary search, so the table must stay sorted by wc and hi must stay its last index. For
    // 0x2014 it probes entries 15, 23, 19 and 17 and returns 0x97.
    int lo = 0, hi = 31;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (kSpecialChars[mid].wc == c) return kSpecialChars[mid].bCode;
        if (kSpecialChars[mid].wc < c)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // No entry has byte 0, so 0 can only mean that the character is not in the table.
    return 0;
}

// The lead-byte ranges of Shift-JIS.
BOOL IsLeadByte(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Overlaps IsLeadByte: 0x81 to 0x9F and 0xF0 pass both tests.
BOOL HasRefusedDeviceCode(BYTE b) {
    return b == 0x7F || (b >= 0x80 && b <= 0xA0) || b == 0xF0 || b == 0xFF;
}

WORD BlockMapEntry(BYTE high) {
    for (const BLOCKRUN& r : kBlockRuns)
        if (high >= r.firstHigh && high <= r.lastHigh)
            return static_cast<WORD>((r.firstLead + (high - r.firstHigh)) << 8 | r.mode);
    return 0;
}
