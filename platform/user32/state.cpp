/*
 * Holds the state that the window system shares, and the basic services on it: settings, the
 * desktop, handle lookup, message delivery and walks through the window tree. State and desktop
 * are created on first use. Deliver runs a window procedure under a Hold, so a window destroyed by
 * its own handler is just marked dead and is deleted when its last hold ends.
 */
#include "kernel32/handles.h"
#include "user32/window.h"

namespace winplat::user {
namespace {

const HandleKind kDesktopKind{"desktop", RefuseClose, false};

// The classic colour scheme.
const COLORREF kColours[31] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
    RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),
    RGB(192, 192, 192), RGB(49, 106, 197),  RGB(236, 233, 216),
};

struct Metric {
    int index;
    int value;
};

// A 1,024 x 768 screen at 96 dpi with the classic frame sizes.
const Metric kMetrics[] = {
    {SM_CXSCREEN, 1024},     {SM_CYSCREEN, 768},     {SM_CXVSCROLL, 16}, {SM_CYHSCROLL, 16},
    {SM_CYCAPTION, 19},      {SM_CXBORDER, 1},       {SM_CYBORDER, 1},   {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},      {SM_CYVTHUMB, 16},      {SM_CXHTHUMB, 16},  {SM_CXICON, 32},
    {SM_CYICON, 32},         {SM_CXCURSOR, 32},      {SM_CYCURSOR, 32},  {SM_CYMENU, 19},
    {SM_CXFULLSCREEN, 1024}, {SM_CYFULLSCREEN, 749}, {SM_CYVSCROLL, 16}, {SM_CXHSCROLL, 16},
    {SM_CXMIN, 112},         {SM_CYMIN, 27},         {SM_CXFRAME, 4},    {SM_CYFRAME, 4},
    {SM_CXDOUBLECLK, 4},     {SM_CYDOUBLECLK, 4},    {SM_CXEDGE, 2},     {SM_CYEDGE, 2},
    {SM_CXSMICON, 16},       {SM_CYSMICON, 16},
};

}  // namespace

// Window and cursor handles are not closed with CloseHandle.
BOOL RefuseClose(void*) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

Hold::~Hold() {
    // Holds nest: with busy at 2 the inner one leaves 1 and deletes nothing, and the outer one
    // reaches 0 and deletes a dead window. The pointer must not be used after its last hold has
    // ended.
    if (--w_->busy == 0 && w_->dead) delete w_;
}

HoldAll::~HoldAll() {
    for (Window* w : ws_)
        if (--w->busy == 0 && w->dead) delete w;
}

void ResetSettings(State& s) {
    std::copy(std::begin(kColours), std::end(kColours), s.colours);
    // Clearing first makes any metric missing from the table read as 0.
    std::fill(std::begin(s.metrics), std::end(s.metrics), 0);
    for (const Metric& m : kMetrics) s.metrics[m.index] = m.value;
}

State& S() {
    static State* state = [] {
        State* s = new State;
        // The new state is passed in because a call to S() from inside its own initialiser would
        // enter it again. The object is never deleted, so it outlives the destructors of other
        // static objects.
        ResetSettings(*s);
        return s;
    }();
    return *state;
}

Window* Desktop() {
    State& s = S();
    if (!s.desktop) {
        auto d = std::make_unique<Window>();
        d->handle = static_cast<HWND>(AddHandle(&kDesktopKind, d.get()));
        // On failure nothing is stored, and the next call tries again.
        if (!d->handle) return nullptr;
        d->style = WS_VISIBLE | WS_CLIPCHILDREN;
        d->rect = {0, 0, s.metrics[SM_CXSCREEN], s.metrics[SM_CYSCREEN]};
        s.desktop = std::move(d);
    }
    return s.desktop.get();
}

bool IsDesktop(const Window* w) { return w && w == S().desktop.get(); }

Window* Find(HWND hwnd) {
    if (!hwnd) return nullptr;
    State& s = S();
    // The desktop is compared by its whole handle, as it is not entered in the low word table when
    // created.
    if (s.desktop && hwnd == s.desktop->handle) return s.desktop.get();
    auto value = reinterpret_cast<uintptr_t>(hwnd);
    // If 0x00031234 is a window, both that value and plain 0x1234 find it, but 0x00051234 fails
    // the comparison with the full handle.
    auto it = s.byLowWord.find(static_cast<WORD>(value));
    if (it == s.byLowWord.end()) return nullptr;
    // A handle cut to its low 16 bits names the same window, as the
    // controls pass them in their notifications.
    if (value <= 0xFFFF || it->second->handle == hwnd) return it->second;
    return nullptr;
}

Window* Check(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

LRESULT Deliver(Window* w, UINT msg, WPARAM wParam, LPARAM lParam, bool posted) {
    // Messages to dead windows or windows without a procedure answer 0 and are not logged.
    if (w->dead || !w->proc) return 0;
    State& s = S();
    // Logged before the call, so messages sent from within the handler come after the one that
    // caused them.
    if (s.recordAll || s.recorded.count(w->handle))
        s.log.push_back({w->handle, msg, wParam, lParam, posted});
    Hold hold(w);
    return w->proc(w->handle, msg, wParam, lParam);
}

// A window counts as part of its own tree.
bool InTree(const Window* root, const Window* w) {
    for (; w; w = w->parent)
        if (w == root) return true;
    return false;
}

// One hidden ancestor is enough to make a window invisible, whatever its own style says.
bool Visible(const Window* w) {
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

// This is the live list and not a copy, so changes to it alter the window tree.
std::vector<Window*>& Siblings(Window* w) { return w->parent ? w->parent->children : S().topLevel; }

}  // namespace winplat::user
