// The writer judged with the independent INI reader: every key of the
// settings section in order with its value, the environment, the watermark
// and preset sections and the shipped tail.
#include <functional>

#include "qualitypresets.h"
#include "setfile_fixture.h"
#include "support/temp_root.h"

namespace setfiletest {
namespace {

// Adds one helper to the shared fixture. Most tests here follow one path: set fields in the
// working records, call Save(), parse the result with ReadBack() and compare key by key.
class WriterTest : public SetFileTest {
protected:
    // The process's presets as the standard ones of each slot.
    void StandardPresets() {
        // The preset pointer must be cast before it can be indexed, and it has to point at
        // QUALITYPRESET_COUNT consecutive records, since the loop writes each slot from 0 up.
        auto* slots = static_cast<QUALITYPRESET*>(sheet_->core()->pPresets);
        for (int slot = 0; slot < QUALITYPRESET_COUNT; ++slot)
            BuildDefaultPreset(Context(), &slots[slot], slot);
    }
};

// One row of the table below. The rows are applied to the same two records before a single save,
// so two rows must not set the same field to different values. The text is what the writer makes
// of the field, not always the field itself: driver version 0x0312 becomes 3.18, high byte 3 and
// low byte 0x12; output option 0x80000201 loses its top bit and becomes 513; pdReserved290 holds 5
// and still gives 0.
struct KeyCase {
    // Number of the string that names the key; Name() turns it into the text found in the file.
    UINT key;
    // Left null when the value comes from elsewhere. Rows 3473 and 3474 read the second and third
    // byte of the border word 0x040302 set by row 3472, giving 3 and 4 after its 2. Row 3534 gives
    // 32, the 0x20 part of the paper bits 0x22 set by row 3514, which itself gives 2. Taking out
    // or changing such a setter breaks the null rows too.
    std::function<void(DRVDEVMODE&, UIEXTREC&)> set;
    // An empty text means that the key is present with nothing after it: 3516 and 3522 are also
    // among the keys that ExpectedKeys() lists.
    const char16_t* written;
};

// Fields off their defaults, each with the text the file holds for it.
const KeyCase kKeyCases[] = {
    {3415, [](DRVDEVMODE& r, UIEXTREC&) { r.dm.dmDriverVersion = 0x0312; }, u"3.18"},
    {3423, [](DRVDEVMODE& r, UIEXTREC&) { r.dm.dmPaperSize = 11; }, u"11"},
    {3424, [](DRVDEVMODE& r, UIEXTREC&) { r.dm.dmOrientation = 2; }, u"2"},
    {3425, [](DRVDEVMODE& r, UIEXTREC&) { r.dm.dmCopies = 7; }, u"7"},
    {3426, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdUnitFlags = 3; }, u"3"},
    {3427, [](DRVDEVMODE&, UIEXTREC& x) { x.uxUserPaperLength = 2500; }, u"2500"},
    {3428, [](DRVDEVMODE&, UIEXTREC& x) { x.uxUserPaperWidth = 1800; }, u"1800"},
    {3429, [](DRVDEVMODE& r, UIEXTREC&) { r.dm.dmDefaultSource = 260; }, u"260"},
    {3430, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdMediaType = 4; }, u"4"},
    {3431, [](DRVDEVMODE& r, UIEXTREC&) { r.dm.dmColor = 1; }, u"1"},
    {3432, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdBanding = 1; }, u"1"},
    {3433, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdSurfaceFormat = 257; }, u"257"},
    {3434, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdFinisherWord = 0x12345; }, u"74565"},
    {3435, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdSortStack = 0x81; }, u"129"},
    {3437, [](DRVDEVMODE& r, UIEXTREC&) { r.dm.dmYResolution = 300; }, u"300"},
    {3438, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdQualityMode = 0x81; }, u"129"},
    {3443, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdColorMatchSystem = 2; }, u"2"},
    {3448, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdBrightness = 70; }, u"70"},
    {3454, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdMonoDither = 261; }, u"261"},
    {3458, [](DRVDEVMODE& r, UIEXTREC&) { r.dm.dmCollate = 0x0101; }, u"1"},
    {3466, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdReserved290 = 5; }, u"0"},
    {3470, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdScalePercent = -5; }, u"-5"},
    {3472, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdNupBorder = 0x040302; }, u"2"},
    {3473, nullptr, u"3"},
    {3474, nullptr, u"4"},
    {3491, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdOverlay319 = 9; }, u"0"},
    {3495, [](DRVDEVMODE& r, UIEXTREC&) { WStrCpy(r.pd.pdOverlayFile, u"C:\\forms\\a.frm"); },
     u"C:\\forms\\a.frm"},
    {3498, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdWatermarkIndex = 200; }, u"200"},
    {3503, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdWatermarkAngle = -30; }, u"-30"},
    {3507, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdWatermarkRgb = 0xFF8040; }, u"16744512"},
    {3514, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdPaperBits = 0x22; }, u"2"},
    {3534, nullptr, u"32"},
    {3516, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdUserPreset = 3; }, u""},
    {3517, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdSourceOption = 0x19; }, u"25"},
    {3518, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdOutputOption = 0x80000201; }, u"513"},
    {3519, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdBaseTrayPaper[0] = 9; }, u"9"},
    {3520, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdOptionTrayPaper[0] = 11; }, u"11"},
    {3521, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdOptionTrayPaper[1] = 13; }, u"13"},
    // The duplex unit is installed: no fourth tray.
    {3522, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdOptionTrayPaper[2] = 5; }, u""},
    {3542, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdOptionTrayPaper[3] = 8; }, u"8"},
    {3523, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdSpecialTrayPaper[0] = 1; }, u"1"},
    {3524, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdTrayFeed[0] = 1; }, u"1"},
    {3525, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdTrayFeed[1] = 2; }, u"2"},
    {3526, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdTrayFeed[2] = 3; }, u"3"},
    {3527, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdTotalMemory = 65536; }, u"65536"},
    {3543, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdOptionTrayMedia[0] = 257; }, u"257"},
    {3545, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdOptionTrayMedia[2] = 2; }, u"2"},
    {3546, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdWatermarkX = 123; }, u"123"},
    {3553, [](DRVDEVMODE& r, UIEXTREC&) { r.pd.pdWatermarkHeight = -7; }, u"-7"},
    {3414, nullptr, u"KESL-C"},
    // The printer's attribute word: queued direct (0x2) clear, 0x1 and 0x1000 set.
    {3419, nullptr, u"1"},
    {3420, nullptr, u"0"},
    {3421, nullptr, u"1"},
};

