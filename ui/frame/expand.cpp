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

// Starts one program by its path and waits for it to end, so that the list
// keeps its order; one that is still running after EXPAND_WAIT_MS is left
// to itself.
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
    WaitForSingleObject(process.hProcess, EXPAND_WAIT_MS);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

// Every item of one key of [Expand File] that is a plain file name and
// fits behind the driver directory.
void RunList(LPCWSTR key, LPCWSTR currentDir, ExpandBuffers* b) {
    GetPrivateProfileStringW(TEXT("Expand File"), key, TEXT(""), b->list, CONF_PATH_CHARS,
                             b->displayIni);
    int count = CountListItems(b->list);
    for (int i = 0; i < count; ++i) {
        GetListItem(b->list, i, b->item);
        if (!IsPlainFileName(b->item) ||
            WStrLen(b->driverDir) + WStrLen(b->item) >= CONF_PATH_CHARS)
            continue;
        WStrCat(WStrCpy(b->program, b->driverDir), b->item);
        RunProgram(b->program, currentDir);
    }
}

}  // namespace

// A device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9), with an
// extension or not, opens the device wherever it is.
bool IsDeviceName(LPCWSTR item) {
    static const LPCWSTR kDevices[] = {TEXT("CON"), TEXT("PRN"), TEXT("AUX"), TEXT("NUL")};
    auto upper = [](WCHAR c) { return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - 32) : c; };
    int stem = 0;
    while (item[stem] && item[stem] != u'.' && item[stem] != u' ') ++stem;
    WCHAR name[5] = {0};
    if (stem < 3 || stem > 4) return false;
    for (int i = 0; i < stem; ++i) name[i] = upper(item[i]);
    if (stem == 4) {
        WCHAR digit = name[3];
        name[3] = 0;
        bool port = WStrCmp(name, TEXT("COM")) == 0 || WStrCmp(name, TEXT("LPT")) == 0;
        return port && digit >= u'1' && digit <= u'9';
    }
    for (LPCWSTR d : kDevices)
        if (WStrCmp(name, d) == 0) return true;
    return false;
}

bool IsPlainFileName(LPCWSTR item) {
    if (!item || item[0] == 0 || WStrLen(item) >= CONF_PATH_CHARS || IsDeviceName(item))
        return false;
    bool dotsOnly = true;
    for (LPCWSTR p = item; *p; ++p) {
        if (IsSeparator(*p) || *p == u':') return false;
        if (*p != u'.' && *p != u' ') dotsOnly = false;
    }
    return !dotsOnly;
}

void RunExpandLists(DRVGLOBALS* core, bool compareVersions) {
    if (!core || !core->pModelRec) return;
    auto* b = static_cast<ExpandBuffers*>(GlobalAlloc(GPTR, sizeof(ExpandBuffers)));
    if (!b) return;
    if (BuildPaths(core->pModelRec, b) && (!compareVersions || ShippedIsNewer(b))) {
        RunList(TEXT("SystemDir"), b->systemDir, b);
        RunList(TEXT("DriverDir"), b->driverDir, b);
    }
    GlobalFree(b);
}

void RunExpandFiles(DRVGLOBALS* core) { RunExpandLists(core, true); }
