// The reader: what a user restore takes from each key, the silent range
// corrections, the consistency rules with 3069, the refusals with 3067 and
// the watermark list of the file.
#include <cstring>
#include <functional>

#include "paper.h"
#include "qualitypresets.h"
#include "setfile_fixture.h"

namespace setfiletest {
namespace {

using Edit = std::pair<UINT, const char16_t*>;
using Expect = std::function<void(const DRVDEVMODE&)>;

// Each test follows one path: BaseFile saves a file, edits its keys and drops the context that
// wrote it. The next call to Working() or Context() makes a fresh context, which the test may
// adjust before Read() takes the file into it. Tests that loop call Release() after each case,
// because the context is cached and would carry one case's settings into the next.
class ReaderTest : public SetFileTest {
protected:
    // A file saved from the printer's defaults changed by set, edited by
    // hand, and a fresh context to read it into.
    void BaseFile(const std::function<void(DRVDEVMODE&)>& set = {},
                  const std::vector<Edit>& edits = {}) {
        // The change has to come before Save(): both use the same cached context, so what set
        // writes here is what ends up in the file.
        if (set) set(Working());
        // May be called again in a loop. The file then exists, and Save() scripts the OK for the
        // overwrite question itself.
        ASSERT_EQ(Save(), 1);
        for (const Edit& e : edits) EditKey(e.first, e.second);
        // Without this, Read() would run on the record that was just saved, and a value the reader
        // failed to restore could still look right.
        Release();
        // The result is dropped on purpose. The call empties the messages kept from Save(), so
        // that a later Messages() holds only what Read() showed.
        Messages();
    }
    static void Custom(DRVDEVMODE& r) { r.pd.pdQualityMode |= QM_CUSTOM; }
    // The file saved once, kept aside, and put back edited for each case.
    void KeepBase() { ASSERT_TRUE(CopyFileW(kFile, kBase, FALSE)); }
    // Starts each case from the unedited copy, so edits do not add up: the orientation 7 of one
    // range case is gone when the next case sets the copies to 0. FALSE lets CopyFileW overwrite
    // the file of the case before.
    void EditedBase(const std::vector<Edit>& edits) {
        ASSERT_TRUE(CopyFileW(kBase, kFile, FALSE));
        for (const Edit& e : edits) EditKey(e.first, e.second);
    }
    static constexpr char16_t kBase[] = u"C:\\sets\\base.vst";
};

// With a custom quality the resolution and the colour values come back;
// with a standard mode they are the mode's.
TEST_F(ReaderTest, CustomQualityRestoresWhatAStandardModeRecomputes) {
    for (bool custom : {true, false}) {
        SCOPED_TRACE(custom ? "custom" : "standard");
        BaseFile({}, {{3438, custom ? u"128" : u"0"},
                      {3437, u"300"},
                      {3448, u"70"},
                      {3446, u"4"},
                      {3445, u"261"},
                      {3442, u"2"}});
        // The reference: a standard mode 0 set on the printer's defaults.
        DRVDEVMODE standard = Working();
        standard.pd.pdQualityMode = 0;
        // SetStandardQuality takes the context, not a record, so mode 0 has to be in the working
        // record before the call. The result is copied out afterwards, because Release() ends the
        // context that holds it.
        Working() = standard;
        SetStandardQuality(Context());
        standard = Working();
        // Read() must start from a fresh context. In this one the standard values are already in
        // place and would match even if the read computed nothing.
        Release();
        ASSERT_EQ(Read(), 1);
        const DRVDEVMODE& r = Working();
        EXPECT_EQ(r.pd.pdQualityMode, custom ? 128 : 0);
        EXPECT_EQ(r.dm.dmYResolution, custom ? 300 : standard.dm.dmYResolution);
        if (custom) {
            EXPECT_EQ(r.dm.dmPrintQuality, 300);
        }
        EXPECT_EQ(r.pd.pdBrightness, custom ? 70 : standard.pd.pdBrightness);
        EXPECT_EQ(r.pd.pdColorBits, custom ? 4 : standard.pd.pdColorBits);
        EXPECT_EQ(r.pd.pdColorDither, custom ? 261u : standard.pd.pdColorDither);
        // The counterpart to the checks above: key 3442 is 2 in both passes and is expected back
        // even with mode 0, where brightness, colour bits and dither are replaced.
        EXPECT_EQ(r.pd.pdSmoothing, 2) << "restored with every mode";
        Release();
    }
}

// The plain, combined and own-step keys of a user restore.
TEST_F(ReaderTest, RestoreColumn) {
    BaseFile({}, {{3424, u"2"},
                  {3425, u"4"},
                  {3458, u"1"},
                  {3472, u"2"},
                  {3473, u"3"},
                  {3474, u"4"},
                  {3514, u"2"},
                  {3534, u"32"},
                  {3516, u"5"},
                  {3434, u"77"},
                  {3427, u"2000"},
                  {3428, u"1500"},
                  {3423, u"11"},
                  {3483, u"1"},
                  {3484, u"1"},
                  {3539, u"2"},
                  {3540, u"8"}});
    // The duplex unit and a feed unit, so that duplex stays on.
    Working().pd.pdSourceOption = 0x5;
    ASSERT_EQ(Read(), 1);
    EXPECT_TRUE(Messages().empty());
    PUICONTEXT c = Context();
    const DRVDEVMODE& r = Working();
    EXPECT_EQ(r.dm.dmOrientation, 2);
    EXPECT_EQ(r.dm.dmCopies, 4);
    EXPECT_EQ(r.dm.dmCollate, 1);
    // Three keys packed one byte each, the first lowest: 3472 = 2, 3473 = 3 and 3474 = 4 give 2 |
    // 3 << 8 | 4 << 16 = 0x040302.
    EXPECT_EQ(r.pd.pdNupBorder, 0x040302u);
    // Two keys share this field: 3514 = 2 gives the low bits and 3534 = 32 gives 0x20, together
    // 0x22.
    EXPECT_EQ(r.pd.pdPaperBits, 0x22);
    EXPECT_EQ(r.pd.pdUserPreset, 0);
    EXPECT_NE(r.pd.pdFinisherWord, 77u) << "not restored";
    EXPECT_EQ(r.dm.dmPaperSize, 11);
    // The user size of the extension record is what the paper step sets.
    DRVDEVMODE reference = r;
    // Works on a copy, so the record under test stays as the reader left it. The sizes are
    // compared with this result and not with the 2000 and 1500 written to keys 3427 and 3428.
    DmSetPaperSize(c->ucGlobals, &reference, 11);
    EXPECT_EQ(c->ucExtRec->uxUserPaperLength, reference.dm.dmPaperLength);
    EXPECT_EQ(c->ucExtRec->uxUserPaperWidth, reference.dm.dmPaperWidth);
    // Landscape (one turn) with binding edge 1: long-edge turns.
    EXPECT_EQ(r.dm.dmDuplex, 2);
    // Poster mode 2 lays the source across: the other orientation.
    EXPECT_EQ(r.pd.pdPosterSrcPaper, 11);
    // The file's orientation is 2, so the poster source gets 1. The length below is therefore the
    // y of paper 11 measured at orientation 1.
    EXPECT_EQ(r.pd.pdPosterOrientation, 1);
    EXPECT_EQ(r.pd.pdPosterSrcLength, DmGetPaperSize(c->ucGlobals, &r, 11, 1).y);
    EXPECT_EQ(c->ucOverlayIndex, 0);
}

// One key with a value out of range, and a check of the field it should have been corrected to.
struct RangeCase {
    Edit edit;
    Expect expect;
};

// Values out of range are corrected without a message.
TEST_F(ReaderTest, RangeCorrections) {
    // A correction puts in a set fallback, not the nearest limit: 51 in key 3486 becomes 0, and
    // 200 in key 3457 becomes 50. A changed fallback in the reader needs its row changed here.
    const RangeCase cases[] = {
        {{3423, u"999"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.dm.dmPaperSize, 9); }},
        {{3424, u"7"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.dm.dmOrientation, 1); }},
        {{3425, u"0"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.dm.dmCopies, 1); }},
        {{3430, u"3"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdMediaType, 1u); }},
        {{3431, u"5"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.dm.dmColor, 2); }},
        {{3433, u"99"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdSurfaceFormat, 776); }},
        {{3458, u"4"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.dm.dmCollate, 0); }},
        {{3496, u"5"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdOverlayOnce, 1); }},
        {{3476, u"9"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdNupFlag1, 2); }},
        {{3477, u"0"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdNupFlag2, 1); }},
        {{3482, u"4"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdNupPaper, 9); }},
        {{3539, u"3"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdPosterMode, 0); }},
        {{3470, u"316"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdScalePercent, 100); }},
        {{3468, u"3"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdScaleMode, 1); }},
        {{3484, u"4"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdBindEdge, 3); }},
        {{3486, u"51"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdBindMargin1, 0); }},
        {{3538, u"3"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdDuplexExtra, 1); }},
        {{3514, u"0"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdPaperBits & 3, 1); }},
        {{3531, u"1"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdRotate180, 0); }},
        {{3513, u"0"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdColorPlanes, 15); }},
        {{3437, u"1200"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.dm.dmYResolution, 600); }},
        {{3441, u"2"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdSaveToner, 0); }},
        {{3439, u"9"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdImageQuality, 1); }},
        {{3440, u"5"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdTrueTypeMode, 1); }},
        {{3443, u"3"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdColorMatchSystem, 0u); }},
        {{3444, u"5"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdColorMatchMode, 0u); }},
        {{3536, u"3"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdColorMatchGraphic, 0u); }},
        {{3445, u"262"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdColorDither, 259u); }},
        {{3446, u"3"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdColorBits, 1); }},
        {{3447, u"65"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdTrueGray, 64); }},
        {{3451, u"101"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdRedLevel, 50); }},
        {{3454, u"263"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdMonoDither, 259u); }},
        {{3457, u"200"}, [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdMonoContrast, 50); }},
    };
    // The custom quality is needed for rows such as 3437, 3445 and 3446. Under a standard mode
    // those fields are recomputed, and the row would test the mode's value instead of the
    // correction.
    BaseFile(Custom);
    KeepBase();
    for (const RangeCase& k : cases) {
        SCOPED_TRACE(k.edit.first);
        EditedBase({k.edit});
        ASSERT_EQ(Read(), 1);
        EXPECT_TRUE(Messages().empty());
        k.expect(Working());
        Release();
    }
}

