// Printer events and the driver upgrade: what each event writes, judged by
// reading the printer data, the registry, the INI files, the copied files,
// the work folder's attributes and access list and the started programs;
// the user code and settings file handed in at installation; heap and file
// faults at each step.
#include <aclapi.h>
#include <winddiui.h>
#include <winreg.h>

#include <vector>

#include "context_fixture.h"
#include "events.h"
#include "qualitypresets.h"

namespace {

using namespace conftest;

// The folder constant ends in a backslash, so file names can be appended directly.
constexpr char16_t kWorkFolder[] = u"C:\\_keslc\\";
constexpr char16_t kVorinit[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\vorinit";
constexpr char16_t kDriverDb[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\zntvordb.ini";
constexpr char16_t kWindowsDb[] = u"C:\\WINDOWS\\vordb.ini";
// This is the well-known identifier of the built-in Users group, which does not depend on the
// system language as the group's name does.
constexpr char16_t kUsers[] = u"S-1-5-32-545";
// The tests compare this mask for equality, so one right too many fails them just like a missing
// one.
constexpr DWORD kUserRights = GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | DELETE;

// The fixture runs events against the simulated system and reads back what they left behind. The
// helpers report an absent item as a value that can be compared, such as a false, an empty text or
// a dash, so the tests can also check that nothing was written.
class EventsTest : public ContextTest {
protected:
    // The base class prepares the system first. The work folder is then removed, so a folder found
    // later was made by the code under test. copy_file throws if its target exists, and the
    // section for the test driver is added only after the copy is in place.
    void SetUp() override {
        ContextTest::SetUp();
        std::filesystem::remove_all(winplat::HostPath(kWorkFolder));
        std::filesystem::copy_file(std::string(TQ_SOURCE_DIR) + "/data/vorinit",
                                   winplat::HostPath(kVorinit));
        WriteIni(kVorinit, u"Sheet Driver", u"NEW1", u"KESLC K10");
    }
    BOOL Event(INT event, const char16_t* name = kPrinter) {
        return HandlePrinterEvent(&core_, const_cast<LPWSTR>(name), event, 0, 0);
    }
    // The printer data as the spooler keeps it, read through a handle of
    // its own.
    Data Value(const std::u16string& name) { return GetData(name); }
    // Bytes are turned into UTF-16 units and the stored terminator is kept. "tqdraw.log" is stored
    // as 22 bytes and comes back as 11 units, so expected texts need a trailing zero of their own.
    static std::u16string Text(const Data& d) {
        std::u16string s(d.bytes.size() / 2, u'\0');
        std::memcpy(s.data(), d.bytes.data(), s.size() * 2);
        return s;
    }
    // Data that is not exactly four bytes long reads as 0, so this helper alone can't tell a
    // stored 0 from a missing value.
    static DWORD Dword(const Data& d) {
        DWORD v = 0;
        if (d.bytes.size() == 4) std::memcpy(&v, d.bytes.data(), 4);
        return v;
    }
    // The buffer starts zeroed, so an id without a string gives an empty text.
    std::u16string Face(UINT id) const {
        WCHAR text[LANG_TEXT_CHARS] = {};
        LoadStringW(core_.hLangModule, id, text, LANG_TEXT_CHARS);
        return text;
    }
    // True for folders as well as files.
    static bool Exists(const std::u16string& path) {
        return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // The default record stored for the printer, "" for none.
    std::u16string StoredDeviceName(DWORD level) {
        // The first call passes no buffer and only asks for the size. The extra byte keeps the
        // vector non-empty, even if no size was reported. Level 8 holds the printer's global
        // default record, level 2 the record in the general printer information.
        DWORD needed = 0;
        GetPrinterW(printer_, level, nullptr, 0, &needed);
        std::vector<BYTE> info(needed + 1);
        if (!GetPrinterW(printer_, level, info.data(), needed, &needed)) return u"";
        DEVMODEW* dm = level == 8 ? reinterpret_cast<PRINTER_INFO_8W*>(info.data())->pDevMode
                                  : reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode;
        return dm ? std::u16string(dm->dmDeviceName) : u"";
    }
    // A missing key or value gives "-", which keeps it apart from a value that is present but
    // empty. The size is counted in bytes, so half of it is the text length with its stored
    // terminator.
    static std::u16string RegText(const char16_t* key, const char16_t* value, DWORD* type) {
        HKEY h = nullptr;
        WCHAR text[MAX_PATH] = {};
        DWORD size = sizeof text;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return u"-";
        LSTATUS st =
            RegQueryValueExW(h, value, nullptr, type, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(h);
        return st == ERROR_SUCCESS ? std::u16string(text, size / 2) : u"-";
    }
    // The result points into the caller's list and is valid only as long as that list. A caller
    // that reads the entry's fields must keep the list in a variable; a temporary is enough for a
    // null check within one expression.
    static const winplat::AccessEntry* UsersEntry(const std::vector<winplat::AccessEntry>& list) {
        for (const auto& e : list)
            if (e.sid == winplat::ToUtf8(kUsers)) return &e;
        return nullptr;
    }
};

TEST_F(EventsTest, InitializeWritesThePrinterData) {
    EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    struct TextCase {
        std::u16string name;
        std::u16string text;
    } texts[] = {
        {u"SPLUserModePrinterDriver", Face(EV_SPOOLERDRIVER).substr(0, 32)},
        {u"DriverModulePath", std::u16string(kSystemDir) + Face(EV_DRIVERMODULETAIL)},
        {u"LogFileName", u"tqdraw.log"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(winplat::ToUtf8(t.name));
        Data d = Value(t.name);
        ASSERT_EQ(d.status, DWORD{ERROR_SUCCESS});
        EXPECT_EQ(d.type, DWORD{REG_SZ});
        // For "tqdraw.log" this is (10 + 1) * 2 = 22 bytes.
        EXPECT_EQ(d.bytes.size(), (t.text.size() + 1) * 2) << "the terminator counted";
        EXPECT_EQ(Text(d), t.text + u'\0');
    }
    // The table above builds this path from a resource string, so a wrong resource would go
    // unnoticed there. Here the whole path is spelled out. The added one-character string is the
    // terminator, which a literal loses on conversion.
    EXPECT_EQ(
        Text(Value(u"DriverModulePath")),
        u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\tqdraw.dll" + std::u16string(1, 0));
    // Japan's locale: A4.
    struct DwordCase {
        const char16_t* name;
        DWORD value;
    } dwords[] = {
        {u"DefaultSubFonts", 10},
        {u"UserPaperLength", 2970},
        {u"UserPaperWidth", 2100},
        {u"Logging", 1},
    };
    for (const auto& c : dwords) {
        Data d = Value(c.name);
        EXPECT_EQ(d.type, DWORD{REG_DWORD}) << winplat::ToUtf8(c.name);
        EXPECT_EQ(Dword(d), c.value) << winplat::ToUtf8(c.name);
    }
}

TEST_F(EventsTest, TheDefaultSubstitutionTableEntryByEntry) {
    // The table is written by a direct call, without an event, so this test depends on nothing
    // else the initialise event does.
    ASSERT_EQ(SetDefaultFontSubst(&core_, printer_), 1);
    // The buffer is larger than the expected table, so a table that is somewhat too long still
    // reads successfully and shows up in the size check.
    BYTE table[700];
    DWORD type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"DefaultSubFontsTable"), &type, table,
                              sizeof table, &needed),
              DWORD{ERROR_SUCCESS});
    EXPECT_EQ(type, DWORD{REG_BINARY});
    // Ten entries of 66 bytes: 32 characters in 64 bytes, then a two-byte code. Entry 9 starts at
    // 594 and its code lies at 658.
    ASSERT_EQ(needed, 660u);
    // The codes can't be computed from the index. They rise by 4 up to 24, but 28 is left out, so
    // entry 7 has 32.
    const WORD codes[] = {0, 4, 8, 12, 16, 20, 24, 32, 36, 40};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const BYTE* entry = table + 66 * i;
        std::u16string face = Face(static_cast<UINT>(1570 + i)).substr(0, 32);
        // All 32 positions are compared, so the rest of a short name must be zero. A name of 32
        // characters or more fills the field and leaves no terminator.
        for (size_t c = 0; c < 32; ++c) {
            char16_t want = c < face.size() ? face[c] : 0;
            // The value is put together from its low and high byte, which avoids reading a WORD
            // through a byte pointer.
            EXPECT_EQ(static_cast<char16_t>(entry[2 * c] | entry[2 * c + 1] << 8), want) << c;
        }
        EXPECT_EQ(entry[64] | entry[65] << 8, codes[i]);
    }
}

TEST_F(EventsTest, InitializeRegistersThePrintLog) {
    EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    DWORD type = 0;
    EXPECT_EQ(RegText(u"SOFTWARE\\VORDA\\PrintLog", u"LogFileDirectory", &type),
              u"C:\\WINDOWS\\temp\\Printlog" + std::u16string(1, 0));
    EXPECT_EQ(type, DWORD{REG_SZ});
    HKEY h = nullptr;
    // The number is read directly, because RegText would turn its bytes into text.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VORDA\\PrintLog", 0, KEY_READ, &h),
              ERROR_SUCCESS);
    DWORD value = 0, vsize = 4;
    EXPECT_EQ(RegQueryValueExW(h, u"MaxLogFileSize", nullptr, &type,
                               reinterpret_cast<BYTE*>(&value), &vsize),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD{REG_DWORD});
    EXPECT_EQ(value, 64u);
    RegCloseKey(h);
}

TEST_F(EventsTest, InitializeWritesFilesFoldersAndAccess) {
    EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    // kesllang.ini of the new work folder: Japan's locale, a model of one
    // language.
    std::u16string section = model_->mrModelName;
    EXPECT_EQ(IniText(kLangIni, section, u"Language"), u"LAN_JPN");
    EXPECT_EQ(IniText(kLangIni, section, u"Paper"), u"A4");
    EXPECT_EQ(IniText(kLangIni, section, u"Unit"), u"mm");
    EXPECT_EQ(IniText(kLangIni, section, u"DuplexUnit"), u"mm");
    EXPECT_EQ(IniText(kLangIni, section, u"UserSzUnit"), u"mm");
    EXPECT_EQ(model_->mrLangCode, 0xF0);
    // The module lists.
    EXPECT_TRUE(Exists(u"C:\\WINDOWS\\system32\\tqcore05.ini"));
    EXPECT_TRUE(Exists(u"C:\\_keslc\\zntu40.ini"));
    DWORD attributes = GetFileAttributesW(kWorkFolder);
    // INVALID_FILE_ATTRIBUTES has every bit set and would pass both flag checks below, so a
    // missing folder must stop the test here.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    // The list stays in a variable because users points into it.
    auto list = winplat::AccessList(kWorkFolder);
    const auto* users = UsersEntry(list);
    ASSERT_NE(users, nullptr);
    EXPECT_TRUE(users->allow);
    EXPECT_EQ(users->mask, kUserRights);
    // Both flags are required, so that files and subfolders made later in the work folder inherit
    // the right.
    EXPECT_EQ(users->inheritance, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    EXPECT_EQ(list.size(), 3u) << "the earlier entries stay";
    // The printer database files.
    for (const char16_t* db : {kWindowsDb, kDriverDb}) {
        SCOPED_TRACE(winplat::ToUtf8(db));
        EXPECT_EQ(IniText(db, u"KESLC K10 32", u"LoadDLL"), u"tqdraw.dll");
        EXPECT_EQ(IniText(db, u"KESLC K10 32", u"ResDLL"), u"tqlangf.dll");
        EXPECT_EQ(IniText(db, u"KESLC K10 32", u"Version"), u"2.10.0000");
    }
    EXPECT_EQ(StoredDeviceName(8), kPrinter);
}

TEST_F(EventsTest, GrantingTwiceMergesIntoOneEntry) {
    // SetUp removed the folder and no event runs here, so the test has to create it before access
    // can be granted.
    ASSERT_TRUE(CreateDirectoryW(kWorkFolder, nullptr));
    ASSERT_EQ(GrantUserAccess(kWorkFolder), 1);
    ASSERT_EQ(GrantUserAccess(kWorkFolder), 1);
    auto list = winplat::AccessList(kWorkFolder);
    // The total is the same as after a single grant in the initialise test: the second call
    // changes the Users entry and adds none. A folder that doesn't exist gives 0.
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(GrantUserAccess(u"C:\\missing\\"), 0);
}

// Access and system version: full access writes everything; use alone
// writes nothing but returns TRUE; NT 4 stores the record at level 2.
TEST_F(EventsTest, AccessAndVersionTable) {
    struct Case {
        const char16_t* printer;
        DWORD granted;
        DWORD major;
        bool written;
        DWORD level;
    } cases[] = {
        {u"Full 5", PRINTER_ALL_ACCESS, 5, true, 8},
        {u"Full 6", PRINTER_ALL_ACCESS, 6, true, 8},
        {u"Full NT4", PRINTER_ALL_ACCESS, 4, true, 2},
        {u"Use only", PRINTER_ACCESS_USE, 5, false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(winplat::ToUtf8(c.printer));
        // Only the major version varies. Version 4 moves the default record to level 2, while 5
        // and 6 keep it at level 8.
        winplat::SetVersion(c.major, 0, 1381, 0, 1);
        // The printer is added with the access under test, and the event runs before the fixture's
        // AddPrinter names it again with full access. The checks come after both steps, so data
        // written by the event must still be there.
        ASSERT_TRUE(winplat::AddPrinter({c.printer, u"Sheet Driver", u"LPT1:", c.granted}));
        EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE, c.printer));
        AddPrinter({c.printer, u"Sheet Driver", u"LPT1:", PRINTER_ALL_ACCESS});
        EXPECT_EQ(Value(u"DefaultSubFonts").status == ERROR_SUCCESS, c.written);
        EXPECT_EQ(Value(u"Logging").status == ERROR_SUCCESS, c.written);
        EXPECT_EQ(StoredDeviceName(c.level), c.written ? c.printer : u"");
    }
}

TEST_F(EventsTest, ConnectionTasks) {
    // The printer grants only read access, as a shared one may. The connection must still do its
    // work on local files, while the printer data stays unwritten.
    AddPrinter({u"Shared", u"Sheet Driver", u"LPT1:", PRINTER_READ, u"\\\\server"});
    EXPECT_TRUE(Event(PRINTER_EVENT_ADD_CONNECTION, u"\\\\server\\Shared"));
    EXPECT_TRUE(Exists(u"C:\\_keslc\\zntu40.ini"));
    EXPECT_TRUE(Exists(kUserCodeIni));
    // The user code file needs its own entry for Users, which is looked up on the file itself.
    EXPECT_NE(UsersEntry(winplat::AccessList(kUserCodeIni)), nullptr);
    EXPECT_EQ(IniText(kWindowsDb, u"KESLC K10 32", u"LoadDLL"), u"tqdraw.dll");
    EXPECT_NE(Value(u"DefaultSubFonts").status, DWORD{ERROR_SUCCESS});
    EXPECT_FALSE(Exists(kLangIni)) << "no language defaults for a connection";
}

TEST_F(EventsTest, ConnectionCopiesTheServerPresets) {
    AddPrinter({u"Shared", u"Sheet Driver", u"LPT1:", PRINTER_READ, u"\\\\server"});
    const std::u16string local = DriverPath("keslqtys.ini");
    // The first connection runs before the server has any presets and must not create a local
    // file. The second one below finds them, so the copy is not tied to the first connection.
    EXPECT_TRUE(Event(PRINTER_EVENT_ADD_CONNECTION, u"\\\\server\\Shared"));
    EXPECT_FALSE(Exists(local)) << "no presets on the server";
    WCHAR dir[MAX_PATH] = {0};
    GetDriverDirectory(printer_, dir, sizeof dir);
    // The buffer starts empty, so an unfilled directory is noticed before a path is built from it.
    ASSERT_NE(dir[0], 0);
    const std::u16string folder = std::u16string(dir) + u"\\2";
    std::filesystem::create_directories(winplat::HostPath(folder));
    QUALITYPRESET presets[QUALITYPRESET_COUNT]{};
    for (QUALITYPRESET& q : presets) {
        WStrCpy(q.DeviceName, kModel);
        // One recognisable value goes into every preset, so each section read back below can be
        // traced to the server's file.
        q.Brightness = 33;
    }
    ASSERT_TRUE(SavePresetFile(presets, (folder + u"\\keslqtys.ini").c_str(), FALSE));
    EXPECT_TRUE(Event(PRINTER_EVENT_ADD_CONNECTION, u"\\\\server\\Shared"));
    // Each preset has its own section, named by the model, a space and the index as one digit.
    // Preset 0 is the model name followed by " 0". This way of building the name works only for
    // indexes 0 to 9.
    for (int i = 0; i < QUALITYPRESET_COUNT; ++i)
        EXPECT_EQ(IniText(local, std::u16string(kModel) + u" " + char16_t(u'0' + i), u"Brightness"),
                  u"33");
}

TEST_F(EventsTest, InstallationAddsTheShippedWatermarks) {
    const std::u16string shipped = std::u16string(kDriverDir) + u"zntu40.ini";
    const std::u16string work = std::u16string(kWorkFolder) + u"zntw40.ini";
    // The shipped file has a count section and a list section for each language, and the entries
    // are keyed from 0. Num is 2, so the keys are 0 and 1. One entry is a text and the other a
    // bitmap, and both must arrive unchanged.
    WriteIni(shipped, u"Watermark Num LAN_EN", u"Num", u"2");
    WriteIni(shipped, u"Watermark Type LAN_EN", u"0", u"0,Draft,DRAFT,Arial");
    WriteIni(shipped, u"Watermark Type LAN_EN", u"1", u"1,Logo,C:\\logo.bmp");
    EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    EXPECT_EQ(IniText(work, u"Watermark Num LAN_EN", u"Num"), u"2");
    EXPECT_EQ(IniText(work, u"Watermark Type LAN_EN", u"0"), u"0,Draft,DRAFT,Arial");
    EXPECT_EQ(IniText(work, u"Watermark Type LAN_EN", u"1"), u"1,Logo,C:\\logo.bmp");
    // The upgrade meets the same shipped list again. Its watermarks must not be appended a second
    // time, which would raise the count from 2 to 4.
    DRIVER_UPGRADE_INFO_1 info{const_cast<LPWSTR>(kPrinter), nullptr};
    EXPECT_TRUE(HandleUpgradePrinter(&core_, 1, reinterpret_cast<LPBYTE>(&info)));
    EXPECT_EQ(IniText(work, u"Watermark Num LAN_EN", u"Num"), u"2") << "present already";
}

TEST_F(EventsTest, OtherEventsAndMissingPrintersWriteNothing) {
    // The list mixes known events that have no task here with the values 0 and 99. They must
    // succeed just like the handled ones.
    for (INT event : {0, PRINTER_EVENT_DELETE_CONNECTION, PRINTER_EVENT_DELETE,
                      PRINTER_EVENT_CACHE_REFRESH, 99})
        EXPECT_TRUE(Event(event)) << event;
    // A printer that can't be opened is not an error for the caller either: the event returns TRUE
    // and leaves no file behind.
    EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE, u"Missing"));
    EXPECT_TRUE(Event(PRINTER_EVENT_ADD_CONNECTION, u"\\\\server\\Missing"));
    EXPECT_FALSE(Exists(kWorkFolder));
    EXPECT_FALSE(Exists(kWindowsDb));
    EXPECT_NE(Value(u"DefaultSubFonts").status, DWORD{ERROR_SUCCESS});
    EXPECT_TRUE(winplat::StartedProcesses().empty());
}

