// The option-rules module loaded from the driver directory, every function
// called through its table.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "prepare_root.h"
#include "rulesmod.h"
#include "support/temp_root.h"
#include "winplat_test.h"
#include "winspool.h"

namespace {

const char16_t* const kDriverDir = tqtools::kDriverFolder;

template <typename F>
F Export(HMODULE module, const char* name) {
    // The step through void* lets one helper return function pointers as well as the plain PVOID
    // addresses that are compared with the table.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Setup goes from a prepared root to the loaded module, its entry point, the function table and an
// open printer, each step needing the one before. The tests then reach the functions by slot, as a
// client of the module would. The state file they share with the module is written and read from
// the host side.
class RulesModuleTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        tqtools::RootReport report;
        // Has to come before LoadLibraryW, which takes the module from the driver folder of this
        // root.
        ASSERT_TRUE(tqtools::PrepareRoot(root_.path(), TQ_MODULE_DIR, &report)) << report.error;
        module_ = LoadLibraryW((std::u16string(kDriverDir) + u"\\tqrules.dll").c_str());
        ASSERT_NE(module_, nullptr);
        enable_ = Export<PFN_ENABLEMODULE>(module_, "EnableModule");
        ASSERT_NE(enable_, nullptr);
        DWORD count = 0;
        PVOID table = nullptr;
        ASSERT_EQ(enable_(EM_VERSION_DRAW, &count, &table), 1);
        // The table belongs to the module: repeated calls give the same address, and it must not
        // be used after FreeLibrary.
        table_ = static_cast<PVOID*>(table);
        ASSERT_EQ(count, 8u);
        PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(report.printer.data(), &printer_, &access));
    }
    void TearDown() override {
        // Teardown also runs after a failed assertion in SetUp, when these handles may still be
        // null.
        if (printer_) ClosePrinter(printer_);
        if (module_) FreeLibrary(module_);
    }

    template <typename F>
    F Slot(int slot) const {
        return reinterpret_cast<F>(table_[slot]);
    }

    // The record is uninitialised on purpose of the call: UI_setdefault has to fill it completely,
    // since other tests compare whole records byte by byte.
    DRVDEVMODE Defaults() {
        DRVDEVMODE r;
        EXPECT_EQ(Slot<PFN_UI_SETDEFAULT>(UIF_SLOT_SETDEFAULT)(&r, nullptr, printer_), 1);
        return r;
    }

    std::string SynPath() const { return winplat::HostPath(u"C:\\_keslc") + "/zntc40.syn"; }
    void WriteSyn(const std::string& bytes) { tqtest::WriteHostFile(SynPath(), bytes); }
    std::string ReadSyn() const { return tqtest::ReadHostFile(SynPath()); }

    HMODULE module_ = nullptr;
    PFN_ENABLEMODULE enable_ = nullptr;
    PVOID* table_ = nullptr;
    HANDLE printer_ = nullptr;
};

TEST_F(RulesModuleTest, EnableModuleAcceptsLevel101Only) {
    // The low word must be 0x0101 and the high word is ignored, so 0x05000101 and 0x00000101 both
    // pass. 0x01010000 carries the level in the wrong half and is refused. A refusal leaves count
    // at 77 and the table pointer null.
    struct Case {
        DWORD version;
        int result;
    } const kCases[] = {{0x05000101, 1}, {0x03000101, 1}, {0x00000101, 1},
                        {0x00000102, 0}, {0x05000102, 0}, {0x01010000, 0}};
    for (const Case& c : kCases) {
        DWORD count = 77;
        PVOID table = nullptr;
        EXPECT_EQ(enable_(c.version, &count, &table), c.result) << std::hex << c.version;
        EXPECT_EQ(count, c.result ? 8u : 77u);
        EXPECT_EQ(table, c.result ? static_cast<PVOID>(table_) : nullptr);
    }
    // The order is part of the interface, because callers index the table by number and do not
    // look up names.
    const char* const kNames[UIF_SLOT_COUNT] = {"UI_setdefault",   "UI_modify",       "UI_check",
                                                "UI_revise",       "UI_execoverlay",  "UI_filter",
                                                "UI_getpostermag", "UI_getduplexbind"};
    for (int slot = 0; slot < UIF_SLOT_COUNT; ++slot)
        EXPECT_EQ(table_[slot], Export<PVOID>(module_, kNames[slot])) << kNames[slot];
    auto disable = Export<PFN_DISABLEMODULE>(module_, "DisableModule");
    ASSERT_NE(disable, nullptr);
    disable();
}

