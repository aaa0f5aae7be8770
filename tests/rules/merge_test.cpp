// The settings merge: modes, value checks, printer data, user code and the
// per-model rules.
#include "merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "defaults.h"
#include "support/model_records.h"
#include "support/temp_root.h"
#include "winplat_test.h"
#include "winspool.h"

namespace {

using tqtest::MakeModelRecord;
using tqtest::ModelRecord;
using tqtest::ModelShortName;

// Also the section name in keslc.ini, so the ini test must spell it the same way.
const char16_t kPrinter[] = u"Rules Printer";

// Each test picks a model with Use, builds records with Defaults and runs DmMergeDevMode on them.
// With a source record the call copies accepted values into the destination; with a null source it
// validates the destination in place. Both forms get the open printer, so values stored with
// SetData or SetDword can change the result.
class MergeTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        // The printer has to exist before it can be opened; the handle is then passed to each
        // merge.
        ASSERT_TRUE(winplat::AddPrinter({kPrinter, u"Rules Driver"}));
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer_, nullptr));
    }
    void TearDown() override { ClosePrinter(printer_); }

    // Frees the previous model record and points globals_ into the new one. Records made by
    // Defaults are copies, so a source built for one model can be merged under another.
    void Use(int index, bool multiLanguage = false) {
        rec_ = MakeModelRecord(index, multiLanguage);
        globals_ = &rec_->globals;
    }

    DRVDEVMODE Defaults() {
        DRVDEVMODE r;
        // Bytes that the builder leaves alone would otherwise be random and upset the whole-record
        // memcmp checks.
        std::memset(&r, 0, sizeof r);
        DmBuildDefaultDevModeNoIni(globals_, &r);
        return r;
    }

    // Merges source into a fresh default record of the current model.
    DRVDEVMODE Merged(DRVDEVMODE* source) {
        DRVDEVMODE d = Defaults();
        EXPECT_EQ(DmMergeDevMode(globals_, &d, source, printer_), 1);
        return d;
    }

    // Stored data stays for later merges in the same test, until it is set again under the same
    // name. Loops over models or options depend on this.
    void SetData(const char16_t* name, const void* data, DWORD size, DWORD type = REG_BINARY) {
        ASSERT_TRUE(winplat::SetPrinterValue(kPrinter, name, type, data, size));
    }
    void SetDword(const char16_t* name, DWORD value) { SetData(name, &value, 4, REG_DWORD); }

    HANDLE printer_ = nullptr;
    std::unique_ptr<ModelRecord> rec_;
    DRVGLOBALS* globals_ = nullptr;
};

bool IsK(int index) { return index == MODEL_K10 || index == MODEL_K20 || index == MODEL_K30; }

TEST_F(MergeTest, DefaultRecordOfEveryModelIsDriverRecordAndStableUnderValidation) {
    for (int index : tqtest::kAllModels) {
        SCOPED_TRACE(ModelShortName(index));
        Use(index);
        DRVDEVMODE d = Defaults();
        EXPECT_EQ(DmIsDriverDevMode(&d), 1);
        // The first pass may still adjust the defaults, so the comparison begins after it. The
        // second pass must then change nothing.
        DmMergeDevMode(globals_, &d, nullptr, printer_);
        EXPECT_EQ(DmIsDriverDevMode(&d), 1);
        DRVDEVMODE once = d;
        DmMergeDevMode(globals_, &d, nullptr, printer_);
        EXPECT_EQ(std::memcmp(&once, &d, sizeof d), 0);
    }
}

TEST_F(MergeTest, UnknownModelNameHasNoMemoryMinimumAndIsStable) {
    rec_ = tqtest::MakeModelRecordNamed(TEXT("VORDA ZANTO Color Z99"));
    globals_ = &rec_->globals;
    DRVDEVMODE d = Defaults();
    EXPECT_EQ(DmIsDriverDevMode(&d), 0);
    // A known model would raise this to its minimum. Here even 1 stays.
    d.pd.pdTotalMemory = 1;
    DmMergeDevMode(globals_, &d, nullptr, printer_);
    EXPECT_EQ(d.pd.pdTotalMemory, 1u);
    DRVDEVMODE once = d;
    DmMergeDevMode(globals_, &d, nullptr, printer_);
    EXPECT_EQ(std::memcmp(&once, &d, sizeof d), 0);
}

