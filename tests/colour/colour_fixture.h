// A fresh root with its colour directory, profiles of the system's profile
// packages, and helpers to open profiles and make transforms.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icm.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace tqtest {

inline constexpr char kSrgbFile[] = "/usr/share/color/icc/sRGB.icc";
inline constexpr char kSwappedFile[] = "/usr/share/color/icc/colord/SwappedRedAndGreen.icc";
inline constexpr char kGrayFile[] = "/usr/share/color/icc/Gray.icc";
inline constexpr char kLabFile[] = "/usr/share/color/icc/ITULab.icc";

// The standard colour space as the driver describes it.
inline LOGCOLORSPACEW StandardSpace(LONG intent = LCS_GM_IMAGES) {
    LOGCOLORSPACEW cs{};
    cs.lcsSignature = LCS_SIGNATURE;
    cs.lcsVersion = 0x400;
    cs.lcsSize = sizeof cs;
    cs.lcsCSType = LCS_WINDOWS_COLOR_SPACE;
    cs.lcsIntent = intent;
    return cs;
}

class ColourTest : public RootTest {
protected:
    ColourTest() {
        winplat::MakeRootFolders();
        winplat::ResetColorControl();
    }
    ~ColourTest() override {
        winplat::ResetColorControl();
        EXPECT_EQ(winplat::LiveColorProfiles(), 0u);
        EXPECT_EQ(winplat::LiveColorTransforms(), 0u);
    }

    // Host path of a file in the colour directory.
    std::string ColourFile(const std::string& name) const {
        return root_.host("c/WINDOWS/system32/spool/drivers/color/" + name);
    }
    // Copies a host file into the colour directory under this name.
    void InstallProfile(const char* hostFile, const std::string& name) const {
        WriteHostFile(ColourFile(name), ReadHostFile(hostFile));
    }

    static HPROFILE OpenName(const std::u16string& name) {
        PROFILE p{PROFILE_FILENAME, const_cast<char16_t*>(name.c_str()),
                  static_cast<DWORD>((name.size() + 1) * sizeof(char16_t))};
        return OpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    }
    static HPROFILE OpenBytes(const std::string& bytes) {
        PROFILE p{PROFILE_MEMBUFFER, const_cast<char*>(bytes.data()),
                  static_cast<DWORD>(bytes.size())};
        return OpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    }
    static HPROFILE OpenHostFile(const char* hostFile) { return OpenBytes(ReadHostFile(hostFile)); }

    // A transform from the standard colour space to the profile of a host file.
    static HTRANSFORM TransformTo(const char* hostFile, DWORD flags = BEST_MODE) {
        HPROFILE dest = OpenHostFile(hostFile);
        if (!dest) return nullptr;
        LOGCOLORSPACEW cs = StandardSpace();
        HTRANSFORM xf = CreateColorTransformW(&cs, dest, nullptr, flags);
        CloseColorProfile(dest);
        return xf;
    }
};

}  // namespace tqtest
