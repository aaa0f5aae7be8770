/*
 * Tests for the printer spooler calls, run against the printer and driver that the fixture seeds
 * before each test. Handles from the fixture's Open go through the printer, printer-data and
 * driver calls, and the results are compared with values seeded or written earlier in the same
 * test. Expected statuses, sizes and last errors mostly sit in small case tables walked by one
 * loop. Last error and output fields are preset to kSentinel, so a call that leaves them alone can
 * be told from one that writes them. Variable-size results are asked for twice, first for the size
 * and then with a buffer of that size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "spool_fixture.h"

namespace {

using tqtest::kDriver;
using tqtest::kPrinter;
using tqtest::kSentinel;
using SpoolerTest = tqtest::SpoolTest;

// Registry path, below HKEY_LOCAL_MACHINE, where the fixture printer's data values are expected.
// It spells out the printer name, so it must change together with kPrinter.
constexpr char16_t kDataKey[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Test Printer\\PrinterDriverData";
// Ends in a backslash so that a bare file name can be appended to give the full path the driver
// query reports.
constexpr char16_t kDriverDir3[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\";

// Tells whether a pointer returned in a record leads into the caller's own buffer. The end is
// exclusive, and only the address is tested, not whether the text behind it also ends inside.
bool Inside(const void* p, const std::vector<BYTE>& buf) {
    auto* b = static_cast<const BYTE*>(p);
    return b >= buf.data() && b < buf.data() + buf.size();
}

// Covers names matched without regard to case, missing names, and rights beyond those the printer
// was seeded with.
TEST_F(SpoolerTest, OpenPrinterChecksNameAndRights) {
    // The fixture's printer grants everything, so a second one limited to PRINTER_READ is needed
    // to see a refusal.
    ASSERT_TRUE(winplat::AddPrinter({u"User Only", kDriver, u"LPT1:", PRINTER_READ}));
    struct Case {
        const char16_t* name;
        // When false, a null defaults pointer is passed and 'desired' plays no part. That is how
        // "User Only" opens without naming any rights.
        bool withDefaults;
        DWORD desired;
        BOOL ok;
        // kSentinel here means the call must leave the last error as it was, which is expected of
        // each successful open.
        DWORD error;
    } cases[] = {
        {kPrinter, false, 0, TRUE, kSentinel},
        {u"TEST PRINTER", true, PRINTER_ALL_ACCESS, TRUE, kSentinel},
        {u"No Such Printer", false, 0, FALSE, ERROR_INVALID_PRINTER_NAME},
        {u"", false, 0, FALSE, ERROR_INVALID_PRINTER_NAME},
        {nullptr, false, 0, FALSE, ERROR_INVALID_PRINTER_NAME},
        {u"User Only", false, 0, TRUE, kSentinel},
        {u"User Only", true, PRINTER_ACCESS_USE, TRUE, kSentinel},
        {u"User Only", true, PRINTER_ACCESS_ADMINISTER, FALSE, ERROR_ACCESS_DENIED},
        {u"User Only", true, PRINTER_ALL_ACCESS, FALSE, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << &c - cases);
        // Starts as a non-null junk value so that a failed open has to clear it. Were it left at
        // 1, the check of h against c.ok below would fail.
        HANDLE h = reinterpret_cast<HANDLE>(1);
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, c.desired};
        SetLastError(kSentinel);
        EXPECT_EQ(
            OpenPrinterW(const_cast<LPWSTR>(c.name), &h, c.withDefaults ? &defaults : nullptr),
            c.ok);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(h != nullptr, c.ok == TRUE);
        if (h) {
            EXPECT_TRUE(ClosePrinter(h));
        }
    }
}

// Seeding refuses an empty printer name, a name with backslashes, a name with a comma, and an
// empty driver name.
TEST_F(SpoolerTest, SeedingRefusesNamesALocalPrinterCannotHave) {
    EXPECT_FALSE(winplat::AddPrinter({u"", kDriver}));
    EXPECT_FALSE(winplat::AddPrinter({u"\\\\server\\share", kDriver}));
    EXPECT_FALSE(winplat::AddPrinter({u"a,b", kDriver}));
    EXPECT_FALSE(winplat::AddPrinter({u"No Driver", u""}));
    EXPECT_FALSE(winplat::AddPrinterDriver({u""}));
    // Differs from the seeded name only in case, so it must find that printer instead of adding
    // another. The port changes to COM1: while the name keeps the spelling it was first added
    // with.
    EXPECT_TRUE(winplat::AddPrinter({u"test printer", kDriver, u"COM1:"}))
        << "updates the existing printer";
    HANDLE h = Open();
    std::vector<BYTE> buf(4096);
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), static_cast<DWORD>(buf.size()), &needed));
    // The strings lie in buf as well, so they are read while it is still alive.
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    EXPECT_EQ(std::u16string(info->pPortName), u"COM1:");
    EXPECT_EQ(std::u16string(info->pPrinterName), kPrinter) << "keeps its first spelling";
    ClosePrinter(h);
}

// Runs the same writes through a handle with use rights and one with full rights, then reads back
// to see which of them took effect.
TEST_F(SpoolerTest, ChangesNeedAdministerRights) {
    DWORD value = 1;
    // The order matters: the use-only pass expects "Logging" to be missing afterwards, which holds
    // only while the full-rights pass has not stored it yet.
    for (DWORD access : {DWORD{PRINTER_ACCESS_USE}, DWORD{PRINTER_ALL_ACCESS}}) {
        SCOPED_TRACE(access);
        bool admin = access == PRINTER_ALL_ACCESS;
        HANDLE h = Open(access);
        EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Logging"), REG_DWORD,
                                  reinterpret_cast<BYTE*>(&value), 4),
                  admin ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
        PRINTER_INFO_2W info{};
        // Comment and settings pointers stay null; only the attributes are given, which is enough
        // for a level 2 change.
        info.Attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI;
        // SetPrinterDataW hands back its status directly, while SetPrinterW reports through the
        // last error, so the marker is set just before the latter.
        SetLastError(kSentinel);
        EXPECT_EQ(SetPrinterW(h, 2, reinterpret_cast<BYTE*>(&info), 0), admin ? TRUE : FALSE);
        EXPECT_EQ(GetLastError(), admin ? kSentinel : static_cast<DWORD>(ERROR_ACCESS_DENIED));
        DWORD type = 0, got = 0, needed = 0;
        // Reading needs no administer right. The use-only handle gets "not found" rather than
        // "access denied", which also shows that the refused write stored nothing.
        EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"Logging"), &type,
                                  reinterpret_cast<BYTE*>(&got), 4, &needed),
                  admin ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
        ClosePrinter(h);
    }
}

// Checks the status, size and type reported for exact, short, absent and oversized buffers.
TEST_F(SpoolerTest, PrinterDataStatusesAndSizes) {
    const char16_t text[] = u"tqdraw.log";
    const BYTE tray[6] = {1, 0, 0x0f, 0, 1, 0};
    DWORD logging = 1;
    // Seeded through the test control, not the handle, because the handle opened below asks for no
    // administer rights. The size counts the terminator: 10 characters plus one, at two bytes
    // each, make 22 bytes.
    ASSERT_TRUE(winplat::SetPrinterValue(kPrinter, u"LogFileName", REG_SZ, text, sizeof text));
    ASSERT_TRUE(winplat::SetPrinterValue(kPrinter, u"TrayField", REG_BINARY, tray, sizeof tray));
    ASSERT_TRUE(winplat::SetPrinterValue(kPrinter, u"Logging", REG_DWORD, &logging, 4));
    EXPECT_FALSE(winplat::SetPrinterValue(u"No Such Printer", u"Logging", REG_DWORD, &logging, 4));
    HANDLE h = Open();

    struct Case {
        const char16_t* name;
        // Buffer size in bytes as told to the call. For "LogFileName", 22 succeeds and 21 gives
        // ERROR_MORE_DATA, with 22 reported as needed both times.
        DWORD room;
        bool withBuffer;
        DWORD status;
        DWORD needed;  // kSentinel: untouched
        // The type is reported even when the data does not fit; only a missing value leaves it
        // untouched.
        DWORD type;
    } cases[] = {
        {u"LogFileName", 512, true, ERROR_SUCCESS, sizeof text, REG_SZ},
        {u"logfilename", sizeof text, true, ERROR_SUCCESS, sizeof text, REG_SZ},
        {u"LogFileName", sizeof text - 1, true, ERROR_MORE_DATA, sizeof text, REG_SZ},
        {u"TrayField", 6, true, ERROR_SUCCESS, 6, REG_BINARY},
        {u"TrayField", 4, true, ERROR_MORE_DATA, 6, REG_BINARY},
        {u"TrayField", 0, false, ERROR_MORE_DATA, 6, REG_BINARY},
        {u"Logging", 4, true, ERROR_SUCCESS, 4, REG_DWORD},
        {u"SubFonts", 4, true, ERROR_FILE_NOT_FOUND, kSentinel, kSentinel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room << " " << c.status);
        // The filler differs from the first byte of each seeded value, so looking at buf[0] alone
        // shows whether data was copied.
        std::vector<BYTE> buf(512, 0xAA);
        DWORD type = kSentinel, needed = kSentinel;
        EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(c.name), &type,
                                  c.withBuffer ? buf.data() : nullptr, c.room, &needed),
                  c.status);
        EXPECT_EQ(needed, c.needed);
        EXPECT_EQ(type, c.type);
        bool written = buf[0] != 0xAA;
        EXPECT_EQ(written, c.status == ERROR_SUCCESS) << "a failed read writes nothing";
    }
    // A made-up handle must be refused by status. 'logging' is merely a spare place for the size
    // here, as its value is no longer used.
    EXPECT_EQ(GetPrinterDataW(reinterpret_cast<HANDLE>(0x1234), const_cast<LPWSTR>(u"Logging"),
                              nullptr, nullptr, 0, &logging),
              ERROR_INVALID_HANDLE);
    ClosePrinter(h);
}

// Printer data and the registry key must be two views of one store, so a value is passed in each
// direction: written by the spooler and read from the registry, then the reverse.
TEST_F(SpoolerTest, PrinterDataIsThePrinterDriverDataKey) {
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    DWORD fromSpooler = 10;
    ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"DefaultSubFonts"), REG_DWORD,
                              reinterpret_cast<BYTE*>(&fromSpooler), 4),
              ERROR_SUCCESS);

    HKEY key = nullptr;
    // Opens without creating, so the test stops here if the spooler did not put its data under
    // this key.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDataKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    DWORD got = 0, cb = 4, type = 0;
    // Asks in lower case for a value stored in mixed case, since registry value names ignore case.
    EXPECT_EQ(RegQueryValueExW(key, u"defaultsubfonts", nullptr, &type,
                               reinterpret_cast<BYTE*>(&got), &cb),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(got, 10u);

    const char16_t name[] = u"tqdraw.log";
    ASSERT_EQ(RegSetValueExW(key, u"LogFileName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                             sizeof name),
              ERROR_SUCCESS);
    RegCloseKey(key);
    char16_t out[256] = {};
    DWORD needed = 0;
    // 512 is the size of 'out' in bytes: 256 characters of two bytes each.
    EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"LogFileName"), &type,
                              reinterpret_cast<BYTE*>(out), 512, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(out), u"tqdraw.log");
    EXPECT_EQ(needed, sizeof name);
    ClosePrinter(h);
}

// Walks the usual two-step query: ask for the size, try one byte less, then use exactly that size.
TEST_F(SpoolerTest, GetPrinterLevel2SizeQueryAndPacking) {
    HANDLE h = Open();
    DWORD needed = kSentinel;
    SetLastError(kSentinel);
    EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The record is followed by its strings, so the total must be larger than the fixed structure
    // alone.
    ASSERT_GT(needed, sizeof(PRINTER_INFO_2W));

    std::vector<BYTE> buf(needed, 0xAA);
    DWORD again = 0;
    SetLastError(kSentinel);
    // One byte short must fail as a whole, reporting the same full size again and writing no
    // partial record.
    EXPECT_FALSE(GetPrinterW(h, 2, buf.data(), needed - 1, &again));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(again, needed);
    EXPECT_EQ(buf[0], 0xAA) << "a short buffer is left alone";

    ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), needed, &again));
    EXPECT_EQ(again, needed);
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    // The strings must be packed into the caller's buffer, since the caller has nothing else to
    // free. This is an ASSERT because the lines below read through these pointers.
    ASSERT_TRUE(Inside(info->pPrinterName, buf) && Inside(info->pDriverName, buf) &&
                Inside(info->pPortName, buf));
    EXPECT_EQ(std::u16string(info->pPrinterName), kPrinter);
    EXPECT_EQ(std::u16string(info->pDriverName), kDriver);
    EXPECT_EQ(std::u16string(info->pPortName), u"LPT1:");
    EXPECT_EQ(info->pServerName, nullptr);
    EXPECT_EQ(info->pDevMode, nullptr) << "no settings stored yet";
    EXPECT_EQ(info->Attributes & PRINTER_ATTRIBUTE_LOCAL,
              static_cast<DWORD>(PRINTER_ATTRIBUTE_LOCAL));

    // The buffer is the one that just held a level 2 record. These levels must fail with the level
    // error, not a size error.
    for (DWORD level : {0u, 1u, 3u, 9u}) {
        SetLastError(kSentinel);
        EXPECT_FALSE(GetPrinterW(h, level, buf.data(), needed, &again));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL)) << level;
    }
    ClosePrinter(h);
}

// A settings record with a driver part behind the public one.
std::vector<BYTE> MakeDevMode(WORD extra, BYTE fill) {
    // The whole buffer is filled first and the public part copied over it, so only the 'extra'
    // bytes at the end keep the fill. They let a comparison notice a lost or altered driver part.
    std::vector<BYTE> bytes(sizeof(DEVMODEW) + extra, fill);
    DEVMODEW dm{};
    std::memcpy(dm.dmDeviceName, u"Test Printer", sizeof u"Test Printer");
    dm.dmSpecVersion = 0x401;
    // dmSize plus dmDriverExtra must equal the length of 'bytes', because StoredDevMode copies
    // back that many bytes and the tests compare whole vectors.
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmDriverExtra = extra;
    std::memcpy(bytes.data(), &dm, sizeof dm);
    return bytes;
}

// Reads the printer's settings back as a plain byte copy that outlives the query buffer. Level 2
// takes the pointer from the large record and any other level is read as level 8. An empty vector
// means the query failed, there is no record, or it lies outside the buffer.
std::vector<BYTE> StoredDevMode(HANDLE h, DWORD level) {
    DWORD needed = 0;
    // Meant to fail; it is called only to fill in 'needed'.
    GetPrinterW(h, level, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    if (!GetPrinterW(h, level, buf.data(), needed, &needed)) return {};
    const DEVMODEW* dm = level == 2 ? reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode
                                    : reinterpret_cast<PRINTER_INFO_8W*>(buf.data())->pDevMode;
    if (!dm || !Inside(dm, buf)) return {};
    const BYTE* p = reinterpret_cast<const BYTE*>(dm);
    return std::vector<BYTE>(p, p + dm->dmSize + dm->dmDriverExtra);
}

// Settings written at level 2 or level 8 must land in one shared record, and a refused change must
// leave it as it was.
TEST_F(SpoolerTest, SetPrinterStoresSettingsCommentAndAttributes) {
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    std::vector<BYTE> dm = MakeDevMode(2596, 0x5A);
    PRINTER_INFO_2W info{};
    info.pComment = const_cast<LPWSTR>(u"second floor");
    info.pDevMode = reinterpret_cast<DEVMODEW*>(dm.data());
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI;
    ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<BYTE*>(&info), 0));
    // Compares every byte, so the 2596 driver bytes must survive along with the public part.
    EXPECT_EQ(StoredDevMode(h, 2), dm);

    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), needed, &needed));
    const auto* got = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    EXPECT_EQ(std::u16string(got->pComment), u"second floor");
    EXPECT_EQ(got->Attributes, info.Attributes);
    // Strings of varying length share the buffer with the settings record, which still has to
    // start on a boundary fit for direct use.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(got->pDevMode) % alignof(DEVMODEW), 0u);

    // Another size and fill, so the replaced record cannot be mistaken for the first. Reading at
    // both levels shows they return the same one.
    std::vector<BYTE> dm8 = MakeDevMode(16, 0x33);
    PRINTER_INFO_8W info8{reinterpret_cast<DEVMODEW*>(dm8.data())};
    ASSERT_TRUE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&info8), 0));
    EXPECT_EQ(StoredDevMode(h, 2), dm8);
    EXPECT_EQ(StoredDevMode(h, 8), dm8);

    info.pDevMode = nullptr;  // no record: the stored one stays
    ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<BYTE*>(&info), 0));
    EXPECT_EQ(StoredDevMode(h, 2), dm8);

    // The first two rows carry a wrong dmSize at a supported level, one too small and one two
    // bytes too large. The last two carry a correct size, so only the level can be the cause of
    // the error.
    struct Case {
        DWORD level;
        WORD dmSize;
        DWORD error;
    } bad[] = {
        {2, 10, ERROR_INVALID_PARAMETER},
        {8, sizeof(DEVMODEW) + 2, ERROR_INVALID_PARAMETER},
        {1, sizeof(DEVMODEW), ERROR_INVALID_LEVEL},
        {9, sizeof(DEVMODEW), ERROR_INVALID_LEVEL},
    };
    for (const auto& c : bad) {
        // Changes the first record in place. That is harmless to the later comparison, which uses
        // dm8.
        reinterpret_cast<DEVMODEW*>(dm.data())->dmSize = c.dmSize;
        info.pDevMode = reinterpret_cast<DEVMODEW*>(dm.data());
        info8.pDevMode = info.pDevMode;
        SetLastError(kSentinel);
        EXPECT_FALSE(SetPrinterW(
            h, c.level,
            c.level == 8 ? reinterpret_cast<BYTE*>(&info8) : reinterpret_cast<BYTE*>(&info), 0));
        EXPECT_EQ(GetLastError(), c.error) << c.level;
    }
    // After four refused calls the record from the level 8 write must still be there.
    EXPECT_EQ(StoredDevMode(h, 2), dm8);
    ClosePrinter(h);
}

// Covers the full paths at levels 2 and 3, the list of dependent files, and the errors for level,
// environment and an unregistered driver.
TEST_F(SpoolerTest, GetPrinterDriverGivesPathsInTheDriverDirectory) {
    HANDLE h = Open();
    const std::u16string dir = kDriverDir3;
    for (DWORD level : {2u, 3u}) {
        SCOPED_TRACE(level);
        DWORD needed = kSentinel;
        SetLastError(kSentinel);
        EXPECT_FALSE(GetPrinterDriverW(h, nullptr, level, nullptr, 0, &needed));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        std::vector<BYTE> buf(needed, 0xAA);
        // 'needed' is both the source of the short size and the output. The call must write the
        // full size back, since the next call passes it as the buffer length.
        EXPECT_FALSE(GetPrinterDriverW(h, nullptr, level, buf.data(), needed - 1, &needed));
        EXPECT_EQ(buf[0], 0xAA);
        ASSERT_TRUE(GetPrinterDriverW(h, const_cast<LPWSTR>(u"Windows NT x86"), level, buf.data(),
                                      needed, &needed));
        // Level 2 records begin with the same fields as level 3, so one cast serves both. The
        // dependent files exist only at level 3, hence the check before reading them.
        const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buf.data());
        EXPECT_EQ(info->cVersion, 3u);
        EXPECT_EQ(std::u16string(info->pName), kDriver);
        EXPECT_EQ(std::u16string(info->pDriverPath), dir + u"tqdraw.dll");
        EXPECT_EQ(std::u16string(info->pDataFile), dir + u"zntg40.dat");
        EXPECT_EQ(std::u16string(info->pConfigFile), dir + u"tqconf.dll");
        if (level == 3) {
            ASSERT_TRUE(Inside(info->pDependentFiles, buf));
            std::u16string first(info->pDependentFiles);
            EXPECT_EQ(first, dir + u"tqemit.dll");
            // The names follow one another, each with its own terminator. The first path is 43 +
            // 10 = 53 characters long, so the second begins at index 54.
            EXPECT_EQ(std::u16string(info->pDependentFiles + first.size() + 1),
                      dir + u"tqrules.dll");
        }
    }
    struct Case {
        const char16_t* env;
        DWORD level;
        DWORD error;
    } bad[] = {
        {nullptr, 1, ERROR_INVALID_LEVEL},
        {nullptr, 4, ERROR_INVALID_LEVEL},
        {u"Windows 4.0", 3, ERROR_INVALID_ENVIRONMENT},
    };
    BYTE buf[1024];
    DWORD needed = 0;
    for (const auto& c : bad) {
        SetLastError(kSentinel);
        EXPECT_FALSE(
            GetPrinterDriverW(h, const_cast<LPWSTR>(c.env), c.level, buf, sizeof buf, &needed));
        EXPECT_EQ(GetLastError(), c.error);
    }
    ClosePrinter(h);

    // A printer may be seeded with a driver nobody registered. It still opens, and the gap shows
    // only when the driver is asked for.
    ASSERT_TRUE(winplat::AddPrinter({u"Orphan", u"Unregistered Driver"}));
    h = Open(0, u"Orphan");
    SetLastError(kSentinel);
    EXPECT_FALSE(GetPrinterDriverW(h, nullptr, 3, buf, sizeof buf, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
    ClosePrinter(h);
}

TEST_F(SpoolerTest, DriverDirectoryWithSizeQuery) {
    const std::u16string expected = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86";
    // Size in bytes with the terminator: 40 characters give (40 + 1) * 2 = 82, so a room of 81
    // must fail and 82 must do.
    const DWORD size = static_cast<DWORD>((expected.size() + 1) * 2);
    struct Case {
        DWORD level;
        DWORD room;
        BOOL ok;
        DWORD error;
        // A buffer that is too small still reports the size, but an unsupported level leaves the
        // field alone.
        DWORD needed;
    } cases[] = {
        {1, 0, FALSE, ERROR_INSUFFICIENT_BUFFER, size},
        {1, size - 1, FALSE, ERROR_INSUFFICIENT_BUFFER, size},
        {1, size, TRUE, kSentinel, size},
        {2, 512, FALSE, ERROR_INVALID_LEVEL, kSentinel},
    };
    for (const auto& c : cases) {
        // Starts as the text "#", so a failed call can be checked for leaving the buffer
        // untouched.
        char16_t buf[256] = {u'#', 0};
        DWORD needed = kSentinel;
        SetLastError(kSentinel);
        EXPECT_EQ(GetPrinterDriverDirectoryW(nullptr, nullptr, c.level,
                                             c.room ? reinterpret_cast<BYTE*>(buf) : nullptr,
                                             c.room, &needed),
                  c.ok);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(needed, c.needed);
        EXPECT_EQ(std::u16string(buf), c.ok ? expected : u"#");
    }
}

// Printer handles and registry keys must not be accepted in each other's place, and a closed
// printer handle must stay closed.
TEST_F(SpoolerTest, PrinterHandlesAreTheirOwn) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Handles", &key), ERROR_SUCCESS);
    HANDLE h = Open();
    DWORD needed = 0;
    for (HANDLE bogus :
         {static_cast<HANDLE>(key), static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
        SetLastError(kSentinel);
        EXPECT_FALSE(GetPrinterW(bogus, 2, nullptr, 0, &needed));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        SetLastError(kSentinel);
        EXPECT_FALSE(ClosePrinter(bogus));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    // The refused registry close must not harm the printer handle, which the next line still
    // closes successfully.
    EXPECT_EQ(RegCloseKey(static_cast<HKEY>(h)), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(ClosePrinter(h));
    SetLastError(kSentinel);
    EXPECT_FALSE(ClosePrinter(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    RegCloseKey(key);
}

}  // namespace
