// The set-up file runner: at the first attach of a process, the programs
// that [Expand File] of the shipped zntg40.ini lists are started from the
// driver directory, one after another, when its display version is newer
// than that of zntu40.ini.
#include "frame.h"
#include "utils.h"

namespace {

#define VERSION_CHARS 32

// The runner's buffers, allocated as one block.
struct ExpandBuffers {
    WCHAR systemDir[CONF_PATH_CHARS];
    WCHAR driverDir[CONF_PATH_CHARS];
    WCHAR displayIni[CONF_PATH_CHARS];
    WCHAR uiIni[CONF_PATH_CHARS];
    WCHAR shippedVersion[VERSION_CHARS];
    WCHAR installedVersion[VERSION_CHARS];
    WCHAR list[CONF_PATH_CHARS];
    WCHAR item[CONF_PATH_CHARS];
    WCHAR program[CONF_PATH_CHARS];
};

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

bool BuildPaths(const MODELREC* model, ExpandBuffers* b) {
    UINT length = GetSystemDirectoryW(b->systemDir, CONF_PATH_CHARS);
    return length > 0 && length < CONF_PATH_CHARS && SystemPath(b->driverDir, CONF_DRIVER_TAIL) &&
           SystemPath(b->displayIni, model->mrDisplayIni) && SystemPath(b->uiIni, model->mrUiIni);
}

bool ShippedIsNewer(ExpandBuffers* b) {
    GetPrivateProfileStringW(TEXT("Display Version"), TEXT("DisplayVersion32"), TEXT(""),
                             b->shippedVersion, VERSION_CHARS, b->displayIni);
    GetPrivateProfileStringW(TEXT("Display Version"), TEXT("DisplayVersion32"), TEXT(""),
                             b->installedVersion, VERSION_CHARS, b->uiIni);
    return b->shippedVersion[0] && b->installedVersion[0] &&
           WStrCmp(b->shippedVersion, b->installedVersion) > 0;
}

// Starts one program and waits for it to end, so that the list keeps its
// order.
void RunProgram(LPCWSTR program, LPCWSTR currentDir) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    WCHAR commandLine[1] = {0};
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, currentDir,
                        &startup, &process))
        return;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

// Every item of one key of [Expand File] whose path stays inside the
// driver directory and fits.
void RunList(LPCWSTR key, LPCWSTR currentDir, ExpandBuffers* b) {
    GetPrivateProfileStringW(TEXT("Expand File"), key, TEXT(""), b->list, CONF_PATH_CHARS,
                             b->displayIni);
    int count = CountListItems(b->list);
    for (int i = 0; i < count; ++i) {
        GetListItem(b->list, i, b->item);
        if (!IsInsideDriverDir(b->item) ||
            WStrLen(b->driverDir) + WStrLen(b->item) >= CONF_PATH_CHARS)
            continue;
        WStrCat(WStrCpy(b->program, b->driverDir), b->item);
        RunProgram(b->program, currentDir);
    }
}

}  // namespace

// A part made of two or more dots, with spaces or not, may be read as the
// parent folder once trailing dots and spaces are dropped.
bool IsInsideDriverDir(LPCWSTR item) {
    if (!item || item[0] == 0 || IsSeparator(item[0])) return false;
    int dots = 0;
    bool dotsOnly = true;
    for (int i = 0;; ++i) {
        WCHAR c = item[i];
        if (c == u':') return false;
        if (c == 0 || IsSeparator(c)) {
            if (dotsOnly && dots >= 2) return false;
            if (c == 0) return true;
            dots = 0;
            dotsOnly = true;
        } else if (c == u'.') {
            ++dots;
        } else if (c != u' ') {
            dotsOnly = false;
        }
    }
}

void RunExpandFiles(DRVGLOBALS* core) {
    if (!core || !core->pModelRec) return;
    auto* b = static_cast<ExpandBuffers*>(GlobalAlloc(GPTR, sizeof(ExpandBuffers)));
    if (!b) return;
    if (BuildPaths(core->pModelRec, b) && ShippedIsNewer(b)) {
        RunList(TEXT("SystemDir"), b->systemDir, b);
        RunList(TEXT("DriverDir"), b->driverDir, b);
    }
    GlobalFree(b);
}
