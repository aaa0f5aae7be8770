// The driver's colour profiles. The printer they describe is invented: the
// device colours the graphics driver reports (red 0.67, 0.33; green 0.21,
// 0.71; blue 0.14, 0.08; white 0.3127, 0.3290) with one tone curve per
// destination, gamma = media + resolution + bits below; mode 1 matches
// perceptually with black-point compensation, mode 2 relative
// colorimetrically. None of the numbers is measured.
#include "driver_profiles.h"

#include <lcms2.h>

#include <fstream>
#include <memory>
#include <vector>

#include "icc.h"
#include "lcms_profile.h"
#include "modeldata.h"

namespace tqtools {
namespace {

// Indexed by the key's group, the next two tables by its resolution and bits; the three values are
// added to give one gamma.
constexpr double kMediaGamma[3] = {2.0, 1.9, 1.8};  // plain paper, media 2, other media
constexpr double kResolutionGamma[2] = {0.0, 0.1};  // finer dots spread more
constexpr double kBitsGamma[3] = {0.2, 0.1, 0.0};   // 1, 2 and 4 bits per colour

struct PipelineFree {
    void operator()(cmsPipeline* p) const { cmsPipelineFree(p); }
};
using PipelinePtr = std::unique_ptr<cmsPipeline, PipelineFree>;

ProfilePtr PrinterProfile(int index) {
    DestProfileKey k = DestProfileKeyOf(index);
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries{{0.67, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.14, 0.08, 1.0}};
    // Index 0 gives 2.0 + 0.0 + 0.2 = 2.2, and index 35 gives 1.8 + 0.1 + 0.0 = 1.9.
    double gamma = kMediaGamma[k.group] + kResolutionGamma[k.resolution] + kBitsGamma[k.bits];
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    if (!curve) return nullptr;
    // All three channels share one curve, so it is freed once, after the profile has taken its own
    // copy.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    ProfilePtr profile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return profile;
}

cmsHTRANSFORM MatchTransform(int index) {
    ProfilePtr srgb(cmsCreate_sRGBProfile());
    ProfilePtr printer = PrinterProfile(index);
    // Both profiles are closed on return. That is allowed because an lcms2 transform does not need
    // them once it is created. The caller owns the transform.
    if (!srgb || !printer) return nullptr;
    bool perceptual = DestProfileKeyOf(index).mode == 1;
    return cmsCreateTransform(
        srgb.get(), TYPE_RGB_8, printer.get(), TYPE_RGB_8,
        perceptual ? INTENT_PERCEPTUAL : INTENT_RELATIVE_COLORIMETRIC,
        cmsFLAGS_NOCACHE | (perceptual ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0));
}

// Grid node n (of 17, lcms2 spreads them over 0..65535) is the colour 16 * n.
int NodeValue(cmsUInt16Number v) {
    // Adding 32767 rounds to the nearest node: 4096 gives (65536 + 32767) / 65535 = 1, the colour
    // 16. The last node would be 256 and is held at 255.
    int n = (v * (ICC_NODES - 1) + 32767) / 65535;
    return n * 16 > 255 ? 255 : n * 16;
}

int SampleNode(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
    const BYTE rgb[3] = {static_cast<BYTE>(NodeValue(in[0])), static_cast<BYTE>(NodeValue(in[1])),
                         static_cast<BYTE>(NodeValue(in[2]))};
    BYTE matched[3];
    cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgb, matched, 1);
    // 257 spreads a byte over the full 16-bit range: 255 * 257 = 65535.
    for (int c = 0; c < 3; c++) out[c] = static_cast<cmsUInt16Number>(matched[c] * 257);
    return TRUE;
}

// Identity curves, the grid, identity curves; written as an 8-bit lut.
PipelinePtr GridPipeline(int index) {
    cmsHTRANSFORM xform = MatchTransform(index);
    if (!xform) return nullptr;
    PipelinePtr lut(cmsPipelineAlloc(nullptr, 3, 3));
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, ICC_NODES, 3, 3, nullptr);
    // lcms2 calls SampleNode once for each grid node, with the transform as cargo, so the
    // transform must live until sampling is done.
    bool ok = lut && clut && cmsStageSampleCLut16bit(clut, SampleNode, xform, 0) &&
              cmsPipelineInsertStage(lut.get(), cmsAT_END,
                                     cmsStageAllocToneCurves(nullptr, 3, nullptr)) &&
              cmsPipelineInsertStage(lut.get(), cmsAT_END, clut);
    // The pipeline owns the grid once it is inserted. Clearing the pointer prevents a second free
    // below, while a grid that never got in is still freed there.
    if (ok) clut = nullptr;
    ok = ok &&
         cmsPipelineInsertStage(lut.get(), cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    if (clut) cmsStageFree(clut);
    cmsDeleteTransform(xform);
    if (!ok) return nullptr;
    cmsPipelineSetSaveAs8bitsFlag(lut.get(), TRUE);
    return lut;
}

ProfilePtr DestProfile(int index) {
    PipelinePtr lut = GridPipeline(index);
    ProfilePtr profile(cmsCreateProfilePlaceholder(nullptr));
    if (!lut || !profile) return nullptr;
    cmsSetProfileVersion(profile.get(), 2.1);
    cmsSetDeviceClass(profile.get(), cmsSigOutputClass);
    cmsSetColorSpace(profile.get(), cmsSigRgbData);
    // The connection space is RGB as well, to agree with the three-in, three-out pipeline. The
    // BToA0 table thus maps source RGB straight to matched printer RGB.
    cmsSetPCS(profile.get(), cmsSigRgbData);
    std::string name = "Driver colour matching " + std::to_string(index);
    if (!DescribeProfile(profile.get(), name.c_str()) ||
        !cmsWriteTag(profile.get(), cmsSigBToA0Tag, lut.get()))
        return nullptr;
    return profile;
}

ProfilePtr SourceProfile() {
    ProfilePtr profile(cmsCreate_sRGBProfile());
    if (!profile) return nullptr;
    cmsSetProfileVersion(profile.get(), 2.1);
    if (!DescribeProfile(profile.get(), "Driver source colours (sRGB)")) return nullptr;
    return profile;
}

std::string Utf8Name(const std::u16string& name) { return std::string(name.begin(), name.end()); }

}  // namespace

