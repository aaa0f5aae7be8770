// The system's colour management for the driver, on a prepared root: the
// printer's associated profiles through a printer DC of its default
// settings, the transform to the first of them, translations of single
// colours, and releases that leave no profile, transform or library behind.
// The platform calls it rests on (EnumICMProfilesW on a printer DC,
// DocumentPropertiesW by device name) are checked here too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "arena.h"
#include "cms.h"
#include "pdev.h"
#include "prepare_root.h"
#include "support/temp_root.h"
#include "winplat_test.h"
#include "winspool.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSwappedFile[] = "/usr/share/color/icc/colord/SwappedRedAndGreen.icc";
constexpr char kSrgbFile[] = "/usr/share/color/icc/sRGB.icc";

// References of mscms.dll held through LoadLibraryW.
int MscmsRefs() {
    for (const winplat::LoadedModule& m : winplat::LoadedModules()) {
        std::u16string p = m.path;
        if (p.size() >= 9 &&
            (p.substr(p.size() - 9) == u"mscms.dll" || p.substr(p.size() - 9) == u"MSCMS.DLL"))
            return m.refs;
    }
    return 0;
}

class SystemCmsTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        tqtools::RootReport report;
        ASSERT_TRUE(tqtools::PrepareRoot(root_.path(), TQ_MODULE_DIR, &report)) << report.error;
        printer_ = report.printer;
        ASSERT_EQ(ArenaInit(), 0);
        std::string dir = root_.host("c/WINDOWS/system32/spool/drivers/color/");
        if (!fs::exists(kSwappedFile) || !fs::exists(kSrgbFile)) GTEST_SKIP() << "no profiles";
        fs::copy_file(kSwappedFile, dir + "swapped.icc");
        fs::copy_file(kSrgbFile, dir + "srgb.icc");
        winplat::ResetColorControl();
    }
    void TearDown() override {
        for (PDEV* dev : devices_) {
            FreeCmsState(dev->dvCmsState);
            if (dev->dvPrinter) ClosePrinter(dev->dvPrinter);
            std::free(dev);
        }
        winplat::ShowAllExports();
        winplat::ResetColorControl();
        winplat::FailHeapAt(0);
        EXPECT_EQ(winplat::LiveColorProfiles(), 0u);
        EXPECT_EQ(winplat::LiveColorTransforms(), 0u);
        EXPECT_EQ(MscmsRefs(), 0);
        ArenaRelease();
    }

    // A device record of the printer, its settings naming it, with its block.
    PDEV* Device(const std::u16string& printer, DWORD intent = LCS_GM_IMAGES) {
        auto* dev = static_cast<PDEV*>(std::calloc(1, sizeof(PDEV)));
        if (!dev) return nullptr;
        devices_.push_back(dev);
        printer.copy(dev->dvDevmode.dm.dmDeviceName,
                     std::min<size_t>(printer.size(), CCHDEVICENAME));
        dev->dvDevmode.pd.pdIcmIntent = intent;
        OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &dev->dvPrinter, nullptr);
        dev->dvCmsState = AllocCmsState();
        return dev;
    }
    // Another printer of the same driver, with these profiles.
    void AddPrinter(const std::u16string& name, const std::vector<std::u16string>& profiles) {
        ASSERT_TRUE(winplat::AddPrinter({name, printer_}));
        DEVMODEW dm{};
        name.copy(dm.dmDeviceName, std::min<size_t>(name.size(), CCHDEVICENAME - 1));
        dm.dmSpecVersion = DM_SPECVERSION;
        dm.dmSize = sizeof dm;
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &h, &all));
        PRINTER_INFO_8W info{&dm};
        EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&info), 0));
        ClosePrinter(h);
        ASSERT_TRUE(winplat::SetPrinterColorProfiles(name, profiles));
    }
    static COLORREF Translate(CMSSTATE* cms, COLORREF c, int flag, BOOL* ok) {
        COLORREF out = c;
        *ok = TranslateCmsColor(cms, &out, &out, flag);
        return out;
    }

    std::u16string printer_;
    std::vector<PDEV*> devices_;
};