TEST_F(RulesModuleTest, SetDefaultTakesTheStoredRecordOfTheFamily) {
    DRVDEVMODE defaults = Defaults();
    EXPECT_EQ(DmIsDriverDevMode(&defaults), 1);
    EXPECT_EQ(defaults.pd.pdModelCode, DRVCODE_K10);

    // A stored record is taken when its code belongs to the family and pdMark2 is set. The K20
    // record is accepted on this K10 printer, the K10 record without the mark is not, and neither
    // is an unknown code. A refused record gives the built-in defaults.
    struct Case {
        DWORD code;
        BYTE mark2;
        bool copied;
    } const kCases[] = {{DRVCODE_K20, 1, true}, {DRVCODE_K10, 0, false}, {0x12345678, 1, false}};
    for (const Case& c : kCases) {
        DRVDEVMODE stored = defaults;
        // 42 copies make the stored record differ from the defaults, so the two outcomes cannot be
        // confused.
        stored.dm.dmCopies = 42;
        stored.pd.pdModelCode = c.code;
        stored.pd.pdMark2 = c.mark2;
        // Just the public part is named, but the comparison below covers the whole record, so the
        // private part must follow it in the same block.
        PRINTER_INFO_8W info = {&stored.dm};
        ASSERT_TRUE(SetPrinterW(printer_, 8, reinterpret_cast<LPBYTE>(&info), 0));
        DRVDEVMODE r = Defaults();
        if (c.copied) {
            EXPECT_EQ(std::memcmp(&r, &stored, sizeof r), 0);
        } else
            EXPECT_EQ(std::memcmp(&r, &defaults, sizeof r), 0) << std::hex << c.code;
    }
}

TEST_F(RulesModuleTest, ModifyMergesAndHandlesTheOneTimeOverlay) {
    // The second digit of the file records that the one-time overlay has been done. With the
    // watermark on, that digit is cleared and the overlay stays, so "21" becomes "20". With the
    // watermark off, a '1' switches the overlay off, but only if pdOverlayOnce is set. Without a
    // file the overlay stays on and no file appears.
    struct Case {
        BYTE watermark, once;
        const char* syn;  // nullptr: no state file
        BYTE overlayAfter;
        const char* synAfter;
    } const kCases[] = {
        {1, 1, "21", 1, "20"}, {0, 1, "01", 0, "01"},       {0, 0, "01", 1, "01"},
        {0, 1, "00", 1, "00"}, {1, 1, nullptr, 1, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.syn ? c.syn : "none");
        std::filesystem::remove(SynPath());
        if (c.syn) WriteSyn(c.syn);
        DRVDEVMODE dest = Defaults();
        // Starting from a copy of the destination limits the merge to the fields changed below.
        DRVDEVMODE source = dest;
        source.dm.dmCopies = 3;
        source.pd.pdWatermarkOn = c.watermark;
        source.pd.pdOverlayOnce = c.once;
        source.pd.pdOverlayOn = 1;
        EXPECT_EQ(Slot<PFN_UI_MODIFY>(UIF_SLOT_MODIFY)(&dest, &source, printer_), &dest);
        EXPECT_EQ(dest.dm.dmCopies, 3);
        EXPECT_EQ(dest.pd.pdOverlayOn, c.overlayAfter);
        if (c.synAfter)
            EXPECT_EQ(ReadSyn(), c.synAfter);
        else
            EXPECT_FALSE(std::filesystem::exists(SynPath()));
    }
}

TEST_F(RulesModuleTest, CheckValidatesTheRecordAgainstItself) {
    DRVDEVMODE r = Defaults();
    r.dm.dmCopies = 0;
    r.pd.pdNupOrder = 9;
    // The record serves as both input and result: values out of range are replaced in place, here
    // 0 copies by 1 and order 9 by 4, and the same pointer comes back.
    EXPECT_EQ(Slot<PFN_UI_CHECK>(UIF_SLOT_CHECK)(&r, printer_), &r);
    EXPECT_EQ(r.dm.dmCopies, 1);
    EXPECT_EQ(r.pd.pdNupOrder, 4);
    EXPECT_EQ(std::u16string(r.pd.pdDriverDir), kDriverDir);
}