TEST_F(EventsTest, UpgradeRewritesTheDriverData) {
    // A null info pointer comes first, while no data exists yet, so the check after it can show
    // that this call wrote nothing.
    EXPECT_TRUE(HandleUpgradePrinter(&core_, 1, nullptr));
    EXPECT_NE(Value(u"DefaultSubFonts").status, DWORD{ERROR_SUCCESS});
    DRIVER_UPGRADE_INFO_1 info{const_cast<LPWSTR>(kPrinter), nullptr};
    EXPECT_TRUE(HandleUpgradePrinter(&core_, 1, reinterpret_cast<LPBYTE>(&info)));
    // An upgrade writes the font data, the driver name and the database entries, but leaves out
    // the print log and the default record, which the initialise event does write.
    EXPECT_EQ(Dword(Value(u"DefaultSubFonts")), 10u);
    EXPECT_EQ(Value(u"SPLUserModePrinterDriver").status, DWORD{ERROR_SUCCESS});
    EXPECT_EQ(IniText(kDriverDb, u"KESLC K10 32", u"LoadDLL"), u"tqdraw.dll");
    EXPECT_NE(Value(u"Logging").status, DWORD{ERROR_SUCCESS}) << "no print log on upgrade";
    EXPECT_EQ(StoredDeviceName(8), u"") << "no default record on upgrade";
}

