// The driver frame loaded through LoadLibraryW: the core it builds, the
// module table, side modules that are missing or refuse, and heap failures
// at every allocation of the first attach.
#include <cstring>
#include <vector>

#include "conf_fixture.h"
#include "presets.h"
#include "tqctls.h"

namespace {

using namespace conftest;

// The table that a module's own EnableModule hands out.
PVOID TableOf(HMODULE module) {
    auto enable = reinterpret_cast<PFN_ENABLEMODULE>(
        reinterpret_cast<void*>(GetProcAddress(module, "EnableModule")));
    DWORD count = 0;
    PVOID table = nullptr;
    // A missing export leaves enable null; the test then fails without calling it, and the caller
    // gets a null table.
    EXPECT_TRUE(enable && enable(EM_VERSION_UI, &count, &table));
    return table;
}

bool IsZero(const void* p, size_t bytes) {
    std::vector<BYTE> zero(bytes, 0);
    return std::memcmp(p, zero.data(), bytes) == 0;
}

TEST_F(ConfTest, FirstAttachFillsTheCore) {
    ASSERT_NE(Load(), nullptr);
    const DRVGLOBALS* core = Core();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->hAuxModule, LoadedHandle("tqwmark.dll"));
    // Asking the side module for its table again must give the same pointer, which shows that the
    // core kept the module's own table and not another.
    EXPECT_EQ(core->pAuxTable, TableOf(core->hAuxModule));
    EXPECT_EQ(core->hCtlModule, LoadedHandle("tqctls.dll"));
    EXPECT_EQ(core->pCtlTable, TableOf(core->hCtlModule));
    EXPECT_EQ(core->hLangModule, LoadedHandle("tqlangf.dll")) << "the model's default library";
    EXPECT_EQ(core->pLangTable, TableOf(core->hLangModule));
    EXPECT_EQ(GetObjectType(core->hPalette), static_cast<DWORD>(OBJ_PAL));
    ASSERT_NE(core->pModelRec, nullptr);
    EXPECT_EQ(std::u16string(core->pModelRec->mrModelName), kModel);
    EXPECT_EQ(DmModelLangCode(core->pModelRec), 0xF000);
    ASSERT_NE(core->pPresets, nullptr);
    // GlobalSize may report more than was asked for, hence a lower bound and not an exact size.
    EXPECT_GE(GlobalSize(core->pPresets), sizeof(QUALITYPRESET) * QUALITYPRESET_COUNT);
    EXPECT_TRUE(IsZero(core->pPresets, sizeof(QUALITYPRESET) * QUALITYPRESET_COUNT));
    ASSERT_NE(Pages(), nullptr);
    EXPECT_EQ(Pages()->ptDocCount, 8);
    EXPECT_TRUE(winplat::StartedProcesses().empty()) << "shipped versions agree";
    for (const char* m : {"tqwmark.dll", "tqctls.dll", "tqlangf.dll"})
        EXPECT_NE(LoadedHandle(m), nullptr) << m;
    // Everything read through the core has to come before this, as the last detach takes the
    // core's modules with it.
    Unload();
    for (const char* m : {"tqwmark.dll", "tqctls.dll", "tqlangf.dll"})
        EXPECT_EQ(LoadedHandle(m), nullptr) << m << " freed at the last detach";
}

TEST_F(ConfTest, ModelRecordTakesTheModelsSection) {
    // A domestic model stays Japanese whatever the file says; units follow it.
    WriteIni(kLangIni, kModel, u"Language", u"LAN_IT");
    WriteIni(kLangIni, kModel, u"Paper", u"Letter");
    WriteIni(kLangIni, kModel, u"Unit", u"inch");
    // The section is written first because the record is filled during this load.
    ASSERT_NE(Load(), nullptr);
    const MODELREC* model = Core()->pModelRec;
    EXPECT_EQ(DmModelLangCode(model), 0xF000);
    // Comparing with the full mask demands both bits; a test for non-zero would pass with one of
    // them.
    EXPECT_EQ(model->mrUnitFlags & (DRVUNIT_LETTER | DRVUNIT_INCH), DRVUNIT_LETTER | DRVUNIT_INCH);
    EXPECT_EQ(Core()->hLangModule, LoadedHandle("tqlangf.dll"));
}

TEST_F(ConfTest, ThreadAttachAndDetachChangeNothing) {
    ASSERT_NE(Load(), nullptr);
    const DRVGLOBALS* core = Core();
    // A copy is needed to notice a change made in place, which the unchanged core pointer would
    // hide.
    DRVGLOBALS before = *core;
    size_t blocks = winplat::LiveHeapBlocks();
    // The entry point is called directly with the two thread reasons, so no thread has to be
    // started.
    auto entry = Fn<BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID)>("ConfDllEntry");
    EXPECT_TRUE(entry(module_, DLL_THREAD_ATTACH, nullptr));
    EXPECT_TRUE(entry(module_, DLL_THREAD_DETACH, nullptr));
    EXPECT_EQ(Core(), core);
    EXPECT_EQ(std::memcmp(&before, core, sizeof(before)), 0);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
}

