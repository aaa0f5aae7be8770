// The user-interface context: creation from the printer's section of
// kesllang.ini, heap failures, closing with and without DM_PROMPT and
// DM_COPY, and the snapshot stack.
#include <memory>
#include <vector>

#include "context_fixture.h"
#include "merge.h"

namespace {

using namespace conftest;

const std::u16string kKeys[] = {u"Language", u"Paper", u"Unit", u"DuplexUnit", u"UserSzUnit"};

// Stands in for DmMergeDevMode in CONTEXTHOOKS. Its 0 is the merge's failure answer, so context
// creation can be made to fail without a bad record.
int FailingMerge(DRVGLOBALS*, DRVDEVMODE*, DRVDEVMODE*, HANDLE) { return 0; }

// Nothing writes a printer section here, so the language comes out as 0xF000 and the units depend
// on the locale alone: country 81 sets none of the unit bits, country 1 sets all four flags.
TEST_F(ContextTest, WithoutPrinterSectionTakesDefaultLanguageAndLocaleUnits) {
    struct Case {
        LCID lcid;
        int country;
        DWORD units;
    } cases[] = {
        {0x0411, 81, 0},
        {0x0409, 1, DRVUNIT_LETTER | DRVUNIT_INCH | DRVUNIT_DUPLEXINCH | DRVUNIT_USERSIZEINCH},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.country);
        winplat::SetLocale(k.lcid, k.country);
        PUICONTEXT c = Create();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ucLangCode, 0xF000u);
        EXPECT_EQ(c->ucNewLangCode, 0xF000u);
        EXPECT_EQ(c->ucLangModule, core_.hLangModule);
        // 0xC3 keeps bits 0, 1, 6 and 7, where the four DRVUNIT flags of the second case lie.
        // Other bits of the flags are left out of the comparison.
        EXPECT_EQ(c->ucUnitFlags & 0xC3, k.units);
        EXPECT_EQ(c->ucNewUnitFlags, c->ucUnitFlags);
        // The record holds the unit flags in a byte, so only the low byte of ucUnitFlags can be
        // compared with it.
        EXPECT_EQ(c->ucCommittedDevMode.pd.pdUnitFlags, static_cast<BYTE>(c->ucUnitFlags));
        // The cast keeps sign out of the comparison: 0xF000 read as a signed 16-bit number would
        // be -4096.
        EXPECT_EQ(static_cast<WORD>(c->ucCommittedDevMode.pd.pdLanguage), 0xF000);
        EXPECT_EQ(c->ucFlags & (UCF_CREATED | UCF_USABLE), UCF_CREATED | UCF_USABLE);
        EXPECT_EQ(c->ucStackTop, 0);
        EXPECT_EQ(c->ucDevMode, c->ucDevModeStack[0]);
        // Level 0 of the stack is a separate copy that starts with the same bytes as the committed
        // record, so edits on the sheet do not reach the committed one by themselves.
        EXPECT_NE(c->ucDevMode, &c->ucCommittedDevMode);
        EXPECT_EQ(std::memcmp(c->ucDevMode, &c->ucCommittedDevMode, sizeof(DRVDEVMODE)), 0);
        EXPECT_EQ(c->ucWatermarkCountRef, &c->ucWatermarkCount);
        EXPECT_EQ(std::u16string(c->ucHelpFile),
                  kSystemDir + std::u16string(u"\\spool\\drivers\\w32x86\\3\\oxbw40a3.hlp"));
        EXPECT_EQ(CloseDocContext(c), CLOSE_DONE);
    }
}

// The model's default is 0x1000, kept as the byte 0x10. A key that names another language the
// driver takes loads that library; the default itself, LAN_JPN and an empty value end at 0x1000
// and share the core's library.
TEST_F(ContextTest, LanguageOfPrinterSectionOnMultiLanguageModel) {
    UseModel(MODEL_K10, 0x1000);
    struct Case {
        const char16_t* value;
        DWORD code;
        const char* library;  // nullptr: the core's library
    } cases[] = {
        {u"LAN_EN", 0, "tqlang0.dll"}, {u"LAN_DAN", 0x8000, "tqlang8.dll"},
        {u"LAN_DE", 0x1000, nullptr},  {u"LAN_JPN", 0x1000, nullptr},
        {u"", 0x1000, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(winplat::ToUtf8(k.value));
        // Each round overwrites the same key, so the order of the cases does not matter.
        WriteIni(kLangIni, kPrinter, u"Language", k.value);
        PUICONTEXT c = Create();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ucLangCode, k.code);
        if (k.library)
            EXPECT_EQ(c->ucLangModule, LoadedHandle(k.library));
        else
            EXPECT_EQ(c->ucLangModule, core_.hLangModule);
        EXPECT_EQ(CloseDocContext(c), CLOSE_DONE);
        // LoadedHandle gives back the reference it takes, so NULL here means that closing released
        // the context's own reference. The core's library must stay loaded, as the fixture frees
        // it at the end, and is not checked.
        if (k.library) {
            EXPECT_EQ(LoadedHandle(k.library), nullptr) << "freed at close";
        }
    }
}

