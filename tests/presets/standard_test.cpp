// The standard settings of every model, mode and second choice, the test
// for them, and the copies between presets and settings.
#include <cstring>

#include "presets_fixture.h"

namespace presetstest {
namespace {

// The quality fields a mode fixes.
struct Quality {
    // All members are int, whatever the width of the field they come from, so records and presets
    // compare as numbers and byte fields do not print as characters.
    int printQuality, yResolution, matchMode, dither, bits, trueGray, brightness, contrast,
        saturation, red, green, blue, monoDither, monoBits, monoBrightness, monoContrast,
        imageQuality, trueType, smoothing, imageCorrect;
    // Compares every member, so a new one joins the comparison by itself. It must then be added at
    // the same position in both Read functions and in the initializer of Expected.
    bool operator==(const Quality&) const = default;
};

// The list is positional and everything in it converts to int, so the compiler does not notice two
// swapped entries. Keep it in the order of Quality's members.
Quality Read(const DRVDEVMODE& r) {
    const PRIVDEVMODE& p = r.pd;
    return {r.dm.dmPrintQuality,
            r.dm.dmYResolution,
            static_cast<int>(p.pdColorMatchMode),
            static_cast<int>(p.pdColorDither),
            p.pdColorBits,
            p.pdTrueGray,
            p.pdBrightness,
            p.pdContrast,
            p.pdSaturation,
            p.pdRedLevel,
            p.pdGreenLevel,
            p.pdBlueLevel,
            static_cast<int>(p.pdMonoDither),
            p.pdMonoBits,
            p.pdMonoBrightness,
            p.pdMonoContrast,
            p.pdImageQuality,
            p.pdTrueTypeMode,
            p.pdSmoothing,
            p.pdImageCorrect};
}

// Lists the preset fields in the same order as the Read for records, which pairs each with its
// counterpart, such as Satulation with pdSaturation.
Quality Read(const QUALITYPRESET& q) {
    return {q.PrintQuality,
            q.YResolution,
            static_cast<int>(q.ColorMatchingMode),
            static_cast<int>(q.ColorDitherType),
            q.BitPerColor,
            q.TrueGray,
            q.Brightness,
            q.Contrast,
            q.Satulation,
            q.RedIntensity,
            q.GreenIntensity,
            q.BlueIntensity,
            static_cast<int>(q.MonoDitherType),
            q.MonoBitPerColor,
            q.MonoBrightness,
            q.MonoContrast,
            q.ImageQuality,
            q.TrueType,
            q.Smoothing,
            q.ImageCorrect};
}

// Lets the test framework print both sides of a failed comparison. The brightness, contrast, color
// level, smoothing and image correction values are not printed, so a difference in one of those
// shows two equal lines.
std::ostream& operator<<(std::ostream& os, const Quality& q) {
    return os << "res " << q.printQuality << "x" << q.yResolution << " match " << q.matchMode
              << " dither " << q.dither << "/" << q.monoDither << " bits " << q.bits << "/"
              << q.monoBits << " gray " << q.trueGray << " iq " << q.imageQuality << " tt "
              << q.trueType;
}

// The image-quality and bits table, by second choice then mode.
struct TableRow {
    // Models in one row share its values. The first index of both arrays is the second choice (0
    // or 1), the next is the mode (0 to 3).
    std::vector<int> models;
    int imageQuality[2][4];
    int colorBits[2][4];
};
// Each model belongs in exactly one row: Expected leaves image quality and bits at 0 for a model
// it does not find, and a later row would override an earlier one.
const TableRow kTable[] = {
    {{MODEL_A10}, {{1, 1, 1, 1}, {2, 2, 2, 2}}, {{1, 1, 1, 1}, {1, 1, 1, 1}}},
    {{MODEL_A20}, {{1, 1, 1, 1}, {2, 2, 2, 2}}, {{2, 2, 2, 2}, {1, 1, 1, 1}}},
    {{MODEL_A30, MODEL_B10, MODEL_B20}, {{1, 1, 1, 1}, {2, 2, 2, 2}}, {{2, 2, 2, 2}, {1, 2, 1, 1}}},
    {{MODEL_C10, MODEL_C20, MODEL_C20D},
     {{1, 3, 3, 1}, {2, 2, 1, 2}},
     {{2, 2, 2, 2}, {1, 2, 1, 1}}},
    {{MODEL_P90}, {{3, 3, 3, 3}, {1, 1, 1, 1}}, {{2, 2, 2, 2}, {1, 1, 1, 1}}},
    {{MODEL_K10, MODEL_K20, MODEL_K30}, {{1, 3, 3, 1}, {2, 2, 1, 2}}, {{2, 4, 4, 4}, {1, 4, 1, 1}}},
};

// Works out the standard settings independently of the code under test. For K10 without export,
// mode 3 and second choice, it gives match mode 0, dither 261, true gray 64, image quality 2 and 1
// bit.
Quality Expected(int model, bool exportModel, int m, int b) {
    // Values common to the whole family. The zeros for match mode, dither, bits, true gray and
    // image quality are placeholders filled in below; the final 0, image correction, is a real
    // value.
    Quality q{600, 600, 0, 0, 0, 0, 50, 50, 50, 50, 50, 50, 0, 0, 50, 50, 0, exportModel ? 2 : 1,
              2,   0};
    const int plainMatch[4] = {1, 2, 1, 0}, k30Match[4] = {128, 2, 128, 4};
    q.matchMode = model == MODEL_K30 ? k30Match[m] : plainMatch[m];
    // Modes 0 to 2 use 259 on every model. Only mode 3 differs: 259 on A10, 261 on K10 and 262 on
    // the others.
    q.dither = m < 3 ? 259 : model == MODEL_A10 ? 259 : model == MODEL_K10 ? 261 : 262;
    q.monoDither = q.dither;
    // On K10 the export variant decides which row applies. The two rows differ in modes 1 and 2
    // only, 64 against 67 and 66 against 67.
    bool lowGray = model == MODEL_A10 || model == MODEL_C10 || (model == MODEL_K10 && !exportModel);
    const int low[4] = {64, 64, 66, 64}, high[4] = {64, 67, 67, 64};
    q.trueGray = lowGray ? low[m] : high[m];
    for (const TableRow& row : kTable)
        for (int each : row.models)
            if (each == model) {
                // The color and mono bit depths are the same in every standard setting, so one
                // table serves both.
                q.imageQuality = row.imageQuality[b][m];
                q.bits = q.monoBits = row.colorBits[b][m];
            }
    return q;
}

// Puts the mode in the low bits and adds the flag of the second choice, without the custom flag.
BYTE ModeByte(int m, int b) { return static_cast<BYTE>(m | (b ? QM_SECOND : 0)); }

TEST_F(PresetsTest, StandardSettingsOfEveryModelModeAndSecondChoice) {
    for (int model : tqtest::kAllModels)
        for (bool exportModel : {false, true})
            for (int m = 0; m < 4; ++m)
                for (int b = 0; b < 2; ++b) {
                    SCOPED_TRACE(testing::Message() << tqtest::ModelShortName(model) << " export "
                                                    << exportModel << " mode " << m << " b " << b);
                    // A fresh record for each combination, so that no value left by the previous
                    // one can pass for a result.
                    UseModel(model, exportModel);
                    PRIVDEVMODE& pd = rec_->pd;
                    pd.pdQualityMode = ModeByte(m, b);
                    // These five fields are not part of the standard. Their distinct values must
                    // survive the call and would also reveal a mix-up between them.
                    pd.pdColorMatchSystem = 11;
                    pd.pdColorMatchText = 12;
                    pd.pdColorMatchGraphic = 13;
                    pd.pdColorMatchImage = 14;
                    pd.pdSaveToner = 15;
                    EXPECT_EQ(SetStandardQuality(ctx_.get()), 1);
                    EXPECT_EQ(Read(*rec_), Expected(model, exportModel, m, b));
                    EXPECT_EQ(pd.pdColorMatchSystem, 11u);
                    EXPECT_EQ(pd.pdColorMatchText, 12u);
                    EXPECT_EQ(pd.pdColorMatchGraphic, 13u);
                    EXPECT_EQ(pd.pdColorMatchImage, 14u);
                    EXPECT_EQ(pd.pdSaveToner, 15);
                    EXPECT_EQ(pd.pdQualityMode, ModeByte(m, b));
                    // The check has to accept what the setter has just produced, so the two
                    // functions agree on each combination.
                    EXPECT_EQ(IsStandardQuality(ctx_.get()), 1);
                }
}

// With the custom flag set, SetStandardQuality leaves resolution 300 and brightness 7 alone but
// still copies the paper length and width into the extension record. The -1 put there beforehand
// shows that the copy was made.
TEST_F(PresetsTest, CustomSettingsKeepTheirQualityButGetThePaperStep) {
    rec_->pd.pdQualityMode = QM_CUSTOM | 2;
    rec_->pd.pdBrightness = 7;
    rec_->dm.dmPrintQuality = 300;
    Quality before = Read(*rec_);
    ext_->uxUserPaperLength = ext_->uxUserPaperWidth = -1;
    EXPECT_EQ(SetStandardQuality(ctx_.get()), 1);
    EXPECT_EQ(Read(*rec_), before);
    EXPECT_EQ(ext_->uxUserPaperLength, rec_->dm.dmPaperLength);
    EXPECT_EQ(ext_->uxUserPaperWidth, rec_->dm.dmPaperWidth);
    EXPECT_EQ(IsStandardQuality(ctx_.get()), 1) << "every custom record counts as standard";
}

TEST_F(PresetsTest, PaperStepTakesTheEffectiveOutputPaper) {
    const MODELREC& m = model_->model;
    // Entries 1 and 2 of the paper list are read below.
    ASSERT_GE(m.mrOutputPaperCount, 3);
    SHORT page = rec_->dm.dmPaperSize;
    SHORT scale = static_cast<SHORT>(m.mrOutputPapers[1].miValue);
    SHORT nup = static_cast<SHORT>(m.mrOutputPapers[2].miValue);
    struct Case {
        BYTE scaleOn, nupOn;
        SHORT output;
    } cases[] = {{1, 1, scale}, {0, 1, nup}, {0, 0, page}, {2, 2, page}};
    for (const Case& c : cases) {
        rec_->pd.pdScaleOn = c.scaleOn;
        rec_->pd.pdNupOn = c.nupOn;
        rec_->pd.pdScalePaper = scale;
        rec_->pd.pdNupPaper = nup;
        // Cleared in each round so that the result cannot be left over from the case before.
        rec_->pd.pdOutputPaper = 0;
        SetStandardQuality(ctx_.get());
        EXPECT_EQ(rec_->pd.pdOutputPaper, c.output) << int(c.scaleOn) << int(c.nupOn);
    }
}

TEST_F(PresetsTest, IsStandardQualityComparesTheTwentyQualityFields) {
    using Change = void (*)(DRVDEVMODE&);
    // One change for each member of Quality. Flipping the lowest bit always gives a different
    // value, and 300 differs from the standard resolution of 600.
    const Change quality[] = {
        [](DRVDEVMODE& r) { r.dm.dmPrintQuality = 300; },
        [](DRVDEVMODE& r) { r.dm.dmYResolution = 300; },
        [](DRVDEVMODE& r) { r.pd.pdColorMatchMode ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdColorDither ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdColorBits ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdTrueGray ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdBrightness ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdContrast ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdSaturation ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdRedLevel ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdGreenLevel ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdBlueLevel ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdMonoDither ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdMonoBits ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdMonoBrightness ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdMonoContrast ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdImageQuality ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdTrueTypeMode ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdSmoothing ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdImageCorrect ^= 1; },
    };
    // Fields a user may change without the settings losing their standard status.
    const Change ignored[] = {
        [](DRVDEVMODE& r) { r.pd.pdColorMatchSystem ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdColorMatchText ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdColorMatchGraphic ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdColorMatchImage ^= 1; },
        [](DRVDEVMODE& r) { r.pd.pdSaveToner ^= 1; },
    };
    rec_->pd.pdQualityMode = ModeByte(1, 1);
    SetStandardQuality(ctx_.get());
    // The copy is restored before each change, so every pass tests a single field.
    DRVDEVMODE standard = *rec_;
    for (size_t i = 0; i < std::size(quality); ++i) {
        *rec_ = standard;
        quality[i](*rec_);
        EXPECT_EQ(IsStandardQuality(ctx_.get()), 0) << "quality field " << i;
        // The same altered record is accepted once it is marked custom, because the fields are
        // then not compared.
        rec_->pd.pdQualityMode |= QM_CUSTOM;
        EXPECT_EQ(IsStandardQuality(ctx_.get()), 1) << "custom, field " << i;
    }
    *rec_ = standard;
    // All five are changed together, since none of them may affect the answer.
    for (Change change : ignored) change(*rec_);
    EXPECT_EQ(IsStandardQuality(ctx_.get()), 1);
    // The record still holds the values of the second choice. On K10 in mode 1 the image quality
    // is 2 there but 3 for the first choice, so the comparison fails.
    rec_->pd.pdQualityMode = ModeByte(1, 0);
    EXPECT_EQ(IsStandardQuality(ctx_.get()), 0) << "standard of the other second choice";
}

// Distinct values in every settings-backed field of the record.
void FillSettings(DRVDEVMODE& r) {
    // Since no two values are alike, a field copied to the wrong place is noticed. The negative
    // resolution, the set top bit and the byte value above 127 would expose a wrong sign or width.
    PRIVDEVMODE& p = r.pd;
    r.dm.dmPrintQuality = -301;
    r.dm.dmYResolution = 302;
    p.pdColorMatchSystem = 0x80000003;
    p.pdColorMatchMode = 4;
    p.pdColorMatchText = 5;
    p.pdColorMatchGraphic = 6;
    p.pdColorMatchImage = 7;
    p.pdColorDither = 8;
    p.pdColorBits = 9;
    p.pdTrueGray = 10;
    p.pdBrightness = 11;
    p.pdContrast = 12;
    p.pdSaturation = 13;
    p.pdRedLevel = 14;
    p.pdGreenLevel = 15;
    p.pdBlueLevel = 16;
    p.pdMonoDither = 17;
    p.pdMonoBits = 18;
    p.pdMonoBrightness = 19;
    p.pdMonoContrast = 20;
    p.pdImageQuality = 21;
    p.pdTrueTypeMode = 22;
    p.pdSaveToner = 23;
    p.pdSmoothing = 24;
    p.pdImageCorrect = 250;
}

// The settings-backed fields of a preset against those of a record.
void ExpectSame(const QUALITYPRESET& q, const DRVDEVMODE& r) {
    // Toner saving is left out, because it is copied only when the model has the simple page; the
    // callers check it themselves.
    EXPECT_EQ(Read(q), Read(r));
    EXPECT_EQ(q.ColorMatchingSystem, r.pd.pdColorMatchSystem);
    EXPECT_EQ(q.ColorMatchingModeText, r.pd.pdColorMatchText);
    EXPECT_EQ(q.ColorMatchingModeGraphic, r.pd.pdColorMatchGraphic);
    EXPECT_EQ(q.ColorMatchingModeImage, r.pd.pdColorMatchImage);
}

// Storing copies the settings and fills in device, country, user and icon, but leaves the name and
// message of the preset as they were.
TEST_F(PresetsTest, StoreQualityPresetTakesTheWorkingSettings) {
    SetWinlogonUser(u"alice");
    for (DWORD flags : {0u, MRQF_SIMPLEPAGE}) {
        UseModel(MODEL_C20, false, flags);
        MODELREC& m = model_->model;
        // These four bytes form the CountryID, lowest first: 01, 02, 03 and 84 give 0x84030201.
        m.mrModelFlags = 0x01;
        m.mrReservedByte = 0x02;
        m.mrUnitFlags = 0x03;
        m.mrLangCode = 0x84;
        FillSettings(*rec_);
        QUALITYPRESET q{};
        WStrCpy(q.SettingName, u"kept");
        WStrCpy(q.SettingMessage, u"kept too");
        // Differs from the record's 23, so the result tells whether the toner field was copied or
        // left alone.
        q.SaveToner = 99;
        EXPECT_EQ(StoreQualityPreset(ctx_.get(), &q), &q);
        ExpectSame(q, *rec_);
        EXPECT_EQ(q.SaveToner, flags ? 23 : 99) << "toner only on the simple page";
        EXPECT_EQ(Narrow(q.DeviceName), "VORDA ZANTO Color C20");
        EXPECT_EQ(q.CountryID, 0x84030201u);
        EXPECT_EQ(Narrow(q.UserName), "alice");
        EXPECT_EQ(Narrow(q.SettingName), "kept");
        EXPECT_EQ(Narrow(q.SettingMessage), "kept too");
        EXPECT_EQ(q.IconID, 1) << "not the standard settings";
    }
    rec_->pd.pdQualityMode = 3;
    SetStandardQuality(ctx_.get());
    QUALITYPRESET q{};
    // IconID records the answer of the standard test: 0 for standard settings, 1 otherwise.
    EXPECT_EQ(StoreQualityPreset(ctx_.get(), &q)->IconID, 0);
    rec_->pd.pdQualityMode = QM_CUSTOM | 3;
    rec_->pd.pdBrightness = 1;
    EXPECT_EQ(StoreQualityPreset(ctx_.get(), &q)->IconID, 0) << "custom counts as standard";
}

TEST_F(PresetsTest, CopyPresetToSettingsMovesEveryBackedFieldAndNoPaper) {
    for (DWORD flags : {0u, MRQF_SIMPLEPAGE}) {
        UseModel(MODEL_K10, false, flags);
        FillSettings(*rec_);
        QUALITYPRESET q{};
        StoreQualityPreset(ctx_.get(), &q);
        // Storing copies the toner value only with the simple page flag, so it is set by hand to
        // give both rounds the same preset.
        q.SaveToner = 23;
        // Replaces the filled record with a default one, so that matching values afterwards must
        // come from the copy.
        UseModel(MODEL_K10, false, flags);
        rec_->pd.pdSaveToner = 1;
        // Marks in the paper fields show that, unlike SetStandardQuality, this copy does not run
        // the paper step.
        rec_->dm.dmPaperLength = 1234;
        ext_->uxUserPaperLength = 77;
        DRVDEVMODE before = *rec_;
        CopyPresetToSettings(&model_->globals, &q, rec_.get());
        ExpectSame(q, *rec_);
        EXPECT_EQ(rec_->pd.pdSaveToner, flags ? 23 : 1);
        EXPECT_EQ(rec_->dm.dmPaperLength, 1234);
        EXPECT_EQ(ext_->uxUserPaperLength, 77);
        EXPECT_EQ(rec_->pd.pdQualityMode, before.pd.pdQualityMode);
        EXPECT_EQ(std::memcmp(rec_->dm.dmDeviceName, before.dm.dmDeviceName,
                              sizeof before.dm.dmDeviceName),
                  0);
    }
}

TEST_F(PresetsTest, ApplyQualityPresetTakesTheSlotOfModeAndSecondChoice) {
    for (int s = 0; s < QUALITYPRESET_COUNT; ++s) {
        StoreQualityPreset(ctx_.get(), &presets_[s]);
        // The brightness names the slot, so the value found later tells which one was applied.
        presets_[s].Brightness = static_cast<BYTE>(100 + s);
    }
    struct Case {
        BYTE mode;
        // The slot is the two low bits of the mode, plus 4 if bit 0x10 is set. Other bits are
        // ignored: 0x86 gives 2, and 0x9F gives 3 + 4 = 7.
        int slot;
    } cases[] = {{0, 0},    {1, 1},    {2, 2},    {3, 3},    {0x10, 4},
                 {0x11, 5}, {0x12, 6}, {0x13, 7}, {0x86, 2}, {0x9F, 7}};
    for (const Case& c : cases) {
        rec_->pd.pdQualityMode = c.mode;
        EXPECT_EQ(ApplyQualityPreset(ctx_.get(), presets_), 1);
        EXPECT_EQ(rec_->pd.pdBrightness, 100 + c.slot) << int(c.mode);
        EXPECT_EQ(rec_->pd.pdQualityMode, c.mode);
    }
    EXPECT_EQ(ApplyQualityPreset(ctx_.get(), nullptr), 0);
}

TEST_F(PresetsTest, BuildDefaultPresetOfEachSlot) {
    SetWinlogonUser(u"bob");
    // Starts from a normal and a custom mode. The second matters because custom settings are
    // otherwise left as they are, yet each slot must still get its standard values.
    for (BYTE working : {BYTE(1), BYTE(QM_CUSTOM | 0x12)}) {
        for (int s = 0; s < QUALITYPRESET_COUNT; ++s) {
            SCOPED_TRACE(testing::Message() << "working mode " << int(working) << " slot " << s);
            UseModel(MODEL_K10);
            FillSettings(*rec_);
            rec_->pd.pdQualityMode = working;
            DRVDEVMODE before = *rec_;
            QUALITYPRESET q;
            // Any field the build does not set would keep this pattern.
            std::memset(&q, 0x5A, sizeof q);
            EXPECT_EQ(BuildDefaultPreset(ctx_.get(), &q, s), &q);
            // Slot 6, for example, is mode 6 & 3 = 2 with the second choice.
            EXPECT_EQ(Read(q), Expected(MODEL_K10, false, s & 3, s >= 4));
            EXPECT_EQ(q.IconID, 0);
            EXPECT_EQ(q.ColorMatchingSystem, 0x80000003u);
            EXPECT_EQ(q.ColorMatchingModeText, 5u);
            EXPECT_EQ(q.ColorMatchingModeGraphic, 6u);
            EXPECT_EQ(q.ColorMatchingModeImage, 7u);
            EXPECT_EQ(q.SaveToner, 23) << "the working settings' toner saving";
            EXPECT_EQ(Narrow(q.DeviceName), "VORDA oxbrin Color K10");
            EXPECT_EQ(Narrow(q.UserName), "bob");
            EXPECT_EQ(q.SettingName[0], 0);
            EXPECT_EQ(q.SettingMessage[0], 0);
            // The working record serves as input for the build, so its mode and quality fields
            // must be the same afterwards, custom flag included.
            EXPECT_EQ(rec_->pd.pdQualityMode, working);
            EXPECT_EQ(Read(*rec_), Read(before)) << "the working settings come back";
        }
    }
}

}  // namespace
}  // namespace presetstest
