// Process records: what CreateProcessW records, the ends a test scripts, and
// waits and exit codes on the virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_root.h"
#include "windows.h"
#include "winplat_test.h"

namespace {

// Marks last errors and exit codes that a call has not written.
constexpr DWORD kSentinel = 0xdeadbeef;
constexpr char16_t kProgram[] = u"C:\\WINDOWS\\system32\\setup1.exe";
constexpr char16_t kSystem[] = u"C:\\WINDOWS\\system32";

// Checks around each test that it closed what it opened: the numbers of live process and thread
// handles must end where they began. They are compared with a starting count, not with zero, so
// handles held elsewhere do not matter.
class ProcessTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        // Drops records and scripted ends left over from before, as the tests count records from
        // zero and expect unscripted starts to end at once.
        winplat::ClearProcesses();
        // CreateProcessW refuses a program that has no file, so one is put there. Its content is
        // plain text, as nothing in it is run.
        tqtest::WriteHostFile(winplat::HostPath(kProgram), "program");
        processes_ = winplat::LiveHandles("process");
        threads_ = winplat::LiveHandles("thread");
    }
    void TearDown() override {
        EXPECT_EQ(winplat::LiveHandles("process"), processes_);
        EXPECT_EQ(winplat::LiveHandles("thread"), threads_);
        winplat::ClearProcesses();
    }

    // Starts kProgram as the driver starts its set-up programs.
    PROCESS_INFORMATION Start(LPCWSTR directory = kSystem) {
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_SHOWNORMAL;
        // CreateProcessW takes the command line as a writable buffer, so a literal will not do. It
        // is empty because the program is named by the first argument.
        WCHAR line[1] = {0};
        PROCESS_INFORMATION pi{};
        EXPECT_TRUE(CreateProcessW(kProgram, line, nullptr, nullptr, FALSE, 0, nullptr, directory,
                                   &si, &pi));
        return pi;
    }
    // The process and its thread have separate handles, and TearDown counts both kinds, so each
    // PROCESS_INFORMATION from Start has to come through here once.
    static void Close(const PROCESS_INFORMATION& pi) {
        EXPECT_TRUE(CloseHandle(pi.hProcess));
        EXPECT_TRUE(CloseHandle(pi.hThread));
    }
    static DWORD ExitCode(HANDLE process) {
        // If the call fails, the caller gets the sentinel, which matches no expected code.
        DWORD code = kSentinel;
        EXPECT_TRUE(GetExitCodeProcess(process, &code));
        return code;
    }

    // Live handles of each kind, counted in SetUp.
    size_t processes_ = 0, threads_ = 0;
};

TEST_F(ProcessTest, StartIsRecordedWithItsArguments) {
    PROCESS_INFORMATION pi = Start();
    EXPECT_NE(pi.hProcess, nullptr);
    EXPECT_NE(pi.hThread, nullptr);
    EXPECT_NE(pi.hProcess, pi.hThread);
    EXPECT_NE(pi.dwProcessId, 0u);
    // This is a copy of the records, so what happens to the handles later does not show in it.
    auto started = winplat::StartedProcesses();
    ASSERT_EQ(started.size(), 1u);
    const auto& s = started[0];
    EXPECT_EQ(s.application, kProgram);
    EXPECT_EQ(s.commandLine, u"");
    EXPECT_EQ(s.currentDirectory, kSystem);
    EXPECT_FALSE(s.inheritHandles);
    EXPECT_EQ(s.creationFlags, 0u);
    EXPECT_FALSE(s.environment);
    EXPECT_EQ(s.startFlags, static_cast<DWORD>(STARTF_USESHOWWINDOW));
    EXPECT_EQ(s.showWindow, SW_SHOWNORMAL);
    EXPECT_EQ(s.processId, pi.dwProcessId);
    EXPECT_TRUE(s.ended) << "unscripted processes end at once";
    EXPECT_FALSE(s.processClosed);
    Close(pi);
    // Fetched again to see the closes. The assignment replaces the elements s refers to, so s must
    // not be used from here on.
    started = winplat::StartedProcesses();
    EXPECT_TRUE(started[0].processClosed);
    EXPECT_TRUE(started[0].threadClosed);
}

// With no application given, the program is the first word of the command line, with or without
// quotes. The record keeps the line whole, including the quotes and "/q".
TEST_F(ProcessTest, ProgramFromTheCommandLine) {
    struct Case {
        std::u16string line;
    } cases[] = {{std::u16string(kProgram) + u" /q"},
                 {u"\"" + std::u16string(kProgram) + u"\" /q"}};
    for (const auto& c : cases) {
        // CreateProcessW gets a writable copy, which leaves c.line unchanged for the comparison
        // below.
        std::u16string line = c.line;
        STARTUPINFOW si{};
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &si, &pi));
        EXPECT_EQ(winplat::StartedProcesses().back().application, kProgram);
        EXPECT_EQ(winplat::StartedProcesses().back().commandLine, c.line);
        Close(pi);
    }
}

