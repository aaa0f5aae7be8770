// The printer's colour profile: a matrix and tone-curve RGB profile of the
// output class with the chromaticities the driver's GDIINFO gives for the
// device (in units of 1/10000):
//
//   red (6700, 3300)  green (2100, 7100)  blue (1400, 800)  white (3127, 3290)
//
// and a gamma of 2.0 on each channel. The numbers describe no measured
// printer; they let the system's colour management run a real profile.
#include "printer_profile.h"

#include <lcms2.h>

#include <fstream>
#include <memory>
#include <vector>

namespace tqtools {
namespace {

constexpr double kScale = 10000.0;
constexpr double kGamma = 2.0;

struct Chroma {
    double x, y;
};
constexpr Chroma kRed{6700, 3300}, kGreen{2100, 7100}, kBlue{1400, 800}, kWhite{3127, 3290};

cmsCIExyY XyY(const Chroma& c) { return {c.x / kScale, c.y / kScale, 1.0}; }

struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;

bool WriteText(cmsHPROFILE profile, cmsTagSignature tag, const char* text) {
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    bool ok = mlu && cmsMLUsetASCII(mlu, "en", "US", text) && cmsWriteTag(profile, tag, mlu);
    if (mlu) cmsMLUfree(mlu);
    return ok;
}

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
    if (!WriteText(profile.get(), cmsSigProfileDescriptionTag, kPrinterProfileDescription) ||
        !WriteText(profile.get(), cmsSigCopyrightTag, "No copyright, invented data"))
        return nullptr;
    return profile;
}

}  // namespace

bool WritePrinterProfile(const std::string& hostPath, std::string* error) {
    ProfilePtr profile = MakeProfile();
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size)) {
        *error = "cannot make the printer's colour profile";
        return false;
    }
    std::vector<char> bytes(size);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) {
        *error = "cannot make the printer's colour profile";
        return false;
    }
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        *error = "cannot write " + hostPath;
        return false;
    }
    return true;
}

}  // namespace tqtools