// Without keys this locale sets all four flags, as the first test shows. A4 therefore takes the
// letter bit away, and Inch with a capital takes the duplex bit away: the words are compared with
// case.
TEST_F(ContextTest, UnitKeysSetTheirBitsExactlyForLetterAndInch) {
    winplat::SetLocale(0x0409, 1);
    WriteIni(kLangIni, kPrinter, u"Paper", u"A4");
    WriteIni(kLangIni, kPrinter, u"Unit", u"inch");
    WriteIni(kLangIni, kPrinter, u"DuplexUnit", u"Inch");
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    // Paper and the duplex unit are set but not to the words; the user size
    // follows the locale.
    EXPECT_EQ(c->ucUnitFlags & 0xC3, static_cast<DWORD>(DRVUNIT_INCH | DRVUNIT_USERSIZEINCH));
    CloseDocContext(c);
}

TEST_F(ContextTest, LongPrinterNameIsCutTo31Characters) {
    std::u16string name(40, u'P');
    AddPrinter({name, u"Sheet Driver"});
    // Create passes kPrinter, so the long name needs the direct call. AddPrinter has already
    // reopened printer_ on the new printer.
    PUICONTEXT c = CreateUiContext(&core_, printer_, name.c_str(), nullptr, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::u16string(c->ucPrinterName), name.substr(0, 31));
    // dmDeviceName has room for 32 characters: 31 of the 40 letters and the terminator at index
    // 31.
    const WCHAR* device = c->ucCommittedDevMode.dm.dmDeviceName;
    EXPECT_EQ(device[31], 0);
    EXPECT_EQ(std::u16string(device), name.substr(0, 31));
    CloseDocContext(c);
}

TEST_F(ContextTest, FailedMergeGivesNullAndKeepsNothing) {
    DRVDEVMODE caller{};
    GetPrinterDefaultDevMode(&core_, &caller, kPrinter, printer_);
    // Counted after the caller's record is built, so the comparison sees only what the failed
    // creation took.
    size_t blocks = winplat::LiveHeapBlocks();
    CONTEXTHOOKS hooks = {FailingMerge};
    EXPECT_EQ(CreateUiContextWith(&hooks, &core_, printer_, kPrinter, &caller, 0), nullptr);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    // The same caller record with the real merge gives a context, which shows that the NULL above
    // came from the hook's 0 and not from the record.
    CONTEXTHOOKS merge = {DmMergeDevMode};
    PUICONTEXT c = CreateUiContextWith(&merge, &core_, printer_, kPrinter, &caller, 0);
    ASSERT_NE(c, nullptr);
    CloseDocContext(c);
}

// Refuses the first allocation of a creation, then the second, and so on. LAN_EN differs from the
// model's default 0x1000, so a creation also has a language library to give back when it fails.
TEST_F(ContextTest, HeapFailureAtEachAllocationLeavesNoBlock) {
    // The context and its two working copies are needed; the printer's
    // information is not.
    WriteIni(kLangIni, kPrinter, u"Language", u"LAN_EN");
    UseModel(MODEL_K10, 0x1000);
    size_t blocks = winplat::LiveHeapBlocks();
    int refused = 0;
    bool completed = false;
    for (unsigned long n = 1; n <= 40 && !completed; ++n) {
        SCOPED_TRACE(n);
        winplat::FailHeapAt(n);
        PUICONTEXT c = Create(DM_PROMPT);
        // Refusal is switched off before the context is closed, so that only allocations made
        // during creation are hit.
        winplat::FailHeapAt(0);
        if (c) {
            // A context alone does not end the loop, because refusing an optional block still
            // yields one. The loop goes on past n = 8 and stops at a context with its two level 0
            // copies; 40 is the bound should that not come.
            completed = c->ucDevModeStack[0] && c->ucExtStack[0] && n > 8;
            CloseDocContext(c);
        } else {
            ++refused;
        }
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        EXPECT_EQ(LoadedHandle("tqlang0.dll"), nullptr);
    }
    // At least three rounds must give NULL: one for the context and one for each of its two
    // working copies.
    EXPECT_GE(refused, 3);
}

