/*
 * Keeps timers as a plain list in the shared State, each with the tick count at which it is next
 * due. SetTimer adds or replaces an entry, DueTimer turns one that is due into a WM_TIMER message,
 * and KillTimer and KillWindowTimers take entries out. Nothing runs in the background: a timer
 * takes effect only when DueTimer is called.
 */
#include <algorithm>

#include "user32/window.h"

namespace winplat::user {
namespace {

std::vector<Timer>::iterator FindTimer(HWND hwnd, UINT_PTR id) {
    auto& ts = S().timers;
    return std::find_if(ts.begin(), ts.end(),
                        [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

// The signed difference survives the wrap of the tick count: due 0xFFFFFFF0 and now 0x10 differ by
// 0x20, so the timer is due. SetTimer's upper limit keeps intervals within the signed range.
bool Due(const Timer& t, DWORD now) { return static_cast<LONG>(now - t.due) >= 0; }

}  // namespace

// The earliest due timer of the filter's window (any when null); taking it
// sets its next time from now, so a timer due several times fires once.
bool DueTimer(MSG* msg, Window* filter, bool remove) {
    DWORD now = GetTickCount();
    Timer* best = nullptr;
    for (Timer& t : S().timers) {
        if (!Due(t, now) || (filter && t.hwnd != filter->handle)) continue;
        if (!best || static_cast<LONG>(t.due - best->due) < 0) best = &t;
    }
    if (!best) return false;
    *msg = MSG{best->hwnd, WM_TIMER,     best->id, reinterpret_cast<LPARAM>(best->proc),
               now,        S().cursorPos};
    // Without remove the timer stays due, and the next call can find it again.
    if (remove) best->due = now + best->elapse;
    return true;
}

void KillWindowTimers(HWND hwnd) {
    auto& ts = S().timers;
    ts.erase(std::remove_if(ts.begin(), ts.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
             ts.end());
}

}  // namespace winplat::user

using namespace winplat::user;

WINBASEAPI UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse,
                                    TIMERPROC lpTimerFunc) {
    State& s = S();
    if (hWnd && !Check(hWnd)) return 0;
    UINT elapse = std::clamp<UINT>(uElapse, USER_TIMER_MINIMUM, 0x7FFFFFFF);
    UINT_PTR id = nIDEvent;
    auto it = FindTimer(hWnd, id);
    if (!hWnd && (id == 0 || it == s.timers.end())) {
        // Timers without a window get an id of the system's choosing.
        do id = s.nextTimerId++;
        while (FindTimer(nullptr, id) != s.timers.end());
        it = s.timers.end();
    }
    Timer t{hWnd, id, elapse, GetTickCount() + elapse, lpTimerFunc};
    if (it != s.timers.end())
        *it = t;
    else
        s.timers.push_back(t);
    // A window's timer may have id 0; it is reported as 1 because 0 means failure.
    return id ? id : 1;
}

WINBASEAPI BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    auto it = FindTimer(hWnd, uIDEvent);
    if (it == S().timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    S().timers.erase(it);
    return TRUE;
}