TEST_F(MergeTest, MemoryBelowMinimumIsRaised) {
    // Indexed by the model constant, not by its place in kAllModels, which is why there is one
    // slot more than there are models.
    const DWORD kMinimum[MODEL_COUNT + 1] = {0,     32768, 32768, 65536, 32768, 32768, 16384,
                                             32768, 32768, 98304, 98304, 98304, 131072};
    for (int index : tqtest::kAllModels) {
        SCOPED_TRACE(ModelShortName(index));
        Use(index);
        DRVDEVMODE d = Defaults();
        d.pd.pdTotalMemory = 1024;
        DmMergeDevMode(globals_, &d, nullptr, printer_);
        EXPECT_EQ(d.pd.pdTotalMemory, kMinimum[index]);
    }
    // P90 takes only three sizes.
    Use(MODEL_P90);
    // For P90 98304 is a fallback and not a true minimum: 65536 is smaller and still kept, while
    // 200000 is larger and replaced.
    for (DWORD memory : {65536u, 131072u, 200000u}) {
        DRVDEVMODE d = Defaults();
        d.pd.pdTotalMemory = memory;
        DmMergeDevMode(globals_, &d, nullptr, printer_);
        EXPECT_EQ(d.pd.pdTotalMemory, memory == 200000u ? 98304u : memory);
    }
}

TEST_F(MergeTest, MediaCodesAcceptedByModel) {
    const DWORD kCodes[] = {1, 2, 3, 257, 263, 272, 274, 276, 5};
    for (int index : tqtest::kAllModels) {
        SCOPED_TRACE(ModelShortName(index));
        Use(index);
        for (DWORD code : kCodes) {
            SCOPED_TRACE(code);
            // Code 5 is accepted by no model, so each model has at least one rejected value. P90
            // takes 257 alone and also falls back to it, where the others fall back to 1.
            bool accepted;
            switch (index) {
            case MODEL_C20:
            case MODEL_C20D:
            case MODEL_K10:
            case MODEL_K20:
                accepted = code <= 3 || code == 257 || code == 272 || code == 274;
                break;
            case MODEL_K30: accepted = code != 5; break;
            case MODEL_P90: accepted = code == 257; break;
            default: accepted = code <= 3 || code == 257;
            }
            // A source value that fails the check leaves the destination at its default. The
            // second half of the loop puts the same code into the destination itself, where
            // validation has to replace it. Both ways must end alike.
            DRVDEVMODE source = Defaults();
            source.pd.pdMediaType = code;
            DRVDEVMODE d = Merged(&source);
            DWORD kept = index == MODEL_P90 ? 257 : 1;
            EXPECT_EQ(d.pd.pdMediaType, accepted ? code : kept);
            // Validation replaces what the model cannot take.
            DRVDEVMODE v = Defaults();
            v.pd.pdMediaType = code;
            DmMergeDevMode(globals_, &v, nullptr, printer_);
            EXPECT_EQ(v.pd.pdMediaType, accepted ? code : kept);
        }
    }
}

TEST_F(MergeTest, ResolutionOf300ByModelAndFunctionFlag) {
    for (int index : tqtest::kAllModels) {
        for (bool allow : {false, true}) {
            SCOPED_TRACE(std::string(ModelShortName(index)) + (allow ? " allowed" : ""));
            Use(index);
            DRVDEVMODE source = Defaults();
            source.dm.dmPrintQuality = source.dm.dmYResolution = 300;
            // Only the source carries the permission; the destination's flags stay 0.
            source.pd.pdFunctionFlags = allow ? DRVFUNC_ALLOW300DPI : 0;
            DRVDEVMODE d = Merged(&source);
            // C20 and C20D refuse 300 even with the flag, the K models need it, and the rest take
            // 300 either way.
            bool accepted = index != MODEL_C20 && index != MODEL_C20D && (!IsK(index) || allow);
            EXPECT_EQ(d.dm.dmPrintQuality, accepted ? 300 : 600);
            EXPECT_EQ(d.dm.dmYResolution, d.dm.dmPrintQuality);
            // The source's flags decide but are never copied.
            EXPECT_EQ(d.pd.pdFunctionFlags, 0u);
        }
    }
}