TEST_F(ProcessTest, RefusedStarts) {
    // A false info passes a null PROCESS_INFORMATION. The last case gives neither a program nor a
    // command line, so there is nothing to start.
    struct Case {
        const char16_t* program;
        const char16_t* directory;
        bool info;
        DWORD error;
    } cases[] = {
        {u"C:\\WINDOWS\\system32\\missing.exe", kSystem, true, ERROR_FILE_NOT_FOUND},
        {kSystem, kSystem, true, ERROR_FILE_NOT_FOUND},  // a folder is no program
        {kProgram, u"C:\\nowhere", true, ERROR_DIRECTORY},
        {kProgram, kSystem, false, ERROR_INVALID_PARAMETER},
        {nullptr, kSystem, true, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        STARTUPINFOW si{};
        PROCESS_INFORMATION pi{};
        SetLastError(kSentinel);
        EXPECT_FALSE(CreateProcessW(c.program, nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                                    c.directory, &si, c.info ? &pi : nullptr));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(pi.hProcess, nullptr);
    }
    // A refused start leaves no record, so tests that count starts see the successful ones.
    EXPECT_TRUE(winplat::StartedProcesses().empty());
}

TEST_F(ProcessTest, ScriptedEndsInStartOrder) {
    using K = winplat::ProcessEnd::Kind;
    // The fields are the kind of end, the delay in milliseconds and the exit code. Each start
    // takes the next scripted end in the queue.
    winplat::ScriptProcessEnd({K::Ended, 0, 7});
    winplat::ScriptProcessEnd({K::After, 500, 3});
    PROCESS_INFORMATION first = Start();
    PROCESS_INFORMATION second = Start();
    EXPECT_EQ(ExitCode(first.hProcess), 7u);
    EXPECT_EQ(ExitCode(second.hProcess), static_cast<DWORD>(STILL_ACTIVE));
    // The first process had ended with code 7 before the second started, so none was running then.
    EXPECT_EQ(winplat::StartedProcesses()[1].runningAtStart, 0u);
    PROCESS_INFORMATION third = Start();  // unscripted again
    EXPECT_EQ(winplat::StartedProcesses()[2].runningAtStart, 1u) << "the second still runs";
    EXPECT_EQ(ExitCode(third.hProcess), 0u);
    // Virtual time has not moved since the second process started, so these 500 ms are exactly its
    // delay, and its code changes from STILL_ACTIVE to 3.
    winplat::AdvanceClock(500);
    EXPECT_EQ(ExitCode(second.hProcess), 3u);
    for (const auto& pi : {first, second, third}) Close(pi);
}

TEST_F(ProcessTest, WaitsOnTheVirtualClock) {
    using K = winplat::ProcessEnd::Kind;
    winplat::ScriptProcessEnd({K::After, 300, 5});
    PROCESS_INFORMATION pi = Start();
    DWORD start = GetTickCount();
    // The process ends at 300 ms, so this wait runs out at 100. The endless wait below moves the
    // clock on by the other 200, not by a fresh 300.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 100), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(GetTickCount() - start, 100u) << "a timed wait lasts its timeout";
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(GetTickCount() - start, 300u) << "the wait ends with the process";
    // The thread handle is signalled together with its process, though nothing waited on it until
    // now.
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(pi.hProcess), 5u);
    EXPECT_TRUE(winplat::ProcessFailures().empty());
    Close(pi);
}

TEST_F(ProcessTest, ProcessThatNeverEnds) {
    winplat::ScriptProcessEnd({winplat::ProcessEnd::Kind::Never, 0, 0});
    PROCESS_INFORMATION pi = Start();
    DWORD start = GetTickCount();
    // A timed wait on a process that never ends is an ordinary timeout and is not listed as a
    // failure.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 2000), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(GetTickCount() - start, 2000u);
    EXPECT_TRUE(winplat::ProcessFailures().empty());
    SetLastError(kSentinel);
    // An endless wait here could never return, so the call fails at once instead of hanging the
    // test run. It also adds an entry to ProcessFailures, so a test can notice it even if the code
    // under test ignores the result.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_POSSIBLE_DEADLOCK));
    EXPECT_EQ(winplat::ProcessFailures().size(), 1u);
    EXPECT_EQ(ExitCode(pi.hProcess), static_cast<DWORD>(STILL_ACTIVE));
    Close(pi);
    // Clearing drops the recorded failures along with the processes.
    winplat::ClearProcesses();
    EXPECT_TRUE(winplat::ProcessFailures().empty());
}

TEST_F(ProcessTest, HandlesOfOtherKindsAreRefused) {
    PROCESS_INFORMATION pi = Start();
    DWORD code = kSentinel;
    SetLastError(kSentinel);
    EXPECT_FALSE(GetExitCodeProcess(pi.hThread, &code)) << "a thread is no process";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The refused call left the output variable alone.
    EXPECT_EQ(code, kSentinel);
    HANDLE file = CreateFileW(kProgram, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetLastError(kSentinel);
    // The file handle is open and valid, yet it gets the same error as a dead handle, because it
    // is of the wrong kind.
    EXPECT_EQ(WaitForSingleObject(file, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(CloseHandle(file));
    Close(pi);
    SetLastError(kSentinel);
    // pi still holds the old handle value after Close, and that value no longer names anything.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_FAILED) << "a closed handle";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
