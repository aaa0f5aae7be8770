/*
 * Runs a dialog's modal loop from a script instead of a user. RunModal disables the owner, shows
 * the dialog and pumps messages until it ends or is destroyed; whenever no message waits, the next
 * script step runs. An idle loop without a step left records a failure and cancels, so it does not
 * wait forever.
 */
#include "user32/scripts.h"

namespace winplat::user {
namespace {

std::u16string CaptionOf(HWND h) {
    Window* w = Find(h);
    return w ? w->text : std::u16string();
}

std::string Named(const TemplateKey& key, const std::u16string& caption) {
    std::string what = key.number ? "template " + std::to_string(key.number)
                                  : "template \"" + ToUtf8(key.name) + "\"";
    if (!key.number && key.name.empty()) what = "dialog";
    return what + " (caption \"" + ToUtf8(caption) + "\")";
}

// One message through the dialog, or false when none waits. WM_QUIT ends
// the loop and goes back to the queue for the loop outside.
bool Pump(HWND dialog, INT_PTR cancel) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        EndDialog(dialog, cancel);
        return true;
    }
    if (!IsDialogMessageW(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

}  // namespace

INT_PTR RunModal(HWND dialog, HWND owner, INT_PTR cancel) {
    Window* w = Find(dialog);
    if (!w || !w->dialog) return -1;
    // This shared reference keeps the state readable after the window is destroyed.
    std::shared_ptr<DialogState> d = w->dialog;
    if (owner && IsWindowEnabled(owner)) {
        d->disabledOwner = owner;
        EnableWindow(owner, FALSE);
    }
    std::u16string caption = CaptionOf(dialog);
    std::optional<ModalScript> script = TakeScript(d->key, caption);
    if (!d->ended && IsWindow(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
    size_t next = 0;
    while (!d->ended && IsWindow(dialog)) {
        if (Pump(dialog, cancel)) continue;
        if (!script || next == script->steps.size()) {
            RecordModalFailure(Named(d->key, caption) +
                               (script ? ": idle with no step left" : ": idle without a script"));
            EndDialog(dialog, cancel);
            break;
        }
        if (!RunStep(script->steps[next++], dialog)) EndDialog(dialog, cancel);
    }
    if (d->disabledOwner) {
        d->disabledOwner = nullptr;
        // The owner is enabled before the dialog is destroyed, so that it can take the activation
        // back.
        EnableWindow(owner, TRUE);
    }
    // A dialog destroyed without being ended has no result of its own and gives the cancel value.
    INT_PTR result = d->ended ? d->result : cancel;
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}

}  // namespace winplat::user
