// Process records: CreateProcessW starts nothing but records the start and
// hands out a process and a thread handle; the process ends as the test
// control scripted, on the virtual clock of GetTickCount.
#include <sys/stat.h>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "kernel32/control.h"
#include "kernel32/handles.h"
#include "kernel32/paths.h"
#include "windows.h"

namespace winplat {
namespace {

// Keeps one shared record per simulated start, reached both from the list of starts and from the
// two handles given to the caller. A start checks its arguments, takes the next scripted end from
// a queue, opens both handles and only then joins the list, so a script has to be queued before
// the start it is meant for. Whether a process has ended is not stored: it is worked out from its
// start tick, its script and the current tick. One mutex guards the scripts, the list, the
// failures and the closed flags.
struct Process {
    StartedProcess record;
    ProcessEnd end;
};

struct Processes {
    std::mutex lock;
    std::deque<ProcessEnd> scripts;
    std::vector<std::shared_ptr<Process>> started;
    std::vector<std::string> failures;
    DWORD nextId = 0x1000;
};

Processes& TheProcesses() {
    static Processes* p = new Processes;
    return *p;
}

// Whether the process has ended by tick now; the caller holds the lock.
bool HasEnded(const Process& p, DWORD now) {
    switch (p.end.kind) {
    case ProcessEnd::Kind::Ended: return true;
    // Unsigned subtraction keeps this right when the tick count wraps: a start at 0xFFFFFFF0 seen
    // at 0x10 gives 32 elapsed ticks. Reaching the delay exactly counts as ended.
    case ProcessEnd::Kind::After: return now - p.record.startTick >= p.end.delay;
    case ProcessEnd::Kind::Never: return false;
    }
    return false;
}

// A handle's object: the process it belongs to, shared by both handles and
// the record of starts.
struct Holder {
    // Shared ownership lets an open handle keep working after ProcessClear has emptied the list.
    std::shared_ptr<Process> process;
    bool thread;
};

BOOL CloseHolder(void* object) {
    auto* h = static_cast<Holder*>(object);
    {
        // Takes the process lock itself, so a handle of these kinds must not be closed through
        // here while the caller holds that lock.
        std::lock_guard<std::mutex> guard(TheProcesses().lock);
        (h->thread ? h->process->record.threadClosed : h->process->record.processClosed) = true;
    }
    delete h;
    return TRUE;
}

const HandleKind kProcessKind = {"process", CloseHolder};
const HandleKind kThreadKind = {"thread", CloseHolder};

bool IsFile(const std::u16string& path, bool directory) {
    std::string host = MapPath(path);
    struct stat st;
    // MapPath gives an empty path when no root is set; nothing is then found.
    if (host.empty() || ::stat(host.c_str(), &st) != 0) return false;
    return directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// The program: the application name, else the command line's first word
// (quoted, or up to the first space).
std::u16string ProgramOf(LPCWSTR application, LPCWSTR commandLine) {
    // A given application name is taken whole, spaces included. An empty one yields an empty
    // program, which CheckStart refuses.
    if (application) return application;
    std::u16string line = WideOrEmpty(commandLine);
    if (!line.empty() && line[0] == u'"') {
        size_t close = line.find(u'"', 1);
        // For "C:\a b\x.exe" /s the closing quote is at index 13, so 12 characters from index 1
        // are taken. Without a closing quote the rest of the line is the program.
        return line.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1);
    }
    return line.substr(0, line.find(u' '));
}

// Checks what the start needs; sets the last error and returns false.
bool CheckStart(const std::u16string& program, LPCWSTR directory, LPPROCESS_INFORMATION info) {
    DWORD error = ERROR_SUCCESS;
    // The first check that fails decides the error. The null test on info also protects
    // OpenHandles, which writes through it unchecked.
    if (!info || program.empty())
        error = ERROR_INVALID_PARAMETER;
    else if (!IsFile(program, false))
        error = ERROR_FILE_NOT_FOUND;
    else if (directory && !IsFile(directory, true))
        error = ERROR_DIRECTORY;
    if (error != ERROR_SUCCESS) SetLastError(error);
    return error == ERROR_SUCCESS;
}

std::shared_ptr<Process> NewProcess(Processes& ps, const StartedProcess& record) {
    auto p = std::make_shared<Process>();
    p->record = record;
    // The caller holds the lock. Each start uses up one script, oldest first; with none queued the
    // end keeps the defaults of ProcessEnd.
    if (!ps.scripts.empty()) {
        p->end = ps.scripts.front();
        ps.scripts.pop_front();
    }
    p->record.processId = ps.nextId;
    // The step of 4 leaves room for the thread id, which is the process id plus 1: 0x1000 and
    // 0x1001, then 0x1004 and 0x1005.
    ps.nextId += 4;
    DWORD now = GetTickCount();
    p->record.startTick = now;
    p->record.runningAtStart = 0;
    // The new process is not in the list yet, so it does not count itself.
    for (const auto& other : ps.started) p->record.runningAtStart += !HasEnded(*other, now);
    return p;
}

// Both handles, or neither.
bool OpenHandles(const std::shared_ptr<Process>& p, LPPROCESS_INFORMATION info) {
    auto* process = new Holder{p, false};
    auto* thread = new Holder{p, true};
    info->hProcess = AddHandle(&kProcessKind, process);
    info->hThread = info->hProcess ? AddHandle(&kThreadKind, thread) : nullptr;
    if (info->hThread) return true;
    // Undone by hand rather than through CloseHolder, which would lock the mutex CreateProcessW
    // already holds and mark the process handle as closed.
    if (info->hProcess) TakeHandle(info->hProcess, &kProcessKind);
    delete process;
    delete thread;
    info->hProcess = nullptr;
    return false;
}

// The process behind a process or thread handle, held for one call.
std::shared_ptr<Process> ProcessOf(HANDLE h) {
    HandleHold process(h, &kProcessKind);
    // The returned pointer shares ownership, so the process outlives the hold on the handle.
    if (process) return process.as<Holder>()->process;
    HandleHold thread(h, &kThreadKind);
    if (thread) return thread.as<Holder>()->process;
    return nullptr;
}

}  // namespace

namespace k32 {

void ProcessScriptEnd(const ProcessEnd& end) {
    Processes& ps = TheProcesses();
    std::lock_guard<std::mutex> guard(ps.lock);
    ps.scripts.push_back(end);
}

std::vector<StartedProcess> ProcessStarts() {
    Processes& ps = TheProcesses();
    std::lock_guard<std::mutex> guard(ps.lock);
    std::vector<StartedProcess> out;
    DWORD now = GetTickCount();
    for (const auto& p : ps.started) {
        out.push_back(p->record);
        // Only the copy gets the flag, as it is true for this one tick.
        out.back().ended = HasEnded(*p, now);
    }
    return out;
}

std::vector<std::string> ProcessWaitFailures() {
    Processes& ps = TheProcesses();
    std::lock_guard<std::mutex> guard(ps.lock);
    return ps.failures;
}

void ProcessClear() {
    Processes& ps = TheProcesses();
    std::lock_guard<std::mutex> guard(ps.lock);
    // The id counter is left alone, so ids handed out before and after a clear differ.
    ps.scripts.clear();
    ps.started.clear();
    ps.failures.clear();
}

}  // namespace k32

}  // namespace winplat

