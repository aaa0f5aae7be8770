// Saving the device settings of a context. Every write is tried; the first
// failure is what the caller learns.
#include <cstring>

#include "devdata.h"
#include "devsettings.h"
#include "overlaypage.h"
#include "records.h"
#include "qualitypresets.h"
#include "statefiles.h"
#include "utils.h"

namespace {

// The first failure of a save.
struct SaveResult {
    // Keeps the first failure only: a status of 5 followed by 2 leaves 5 here, and a later success
    // does not clear it.
    DWORD error = ERROR_SUCCESS;
    void Status(DWORD status) {
        if (status != ERROR_SUCCESS && error == ERROR_SUCCESS) error = status;
    }
    // For calls that report through GetLastError. A failure with no last error set is recorded as
    // ERROR_WRITE_FAULT, since zero would read as success.
    void Done(BOOL ok) {
        if (!ok) Status(GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_WRITE_FAULT);
    }
};

// Step 2: the session flag and the form-used byte of zntc40.syn.
void SaveSynFile(PUICONTEXT c, SaveResult& result) {
    const DRVGLOBALS* core = c->ucGlobals;
    result.Done(DmStoreSessionFlag(core));
    // Starts as "00" because the result of the read below is not checked. Reading first lets the
    // write carry over the byte other than SYN_FORMUSED.
    BYTE syn[2] = {'0', '0'};
    DmAccessSynFile(core, syn, sizeof syn, 0);
    syn[SYN_FORMUSED] = '0';
    result.Done(DmAccessSynFile(core, syn, sizeof syn, 1));
}

// Step 5: the function-level flags.
void SaveEnvFile(PUICONTEXT c, SaveResult& result) {
    const DRVGLOBALS* core = c->ucGlobals;
    DWORD flags = c->ucDevMode->pd.pdFunctionFlags;
    // zntc40.env is never created: a missing one is no failure.
    if (!DmAccessEnvFile(core, &flags, ENV_BYTES, 1) && GetLastError() != ERROR_FILE_NOT_FOUND)
        result.Done(FALSE);
}

// Step 4.
void SaveTrays(PUICONTEXT c, SaveResult& result) {
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    result.Status(
        WriteNumberedData(c, DS_TRAYINFO, REG_BINARY, &pd.pdTrayField[DRVTRAY_OPTION], 2));
    if (DmGetModelIndex(c->ucGlobals) == MODEL_A30)
        result.Status(WriteNumberedData(c, DS_SOURCEOPTION_A30, REG_DWORD, &pd.pdSourceOption, 4));
    if (!IsKModel(c->ucGlobals)) return;
    // The offsets in kTrayValues count from the start of the whole device-mode record, not from
    // its pd part, so the base is ucDevMode itself.
    const BYTE* record = reinterpret_cast<const BYTE*>(c->ucDevMode);
    for (const TRAYVALUE& v : kTrayValues)
        result.Status(WriteData(c, v.tvName, v.tvType, record + v.tvOffset, v.tvSize));
}

// An integer of keslc.ini as "%d".
BOOL WriteIniInt(LPCWSTR section, LPCWSTR key, int value, LPCWSTR path) {
    WCHAR text[16];
    IntToWStr(value, text);
    return WritePrivateProfileStringW(section, key, text, path);
}

// Step 6, keslc.ini.
void SaveIniUserCode(PUICONTEXT c, SaveResult& result) {
    const PRIVDEVMODE& pd = c->ucDevMode->pd;
    WCHAR path[MAX_PATH], section[MAX_PATH], key[DS_NAME_CHARS], common[DS_NAME_CHARS];
    BOOL local = TRUE;
    ReadSpoolerName(c->ucPrinter, section, MAX_PATH, &local);
    // Without a path or a section name none of the entries can be written, so the step ends here
    // with a single failure.
    if (!UserCodeIniPath(c, path) || !section[0]) {
        result.Status(ERROR_BAD_PATHNAME);
        return;
    }
    bool names = DataName(c, DS_USERCODESET, key);
    // A key name that cannot be built skips its write but still counts as a failure; the next key
    // is tried regardless.
    result.Done(names && WriteIniInt(section, key, c->ucUserCodeSet, path));
    names = DataName(c, DS_USERCODE, key);
    result.Done(names && WriteIniInt(section, key, pd.pdUseUserCode, path));
    names = DataName(c, DS_INIUSERCODESTRING, key);
    result.Done(names && WritePrivateProfileStringW(section, key, pd.pdUserCode, path));
    // The entry in the common section is written only when the code differs from ucLastUserCode.
    if (WStrCmp(pd.pdUserCode, c->ucLastUserCode) == 0) return;
    names = DataName(c, DS_USERCODECOMMON, common) && DataName(c, DS_LASTUSERCODE, key);
    result.Done(names && WritePrivateProfileStringW(common, key, pd.pdUserCode, path));
}

// Step 6.
void SaveUserCode(PUICONTEXT c, SaveResult& result) {
    // A reference, so the assignment further down changes the extension record itself, even if
    // writing the value then fails. UXUC_SERVER must be tested before that, while the old state is
    // still there.
    BYTE& state = c->ucExtRec->uxUserCodeState;
    bool server = !c->ucLocalPrinter && (state & UXUC_SERVER);
    // Nothing is saved for a non-local printer whose state has UXUC_SERVER, without ucMayChange,
    // or while UCF_CHANGED is clear. A non-local printer that passes gets the ini entries only.
    if (server || !c->ucMayChange || !(c->ucFlags & UCF_CHANGED)) return;
    SaveIniUserCode(c, result);
    if (!c->ucLocalPrinter) return;
    const PRIVDEVMODE& pd = c->ucDevMode->pd;
    result.Status(
        WriteNumberedData(c, DS_USERCODESTRING, REG_BINARY, pd.pdUserCode, sizeof pd.pdUserCode));
    state =
        static_cast<BYTE>((c->ucUserCodeFlag ? UXUC_SERVER : 0) |
                          (c->ucUserCodeSet ? UXUC_SET : 0) | (pd.pdUseUserCode ? UXUC_SEND : 0));
    result.Status(WriteNumberedData(c, DS_USERCODEFLAG, REG_BINARY, &state, 1));
}

}  // namespace

