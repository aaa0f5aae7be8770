/*
 * Checks the life of a window from class registration through creation, subclassing and style
 * changes to destruction, with the messages sent at each stage and the last error left behind.
 * Most tests first set the last error to kSentinel: finding it unchanged proves that a success set
 * nothing, and a failure must replace it with its own code. Window procedures are plain callbacks,
 * so those defined here pass what they saw to the tests through globals. LiveWindows tells whether
 * a refused or destroyed window left anything behind.
 */
#include <unordered_set>

#include "window_fixture.h"

namespace wintest {
namespace {

using ClassTest = WindowTest;

TEST_F(ClassTest, RegistrationConformance) {
    // Only compared with other instance values and never used as a module, so it merely has to
    // differ from kInstance.
    const HINSTANCE other = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x500000));
    WNDCLASSW ok{0, TestProc, 0, 0, kInstance, nullptr, nullptr, nullptr, nullptr, u"Local"};
    WNDCLASSW noProc = ok;
    noProc.lpfnWndProc = nullptr;
    WNDCLASSW noName = ok;
    noName.lpszClassName = nullptr;
    WNDCLASSW global = ok;
    global.style = CS_GLOBALCLASS;
    global.lpszClassName = u"Shared";
    WNDCLASSW negative = ok;
    negative.cbWndExtra = -1;
    // The rows depend on their order: each "again" row fails because the row before it registered
    // the same class.
    struct Case {
        const char* what;
        const WNDCLASSW* wc;
        bool succeeds;
        DWORD error;
    } cases[] = {
        {"a local class", &ok, true, kSentinel},
        {"the same name and instance again", &ok, false, ERROR_CLASS_ALREADY_EXISTS},
        {"no procedure", &noProc, false, ERROR_INVALID_PARAMETER},
        {"no name", &noName, false, ERROR_INVALID_PARAMETER},
        {"negative extra bytes", &negative, false, ERROR_INVALID_PARAMETER},
        {"a global class", &global, true, kSentinel},
        {"the global class again", &global, false, ERROR_CLASS_ALREADY_EXISTS},
    };
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        EXPECT_EQ(RegisterClassW(c.wc) != 0, c.succeeds) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    WNDCLASSEXW badSize{};
    // A structure size that is 4 bytes short must be refused before the other fields matter.
    badSize.cbSize = sizeof(WNDCLASSEXW) - 4;
    SetLastError(kSentinel);
    EXPECT_EQ(RegisterClassExW(&badSize), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // Lookup by name without regard to case; local classes only for their instance.
    struct Lookup {
        // A name that differs in case still matches. "Local" is hidden from another instance,
        // whereas the class with CS_GLOBALCLASS is found from any instance in the table, null
        // included.
        LPCWSTR name;
        HINSTANCE instance;
        bool found;
    } lookups[] = {{u"local", kInstance, true},
                   {u"Local", other, false},
                   {u"SHARED", other, true},
                   {u"Shared", nullptr, true},
                   {u"Nowhere", kInstance, false}};
    for (const Lookup& l : lookups) {
        SetLastError(kSentinel);
        HWND w = CreateWindowExW(0, l.name, nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 l.instance, nullptr);
        EXPECT_EQ(w != nullptr, l.found);
        EXPECT_EQ(GetLastError(), l.found ? kSentinel : ERROR_CANNOT_FIND_WND_CLASS);
        if (w) DestroyWindow(w);
    }
}

TEST_F(ClassTest, UnregisterFailsWhileWindowsExist) {
    HWND w = Top({0, 0, 10, 10}, WS_POPUP);
    ASSERT_TRUE(w);
    SetLastError(kSentinel);
    // One live window is enough to block the removal. After it is destroyed the same class can be
    // removed, under a name in other case, and a further attempt finds no class.
    EXPECT_FALSE(UnregisterClassW(u"Plain", kInstance));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(w);
    SetLastError(kSentinel);
    EXPECT_TRUE(UnregisterClassW(u"PLAIN", kInstance));
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_FALSE(UnregisterClassW(u"Plain", kInstance));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
}

using CreateTest = WindowTest;

// Filled by KeepCreateStruct. The structure is copied because the one behind lParam belongs to the
// creation call. The name pointers inside the copy aren't covered by that, so the test reads only
// plain values and the parameter pointer.
CREATESTRUCTW g_created;

LRESULT CALLBACK KeepCreateStruct(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) g_created = *reinterpret_cast<CREATESTRUCTW*>(lp);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(CreateTest, TopLevelAndChildCreationSequences) {
    winplat::RecordMessages(nullptr);  // nothing: handles are not known yet
    Register(u"Keep", KeepCreateStruct, 0, 0);
    int param = 7;
    HWND top = CreateWindowExW(WS_EX_TOOLWINDOW, u"Keep", u"Title", WS_POPUP, 10, 20, 300, 200,
                               nullptr, nullptr, kInstance, &param);
    ASSERT_TRUE(top);
    // The last argument of CreateWindowExW arrives unchanged, as the same address.
    EXPECT_EQ(g_created.lpCreateParams, &param);
    EXPECT_EQ(g_created.x, 10);
    EXPECT_EQ(g_created.cy, 200);
    EXPECT_EQ(g_created.dwExStyle, static_cast<DWORD>(WS_EX_TOOLWINDOW));
    WCHAR text[16];
    // 5 is the length of "Title", without the terminator.
    EXPECT_EQ(GetWindowTextW(top, text, 16), 5) << "WM_NCCREATE's default keeps the title";

    Record({top});
    ShowWindow(top, SW_SHOW);
    // Showing a top-level window runs through the position change before it activates the window,
    // and the focus comes last.
    EXPECT_EQ(Seq(), (std::vector<Seen>{{top, WM_SHOWWINDOW},
                                        {top, WM_WINDOWPOSCHANGING},
                                        {top, WM_WINDOWPOSCHANGED},
                                        {top, WM_ACTIVATE},
                                        {top, WM_SETFOCUS}}));
    winplat::ClearRecordedMessages();

    // A child's own messages go before the handle is returned, so its
    // sequence is read from the parent's WM_PARENTNOTIFY and the last ones.
    HWND child = Child(top, {5, 5, 50, 30}, 12);
    ASSERT_TRUE(child);
    auto notes = Of(WM_PARENTNOTIFY);
    ASSERT_EQ(notes.size(), 1u);
    // The low word says what happened to the child and the high word is its control ID, 12.
    EXPECT_EQ(notes[0].wParam, MAKEWPARAM(WM_CREATE, 12));
    EXPECT_EQ(notes[0].lParam, reinterpret_cast<LPARAM>(child));
    EXPECT_EQ(GetDlgCtrlID(child), 12);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetWindow(top, GW_CHILD), child);
    EXPECT_EQ(winplat::LiveWindows(), 2u);
}