using namespace winplat;

WINBASEAPI BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                                      LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                                      BOOL bInheritHandles, DWORD dwCreationFlags,
                                      LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                                      LPSTARTUPINFOW lpStartupInfo,
                                      LPPROCESS_INFORMATION lpProcessInformation) {
    std::u16string program = ProgramOf(lpApplicationName, lpCommandLine);
    if (!CheckStart(program, lpCurrentDirectory, lpProcessInformation)) return FALSE;
    StartedProcess record{};
    record.application = program;
    record.commandLine = WideOrEmpty(lpCommandLine);
    record.currentDirectory = WideOrEmpty(lpCurrentDirectory);
    record.inheritHandles = bInheritHandles;
    record.creationFlags = dwCreationFlags;
    record.environment = lpEnvironment != nullptr;
    record.startFlags = lpStartupInfo ? lpStartupInfo->dwFlags : 0;
    record.showWindow = lpStartupInfo ? lpStartupInfo->wShowWindow : 0;
    Processes& ps = TheProcesses();
    // Held to the end, so that the id, the script, the count of running processes and the entry in
    // the list belong to one step.
    std::lock_guard<std::mutex> guard(ps.lock);
    std::shared_ptr<Process> p = NewProcess(ps, record);
    if (!OpenHandles(p, lpProcessInformation)) return FALSE;
    // Added only once both handles exist; a start that fails does not show up in ProcessStarts.
    ps.started.push_back(p);
    lpProcessInformation->dwProcessId = p->record.processId;
    lpProcessInformation->dwThreadId = p->record.processId + 1;
    return TRUE;
}

// The clock moves on to the process's end, or by the timeout when that comes
// first.
WINBASEAPI DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    std::shared_ptr<Process> p = ProcessOf(hHandle);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    Processes& ps = TheProcesses();
    std::lock_guard<std::mutex> guard(ps.lock);
    DWORD now = GetTickCount();
    if (HasEnded(*p, now)) return WAIT_OBJECT_0;
    bool never = p->end.kind == ProcessEnd::Kind::Never;
    // The subtraction cannot go below zero, since HasEnded has just found less than the delay
    // elapsed. Delay 500, started at 10000, now 10200: 300 remain.
    DWORD remaining = never ? INFINITE : p->end.delay - (now - p->record.startTick);
    // No clock movement could finish this wait, so it is noted for the test and fails instead of
    // hanging.
    if (never && dwMilliseconds == INFINITE) {
        ps.failures.push_back("endless wait on " + Utf16ToUtf8(p->record.application) +
                              ", which never ends");
        SetLastError(ERROR_POSSIBLE_DEADLOCK);
        return WAIT_FAILED;
    }
    // With 300 remaining, a timeout of 100 moves the clock by 100 and times out, while 300 or
    // INFINITE moves it by 300 and succeeds.
    if (never || dwMilliseconds < remaining) {
        k32::ClockAdvance(dwMilliseconds);
        return WAIT_TIMEOUT;
    }
    k32::ClockAdvance(remaining);
    return WAIT_OBJECT_0;
}

WINBASEAPI BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    // Only a process handle will do here; a thread handle, which WaitForSingleObject accepts,
    // gives ERROR_INVALID_HANDLE.
    HandleHold hold(hProcess, &kProcessKind);
    if (!hold || !lpExitCode) {
        SetLastError(hold ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const Process& p = *hold.as<Holder>()->process;
    std::lock_guard<std::mutex> guard(TheProcesses().lock);
    *lpExitCode = HasEnded(p, GetTickCount()) ? p.end.exitCode : STILL_ACTIVE;
    return TRUE;
}
