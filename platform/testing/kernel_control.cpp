// Test control of kernel32: heap and file faults, handle counts, system identity, debugging
// output.
#include "kernel32/control.h"
#include "kernel32/handles.h"
#include "winplat_test.h"

namespace winplat {

// Only passes nth on. HeapFailPending is the way to ask kernel32 afterwards whether the fault is
// still waiting.
void FailHeapAt(unsigned long nth) { k32::HeapFailAt(nth); }
bool HeapFailPending() { return k32::HeapFailPending(); }
void SetHeapBudget(size_t liveBytes) { k32::HeapBudget(liveBytes); }
size_t LiveHeapBlocks() { return k32::HeapLiveBlocks(); }
size_t LiveHeapBytes() { return k32::HeapLiveBytes(); }

}  // namespace winplat

namespace winplat {

// FileFailAt takes the operation as a plain int, so the numeric values of FileOp must stay in step
// with the ones kernel32 expects.
void FailFileOpAt(FileOp op, unsigned long nth) { k32::FileFailAt(static_cast<int>(op), nth); }
void SetFileWriteBudget(size_t bytes) { k32::FileWriteBudget(bytes); }
size_t OpenFileHandles() { return k32::FileHandlesOpen(); }
size_t LiveHandles(const char* kind) { return CountHandlesNamed(kind); }
void SetCodePage(UINT acp) { k32::IdentityCodePage(acp); }

}  // namespace winplat

namespace winplat {

// The caller gets a vector of its own, so a later ClearDebugOutput leaves lines already taken as
// they were.
std::vector<std::string> DebugOutput() { return k32::DebugLines(); }
void HideExport(const std::u16string& moduleFile, const std::string& function) {
    k32::LoaderHideExport(moduleFile, function);
}
void ShowAllExports() { k32::LoaderShowAllExports(); }
void ClearDebugOutput() { k32::DebugClear(); }

// Turns each pair from ModulesLoaded into a LoadedModule, keeping the order. The vector is built
// anew on each call and belongs to the caller.
std::vector<LoadedModule> LoadedModules() {
    std::vector<LoadedModule> modules;
    for (auto& [path, refs] : k32::ModulesLoaded()) modules.push_back({path, refs});
    return modules;
}

}  // namespace winplat

namespace winplat {

void SetVersion(DWORD major, DWORD minor, DWORD build, WORD suiteMask, BYTE productType) {
    k32::IdentityVersion(major, minor, build, suiteMask, productType);
}

// The text and the major number are separate arguments and are passed on without being checked
// against each other.
void SetServicePack(const std::u16string& text, WORD major) {
    k32::IdentityServicePack(text, major);
}
void SetTerminalServices(bool on) { k32::IdentityTerminalServices(on); }
void SetLocale(LCID lcid, int country) { k32::IdentityLocale(lcid, country); }
void SetComputerName(const std::u16string& name) { k32::IdentityComputerName(name); }
void SetLocalTime(const SYSTEMTIME& t) { k32::IdentityLocalTime(t); }

}  // namespace winplat
