// The colour management functions of libwinplat, as one table for mscms.dll,
// which exports them under their own names: a module loaded by name finds
// them there, and every caller reaches the one state of libwinplat.
#pragma once

#include "icm.h"

namespace winplat::cms {

struct Entries {
    decltype(&::OpenColorProfileW) openColorProfileW;
    decltype(&::CloseColorProfile) closeColorProfile;
    decltype(&::IsColorProfileValid) isColorProfileValid;
    decltype(&::GetColorDirectoryW) getColorDirectoryW;
    decltype(&::CreateColorTransformW) createColorTransformW;
    decltype(&::DeleteColorTransform) deleteColorTransform;
    decltype(&::TranslateBitmapBits) translateBitmapBits;
};

DECLSPEC_EXPORT const Entries& ColorEntries();

}  // namespace winplat::cms