TEST_F(RulesModuleTest, SessionDigitAndEnvironmentFileDecideTheMerge) {
    auto check = Slot<PFN_UI_CHECK>(UIF_SLOT_CHECK);
    auto revise = Slot<PFN_UI_REVISE>(UIF_SLOT_REVISE);
    tqtest::WriteHostFile(winplat::HostPath(u"C:\\WINDOWS\\system32") + "/zntc40.env",
                          std::string("\x00\x00\x00\x01", 4));
    // The system's own answer does not count in this module.
    winplat::SetTerminalServices(true);
    // The third digit of the file stands in for the session answer. "00" is too short to have one
    // and counts as no session, although the system has just been told that Terminal Services is
    // on.
    for (const char* syn : {"000", "001", "00"}) {
        SCOPED_TRACE(syn);
        WriteSyn(syn);
        bool session = syn == std::string("001");
        DRVDEVMODE r = Defaults();
        r.pd.pdWatermarkOn = 1;
        r.pd.pdWatermarkDensity = 10;
        EXPECT_EQ(check(&r, printer_), &r);
        // Bytes 00 00 00 01 read lowest first give bit 24, and the value replaces the record's own
        // flags whatever the session digit says.
        EXPECT_EQ(r.pd.pdFunctionFlags, 0x01000000u);
        EXPECT_EQ(r.pd.pdWatermarkOn, session ? 0 : 1);
        EXPECT_EQ(r.pd.pdWatermarkDensity, session ? 255 : 10);

        // UI_check may have switched the watermark off, so both features are turned on again
        // before UI_revise is tried on the same record.
        r.pd.pdWatermarkOn = 1;
        r.pd.pdOverlayOn = 1;
        DRVDEVMODE* copy = revise(&r, 0);
        // Getting the caller's own record back would mean that no copy was made, and the checks
        // below would then look at the input.
        ASSERT_NE(copy, &r);
        EXPECT_EQ(copy->pd.pdWatermarkOn, session ? 0 : 1);
        EXPECT_EQ(copy->pd.pdOverlayOn, session ? 0 : 1);
        revise(copy, 1);
    }
    winplat::SetTerminalServices(false);
}