// The user size, which the paper step of a standard paper recomputes, is
// corrected in the values read.
TEST_F(ReaderTest, UserSizeCorrections) {
    // Calls the check directly, with every other value zero, because after a whole Read() the
    // paper step would have overwritten both sizes.
    SETTINGSVALUES v{};
    v.svUserLength = 99999;
    v.svUserWidth = 1;
    CheckSettingsValues(Context(), &v);
    // Too long and too narrow both end at the same fallback, 2970 by 2100, which is A4 in tenths
    // of a millimetre.
    EXPECT_EQ(v.svUserLength, 2970);
    EXPECT_EQ(v.svUserWidth, 2100);
}

// working prepares the fresh record before the read, for rules that depend on installed options,
// which a user restore does not take from the file. It may be left empty and is tested before it
// is called.
struct RuleCase {
    const char* name;
    std::function<void(DRVDEVMODE&)> working;
    std::vector<Edit> edits;
    Expect expect;
};

// Each consistency rule that changes something is reported with 3069.
TEST_F(ReaderTest, ConsistencyRulesAreReported) {
    // The first three cases pair settings that exclude each other, and both are switched off
    // rather than one winning. The overlay path in the first case is an absolute one, so the path
    // rule of the last two cases is not what turns the overlay off.
    const RuleCase cases[] = {
        {"overlay with watermark",
         {},
         {{3488, u"1"}, {3497, u"1"}, {3495, u"C:\\f\\a.frm"}},
         [](const DRVDEVMODE& r) {
             EXPECT_EQ(r.pd.pdOverlayOn, 0);
             EXPECT_EQ(r.pd.pdWatermarkOn, 0);
         }},
        {"scaling with N-up",
         {},
         {{3467, u"1"}, {3471, u"1"}},
         [](const DRVDEVMODE& r) {
             EXPECT_EQ(r.pd.pdScaleOn, 0);
             EXPECT_EQ(r.pd.pdNupOn, 0);
         }},
        {"watermark with banding",
         {},
         {{3497, u"1"}, {3432, u"1"}},
         [](const DRVDEVMODE& r) {
             EXPECT_EQ(r.pd.pdWatermarkOn, 0);
             EXPECT_EQ(r.pd.pdBanding, 0);
         }},
        {"duplex without the unit",
         [](DRVDEVMODE& r) { r.pd.pdSourceOption = 0; },
         {{3483, u"1"}, {3485, u"1"}, {3484, u"1"}, {3459, u"1"}, {3460, u"2"}},
         [](const DRVDEVMODE& r) {
             // With pdSourceOption at 0 there is no duplex unit, and the settings that need it
             // fall back together. The binding edge returns to 3, not 0, the same value its range
             // correction uses.
             EXPECT_EQ(r.pd.pdDuplexFlags, 0);
             EXPECT_EQ(r.pd.pdDuplexOption, 0);
             EXPECT_EQ(r.pd.pdBindEdge, 3);
             EXPECT_EQ(r.pd.pdFinishOn, 0);
             EXPECT_EQ(r.pd.pdFinishKind, 0);
         }},
        {"reverse order with the face-up unit",
         [](DRVDEVMODE& r) { r.pd.pdOutputOption = 0x220; },
         {{3533, u"1"}},
         [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdReverseOrder, 0); }},
        {"sorting without a sorter",
         [](DRVDEVMODE& r) { r.pd.pdOutputOption = 0; },
         {{3435, u"129"}},
         [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdSortStack, 1); }},
        {"a relative overlay path",
         {},
         {{3488, u"1"}, {3495, u"forms\\a.frm"}},
         [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdOverlayOn, 0); }},
        {"a device overlay path",
         {},
         {{3488, u"1"}, {3495, u"\\\\?\\C:\\forms\\a.frm"}},
         [](const DRVDEVMODE& r) { EXPECT_EQ(r.pd.pdOverlayOn, 0); }},
    };
    BaseFile();
    KeepBase();
    for (const RuleCase& k : cases) {
        SCOPED_TRACE(k.name);
        EditedBase(k.edits);
        // Must come after the previous case's Release() and before Read(): the change lives in the
        // cached context and is lost with it.
        if (k.working) k.working(Working());
        // The box opens inside Read(), so its answer has to be scripted beforehand.
        winplat::ScriptMessageBoxAnswer(IDOK);
        ASSERT_EQ(Read(), 1);
        // One message is expected however many fields a rule changes; the duplex case resets five.
        // Read() still returns 1, since a corrected file is accepted, unlike a refused one with
        // 3067.
        EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"3069"}));
        k.expect(Working());
        Release();
    }
}

