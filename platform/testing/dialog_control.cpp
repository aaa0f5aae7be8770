/*
 * Builds the steps of a scripted modal dialog, queues whole scripts and gives back the failures
 * noted. Each builder starts from a fresh step with its kind and id, then fills just the fields
 * that kind needs. Scripts and failures share the state behind user::Scripts(): ScriptModal adds
 * at the end of the list, and ClearModalScripts empties both.
 */
#include "user32/scripts.h"

namespace winplat {
namespace step {
namespace {

using K = ModalStep::Kind;

ModalStep Make(K kind, int id) {
    ModalStep s{};
    s.kind = kind;
    s.id = id;
    return s;
}

ModalStep Mouse(K kind, int id, POINT client, MouseButton button) {
    ModalStep s = Make(kind, id);
    s.pt = client;
    s.button = button;
    return s;
}

}  // namespace

ModalStep Click(int id) { return Make(K::Click, id); }

ModalStep Type(int id, const std::u16string& text) {
    ModalStep s = Make(K::Type, id);
    s.text = text;
    return s;
}

ModalStep SetText(int id, const std::u16string& text) {
    ModalStep s = Make(K::SetText, id);
    s.text = text;
    return s;
}

ModalStep Keys(std::vector<UINT> keys) {
    ModalStep s = Make(K::Keys, 0);
    s.keys = std::move(keys);
    return s;
}

// The index travels in value, which ChooseData, Advance and End use for other things, so only kind
// tells how to read it.
ModalStep Choose(int id, int index) {
    ModalStep s = Make(K::Choose, id);
    s.value = index;
    return s;
}

ModalStep ChooseData(int id, LONG_PTR data) {
    ModalStep s = Make(K::ChooseData, id);
    s.value = data;
    return s;
}

ModalStep MouseMove(int id, POINT client) {
    // A move has no button of its own; Left merely fills the field.
    return Mouse(K::MouseMove, id, client, MouseButton::Left);
}

ModalStep MousePress(int id, POINT client, MouseButton button) {
    return Mouse(K::MousePress, id, client, button);
}

ModalStep MouseRelease(int id, POINT client, MouseButton button) {
    return Mouse(K::MouseRelease, id, client, button);
}

ModalStep Advance(DWORD milliseconds) {
    ModalStep s = Make(K::Advance, 0);
    s.value = milliseconds;
    return s;
}

// Only the pointer is kept, so what context points to must live until the step has run.
ModalStep Call(void (*call)(HWND dialog, void* context), void* context) {
    ModalStep s = Make(K::Call, 0);
    s.call = call;
    s.context = context;
    return s;
}

ModalStep Picture(const std::string& hostPath) {
    ModalStep s = Make(K::Picture, 0);
    s.path = hostPath;
    return s;
}

ModalStep End(INT_PTR result) {
    ModalStep s = Make(K::End, 0);
    s.value = result;
    return s;
}

ModalStep PathThenClick(const std::u16string& path, int button) {
    // One step carries both parts: the path in text and the button in id.
    ModalStep s = Make(K::PathThenClick, button);
    s.text = path;
    return s;
}

}  // namespace step

void ScriptModal(const ModalScript& script) { user::Scripts().scripts.push_back(script); }

// Returns a copy, which later failures or a clearing do not change.
std::vector<std::string> ModalFailures() { return user::Scripts().failures; }

void ClearModalScripts() {
    user::Scripts().scripts.clear();
    user::Scripts().failures.clear();
}

}  // namespace winplat