// The function flags come from a whole environment file only; a missing or
// short one leaves the record's own, as in the user interface's merge.
TEST_F(RulesModuleTest, ShortEnvironmentFileKeepsTheFunctionFlags) {
    const std::string env = winplat::HostPath(u"C:\\WINDOWS\\system32") + "/zntc40.env";
    // The size is kept apart because the contents include zero bytes. Four bytes are enough and
    // further ones are ignored: 02 00 00 00 07 gives 2, while two bytes leave the marker
    // 0x10000000 in place.
    struct Case {
        const char* name;
        const char* bytes;  // nullptr: no file
        size_t size;
        DWORD flags;
    } const kCases[] = {
        {"whole", "\x00\x40\x00\x01", 4, 0x01004000}, {"longer", "\x02\x00\x00\x00\x07", 5, 0x2},
        {"short", "\x00\x01", 2, 0x10000000},         {"empty", "", 0, 0x10000000},
        {"missing", nullptr, 0, 0x10000000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(env);
        if (c.bytes) tqtest::WriteHostFile(env, std::string(c.bytes, c.size));
        DRVDEVMODE r = Defaults();
        r.pd.pdFunctionFlags = 0x10000000;
        EXPECT_EQ(Slot<PFN_UI_CHECK>(UIF_SLOT_CHECK)(&r, printer_), &r);
        EXPECT_EQ(r.pd.pdFunctionFlags, c.flags);
    }
}

TEST_F(RulesModuleTest, ExecOverlayCountsTheFormDown) {
    // The first digit counts down and stops at '0', the second becomes '1' to record the overlay
    // as done, and a third is kept. So "201" turns into "111" and "000" into "010". The character
    // '/' lies just below '0' and is brought up to '0' instead of counting further down.
    struct Case {
        const char* syn;
        const char* after;
    } const kCases[] = {{"000", "010"}, {"201", "111"}, {"100", "010"}, {"/0", "01"}};
    auto exec = Slot<PFN_UI_EXECOVERLAY>(UIF_SLOT_EXECOVERLAY);
    for (const Case& c : kCases) {
        WriteSyn(c.syn);
        DRVDEVMODE r = Defaults();
        r.pd.pdOverlayOn = 1;
        EXPECT_EQ(exec(&r, nullptr), &r);
        EXPECT_EQ(ReadSyn(), c.after) << c.syn;
        // The overlay is switched off in the caller's record as well as marked in the file.
        EXPECT_EQ(r.pd.pdOverlayOn, 0);
    }
    // Without the file nothing is written and nothing created.
    std::filesystem::remove(SynPath());
    DRVDEVMODE r = Defaults();
    r.pd.pdOverlayOnce = 0;
    r.pd.pdOverlayOn = 1;
    exec(&r, nullptr);
    EXPECT_EQ(r.pd.pdOverlayOn, 1);
    EXPECT_FALSE(std::filesystem::exists(SynPath()));
}

TEST_F(RulesModuleTest, FilterActsAtJobStartOnly) {
    auto filter = Slot<PFN_UI_FILTER>(UIF_SLOT_FILTER);
    // The overlay goes off when a job starts and the second digit is '1'. The same digit has no
    // effect at the start of a page or at the end of a page or job.
    struct Case {
        int event;
        const char* syn;
        BYTE overlayAfter;
    } const kCases[] = {{UIF_JOBSTART, "01", 0},
                        {UIF_JOBSTART, "00", 1},
                        {UIF_PAGESTART, "01", 1},
                        {UIF_JOBEND, "01", 1},
                        {UIF_PAGEEND, "01", 1}};
    for (const Case& c : kCases) {
        WriteSyn(c.syn);
        DRVDEVMODE r = Defaults();
        r.pd.pdOverlayOn = 1;
        DRVDEVMODE before = r;
        EXPECT_EQ(filter(&r, c.event), &r);
        EXPECT_EQ(r.pd.pdOverlayOn, c.overlayAfter) << c.event << " " << c.syn;
        // With the one expected change applied to the old record, the comparison proves that no
        // other byte moved; the file must also stay as it was.
        before.pd.pdOverlayOn = c.overlayAfter;
        EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
        EXPECT_EQ(ReadSyn(), c.syn);
    }
}

TEST_F(RulesModuleTest, ReviseReturnsASeparateCopyAndReleasesIt) {
    auto revise = Slot<PFN_UI_REVISE>(UIF_SLOT_REVISE);
    DRVDEVMODE r = Defaults();
    r.dm.dmPaperSize = DRVPAPER_518;
    r.pd.pdSortStack = DRVSORT_ON | DRVSORT_SORT;
    DRVDEVMODE before = r;
    // The count is taken before the call so that the copy can be told from the temporary blocks,
    // which must be gone when the call returns.
    size_t blocks = winplat::LiveHeapBlocks();
    DRVDEVMODE* copy = revise(&r, 0);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &r);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    // The special paper size becomes a user size for both page and output, and the sort request
    // moves into the standard collate bit while DRVSORT_ON is dropped. All of this happens in the
    // copy; the caller's record was compared unchanged above.
    EXPECT_EQ(copy->dm.dmPaperSize, DRVPAPER_USER);
    EXPECT_EQ(copy->pd.pdOutputPaper, DRVPAPER_USER);
    EXPECT_TRUE(copy->pd.pdPaperBits & DRVPB_USEROUTPUT);
    EXPECT_EQ(copy->dm.dmCollate & 1, 1);
    EXPECT_EQ(copy->pd.pdSortStack, DRVSORT_SORT);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks + 1);
    // The second argument selects the job: 0 makes a copy, 1 releases one and returns null. A
    // caller that skips the second call leaks one block per copy.
    EXPECT_EQ(revise(copy, 1), nullptr);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    // A record that is not a copy of the module is never released.
    EXPECT_EQ(revise(&r, 1), nullptr);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
}

TEST_F(RulesModuleTest, PosterMagnificationOfFourA4Sheets) {
    DRVDEVMODE r = Defaults();
    r.pd.pdPosterMode = 4;
    r.pd.pdPosterPaper = DMPAPER_A4;
    r.pd.pdPosterOverlapY = 15;
    // Needed first, because it derives the poster's pixel size that the magnification is worked
    // out from.
    Slot<PFN_UI_CHECK>(UIF_SLOT_CHECK)(&r, printer_);
    ASSERT_EQ(r.pd.pdPosterWidthPx, 4680);
    ASSERT_EQ(r.pd.pdPosterLengthPx, 6799);
    // Overlap 15 mm is 354 pixels; 2 x 4680 - 354 across, 2 x 6799 - 354 down.
    EXPECT_EQ(Slot<PFN_UI_GETPOSTERMAG>(UIF_SLOT_GETPOSTERMAG)(&r), 100 * 9006 / 4680);
    EXPECT_EQ(r.pd.pdTargetWidthPx, 9006);
    EXPECT_EQ(r.pd.pdTargetLengthPx, 13244);
}