TEST_F(ReaderTest, AcceptedOverlayPathsComeBackWithTheOverlay) {
    for (const char16_t* path : {u"C:\\forms\\a.frm", u"\\\\server\\forms\\a.frm"}) {
        SCOPED_TRACE(Narrow(path));
        BaseFile({}, {{3488, u"1"}, {3495, path}});
        ASSERT_EQ(Read(), 1);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(std::u16string(Working().pd.pdOverlayFile), path);
        // An accepted path is also expected at the head of the recent overlays.
        EXPECT_EQ(std::u16string(Context()->ucExtRec->uxRecentOverlays[0]), path);
        Release();
    }
}

// Another model or technology: 3067 and the settings as they were.
TEST_F(ReaderTest, ForeignFilesAreRefused) {
    // The last edit removes key 3413 instead of changing it: a file that names no model is refused
    // like one that names another.
    for (Edit edit : {Edit{3413, u"Another Printer"}, Edit{3414, u"KESL-X"}, Edit{3413, nullptr}}) {
        SCOPED_TRACE(edit.first);
        // The 9 copies are there to be noticed: if a refused file were partly applied, the
        // comparison of the whole record below would fail.
        BaseFile({}, {edit, {3425, u"9"}});
        DRVDEVMODE before = Working();
        EXPECT_EQ(Read(), 0);
        EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"3067"}));
        EXPECT_EQ(std::memcmp(&before, &Working(), sizeof before), 0);
        Release();
    }
}

