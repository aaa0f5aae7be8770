// The bidirectional-communication library vxbidint.dll. Its channels answer
// from the script the platform keeps for each printer; every call is
// recorded through the platform's record of outside calls. A channel handle
// is a small number, and the session word a request hands out is the same
// number.
#include <windows.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "vxbidint.h"
#include "winplat_test.h"

namespace {

// A table of five functions, handed out by VordaInitializeBidiApiW, plays a printer's channel from
// a script. Opening enters the printer's name under a new number in a shared, locked map; later
// calls turn the handle or session back into that number, find the printer and fetch its script
// afresh, so a script changed in between takes effect at the next call. Each table function runs
// an inner function that does the checks and the work, then records the arguments and the result.
// A script's failCall makes the named call fail before it does its work.
constexpr ULONG_PTR kFirstChannel = 0x100;
constexpr int kFailed = -1;

struct Channels {
    std::mutex lock;
    std::map<ULONG_PTR, std::u16string> open;  // channel -> printer
    // Only counts up, so the number of a closed channel is not handed to a later one and a stale
    // handle is refused.
    ULONG_PTR next = kFirstChannel;
};

// Ends with the library, as its channels do.
Channels& TheChannels() {
    static Channels channels;
    return channels;
}

ULONG_PTR AddChannel(const std::u16string& printer) {
    Channels& c = TheChannels();
    std::lock_guard<std::mutex> guard(c.lock);
    ULONG_PTR id = c.next++;
    c.open[id] = printer;
    return id;
}

// The printer of an open channel and its script; false when there is none.
bool ScriptOf(ULONG_PTR id, winplat::BidiScript* script) {
    // The name is copied out under the lock and the script fetched after its release, so this lock
    // is not held while the scripts' own lock is taken.
    std::u16string printer;
    {
        Channels& c = TheChannels();
        std::lock_guard<std::mutex> guard(c.lock);
        auto it = c.open.find(id);
        if (it == c.open.end()) return false;
        printer = it->second;
    }
    // An open channel whose printer has lost its script also gives false, which the callers report
    // as an invalid handle.
    return winplat::BidiScriptOf(printer, script);
}

void RemoveChannel(ULONG_PTR id) {
    Channels& c = TheChannels();
    std::lock_guard<std::mutex> guard(c.lock);
    c.open.erase(id);
}

ULONG_PTR IdOf(HANDLE channel) { return reinterpret_cast<ULONG_PTR>(channel); }

void Record(const char* function, std::vector<ULONG_PTR> numbers, ULONG_PTR result,
            std::vector<std::string> texts = {}) {
    winplat::RecordOutsideCall({function, std::move(numbers), std::move(texts), {}, {}, result});
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The result points into script, so it is good only as long as the caller's copy lives. The first
// entry with the number wins.
const winplat::BidiAnswer* AnswerOf(const winplat::BidiScript& script, DWORD item) {
    for (const auto& [number, answer] : script.answers)
        if (number == item) return &answer;
    return nullptr;
}

// Writes channel and status only on success. Success may still hand out a null channel: with
// nullChannel set nothing enters the map, and as numbers start at 0x100, later calls with that
// handle fail.
BOOL OpenChannel(LPCWSTR printer, HANDLE* channel, DWORD* status) {
    winplat::BidiScript script;
    if (!printer || !channel || !status) return Fail(ERROR_INVALID_PARAMETER);
    if (!winplat::BidiScriptOf(printer, &script)) return Fail(ERROR_INVALID_PRINTER_NAME);
    // Tested before openResult, so ERROR_GEN_FAILURE wins over a scripted openError.
    if (script.failCall == "BidiOpen") return Fail(ERROR_GEN_FAILURE);
    if (!script.openResult) return Fail(script.openError);
    *channel = script.nullChannel ? nullptr : reinterpret_cast<HANDLE>(AddChannel(printer));
    *status = script.openStatus;
    return TRUE;
}

BOOL WINAPI BidiOpen(LPCWSTR printer, HANDLE* channel, DWORD* status) {
    BOOL ok = OpenChannel(printer, channel, status);
    // After a failure the outputs may be null or unset, so they are read only when ok and recorded
    // as 0 otherwise.
    Record("BidiOpen", {ok ? IdOf(*channel) : 0, ok ? *status : 0}, ok,
           {printer ? winplat::ToUtf8(printer) : std::string()});
    return ok;
}

BOOL CloseChannel(HANDLE channel) {
    winplat::BidiScript script;
    if (!ScriptOf(IdOf(channel), &script)) return Fail(ERROR_INVALID_HANDLE);
    // A scripted failure returns before the channel is removed, so it stays open and can be closed
    // later.
    if (script.failCall == "BidiClose") return Fail(ERROR_GEN_FAILURE);
    RemoveChannel(IdOf(channel));
    return TRUE;
}

BOOL WINAPI BidiClose(HANDLE channel) {
    BOOL ok = CloseChannel(channel);
    Record("BidiClose", {IdOf(channel)}, ok);
    return ok;
}

// The session word is the channel's number; a request already under way
// (ERROR_SEM_IS_SET) hands it out as well.
BOOL SendRequest(HANDLE channel, DWORD* session, DWORD request, DWORD* reply) {
    winplat::BidiScript script;
    if (!session || !reply) return Fail(ERROR_INVALID_PARAMETER);
    if (!ScriptOf(IdOf(channel), &script)) return Fail(ERROR_INVALID_HANDLE);
    if (script.failCall == "BidiRequest") return Fail(ERROR_GEN_FAILURE);
    if (request != VXBIDI_REQUEST_CONFIG) return Fail(ERROR_NOT_SUPPORTED);
    *reply = 0;
    // A failure with another error leaves session as the caller set it, while reply is already 0.
    if (script.requestResult || script.requestError == ERROR_SEM_IS_SET)
        *session = static_cast<DWORD>(IdOf(channel));
    return script.requestResult ? TRUE : Fail(script.requestError);
}

BOOL WINAPI BidiRequest(HANDLE channel, DWORD* session, DWORD request, DWORD* reply) {
    // Read before the request can overwrite it, so the record shows what the caller passed in; a
    // null pointer counts as 0.
    DWORD before = session ? *session : 0;
    BOOL ok = SendRequest(channel, session, request, reply);
    Record("BidiRequest", {IdOf(channel), before, request}, ok);
    return ok;
}

// A name of chars characters or more fills the buffer without a terminator.
BOOL DeviceName(HANDLE channel, LPWSTR name, DWORD chars) {
    winplat::BidiScript script;
    if (!name || chars == 0) return Fail(ERROR_INVALID_PARAMETER);
    if (!ScriptOf(IdOf(channel), &script)) return Fail(ERROR_INVALID_HANDLE);
    if (script.failCall == "BidiGetDeviceName") return Fail(ERROR_GEN_FAILURE);
    // With chars 8, a name of 5 is copied whole and ended at index 5, while a name of 8 or 12
    // fills all 8 places.
    size_t n = std::min<size_t>(script.deviceName.size(), chars);
    std::copy_n(script.deviceName.begin(), n, name);
    if (n < chars) name[n] = 0;
    return TRUE;
}

BOOL WINAPI BidiGetDeviceName(HANDLE channel, DWORD reserved, LPWSTR name, DWORD chars) {
    BOOL ok = DeviceName(channel, name, chars);
    Record("BidiGetDeviceName", {IdOf(channel), reserved, chars}, ok);
    return ok;
}

int FailQuery(DWORD error) {
    SetLastError(error);
    return kFailed;
}

// A negative needed in the script stands for the real size: three entries give 12 bytes. A null
// buffer asks only for that size and gets sizeResult, without any entries being copied.
int Answer(const winplat::BidiAnswer& a, PVOID buffer, DWORD bytes, DWORD* needed) {
    *needed = a.needed < 0 ? static_cast<DWORD>(a.entries.size() * sizeof(DWORD))
                           : static_cast<DWORD>(a.needed);
    if (!buffer) return a.sizeResult == kFailed ? FailQuery(a.error) : a.sizeResult;
    // Only whole entries are copied: 10 bytes hold 10 / 4 = 2, so the third of three is left out.
    // A short buffer is not a failure in itself.
    size_t fits = std::min<size_t>(a.entries.size(), bytes / sizeof(DWORD));
    std::copy_n(a.entries.begin(), fits, static_cast<DWORD*>(buffer));
    // Comes after the copy, so a scripted failure can still leave entries in the buffer.
    if (a.count == kFailed) return FailQuery(a.error);
    // A count of -2 stands for the real number of entries, those that did not fit included; other
    // counts are returned as scripted, whatever was copied.
    return a.count == -2 ? static_cast<int>(a.entries.size()) : static_cast<int>(a.count);
}

int Query(DWORD session, DWORD item, PVOID buffer, DWORD bytes, DWORD* needed) {
    winplat::BidiScript script;
    // A null buffer is allowed only with bytes 0, which makes the call a question about size.
    if (!needed || (buffer == nullptr && bytes != 0)) return FailQuery(ERROR_INVALID_PARAMETER);
    *needed = 0;
    // The session is looked up directly as a channel number, so closing the channel ends the
    // session too.
    if (!ScriptOf(session, &script)) return FailQuery(ERROR_INVALID_HANDLE);
    if (script.failCall == "BidiQuery") return FailQuery(ERROR_GEN_FAILURE);
    const winplat::BidiAnswer* a = AnswerOf(script, item);
    return a ? Answer(*a, buffer, bytes, needed) : FailQuery(ERROR_NOT_SUPPORTED);
}

int WINAPI BidiQuery(DWORD session, DWORD item, PVOID buffer, DWORD bytes, DWORD* needed) {
    int result = Query(session, item, buffer, bytes, needed);
    // A result of -1 is widened to a number with all bits set; of the buffer only its presence is
    // recorded, as 0 or 1.
    Record("BidiQuery", {session, item, buffer != nullptr, bytes}, static_cast<ULONG_PTR>(result));
    return result;
}

BOOL WINAPI BidiEntry(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // namespace

DLL_ENTRY_POINT(BidiEntry);

// Fills the table's five entries; the other slots stay as they are.
extern "C" DECLSPEC_EXPORT BOOL WINAPI VordaInitializeBidiApiW(PBIDIAPI api) {
    // Recorded before the check, so a null table leaves a record too, with result 0.
    Record("VordaInitializeBidiApiW", {}, api != nullptr);
    if (!api) return Fail(ERROR_INVALID_PARAMETER);
    api->pfnBidiOpen = BidiOpen;
    api->pfnBidiClose = BidiClose;
    api->pfnBidiRequest = BidiRequest;
    api->pfnBidiGetDeviceName = BidiGetDeviceName;
    api->pfnBidiQuery = BidiQuery;
    return TRUE;
}