// The context starts in language 0, the model's default. Committing 0x2000 makes closing see a
// change, and the watermark choice is dropped from the record copied out.
TEST_F(ContextTest, ClosingAfterLanguageChangeClearsWatermarkChoice) {
    UseModel(MODEL_K10, 0);
    PUICONTEXT c = Create(DM_PROMPT | DM_COPY);
    ASSERT_NE(c, nullptr);
    DRVDEVMODE out{};
    c->ucOutDevMode = &out;
    c->ucCommittedDevMode.pd.pdLanguage = 0x2000;
    c->ucCommittedDevMode.pd.pdWatermarkOn = 1;
    c->ucCommittedDevMode.pd.pdWatermarkIndex = 3;
    c->ucCommittedDevMode.pd.pdUnitFlags |= DRVUNIT_INCH;
    // The sheet prompted but UCF_DEVICECHANGED was not set, so this result is expected although
    // the language and units are stored.
    EXPECT_EQ(CloseDocContext(c), CLOSE_NO_DEVICE_SETTINGS);
    EXPECT_EQ(out.pd.pdWatermarkOn, 0);
    EXPECT_EQ(out.pd.pdWatermarkIndex, 0);
    EXPECT_EQ(IniText(kLangIni, kPrinter, u"Language"), u"LAN_FR");
    EXPECT_EQ(IniText(kLangIni, kPrinter, u"Unit"), u"inch");
    // Only the general unit was switched to inch. The other keys are still written, with the words
    // for their clear bits under the fixture's locale of country 81.
    EXPECT_EQ(IniText(kLangIni, kPrinter, u"Paper"), u"A4");
    EXPECT_EQ(IniText(kLangIni, kPrinter, u"DuplexUnit"), u"mm");
    EXPECT_EQ(IniText(kLangIni, kPrinter, u"UserSzUnit"), u"mm");
}

// The counterpart of the test above: the committed language stays as created, so the watermark
// choice must reach the caller unchanged.
TEST_F(ContextTest, ClosingKeepsWatermarkChoiceWithoutLanguageChange) {
    PUICONTEXT c = Create(DM_COPY);
    ASSERT_NE(c, nullptr);
    DRVDEVMODE out{};
    c->ucOutDevMode = &out;
    c->ucCommittedDevMode.pd.pdWatermarkOn = 1;
    c->ucCommittedDevMode.pd.pdWatermarkIndex = 3;
    EXPECT_EQ(CloseDocContext(c), CLOSE_DONE);
    EXPECT_EQ(out.pd.pdWatermarkOn, 1);
    EXPECT_EQ(out.pd.pdWatermarkIndex, 3);
}

// DM_PROMPT decides whether the language file is written, and device settings need
// UCF_DEVICECHANGED as well. Without DM_PROMPT the changed flag has no effect and closing still
// answers CLOSE_DONE.
TEST_F(ContextTest, OnlyPromptingSheetsStoreLanguageAndDeviceSettings) {
    struct Case {
        DWORD mode;
        DWORD flags;
        int result;
        bool stored;
        bool saved;
    } cases[] = {
        {0, UCF_DEVICECHANGED, CLOSE_DONE, false, false},
        {DM_COPY, UCF_DEVICECHANGED, CLOSE_DONE, false, false},
        {DM_PROMPT, 0, CLOSE_NO_DEVICE_SETTINGS, true, false},
        {DM_PROMPT, UCF_DEVICECHANGED, CLOSE_DONE, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode * 16 + k.flags);
        // The file and the TotalMemory value are cleared before each round; otherwise what an
        // earlier case stored would count for a later one.
        std::filesystem::remove(winplat::HostPath(kLangIni));
        winplat::SetPrinterValue(kPrinter, u"TotalMemory", REG_NONE, nullptr, 0);
        PUICONTEXT c = Create(k.mode);
        ASSERT_NE(c, nullptr);
        // The case's flags are added to those set at creation, since clearing UCF_USABLE would
        // make closing stop early.
        c->ucFlags |= k.flags;
        EXPECT_EQ(CloseDocContext(c), k.result);
        EXPECT_EQ(HostFileExists(kLangIni), k.stored);
        EXPECT_EQ(GetData(u"TotalMemory").type == REG_DWORD, k.saved);
    }
}

