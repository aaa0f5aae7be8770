// tqdraw.dll loaded from a prepared root: the driver-level exports, the hook
// table, and the loading of the writer, the option-rules module and the model
// data file at the first device enabling.
#include <gtest/gtest.h>
#include <winddi.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "prepare_root.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace {

namespace fs = std::filesystem;

// Loads the built driver from a prepared root and drives it as the graphics engine would, through
// its exports and the hook table they return. Enabling the driver only raises a count; the first
// device enabling loads the two helper modules and the model data file, and the last disable
// releases them. The tests follow this life cycle through module reference counts, live heap
// blocks, last-error values and the debug output of fake modules. They break it at chosen points
// with missing files, fake modules and failing allocations, and check that nothing stays loaded
// and that a later try can succeed.
typedef BOOL(WINAPI* PFN_QUERYINFO)(DWORD, PVOID, DWORD, PDWORD);
typedef BOOL(WINAPI* PFN_ENABLEDRIVER)(ULONG, ULONG, DRVENABLEDATA*);
typedef VOID(WINAPI* PFN_DISABLEDRIVER)();
typedef DHPDEV(WINAPI* PFN_ENABLEPDEV)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG,
                                       DEVINFO*, HDEV, LPWSTR, HANDLE);
typedef VOID(WINAPI* PFN_DISABLEPDEV)(DHPDEV);

template <typename F>
F Cast(void* p) {
    return reinterpret_cast<F>(p);
}

const std::u16string kDriverDir = std::u16string(tqtools::kDriverFolder) + u"\\";

// Records the driver enables and devices still outstanding, so that TearDown can undo them even
// when a test stops halfway.
class DriverEntryTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        tqtools::RootReport report;
        ASSERT_TRUE(tqtools::PrepareRoot(root_.path(), TQ_MODULE_DIR, &report)) << report.error;
        module_ = LoadLibraryW((kDriverDir + u"tqdraw.dll").c_str());
        ASSERT_NE(module_, nullptr);
        query_ = Export<PFN_QUERYINFO>("DrvQueryDriverInfo");
        enable_ = Export<PFN_ENABLEDRIVER>("DrvEnableDriver");
        disable_ = Export<PFN_DISABLEDRIVER>("DrvDisableDriver");
        ASSERT_TRUE(query_ && enable_ && disable_);
        // Drops what was written up to here, so that tests can compare the whole debug output with
        // an exact list.
        winplat::ClearDebugOutput();
    }
    // The order matters: allocation failures are switched off first, devices go while the driver
    // is still enabled, and the module is freed last because the hooks and exports point into it.
    void TearDown() override {
        winplat::FailHeapAt(0);
        for (DHPDEV d : devices_) Hook<PFN_DISABLEPDEV>(INDEX_DrvDisablePDEV)(d);
        while (enabled_-- > 0) disable_();
        if (module_) FreeLibrary(module_);
    }
    template <typename F>
    F Export(const char* name) {
        return Cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }
    bool Enable() {
        DRVENABLEDATA ded{};
        if (!enable_(DDI_DRIVER_VERSION_NT5, sizeof ded, &ded)) return false;
        // The entries are copied, so Hook does not depend on the local record after this call
        // returns.
        hooks_.assign(ded.pdrvfn, ded.pdrvfn + ded.c);
        enabled_++;
        return true;
    }
    void Disable() {
        disable_();
        enabled_--;
    }
    // Looks the function up by its DDI index; an index absent from the table is recorded as a test
    // failure and gives null.
    template <typename F>
    F Hook(ULONG index) {
        for (const DRVFN& f : hooks_)
            if (f.iFunc == index) return Cast<F>(reinterpret_cast<void*>(f.pfn));
        ADD_FAILURE() << "no hook " << index;
        return nullptr;
    }
    // Passes no settings, names or buffers, which is enough for the driver to make a device. A
    // failed call returns null and leaves the list of devices as it was.
    DHPDEV EnablePDEV() {
        DHPDEV d = Hook<PFN_ENABLEPDEV>(INDEX_DrvEnablePDEV)(
            nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
        if (d) devices_.push_back(d);
        return d;
    }
    // The device must come from the list, since erasing at end() is undefined. It is taken by
    // value, so passing devices_.back() stays valid through the erase.
    void DisablePDEV(DHPDEV d) {
        Hook<PFN_DISABLEPDEV>(INDEX_DrvDisablePDEV)(d);
        devices_.erase(std::find(devices_.begin(), devices_.end(), d));
    }
    // Reference count of a module of the driver directory; 0 when not loaded.
    static int Refs(const std::u16string& file) {
        for (const auto& m : winplat::LoadedModules()) {
            std::u16string path = m.path;
            // Compares the end of the path and also asks for the driver directory, so a module of
            // the same name loaded from elsewhere is not counted.
            if (path.size() >= file.size() && path.substr(path.size() - file.size()) == file &&
                path.find(u"spool\\drivers") != std::u16string::npos)
                return m.refs;
        }
        return 0;
    }
    std::string Installed(const std::string& file) const {
        return root_.host("c/WINDOWS/system32/spool/drivers/w32x86/3/" + file);
    }
    // Overwrites the installed copy with a fake. This has to happen before the first device
    // enabling, which is when the driver loads the file.
    void Replace(const std::string& file, const std::string& fake) {
        fs::copy_file(std::string(TQ_FAKE_MODULE_DIR) + "/" + fake, Installed(file),
                      fs::copy_options::overwrite_existing);
    }

    HMODULE module_ = nullptr;
    PFN_QUERYINFO query_ = nullptr;
    PFN_ENABLEDRIVER enable_ = nullptr;
    PFN_DISABLEDRIVER disable_ = nullptr;
    std::vector<DRVFN> hooks_;
    std::vector<DHPDEV> devices_;
    // Successful enables not yet matched by a disable.
    int enabled_ = 0;
};

