// Colour transforms from a logical colour space to a destination profile,
// optionally through a target profile, built by lcms2 once for 8-bit
// channels in their natural order; the bitmap formats are unpacked to it.
#include <algorithm>
#include <new>

#include "mscms/cms.h"

namespace winplat::cms {
namespace {

constexpr DWORD kQualityMask = 0x0000FFFF;
constexpr DWORD kKnownOptions = ENABLE_GAMUT_CHECKING | USE_RELATIVE_COLORIMETRIC | FAST_TRANSLATE;

BOOL CloseTransformObject(void* object) {
    delete static_cast<Transform*>(object);
    return TRUE;
}

// A calibrated RGB space: the endpoints are the XYZ of full red, green and
// blue in 2.30 fixed point, their sum the white; the gammas are 8.8 fixed
// point shifted left by 8, that is 16.16. NULL for endpoints or gammas that
// describe no colour space (a zero gamma, a primary of no light, primaries
// that do not span the colours).
cmsHPROFILE CalibratedProfile(const LOGCOLORSPACEW& cs) {
    const CIEXYZ* ends[3] = {&cs.lcsEndpoints.ciexyzRed, &cs.lcsEndpoints.ciexyzGreen,
                             &cs.lcsEndpoints.ciexyzBlue};
    const DWORD gammas[3] = {cs.lcsGammaRed, cs.lcsGammaGreen, cs.lcsGammaBlue};
    cmsCIEXYZ white{0, 0, 0};
    cmsCIExyY primary[3];
    for (int c = 0; c < 3; c++) {
        cmsCIEXYZ xyz{ends[c]->ciexyzX / 1073741824.0, ends[c]->ciexyzY / 1073741824.0,
                      ends[c]->ciexyzZ / 1073741824.0};
        if (xyz.X + xyz.Y + xyz.Z <= 0 || gammas[c] == 0) return nullptr;
        cmsXYZ2xyY(&primary[c], &xyz);
        white.X += xyz.X, white.Y += xyz.Y, white.Z += xyz.Z;
    }
    cmsCIExyY whiteXyY;
    cmsXYZ2xyY(&whiteXyY, &white);
    cmsToneCurve* curves[3] = {};
    for (int c = 0; c < 3; c++) curves[c] = cmsBuildGamma(nullptr, gammas[c] / 65536.0);
    cmsHPROFILE p = nullptr;
    if (curves[0] && curves[1] && curves[2]) {
        cmsCIExyYTRIPLE triple{primary[0], primary[1], primary[2]};
        p = cmsCreateRGBProfile(&whiteXyY, &triple, curves);
    }
    for (cmsToneCurve* t : curves)
        if (t) cmsFreeToneCurve(t);
    return p;
}

cmsHPROFILE SourceProfile(const LOGCOLORSPACEW& cs) {
    return cs.lcsCSType == LCS_CALIBRATED_RGB ? CalibratedProfile(cs) : cmsCreate_sRGBProfile();
}

// ERROR_SUCCESS for a logical colour space the transforms accept: the
// standard colour space under either of its names, or a calibrated RGB
// space.
DWORD CheckColorSpace(const LOGCOLORSPACEW* cs) {
    if (!cs || cs->lcsSignature != LCS_SIGNATURE || cs->lcsVersion != 0x400 ||
        cs->lcsSize != sizeof(LOGCOLORSPACEW))
        return ERROR_INVALID_PARAMETER;
    if (cs->lcsCSType == LCS_sRGB || cs->lcsCSType == LCS_WINDOWS_COLOR_SPACE) return ERROR_SUCCESS;
    if (cs->lcsCSType != LCS_CALIBRATED_RGB) return ERROR_NOT_SUPPORTED;
    cmsHPROFILE calibrated = CalibratedProfile(*cs);
    if (!calibrated) return ERROR_INVALID_PARAMETER;
    cmsCloseProfile(calibrated);
    return ERROR_SUCCESS;
}

DWORD CheckFlags(DWORD flags) {
    DWORD quality = flags & kQualityMask;
    if (quality > BEST_MODE || (flags & ~kQualityMask & ~kKnownOptions)) return ERROR_INVALID_FLAGS;
    return ERROR_SUCCESS;
}

// The ICC intent of a logical colour space's intent; other values render
// perceptually.
cmsUInt32Number IccIntent(LONG lcsIntent) {
    switch (lcsIntent) {
    case LCS_GM_BUSINESS: return INTENT_SATURATION;
    case LCS_GM_GRAPHICS: return INTENT_RELATIVE_COLORIMETRIC;
    case LCS_GM_ABS_COLORIMETRIC: return INTENT_ABSOLUTE_COLORIMETRIC;
    default: return INTENT_PERCEPTUAL;
    }
}

cmsUInt32Number LcmsFlags(DWORD flags) {
    cmsUInt32Number out = cmsFLAGS_NOCACHE;  // the one-pixel cache is not shared safely
    switch (flags & kQualityMask) {
    case BEST_MODE: return out | cmsFLAGS_HIGHRESPRECALC;
    case PROOF_MODE: return out | cmsFLAGS_LOWRESPRECALC;
    default: return out;
    }
}

cmsUInt32Number NaturalFormat(Space space) {
    switch (space) {
    case Space::Rgb: return TYPE_RGB_8;
    case Space::Cmyk: return TYPE_CMYK_8;
    default: return TYPE_GRAY_8;
    }
}

// The lcms2 transform source -> destination, or for proofing source ->
// target, then target -> destination in the proofing intent. The profiles
// are locked while lcms2 reads their tags.
cmsHTRANSFORM BuildTransform(const LOGCOLORSPACEW& cs, Profile* dest, Profile* target, DWORD flags,
                             Space output) {
    cmsHPROFILE source = SourceProfile(cs);
    if (!source) return nullptr;
    std::unique_lock<std::mutex> destLock(dest->lock, std::defer_lock), targetLock;
    if (target && target != dest) {
        targetLock = std::unique_lock<std::mutex>(target->lock, std::defer_lock);
        std::lock(destLock, targetLock);  // in one order, whichever comes first
    } else {
        destLock.lock();
    }
    const cmsUInt32Number intent = IccIntent(cs.lcsIntent);
    const cmsUInt32Number proof = flags & USE_RELATIVE_COLORIMETRIC ? INTENT_RELATIVE_COLORIMETRIC
                                                                    : INTENT_ABSOLUTE_COLORIMETRIC;
    cmsHPROFILE chain[4] = {source, dest->lcms};
    cmsUInt32Number intents[4] = {intent, intent};
    cmsUInt32Number count = 2;
    if (target) {
        cmsHPROFILE proofChain[4] = {source, target->lcms, target->lcms, dest->lcms};
        cmsUInt32Number proofIntents[4] = {intent, intent, proof, proof};
        std::copy(proofChain, proofChain + 4, chain);
        std::copy(proofIntents, proofIntents + 4, intents);
        count = 4;
    }
    cmsBool bpc[4] = {FALSE, FALSE, FALSE, FALSE};
    cmsFloat64Number adaptation[4] = {1, 1, 1, 1};
    cmsHTRANSFORM xf =
        cmsCreateExtendedTransform(nullptr, count, chain, bpc, intents, adaptation, nullptr, 0,
                                   TYPE_RGB_8, NaturalFormat(output), LcmsFlags(flags));
    cmsCloseProfile(source);
    return xf;
}

// The destination or target profile behind a handle, checked.
DWORD UsableProfile(const HandleHold& hold) {
    if (!hold) return ERROR_INVALID_HANDLE;
    return hold.as<Profile>()->valid ? ERROR_SUCCESS : ERROR_INVALID_PROFILE;
}

}  // namespace

const HandleKind kTransformKind{"colour transform", CloseTransformObject, false};

Transform::~Transform() {
    if (lcms) cmsDeleteTransform(lcms);
}

}  // namespace winplat::cms