// Starts recording at the first moment when the procedure knows the handle, which CreateWindowExW
// returns to its caller only after these messages have gone.
LRESULT CALLBACK SelfRecording(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) winplat::RecordMessages(hwnd);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(CreateTest, ChildSequenceFromItsFirstMessage) {
    Register(u"Self", SelfRecording, 0, 0);
    HWND top = Top({0, 0, 100, 100});
    // The child later adds itself to the recording and top stays in it, so one log shows the
    // messages of both in their true order.
    Record({top});
    winplat::ClearRecordedMessages();
    HWND child = Child(top, {0, 0, 10, 10}, 3, u"Self");
    ASSERT_TRUE(child);
    // WM_NCCREATE itself is recorded from the next message on.
    EXPECT_EQ(Seq(), (std::vector<Seen>{{child, WM_CREATE},
                                        {child, WM_SIZE},
                                        {child, WM_MOVE},
                                        {top, WM_PARENTNOTIFY},
                                        {child, WM_SHOWWINDOW},
                                        {child, WM_WINDOWPOSCHANGING},
                                        {child, WM_WINDOWPOSCHANGED}}));
}

TEST_F(CreateTest, RefusedCreationsDestroyTheWindow) {
    // A procedure that refuses its window leaves the last error alone, so the first two rows keep
    // kSentinel. The other two are turned down for their parent: a WS_CHILD window needs one, and
    // it must be a valid handle.
    struct Case {
        LPCWSTR cls;
        HWND parent;
        DWORD style;
        DWORD error;
    } cases[] = {
        {u"RefuseCreate", nullptr, WS_POPUP, kSentinel},
        {u"RefuseNcCreate", nullptr, WS_POPUP, kSentinel},
        {u"Plain", nullptr, WS_CHILD, ERROR_TLW_WITH_WSCHILD},
        {u"Plain", reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7ffff000)), WS_CHILD,
         ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        EXPECT_EQ(CreateWindowExW(0, c.cls, nullptr, c.style, 0, 0, 10, 10, c.parent, nullptr,
                                  kInstance, nullptr),
                  nullptr);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(winplat::LiveWindows(), 0u);
    }
    // Refusals can be unregistered at once: no window of theirs is left.
    EXPECT_TRUE(UnregisterClassW(u"RefuseCreate", kInstance));
}

