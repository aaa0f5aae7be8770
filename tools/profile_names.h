// File names of the driver's own colour profiles, as the model data file
// names them and the driver directory holds them: one source profile and
// 36 destination profiles chosen by media group, colour-matching mode,
// resolution and bits per colour.
#pragma once

#include <string>

#include "modeldata.h"

namespace tqtools {

inline constexpr char16_t kSourceProfileName[] = u"tqsrgb.icm";

// The destination index of the model data file:
// ((group * 2 + mode - 1) * 2 + resolution) * 3 + bits.
struct DestProfileKey {
    int group;       // 0 plain paper, 1 media 2, 2 any other media
    int mode;        // colour-matching mode 1 or 2
    int resolution;  // 0 at 300 dpi, 1 otherwise
    int bits;        // 0 for 1 bit per colour, 1 for 2 bits, 2 for 4 bits
};

inline DestProfileKey DestProfileKeyOf(int index) {
    return {index / 12, index / 6 % 2 + 1, index / 3 % 2, index % 3};
}

// "tqd" and the four digits of the key, e.g. "tqd0102.icm".
inline std::u16string DestProfileName(int index) {
    DestProfileKey k = DestProfileKeyOf(index);
    std::u16string name = u"tqd";
    for (int digit : {k.group, k.mode, k.resolution, k.bits})
        name += static_cast<char16_t>(u'0' + digit);
    return name + u".icm";
}

}  // namespace tqtools