using namespace winplat;
using namespace winplat::cms;

WINBASEAPI HTRANSFORM WINAPI CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace,
                                                   HPROFILE hDestProfile, HPROFILE hTargetProfile,
                                                   DWORD dwFlags) {
    if (CallFails("CreateColorTransformW")) return nullptr;
    DWORD error = CheckColorSpace(pLogColorSpace);
    if (error == ERROR_SUCCESS) error = CheckFlags(dwFlags);
    if (error != ERROR_SUCCESS) return FailHandle(error);
    HandleHold dest(hDestProfile, &kProfileKind);
    HandleHold target(hTargetProfile, &kProfileKind);
    error = UsableProfile(dest);
    if (error == ERROR_SUCCESS && hTargetProfile) error = UsableProfile(target);
    if (error != ERROR_SUCCESS) return FailHandle(error);
    Space output = SpaceOf(dest.as<Profile>()->lcms);
    if (output == Space::Other) return FailHandle(ERROR_NOT_SUPPORTED);
    auto* transform = new (std::nothrow) Transform;
    if (!transform) return FailHandle(ERROR_NOT_ENOUGH_MEMORY);
    transform->output = output;
    transform->lcms =
        BuildTransform(*pLogColorSpace, dest.as<Profile>(), target.as<Profile>(), dwFlags, output);
    if (!transform->lcms) {
        delete transform;
        return FailHandle(ERROR_INVALID_PROFILE);
    }
    HANDLE h = AddHandle(&kTransformKind, transform);
    if (!h) {
        delete transform;
        return nullptr;
    }
    if (!AddTransformRecord(h, *pLogColorSpace, dwFlags, hTargetProfile != nullptr)) {
        CloseHandleOf(h, &kTransformKind);
        return FailHandle(ERROR_NOT_ENOUGH_MEMORY);
    }
    return h;
}

WINBASEAPI BOOL WINAPI DeleteColorTransform(HTRANSFORM hxform) {
    if (CallFails("DeleteColorTransform")) return FALSE;
    if (!CloseHandleOf(hxform, &kTransformKind)) return FALSE;
    DropTransformRecord(hxform);
    return TRUE;
}
