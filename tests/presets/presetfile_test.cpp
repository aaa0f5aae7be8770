// keslqtys.ini read back with a plain reader, loads of every kind of file,
// the Winlogon user name, and write failures.
#include <sys/stat.h>

#include <cstring>

#include "devsettings.h"
#include "presets_fixture.h"

namespace presetstest {
namespace {

// Saves the eight presets to the INI file, reads them back through a separate reader or through
// LoadPresetFile, and checks what is kept, rejected or rebuilt. A file belongs to a model and, for
// per-user presets, to a logon name, both of which form the section names. Most tests start from
// SaveMarked, whose changed brightness tells a loaded preset from a built one. Failures are
// injected into the registry, file and heap layers, and have to be set before the call they should
// hit. This table lists the keys in the order they are expected in each section.
const char* const kKeys[31] = {
    "DeviceName",
    "CountryID",
    "UserName",
    "SettingName",
    "SettingMessage",
    "IconID",
    "PrintQuality",
    "YResolution",
    "ColorMatchingSystem",
    "ColorMatchingMode",
    "ColorMatchingModeText",
    "ColorMatchingModeGraphic",
    "ColorMatchingModeImage",
    "ColorDitherType",
    "BitPerColor",
    "TrueGray",
    "Brightness",
    "Contrast",
    "Satulation",
    "RedIntensity",
    "GreenIntensity",
    "BlueIntensity",
    "MonoDitherType",
    "MonoBitPerColor",
    "MonoBrightness",
    "MonoContrast",
    "ImageQuality",
    "TrueType",
    "SaveToner",
    "Smoothing",
    "ImageCorrect",
};

// The first matching key wins. The marker for an absent key differs from an empty string, so a key
// written with an empty value can be told from one that was not written.
std::string Value(const IniSection& s, const std::string& key) {
    for (const auto& [k, v] : s.entries)
        if (k == key) return v;
    return "<missing>";
}

// Joins the K10 device name, the slot and, for per-user presets, the user name: slot 5 of alice
// gives "VORDA oxbrin Color K10 5 alice".
std::string K10Section(int slot, const char* user = nullptr) {
    std::string name = "VORDA oxbrin Color K10 " + std::to_string(slot);
    return user ? name + " " + user : name;
}

// Adds a known logon name to the K10 context of the base fixture, because both the UserName values
// and the per-user section names are taken from it.
class PresetFileTest : public PresetsTest {
protected:
    void SetUp() override {
        PresetsTest::SetUp();
        SetWinlogonUser(u"alice");
    }
    // Built presets with a mark in slot 0 that only a file load keeps.
    void SaveMarked(DWORD perUser = 0) {
        // Set before the load and the save so that both use the same kind of section. The load
        // also reads a file that is already there, so tests that need a fresh one remove it first.
        // A failed ASSERT leaves only this helper, not the calling test.
        rec_->pd.pdPerUserGroups = perUser;
        ASSERT_EQ(LoadPresets(ctx_.get(), presets_), 1);
        // Built presets have a brightness of 50, so 11 can only have come from the file.
        presets_[0].Brightness = 11;
        ASSERT_EQ(SavePresets(ctx_.get(), presets_), 1);
    }
    // A null value deletes the key, while an empty string keeps the key without a value; the load
    // tests depend on that difference. The section name is widened character by character, which
    // suits its plain ASCII text.
    static void SetKey(const std::string& section, const char16_t* key, const char16_t* value) {
        ASSERT_TRUE(WritePrivateProfileStringW(
            std::u16string(section.begin(), section.end()).c_str(), key, value, kPresetIniPath));
    }
};

TEST_F(PresetFileTest, CommonSectionsHoldTheKeysInOrder) {
    SaveMarked();
    std::vector<IniSection> sections = ReadPresetIni();
    ASSERT_EQ(sections.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const IniSection& s = sections[i];
        EXPECT_EQ(s.name, K10Section(i));
        ASSERT_EQ(s.entries.size(), 31u) << s.name;
        // Compares by position, so a key that is present but out of order fails too.
        for (int k = 0; k < 31; ++k) EXPECT_EQ(s.entries[k].first, kKeys[k]) << s.name;
        EXPECT_EQ(Value(s, "DeviceName"), "VORDA oxbrin Color K10");
        // The user name is stored as a value even in common sections, whose names do not carry it.
        EXPECT_EQ(Value(s, "UserName"), "alice");
        EXPECT_EQ(Value(s, "SettingName"), "");
        EXPECT_EQ(Value(s, "PrintQuality"), "600");
        EXPECT_EQ(Value(s, "IconID"), "0");
    }
    EXPECT_EQ(Value(sections[0], "Brightness"), "11");
}

TEST_F(PresetFileTest, PerUserSectionsCarryTheWinlogonName) {
    // Other tests pass 0x1 and 0x2: the value is a mask, and each of these bits alone selects
    // per-user sections.
    SaveMarked(0x4);
    std::vector<IniSection> sections = ReadPresetIni();
    ASSERT_EQ(sections.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(sections[i].name, K10Section(i, "alice"));
}

// With the Winlogon key closed the user name is empty, but the per-user section name still gets
// its separating blank, as in "[VORDA oxbrin Color K10 0 ]". The reader trims that blank, so the
// raw bytes of the file are searched as well.
TEST_F(PresetFileTest, RegistryFailureLeavesTheBlankBehindTheSlot) {
    // Has to come before SaveMarked, because the name is looked up while the presets are built and
    // saved.
    winplat::FailRegistryOp(winplat::RegistryOp::Open, kWinlogon);
    SaveMarked(0x1);
    std::vector<IniSection> sections = ReadPresetIni();
    ASSERT_EQ(sections.size(), 8u);
    std::string bytes = tqtest::ReadHostFile(root_.host(kPresetIni));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sections[i].name, K10Section(i)) << "as the reader trims it";
        EXPECT_NE(bytes.find("[" + K10Section(i) + " ]\r\n"), std::string::npos) << i;
        EXPECT_EQ(Value(sections[i], "UserName"), "");
    }
}

TEST_F(PresetFileTest, NumbersAreWrittenSignedOrUnsignedByWidthAndReadBack) {
    ASSERT_EQ(LoadPresets(ctx_.get(), presets_), 1);
    QUALITYPRESET& q = presets_[5];
    // A 32-bit field is written as a signed number: 0x80000001 becomes -2147483647 and 0xFFFFFFFF
    // becomes -1. The 16-bit IconID is written unsigned, so 0xFFFF stays 65535, while PrintQuality
    // keeps its minus sign.
    q.CountryID = 0x80000001;
    q.IconID = 0xFFFF;
    q.PrintQuality = -300;
    q.YResolution = 32767;
    q.ColorMatchingSystem = 0xFFFFFFFF;
    q.ColorDitherType = 262;
    q.Brightness = 255;
    q.ImageCorrect = 128;
    WStrCpy(q.SettingName, u"Photo");
    // The equals sign inside the value shows that a line is split at its first one only.
    WStrCpy(q.SettingMessage, u"for prints = pictures");
    ASSERT_TRUE(SavePresetFile(presets_, kPresetIniPath, FALSE));
    IniSection s = ReadPresetIni()[5];
    EXPECT_EQ(Value(s, "CountryID"), "-2147483647");
    EXPECT_EQ(Value(s, "IconID"), "65535");
    EXPECT_EQ(Value(s, "PrintQuality"), "-300");
    EXPECT_EQ(Value(s, "YResolution"), "32767");
    EXPECT_EQ(Value(s, "ColorMatchingSystem"), "-1");
    EXPECT_EQ(Value(s, "ColorDitherType"), "262");
    EXPECT_EQ(Value(s, "Brightness"), "255");
    EXPECT_EQ(Value(s, "ImageCorrect"), "128");
    EXPECT_EQ(Value(s, "SettingName"), "Photo");
    EXPECT_EQ(Value(s, "SettingMessage"), "for prints = pictures");

    QUALITYPRESET loaded[QUALITYPRESET_COUNT]{};
    EXPECT_EQ(LoadPresetFile(loaded, kPresetIniPath, u"VORDA oxbrin Color K10", FALSE), 1);
    // Compares whole blocks, so the signed texts must load back to the same bits and the bytes
    // behind each string's terminator count too.
    EXPECT_EQ(std::memcmp(loaded, presets_, sizeof loaded), 0);
    EXPECT_EQ(winplat::LiveHandles("file"), 0u) << "the file is closed again at once";
}

TEST_F(PresetFileTest, WithoutFileThePresetsAreBuilt) {
    PRIVDEVMODE& pd = rec_->pd;
    pd.pdColorMatchSystem = 3;
    pd.pdColorMatchText = 4;
    pd.pdColorMatchGraphic = 5;
    pd.pdColorMatchImage = 6;
    pd.pdSaveToner = 1;
    // The fill pattern would show up in the comparison below if the build left a byte of a slot
    // untouched.
    std::memset(presets_, 0x5A, sizeof presets_);
    ASSERT_EQ(LoadPresets(ctx_.get(), presets_), 1);
    for (int s = 0; s < 8; ++s) {
        const QUALITYPRESET& q = presets_[s];
        // Built straight from the same settings, as the reference for what LoadPresets must
        // produce when there is no file.
        QUALITYPRESET built;
        BuildDefaultPreset(ctx_.get(), &built, s);
        EXPECT_EQ(std::memcmp(&q, &built, sizeof q), 0) << s;
        EXPECT_EQ(q.IconID, 0);
        EXPECT_EQ(q.ColorMatchingSystem, 3u);
        EXPECT_EQ(q.ColorMatchingModeText, 4u);
        EXPECT_EQ(q.ColorMatchingModeGraphic, 5u);
        EXPECT_EQ(q.ColorMatchingModeImage, 6u);
        EXPECT_EQ(q.SaveToner, 1);
        EXPECT_EQ(q.Brightness, 50);
    }
    // Slot 5 is mode 5 & 3 = 1 with the second choice, as slots 4 to 7 are. Slot 1 below is the
    // same mode with the first choice.
    EXPECT_EQ(presets_[5].ImageQuality, 2) << "K10 mode 1 with the second choice";
    EXPECT_EQ(presets_[1].BitPerColor, 4);
}

TEST_F(PresetFileTest, AFileOfTheSameOwnerLoads) {
    SaveMarked();
    QUALITYPRESET loaded[QUALITYPRESET_COUNT]{};
    ASSERT_EQ(LoadPresets(ctx_.get(), loaded), 1);
    EXPECT_EQ(loaded[0].Brightness, 11);
    // SaveMarked loads before it saves, so the common file is removed to let the per-user one
    // start from built presets.
    std::remove(root_.host(kPresetIni).c_str());
    SaveMarked(0x2);
    std::memset(loaded, 0, sizeof loaded);
    ASSERT_EQ(LoadPresets(ctx_.get(), loaded), 1);
    EXPECT_EQ(loaded[0].Brightness, 11) << "per user";
}

// The model, the per-user choice or the user name changes between save and load, so the section
// names looked for are not in the file. LoadPresetFile then returns 0, and LoadPresets still
// succeeds by building presets for the current model, with brightness 50 instead of 11.
TEST_F(PresetFileTest, AFileOfAnotherOwnerFallsBackToBuiltPresets) {
    struct Case {
        const char* what;
        int loadModel;
        DWORD savePerUser, loadPerUser;
        const char16_t* loadUser;
    } cases[] = {
        {"K10 file read for K20", MODEL_K20, 0, 0, u"alice"},
        {"common file read per user", MODEL_K10, 0, 1, u"alice"},
        {"another user's file", MODEL_K10, 1, 1, u"bob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(root_.host(kPresetIni).c_str());
        UseModel(MODEL_K10);
        SetWinlogonUser(u"alice");
        SaveMarked(c.savePerUser);
        // UseModel makes a new settings record, so the per-user choice for the load has to be set
        // after it. The model name is also read from the new record.
        UseModel(c.loadModel);
        SetWinlogonUser(c.loadUser);
        rec_->pd.pdPerUserGroups = c.loadPerUser;
        QUALITYPRESET loaded[QUALITYPRESET_COUNT]{};
        LPCWSTR model = model_->model.mrModelName;
        EXPECT_EQ(LoadPresetFile(loaded, kPresetIniPath, model, c.loadPerUser), 0);
        ASSERT_EQ(LoadPresets(ctx_.get(), loaded), 1);
        EXPECT_EQ(loaded[0].Brightness, 50);
        EXPECT_EQ(Narrow(loaded[0].DeviceName), Narrow(model));
    }
}

TEST_F(PresetFileTest, ValuesOfKeysChangeOnlyWhatTheyHold) {
    SaveMarked();
    SetKey(K10Section(2), u"Brightness", u"abc");
    SetKey(K10Section(2), u"Contrast", u"12abc");
    SetKey(K10Section(2), u"Smoothing", nullptr);
    SetKey(K10Section(2), u"SettingName", nullptr);
    SetKey(K10Section(2), u"YResolution", u"");
    // Too large for the 16-bit field, so 70000 - 65536 = 4464 is what loads.
    SetKey(K10Section(3), u"PrintQuality", u"70000");
    QUALITYPRESET loaded[QUALITYPRESET_COUNT]{};
    // Values placed in the slot beforehand show which keys overwrite it and which leave it alone.
    loaded[2].Smoothing = 9;
    loaded[2].YResolution = 123;
    WStrCpy(loaded[2].SettingName, u"old");
    ASSERT_EQ(LoadPresetFile(loaded, kPresetIniPath, u"VORDA oxbrin Color K10", FALSE), 1);
    EXPECT_EQ(loaded[2].Brightness, 0) << "no digits";
    EXPECT_EQ(loaded[2].Contrast, 12) << "leading digits";
    EXPECT_EQ(loaded[2].Smoothing, 9) << "a missing key keeps the slot's value";
    EXPECT_EQ(loaded[2].YResolution, 123) << "an empty number keeps it too";
    EXPECT_EQ(loaded[2].SettingName[0], 0) << "a missing text is copied empty";
    EXPECT_EQ(loaded[3].PrintQuality, static_cast<SHORT>(70000 & 0xFFFF)) << "low 16 bits";
}

TEST_F(PresetFileTest, AFileThatCannotBeOpenedLeavesTheBlock) {
    std::memset(presets_, 0x5A, sizeof presets_);
    QUALITYPRESET before[QUALITYPRESET_COUNT];
    std::memcpy(before, presets_, sizeof before);
    EXPECT_EQ(LoadPresetFile(presets_, kPresetIniPath, u"VORDA oxbrin Color K10", FALSE), 0);
    // SaveMarked changes presets_, so the pattern is copied back before the next attempt. The file
    // exists now, which leaves the injected open failure as the cause of the 0.
    SaveMarked();
    std::memcpy(presets_, before, sizeof before);
    winplat::FailFileOpAt(winplat::FileOp::Open, 1);
    EXPECT_EQ(LoadPresetFile(presets_, kPresetIniPath, u"VORDA oxbrin Color K10", FALSE), 0);
    EXPECT_EQ(std::memcmp(presets_, before, sizeof before), 0);
    // A null block is refused with 0 by each of the three functions.
    EXPECT_EQ(LoadPresetFile(nullptr, kPresetIniPath, u"x", FALSE), 0);
    EXPECT_EQ(LoadPresets(ctx_.get(), nullptr), 0);
    EXPECT_EQ(SavePresets(ctx_.get(), nullptr), 0);
}

// The 40-character name is too long for the preset's UserName field, which is left empty rather
// than cut. The section names carry the full name from the registry, so the file is still matched
// to its user.
TEST_F(PresetFileTest, ALongUserNameStillFindsItsPresets) {
    std::u16string longName(40, u'n');
    SetWinlogonUser(longName);
    SaveMarked(0x1);
    EXPECT_EQ(ReadPresetIni()[0].name, K10Section(0, std::string(40, 'n').c_str()));
    QUALITYPRESET loaded[QUALITYPRESET_COUNT]{};
    EXPECT_EQ(LoadPresetFile(loaded, kPresetIniPath, u"VORDA oxbrin Color K10", TRUE), 1);
    EXPECT_EQ(loaded[0].Brightness, 11);
    EXPECT_EQ(loaded[0].UserName[0], 0) << "the name does not fit the field";
}

TEST_F(PresetFileTest, WriteFailuresAreReported) {
    ASSERT_EQ(LoadPresets(ctx_.get(), presets_), 1);
    // One write is made per key, 8 * 31 = 248 in all. Writes 1 and 31 are the ends of the first
    // section, 32 opens the second, 140 = 4 * 31 + 16 falls inside slot 4, and 248 is the last.
    for (unsigned long nth : {1ul, 2ul, 31ul, 32ul, 140ul, 248ul}) {
        // Keys left from the previous round would upset the count of those written before the
        // failure.
        std::remove(root_.host(kPresetIni).c_str());
        winplat::FailFileOpAt(winplat::FileOp::Write, nth);
        // Shows that the error code read afterwards was set by the save and is not left from an
        // earlier call.
        SetLastError(kSentinel);
        EXPECT_FALSE(SavePresetFile(presets_, kPresetIniPath, FALSE)) << nth;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT)) << nth;
        size_t keys = 0;
        for (const IniSection& s : ReadPresetIni()) keys += s.entries.size();
        EXPECT_EQ(keys, nth - 1) << "nothing is written after the failure";
    }
    winplat::FailFileOpAt(winplat::FileOp::Write, 1);
    EXPECT_EQ(SavePresets(ctx_.get(), presets_), 1) << "the device settings save goes on";
    // The save makes only 248 writes, so a failure set for the 249th is not reached. It stays
    // armed and has to be cleared before the next check.
    winplat::FailFileOpAt(winplat::FileOp::Write, 249);
    EXPECT_TRUE(SavePresetFile(presets_, kPresetIniPath, FALSE)) << "248 writes in all";
    winplat::FailFileOpAt(winplat::FileOp::Write, 0);
    // A read-only file gives access denied, as distinct from the write fault above.
    ASSERT_EQ(::chmod(root_.host(kPresetIni).c_str(), 0444), 0);
    EXPECT_FALSE(SavePresetFile(presets_, kPresetIniPath, TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(PresetFileTest, NoHeapIsNeeded) {
    size_t blocks = winplat::LiveHeapBlocks();
    // The first allocation would fail. That the failure is still pending after a load, a save and
    // a file load proves that none of them asked for heap memory.
    winplat::FailHeapAt(1);
    EXPECT_EQ(LoadPresets(ctx_.get(), presets_), 1);
    EXPECT_TRUE(SavePresetFile(presets_, kPresetIniPath, TRUE));
    EXPECT_EQ(LoadPresetFile(presets_, kPresetIniPath, u"VORDA oxbrin Color K10", TRUE), 1);
    EXPECT_TRUE(winplat::HeapFailPending());
    // Disarmed here so that later allocations outside this test are not hit.
    winplat::FailHeapAt(0);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
}

TEST_F(PresetFileTest, DeviceSettingsSaveSkipsThePresetsOnK30) {
    for (int model : {MODEL_K10, MODEL_K30}) {
        std::remove(root_.host(kPresetIni).c_str());
        UseModel(model);
        ASSERT_EQ(LoadPresets(ctx_.get(), presets_), 1);
        // The settings save finds the presets through this pointer, and UseModel has just replaced
        // the globals that hold it.
        model_->globals.pPresets = presets_;
        SaveDeviceSettings(ctx_.get());
        // ReadPresetIni returns no sections when the file does not exist, so 0 stands for a file
        // that was not written on K30.
        EXPECT_EQ(ReadPresetIni().size(), model == MODEL_K30 ? 0u : 8u)
            << tqtest::ModelShortName(model);
    }
}

TEST_F(PresetFileTest, DefaultUserNameIsTerminatedAndTyped) {
    struct Case {
        const char* what;
        std::u16string data;  // the value's characters, without a terminator
        bool terminated;
        DWORD type;
        const char* expected;
    } cases[] = {
        {"plain", u"alice", true, REG_SZ, "alice"},
        {"filling the buffer unterminated", u"abcdefgh", false, REG_SZ, "abcdefg"},
        {"just fitting with its terminator", u"abcdefg", true, REG_SZ, "abcdefg"},
        {"shorter and unterminated", u"abc", false, REG_SZ, "abc"},
        {"too long", u"abcdefghij", true, REG_SZ, ""},
        {"expandable text", u"alice", true, REG_EXPAND_SZ, ""},
        {"binary", u"alice", true, REG_BINARY, ""},
    };
    for (const Case& c : cases) {
        // The terminator is part of the stored size only where the case asks for it, since a
        // registry string need not end in one.
        std::u16string data = c.data;
        if (c.terminated) data += u'\0';
        SetWinlogonValue(data.data(), static_cast<DWORD>(data.size() * sizeof(WCHAR)), c.type);
        // Two characters longer than the size passed below, so the x at index 8 shows a write past
        // the end.
        WCHAR buffer[10];
        std::fill(std::begin(buffer), std::end(buffer), u'x');
        // The size is in bytes, room for eight characters. Unterminated "abcdefgh" loses its last
        // character to the terminator, "abcdefg" fits with its own, and a longer value gives an
        // empty name instead of a cut one.
        GetDefaultUserName(buffer, 8 * sizeof(WCHAR));
        EXPECT_EQ(Narrow(buffer), c.expected) << c.what;
        EXPECT_EQ(buffer[8], u'x') << c.what << ": nothing past the buffer";
    }
    WCHAR buffer[8];
    winplat::FailRegistryOp(winplat::RegistryOp::Read, kWinlogon);
    GetDefaultUserName(buffer, sizeof buffer);
    EXPECT_EQ(buffer[0], 0) << "value not readable";
    // The read fault is removed first, so that the next call fails at opening the key and not at
    // reading the value.
    winplat::ClearRegistryFaults();
    winplat::FailRegistryOp(winplat::RegistryOp::Open, kWinlogon);
    GetDefaultUserName(buffer, sizeof buffer);
    EXPECT_EQ(buffer[0], 0) << "key not openable";
}

}  // namespace
}  // namespace presetstest