TEST_F(RulesModuleTest, DuplexBindCodes) {
    auto bind = Slot<PFN_UI_GETDUPLEXBIND>(UIF_SLOT_GETDUPLEXBIND);
    DRVDEVMODE r = Defaults();
    // By orientation and binding, with pdRotateOption2 1 and otherwise.
    const int kCodes[2][3][2] = {{{3, 2}, {1, 4}, {4, 1}}, {{2, 3}, {4, 1}, {1, 4}}};
    r.pd.pdDuplexFlags = DRVDUP_ON;
    for (int orientation = 1; orientation <= 2; ++orientation) {
        for (int binding = 1; binding <= 3; ++binding) {
            for (BYTE rotate : {1, 0}) {
                r.pd.pdRotateOption2 = rotate;
                EXPECT_EQ(bind(&r, orientation, binding, 0),
                          kCodes[orientation - 1][binding - 1][rotate == 1 ? 0 : 1]);
                // The last argument is judged by its low byte, so 0x100 acts like 0. With 1 there
                // is no translation and the binding itself comes back.
                EXPECT_EQ(bind(&r, orientation, binding, 0x100), bind(&r, orientation, binding, 0));
                EXPECT_EQ(bind(&r, orientation, binding, 1), binding);
            }
        }
    }
    // Binding compares as a byte; other orientations and bindings give 0.
    EXPECT_EQ(bind(&r, 1, 0x101, 1), 1);
    EXPECT_EQ(bind(&r, 3, 1, 0), 0);
    EXPECT_EQ(bind(&r, 1, 4, 1), 0);
    // With duplex off the code is 0 for all these pages, even where the binding would otherwise be
    // handed back unchanged.
    r.pd.pdDuplexFlags = 0;
    for (int orientation = 1; orientation <= 2; ++orientation)
        for (int binding = 1; binding <= 3; ++binding)
            EXPECT_EQ(bind(&r, orientation, binding, 1), 0);
}

