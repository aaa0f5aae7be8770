// The printer's colour profile: a matrix and tone-curve RGB profile of the
// output class with the chromaticities the driver's GDIINFO gives for the
// device (in units of 1/10000):
//
//   red (6700, 3300)  green (2100, 7100)  blue (1400, 800)  white (3127, 3290)
//
// and a gamma of 2.0 on each channel. The numbers describe no measured
// printer; they let the system's colour management run a real profile.
#include "printer_profile.h"

#include "lcms_profile.h"

#include <lcms2.h>

namespace tqtools {
namespace {

constexpr double kScale = 10000.0;
constexpr double kGamma = 2.0;

struct Chroma {
    double x, y;
};
constexpr Chroma kRed{6700, 3300}, kGreen{2100, 7100}, kBlue{1400, 800}, kWhite{3127, 3290};

cmsCIExyY XyY(const Chroma& c) { return {c.x / kScale, c.y / kScale, 1.0}; }

ProfilePtr MakeProfile() {
    cmsCIExyY white = XyY(kWhite);
    cmsCIExyYTRIPLE primaries{XyY(kRed), XyY(kGreen), XyY(kBlue)};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, kGamma);
    if (!gamma) return nullptr;
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    ProfilePtr profile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(gamma);
    if (!profile) return nullptr;
    cmsSetDeviceClass(profile.get(), cmsSigOutputClass);
    if (!DescribeProfile(profile.get(), kPrinterProfileDescription)) return nullptr;
    return profile;
}

}  // namespace

bool WritePrinterProfile(const std::string& hostPath, std::string* error) {
    return SaveProfile(MakeProfile(), hostPath, error);
}

}  // namespace tqtools
