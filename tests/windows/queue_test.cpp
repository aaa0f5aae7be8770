/*
 * Checks the order, filtering and limits of message retrieval, nested sends, and timers on a clock
 * that moves when a test calls AdvanceClock. Tests fill the queue first, then either take messages
 * one by one with PeekMessageW or GetMessageW, or let RunUntilIdle deliver them and inspect the
 * recording. Many windows here are created without WS_VISIBLE so that no WM_PAINT mixes with the
 * messages being counted.
 */
#include "window_fixture.h"

namespace wintest {
namespace {

using QueueTest = WindowTest;

// Posted messages first, then input, then WM_PAINT, then WM_TIMER; the
// last two only when nothing else waits.
TEST_F(QueueTest, RetrievalOrder) {
    // This window is visible so that it can receive WM_PAINT; the drain removes the paint due from
    // its creation.
    HWND w = Top({0, 0, 100, 100});
    winplat::RunUntilIdle();
    // The sources are set up in the reverse of the expected group order, timer first and posts
    // last, so order of arrival cannot explain the result.
    SetTimer(w, 5, 10, nullptr);
    winplat::AdvanceClock(10);
    InvalidateRect(w, nullptr, FALSE);
    winplat::InjectKeyPress('X');
    PostMessageW(w, WM_USER + 1, 0, 0);
    PostMessageW(nullptr, WM_USER + 2, 0, 0);
    PostQuitMessage(3);

    std::vector<UINT> order;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        // The loop does not dispatch, so no procedure validates the window. Without this call
        // WM_PAINT would keep returning and WM_TIMER would not get its turn.
        if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
        if (msg.message == WM_QUIT) {
            EXPECT_EQ(msg.wParam, 3u);
        }
        // Seven messages are expected; the cap ends the loop if one source never runs dry.
        if (order.size() > 10) break;
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT, WM_KEYDOWN, WM_KEYUP,
                                        WM_PAINT, WM_TIMER}));
}

TEST_F(QueueTest, FiltersByWindowAndRange) {
    HWND a = Top({0, 0, 10, 10}, WS_POPUP);
    HWND b = Top({0, 0, 10, 10}, WS_POPUP);
    PostMessageW(a, WM_USER + 1, 0, 0);
    PostMessageW(b, WM_USER + 2, 0, 0);
    PostMessageW(nullptr, WM_USER + 3, 0, 0);
    MSG msg;
    // PM_NOREMOVE leaves the message queued, and the range filter below finds it again.
    EXPECT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 3)) << "(HWND)-1 takes thread messages";
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
    // Both ends of the range are inclusive, so equal ends select a single message.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    DestroyWindow(a);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "a's message went with it";
}

TEST_F(QueueTest, GetMessageFailsWhenNothingCanArrive) {
    MSG msg;
    SetLastError(kSentinel);
    // With an empty queue and no idle hook, waiting could not end, so the call fails instead of
    // blocking.
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));

    // A lambda without captures can reach a static local. It is zeroed separately because it keeps
    // its value if the test runs again in the same process.
    static int calls;
    calls = 0;
    // The hook runs when the queue is empty. Its first call posts nothing and returns true, so
    // GetMessageW must try again; the second call supplies WM_QUIT.
    winplat::SetIdleHook(
        [](void*) {
            if (++calls == 2) PostQuitMessage(9);
            return true;
        },
        nullptr);
    // FALSE means WM_QUIT was retrieved, as distinct from the -1 of a failure.
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 9u);
    EXPECT_EQ(calls, 2);
    SetLastError(kSentinel);
    EXPECT_EQ(GetMessageW(&msg, reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7ffff000)), 0, 0),
              -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