TEST_F(RulesModuleTest, MissingRecordsAreRefused) {
    EXPECT_EQ(Slot<PFN_UI_SETDEFAULT>(UIF_SLOT_SETDEFAULT)(nullptr, nullptr, printer_), 0);
    // Refusals take the form of the return type: 0 from functions that return a number, null from
    // those that return a record.
    EXPECT_EQ(Slot<PFN_UI_MODIFY>(UIF_SLOT_MODIFY)(nullptr, nullptr, printer_), nullptr);
    DRVDEVMODE cleared;
    std::memset(&cleared, 0, sizeof cleared);
    // The destination must already be a driver record; zeroed memory is refused although the
    // pointer is good.
    EXPECT_EQ(Slot<PFN_UI_MODIFY>(UIF_SLOT_MODIFY)(&cleared, nullptr, printer_), nullptr);
    DWORD count = 0;
    // A missing table pointer is refused before count is touched, so the caller does not see 8
    // without a table.
    EXPECT_EQ(enable_(EM_VERSION_DRAW, &count, nullptr), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(Slot<PFN_UI_CHECK>(UIF_SLOT_CHECK)(nullptr, printer_), nullptr);
    EXPECT_EQ(Slot<PFN_UI_REVISE>(UIF_SLOT_REVISE)(nullptr, 0), nullptr);
    EXPECT_EQ(Slot<PFN_UI_REVISE>(UIF_SLOT_REVISE)(nullptr, 1), nullptr);
    EXPECT_EQ(Slot<PFN_UI_EXECOVERLAY>(UIF_SLOT_EXECOVERLAY)(nullptr, nullptr), nullptr);
    EXPECT_EQ(Slot<PFN_UI_FILTER>(UIF_SLOT_FILTER)(nullptr, UIF_JOBSTART), nullptr);
    EXPECT_EQ(Slot<PFN_UI_GETDUPLEXBIND>(UIF_SLOT_GETDUPLEXBIND)(nullptr, 1, 1, 1), 0);
}

// Each allocation of each function fails in turn: the function fails in the
// form it gives, or does its work, and leaves no block behind.
TEST_F(RulesModuleTest, AllocationFailureAtEachAllocation) {
    // The second digit '1' makes UI_modify and UI_filter switch the overlay off when they succeed,
    // which gives the cases below a visible effect to test.
    WriteSyn("01");
    const DRVDEVMODE base = Defaults();
    auto setdefault = Slot<PFN_UI_SETDEFAULT>(UIF_SLOT_SETDEFAULT);
    auto modify = Slot<PFN_UI_MODIFY>(UIF_SLOT_MODIFY);
    auto check = Slot<PFN_UI_CHECK>(UIF_SLOT_CHECK);
    auto revise = Slot<PFN_UI_REVISE>(UIF_SLOT_REVISE);
    auto filter = Slot<PFN_UI_FILTER>(UIF_SLOT_FILTER);
    struct Case {
        const char* name;
        // The allocations whose failure fails the call: the context and its
        // model record (after the printer information of UI_setdefault, and
        // before the copy of UI_revise).
        unsigned long firstFailing, lastFailing;
        // Each call also checks what a failure leaves behind: a refused record keeps the value set
        // just before, such as 0 copies or an overlay that is still on.
        std::function<bool(DRVDEVMODE&)> call;  // true when it did its work
    };
    const Case kCases[] = {
        {"UI_setdefault", 2, 3,
         [&](DRVDEVMODE& r) {
             int made = setdefault(&r, nullptr, printer_);
             // A record that could not be made must not look like a valid driver record.
             EXPECT_EQ(DmIsDriverDevMode(&r), made);
             return made == 1;
         }},
        {"UI_modify", 1, 2,
         [&](DRVDEVMODE& r) {
             r.pd.pdOverlayOn = 1;
             // With no source, the destination is merged with itself, so the overlay rule is the
             // effect to look for.
             DRVDEVMODE* merged = modify(&r, nullptr, printer_);
             EXPECT_EQ(r.pd.pdOverlayOn, merged ? 0 : 1);
             return merged == &r;
         }},
        {"UI_check", 1, 2,
         [&](DRVDEVMODE& r) {
             r.dm.dmCopies = 0;
             DRVDEVMODE* checked = check(&r, printer_);
             EXPECT_EQ(r.dm.dmCopies, checked ? 1 : 0);
             return checked == &r;
         }},
        {"UI_filter", 1, 2,
         [&](DRVDEVMODE& r) {
             r.pd.pdOverlayOn = 1;
             DRVDEVMODE* filtered = filter(&r, UIF_JOBSTART);
             EXPECT_EQ(r.pd.pdOverlayOn, filtered ? 0 : 1);
             return filtered == &r;
         }},
        // Short memory gives the caller's own record, which the free flag
        // leaves alone.
        {"UI_revise", 1, 3,
         [&](DRVDEVMODE& r) {
             DRVDEVMODE* copy = revise(&r, 0);
             // Passing the result on for release is right in both outcomes: a real copy is freed,
             // and the caller's own record is recognised and left alone.
             EXPECT_EQ(revise(copy, 1), nullptr);
             EXPECT_EQ(std::memcmp(&r, &base, sizeof r), 0);
             return copy != &r;
         }},
    };
    for (const Case& c : kCases) {
        // Six goes beyond the last failing allocation of all these functions, so the runs also
        // cover failures that are survived or not reached. For UI_setdefault, 1 is survived, 2 and
        // 3 fail the call, and 4 to 6 must succeed.
        for (unsigned long nth = 1; nth <= 6; ++nth) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(nth));
            // A fresh record for each run, since the calls change it.
            DRVDEVMODE r = base;
            size_t blocks = winplat::LiveHeapBlocks();
            winplat::FailHeapAt(nth);
            bool done = c.call(r);
            // Disarmed straight after the call so that a failure not yet used up cannot hit later
            // work.
            winplat::FailHeapAt(0);
            EXPECT_EQ(done, nth < c.firstFailing || nth > c.lastFailing);
            // Holds for success and failure alike: whatever was allocated before the failing
            // request has to be released too.
            EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        }
    }
}

}  // namespace
