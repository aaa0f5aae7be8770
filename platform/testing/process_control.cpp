// Test control of the process records.
#include "kernel32/control.h"
#include "winplat_test.h"

namespace winplat {

void ScriptProcessEnd(const ProcessEnd& end) { k32::ProcessScriptEnd(end); }
std::vector<StartedProcess> StartedProcesses() { return k32::ProcessStarts(); }
std::vector<std::string> ProcessFailures() { return k32::ProcessWaitFailures(); }
void ClearProcesses() { k32::ProcessClear(); }

}  // namespace winplat