TEST_F(ConfTest, EnableModuleByLevel) {
    ASSERT_NE(Load(), nullptr);
    auto enable = Fn<PFN_ENABLEMODULE>("EnableModule");
    // The third value shows that a level need not be one of the two named ones to be accepted.
    for (DWORD version : {DWORD{EM_VERSION_UI}, DWORD{EM_VERSION_DRAW}, DWORD{0x7FFF0101}}) {
        DWORD count = kSentinel;
        PVOID table = nullptr;
        EXPECT_TRUE(enable(version, &count, &table)) << std::hex << version;
        EXPECT_EQ(count, 4u);
        ASSERT_NE(table, nullptr);
        auto* slots = static_cast<PVOID*>(table);
        // Slots 2 and 3 must be the very functions that the module exports by name; for slots 0
        // and 1 only presence is checked.
        EXPECT_EQ(slots[2], reinterpret_cast<PVOID>(GetProcAddress(module_, "LoadLangRes")));
        EXPECT_EQ(slots[3], reinterpret_cast<PVOID>(GetProcAddress(module_, "FreeLangRes")));
        EXPECT_NE(slots[0], nullptr);
        EXPECT_NE(slots[1], nullptr);
    }
    // 0x03000100 has the same low word as the refused 0x100, and its non-zero high word does not
    // help it.
    for (DWORD version : {DWORD{0x100}, DWORD{0x03000100}, DWORD{0}}) {
        DWORD count = kSentinel;
        // The address of count is a recognisable non-null value, so a refused call that cleared or
        // replaced the table pointer would show.
        PVOID table = &count;
        EXPECT_FALSE(enable(version, &count, &table)) << std::hex << version;
        EXPECT_EQ(count, kSentinel) << "outputs untouched";
        EXPECT_EQ(table, &count);
    }
    Fn<PFN_DISABLEMODULE>("DisableModule")();
}

TEST_F(ConfTest, SideModulesThatFailRefuseTheLoad) {
    // Each case damages one side module, by removing the file, by putting a module without the
    // export under its name, or by hiding the export. The lambdas capture nothing, which lets them
    // convert to plain function pointers.
    struct Case {
        const char* what;
        void (*spoil)();
    } cases[] = {
        {"tqwmark.dll absent", [] { Remove("tqwmark.dll"); }},
        {"tqctls.dll absent", [] { Remove("tqctls.dll"); }},
        {"tqwmark.dll without EnableModule", [] { Install("tqtestmod.dll", "tqwmark.dll"); }},
        {"tqctls.dll without EnableModule",
         [] { winplat::HideExport(u"tqctls.dll", "EnableModule"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        // The sentinel makes sure that the error checked below was set by this load and is not
        // left over from an earlier case.
        SetLastError(kSentinel);
        EXPECT_EQ(Load(), nullptr);
        // This is the error LoadLibraryW reports when a module's entry point returns FALSE on
        // process attach.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
        // The counts must return to the fixture's baseline, so a side module loaded before the
        // failing one has to be released again, together with the blocks taken so far.
        EXPECT_EQ(winplat::LoadedModules().size(), modules_) << "nothing stays loaded";
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks_);
        // All kinds of damage are undone whichever case ran, and the load that follows proves it
        // before the next case begins.
        winplat::ShowAllExports();
        Install("tqwmark.dll");
        Install("tqctls.dll");
        ASSERT_NE(Load(), nullptr) << "loads again once mended";
        Unload();
    }
}

TEST_F(ConfTest, DefaultLanguageLibraryMayBeMissing) {
    struct Case {
        const char* what;
        void (*spoil)();
    } cases[] = {
        {"tqlangf.dll absent", [] { Remove("tqlangf.dll"); }},
        {"tqlangf.dll without EnableModule",
         [] { winplat::HideExport(u"tqlangf.dll", "EnableModule"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        // Unlike the other two side modules, this one is optional: the load succeeds and the core
        // holds null for both handle and table.
        ASSERT_NE(Load(), nullptr);
        EXPECT_EQ(Core()->hLangModule, nullptr);
        EXPECT_EQ(Core()->pLangTable, nullptr);
        // In the second case the file is there and can be loaded, so this shows that it was
        // released and not merely left out of the core.
        EXPECT_EQ(LoadedHandle("tqlangf.dll"), nullptr);
        EXPECT_NE(Core()->hCtlModule, nullptr);
        Unload();
        winplat::ShowAllExports();
        Install("tqlangf.dll");
    }
}

// Every block the core keeps is an allocation whose failure refuses the
// load; allocations of the side modules' own and of the set-up runner do not.
TEST_F(ConfTest, HeapFailureAtEachAllocationRefusesTheLoad) {
    ASSERT_NE(Load(), nullptr);
    // Blocks alive after a good load, less the baseline, give the number of allocations that the
    // core depends on.
    size_t kept = winplat::LiveHeapBlocks() - blocks_;
    Unload();
    size_t refused = 0;
    // Allocations that do not refuse the load are counted by n as well, so the loop runs 16 past
    // kept to reach every kept one. If 40 blocks were kept, n would go to 56 and exactly 40 of
    // those loads would have to fail.
    for (unsigned long n = 1; n <= kept + 16; ++n) {
        winplat::FailHeapAt(n);
        HMODULE h = Load();
        // Disarmed at once, so that the checks and the unload cannot run into the failure.
        winplat::FailHeapAt(0);
        if (h == nullptr) {
            ++refused;
            EXPECT_EQ(winplat::LiveHeapBlocks(), blocks_) << "failure at allocation " << n;
            EXPECT_EQ(winplat::LoadedModules().size(), modules_) << "failure at allocation " << n;
        }
        Unload();
        // Checked for successful loads too: a load that carried on after a failed allocation must
        // still give everything back.
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks_) << "after allocation " << n;
    }
    EXPECT_EQ(refused, kept);
}

}  // namespace