DestProfileKey DestProfileKeyOf(int index) {
    // The index is 12 * group + 6 * (mode - 1) + 3 * resolution + bits. For example, 17 is group
    // 1, mode 1, resolution 1, bits 2. Three media groups make 0 to 35 the range that the gamma
    // tables can serve.
    return {index / 12, index / 6 % 2 + 1, index / 3 % 2, index % 3};
}

// The object owns the transform and frees it in its destructor. It uses the same MatchTransform
// that fills the profile grids, but matches every colour directly instead of through 17 nodes.
PrinterMatcher::PrinterMatcher(int index) : xform_(MatchTransform(index)) {}

PrinterMatcher::~PrinterMatcher() {
    if (xform_) cmsDeleteTransform(xform_);
}

void PrinterMatcher::Match(const BYTE* in, BYTE* out, size_t count) const {
    // The count is in pixels, and both buffers hold three bytes for each.
    cmsDoTransform(xform_, in, out, static_cast<cmsUInt32Number>(count));
}

bool WriteSourceProfile(const std::string& hostPath, std::string* error) {
    return SaveProfile(SourceProfile(), hostPath, error);
}

bool WriteDestProfile(int index, const std::string& hostPath, std::string* error) {
    return SaveProfile(DestProfile(index), hostPath, error);
}

bool WriteDriverProfiles(const ModelDataRow& row, const std::string& hostFolder,
                         std::string* error) {
    // Writing stops at the first failure, and files already written stay in the folder.
    if (!WriteSourceProfile(hostFolder + "/" + Utf8Name(row.sourceProfile), error)) return false;
    for (int i = 0; i < MDF_DEST_PROFILE_COUNT; i++)
        if (!WriteDestProfile(i, hostFolder + "/" + Utf8Name(DestProfileName(row, i)), error))
            return false;
    return true;
}

}  // namespace tqtools
