/*
 * Keeps the scripts for modal dialogs, gives each out once, and carries out their steps on the
 * live dialog. TakeScript picks the script by template or caption; RunStep then deals with the
 * steps that need no control and sends the rest through Target to OnControl. Most user actions
 * become queued raw input, so a step can succeed before the dialog has reacted to it. Failures are
 * appended to the shared store, and the caller sees just false.
 */
#include "user32/scripts.h"

#include <algorithm>

#include "kernel32/control.h"

namespace winplat::user {
namespace {

struct Hooks {
    std::vector<ChooseHook> choose;
    PictureHook picture = nullptr;
};

Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

// Folds the letters A to Z alone; other letters must match exactly.
bool SameName(const std::u16string& a, const std::u16string& b) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; };
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// A script that names a template is matched by instance and template, and its caption is ignored;
// a number takes precedence over a name. Without either, the caption must be equal, case included.
bool Matches(const ModalScript& s, const TemplateKey& key, const std::u16string& caption) {
    if (s.templateNumber || !s.templateName.empty())
        return s.instance == key.instance &&
               (s.templateNumber ? s.templateNumber == key.number
                                 : SameName(s.templateName, key.name));
    return s.caption == caption;
}

std::string Describe(const ModalStep& step, const char* what) {
    return std::string("step ") + std::to_string(static_cast<int>(step.kind)) + " on control " +
           std::to_string(step.id) + ": " + what;
}

// The control of a step (the dialog itself for id 0), or null: a control of
// the dialog, else one of a visible child dialog in it (a property sheet's
// current page).
HWND Target(HWND dialog, int id) {
    if (!id) return dialog;
    if (HWND c = GetDlgItem(dialog, id)) return c;
    Window* w = Find(dialog);
    if (!w) return nullptr;
    // The recursion also reaches pages nested in pages. Hidden pages are skipped, so an id used on
    // several pages resolves to the visible one.
    for (Window* c : w->children)
        if (!c->dead && DialogOf(c) && (c->style & WS_VISIBLE))
            if (HWND inner = Target(c->handle, id)) return inner;
    return nullptr;
}

void Mouse(RawInput::Kind kind, HWND target, POINT client, MouseButton button) {
    POINT pt = client;
    // Script points are relative to the control, while queued mouse input carries screen
    // coordinates.
    ClientToScreen(target, &pt);
    QueueInput({kind, button == MouseButton::Right ? 1 : 0, pt, 0, 0});
}

bool Click(HWND target) {
    RECT r;
    GetClientRect(target, &r);
    // A client rectangle starts at 0, 0, so half of right and bottom is its centre: 75 by 23 gives
    // 37, 11.
    POINT centre{r.right / 2, r.bottom / 2};
    Mouse(RawInput::Press, target, centre, MouseButton::Left);
    Mouse(RawInput::Release, target, centre, MouseButton::Left);
    return true;
}

bool Type(HWND target, const std::u16string& text) {
    // The queued characters carry no window, so the focus has to be on the target before they are
    // queued.
    SetFocus(target);
    for (char16_t ch : text) QueueInput({RawInput::Char, 0, {}, ch, 0});
    return true;
}

bool OnControl(const ModalStep& step, HWND target) {
    using K = ModalStep::Kind;
    switch (step.kind) {
    case K::Click: return Click(target);
    case K::Type: return Type(target, step.text);
    case K::SetText: return SetWindowTextW(target, step.text.c_str()) != FALSE;
    case K::Choose:
    case K::ChooseData:
        // Hooks are asked in the order they were added, and the first that accepts the control
        // ends the search.
        for (ChooseHook hook : TheHooks().choose)
            if (hook(target, step.value, step.kind == K::ChooseData)) return true;
        return false;
    case K::MouseMove: Mouse(RawInput::Move, target, step.pt, step.button); return true;
    case K::MousePress: Mouse(RawInput::Press, target, step.pt, step.button); return true;
    case K::MouseRelease: Mouse(RawInput::Release, target, step.pt, step.button); return true;
    case K::Picture: return TheHooks().picture && TheHooks().picture(target, step.path);
    default: return false;
    }
}

// The name edit of a file dialog takes the path, then the button is clicked.
bool PathThenClick(const ModalStep& step, HWND dialog) {
    constexpr int kNameEdit = 0x0480;
    // Both controls are looked up before either is touched, so a failed step leaves the dialog as
    // it was. The failure is recorded here because RunStep returns this result without adding one.
    HWND edit = Target(dialog, kNameEdit), button = Target(dialog, step.id);
    if (!edit || !button) {
        RecordModalFailure(Describe(step, "no name edit or no such button"));
        return false;
    }
    SetWindowTextW(edit, step.text.c_str());
    return Click(button);
}

}  // namespace

ScriptStore& Scripts() {
    static ScriptStore store;
    return store;
}

void RecordModalFailure(const std::string& what) { Scripts().failures.push_back(what); }

std::optional<ModalScript> TakeScript(const TemplateKey& key, const std::u16string& caption) {
    auto& list = Scripts().scripts;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!Matches(*it, key, caption)) continue;
        // The script is moved out before erase destroys its element. Removing it means that two
        // identical scripts serve two dialogs in turn.
        ModalScript s = std::move(*it);
        list.erase(it);
        return s;
    }
    return std::nullopt;
}

bool RunStep(const ModalStep& step, HWND dialog) {
    using K = ModalStep::Kind;
    switch (step.kind) {
    case K::Keys:
        for (UINT vk : step.keys) {
            QueueInput({RawInput::KeyDown, 0, {}, vk, 0});
            QueueInput({RawInput::KeyUp, 0, {}, vk, 0});
        }
        return true;
    case K::Advance: k32::ClockAdvance(static_cast<DWORD>(step.value)); return true;
    case K::Call:
        // A step without a function still counts as done.
        if (step.call) step.call(dialog, step.context);
        return true;
    case K::End: EndDialog(dialog, step.value); return true;
    case K::PathThenClick: return PathThenClick(step, dialog);
    default: break;
    }
    HWND target = Target(dialog, step.id);
    if (!target) {
        RecordModalFailure(Describe(step, "no such control"));
        return false;
    }
    if (OnControl(step, target)) return true;
    RecordModalFailure(Describe(step, "cannot be carried out"));
    return false;
}

void AddChooseHook(ChooseHook hook) {
    auto& list = TheHooks().choose;
    // Adding a hook again has no effect, so repeated registration does not make it run twice for a
    // step.
    if (std::find(list.begin(), list.end(), hook) == list.end()) list.push_back(hook);
}
// A later hook replaces the earlier one; with null, picture steps fail.
void SetPictureHook(PictureHook hook) { TheHooks().picture = hook; }

}  // namespace winplat::user
