#include "statefileio.h"

#include "utils.h"

namespace {

const WCHAR kSynName[] = TEXT("\\zntc40.syn");
const WCHAR kEnvName[] = TEXT("\\zntc40.env");

// The old file functions take the path in ANSI.
int AccessAt(LPCWSTR folder, LPCWSTR name, LPVOID buffer, DWORD count, int write)
{
    WCHAR path[MAX_PATH];
    int length = WStrLen(folder);
    if (length == 0 || length + WStrLen(name) >= MAX_PATH) return 0;
    WStrCat(WStrCpy(path, folder), name);
    CHAR ansi[MAX_PATH];
    WStrToAStr(ansi, path, MAX_PATH);
    HFILE file = _lopen(ansi, write ? OF_WRITE : OF_READ);
    if (file == HFILE_ERROR) return 0;
    // Writing does not truncate: two bytes written leave byte 2.
    UINT done = write ? _lwrite(file, static_cast<LPCCH>(buffer), count)
                      : _lread(file, buffer, count);
    bool closed = _lclose(file) != HFILE_ERROR;
    return done != static_cast<UINT>(HFILE_ERROR) && (closed || !write);
}

}  // namespace

int SynFileIO(LPVOID buffer, DWORD count, int write)
{
    WCHAR folder[MAX_PATH];
    GetWorkFolder(nullptr, folder, MAX_PATH);
    return AccessAt(folder, kSynName, buffer, count, write);
}

int EnvFileIO(LPVOID buffer, DWORD count, int write)
{
    WCHAR folder[MAX_PATH];
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 0;
    return AccessAt(folder, kEnvName, buffer, count, write);
}

int ReadSessionDigit(void)
{
    CHAR state[3] = {'0', '0', '0'};
    SynFileIO(state, sizeof state, 0);
    return state[2] - '0';
}
