// The print-log library on its own: preparing a record, its line with every
// field by name, and appending to the log file with its limits.
#include <map>
#include <sstream>

#include "log_fixture.h"

namespace {

// Calls the three exports of the print-log library directly, so that bad arguments, short buffers
// and a failing write can be tried one by one. SetUp loads the library once the base fixture has
// copied it into place, resolves the exports and fixes the clock so that the time field is known.
// Format tests take a line apart with Fields and compare names and values; write tests read the
// file back through Log, and some also check the calls the library recorded.
class VDrvLogTest : public tqtest::LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        lib_ = LoadLibraryW((std::u16string(tqtest::kDriverDir) + u"\\vdrvlog.dll").c_str());
        // A fatal failure here skips the test body, but TearDown still runs, hence its own check
        // of lib_.
        ASSERT_NE(lib_, nullptr);
        init_ = Export<PFN_VDRVLOGINITIALIZEINFO>("VDrvLogInitializeInfo");
        format_ = Export<PFN_VDRVLOGFORMATRECORD>("VDrvLogFormatRecord");
        write_ = Export<PFN_VDRVLOGWRITERECORD>("VDrvLogWriteRecord");
        // A missing export comes back as NULL and is caught here, before a test calls through it.
        ASSERT_TRUE(init_ && format_ && write_);
        SYSTEMTIME t{};
        // Hour, minute and second have one digit each, so the expected "09:05:07" also proves the
        // padding with zeros.
        t.wYear = 2026, t.wMonth = 12, t.wDay = 19, t.wHour = 9, t.wMinute = 5, t.wSecond = 7;
        winplat::SetLocalTime(t);
    }
    void TearDown() override {
        winplat::SetLocalTime(SYSTEMTIME{});
        // Takes back the fault that AFailedWriteIsReported sets, so that later tests can write.
        winplat::FailFileOpAt(winplat::FileOp::Write, 0);
        // The library is let go before the base fixture counts the blocks still live and releases
        // the arena.
        if (lib_) FreeLibrary(lib_);
        LogTest::TearDown();
    }
    template <class Fn>
    Fn Export(const char* name) {
        // The step through void* avoids compiler warnings about casting between unlike function
        // types.
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib_, name)));
    }
    // "name=value" fields of a line, with its escapes undone.
    static std::map<std::string, std::string> Fields(const std::string& line) {
        std::map<std::string, std::string> out;
        EXPECT_GE(line.size(), 2u);
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
        std::string body = line.substr(0, line.size() - 2);
        // A raw line break inside a value would spread one record over two lines of the log, so
        // breaks must arrive escaped.
        EXPECT_EQ(body.find_first_of("\r\n"), std::string::npos);
        std::stringstream in(body);
        // Splitting comes before the escapes are undone; otherwise a tab inside a value would look
        // like a separator.
        for (std::string field; std::getline(in, field, '\t');) {
            size_t eq = field.find('=');
            EXPECT_NE(eq, std::string::npos) << field;
            std::string value;
            for (size_t i = eq + 1; i < field.size(); i++) {
                if (field[i] != '\\' || i + 1 == field.size()) {
                    value += field[i];
                    continue;
                }
                // The character after the backslash decides. For \x01, i stands on the x, the two
                // hex digits after it give one byte of value 1, and i moves past them. An escaped
                // backslash falls to the last branch and stands for itself.
                char c = field[++i];
                if (c == 't')
                    value += '\t';
                else if (c == 'n')
                    value += '\n';
                else if (c == 'r')
                    value += '\r';
                else if (c == 'x')
                    value += static_cast<char>(std::stoi(field.substr(i + 1, 2), nullptr, 16)),
                        i += 2;
                else
                    value += c;
            }
            // The map would keep only the later value, so a repeated name is caught before it is
            // stored.
            EXPECT_EQ(out.count(field.substr(0, eq)), 0u) << "twice: " << field;
            out[field.substr(0, eq)] = value;
        }
        return out;
    }
    std::string Log(const std::string& relative) {
        // Drive C: is the folder c under the test root, so "logs/a.log" is the library's
        // C:\logs\a.log.
        return tqtest::ReadHostFile(root_.host("c/" + relative));
    }

    HMODULE lib_ = nullptr;
    PFN_VDRVLOGINITIALIZEINFO init_ = nullptr;
    PFN_VDRVLOGFORMATRECORD format_ = nullptr;
    PFN_VDRVLOGWRITERECORD write_ = nullptr;
};

