// Where the record goes: the log folder and maximum size under the
// print-log key, the file name in the printer's data, each with its
// default; what is missing is stored, what is unreadable is left alone.
#include "log_fixture.h"

namespace {

// Runs one-page jobs against registry values that are missing, valid, of the wrong type, too long,
// empty or unreachable, and checks where the library was told to write. A test prepares the keys
// with Write or WriteText, calls Job, then takes folder, file name and maximum size from the
// recorded write call through Written. Read shows what the job left in the registry, so a default
// that was used can be told from one that was also stored.
const char16_t kLogKey[] = u"SOFTWARE\\VORDA\\PrintLog";
// Spells out the fixture printer's name, so it has to change together with kLogPrinter.
const char16_t kDataKey[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Accounts Printer\\PrinterDriverData";

// One registry value as Read found it; a key that cannot be opened leaves these defaults, so it
// looks the same as a missing value.
struct Stored {
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

class LogPlaceTest : public tqtest::LogTest {
protected:
    static Stored Read(const char16_t* key, const char16_t* name) {
        Stored out;
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS)
            return out;
        // The first query asks for type and size alone, the second fills a buffer of that size;
        // the value counts as present when both succeed.
        DWORD cb = 0;
        if (RegQueryValueExW(k, name, nullptr, &out.type, nullptr, &cb) == ERROR_SUCCESS) {
            out.data.resize(cb);
            out.present = RegQueryValueExW(k, name, nullptr, &out.type, out.data.data(), &cb) ==
                          ERROR_SUCCESS;
        }
        RegCloseKey(k);
        return out;
    }
    static void Write(const char16_t* key, const char16_t* name, DWORD type, const void* data,
                      DWORD size) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &k, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        RegCloseKey(k);
    }
    static void WriteText(const char16_t* key, const char16_t* name, const std::u16string& text) {
        // The size is in bytes with the terminator counted: "12" gives (2 + 1) * 2 = 6.
        Write(key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
    }
    static std::vector<BYTE> TextBytes(const std::u16string& text) {
        const BYTE* p = reinterpret_cast<const BYTE*>(text.c_str());
        return std::vector<BYTE>(p, p + (text.size() + 1) * 2);
    }
    // Lowest byte first, as a REG_DWORD is held: 64 gives 40 00 00 00 in hex.
    static std::vector<BYTE> DwordBytes(DWORD v) {
        return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                static_cast<BYTE>(v >> 24)};
    }
    // The folder, file and maximum size the library was asked to write to.
    struct Place {
        std::string folder, file;
        ULONG_PTR maxSize = 0;
    };
    Place Written() {
        auto calls = CallsOf("VDrvLogWriteRecord");
        EXPECT_EQ(calls.size(), 1u);
        // EXPECT_EQ does not stop the test, so this return keeps an empty list from being indexed.
        if (calls.size() != 1) return {};
        return {calls[0].texts[0], calls[0].texts[1], calls[0].numbers[0]};
    }
    // Clearing the recorded calls lets a test run several jobs while Written still finds exactly
    // one write.
    void Job() {
        winplat::ClearOutsideCalls();
        SetVersionWord(1);
        RunJob(Pages(1));
    }
};

TEST_F(LogPlaceTest, MissingKeyAndValuesAreCreatedWithTheDefaults) {
    Job();
    Place p = Written();
    EXPECT_EQ(p.folder, "C:\\WINDOWS\\temp\\Printlog");
    EXPECT_EQ(p.file, "Model K10.log");
    EXPECT_EQ(p.maxSize, 64u);
    Stored folder = Read(kLogKey, u"LogFileDirectory");
    EXPECT_EQ(folder.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(folder.data, TextBytes(u"C:\\WINDOWS\\temp\\Printlog"));
    Stored size = Read(kLogKey, u"MaxLogFileSize");
    EXPECT_EQ(size.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size.data, DwordBytes(64));
    Stored file = Read(kDataKey, u"LogFileName");
    EXPECT_EQ(file.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(file.data, TextBytes(u"Model K10.log"));
    // The record reached the log file, one line of it.
    std::string text =
        tqtest::ReadHostFile(winplat::HostPath(u"C:\\WINDOWS\\temp\\Printlog\\Model K10.log"));
    EXPECT_EQ(text, CallsOf("VDrvLogFormatRecord")[0].texts[0]);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST_F(LogPlaceTest, StoredValuesAreUsed) {
    WriteText(kLogKey, u"LogFileDirectory", u"C:\\accounts\\print");
    DWORD max = 5;
    Write(kLogKey, u"MaxLogFileSize", REG_DWORD, &max, 4);
    WriteText(kDataKey, u"LogFileName", u"jobs.txt");
    Job();
    Place p = Written();
    EXPECT_EQ(p.folder, "C:\\accounts\\print");
    EXPECT_EQ(p.file, "jobs.txt");
    EXPECT_EQ(p.maxSize, 5u);
    EXPECT_FALSE(tqtest::ReadHostFile(winplat::HostPath(u"C:\\accounts\\print\\jobs.txt")).empty());
}

TEST_F(LogPlaceTest, UnreadableValuesAreLeftAloneAndTheDefaultsUsed) {
    const std::u16string tooLong(256, u'x');  // 514 bytes with the terminator
    WriteText(kLogKey, u"LogFileDirectory", tooLong);
    // The text is a number, but its type is REG_SZ where a REG_DWORD is wanted; it is not
    // converted, so 64 is expected and not 12.
    WriteText(kLogKey, u"MaxLogFileSize", u"12");
    DWORD number = 7;
    Write(kDataKey, u"LogFileName", REG_DWORD, &number, 4);
    Job();
    Place p = Written();
    EXPECT_EQ(p.folder, "C:\\WINDOWS\\temp\\Printlog");
    EXPECT_EQ(p.maxSize, 64u);
    EXPECT_EQ(p.file, "Model K10.log");
    EXPECT_EQ(Read(kLogKey, u"LogFileDirectory").data, TextBytes(tooLong));
    EXPECT_EQ(Read(kLogKey, u"MaxLogFileSize").data, TextBytes(u"12"));
    EXPECT_EQ(Read(kDataKey, u"LogFileName").type, static_cast<DWORD>(REG_DWORD));
    // A text that just fits its 512 bytes is read.
    const std::u16string fits = u"C:\\" + std::u16string(252, u'f');
    // 3 + 252 characters and the terminator make 256, or 512 bytes, one character less than the
    // text refused above.
    WriteText(kLogKey, u"LogFileDirectory", fits);
    Job();
    EXPECT_EQ(Written().folder, winplat::ToUtf8(fits));
}

TEST_F(LogPlaceTest, EmptyTextsAreNotUsed) {
    WriteText(kLogKey, u"LogFileDirectory", u"");
    WriteText(kDataKey, u"LogFileName", u"");
    Job();
    Place p = Written();
    EXPECT_EQ(p.folder, "C:\\WINDOWS\\temp\\Printlog");
    EXPECT_EQ(p.file, "Model K10.log");
    // The empty value is still there: the default served this job without being stored over it.
    EXPECT_EQ(Read(kLogKey, u"LogFileDirectory").data, TextBytes(u""));
}

TEST_F(LogPlaceTest, KeysThatCannotBeMadeGiveUnstoredDefaults) {
    struct Case {
        const char* name;
        const char16_t* key;
        std::vector<winplat::RegistryOp> ops;
    } const kCases[] = {
        {"log key", kLogKey, {winplat::RegistryOp::Open, winplat::RegistryOp::Create}},
        {"printer data key", kDataKey, {winplat::RegistryOp::Open, winplat::RegistryOp::Create}},
        {"values unreadable", kLogKey, {winplat::RegistryOp::Read}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HKEY k = nullptr;
        // Earlier rounds may have stored defaults; removing them makes presence after the job
        // speak for this round alone.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kLogKey, 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS) {
            RegDeleteValueW(k, u"LogFileDirectory");
            RegDeleteValueW(k, u"MaxLogFileSize");
            RegCloseKey(k);
        }
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDataKey, 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS) {
            RegDeleteValueW(k, u"LogFileName");
            RegCloseKey(k);
        }
        for (auto op : c.ops) winplat::FailRegistryOp(op, c.key);
        Job();
        Place p = Written();
        // The faults have to go before the checks below, since Read uses the same registry calls
        // and would fail as well.
        winplat::ClearRegistryFaults();
        EXPECT_EQ(p.folder, "C:\\WINDOWS\\temp\\Printlog");
        EXPECT_EQ(p.maxSize, 64u);
        EXPECT_EQ(p.file, "Model K10.log");
        // The table holds the address of kLogKey itself, so comparing pointers is enough. The flag
        // is also true for "values unreadable": a value that cannot be read is not replaced by a
        // default.
        bool logKeyFailed = c.key == kLogKey;
        EXPECT_EQ(Read(kLogKey, u"LogFileDirectory").present, !logKeyFailed);
        EXPECT_EQ(Read(kDataKey, u"LogFileName").present, c.key != kDataKey);
    }
}

TEST_F(LogPlaceTest, PrinterNameTooLongForTheKeyGivesTheDefault) {
    // 8 + 220 = 228 characters; with 48 before and 18 after them the key path comes to 294.
    const std::u16string name = u"Printer " + std::u16string(220, u'p');
    ASSERT_TRUE(winplat::AddPrinter({name, tqtest::kLogDriver, u"LPT1:"}));
    DWORD on = 1;
    ASSERT_TRUE(winplat::SetPrinterValue(name, u"Logging", REG_DWORD, &on, 4));
    // The new handle takes the place of the fixture's, so RunJob uses it and TearDown closes it.
    ClosePrinter(printer_);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer_, nullptr));
    Job();
    EXPECT_EQ(Written().file, "Model K10.log");
    auto seen = tqtest::FormattedRecord<VDRVLOG_RECORD2>();
    // The name reaches the record whole; only the key path built from it is too long.
    EXPECT_EQ(seen.Text(seen.r.names.pszPrinter), winplat::ToUtf8(name));
    std::u16string dataKey =
        u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + name + u"\\PrinterDriverData";
    EXPECT_FALSE(Read(dataKey.c_str(), u"LogFileName").present);
}

}  // namespace