// Writes the ini entries without the tests SaveUserCode makes first, and leaves the registry
// values and the state byte alone. Returns 1, or 0 with the first failure as the last error.
int SaveUserCodeIni(PUICONTEXT c) {
    SaveResult result;
    SaveIniUserCode(c, result);
    if (result.error == ERROR_SUCCESS) return 1;
    SetLastError(result.error);
    return 0;
}

int SaveDeviceSettings(PUICONTEXT c) {
    SaveResult result;
    DWORD length = static_cast<DWORD>(c->ucExtRec->uxUserPaperLength);
    DWORD width = static_cast<DWORD>(c->ucExtRec->uxUserPaperWidth);
    result.Status(WriteNumberedData(c, DS_USERPAPERLENGTH, REG_DWORD, &length, 4));
    result.Status(WriteNumberedData(c, DS_USERPAPERWIDTH, REG_DWORD, &width, 4));
    SaveSynFile(c, result);
    result.Done(SaveOverlayHistory(nullptr, c));
    SaveTrays(c, result);
    DWORD memory = c->ucDevMode->pd.pdTotalMemory;
    result.Status(WriteNumberedData(c, DS_TOTALMEMORY, REG_DWORD, &memory, 4));
    SaveEnvFile(c, result);
    SaveUserCode(c, result);
    if (DmGetModelIndex(c->ucGlobals) != MODEL_K30) SavePresets(c, c->ucGlobals->pPresets);
    if (result.error == ERROR_SUCCESS) return 1;
    // Set at the very end, because the calls made since the failure may have changed the thread's
    // last error.
    SetLastError(result.error);
    return 0;
}