// Both modes are asked for, yet without UCF_USABLE closing neither writes the language file nor
// fills the caller's record.
TEST_F(ContextTest, UnusableContextStoresAndCopiesNothing) {
    PUICONTEXT c = Create(DM_PROMPT | DM_COPY);
    ASSERT_NE(c, nullptr);
    DRVDEVMODE out{};
    c->ucOutDevMode = &out;
    c->ucFlags &= ~UCF_USABLE;
    EXPECT_EQ(CloseDocContext(c), CLOSE_NOT_USABLE);
    EXPECT_FALSE(HostFileExists(kLangIni));
    // The record was zeroed and a copied one would carry its size, so 0 shows that nothing was
    // copied.
    EXPECT_EQ(out.dm.dmSize, 0);
}

TEST_F(ContextTest, CopyOutNeverPassesTheCallersBuffer) {
    struct Case {
        DWORD size;    // ucOutSize; 0 gives none
        DWORD buffer;  // bytes allocated
    } cases[] = {{0, DRVDM_SIZE},
                 {DRVDM_SIZE, DRVDM_SIZE},
                 {DRVDM_PUBLICSIZE, DRVDM_PUBLICSIZE},
                 {1000, 1000}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.size);
        PUICONTEXT c = Create(DM_COPY);
        ASSERT_NE(c, nullptr);
        // Exactly the caller's bytes, so that the sanitiser sees any write past them.
        std::unique_ptr<BYTE[]> out(new BYTE[k.buffer]);
        // The fill makes bytes that were not copied differ from the expected record, unless that
        // record happens to hold 0xAB there.
        std::memset(out.get(), 0xAB, k.buffer);
        c->ucOutDevMode = reinterpret_cast<PDRVDEVMODE>(out.get());
        c->ucOutSize = k.size;
        // Copied before closing, because the context is gone afterwards.
        DRVDEVMODE expected = c->ucCommittedDevMode;
        CloseDocContext(c);
        // A whole record is compared over its 220 public bytes only. Shorter buffers are compared
        // to their end: 1000 bytes cover the public part and 780 private bytes.
        EXPECT_EQ(std::memcmp(out.get(), &expected, k.buffer == DRVDM_SIZE ? 220 : k.buffer), 0);
    }
}

// Confirming copies the top level's record and extension one level down and drops the top, so
// ucDevMode is level 0 again with the new values. The committed record is not touched by this.
TEST_F(ContextTest, ConfirmedDialogWritesTheLevelBelow) {
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    PDRVDEVMODE level0 = c->ucDevMode;
    SHORT committedCopies = c->ucCommittedDevMode.dm.dmCopies;
    ASSERT_EQ(PushSnapshot(c), 1);
    EXPECT_EQ(c->ucStackTop, 1);
    EXPECT_NE(c->ucDevMode, level0);
    c->ucDevMode->dm.dmCopies = 42;
    c->ucExtRec->uxUserPaperWidth = 1234;
    ConfirmSnapshot(c);
    EXPECT_EQ(c->ucStackTop, 0);
    EXPECT_EQ(c->ucDevMode, level0);
    EXPECT_EQ(level0->dm.dmCopies, 42);
    EXPECT_EQ(c->ucExtRec->uxUserPaperWidth, 1234);
    EXPECT_EQ(c->ucCommittedDevMode.dm.dmCopies, committedCopies);
    // A cancelled one changes nothing.
    ASSERT_EQ(PushSnapshot(c), 1);
    c->ucDevMode->dm.dmCopies = 7;
    PopSnapshot(c);
    EXPECT_EQ(level0->dm.dmCopies, 42);
    CloseDocContext(c);
}

// Level 0 belongs to the sheet, so seven pushes fill the stack. A refused push must leave the top
// index, the current record and the heap as they were.
TEST_F(ContextTest, SnapshotStackHoldsSevenLevelsAboveTheSheet) {
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    size_t blocks = winplat::LiveHeapBlocks();
    for (int level = 1; level <= 7; ++level) EXPECT_EQ(PushSnapshot(c), 1) << level;
    EXPECT_EQ(c->ucStackTop, 7);
    PDRVDEVMODE top = c->ucDevMode;
    EXPECT_EQ(PushSnapshot(c), 0) << "an eighth level is refused";
    EXPECT_EQ(c->ucStackTop, 7);
    EXPECT_EQ(c->ucDevMode, top);
    // Each level owns two blocks, its record and its extension: 7 * 2 = 14.
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks + 14);
    for (int level = 7; level >= 1; --level) PopSnapshot(c);
    PDRVDEVMODE level0 = c->ucDevMode;
    // One pop more than there were pushes must be harmless, since level 0 is freed by closing and
    // not by popping.
    PopSnapshot(c);
    EXPECT_EQ(c->ucStackTop, 0) << "nothing below level 0";
    EXPECT_EQ(c->ucDevMode, level0);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    // A failed copy pushes nothing either.
    winplat::FailHeapAt(2);
    // The first of the level's two copies succeeds and the second is refused, so the push has to
    // give the first one back; the block count below checks that.
    EXPECT_EQ(PushSnapshot(c), 0);
    winplat::FailHeapAt(0);
    EXPECT_EQ(c->ucStackTop, 0);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    CloseDocContext(c);
}

