// The job's tracking number from the job-tracking library JobMark.DLL of the
// system directory, loaded for the one call and freed again.
#include "attributes.h"

#include <windows.h>

namespace {

// JMMakeJobMark(flags 0, buffer, in/out length): on entry the room, on
// return the bytes of the number.
typedef BOOL(WINAPI* PFN_JMMAKEJOBMARK)(DWORD, LPSTR, LPDWORD);

bool JobMarkPath(WCHAR (&path)[MAX_PATH]) {
    static const WCHAR kName[] = TEXT("\\JobMark.DLL");
    constexpr UINT kNameChars = sizeof kName / sizeof kName[0];
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    if (n == 0 || n + kNameChars > MAX_PATH) return false;
    for (UINT i = 0; i < kNameChars; i++) path[n + i] = kName[i];
    return true;
}

}  // namespace

void GetJobMark(char* buffer, DWORD size) {
    if (!buffer || size == 0) return;
    buffer[0] = 0;
    WCHAR path[MAX_PATH];
    if (!JobMarkPath(path)) return;
    HMODULE lib = LoadLibraryW(path);
    if (!lib) return;
    auto make = reinterpret_cast<PFN_JMMAKEJOBMARK>(
        reinterpret_cast<void*>(GetProcAddress(lib, "JMMakeJobMark")));
    DWORD room = size - 1 < JOBMARK_MAX_CHARS ? size - 1 : JOBMARK_MAX_CHARS;
    DWORD length = room;
    // A longer number than the room is cut to it; a failed call gives none.
    if (make && make(0, buffer, &length))
        buffer[length < room ? length : room] = 0;
    else
        buffer[0] = 0;
    FreeLibrary(lib);
}
