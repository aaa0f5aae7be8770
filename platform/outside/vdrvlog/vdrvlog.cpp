// The print-log library vdrvlog.dll: prepares a record, formats it as one
// line of text and appends the line to the log file. Every call is recorded
// through the platform's record of outside calls.
#include <windows.h>

#include <cstring>
#include <string>

#include "logparts.h"
#include "winplat_test.h"

namespace {

// Three exported calls clear a record, turn a record into a line of text and append text to the
// log file, and each leaves its arguments and outcome in the platform's call record. The text from
// the second can be handed to the third, but nothing is kept here between calls. RecordSize
// decides which versions are accepted. Failures return FALSE, with the last error set after the
// call has been recorded.
BOOL WINAPI LogEntry(HINSTANCE, DWORD, LPVOID) { return TRUE; }

// An empty result stands for a null record or an unknown version; otherwise exactly the version's
// size is read, so the record must be at least that long.
std::vector<BYTE> RecordBytes(DWORD version, const void* record) {
    DWORD size = vdrvlog::RecordSize(version);
    if (!record || size == 0) return {};
    const BYTE* p = static_cast<const BYTE*>(record);
    return std::vector<BYTE>(p, p + size);
}

std::string TextOf(LPCSTR s) { return s ? std::string(s) : std::string(); }

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

DLL_ENTRY_POINT(LogEntry);

extern "C" DECLSPEC_EXPORT BOOL WINAPI VDrvLogInitializeInfo(DWORD version, PVOID record,
                                                             DWORD level) {
    DWORD size = vdrvlog::RecordSize(version);
    BOOL ok = record && size && level == VDRVLOG_INFO_LEVEL;
    if (ok) std::memset(record, 0, size);
    winplat::OutsideCall call{"VDrvLogInitializeInfo", {version, level}, {}, {}, {}, 0};
    // Copied after the clearing, so the recorded bytes are the zeros the caller gets back.
    if (ok) call.record = RecordBytes(version, record);
    call.result = static_cast<ULONG_PTR>(ok);
    winplat::RecordOutsideCall(call);
    return ok ? TRUE : Fail(ERROR_INVALID_PARAMETER);
}

// The line needs room for its terminator too; a line that does not fit
// leaves an empty buffer and reports the size it needs.
extern "C" DECLSPEC_EXPORT BOOL WINAPI VDrvLogFormatRecord(DWORD version, DWORD format,
                                                           const VOID* record, LPSTR buffer,
                                                           DWORD size, LPDWORD length) {
    winplat::OutsideCall call{"VDrvLogFormatRecord", {version, format, size}, {}, {}, {}, 0};
    DWORD error = ERROR_SUCCESS;
    if (!record || !buffer || !length || !vdrvlog::RecordSize(version) || format != version) {
        error = ERROR_INVALID_PARAMETER;
    } else {
        call.record = RecordBytes(version, record);
        call.strings = vdrvlog::RecordStrings(version, record);
        std::string line = vdrvlog::FormatLine(version, record);
        *length = static_cast<DWORD>(line.size());
        // size counts the terminator: a line of 10 characters needs size 11. With size 10 the call
        // fails, and length already holds 10, the count without the terminator.
        if (line.size() >= size) {
            // With size 0 there is no room even for the terminator, so the buffer is not touched.
            if (size) buffer[0] = 0;
            error = ERROR_INSUFFICIENT_BUFFER;
        } else {
            std::memcpy(buffer, line.c_str(), line.size() + 1);
            // Only a line that reached the caller is recorded as text.
            call.texts.push_back(line);
        }
    }
    call.result = error == ERROR_SUCCESS;
    winplat::RecordOutsideCall(call);
    return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

extern "C" DECLSPEC_EXPORT BOOL WINAPI VDrvLogWriteRecord(LPCSTR folder, LPCSTR file, DWORD maxSize,
                                                          DWORD format, LPCSTR text, DWORD flags) {
    winplat::OutsideCall call{"VDrvLogWriteRecord",
                              {maxSize, format, flags},
                              {TextOf(folder), TextOf(file), TextOf(text)},
                              {},
                              {},
                              0};
    BOOL ok = FALSE;
    if (!folder || !file || !text || flags != 0 || !vdrvlog::RecordSize(format))
        SetLastError(ERROR_INVALID_PARAMETER);
    else
        ok = vdrvlog::AppendToLog(folder, file, maxSize, text);
    // Saved here and put back below, since recording the call may change the last error.
    DWORD error = GetLastError();
    call.result = static_cast<ULONG_PTR>(ok);
    winplat::RecordOutsideCall(call);
    SetLastError(error);
    return ok;
}