TEST_F(EventsTest, SetUpProgramsRunWhateverTheVersions) {
    const std::u16string shipped = DriverPath("zntg40.ini");
    for (const char* p : {"a.exe", "b.exe"})
        tqtest::WriteHostFile(winplat::HostPath(DriverPath(p)), "program");
    // The lists are separated by commas. The entry that climbs out of the folder with ".." must
    // not start, so the three names give only two programs.
    WriteIni(shipped, u"Expand File", u"SystemDir", u"a.exe,..\\x.exe");
    WriteIni(shipped, u"Expand File", u"DriverDir", u"b.exe");
    EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    auto started = winplat::StartedProcesses();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].application, DriverPath("a.exe"));
    // The key decides only the working directory: SystemDir starts its program in the system
    // folder, DriverDir in the driver folder. Both programs are themselves taken from the driver
    // folder.
    EXPECT_EQ(started[0].currentDirectory, kSystemDir);
    EXPECT_EQ(started[1].application, DriverPath("b.exe"));
    EXPECT_EQ(started[1].currentDirectory, kDriverDir);
    for (const auto& p : started) {
        EXPECT_EQ(p.commandLine, u"");
        EXPECT_EQ(p.startFlags, static_cast<DWORD>(STARTF_USESHOWWINDOW));
        // Starting a process yields a process and a thread handle, and both must be closed again.
        EXPECT_TRUE(p.processClosed && p.threadClosed);
    }
    // The record is cleared so that the final check sees only the connection event, which finds
    // both lists empty.
    winplat::ClearProcesses();
    WriteIni(shipped, u"Expand File", u"SystemDir", u"");
    WriteIni(shipped, u"Expand File", u"DriverDir", u"");
    EXPECT_TRUE(Event(PRINTER_EVENT_ADD_CONNECTION));
    EXPECT_TRUE(winplat::StartedProcesses().empty());
}