TEST_F(MergeTest, ColourBitsAt300Dpi) {
    for (int index : tqtest::kAllModels) {
        for (short dpi : {300, 600}) {
            SCOPED_TRACE(std::string(ModelShortName(index)) + " " + std::to_string(dpi));
            Use(index);
            // These models either refuse 300 or need the function flag, which this test doesn't
            // set.
            if (IsK(index) || index == MODEL_C20 || index == MODEL_C20D) continue;
            DRVDEVMODE source = Defaults();
            source.dm.dmPrintQuality = source.dm.dmYResolution = dpi;
            source.pd.pdColorBits = source.pd.pdMonoBits = 4;
            DRVDEVMODE d = Merged(&source);
            // A10 drops to 1 bit at both resolutions. The others listed drop only at 300, so 4
            // bits at 600 stay 4. C10 is the remaining model and keeps 4 at both.
            bool one =
                index == MODEL_A10 ||
                (dpi == 300 && (index == MODEL_A20 || index == MODEL_A30 || index == MODEL_B10 ||
                                index == MODEL_B20 || index == MODEL_P90));
            EXPECT_EQ(d.pd.pdColorBits, one ? 1 : 4);
            EXPECT_EQ(d.pd.pdMonoBits, one ? 1 : 4);
        }
    }
}

TEST_F(MergeTest, DuplexCapabilityBySourceOption) {
    const DWORD kPatterns[] = {0x0, 0x1, 0x4, 0x5, 0x9, 0xC, 0x81};
    const int kModels[] = {MODEL_C10, MODEL_C20D, MODEL_A30, MODEL_K10, MODEL_K20, MODEL_K30};
    for (int index : kModels) {
        for (DWORD option : kPatterns) {
            SCOPED_TRACE(std::string(ModelShortName(index)) + " " + std::to_string(option));
            Use(index);
            // Replaces the value of the previous pass, so each merge reads its own option.
            SetDword(u"SourceOption", option);
            DRVDEVMODE d = Defaults();
            // Duplex and a margin are set beforehand so that clearing them can be seen.
            d.pd.pdDuplexFlags = DRVDUP_ON;
            d.pd.pdBindMargin1 = 5;
            DmMergeDevMode(globals_, &d, nullptr, printer_);
            bool unit = option & 1;
            // Bit 0 is enough for A30; the K models also need bit 2 or bit 3. So 0x5 and 0x9 give
            // them duplex, while 0x81 gives it to A30 only and 0xC, which lacks bit 0, to neither.
            // C20D has duplex whatever the option, and C10 has none.
            bool duplex = index == MODEL_C20D || (index == MODEL_A30 && unit) ||
                          (IsK(index) && unit && (option & 0xC));
            EXPECT_EQ((d.dm.dmFields & DM_DUPLEX) != 0, duplex);
            // Losing bit 0 also resets the duplex settings, with binding 3 as the resting value.
            // Bit 0 without bits 2 and 3 only removes the DM_DUPLEX field, so that case isn't
            // checked here.
            if (IsK(index) && !unit) {
                EXPECT_EQ(d.pd.pdDuplexFlags, 0);
                EXPECT_EQ(d.pd.pdBindMargin1, 0);
                EXPECT_EQ(d.pd.pdBindEdge, 3);
            }
        }
    }
}

TEST_F(MergeTest, PrinterDataReadByModel) {
    // The middle word, 0xF, is the one compared below.
    const WORD feed[3] = {1, 0xF, 1};
    const WORD trayInfo = 0x5;
    const WORD papers[16] = {8};
    SetData(u"TrayFeed", feed, sizeof feed);
    SetData(u"TrayInfo", &trayInfo, sizeof trayInfo);
    SetData(u"OptionTrayPaper", papers, sizeof papers);
    SetDword(u"OutputOption", 0x20);
    SetDword(u"SourceOption", 0x45);
    SetDword(u"TotalMemory", 250000);
    for (int index : tqtest::kAllModels) {
        SCOPED_TRACE(ModelShortName(index));
        Use(index);
        // Kept so that models which don't read a value can be compared with their own defaults.
        DRVDEVMODE before = Defaults();
        DRVDEVMODE d = before;
        DmMergeDevMode(globals_, &d, nullptr, printer_);
        bool k = IsK(index);
        EXPECT_EQ(d.pd.pdTrayFeed[1], k ? 0xF : before.pd.pdTrayFeed[1]);
        EXPECT_EQ(d.pd.pdOptionTrayPaper[0], k ? 8 : 0);
        EXPECT_EQ(d.pd.pdOutputOption, k ? 0x20u : 0u);
        // TrayInfo and TrayFeed reach different models: the K models take the feed word and ignore
        // TrayInfo, and the others do the opposite.
        EXPECT_EQ(d.pd.pdTrayField[1], k ? before.pd.pdTrayField[1] : trayInfo);
        bool source = k || index == MODEL_A30;
        EXPECT_EQ(d.pd.pdSourceOption, source ? 0x45u : before.pd.pdSourceOption);
        // 250000 lies above every minimum, so it is kept as it is, except by P90, which accepts
        // only its three sizes.
        EXPECT_EQ(d.pd.pdTotalMemory, index == MODEL_P90 ? 98304u : 250000u);
    }
}

