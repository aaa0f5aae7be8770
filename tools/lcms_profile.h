// Small pieces shared by the commands that make colour profiles with lcms2.
#pragma once

#include <lcms2.h>

#include <memory>
#include <string>

namespace tqtools {

struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;

// Writes the description tag and a copyright tag saying the data is invented.
bool DescribeProfile(cmsHPROFILE profile, const char* description);

// Saves a profile to a host file; false with *error set when the profile is
// null, cannot be serialised or the file cannot be written.
bool SaveProfile(const ProfilePtr& profile, const std::string& hostPath, std::string* error);

}  // namespace tqtools
