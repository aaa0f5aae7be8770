// mscms.dll loaded by name from the system directory: its functions reach
// the platform's one state. Hidden exports, call faults and printers'
// associated profiles.
#include <filesystem>

#include "colour/colour_fixture.h"

namespace {

using tqtest::ColourTest;

// Checks the colour functions both through a loaded mscms.dll and by direct calls, and expects the
// two routes to see the same profiles, transforms and translations. The module tests first copy
// the library into the root's system directory, then look functions up by name. The fault test
// runs directly over this same list of names, so a name added here is looked up in the module and
// also needs a branch in that test's lambda. The last test covers only the platform's list of
// profiles per printer.
constexpr const char* kFunctions[] = {
    "OpenColorProfileW",     "IsColorProfileValid",  "CloseColorProfile",   "GetColorDirectoryW",
    "CreateColorTransformW", "DeleteColorTransform", "TranslateBitmapBits",
};

template <typename F>
F Proc(HMODULE m, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

class ModuleTest : public ColourTest {
protected:
    void InstallModule() const {
        std::error_code ec;
        std::filesystem::copy_file(std::string(TQ_MODULE_DIR) + "/mscms.dll",
                                   root_.host("c/WINDOWS/system32/mscms.dll"), ec);
        // The assertion leaves only this helper; the calling test runs on and then stops where the
        // module fails to load.
        ASSERT_FALSE(ec) << ec.message();
    }
    // Hidden exports are restored here too, because a failed assertion can end a test before its
    // own ShowAllExports call.
    ~ModuleTest() override { winplat::ShowAllExports(); }
};

TEST_F(ModuleTest, LoadedByNameItSharesThePlatformsState) {
    InstallModule();
    HMODULE m = LoadLibraryW(u"MSCMS.DLL");
    ASSERT_NE(m, nullptr) << GetLastError();
    for (const char* name : kFunctions) EXPECT_NE(GetProcAddress(m, name), nullptr) << name;

    auto open = Proc<decltype(&OpenColorProfileW)>(m, "OpenColorProfileW");
    auto create = Proc<decltype(&CreateColorTransformW)>(m, "CreateColorTransformW");
    auto translate = Proc<decltype(&TranslateBitmapBits)>(m, "TranslateBitmapBits");
    std::string bytes = tqtest::ReadHostFile(tqtest::kSwappedFile);
    PROFILE p{PROFILE_MEMBUFFER, bytes.data(), static_cast<DWORD>(bytes.size())};
    HPROFILE h = open(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(winplat::LiveColorProfiles(), 1u);
    LOGCOLORSPACEW cs = tqtest::StandardSpace();
    HTRANSFORM xf = create(&cs, h, nullptr, BEST_MODE);
    ASSERT_NE(xf, nullptr);
    // Made through the module, closed directly.
    EXPECT_TRUE(CloseColorProfile(h));
    BYTE px[4] = {255, 0, 0, 0};
    // Source and destination are the same buffer, so the pixel is translated in place. Red is
    // px[0] in this format, and the swapped profile moves its full value to green in px[1].
    EXPECT_TRUE(translate(xf, px, BM_xBGRQUADS, 1, 1, 0, px, BM_xBGRQUADS, 0, nullptr, 0));
    EXPECT_LE(px[0], 1);
    EXPECT_GE(px[1], 254);
    // The translation went through the module's pointer, yet the directly called platform log
    // holds it.
    ASSERT_EQ(winplat::ColorTranslations().size(), 1u);
    EXPECT_TRUE(DeleteColorTransform(xf));
    EXPECT_TRUE(FreeLibrary(m));
}

TEST_F(ModuleTest, HiddenExportsAndAMissingModule) {
    SetLastError(0xdeadbeef);
    // This has to run before InstallModule, while the system directory still lacks the file.
    EXPECT_EQ(LoadLibraryW(u"MSCMS.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    InstallModule();
    winplat::HideExport(u"MSCMS.dll", "TranslateBitmapBits");
    HMODULE m = LoadLibraryW(u"mscms.dll");
    ASSERT_NE(m, nullptr);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetProcAddress(m, "TranslateBitmapBits"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_NE(GetProcAddress(m, "DeleteColorTransform"), nullptr);
    // The module stays loaded here, so the next lookup shows that hiding applies when a name is
    // looked up and not when the library is loaded.
    winplat::ShowAllExports();
    EXPECT_NE(GetProcAddress(m, "TranslateBitmapBits"), nullptr);
    EXPECT_TRUE(FreeLibrary(m));
}

// The nth call of the named function fails and changes nothing; the calls
// before and after it work.
TEST_F(ColourTest, NthCallOfANamedFunctionFails) {
    // This profile stays open through the whole loop and is the one live profile counted after
    // every round.
    HPROFILE dest = OpenHostFile(tqtest::kSrgbFile);
    ASSERT_NE(dest, nullptr);
    LOGCOLORSPACEW cs = tqtest::StandardSpace();
    std::string bytes = tqtest::ReadHostFile(tqtest::kSrgbFile);
    BYTE px[3] = {1, 2, 3};
    WCHAR dir[MAX_PATH];
    // Each call, with what makes it work and what it holds.
    auto call = [&](const std::string& name) -> bool {
        if (name == "OpenColorProfileW" || name == "CloseColorProfile") {
            HPROFILE h = OpenBytes(bytes);
            if (!h) return false;
            if (CloseColorProfile(h)) return true;
            EXPECT_TRUE(CloseColorProfile(h));  // the failed call left it
            return false;
        }
        if (name == "IsColorProfileValid") {
            BOOL valid = FALSE;
            return IsColorProfileValid(dest, &valid) && valid;
        }
        if (name == "GetColorDirectoryW") {
            DWORD size = sizeof dir;
            return GetColorDirectoryW(nullptr, dir, &size);
        }
        // Creating, translating and deleting share this path, since the last two need a transform
        // first.
        HTRANSFORM xf = CreateColorTransformW(&cs, dest, nullptr, BEST_MODE);
        bool ok = xf != nullptr;
        if (xf && name == "TranslateBitmapBits")
            ok = TranslateBitmapBits(xf, px, BM_RGBTRIPLETS, 1, 1, 0, px, BM_RGBTRIPLETS, 0,
                                     nullptr, 0);
        if (xf && !DeleteColorTransform(xf)) {
            ok = false;
            EXPECT_TRUE(DeleteColorTransform(xf));  // the failed call left it
        }
        return ok;
    };
    for (const char* name : kFunctions) {
        SCOPED_TRACE(name);
        // Run one makes the first call and succeeds, run two makes the second and fails, run three
        // works again.
        winplat::FailColorCallAt(name, 2);
        EXPECT_TRUE(call(name));
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(call(name));
        // The error must survive the cleanup: after a failed close or delete, the lambda's
        // successful second try comes before this check.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
        EXPECT_TRUE(call(name));
        EXPECT_EQ(winplat::LiveColorTransforms(), 0u);
        EXPECT_EQ(winplat::LiveColorProfiles(), 1u);
    }
    EXPECT_TRUE(CloseColorProfile(dest));
}

TEST_F(ColourTest, PrinterProfilesInAssociationOrder) {
    ASSERT_TRUE(winplat::AddPrinter({u"Colour Printer", u"Some Driver"}));
    const std::u16string dir = u"C:\\WINDOWS\\system32\\spool\\drivers\\color\\";
    EXPECT_TRUE(winplat::PrinterColorProfiles(u"Colour Printer").empty());
    ASSERT_TRUE(winplat::SetPrinterColorProfiles(u"Colour Printer",
                                                 {u"second.icm", u"D:\\profiles\\first.icm"}));
    // The printer is found whatever the case of its name. A bare file name gains the colour
    // directory, while a full path is returned as given.
    EXPECT_EQ(winplat::PrinterColorProfiles(u"colour printer"),
              (std::vector<std::u16string>{dir + u"second.icm", u"D:\\profiles\\first.icm"}));
    // Setting a list replaces the earlier one rather than adding to it, and an empty list clears
    // it.
    ASSERT_TRUE(winplat::SetPrinterColorProfiles(u"COLOUR PRINTER", {u"only.icm"}));
    EXPECT_EQ(winplat::PrinterColorProfiles(u"Colour Printer"),
              std::vector<std::u16string>{dir + u"only.icm"});
    ASSERT_TRUE(winplat::SetPrinterColorProfiles(u"Colour Printer", {}));
    EXPECT_TRUE(winplat::PrinterColorProfiles(u"Colour Printer").empty());

    EXPECT_FALSE(winplat::SetPrinterColorProfiles(u"Colour Printer", {u""}));
    EXPECT_FALSE(winplat::SetPrinterColorProfiles(u"No Such Printer", {u"a.icm"}));
    EXPECT_TRUE(winplat::PrinterColorProfiles(u"No Such Printer").empty());
}

}  // namespace
