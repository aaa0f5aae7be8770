// Test control of kernel32: heap and file faults, system identity, debugging
// output.
#include "kernel32/control.h"
#include "winplat_test.h"

namespace winplat {

void FailHeapAt(unsigned long nth) { k32::HeapFailAt(nth); }
void SetHeapBudget(size_t liveBytes) { k32::HeapBudget(liveBytes); }
size_t LiveHeapBlocks() { return k32::HeapLiveBlocks(); }
size_t LiveHeapBytes() { return k32::HeapLiveBytes(); }

}  // namespace winplat

namespace winplat {

void FailFileOpAt(FileOp op, unsigned long nth) { k32::FileFailAt(static_cast<int>(op), nth); }
void SetFileWriteBudget(size_t bytes) { k32::FileWriteBudget(bytes); }
size_t OpenFileHandles() { return k32::FileHandlesOpen(); }
void SetCodePage(UINT acp) { k32::IdentityCodePage(acp); }

}  // namespace winplat