TEST_F(DriverEntryTest, QueryDriverInfo) {
    const struct {
        DWORD mode;
        bool buffer;
        DWORD size;
        BOOL result;
        DWORD error, needed, value;
    } cases[] = {
        {DRVQUERY_USERMODE, true, 4, TRUE, 0xdeadbeef, 4, 1},
        {DRVQUERY_USERMODE, true, 8, TRUE, 0xdeadbeef, 4, 1},
        {DRVQUERY_USERMODE, false, 0, FALSE, ERROR_INSUFFICIENT_BUFFER, 4, 0x55},
        {DRVQUERY_USERMODE, true, 3, FALSE, ERROR_INSUFFICIENT_BUFFER, 4, 0x55},
        {2, true, 4, FALSE, ERROR_INVALID_PARAMETER, 0x77, 0x55},
        {0, true, 4, FALSE, ERROR_INVALID_PARAMETER, 0x77, 0x55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.size);
        // The seeds show which outputs a call touched. A buffer that is too small still reports 4
        // bytes needed but keeps the value 0x55, an unknown mode leaves both seeds alone, and
        // success does not change the last error.
        DWORD value = 0x55, needed = 0x77;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(query_(c.mode, c.buffer ? &value : nullptr, c.size, &needed), c.result);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(needed, c.needed);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(DriverEntryTest, EnableDriverChecksVersionBeforeSize) {
    // The first row is wrong in both version and size and expects the version's error, which is
    // what proves the order of the two checks.
    const struct {
        ULONG version, size;
        DWORD error;
    } cases[] = {{0x1FFFF, 0, ERROR_BAD_DRIVER_LEVEL},
                 {0x1FFFF, sizeof(DRVENABLEDATA), ERROR_BAD_DRIVER_LEVEL},
                 {0x20000, 0, ERROR_INVALID_PARAMETER},
                 {0x20000, sizeof(DRVENABLEDATA) - 1, ERROR_INVALID_PARAMETER}};
    for (const auto& c : cases) {
        DRVENABLEDATA ded{};
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(enable_(c.version, c.size, &ded)) << std::hex << c.version << " " << c.size;
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(ded.c, 0u);
    }
}

TEST_F(DriverEntryTest, HookTableInOrder) {
    DRVENABLEDATA ded{};
    ASSERT_TRUE(enable_(0x20000, sizeof ded, &ded));
    // The export was called directly to look at the raw record, so the count TearDown relies on is
    // raised by hand.
    enabled_++;
    EXPECT_EQ(ded.iDriverVersion, 0x20000u);
    ASSERT_EQ(ded.c, 28u);
    // The indexes are compared by position, so a hook that moved fails here just like one that is
    // missing.
    const ULONG order[28] = {0,  7,  1,  2,  3,  4,  18, 20, 19, 23, 32, 14, 15, 16,
                             12, 33, 35, 24, 34, 37, 57, 58, 26, 28, 27, 64, 65, 66};
    for (ULONG i = 0; i < 28; i++) {
        EXPECT_EQ(ded.pdrvfn[i].iFunc, order[i]) << i;
        EXPECT_NE(ded.pdrvfn[i].pfn, nullptr) << i;
    }
}

TEST_F(DriverEntryTest, ModulesLoadOnceAndStayUntilTheLastDisable) {
    ASSERT_TRUE(Enable());
    ASSERT_TRUE(Enable());
    // Enabling the driver twice has loaded nothing yet; the modules wait for the first device.
    EXPECT_EQ(Refs(u"tqemit.dll"), 0);
    DHPDEV a = EnablePDEV();
    DHPDEV b = EnablePDEV();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Two devices share one load, so the reference count is 1 and not 2.
    EXPECT_EQ(Refs(u"tqemit.dll"), 1);
    EXPECT_EQ(Refs(u"tqrules.dll"), 1);
    DisablePDEV(a);
    DisablePDEV(b);
    // Having no devices left does not unload the modules; only the second of the two disables
    // does, when the enable count falls from 1 to 0.
    EXPECT_EQ(Refs(u"tqemit.dll"), 1);
    Disable();
    EXPECT_EQ(Refs(u"tqemit.dll"), 1);
    Disable();
    EXPECT_EQ(Refs(u"tqemit.dll"), 0);
    EXPECT_EQ(Refs(u"tqrules.dll"), 0);
    // A new enable loads everything afresh.
    ASSERT_TRUE(Enable());
    ASSERT_NE(EnablePDEV(), nullptr);
    EXPECT_EQ(Refs(u"tqemit.dll"), 1);
}

// The disable of an enable that never made a device still counts.
TEST_F(DriverEntryTest, DisableWithoutDeviceOnlyLowersTheCount) {
    ASSERT_TRUE(Enable());
    ASSERT_TRUE(Enable());
    Disable();
    // One of two enables is still open after the disable, so a device can be made and the modules
    // load now.
    ASSERT_NE(EnablePDEV(), nullptr);
    DisablePDEV(devices_.back());
    Disable();
    EXPECT_EQ(Refs(u"tqemit.dll"), 0);
}

// The arenas are released again with the modules: the heap holds what it
// held before.
TEST_F(DriverEntryTest, MissingModuleFailsAndIsRetried) {
    ASSERT_TRUE(Enable());
    // Renaming the file after the driver was enabled still has an effect, because the module is
    // not opened before the device enabling.
    fs::rename(Installed("tqrules.dll"), Installed("tqrules.bak"));
    size_t blocks = winplat::LiveHeapBlocks();
    SetLastError(0xdeadbeef);
    EXPECT_EQ(EnablePDEV(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // The writer is present in the directory, yet it must not stay loaded when its companion is
    // missing.
    EXPECT_EQ(Refs(u"tqemit.dll"), 0);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    fs::rename(Installed("tqrules.bak"), Installed("tqrules.dll"));
    // The same driver enable serves for the retry: a failed set-up leaves no mark that blocks the
    // next one.
    EXPECT_NE(EnablePDEV(), nullptr);
    EXPECT_EQ(Refs(u"tqrules.dll"), 1);
}

TEST_F(DriverEntryTest, MissingModelDataFileFails) {
    ASSERT_TRUE(Enable());
    fs::remove(Installed("zntg40.dat"));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(EnablePDEV(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Refs(u"tqemit.dll"), 0);
    EXPECT_EQ(Refs(u"tqrules.dll"), 0);
}

// The model data file is read by the first set-up only, and afresh after
// the last disable.
TEST_F(DriverEntryTest, ModelDataFileReadOncePerLoad) {
    ASSERT_TRUE(Enable());
    ASSERT_NE(EnablePDEV(), nullptr);
    fs::rename(Installed("zntg40.dat"), Installed("zntg40.bak"));
    // Succeeds although the file is gone, because the data read by the first set-up is still held.
    EXPECT_NE(EnablePDEV(), nullptr);
    while (!devices_.empty()) DisablePDEV(devices_.back());
    Disable();
    ASSERT_TRUE(Enable());
    // The last disable dropped the data, so this set-up has to read the file again and fails until
    // it is renamed back.
    EXPECT_EQ(EnablePDEV(), nullptr);
    fs::rename(Installed("zntg40.bak"), Installed("zntg40.dat"));
    EXPECT_NE(EnablePDEV(), nullptr);
}

// A table shorter than the entries the driver calls is refused in either
// slot, like a module that refuses the version.
TEST_F(DriverEntryTest, ShortModuleTableFails) {
    for (const char* file : {"tqemit.dll", "tqrules.dll"}) {
        SCOPED_TRACE(file);
        // The genuine module is kept aside and renamed back over the fake at the end of the pass,
        // so the second pass has just one bad module.
        fs::copy_file(Installed(file), Installed("keep.dll"), fs::copy_options::overwrite_existing);
        Replace(file, "tqfakeshort.dll");
        ASSERT_TRUE(Enable());
        SetLastError(0xdeadbeef);
        EXPECT_EQ(EnablePDEV(), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
        EXPECT_EQ(Refs(u"tqemit.dll"), 0);
        EXPECT_EQ(Refs(u"tqrules.dll"), 0);
        Disable();
        fs::rename(Installed("keep.dll"), Installed(file));
    }
}

TEST_F(DriverEntryTest, RefusedVersionFails) {
    Replace("tqrules.dll", "tqfakerefuse.dll");
    ASSERT_TRUE(Enable());
    SetLastError(0xdeadbeef);
    EXPECT_EQ(EnablePDEV(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    EXPECT_EQ(Refs(u"tqemit.dll"), 0);
    EXPECT_EQ(Refs(u"tqrules.dll"), 0);
    // There is no DisableModule line between the two entry lines: a module that refused the
    // version is freed without that call.
    EXPECT_EQ(winplat::DebugOutput(),
              (std::vector<std::string>{"entry 1", "EnableModule 05000101", "entry 0"}));
}

TEST_F(DriverEntryTest, LastDisableCallsDisableModuleBeforeFreeing) {
    Replace("tqemit.dll", "tqfakemod.dll");
    ASSERT_TRUE(Enable());
    DHPDEV d = EnablePDEV();
    ASSERT_NE(d, nullptr);
    DisablePDEV(d);
    Disable();
    // DisableModule comes before the final entry line, so the module is told to stop while it is
    // still loaded. Disabling the device adds no line of its own.
    EXPECT_EQ(winplat::DebugOutput(), (std::vector<std::string>{"entry 1", "EnableModule 05000101",
                                                                "DisableModule", "entry 0"}));
}

TEST_F(DriverEntryTest, FirstArenaHeapFailure) {
    ASSERT_TRUE(Enable());
    winplat::FailHeapAt(1);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(EnablePDEV(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OUTOFMEMORY));
    EXPECT_EQ(Refs(u"tqemit.dll"), 0);
    // The failure is not switched off in between, so this success shows that it struck one
    // allocation and did not last.
    EXPECT_NE(EnablePDEV(), nullptr);
}

// Every heap allocation of the set-up failing in turn leaves nothing loaded
// and nothing allocated, until the set-up is through and only the device
// record is refused; the next try succeeds.
TEST_F(DriverEntryTest, EachSetUpAllocationFailure) {
    ASSERT_TRUE(Enable());
    size_t blocks = winplat::LiveHeapBlocks();
    // Moves the failing allocation one further on each pass. The loop ends when a device is made,
    // or when the enabling fails with the modules still loaded, which means that the set-up itself
    // had finished.
    for (unsigned long nth = 1;; nth++) {
        SCOPED_TRACE(nth);
        // Keeps the loop from running forever if no pass reaches either end.
        ASSERT_LT(nth, 50u);
        winplat::FailHeapAt(nth);
        SetLastError(0xdeadbeef);
        DHPDEV d = EnablePDEV();
        // Switched off at once, so that a failure not yet used up cannot strike the retry below.
        winplat::FailHeapAt(0);
        if (d) break;
        // Whichever allocation failed, the call must have replaced the marker with an error of its
        // own.
        EXPECT_NE(GetLastError(), 0xdeadbeefu);
        if (Refs(u"tqemit.dll") == 1) {
            EXPECT_EQ(Refs(u"tqrules.dll"), 1);
            EXPECT_NE(EnablePDEV(), nullptr);
            break;
        }
        EXPECT_EQ(Refs(u"tqrules.dll"), 0);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    }
}

TEST_F(DriverEntryTest, ConcurrentFirstEnablesLoadOnce) {
    ASSERT_TRUE(Enable());
    // The threads call the bare hook and not the fixture's EnablePDEV, which would append to
    // devices_ from several threads at once. Each thread writes its own slot of got, and the list
    // is filled after the joins.
    auto enablePDEV = Hook<PFN_ENABLEPDEV>(INDEX_DrvEnablePDEV);
    DHPDEV got[4] = {};
    std::vector<std::thread> threads;
    for (DHPDEV& d : got)
        threads.emplace_back([&d, enablePDEV] {
            d = enablePDEV(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr,
                           nullptr);
        });
    for (auto& t : threads) t.join();
    for (DHPDEV d : got) {
        EXPECT_NE(d, nullptr);
        if (d) devices_.push_back(d);
    }
    // Four calls raced for the first set-up, yet each module was loaded once.
    EXPECT_EQ(Refs(u"tqemit.dll"), 1);
    EXPECT_EQ(Refs(u"tqrules.dll"), 1);
}

typedef BOOL(WINAPI* PFN_SURFHOOK)(SURFOBJ*);
typedef ULONG(WINAPI* PFN_GLYPHMODE)(DHPDEV, FONTOBJ*);
typedef BOOL(WINAPI* PFN_STARTDOC)(SURFOBJ*, LPWSTR, DWORD);
typedef BOOL(WINAPI* PFN_ENDDOC)(SURFOBJ*, FLONG);

// The job and page hooks through the table: each refuses a call without a
// device; a page is refused outside a job, and a send with no page started
// has nothing to send.
TEST_F(DriverEntryTest, JobAndPageHooks) {
    ASSERT_TRUE(Enable());
    DHPDEV d = EnablePDEV();
    ASSERT_NE(d, nullptr);
    // Only the device handle is filled in; that is enough for the hooks to find their device.
    SURFOBJ so{};
    so.dhpdev = d;
    for (ULONG index : {INDEX_DrvStartPage, INDEX_DrvSendPage}) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(Hook<PFN_SURFHOOK>(index)(nullptr)) << index;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Hook<PFN_STARTDOC>(INDEX_DrvStartDoc)(nullptr, nullptr, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Hook<PFN_ENDDOC>(INDEX_DrvEndDoc)(nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0xdeadbeef);
    // No job has been started, so the page is refused; the same call succeeds further down, after
    // DrvStartDoc.
    EXPECT_FALSE(Hook<PFN_SURFHOOK>(INDEX_DrvStartPage)(&so));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(Hook<PFN_SURFHOOK>(INDEX_DrvSendPage)(&so));
    EXPECT_TRUE(Hook<PFN_STARTDOC>(INDEX_DrvStartDoc)(&so, nullptr, 1));
    EXPECT_TRUE(Hook<PFN_SURFHOOK>(INDEX_DrvStartPage)(&so));
    // The job ends although the page started before it was never sent.
    EXPECT_TRUE(Hook<PFN_ENDDOC>(INDEX_DrvEndDoc)(&so, 0));
    EXPECT_EQ(Hook<PFN_GLYPHMODE>(INDEX_DrvGetGlyphMode)(d, nullptr), FO_GLYPHBITS);
}

}  // namespace

// A device offers the printer fonts its model has, at most four; the
// table behind them holds all four with their metrics.
TEST_F(DriverEntryTest, DeviceOffersFourDeviceFonts) {
    ASSERT_TRUE(Enable());
    DEVINFO di{};
    // Calls the hook directly because the fixture's helper passes no DEVINFO; the device is then
    // added to the list by hand for TearDown.
    DHPDEV d = Hook<PFN_ENABLEPDEV>(INDEX_DrvEnablePDEV)(nullptr, nullptr, 0, nullptr, 0, nullptr,
                                                         sizeof di, &di, nullptr, nullptr, nullptr);
    ASSERT_NE(d, nullptr);
    devices_.push_back(d);
    EXPECT_GE(di.cFonts, 1u);
    EXPECT_LE(di.cFonts, 4u);
    auto query = Hook<PFN_DrvQueryFont>(INDEX_DrvQueryFont);
    // Two typefaces, each followed by its form with a leading @, which on Windows names the
    // variant for vertical writing.
    const std::u16string names[] = {u"\u660E\u671D", u"@\u660E\u671D",
                                    u"\uFF7A\uFF9E\uFF7C\uFF6F\uFF78",
                                    u"@\uFF7A\uFF9E\uFF7C\uFF6F\uFF78"};
    // Faces are numbered from 1, hence names[face - 1]. All four are queried even if the device
    // offers fewer in cFonts.
    for (ULONG face = 1; face <= 4; face++) {
        ULONG_PTR id = 1;
        IFIMETRICS* ifi = query(d, 0, face, &id);
        ASSERT_NE(ifi, nullptr) << face;
        // dpwszFaceName is an offset in bytes from the start of the record, so the pointer is cast
        // to BYTE before the addition.
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<BYTE*>(ifi) +
                                                                   ifi->dpwszFaceName)),
                  names[face - 1]);
        EXPECT_EQ(ifi->flInfo, 0x18682028u);
        // The widths are in units of 1000 to the em: the average of 500 is half an em and the
        // largest advance a full one.
        EXPECT_EQ(ifi->fwdUnitsPerEm, 1000);
        EXPECT_EQ(ifi->fwdAveCharWidth, 500);
        EXPECT_EQ(ifi->fwdMaxCharInc, 1000);
        EXPECT_EQ(ifi->rclFontBox.bottom, -100);
        auto* set = static_cast<FD_GLYPHSET*>(
            Hook<PFN_DrvQueryFontTree>(INDEX_DrvQueryFontTree)(d, 0, face, QFT_GLYPHSET, &id));
        ASSERT_NE(set, nullptr);
        EXPECT_GT(set->cGlyphsSupported, 7000u);
    }
    // Face 5 lies just past the end of the table and gives null.
    EXPECT_EQ(query(d, 0, 5, nullptr), nullptr);
}
