// A decoder of the job and page attribute strings the graphics driver sends
// after the job header and after each page header. Numbers are big-endian;
// every part of the job string and every optional part of the page string
// starts with its tag, in a fixed order.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tqtest {

struct JobUserBlock {
    std::string name;  // 1 to 8 bytes
    std::string code;  // 0 to 8 bytes
    std::string time;  // YYYYMMDDhhmmss
};

struct JobAttributes {
    std::optional<WORD> memoryMB;      // "m"
    std::optional<BYTE> finishing;     // "s"
    std::optional<BYTE> planes;        // "p"
    bool wide = false;                 // "w"
    std::optional<JobUserBlock> user;  // "u"
    bool outputUnit = false;           // "U"
    bool sw = false;                   // "SW"
    std::optional<std::string> mark;   // "T": the tracking number
    bool duplexExtra = false;          // "R"
    bool reverse = false;              // "r"
    bool rotate = false;               // "d"
};

struct PageDuplex {
    BYTE binding;  // 1 to 3
    WORD margin1, margin2;
};

struct PageAttributes {
    BYTE saveToner = 0, reserved = 0, smoothing = 0, trueGray = 0, halftone = 0, paperForm = 0;
    WORD dimension1 = 0, dimension2 = 0;             // output size in the page's order
    std::optional<std::pair<WORD, WORD>> offsets;    // paper forms 3 and 4
    std::optional<std::pair<WORD, WORD>> paperSize;  // paper form 4
    bool ditherAlt = false;                          // "c"
    bool rotate = false;                             // "o"
    std::optional<PageDuplex> duplex;                // "d"
    std::optional<std::string> mark;                 // "T"
    bool blankBack = false;                          // "a" after a kept blank back's string
};

// Decode a whole string; false, with what is wrong, for bytes out of the
// format (an unknown or repeated tag, a part out of order, a length out of
// range, a short part, bytes left over).
bool ParseJobAttributes(const std::vector<BYTE>& bytes, JobAttributes* out, std::string* error);
bool ParsePageAttributes(const std::vector<BYTE>& bytes, PageAttributes* out, std::string* error);

}  // namespace tqtest
