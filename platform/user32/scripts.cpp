#include "user32/scripts.h"

#include "kernel32/control.h"

namespace winplat::user {
namespace {

struct Hooks {
    ChooseHook choose = nullptr;
    PictureHook picture = nullptr;
};

Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

bool SameName(const std::u16string& a, const std::u16string& b) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; };
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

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

// The control of a step (the dialog itself for id 0), or null.
HWND Target(HWND dialog, int id) { return id ? GetDlgItem(dialog, id) : dialog; }

void Mouse(RawInput::Kind kind, HWND target, POINT client, MouseButton button) {
    POINT pt = client;
    ClientToScreen(target, &pt);
    QueueInput({kind, button == MouseButton::Right ? 1 : 0, pt, 0, 0});
}

bool Click(HWND target) {
    RECT r;
    GetClientRect(target, &r);
    POINT centre{r.right / 2, r.bottom / 2};
    Mouse(RawInput::Press, target, centre, MouseButton::Left);
    Mouse(RawInput::Release, target, centre, MouseButton::Left);
    return true;
}

bool Type(HWND target, const std::u16string& text) {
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
        return TheHooks().choose &&
               TheHooks().choose(target, step.value, step.kind == K::ChooseData);
    case K::MouseMove: Mouse(RawInput::Move, target, step.pt, step.button); return true;
    case K::MousePress: Mouse(RawInput::Press, target, step.pt, step.button); return true;
    case K::MouseRelease: Mouse(RawInput::Release, target, step.pt, step.button); return true;
    case K::Picture: return TheHooks().picture && TheHooks().picture(target, step.path);
    default: return false;
    }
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
        if (step.call) step.call(dialog, step.context);
        return true;
    case K::End: EndDialog(dialog, step.value); return true;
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

void SetChooseHook(ChooseHook hook) { TheHooks().choose = hook; }
void SetPictureHook(PictureHook hook) { TheHooks().picture = hook; }

}  // namespace winplat::user