TEST_F(ReaderTest, C20AndC20DReadEachOthersFiles) {
    for (auto [writer, reader] :
         {std::pair{MODEL_C20D, MODEL_C20}, std::pair{MODEL_C20, MODEL_C20D}}) {
        SCOPED_TRACE(tqtest::ModelShortName(writer));
        UseModel(writer);
        BaseFile({}, {{3425, u"3"}});
        // Changes the model while the file stays on disk, so the reader meets a file written under
        // the other name. UseModel also releases the context, and Read() makes one for the new
        // model.
        UseModel(reader);
        EXPECT_EQ(Read(), 1);
        EXPECT_EQ(Working().dm.dmCopies, 3);
        Release();
    }
}

// A removed key reads as the "(none)" marker, which converts to 0; the
// range corrections then apply.
TEST_F(ReaderTest, RemovedKeysReadAsTheMarker) {
    BaseFile({}, {{3425, nullptr}, {3441, nullptr}, {3424, nullptr}, {3492, nullptr}});
    ASSERT_EQ(Read(), 1);
    // The marker gives 0, which is out of range for copies and orientation, so both are corrected
    // to 1. For the toner and overlay page fields 0 is accepted and stays.
    EXPECT_EQ(Working().dm.dmCopies, 1);
    EXPECT_EQ(Working().pd.pdSaveToner, 0);
    EXPECT_EQ(Working().dm.dmOrientation, 1);
    EXPECT_EQ(Working().pd.pdOverlayPages, 0);
}