TEST_F(SystemCmsTest, BlockLayoutAndAllocation) {
    CMSSTATE* cms = AllocCmsState();
    ASSERT_NE(cms, nullptr);
    const BYTE* b = reinterpret_cast<const BYTE*>(cms);
    for (size_t i = 0; i < sizeof *cms; i++) ASSERT_EQ(b[i], 0) << i;
    EXPECT_LT(offsetof(CMSSTATE, bIntent), offsetof(CMSSTATE, hProfile));
    EXPECT_LT(offsetof(CMSSTATE, hTransform), offsetof(CMSSTATE, hMscms));
    EXPECT_LT(offsetof(CMSSTATE, pfnTranslateBitmapBits), offsetof(CMSSTATE, szDevice));
    FreeCmsState(cms);
    FreeCmsState(nullptr);
    EXPECT_EQ(ContinueProc(1, 1, 0), 1);
}

// The first enumerated profile wins: the swapped one exchanges red and green
// in both formats, the padding byte of a quad kept; sRGB keeps colours.
TEST_F(SystemCmsTest, PrintersWithNoneOneAndTwoProfiles) {
    struct Case {
        const char16_t* name;
        std::vector<std::u16string> profiles;
        int init;
        bool swaps;
    };
    const Case cases[] = {{u"No Profile", {}, 0, false},
                          {u"Swapped", {u"swapped.icc"}, 1, true},
                          {u"Swapped First", {u"swapped.icc", u"srgb.icc"}, 1, true},
                          {u"Plain First", {u"srgb.icc", u"swapped.icc"}, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(winplat::ToUtf8(c.name));
        AddPrinter(c.name, c.profiles);
        PDEV* dev = Device(c.name);
        ASSERT_TRUE(dev && dev->dvCmsState);
        ASSERT_EQ(InitSystemCms(dev), c.init);
        CMSSTATE* cms = dev->dvCmsState;
        for (int flag : {0, 1}) {
            BOOL ok = FALSE;
            COLORREF got = Translate(cms, RGB(255, 0, 0) | 0x5A000000u, flag, &ok);
            EXPECT_EQ(ok, c.init) << flag;
            if (!c.init) {
                EXPECT_EQ(got, RGB(255, 0, 0) | 0x5A000000u);
                continue;
            }
            COLORREF want = c.swaps ? RGB(0, 255, 0) : RGB(255, 0, 0);
            EXPECT_LE(std::abs(GetRValue(got) - GetRValue(want)), 1) << flag;
            EXPECT_LE(std::abs(GetGValue(got) - GetGValue(want)), 1) << flag;
            EXPECT_LE(GetBValue(got), 1) << flag;
            EXPECT_EQ(got >> 24, 0x5Au) << flag;
        }
        EXPECT_EQ(ReleaseSystemCms(dev), 1);
        EXPECT_EQ(winplat::LiveColorProfiles(), 0u);
        EXPECT_EQ(winplat::LiveColorTransforms(), 0u);
        EXPECT_EQ(MscmsRefs(), 0);
    }
}

// The transform is made from the standard colour space with the settings'
// intent byte as it stands and the best quality.
TEST_F(SystemCmsTest, TransformFromTheStandardSpaceWithTheSettingsIntent) {
    for (DWORD intent : {DWORD{LCS_GM_GRAPHICS}, DWORD{3}, DWORD{0x104}}) {
        PDEV* dev = Device(printer_, intent);
        ASSERT_EQ(InitSystemCms(dev), 1);
        std::vector<winplat::ColorTransformRecord> made = winplat::ColorTransforms();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].csType, LCS_WINDOWS_COLOR_SPACE);
        EXPECT_EQ(made[0].intent, LONG(intent & 0xFF));
        EXPECT_EQ(made[0].flags, DWORD{BEST_MODE});
        EXPECT_EQ(dev->dvCmsState->bIntent, intent & 0xFF);
        ReleaseSystemCms(dev);
    }
    ASSERT_EQ(winplat::ColorTranslations().size(), 0u);
    PDEV* dev = Device(printer_);
    ASSERT_EQ(InitSystemCms(dev), 1);
    BOOL ok = FALSE;
    Translate(dev->dvCmsState, RGB(1, 2, 3), 1, &ok);
    Translate(dev->dvCmsState, RGB(1, 2, 3), 0, &ok);
    std::vector<winplat::ColorTranslation> t = winplat::ColorTranslations();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].input, BM_xRGBQUADS);
    EXPECT_EQ(t[1].output, BM_RGBTRIPLETS);
    EXPECT_EQ(t[0].width * t[0].height, 1u);
}

