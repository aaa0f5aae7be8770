// The scripts that the bidirectional-communication library's stand-in
// answers from, one per printer.
#include <mutex>

#include "winplat_test.h"

namespace winplat {
namespace {

// Keeps one script for each printer name in a locked list: setting a script replaces the one under
// the same name, and a lookup copies it out. Names are compared exactly, case included. A script
// already fetched does not change when the list is changed or cleared.
struct BidiScripts {
    std::mutex lock;
    std::vector<std::pair<std::u16string, BidiScript>> printers;
};

BidiScripts& TheScripts() {
    // Never freed, so the list stays usable while destructors run at exit.
    static BidiScripts* scripts = new BidiScripts;
    return *scripts;
}

}  // namespace

void ScriptBidiPrinter(const std::u16string& printer, const BidiScript& script) {
    BidiScripts& s = TheScripts();
    std::lock_guard<std::mutex> guard(s.lock);
    for (auto& [name, kept] : s.printers) {
        if (name == printer) {
            kept = script;
            return;
        }
    }
    s.printers.emplace_back(printer, script);
}

bool BidiScriptOf(const std::u16string& printer, BidiScript* out) {
    BidiScripts& s = TheScripts();
    std::lock_guard<std::mutex> guard(s.lock);
    for (const auto& [name, kept] : s.printers) {
        if (name == printer) {
            *out = kept;
            return true;
        }
    }
    return false;
}

void ClearBidiScripts() {
    BidiScripts& s = TheScripts();
    std::lock_guard<std::mutex> guard(s.lock);
    s.printers.clear();
}

}  // namespace winplat