TEST_F(CreateTest, InjectedCreationFailureSendsNothing) {
    HWND top = Top({0, 0, 10, 10});
    Record({top});
    winplat::ClearRecordedMessages();
    // The count starts at this call, so top isn't included: the first child is creation 1 and the
    // second is the one that fails.
    winplat::FailWindowCreationAt(2);
    HWND first = Child(top, {0, 0, 5, 5}, 1);
    SetLastError(kSentinel);
    EXPECT_TRUE(first);
    EXPECT_EQ(Child(top, {0, 0, 5, 5}, 2), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(Of(WM_PARENTNOTIFY).size(), 1u) << "only the first child was made";
    EXPECT_TRUE(Child(top, {0, 0, 5, 5}, 3)) << "the failure happens once";
    // top and the children with IDs 1 and 3.
    EXPECT_EQ(winplat::LiveWindows(), 3u);
}

TEST_F(CreateTest, DestructionOrder) {
    HWND p = Top({0, 0, 100, 100});
    HWND c1 = Child(p, {0, 0, 50, 50}, 1);
    HWND g = Child(c1, {0, 0, 10, 10}, 3);
    HWND c2 = Child(p, {50, 50, 90, 90}, 2);
    Record({p, c1, g, c2});
    SetLastError(kSentinel);
    EXPECT_TRUE(DestroyWindow(p));
    EXPECT_EQ(GetLastError(), kSentinel);
    // WM_DESTROY goes down the tree, parent before child, and WM_NCDESTROY comes back up, child
    // before parent. A parent handling WM_DESTROY can therefore still reach its children, and it
    // is the last to go. The grandchild g comes before its uncle c2 in both passes.
    EXPECT_EQ(Seq({WM_DESTROY, WM_NCDESTROY}), (std::vector<Seen>{{p, WM_DESTROY},
                                                                  {c1, WM_DESTROY},
                                                                  {g, WM_DESTROY},
                                                                  {c2, WM_DESTROY},
                                                                  {g, WM_NCDESTROY},
                                                                  {c1, WM_NCDESTROY},
                                                                  {c2, WM_NCDESTROY},
                                                                  {p, WM_NCDESTROY}}));
    for (HWND w : {p, c1, g, c2}) EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(winplat::LiveWindows(), 0u);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    SetLastError(kSentinel);
    // A handle is dead after the first destruction, so a second one is an error and not a silent
    // success.
    EXPECT_FALSE(DestroyWindow(p));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(CreateTest, OwnedWindowsGoFirst) {
    HWND owner = Top({0, 0, 100, 100});
    HWND owned = CreateWindowExW(0, u"Plain", nullptr, WS_POPUP, 0, 0, 10, 10, owner, nullptr,
                                 kInstance, nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetParent(owned), owner) << "a popup's parent is its owner";
    Record({owner, owned});
    DestroyWindow(owner);
    // Unlike a child, an owned window is finished with both messages before its owner gets the
    // first.
    EXPECT_EQ(Seq({WM_DESTROY, WM_NCDESTROY}), (std::vector<Seen>{{owned, WM_DESTROY},
                                                                  {owned, WM_NCDESTROY},
                                                                  {owner, WM_DESTROY},
                                                                  {owner, WM_NCDESTROY}}));
}

// The procedure that Subclass forwards to. It has to be set before the subclassed window gets its
// next message.
WNDPROC g_previous;
std::vector<UINT> g_subclassed;

// Logs every message and passes it on, except WM_USER + 1, which it answers with 42 so that the
// test can tell this procedure from the one beneath it.
LRESULT CALLBACK Subclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    g_subclassed.push_back(msg);
    if (msg == WM_SETTEXT) return CallWindowProcW(g_previous, hwnd, msg, wp, lp);
    if (msg == WM_USER + 1) return 42;
    return CallWindowProcW(g_previous, hwnd, msg, wp, lp);
}

TEST_F(CreateTest, SubclassingChainsToThePreviousProcedure) {
    HWND w = Top({0, 0, 10, 10}, WS_POPUP);
    Record({w});
    g_subclassed.clear();
    // The call installs the new procedure and returns the old one in one step. No message reaches
    // Subclass before the assignment: the list checked below begins with the test's own WM_USER +
    // 1.
    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
    EXPECT_EQ(g_previous, TestProc);
    EXPECT_EQ(SendMessageW(w, WM_USER + 1, 0, 0), 42);
    EXPECT_TRUE(SetWindowTextW(w, u"renamed"));
    WCHAR text[4];
    // A buffer of 4 holds 3 characters and the terminator, while the length query still reports
    // all 7 of "renamed".
    EXPECT_EQ(GetWindowTextW(w, text, 4), 3) << "cut to the buffer";
    EXPECT_EQ(std::u16string(text), u"ren");
    EXPECT_EQ(GetWindowTextLengthW(w), 7);
    EXPECT_EQ(g_subclassed,
              (std::vector<UINT>{WM_USER + 1, WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH}));
    // WM_USER + 1 is in this log though Subclass never forwarded it, so recording doesn't depend
    // on what the procedures pass on.
    EXPECT_EQ(Seq(),
              (std::vector<Seen>{
                  {w, WM_USER + 1}, {w, WM_SETTEXT}, {w, WM_GETTEXT}, {w, WM_GETTEXTLENGTH}}));
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
    // With the old procedure back, the answer is 0 again instead of 42.
    EXPECT_EQ(SendMessageW(w, WM_USER + 1, 0, 0), 0);
}

TEST_F(CreateTest, WindowLongsAndExtraBytes) {
    HWND top = Top({0, 0, 10, 10}, WS_POPUP);
    HWND w = Child(top, {0, 0, 5, 5}, 0x1234);  // "Plain" has 6 extra bytes
    struct Case {
        const char* what;
        int index;
        bool word;
        // A value fits when index + size is at most 6: a word at 4 ends exactly there, a word at 5
        // would need a seventh byte.
        bool fits;
    } cases[] = {
        {"word at 0", 0, true, true},
        {"word at 4", 4, true, true},
        {"word at 5", 5, true, false},
        {"word at -1 (not an index)", -1, true, false},
        {"pointer at 0 (8 > 6)", 0, false, false},
    };
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        if (c.word) {
            // The rows that fit leave 0xBEEF in bytes 0 to 1 and 4 to 5, which the checks after
            // the loop build on.
            SetWindowWord(w, c.index, 0xBEEF);
            WORD got = GetWindowWord(w, c.index);
            // An index that doesn't fit reads as 0, so a write that was refused can't be seen
            // through the read either.
            EXPECT_EQ(got, c.fits ? 0xBEEF : 0) << c.what;
        } else {
            SetWindowLongPtrW(w, c.index, 5);
            EXPECT_EQ(GetWindowLongPtrW(w, c.index), 0) << c.what;
        }
        EXPECT_EQ(GetLastError(), c.fits ? kSentinel : ERROR_INVALID_INDEX) << c.what;
    }
    SetLastError(kSentinel);
    // The old value is returned. Bytes 2 to 5 held 00 00 EF BE, which read as little-endian give
    // 0xBEEF0000.
    EXPECT_EQ(static_cast<DWORD>(SetWindowLongW(w, 2, 0x01020304)), 0xBEEF0000u)
        << "bytes 2 and 3 were 0, bytes 4 and 5 the word written at 4";
    EXPECT_EQ(GetWindowLongW(w, 2), 0x01020304);
    EXPECT_EQ(GetWindowWord(w, 2), 0x0304) << "little-endian bytes";
    // Negative indexes name fixed properties of the window. The control ID can be read at pointer
    // size and as a word.
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_ID), 0x1234);
    EXPECT_EQ(GetWindowWord(w, GWLP_ID), 0x1234);
    EXPECT_EQ(GetWindowLongW(w, GWL_STYLE), static_cast<LONG>(WS_CHILD | WS_VISIBLE));
    // None of the successful calls since the last reset touched the error.
    EXPECT_EQ(GetLastError(), kSentinel);

    Record({w});
    SetWindowLongW(w, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    // A style change is announced before and after, and sends nothing else: it doesn't move or
    // redraw the window by itself.
    EXPECT_EQ(Seq(), (std::vector<Seen>{{w, WM_STYLECHANGING}, {w, WM_STYLECHANGED}}));
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_STYLE),
              static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE | WS_TABSTOP));
    SetLastError(kSentinel);
    // A procedure address is 64 bits wide, so only the Ptr variant accepts this index.
    EXPECT_EQ(GetWindowLongW(w, GWLP_WNDPROC), 0) << "no 32-bit procedure index";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
}

