/*
 * Gives a profile its text tags and writes it to disk. Callers describe the profile first, since
 * saving serialises the tags it holds at that moment.
 */
#include "lcms_profile.h"

#include <fstream>
#include <vector>

namespace tqtools {
namespace {

// The profile keeps its own copy of the tag, so the text object is freed here whether or not the
// write succeeded.
bool WriteText(cmsHPROFILE profile, cmsTagSignature tag, const char* text) {
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    bool ok = mlu && cmsMLUsetASCII(mlu, "en", "US", text) && cmsWriteTag(profile, tag, mlu);
    if (mlu) cmsMLUfree(mlu);
    return ok;
}

}  // namespace

bool DescribeProfile(cmsHPROFILE profile, const char* description) {
    return WriteText(profile, cmsSigProfileDescriptionTag, description) &&
           WriteText(profile, cmsSigCopyrightTag, "No copyright, invented data");
}

bool SaveProfile(const ProfilePtr& profile, const std::string& hostPath, std::string* error) {
    cmsUInt32Number size = 0;
    std::vector<char> bytes;
    // The first call, without a buffer, only reports the size; the second fills the buffer. An
    // empty vector stands for failure of either.
    if (profile && cmsSaveProfileToMem(profile.get(), nullptr, &size)) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) bytes.clear();
    }
    if (bytes.empty()) {
        *error = "cannot make the colour profile " + hostPath;
        return false;
    }
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(size));
    // Closed before the test so that a failed flush is also reported.
    out.close();
    if (!out) {
        *error = "cannot write " + hostPath;
        return false;
    }
    return true;
}

}  // namespace tqtools
