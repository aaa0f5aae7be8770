// State of kernel32 that the test-control interface sets and reads. Hidden;
// the exported wrappers live in platform/testing.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "windows.h"
#include "winplat_test.h"

namespace winplat::k32 {

// Heap faults.
void HeapFailAt(unsigned long nth);
bool HeapFailPending();
void HeapBudget(size_t liveBytes);
size_t HeapLiveBlocks();
size_t HeapLiveBytes();

// File faults: op is the index of winplat::FileOp.
void FileFailAt(int op, unsigned long nth);
void FileWriteBudget(size_t bytes);
size_t FileHandlesOpen();

// System identity.
void IdentityVersion(DWORD major, DWORD minor, DWORD build, WORD suiteMask, BYTE productType);
// The service-pack text (cut to 127 characters) and its major number.
void IdentityServicePack(const std::u16string& text, WORD major);
void IdentityTerminalServices(bool on);
void IdentityLocale(LCID lcid, int country);
void IdentityCodePage(UINT acp);
void IdentityComputerName(const std::u16string& name);
void IdentityLocalTime(const SYSTEMTIME& t);
// The virtual clock of GetTickCount.
void ClockAdvance(DWORD milliseconds);

// Exports GetProcAddress does not find.
void LoaderHideExport(const std::u16string& moduleFile, const std::string& function);
void LoaderShowAllExports();

// Debugging output, as UTF-8 lines.
std::vector<std::string> DebugLines();
void DebugClear();

// Process records.
void ProcessScriptEnd(const ProcessEnd& end);
std::vector<StartedProcess> ProcessStarts();
std::vector<std::string> ProcessWaitFailures();
void ProcessClear();

// Loaded libraries: Windows path and reference count.
std::vector<std::pair<std::u16string, int>> ModulesLoaded();

}  // namespace winplat::k32