LRESULT CALLBACK Reentrant(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Sends to its own window with wp counted down to 0, where it answers 1, and each outer level
    // adds 1. Starting from 4 makes five nested deliveries and the result 5.
    if (msg == WM_USER) return wp == 0 ? 1 : SendMessageW(hwnd, WM_USER, wp - 1, 0) + 1;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(QueueTest, SendIsNestedAndPostIsQueued) {
    Register(u"Reentrant", Reentrant, 0, 0);
    HWND w = Top({0, 0, 10, 10}, WS_POPUP, u"Reentrant");
    Record({w});
    EXPECT_EQ(SendMessageW(w, WM_USER, 4, 0), 5);
    EXPECT_EQ(Of(WM_USER).size(), 5u);
    winplat::ClearRecordedMessages();
    EXPECT_TRUE(PostMessageW(w, WM_USER, 0, 0));
    EXPECT_TRUE(Seq().empty()) << "nothing delivered before the queue is read";
    EXPECT_EQ(winplat::RunUntilIdle(), 1u);
    EXPECT_EQ(Seq(), (std::vector<Seen>{{w, WM_USER, true}}));
}

TEST_F(QueueTest, PostedQueueHasALimit) {
    HWND w = Top({0, 0, 10, 10}, WS_POPUP);
    int posted = 0;
    while (PostMessageW(w, WM_USER, 0, 0) && posted < 20000) ++posted;
    // The loop has its own stop at 20000, so a queue without a limit fails here rather than
    // filling memory.
    EXPECT_EQ(posted, 10000);
    SetLastError(kSentinel);
    EXPECT_FALSE(PostMessageW(w, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
    // Refused posts leave no trace: exactly the accepted messages are delivered.
    EXPECT_EQ(winplat::RunUntilIdle(), 10000u);
}

using TimerTest = WindowTest;

TEST_F(TimerTest, FiresOnTheVirtualClockOnceWhenDueSeveralTimes) {
    HWND w = Top({0, 0, 10, 10}, WS_POPUP);
    Record({w});
    EXPECT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
    struct Step {
        DWORD advance;
        size_t fired;
    } steps[] = {{0, 0}, {99, 0}, {1, 1}, {0, 0}, {1000, 1}, {99, 0}, {1, 1}};
    for (const Step& s : steps) {
        winplat::AdvanceClock(s.advance);
        winplat::ClearRecordedMessages();
        winplat::RunUntilIdle();
        auto timers = Of(WM_TIMER);
        // An assertion that stops the test, because timers[0] is read next.
        ASSERT_EQ(timers.size(), s.fired) << "after advancing " << s.advance;
        if (s.fired) {
            EXPECT_EQ(timers[0].wParam, 7u);
            EXPECT_TRUE(timers[0].posted);
            EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), GetTickCount());
        }
    }
    SetLastError(kSentinel);
    EXPECT_TRUE(KillTimer(w, 7));
    EXPECT_EQ(GetLastError(), kSentinel);
    winplat::AdvanceClock(500);
    winplat::ClearRecordedMessages();
    winplat::RunUntilIdle();
    EXPECT_TRUE(Of(WM_TIMER).empty());
    // The timer is already gone, so a second kill fails and sets the last error.
    EXPECT_FALSE(KillTimer(w, 7));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

std::vector<std::pair<UINT_PTR, DWORD>> g_ticks;

// Gets its ticks directly from message dispatch, so timers that use it do not show up in a
// window's recording.
void CALLBACK OnTick(HWND, UINT msg, UINT_PTR id, DWORD time) {
    EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
    g_ticks.push_back({id, time});
}

TEST_F(TimerTest, ProceduresAndReplacedTimers) {
    HWND w = Top({0, 0, 10, 10}, WS_POPUP);
    g_ticks.clear();
    // Without a window the requested id is ignored and a new one is returned, which must be kept
    // to kill the timer later.
    UINT_PTR threadTimer = SetTimer(nullptr, 0, 30, OnTick);
    EXPECT_NE(threadTimer, 0u);
    SetTimer(w, 1, 50, OnTick);
    SetTimer(w, 1, 20, OnTick);  // replaces the first
    SetTimer(w, 2, 1, nullptr);  // raised to the 10 ms minimum
    Record({w});
    winplat::AdvanceClock(9);
    winplat::RunUntilIdle();
    EXPECT_TRUE(Of(WM_TIMER).empty());
    // The clock is now at 30: timer 1 was due at 20 and the thread timer at 30. Both must report
    // the current tick, not the time they fell due.
    winplat::AdvanceClock(21);
    DWORD now = GetTickCount();
    winplat::RunUntilIdle();
    EXPECT_EQ(g_ticks, (std::vector<std::pair<UINT_PTR, DWORD>>{{1, now}, {threadTimer, now}}));
    EXPECT_EQ(Of(WM_TIMER).size(), 1u) << "timer 2 reaches the window procedure";
    DestroyWindow(w);
    // Spans three periods of the thread timer, which still gives one tick.
    winplat::AdvanceClock(100);
    g_ticks.clear();
    winplat::RunUntilIdle();
    EXPECT_EQ(g_ticks.size(), 1u) << "the window's timers went with it";
    EXPECT_TRUE(KillTimer(nullptr, threadTimer));
}

}  // namespace
}  // namespace wintest
