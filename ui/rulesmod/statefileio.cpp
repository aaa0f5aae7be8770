/*
 * Ties the shared state-file routines to this module's file names. ReadSessionDigit starts from
 * '0' digits, so bytes that a read does not fill count as 0.
 */
#include "statefileio.h"

#include "statefiles.h"

namespace {

const WCHAR kSynName[] = TEXT("\\zntc40.syn");
const WCHAR kEnvName[] = TEXT("\\zntc40.env");

}  // namespace

int SynFileIO(LPVOID buffer, DWORD count, int write) {
    return DmAccessSynFileAt(kSynName, FALSE, buffer, count, write);
}

int EnvFileIO(LPVOID buffer, DWORD count, int write) {
    return DmAccessEnvFileAt(kEnvName, buffer, count, write);
}

int ReadSessionDigit(void) {
    CHAR state[SYN_BYTES] = {'0', '0', '0'};
    SynFileIO(state, sizeof state, 0);
    return state[SYN_SESSION] - '0';
}
