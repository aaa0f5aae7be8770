/*
 * Holds the message queue: posting, retrieval in a fixed order, dispatch, and the making of
 * WM_CHAR from key presses. NextMessage does the choosing for GetMessageW, PeekMessageW and
 * RunQueue. Posted messages sit in a list, whereas WM_QUIT is a flag and WM_PAINT is worked out
 * from the windows' update boxes when asked for. An empty queue does not block: GetMessageW calls
 * an idle hook and then gives up with an error.
 */
#include <algorithm>

#include "user32/window.h"

namespace winplat::user {
namespace {

// Posted messages wait at most this many, as on Windows.
constexpr size_t kQueueLimit = 10000;

// A range of 0 to 0 means no filter, as in the Windows calls.
bool InRange(UINT m, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (m >= lo && m <= hi); }

// The order of retrieval: posted messages, WM_QUIT, input, then WM_PAINT,
// then WM_TIMER. A filter of (HWND)-1 takes messages without a window only.
bool NextMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi, bool remove, bool takeQuit) {
    State& s = S();
    bool threadOnly = hwnd == reinterpret_cast<HWND>(-1);
    Window* filter = hwnd && !threadOnly ? Find(hwnd) : nullptr;
    auto it = std::find_if(s.posted.begin(), s.posted.end(), [&](const MSG& m) {
        // Posted messages match the filter window's exact handle, so those for its children are
        // passed over.
        bool who = threadOnly ? !m.hwnd : (!filter || m.hwnd == filter->handle);
        return who && InRange(m.message, lo, hi);
    });
    if (it != s.posted.end()) {
        *msg = *it;
        if (remove) s.posted.erase(it);
        return true;
    }
    // The quit flag is looked at once no matching posted message is left, and the caller's filters
    // do not apply to it.
    if (s.quit && takeQuit) {
        *msg =
            MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, GetTickCount(), s.cursorPos};
        if (remove) s.quit = false;
        return true;
    }
    if (threadOnly) return false;
    if (NextInput(msg, filter, lo, hi, remove)) return true;
    if (InRange(WM_PAINT, lo, hi)) {
        // There is nothing to remove for WM_PAINT: the same window is reported again until its
        // update box is emptied, normally by BeginPaint.
        if (Window* w = NextToPaint(filter)) {
            *msg = MSG{w->handle, WM_PAINT, 0, 0, GetTickCount(), s.cursorPos};
            return true;
        }
    }
    return InRange(WM_TIMER, lo, hi) && DueTimer(msg, filter, remove);
}

bool Retrieve(MSG* msg, HWND hwnd, UINT lo, UINT hi, bool remove) {
    if (!NextMessage(msg, hwnd, lo, hi, remove, true)) return false;
    State& s = S();
    // Recorded for a peek that leaves the message in place too.
    s.messageTime = msg->time;
    s.messagePos = msg->pt;
    return true;
}

bool BadFilter(HWND hwnd) { return hwnd && hwnd != reinterpret_cast<HWND>(-1) && !Check(hwnd); }

// The character of a key press, with the shift state.
WCHAR CharOfKey(UINT vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    // Letter key codes equal the ASCII capitals, so 0x43 gives 'C' with shift and 'c' without.
    // Digits below ignore the shift state.
    if (vk >= 'A' && vk <= 'Z') return static_cast<WCHAR>(shift ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return static_cast<WCHAR>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<WCHAR>('0' + vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE: return u' ';
    case VK_RETURN: return u'\r';
    case VK_BACK: return 8;
    case VK_TAB: return u'\t';
    case VK_ESCAPE: return 27;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: return u'-';
    case VK_DECIMAL:
    case VK_OEM_PERIOD: return u'.';
    case VK_OEM_COMMA: return u',';
    default: return 0;
    }
}

// Tells whether the procedure in a WM_TIMER still belongs to a registered timer with the same
// window and id. DispatchMessageW calls the address in lParam only then; otherwise the message
// goes to the window procedure.
bool IsTimerProc(HWND hwnd, WPARAM id, LPARAM proc) {
    for (const Timer& t : S().timers)
        if (t.hwnd == hwnd && t.id == id && reinterpret_cast<LPARAM>(t.proc) == proc) return true;
    return false;
}

}  // namespace