TEST_F(EventsTest, DriverModulesWithoutASectionOrTarget) {
    // A driver name without a section gives 0. So does one whose section leads to another that
    // lacks what is needed, even though that one has a LoadDll32 key.
    EXPECT_EQ(RegisterDriverModules(&core_, u"Unknown Driver"), 0);
    WriteIni(kVorinit, u"Empty Target", u"NEW1", u"NoTarget");
    WriteIni(kVorinit, u"NoTarget", u"LoadDll32", u"x.dll");
    EXPECT_EQ(RegisterDriverModules(&core_, u"Empty Target"), 0);
    // Neither failure may create a database file. The last call uses the section from SetUp and
    // shows that the same files work for a complete entry.
    EXPECT_FALSE(Exists(kWindowsDb));
    EXPECT_FALSE(Exists(kDriverDb));
    EXPECT_EQ(RegisterDriverModules(&core_, u"Sheet Driver"), 1);
}

TEST_F(EventsTest, DeviceNames) {
    // The device name is what follows the last backslash, ended by a comma or an exclamation mark:
    // "a\b\c!d" gives "c". It is limited to CCHDEVICENAME - 1 characters, so 34 digits are cut to
    // 31. A name that ends in a backslash gives an empty text.
    struct Case {
        const char16_t* printer;
        const char16_t* device;
    } cases[] = {
        {u"\\\\server\\name,x", u"name"},
        {u"plain", u"plain"},
        {u"a\\b\\c!d", u"c"},
        {u"0123456789012345678901234567890123", u"0123456789012345678901234567890"},
        {u"\\\\server\\", u""},
    };
    for (const auto& c : cases) {
        WCHAR device[CCHDEVICENAME];
        InstallDeviceName(c.printer, device);
        EXPECT_EQ(std::u16string(device), c.device) << winplat::ToUtf8(c.printer);
    }
}