// A user restore leaves the installed options, the trays and the memory.
TEST_F(ReaderTest, UserRestoreKeepsOptionsTraysAndMemory) {
    BaseFile({}, {{3517, u"31"},
                  {3518, u"1023"},
                  {3519, u"11"},
                  {3520, u"11"},
                  {3524, u"5"},
                  {3527, u"98304"},
                  {3543, u"263"}});
    // Taken from the fresh context after the edits, so it holds the printer's own options, which
    // the read must leave alone.
    DRVDEVMODE before = Working();
    ASSERT_EQ(Read(), 1);
    const PRIVDEVMODE& pd = Working().pd;
    EXPECT_EQ(pd.pdSourceOption, before.pd.pdSourceOption);
    EXPECT_EQ(pd.pdOutputOption, before.pd.pdOutputOption);
    EXPECT_EQ(std::memcmp(pd.pdTrayField, before.pd.pdTrayField, sizeof pd.pdTrayField), 0);
    EXPECT_EQ(std::memcmp(pd.pdTrayFeed, before.pd.pdTrayFeed, sizeof pd.pdTrayFeed), 0);
    // One comparison runs over six arrays, starting at the first. It relies on their lying next to
    // each other in PRIVDEVMODE without gaps; a field put between them would push the end of the
    // last array out of the compared range.
    EXPECT_EQ(std::memcmp(pd.pdBaseTrayPaper, before.pd.pdBaseTrayPaper,
                          sizeof pd.pdBaseTrayPaper + sizeof pd.pdOptionTrayPaper +
                              sizeof pd.pdSpecialTrayPaper + sizeof pd.pdBaseTrayMedia +
                              sizeof pd.pdOptionTrayMedia + sizeof pd.pdSpecialTrayMedia),
              0);
    EXPECT_EQ(pd.pdTotalMemory, before.pd.pdTotalMemory);
}

