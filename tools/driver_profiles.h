// The driver's own colour profiles, made with lcms2. The source profile is
// sRGB as a matrix and tone-curve profile. Each destination profile holds
// under "B2A0" an 8-bit lut with identity curves and a 17-point grid whose
// node n stands for input 16 * n (255 for node 16): the sRGB colour matched
// to an invented printer (see driver_profiles.cpp).
#pragma once

#include <windows.h>

#include <string>

#include "model_data.h"

namespace tqtools {

// What destination profile 'index' of the model data file serves:
// index = ((group * 2 + mode - 1) * 2 + resolution) * 3 + bits.
struct DestProfileKey {
    int group;       // 0 plain paper, 1 media 2, 2 any other media
    int mode;        // colour-matching mode 1 or 2
    int resolution;  // 0 at 300 dpi, 1 otherwise
    int bits;        // 0 for 1 bit per colour, 1 for 2 bits, 2 for 4 bits
};
DestProfileKey DestProfileKeyOf(int index);

// The invented printer's colour for an sRGB colour under destination
// profile 'index' (0 to 35), as lcms2 matches it without a grid.
class PrinterMatcher {
public:
    explicit PrinterMatcher(int index);
    ~PrinterMatcher();
    PrinterMatcher(const PrinterMatcher&) = delete;
    PrinterMatcher& operator=(const PrinterMatcher&) = delete;
    bool ok() const { return xform_ != nullptr; }
    // count colours of R G B bytes.
    void Match(const BYTE* in, BYTE* out, size_t count = 1) const;

private:
    void* xform_;
};

bool WriteSourceProfile(const std::string& hostPath, std::string* error);
bool WriteDestProfile(int index, const std::string& hostPath, std::string* error);
// Writes a model's source profile and its 36 destination profiles, under
// the names its model data file gives them, into a host folder.
bool WriteDriverProfiles(const ModelDataRow& row, const std::string& hostFolder,
                         std::string* error);

}  // namespace tqtools