// No library, or any of its seven functions hidden: 0, colours unmanaged,
// and the release frees the library once and touches no handle.
TEST_F(SystemCmsTest, MissingLibraryOrFunction) {
    const char* functions[] = {
        "OpenColorProfileW",     "IsColorProfileValid",  "CloseColorProfile",  "GetColorDirectoryW",
        "CreateColorTransformW", "DeleteColorTransform", "TranslateBitmapBits"};
    for (const char* f : functions) {
        SCOPED_TRACE(f);
        winplat::HideExport(u"mscms.dll", f);
        PDEV* dev = Device(printer_);
        EXPECT_EQ(InitSystemCms(dev), 0);
        EXPECT_EQ(dev->dvCmsState->hProfile, nullptr);
        BOOL ok = TRUE;
        EXPECT_EQ(Translate(dev->dvCmsState, RGB(9, 8, 7), 0, &ok), RGB(9, 8, 7));
        EXPECT_FALSE(ok);
        EXPECT_EQ(MscmsRefs(), 1);
        EXPECT_EQ(ReleaseSystemCms(dev), 1);
        EXPECT_EQ(ReleaseSystemCms(dev), 1);
        EXPECT_EQ(MscmsRefs(), 0);
        winplat::ShowAllExports();
    }
    fs::remove(root_.host("c/WINDOWS/system32/mscms.dll"));
    PDEV* dev = Device(printer_);
    EXPECT_EQ(InitSystemCms(dev), 0);
    EXPECT_EQ(dev->dvCmsState->hMscms, nullptr);
    EXPECT_EQ(ReleaseSystemCms(dev), 1);
}

// An initialisation over a block that still holds handles releases them
// first; freeing a block releases it. Nothing is left behind.
TEST_F(SystemCmsTest, InitialisedAgainAndFreedWhileHolding) {
    PDEV* dev = Device(printer_);
    ASSERT_EQ(InitSystemCms(dev), 1);
    ASSERT_EQ(InitSystemCms(dev), 1);
    EXPECT_EQ(winplat::LiveColorProfiles(), 1u);
    EXPECT_EQ(winplat::LiveColorTransforms(), 1u);
    EXPECT_EQ(MscmsRefs(), 1);
    FreeCmsState(dev->dvCmsState);
    dev->dvCmsState = nullptr;
    EXPECT_EQ(winplat::LiveColorProfiles(), 0u);
    EXPECT_EQ(winplat::LiveColorTransforms(), 0u);
    EXPECT_EQ(MscmsRefs(), 0);
    EXPECT_EQ(InitSystemCms(dev), 0);  // no block
    EXPECT_EQ(ReleaseSystemCms(dev), 1);
}

// Each initialisation starts with an empty profile name: a printer without a
// profile never opens the one the previous printer found.
TEST_F(SystemCmsTest, NoProfileNameCarriesOverFromAnotherPrinter) {
    AddPrinter(u"Bare", {});
    PDEV* first = Device(printer_);
    PDEV* second = Device(u"Bare");
    ASSERT_EQ(InitSystemCms(first), 1);
    EXPECT_EQ(InitSystemCms(second), 0);
    EXPECT_EQ(second->dvCmsState->hProfile, nullptr);
    EXPECT_EQ(winplat::LiveColorProfiles(), 1u);
}