TEST_F(MergeTest, ValueLargerThanItsTargetIsNotTaken) {
    Use(MODEL_K10);
    // Eight bytes for a target of three WORDs, six bytes. The value must be refused whole; cutting
    // it to size would leave 0xFFFF in each word.
    const BYTE big[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    SetData(u"TrayField", big, sizeof big);
    DRVDEVMODE d = Defaults();
    const WORD trays[3] = {1, 3, 1};
    std::memcpy(d.pd.pdTrayField, trays, sizeof trays);
    DmMergeDevMode(globals_, &d, nullptr, printer_);
    EXPECT_EQ(std::memcmp(d.pd.pdTrayField, trays, sizeof trays), 0);
}

TEST_F(MergeTest, PublicOnlyRecordKeepsDestinationWhereValidationDefaults) {
    Use(MODEL_K10);
    DRVDEVMODE d = Defaults();
    d.dm.dmCopies = 7;
    DRVDEVMODE source = Defaults();
    source.dm.dmCopies = 0;
    // A source without driver data supplies only its public fields. Its copy count of 0 isn't
    // valid, so the destination's 7 stays.
    source.dm.dmDriverExtra = 0;
    DmMergeDevMode(globals_, &d, &source, printer_);
    EXPECT_EQ(d.dm.dmCopies, 7);

    d.dm.dmCopies = 0;
    // Without a source there is no older value to keep, so the same bad count becomes 1.
    DmMergeDevMode(globals_, &d, nullptr, printer_);
    EXPECT_EQ(d.dm.dmCopies, 1);
}

TEST_F(MergeTest, RecordOfAnotherModelGivesOnlyItsPublicPart) {
    Use(MODEL_K20);
    DRVDEVMODE source = Defaults();
    source.dm.dmCopies = 5;
    source.pd.pdWatermarkOn = 1;
    // The source keeps the K20 model code. Under K10 its copy count is taken, but its watermark
    // setting isn't.
    Use(MODEL_K10);
    DRVDEVMODE d = Merged(&source);
    EXPECT_EQ(d.dm.dmCopies, 5);
    EXPECT_EQ(d.pd.pdWatermarkOn, 0);
    EXPECT_EQ(d.pd.pdModelCode, DRVCODE_K10);
    // The same record of this model is taken whole.
    source.pd.pdModelCode = DRVCODE_K10;
    EXPECT_EQ(Merged(&source).pd.pdWatermarkOn, 1);
}

TEST_F(MergeTest, PaperOutsideTheListGivesDefaultPaperEverywhere) {
    Use(MODEL_K10);
    DRVDEVMODE source = Defaults();
    // K10 doesn't list this size; the next test has to add it by hand.
    source.dm.dmPaperSize = DRVPAPER_USER;
    DRVDEVMODE d = Defaults();
    // 8 is a valid paper, so the destination could have kept it. A4 in all six fields shows that a
    // rejected source paper resets the related papers as well.
    d.dm.dmPaperSize = d.pd.pdNupPaper = d.pd.pdScalePaper = d.pd.pdBookletPaper = 8;
    d.pd.pdPosterPaper = d.pd.pdPosterSrcPaper = 8;
    DmMergeDevMode(globals_, &d, &source, printer_);
    EXPECT_EQ(d.dm.dmPaperSize, DMPAPER_A4);
    for (SHORT paper : {d.pd.pdNupPaper, d.pd.pdScalePaper, d.pd.pdPosterSrcPaper,
                        d.pd.pdPosterPaper, d.pd.pdBookletPaper})
        EXPECT_EQ(paper, DMPAPER_A4);
}

TEST_F(MergeTest, UserSizeOutsideTheLimitsBecomesTheDefaultPaperSize) {
    // A model record that lists the user size.
    Use(MODEL_K10);
    // Appends an entry and raises the count in one step; the array must have a free slot.
    rec_->model.mrPapers[rec_->model.mrPaperCount++] = {DRVPAPER_USER, 0};
    for (BYTE units : {BYTE(0), BYTE(DRVUNIT_LETTER)}) {
        DRVDEVMODE d = Defaults();
        d.dm.dmPaperSize = DRVPAPER_USER;
        // Sizes are in tenths of a millimetre. The pair is replaced together, by 2970 x 2100 or,
        // with letter units, 2794 x 2159, while dmPaperSize remains the user size.
        d.dm.dmPaperLength = 100;
        d.dm.dmPaperWidth = 2000;
        d.pd.pdUnitFlags = units;
        DmMergeDevMode(globals_, &d, nullptr, printer_);
        EXPECT_EQ(d.dm.dmPaperSize, DRVPAPER_USER);
        EXPECT_EQ(d.dm.dmPaperLength, units ? 2794 : 2970);
        EXPECT_EQ(d.dm.dmPaperWidth, units ? 2159 : 2100);
        EXPECT_EQ(d.dm.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH),
                  DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH));
    }
}

