/*
 * Queues answers for message boxes and reads back the recorded calls, each under the lock of the
 * shared state.
 */
#include "user32/messagebox.h"

namespace winplat {

void ScriptMessageBoxAnswer(int answer) {
    MessageBoxState& state = MessageBoxes();
    std::lock_guard<std::mutex> guard(state.lock);
    state.answers.push_back(answer);
}

std::vector<MessageBoxCall> MessageBoxCalls() {
    MessageBoxState& state = MessageBoxes();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.calls;
}

void ClearMessageBoxCalls() {
    MessageBoxState& state = MessageBoxes();
    std::lock_guard<std::mutex> guard(state.lock);
    state.calls.clear();
    // Unused answers go as well, so they cannot answer a later test's message box.
    state.answers.clear();
}

}  // namespace winplat
