// The installation mode: keslc.ini's default settings file, read once with
// every check of the reader, its options and trays into the printer data.
#include <winspool.h>

#include <cstring>

#include "setfile_fixture.h"

namespace setfiletest {
namespace {

class InstallTest : public SetFileTest {
protected:
    std::u16string KeslcIni() {
        WCHAR path[MAX_PATH];
        GetSystemDirectoryW(path, MAX_PATH);
        return std::u16string(path) + sheet_->model()->mrUserCodeIni;
    }
    void SetDefault(const char16_t* path) {
        ASSERT_TRUE(WritePrivateProfileStringW(sheet_->printerName().c_str(), u"DefaultVST", path,
                                               KeslcIni().c_str()));
    }
    std::u16string Default() {
        WCHAR value[MAX_PATH] = {};
        GetPrivateProfileStringW(sheet_->printerName().c_str(), u"DefaultVST", u"?", value,
                                 MAX_PATH, KeslcIni().c_str());
        return value;
    }
    // A file saved from the defaults, edited by hand, and a fresh context
    // whose record names the printer as the installation's does.
    void DefaultFile(const std::vector<std::pair<UINT, const char16_t*>>& edits) {
        ASSERT_EQ(Save(), 1);
        for (const auto& e : edits) EditKey(e.first, e.second);
        Release();
        Messages();
        WStrCpy(Working().dm.dmDeviceName, sheet_->printerName().c_str());
    }
    std::vector<BYTE> Data(const char16_t* name) {
        DWORD type = 0, needed = 0;
        std::vector<BYTE> bytes(256);
        if (GetPrinterDataW(sheet_->printer(), const_cast<LPWSTR>(name), &type, bytes.data(),
                            static_cast<DWORD>(bytes.size()), &needed) != ERROR_SUCCESS)
            return {};
        bytes.resize(needed);
        return bytes;
    }
    static std::vector<WORD> Words(const std::vector<BYTE>& bytes) {
        std::vector<WORD> words;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            words.push_back(static_cast<WORD>(bytes[i] | bytes[i + 1] << 8));
        return words;
    }
    static std::vector<DWORD> Dwords(const std::vector<BYTE>& bytes) {
        std::vector<DWORD> values;
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            values.push_back(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 |
                             static_cast<DWORD>(bytes[i + 3]) << 24);
        return values;
    }
};

// K10: the trays of the file into the settings and the printer data, the
// corrections made without a message, the key consumed.
TEST_F(InstallTest, TraysIntoThePrinterDataOnce) {
    DefaultFile({{3517, u"9"},
                 {3518, u"513"},
                 {3519, u"9"},
                 {3520, u"11"},
                 {3521, u"13"},
                 {3522, u""},
                 {3523, u"1"},
                 {3524, u"1"},
                 {3525, u"2"},
                 {3526, u"3"},
                 {3543, u"257"},
                 {3425, u"4"},
                 {3488, u"1"},
                 {3497, u"1"}});
    SetDefault(kFile);
    ASSERT_EQ(ReadSettingsFile(nullptr, Context(), nullptr), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Default(), u"?");
    const PRIVDEVMODE& pd = Working().pd;
    EXPECT_EQ(Working().dm.dmCopies, 4);
    EXPECT_EQ(pd.pdOverlayOn, 0);
    EXPECT_EQ(pd.pdWatermarkOn, 0);
    // The duplex unit and the second feed unit: words 1, 3, 1; and 0x40.
    EXPECT_EQ(pd.pdSourceOption, 0x49u);
    EXPECT_EQ(Words(Data(u"TrayField")), (std::vector<WORD>{1, 3, 1}));
    EXPECT_EQ(Words(Data(u"TrayFeed")), (std::vector<WORD>{1, 2, 3}));
    std::vector<WORD> option = Words(Data(u"OptionTrayPaper"));
    ASSERT_EQ(option.size(), 16u);
    EXPECT_EQ(option[0], 11);
    EXPECT_EQ(option[1], 13);
    EXPECT_EQ(option[2], 0);
    EXPECT_EQ(Words(Data(u"BaseTrayPaper"))[0], 9);
    EXPECT_EQ(Words(Data(u"SpecialTrayPaper"))[0], 1);
    EXPECT_EQ(Dwords(Data(u"OptionTrayMediaType"))[0], 257u);
    EXPECT_EQ(Data(u"BaseTrayMediaType").size(), 64u);
    EXPECT_EQ(Dwords(Data(u"SourceOption")), (std::vector<DWORD>{0x49}));
    EXPECT_EQ(Dwords(Data(u"OutputOption")), (std::vector<DWORD>{0x80000201}));
    PUICONTEXT c = Context();
    EXPECT_EQ(c->ucWatermarkList, nullptr);
    EXPECT_EQ(c->ucEditWatermark, nullptr);
    EXPECT_EQ(c->ucWatermarkCount, 0);
    EXPECT_EQ(c->ucFlags, 0x20u);

    // Consumed: a second installation reads nothing.
    Release();
    WStrCpy(Working().dm.dmDeviceName, sheet_->printerName().c_str());
    EXPECT_EQ(ReadSettingsFile(nullptr, Context(), nullptr), 0);
}

// A30: the options word's high word is the source option, stored as the
// printer data "SourceOption".
TEST_F(InstallTest, A30SourceOption) {
    UseModel(MODEL_A30);
    for (auto [options, source, word1] :
         {std::tuple{u"65537", 1u, 1}, std::tuple{u"1", 0u, 1}, std::tuple{u"65539", 0u, 0}}) {
        SCOPED_TRACE(Narrow(options));
        DefaultFile({{3517, options}, {3527, u"999"}});
        SetDefault(kFile);
        ASSERT_EQ(ReadSettingsFile(nullptr, Context(), nullptr), 1);
        EXPECT_EQ(Working().pd.pdSourceOption, source);
        EXPECT_EQ(Working().pd.pdTrayField[1], word1);
        EXPECT_EQ(Dwords(Data(u"SourceOption")), (std::vector<DWORD>{source}));
        EXPECT_EQ(Working().pd.pdTotalMemory, sheet_->model()->mrMemorySizes[0].miValue);
        EXPECT_TRUE(Messages().empty());
        Release();
    }
}

// keslc.ini is anyone's to write: only a local absolute ".vst" path is
// read, and the key is consumed all the same.
TEST_F(InstallTest, OnlyLocalAbsoluteVstPaths) {
    DefaultFile({{3425, u"4"}});
    ASSERT_TRUE(CopyFileW(kFile, u"C:\\sets\\office.txt", FALSE));
    for (const char16_t* path : {u"\\\\server\\share\\office.vst", u"C:\\sets\\office.txt",
                                 u"office.vst", u"C:\\sets\\..\\sets\\office.vst"}) {
        SCOPED_TRACE(Narrow(path));
        SetDefault(path);
        DRVDEVMODE before = Working();
        EXPECT_EQ(ReadSettingsFile(nullptr, Context(), nullptr), 0);
        EXPECT_EQ(Default(), u"?");
        EXPECT_EQ(std::memcmp(&before, &Working(), sizeof before), 0);
    }
    EXPECT_EQ(ReadSettingsFile(nullptr, Context(), nullptr), 0) << "no key";
    EXPECT_TRUE(Messages().empty());
}

// The file is read with every check: another model is refused, a
// form-recording overlay comes back off.
TEST_F(InstallTest, ChecksOfTheReader) {
    DefaultFile({{3413, u"Another Printer"}});
    SetDefault(kFile);
    EXPECT_EQ(ReadSettingsFile(nullptr, Context(), nullptr), 0);
    Release();
    DefaultFile({{3488, u"1"}, {3489, u"2"}, {3495, u"C:\\forms\\a.frm"}});
    SetDefault(kFile);
    ASSERT_EQ(ReadSettingsFile(nullptr, Context(), nullptr), 1);
    EXPECT_EQ(Working().pd.pdOverlayOn, 0);
    EXPECT_TRUE(Messages().empty());
}

// The work folder's watermark file receives the file's entries it lacks.
TEST_F(InstallTest, WatermarksIntoTheWorkFolder) {
    const std::u16string mark = u"1,Shipped,Shipped,Shipped,0,0,0,255,100,999,0,0,0,0";
    DefaultFile({});
    WriteList(kFile, 0x2000, {mark});
    SetDefault(kFile);
    ASSERT_EQ(ReadSettingsFile(nullptr, Context(), nullptr), 1);
    EXPECT_EQ(ReadEntry(WorkWatermarkIni(), 0x2000), mark);
}

}  // namespace
}  // namespace setfiletest
