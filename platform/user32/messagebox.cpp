#include "user32/messagebox.h"

#include "kernel32/paths.h"

namespace winplat {

MessageBoxState& MessageBoxes() {
    static MessageBoxState state;
    return state;
}

}  // namespace winplat

WINBASEAPI int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    winplat::MessageBoxState& state = winplat::MessageBoxes();
    std::lock_guard<std::mutex> guard(state.lock);
    // A NULL caption shows the system's default title.
    state.calls.push_back({hWnd, winplat::WideOrEmpty(lpText),
                           lpCaption ? std::u16string(lpCaption) : std::u16string(u"Error"),
                           uType});
    if (state.answers.empty()) return 0;
    int answer = state.answers.front();
    state.answers.pop_front();
    return answer;
}
