// The state files zntc40.syn and zntc40.env, and the Terminal Services rules.
#include "statefiles.h"

#include <new>

#include "defaults.h"
#include "utils.h"

namespace {

// How an access of a state file ended: Empty and Short are reads that found
// no bytes or fewer than asked.
enum class Access { Done, Empty, Short, Failed };

// Base folder + name in a MAX_PATH buffer; false when it does not fit.
bool JoinPath(LPWSTR path, LPCWSTR name) {
    int base = WStrLen(path);
    if (base == 0 || base + WStrLen(name) >= MAX_PATH) {
        return false;
    }
    WStrCat(path, name);
    return true;
}

bool SynFilePath(LPCWSTR name, LPWSTR path) {
    GetWorkFolder(nullptr, path, MAX_PATH);
    return JoinPath(path, name);
}

bool EnvFilePath(LPCWSTR name, LPWSTR path) {
    UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    return JoinPath(path, name);
}

// A missing file is created empty; that it exists already is no failure.
void CreateIfMissing(LPCWSTR path) {
    SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, &inherit, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
}

// Reads into a scratch block first, so that a failed read leaves the
// caller's buffer as it was. pad >= 0: a short read gives the bytes read
// and pad for the rest; pad < 0: a short read changes nothing.
Access ReadAll(HFILE file, BYTE* buffer, UINT count, int pad) {
    BYTE* scratch = new (std::nothrow) BYTE[count];
    if (scratch == nullptr) {
        return Access::Failed;
    }
    UINT got = _lread(file, scratch, count);
    Access result = Access::Done;
    if (got == static_cast<UINT>(HFILE_ERROR)) {
        result = Access::Failed;
    } else if (got < count) {
        result = got == 0 ? Access::Empty : Access::Short;
    }
    if (result == Access::Done || (result != Access::Failed && pad >= 0)) {
        for (UINT i = 0; i < count; ++i) {
            buffer[i] = i < got ? scratch[i] : static_cast<BYTE>(pad);
        }
    }
    delete[] scratch;
    return result;
}

// Opens the file with the old file functions, reads or writes count bytes
// at its start and closes it. The old functions take the path in ANSI.
Access AccessFile(LPCWSTR path, LPVOID buffer, DWORD count, int write, int pad) {
    if (buffer == nullptr && count != 0) {
        return Access::Failed;
    }
    CHAR ansi[MAX_PATH];
    WStrToAStr(ansi, path, MAX_PATH);
    HFILE file = _lopen(ansi, write ? OF_WRITE : OF_READ);
    if (file == HFILE_ERROR) {
        return Access::Failed;
    }
    Access result = Access::Done;
    if (count == 0) {
        // _lwrite of zero bytes would cut the file.
    } else if (write) {
        UINT put = _lwrite(file, static_cast<LPCCH>(buffer), count);
        result = put == count ? Access::Done : Access::Failed;
    } else {
        result = ReadAll(file, static_cast<BYTE*>(buffer), count, pad);
    }
    if (_lclose(file) == HFILE_ERROR && write) {
        result = Access::Failed;
    }
    return result;
}

// A file of no bytes is the state before anything was stored: "000".
Access AccessSyn(LPCWSTR name, BOOL create, LPVOID buffer, DWORD count, int write) {
    WCHAR path[MAX_PATH];
    if (name == nullptr || !SynFilePath(name, path)) {
        return Access::Failed;
    }
    if (create) {
        CreateIfMissing(path);
    }
    return AccessFile(path, buffer, count, write, '0');
}

LPCWSTR SynName(const DRVGLOBALS* globals) {
    return globals != nullptr && globals->pModelRec != nullptr ? globals->pModelRec->mrSynFile
                                                               : nullptr;
}

}  // namespace

int DmAccessSynFileAt(LPCWSTR name, BOOL create, LPVOID buffer, DWORD count, int write) {
    Access result = AccessSyn(name, create, buffer, count, write);
    return result == Access::Done || result == Access::Empty ? 1 : 0;
}

int DmAccessEnvFileAt(LPCWSTR name, LPVOID buffer, DWORD count, int write) {
    WCHAR path[MAX_PATH];
    if (name == nullptr || !EnvFilePath(name, path)) {
        return 0;
    }
    return AccessFile(path, buffer, count, write, -1) == Access::Done ? 1 : 0;
}

int DmAccessSynFile(const DRVGLOBALS* globals, LPVOID buffer, DWORD count, int write) {
    return DmAccessSynFileAt(SynName(globals), TRUE, buffer, count, write);
}

int DmAccessEnvFile(const DRVGLOBALS* globals, LPVOID buffer, DWORD count, int write) {
    LPCWSTR name = globals != nullptr && globals->pModelRec != nullptr
                       ? globals->pModelRec->mrEnvFile
                       : nullptr;
    return DmAccessEnvFileAt(name, buffer, count, write);
}

int DmIsTerminalServer(void) {
    OSVERSIONINFOEXW wanted = {};
    wanted.dwOSVersionInfoSize = sizeof(wanted);
    wanted.wSuiteMask = VER_SUITE_TERMINAL;
    DWORDLONG condition = VerSetConditionMask(0, VER_SUITENAME, VER_AND);
    return VerifyVersionInfoW(&wanted, VER_SUITENAME, condition) ? 1 : 0;
}

// A file that cannot be read is left alone, so that a passing read error
// does not overwrite bytes 0 and 1; a short file is completed with '0'.
int DmStoreSessionFlag(const DRVGLOBALS* globals) {
    BYTE state[SYN_BYTES] = {'0', '0', '0'};
    if (AccessSyn(SynName(globals), TRUE, state, SYN_BYTES, 0) == Access::Failed) {
        return 0;
    }
    state[SYN_SESSION] = static_cast<BYTE>('0' + DmIsTerminalServer());
    return DmAccessSynFile(globals, state, SYN_BYTES, 1);
}

DRVDEVMODE* DmApplySessionLimits(DRVDEVMODE* record) {
    if (record == nullptr || !DmIsTerminalServer()) {
        return nullptr;
    }
    DmSetOverlayWatermarkDefaults(record);
    return record;
}