// The file's list replaces the sheet's; a watermark it does not hold is
// switched off.
TEST_F(ReaderTest, WatermarkListOfTheFile) {
    const std::u16string a = u"1,A,A,A,0,0,0,255,100,999,0,0,0,0";
    const std::u16string b = u"1,B,B,B,0,0,0,255,100,999,0,0,0,0";
    // The index counts from 0. With two entries, 1 selects B and the watermark stays on, while 2
    // is past the end and switches it off.
    for (auto [index, on] : {std::pair{u"1", 1}, std::pair{u"2", 0}}) {
        SCOPED_TRACE(Narrow(index));
        BaseFile({}, {{3497, u"1"}, {3498, index}});
        // Written under the context's own language code, because the section names differ by
        // language. Calling Context() here also makes the context early, so its sheet list is
        // already loaded when Read() replaces it.
        WriteList(kFile, Context()->ucLangCode, {a, b});
        ASSERT_EQ(Read(), 1);
        PUICONTEXT c = Context();
        ASSERT_EQ(c->ucWatermarkCount, 2);
        EXPECT_EQ(c->ucWatermarkCountRef, &c->ucWatermarkCount);
        EXPECT_EQ(std::u16string(c->ucWatermarkList[1].wrText), u"B");
        EXPECT_EQ(Working().pd.pdWatermarkOn, on);
        // When the index finds no entry, the edit pointer falls back to the first one instead of
        // pointing past the list.
        EXPECT_EQ(c->ucEditWatermark, c->ucWatermarkList + (on ? 1 : 0));
        Release();
    }
}

// Each allocation and file open of a read that fails leaves the sheet as
// it was, with 3067.
TEST_F(ReaderTest, FaultsLeaveNothingApplied) {
    BaseFile({}, {{3425, u"5"}, {3424, u"2"}});
    // Fails the first allocation, then the second, and so on, each on a fresh context. The loop
    // ends at the first nth that the read does not reach.
    for (unsigned long nth = 1; nth < 40; ++nth) {
        SCOPED_TRACE(nth);
        DRVDEVMODE before = Working();
        UIEXTREC ext = *Context()->ucExtRec;
        PWATERMARKREC list = Context()->ucWatermarkList;
        // Armed only after the copies above are taken. The first Working() creates the context,
        // and its allocations would otherwise be counted or hit by the fault.
        winplat::FailHeapAt(nth);
        int read = Read();
        // Has to be asked before the next line, which disarms the fault and would make every pass
        // look as if it had fired.
        bool fired = !winplat::HeapFailPending();
        winplat::FailHeapAt(0);
        // The read made fewer than nth allocations, so it ran undisturbed and must succeed in
        // full.
        if (!fired) {
            EXPECT_EQ(read, 1);
            EXPECT_EQ(Working().dm.dmCopies, 5);
            break;
        }
        if (read) {
            // Only the presets' load may have failed, after the take-over.
            EXPECT_EQ(Working().dm.dmCopies, 5);
        } else {
            EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"3067"}));
            EXPECT_EQ(std::memcmp(&before, &Working(), sizeof before), 0);
            EXPECT_EQ(std::memcmp(&ext, Context()->ucExtRec, sizeof ext), 0);
            // Compares the address: a failed read must keep the very list the sheet had, not an
            // equal copy.
            EXPECT_EQ(Context()->ucWatermarkList, list);
        }
        Release();
    }
}

}  // namespace
}  // namespace setfiletest