// A name of 31 characters or more fills the settings' field: the block's
// copy is terminated, and the whole name comes from the printer, so the
// printer whose name is the cut one is not asked.
TEST_F(SystemCmsTest, LongPrinterNamesComeWholeFromThePrinter) {
    const std::u16string whole = u"A printer whose name runs past thirty-one characters";
    const std::u16string cut = whole.substr(0, CCHDEVICENAME - 1);
    AddPrinter(whole, {u"swapped.icc"});
    AddPrinter(cut, {});
    PDEV* dev = Device(whole);
    ASSERT_EQ(dev->dvDevmode.dm.dmDeviceName[CCHDEVICENAME - 1], whole[CCHDEVICENAME - 1]);
    ASSERT_EQ(InitSystemCms(dev), 1);
    EXPECT_EQ(std::u16string(dev->dvCmsState->szDevice), cut);
    BOOL ok = FALSE;
    EXPECT_NEAR(GetGValue(Translate(dev->dvCmsState, RGB(255, 0, 0), 0, &ok)), 255, 1);
    ReleaseSystemCms(dev);
    // Without the printer's handle a full field cannot be trusted.
    ClosePrinter(dev->dvPrinter);
    dev->dvPrinter = nullptr;
    EXPECT_EQ(InitSystemCms(dev), 0);
}

// Settings built from the model's defaults name no printer: the printer's
// own name finds its profile.
TEST_F(SystemCmsTest, SettingsWithoutAPrinterNameAskThePrinter) {
    AddPrinter(u"Swapped", {u"swapped.icc"});
    PDEV* dev = Device(u"Swapped");
    std::fill(std::begin(dev->dvDevmode.dm.dmDeviceName), std::end(dev->dvDevmode.dm.dmDeviceName),
              u'\0');
    ASSERT_EQ(InitSystemCms(dev), 1);
    BOOL ok = FALSE;
    EXPECT_NEAR(GetGValue(Translate(dev->dvCmsState, RGB(255, 0, 0), 0, &ok)), 255, 1);
    EXPECT_TRUE(ok);
    ReleaseSystemCms(dev);
    ClosePrinter(dev->dvPrinter);
    dev->dvPrinter = nullptr;
    EXPECT_EQ(InitSystemCms(dev), 0);
}

// Each platform call failing in turn: no profile where it is needed, no
// transform (still 1) when only the transform fails, and a failed read of
// the default settings makes no DC.
TEST_F(SystemCmsTest, EachPlatformCallFailing) {
    struct Case {
        const char* function;
        unsigned long nth;
        int init;
        bool transform;
    };
    const Case cases[] = {{"DocumentPropertiesW", 1, 0, false},
                          {"DocumentPropertiesW", 2, 0, false},
                          {"EnumICMProfilesW", 1, 0, false},
                          {"OpenColorProfileW", 1, 0, false},
                          {"IsColorProfileValid", 1, 0, false},
                          {"CreateColorTransformW", 1, 1, false},
                          {"", 0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.function << " " << c.nth);
        winplat::ResetColorControl();
        if (c.nth) winplat::FailColorCallAt(c.function, c.nth);
        winplat::ClearDdiCalls();
        PDEV* dev = Device(printer_);
        EXPECT_EQ(InitSystemCms(dev), c.init);
        EXPECT_EQ(dev->dvCmsState->hTransform != nullptr, c.transform);
        bool madeDc = false;
        for (const winplat::DdiCall& call : winplat::DdiCalls())
            madeDc |= call.name == "DrvEnablePDEV";
        EXPECT_EQ(madeDc, std::string(c.function) != "DocumentPropertiesW");
        ReleaseSystemCms(dev);
        EXPECT_EQ(winplat::LiveColorProfiles(), 0u);
        EXPECT_EQ(winplat::LiveColorTransforms(), 0u);
    }
}

// Each allocation failing in turn, until one initialisation gets through:
// every failed one leaves nothing behind once released.
TEST_F(SystemCmsTest, EveryAllocationFailing) {
    PDEV* dev = Device(printer_);
    size_t blocks = winplat::LiveHeapBlocks();
    unsigned long nth = 1;
    for (; nth < 20000; nth++) {
        winplat::FailHeapAt(nth);
        int ok = InitSystemCms(dev);
        winplat::FailHeapAt(0);
        ReleaseSystemCms(dev);
        ASSERT_EQ(winplat::LiveColorProfiles(), 0u) << nth;
        ASSERT_EQ(winplat::LiveColorTransforms(), 0u) << nth;
        ASSERT_EQ(MscmsRefs(), 0) << nth;
        ASSERT_EQ(winplat::LiveHeapBlocks(), blocks) << nth;
        if (ok) break;
    }
    EXPECT_GT(nth, 1u);
    EXPECT_LT(nth, 20000u);
}