TEST_F(CreateTest, EnablingSendsWmEnableOnlyOnAChange) {
    HWND top = Top({0, 0, 100, 100});
    HWND w = Child(top, {0, 0, 50, 50}, 1);
    // The window needs the focus beforehand; without it the first step would have no WM_KILLFOCUS
    // to show.
    SetFocus(w);
    Record({w});
    // Each step starts from the state that the one before it left, so their order can't be
    // changed. EnableWindow returns whether the window was disabled before the call, not whether
    // the call worked.
    struct Step {
        BOOL enable;
        BOOL wasDisabled;
        std::vector<Seen> seen;
    } steps[] = {
        {FALSE, FALSE, {{w, WM_CANCELMODE}, {w, WM_KILLFOCUS}, {w, WM_ENABLE}}},
        {FALSE, TRUE, {}},
        {TRUE, TRUE, {{w, WM_ENABLE}}},
        {TRUE, FALSE, {}},
    };
    for (const Step& s : steps) {
        winplat::ClearRecordedMessages();
        EXPECT_EQ(EnableWindow(w, s.enable) != 0, s.wasDisabled != 0);
        EXPECT_EQ(Seq(), s.seen);
        EXPECT_EQ(IsWindowEnabled(w) != 0, s.enable != 0);
    }
    // Enabling the window again doesn't bring the focus back.
    EXPECT_EQ(GetFocus(), nullptr) << "disabling took the focus away";
}