TEST_F(EventsTest, DefaultSettingsFilePaths) {
    // Only a full path on a drive letter that ends in .vst, in either case, is accepted. Network
    // and device paths, relative and drive-relative paths, "..", an empty folder name, a forward
    // slash and reserved device names are refused, the last even with an extension, as in
    // "nul.vst".
    struct Case {
        const char16_t* path;
        bool allowed;
    } cases[] = {
        {u"C:\\settings\\office.vst", true},
        {u"d:\\a.VST", true},
        {u"C:\\a.vst.txt", false},
        {u"\\\\server\\share\\a.vst", false},
        {u"\\\\.\\C:\\a.vst", false},
        {u"a.vst", false},
        {u"C:a.vst", false},
        {u"C:\\..\\a.vst", false},
        {u"C:\\dir\\\\a.vst", false},
        {u"C:\\con\\a.vst", false},
        {u"C:\\nul.vst", false},
        {u"C:\\dir/a.vst", false},
        {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDefaultVstPath(c.path), c.allowed) << winplat::ToUtf8(c.path);
    // Null is checked apart from the table, because the loop also turns each path into text for
    // its message.
    EXPECT_FALSE(IsDefaultVstPath(nullptr));
}

TEST_F(EventsTest, UserCodeHandedInAtInstallation) {
    // A code must consist of digits. One letter rejects the whole value, so "12a4" is not
    // shortened to "12", while nine digits are accepted and cut to eight.
    struct Case {
        const char16_t* value;  // nullptr: no key
        BOOL set;
        const char16_t* code;
    } cases[] = {
        {u"1234", TRUE, u"1234"},        {u"12a4", FALSE, u""}, {u"123456789", TRUE, u"12345678"},
        {u"user not found", FALSE, u""}, {nullptr, FALSE, u""}, {u"abc", FALSE, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? winplat::ToUtf8(c.value) : "none");
        PUICONTEXT context = Create();
        ASSERT_NE(context, nullptr);
        // The record carries the printer's name, which is also the name of the section written
        // next.
        WStrCpy(context->ucDevMode->dm.dmDeviceName, kPrinter);
        // A null value makes this call delete the key, which clears what an earlier round may have
        // left and gives the case without a key.
        ASSERT_TRUE(WritePrivateProfileStringW(kPrinter, u"SetUserCode", c.value, kUserCodeIni));
        ApplyInstallUserCode(printer_, context);
        EXPECT_EQ(context->ucUserCodeSet, c.set);
        EXPECT_EQ(context->ucDevMode->pd.pdUseUserCode, c.set ? 1 : 0);
        EXPECT_EQ(std::u16string(context->ucDevMode->pd.pdUserCode), c.code);
        EXPECT_EQ(IniText(kUserCodeIni, kPrinter, u"SetUserCode"), u"<none>") << "the key goes";
        // A rejected code is written back too, as 0 with an empty string, so the file always
        // agrees with the context after the call.
        EXPECT_EQ(IniText(kUserCodeIni, kPrinter, u"UserCode"), c.set ? u"1" : u"0");
        EXPECT_EQ(IniText(kUserCodeIni, kPrinter, u"UserCodeString"), c.code);
        EXPECT_NE(UsersEntry(winplat::AccessList(kUserCodeIni)), nullptr);
        // Each case gets a new context, so a code accepted in one round can't show up in the next.
        ReleaseUiContext(context);
    }
}

TEST_F(EventsTest, UserCodeFileIsMadeOnceAndNeverReplaced) {
    EXPECT_EQ(EnsureUserCodeIni(&core_, kPrinter, printer_), 1);
    EXPECT_TRUE(Exists(kUserCodeIni));
    // The foreign section marks the file: it would be lost if the second call wrote the file anew.
    WriteIni(kUserCodeIni, u"Other", u"Key", u"kept");
    EXPECT_EQ(EnsureUserCodeIni(&core_, kPrinter, printer_), 1);
    EXPECT_EQ(IniText(kUserCodeIni, u"Other", u"Key"), u"kept");
    // The result changes from 1 to 0 once the printer's section has a UserCode key. The file's
    // existence alone doesn't change it, as the second call shows.
    WriteIni(kUserCodeIni, kPrinter, u"UserCode", u"1");
    EXPECT_EQ(EnsureUserCodeIni(&core_, kPrinter, printer_), 0);
    EXPECT_NE(UsersEntry(winplat::AccessList(kUserCodeIni)), nullptr);
}

// Every allocation of the initialise event failed in turn: the event still
// returns TRUE, the later tasks run and nothing leaks.
TEST_F(EventsTest, HeapAndFileFaultsAtEachStep) {
    // The number is taken once and compared after every round, so a leak is reported with the
    // allocation that caused it.
    size_t before = winplat::LiveHeapBlocks();
    for (unsigned long nth = 1; nth <= 40; ++nth) {
        winplat::FailHeapAt(nth);
        EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE)) << nth;
        // The fault is switched off before the blocks are counted, so it can't carry over into the
        // checks or the next round.
        winplat::FailHeapAt(0);
        EXPECT_EQ(winplat::LiveHeapBlocks(), before) << nth;
    }
    // Opening and writing fail separately, each at the first to the twelfth operation. Files from
    // earlier rounds remain, so these events also run over existing ones.
    for (winplat::FileOp op : {winplat::FileOp::Open, winplat::FileOp::Write}) {
        for (unsigned long nth = 1; nth <= 12; ++nth) {
            winplat::FailFileOpAt(op, nth);
            EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE)) << nth;
            winplat::FailFileOpAt(op, 0);
        }
    }
    // A failed step must not skip closing the printer it had opened.
    EXPECT_EQ(winplat::LiveHandles("printer"), 1u) << "only the fixture's handle";
    EXPECT_EQ(Dword(Value(u"DefaultSubFonts")), 10u);
}