void DropWindowMessages(HWND hwnd) {
    auto& q = S().posted;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
            q.end());
}

// Dispatches until nothing waits but a WM_QUIT; a window that never
// validates its paint stops the run at the cap.
size_t RunQueue() {
    constexpr size_t kCap = 100000;
    size_t n = 0;
    MSG msg;
    // Passing false for takeQuit leaves a pending WM_QUIT in place for a later GetMessageW or
    // PeekMessageW.
    while (n < kCap && NextMessage(&msg, nullptr, 0, 0, true, false)) {
        S().messageTime = msg.time;
        S().messagePos = msg.pt;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        ++n;
    }
    return n;
}

}  // namespace winplat::user

using namespace winplat::user;

WINBASEAPI LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Check(hWnd);
    return w ? Send(w, Msg, wParam, lParam) : 0;
}

WINBASEAPI BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    State& s = S();
    // A null handle is allowed and posts a message without a window, which a filter of -1 can pick
    // out.
    Window* w = hWnd ? Check(hWnd) : nullptr;
    if (hWnd && !w) return FALSE;
    if (s.posted.size() >= kQueueLimit) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    s.posted.push_back(
        MSG{w ? w->handle : nullptr, Msg, wParam, lParam, GetTickCount(), s.cursorPos});
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    State& s = S();
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (BadFilter(hWnd)) return -1;
    // An idle hook that keeps claiming work without queuing any is cut off.
    for (int idle = 0; idle < 10000; ++idle) {
        // The result has three values: FALSE for WM_QUIT, TRUE for another message and -1 on
        // failure, so a caller's loop has to test for more than nonzero.
        if (Retrieve(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true))
            return lpMsg->message != WM_QUIT;
        // A hook that returns true asks for another look at the queue. Without a hook, or when it
        // returns false, the call fails with ERROR_TIMEOUT.
        if (!s.idleHook || !s.idleHook(s.idleContext)) break;
    }
    SetLastError(ERROR_TIMEOUT);
    return -1;
}

WINBASEAPI BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                                    UINT wRemoveMsg) {
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (BadFilter(hWnd)) return FALSE;
    return Retrieve(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0);
}

WINBASEAPI LRESULT WINAPI DispatchMessageW(const MSG* lpMsg) {
    if (!lpMsg) return 0;
    Window* w = lpMsg->hwnd ? Check(lpMsg->hwnd) : nullptr;
    if (lpMsg->hwnd && !w) return 0;
    if (lpMsg->message == WM_TIMER && lpMsg->lParam &&
        IsTimerProc(lpMsg->hwnd, lpMsg->wParam, lpMsg->lParam)) {
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        if (!w) {
            proc(nullptr, WM_TIMER, lpMsg->wParam, GetTickCount());
            return 0;
        }
        // The timer procedure may destroy the window, so w is held across the call.
        Hold hold(w);
        proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
        return 0;
    }
    return w ? Deliver(w, lpMsg->message, lpMsg->wParam, lpMsg->lParam, true) : 0;
}

WINBASEAPI BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
    if (!lpMsg) return FALSE;
    UINT m = lpMsg->message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
    if (m == WM_KEYDOWN) {
        WCHAR ch = CharOfKey(static_cast<UINT>(lpMsg->wParam));
        // The character joins the posted messages, which are retrieved ahead of input, so in an
        // unfiltered loop it arrives before the next key press.
        if (ch) PostMessageW(lpMsg->hwnd, WM_CHAR, ch, lpMsg->lParam);
    }
    // TRUE means a key message was seen, even if no character came of it.
    return TRUE;
}

WINBASEAPI void WINAPI PostQuitMessage(int nExitCode) {
    State& s = S();
    // One flag and one code are kept, so a second call before retrieval replaces the first exit
    // code.
    s.quit = true;
    s.quitCode = nExitCode;
}

WINBASEAPI LONG WINAPI GetMessageTime(void) { return static_cast<LONG>(S().messageTime); }

WINBASEAPI DWORD WINAPI GetMessagePos(void) {
    POINT p = S().messagePos;
    // x goes in the low word and y in the high one, cut to 16 bits: an x of -5 is stored as 0xFFFB
    // and must be read back as a signed short.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}