// EnumICMProfilesW hands each full path in association order until the
// callback says 0; -1 when there is none or the DC is no printer DC.
TEST_F(SystemCmsTest, EnumeratingAPrinterDcsProfiles) {
    AddPrinter(u"Two", {u"swapped.icc", u"srgb.icc"});
    AddPrinter(u"None", {});
    struct Seen {
        std::vector<std::u16string> names;
        int stopAt;
    };
    ICMENUMPROCW proc = [](LPWSTR name, LPARAM p) -> int {
        auto* seen = reinterpret_cast<Seen*>(p);
        seen->names.push_back(name);
        return int(seen->names.size()) == seen->stopAt ? 0 : 7;
    };
    const std::u16string dir = u"C:\\WINDOWS\\system32\\spool\\drivers\\color\\";
    HDC two = CreateDCW(u"WINSPOOL", u"Two", nullptr, nullptr);
    HDC none = CreateDCW(u"WINSPOOL", u"None", nullptr, nullptr);
    ASSERT_TRUE(two && none);
    Seen all{{}, 0}, first{{}, 1};
    EXPECT_EQ(EnumICMProfilesW(two, proc, reinterpret_cast<LPARAM>(&all)), 7);
    EXPECT_EQ(all.names, (std::vector<std::u16string>{dir + u"swapped.icc", dir + u"srgb.icc"}));
    EXPECT_EQ(EnumICMProfilesW(two, proc, reinterpret_cast<LPARAM>(&first)), 0);
    EXPECT_EQ(first.names.size(), 1u);
    EXPECT_EQ(EnumICMProfilesW(none, proc, reinterpret_cast<LPARAM>(&all)), -1);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(EnumICMProfilesW(two, nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
    HDC screen = CreateCompatibleDC(nullptr);
    EXPECT_EQ(EnumICMProfilesW(screen, proc, reinterpret_cast<LPARAM>(&all)), -1);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    DeleteDC(screen);
    DeleteDC(two);
    DeleteDC(none);
}

// By device name: mode 0 the size of the stored default record,
// DM_OUT_BUFFER the record itself; the rest refused.
TEST_F(SystemCmsTest, DocumentPropertiesByDeviceName) {
    auto* name = const_cast<LPWSTR>(printer_.c_str());
    LONG cb = DocumentPropertiesW(nullptr, nullptr, name, nullptr, nullptr, 0);
    ASSERT_GE(cb, LONG(offsetof(DEVMODEW, dmFields) + 4));
    std::vector<BYTE> buffer(size_t(cb) + 8, 0xEE);
    auto* dm = reinterpret_cast<DEVMODEW*>(buffer.data());
    EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, name, dm, nullptr, DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(LONG(dm->dmSize) + dm->dmDriverExtra, cb);
    EXPECT_EQ(std::u16string(dm->dmDeviceName), printer_.substr(0, CCHDEVICENAME - 1));
    EXPECT_EQ(dm->dmICMMethod, DWORD{DMICMMETHOD_DRIVER});
    EXPECT_EQ(buffer[size_t(cb)], 0xEE);
    AddPrinter(u"Other", {});
    struct Case {
        const char16_t* device;
        PDEVMODEW out;
        DWORD mode, error;
    };
    const Case cases[] = {
        {nullptr, dm, DM_OUT_BUFFER, ERROR_INVALID_PARAMETER},
        {u"Missing", dm, 0, ERROR_INVALID_PRINTER_NAME},
        {printer_.c_str(), nullptr, DM_OUT_BUFFER, ERROR_INVALID_PARAMETER},
        {printer_.c_str(), dm, DM_IN_PROMPT | DM_OUT_BUFFER, ERROR_NOT_SUPPORTED}};
    for (const Case& c : cases) {
        SetLastError(0xdeadbeef);
        EXPECT_LT(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(c.device), c.out,
                                      nullptr, c.mode),
                  0);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

}  // namespace