TEST_F(CreateTest, InvalidHandlesFailWithTheirError) {
    HWND bad = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7ffff000));
    RECT r;
    POINT pt{};
    // Takes a call that yields zero or false on failure. For some of them, such as ShowWindow,
    // EnableWindow and SendMessageW, zero is also an ordinary answer, so the last error is what
    // proves the failure.
    auto check = [&](const char* what, auto call) {
        SetLastError(kSentinel);
        bool failed = !call();
        EXPECT_TRUE(failed) << what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << what;
    };
    check("DestroyWindow", [&] { return DestroyWindow(bad); });
    check("GetWindowRect", [&] { return GetWindowRect(bad, &r); });
    check("GetClientRect", [&] { return GetClientRect(bad, &r); });
    check("ClientToScreen", [&] { return ClientToScreen(bad, &pt); });
    check("SetWindowPos", [&] { return SetWindowPos(bad, nullptr, 0, 0, 1, 1, 0); });
    check("ShowWindow", [&] { return ShowWindow(bad, SW_SHOW); });
    check("EnableWindow", [&] { return EnableWindow(bad, TRUE); });
    check("SetFocus", [&] { return SetFocus(bad) != nullptr; });
    check("SetCapture", [&] { return SetCapture(bad) != nullptr; });
    check("SendMessageW", [&] { return SendMessageW(bad, WM_USER, 0, 0) != 0; });
    check("PostMessageW", [&] { return PostMessageW(bad, WM_USER, 0, 0); });
    check("SetTimer", [&] { return SetTimer(bad, 1, 10, nullptr) != 0; });
    check("InvalidateRect", [&] { return InvalidateRect(bad, nullptr, TRUE); });
    check("GetWindowLongPtrW", [&] { return GetWindowLongPtrW(bad, GWL_STYLE) != 0; });
    check("GetParent", [&] { return GetParent(bad) != nullptr; });
}

// Low words of handles stay unique among live windows through churn, and a
// handle cut to them names its window.
TEST_F(CreateTest, LowWordsOfHandlesUniqueUnderChurn) {
    HWND top = Top({0, 0, 10, 10}, WS_POPUP);
    std::vector<HWND> alive;
    // Holds the low words of the windows alive at the moment, beginning with top's.
    std::unordered_set<WORD> lows{LOWORD(reinterpret_cast<uintptr_t>(top))};
    for (int i = 0; i < 40000; ++i) {
        HWND w = Child(top, {0, 0, 1, 1}, i, u"Plain", WS_CHILD);
        ASSERT_TRUE(w) << i;
        WORD low = LOWORD(reinterpret_cast<uintptr_t>(w));
        ASSERT_NE(low, 0);
        // The insertion fails only if a live window already has this low word; values of destroyed
        // windows may come back.
        ASSERT_TRUE(lows.insert(low).second) << "low word shared at creation " << i;
        if (i % 1000 == 0) {
            alive.push_back(w);  // one in a thousand stays alive
            continue;
        }
        // Taken out because the window dies next, after which its low word is free for reuse.
        lows.erase(low);
        ASSERT_TRUE(DestroyWindow(w));
    }
    for (HWND w : alive) {
        // Only the low 16 bits are kept and the rest is zero. The system must still find the
        // window, which its ID and parent confirm.
        HWND cut =
            reinterpret_cast<HWND>(static_cast<uintptr_t>(LOWORD(reinterpret_cast<uintptr_t>(w))));
        EXPECT_EQ(GetDlgCtrlID(cut), GetDlgCtrlID(w));
        EXPECT_EQ(GetParent(cut), top);
    }
    // top and the 40 windows kept at i = 0, 1000, and so on up to 39,000.
    EXPECT_EQ(winplat::LiveWindows(), 1 + alive.size());
}

}  // namespace
}  // namespace wintest