// Through the spooler: the driver's configuration module hears the
// printer's creation, a connection and an upgrade.
TEST_F(EventsTest, TheSpoolerCallsTheConfigurationModule) {
    winplat::DriverSeed driver{u"Probe Driver", u"tqdraw.dll", u"zntg40.dat", u"tqconffx.dll"};
    ASSERT_TRUE(winplat::AddPrinterDriver(driver));
    // The new driver needs its own entry here, since the module registration looks the section up
    // by driver name.
    WriteIni(kVorinit, u"Probe Driver", u"NEW1", u"KESLC K10");
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(u"Spooled");
    info.pDriverName = const_cast<LPWSTR>(u"Probe Driver");
    info.pPortName = const_cast<LPWSTR>(u"LPT1:");
    // No handler is called directly in this test. The event has to come from AddPrinterW itself,
    // through the module named in the driver's seed.
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
    // The fixture takes up the printer after the event, and the values read next are those the
    // module wrote.
    AddPrinter({u"Spooled", u"Probe Driver"});
    EXPECT_EQ(Dword(Value(u"DefaultSubFonts")), 10u);
    EXPECT_EQ(StoredDeviceName(8), u"Spooled");
    EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PRINTER_ALREADY_EXISTS});

    // Creating the first printer may have left this file. It is removed so that its presence below
    // proves the connection event ran.
    std::filesystem::remove(winplat::HostPath(kUserCodeIni));
    ASSERT_TRUE(
        winplat::AddPrinter({u"Remote", u"Probe Driver", u"LPT1:", PRINTER_READ, u"\\\\host"}));
    EXPECT_TRUE(AddPrinterConnectionW(const_cast<LPWSTR>(u"\\\\host\\Remote")));
    EXPECT_TRUE(Exists(kUserCodeIni));
    EXPECT_FALSE(AddPrinterConnectionW(const_cast<LPWSTR>(u"\\\\other\\Remote")));

    // Two printers use the driver by now, Spooled and Remote, which gives 2. A driver that isn't
    // installed gives -1, which can't be confused with a count.
    EXPECT_EQ(winplat::UpgradePrinterDriver(u"Probe Driver"), 2);
    EXPECT_EQ(winplat::UpgradePrinterDriver(u"Unknown"), -1);
}

}  // namespace