// The keys are the strings 3413 to 3553 but for the four that name none.
std::vector<std::u16string> ExpectedKeys(const std::function<std::u16string(UINT)>& name) {
    // Order matters, because the caller compares this vector with the keys as the file lists them.
    std::vector<std::u16string> keys;
    // The condition drops 3416, 3417, 3418 and 3422. For instance 3415 passes the first half, 3417
    // fails both halves, and 3419 passes the second. That leaves 137 of the 141 numbers.
    for (UINT n = 3413; n <= 3553; ++n)
        if (n < 3416 || (n > 3418 && n != 3422)) keys.push_back(name(n));
    return keys;
}

TEST_F(WriterTest, EveryKeyInOrderWithItsValue) {
    // Set before the context is fetched and saved, so that rows 3419 to 3421 have a known
    // attribute word behind them.
    ASSERT_TRUE(winplat::SetPrinterAttributes(sheet_->printerName(), 0x1001));
    PUICONTEXT c = Context();
    // Rows with a null setter are skipped here but still checked after the save. Calling an empty
    // std::function would throw.
    for (const KeyCase& k : kKeyCases)
        if (k.set) k.set(*c->ucDevMode, *c->ucExtRec);
    ASSERT_EQ(Save(), 1);
    EXPECT_TRUE(Messages().empty());
    auto ini = ReadBack();
    ASSERT_TRUE(ini);
    // Comparing whole vectors catches a missing key, an extra one and a wrong order alike, which
    // the value checks below would not.
    EXPECT_EQ(ini->Keys(SettingsSection()), ExpectedKeys([this](UINT n) { return Name(n); }));
    for (const KeyCase& k : kKeyCases)
        EXPECT_EQ(Narrow(Written(*ini, k.key)), Narrow(k.written)) << k.key;
    // Checked apart from the table because the expected text depends on the fixture's model and is
    // no fixed literal.
    EXPECT_EQ(Written(*ini, 3413), sheet_->model()->mrModelName);
    // After a good save no file named like the target with ~new appended may be left beside it.
    EXPECT_FALSE(Exists(std::u16string(kFile) + u"~new"));
}