TEST_F(MergeTest, FinisherCopyLimits) {
    struct Case {
        int model;
        BYTE sortStack;
        DWORD output;
        short copies;
    } const kCases[] = {
        {MODEL_K20, 0x81, 0x80, 20}, {MODEL_K20, 0x81, 0x20, 10}, {MODEL_K20, 0x82, 0x80, 25},
        {MODEL_K30, 0x82, 0x80, 30}, {MODEL_K10, 0x81, 0x00, 30}, {MODEL_K20, 0x01, 0x80, 30},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(ModelShortName(c.model)) + " " + std::to_string(c.sortStack));
        Use(c.model);
        SetDword(u"OutputOption", c.output);
        DRVDEVMODE source = Defaults();
        source.dm.dmCopies = 30;
        source.pd.pdSortStack = c.sortStack;
        EXPECT_EQ(Merged(&source).dm.dmCopies, c.copies);
    }
}

TEST_F(MergeTest, WatermarkChoicesAndColour) {
    Use(MODEL_K10);
    struct Case {
        BYTE color, density, position;
        DWORD rgb;
        BYTE positionAfter;
    } const kCases[] = {
        {1, 0, 3, 0xFFFFFF, 3},
        {1, 255, 6, 0x0000FF, 6},
        {3, 128, 7, 0xFF7F7F, 0},
        {9, 255, 0, 0x000000, 0},
    };
    for (const Case& c : kCases) {
        DRVDEVMODE source = Defaults();
        source.pd.pdWatermarkColor = c.color;
        source.pd.pdWatermarkDensity = c.density;
        source.pd.pdWatermarkPosition = c.position;
        // Font 5 is out of range and comes back as 4.
        source.pd.pdWatermarkFont = 5;
        DRVDEVMODE d = Merged(&source);
        EXPECT_EQ(d.pd.pdWatermarkRgb, c.rgb);
        EXPECT_EQ(d.pd.pdWatermarkPosition, c.positionAfter);
        EXPECT_EQ(d.pd.pdWatermarkFont, 4);
    }
}

TEST_F(MergeTest, DuplexOnC20DByPaper) {
    Use(MODEL_C20D);
    for (SHORT paper : {DMPAPER_A3, DMPAPER_JAPANESE_POSTCARD}) {
        DRVDEVMODE source = Defaults();
        source.dm.dmPaperSize = paper;
        // The request is made through the public field only; the merge turns it into pdDuplexFlags
        // if the paper allows it.
        source.dm.dmDuplex = DMDUP_VERTICAL;
        DRVDEVMODE d = Merged(&source);
        EXPECT_EQ(d.pd.pdDuplexFlags, paper == DMPAPER_A3 ? DRVDUP_ON : 0) << paper;
    }
}

TEST_F(MergeTest, FunctionFlagsComeFromTheEnvironmentFile) {
    Use(MODEL_K10);
    DRVDEVMODE d = Defaults();
    d.pd.pdFunctionFlags = 0x11;
    // Destination and source get different flags, so the result shows where the value came from:
    // 0x11 means that the source's 0x22 was ignored.
    DRVDEVMODE source = d;
    source.pd.pdFunctionFlags = 0x22;
    DmMergeDevMode(globals_, &d, &source, printer_);
    EXPECT_EQ(d.pd.pdFunctionFlags, 0x11u);

    tqtest::WriteHostFile(root_.host("c/WINDOWS/system32/zntc40.env"),
                          std::string("\x04\x03\x02\x01", 4));
    DmMergeDevMode(globals_, &d, &source, printer_);
    EXPECT_EQ(d.pd.pdFunctionFlags, 0x01020304u);
}