TEST_F(VDrvLogTest, InitializeZeroesTheRecordOfItsVersion) {
    VDRVLOG_RECORD2 r;
    // Each byte starts nonzero, padding included, so one that the library leaves untouched shows.
    std::memset(&r, 0xAB, sizeof r);
    EXPECT_TRUE(init_(2, &r, VDRVLOG_INFO_LEVEL));
    for (size_t i = 0; i < sizeof r; i++) ASSERT_EQ(reinterpret_cast<BYTE*>(&r)[i], 0) << i;
    // The 8 extra bytes are a guard: the first must still be 0xAB, or more than a version 1 record
    // was cleared.
    BYTE small[sizeof(VDRVLOG_RECORD1) + 8];
    std::memset(small, 0xAB, sizeof small);
    EXPECT_TRUE(init_(1, small, VDRVLOG_INFO_LEVEL));
    EXPECT_EQ(small[sizeof(VDRVLOG_RECORD1) - 1], 0);
    EXPECT_EQ(small[sizeof(VDRVLOG_RECORD1)], 0xAB);
    for (auto [version, level] : {std::pair{3u, 5u}, {0u, 5u}, {2u, 4u}}) {
        // A marker unlike the expected code, so the error read afterwards must have been set by
        // this call.
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(init_(version, &r, level));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_FALSE(init_(2, nullptr, VDRVLOG_INFO_LEVEL));
}

TEST_F(VDrvLogTest, FormatNamesEveryField) {
    // The document holds a tab, a backslash, a line feed and a control byte, which must pass
    // through the line's escapes and come back unchanged.
    char computer[] = "HOST", user[] = "clerk", model[] = "Model K10", printer[] = "P",
         driver[] = "D", port[] = "LPT1:", document[] = "a\tb\\c\nd\x01", paper[] = "[A4]",
         basic[] = "B", code[] = "U", mark[] = "42", empty[] = "";
    VDRVLOG_RECORD2 r{};
    r.pszComputer = computer;
    r.names = {user, model, printer, driver, port, document, paper};
    r.counts.dwLogicalPages = 3, r.counts.dwCopies = 2, r.counts.dwPageTotal = 6;
    // Slots 4 and 31 are set, so the list must show 26 zeros between them, for slots 5 to 30.
    r.counts.adwClassPages[4] = 6, r.counts.adwClassPages[31] = 1;
    r.counts.dwDuplex = 1, r.counts.dwNup = 2, r.counts.dwFinishing = 3, r.counts.dwRotation = 1;
    r.counts.dwSaveToner = 1, r.counts.dwColor = 15;
    r.pszBasicText = basic, r.pszUserCode = code, r.dwTray = 254, r.dwMedia = 288;
    r.pszJobMark = mark, r.pszEmpty = empty, r.dwPosterFactor = 4;
    char text[VDRVLOG_TEXT_SIZE];
    DWORD length = 0;
    ASSERT_TRUE(format_(2, 2, &r, text, sizeof text, &length));
    EXPECT_EQ(length, std::strlen(text));
    std::string classes =
        "0,0,0,0,6" +
        std::string(",0").append(",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0") + ",1";
    const std::map<std::string, std::string> want = {
        {"time", "2026-12-19 09:05:07"},
        {"version", "2"},
        {"computer", "HOST"},
        {"user", "clerk"},
        {"model", "Model K10"},
        {"printer", "P"},
        {"driver", "D"},
        {"port", "LPT1:"},
        {"document", "a\tb\\c\nd\x01"},
        {"paper", "[A4]"},
        {"logical_pages", "3"},
        {"copies", "2"},
        {"pages", "6"},
        {"class_pages", classes},
        {"duplex", "1"},
        {"nup", "2"},
        {"finishing", "3"},
        {"rotation", "1"},
        {"save_toner", "1"},
        {"color", "15"},
        {"basic_text", "B"},
        {"user_code", "U"},
        {"tray", "254"},
        {"media", "288"},
        {"job_mark", "42"},
        {"poster", "4"},
    };
    EXPECT_EQ(Fields(text), want);
    // Version 1 carries no poster factor; a NULL text is empty.
    VDRVLOG_RECORD1 r1{};
    r1.names.pszModel = model;
    ASSERT_TRUE(format_(1, 1, &r1, text, sizeof text, &length));
    auto fields = Fields(text);
    EXPECT_EQ(fields.count("poster"), 0u);
    EXPECT_EQ(fields["model"], "Model K10");
    EXPECT_EQ(fields["computer"], "");
    EXPECT_EQ(fields["version"], "1");
    EXPECT_EQ(fields.size(), want.size() - 1);
}

TEST_F(VDrvLogTest, FormatStaysWithinTheBuffer) {
    VDRVLOG_RECORD1 r{};
    char text[VDRVLOG_TEXT_SIZE];
    DWORD length = 0;
    ASSERT_TRUE(format_(1, 1, &r, text, sizeof text, &length));
    // The length leaves out the terminator: a buffer of need bytes is one short, and need + 1 is
    // the smallest that fits.
    const DWORD need = length;
    for (DWORD size : {need, need / 2, 1u}) {
        SCOPED_TRACE(size);
        std::memset(text, 'g', sizeof text);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(format_(1, 1, &r, text, size, &length));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        // A refused call still reports the full length, so a caller can tell how much room to
        // provide.
        EXPECT_EQ(length, need);
        EXPECT_EQ(text[0], 0);
        // Bytes from size onward lie outside the buffer the library was told of and must keep
        // their filling.
        for (DWORD i = std::max<DWORD>(size, 1); i < sizeof text; i++) ASSERT_EQ(text[i], 'g') << i;
    }
    EXPECT_TRUE(format_(1, 1, &r, text, need + 1, &length));
    // A version 1 record is refused in format 2, and so is version 3 in its own format.
    for (auto [version, fmt] : {std::pair{1u, 2u}, {3u, 3u}}) {
        EXPECT_FALSE(format_(version, fmt, &r, text, sizeof text, &length));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

TEST_F(VDrvLogTest, WriteAppendsCreatingTheFolder) {
    ASSERT_TRUE(write_("C:\\logs\\print\\jobs", "a.log", 64, 2, "one\r\n", 0));
    // The trailing backslash names the same folder, so this line follows the first in one file.
    ASSERT_TRUE(write_("C:\\logs\\print\\jobs\\", "a.log", 64, 2, "two\r\n", 0));
    EXPECT_EQ(Log("logs/print/jobs/a.log"), "one\r\ntwo\r\n");
    auto calls = CallsOf("VDrvLogWriteRecord");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].texts,
              (std::vector<std::string>{"C:\\logs\\print\\jobs", "a.log", "one\r\n"}));
    EXPECT_EQ(calls[0].numbers, (std::vector<ULONG_PTR>{64, 2, 0}));
    EXPECT_EQ(calls[0].result, 1u);
}

TEST_F(VDrvLogTest, PastTheMaximumSizeANewFileBegins) {
    const std::string line(600, 'l');
    ASSERT_TRUE(write_("C:\\logs", "a.log", 1, 1, line.c_str(), 0));  // 600 of 1,024 bytes
    ASSERT_TRUE(write_("C:\\logs", "a.log", 1, 1, "x", 0));           // 601
    ASSERT_TRUE(write_("C:\\logs", "a.log", 1, 1, line.c_str(), 0));  // would be 1,201
    EXPECT_EQ(Log("logs/a.log.old"), line + "x");
    EXPECT_EQ(Log("logs/a.log"), line);
    // 600 + 600 = 1,200 is over 1,024 again. Only one old file is kept, so the 601 bytes moved
    // there before are gone.
    ASSERT_TRUE(write_("C:\\logs", "a.log", 1, 1, line.c_str(), 0));
    EXPECT_EQ(Log("logs/a.log.old"), line);  // the older one replaced
    // A line longer than the limit still gets a file of its own.
    const std::string big(2000, 'b');
    ASSERT_TRUE(write_("C:\\logs", "a.log", 1, 1, big.c_str(), 0));
    EXPECT_EQ(Log("logs/a.log"), big);
    // 0: no limit.
    ASSERT_TRUE(write_("C:\\logs", "a.log", 0, 1, big.c_str(), 0));
    EXPECT_EQ(Log("logs/a.log"), big + big);
}

TEST_F(VDrvLogTest, WriteRefusesNamesWithAPathAndBadArguments) {
    // Names made of dots alone, with either separator or with a drive colon are refused, so the
    // file cannot land outside its folder.
    for (const char* name :
         {"..", ".", "...", "", "..\\up.log", "sub\\a.log", "sub/a.log", "C:a.log", "\\a.log"}) {
        SCOPED_TRACE(name);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(write_("C:\\logs\\x", name, 64, 1, "text", 0));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    }
    // The refusals come before the folder is made, so they leave nothing on the disk.
    EXPECT_FALSE(std::filesystem::exists(root_.host("c/logs")));
    EXPECT_FALSE(write_("C:\\logs", "a.log", 64, 1, "text", 1));
    EXPECT_FALSE(write_("C:\\logs", "a.log", 64, 3, "text", 0));
    EXPECT_FALSE(write_(nullptr, "a.log", 64, 1, "text", 0));
    EXPECT_FALSE(write_("C:\\logs", "a.log", 64, 1, nullptr, 0));
    EXPECT_FALSE(write_("", "a.log", 64, 1, "text", 0));
    // 3 + 260 = 263 characters are too long for the folder; the error code checked next belongs to
    // this call alone.
    EXPECT_FALSE(write_(("C:\\" + std::string(260, 'f')).c_str(), "a.log", 64, 1, "text", 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
    // Names with dots inside are plain names.
    EXPECT_TRUE(write_("C:\\logs", "a..b.log", 64, 1, "text", 0));
    EXPECT_EQ(Log("logs/a..b.log"), "text");
}

TEST_F(VDrvLogTest, AFailedWriteIsReported) {
    winplat::FailFileOpAt(winplat::FileOp::Write, 1);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(write_("C:\\logs", "a.log", 64, 1, "text", 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
    // A failed call is recorded too, with the result 0.
    EXPECT_EQ(CallsOf("VDrvLogWriteRecord").back().result, 0u);
    // The handle must also be closed when the write fails, or the log file would stay open.
    EXPECT_EQ(winplat::OpenFileHandles(), 0u);
}

}  // namespace
