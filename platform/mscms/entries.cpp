/*
 * Hands out one constant table of colour functions, filled by position and so in the member order
 * of Entries.
 */
#include "mscms/entries.h"

namespace winplat::cms {

const Entries& ColorEntries() {
    static const Entries entries{
        ::OpenColorProfileW,   ::CloseColorProfile,     ::IsColorProfileValid,
        ::GetColorDirectoryW,  ::CreateColorTransformW, ::DeleteColorTransform,
        ::TranslateBitmapBits,
    };
    return entries;
}

}  // namespace winplat::cms