TEST_F(MergeTest, UserCodeFromPrinterDataIsTerminatedInItsField) {
    Use(MODEL_K10);
    // Bit 0 turns the user code on and bit 2 says that the text comes from printer data.
    const BYTE flag = 0x05;
    SetData(u"UserCodeFlag", &flag, 1);
    WCHAR code[16];
    // Fills all 16 characters and leaves no terminator. The field has room for 15 and the
    // terminator, so the last one is cut.
    for (WCHAR& c : code) c = u'7';
    SetData(u"UserCodeString", code, sizeof code);
    DRVDEVMODE d = Merged(nullptr);
    EXPECT_EQ(d.pd.pdUseUserCode, 1);
    EXPECT_EQ(std::u16string(d.pd.pdUserCode), std::u16string(15, u'7'));
}

TEST_F(MergeTest, UserCodeFromIniFileIsCutToItsField) {
    Use(MODEL_K10);
    tqtest::WriteHostFile(root_.host("c/WINDOWS/system32/keslc.ini"),
                          "[Rules Printer]\r\nUserCode=1\r\n"
                          "UserCodeString=ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\r\n");
    DRVDEVMODE d = Merged(nullptr);
    EXPECT_EQ(d.pd.pdUseUserCode, 1);
    EXPECT_EQ(std::u16string(d.pd.pdUserCode), u"ABCDEFGHIJKLMNO");

    // Bit 2 of the flag moves the code into printer data; a failed read
    // leaves it empty.
    const BYTE flag = 0x04;
    SetData(u"UserCodeFlag", &flag, 1);
    // No UserCodeString was stored for the printer, so the read fails. The ini file still has a
    // code, but it no longer counts, and bit 0 is clear, so use is off.
    d = Merged(nullptr);
    EXPECT_EQ(d.pd.pdUseUserCode, 0);
    EXPECT_EQ(d.pd.pdUserCode[0], 0);
}

TEST_F(MergeTest, TextFieldsOfOutsideRecordsAreTerminated) {
    Use(MODEL_K10);
    DRVDEVMODE source = Defaults();
    // The arrays are filled to their last element, so a reader would run past them if the merge
    // copied them as they are.
    for (WCHAR& c : source.pd.pdOverlayFile) c = u'o';
    for (WCHAR& c : source.pd.pdStampUserText) c = u'u';
    for (WCHAR& c : source.pd.pdStampDateText) c = u'd';
    for (WCHAR& c : source.pd.pdUserName) c = u'n';
    DRVDEVMODE d = Defaults();
    // The destination's own text gets a terminator too, not just what comes from the source.
    for (WCHAR& c : d.dm.dmDeviceName) c = u'p';
    DmMergeDevMode(globals_, &d, &source, printer_);
    EXPECT_EQ(std::u16string(d.pd.pdOverlayFile).size(), 259u);
    EXPECT_EQ(std::u16string(d.pd.pdStampUserText).size(), 31u);
    EXPECT_EQ(std::u16string(d.pd.pdStampDateText).size(), 31u);
    EXPECT_EQ(std::u16string(d.pd.pdUserName).size(), 31u);
    EXPECT_EQ(std::u16string(d.dm.dmDeviceName).size(), 31u);
}

TEST_F(MergeTest, IcmFieldsFollowColourAndMatching) {
    Use(MODEL_K10);
    struct Case {
        short color;
        DWORD system, mode;
        bool icm;
    } const kCases[] = {
        {2, 0, 0, true},  {2, 0, 3, true}, {2, 1, 3, false},
        {2, 2, 0, false}, {2, 2, 1, true}, {1, 0, 1, false},
    };
    for (const Case& c : kCases) {
        DRVDEVMODE r = Defaults();
        r.dm.dmColor = c.color;
        // Starts at 0 so that the 1 expected below must come from the call, also in the rows
        // without ICM.
        r.dm.dmDitherType = 0;
        r.pd.pdColorMatchSystem = c.system;
        r.pd.pdColorMatchMode = c.mode;
        EXPECT_EQ(DmSetIcmFields(&r), &r);
        EXPECT_EQ(r.dm.dmDitherType, 1u);
        // The two bits go together: both are set or neither is.
        DWORD both = DM_ICMMETHOD | DM_ICMINTENT;
        EXPECT_EQ(r.dm.dmFields & both, c.icm ? both : 0u)
            << c.color << " " << c.system << " " << c.mode;
    }
}

}  // namespace
