// The colour profile the root preparation installs for the printer and
// associates with it: an invented RGB output profile of this family's
// printers, made from the device colours the graphics driver reports.
#pragma once

#include <string>

namespace tqtools {

// Its file name in the colour directory.
inline constexpr char16_t kPrinterProfileName[] = u"keslc_rgb.icm";

// The profile's description tag.
inline constexpr char kPrinterProfileDescription[] = "KESL-C colour page printer RGB";

// Writes the profile to a host file; false with the reason on failure.
bool WritePrinterProfile(const std::string& hostPath, std::string* error);

}  // namespace tqtools
