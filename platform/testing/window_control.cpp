/*
 * Drives the window system for tests. The inject functions only queue raw input; RunUntilIdle then
 * runs the queue, after which recorded messages and the input state can be read. Apart from the
 * clock, the state lies in the one object returned by user::S(), which is used here without a
 * lock. ResetWindowSystem destroys the windows and clears that state between tests.
 */
#include <algorithm>

#include "kernel32/control.h"
#include "user32/window.h"

namespace winplat {
namespace {

using user::RawInput;

void Mouse(RawInput::Kind kind, MouseButton button, POINT pt) {
    // The button is coded as 1 for the right one and 0 for any other.
    user::QueueInput({kind, button == MouseButton::Right ? 1 : 0, pt, 0, 0});
}

void Key(RawInput::Kind kind, UINT code) { user::QueueInput({kind, 0, {}, code, 0}); }

}  // namespace

void AdvanceClock(DWORD milliseconds) { k32::ClockAdvance(milliseconds); }

// A move has no button; Left is passed only to fill the argument and gives 0.
void InjectMouseMove(POINT screen) { Mouse(RawInput::Move, MouseButton::Left, screen); }

void InjectMousePress(MouseButton button, POINT screen) { Mouse(RawInput::Press, button, screen); }

void InjectMouseRelease(MouseButton button, POINT screen) {
    Mouse(RawInput::Release, button, screen);
}

// Queues press, release, press, release at one point, with no clock advance between them.
void InjectDoubleClick(MouseButton button, POINT screen) {
    for (int i = 0; i < 2; ++i) {
        InjectMousePress(button, screen);
        InjectMouseRelease(button, screen);
    }
}

POINT ScreenPoint(HWND hwnd, int x, int y) {
    POINT pt{x, y};
    ClientToScreen(hwnd, &pt);
    return pt;
}

void InjectKeyDown(UINT vk) { Key(RawInput::KeyDown, vk); }
void InjectKeyUp(UINT vk) { Key(RawInput::KeyUp, vk); }

void InjectKeyPress(UINT vk) {
    InjectKeyDown(vk);
    InjectKeyUp(vk);
}

// Queues one Char event for each UTF-16 unit, without key down or up. A character outside the
// basic plane therefore arrives as two events.
void InjectText(const std::u16string& text) {
    for (char16_t ch : text) Key(RawInput::Char, ch);
}

size_t RunUntilIdle() { return user::RunQueue(); }

// The context is kept as a bare pointer, so it must stay valid for as long as the hook is set.
void SetIdleHook(bool (*hook)(void* context), void* context) {
    user::State& s = user::S();
    s.idleHook = hook;
    s.idleContext = context;
}

void RecordMessages(HWND hwnd) { user::S().recorded.insert(hwnd); }

void RecordAllMessages() { user::S().recordAll = true; }

void StopRecordingMessages() {
    user::S().recorded.clear();
    user::S().recordAll = false;
}

std::vector<RecordedMessage> RecordedMessages() { return user::S().log; }

void ClearRecordedMessages() { user::S().log.clear(); }

InputState ReadInputState() {
    user::State& s = user::S();
    // Handles are returned instead of Window pointers, so the result does not refer to window
    // records; null stands for none.
    auto h = [](user::Window* w) { return w ? w->handle : nullptr; };
    RECT clip{};
    GetClipCursor(&clip);
    return {h(s.focus), h(s.active), h(s.capture), s.cursor, s.cursorPos, s.clipped, clip};
}

void SetSystemColor(int index, COLORREF colour) {
    // An index outside the table is ignored.
    if (index >= 0 && index < static_cast<int>(std::size(user::S().colours)))
        user::S().colours[index] = colour;
}

void SetSystemMetric(int index, int value) {
    if (index >= 0 && index < SM_CMETRICS) user::S().metrics[index] = value;
}

void FailWindowCreationAt(unsigned long nth) { user::S().failCreateAt = nth; }

size_t LiveWindows() { return user::S().liveWindows; }

// Windows are destroyed first, always the front one until the list is empty. What the teardown
// itself posts, logs or changes is then wiped by the steps that follow.
void ResetWindowSystem() {
    user::State& s = user::S();
    while (!s.topLevel.empty()) user::DestroyTree(s.topLevel.front());
    s.posted.clear();
    s.input.clear();
    s.quit = false;
    s.timers.clear();
    // Runs after the windows are gone, so their classes can have reached a count of 0. System
    // classes stay registered.
    std::erase_if(s.classes, [](const auto& c) { return !c->system && c->windows == 0; });
    s.recorded.clear();
    s.recordAll = false;
    s.log.clear();
    s.focus = s.active = s.capture = nullptr;
    s.cursorPos = {};
    s.clipped = false;
    s.cursor = nullptr;
    std::fill(std::begin(s.keys), std::end(s.keys), 0);
    s.lastClick = {};
    s.failCreateAt = 0;
    s.idleHook = nullptr;
    RecordDrawnIcons(false);
    user::ResetSettings(s);
}

}  // namespace winplat
