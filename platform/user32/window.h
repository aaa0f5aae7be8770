// Records of the window manager, shared by its files and the test control.
// The window system belongs to one thread and takes no lock: window
// procedures are called re-entrantly from inside its functions.
#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "windows.h"
#include "winplat_test.h"

namespace winplat::user {

struct WindowClass {
    std::u16string name;
    ATOM atom;
    UINT style;
    WNDPROC proc;
    int clsExtra;
    int wndExtra;
    HINSTANCE instance;
    HICON icon;
    HICON iconSm;
    HCURSOR cursor;
    HBRUSH background;
    bool system;
    size_t windows;
};

// The bar of a WS_HSCROLL or WS_VSCROLL window, or of a scroll-bar control.
struct ScrollBar {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
};

struct DialogState;

struct Window {
    HWND handle = nullptr;
    WindowClass* cls = nullptr;
    Window* parent = nullptr;  // null for a top-level window
    Window* owner = nullptr;
    std::vector<Window*> children;  // top of the z-order first
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string text;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    RECT rect{};  // in the parent's client coordinates; the screen's for top-level windows
    // Pending paint: the bounding box of what was invalidated, in client
    // coordinates, and whether the background is to be erased first.
    RECT update{};
    bool erase = false;
    ScrollBar bars[2];                    // SB_HORZ, SB_VERT
    std::shared_ptr<DialogState> dialog;  // set for windows made from templates
    std::shared_ptr<void> control;        // a standard control's own state
    int busy = 0;                         // calls in progress; a destroyed window is freed when 0
    bool destroying = false;
    bool dead = false;
};

// Keeps a window's record alive across calls that may destroy it.
class Hold {
public:
    explicit Hold(Window* w) : w_(w) { ++w_->busy; }
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    Window* w_;
};

// Holds each of a list of windows, for walks that send messages.
class HoldAll {
public:
    explicit HoldAll(const std::vector<Window*>& ws) : ws_(ws) {
        for (Window* w : ws_) ++w->busy;
    }
    ~HoldAll();
    HoldAll(const HoldAll&) = delete;
    HoldAll& operator=(const HoldAll&) = delete;
    const std::vector<Window*>& list() const { return ws_; }

private:
    std::vector<Window*> ws_;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    DWORD due;
    TIMERPROC proc;
};

// Input as the test control injects it; turned into messages when it is
// retrieved, against the windows as they are then.
struct RawInput {
    enum Kind { Move, Press, Release, KeyDown, KeyUp, Char } kind;
    int button;  // 0 left, 1 right
    POINT pt;
    UINT code;  // virtual key or character
    DWORD time;
};

struct Click {
    HWND hwnd = nullptr;
    UINT message = 0;
    DWORD time = 0;
    POINT pt{};
};

struct State {
    std::vector<std::unique_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
    std::vector<Window*> topLevel;  // top of the z-order first
    std::unordered_map<WORD, Window*> byLowWord;
    std::unique_ptr<Window> desktop;
    size_t liveWindows = 0;

    std::deque<MSG> posted;
    std::deque<RawInput> input;
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 1;
    DWORD messageTime = 0;
    POINT messagePos{};

    Window* focus = nullptr;
    Window* active = nullptr;
    Window* capture = nullptr;
    POINT cursorPos{};
    bool clipped = false;
    RECT clip{};
    HCURSOR cursor = nullptr;
    BYTE keys[256] = {};
    Click lastClick;

    std::set<HWND> recorded;
    bool recordAll = false;
    std::vector<RecordedMessage> log;
    unsigned long failCreateAt = 0;
    bool (*idleHook)(void*) = nullptr;
    void* idleContext = nullptr;

    COLORREF colours[31];
    int metrics[SM_CMETRICS];
};

State& S();
BOOL RefuseClose(void* object);
void ResetSettings(State& s);

// The window of a handle: the full value, or its low 16 bits alone.
Window* Find(HWND hwnd);
// As Find; sets ERROR_INVALID_WINDOW_HANDLE when there is none.
Window* Check(HWND hwnd);
bool IsDesktop(const Window* w);
Window* Desktop();

// Calls the window's procedure, recording the message when asked to.
LRESULT Deliver(Window* w, UINT msg, WPARAM wParam, LPARAM lParam, bool posted);
inline LRESULT Send(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Deliver(w, msg, wParam, lParam, false);
}

// Destroys a window with its owned windows and children.
void DestroyTree(Window* w);

// Geometry.
RECT Insets(const Window* w);         // of the client area inside the window rectangle
POINT ClientOrigin(const Window* w);  // in screen coordinates
RECT ScreenRect(const Window* w);
RECT ClientSize(const Window* w);                  // (0, 0, width, height)
bool Visible(const Window* w);                     // the window and all its parents
bool InTree(const Window* root, const Window* w);  // w is root or below it
std::vector<Window*>& Siblings(Window* w);

// The window that a screen point falls on for mouse input: visible,
// enabled, and not answering HTTRANSPARENT; code gets its hit-test code.
Window* HitTest(POINT screen, int* code);

// Classes.
WindowClass* FindClass(LPCWSTR name, HINSTANCE instance);
ATOM RegisterSystemClass(const WNDCLASSEXW& wc);

// Painting: invalidate a client rectangle (null: all), the children too
// unless the window clips them.
void Invalidate(Window* w, const RECT* rc, bool erase);
void ClearUpdate(Window* w);
Window* NextToPaint(Window* filter);

// Focus and activation.
void Activate(Window* w, WORD how);
void FocusOnDestroy(Window* w);

// Icons and cursors of a module's resources.
HCURSOR LoadModuleCursor(HINSTANCE instance, LPCWSTR name);

// Queue.
bool NextInput(MSG* msg, Window* filter, UINT lo, UINT hi, bool remove);
bool DueTimer(MSG* msg, Window* filter, bool remove);
void DropWindowMessages(HWND hwnd);
void KillWindowTimers(HWND hwnd);
void QueueInput(const RawInput& in);
size_t RunQueue();

}  // namespace winplat::user