TEST_F(WriterTest, EnvironmentFromTheSystemVersion) {
    struct Case {
        // The version text is the major number, the minor in two digits and the build: 4, 0, 1381
        // gives 4.00.1381. The product name does not tell 5.0 from 5.1; both rows expect the
        // Windows 2000 text.
        DWORD major, minor, build;
        // The empty pack of the last row still needs its key, as the key list checked below is the
        // same for each row.
        const char16_t* pack;
        const char16_t* name;
        const char16_t* version;
    } cases[] = {
        {4, 0, 1381, u"Service Pack 6", u"Microsoft Windows NT 4.0", u"4.00.1381"},
        {5, 0, 2195, u"Service Pack 4", u"Microsoft Windows 2000", u"5.00.2195"},
        {5, 1, 2600, u"", u"Microsoft Windows 2000", u"5.01.2600"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(Narrow(k.version));
        // Version and service pack have to be in place before Save(), and they are set again on
        // each pass because the rows share one test.
        winplat::SetVersion(k.major, k.minor, k.build, 0, VER_NT_WORKSTATION);
        winplat::SetServicePack(k.pack, 0);
        ASSERT_EQ(Save(), 1);
        Messages();
        auto ini = ReadBack();
        ASSERT_TRUE(ini);
        std::u16string section = Name(3403);
        // The section holds exactly these three keys in this order: product name, version, service
        // pack.
        EXPECT_EQ(ini->Keys(section),
                  (std::vector<std::u16string>{Name(3410), Name(3411), Name(3412)}));
        EXPECT_EQ(ini->Value(section, Name(3410)), std::u16string(k.name));
        EXPECT_EQ(ini->Value(section, Name(3411)), std::u16string(k.version));
        EXPECT_EQ(ini->Value(section, Name(3412)), std::u16string(k.pack));
    }
}

// The options word and the trays the file names, by model and options.
TEST_F(WriterTest, OptionsWordAndTraysByModel) {
    // With the same tray word 3 and source 0x1, MODEL_A30 expects 65539, which is 0x10003, or 3
    // with bit 0x10000 added, while MODEL_C20 expects a bare 3. MODEL_K10 and MODEL_K30 expect the
    // source word itself, so 0x14 gives 20.
    struct Case {
        int model;
        DWORD source;
        WORD trayWord1;
        const char16_t* options;
        // The two first models expect 0 although the output option is set for them as well; the
        // other two expect 513, the word 0x80000201 without its top bit.
        const char16_t* output;
        // Text for pdOptionTrayPaper[2]; tray5 is that for index 3. MODEL_K10 names the former,
        // MODEL_K30 the latter, and the first two models name neither.
        const char16_t* tray4;
        const char16_t* tray5;
    } cases[] = {
        {MODEL_A30, 0x1, 3, u"65539", u"0", u"", u""},
        {MODEL_C20, 0x1, 3, u"3", u"0", u"", u""},
        {MODEL_K10, 0x8, 3, u"8", u"513", u"5", u""},
        {MODEL_K30, 0x14, 3, u"20", u"513", u"", u"8"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(tqtest::ModelShortName(k.model));
        UseModel(k.model);
        // Taken anew after UseModel() in each pass, so that the fields are set on the record of
        // the model now in use.
        PRIVDEVMODE& pd = Working().pd;
        pd.pdSourceOption = k.source;
        pd.pdTrayField[1] = k.trayWord1;
        // The output option and both trays get the same nonzero values for each model. A 0 or an
        // empty text in the file is therefore the writer's choice for that model and not an unset
        // field.
        pd.pdOutputOption = 0x80000201;
        pd.pdOptionTrayPaper[2] = 5;
        pd.pdOptionTrayPaper[3] = 8;
        ASSERT_EQ(Save(), 1);
        auto ini = ReadBack();
        ASSERT_TRUE(ini);
        EXPECT_EQ(Narrow(Written(*ini, 3517)), Narrow(k.options));
        EXPECT_EQ(Narrow(Written(*ini, 3518)), Narrow(k.output));
        EXPECT_EQ(Narrow(Written(*ini, 3522)), Narrow(k.tray4));
        EXPECT_EQ(Narrow(Written(*ini, 3542)), Narrow(k.tray5));
    }
}

TEST_F(WriterTest, C20DWritesTheC20Name) {
    UseModel(MODEL_C20D);
    ASSERT_EQ(Save(), 1);
    auto ini = ReadBack();
    ASSERT_TRUE(ini);
    // Compared with the name of MODEL_C20, not with that of the model in use.
    EXPECT_EQ(Written(*ini, 3413), DmModelName(MODEL_C20));
}

// The work folder's lists of every language, the sheet's own list under
// the sheet's language and the eight presets.
TEST_F(WriterTest, WatermarkAndPresetSections) {
    // Two records that differ only in their names, so the name alone tells which list a value in
    // the saved file came from.
    const std::u16string other = u"1,Other,Other,Other,0,0,0,255,100,999,0,0,0,0";
    const std::u16string old = u"1,Old,Old,Old,0,0,0,255,100,999,0,0,0,0";
    // Read before Release(), because the section names checked at the end need the language too.
    const DWORD own = Context()->ucLangCode;
    // The context is dropped so that the next Context() call picks up the lists written here. The
    // count of 1 asserted afterwards shows that the list of the sheet's language was loaded.
    Release();
    WriteList(WorkWatermarkIni(), 0x2000, {other});
    WriteList(WorkWatermarkIni(), own, {old});
    PUICONTEXT c = Context();
    ASSERT_EQ(c->ucWatermarkCount, 1);
    // Changes the entry in memory while the work file still holds Old. Finding Mine in the saved
    // file proves that the sheet's own list was written and not the stored one.
    c->ucWatermarkList[0] = tqtest::TextWatermark(u"Mine");
    StandardPresets();
    ASSERT_EQ(Save(), 1);
    auto ini = ReadBack();
    ASSERT_TRUE(ini);
    // A language other than the sheet's passes through unchanged, record for record.
    EXPECT_EQ(ini->Value(Section(0x2000, u"Type"), u"0"), other);
    auto mine = ini->Value(Section(own, u"Type"), u"0");
    // Stops the test when the key is absent, since the next line reads through the result.
    ASSERT_TRUE(mine);
    EXPECT_NE(mine->find(u"Mine"), std::u16string::npos) << Narrow(*mine);
    EXPECT_EQ(ini->Value(Section(own, u"Num"), u"Num"), std::u16string(u"1"));
    // A preset section is named by the model name, a space and the slot number, counted from 0.
    for (int slot = 0; slot < QUALITYPRESET_COUNT; ++slot)
        EXPECT_NE(ini->Section(std::u16string(sheet_->model()->mrModelName) + u" " + Number(slot)),
                  nullptr)
            << slot;
}

// Presets kept per user come from the shared file, or are the standard
// ones when it cannot be read.
TEST_F(WriterTest, PerUserPresetsAreTheStandardOnesWithoutASharedFile) {
    // Marks a preset group as kept per user. StandardPresets() is not called here, so the sections
    // found below do not rest on that helper.
    Working().pd.pdPerUserGroups = 0x1;
    ASSERT_EQ(Save(), 1);
    auto ini = ReadBack();
    ASSERT_TRUE(ini);
    for (int slot = 0; slot < QUALITYPRESET_COUNT; ++slot)
        EXPECT_NE(ini->Section(std::u16string(sheet_->model()->mrModelName) + u" " + Number(slot)),
                  nullptr)
            << slot;
}

std::string ShippedTail() {
    // Read as bytes from the source tree, because the tests compare the end of the saved file byte
    // for byte.
    return tqtest::ReadHostFile(std::string(TQ_SOURCE_DIR) + "/data/zntu40.txt");
}

TEST_F(WriterTest, TailOnDomesticModelsOnly) {
    std::string tail = ShippedTail();
    // An empty text would make the comparison below succeed whatever the file holds.
    ASSERT_FALSE(tail.empty());
    ASSERT_EQ(Save(), 1);
    std::string bytes = Bytes(kFile);
    // Guards the subtraction that follows: the sizes are unsigned, and a file shorter than the
    // tail would wrap around to a huge offset.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

    // For this model the first 20 bytes of the text may not occur anywhere in the file. There may
    // be no message either, as leaving the text out is no error here.
    UseModel(MODEL_K10, true);
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(Bytes(kFile).find(tail.substr(0, 20)), std::string::npos);
    EXPECT_TRUE(Messages().empty());
}

// A missing text shows 3065 and the file is saved without it.
TEST_F(WriterTest, MissingTailIsReportedAndTheFileKept) {
    WCHAR tail[MAX_PATH];
    GetSystemDirectoryW(tail, MAX_PATH);
    // The name is joined to the system directory with no separator added, so it must bring its own
    // leading backslash. The asserted deletion shows that the path is right.
    WStrCat(tail, sheet_->model()->mrSettingsTail);
    ASSERT_TRUE(DeleteFileW(tail));
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"3065"}));
    auto ini = ReadBack();
    ASSERT_TRUE(ini);
    // A key from the settings section still reads back, so the failure at the end did not cost
    // what was written before it.
    EXPECT_EQ(Written(*ini, 3414), u"KESL-C");
    // Called directly while the text is still gone, the function reports the failure by returning
    // 0.
    EXPECT_EQ(AppendSettingsTail(nullptr, Context(), kFile), 0);
}

}  // namespace
}  // namespace setfiletest