// Unlike CloseDocContext, this path saves TotalMemory without DM_PROMPT or UCF_DEVICECHANGED, and
// it leaves the language file alone. NULL is answered with -1.
TEST_F(ContextTest, DeviceContextSavesWhenUsable) {
    EXPECT_EQ(CloseDeviceContext(nullptr), -1);
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(CloseDeviceContext(c), 1);
    EXPECT_EQ(GetData(u"TotalMemory").type, static_cast<DWORD>(REG_DWORD));
    EXPECT_FALSE(HostFileExists(kLangIni));
}

TEST_F(ContextTest, DefaultRecordTakesTheStoredRecordOfTheDriver) {
    DRVDEVMODE stored{};
    GetPrinterDefaultDevMode(&core_, &stored, kPrinter, printer_);
    stored.dm.dmCopies = 9;
    stored.pd.pdSummaryValid = 1;
    // 32 characters fill dmDeviceName with no room for a terminator. Reading the record back must
    // end the name at index 31.
    std::u16string longName(32, u'N');
    std::memcpy(stored.dm.dmDeviceName, longName.data(), 64);
    PRINTER_INFO_8W info = {&stored.dm};
    ASSERT_TRUE(SetPrinterW(printer_, 8, reinterpret_cast<LPBYTE>(&info), 0));
    DRVDEVMODE out{};
    EXPECT_EQ(GetPrinterDefaultDevMode(&core_, &out, kPrinter, printer_), 1);
    EXPECT_EQ(out.dm.dmCopies, 9);
    // The stored 1 must not come back: the summary is marked as not valid in the record handed
    // out.
    EXPECT_EQ(out.pd.pdSummaryValid, 0);
    EXPECT_EQ(out.dm.dmDeviceName[31], 0);
    // A foreign record gives the defaults.
    stored.pd.pdMark1 = 0;
    ASSERT_TRUE(SetPrinterW(printer_, 8, reinterpret_cast<LPBYTE>(&info), 0));
    // The result is 1 here too, so it does not tell a stored record from the defaults. The copies
    // do: 9 above, 1 now.
    EXPECT_EQ(GetPrinterDefaultDevMode(&core_, &out, kPrinter, printer_), 1);
    EXPECT_EQ(out.dm.dmCopies, 1);
    EXPECT_EQ(std::u16string(out.dm.dmDeviceName), kPrinter);
}

// Each name is appended to what the path already holds. 0xE100 shares the name of code 0, and the
// unknown 0x1234 appends nothing.
TEST_F(ContextTest, HelpFileByLanguage) {
    struct Case {
        DWORD code;
        const char16_t* file;
    } cases[] = {
        {0, u"tqh405en.hlp>(w95for)"},        {0x2000, u"tqh405fr.hlp>(w95for)"},
        {0x8000, u"zurmekotal.hlp>(w95for)"}, {0xF000, u"oxbw40a3.hlp"},
        {0xE100, u"tqh405en.hlp>(w95for)"},   {0x1234, u""},
    };
    for (const Case& k : cases) {
        WCHAR path[UC_PATH_CHARS] = u"X\\";
        AppendHelpFileName(&core_, k.code, path);
        EXPECT_EQ(std::u16string(path), u"X\\" + std::u16string(k.file)) << k.code;
    }
    WCHAR full[UC_PATH_CHARS];
    // The text and its terminator leave room for four more characters, while the name for 0xF000
    // needs twelve. The path must stay as it was, not gain a cut name.
    std::u16string almost(UC_PATH_CHARS - 5, u'a');
    WStrCpy(full, almost.c_str());
    AppendHelpFileName(&core_, 0xF000, full);
    EXPECT_EQ(std::u16string(full), almost) << "a name that does not fit is left out";
}

}  // namespace
