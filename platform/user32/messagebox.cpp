/*
 * Answers a message box without showing one. MessageBoxW disables the top-level window above the
 * owner, and NextAnswer records the call, then takes the result from a script matching the caption
 * or else from the front of the answer queue. When neither supplies one, a failure is recorded and
 * the result is 0.
 */
#include "user32/messagebox.h"

#include "kernel32/paths.h"
#include "user32/scripts.h"

namespace winplat {

MessageBoxState& MessageBoxes() {
    static MessageBoxState state;
    return state;
}

}  // namespace winplat

namespace {

using namespace winplat;

// A script for the box's caption: Call, Advance and End steps.
bool ScriptedAnswer(HWND owner, const std::u16string& caption, int* answer) {
    std::optional<ModalScript> script = user::TakeScript(user::TemplateKey{}, caption);
    if (!script) return false;
    *answer = 0;
    for (const ModalStep& step : script->steps) {
        if (step.kind == ModalStep::Kind::End) {
            *answer = static_cast<int>(step.value);
            return true;
        }
        if (step.kind != ModalStep::Kind::Call && step.kind != ModalStep::Kind::Advance) {
            user::RecordModalFailure("message box \"" + ToUtf8(caption) +
                                     "\": a step it cannot take");
            return true;
        }
        user::RunStep(step, owner);
    }
    // Steps that run out before an End still count as handled, so the answer is 0 and the queue of
    // answers is left untouched.
    user::RecordModalFailure("message box \"" + ToUtf8(caption) + "\": no answer left");
    return true;
}

int NextAnswer(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) {
    MessageBoxState& state = MessageBoxes();
    {
        // The lock is released before the script runs: a step may open another message box, which
        // would lock this non-recursive mutex again on the same thread.
        std::lock_guard<std::mutex> guard(state.lock);
        state.calls.push_back({owner, text, caption, type});
    }
    int answer = 0;
    if (ScriptedAnswer(owner, caption, &answer)) return answer;
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.answers.empty()) {
        user::RecordModalFailure("message box \"" + ToUtf8(caption) + "\": unscripted");
        return 0;
    }
    answer = state.answers.front();
    state.answers.pop_front();
    return answer;
}

}  // namespace

// Modal to its owner's top-level window, which is disabled while it shows.
WINBASEAPI int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    // A NULL caption shows the system's default title.
    std::u16string caption = lpCaption ? std::u16string(lpCaption) : std::u16string(u"Error");
    HWND top = IsWindow(hWnd) ? hWnd : nullptr;
    while (top && (GetWindowLongPtrW(top, GWL_STYLE) & WS_CHILD) && GetParent(top))
        top = GetParent(top);
    // A window that was already disabled is left so, and is not enabled afterwards.
    bool disabled = top && IsWindowEnabled(top);
    if (disabled) EnableWindow(top, FALSE);
    int answer = NextAnswer(hWnd, WideOrEmpty(lpText), caption, uType);
    if (disabled) EnableWindow(top, TRUE);
    return answer;
}
