// The set-up file runner: which display versions start the programs of
// [Expand File], their order, folders and waits, and the items refused.
#include <string>
#include <vector>

#include "conf_fixture.h"
#include "support/model_records.h"

namespace {

using namespace conftest;
using K = winplat::ProcessEnd::Kind;

// Runs RunExpandFiles in an emulated Windows and reads back the processes it recorded as started.
// A test writes the two display versions and the program lists into ini files, puts dummy program
// files below the driver directory, calls the function and compares the starts. Process ends, heap
// failures and the process list are shared emulator state, so they are set just before the call
// and cleared where one test runs several cases. The last test goes through a module load instead
// of a direct call.
const std::u16string kShipped = DriverPath("zntg40.ini");
const std::u16string kInstalled = DriverPath("zntu40.ini");

class ExpandTest : public ConfTest {
protected:
    // Shipped 2.11 over installed 2.10 is a pair that lets programs start, so a test that expects
    // none to start must bring its own reason.
    void SetUp() override {
        ConfTest::SetUp();
        rec_ = tqtest::MakeModelRecord(MODEL_K10);
        Versions(u"2.11", u"2.10");
    }
    void TearDown() override {
        rec_.reset();
        ConfTest::TearDown();
    }
    void Versions(const std::u16string& shipped, const std::u16string& installed) {
        for (const auto& [file, v] :
             {std::pair{kShipped, shipped}, std::pair{kInstalled, installed}})
            WriteIni(file, u"Display Version", u"DisplayVersion32", v);
    }
    // Both keys are written on each call, so a call with one argument also empties a DriverDir
    // left by an earlier one.
    void Lists(const std::u16string& systemDir, const std::u16string& driverDir = u"") {
        WriteIni(kShipped, u"Expand File", u"SystemDir", systemDir);
        WriteIni(kShipped, u"Expand File", u"DriverDir", driverDir);
    }
    // Parent folders are created too, which lets an item such as sub\ok2.exe really exist on disk.
    static void Program(const std::string& item) {
        std::filesystem::path host = winplat::HostPath(DriverPath(item));
        std::filesystem::create_directories(host.parent_path());
        tqtest::WriteHostFile(host.string(), "program");
    }
    // The programs started, as paths below the driver directory.
    static std::vector<std::u16string> Started() {
        std::vector<std::u16string> out;
        for (const auto& p : winplat::StartedProcesses()) {
            // rfind with position 0 matches at the very start only, so this is a prefix test.
            EXPECT_EQ(p.application.rfind(kDriverDir, 0), 0u) << winplat::ToUtf8(p.application);
            out.push_back(p.application.substr(std::u16string(kDriverDir).size()));
        }
        return out;
    }
    std::unique_ptr<tqtest::ModelRecord> rec_;
};

TEST_F(ExpandTest, DisplayVersionsDecide) {
    Program("a.exe");
    Lists(u"a.exe");
    // The versions rank as text: 2.10a beats 2.10 because it is longer with the same start, and b
    // beats B as its character code is higher (0x62 over 0x42). Equal texts, or an empty one on
    // either side, start nothing.
    struct Case {
        const char16_t* shipped;
        const char16_t* installed;
        bool runs;
    } cases[] = {
        {u"2.11", u"2.10", true},  {u"2.10", u"2.10", false}, {u"2.09", u"2.10", false},
        {u"", u"2.10", false},     {u"2.11", u"", false},     {u"b", u"B", true},
        {u"2.10a", u"2.10", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(winplat::ToUtf8(c.shipped) + " over " + winplat::ToUtf8(c.installed));
        Versions(c.shipped, c.installed);
        RunExpandFiles(&rec_->globals);
        EXPECT_EQ(winplat::StartedProcesses().size(), c.runs ? 1u : 0u);
        // Without this the starts of one case would be counted in the next.
        winplat::ClearProcesses();
    }
    // The last case left 2.10a over 2.10, a pair that runs, so the removed file is the only reason
    // for nothing to start.
    std::filesystem::remove(winplat::HostPath(kInstalled));
    RunExpandFiles(&rec_->globals);
    EXPECT_TRUE(winplat::StartedProcesses().empty()) << "no installed status file";
}

TEST_F(ExpandTest, ProgramsRunInOrderEachWaitedFor) {
    for (const char* p : {"a.exe", "b.exe", "c.exe"}) Program(p);
    Lists(u"a.exe,b.exe", u"c.exe");
    // Only the first two programs get a scripted end; the scripts are used up in the order of the
    // starts.
    winplat::ScriptProcessEnd({K::After, 100, 0});
    winplat::ScriptProcessEnd({K::After, 50, 0});
    DWORD start = GetTickCount();
    RunExpandFiles(&rec_->globals);
    EXPECT_EQ(Started(), (std::vector<std::u16string>{u"a.exe", u"b.exe", u"c.exe"}));
    auto started = winplat::StartedProcesses();
    ASSERT_EQ(started.size(), 3u);
    // The list decides the working folder, not the place of the program: a.exe and b.exe lie in
    // the driver directory but start in the system directory.
    const char16_t* folders[] = {kSystemDir, kSystemDir, kDriverDir};
    for (size_t i = 0; i < started.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& p = started[i];
        EXPECT_EQ(p.currentDirectory, folders[i]);
        EXPECT_EQ(p.runningAtStart, 0u) << "the one before had ended";
        EXPECT_TRUE(p.ended);
        // CreateProcess hands out a process and a thread handle, and the caller owes a close for
        // each.
        EXPECT_TRUE(p.processClosed);
        EXPECT_TRUE(p.threadClosed);
        EXPECT_EQ(p.commandLine, u"");
        EXPECT_FALSE(p.inheritHandles);
        EXPECT_EQ(p.creationFlags, 0u);
        EXPECT_FALSE(p.environment);
        // The show value below counts only when this flag is set.
        EXPECT_EQ(p.startFlags, static_cast<DWORD>(STARTF_USESHOWWINDOW));
        EXPECT_EQ(p.showWindow, SW_SHOWNORMAL);
    }
    // 100 + 50 is the whole sum, so the third program, which has no script, adds no time.
    EXPECT_EQ(GetTickCount() - start, 150u) << "waited for each to end";
}

TEST_F(ExpandTest, OnlyPlainFileNamesStart) {
    Program("ok.exe");
    Program("sub\\ok2.exe");
    Program("ok3.exe");
    // Of the refused items only sub\ok2.exe exists, so it shows that a separator alone is enough
    // for refusal. The plain names behind refused ones show that the rest of the list is still
    // read.
    Lists(u"..\\tqconf.dll,C:\\x.exe,\\root.exe,sub\\..\\..\\y.exe,ok.exe,/z.exe",
          u".. \\w.exe,sub\\...\\v.exe,D:u.exe,sub\\ok2.exe,ok3.exe");
    RunExpandFiles(&rec_->globals);
    EXPECT_EQ(Started(), (std::vector<std::u16string>{u"ok.exe", u"ok3.exe"}));
}

TEST_F(ExpandTest, ItemNames) {
    // Dots refuse a name only when it holds nothing but dots and blanks, so a..b.exe passes.
    // Device names are refused in either case, with an extension and even with a blank before it,
    // while console.exe and com0.exe merely resemble them.
    struct Case {
        const char16_t* item;
        bool plain;
    } cases[] = {
        {u"setup.exe", true},      {u"a..b.exe", true},   {u".hidden.exe", true},
        {u"console.exe", true},    {u"com0.exe", true},   {u"sub\\setup.exe", false},
        {u"sub/setup.exe", false}, {u"..", false},        {u".", false},
        {u" . ", false},           {u"..\\a.exe", false}, {u"C:a.exe", false},
        {u"C:\\a.exe", false},     {u"\\a.exe", false},   {u"\\\\server\\a", false},
        {u"con", false},           {u"NUL.exe", false},   {u"lpt1", false},
        {u"Com9.txt", false},      {u"aux .exe", false},  {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainFileName(c.item), c.plain) << winplat::ToUtf8(c.item);
    EXPECT_FALSE(IsPlainFileName(nullptr));
    // 259 characters and the terminator just fill MAX_PATH, which is 260.
    EXPECT_TRUE(IsPlainFileName(std::u16string(259, u'x').c_str()));
    EXPECT_FALSE(IsPlainFileName(std::u16string(260, u'x').c_str()));
}

TEST_F(ExpandTest, AProgramThatNeverEndsIsLeftAfterTheLimit) {
    for (const char* p : {"a.exe", "b.exe"}) Program(p);
    Lists(u"a.exe,b.exe");
    winplat::ScriptProcessEnd({K::Never, 0, 0});
    DWORD start = GetTickCount();
    RunExpandFiles(&rec_->globals);
    EXPECT_TRUE(winplat::ProcessFailures().empty());
    auto started = winplat::StartedProcesses();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_FALSE(started[0].ended);
    // Closing the handles does not end the program, so both can be closed while it still runs.
    EXPECT_TRUE(started[0].processClosed && started[0].threadClosed);
    // The one still running is a.exe, given up after the wait.
    EXPECT_EQ(started[1].runningAtStart, 1u);
    EXPECT_EQ(GetTickCount() - start, static_cast<DWORD>(EXPAND_WAIT_MS));
}

TEST_F(ExpandTest, MissingProgramsAndLongPathsAreSkipped) {
    Program("ok.exe");
    // 240 characters are within the 259 that IsPlainFileName accepts, so the name check does not
    // drop this item.
    std::u16string longItem(240, u'x');
    Lists(u"missing.exe," + longItem + u",ok.exe");
    RunExpandFiles(&rec_->globals);
    EXPECT_EQ(Started(), (std::vector<std::u16string>{u"ok.exe"}));
}

TEST_F(ExpandTest, EmptyListsAndNoBuffersStartNothing) {
    Program("a.exe");
    Lists(u"", u"");
    RunExpandFiles(&rec_->globals);
    EXPECT_TRUE(winplat::StartedProcesses().empty());
    Lists(u"a.exe");
    // Armed after Lists, so that the first allocation to fail is one made by the run itself. With
    // a.exe present and listed, that failure is the only thing that holds it back.
    winplat::FailHeapAt(1);
    RunExpandFiles(&rec_->globals);
    winplat::FailHeapAt(0);
    EXPECT_TRUE(winplat::StartedProcesses().empty());
}

TEST_F(ExpandTest, FirstAttachRunsThem) {
    Program("a.exe");
    Lists(u"a.exe");
    // The lists must be in the file before the load, as the first attach is what runs them.
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(Started(), (std::vector<std::u16string>{u"a.exe"}));
}

}  // namespace
