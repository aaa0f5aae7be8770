// The modal scripts of the test control and the failures of modal loops.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "user32/dialog.h"

namespace winplat::user {

struct ScriptStore {
    std::deque<ModalScript> scripts;
    std::vector<std::string> failures;
};

ScriptStore& Scripts();
void RecordModalFailure(const std::string& what);

// The first unused script for a dialog of this template and caption.
std::optional<ModalScript> TakeScript(const TemplateKey& key, const std::u16string& caption);

// Runs one step in the dialog; false (with a failure recorded) when it
// could not be carried out.
bool RunStep(const ModalStep& step, HWND dialog);

// Hooks the control and picture sides install: choose an item as a user
// does (by index, or by item data; each hook answers false for controls
// not its own), and save a window's picture.
using ChooseHook = bool (*)(HWND control, LONG_PTR value, bool byData);
using PictureHook = bool (*)(HWND window, const std::string& hostPath);
void AddChooseHook(ChooseHook hook);
void SetPictureHook(PictureHook hook);

}  // namespace winplat::user
