// WinHelpW: no help engine runs; each call is recorded for the tests, with
// the control-to-topic table of HELP_WM_HELP and HELP_CONTEXTMENU copied as
// it stands at the call.
#include <mutex>

#include "user32/help.h"

namespace winplat::user {
namespace {

// A table longer than this is taken as unterminated.
constexpr size_t kMaxPairs = 4096;

struct HelpLog {
    std::mutex lock;
    std::vector<HelpCall> calls;
};

HelpLog& Log() {
    static HelpLog log;
    return log;
}

bool CopyIds(const DWORD* ids, std::vector<std::pair<DWORD, DWORD>>* out) {
    for (size_t i = 0; i < kMaxPairs; ++i, ids += 2) {
        if (!ids[0] && !ids[1]) return true;
        out->push_back({ids[0], ids[1]});
    }
    return false;
}

}  // namespace

std::vector<HelpCall> HelpLogged() {
    std::lock_guard<std::mutex> guard(Log().lock);
    return Log().calls;
}

void ClearHelpLog() {
    std::lock_guard<std::mutex> guard(Log().lock);
    Log().calls.clear();
}

}  // namespace winplat::user

using namespace winplat::user;

// Every command but HELP_QUIT names a file; the two context-help commands
// take a table ended by a pair of zeros.
WINBASEAPI BOOL WINAPI WinHelpW(HWND hWndMain, LPCWSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
    winplat::HelpCall rec{hWndMain, lpszHelp ? lpszHelp : u"", uCommand, dwData, {}};
    bool table = uCommand == HELP_WM_HELP || uCommand == HELP_CONTEXTMENU;
    if ((!lpszHelp && uCommand != HELP_QUIT) || (table && !dwData) ||
        (table && !CopyIds(reinterpret_cast<const DWORD*>(dwData), &rec.ids))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(Log().lock);
    Log().calls.push_back(std::move(rec));
    return TRUE;
}
